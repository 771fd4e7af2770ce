// The marquee thread on the TV surface: the geometry and step count of a pass,
// stopping and resuming, the mode table, handwriting passes, and the strips'
// texts with the second display's scroller input.
#include <algorithm>
#include <chrono>

#include "bkni.h"
#include "host_control.h"
#include "tv/marquee.h"
#include "tv_rig.h"

namespace {

using tvtest::Record;
using tvtest::TvRig;

struct Step {
    int x, k, w, surface;
};
std::mutex g_steps_lock;
std::vector<Step> g_steps;

void record(int x, int k, int w) {
    std::lock_guard<std::mutex> hold(g_steps_lock);
    g_steps.push_back({x, k, w, g_Marquee_Surface.load()});
}

std::vector<Step> steps() {
    std::lock_guard<std::mutex> hold(g_steps_lock);
    return g_steps;
}

void clear_steps() {
    std::lock_guard<std::mutex> hold(g_steps_lock);
    g_steps.clear();
}

// Steps grouped into passes: a pass begins where the text enters at x 689.
std::vector<std::vector<Step>> passes(const std::vector<Step>& all) {
    std::vector<std::vector<Step>> out;
    for (const Step& s : all) {
        if (out.empty() || (s.x == 689 && s.k == 0 && s.w == 1)) out.emplace_back();
        out.back().push_back(s);
    }
    return out;
}

class Marquee : public TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        clear_steps();
        Host_WatchSteps("marquee step", record);
        QV_Info_Flag = 0;
        Show_BBE_SetupMenu_Flag = 0;
        Settings('1', 0);
    }
    void TearDown() override {
        StopThread();
        Host_WatchSteps("marquee step", nullptr);
        handwrite_show_count = 0;
        g_Marquee_Mode = 0;
        g_Marquee_Flag = 0;
        g_Marquee_point = 1;
        TvRig::TearDown();
    }
    void Settings(char show, uint8_t message) {
        g_SetupData.VGA_ShowMsg = show;
        g_basic_setting.personal_message = message;
    }
    void StartThread() {
        g_Marquee_exit = 0;
        g_Marquee_point = 1;
        handwrite_show_count = 0;
        ASSERT_EQ(0, Marquee_thread_create());
        ASSERT_TRUE(boxtest::WaitFor([] { return g_Marquee_Flag == 0 && g_nextsong_addr != nullptr; }));
        running_ = true;
    }
    void StopThread() {
        if (!running_) return;
        g_Marquee_exit = 1;
        EXPECT_TRUE(boxtest::WaitFor([] { return g_nextsong_addr == nullptr; })) << "the thread ends";
        running_ = false;
    }
    // A handwritten text on the band for its passes.
    void Handwriting(const char* text) {
        {
            std::lock_guard<std::mutex> hold(g_marquee_text_lock);
            g_current_play_string[0] = 3;
            snprintf(g_HWMsg_Input, sizeof g_HWMsg_Input, "%s", text);
        }
        UpdateHandWriteContent();
    }
    bool running_ = false;
};

TEST_F(Marquee, PassOfFourCellsEntersCrossesAndLeaves) {
    StartThread();
    Handwriting("ABCD");
    EXPECT_EQ(g_Marquee_Flag, 1);
    EXPECT_EQ(g_handwrite_length, 4);
    ASSERT_TRUE(boxtest::WaitFor([] { return handwrite_show_count <= 4; }, 30000));
    auto p = passes(steps());
    ASSERT_GE(p.size(), 1u);
    const auto& first = p[0];
    ASSERT_EQ(first.size(), 583u) << "519 steps entering, 64 leaving";
    EXPECT_EQ(first.front().x, 689);
    EXPECT_EQ(first.front().w, 1);
    for (int i = 0; i < 519; ++i) {
        ASSERT_EQ(first[i].x, 689 - i) << i;
        ASSERT_EQ(first[i].w, std::min(i + 1, 64)) << i;
        ASSERT_EQ(first[i].k, 0);
    }
    for (int k = 0; k < 64; ++k) {
        ASSERT_EQ(first[519 + k].x, 170);
        ASSERT_EQ(first[519 + k].k, k);
        ASSERT_EQ(first[519 + k].w, 64 - k);
    }
    EXPECT_EQ(first.back().surface, 2) << "the handwriting strip";
}

TEST_F(Marquee, TextOnTheBandMidPassAndNoTrail) {
    StartThread();
    Handwriting("ABCD");
    ASSERT_TRUE(boxtest::WaitFor([] { return steps().size() >= 300; }, 30000));
    // The band is read under the engine's lock, between two of the thread's copies.
    std::vector<uint32_t> band(520 * 32);
    BKNI_AcquireMutex(g_graphics2d_mutex);
    Step s = steps().back();
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 520; ++x) band[y * 520 + x] = Px(170 + x, 30 + y);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    auto near_yellow = [](uint32_t p) {
        return (p >> 24) == 0xFF && (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x40;
    };
    int yellow = 0, left = 0, right = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 520; ++x) {
            uint32_t p = band[y * 520 + x];
            int bx = 170 + x;
            if (bx >= s.x - 1 && bx < s.x + 64) yellow += near_yellow(p);
            else if (bx < s.x - 1) left += p != 0;
            else if (bx > s.x + 64) right += p != 0;
        }
    EXPECT_GT(yellow, 100) << "the text at x " << s.x;
    EXPECT_EQ(left, 0) << "nothing left of the text";
    EXPECT_EQ(right, 0) << "no trail right of the text";
    Stop_Marquee();
    ASSERT_EQ(g_Marquee_Flag, 0);
    EXPECT_EQ(Drawn(170, 30, 520, 32), 0) << "a stopped pass clears the band";
}

TEST_F(Marquee, StoppedPassResumesWhereItStopped) {
    StartThread();
    Handwriting("ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN");  // 640 px: a long leaving part to stop in
    struct Phase {
        const char* name;
        size_t after;  // steps of the pass before the stop
    } phases[] = {{"entering", 200}, {"leaving", 519 + 40}};
    for (const Phase& ph : phases) {
        SCOPED_TRACE(ph.name);
        ASSERT_TRUE(boxtest::WaitFor([&] { return steps().size() >= ph.after; }, 30000));
        Stop_Marquee();
        ASSERT_EQ(g_Marquee_Flag, 0);
        auto before = steps();
        Start_Marquee();
        ASSERT_TRUE(boxtest::WaitFor([&] { return steps().size() > before.size(); }));
        Step last = before.back(), next = steps()[before.size()];
        if (last.x == 170 && last.k == 639) {
            // A slow host stopped it in the pause after the pass: the next pass starts anew.
            EXPECT_EQ(next.x, 689);
        } else if (last.x > 170) {
            EXPECT_EQ(next.x, last.x - 1);
            EXPECT_EQ(next.k, 0);
        } else {
            EXPECT_EQ(next.x, 170);
            EXPECT_EQ(next.k, last.k + 1);
        }
    }
    // The whole pass, with its two stops, is still one pass of 519 + 640 steps.
    ASSERT_TRUE(boxtest::WaitFor([] { return handwrite_show_count <= 4; }, 30000));
    EXPECT_EQ(passes(steps())[0].size(), 1159u);
}

TEST_F(Marquee, StopReturnsAtOnceWhenStoppedAndIsBounded) {
    // No thread: a stopped marquee returns at once even at the host's own pace.
    Host_SetClockSpeed(1);
    g_Marquee_Flag = 0;
    auto t0 = std::chrono::steady_clock::now();
    Stop_Marquee();
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(50));
    // A run flag nobody answers: the wait ends after about 2 s of box time.
    Host_SetClockSpeed(1000);
    g_Marquee_Flag = 1;
    Stop_Marquee();
    EXPECT_EQ(g_Marquee_Flag, 2) << "still asking; the thread answers when it comes";
    g_Marquee_Flag = 0;
}

TEST_F(Marquee, ModeFromTheTwoSettings) {
    struct Case {
        char show;
        uint8_t message;
        int mode;
    } cases[] = {{'0', 0, 0}, {'0', 1, 2}, {'1', 0, 1}, {'1', 1, 3}, {'2', 1, 0}, {'1', 2, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.show) + "/" + std::to_string(c.message));
        Settings(c.show, c.message);
        StartThread();
        clear_steps();
        EXPECT_EQ(g_Marquee_Mode, c.mode);
        Start_Marquee();
        EXPECT_EQ(g_Marquee_Flag, c.mode ? 1 : 0);
        if (c.mode == 0) {
            g_Marquee_Flag = 1;  // a run asked by someone else
            EXPECT_TRUE(boxtest::WaitFor([] { return g_Marquee_Flag == 0; })) << "set back to 0";
            EXPECT_TRUE(steps().empty()) << "no pass";
        }
        Stop_Marquee();
        StopThread();
    }
}

TEST_F(Marquee, HandwritingPassesDoNotFlipTheAlternation) {
    Settings('1', 1);  // both texts, alternately
    StartThread();
    ASSERT_EQ(g_Marquee_Mode, 3);
    strcpy(Message[0], "Hi");
    for (int i = 1; i < 5; ++i) Message[i][0] = 0;
    UpdateMessageContent();
    UpdateNextSongContent();
    Handwriting("AB");
    // Five handwriting passes, then the next-song strip (the alternation's
    // first), then the message strip.
    ASSERT_TRUE(boxtest::WaitFor([] { return passes(steps()).size() >= 8; }, 60000));
    Stop_Marquee();
    auto p = passes(steps());
    std::vector<int> kinds;
    for (size_t i = 0; i < 7; ++i) kinds.push_back(p[i].back().surface);
    EXPECT_EQ(kinds, (std::vector<int>{2, 2, 2, 2, 2, 0, 1}));
    EXPECT_EQ(handwrite_show_count, 0);
    EXPECT_EQ(p[5].size(), size_t(519 + g_nextsong_length * 16));
    EXPECT_EQ(p[6].size(), size_t(519 + 2 * 16)) << "\"Hi\"";
}

// Ink of cell c (16 x 32) of a strip.
int strip_ink(int c) {
    const uint32_t* px = reinterpret_cast<const uint32_t*>(g_nextsong_addr.load());
    int n = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = c * 16; x < c * 16 + 16; ++x) n += px[y * 1760 + x] != 0;
    return n;
}

TEST_F(Marquee, NextSongStripAndScrollerTexts) {
    StartThread();
    Order({"00012345", "12345678"});  // each append renders the strip
    EXPECT_EQ(g_nextsong_length, 10 + 10 + 4 + 10 + 9);
    // The strip holds the same pixels as the TV's own 32-px text of the line.
    const char* line = "Playing : Moon River    Next Play:Yesterday";
    show_str32(0, 200, 0xFF0000FF, 0xFFFFFFFF, line);
    const uint32_t* strip = reinterpret_cast<const uint32_t*>(g_nextsong_addr.load());
    int differ = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 43 * 16; ++x) differ += strip[y * 1760 + x] != Px(x, 200 + y);
    EXPECT_EQ(differ, 0);
    EXPECT_GT(strip_ink(10), 0) << "M of Moon River at cell 10";
    EXPECT_EQ(strip_ink(20) + strip_ink(23), 0) << "four blank cells";
    EXPECT_GT(strip_ink(24), 0) << "N of Next Play at cell 24";
    EXPECT_EQ(strip_ink(43), 0) << "nothing after the text";
    {
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        EXPECT_EQ(g_current_play_string[0], 1);
        EXPECT_STREQ(g_current_play_string + 1, "Moon River");
        EXPECT_EQ(g_next_play_string[0], 1);
        EXPECT_STREQ(g_next_play_string + 1, "Yesterday");
        EXPECT_EQ(g_current_play_string[21], 0);
    }
    EXPECT_EQ(g_need_update_vga_msg, 1);
}

TEST_F(Marquee, ScrollerKindsNothingOrderedAndKorean) {
    StartThread();
    struct Case {
        std::vector<const char*> order;
        int current_kind, next_kind;
        const char* current;
        int length;
    } cases[] = {
        {{}, 0, 0, " Public", 10 + 7},
        {{"00077777"}, 2, 0, "Seoul", 10 + 5},
        {{"00077777", "00012345"}, 2, 1, "Seoul", 10 + 5 + 4 + 10 + 10},
        {{"00012345", "00077777"}, 1, 2, "Moon River", 10 + 10 + 4 + 10 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        ResetList(200, 0);
        g_need_update_vga_msg = 0;
        Order(c.order);
        UpdateNextSongContent();
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        EXPECT_EQ(g_current_play_string[0], c.current_kind);
        EXPECT_STREQ(g_current_play_string + 1, c.current);
        EXPECT_EQ(g_next_play_string[0], c.next_kind);
        EXPECT_EQ(g_nextsong_length, c.length);
        EXPECT_EQ(g_need_update_vga_msg, 1);
    }
    // The Korean name is drawn with the Korean font: ink in its cells.
    EXPECT_GT(strip_ink(10), 0);
}

TEST_F(Marquee, MessageReadBeforeTheThreadStartedIsRendered) {
    strcpy(Message[0], "Happy");
    strcpy(Message[1], "Day");
    for (int i = 2; i < 5; ++i) Message[i][0] = 0;
    UpdateMessageContent();  // start-up reads the message while the thread is still starting
    StartThread();
    EXPECT_EQ(g_message_length, 8);
    const uint32_t* px = reinterpret_cast<const uint32_t*>(g_message_addr.load());
    int ink = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 7 * 16; x < 8 * 16; ++x) ink += px[y * 1760 + x] != 0;
    EXPECT_GT(ink, 0) << "the y of Day at cell 7";
}

TEST_F(Marquee, StripsClipAtTheirWidthAndBadCodesAreBlank) {
    StartThread();
    // Handwriting of 80 characters: only 50 cells fit the strip.
    std::string longtext(80, 'W');
    Handwriting(longtext.c_str());
    EXPECT_EQ(g_handwrite_length, 50);
    Stop_Marquee();
    // A message of codes before the font's double-byte cells and past its end.
    const char bad[] = {char(0x80), char(0x20), char(0xFF), char(0xFF), 'A', 0};
    strcpy(Message[0], bad);
    for (int i = 1; i < 5; ++i) Message[i][0] = 0;
    UpdateMessageContent();
    const uint32_t* px = reinterpret_cast<const uint32_t*>(g_message_addr.load());
    int ink_bad = 0, ink_a = 0;
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) ink_bad += px[y * 1760 + x] != 0;
        for (int x = 64; x < 80; ++x) ink_a += px[y * 1760 + x] != 0;
    }
    EXPECT_EQ(ink_bad, 0) << "blank cells";
    EXPECT_GT(ink_a, 0) << "the A after them at cell 4";
    EXPECT_EQ(g_message_length, 5);
}

}  // namespace
