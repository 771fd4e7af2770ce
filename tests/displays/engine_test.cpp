// The host 2D engine against the arithmetic fixed in graphics2d_rounding.h.
#include <gtest/gtest.h>

#include <random>

#include "engine_fixture.h"
#include "graphics2d_rounding.h"

using dtest::Surface;
using g2d_rounding::BlendChannel;

namespace {

constexpr NEXUS_Rect kAll{0, 0, 0, 0};

uint8_t ch(uint32_t p, int shift) { return uint8_t(p >> shift); }

// Every source level against every destination level, one row per destination
// level; the three colour channels run in different orders.
void fill_pairs(Surface& src, Surface& dst, uint8_t alpha) {
    // Both surfaces must be at least 256 x 256.
    for (int d = 0; d < 256; ++d)
        for (int s = 0; s < 256; ++s) {
            // 7 here and 5 in the destination are odd, so multiplying modulo 256 still visits each
            // level once. Every colour channel therefore meets all 65536 source and destination
            // pairs, in its own order: s = 1 gives red 1, green 254, blue 7.
            src.at(s, d) = uint32_t(alpha) << 24 | uint32_t(s) << 16 | uint32_t(255 - s) << 8 | uint32_t((s * 7) & 255);
            dst.at(s, d) = uint32_t((d * 3) & 255) << 24 | uint32_t(d) << 16 | uint32_t((d * 5) & 255) << 8 |
                           uint32_t(255 - d);
        }
}

}  // namespace

// Runs all level pairs through the engine at the two end alphas, their neighbours and the middle,
// once for each way of choosing the result's alpha. The colour must come out the same whichever
// alpha operation is used.
TEST(Engine, BlendRoundingAtTheEdgeAlphasForEveryAlphaResult) {
    struct AlphaCase {
        int alpha_op;
        const char* name;
    } const alpha_ops[] = {{NEXUS_BlitAlphaOp_eCopyDest, "keep dest"},
                           {NEXUS_BlitAlphaOp_eCopyConstant, "constant"},
                           {NEXUS_BlitAlphaOp_eCopySource, "source"}};
    for (uint8_t a : {0, 1, 128, 254, 255}) {
        for (const AlphaCase& op : alpha_ops) {
            SCOPED_TRACE(testing::Message() << "alpha " << int(a) << ", alpha op " << op.name);
            Surface src(256, 256), dst(256, 256), before(256, 256);
            fill_pairs(src, dst, a);
            // dst is both destination and output, so the blit overwrites the values that the
            // expected result is computed from. They have to be saved first.
            before.set(dst.pixels());
            ASSERT_EQ(dtest::Blit(src, kAll, &dst, kAll, dst, kAll, NEXUS_BlitColorOp_eUseSourceAlpha, op.alpha_op),
                      NEXUS_SUCCESS);
            int wrong = 0;
            // Both loops stop after five mismatches, as a wrong rounding could otherwise report up
            // to 65536 pixels.
            for (int y = 0; y < 256 && wrong < 5; ++y)
                for (int x = 0; x < 256 && wrong < 5; ++x) {
                    uint32_t s = src.at(x, y), d = before.at(x, y), o = dst.at(x, y);
                    // BlendColour leaves the top byte clear, so colour and alpha are compared
                    // separately.
                    uint32_t want = g2d_rounding::BlendColour(s, d);
                    // Blit sets no constant colour, so the constant case expects the default
                    // settings' alpha of 0xFF.
                    uint8_t want_alpha = op.alpha_op == NEXUS_BlitAlphaOp_eCopyDest ? ch(d, 24)
                                         : op.alpha_op == NEXUS_BlitAlphaOp_eCopySource ? a
                                                                                         : 0xFF;
                    if ((o & 0xFFFFFF) != want || ch(o, 24) != want_alpha) {
                        ADD_FAILURE() << std::hex << "src " << s << " dst " << d << " gave " << o << ", want "
                                      << (uint32_t(want_alpha) << 24 | want);
                        ++wrong;
                    }
                }
        }
    }
}

// Arguments are source, destination and alpha. Alpha 0 and 255 must return one input untouched,
// and alpha 1 or 254 must still move a full-range pair by one level.
TEST(Engine, RoundingReferenceKeepsTheEndsExact) {
    // The fixed formula itself at the levels a viewer notices.
    EXPECT_EQ(BlendChannel(200, 17, 0), 17);
    EXPECT_EQ(BlendChannel(200, 17, 255), 200);
    EXPECT_EQ(BlendChannel(255, 0, 1), 1);
    EXPECT_EQ(BlendChannel(0, 255, 1), 254);
    EXPECT_EQ(BlendChannel(255, 0, 128), 128);
    EXPECT_EQ(BlendChannel(0, 255, 128), 127);
    // Equal inputs must come back unchanged: the shares 128 and 127 add up to 255, with no level
    // lost to rounding.
    EXPECT_EQ(BlendChannel(255, 255, 128), 255);
    EXPECT_EQ(BlendChannel(255, 0, 254), 254);
}

TEST(Engine, CopiesAreExactAndTheAlphaFollowsTheAlphaOperation) {
    Surface src(8, 4), dst(8, 4, 0x40102030);
    // Alpha runs from 0 to 210 across the row and differs from the fill's 0x40 in every column, so
    // a source alpha cannot pass for a kept one.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) src.at(x, y) = uint32_t(x * 30) << 24 | uint32_t(x * 9 + y) << 8 | uint32_t(y);
    struct {
        int alpha_op;
        bool constant_alpha, keep;
    } const cases[] = {{NEXUS_BlitAlphaOp_eCopySource, false, false},
                       {NEXUS_BlitAlphaOp_eCopyConstant, true, false},
                       {NEXUS_BlitAlphaOp_eCopyDest, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha_op);
        // A fresh output for each case, so that no pixel left by the previous operation can
        // satisfy the check.
        Surface out(8, 4, 0x40102030);
        ASSERT_EQ(dtest::Blit(src, kAll, &dst, kAll, out, kAll, NEXUS_BlitColorOp_eCopySource, c.alpha_op),
                  NEXUS_SUCCESS);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint32_t alpha = c.keep ? 0x40 : c.constant_alpha ? 0xFF : src.at(x, y) >> 24;
                EXPECT_EQ(out.at(x, y), alpha << 24 | (src.at(x, y) & 0xFFFFFF)) << x << "," << y;
            }
    }
}

TEST(Engine, FillModes) {
    const uint32_t base = 0x80406080;
    // Colour and alpha operations act independently on the base, alpha 0x80 over 0x40, 0x60, 0x80.
    // A blend is weighted by the fill colour's own alpha, even when the alpha operation then
    // ignores that alpha and keeps the base's.
    struct {
        NEXUS_FillOp colour, alpha;
        uint32_t colour_in, want;
    } const cases[] = {
        {NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy, 0x12345678, 0x12345678},
        {NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy, 0x00000000, 0x00406080},  // a transparent hole, colours kept
        {NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy, 0xFF000000, 0xFF406080},
        {NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy, 0x33FFFFFF, 0x33406080},
        {NEXUS_FillOp_eCopy, NEXUS_FillOp_eIgnore, 0x00AABBCC, 0x80AABBCC},
        {NEXUS_FillOp_eBlend, NEXUS_FillOp_eIgnore, 0x80FF0000,
         0x80000000u | uint32_t(BlendChannel(0xFF, 0x40, 0x80)) << 16 | uint32_t(BlendChannel(0, 0x60, 0x80)) << 8 |
             BlendChannel(0, 0x80, 0x80)},
        {NEXUS_FillOp_eBlend, NEXUS_FillOp_eCopy, 0x01FFFFFF,
         0x01000000u | uint32_t(BlendChannel(0xFF, 0x40, 1)) << 16 | uint32_t(BlendChannel(0xFF, 0x60, 1)) << 8 |
             BlendChannel(0xFF, 0x80, 1)},
        {NEXUS_FillOp_eIgnore, NEXUS_FillOp_eIgnore, 0x12345678, base},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.colour_in << " ops " << c.colour << "," << c.alpha);
        Surface s(6, 5, base);
        // Covers columns 1 to 3 and rows 1 to 2. Of the pixels checked below, (3, 1) is the last
        // column inside, (4, 1) is just past the right edge and (1, 3) just below the bottom.
        ASSERT_EQ(dtest::Fill(s, NEXUS_Rect{1, 1, 3, 2}, c.colour_in, c.colour, c.alpha), NEXUS_SUCCESS);
        EXPECT_EQ(s.at(2, 2), c.want);
        EXPECT_EQ(s.at(3, 1), c.want);
        EXPECT_EQ(s.at(0, 0), base);  // outside the rectangle
        EXPECT_EQ(s.at(4, 1), base);
        EXPECT_EQ(s.at(1, 3), base);
    }
}

TEST(Engine, ScalingStaysWithinTheFixedToleranceOfExactBilinear) {
    // A ramp with sharp blocks, in both directions of the box's scalings.
    std::mt19937 rng(7);
    const int w = 160, h = 90;
    std::vector<uint32_t> pic(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Blocks of 16 x 15 alternate between random words, alpha included, and an opaque
            // ramp. The ramp stays within a byte: red reaches 253 at x = 159, blue 178 at y = 89.
            uint32_t v = (x / 16 + y / 15) % 2 ? rng() : 0xFF000000u | uint32_t(x * 255 / w) << 16 | uint32_t(y * 2);
            pic[size_t(y) * w + x] = v;
        }
    Surface src(w, h);
    src.set(pic);
    // Two reductions and two enlargements. At 45 x 30 the step is over three source pixels, yet
    // the reference still reads only two per axis, so an averaging filter would not match it.
    for (auto [ow, oh] : {std::pair{90, 60}, std::pair{400, 225}, std::pair{1280, 720}, std::pair{45, 30}}) {
        SCOPED_TRACE(testing::Message() << ow << "x" << oh);
        Surface out(ow, oh);
        // No destination is needed: operations 0 and 0 take colour and alpha from the source.
        ASSERT_EQ(dtest::Blit(src, kAll, nullptr, kAll, out, kAll, 0, 0), NEXUS_SUCCESS);
        EXPECT_LE(dtest::MaxScaleError(pic, w, h, out.pixels(), ow, oh), g2d_rounding::kScaleTolerance);
    }
}

TEST(Engine, ScaledBlendBlendsTheScaledSource) {
    // A 2x2 source of opaque and clear pixels scaled to 4x4 over a grey destination.
    Surface src(2, 2), dst(4, 4, 0xFF808080);
    src.at(0, 0) = src.at(1, 1) = 0xFFFF0000;
    src.at(1, 0) = src.at(0, 1) = 0x00000000;
    // Operation 2 blends by source alpha and 3 keeps the destination's alpha.
    ASSERT_EQ(dtest::Blit(src, kAll, &dst, kAll, dst, kAll, 2, 3), NEXUS_SUCCESS);
    EXPECT_EQ(dst.at(0, 0), 0xFFFF0000u);  // corner: only the opaque red pixel
    EXPECT_EQ(dst.at(3, 0), 0xFF808080u);  // corner: only the clear pixel
    // Its position is 0.25 on both axes, so the red pixels weigh 0.5625 + 0.0625 = 0.625 and the
    // filtered source has alpha and red of about 159. Blended over grey 128, red rises to about
    // 147 and blue falls to about 48.
    uint32_t centre = dst.at(1, 1);        // between all four
    EXPECT_EQ(centre >> 24, 0xFFu);
    EXPECT_GT((centre >> 16) & 0xFF, 0x80u);
    EXPECT_LT(centre & 0xFF, 0x80u);
}

TEST(Engine, OverlappingAreasOfOneSurfaceReadBeforeTheyAreWritten) {
    Surface s(16, 4);
    // Each pixel holds a different number, so a value read from the wrong place shows up.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) s.at(x, y) = 0xFF000000u | uint32_t(y * 16 + x);
    std::vector<uint32_t> before = s.pixels();
    // The area moves by (3, 1) onto itself. A plain forward copy would write (3, 1) from (0, 0)
    // and later read it again as the source of (6, 2).
    ASSERT_EQ(dtest::Blit(s, NEXUS_Rect{0, 0, 12, 3}, nullptr, kAll, s, NEXUS_Rect{3, 1, 12, 3}, 0, 0), NEXUS_SUCCESS);
    for (int y = 1; y < 4; ++y)
        for (int x = 3; x < 15; ++x) EXPECT_EQ(s.at(x, y), before[size_t(y - 1) * 16 + x - 3]) << x << "," << y;
    EXPECT_EQ(s.at(0, 0), before[0]);
    EXPECT_EQ(s.at(15, 3), before[3 * 16 + 15]);
}

TEST(Engine, RefusesWhatItCannotDoAndTouchesNothing) {
    Surface a(10, 10, 0x11111111), b(10, 10, 0x22222222);
    EXPECT_EQ(dtest::Blit(a, NEXUS_Rect{5, 5, 6, 1}, nullptr, kAll, b, NEXUS_Rect{0, 0, 6, 1}, 0, 0),
              NEXUS_INVALID_PARAMETER);  // source beyond its surface
    // An output starting at -1 is refused, not clipped.
    EXPECT_EQ(dtest::Blit(a, kAll, nullptr, kAll, b, NEXUS_Rect{-1, 0, 4, 4}, 0, 0), NEXUS_INVALID_PARAMETER);
    // Colour operation 1 and alpha operation 2 get a different error from a bad rectangle: the
    // request is well formed but not offered.
    EXPECT_EQ(dtest::Blit(a, kAll, nullptr, kAll, b, kAll, 1, 0), NEXUS_NOT_SUPPORTED);
    EXPECT_EQ(dtest::Blit(a, kAll, nullptr, kAll, b, kAll, 0, 2), NEXUS_NOT_SUPPORTED);
    EXPECT_EQ(dtest::Fill(b, NEXUS_Rect{8, 8, 3, 3}, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy),
              NEXUS_INVALID_PARAMETER);
    // Checked after all the refusals above, so a partial write by any of them would be seen.
    for (uint32_t p : b.pixels()) ASSERT_EQ(p, 0x22222222u);

    // A destroyed surface's handle is refused, not followed.
    NEXUS_SurfaceHandle stale;
    {
        // The inner scope destroys the surface and leaves only its handle value.
        Surface gone(4, 4);
        stale = gone.handle();
    }
    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    bs.source.surface = stale;
    bs.output.surface = b.handle();
    EXPECT_EQ(NEXUS_Graphics2D_Blit(dtest::Engine(), &bs), NEXUS_INVALID_PARAMETER);
    // The engine must still accept work after a refused blit.
    EXPECT_EQ(NEXUS_Graphics2D_Checkpoint(dtest::Engine(), nullptr), NEXUS_SUCCESS);
}

TEST(Engine, ZeroSizedRectangles) {
    Surface a(4, 4, 0xFFABCDEF), b(4, 4, 0);
    // Both sizes 0: the whole surface.
    ASSERT_EQ(dtest::Blit(a, kAll, nullptr, kAll, b, kAll, 0, 0), NEXUS_SUCCESS);
    // The last pixel shows that the copy reached the far corner.
    EXPECT_EQ(b.at(3, 3), 0xFFABCDEFu);
    // One size 0: an empty area, nothing written.
    Surface c(4, 4, 0);
    // Only a zero width and height together stand for the whole surface. A width of 0 with a
    // height of 2 succeeds and draws nothing.
    ASSERT_EQ(dtest::Blit(a, kAll, nullptr, kAll, c, NEXUS_Rect{1, 1, 0, 2}, 0, 0), NEXUS_SUCCESS);
    for (uint32_t p : c.pixels()) EXPECT_EQ(p, 0u);
}
