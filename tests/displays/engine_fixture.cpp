/*
 * Brings up the program's 2D engine on demand and wraps its surfaces, blits and fills so that a
 * test can state a case in one line. Pixel data passes between a surface's pitched memory and
 * tightly packed vectors, where pixel (x, y) is word y * width + x. Bilinear works on such vectors
 * alone, in floating point, which gives MaxScaleError a reference independent of the engine.
 */
#include "engine_fixture.h"

#include <math.h>
#include <stdlib.h>

#include <algorithm>

#include "box_test.h"
#include "core/core_services.h"
#include "host.h"
#include "program_fixture.h"

namespace dtest {

NEXUS_Graphics2DHandle Engine() {
    // The one engine is the program's, whichever test comes first in the process.
    if (!g_graphics2d) {
        // Needed before the displays come up, and only when no box root is set yet. The object is
        // never deleted, so its destructor does not run at exit.
        static boxtest::TempRoot* root = Box_Root()[0] ? nullptr : new boxtest::TempRoot;
        (void)root;
        ProgramDisplaysUp();
    }
    if (!g_graphics2d) abort();
    return g_graphics2d;
}

Surface::Surface(int w, int h, uint32_t fill) : w_(w), h_(h) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.width = uint16_t(w);
    cs.height = uint16_t(h);
    handle_ = NEXUS_Surface_Create(&cs);
    // A constructor has no result to return, and at() dereferences mem_ unchecked, so a failed
    // creation or mapping ends the process here.
    if (!handle_ || NEXUS_Surface_GetMemory(handle_, &mem_) != NEXUS_SUCCESS) abort();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) at(x, y) = fill;
}

Surface::~Surface() { NEXUS_Surface_Destroy(handle_); }

std::vector<uint32_t> Surface::pixels() const {
    std::vector<uint32_t> out(size_t(w_) * h_);
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) out[size_t(y) * w_ + x] = at(x, y);
    return out;
}

// p must hold at least w_ * h_ words; its size is not checked.
void Surface::set(const std::vector<uint32_t>& p) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) at(x, y) = p[size_t(y) * w_ + x];
}

NEXUS_Error Blit(const Surface& src, NEXUS_Rect sr, const Surface* dst, NEXUS_Rect dr, const Surface& out,
                 NEXUS_Rect orect, int colour_op, int alpha_op) {
    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    bs.source = {src.handle(), sr};
    // Without dst the destination keeps the engine's default settings and dr is ignored.
    if (dst) bs.dest = {dst->handle(), dr};
    bs.output = {out.handle(), orect};
    // The operations arrive as plain ints so that tests can also pass numbers the engine refuses.
    bs.colorOp = NEXUS_BlitColorOp(colour_op);
    bs.alphaOp = NEXUS_BlitAlphaOp(alpha_op);
    return NEXUS_Graphics2D_Blit(Engine(), &bs);
}

NEXUS_Error Fill(const Surface& s, NEXUS_Rect r, uint32_t colour, NEXUS_FillOp colour_op, NEXUS_FillOp alpha_op) {
    NEXUS_Graphics2DFillSettings fs;
    NEXUS_Graphics2D_GetDefaultFillSettings(&fs);
    fs.surface = s.handle();
    fs.rect = r;
    fs.color = colour;
    fs.colorOp = colour_op;
    fs.alphaOp = alpha_op;
    return NEXUS_Graphics2D_Fill(Engine(), &fs);
}

double Bilinear(const std::vector<uint32_t>& pic, int w, int h, int ow, int oh, int x, int y, int shift) {
    // Scaling 2 pixels to 4, x = 1 gives sx = 0.25: three quarters of pixel 0, one quarter of
    // pixel 1. x = 0 gives -0.25, which floor takes to -1 with fx = 0.75; both taps then clamp to
    // pixel 0.
    double sx = (x + 0.5) * w / ow - 0.5, sy = (y + 0.5) * h / oh - 0.5;
    int x0 = int(floor(sx)), y0 = int(floor(sy));
    double fx = sx - x0, fy = sy - y0;
    auto px = [&](int xx, int yy) {
        xx = std::clamp(xx, 0, w - 1);
        yy = std::clamp(yy, 0, h - 1);
        return double((pic[size_t(yy) * w + xx] >> shift) & 0xFF);
    };
    return (px(x0, y0) * (1 - fx) + px(x0 + 1, y0) * fx) * (1 - fy) +
           (px(x0, y0 + 1) * (1 - fx) + px(x0 + 1, y0 + 1) * fx) * fy;
}

int MaxScaleError(const std::vector<uint32_t>& pic, int w, int h, const std::vector<uint32_t>& got, int ow, int oh) {
    int worst = 0;
    for (int y = 0; y < oh; ++y)
        for (int x = 0; x < ow; ++x)
            for (int shift = 0; shift <= 24; shift += 8) {
                double want = Bilinear(pic, w, h, ow, oh, x, y, shift);
                int have = int((got[size_t(y) * ow + x] >> shift) & 0xFF);
                // Errors round up to whole levels: 101 against 100.25 counts as 1. The 1e-9 keeps
                // floating-point noise on an exact 1 from counting as 2.
                worst = std::max(worst, int(ceil(fabs(have - want) - 1e-9)));
            }
    return worst;
}

}  // namespace dtest
