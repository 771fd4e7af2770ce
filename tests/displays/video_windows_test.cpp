// The second display's video windows by mode, with the scroller's and the
// player's hand-shakes answered by test threads, and the row preview's lookup.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "box_state.h"
#include "catalogue/song_query.h"
#include "nexus_video_window.h"
#include "player/playlist.h"
#include "host_control.h"
#include "nexus_host.h"
#include "nexus_video_decoder.h"
#include "pictures.h"
#include "player/player.h"
#include "vga_rig.h"

namespace {

unsigned vga_display() { return unsigned(NexusHost_OutputDisplay(NexusHost_Output_Component)); }

struct Window {
    bool open = false;
    NEXUS_VideoWindowSettings s{};
    size_t inputs = 0;
};
Window window(unsigned index) {
    Window w;
    w.open = NexusHost_WindowState(vga_display(), index, &w.s, &w.inputs);
    return w;
}

class VideoWindows : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::SecondDisplayUp();
        // The hand-shake waits end after 1 s of box time: give the answering threads room.
        Host_SetClockSpeed(10);
        if (!videoDecoder) videoDecoder = NEXUS_VideoDecoder_Open(0, nullptr);
        if (g_window_VGA_Preview) NEXUS_VideoWindow_Close(g_window_VGA_Preview);
        g_window_VGA_Preview = nullptr;
        pip_open_flag = 0;
        g_pip_status = 0;
        g_control_msg = 0;
        g_vga_preview_flag = 0;
        g_BG_play_flag = 0;
        NEXUS_VideoWindowSettings ws;
        NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
        ws.visible = true;
        ws.alpha = 255;
        ws.zorder = 1;
        ws.position = NEXUS_Rect{0, 0, 0, 0};  // the whole display
        NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
        NEXUS_VideoWindow_RemoveAllInputs(g_window_VGA);
    }
    void TearDown() override { Host_SetClockSpeed(1000); }
    boxtest::TempRoot root;
};

bool same(const Window& a, const Window& b) {
    return a.open == b.open && a.inputs == b.inputs && a.s.visible == b.s.visible && a.s.zorder == b.s.zorder &&
           a.s.alpha == b.s.alpha && memcmp(&a.s.position, &b.s.position, sizeof a.s.position) == 0;
}

void expect_window(const Window& w, NEXUS_Rect r, bool visible, unsigned z, int alpha, size_t inputs) {
    ASSERT_TRUE(w.open);
    EXPECT_EQ(w.s.position.x, r.x);
    EXPECT_EQ(w.s.position.y, r.y);
    EXPECT_EQ(w.s.position.width, r.width);
    EXPECT_EQ(w.s.position.height, r.height);
    EXPECT_EQ(w.s.visible, visible);
    EXPECT_EQ(w.s.zorder, z);
    EXPECT_EQ(w.s.alpha, alpha);
    EXPECT_FALSE(w.s.letterBoxDetect);
    EXPECT_EQ(w.inputs, inputs);
}

constexpr uint32_t kGreen = 0xFF00C000u, kBlue = 0xFF0000E0u, kGrey = 0xFF404040u;

}  // namespace

TEST_F(VideoWindows, AWindowInsideAScreenShowsThroughItsHole) {
    vtest::Answerer scroller(g_control_msg, {{1, 3}, {2, 0}});
    // A screen: its background, and the hole it punches where the window lies.
    vtest::Fill(g_tmp_tbuf[0], 0);
    memcpy(g_tmp_tbuf[0].mem.buffer, kx20pictures::ScreenBackground(0, 0).data(), 1280 * 720 * 4);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0,
                     0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    KX20_Fill2D(__FILE__, __LINE__, &g_surface_VGA, 89, 633, 106, 80, 0, NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy);
    KX20_Set_Pip_Position(89, 633, 106, 80, 0);
    EXPECT_EQ(g_pip_status, 1);
    expect_window(window(1), {89, 633, 106, 80}, true, 3, 255, 1);

    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/vga_window_main.png");
    ASSERT_FALSE(shot.empty());
    auto at = [&](int x, int y) { return shot[size_t(y) * 1280 + x]; };
    EXPECT_EQ(at(89, 633), kBlue);      // the song window's frame
    EXPECT_EQ(at(140, 670), kGrey);     // its picture
    EXPECT_EQ(at(600, 400), kx20pictures::ScreenBackground(0, 0)[400 * 1280 + 600]);  // the background
}

TEST_F(VideoWindows, FullScreenPutsTheVideoInThePreviewWindowUnderTheTvPicture) {
    vtest::Answerer scroller(g_control_msg, {{1, 3}, {2, 0}});
    // The TV picture the display then mirrors: clear, with an opaque banner on top.
    for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = i < 720 * 48 ? 0xFFFFFFFFu : 0x00123456u;
    NEXUS_Surface_Flush(g_surface_TV);
    vtest::Fill(g_tmp_tbuf[1], 0xFF654321);
    auto start = [] {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[1].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                         &g_surface_VGA, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    };
    start();
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_EQ(g_control_msg, 3);  // paused, and the scroller answered
    EXPECT_EQ(pip_open_flag, 1);
    ASSERT_NE(g_window_VGA_Preview, nullptr);
    const Window preview = window(0), song = window(1);
    expect_window(preview, {0, 0, 1280, 720}, true, 0, 255, 1);
    EXPECT_TRUE(song.s.visible);
    EXPECT_EQ(song.s.alpha, 0);
    EXPECT_EQ(song.inputs, 0u);  // the decoder shows in the preview window alone
    const std::vector<uint32_t> display = vtest::Display();
    EXPECT_EQ(display[360 * 1280 + 640], 0x00123456u);
    EXPECT_EQ(display[10 * 1280 + 640], 0xFFFFFFFFu);

    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/vga_full_screen.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot[360 * 1280 + 640], kGrey);      // the video, under the clear plane
    EXPECT_EQ(shot[719 * 1280 + 1279], kGreen);   // the preview window's frame at the display's edge
    EXPECT_EQ(shot[10 * 1280 + 640], 0xFFFFFFFFu);  // the TV's banner over it
    // The alpha-0 song window (over the whole display too, z-order 1) is left out.
    EXPECT_EQ(shot[100 * 1280 + 0], kGreen);

    // Mode 4 (the display mirrors the TV) gives the same, from the same start.
    SetUp();
    start();
    KX20_Set_Pip_Position(0, 0, 1280, 720, 4);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_TRUE(same(window(0), preview));
    EXPECT_TRUE(same(window(1), song));
    EXPECT_TRUE(vtest::Display() == display);
}

TEST_F(VideoWindows, BackFromFullScreenEatsOneTouchAndLetsTheScrollerGoOn) {
    vtest::Answerer scroller(g_control_msg, {{1, 3}});
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    vtest::Fill(g_tmp_tbuf[1], 0);
    // The screen to return to, and its background under the window.
    KX20_Fill2D(__FILE__, __LINE__, &g_surface_tbuf, 0, 0, 0, 0, 0xFF204060, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    vtest::Fill(g_tmp_tbuf[0], 0xFF808000);
    const int before = g_current_read_index;
    Input_PushTouch(100, 100, 0x81, 0, 0);
    Input_PushTouch(200, 200, 0x81, 0, 0);
    KX20_Set_Pip_Position(847, 94, 358, 240, 2);
    EXPECT_EQ(g_current_read_index, (before + 1) % TOUCH_RING_SIZE);  // one snapshot taken
    EXPECT_EQ(g_pip_status, 1);
    EXPECT_EQ(g_control_msg, 2);
    expect_window(window(1), {847, 94, 358, 240}, true, 1, 255, 0);
    std::vector<uint32_t> d = vtest::Display();
    EXPECT_EQ(d[10 * 1280 + 10], 0xFF204060u);
    EXPECT_EQ(d[200 * 1280 + 1000], 0x00808000u);  // the background's colours, punched clear

    // Both windows are visible; the song window (z-order 1) lies over the preview window.
    std::vector<uint32_t> shot = vtest::ComposedShot("/tmp/vga_back_from_full_screen.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_EQ(shot[94 * 1280 + 847], kBlue);
    EXPECT_EQ(shot[200 * 1280 + 1000], kGrey);
    EXPECT_EQ(shot[10 * 1280 + 10], 0xFF204060u);
    // Drain the second sample.
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);

    // Mode 3 hides the song video; mode 5 changes nothing.
    KX20_Set_Pip_Position(0, 0, 0, 0, 3);
    const Window hidden = window(1);
    EXPECT_FALSE(hidden.s.visible);
    EXPECT_EQ(hidden.s.zorder, 1u);
    EXPECT_EQ(hidden.s.alpha, 255);
    shot = vtest::ComposedShot("/tmp/vga_song_video_hidden.png");
    ASSERT_FALSE(shot.empty());
    EXPECT_NE(shot[94 * 1280 + 847], kBlue);
    const Window preview = window(0);
    d = vtest::Display();
    KX20_Set_Pip_Position(10, 10, 100, 100, 5);
    EXPECT_TRUE(same(window(1), hidden));
    EXPECT_TRUE(same(window(0), preview));
    EXPECT_EQ(g_pip_status, 1);
    EXPECT_TRUE(vtest::Display() == d);
}

TEST_F(VideoWindows, FullScreenStopsTheBackgroundVideoThroughThePlayer) {
    vtest::Answerer scroller(g_control_msg, {{1, 3}});
    vtest::Answerer player(g_vga_preview_flag, {{2, 0}});
    g_BG_play_flag = 1;
    g_vga_preview_flag = 3;
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    EXPECT_EQ(player.requests, 1);
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(g_BG_play_flag, 0);
}

TEST_F(VideoWindows, WithoutAScrollerTheWaitEndsAndTheWordIsReset) {
    testing::internal::CaptureStdout();
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(g_control_msg, 0);
    EXPECT_EQ(g_pip_status, 2);
    EXPECT_NE(out.find("scroller did not answer 1"), std::string::npos) << out;
    EXPECT_TRUE(window(0).s.visible);  // it went on as if refused: the layout is still set
}

// ---- Row preview -------------------------------------------------------------

namespace {

class Preview : public VideoWindows {
  protected:
    void SetUp() override {
        VideoWindows::SetUp();
        root.write("/tmp/mount_count", "2");
        g_SetupData.VGA_BG = 1;
        g_tip_time_out = 0;
        memset(g_play_preview_path, 0, sizeof g_play_preview_path);
    }
    void TearDown() override {
        g_SetupData.VGA_BG = 1;
        VideoWindows::TearDown();
    }
    void place(int disk, const std::string& tail) {
        root.write("/mnt/net" + std::to_string(disk) + "/song/12/34/56/12345678" + tail, "x");
    }
    static std::string song(int disk, const std::string& tail) {
        return "/mnt/net" + std::to_string(disk) + "/song/12/34/56/12345678" + tail;
    }
};

}  // namespace

TEST_F(Preview, TheClipIsFoundOverBothDisksAndLowerCaseAudioEndsTheAttempt) {
    const struct {
        std::vector<std::pair<int, std::string>> files;
        int result;
        std::string clip;  // requested path, "" none
    } cases[] = {
        {{{2, ".MP3"}}, 3, song(2, ".MP3")},
        {{{1, ".mp3"}}, -3, ""},
        {{{1, ".wav"}, {2, ".wmv"}}, -3, ""},
        {{{1, ".wmv"}, {2, "sd.avi"}}, 3, song(2, "sd.avi")},  // preview clips first, over every disk
        {{{1, "sd.avi"}, {1, "sd.wmv"}}, 3, song(1, "sd.wmv")},
        {{{2, ".avc"}, {2, ".dat"}}, 3, song(2, ".dat")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clip);
        for (int disk = 1; disk <= 2; ++disk) std::filesystem::remove_all(root.path("/mnt/net" + std::to_string(disk) + "/song"));
        for (const auto& [disk, tail] : c.files) place(disk, tail);
        g_vga_preview_flag = 0;
        vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
        EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 0), c.result);
        EXPECT_EQ(player.requests, c.clip.empty() ? 0 : 1);
        if (!c.clip.empty()) {
            EXPECT_EQ(player.requested_path, c.clip);
        }
        // Stop whatever plays before the next case.
        KX20_Set_Vga_Preview(nullptr, 0, 0);
    }
}

TEST_F(Preview, APlayingPreviewIsPlacedByItsRowAndASecondTouchOnTheRowOnlyStopsIt) {
    place(1, "sd.wmv");
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
    EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 0), 3);
    EXPECT_EQ(g_proc_preview_flag, 1);
    EXPECT_EQ(g_preview_alpha, 127);
    EXPECT_EQ(g_preview_x, 120);
    EXPECT_EQ(g_preview_y, 125);
    EXPECT_EQ(g_align, 0);
    EXPECT_EQ(g_preview_song_index, 11);
    EXPECT_EQ(player.requests, 1);

    EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 0), 0);  // the same row: stopped, nothing started
    EXPECT_EQ(player.requests, 2);
    EXPECT_EQ(g_vga_preview_flag, 0);

    EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 8), 3);  // again, on the last row: opens above it
    EXPECT_EQ(g_preview_y, 496 - 148);
    EXPECT_EQ(g_align, 1);
    EXPECT_EQ(g_preview_sindex_bak, 19);
}

TEST_F(Preview, EndingAPreviewReturnsOnceThePlayerHasTakenTheStop) {
    place(1, "sd.wmv");
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
    ASSERT_EQ(KX20_Set_Vga_Preview("12345678", 0, 0), 3);
    ASSERT_EQ(player.requests, 1);
    Preview_Exit();
    EXPECT_EQ(player.requests, 2) << "one stop request";
    EXPECT_EQ(g_vga_preview_flag, 0) << "the player's answer was waited for";
}

TEST_F(Preview, NothingFoundShowsTheTipOnlyUnderTheClassicInterface) {
    Host_SleepMs(5);  // a non-zero clock reading
    EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 0), 0);
    EXPECT_NE(g_tip_time_out, 0u);
    g_tip_time_out = 0;
    g_SetupData.VGA_BG = 2;
    EXPECT_EQ(KX20_Set_Vga_Preview("87654321", 0, 0), 0);
    EXPECT_EQ(g_tip_time_out, 0u);
}

TEST_F(Preview, OnlyEightDigitsEverBecomeAPath) {
    place(1, "sd.wmv");
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}});
    for (const char* bad : {"1234567", "123456789", "1234567x", "../../..", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(KX20_Set_Vga_Preview(bad, 0, 0), -1);
    }
    EXPECT_EQ(KX20_Set_Vga_Preview("12345678", 0, 9), -1);
    EXPECT_EQ(player.requests, 0);
}

TEST_F(Preview, AStartRequestNobodyAnswersEndsAsRefused) {
    place(1, "sd.wmv");
    testing::internal::CaptureStdout();
    const int answer = KX20_Set_Vga_Preview("12345678", 0, 0);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_NE(out.find("player did not answer 1"), std::string::npos) << out;
}

TEST(PreviewTips, ThreeColumnsAndGermanReadsTheFirst) {
    const int saved = g_Language_Index;
    // The English column of the preview's own rows.
    g_Language_Index = 2;
    EXPECT_STREQ(VGA_Tip_Text(3 * 65), "File does not exist");
    EXPECT_STREQ(VGA_Tip_Text(3 * 66), "Can'tPreviewHDSource");
    EXPECT_STREQ(VGA_Tip_Text(3 * 67), "Decoder in use");
    const char* real[3];
    const char* texts[3] = {"simplified", "traditional", "english"};
    for (int i = 0; i < 3; ++i) real[i] = g_VGA_String_Tip[198 + i], g_VGA_String_Tip[198 + i] = texts[i];
    for (int lang = 0; lang <= 3; ++lang) {
        g_Language_Index = lang;
        EXPECT_STREQ(VGA_Tip_Text(198), texts[lang == 3 ? 0 : lang]) << lang;
    }
    g_Language_Index = saved;
    for (int i = 0; i < 3; ++i) g_VGA_String_Tip[198 + i] = real[i];
}

// The touch lists' preview window: it grows to 400 x 225, follows a drag within
// the screen, and docked in a right-hand corner orders the song it was opened on.
TEST_F(Preview, TouchPreviewGrowsDragsAndDocksToOrder) {
    place(1, "sd.wmv");
    // Real time: the window grows by box time against the 8 ms turns below.
    vtest::Answerer player(g_vga_preview_flag, {{1, 3}, {2, 0}}, 1.0);
    std::vector<SongData> songs(20);
    for (int i = 0; i < 20; ++i) {
        memset(&songs[size_t(i)], ' ', sizeof(SongData));
        char number[9];
        snprintf(number, sizeof number, "%08d", 20000000 + i);
        memcpy(songs[size_t(i)].number, number, 8);
        memcpy(songs[size_t(i)].name, "PREVIEWED", 9);
        search_song_result[i] = i;
    }
    g_SongBuffer = songs.data();
    VGA_SongListCount = 20;
    VGA_SongTPage = 3;
    VGA_Current_Page = 1;
    boxtest::ResetPlayList(200, 0);
    KX20_CUR_PROC_MOUSE = vga_3th_void;
    // The player opens the preview window when it starts the clip; here the answerer plays it.
    const bool opened = !g_window_VGA_Preview;
    if (opened) g_window_VGA_Preview = NEXUS_VideoWindow_Open(g_display_VGA, 0);
    ASSERT_NE(g_window_VGA_Preview, nullptr);
    auto turn = [](int x, int y, int status) {
        g_cur_mousex = x;
        g_cur_mousey = y;
        g_msflag = status;
        vga_3th_preview_proc();
    };
    auto open = [&](int row) {
        g_vga_preview_flag = 0;
        ASSERT_EQ(KX20_Set_Vga_Preview("12345678", 0, row), 3);
        g_preview_time_out = 0;
        press_flag = 0;
        g_save_mousex = -1; g_save_mousey = -1;
        // The page turns after the start: the preview keeps the index it began with.
        for (int steps = 0; g_preview_width_step < 80 && steps < 40; ++steps) {
            turn(0, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(8));
            if (steps == 0) VGA_Current_Page = 2;
            if (steps == 10) {
                NEXUS_VideoWindowSettings ws;
                NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
                EXPECT_EQ(ws.position.width, 400);  // full width after 11 steps
                EXPECT_EQ(ws.position.height, 225);
            }
        }
        VGA_Current_Page = 1;
        EXPECT_GE(g_preview_width_step, 80);
        EXPECT_EQ(g_preview_alpha, 255);
    };
    open(2);
    EXPECT_EQ(g_preview_list_index, 11);
    // Drag by the window to beyond the bottom-right corner: clamped.
    const int gx = g_preview_x + 100, gy = g_preview_y + 100;
    turn(gx, gy, 9);
    turn(1270, 715, 9);
    EXPECT_EQ(g_preview_x, 876);
    EXPECT_EQ(g_preview_y, 491);
    EXPECT_EQ(g_preview_slide_flag, 1);
    turn(60, 60, 9);
    EXPECT_EQ(g_preview_x, 4);
    EXPECT_EQ(g_preview_y, 4);
    EXPECT_EQ(g_vga_preview_flag, 3);  // a dragged window stays open
    // Let go at x 860, y 300: it drifts into the lower corner and appends the song.
    turn(4 + 100, 4 + 100, 8);
    turn(4 + 100, 4 + 100, 9);
    turn(860 + 100, 300 + 100, 9);
    turn(860 + 100, 300 + 100, 8);
    EXPECT_EQ(OrderSongCount, 0);  // a release never orders
    for (int i = 0; i < 100 && OrderSongCount == 0; ++i) turn(0, 0, 0);
    EXPECT_EQ(g_preview_x, 880);
    EXPECT_EQ(g_preview_y, 465);
    ASSERT_EQ(OrderSongCount, 1);
    EXPECT_EQ(std::string(g_Play_List[g_cur_point].number, 8), "20000011");
    // Docked at the top it plays next.
    open(4);
    turn(g_preview_x + 10, g_preview_y + 10, 9);
    turn(900 + 10, 100 + 10, 9);
    turn(900 + 10, 100 + 10, 8);
    for (int i = 0; i < 100 && OrderSongCount == 1; ++i) turn(0, 0, 0);
    EXPECT_EQ(g_preview_y, 20);
    ASSERT_EQ(OrderSongCount, 2);
    EXPECT_EQ(std::string(g_Play_List[PlayList_Next(g_cur_point)].number, 8), "20000013");
    // A tap on the window closes the preview and orders nothing.
    open(0);
    turn(g_preview_x + 50, g_preview_y + 50, 9);
    turn(g_preview_x + 50, g_preview_y + 50, 8);
    EXPECT_EQ(g_vga_preview_flag, 0);
    EXPECT_EQ(OrderSongCount, 2);
    g_SongBuffer = nullptr;
    VGA_SongListCount = VGA_SongTPage = VGA_Current_Page = 0;
    boxtest::ResetPlayList(200, 0);
    if (opened) {
        NEXUS_VideoWindow_Close(g_window_VGA_Preview);
        g_window_VGA_Preview = nullptr;
    }
}
