// The 2D engine, in software over pixman. Surfaces hold non-premultiplied
// 0xAARRGGBB pixels, so every operation is built from pixman operations whose
// arithmetic on such pixels is the one fixed in graphics2d_rounding.h:
//  - copies are PIXMAN_OP_SRC (exact; scaled ones bilinear);
//  - "source over destination by source alpha" is PIXMAN_OP_OVER of the source
//    read as x8r8g8b8 through a component-alpha mask (k, a, a, a) built from the
//    source alpha a: colour = s*a + d*(1-a) per channel, and the mask's alpha
//    byte k = 0 leaves the destination alpha alone, k = 255 makes it opaque;
//  - other alpha results are set afterwards with component-alpha masks that
//    touch only the alpha byte.
// The engine is synchronous: an operation has finished when its call returns.
#include <pixman.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <vector>

#include "graphics2d_rounding.h"
#include "nexus_graphics2d.h"
#include "nexus_striped_surface.h"
#include "nexus_internal.h"

namespace {
// Sample taps of one direction of a scaled read, as pixman's bilinear filter takes them.
struct Taps {
    std::vector<int> lo, hi;   // source pixels of the two taps
    std::vector<uint16_t> w;   // weight of hi, 0..127 (lo gets 128 - w)
};
}  // namespace

struct NEXUS_Graphics2D {
    NEXUS_Graphics2DSettings settings;
    std::vector<uint32_t> scratch_src, scratch_dest;
    Taps taps_x, taps_y;
    std::vector<uint64_t> rows;  // a filtered source row of a scaled blend
    std::vector<int> columns;    // the source columns a scaled conversion reads
    std::vector<int> words;      // and the packed words that hold them
};

namespace {

NEXUS_Graphics2D* g_engine = nullptr;  // the one engine while open (under the gfx lock)

struct Area {
    uint32_t* pixels;  // first pixel of the area
    int stride;        // bytes per row
    int width, height;
};

// A rectangle resolved against its surface: false when it does not lie inside.
// Both sizes 0 mean the whole surface; a single 0 size is an empty area.
bool resolve(NEXUS_SurfaceHandle s, const NEXUS_Rect& r, Area* out, bool* empty) {
    int x = r.x, y = r.y, w = r.width, h = r.height;
    int sw = s->settings.width, sh = s->settings.height;
    *empty = false;
    if (w == 0 && h == 0) {
        x = y = 0;
        w = sw;
        h = sh;
    } else if (w == 0 || h == 0) {
        *empty = true;
    }
    if (x < 0 || y < 0 || x + w > sw || y + h > sh) return false;
    out->pixels = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->buffer) + size_t(y) * s->pitch) + x;
    out->stride = int(s->pitch);
    out->width = w;
    out->height = h;
    return true;
}

bool overlaps(const Area& a, const Area& b, NEXUS_SurfaceHandle sa, NEXUS_SurfaceHandle sb) {
    if (sa != sb) return false;
    const uint8_t* a0 = reinterpret_cast<const uint8_t*>(a.pixels);
    const uint8_t* a1 = a0 + size_t(a.height - 1) * a.stride + size_t(a.width) * 4;
    const uint8_t* b0 = reinterpret_cast<const uint8_t*>(b.pixels);
    const uint8_t* b1 = b0 + size_t(b.height - 1) * b.stride + size_t(b.width) * 4;
    return a0 < b1 && b0 < a1;
}

// A copy of an area in a scratch buffer, so a blit may read and write one surface.
Area copy_to(std::vector<uint32_t>& buf, const Area& a) {
    buf.resize(size_t(a.width) * a.height);
    for (int row = 0; row < a.height; ++row)
        memcpy(&buf[size_t(row) * a.width], reinterpret_cast<const uint8_t*>(a.pixels) + size_t(row) * a.stride,
               size_t(a.width) * 4);
    return Area{buf.data(), a.width * 4, a.width, a.height};
}

pixman_image_t* image(const Area& a, pixman_format_code_t format) {
    return pixman_image_create_bits(format, a.width, a.height, a.pixels, a.stride);
}

pixman_image_t* solid(uint8_t a, uint8_t r, uint8_t g, uint8_t b, bool component) {
    pixman_color_t c = {uint16_t(r * 0x101), uint16_t(g * 0x101), uint16_t(b * 0x101), uint16_t(a * 0x101)};
    pixman_image_t* img = pixman_image_create_solid_fill(&c);
    if (component) pixman_image_set_component_alpha(img, 1);
    return img;
}

// Source images read bilinearly when the output has another size.
void set_scaling(pixman_image_t* img, const Area& from, const Area& to) {
    if (from.width == to.width && from.height == to.height) return;
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(from.width) / to.width),
                                pixman_double_to_fixed(double(from.height) / to.height));
    pixman_image_set_transform(img, &t);
    pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
}

void composite(pixman_op_t op, pixman_image_t* src, pixman_image_t* mask, const Area& out) {
    pixman_image_t* dst = image(out, PIXMAN_a8r8g8b8);
    pixman_image_composite32(op, src, mask, dst, 0, 0, 0, 0, 0, 0, out.width, out.height);
    pixman_image_unref(dst);
}

// Plain copy of an area (scaled to the output's size), alpha included.
void copy_area(const Area& from, const Area& out, pixman_format_code_t read_as = PIXMAN_a8r8g8b8) {
    if (read_as == PIXMAN_a8r8g8b8 && from.width == out.width && from.height == out.height &&
        pixman_blt(from.pixels, out.pixels, from.stride / 4, out.stride / 4, 32, 32, 0, 0, 0, 0, out.width,
                   out.height))
        return;
    pixman_image_t* src = image(from, read_as);
    set_scaling(src, from, out);
    composite(PIXMAN_OP_SRC, src, nullptr, out);
    pixman_image_unref(src);
}

// Alpha byte := a, colours kept.
void set_alpha(const Area& out, uint8_t a) {
    pixman_image_t* alpha_only = solid(255, 0, 0, 0, true);
    if (a == 255) {
        pixman_image_t* s = solid(255, 0, 0, 0, false);
        composite(PIXMAN_OP_OVER, s, alpha_only, out);
        pixman_image_unref(s);
    } else {
        pixman_image_t* s = solid(255, 0, 0, 0, false);
        composite(PIXMAN_OP_OUT_REVERSE, s, alpha_only, out);  // alpha 0
        pixman_image_unref(s);
        if (a) {
            s = solid(a, 0, 0, 0, false);
            composite(PIXMAN_OP_ADD, s, alpha_only, out);
            pixman_image_unref(s);
        }
    }
    pixman_image_unref(alpha_only);
}

// Alpha byte := the alpha of an area of the output's size, colours kept.
void copy_alpha(const Area& from, const Area& out) {
    set_alpha(out, 0);
    pixman_image_t* alpha_only = solid(255, 0, 0, 0, true);
    pixman_image_t* s = image(from, PIXMAN_a8r8g8b8);
    composite(PIXMAN_OP_ADD, s, alpha_only, out);
    pixman_image_unref(s);
    pixman_image_unref(alpha_only);
}

// Taps of one direction: 16.16 steps of from / to starting at the centre of
// output pixel 0, the position cut to 1/128 pixel, both taps padded into the source.
void make_taps(int from, int to, Taps& t) {
    t.lo.resize(size_t(to));
    t.hi.resize(size_t(to));
    t.w.resize(size_t(to));
    const int64_t step = pixman_double_to_fixed(double(from) / to);
    const int64_t first = (step * 32768 + 32768) >> 16;
    for (int i = 0; i < to; ++i) {
        const int64_t p = first + int64_t(i) * step - 32768;
        int a = int(p >> 16), b = a + 1;
        t.w[size_t(i)] = uint16_t((p >> 9) & 127);
        t.lo[size_t(i)] = std::clamp(a, 0, from - 1);
        t.hi[size_t(i)] = std::clamp(b, 0, from - 1);
    }
}

const uint32_t* row_of(const Area& a, int y) {
    return reinterpret_cast<const uint32_t*>(reinterpret_cast<const uint8_t*>(a.pixels) + size_t(y) * a.stride);
}
uint32_t* row_of(Area& a, int y) {
    return reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(a.pixels) + size_t(y) * a.stride);
}

// Pixels spread into 16-bit lanes of a 64-bit word (B, R, G, A from the
// bottom), so that the four channels are multiplied and added at once.
constexpr uint64_t kLanes = 0x00FF00FF00FF00FFull;
inline uint64_t spread(uint32_t p) { return (uint64_t(p) | uint64_t(p) << 24) & kLanes; }
inline uint32_t unspread(uint64_t v) { return uint32_t((v & 0x00FF00FFu) | ((v >> 24) & 0xFF00FF00u)); }
// Div255 of each lane (every lane below 255 * 255 + 1).
inline uint64_t div255_lanes(uint64_t t) {
    t += 0x0080008000800080ull;
    return ((t + ((t >> 8) & kLanes)) >> 8) & kLanes;
}

// The bilinear filter in spread lanes: a column of two rows by the weight wy
// of the lower one (each lane at most 255 * 128: no carry between lanes), then
// two such columns by the weight wx of the right one, cut once (>> 14) to the
// pixel.
inline uint64_t filter_rows(uint32_t top, uint32_t bottom, uint32_t wy, uint32_t iwy) {
    return spread(top) * iwy + spread(bottom) * wy;
}
inline uint32_t filter_columns(uint64_t l, uint64_t r, uint32_t wx) {
    constexpr uint64_t kHalves = 0x0000FFFF0000FFFFull;
    const uint32_t iwx = 128 - wx;
    // 32-bit lanes for the second product (at most 255 * 128 * 128).
    const uint64_t even = ((l & kHalves) * iwx + (r & kHalves) * wx) >> 14 & 0x000000FF000000FFull;
    const uint64_t odd = (((l >> 16) & kHalves) * iwx + ((r >> 16) & kHalves) * wx) >> 14 & 0x000000FF000000FFull;
    // even: B, G; odd: R, A.
    return uint32_t(even) | uint32_t(even >> 32) << 8 | uint32_t(odd) << 16 | uint32_t(odd >> 32) << 24;
}

#if defined(__SSE2__)
// Div255 of each 16-bit lane (every lane at most 255 * 255).
inline __m128i div255_epi16(__m128i t) {
    t = _mm_add_epi16(t, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}
// Two pixels c (16-bit lanes B, G, R, A each) over the two pixels `under`
// by their own alphas, as over() does one.
inline uint64_t over_two(__m128i c, uint64_t under, uint32_t top) {
    const __m128i m = _mm_shufflehi_epi16(_mm_shufflelo_epi16(c, 0xFF), 0xFF);
    const __m128i d = _mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(under)), _mm_setzero_si128());
    const __m128i o = _mm_add_epi16(div255_epi16(_mm_mullo_epi16(c, m)),
                                    div255_epi16(_mm_mullo_epi16(d, _mm_sub_epi16(_mm_set1_epi16(255), m))));
    const uint64_t px = uint64_t(_mm_cvtsi128_si64(_mm_packus_epi16(o, o)));
    return (px & 0x00FFFFFF00FFFFFFull) | (top ? 0xFF000000FF000000ull : under & 0xFF000000FF000000ull);
}
#endif

// One output pixel: colour c at alpha m over d (BlendChannel per channel);
// the output alpha is d's when top is 0, else top's.
// Exact for every m (0 keeps d, 255 gives c) and without branches: scaled
// pictures change alpha too often for branches to be guessed.
inline uint32_t over(uint32_t c, uint32_t m, uint32_t d, uint32_t top) {
    const uint32_t alpha = top | (d & 0xFF000000u);
    if (m == 0) return alpha | (d & 0xFFFFFFu);
    if (m == 255) return alpha | (c & 0xFFFFFFu);
    const uint64_t v = div255_lanes(spread(c & 0xFFFFFFu) * m) + div255_lanes(spread(d & 0xFFFFFFu) * (255 - m));
    return alpha | (unspread(v) & 0xFFFFFFu);
}

// Colour := source (scaled to the output's size) over output by source alpha;
// output alpha := kept (k 0) or opaque (k 255). The same pixels as pixman's
// OVER of the source read as x8r8g8b8 through the component-alpha mask
// (k, a, a, a), both filtered bilinearly: the filter's sum is exact before its
// one cut (>> 14), so rows are filtered first, then columns.
void blend(NEXUS_Graphics2D* e, const Area& from, Area& out, uint8_t k) {
    const uint32_t top = k ? 0xFF000000u : 0;
    if (from.width == out.width && from.height == out.height) {
        for (int y = 0; y < out.height; ++y) {
            const uint32_t* s = row_of(from, y);
            uint32_t* d = row_of(out, y);
            int x = 0;
#if defined(__SSE2__)
            for (; x + 2 <= out.width; x += 2) {
                uint64_t two, under;
                memcpy(&two, s + x, 8);
                if (!(two & 0xFF000000FF000000ull) && !top) continue;  // both clear
                memcpy(&under, d + x, 8);
                const uint64_t px = over_two(_mm_unpacklo_epi8(_mm_cvtsi64_si128(int64_t(two)), _mm_setzero_si128()),
                                             under, top);
                memcpy(d + x, &px, 8);
            }
#endif
            for (; x < out.width; ++x)
                if (s[x] >> 24 || top) d[x] = over(s[x], s[x] >> 24, d[x], top);
        }
        return;
    }
    make_taps(from.width, out.width, e->taps_x);
    make_taps(from.height, out.height, e->taps_y);
    const Taps& tx = e->taps_x;
#if defined(__SSE2__)
    // Rows filtered into 16-bit channels (B, G, R, A; at most 255 * 128), two
    // source pixels a vector; columns by one multiply-add of both taps.
    e->rows.resize(size_t(from.width) + 1);
    uint64_t* v = e->rows.data();
    const __m128i zero = _mm_setzero_si128();
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* r0 = row_of(from, e->taps_y.lo[size_t(y)]);
        const uint32_t* r1 = row_of(from, e->taps_y.hi[size_t(y)]);
        const int wy = e->taps_y.w[size_t(y)];
        const __m128i w0 = _mm_set1_epi16(int16_t(128 - wy)), w1 = _mm_set1_epi16(int16_t(wy));
        int x = 0;
        for (; x + 2 <= from.width; x += 2) {
            const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + x)), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + x)), zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(v + x),
                             _mm_add_epi16(_mm_mullo_epi16(t, w0), _mm_mullo_epi16(b, w1)));
        }
        for (; x < from.width; ++x) {
            const __m128i t = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r0[x])), zero);
            const __m128i b = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(r1[x])), zero);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(v + x),
                             _mm_add_epi16(_mm_mullo_epi16(t, w0), _mm_mullo_epi16(b, w1)));
        }
        uint32_t* d = row_of(out, y);
        // Two output pixels a step: the filter's sums, then the blend in 16-bit lanes.
        for (x = 0; x + 2 <= out.width; x += 2) {
            const size_t i = size_t(x);
            const uint64_t l0 = v[tx.lo[i]], r0 = v[tx.hi[i]], l1 = v[tx.lo[i + 1]], r1 = v[tx.hi[i + 1]];
            if (((l0 | r0 | l1 | r1) >> 48) == 0 && !top) continue;  // four clear taps each
            const __m128i l = _mm_set_epi64x(int64_t(l1), int64_t(l0)), r = _mm_set_epi64x(int64_t(r1), int64_t(r0));
            const int w0 = tx.w[i], w1 = tx.w[i + 1];
            const __m128i s0 = _mm_srli_epi32(
                _mm_madd_epi16(_mm_unpacklo_epi16(l, r), _mm_set1_epi32(int(uint32_t(w0) << 16 | uint32_t(128 - w0)))),
                14);
            const __m128i s1 = _mm_srli_epi32(
                _mm_madd_epi16(_mm_unpackhi_epi16(l, r), _mm_set1_epi32(int(uint32_t(w1) << 16 | uint32_t(128 - w1)))),
                14);
            uint64_t under;
            memcpy(&under, d + x, 8);
            // B, G, R, A of both pixels, each at most 255.
            const uint64_t px = over_two(_mm_packs_epi32(s0, s1), under, top);
            memcpy(d + x, &px, 8);
        }
        for (; x < out.width; ++x) {
            const uint64_t vl = v[tx.lo[size_t(x)]], vr = v[tx.hi[size_t(x)]];
            // Four clear taps: alpha 0, nothing over d (its alpha kept).
            if (((vl | vr) >> 48) == 0 && !top) continue;
            const int wx = tx.w[size_t(x)];
            const __m128i l = _mm_cvtsi64_si128(int64_t(vl)), r = _mm_cvtsi64_si128(int64_t(vr));
            // (l, r) pairs times (128 - wx, wx): each channel's exact sum, then the one cut.
            const __m128i w = _mm_set1_epi32(int(uint32_t(wx) << 16 | uint32_t(128 - wx)));
            __m128i sum = _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(l, r), w), 14);
            sum = _mm_packs_epi32(sum, sum);
            const uint32_t c = uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(sum, sum)));
            d[x] = over(c, c >> 24, d[x], top);
        }
    }
#else
    e->rows.resize(size_t(from.width));
    uint64_t* v = e->rows.data();
    for (int y = 0; y < out.height; ++y) {
        const uint32_t* r0 = row_of(from, e->taps_y.lo[size_t(y)]);
        const uint32_t* r1 = row_of(from, e->taps_y.hi[size_t(y)]);
        const uint32_t wy = e->taps_y.w[size_t(y)], iwy = 128 - wy;
        for (int x = 0; x < from.width; ++x) v[x] = filter_rows(r0[x], r1[x], wy, iwy);
        uint32_t* d = row_of(out, y);
        for (int x = 0; x < out.width; ++x) {
            const uint32_t c = filter_columns(v[tx.lo[size_t(x)]], v[tx.hi[size_t(x)]], tx.w[size_t(x)]);
            d[x] = over(c & 0xFFFFFFu, c >> 24, d[x], top);
        }
    }
#endif
}

bool engine_ok(NEXUS_Graphics2DHandle h) { return h && h == g_engine; }

inline uint8_t clamp255(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// BT.601 (full range, 16.16 fixed point): the chroma terms of a pair once, then
// each pixel's luma added, as opaque 0xFFRRGGBB.
struct Chroma {
    int r, g, b;
};
inline Chroma chroma(uint32_t word) {
    const int cb = int((word >> 16) & 0xFF) - 128, cr = int(word & 0xFF) - 128;
    return Chroma{(91881 * cr + 32768) >> 16, -((22554 * cb + 46802 * cr + 32768) >> 16), (116130 * cb + 32768) >> 16};
}
inline uint32_t with_luma(const Chroma& c, int y) {
    return 0xFF000000u | uint32_t(clamp255(y + c.r)) << 16 | uint32_t(clamp255(y + c.g)) << 8 | clamp255(y + c.b);
}

inline uint32_t ycbcr_pixel(const uint32_t* words, int x) {
    const uint32_t word = words[x / 2];
    return with_luma(chroma(word), int(x & 1 ? (word >> 8) & 0xFF : word >> 24));
}
// Packed words converted to pairs of pixels, out[2i] and out[2i + 1] from in[i],
// with the arithmetic of chroma() and with_luma().
void convert_words(const uint32_t* in, size_t n, uint32_t* out) {
    size_t i = 0;
#if defined(__SSE2__)
    // Four words a step; the 16.16 products by 16-bit multiply-adds, the
    // constants above 32767 split as 65536 k + c.
    const __m128i byte = _mm_set1_epi32(0xFF), half = _mm_set1_epi32(128), low = _mm_set1_epi32(0xFFFF);
    const __m128i two_hi = _mm_set1_epi32(0x00020000), zero = _mm_setzero_si128(), c255 = _mm_set1_epi16(255);
    const __m128i k_r = _mm_set1_epi32(int(16384u << 16 | 26345u));             // 91881 = 65536 + 26345
    const __m128i k_b = _mm_set1_epi32(int(16384u << 16 | uint16_t(-14942)));   // 116130 = 131072 - 14942
    const __m128i k_g = _mm_set1_epi32(int(uint32_t(uint16_t(-18734)) << 16 | 22554u));  // 46802 = 65536 - 18734
    const __m128i round = _mm_set1_epi32(32768), opaque = _mm_set1_epi32(int(0xFF000000u));
    auto clamp = [&](__m128i v) {
        return _mm_unpacklo_epi16(_mm_min_epi16(_mm_max_epi16(_mm_packs_epi32(v, v), zero), c255), zero);
    };
    auto pixels = [&](__m128i y, __m128i r, __m128i g, __m128i b) {
        return _mm_or_si128(_mm_or_si128(opaque, _mm_slli_epi32(clamp(_mm_add_epi32(y, r)), 16)),
                            _mm_or_si128(_mm_slli_epi32(clamp(_mm_add_epi32(y, g)), 8), clamp(_mm_add_epi32(y, b))));
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        const __m128i cr = _mm_sub_epi32(_mm_and_si128(w, byte), half);
        const __m128i cb = _mm_sub_epi32(_mm_and_si128(_mm_srli_epi32(w, 16), byte), half);
        // (cr, 2) . (26345, 16384) + cr << 16, and so on: each term plus 32768.
        const __m128i r = _mm_srai_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_or_si128(_mm_and_si128(cr, low), two_hi), k_r), _mm_slli_epi32(cr, 16)),
            16);
        const __m128i b = _mm_srai_epi32(
            _mm_add_epi32(_mm_madd_epi16(_mm_or_si128(_mm_and_si128(cb, low), two_hi), k_b), _mm_slli_epi32(cb, 17)),
            16);
        const __m128i gsum = _mm_add_epi32(_mm_madd_epi16(_mm_or_si128(_mm_and_si128(cb, low), _mm_slli_epi32(cr, 16)), k_g),
                                           _mm_add_epi32(_mm_slli_epi32(cr, 16), round));
        const __m128i g = _mm_sub_epi32(zero, _mm_srai_epi32(gsum, 16));
        const __m128i even = pixels(_mm_srli_epi32(w, 24), r, g, b);
        const __m128i odd = pixels(_mm_and_si128(_mm_srli_epi32(w, 8), byte), r, g, b);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i), _mm_unpacklo_epi32(even, odd));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * i + 4), _mm_unpackhi_epi32(even, odd));
    }
#endif
    for (; i < n; ++i) {
        const Chroma c = chroma(in[i]);
        out[2 * i] = with_luma(c, int(in[i] >> 24));
        out[2 * i + 1] = with_luma(c, int((in[i] >> 8) & 0xFF));
    }
}
const uint32_t* ycbcr_row(NEXUS_SurfaceHandle s, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->buffer) + size_t(y) * s->pitch);
}

// A rectangle of a packed 4:2:2 surface: false when it does not lie inside.
// Both sizes 0 mean the whole surface.
bool resolve_ycbcr(NEXUS_SurfaceHandle s, const NEXUS_Rect& r, NEXUS_Rect* out, bool* empty) {
    int x = r.x, y = r.y, w = r.width, h = r.height;
    const int sw = s->settings.width, sh = s->settings.height;
    *empty = false;
    if (w == 0 && h == 0) {
        x = y = 0;
        w = sw;
        h = sh;
    } else if (w == 0 || h == 0) {
        *empty = true;
    }
    if (x < 0 || y < 0 || x + w > sw || y + h > sh) return false;
    *out = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    return true;
}

// The rectangle converted into an area of its own size.
void convert_ycbcr(NEXUS_SurfaceHandle s, const NEXUS_Rect& r, Area& out) {
    for (int row = 0; row < r.height; ++row) {
        const uint32_t* words = ycbcr_row(s, r.y + row);
        uint32_t* to = row_of(out, row);
        int i = 0, sx = r.x;
        const int w = r.width;
        if (sx & 1) to[i++] = ycbcr_pixel(words, sx++);  // starts on the odd pixel of a pair
        for (; i + 1 < w; i += 2, sx += 2) {
            const uint32_t word = words[sx / 2];
            const Chroma c = chroma(word);
            to[i] = with_luma(c, int(word >> 24));
            to[i + 1] = with_luma(c, int((word >> 8) & 0xFF));
        }
        if (i < w) to[i] = ycbcr_pixel(words, sx);
    }
}

// The rectangle converted and scaled into out, the same pixels as the
// bilinear copy of its whole conversion, but converting only the source
// pixels the filter's taps read: a large picture shown small costs the
// output's size, not its own.
void scale_ycbcr(NEXUS_Graphics2D* e, NEXUS_SurfaceHandle s, const NEXUS_Rect& r, Area& out) {
    const int w = r.width;
    make_taps(w, out.width, e->taps_x);
    make_taps(r.height, out.height, e->taps_y);
    const Taps& tx = e->taps_x;
    // The columns the taps read, in order, each once (taps never go back),
    // and the words that hold them, converted a pair at a time.
    std::vector<int>& columns = e->columns;
    std::vector<int>& words_read = e->words;
    columns.clear();
    words_read.clear();
    for (int x = 0; x < out.width; ++x)
        for (int c : {tx.lo[size_t(x)], tx.hi[size_t(x)]})
            if (columns.empty() || columns.back() < c) {
                columns.push_back(c);
                if (words_read.empty() || words_read.back() < (r.x + c) / 2) words_read.push_back((r.x + c) / 2);
            }
    // Two converted source rows, kept while the next output row reads them
    // again; a pair's even pixel may lie one left of the rectangle.
    e->scratch_src.resize(size_t(w + 2) * 2);
    uint32_t* held[2] = {e->scratch_src.data() + 1, e->scratch_src.data() + w + 3};
    int held_row[2] = {-1, -1};
    // The words of a row side by side, and their pixels.
    e->scratch_dest.resize(words_read.size() * 3);
    uint32_t* gathered = e->scratch_dest.data();
    uint32_t* pairs = gathered + words_read.size();
    auto converted = [&](int y, int other) -> const uint32_t* {
        for (int k = 0; k < 2; ++k)
            if (held_row[k] == y) return held[k];
        const int k = held_row[0] == other ? 1 : 0;  // keep the row the other tap reads
        const uint32_t* words = ycbcr_row(s, r.y + y);
        const size_t n = words_read.size();
        for (size_t j = 0; j < n; ++j) gathered[j] = words[words_read[j]];
        convert_words(gathered, n, pairs);
        uint32_t* to = held[k] - r.x;
        for (size_t j = 0; j < n; ++j) {
            to[2 * words_read[j]] = pairs[2 * j];
            to[2 * words_read[j] + 1] = pairs[2 * j + 1];
        }
        held_row[k] = y;
        return held[k];
    };
    e->rows.resize(size_t(w));
    uint64_t* v = e->rows.data();
    for (int y = 0; y < out.height; ++y) {
        const int lo = e->taps_y.lo[size_t(y)], hi = e->taps_y.hi[size_t(y)];
        const uint32_t* r0 = converted(lo, hi);
        const uint32_t* r1 = converted(hi, lo);
        const uint32_t wy = e->taps_y.w[size_t(y)];
        for (int c : columns) v[c] = filter_rows(r0[c], r1[c], wy, 128 - wy);
        uint32_t* d = row_of(out, y);
        for (int x = 0; x < out.width; ++x) d[x] = filter_columns(v[tx.lo[size_t(x)]], v[tx.hi[size_t(x)]], tx.w[size_t(x)]);
    }
}

}  // namespace

NEXUS_Graphics2DHandle NEXUS_Graphics2D_Open(unsigned index, const NEXUS_Graphics2DSettings* settings) {
    if (index != 0) return nullptr;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (g_engine) return nullptr;
    g_engine = new NEXUS_Graphics2D;
    memset(&g_engine->settings, 0, sizeof g_engine->settings);
    if (settings) g_engine->settings = *settings;
    return g_engine;
}

void NEXUS_Graphics2D_Close(NEXUS_Graphics2DHandle handle) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return;
    delete g_engine;
    g_engine = nullptr;
}

void NEXUS_Graphics2D_GetSettings(NEXUS_Graphics2DHandle handle, NEXUS_Graphics2DSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (engine_ok(handle)) *settings = handle->settings;
    else memset(settings, 0, sizeof *settings);
}

NEXUS_Error NEXUS_Graphics2D_SetSettings(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DSettings* settings) {
    if (!settings) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    handle->settings = *settings;
    return NEXUS_SUCCESS;
}

void NEXUS_Graphics2D_GetDefaultBlitSettings(NEXUS_Graphics2DBlitSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->colorOp = NEXUS_BlitColorOp_eCopySource;
    settings->alphaOp = NEXUS_BlitAlphaOp_eCopySource;
    settings->constantColor = 0xFF000000u;
}

NEXUS_Error NEXUS_Graphics2D_Blit(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DBlitSettings* bs) {
    if (!bs) return NEXUS_INVALID_PARAMETER;
    const bool blend_colour = bs->colorOp == NEXUS_BlitColorOp_eUseSourceAlpha;
    if ((bs->colorOp != NEXUS_BlitColorOp_eCopySource && !blend_colour) ||
        (bs->alphaOp != NEXUS_BlitAlphaOp_eCopySource && bs->alphaOp != NEXUS_BlitAlphaOp_eCopyConstant &&
         bs->alphaOp != NEXUS_BlitAlphaOp_eCopyDest))
        return NEXUS_NOT_SUPPORTED;

    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    NEXUS_SurfaceHandle ss = bs->source.surface, ds = bs->dest.surface, os = bs->output.surface;
    if (!NexusHost_SurfaceAliveLocked(ss) || !NexusHost_SurfaceAliveLocked(os) ||
        (ds && !NexusHost_SurfaceAliveLocked(ds)))
        return NEXUS_INVALID_PARAMETER;
    // An output of R, G, B, A bytes takes only a plain copy, converted on the way.
    const bool rgba_out = os && os->settings.pixelFormat == NEXUS_PixelFormat_eA8_B8_G8_R8;
    if (rgba_out && (ds || blend_colour || bs->alphaOp != NEXUS_BlitAlphaOp_eCopySource)) return NEXUS_NOT_SUPPORTED;
    // A packed 4:2:2 source is converted to A8R8G8B8 on the way.
    const bool ycbcr = ss->settings.pixelFormat == NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8;
    if (ycbcr && rgba_out) return NEXUS_NOT_SUPPORTED;
    for (NEXUS_SurfaceHandle s : {ycbcr ? nullptr : ss, ds, os})
        if (s && s->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8 && !(s == os && rgba_out))
            return NEXUS_NOT_SUPPORTED;

    Area src{}, dst{}, out{};
    NEXUS_Rect ycbcr_rect{};
    bool e1 = false, e2 = false, e3 = false;
    const bool src_ok = ycbcr ? resolve_ycbcr(ss, bs->source.rect, &ycbcr_rect, &e1)
                              : resolve(ss, bs->source.rect, &src, &e1);
    if (!src_ok || !resolve(os, bs->output.rect, &out, &e3) ||
        (ds && !resolve(ds, bs->dest.rect, &dst, &e2)))
        return NEXUS_INVALID_PARAMETER;
    if (e3) return NEXUS_SUCCESS;        // nothing to write
    if (e1 || (ds && e2)) return NEXUS_INVALID_PARAMETER;  // nothing to read from
    if (ycbcr) {
        const bool scaled = ycbcr_rect.width != out.width || ycbcr_rect.height != out.height;
        const bool copy = !ds && !blend_colour && bs->alphaOp != NEXUS_BlitAlphaOp_eCopyDest;
        if (copy) {
            // Converted pixels are opaque: straight into the output.
            if (scaled) scale_ycbcr(handle, ss, ycbcr_rect, out);
            else convert_ycbcr(ss, ycbcr_rect, out);
            const uint8_t k = uint8_t(bs->constantColor >> 24);
            if (bs->alphaOp == NEXUS_BlitAlphaOp_eCopyConstant && k != 255) set_alpha(out, k);
            return NEXUS_SUCCESS;
        }
        // Otherwise the source is read as converted pixels in scratch.
        handle->scratch_src.resize(size_t(ycbcr_rect.width) * ycbcr_rect.height);
        src = Area{handle->scratch_src.data(), ycbcr_rect.width * 4, ycbcr_rect.width, ycbcr_rect.height};
        convert_ycbcr(ss, ycbcr_rect, src);
    }
    if (rgba_out) {
        if (overlaps(src, out, ss, os)) src = copy_to(handle->scratch_src, src);
        pixman_image_t* s = image(src, PIXMAN_a8r8g8b8);
        pixman_image_t* dst = image(out, PIXMAN_a8b8g8r8);
        set_scaling(s, src, out);
        pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, dst, 0, 0, 0, 0, 0, 0, out.width, out.height);
        pixman_image_unref(dst);
        pixman_image_unref(s);
        return NEXUS_SUCCESS;
    }

    const bool need_dest = blend_colour || bs->alphaOp == NEXUS_BlitAlphaOp_eCopyDest;
    const uint8_t k = uint8_t(bs->constantColor >> 24);

    // Inputs that the output would overwrite before they are read go to scratch.
    if (!ycbcr && overlaps(src, out, ss, os) && !(ss == os && src.pixels == out.pixels && src.width == out.width &&
                                        src.height == out.height && !need_dest))
        src = copy_to(handle->scratch_src, src);
    if (need_dest) {
        if (!ds) {
            memset(&dst, 0, sizeof dst);
            for (int row = 0; row < out.height; ++row)
                memset(reinterpret_cast<uint8_t*>(out.pixels) + size_t(row) * out.stride, 0, size_t(out.width) * 4);
        } else if (!(ds == os && dst.pixels == out.pixels && dst.width == out.width && dst.height == out.height)) {
            if (overlaps(dst, out, ds, os)) dst = copy_to(handle->scratch_dest, dst);
            copy_area(dst, out);
        }
    }
    // From here the output area holds the destination; the source is unchanged by writes to it.

    // Alpha results other than "keep" and "opaque" are put in afterwards; with
    // scaling they need the scaled source, made first.
    const bool alpha_after = bs->alphaOp == NEXUS_BlitAlphaOp_eCopySource ||
                             (bs->alphaOp == NEXUS_BlitAlphaOp_eCopyConstant && k != 255);
    if (blend_colour) {
        if (alpha_after && (src.width != out.width || src.height != out.height)) {
            std::vector<uint32_t> scaled(size_t(out.width) * out.height);
            Area tmp{scaled.data(), out.width * 4, out.width, out.height};
            copy_area(src, tmp);
            handle->scratch_src.swap(scaled);
            src = Area{handle->scratch_src.data(), out.width * 4, out.width, out.height};
        }
        blend(handle, src, out, bs->alphaOp == NEXUS_BlitAlphaOp_eCopyDest ? 0 : 255);
        if (bs->alphaOp == NEXUS_BlitAlphaOp_eCopySource) copy_alpha(src, out);
        else if (bs->alphaOp == NEXUS_BlitAlphaOp_eCopyConstant && k != 255) set_alpha(out, k);
        return NEXUS_SUCCESS;
    }
    switch (bs->alphaOp) {
    case NEXUS_BlitAlphaOp_eCopySource:
        if (src.pixels != out.pixels) copy_area(src, out);
        break;
    case NEXUS_BlitAlphaOp_eCopyConstant:
        copy_area(src, out, PIXMAN_x8r8g8b8);  // alpha 255
        if (k != 255) set_alpha(out, k);
        break;
    default: {  // colour from the source, alpha kept
        pixman_image_t* s = image(src, PIXMAN_x8r8g8b8);
        pixman_image_t* colour_only = solid(0, 255, 255, 255, true);
        set_scaling(s, src, out);
        composite(PIXMAN_OP_OVER, s, colour_only, out);
        pixman_image_unref(colour_only);
        pixman_image_unref(s);
        break;
    }
    }
    return NEXUS_SUCCESS;
}

void NEXUS_Graphics2D_GetDefaultFillSettings(NEXUS_Graphics2DFillSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->colorOp = NEXUS_FillOp_eCopy;
    settings->alphaOp = NEXUS_FillOp_eCopy;
}

NEXUS_Error NEXUS_Graphics2D_Fill(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DFillSettings* fs) {
    if (!fs) return NEXUS_INVALID_PARAMETER;
    if (fs->colorOp >= NEXUS_FillOp_eMax || fs->alphaOp == NEXUS_FillOp_eBlend || fs->alphaOp >= NEXUS_FillOp_eMax)
        return NEXUS_NOT_SUPPORTED;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle)) return NEXUS_INVALID_PARAMETER;
    if (!NexusHost_SurfaceAliveLocked(fs->surface)) return NEXUS_INVALID_PARAMETER;
    if (fs->surface->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8) return NEXUS_NOT_SUPPORTED;
    Area out{};
    bool empty = false;
    if (!resolve(fs->surface, fs->rect, &out, &empty)) return NEXUS_INVALID_PARAMETER;
    if (empty) return NEXUS_SUCCESS;

    const uint32_t c = fs->color;
    const uint8_t a = uint8_t(c >> 24), r = uint8_t(c >> 16), g = uint8_t(c >> 8), b = uint8_t(c);
    if (fs->colorOp == NEXUS_FillOp_eCopy && fs->alphaOp == NEXUS_FillOp_eCopy) {
        pixman_fill(out.pixels, out.stride / 4, 32, 0, 0, out.width, out.height, c);
        return NEXUS_SUCCESS;
    }
    if (fs->colorOp != NEXUS_FillOp_eIgnore) {
        // Colour by a component-alpha mask whose alpha byte 0 keeps the alpha.
        uint8_t m = fs->colorOp == NEXUS_FillOp_eCopy ? 255 : a;
        pixman_image_t* s = solid(255, r, g, b, false);
        pixman_image_t* colour_only = solid(0, m, m, m, true);
        composite(PIXMAN_OP_OVER, s, colour_only, out);
        pixman_image_unref(colour_only);
        pixman_image_unref(s);
    }
    if (fs->alphaOp == NEXUS_FillOp_eCopy) set_alpha(out, a);
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Graphics2D_Checkpoint(NEXUS_Graphics2DHandle handle, const void*) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return engine_ok(handle) ? NEXUS_SUCCESS : NEXUS_INVALID_PARAMETER;
}

NEXUS_Error NEXUS_Graphics2D_Destripe(NEXUS_Graphics2DHandle handle, NEXUS_StripedSurfaceHandle striped,
                                      NEXUS_SurfaceHandle target) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!engine_ok(handle) || !NexusHost_SurfaceAliveLocked(target)) return NEXUS_INVALID_PARAMETER;
    if (target->settings.pixelFormat != NEXUS_PixelFormat_eA8_R8_G8_B8) return NEXUS_NOT_SUPPORTED;
    std::vector<uint32_t> picture;
    unsigned w = 0, h = 0;
    if (!NexusHost_DestripeLocked(striped, &picture, &w, &h)) return NEXUS_INVALID_PARAMETER;
    Area from{picture.data(), int(w) * 4, int(w), int(h)}, out{};
    bool empty = false;
    resolve(target, NEXUS_Rect{0, 0, 0, 0}, &out, &empty);
    copy_area(from, out);
    return NEXUS_SUCCESS;
}
