// The handwriting search panel on the songs-by-type screen: the editing keys
// and candidate cells on the search input, the recognition once the pen has
// rested, and the list each change builds.
#include <pthread.h>
#include <string.h>
#include <sys/time.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_state.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "effects3d/effects3d.h"
#include "font_maker.h"
#include "handwriting/hw_engine.h"
#include "host_control.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/super_search_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_memory.h"
#include "packs.h"
#include "pictures.h"
#include "program_fixture.h"
#include "touch_fixture.h"
#include "synth.h"
#include "vga/classic.h"
#include "vga_rig.h"
#include "written_trace.h"

namespace {

std::string G(const char* utf8) { return kx20font::Encode(utf8, "GBK"); }
// A candidate code of a one-character UTF-8 text (lead byte low).
uint16_t Code(const char* utf8) {
    const std::string g = G(utf8);
    return uint16_t(uint8_t(g[0]) | uint8_t(g[1]) << 8);
}
uint16_t Code(int lead, int trail) { return uint16_t(lead | trail << 8); }
std::string Bytes(uint16_t code) { return std::string{char(code & 0xFF), char(code >> 8)}; }

// The song names of the catalogue (UTF-8).
const char* const kNames[] = {"中国人", "中文", "十年", "门前", "ABC", "我们", "中 秋", "A小调", "中国"};
constexpr const char* kFontText = "中国人文十年门前我们秋小调ABC";

// Panel layout: the frame and the entries relative to it.
constexpr Rect_3th kFrame{400, 120, 480, 420};
constexpr int kEntries = 15;
Rect_3th Entry(int j) {
    if (j == 0) return kFrame;
    if (j == 1) return {440, 0, 40, 40};
    if (j >= 2 && j <= 4) return {10 + 110 * (j - 2), 370, 100, 40};
    if (j >= 5 && j <= 12) return {10 + 58 * (j - 5), 300, 54, 54};
    if (j == 13) return {40, 50, 400, 240};
    return {10, 0, 400, 40};
}
// Look 0 and look 1 of each entry in colours of their own.
uint32_t Colour(int look, int j) { return 0xFF000000u | uint32_t(0x20 + 8 * j) << 16 | uint32_t(0x40 + 0x80 * look) << 8 | 0x11; }

VGA_Surface Of(NEXUS_SurfaceHandle h) {
    VGA_Surface s{h, {}};
    NEXUS_Surface_GetMemory(h, &s.mem);
    return s;
}
uint32_t Work(int x, int y) { return vtest::Pixel(Of(g_surface_tbuf), x, y); }

// The pad's state words as opening or closing the panel leaves them, and no press pending.
void ResetPad() {
    g_DataIndex = 0;
    g_handwrite_words_count = 0;
    g_stroke_flag = press_flag = 0;
    g_msflag = g_save_back = 0;
}

class HandwritePanel : public dtest::SongListTest {
  protected:
    void SetUp() override {
        SongListTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {kFontText}));
        OpenGBKToBIG5Index();
        OpenBIG5ToGBKIndex();
        for (const char* name : kNames) {
            SongData r = boxtest::NumberedSong(20000000 + int(songs_.size()));
            memset(r.name, ' ', sizeof r.name);
            const std::string g = G(name);
            memcpy(r.name, g.data(), g.size());
            r.language = '1';
            songs_.push_back(r);
        }
        OpenSongList();
        if (HasFatalFailure()) return;

        // The handwriting panel as the strip opens it: method 3, its keys
        // handling the turns, an empty input and no trace.
        search.cur_index = 3;
        search.cur_total = kEntries;
        search.msg_x = 481;
        search.msg_y = 390;
        for (int j = 0; j < kEntries; ++j) {
            search.icon_d[j] = search.icon_c[j] = Entry(j);
            for (int look = 0; look < 2; ++look) {
                if (j == 0 && look > 0) continue;
                VGA_Surface& s = search.panel[look * kEntries + j];
                VGA_Destroy_Surface(&s);
                VGA_Create_Surface(&s, Entry(j).w, Entry(j).h, 0);
                vtest::Fill(s, Colour(look, j));
            }
        }
        const Rect_3th box = Entry(13);
        hand_x1 = kFrame.x + box.x;
        hand_y1 = kFrame.y + box.y;
        hand_x2 = hand_x1 + box.w;
        hand_y2 = hand_y1 + box.h;
        KX20_ESC_PROC_bak = KX20_ESC_PROC;
        KX20_CUR_PROC_MOUSE_bak = KX20_CUR_PROC_MOUSE;
        KX20_ESC_PROC = VGA_3th_Search_esc;
        KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
        g_vga_navigation_flag = 0;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Spare_Input_Bak, 0, sizeof g_VGA_Spare_Input_Bak);
        norvo_show_search_icon(3);
        ResetPad();
        for (uint16_t& c : g_wResult) c = 0x0020;
    }
    void TearDown() override {
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc) VGA_3th_Search_esc(0);
        for (VGA_Surface& s : search.panel) VGA_Destroy_Surface(&s);
        SongListTest::TearDown();
        ResetPad();
    }

    // One turn of the open panel with a pointer event (9 press, 8 release, 0 none) at (x, y).
    static void turn(int status, int x = 1200, int y = 650) {
        g_msflag = status;
        g_cur_mousex = x;
        g_cur_mousey = y;
        KX20_CUR_PROC_MOUSE.load()();
        g_msflag = 0;
    }
    // The list page on the screen and the list area handed back: the panel takes input again.
    static void settle() { dtest::SettleListPage(); }
    // A tap in the middle of entry j's touch rect, on a list at rest.
    static void tap(int j) {
        settle();
        const Rect_3th r = Entry(j);
        turn(9, kFrame.x + r.x + r.w / 2, kFrame.y + r.y + r.h / 2);
        turn(8, kFrame.x + r.x + r.w / 2, kFrame.y + r.y + r.h / 2);
    }
    static std::string input() { return std::string(g_VGA_Spare_Input); }
    static void set_input(const std::string& s) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memcpy(g_VGA_Spare_Input, s.data(), s.size());
    }
    // A recognition's candidates, as the engine leaves them.
    static void candidates(std::vector<uint16_t> codes) {
        for (uint16_t& c : g_wResult) c = 0;
        for (size_t i = 0; i < codes.size(); ++i) g_wResult[i] = codes[i];
        g_handwrite_words_count = int(codes.size());
    }
    // Names of the songs listed.
    static std::vector<std::string> listed() {
        std::vector<std::string> out;
        for (int i = 0; i < VGA_SongListCount; ++i) {
            std::string name(g_SongBuffer[search_song_result[i]].name, 20);
            name.erase(name.find_last_not_of(' ') + 1);
            out.push_back(name);
        }
        return out;
    }
};

// ---- Editing ------------------------------------------------------------------

// Backspace removes the last character: two bytes of a GBK pair, one of a blank
// or a letter, found from the start of the input.
TEST_F(HandwritePanel, BackspaceRemovesTheLastWholeCharacter) {
    struct Case {
        std::string before, after;
    } cases[] = {
        {G("中"), ""},
        {G("中国"), G("中")},
        {G("中") + " ", G("中")},
        {"A" + G("中"), "A"},
        {G("中") + "A", G("中")},
        {"AB", "A"},
        // A trail byte with the high bit set does not start a character.
        {G("门前"), G("门")},
    };
    candidates({Code("中")});
    for (const Case& c : cases) {
        set_input(c.before);
        tap(3);
        EXPECT_EQ(input(), c.after) << "after " << c.before;
        EXPECT_EQ(g_VGA_Spare_Input[c.after.size() + 1], 0);
    }
    // The list follows the shorter input.
    set_input(G("中国人"));
    tap(3);
    EXPECT_EQ(listed(), (std::vector<std::string>{G("中国人"), G("中国")}));
}

// Space adds one blank to a non-empty, not full input; clear empties the input
// and its backup, or with an empty input only the backup.
TEST_F(HandwritePanel, SpaceAndClear) {
    candidates({Code("中")});
    set_input(G("中"));
    tap(2);
    EXPECT_EQ(input(), G("中") + " ");
    EXPECT_EQ(listed(), std::vector<std::string>{G("中 秋")});
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, (G("中") + " ").c_str());

    set_input("");
    tap(2);
    EXPECT_EQ(input(), "") << "no blank at the start";
    const std::string full = G("中国人中国人中国人");
    set_input(full);
    tap(2);
    EXPECT_EQ(input(), full) << "no blank after nine characters";

    set_input(G("中文"));
    memcpy(g_VGA_Spare_Input_Bak, g_VGA_Spare_Input, sizeof g_VGA_Spare_Input_Bak);
    tap(4);
    EXPECT_EQ(input(), "");
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "");
    EXPECT_EQ(VGA_SongListCount, int(std::size(kNames))) << "the whole list again";

    // An empty input: the backup goes, the list stays as it was.
    strcpy(g_VGA_Spare_Input_Bak, "X");
    VGA_SongListCount = 2;
    tap(4);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "");
    EXPECT_EQ(VGA_SongListCount, 2);
}

// Before the first recognition the space, backspace and clear keys and the
// cells do nothing, whatever the input holds.
TEST_F(HandwritePanel, KeysDoNothingBeforeTheFirstCharacter) {
    strcpy(g_VGA_Spare_Input_Bak, "X");
    for (uint16_t& c : g_wResult) c = Code("中");  // stale codes of another panel
    for (int key : {2, 3, 4, 5, 8, 12}) {
        set_input(G("中"));
        VGA_SongListCount = 2;
        tap(key);
        EXPECT_EQ(input(), G("中")) << "key " << key;
        EXPECT_STREQ(g_VGA_Spare_Input_Bak, "X") << "key " << key;
        EXPECT_EQ(VGA_SongListCount, 2) << "key " << key << " built no list";
        EXPECT_EQ(press_flag, 0);
    }
    for (int action : {0, 1, 2, 3, 5}) {
        VGA_3th_Search_shouxie_input(action);
        EXPECT_EQ(input(), G("中")) << "action " << action;
    }
}

// The best candidate joins the input; a cell replaces it by its own candidate,
// and cell 0 puts the best one back.
TEST_F(HandwritePanel, CellsReplaceTheBestCandidate) {
    const std::vector<uint16_t> c = {Code("中"), Code("十"), Code("门"), Code("文"), Code("我"),
                                     Code("国"), Code("人"), Code("年"), Code("前"), Code("们")};
    candidates(c);
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), G("中"));
    EXPECT_EQ(listed().size(), 4u);
    tap(5 + 3);
    EXPECT_EQ(input(), G("文"));
    EXPECT_TRUE(listed().empty());
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, G("中").c_str()) << "an empty result keeps the backup";
    tap(5);
    EXPECT_EQ(input(), G("中"));
    // After an earlier character only the last one is replaced.
    set_input(G("中"));
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), G("中中"));
    tap(5 + 5);
    EXPECT_EQ(input(), G("中国"));
    EXPECT_EQ(listed(), (std::vector<std::string>{G("中国人"), G("中国")}));
    // An ASCII last character is replaced as one byte.
    set_input(G("中") + "A");
    tap(5 + 1);
    EXPECT_EQ(input(), G("中十"));
}

// Cells with no candidate (a blank, 0, or past the recognition's count) put
// nothing into the input: no NUL, no blank.
TEST_F(HandwritePanel, EmptyCellsDoNothing) {
    candidates({Code("中"), 0x0020, 0, Code("文"), Code("十")});
    g_wResult[6] = Code("门");  // left from an earlier recognition
    set_input(G("中国"));
    for (int cell : {1, 2, 6, 7}) {
        VGA_SongListCount = 3;
        tap(5 + cell);
        EXPECT_EQ(input(), G("中国")) << "cell " << cell;
        EXPECT_EQ(VGA_SongListCount, 3) << "cell " << cell;
    }
    tap(5 + 3);
    EXPECT_EQ(input(), G("中文"));
}

// Full-width digits and letters enter as ASCII; the neighbours of their ranges
// stay two bytes.
TEST_F(HandwritePanel, FullWidthAsciiEntersAsOneByte) {
    struct Case {
        int trail;
        std::string in;
    } cases[] = {
        {0xB0, "0"}, {0xB9, "9"}, {0xC1, "A"}, {0xDA, "Z"}, {0xE1, "a"}, {0xFA, "z"},
        {0xBA, "\xA3\xBA"}, {0xC0, "\xA3\xC0"}, {0xDB, "\xA3\xDB"}, {0xE0, "\xA3\xE0"},
    };
    for (const Case& c : cases) {
        set_input("");
        candidates({Code(0xA3, c.trail)});
        VGA_3th_Search_shouxie_input(3);
        EXPECT_EQ(input(), c.in) << std::hex << c.trail;
    }
    // The capital A lists the songs that begin with it.
    set_input("");
    candidates({Code(0xA3, 0xC1)});
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(listed(), (std::vector<std::string>{"ABC", "A" + G("小调")}));
}

// With the shipped code tables a simplified character, which Big5 lacks, keeps
// its own code, as do characters both codes share.
TEST_F(HandwritePanel, ShippedTablesKeepTheCandidate) {
    ASSERT_EQ(GBKToBIG5(0xC3, 0xC5), 0) << "the simplified door has no Big5 code";
    ASSERT_NE(GBKToBIG5(0xD6, 0xD0), 0);
    for (const char* ch : {"门", "调", "中", "年"}) {
        set_input("");
        candidates({Code(ch)});
        VGA_3th_Search_shouxie_input(3);
        EXPECT_EQ(input(), G(ch)) << ch;
    }
}

// The round trip's answer replaces the candidate; a one-byte answer adds nothing.
TEST_F(HandwritePanel, RoundTripAnswerReplacesTheCandidate) {
    std::vector<uint8_t> to_big5(65536), to_gbk(65536);
    auto put = [](std::vector<uint8_t>& t, int code, int value) {
        const size_t at = size_t((code >> 8) - 0x80) * 512 + size_t(code & 0xFF) * 2;
        t[at] = uint8_t(value >> 8);
        t[at + 1] = uint8_t(value);
    };
    put(to_big5, 0xB1B1, 0xA1A1);
    put(to_gbk, 0xA1A1, 0xB2B2);
    put(to_big5, 0xB3B3, 0xA2A2);
    put(to_gbk, 0xA2A2, 0x0041);
    Font_Lock();
    uint8_t* saved[2] = {g_GBKToBIG5Index, g_BIG5ToGBKIndex};
    g_GBKToBIG5Index = to_big5.data();
    g_BIG5ToGBKIndex = to_gbk.data();
    Font_Unlock();
    candidates({Code(0xB1, 0xB1)});
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), "\xB2\xB2");
    set_input("");
    candidates({Code(0xB3, 0xB3)});
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), "");
    Font_Lock();
    g_GBKToBIG5Index = saved[0];
    g_BIG5ToGBKIndex = saved[1];
    Font_Unlock();
}

// Nine characters fill the input: no further pair, and a one-byte character
// only while a byte is left; a replacement keeps within the limit.
TEST_F(HandwritePanel, NineCharactersFillTheInput) {
    const std::string eight = G("中国人中国人中国");
    struct Case {
        std::string before;
        uint16_t candidate;
        int action;
        std::string after;
    } cases[] = {
        {eight, Code("人"), 3, eight + G("人")},
        {eight + G("人"), Code("中"), 3, eight + G("人")},
        {eight + G("人"), Code(0xA3, 0xC1), 3, eight + G("人")},
        {eight + "A", Code(0xA3, 0xC2), 3, eight + "AB"},
        {eight + "A", Code("人"), 3, eight + "A"},
        {eight + G("人"), Code("文"), 5, eight + G("文")},
        {eight + " A", Code("人"), 5, eight + " A"},
        {eight + " A", Code(0xA3, 0xC2), 5, eight + " B"},
    };
    for (const Case& c : cases) {
        set_input(c.before);
        candidates({c.candidate});
        VGA_3th_Search_shouxie_input(c.action);
        EXPECT_EQ(input(), c.after) << c.before << " action " << c.action;
        EXPECT_LE(strlen(g_VGA_Spare_Input), 18u);
    }
}

// A character no song name continues with: the list is empty, the input keeps
// it so that backspace widens the search again.
TEST_F(HandwritePanel, NoDataKeepsTheInput) {
    candidates({Code("中")});
    VGA_3th_Search_shouxie_input(3);
    ASSERT_EQ(listed().size(), 4u);
    const Rect_3th key = Entry(2), cell = Entry(5);
    const int kx = kFrame.x + key.x + 2, ky = kFrame.y + key.y + 2;
    const int cx = kFrame.x + cell.x + 2, cy = kFrame.y + cell.y + 2;
    EXPECT_EQ(Work(kx, ky), Colour(0, 2)) << "the whole panel over a result";
    candidates({Code("我")});
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), G("中我"));
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, G("中").c_str());
    EXPECT_EQ(Work(kx, ky), Colour(0, 0)) << "only the frame where the keys were";
    EXPECT_EQ(Work(cx, cy), Colour(0, 5)) << "the candidate cells";
    tap(3);
    EXPECT_EQ(input(), G("中"));
    EXPECT_EQ(listed().size(), 4u);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, G("中").c_str());
}

// ---- Pointer ----------------------------------------------------------------------

// Releasing ends the stroke; a press with one pending, or while the list
// slides, takes no key.
TEST_F(HandwritePanel, ReleaseEndsTheStrokeAndPressesWaitForRest) {
    g_stroke_flag = 1;
    turn(8, hand_x1 + 50, hand_y1 + 50);
    EXPECT_EQ(g_stroke_flag, 2);
    turn(8, hand_x1 + 50, hand_y1 + 50);
    EXPECT_EQ(g_stroke_flag, 2);

    candidates({Code("中")});
    set_input(G("中国"));
    const Rect_3th back = Entry(3);
    const int bx = kFrame.x + back.x + back.w / 2, by = kFrame.y + back.y + back.h / 2;
    press_flag = 1;
    turn(9, bx, by);
    EXPECT_EQ(input(), G("中国")) << "a press is pending";
    press_flag = 0;
    for (auto rest : {std::pair{0, -3}, std::pair{-10, 5}}) {
        g_songlist_mode = rest.first;
        frame_count = rest.second;
        turn(9, bx, by);
        turn(8, bx, by);
        EXPECT_EQ(input(), G("中国"));
    }
    g_songlist_mode = -10;
    frame_count = -3;
    // The edge of the touch rect is outside it.
    turn(9, kFrame.x + back.x, by);
    turn(8, kFrame.x + back.x, by);
    EXPECT_EQ(input(), G("中国"));
    tap(3);
    EXPECT_EQ(input(), G("中"));
}

// A key shows its pressed look while held and its normal look after the
// release, also while no candidate makes it act.
TEST_F(HandwritePanel, KeysShowThePressWhileHeld) {
    for (int key : {2, 3, 4}) {
        const Rect_3th r = Entry(key);
        const int x = kFrame.x + r.x + r.w / 2, y = kFrame.y + r.y + r.h / 2;
        EXPECT_EQ(Work(x, y), Colour(0, key));
        turn(9, x, y);
        EXPECT_EQ(Work(x, y), Colour(1, key)) << "key " << key;
        EXPECT_EQ(vtest::Display()[size_t(y - 10) * 1280 + x - 10], Colour(1, key)) << "refreshed, beside the pointer";
        EXPECT_EQ(Work(kFrame.x + r.x + 1, kFrame.y + r.y + 1), Colour(1, key));
        turn(8, x, y);
        EXPECT_EQ(Work(x, y), Colour(0, key)) << "key " << key;
        EXPECT_EQ(press_flag, 0);
    }
}

// Pixels of the 32 x 32 glyph square in the middle of cell i other than the cell's own colour.
int GlyphPixels(int i) {
    const Rect_3th r = Entry(5 + i);
    const int x0 = kFrame.x + r.x + r.w / 2 - 16, y0 = kFrame.y + r.y + r.h / 2 - 16;
    int n = 0;
    for (int y = y0; y < y0 + 32; ++y)
        for (int x = x0; x < x0 + 32; ++x) n += Work(x, y) != Colour(0, 5 + i);
    return n;
}

// Each cell shows its candidate in the middle; blanks, zeros and cells past
// the recognition's count show the bare cell. Mode 3 leaves the screen as it was.
TEST_F(HandwritePanel, CandidateCells) {
    candidates({Code("中"), 0x0020, 0, Code("文"), Code("十"), Code("门")});
    g_wResult[6] = Code("我");  // left from an earlier recognition
    g_wResult[7] = Code("年");
    const std::vector<uint32_t> before = vtest::Display();
    VGA_3th_Search_shouxie_disp_Norvo(3);
    for (int i = 0; i < 8; ++i) {
        const bool shown = i == 0 || (i >= 3 && i <= 5);
        if (shown)
            EXPECT_GT(GlyphPixels(i), 20) << "cell " << i;
        else
            EXPECT_EQ(GlyphPixels(i), 0) << "cell " << i;
        const Rect_3th r = Entry(5 + i);
        EXPECT_EQ(Work(kFrame.x + r.x + 1, kFrame.y + r.y + 1), Colour(0, 5 + i)) << "the cell's normal look";
    }
    EXPECT_EQ(vtest::Display(), before) << "mode 3 does not refresh";
    VGA_3th_Search_shouxie_disp_Norvo(0);
    const std::vector<uint32_t> after = vtest::Display();
    const Rect_3th c = Entry(5);
    const int x = kFrame.x + c.x + c.w / 2, y = kFrame.y + c.y + c.h / 2;
    for (int dy = -16; dy < 16; ++dy)
        for (int dx = -16; dx < 16; ++dx)
            ASSERT_EQ(after[size_t(y + dy) * 1280 + x + dx], Work(x + dx, y + dy)) << "cell 0 refreshed";
}

// The close key closes the panel: the screen's own handlers are back, the
// candidates blank, no list row pressed.
TEST_F(HandwritePanel, CloseKey) {
    candidates({Code("中"), Code("文")});
    VGA_3th_Search_shouxie_input(3);
    settle();
    song.pressed = 2;
    tap(1);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Song_Proc);
    EXPECT_NE(KX20_ESC_PROC, VGA_3th_Search_esc);
    EXPECT_EQ(song.pressed, -1);
    for (uint16_t code : g_wResult) EXPECT_EQ(code, 0x0020);
    EXPECT_EQ(listed().size(), 4u) << "the filtered list stays";
}

// In the super search's input panel the pad only edits the input, sixteen
// bytes at most, and builds no list; its close key runs the super search.
TEST_F(HandwritePanel, SuperSearchInputPanel) {
    KX20_CUR_PROC_MOUSE = VGA_3th_Super_Search_input_proc;
    VGA_SongListCount = 3;
    const std::string seven = G("中国人中国人中");
    set_input(seven);
    candidates({Code("国")});
    VGA_3th_Search_shouxie_input(3);
    EXPECT_EQ(input(), seven + G("国"));
    VGA_3th_Search_shouxie_input(3);
    VGA_3th_Search_shouxie_input(0);
    EXPECT_EQ(input(), seven + G("国")) << "sixteen bytes";
    EXPECT_EQ(VGA_SongListCount, 3);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "");
    g_vga_navigation_flag = 2;
    const Rect_3th r = Entry(1);
    g_msflag = 9;
    g_cur_mousex = kFrame.x + r.x + r.w / 2;
    g_cur_mousey = kFrame.y + r.y + r.h / 2;
    VGA_3th_Search_shouxie();
    g_msflag = 0;
    press_flag = 0;
    EXPECT_EQ(g_vga_navigation_flag, 0);
    EXPECT_EQ(search.cur_index, 4) << "the super search ran";
    EXPECT_NE(KX20_ESC_PROC, VGA_3th_Search_esc) << "the search panel's close is not run";
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_proc) VGA_3th_Super_Search_esc();
    KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
}

// ---- Recognition ------------------------------------------------------------------

using dtest::Written;
// The strokes of a closed trace, each without its end mark, moved into the box.
std::vector<std::vector<int16_t>> Strokes(const std::vector<int16_t>& t) {
    std::vector<std::vector<int16_t>> out(1);
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        if (t[i + 1] == -1) break;
        if (t[i] == -1) {
            out.emplace_back();
            continue;
        }
        out.back().push_back(int16_t(t[i] + hand_x1 - 100));
        out.back().push_back(int16_t(t[i + 1] + hand_y1 - 40));
    }
    out.pop_back();
    return out;
}
// The engine's candidates for the strokes, closed as a writer closes them.
std::vector<uint16_t> Engine(const std::vector<std::vector<int16_t>>& strokes) {
    std::vector<int16_t> t;
    for (const auto& s : strokes) {
        t.insert(t.end(), s.begin(), s.end());
        t.insert(t.end(), {-1, 0});
    }
    t.insert(t.end(), {-1, -1});
    uint16_t codes[21] = {};
    int32_t scores[11];
    HSStartCharRecogEngine(g_hand_lib_buffer, 1);
    const int n = HSCharRecognize(t.data(), codes, scores, 0x11E7);
    HSEndCharRecogEngine();
    return std::vector<uint16_t>(codes, codes + n);
}
// The trace buffer as the pen capture leaves it after a stroke at `at` ms:
// the stroke appended after a stroke end when one came before.
void Pen(const std::vector<int16_t>& stroke, uint32_t at) {
    int i = g_DataIndex;
    if (i > 0) {
        g_HandDataStart[i++] = -1;
        g_HandDataStart[i++] = 0;
    }
    for (int16_t v : stroke) g_HandDataStart[i++] = v;
    g_DataIndex = i;
    g_stroke_flag = 2;
    g_handwrite_timeout = at;
}
std::vector<uint16_t> Published() { return std::vector<uint16_t>(g_wResult, g_wResult + g_handwrite_words_count); }

class HandwriteRecognition : public HandwritePanel {
  protected:
    void SetUp() override {
        HandwritePanel::SetUp();
        if (HasFatalFailure()) return;
        Host_SetClockSpeed(10);
    }
    // Turns without pointer events until the panel publishes a recognition, at
    // most 10 s of box time. Each turn that waited began at most 1000 ms after
    // the last point; the one that recognised began more than 1000 ms after it.
    // Its candidates, empty when none came.
    std::vector<uint16_t> rest(uint32_t last) {
        for (;;) {
            const uint32_t start = Host_MonotonicMs();
            turn(0);
            if (g_handwrite_words_count > 0) {
                EXPECT_GT(int64_t(start) - int64_t(last), 950) << "recognised before the pause";
                return Published();
            }
            if (int64_t(start) - int64_t(last) > 1000) {
                ADD_FAILURE() << "still waiting " << start - last << " ms after the last point";
                return {};
            }
            Host_SleepMs(20);
        }
    }
};

// A stroke 0.8 s after the first belongs to the same character: the trace of
// both is recognised once the pen rests, and the best candidate joins the input.
TEST_F(HandwriteRecognition, StrokesUnderASecondApartAreOneCharacter) {
    const auto strokes = Strokes(Written(0xCA, 0xAE, 0));  // the character for ten
    ASSERT_EQ(strokes.size(), 2u);
    const std::vector<uint16_t> both = Engine(strokes), first = Engine({strokes[0]});
    ASSERT_FALSE(both.empty());
    ASSERT_NE(both, first);
    EXPECT_NE(std::find(both.begin(), both.end(), Code("十")), both.end()) << "in the top ten";

    const uint32_t t0 = Host_MonotonicMs();
    Pen(strokes[0], t0);
    while (Host_MonotonicMs() - t0 < 800) {
        turn(0);
        ASSERT_EQ(g_handwrite_words_count, 0) << "recognised after " << Host_MonotonicMs() - t0 << " ms";
        Host_SleepMs(20);
    }
    const uint32_t t1 = Host_MonotonicMs();
    Pen(strokes[1], t1);
    EXPECT_EQ(rest(t1), both);
    EXPECT_EQ(input(), Bytes(both[0]));
    EXPECT_EQ(g_DataIndex, 0);
    EXPECT_EQ(g_stroke_flag, 0);
    const size_t end = strokes[0].size() + 2 + strokes[1].size();
    EXPECT_EQ(std::vector<int16_t>(g_HandDataStart + end, g_HandDataStart + end + 4), (std::vector<int16_t>{-1, 0, -1, -1}))
        << "the trace closed after its last stroke";
}

// A pause of more than a second after the first stroke recognises it alone.
TEST_F(HandwriteRecognition, APauseRecognisesTheFirstStrokeAlone) {
    const auto strokes = Strokes(Written(0xCA, 0xAE, 1));
    ASSERT_EQ(strokes.size(), 2u);
    const std::vector<uint16_t> first = Engine({strokes[0]});
    ASSERT_FALSE(first.empty());
    Pen(strokes[0], Host_MonotonicMs());
    EXPECT_EQ(rest(uint32_t(g_handwrite_timeout)), first);
    EXPECT_EQ(input(), Bytes(first[0]));
}

// The wall clock set forward or back neither fires nor freezes the timer.
TEST_F(HandwriteRecognition, WallClockChangesDoNotMoveThePause) {
    const auto strokes = Strokes(Written(0xD6, 0xD0, 2));
    timeval saved;
    Host_GetTimeOfDay(&saved);
    for (long shift : {3600L, -3600L}) {
        settle();
        g_handwrite_words_count = 0;
        set_input("");
        const uint32_t t = Host_MonotonicMs();
        Pen(strokes[0], t);
        timeval moved = saved;
        moved.tv_sec += shift;
        Host_SetTimeOfDay(&moved);
        EXPECT_FALSE(rest(t).empty()) << "shift " << shift;
        Host_SetTimeOfDay(&saved);
    }
}

// The clock's 32-bit milliseconds wrap: a point stored before the wrap is
// timed across it; a point ahead of the clock waits; a full trace is
// recognised at once, whatever the time.
TEST_F(HandwriteRecognition, ClockWrapAndFullTrace) {
    const auto strokes = Strokes(Written(0xD6, 0xD0, 3));
    const int64_t wrap = int64_t(1) << 32;
    struct Case {
        int64_t ago;  // the stored time is now - ago
        bool full;
        bool recognised;
    } cases[] = {
        {1100 - wrap, false, true},  // 1.1 s before the counter wrapped
        {500 - wrap, false, false},
        {-5000, false, false},       // ahead of the clock
        {-5000, true, true},
        {0, true, true},
    };
    for (const Case& c : cases) {
        settle();
        g_handwrite_words_count = 0;
        g_DataIndex = 0;
        set_input("");
        Pen(strokes[0], 0);
        if (c.full) {
            for (int i = g_DataIndex; i < 2040; i += 2) {
                g_HandDataStart[i] = strokes[0][0];
                g_HandDataStart[i + 1] = strokes[0][1];
            }
            g_DataIndex = 2040;
        }
        g_handwrite_timeout = int64_t(Host_MonotonicMs()) - c.ago;
        turn(0);
        EXPECT_EQ(g_handwrite_words_count > 0, c.recognised) << "ago " << c.ago << " full " << c.full;
        EXPECT_EQ(g_DataIndex == 0, c.recognised);
        if (c.full) {
            EXPECT_EQ(std::vector<int16_t>(g_HandDataStart + 2040, g_HandDataStart + 2044),
                      (std::vector<int16_t>{-1, 0, -1, -1}));
        }
    }
}

// A recognition after nine characters leaves the input as it is (and draws no
// list); the ink goes, the box's saved background over the box alone. One with
// an empty trace does nothing at all.
TEST_F(HandwriteRecognition, NinthCharacterIsTheLast) {
    const auto strokes = Strokes(Written(0xD6, 0xD0, 4));
    const std::string full = G("中国人中国人中国人");
    set_input(full);
    if (!g_handwrite_buf.surface) VGA_Create_Surface(&g_handwrite_buf, 668, 541, 0);
    vtest::Fill(g_handwrite_buf, 0xFF405060);
    vtest::Fill(Of(g_surface_tbuf), 0xFFFFFFFF);  // the ink
    g_save_back = 1;
    VGA_SongListCount = 3;
    Pen(strokes[0], Host_MonotonicMs() - 2000);
    turn(0);
    EXPECT_GT(g_handwrite_words_count, 0);
    EXPECT_EQ(input(), full);
    EXPECT_EQ(VGA_SongListCount, 3);
    EXPECT_EQ(Work(hand_x1, hand_y1), 0xFF405060u);
    EXPECT_EQ(Work(hand_x2 - 1, hand_y2 - 1), 0xFF405060u);
    for (auto [x, y] : {std::pair{hand_x1 - 1, hand_y1}, std::pair{hand_x2, hand_y1}, std::pair{hand_x1, hand_y1 - 1},
                        std::pair{hand_x1, hand_y2}})
        EXPECT_EQ(Work(x, y), 0xFFFFFFFFu) << "only the box: " << x << "," << y;
    g_handwrite_words_count = 0;
    g_handwrite_timeout = int64_t(Host_MonotonicMs()) - 5000;
    turn(0);
    EXPECT_EQ(g_handwrite_words_count, 0) << "nothing written";
}

}  // namespace
