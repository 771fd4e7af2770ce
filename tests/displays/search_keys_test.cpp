// Keys of the search panels over the songs-by-type screen: the pinyin
// keyboard, the stroke keys and the word-count keys, driven by a scripted
// pointer over a small invented panel layout and a small catalogue.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_state.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_memory.h"
#include "program_fixture.h"
#include "vga_rig.h"

namespace {

constexpr uint32_t kBack = 0xFF102030;
// Look `look` of panel entry j is filled with this colour, so a pixel tells which was drawn.
uint32_t LookColour(int look, int entry) { return 0xFF000000u | uint32_t(look + 1) << 20 | uint32_t(entry) << 4; }

uint32_t At(int x, int y) {
    VGA_Surface s{g_surface_tbuf, {}};
    NEXUS_Surface_GetMemory(g_surface_tbuf, &s.mem);
    return vtest::Pixel(s, x, y);
}

// GBK characters by the class of their first stroke.
const std::string kZhong = "\xD6\xD0";  // 中, vertical
const std::string kShan = "\xC9\xBD";   // 山, vertical
const std::string kDa = "\xB4\xF3";     // 大, horizontal
const std::string kRen = "\xC8\xCB";    // 人, left-falling
const std::string kYi = "\xD2\xBB";     // 一, horizontal

struct Song {
    std::string name;
    std::string initials;
    char words;
};

SongData Record(int i, const Song& s) {
    SongData r;
    memset(&r, ' ', sizeof r);
    char number[16];
    snprintf(number, sizeof number, "%08d", 10000000 + i);
    memcpy(r.number, number, 8);
    r.language = '1';
    memcpy(r.name, s.name.data(), std::min(s.name.size(), sizeof r.name));
    memcpy(r.song_spelling, s.initials.data(), std::min(s.initials.size(), sizeof r.song_spelling));
    r.word_count = s.words;
    return r;
}

class SearchKeys : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;

    void SetUp() override {
        dtest::ProgramDisplaysUp();
        boxtest::AllocateCatalogueBuffers();
        if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
        vtest::Fill(g_tmp_tbuf[0], kBack);
        vtest::Fill(g_tmp_tbuf[2], kBack);
        paint_screen();
        Host_SetClockSpeed(1000);  // picture waits nobody answers pass at once
        KX20_CUR_INIT_PROC = VGA_3th_Init_Song;
        KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
        song.cur_class = 13;  // all songs
        song.pressed = -1;
        g_old_light_index = -1;
        g_songlist_pic_flag = 0x66;
        press_flag = 0;
        g_msflag = 0;
        g_search_zibu_bak = 0;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Spare_Input_Bak, 0, sizeof g_VGA_Spare_Input_Bak);
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        memset(g_VGA_Bihua_Input_Bak, 0, sizeof g_VGA_Bihua_Input_Bak);
    }
    void TearDown() override {
        free_panel();
        Host_SetClockSpeed(1);
        KX20_CUR_INIT_PROC = nullptr;
        KX20_CUR_PROC_MOUSE = nullptr;
        g_TotalSong = 0;
        g_SongBuffer = nullptr;
        VGA_SongListCount = VGA_SongTPage = VGA_Current_Page = 0;
        press_flag = 0;
        g_msflag = 0;
        g_search_zibu_bak = 0;
    }
    void paint_screen() {
        VGA_Surface s{g_surface_tbuf, {}};
        NEXUS_Surface_GetMemory(g_surface_tbuf, &s.mem);
        vtest::Fill(s, kBack);
    }

    // A panel of n entries: the frame at (100, 150), keys of 80 x 80 ten to a row.
    void panel(int method, int n) {
        free_panel();
        search.cur_index = method;
        search.cur_total = n;
        search.msg_x = 400;
        search.msg_y = 420;
        search.icon_d[0] = search.icon_c[0] = {100, 150, 1000, 400};
        for (int k = 1; k < n; ++k) search.icon_d[k] = search.icon_c[k] = {10 + (k % 10) * 95, 10 + (k / 10) * 95, 80, 80};
        for (int look = 0; look < kSearchLooks; ++look)
            for (int k = look == 0 ? 0 : 1; k < n; ++k) {
                VGA_Surface& slot = search.panel[look * n + k];
                slot.surface = vga_3th_create_surface(search.icon_d[k].w, search.icon_d[k].h);
                ASSERT_NE(slot.surface, nullptr);
                NEXUS_Surface_GetMemory(slot.surface, &slot.mem);
                vtest::Fill(slot, LookColour(look, k));
            }
        g_vga_navigation_flag = method == 1 ? 2 : method == 2 ? 3 : 1;
    }
    void free_panel() {
        for (VGA_Surface& s : search.panel) {
            if (s.surface) NEXUS_Surface_Destroy(s.surface);
            s = {};
        }
        search.cur_total = 0;
    }

    void catalogue(const std::vector<Song>& songs) {
        for (size_t i = 0; i < songs.size(); ++i) g_SongData[i] = Record(int(i), songs[i]);
        g_TotalSong = int(songs.size());
        VGA_Make_SongList_3th_proc(0);  // the whole list, as the panel opens
    }

    // Centre of entry k's touch rect on the screen.
    static int cx(int k) { return search.icon_c[0].x + search.icon_c[k].x + search.icon_c[k].w / 2; }
    static int cy(int k) { return search.icon_c[0].y + search.icon_c[k].y + search.icon_c[k].h / 2; }
    // A spot inside the frame but on no key.
    static void beside_keys() {
        g_cur_mousex = search.icon_c[0].x + 4;
        g_cur_mousey = search.icon_c[0].y + 4;
    }
    static void over(int k) {
        g_cur_mousex = cx(k);
        g_cur_mousey = cy(k);
    }
    static void event(void (*handler)(), int state) {
        g_msflag = state;
        handler();
    }
    static void press(void (*handler)(), int k) {
        over(k);
        event(handler, 9);
    }
    static void release(void (*handler)(), int k) {
        over(k);
        event(handler, 8);
    }
    static void tap(void (*handler)(), int k) {
        press(handler, k);
        release(handler, k);
    }
    // The names of the songs listed, by their index in the catalogue.
    std::vector<int> listed() const {
        std::vector<int> out;
        for (int i = 0; i < VGA_SongListCount; ++i) out.push_back(int(&g_SongBuffer[search_song_result[i]] - g_SongData));
        return out;
    }
    // The look shown at the centre of key k's display rect: 0, 1, or -1 for neither.
    static int look_shown(int k) {
        const uint32_t p = At(search.icon_d[0].x + search.icon_d[k].x + search.icon_d[k].w / 2,
                              search.icon_d[0].y + search.icon_d[k].y + search.icon_d[k].h / 2);
        for (int look = 0; look < 2; ++look)
            if (p == LookColour(look, k)) return look;
        return -1;
    }
};

int Letter(char c) { return 4 + (c - 'a'); }

// ---- Pinyin -------------------------------------------------------------------

TEST_F(SearchKeys, PinyinLetterNarrowsToInitialsAndEnablesOnlyTheirNextLetter) {
    panel(1, 35);
    catalogue({{"A", "ZG", '1'}, {"B", "zgh", '1'}, {"C", "GZ", '1'}, {"D", "AB", '1'}});
    tap(VGA_3th_Search_Pingyin, Letter('z'));
    EXPECT_STREQ(g_VGA_Spare_Input, "z");
    EXPECT_EQ(listed(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g_spare_mask_bit, 1u << ('g' - 'a'));
    // A greyed letter takes the press and changes nothing.
    press(VGA_3th_Search_Pingyin, Letter('a'));
    EXPECT_EQ(press_flag, 1);
    EXPECT_EQ(g_msflag, 0);
    release(VGA_3th_Search_Pingyin, Letter('a'));
    EXPECT_STREQ(g_VGA_Spare_Input, "z");
    EXPECT_EQ(listed(), (std::vector<int>{0, 1}));
    tap(VGA_3th_Search_Pingyin, Letter('g'));
    EXPECT_STREQ(g_VGA_Spare_Input, "zg");
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "zg");
    EXPECT_EQ(press_flag, 0);
}

TEST_F(SearchKeys, PinyinTakesTenLettersAndRefusesTheEleventhWhateverTheMask) {
    panel(1, 35);
    catalogue({{"A", "abcdefghij", '1'}});
    for (char c = 'a'; c <= 'j'; ++c) tap(VGA_3th_Search_Pingyin, Letter(c));
    EXPECT_STREQ(g_VGA_Spare_Input, "abcdefghij");
    EXPECT_EQ(VGA_SongListCount, 1);
    g_spare_mask_bit = 0x3fffffff;
    tap(VGA_3th_Search_Pingyin, Letter('k'));
    EXPECT_STREQ(g_VGA_Spare_Input, "abcdefghij");
}

// A release beside the keys leaves the new list without its paging reset and
// the backup as it was; the next release on a key does both.
TEST_F(SearchKeys, PinyinReleaseBesideTheKeysLeavesPagingAndBackup) {
    panel(1, 35);
    catalogue({{"A", "ZG", '1'}, {"B", "AB", '1'}});
    press(VGA_3th_Search_Pingyin, Letter('z'));
    EXPECT_EQ(VGA_SongListCount, 1);  // the list follows the press
    g_show_bar_page_all = -7;
    beside_keys();
    event(VGA_3th_Search_Pingyin, 8);
    EXPECT_EQ(press_flag, 0);
    EXPECT_EQ(g_show_bar_page_all, -7);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "");
    // A refused letter's release still ends the pending edit.
    tap(VGA_3th_Search_Pingyin, Letter('q'));
    EXPECT_STREQ(g_VGA_Spare_Input, "z");
    EXPECT_EQ(g_show_bar_page_all, VGA_SongTPage);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "z");
}

// Backspace and clear act only on an input; on an empty one nothing is drawn or rebuilt.
TEST_F(SearchKeys, PinyinBackspaceAndClear) {
    struct Case {
        int key;
        const char* before;
        const char* after;
        bool drawn;  // the key's pressed look, and the list built again
        int listed;
    } cases[] = {
        {1, "", "", false, 1},
        {2, "", "", false, 1},
        {1, "zg", "z", true, 2},
        {2, "zg", "", true, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " on \"" + c.before + "\"");
        panel(1, 35);
        catalogue({{"A", "ZG", '1'}, {"B", "ZH", '1'}, {"C", "AB", '1'}});
        strcpy(g_VGA_Spare_Input, c.before);
        strcpy(g_VGA_Spare_Input_Bak, c.before);
        VGA_Make_SongList_3th_proc(0);
        if (!c.drawn) VGA_SongListCount = 1;  // a list no build of the empty input gives
        paint_screen();
        press(VGA_3th_Search_Pingyin, c.key);
        EXPECT_EQ(press_flag, 1);
        EXPECT_STREQ(g_VGA_Spare_Input, c.after);
        EXPECT_EQ(At(cx(c.key), cy(c.key)), c.drawn ? LookColour(1, c.key) : kBack);
        EXPECT_EQ(VGA_SongListCount, c.listed);
        release(VGA_3th_Search_Pingyin, c.key);
        EXPECT_STREQ(g_VGA_Spare_Input_Bak, c.after);
    }
}

// On the singer page a letter no singer takes next falls back to the last
// input that had singers; while the 3D view runs the backup is not moved on.
TEST_F(SearchKeys, SingerPagePinyinKeepsAnInputWithSingers) {
    panel(1, 35);
    KX20_CUR_INIT_PROC = VGA_3th_Init_Singer;
    const char* spellings[] = {"LDH", "LM", "ZJL"};
    for (int i = 0; i < 3; ++i) {
        SingerData& r = g_SingerData[i];
        memset(&r, ' ', sizeof r);
        memcpy(r.code, "1001", 4);
        memcpy(r.name, "NAME", 4);
        memcpy(r.spelling, spellings[i], strlen(spellings[i]));
    }
    g_TotalSinger = 3;
    g_VGA_Current_Singer_Type = '8';
    VGA_Make_SingerList(0);
    ASSERT_EQ(VGA_SingerListCount, 3);
    g_pingyin_input_ready = 0;  // the page's list is not ready yet
    tap(VGA_3th_Search_Pingyin, Letter('l'));
    EXPECT_STREQ(g_VGA_Spare_Input, "");
    EXPECT_EQ(press_flag, 0);
    g_pingyin_input_ready = 1;
    g_search_type_bak = -1;
    tap(VGA_3th_Search_Pingyin, Letter('l'));
    EXPECT_STREQ(g_VGA_Spare_Input, "l");
    EXPECT_EQ(VGA_SingerListCount, 2);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "l");
    EXPECT_EQ(g_search_type_bak, 2);
    g_spare_mask_bit = 0x3fffffff;
    tap(VGA_3th_Search_Pingyin, Letter('q'));
    EXPECT_STREQ(g_VGA_Spare_Input, "l");
    EXPECT_EQ(VGA_SingerListCount, 2);
    const uint8_t mode = render_mode;
    render_mode = 2;
    g_mouse_release_flag = 1;
    tap(VGA_3th_Search_Pingyin, Letter('d'));
    render_mode = mode;
    EXPECT_STREQ(g_VGA_Spare_Input, "ld");
    EXPECT_EQ(VGA_SingerListCount, 1);
    EXPECT_STREQ(g_VGA_Spare_Input_Bak, "l");
    EXPECT_EQ(g_mouse_release_flag, 0);
    g_TotalSinger = 0;
    VGA_SingerListCount = 0;
}

// ---- Strokes ------------------------------------------------------------------

TEST_F(SearchKeys, StrokeClassesNarrowAndBackspaceWidensAtOnce) {
    panel(4, 10);
    // Stroke classes of the first characters: 2 2 1, 2 2 3, 2 3, 1 2.
    catalogue({{kZhong + kShan + kDa, "ZSD", '3'},
               {kZhong + kShan + kRen, "ZSR", '3'},
               {kZhong + kRen, "ZR", '2'},
               {kDa + kShan, "DS", '2'}});
    ASSERT_EQ(g_stroke[0xD6 + 256 * 0xD0], '2');
    ASSERT_EQ(g_stroke[0xB4 + 256 * 0xF3], '1');
    ASSERT_EQ(g_stroke[0xC8 + 256 * 0xCB], '3');
    tap(VGA_3th_Search_bihua, 2);
    EXPECT_EQ(listed(), (std::vector<int>{0, 1, 2}));
    // Only vertical and left-falling strokes follow.
    EXPECT_EQ(g_bihua_mask_bit, (1u << 1) | (1u << 2));
    tap(VGA_3th_Search_bihua, 4);  // a dot: greyed
    EXPECT_STREQ(g_VGA_Bihua_Input, "2");
    tap(VGA_3th_Search_bihua, 2);
    tap(VGA_3th_Search_bihua, 1);
    EXPECT_EQ(std::string(g_VGA_Spare_Input), "\xD8\xAD\xD8\xAD\xD2\xBB");
    EXPECT_STREQ(g_VGA_Bihua_Input, "221");
    EXPECT_EQ(listed(), (std::vector<int>{0}));
    EXPECT_STREQ(g_VGA_Bihua_Input_Bak, "221");
    press(VGA_3th_Search_bihua, 6);  // backspace
    EXPECT_EQ(std::string(g_VGA_Spare_Input), "\xD8\xAD\xD8\xAD");
    EXPECT_STREQ(g_VGA_Bihua_Input, "22");
    EXPECT_EQ(listed(), (std::vector<int>{0, 1}));
    EXPECT_EQ(At(cx(6), cy(6)), LookColour(1, 6));
    release(VGA_3th_Search_bihua, 6);
    EXPECT_STREQ(g_VGA_Bihua_Input_Bak, "22");
    tap(VGA_3th_Search_bihua, 7);  // clear
    EXPECT_STREQ(g_VGA_Spare_Input, "");
    EXPECT_STREQ(g_VGA_Bihua_Input, "");
    EXPECT_EQ(VGA_SongListCount, 4);
}

TEST_F(SearchKeys, StrokeKeysTakeEightStrokesAndRefuseTheNinth) {
    panel(4, 10);
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += kYi;
    catalogue({{nine, "YYYYYYYYY", '9'}});
    ASSERT_EQ(g_stroke[0xD2 + 256 * 0xBB], '1');
    for (int i = 0; i < 8; ++i) tap(VGA_3th_Search_bihua, 1);
    EXPECT_EQ(strlen(g_VGA_Spare_Input), 16u);
    EXPECT_STREQ(g_VGA_Bihua_Input, "11111111");
    EXPECT_EQ(VGA_SongListCount, 1);
    g_bihua_mask_bit = 0x1f;
    tap(VGA_3th_Search_bihua, 1);
    EXPECT_EQ(strlen(g_VGA_Spare_Input), 16u);
    EXPECT_STREQ(g_VGA_Bihua_Input, "11111111");
}

// In the super search's input panel every class is taken and no list is built.
TEST_F(SearchKeys, SuperSearchStrokeKeysEditTheInputOnly) {
    panel(4, 10);
    catalogue({{kDa + kShan, "DS", '2'}});
    KX20_CUR_PROC_MOUSE = VGA_3th_Super_Search_input_proc;
    g_bihua_mask_bit = 0;
    VGA_SongListCount = 0;
    tap(VGA_3th_Search_bihua, 4);
    tap(VGA_3th_Search_bihua, 5);
    EXPECT_EQ(std::string(g_VGA_Spare_Input), "\xD8\xBC\x81\x5E");
    EXPECT_STREQ(g_VGA_Bihua_Input, "45");
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_STREQ(g_VGA_Bihua_Input_Bak, "");
}

// ---- Word count ---------------------------------------------------------------

class WordKeys : public SearchKeys {
  protected:
    // Songs of these word counts, in order, and the masks of the panel's opening.
    void words(const std::string& counts) {
        panel(2, 12);
        std::vector<Song> songs;
        for (char c : counts) songs.push_back({"S", "S", c});
        catalogue(songs);
        Proc_Song_mask_bit();
    }
};

TEST_F(WordKeys, EachCountReplacesTheLastAndTheFirstIsKeptForTheReturnPath) {
    words("35853:");
    tap(VGA_3th_Search_zibu, 3);
    EXPECT_EQ(listed(), (std::vector<int>{0, 4}));
    EXPECT_EQ(g_search_zibu_bak, '3');
    tap(VGA_3th_Search_zibu, 5);
    EXPECT_EQ(listed(), (std::vector<int>{1, 3}));
    EXPECT_EQ(g_search_zibu_bak, '3');
    tap(VGA_3th_Search_zibu, 10);
    EXPECT_EQ(listed(), (std::vector<int>{5}));
    EXPECT_EQ(press_flag, 0);
}

// Key 8 lists the songs of eight words or more, but only a song of exactly
// eight enables it; a greyed key takes the press and chooses nothing.
TEST_F(WordKeys, KeyEightIsEnabledByExactlyEight) {
    struct Case {
        const char* counts;
        std::vector<int> after_eight;
    } cases[] = {
        {"39:", {0}},
        {"389:", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        words(c.counts);
        tap(VGA_3th_Search_zibu, 3);
        press(VGA_3th_Search_zibu, 8);
        EXPECT_EQ(press_flag, 1);
        release(VGA_3th_Search_zibu, 8);
        EXPECT_EQ(listed(), c.after_eight);
        EXPECT_EQ(press_flag, 0);
    }
}

TEST_F(WordKeys, PressOnOneKeyReleasedOnAnotherChoosesNothing) {
    words("3457");
    tap(VGA_3th_Search_zibu, 3);
    paint_screen();
    press(VGA_3th_Search_zibu, 4);
    EXPECT_EQ(look_shown(4), 1);  // pressed
    EXPECT_EQ(look_shown(5), 0);
    EXPECT_EQ(look_shown(6), 1);  // greyed: no song of 6 words
    EXPECT_EQ(look_shown(11), 0);
    release(VGA_3th_Search_zibu, 6);
    EXPECT_EQ(listed(), (std::vector<int>{0}));
    EXPECT_EQ(press_flag, 0);
    EXPECT_EQ(look_shown(4), 0);
    EXPECT_EQ(look_shown(6), 1);
    // Neither key chooses on a later release either.
    release(VGA_3th_Search_zibu, 4);
    EXPECT_EQ(listed(), (std::vector<int>{0}));
}

// ---- Close keys ---------------------------------------------------------------

// The pinyin and stroke close keys act on the press, the word-count one on the release.
TEST_F(SearchKeys, CloseKeysCloseThePanel) {
    struct Case {
        const char* what;
        int method, entries, key;
        void (*handler)();
        bool on_press;
    } cases[] = {
        {"pinyin", 1, 35, 3, VGA_3th_Search_Pingyin, true},
        {"strokes", 4, 10, 8, VGA_3th_Search_bihua, true},
        {"word count", 2, 12, 11, VGA_3th_Search_zibu, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        panel(c.method, c.entries);
        catalogue({{"A", "AB", '2'}});
        KX20_CUR_PROC_MOUSE_bak = VGA_3th_Song_Proc;
        KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
        song.pressed = 5;
        g_mouse_release_flag = 1;
        press(c.handler, c.key);
        EXPECT_EQ(KX20_CUR_PROC_MOUSE == VGA_3th_Song_Proc, c.on_press);
        release(c.handler, c.key);
        EXPECT_TRUE(KX20_CUR_PROC_MOUSE == VGA_3th_Song_Proc);
        EXPECT_EQ(press_flag, 0);
        if (c.method == 4) EXPECT_EQ(g_mouse_release_flag, 0);
        else EXPECT_EQ(song.pressed, -1);
    }
}

TEST_F(WordKeys, CloseKeyReleasedElsewhereKeepsThePanel) {
    words("3");
    KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
    press(VGA_3th_Search_zibu, 11);
    beside_keys();
    event(VGA_3th_Search_zibu, 8);
    release(VGA_3th_Search_zibu, 11);
    EXPECT_TRUE(KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc);
}

}  // namespace
