// The logo animation in the TV's upper-left corner: 70 frames about 33 ms
// apart, then frame 29 for about 10 s; nothing without the file.
#include <sys/time.h>

#include "host_control.h"
#include "pictures.h"
#include "tv/song_start.h"
#include "tv_rig.h"

namespace {

using tvtest::TvRig;

class Logo : public TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        Host_SetClockSpeed(0.001);  // each frame sees exactly the millisecond the test set
        TV_Reset_Logo_Animation();
        g_Marquee_Flag = 1;  // the marquee runs: the logo plays
    }
    void TearDown() override {
        g_Marquee_Flag = 0;
        TV_Reset_Logo_Animation();
        TvRig::TearDown();
    }
    void WriteLogo() {
        std::vector<uint32_t> frames = kx20pictures::LogoAnimation();
        root_.write("/mnt/vod_tarn/kx20/LOGO.pcx",
                    std::string(reinterpret_cast<const char*>(frames.data()), frames.size() * 4));
    }
    // The box clock at second s + ms.
    static void At(int64_t ms) {
        struct timeval tv;
        tv.tv_sec = time_t(1700000000 + ms / 1000);
        tv.tv_usec = suseconds_t(ms % 1000 * 1000 + 100);
        Host_SetTimeOfDay(&tv);
    }
    // The frame shown, told by the colour at the corner's upper middle; -1 none.
    int Frame() const {
        uint32_t p = Px(25 + 72, 25 + 10);
        for (int n = 0; n < kx20pictures::kLogoFrames; ++n)
            if (p == kx20pictures::LogoFrameColour(n)) return n;
        return -1;
    }
};

TEST_F(Logo, SeventyFramesThenFrame29ForTenSeconds) {
    WriteLogo();
    At(0);
    TV_DrawLogoAnimation();  // sets the time origin
    std::vector<int> shown;
    int64_t t = 0;
    for (int i = 0; i < 71; ++i) {
        t += 34;
        At(t);
        TV_DrawLogoAnimation();
        shown.push_back(Frame());
    }
    std::vector<int> expected;
    for (int n = 0; n < 70; ++n) expected.push_back(n);
    expected.push_back(29);
    EXPECT_EQ(shown, expected);
    // Frame 29 holds for about 10 s, then the cycle starts again.
    ClearTv();
    At(t + 9990);
    TV_DrawLogoAnimation();
    EXPECT_EQ(Frame(), -1) << "nothing drawn within the 10 s";
    At(t + 10040);
    TV_DrawLogoAnimation();
    EXPECT_EQ(Frame(), 0);
    // Within 33 ms of a frame nothing new is drawn.
    ClearTv();
    At(t + 10060);
    TV_DrawLogoAnimation();
    EXPECT_EQ(Frame(), -1);
}

TEST_F(Logo, NothingWhileTheMarqueeIsStoppedOrWithoutTheFile) {
    WriteLogo();
    g_Marquee_Flag = 0;
    At(0);
    TV_DrawLogoAnimation();
    At(100);
    TV_DrawLogoAnimation();
    EXPECT_EQ(Drawn(25, 25, 144, 34), 0) << "the marquee is stopped";
    // Without the file the corner stays empty; the marquee flag is untouched.
    Box_unlink("/mnt/vod_tarn/kx20/LOGO.pcx");
    g_Marquee_Flag = 1;
    for (int64_t t = 200; t < 1000; t += 40) {
        At(t);
        TV_DrawLogoAnimation();
    }
    EXPECT_EQ(Drawn(25, 25, 144, 34), 0);
    EXPECT_EQ(g_Marquee_Flag, 1);
    // The file appears: a later turn opens it.
    WriteLogo();
    At(1100);
    TV_DrawLogoAnimation();
    EXPECT_EQ(Frame(), 0);
}

}  // namespace
