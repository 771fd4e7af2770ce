// The 2D engine's own blend of a source over its output (scaled or not)
// against two references: a plain per-pixel form of the engine's filter and
// rounding, and pixman's component-alpha OVER that the engine gives the same
// pixels as.
#include <gtest/gtest.h>
#include <pixman.h>

#include <random>

#include "engine_fixture.h"
#include "graphics2d_rounding.h"

using dtest::Surface;

namespace {

constexpr NEXUS_Rect kAll{0, 0, 0, 0};
constexpr int kBlend = 2;                              // colour: source over by source alpha
constexpr int kAlphaFromSource = 0, kAlphaConstant = 1, kAlphaKept = 3;

// Bilinear at pixel centres in 16.16 steps of w / ow, the position cut to
// 1/128 pixel, edges repeated; one channel, one cut at the end.
struct Tap {
    int lo, hi, w;
};
Tap tap(int from, int to, int i) {
    const int64_t step = pixman_double_to_fixed(double(from) / to);
    const int64_t p = ((step * 32768 + 32768) >> 16) + i * step - 32768;
    const int a = int(p >> 16);
    return Tap{std::clamp(a, 0, from - 1), std::clamp(a + 1, 0, from - 1), int((p >> 9) & 127)};
}
uint32_t filtered(const std::vector<uint32_t>& pic, int w, int h, int ow, int oh, int x, int y) {
    if (w == ow && h == oh) return pic[size_t(y) * w + x];
    const Tap tx = tap(w, ow, x), ty = tap(h, oh, y);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        auto c = [&](int xx, int yy) { return int((pic[size_t(yy) * w + xx] >> shift) & 0xFF); };
        const int sum = c(tx.lo, ty.lo) * (128 - tx.w) * (128 - ty.w) + c(tx.hi, ty.lo) * tx.w * (128 - ty.w) +
                        c(tx.lo, ty.hi) * (128 - tx.w) * ty.w + c(tx.hi, ty.hi) * tx.w * ty.w;
        out |= uint32_t(sum >> 14) << shift;
    }
    return out;
}
// Source over destination, the alpha by the alpha operation (constant 255).
uint32_t reference(uint32_t s, uint32_t d, int alpha_op) {
    const uint8_t a = uint8_t(s >> 24);
    uint32_t out = g2d_rounding::BlendColour(s, d);
    const uint32_t alpha = alpha_op == kAlphaKept ? d >> 24 : alpha_op == kAlphaConstant ? 255 : a;
    return out | alpha << 24;
}

// The pixman form: the source read as x8r8g8b8 through the mask (k, a, a, a),
// both scaled bilinearly, OVER the destination.
std::vector<uint32_t> pixman_blend(std::vector<uint32_t> src, int w, int h, std::vector<uint32_t> dst, int ow,
                                   int oh, uint8_t k) {
    std::vector<uint32_t> mask(src.size());
    for (size_t i = 0; i < src.size(); ++i) mask[i] = uint32_t(k) << 24 | (src[i] >> 24) * 0x010101u;
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, src.data(), w * 4);
    pixman_image_t* m = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, mask.data(), w * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, ow, oh, dst.data(), ow * 4);
    pixman_image_set_component_alpha(m, 1);
    if (w != ow || h != oh) {
        pixman_transform_t t;
        pixman_transform_init_scale(&t, pixman_double_to_fixed(double(w) / ow), pixman_double_to_fixed(double(h) / oh));
        for (pixman_image_t* img : {s, m}) {
            pixman_image_set_transform(img, &t);
            pixman_image_set_filter(img, PIXMAN_FILTER_BILINEAR, nullptr, 0);
            pixman_image_set_repeat(img, PIXMAN_REPEAT_PAD);
        }
    }
    pixman_image_composite32(PIXMAN_OP_OVER, s, m, d, 0, 0, 0, 0, 0, 0, ow, oh);
    for (pixman_image_t* img : {s, m, d}) pixman_image_unref(img);
    return dst;
}

// Pictures with clear, opaque and partly clear blocks and single stray pixels.
std::vector<uint32_t> picture(std::mt19937& rng, int w, int h) {
    std::vector<uint32_t> p(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t v = rng();
            switch ((x / 5 + y / 4) % 4) {
            case 0: v &= 0x00FFFFFF; break;
            case 1: v |= 0xFF000000; break;
            default: break;
            }
            p[size_t(y) * w + x] = v;
        }
    return p;
}

TEST(EngineScale, BlendMatchesBothReferences) {
    std::mt19937 rng(26);
    const struct {
        int w, h, ow, oh;
    } sizes[] = {{86, 93, 51, 55}, {32, 32, 32, 32}, {32, 32, 19, 19}, {2, 2, 4, 4},  {7, 5, 3, 9},
                 {1, 1, 5, 5},     {100, 1, 37, 1},  {3, 40, 3, 17},   {160, 90, 1280, 720}, {9, 9, 8, 8}, {7, 3, 7, 3}};
    for (auto z : sizes)
        for (int alpha_op : {kAlphaKept, kAlphaConstant, kAlphaFromSource}) {
            SCOPED_TRACE(testing::Message() << z.w << "x" << z.h << " -> " << z.ow << "x" << z.oh << " alpha "
                                            << alpha_op);
            const std::vector<uint32_t> pic = picture(rng, z.w, z.h), under = picture(rng, z.ow, z.oh);
            Surface src(z.w, z.h), out(z.ow, z.oh);
            src.set(pic);
            out.set(under);
            ASSERT_EQ(dtest::Blit(src, kAll, &out, kAll, out, kAll, kBlend, alpha_op), NEXUS_SUCCESS);
            const std::vector<uint32_t> got = out.pixels();
            int wrong = 0;
            for (int y = 0; y < z.oh; ++y)
                for (int x = 0; x < z.ow; ++x) {
                    const size_t i = size_t(y) * z.ow + x;
                    const uint32_t want = reference(filtered(pic, z.w, z.h, z.ow, z.oh, x, y), under[i], alpha_op);
                    if (got[i] != want && wrong++ < 3)
                        ADD_FAILURE() << "(" << x << ", " << y << ") " << std::hex << got[i] << " != " << want;
                }
            EXPECT_EQ(wrong, 0);
            if (alpha_op == kAlphaFromSource) continue;  // pixman's OVER sets only kept or opaque alphas
            const std::vector<uint32_t> p =
                pixman_blend(pic, z.w, z.h, under, z.ow, z.oh, alpha_op == kAlphaKept ? 0 : 255);
            EXPECT_EQ(got, p);
        }
}

// A part of a larger surface into a part of another: strides and offsets of both.
TEST(EngineScale, RectanglesInsideLargerSurfaces) {
    std::mt19937 rng(3);
    const std::vector<uint32_t> pic = picture(rng, 120, 100), under = picture(rng, 200, 150);
    Surface src(120, 100), out(200, 150);
    src.set(pic);
    out.set(under);
    const NEXUS_Rect sr{10, 20, 86, 60}, orect{33, 41, 51, 36};
    ASSERT_EQ(dtest::Blit(src, sr, &out, orect, out, orect, kBlend, kAlphaKept), NEXUS_SUCCESS);
    std::vector<uint32_t> part(size_t(sr.width) * sr.height), part_under(size_t(orect.width) * orect.height);
    for (int y = 0; y < sr.height; ++y)
        for (int x = 0; x < sr.width; ++x) part[size_t(y) * sr.width + x] = pic[size_t(y + sr.y) * 120 + x + sr.x];
    for (int y = 0; y < orect.height; ++y)
        for (int x = 0; x < orect.width; ++x)
            part_under[size_t(y) * orect.width + x] = under[size_t(y + orect.y) * 200 + x + orect.x];
    const std::vector<uint32_t> want = pixman_blend(part, sr.width, sr.height, part_under, orect.width, orect.height, 0);
    for (int y = 0; y < 150; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool inside = x >= orect.x && x < orect.x + orect.width && y >= orect.y && y < orect.y + orect.height;
            const uint32_t expect =
                inside ? want[size_t(y - orect.y) * orect.width + (x - orect.x)] : under[size_t(y) * 200 + x];
            ASSERT_EQ(out.at(x, y), expect) << x << ", " << y;
        }
}

}  // namespace

namespace {

// A packed 4:2:2 surface of random words; its handle destroyed with it.
struct PackedSurface {
    NEXUS_SurfaceHandle handle = nullptr;
    PackedSurface(std::mt19937& rng, int w, int h) {
        const NEXUS_SurfaceCreateSettings cs{NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8, uint16_t(w), uint16_t(h), 0, nullptr};
        handle = NEXUS_Surface_Create(&cs);
        NEXUS_SurfaceMemory mem{};
        NEXUS_Surface_GetMemory(handle, &mem);
        for (size_t i = 0; i < mem.bufferSize / 4; ++i) static_cast<uint32_t*>(mem.buffer)[i] = rng();
    }
    ~PackedSurface() { NEXUS_Surface_Destroy(handle); }
};

NEXUS_Error blit_packed(NEXUS_SurfaceHandle from, NEXUS_Rect sr, const Surface& out, NEXUS_Rect orect, int alpha_op,
                        uint32_t constant = 0xFF000000u) {
    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    bs.source = {from, sr};
    bs.output = {out.handle(), orect};
    bs.alphaOp = NEXUS_BlitAlphaOp(alpha_op);
    bs.constantColor = constant;
    return NEXUS_Graphics2D_Blit(dtest::Engine(), &bs);
}

// pixman's bilinear copy (edges repeated) of a w x h picture to ow x oh.
std::vector<uint32_t> pixman_scaled(std::vector<uint32_t> pic, int w, int h, int ow, int oh) {
    std::vector<uint32_t> out(size_t(ow) * oh);
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, pic.data(), w * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, ow, oh, out.data(), ow * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_double_to_fixed(double(w) / ow), pixman_double_to_fixed(double(h) / oh));
    pixman_image_set_transform(s, &t);
    pixman_image_set_filter(s, PIXMAN_FILTER_BILINEAR, nullptr, 0);
    pixman_image_set_repeat(s, PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, s, nullptr, d, 0, 0, 0, 0, 0, 0, ow, oh);
    pixman_image_unref(s);
    pixman_image_unref(d);
    return out;
}

}  // namespace

// A packed 4:2:2 source scaled by the blit converts only the pixels its taps
// read: the result must be, pixel for pixel, pixman's bilinear scaling of the
// whole rectangle's conversion (read by an unscaled blit), down and up, from
// an odd column, one direction only, and with a constant alpha put after.
TEST(EngineScale, PackedYCbCrScaledIsTheScaledConversion) {
    struct Case {
        int sw, sh;
        NEXUS_Rect sr;
        int ow, oh;
        int alpha_op;
        uint8_t k;
    } cases[] = {
        {400, 300, {0, 0, 400, 300}, 71, 48, kAlphaFromSource, 255},   // down, uneven steps
        {50, 38, {0, 0, 50, 38}, 719, 480, kAlphaFromSource, 255},     // up, rows read again
        {120, 90, {3, 1, 97, 60}, 41, 133, kAlphaFromSource, 255},     // odd first column, mixed
        {64, 40, {2, 0, 60, 40}, 60, 17, kAlphaFromSource, 255},       // height only
        {64, 40, {1, 5, 33, 30}, 100, 30, kAlphaConstant, 0x80},       // width only, alpha 0x80
    };
    std::mt19937 rng(11);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.ow << "x" << c.oh);
        PackedSurface from(rng, c.sw, c.sh);
        Surface whole(c.sr.width, c.sr.height), scaled(c.ow + 4, c.oh + 2, 0x12345678u);
        ASSERT_EQ(blit_packed(from.handle, c.sr, whole, kAll, kAlphaFromSource), NEXUS_SUCCESS);
        std::vector<uint32_t> want = pixman_scaled(whole.pixels(), c.sr.width, c.sr.height, c.ow, c.oh);
        const NEXUS_Rect orect{3, 1, uint16_t(c.ow), uint16_t(c.oh)};
        ASSERT_EQ(blit_packed(from.handle, c.sr, scaled, orect, c.alpha_op, uint32_t(c.k) << 24), NEXUS_SUCCESS);
        for (int y = 0; y < scaled.height(); ++y)
            for (int x = 0; x < scaled.width(); ++x) {
                const bool inside = x >= 3 && x < 3 + c.ow && y >= 1 && y < 1 + c.oh;
                const uint32_t expect =
                    inside ? (want[size_t(y - 1) * c.ow + (x - 3)] & 0xFFFFFFu) | uint32_t(c.k) << 24 : 0x12345678u;
                ASSERT_EQ(scaled.at(x, y), expect) << x << ", " << y;
            }
    }
}
