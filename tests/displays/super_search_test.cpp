// The super search of the touch interface's main page over a small catalogue:
// the song scan's rules and three-page model, then the panels driven turn by
// turn with the pack maker's packs: the input panel, the results with their
// pages, drags, wheel, buttons and page bar, ordering a song and opening a singer.
#include <stdio.h>
#include <string.h>

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "nexus_host.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "touch_fixture.h"
#include "vga/vga.h"

namespace {

// Builds a catalogue record. The fields are padded with spaces and carry no terminator, and text
// longer than its field is cut by strnlen. The counter gives each record its own eight-digit
// number, beginning with 10000001, so a test can recognise a song by number alone.
SongData Song(const char* name, const char* initials, char language = '1') {
    SongData r;
    memset(&r, ' ', sizeof r);
    static int number = 10000000;
    char digits[16];
    snprintf(digits, sizeof digits, "%08d", ++number);
    memcpy(r.number, digits, 8);
    r.language = language;
    memcpy(r.name, name, strnlen(name, sizeof r.name));
    memcpy(r.song_spelling, initials, strnlen(initials, sizeof r.song_spelling));
    r.word_count = '2';
    return r;
}

// GBK characters by the class of their first stroke.
const char kZhong[] = "\xD6\xD0";  // vertical
const char kDa[] = "\xB4\xF3";     // horizontal
const char kRen[] = "\xC8\xCB";    // left-falling

// Runs one search and returns the catalogue indices on its first page. Kind 0 searches by
// characters, 1 by strokes and 2 by pinyin. Only ten rows can come back, so a table with more than
// ten matches would be cut short.
std::vector<int> Matches(const std::vector<SongData>& songs, int kind, const char* input, const char* digits) {
    // The catalogue helper is given a modifiable copy because the caller's table is const. Copy
    // and catalogue both live until the scans are done.
    std::vector<SongData> copy = songs;
    dtest::CatalogueOf catalogue(copy);
    g_vga_navigation_flag = kind;
    // Both inputs are cleared in full first, so no bytes of a longer earlier input remain behind
    // the new one.
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    snprintf(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input, "%s", input);
    snprintf(g_VGA_Bihua_Input, sizeof g_VGA_Bihua_Input, "%s", digits);
    g_Ssong_TTotal = Super_Search_Count();
    // Rounds up: 25 matches make 3 pages, 10 make 1 and none make 0.
    g_Ssong_TTpage = (g_Ssong_TTotal + 9) / 10;
    // The page scan goes over the catalogue by itself, separately from the count above, so the two
    // must apply the same rules. With 7 matches it has to store 7 rows, with 25 only 10.
    const int stored = VGA_Make_SongList_supersearch_(0, 0, 10);
    EXPECT_EQ(stored, g_Ssong_TTotal < 10 ? g_Ssong_TTotal : 10) << "the count and the page scan agree";
    return std::vector<int>(g_Search_result, g_Search_result + stored);
}

// Matching cases for pinyin, strokes and Korean: each input against a table of records.
TEST(SuperSearchMatch, RulesOfTheThreeMethods) {
    const std::string three = std::string(kZhong) + kDa + kRen;          // vertical, horizontal, left-falling
    // Matches a single vertical stroke, but not vertical then horizontal, because its second
    // character is a single byte and has no stroke class.
    const std::string second_latin = std::string(kZhong) + "A" + kDa;    // second character single-byte
    const std::string vertical_first = std::string(kZhong) + kRen + kDa;  // vertical, left-falling
    const std::vector<SongData> songs = {
        Song("ZH UPPER", "ZHA"),                  // 0
        Song("zh lower", "zhb"),                  // 1
        Song("KOREAN", "ZHC", '6'),               // 2
        Song("OTHER", "HZA"),                     // 3
        Song(three.c_str(), "ZDR"),               // 4
        Song(second_latin.c_str(), "ZAD"),        // 5
        Song(vertical_first.c_str(), "ZRD"),      // 6
        Song((std::string(kZhong) + "X").c_str(), "ZX", '6'),  // 7: Korean
        Song("Love me", "LM"),                    // 8
    };
    // input holds the typed letters or the two-byte stroke symbols, and digits the stroke numbers
    // that go with them. One symbol with the digits 21 searches for 2 alone. The numbers in want
    // are positions in the table above.
    struct Case {
        const char* what;
        int kind;
        const char* input;
        const char* digits;
        std::vector<int> want;
    } cases[] = {
        {"pinyin zh, either case, Korean too", 2, "zh", "", {0, 1, 2}},
        {"pinyin one letter", 2, "h", "", {3}},
        {"pinyin beyond the field", 2, "zhaaaaaaaaa", "", {}},
        {"two strokes: vertical horizontal", 1, "\xD8\xAD\xD2\xBB", "21", {4}},
        {"one stroke: vertical; Korean never", 1, "\xD8\xAD", "2", {4, 5, 6}},
        {"digits cut to the symbols typed", 1, "\xD8\xAD", "21", {4, 5, 6}},
        {"no stroke typed: every song, Korean included", 1, "", "", {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"characters: name begins so, Korean never", 0, "zh", "", {1}},
        {"characters: GBK prefix", 0, kZhong, "", {4, 5, 6}},
        {"characters: empty input leaves Korean out of count and pages", 0, "", "", {0, 1, 3, 4, 5, 6, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(Matches(songs, c.kind, c.input, c.digits), c.want) << c.what;
}

// The page number and row count of the current, previous and next page. Their rows lie in
// g_Search_result as three blocks of ten, in that same order.
struct Model {
    int cur, curlimit, up, uplimit, dn, dnlimit;
    bool operator==(const Model&) const = default;
};
Model Now() { return {g_Ssong_CURpage, g_Ssong_CURlimit, g_Ssong_UPpage, g_Ssong_UPlimit, g_Ssong_DNpage, g_Ssong_DNlimit}; }
// Lets a failed comparison print the six numbers in readable form.
std::ostream& operator<<(std::ostream& o, const Model& m) {
    return o << "cur " << m.cur << "/" << m.curlimit << " up " << m.up << "/" << m.uplimit << " dn " << m.dn << "/"
             << m.dnlimit;
}

// The three-page model wraps both ways; every stored row is the match of its place.
TEST(SuperSearchMatch, ThreePageModelWraps) {
    // 10 gives a single page that is its own neighbour on both sides; 25 gives pages of 10, 10 and
    // 5 rows.
    for (int total : {10, 25}) {
        std::vector<SongData> songs;
        // Three spare records make up for those that do not match. For 25 there are 28 records,
        // and 4, 13 and 22 are skipped, which leaves exactly 25.
        for (int i = 0; i < total + 3; ++i) {
            char name[16];
            snprintf(name, sizeof name, "S%02d", i);
            songs.push_back(Song(name, i % 9 == 4 ? "QQ" : "AB"));  // every ninth record does not match
        }
        std::vector<int> matching;
        for (int i = 0; i < int(songs.size()); ++i)
            if (i % 9 != 4) matching.push_back(i);
        matching.resize(size_t(total));
        // Cuts the catalogue right after the last wanted match. For 10 the spare records would
        // give 12 matches; the tenth is record 10, so 11 records are kept.
        songs.resize(size_t(matching.back() + 1));
        dtest::CatalogueOf catalogue(songs);
        g_vga_navigation_flag = 2;
        snprintf(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input, "a");
        g_Ssong_TTotal = Super_Search_Count();
        ASSERT_EQ(g_Ssong_TTotal, total);
        g_Ssong_TTpage = (total + 9) / 10;
        g_Ssong_CURpage = 0;
        // Direction 0 builds all three pages around the current one; 1 steps to the previous page
        // and 2 to the next.
        VGA_Make_SongList_supersearch(0);
        // Row j of a page must be match page * 10 + j, and rows past the limit must be -1. For
        // page 2 with 5 rows these are matches 20 to 24 followed by five times -1.
        auto rows_are = [&](int slot, int page, int limit) {
            for (int j = 0; j < 10; ++j) {
                const int want = j < limit ? matching[size_t(page * 10 + j)] : -1;
                if (g_Search_result[slot * 10 + j] != want) return false;
            }
            return true;
        };
        if (total == 10) {
            EXPECT_EQ(Now(), (Model{0, 10, 0, 10, 0, 10}));
            VGA_Make_SongList_supersearch(1);
            EXPECT_EQ(Now(), (Model{0, 10, 0, 10, 0, 10}));
            EXPECT_TRUE(rows_are(0, 0, 10) && rows_are(1, 0, 10) && rows_are(2, 0, 10));
            continue;
        }
        // From page 0 the previous page wraps round to the last one, page 2 with its 5 rows.
        EXPECT_EQ(Now(), (Model{0, 10, 2, 5, 1, 10}));
        EXPECT_TRUE(rows_are(0, 0, 10) && rows_are(1, 2, 5) && rows_are(2, 1, 10));
        VGA_Make_SongList_supersearch(1);  // previous from page 0: page 2 with 5 rows
        EXPECT_EQ(Now(), (Model{2, 5, 1, 10, 0, 10}));
        EXPECT_TRUE(rows_are(0, 2, 5) && rows_are(1, 1, 10) && rows_are(2, 0, 10));
        // From page 2 the first step wraps to page 0 and the second reaches page 1, whose
        // neighbours need no wrap.
        VGA_Make_SongList_supersearch(2);
        VGA_Make_SongList_supersearch(2);  // next twice: page 1
        EXPECT_EQ(Now(), (Model{1, 10, 0, 10, 2, 5}));
        EXPECT_TRUE(rows_are(0, 1, 10) && rows_are(1, 0, 10) && rows_are(2, 2, 5));
    }
    // The input is a global, so it is emptied here for the tests that follow.
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
}

// ---- Panels ---------------------------------------------------------------------------

uint32_t Pixel(NEXUS_SurfaceHandle s, int x, int y) {
    // The pitch counts bytes, so the row offset is added to a byte pointer before the cast to
    // pixels. The coordinates are not checked; callers must stay inside the surface.
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}
// The result is row by row, so pixel (i, j) of the copied area is at j * w + i.
std::vector<uint32_t> Copy(NEXUS_SurfaceHandle s, int x, int y, int w, int h) {
    std::vector<uint32_t> out;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) out.push_back(Pixel(s, i, j));
    return out;
}
// Compares the whole 32-bit value, alpha included, so blended edge pixels do not count.
int CountColour(NEXUS_SurfaceHandle s, Rect_3th r, uint32_t colour) {
    int n = 0;
    for (int j = r.y; j < r.y + r.h; ++j)
        for (int i = r.x; i < r.x + r.w; ++i) n += Pixel(s, i, j) == colour;
    return n;
}
// Yellow text ink, whatever its edge blends to.
int CountYellow(NEXUS_SurfaceHandle s, Rect_3th r) {
    int n = 0;
    for (int j = r.y; j < r.y + r.h; ++j)
        for (int i = r.x; i < r.x + r.w; ++i) {
            const uint32_t p = Pixel(s, i, j);
            // Red and green must be above 0xC0 and blue below 0x60, which leaves out white text
            // and dark backgrounds.
            n += (p >> 16 & 0xFF) > 0xC0 && (p >> 8 & 0xFF) > 0xC0 && (p & 0xFF) < 0x60;
        }
    return n;
}
// A touch point in the form of a one-pixel rectangle, so it can be handed straight to Turn and
// Tap.
Rect_3th Centre(const Rect_3th& r) { return {r.x + r.w / 2, r.y + r.h / 2, 1, 1}; }

// The stray colour goes only into the picture that must never be shown, so a single pixel of it on
// the screen proves the wrong file was loaded.
constexpr uint32_t kPictureColour = 0xFF20C040u, kStrayColour = 0xFFE01010u;

// Fixture for the panels. A test calls Build() for the records, then Open() to put the main page
// on the screen, and then drives it with touch turns. Open() points the singer globals at this
// object's own vector, so TearDown must restore them before the object goes.
class SuperSearchPanels : public dtest::TouchInterfaceTest {
  protected:
    std::vector<SongData> songs_;
    std::vector<SingerData> singers_;
    // Optional because the catalogue can only be made once Build() has filled songs_.
    std::optional<dtest::CatalogueOf> catalogue_;
    SingerData* saved_singers_ = nullptr;
    uint16_t saved_total_singer_ = 0;
    BasicSetting saved_basic_{};

    // 25 songs whose initials begin with z and h (mixed case), 5 others; 6 singers
    // spelt ZH.. (the fifth with a code that names no file) and 2 others.
    void Build(int matching = 25) {
        for (int i = 0; i < matching + 5; ++i) {
            char name[24];
            snprintf(name, sizeof name, "SONG %02d", i);
            // Even records are spelt in upper case and odd ones in lower case, so both must be
            // found. The last five have the same letters in another order and must not match.
            songs_.push_back(Song(name, i >= matching ? "HZA" : i % 2 ? "zhq" : "ZHA"));
        }
        // The first six belong to singers spelt ZH. With four singers a page, the fifth, 10.1,
        // comes first on the second page.
        const char* codes[8] = {"1001", "1002", "1003", "1004", "10.1", "1006", "2001", "2002"};
        for (int i = 0; i < 8; ++i) {
            SingerData s;
            memset(&s, ' ', sizeof s);
            // The code fills its four bytes without a terminator, as the other fields of the
            // record do.
            memcpy(s.code, codes[i], 4);
            char name[12];
            snprintf(name, sizeof name, "SINGER %d", i);
            memcpy(s.name, name, strlen(name));
            memcpy(s.spelling, i < 6 ? "ZHX" : "LMX", 3);
            singers_.push_back(s);
        }
    }
    void Open() {
        catalogue_.emplace(songs_);
        saved_singers_ = g_SingerData;
        saved_total_singer_ = g_TotalSinger;
        // The vector grows to the full table size, so code that goes by the table's size stays
        // within memory. The count below still names only the eight built singers. It must not
        // grow again later, because the global holds its address.
        singers_.resize(MAX_SINGERS);
        g_SingerData = singers_.data();
        g_TotalSinger = 8;
        saved_basic_ = g_basic_setting;
        g_basic_setting.SingerPixFlag = '1';
        if (!g_singer_picture.surface) KX20_Create_Singer_List_Surface(0);  // the program makes it at start
        for (const char* code : {"1001", "1002", "1003", "1004", "1006"}) WriteRaw(code, kPictureColour);
        // A file does exist under this name, so if the odd code were used as a file name its
        // colour would appear on the screen.
        WriteRaw("10.1", kStrayColour);
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {"0123456789 .SONGINERzhZHqQ No Message", "暂无资料"}));
        boxtest::ResetPlayList(200, 0);
        g_SetupData.Language = '0';
        g_Language_Index = 0;
        Host_SetClockSpeed(50);
        // Clears the handlers an earlier test may have left, before the main page installs its
        // own.
        VGA_3th_Reset_Dispatch_State();
        vga_3th_init(0);
        // Set once more after the start of the interface, so that singer pictures are on whatever
        // the start did to the settings.
        g_basic_setting.SingerPixFlag = '1';
        ASSERT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
        frame_count = -3;  // the main page's carousel is left at rest
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
        // The untouched main page, taken before the first tap. The closing tests compare the
        // screen with it.
        main_screen_ = Copy(g_surface_tbuf, 0, 0, 1280, 720);
    }
    void TearDown() override {
        // Closes whichever panel a test, or a failed assertion, left open. The handler is read
        // again for the second check, after the results have been closed.
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_proc) VGA_3th_Super_Search_esc();
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_input_proc) VGA_3th_Super_Search_input_esc();
        Super_Search_Free_Slides();
        Host_SetClockSpeed(1);
        press_flag = 0;
        super_search_index = 0;
        dtest::TouchInterfaceTest::TearDown();
        // The catalogue goes only after the interface has been taken down, and the globals are
        // restored while singers_ still exists.
        catalogue_.reset();
        if (saved_singers_) g_SingerData = saved_singers_;
        g_TotalSinger = saved_total_singer_;
        g_basic_setting = saved_basic_;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    }
    // Writes a singer picture as bare pixels: 132 x 154 of four bytes each, 81312 bytes with no
    // header, despite the file's ending.
    void WriteRaw(const char* code, uint32_t colour) {
        const std::string path = std::string("/mnt/vod_tarn/kx20/singer/") + code + ".pcx";
        const std::string host = Box_Path(path);
        ASSERT_EQ(0, system(("mkdir -p '" + host.substr(0, host.rfind('/')) + "'").c_str()));
        std::vector<uint32_t> px(132 * 154, colour);
        FILE* f = Box_fopen(path.c_str(), "wb");
        ASSERT_TRUE(f);
        fwrite(px.data(), 4, px.size(), f);
        fclose(f);
    }
    // State 9 is pressed, 8 is released, and 0 is a pointer with no button, which the wheel test
    // uses.
    static void Turn(int s, Rect_3th at) { dtest::TouchTurn(s, at.x, at.y); }
    static void Tap(Rect_3th at) {
        Turn(9, at);
        Turn(8, at);
    }
    // The main page's key that opens the super search.
    static Rect_3th Key() { return Centre(singer.back_more[0].b); }
    // Opens the input panel from the main page's key.
    void OpenInput() {
        Tap(Key());
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Super_Search_input_proc);
    }
    // Goes by the key numbers of the panel that is open. On the pinyin panel 1 searches, 2 clears,
    // 3 closes and the letters start at 4; the stroke panel numbers its own keys.
    static Rect_3th PinyinKey(int k) { return Centre(Search_Touch_Rect(k)); }
    // Lower-case letters only: 'a' is key 4 and 'z' is key 29.
    static Rect_3th Letter(char c) { return PinyinKey(4 + c - 'a'); }
    // z, h and the search key on the pinyin panel.
    void SearchZh() {
        OpenInput();
        // The panel opens on the method used last, and the letter keys lie where expected only on
        // the pinyin panel.
        ASSERT_EQ(super_search_index, 0);
        Tap(Letter('z'));
        Tap(Letter('h'));
        ASSERT_STREQ(g_VGA_Spare_Input, "zh");
        Tap(PinyinKey(1));
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Super_Search_proc);
    }
    static Rect_3th SongRow(int row) {
        // Row rectangles are relative to their result area, so the area's origin is added. The
        // extra offset puts the finger inside the row.
        const Rect_3th o = search.icon_d[kResultSongs], r = Super_song_list[row];
        return {o.x + r.x + 60, o.y + r.y + 8, 1, 1};
    }
    static Rect_3th SingerRow(int row) {
        const Rect_3th o = search.icon_d[kResultSingers], r = Super_singer_list[row];
        return {o.x + r.x + 120, o.y + r.y + 40, 1, 1};
    }
    // Ink of the song row's text on the screen.
    static int RowInk(int row) {
        const Rect_3th o = search.icon_d[kResultSongs], r = Super_song_list[row];
        // Starts 12 pixels left of the row's rectangle and covers 240 x 24 pixels, which takes in
        // the beginning of the text.
        return CountYellow(g_surface_tbuf, {o.x + r.x - 12, o.y + r.y, 240, 24});
    }
    // A press, a point halfway, the end point and a release there. For dx = -40 the finger is at
    // 0, -20 and -40, and the release adds no further movement.
    static void Drag(Rect_3th from, int dx, int dy) {
        Turn(9, from);
        Turn(9, {from.x + dx / 2, from.y + dy / 2, 1, 1});
        Turn(9, {from.x + dx, from.y + dy, 1, 1});
        Turn(8, {from.x + dx, from.y + dy, 1, 1});
    }
    // Leaves a picture of the screen in the working directory for looking at; no test reads it.
    void Keep(const char* name) {
        const std::vector<uint32_t> s = Copy(g_surface_tbuf, 0, 0, 1280, 720);
        NexusHost_WritePng(std::string(name) + ".png", s.data(), 1280, 720);
    }
    std::vector<uint32_t> main_screen_;
};

// The input panel opens on the method used last; the close box and a press
// outside give the whole main page back.
TEST_F(SuperSearchPanels, InputPanelKeepsItsMethodAndGivesTheScreenBack) {
    Build();
    Open();
    OpenInput();
    // The number of touch areas tells which panel is open: 35 for pinyin, 15 for handwriting and
    // 10 for strokes.
    EXPECT_EQ(search.cur_total, 35) << "pinyin panel";
    Keep("super_search_input");
    Tap(Centre(super_search_icon_d[1]));
    EXPECT_EQ(super_search_index, 1);
    EXPECT_EQ(search.cur_total, 15) << "handwriting panel";
    // The writing area follows the panel's frame, so it must be set anew when the method changes.
    EXPECT_EQ(hand_x1, search.icon_d[0].x + 18);
    EXPECT_EQ(hand_y2, search.icon_d[0].y + 402);
    // A copy of the frame, which is still needed further down for a point outside the panel.
    const Rect_3th f = search.icon_d[0];
    Tap({f.x + f.w - 5, f.y + 5, 1, 1});  // the close box, beside the pad's search key
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
    const Rect_3th key = singer.back_more[0].b;
    auto same_screen = [&] {
        const std::vector<uint32_t> now = Copy(g_surface_tbuf, 0, 0, 1280, 720);
        int differ = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                // The key that opened the panel is left out, since the press may have changed its
                // look.
                if (x >= key.x && x < key.x + key.w && y >= key.y && y < key.y + key.h) continue;  // pressed look
                differ += now[size_t(y) * 1280 + x] != main_screen_[size_t(y) * 1280 + x];
            }
        return differ;
    };
    EXPECT_EQ(same_screen(), 0);
    OpenInput();
    EXPECT_EQ(super_search_index, 1) << "the method used last";
    EXPECT_EQ(search.cur_total, 15);
    // 20 pixels left of the panel, or column 2 if the panel lies too near the screen's edge for
    // that.
    Tap({f.x - 20 > 0 ? f.x - 20 : 2, 680, 1, 1});  // outside the panel
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
    EXPECT_EQ(same_screen(), 0);
}

// Pinyin keys: ten letters at most, clear, and close.
TEST_F(SuperSearchPanels, PinyinKeysOfTheSuperSearch) {
    Build();
    Open();
    OpenInput();
    for (char c : std::string("abcdefghijk")) Tap(Letter(c));
    EXPECT_STREQ(g_VGA_Spare_Input, "abcdefghij") << "the eleventh letter is ignored";
    Tap(PinyinKey(2));
    EXPECT_STREQ(g_VGA_Spare_Input, "");
    Tap(Letter('q'));
    Tap(PinyinKey(3));
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
    EXPECT_STREQ(g_VGA_Spare_Input, "q") << "the input survives a close";
}

// The stroke panel only edits the input: no key of it searches, and its close
// key leaves the super search for the main page.
TEST_F(SuperSearchPanels, StrokePanelEditsAndItsCloseKeyLeaves) {
    Build();
    Open();
    // Remembered before the panel opens, because the panel puts its own back handler in place
    // while it is shown.
    void (*const main_esc)(int) = KX20_ESC_PROC;
    OpenInput();
    Tap(Centre(super_search_icon_d[2]));
    ASSERT_EQ(super_search_index, 2);
    ASSERT_EQ(search.cur_total, 10) << "stroke panel";
    for (int k = 1; k <= 5; ++k) Tap(PinyinKey(k));
    // Each stroke key adds a two-byte symbol to one input and one digit to the other. Five keys
    // give ten bytes and five digits, which keeps the two inputs in step.
    EXPECT_EQ(std::string(g_VGA_Spare_Input), "\xD2\xBB\xD8\xAD\xD8\xAF\xD8\xBC\x81\x5E");
    EXPECT_STREQ(g_VGA_Bihua_Input, "12345");
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Super_Search_input_proc) << "no stroke key searches";
    Tap(PinyinKey(8));
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
    EXPECT_EQ(KX20_ESC_PROC, main_esc) << "the main page's back key again";
    EXPECT_EQ(search.panel[0].surface, nullptr) << "the panel's icons are freed";
}

// z, h, search: 25 songs as pages of 10, 10 and 5; singers 4 a page with their pictures.
TEST_F(SuperSearchPanels, ResultsShowPagesOfSongsAndSingers) {
    Build();
    Open();
    SearchZh();
    Keep("super_search_results");
    EXPECT_EQ(g_Ssong_TTotal, 25);
    EXPECT_EQ(g_Ssong_TTpage, 3);
    EXPECT_EQ(VGA_SongListCount, 0) << "the list screens' own result is empty";
    for (int row = 0; row < 10; ++row) EXPECT_GT(RowInk(row), 20) << "row " << row;
    EXPECT_EQ(VGA_SingerListCount, 6);
    EXPECT_EQ(VGA_SingerCLimit, 4);
    // The picture is the raw one scaled to 77 x 90 at the row's origin.
    const Rect_3th o = search.icon_d[kResultSingers];
    for (int row = 0; row < 4; ++row) {
        const Rect_3th r = Super_singer_list[row];
        // The middle of the 77 x 90 picture, away from edges that scaling could blend.
        EXPECT_EQ(Pixel(g_surface_tbuf, o.x + r.x + 38, o.y + r.y + 45), kPictureColour) << "singer " << row;
    }
    // Previous page from page 0: page 2 with 5 rows, the rows beyond erased.
    Tap(Centre(search.icon_d[14]));
    EXPECT_EQ(g_Ssong_CURpage, 2);
    EXPECT_EQ(g_Ssong_CURlimit, 5);
    for (int row = 0; row < 10; ++row) EXPECT_EQ(RowInk(row) > 20, row < 5) << "row " << row;
    // The next singer page: the singer whose code names no file shows no picture.
    Tap(Centre(search.icon_d[13]));
    EXPECT_EQ(VGA_SingerCurrent_Page, 1);
    EXPECT_EQ(VGA_SingerCLimit, 2);
    Keep("super_search_singers_page2");
    EXPECT_EQ(CountColour(g_surface_tbuf, {o.x + 32, o.y + 60, 77, 90}, kStrayColour), 0);
    // The second row lies 100 pixels below the first, and its picture proves that the empty place
    // above is not just a page without pictures.
    EXPECT_EQ(Pixel(g_surface_tbuf, o.x + 32 + 38, o.y + 160 + 45), kPictureColour);
}

// A row pressed and released on itself orders its song; released on another row nothing.
TEST_F(SuperSearchPanels, SongRowOrdersOnlyWhenReleasedOnItself) {
    Build();
    Open();
    SearchZh();
    const int before = OrderSongCount;
    // The finger goes down on one row and up on the next, so neither of the two songs may be
    // ordered.
    Turn(9, SongRow(2));
    Turn(8, SongRow(3));
    EXPECT_EQ(int(OrderSongCount), before);
    Tap(SongRow(2));
    ASSERT_EQ(int(OrderSongCount), before + 1);
    // The first 25 records all match, so row 2 is record 2. The save point stands one past the
    // song just added.
    EXPECT_EQ(memcmp(g_Play_List[g_save_point > 0 ? g_save_point - 1 : 0].number, songs_[2].number, 8), 0);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_Super_Search_proc) << "the results stay open";
}

// A singer opens its songs; back goes to the main page.
TEST_F(SuperSearchPanels, SingerOpensItsSongsAndBackReturnsToTheMainPage) {
    Build();
    Open();
    SearchZh();
    Tap(SingerRow(1));
    ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_Singer_Song_List);
    // The name is taken from the record with its padding, hence the two spaces at the end.
    EXPECT_EQ(std::string(g_VGA_NSinger), "SINGER 1  ");
    ASSERT_TRUE(KX20_ESC_PROC);
    // Calls the installed back handler directly, as the back key would.
    KX20_ESC_PROC(0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, vga_3th_init_main);
}

// Drags: 20 px keeps the page, 40 px left the next, right the previous; 40 px up over the singers.
TEST_F(SuperSearchPanels, DragsPageByTheirDirection) {
    Build();
    Open();
    SearchZh();
    // Surface 2 holds the background that rows are restored from. It is copied before the first
    // drag to show that sliding does not draw into it.
    const std::vector<uint32_t> clean = Copy(g_tmp_tbuf[2].surface, 0, 70, 756, 500);
    const Rect_3th songs = Centre(Super_Slide_Rect(kResultSongs));
    struct Case {
        const char* what;
        // The cases build on one another, as the page is not reset between them: it stays 0, goes
        // to 1, back to 0, and then wraps to 2.
        int dx, dy, page;
    } cases[] = {{"20 px", -20, 0, 0}, {"40 px left", -40, 0, 1}, {"40 px right", 40, 0, 0}, {"again right", 40, 0, 2}};
    for (const Case& c : cases) {
        Drag(songs, c.dx, c.dy);
        EXPECT_EQ(g_Ssong_CURpage, c.page) << c.what;
        EXPECT_FALSE(Super_Search_page_Slide(1)) << c.what;
    }
    Drag(Centre(Super_Slide_Rect(kResultSingers)), 0, -40);
    EXPECT_EQ(VGA_SingerCurrent_Page, 1);
    EXPECT_EQ(g_Ssong_CURpage, 2) << "the songs keep their page";
    EXPECT_EQ(Copy(g_tmp_tbuf[2].surface, 0, 70, 756, 500), clean) << "the clean background is no scratch";
    Turn(9, {2, 680, 1, 1});  // outside: close
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
    // Compares rows 100 to 649 only, which leaves out the strips at the top and bottom of the
    // screen.
    EXPECT_EQ(Copy(g_surface_tbuf, 0, 100, 1280, 550), std::vector<uint32_t>(main_screen_.begin() + 100 * 1280,
                                                                            main_screen_.begin() + 650 * 1280))
        << "the main page is back under the panel";
}

// The wheel pages the area under the pointer only; the page bar picks the page under the finger.
TEST_F(SuperSearchPanels, WheelAndPageBar) {
    // 65 matches make six full pages and one of 5 rows.
    Build(65);  // 7 pages
    Open();
    SearchZh();
    ASSERT_EQ(g_Ssong_TTpage, 7);
    // A wheel step arrives as a key code while the pointer has no button down, so the code is set
    // before the turn.
    g_keyflag = 181;
    Turn(0, Centre(search.icon_d[kResultSongs]));
    EXPECT_EQ(g_Ssong_CURpage, 1);
    EXPECT_EQ(VGA_SingerCurrent_Page, 0);
    Turn(0, {40, 300, 1, 1});  // over neither area
    EXPECT_EQ(g_Ssong_CURpage, 1);
    EXPECT_EQ(VGA_SingerCurrent_Page, 0);
    g_keyflag = 178;
    Turn(0, Centre(search.icon_d[kResultSingers]));
    EXPECT_EQ(VGA_SingerCurrent_Page, 1);
    EXPECT_EQ(g_Ssong_CURpage, 1);
    // Cleared so that the taps below are not taken for further wheel steps.
    g_keyflag = 0;
    const Rect_3th bar = search.icon_c[7];
    ASSERT_EQ(bar.w, 300);
    // The bar is 300 pixels wide for 7 pages. At its middle 150 * 7 / 300 is 3.5, which is cut
    // down to page 3.
    Tap({bar.x + 150, bar.y + bar.h / 2, 1, 1});
    EXPECT_EQ(g_Ssong_CURpage, 3);
    EXPECT_EQ(g_Ssong_CURlimit, 10);
    // The first 65 records all match, so the first row of page 3 is simply record 30.
    EXPECT_EQ(g_Search_result[0], 30) << "page 3 begins with the 31st match";
    Tap(Centre(search.icon_d[15]));
    ASSERT_EQ(g_Ssong_CURpage, 4);
    // The same point again, now from page 4. The page comes from the finger's position alone, not
    // from where the bar was last touched.
    Tap({bar.x + 150, bar.y + bar.h / 2, 1, 1});
    EXPECT_EQ(g_Ssong_CURpage, 3) << "the bar picks its page after the buttons paged";
}

}  // namespace
