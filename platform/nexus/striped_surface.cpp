// Striped pictures of the simulated video decoders. The decoders carry no
// pixels, so the picture shown is made from what the decoder knows: eight
// colour bars over the stream's size with a grey band that moves down four rows
// a picture. It is kept the way the hardware keeps it: 4:2:0 YCbCr, luma and
// interleaved CbCr planes, each cut into stripes 128 bytes wide, a stripe
// holding every row of the plane (rounded up to 16) before the next begins.
#include <string.h>

#include <algorithm>
#include <set>
#include <vector>

#include "nexus_internal.h"
#include "nexus_striped_surface.h"
#include "nexus_video_decoder.h"

// Makes a decoder's current picture on request, keeps it in stripes and converts it back to ARGB
// for the 2D engine. Creation copies size and picture number from the decoder's status, paints
// both planes and enters the surface in a set of live handles. Later calls look a handle up in
// that set before following the pointer, so null or an already destroyed handle is refused. The
// set and the failure counter are shared under the graphics mutex.
struct NEXUS_StripedSurface {
    NEXUS_VideoDecoderHandle decoder;
    NEXUS_StripedSurfaceStatus status;
    std::vector<uint8_t> luma, chroma;
};

namespace {

constexpr unsigned kStripeWidth = 128;
constexpr unsigned kMaxWidth = 1920, kMaxHeight = 1088;

// Both under NexusHost_GfxMutex.
std::set<NEXUS_StripedSurface*>& live() {
    // Allocated once and not destroyed, so it stays usable while other static objects are torn
    // down at exit.
    static auto* s = new std::set<NEXUS_StripedSurface*>;
    return *s;
}
unsigned g_fail_destripes = 0;

// Rounds up to a multiple of 16: 1080 becomes 1088, 480 stays.
unsigned round16(unsigned v) { return (v + 15) & ~15u; }

// Skips whole stripes, then rows within the stripe, then bytes. With 480 rows, x 130 and y 2 give
// 61440 + 256 + 2 = 61698.
size_t stripe_offset(unsigned x, unsigned y, unsigned stripe_height) {
    return size_t(x / kStripeWidth) * kStripeWidth * stripe_height + size_t(y) * kStripeWidth + x % kStripeWidth;
}

// A partly used last stripe takes full space: 720 bytes need 6 stripes.
size_t plane_size(unsigned width_bytes, unsigned stripe_height) {
    unsigned stripes = (width_bytes + kStripeWidth - 1) / kStripeWidth;
    return size_t(stripes) * kStripeWidth * stripe_height;
}

uint8_t clamp8(int v) { return uint8_t(v < 0 ? 0 : v > 255 ? 255 : v); }

// Full-range BT.601 in integer arithmetic (16 fraction bits).
void to_ycbcr(uint32_t rgb, int* y, int* cb, int* cr) {
    // The luma weights add up to 65536, so white gives exactly 255; each chroma row adds up to 0,
    // so greys give 128. Pure blue reaches Cb 256, which the clamp brings to 255.
    int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    *y = clamp8((19595 * r + 38470 * g + 7471 * b + 32768) >> 16);
    *cb = clamp8(128 + ((-11059 * r - 21709 * g + 32768 * b + 32768) >> 16));
    *cr = clamp8(128 + ((32768 * r - 27439 * g - 5329 * b + 32768) >> 16));
}

uint32_t to_argb(int y, int cb, int cr) {
    int d = cb - 128, e = cr - 128;
    int r = y + ((91881 * e + 32768) >> 16);
    int g = y - ((22554 * d + 46802 * e + 32768) >> 16);
    int b = y + ((116130 * d + 32768) >> 16);
    return 0xFF000000u | uint32_t(clamp8(r)) << 16 | uint32_t(clamp8(g)) << 8 | clamp8(b);
}

uint32_t picture_pixel(unsigned x, unsigned y, unsigned w, unsigned h, unsigned number) {
    static const uint32_t bars[8] = {0xFFFFFF, 0xFFFF00, 0x00FFFF, 0x00FF00, 0xFF00FF, 0xFF0000, 0x0000FF, 0x000000};
    // A height of 480 gives a 40 row band. The even height keeps both rows of a chroma pair on the
    // same side of its edges.
    unsigned band = std::max(2u, h / 12) & ~1u;
    // Picture 10 puts the band at row 40; at 480 rows it starts over after 120 pictures. Near the
    // bottom it is cut off, not wrapped.
    unsigned top = (number * 4) % h & ~1u;
    if (y >= top && y < top + band) return 0x808080;
    return bars[std::min(7u, x * 8 / w)];
}

// Needs the size, stripe heights and picture number in status to be set already.
void make_picture(NEXUS_StripedSurface* s) {
    const unsigned w = s->status.width, h = s->status.height, n = s->status.pictureNumber;
    const unsigned lsh = s->status.lumaStripeHeight, csh = s->status.chromaStripeHeight;
    s->luma.assign(plane_size(w, lsh), 0);
    s->chroma.assign(plane_size(w, csh), 128);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            int yy, cb, cr;
            to_ycbcr(picture_pixel(x, y, w, h, n), &yy, &cb, &cr);
            s->luma[stripe_offset(x, y, lsh)] = uint8_t(yy);
            // One CbCr pair serves a 2x2 block and comes from its top left pixel, without
            // averaging. Width is even, so x + 1 stays within the row and the stripe.
            if (x % 2 == 0 && y % 2 == 0) {
                s->chroma[stripe_offset(x, y / 2, csh)] = uint8_t(cb);
                s->chroma[stripe_offset(x + 1, y / 2, csh)] = uint8_t(cr);
            }
        }
}

}  // namespace

NEXUS_StripedSurfaceHandle NEXUS_VideoDecoder_CreateStripedSurface(NEXUS_VideoDecoderHandle handle) {
    NEXUS_VideoDecoderStatus status;
    if (NEXUS_VideoDecoder_GetStatus(handle, &status) != NEXUS_SUCCESS) return nullptr;
    if (!status.started || status.ptsType != NEXUS_PtsType_eCoded) return nullptr;  // no picture shown
    auto* s = new NEXUS_StripedSurface;
    s->decoder = handle;
    memset(&s->status, 0, sizeof s->status);
    // A stream the probe gave no size keeps the size of standard definition.
    s->status.width = std::min(kMaxWidth, status.sourceHorizontalSize ? status.sourceHorizontalSize : 720u) & ~1u;
    // Even sizes let each chroma sample cover a full block. A reported size of 1 would become 0
    // here, hence the minimum of 2 below.
    s->status.height = std::min(kMaxHeight, status.sourceVerticalSize ? status.sourceVerticalSize : 480u) & ~1u;
    if (s->status.width < 2) s->status.width = 2;
    if (s->status.height < 2) s->status.height = 2;
    s->status.stripeWidth = kStripeWidth;
    s->status.lumaStripeHeight = round16(s->status.height);
    s->status.chromaStripeHeight = round16(s->status.height / 2);
    s->status.pictureNumber = status.numDecoded;
    // Painted before the lock is taken: no one else knows the surface yet, and the mutex is not
    // held during the slow fill.
    make_picture(s);
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    live().insert(s);
    return s;
}

void NEXUS_VideoDecoder_DestroyStripedSurface(NEXUS_VideoDecoderHandle, NEXUS_StripedSurfaceHandle striped) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // Erasing decides who deletes, so a second destroy of the same handle does nothing.
    if (!striped || !live().erase(striped)) return;
    delete striped;
}

NEXUS_Error NEXUS_StripedSurface_GetStatus(NEXUS_StripedSurfaceHandle striped, NEXUS_StripedSurfaceStatus* status) {
    if (!status) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // Looked up by pointer value alone; the lock then keeps the surface alive during the copy.
    if (!live().count(striped)) return NEXUS_INVALID_PARAMETER;
    *status = striped->status;
    return NEXUS_SUCCESS;
}

// The caller must hold NexusHost_GfxMutex. On false the outputs are untouched.
bool NexusHost_DestripeLocked(NEXUS_StripedSurfaceHandle striped, std::vector<uint32_t>* pixels, unsigned* width,
                              unsigned* height) {
    if (!live().count(striped)) return false;
    // Checked after the handle, so an invalid one does not use up a requested failure.
    if (g_fail_destripes) {
        --g_fail_destripes;
        return false;
    }
    const NEXUS_StripedSurface* s = striped;
    const unsigned w = s->status.width, h = s->status.height;
    const unsigned lsh = s->status.lumaStripeHeight, csh = s->status.chromaStripeHeight;
    pixels->resize(size_t(w) * h);
    for (unsigned y = 0; y < h; ++y)
        for (unsigned x = 0; x < w; ++x) {
            // Both pixels of a pair share one chroma sample: x 5, y 3 reads Cb at byte 4 and Cr at
            // byte 5 of chroma row 1.
            unsigned cx = x & ~1u;
            (*pixels)[size_t(y) * w + x] = to_argb(s->luma[stripe_offset(x, y, lsh)],
                                                   s->chroma[stripe_offset(cx, y / 2, csh)],
                                                   s->chroma[stripe_offset(cx + 1, y / 2, csh)]);
        }
    *width = w;
    *height = h;
    return true;
}

void NexusHost_FailDestripes(unsigned count) {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    // Replaces the remaining count rather than adding to it; 0 cancels pending failures.
    g_fail_destripes = count;
}

size_t NexusHost_LiveStripedSurfaces() {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return live().size();
}
