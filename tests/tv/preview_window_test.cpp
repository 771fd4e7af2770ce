// The preview window: the picture of video decoder 0 at (435, 123), 216 x 162,
// once a turn while a preview plays, and a failed destripe that loses only its
// frame.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include "disc/disc.h"
#include "import/import.h"
#include "nexus_host.h"
#include "player/player.h"
#include "tv_rig.h"
#include "video_test.h"

namespace {

using tvtest::TvRig;

class Preview : public TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        boxtest::PlaceFile(root_, std::string(KX20_TV_FIXTURES_DIR) + "/song120s.mpg", "/mnt/net1/song/9/99/99997.mpg");
        video_ = std::make_unique<boxtest::DecodingVideo>("/mnt/net1/song/9/99/99997.mpg", true);
        ASSERT_TRUE(video_->WaitDecoding());
        videoDecoder = video_->decoder();
        g_song_play_status = 0;
    }
    void TearDown() override {
        g_Preview_Flag = 0;
        g_DVD_Mode = 0;
        usb_copy_flag = 0;
        copy_disc_flag = 0;
        g_paused_flag = 0;
        NexusHost_FailDestripes(0);
        videoDecoder = nullptr;
        video_.reset();
        TvRig::TearDown();
    }
    // One turn without a key; whether the window was drawn, and nothing else.
    bool Turn() {
        ClearTv();
        Box_IR = 0;
        kx20_proc_ir();
        EXPECT_EQ(NexusHost_LiveStripedSurfaces(), 0u) << "the striped picture given back";
        EXPECT_EQ(Drawn(0, 0, 720, 123) + Drawn(0, 285, 720, 195) + Drawn(0, 123, 435, 162) + Drawn(651, 123, 69, 162),
                  0)
            << "only the window";
        return Count(435, 123, 216, 162, 0) == 0;
    }
    std::unique_ptr<boxtest::DecodingVideo> video_;
};

TEST_F(Preview, WindowOnlyWhileAPreviewPlays) {
    struct Case {
        int preview, paused, status, page, usb, disc, dvd_mode;
        bool drawn;
    } cases[] = {
        {1, 0, 0, 0, 0, 0, 0, true},  {0, 0, 0, 0, 0, 0, 0, false}, {1, 1, 0, 0, 0, 0, 0, false},
        {1, 0, 1, 0, 0, 0, 0, false}, {1, 0, 4, 0, 0, 0, 0, false}, {1, 0, 0, 2, 0, 0, 0, false},
        {1, 0, 0, 2, 1, 0, 0, true},  {1, 0, 0, 2, 0, 1, 0, true},  {1, 0, 0, 35, 0, 0, 0, true},
        // The disc playback mode: its video full screen, no copy over it.
        {1, 0, 0, 0, 0, 0, 1, false}, {1, 0, 0, 0, 0, 1, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "preview " << c.preview << " paused " << c.paused << " status " << c.status
                                        << " page " << c.page << " usb " << c.usb << " disc " << c.disc
                                        << " dvd mode " << c.dvd_mode);
        g_Preview_Flag = int8_t(c.preview);
        g_paused_flag = uint8_t(c.paused);
        g_song_play_status = int8_t(c.status);
        SetupPageFlag = c.page;
        usb_copy_flag = c.usb;
        copy_disc_flag = c.disc;
        g_DVD_Mode = int8_t(c.dvd_mode);
        EXPECT_EQ(Turn(), c.drawn);
    }
    // The picture: the first of the eight bars is white, the last black.
    g_Preview_Flag = 1;
    g_paused_flag = 0;
    g_song_play_status = 0;
    SetupPageFlag = 0;
    usb_copy_flag = 0;
    copy_disc_flag = 0;
    g_DVD_Mode = 0;
    ASSERT_TRUE(Turn());
    EXPECT_GT(Near(440, 123, 16, 162, 0xFFFFFFFF), 16 * 100) << "white bar";
    EXPECT_GT(Count(630, 123, 16, 162, 0xFF000000), 16 * 100) << "black bar";
    // Kept beside the build for a look.
    std::string keep = std::string(KX20_BINARY_DIR) + "/tests/tv_shots";
    mkdir(keep.c_str(), 0755);
    EXPECT_TRUE(NexusHost_WritePng(keep + "/preview_window.png", g_TV_surface_addr, 720, 480));
}

TEST_F(Preview, FailedDestripeSkipsTheFrameAndTheLoopGoesOn) {
    g_Preview_Flag = 1;
    NexusHost_FailDestripes(1);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Turn()) << "the frame skipped";
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("assertion"), std::string::npos) << err;
    EXPECT_NE(err.find("preview_window.cpp"), std::string::npos) << err;
    EXPECT_TRUE(Turn()) << "the next turn shows the picture";
    // Keys go on being handled in the same turns.
    Box_IR = '7';
    kx20_proc_ir();
    EXPECT_STREQ(Enter_NO, "7");
}

}  // namespace
