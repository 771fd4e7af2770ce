// The score after a song: its ranges above the floor, its timing on the box
// clock, the key that ends its wait, and where it is drawn.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "player/player.h"
#include "tv_rig.h"

namespace {

class Score : public tvtest::TvRig {
  protected:
    // The number the TV shows now, found by drawing every candidate the same way.
    int Shown() {
        std::vector<uint32_t> now(g_TV_surface_addr + 310 * 720, g_TV_surface_addr + 358 * 720);
        int found = -1;
        for (int n = 0; n < 100 && found < 0; ++n) {
            char text[32];
            snprintf(text, sizeof text, "%s%02d", msg[38], n);
            int len = int(strlen(text));
            memset(g_TV_surface_addr, 0, 720 * 480 * 4);
            show_str48(uint16_t(((720 - 24 * len) / 2) & ~3), 310, 0xffffff00, 0xff000000, text);
            if (std::equal(now.begin(), now.end(), g_TV_surface_addr + 310 * 720)) found = n;
        }
        std::copy(now.begin(), now.end(), g_TV_surface_addr + 310 * 720);
        return found;
    }
    // Runs the score with a key already waiting; returns the printed score (-1 none) and the box ms taken.
    int Run(int floor, unsigned seed, uint32_t* ms) {
        g_basic_setting.lowest_score = char(floor);
        srand(seed);
        g_ir_key_received = 1;
        testing::internal::CaptureStdout();
        uint32_t t0 = Host_MonotonicMs();
        CalculateScore(__FILE__, __LINE__, __func__, 1);
        *ms = Host_MonotonicMs() - t0;
        std::string out = testing::internal::GetCapturedStdout();
        g_ir_key_received = 0;
        size_t at = out.find("score = ");
        return at == std::string::npos ? -1 : atoi(out.c_str() + at + 8);
    }
};

TEST_F(Score, SettlesAboveTheFloor) {
    struct Case {
        int floor;
        int low, high;   // of the final score S
        bool printed;    // a floor below 95 draws a percentage
    } const cases[] = {{75, 76, 95, true}, {94, 95, 95, true}, {95, 95, 95, false}, {200, 95, 95, false}};
    for (const Case& c : cases) {
        for (unsigned seed : {1u, 7u, 1234u}) {
            SCOPED_TRACE(testing::Message() << "floor " << c.floor << " seed " << seed);
            ClearTv();
            uint32_t ms = 0;
            int printed = Run(c.floor, seed, &ms);
            int s = c.printed ? std::min(printed, 95) : 95;
            EXPECT_EQ(printed >= 0, c.printed);
            EXPECT_GE(s, c.low);
            EXPECT_LE(s, c.high);
            int shown = Shown();
            EXPECT_GE(shown, s) << "the last frame lies from S to 99";
            EXPECT_LE(shown, 99);
        }
    }
}

// On a real-time clock (the drawing adds a little): 35 x 10 + 10 x 50 + 5 x 100 ms
// of frames, then up to 2 s of waiting that a key ends; a key that was already
// waiting does not shorten the frames.
TEST_F(Score, FramesTakeTheirTimeAndAKeyEndsTheWait) {
    Host_SetClockSpeed(1);
    uint32_t ms = 0;
    Run(75, 3, &ms);
    EXPECT_GE(ms, 1350u);
    EXPECT_LT(ms, 2200u) << "the frames, not the 2 s wait";
    g_basic_setting.lowest_score = 'K';
    g_ir_key_received = 0;
    uint32_t t0 = Host_MonotonicMs();
    CalculateScore(__FILE__, __LINE__, __func__, 1);
    ms = Host_MonotonicMs() - t0;
    EXPECT_GE(ms, 3350u);
    EXPECT_LT(ms, 5000u);
    // A key during the wait ends it (the clock read first: the key comes 2 s after it at the earliest).
    t0 = Host_MonotonicMs();
    std::thread key([] {
        uint32_t start = Host_MonotonicMs();
        while (Host_MonotonicMs() - start < 2000) Host_SleepMs(10);
        g_ir_key_received = 5;
    });
    CalculateScore(__FILE__, __LINE__, __func__, 1);
    ms = Host_MonotonicMs() - t0;
    key.join();
    g_ir_key_received = 0;
    EXPECT_GE(ms, 2000u);
    EXPECT_LT(ms, 3200u) << "shorter than frames and the whole wait";
}

TEST_F(Score, CentredAtLine310InEveryLanguage) {
    for (char lang : {'0', '2', '3'}) {
        SCOPED_TRACE(lang);
        Language(lang);
        ClearTv();
        g_basic_setting.lowest_score = 'K';
        g_ir_key_received = 1;
        CalculateScore(__FILE__, __LINE__, __func__, 1);
        g_ir_key_received = 0;
        EXPECT_EQ(Drawn(0, 0, 720, 310), 0);
        EXPECT_EQ(Drawn(0, 358, 720, 122), 0);
        int left = 720, right = -1;
        for (int y = 310; y < 358; ++y)
            for (int x = 0; x < 720; ++x)
                if (Near(x, y, 1, 1, 0xffffff00)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        ASSERT_GE(right, 0) << "yellow score text";
        EXPECT_NEAR((left + right) / 2.0, 360.0, 24.0);
    }
}

}  // namespace
