// The search panels' frame: panel packs typed from their layout (good and
// damaged), the method strip opening, switching and closing a panel on the
// song screen, and the key masks of a new result.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "player/playlist.h"
#include "program_fixture.h"
#include "touch_fixture.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

// ---- Literal panel packs ----------------------------------------------------------

uint32_t Colour(int look, int entry) { return 0xFF000000u | uint32_t(look + 1) << 20 | uint32_t(entry) << 8 | 0x40u; }

struct Entry {
    Rect_3th d, c;
};

// Entry 0 the frame at (100, 150, 700, 320); the others 40 x 40 keys in rows
// of 12 inside it, touch rect = display rect; entry `box` (if any) 300 x 200.
std::vector<Entry> Layout(int n, int box = -1) {
    std::vector<Entry> e;
    e.push_back({{100, 150, 700, 320}, {100, 150, 700, 320}});
    for (int j = 1; j < n; ++j) {
        Rect_3th r{10 + ((j - 1) % 12) * 55, 10 + ((j - 1) / 12) * 50, 40, 40};
        if (j == box) r = {380, 100, 300, 200};
        e.push_back({r, r});
    }
    return e;
}

// The file: count line, one "d,d,d,d,c,c,c,c" line per entry, then the blocks
// in file order (look 0 of every entry, looks 1 and 2 of all but the frame),
// each `Colour`(look, entry) and sized by its display rect.
std::string PackBytes(int declared, const std::vector<Entry>& e, size_t cut = std::string::npos) {
    std::string out = std::to_string(declared) + "\r\n";  // a CR is a free byte of the line
    for (const Entry& x : e) {
        char line[128];
        snprintf(line, sizeof line, "%d,%d,%d,%d,%d,%d,%d,%d\n", x.d.x, x.d.y, x.d.w, x.d.h, x.c.x, x.c.y, x.c.w, x.c.h);
        out += line;
    }
    const int n = int(e.size());
    for (int look = 0; look < 3; ++look)
        for (int j = look == 0 ? 0 : 1; j < n; ++j) {
            const int w = e[size_t(j)].d.w > 0 ? e[size_t(j)].d.w : 0, h = e[size_t(j)].d.h > 0 ? e[size_t(j)].d.h : 0;
            const uint32_t c = Colour(look, j);
            for (int k = 0; k < w * h && out.size() < cut; ++k) out.append(reinterpret_cast<const char*>(&c), 4);
        }
    if (out.size() > cut) out.resize(cut);
    return out;
}

void Put(const std::string& path, const std::string& bytes) {
    for (size_t pos = 1; (pos = path.find('/', pos)) != std::string::npos; ++pos) Box_mkdir(path.substr(0, pos).c_str(), 0755);
    FILE* f = Box_fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

struct Method {
    int index;
    const char* file;
    int least, msg_x, msg_y;
};
const Method kMethods[] = {{1, "pinyin/pingyin_icon.pcx", 35, 428, 413},
                           {2, "wordcount/wordcount_icon.pcx", 12, 947, 472},
                           {3, "handwrite/handwrite_icon.pcx", 15, 481, 390},
                           {4, "stroke/stroke_icon.pcx", 10, 413, 452}};

std::string PackPath(const char* folder, const Method& m) { return std::string("/mnt/vod_tarn/kx20/") + folder + "/" + m.file; }

uint32_t Probe(const VGA_Surface& s) { return vtest::Pixel(s, 1, 1); }

// The work surface as a record, for the rig's pixel helpers.
VGA_Surface Work() {
    VGA_Surface s{g_surface_tbuf, {}};
    NEXUS_Surface_GetMemory(g_surface_tbuf, &s.mem);
    return s;
}
uint32_t OnScreen(int x, int y) { return vtest::Pixel(Work(), x, y); }
Rect_3th list_draw_area() {
    Rect_3th r = song.page_rect;
    return r.w > 0 ? r : Rect_3th{0, 116, 1280, 450};
}
int Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    int n = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (a[i] != b[i] && getenv("SHOW_DIFF")) printf("at %zu,%zu %08X %08X\n", i % 1280, i / 1280, a[i], b[i]);
        n += a[i] != b[i];
    }
    return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
}

int Surfaces() {
    int n = 0;
    for (const VGA_Surface& s : search.panel) n += s.surface != nullptr;
    return n;
}

class SearchPacks : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    SetupData saved_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        saved_ = g_SetupData;
        g_SetupData.Language = '0';
    }
    void TearDown() override {
        VGA_3th_Search_surface(1);
        g_SetupData = saved_;
        search.cur_index = -1;
    }
};

// Each look of each entry in its slot, the frame in look 0 only; the message
// anchor and, for handwriting, the writing box at entry 13.
TEST_F(SearchPacks, PanelPackLoadsEveryLookIntoItsSlot) {
    for (const Method& m : kMethods) {
        SCOPED_TRACE(m.file);
        const int n = m.least < kSearchEntries ? m.least + 1 : m.least;  // may hold more than the panel uses
        const std::vector<Entry> e = Layout(n, m.index == 3 ? 13 : -1);
        Put(PackPath("img_norvo", m), PackBytes(n, e));
        search.cur_index = m.index;
        ASSERT_EQ(VGA_3th_Search_surface(0), 1);
        EXPECT_EQ(search.cur_total, n);
        EXPECT_EQ(search.msg_x, m.msg_x);
        EXPECT_EQ(search.msg_y, m.msg_y);
        EXPECT_EQ(Surfaces(), 3 * n - 2);
        for (int look = 0; look < 3; ++look)
            for (int j = 0; j < n; ++j) {
                const VGA_Surface& s = search.panel[look * n + j];
                if (look > 0 && j == 0) {
                    EXPECT_EQ(s.surface, nullptr) << "frame look " << look;
                    continue;
                }
                ASSERT_NE(s.surface, nullptr) << look << "/" << j;
                EXPECT_EQ(Probe(s), Colour(look, j)) << look << "/" << j;
            }
        EXPECT_EQ(search.icon_d[5].x, e[5].d.x);
        EXPECT_EQ(search.icon_c[n - 1].y, e[size_t(n - 1)].c.y);
        if (m.index == 3) {
            EXPECT_EQ(hand_x1, 100 + 380);
            EXPECT_EQ(hand_y1, 150 + 100);
            EXPECT_EQ(hand_x2, 100 + 380 + 300);
            EXPECT_EQ(hand_y2, 150 + 100 + 200);
        }
        EXPECT_EQ(VGA_3th_Search_surface(1), 1);
        EXPECT_EQ(Surfaces(), 0);
    }
}

// The folder by language byte; German reads the img_norvo packs.
TEST_F(SearchPacks, FolderByLanguage) {
    const Method& m = kMethods[1];
    const struct {
        char language;
        const char* folder;
    } cases[] = {{'0', "img_norvo"}, {'1', "img_norvo_cht"}, {'2', "img_norvo_eng"}, {'3', "img_norvo"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        for (const char* f : {"img_norvo", "img_norvo_cht", "img_norvo_eng"}) Box_unlink(PackPath(f, m).c_str());
        Put(PackPath(c.folder, m), PackBytes(12, Layout(12)));
        g_SetupData.Language = c.language;
        search.cur_index = 2;
        EXPECT_EQ(VGA_3th_Search_surface(0), 1);
        VGA_3th_Search_surface(1);
        Box_unlink(PackPath(c.folder, m).c_str());
        EXPECT_EQ(VGA_3th_Search_surface(0), 0) << "no pack elsewhere";
    }
}

// A damaged pack is refused whole (no surface made, 0 returned), so the panel
// does not open; a short last block is only logged.
TEST_F(SearchPacks, DamagedPacksAreRefusedWhole) {
    const Method& words = kMethods[1];
    auto with = [](int entry, Rect_3th d) {
        std::vector<Entry> e = Layout(12);
        e[size_t(entry)].d = d;
        return e;
    };
    const struct {
        const char* what;
        std::string bytes;
        int result;
    } cases[] = {
        {"a count above 35", PackBytes(36, Layout(36)), 0},
        {"fewer entries than the panel uses", PackBytes(11, Layout(11)), 0},
        {"a negative count", PackBytes(-1, Layout(12)), 0},
        {"a block of no width", PackBytes(12, with(5, {10, 10, 0, 40})), 0},
        {"a block of negative height", PackBytes(12, with(3, {10, 10, 40, -4})), 0},
        {"a block wider than the screen", PackBytes(12, with(7, {0, 0, 1281, 10})), 0},
        {"a block taller than the screen", PackBytes(12, with(7, {0, 0, 10, 721})), 0},
        {"a short last block", PackBytes(12, Layout(12), PackBytes(12, Layout(12)).size() - 100), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put(PackPath("img_norvo", words), c.bytes);
        search.cur_index = 2;
        EXPECT_EQ(VGA_3th_Search_surface(0), c.result);
        EXPECT_EQ(Surfaces(), c.result ? 3 * 12 - 2 : 0);
        VGA_3th_Search_surface(1);
    }
    Box_unlink(PackPath("img_norvo", words).c_str());
    EXPECT_EQ(VGA_3th_Search_surface(0), 0) << "missing";
    // Methods without a pack load nothing and succeed; keep != 0 loads nothing.
    for (int index : {0, 5, -1}) {
        search.cur_index = index;
        EXPECT_EQ(VGA_3th_Search_surface(0), 1) << index;
    }
    search.cur_index = 2;
    EXPECT_EQ(VGA_3th_Search_surface(0, 1), 1);
    EXPECT_EQ(Surfaces(), 0);
}

// ---- Masks of a new result ----------------------------------------------------------

SongData Record(const char* name, const char* initials, char words) {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, "10000000", 8);
    memcpy(r.name, name, strlen(name));
    memcpy(r.song_spelling, initials, strlen(initials));
    r.word_count = words;
    return r;
}

class SearchMasks : public ::testing::Test {
  protected:
    std::vector<SongData> songs_;
    void TearDown() override {
        g_SongBuffer = nullptr;
        VGA_SongListCount = VGA_SongTPage = VGA_Current_Page = 0;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    }
    void list(std::vector<SongData> s) {
        songs_ = std::move(s);
        g_SongBuffer = songs_.data();
        for (size_t i = 0; i < songs_.size(); ++i) search_song_result[i] = int(i);
        VGA_SongListCount = int(songs_.size());
        VGA_Current_Page = 3;
    }
};

TEST_F(SearchMasks, LettersFollowTheTypedInitials) {
    list({Record("A", "ZG", '2'), Record("B", "zgx", '3'), Record("C", "zh", '2'), Record("D", "G1", '2')});
    g_vga_navigation_flag = 2;
    strcpy(g_VGA_Spare_Input, "z");
    g_tmp_mask_bit = 0x55;
    Proc_Song_mask_bit();
    EXPECT_EQ(g_spare_mask_bit, (1u << ('g' - 'a')) | (1u << ('h' - 'a'))) << "the second letters, folded";
    EXPECT_EQ(g_tmp_mask_bit, 0x55u) << "only the empty input's mask is kept";
    EXPECT_EQ(VGA_Current_Page, 0);
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    Proc_Song_mask_bit();
    const uint32_t first = (1u << ('z' - 'a')) | (1u << ('g' - 'a'));
    EXPECT_EQ(g_spare_mask_bit, first) << "a digit lights nothing";
    EXPECT_EQ(g_tmp_mask_bit, first);
    strcpy(g_VGA_Spare_Input, "zgxzgxzgxz");
    Proc_Song_mask_bit();
    EXPECT_EQ(g_spare_mask_bit, 0u) << "ten letters typed";
}

// Word counts '1'..':' light keys 1..10 exactly (key 8 only for eight words);
// other bytes light nothing rather than shifting by a negative amount.
TEST_F(SearchMasks, WordCountsLightTheirKeysOnly) {
    list({Record("A", "a", '8'), Record("B", "b", '9'), Record("C", "c", ':'), Record("D", "d", '0'),
          Record("E", "e", ' '), Record("F", "f", ';'), Record("G", "g", '3')});
    g_vga_navigation_flag = 3;
    Proc_Song_mask_bit();
    EXPECT_EQ(g_words_mask_bit, (1u << 7) | (1u << 8) | (1u << 9) | (1u << 2));
    list({Record("A", "a", '9')});
    Proc_Song_mask_bit();
    EXPECT_EQ(g_words_mask_bit, 1u << 8) << "nine words do not light key 8";
}

// The first GBK pair (lead byte, trail byte) whose stroke class is `cls`, or
// with `other` one outside '1'..'5'.
std::string PairOfClass(char cls, bool other = false) {
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const uint8_t c = g_stroke[lead + 256 * trail];
            if (other ? (c < '1' || c > '5') : c == cls) return {char(lead), char(trail)};
        }
    return {};
}

TEST_F(SearchMasks, StrokeClassesOfTheNextCharacter) {
    const std::string one = PairOfClass('1'), four = PairOfClass('4'), none = PairOfClass(0, true);
    ASSERT_EQ(one.size(), 2u);
    ASSERT_EQ(four.size(), 2u);
    ASSERT_EQ(none.size(), 2u);
    list({Record((one + four).c_str(), "", '2'), Record((one + "A").c_str(), "", '2'),
          Record((one + none).c_str(), "", '2')});
    g_vga_navigation_flag = 1;
    strcpy(g_VGA_Bihua_Input, "1");
    memcpy(g_VGA_Spare_Input, "\xD2\xBB", 3);
    Proc_Song_mask_bit();
    EXPECT_EQ(g_bihua_mask_bit, 1u << 3) << "class 4 only: a letter and a class-less pair light nothing";
    EXPECT_EQ(g_VGA_Bihua_Input[0], 0) << "the digits are cleared";
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    Proc_Song_mask_bit();
    EXPECT_EQ(g_bihua_mask_bit, 1u << 0);
    EXPECT_EQ(g_tmp_mask_bit, 1u << 0);
}

TEST_F(SearchMasks, PagesOfNine) {
    for (auto [n, pages] : {std::pair{18, 2}, std::pair{19, 3}, std::pair{9, 1}, std::pair{1, 1}}) {
        list(std::vector<SongData>(size_t(n), Record("A", "a", '1')));
        g_vga_navigation_flag = 2;
        Proc_Song_mask_bit();
        EXPECT_EQ(VGA_SongTPage, pages) << n;
        EXPECT_EQ(VGA_3th_Page_Rows(pages - 1), n - 9 * (pages - 1)) << n;
    }
}

// ---- The strip on the song screen -------------------------------------------------

class SearchStrip : public dtest::SongListTest {
  protected:
    void SetUp() override {
        SongListTest::SetUp();
        if (HasFatalFailure()) return;
        for (const Method& m : kMethods)
            Put(PackPath("img_norvo", m), PackBytes(m.least, Layout(m.least, m.index == 3 ? 13 : -1)));
        const char* initials[] = {"zg", "zga", "gz", "abc", "zgb"};
        for (int i = 0; i < 30; ++i) {
            char number[16], name[21];
            snprintf(number, sizeof number, "%08d", 20000000 + i);
            snprintf(name, sizeof name, "SONG %02d", i);
            SongData s = Record(name, initials[i % 5], char('1' + i % 4));
            memcpy(s.number, number, 8);
            s.language = '1';
            s.dance = '0';
            s.song_type = '1';
            songs_.push_back(s);
        }
        OpenSongList();
        if (HasFatalFailure()) return;
        ASSERT_EQ(search.cur_index, 1) << "the strip's pack";
        press_flag = 0;
        g_stroke_flag = 0;
    }
    void TearDown() override {
        SongListTest::TearDown();
        g_stroke_flag = 0;
    }
    static void touch(int s, int x, int y) {
        g_msflag = s;
        g_cur_mousex = x;
        g_cur_mousey = y;
        KX20_CUR_PROC_MOUSE.load()();
    }
    static void on_icon(int s, int icon) {
        const Rect_3th r = search.method[icon].b;
        touch(s, r.x + r.w / 2, r.y + r.h / 2);
    }
    static void tap_icon(int icon) {
        on_icon(9, icon);
        on_icon(8, icon);
    }
    static bool open() { return KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc; }
    // The main loop's list-area step until the page asked for is on the screen.
    static void settle() { dtest::SettleListPage(); }
};

TEST_F(SearchStrip, PressAndReleaseOnDifferentIconsOpensNothing) {
    on_icon(9, 1);
    EXPECT_EQ(press_flag, 1);
    EXPECT_EQ(g_msflag, 0) << "the strip took the press";
    on_icon(8, 4);
    EXPECT_FALSE(open());
    EXPECT_EQ(press_flag, 0);
    EXPECT_EQ(search.press_index, -1);
    EXPECT_EQ(search.cur_index, 1) << "unchanged";
    on_icon(8, 1);
    EXPECT_FALSE(open()) << "a release without its press";
}

TEST_F(SearchStrip, OpeningSwitchingAndKeepingThePanel) {
    void (*screen_esc)(int) = KX20_ESC_PROC;
    tap_icon(1);
    ASSERT_TRUE(open());
    EXPECT_EQ(KX20_ESC_PROC, VGA_3th_Search_esc);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE_bak, VGA_3th_Song_Proc);
    EXPECT_EQ(g_vga_navigation_flag, 2);
    EXPECT_EQ(search.cur_total, 35);
    EXPECT_EQ(g_spare_mask_bit, (1u << ('z' - 'a')) | (1u << ('g' - 'a')) | 1u) << "first initials of the base list";
    EXPECT_EQ(VGA_SongListCount, 30);
    // As if two letters had narrowed the list: the same icon again keeps them.
    strcpy(g_VGA_Spare_Input, "zg");
    VGA_Make_SongList_3th_proc(0);
    ASSERT_EQ(VGA_SongListCount, 18);
    tap_icon(1);
    EXPECT_STREQ(g_VGA_Spare_Input, "zg");
    EXPECT_EQ(VGA_SongListCount, 18);
    // Another icon: the input goes and the whole base list is back before the first stroke.
    tap_icon(4);
    ASSERT_TRUE(open());
    EXPECT_EQ(search.cur_index, 4);
    EXPECT_EQ(search.cur_total, 10);
    EXPECT_EQ(g_VGA_Spare_Input[0], 0);
    EXPECT_EQ(g_vga_navigation_flag, 1);
    EXPECT_EQ(VGA_SongListCount, 30);
    EXPECT_EQ(KX20_ESC_PROC_bak, screen_esc) << "the saved pair stays";
    EXPECT_EQ(KX20_CUR_PROC_MOUSE_bak, VGA_3th_Song_Proc);
    tap_icon(2);
    EXPECT_EQ(g_vga_navigation_flag, 3);
    EXPECT_EQ(g_words_mask_bit, 0xFu) << "the word counts 1..4 of the base list";
    // A pack that fails while switching closes the panel.
    Box_unlink(PackPath("img_norvo", kMethods[3]).c_str());
    tap_icon(4);
    EXPECT_FALSE(open());
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Song_Proc);
    EXPECT_EQ(KX20_ESC_PROC, screen_esc);
}

// A press outside the frame closes the panel, unless the pen is writing; the
// touch that closed it does nothing else, and the screen under the panel and
// the strip come back as they were.
TEST_F(SearchStrip, PressOutsideClosesAndGivesTheScreenBack) {
    const std::vector<uint32_t> before = vtest::Pixels(Work());
    tap_icon(2);
    ASSERT_TRUE(open());
    settle();
    vtest::ComposedShot("/tmp/search_word_counts.png");
    const Rect_3th f = search.icon_d[0];
    EXPECT_EQ(OnScreen(f.x + 1, f.y + 1), Colour(0, 0)) << "the frame is drawn";
    const Rect_3th key = search.icon_d[3];
    EXPECT_EQ(OnScreen(f.x + key.x + 2, f.y + key.y + 2), Colour(0, 3)) << "count 3 in use";
    const Rect_3th grey = search.icon_d[7];
    EXPECT_EQ(OnScreen(f.x + grey.x + 2, f.y + grey.y + 2), Colour(1, 7)) << "no song of 7 words";
    const int ordered = OrderSongCount;
    g_stroke_flag = 2;
    touch(9, 1200, 200);
    touch(8, 1200, 200);
    EXPECT_TRUE(open()) << "the pen is down in the writing box";
    g_stroke_flag = 0;
    touch(9, 1200, 200);
    EXPECT_FALSE(open());
    EXPECT_EQ(g_just_search_esc, 1);
    touch(8, 1200, 200);
    EXPECT_EQ(g_just_search_esc, 0);
    EXPECT_EQ(g_msflag, 0) << "the release was taken";
    EXPECT_EQ(OrderSongCount, ordered);
    settle();
    EXPECT_EQ(Differences(before, vtest::Pixels(Work())), 0);
    EXPECT_EQ(Surfaces(), 0) << "the panel's icons are freed";
    for (uint16_t c : g_wResult) EXPECT_EQ(c, 0x0020);
}

// Icon 0 slides the option menu in over the list, which makes way; a press
// outside slides it out and gives the list area back.
TEST_F(SearchStrip, OptionMenuSlidesInAndOut) {
    const std::vector<uint32_t> before = vtest::Pixels(Work());
    tap_icon(0);
    ASSERT_TRUE(open());
    EXPECT_EQ(search.cur_index, 0);
    const Rect_3th m = Song_Option_Menu_Rect();
    ASSERT_GT(m.w, 0);
    const Rect_3th first = song.opt[1].a;
    EXPECT_EQ(OnScreen(m.x + 2, m.y + m.h - 2), kx20packs::BlockColour(8, 0)) << "the menu picture";
    EXPECT_EQ(OnScreen(first.x + 1, first.y + first.h - 1), kx20packs::BlockColour(8, 2)) << "option 1";
    vtest::ComposedShot("/tmp/search_option_menu.png");
    const Rect_3th row = song.pair[0][0].b;
    EXPECT_EQ(OnScreen(row.x + 200 - 8 * (m.w / 15), row.y + 5), before[size_t(row.y + 5) * 1280 + size_t(row.x + 200)])
        << "the list moved left with the menu";
    // Outside: the menu slides out.
    touch(9, 5, 300);
    touch(8, 5, 300);
    EXPECT_FALSE(open());
    settle();
    const std::vector<uint32_t> after = vtest::Pixels(Work());
    const Rect_3th area = list_draw_area();
    int changed = 0;
    for (int y = area.y; y < area.y + area.h; ++y)
        for (int x = 0; x < 1280; ++x) changed += before[size_t(y) * 1280 + size_t(x)] != after[size_t(y) * 1280 + size_t(x)];
    EXPECT_EQ(changed, 0) << "the list area as before";
}

// Closing with no song listed clears the input and lists the whole base list;
// a filtered list stays.
TEST_F(SearchStrip, ClosingKeepsAFilteredListButNotAnEmptyOne) {
    tap_icon(1);
    strcpy(g_VGA_Spare_Input, "gz");
    VGA_Make_SongList_3th_proc(0);
    ASSERT_EQ(VGA_SongListCount, 6);
    KX20_ESC_PROC(0);
    EXPECT_FALSE(open());
    EXPECT_EQ(VGA_SongListCount, 6);
    EXPECT_STREQ(g_VGA_Spare_Input, "gz");
    tap_icon(1);
    strcpy(g_VGA_Spare_Input, "q");
    VGA_Make_SongList_3th_proc(0);
    ASSERT_EQ(VGA_SongListCount, 0);
    KX20_ESC_PROC(0);
    EXPECT_EQ(g_VGA_Spare_Input[0], 0);
    EXPECT_EQ(VGA_SongListCount, 30);
}

}  // namespace
