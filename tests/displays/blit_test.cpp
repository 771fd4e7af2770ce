// The locked blit: its null-surface reports, its operation combinations and the
// source standing in for a missing destination.
#include <gtest/gtest.h>

#include "box_test.h"
#include "core/core_services.h"
#include "engine_fixture.h"
#include "graphics2d_rounding.h"
#include "program_fixture.h"
#include "vga/vga.h"

using dtest::Surface;

TEST(LockedBlit, NullSurfacesAreReportedWithTheCallersFileAndLineAndNothingIsDrawn) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    Surface out(4, 4, 0x12345678);
    Surface src(4, 4, 0xFFFFFFFF);
    NEXUS_SurfaceHandle none = nullptr;
    // Capturing begins after the displays are up, so that only output of the three blits is
    // compared.
    testing::internal::CaptureStdout();
    // A surface is passed as a pointer to its handle, so it can be absent in two ways: a pointer
    // to a null handle, as here, or a null pointer, as in the next call. Both give the same
    // report.
    KX20_Graphics2Dx("kx20_singer.c", 1234, &none, 0, 0, 4, 4, nullptr, 0, 0, 0, 0, out.slot(), 0, 0, 4, 4, 0, 0);
    KX20_Graphics2Dx("tv_menu.c", 56, nullptr, 0, 0, 4, 4, nullptr, 0, 0, 0, 0, out.slot(), 0, 0, 4, 4, 0, 0);
    KX20_Graphics2Dx("vga_3th.c", 789, src.slot(), 0, 0, 4, 4, nullptr, 0, 0, 0, 0, &none, 0, 0, 4, 4, 0, 0);
    std::string printed = testing::internal::GetCapturedStdout();
    // The exact match also shows that the null destination passed in all three calls is not
    // reported.
    EXPECT_EQ(printed,
              "***!!!kx20_singer.c>1234 source surface null!!!***\n"
              "***!!!tv_menu.c>56 source surface null!!!***\n"
              "***!!!vga_3th.c>789 output surface null!!!***\n");
    for (uint32_t p : out.pixels()) ASSERT_EQ(p, 0x12345678u);
}

TEST(LockedBlit, TheCombinationsInUse) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    // Source alpha 0x80, destination alpha 0x40 and the constant 0xFF all differ, so the top byte
    // of a result tells which alpha operation ran.
    const uint32_t s = 0x80FF2000, d = 0x40102030;
    const uint32_t blend = g2d_rounding::BlendColour(s, d);
    struct {
        int colour_op, alpha_op;
        uint32_t want;
    } const cases[] = {
        {KX20_COLOUR_COPY, KX20_ALPHA_COPY, s},
        {KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST, 0x40000000u | blend},
        {KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT, 0xFF000000u | blend},
        {KX20_COLOUR_BLEND, KX20_ALPHA_COPY, 0x80000000u | blend},
        {KX20_COLOUR_COPY, KX20_ALPHA_CONSTANT, 0xFF000000u | (s & 0xFFFFFF)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.colour_op << "," << c.alpha_op);
        // Fresh surfaces for each case, because the blit overwrites out, which is also its
        // destination operand: the blend has to read d before the result replaces it.
        Surface src(3, 3, s), out(3, 3, d);
        KX20_Graphics2Dx(__FILE__, __LINE__, src.slot(), 0, 0, 3, 3, out.slot(), 0, 0, 3, 3, out.slot(), 0, 0, 3, 3,
                         c.colour_op, c.alpha_op);
        EXPECT_EQ(out.at(1, 1), c.want) << std::hex << out.at(1, 1);
        // The lock is free again once the blit returned.
        ASSERT_EQ(BKNI_TryAcquireMutex(g_graphics2d_mutex), BERR_SUCCESS);
        // The successful try above took the lock, so it must be given back before the next round
        // blits.
        BKNI_ReleaseMutex(g_graphics2d_mutex);
    }
}

TEST(LockedBlit, WithoutDestinationConstantAlphaBlendsTheSourceOverItself) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    Surface src(2, 2, 0x80FF0000), out(2, 2, 0xFF0000FF);
    // The null destination makes the source its own blend partner. Blending with the output
    // instead would leave roughly half red and half blue.
    KX20_Graphics2Dx(__FILE__, __LINE__, src.slot(), 0, 0, 2, 2, nullptr, 0, 0, 0, 0, out.slot(), 0, 0, 2, 2,
                     KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
    // Half-transparent red over itself is red; over the blue output it would not be.
    EXPECT_EQ(out.at(0, 0), 0xFF000000u | g2d_rounding::BlendColour(0x80FF0000, 0x80FF0000));
    // The literal repeats the expectation without the helper, so an error in the helper cannot
    // hide one in the blit.
    EXPECT_EQ(out.at(0, 0), 0xFFFF0000u);
}

TEST(LockedBlit, ScalesWhenTheRectanglesDiffer) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    // A single source colour keeps the expected value independent of how the scaler filters
    // neighbouring pixels.
    Surface src(720, 480, 0xFF336699), out(1280, 720, 0);
    KX20_Graphics2Dx(__FILE__, __LINE__, src.slot(), 0, 0, 720, 480, nullptr, 0, 0, 0, 0, out.slot(), 100, 50, 400,
                     225, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    // The target rectangle starts at (100, 50) and is 400 by 225, so its last pixel is (499, 274).
    // These two corners must be filled, and the three pixels after them lie one step outside on
    // the right, left and bottom.
    EXPECT_EQ(out.at(100, 50), 0xFF336699u);
    EXPECT_EQ(out.at(499, 274), 0xFF336699u);
    EXPECT_EQ(out.at(500, 274), 0u);
    EXPECT_EQ(out.at(99, 50), 0u);
    EXPECT_EQ(out.at(100, 275), 0u);
}
