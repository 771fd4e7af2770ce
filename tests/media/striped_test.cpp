// Striped pictures of video decoder 0 and the 2D engine's destripe: the
// picture only while the decoder decodes, its bars and moving band back in
// A8R8G8B8 at the target's size, and the failures that leave the target alone.
#include <stdlib.h>

#include <algorithm>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host.h"
#include "nexus_graphics2d.h"
#include "nexus_host.h"
#include "nexus_media_host.h"
#include "nexus_striped_surface.h"
#include "video_test.h"

namespace {

// Compares the four bytes of two A8R8G8B8 pixels, alpha included, and lets each differ by at most
// 6. Against a wanted 0xFF808080, 0xFF868686 passes and 0xFF878080 fails.
bool Close(uint32_t p, uint32_t want) {
    for (int shift = 0; shift < 32; shift += 8)
        if (abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) > 6) return false;
    return true;
}

class Striped : public ::testing::Test {
  protected:
    void SetUp() override {
        NexusMediaHost_Reset();
        boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mpeg1.mpg", "/mnt/net1/song/mpeg1.mpg");
        gfx_ = NEXUS_Graphics2D_Open(0, nullptr);
        ASSERT_NE(gfx_, nullptr);
        target_ = Surface(216, 162, NEXUS_PixelFormat_eA8_R8_G8_B8);
    }
    // Runs even when an assertion has stopped SetUp, so target_ may still be null here. Clearing
    // the armed failures and putting the clock speed back to 1 keeps one test's settings from
    // reaching the next.
    void TearDown() override {
        NexusHost_FailDestripes(0);
        if (target_) NEXUS_Surface_Destroy(target_);
        NEXUS_Graphics2D_Close(gfx_);
        Host_SetClockSpeed(1);
        NexusMediaHost_Reset();
    }
    static NEXUS_SurfaceHandle Surface(int w, int h, NEXUS_PixelFormat format) {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.pixelFormat = format;
        cs.width = uint16_t(w);
        cs.height = uint16_t(h);
        return NEXUS_Surface_Create(&cs);
    }
    // The pitch is in bytes and may be wider than the row, so it is divided by 4 to step in 32-bit
    // pixels. This fits the A8R8G8B8 target only, not a 16-bit surface.
    uint32_t Px(int x, int y) const {
        NEXUS_SurfaceMemory m;
        NEXUS_Surface_GetMemory(target_, &m);
        return static_cast<const uint32_t*>(m.buffer)[y * (m.pitch / 4) + x];
    }

    boxtest::TempRoot root_;
    NEXUS_Graphics2DHandle gfx_ = nullptr;
    NEXUS_SurfaceHandle target_ = nullptr;
};

TEST_F(Striped, PictureOnlyWhileDecoding) {
    EXPECT_EQ(NEXUS_VideoDecoder_CreateStripedSurface(nullptr), nullptr);
    NEXUS_VideoDecoderHandle idle = NEXUS_VideoDecoder_Open(1, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_EQ(NEXUS_VideoDecoder_CreateStripedSurface(idle), nullptr) << "not started";
    NEXUS_VideoDecoder_Close(idle);

    boxtest::DecodingVideo video("/mnt/net1/song/mpeg1.mpg", true);
    ASSERT_TRUE(video.WaitDecoding());
    NEXUS_VideoDecoderStatus ds;
    ASSERT_EQ(NEXUS_VideoDecoder_GetStatus(video.decoder(), &ds), NEXUS_SUCCESS);
    NEXUS_StripedSurfaceHandle s = NEXUS_VideoDecoder_CreateStripedSurface(video.decoder());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(NexusHost_LiveStripedSurfaces(), 1u);
    NEXUS_StripedSurfaceStatus st;
    ASSERT_EQ(NEXUS_StripedSurface_GetStatus(s, &st), NEXUS_SUCCESS);
    // Sizes are rounded down to even numbers: a source 353 wide would give a picture 352 wide.
    EXPECT_EQ(st.width, ds.sourceHorizontalSize & ~1u);
    EXPECT_EQ(st.height, ds.sourceVerticalSize & ~1u);
    EXPECT_EQ(st.stripeWidth, 128u);
    EXPECT_GE(st.lumaStripeHeight, st.height);
    NEXUS_VideoDecoder_DestroyStripedSurface(video.decoder(), s);
    EXPECT_EQ(NexusHost_LiveStripedSurfaces(), 0u);
    EXPECT_EQ(NEXUS_StripedSurface_GetStatus(s, &st), NEXUS_INVALID_PARAMETER) << "given back";
    NEXUS_VideoDecoder_DestroyStripedSurface(video.decoder(), s);  // a second time: ignored
}

TEST_F(Striped, DestripeGivesTheBarsAndTheBandAtTheTargetSize) {
    Host_SetClockSpeed(20);
    boxtest::DecodingVideo video("/mnt/net1/song/mpeg1.mpg", true);
    ASSERT_TRUE(video.WaitDecoding());
    NEXUS_StripedSurfaceHandle s = NEXUS_VideoDecoder_CreateStripedSurface(video.decoder());
    ASSERT_NE(s, nullptr);
    NEXUS_StripedSurfaceStatus st;
    ASSERT_EQ(NEXUS_StripedSurface_GetStatus(s, &st), NEXUS_SUCCESS);
    // The status above comes from the same surface that is destriped here, so its picture number
    // tells where the band lies in these very pixels.
    ASSERT_EQ(NEXUS_Graphics2D_Destripe(gfx_, s, target_), NEXUS_SUCCESS);

    // The band's rows of the picture, in target rows (with a margin for the filter).
    const unsigned band = std::max(2u, st.height / 12) & ~1u, top = (st.pictureNumber * 4) % st.height & ~1u;
    // Maps the centre of a target row to a picture row and tests it against the band. With 240
    // picture rows, target row 80 maps to 80.5 * 240 / 162 = 119.3; at picture 100 the band starts
    // at 400 % 240 = 160 and is 240 / 12 = 20 rows high. A positive margin widens the band, a
    // negative one narrows it.
    auto in_band = [&](int ty, int margin) {
        double sy = (ty + 0.5) * st.height / 162.0;
        return sy >= double(top) - margin && sy < double(top + band) + margin;
    };
    const uint32_t bars[8] = {0xFFFFFFFF, 0xFFFFFF00, 0xFF00FFFF, 0xFF00FF00,
                              0xFFFF00FF, 0xFFFF0000, 0xFF0000FF, 0xFF000000};
    // Takes the first row at least 4 picture rows clear of the band, so that the filter mixes no
    // grey into the bars.
    int row = 0;
    while (in_band(row, 4)) ++row;
    for (int i = 0; i < 8; ++i) {
        // The middle of bar i. Each bar is 216 / 8 = 27 pixels wide, so bar 0 is read at x = 13
        // and bar 7 at x = 202, well away from the blended edges.
        int x = (2 * i + 1) * 216 / 16;
        EXPECT_TRUE(Close(Px(x, row), bars[i])) << "bar " << i << std::hex << " got " << Px(x, row);
    }
    int mid = -1;
    // Looks for a row that lies, with the row after it, 2 picture rows inside the band, where
    // scaling mixes grey with grey only.
    for (int y = 0; y < 162 && mid < 0; ++y)
        if (in_band(y, -2) && in_band(y + 1, -2)) mid = y;
    ASSERT_GE(mid, 0) << "the band spans two target rows";
    // The three columns fall on the white, green and black bars, so grey in all of them shows that
    // the band covers the bars across the width.
    for (int x : {5, 100, 210}) EXPECT_TRUE(Close(Px(x, mid), 0xFF808080)) << std::hex << Px(x, mid);

    // A later picture has moved on.
    unsigned first = st.pictureNumber;
    NEXUS_VideoDecoder_DestroyStripedSurface(video.decoder(), s);
    // Every try takes a new surface and gives it back. The status starts zeroed, so a try that
    // gets no picture number reads 0, which is never above the first.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        NEXUS_StripedSurfaceHandle later = NEXUS_VideoDecoder_CreateStripedSurface(video.decoder());
        NEXUS_StripedSurfaceStatus ls{};
        NEXUS_StripedSurface_GetStatus(later, &ls);
        NEXUS_VideoDecoder_DestroyStripedSurface(video.decoder(), later);
        return ls.pictureNumber > first;
    }, 5000));
}

TEST_F(Striped, FailedDestripesLeaveTheTarget) {
    boxtest::DecodingVideo video("/mnt/net1/song/mpeg1.mpg", true);
    ASSERT_TRUE(video.WaitDecoding());
    NEXUS_StripedSurfaceHandle s = NEXUS_VideoDecoder_CreateStripedSurface(video.decoder());
    ASSERT_NE(s, nullptr);
    // Same size as target_, so only the pixel format can be the cause of the refusal.
    NEXUS_SurfaceHandle rgb565 = Surface(216, 162, NEXUS_PixelFormat_eR5_G6_B5);
    EXPECT_EQ(NEXUS_Graphics2D_Destripe(gfx_, s, rgb565), NEXUS_NOT_SUPPORTED);
    NEXUS_Surface_Destroy(rgb565);
    EXPECT_EQ(NEXUS_Graphics2D_Destripe(nullptr, s, target_), NEXUS_INVALID_PARAMETER);
    NexusHost_FailDestripes(1);
    EXPECT_EQ(NEXUS_Graphics2D_Destripe(gfx_, s, target_), NEXUS_INVALID_PARAMETER);
    // The target still holds the zeros it was created with, so neither the call without an engine
    // nor the armed failure drew into it.
    EXPECT_EQ(Px(0, 0), 0u) << "target untouched";
    EXPECT_EQ(NEXUS_Graphics2D_Destripe(gfx_, s, target_), NEXUS_SUCCESS) << "only the one failed";
    // Any opaque pixel is non-zero, even black with its 0xFF alpha, so this holds whether a bar or
    // the band covers the corner.
    EXPECT_NE(Px(0, 0), 0u);
    NEXUS_VideoDecoder_DestroyStripedSurface(video.decoder(), s);
    EXPECT_EQ(NEXUS_Graphics2D_Destripe(gfx_, s, target_), NEXUS_INVALID_PARAMETER) << "given back";
}

}  // namespace
