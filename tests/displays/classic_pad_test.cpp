// The classic list screens' page operations and input pads: what a touch hits
// (rows, page buttons and bar, icons, back, pad keys, candidates and tabs), the
// input each key types within its limits, the pad switch, and the handwriting
// pad's pen capture, completion check and candidates.
#include <gtest/gtest.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "font_maker.h"
#include "host_control.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/songlist_3th.h"
#include "pictures.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "touch_fixture.h"
#include "vga/classic.h"
#include "vga_rig.h"
#include "written_trace.h"

namespace {

constexpr uint32_t kBg = 0xFF204060;   // list background (three.pcx)
constexpr uint32_t kPadPicture = 0xFF553311;
// Reads one pixel of the 1280-pixel-wide work surface at row y, column x. There is no range check,
// so a test must keep x and y on the surface.
uint32_t Work(int x, int y) { return g_tbuf[size_t(y) * 1280 + size_t(x)]; }

std::string G(const char* utf8) { return kx20font::Encode(utf8, "GBK"); }
// Packs a two-byte GBK character with its lead byte in the low half, the layout g_wResult is
// filled with here. For 中, bytes D6 D0, this gives 0xD0D6. A string of several characters yields
// just the first, and the argument must not be empty.
uint16_t Code(const char* utf8) {
    const std::string g = G(utf8);
    return uint16_t(uint8_t(g[0]) | uint8_t(g[1]) << 8);
}
// The length search is bounded by the buffer, so an input that lost its terminating 0 fails a
// comparison instead of reading on past the array.
std::string Input() { return std::string(g_VGA_Spare_Input, strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input)); }
// Zeroes the whole buffer first, so no bytes of a longer earlier input remain behind the new one.
// At most size minus one bytes are copied, which keeps a terminating 0; a longer string is cut
// without notice.
void SetInput(const std::string& s) {
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memcpy(g_VGA_Spare_Input, s.data(), std::min(s.size(), sizeof g_VGA_Spare_Input - 1));
}

// Puts the classic list's global state into a known condition before each test: twenty songs, a
// plain background, handwriting pad, empty input, all keys live, one page, no press. The tests
// then change just the globals they are about. Hit goes through the hit-test, Key skips it and
// hands an item number straight to the action.
class ClassicPad : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        vtest::Fill(g_tmp_tbuf[4], kBg);
        // These pixels are written through the CPU pointer, so the flush after the loop is needed
        // before surface operations work on the same memory.
        for (size_t i = 0; i < 1280u * 720u; ++i) g_tbuf[i] = kBg;
        NEXUS_Surface_Flush(g_surface_tbuf);
        for (int k = 0; k < 20; ++k) {
            SongData d{};
            // Records are padded with blanks, not zeros, so each field not set below reads as
            // blank text.
            memset(&d, ' ', sizeof d);
            char number[12];
            // Gives "00010000" to "00010019". The text is exactly eight characters, and the copy
            // below takes those eight without the terminating 0, as the field is blank-padded.
            snprintf(number, sizeof number, "%08d", 10000 + k);
            memcpy(d.number, number, 8);
            d.name[0] = 'S';
            // All songs share the initial S, so the letter mask of a rebuilt list has a single
            // live letter; the pad switch test relies on it.
            d.song_spelling[0] = 'S';
            d.language = '1';
            songs_.push_back(d);
        }
        catalogue_.emplace(songs_);
        // The key box tables are process-wide, so they are kept here for TearDown to put back
        // before another test sees them.
        memcpy(spare_, VGA_Spare, sizeof spare_);
        memcpy(number_, VGA_Number, sizeof number_);
        // The skin's letter and digit keys: letters seven a row, digits in one row.
        for (int k = 0; k < 26; ++k) {
            // Key k sits in column k % 7 and row k / 7. For s, k = 18, that is column 4 and row 2:
            // x = 880 + 216 = 1096 and y = 290 + 110 = 400, which is why a touch at 1100,420 hits
            // s.
            const int x = 880 + 54 * (k % 7), y = 290 + 55 * (k / 7);
            // A box is left, top, right, bottom. The step is one more than the box's extent, so
            // neighbouring keys share no coordinate: one ends at x 933, the next begins at 934.
            const int16_t b[4] = {int16_t(x), int16_t(y), int16_t(x + 53), int16_t(y + 53)};
            memcpy(VGA_Spare[k], b, sizeof b);
        }
        for (int k = 0; k < 10; ++k) {
            // Ten boxes 36 apart. The last one spans x 1204 to 1239, so the touch at 1210,420
            // lands on the key after 9.
            const int16_t b[4] = {int16_t(880 + 36 * k), 400, int16_t(880 + 36 * k + 35), 440};
            memcpy(VGA_Number[k], b, sizeof b);
        }
        g_current_search_type = 0;
        g_VGA_Current_Language = 0;
        g_search_singer_flag = 0;
        g_vga_navigation_flag = 0;
        SetInput("");
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        g_handwrite_words_count = 0;
        g_handwrite_words_page_flag = 0;
        for (uint16_t& c : g_wResult) c = 0;
        // A set bit means a live key. With all bits set nothing is grey, and a test greys a key by
        // clearing its bit.
        g_spare_mask_bit = g_bihua_mask_bit = g_words_mask_bit = g_number_mask_bit = g_korea_mask_bit = 0xFFFFFFFF;
        g_vga_preview_flag = 0;
        g_page_bar_flag = 0;
        g_show_bar_page_all = 1;
        VGA_SongCLimit = 9;
        VGA_SongTPage = 1;
        g_item_index_bak = -1;
        g_item_range_bak = -1;
        g_begin_slide_flag = 0;
        g_slide_flag = -1;
        g_DataIndex = 0;
        g_stroke_flag = 0;
        g_save_back = 0;
        oldx = oldy = 0;
        // The writing area as left, top, right, bottom. Points count from 5 pixels inside it, that
        // is x 884 to 1259 and y 363 to 580, the limits the pen tests probe.
        hand_x1 = 879, hand_y1 = 358, hand_x2 = 1264, hand_y2 = 585;
        mdata[0] = 0;
        g_cur_mousex = 1200;
        g_cur_mousey = 680;
    }
    // Undoes what would leak into other tests, including the clock speed, which the pen and touch
    // tests lower. Derived fixtures restore their own globals first and then call this.
    void TearDown() override {
        memcpy(VGA_Spare, spare_, sizeof spare_);
        memcpy(VGA_Number, number_, sizeof number_);
        ctest_classic::ForgetScreens();
        catalogue_.reset();
        VGA_SongListCount = 0;
        g_vga_navigation_flag = 0;
        g_DataIndex = 0;
        g_stroke_flag = 0;
        g_save_back = 0;
        mdata[0] = 0;
        SetInput("");
        Host_SetClockSpeed(1000);
    }
    // One turn's hit-test at x, y (pressed or not).
    static std::pair<int, int> Hit(int x, int y, bool pressed = false) {
        mdata[0] = pressed ? 9 : 0;
        ctest_classic::Hit(KX20_VGA_Song_List_Page_Operation, x, y);
        mdata[0] = 0;
        return {g_item_range, g_item_index};
    }
    // A key of the song-name list (search type 2, the whole catalogue by name).
    static void Key(int item) { KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(item, 2); }

    boxtest::TempRoot root_;
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
    // Declared before catalogue_, so it is destroyed after the catalogue built from it.
    std::vector<SongData> songs_;
    // Optional so that SetUp can build it after filling songs_, and a derived fixture can replace
    // it with one over other songs.
    std::optional<dtest::CatalogueOf> catalogue_;
    int16_t spare_[26][4], number_[10][4];
};

// ---- Hit-test ---------------------------------------------------------------------

TEST_F(ClassicPad, HitTestFindsRowsButtonsIconsKeysAndTabs) {
    // Range 1 is the list: rows from 0, singer parts from 100, play-next from 11, favourite from
    // 20, lyric from 29, preview from 38, so row 2's favourite icon is 22. Range 2 is the pad:
    // word counts from 0, letters from 9, digits from 35, tabs from 45, strokes from 76. Korean
    // keys and candidates both start at 53, so 58 is Korean key 5 on one list and the back arrow
    // of the candidates on the other; the state decides.
    struct Case {
        const char* what;
        // Changes the fresh state for this case. Masks are read by bit: 0x17 lacks bit 3 and greys
        // stroke key 3, ~4u lacks bit 2 and greys c. Digit bits go by the digit, not the box: the
        // last box types 0 and is governed by bit 0.
        std::function<void()> state;
        int x, y, range, item;  // range 0: nothing
    } cases[] = {
        {"song part of row 0", [] {}, 121, 130, 1, 0},
        {"song part ends at x 439", [] {}, 439, 130, 1, 0},
        {"x 440 hits neither part", [] {}, 440, 130, 0, -1},
        {"singer part from x 441", [] {}, 441, 130, 1, 100},
        {"singer part ends at x 615", [] {}, 615, 500, 1, 108},
        {"a row past the page's rows", [] { VGA_SongCLimit = 3; }, 200, 500, 0, -1},
        {"page button of a one-page list", [] {}, 800, 80, 0, -1},
        {"next page button", [] { VGA_SongTPage = 2; }, 800, 570, 1, 10},
        {"play-next icon of row 1", [] {}, 60, 180, 1, 12},
        {"favourite icon of row 2", [] {}, 690, 230, 1, 22},
        {"preview icon of row 0", [] {}, 750, 140, 1, 38},
        {"lyric slot off the Korean list", [] {}, 640, 140, 0, -1},
        {"lyric slot of the Korean list", [] { g_current_search_type = 3, g_VGA_Current_Language = '6'; }, 640, 140,
         1, 29},
        {"only preview icons while a preview plays", [] { g_vga_preview_flag = 3; }, 750, 185, 1, 39},
        {"no row while a preview plays", [] { g_vga_preview_flag = 3; }, 200, 130, 0, -1},
        {"back", [] {}, 800, 40, 2, 74},
        {"clear", [] {}, 740, 40, 2, 50},
        {"delete", [] {}, 670, 40, 2, 51},
        {"blank on the handwriting pad", [] {}, 600, 40, 2, 52},
        {"no blank on the pinyin pad", [] { g_vga_navigation_flag = 2; }, 600, 40, 0, -1},
        {"no delete on the word-count pad", [] { g_vga_navigation_flag = 3; }, 670, 40, 0, -1},
        {"tab 2", [] {}, 1050, 250, 2, 47},
        {"the tab in use", [] {}, 900, 250, 0, -1},
        {"tab 4", [] {}, 1200, 250, 2, 49},
        {"tab 3 on the singer list", [] { g_search_singer_flag = 1; }, 1150, 250, 0, -1},
        {"tab 1 on the singer list", [] { g_search_singer_flag = 1; }, 980, 250, 2, 46},
        {"no row on the singer list", [] { g_search_singer_flag = 1; }, 200, 130, 0, -1},
        {"no tab on the Korean list", [] { g_current_search_type = 3, g_VGA_Current_Language = '6'; }, 1050, 250, 0,
         -1},
        {"Korean key 5", [] { g_current_search_type = 3, g_VGA_Current_Language = '6'; }, 930, 400, 2, 58},
        {"Korean key 13 greyed", [] { g_current_search_type = 3, g_VGA_Current_Language = '6', g_korea_mask_bit = 0x1FFF; },
         1160, 460, 0, -1},
        {"candidate 1 of six", [] { g_handwrite_words_count = 6; }, 1010, 310, 2, 54},
        {"next candidates of six", [] { g_handwrite_words_count = 6; }, 1240, 310, 2, 59},
        {"no candidate box with five", [] { g_handwrite_words_count = 5; }, 1010, 310, 0, -1},
        {"no arrow with five", [] { g_handwrite_words_count = 5; }, 900, 310, 0, -1},
        {"stroke key 3", [] { g_vga_navigation_flag = 1; }, 1000, 450, 2, 79},
        {"stroke key 3 greyed", [] { g_vga_navigation_flag = 1, g_bihua_mask_bit = 0x17; }, 1000, 450, 0, -1},
        {"letter key c", [] { g_vga_navigation_flag = 2; }, 1000, 310, 2, 11},
        {"letter key c greyed", [] { g_vga_navigation_flag = 2, g_spare_mask_bit = ~4u; }, 1000, 310, 0, -1},
        {"word count 5", [] { g_vga_navigation_flag = 3; }, 1050, 420, 2, 4},
        {"digit key after 9 types 0", [] { g_vga_navigation_flag = 4; }, 1210, 420, 2, 44},
        {"digit key 0 by bit 0", [] { g_vga_navigation_flag = 4, g_number_mask_bit = 0x3FE; }, 1210, 420, 0, -1},
        {"digit key 1 by bit 1", [] { g_vga_navigation_flag = 4, g_number_mask_bit = 0x001; }, 890, 420, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture is set up and torn down by hand around each case, since a case may change
        // the pad, list type, masks or preview state. The case's state must come after SetUp,
        // which would overwrite it.
        SetUp();
        c.state();
        EXPECT_EQ(Hit(c.x, c.y), (std::pair{c.range, c.item}));
        // The flag must follow the hit in both directions: 1 when something is under the pointer,
        // 0 when nothing is.
        EXPECT_EQ(int(g_chang_mouse_flag), c.range != 0 ? 1 : 0);
        TearDown();
    }
}

// The bar: a press inside it (nothing hit at the press) starts a drag that
// shows the page under the finger; the drag goes on outside the bar; the
// release jumps there. A one-page list has no bar.
TEST_F(ClassicPad, PageBarDragShowsThePageAndTheReleaseJumps) {
    // Four pages of nine rows, matching the list count of 36 set below.
    g_show_bar_page_all = 4;
    VGA_SongTPage = 4;
    VGA_SongListCount = 36;
    // Points at the live table, with b[1] the bar's top and b[3] its bottom, so the positions
    // below follow the bar wherever it lies.
    const int16_t* b = g_page_bar_range;
    EXPECT_EQ(Hit(830, b[1] + 10, true), (std::pair{0, -1})) << "within 15 px of the bar's top";
    EXPECT_EQ(Hit(830, b[1] + 16, true), (std::pair{2, 75}));
    EXPECT_EQ(g_page_bar_flag, 1);
    EXPECT_EQ(g_show_bar_page_each, 0);
    g_item_index_bak = -2;  // the press hit nothing the driver kept
    g_item_range_bak = -2;
    const int span = b[3] - b[1];
    // The page comes from the position's share of the bar's height, counted from 0. One pixel past
    // three quarters falls in the last of the four pages, page 3; the added pixel keeps integer
    // division from leaving the point just short of the border.
    EXPECT_EQ(Hit(900, b[1] + span * 3 / 4 + 1, true), (std::pair{2, 75})) << "the drag goes on beside the bar";
    EXPECT_EQ(g_show_bar_page_each, 3);
    EXPECT_EQ(Hit(900, b[3] + 40, true), (std::pair{2, 75}));
    EXPECT_EQ(g_show_bar_page_each, 3) << "past the bar: the last page";
    // Just past half the height is page 2 of 0 to 3. The action reads the pointer's height itself,
    // so it is set here directly.
    g_cur_mousey = b[1] + span / 2 + 1;
    Key(75);
    EXPECT_EQ(VGA_Current_Page, 2);
    EXPECT_EQ(g_show_bar_page_each, 2);

    // Ends the drag by hand. Otherwise the next press would count as its continuation and the
    // one-page case would test nothing.
    g_page_bar_flag = 0;
    g_item_index_bak = -1;
        g_item_range_bak = -1;
    g_show_bar_page_all = 1;
    EXPECT_EQ(Hit(830, b[1] + 100, true), (std::pair{0, -1})) << "one page";
    EXPECT_EQ(g_page_bar_flag, 0);
}

// ---- Editing ------------------------------------------------------------------------

// Keys typed one after the other from an input: the input afterwards.
TEST_F(ClassicPad, KeysEditTheInputWithinTheirLimits) {
    const std::string zhong = G("中"), guo = G("国");
    const std::string heng = G("一"), shu = G("丨");
    // Each case starts from an input, sends its items in order and compares the whole buffer text.
    // Letter k is item 9 + k, so 9 + 9 types j. Digit boxes start at 35: 35 + 2 types 3, 43 types
    // 9 and 44 types 0. A stroke glyph takes two bytes, so ten strokes fill 20 bytes.
    struct Case {
        const char* what;
        int pad;
        std::string from;
        std::vector<int> items;
        std::string to;
    } cases[] = {
        {"ten pinyin initials", 2, "abcdefghi", {9 + 9}, "abcdefghij"},
        {"an eleventh is refused", 2, "abcdefghij", {9 + 10}, "abcdefghij"},
        {"pinyin delete and clear", 2, "abc", {51, 51}, "a"},
        {"pinyin clear", 2, "abc", {50}, ""},
        {"pinyin delete on empty", 2, "", {51}, ""},
        {"an eighth digit", 4, "1234567", {35 + 2}, "12345673"},
        {"a ninth is refused", 4, "12345678", {35}, "12345678"},
        {"the key after 9 types 0", 4, "", {43, 44}, "90"},
        {"digit delete", 4, "12", {51}, "1"},
        {"the tenth stroke", 1, [&] { std::string s; for (int i = 0; i < 9; ++i) s += heng; return s; }(), {77},
         [&] { std::string s; for (int i = 0; i < 9; ++i) s += heng; return s + shu; }()},
        {"an eleventh stroke is refused", 1, [&] { std::string s; for (int i = 0; i < 10; ++i) s += heng; return s; }(),
         {76}, [&] { std::string s; for (int i = 0; i < 10; ++i) s += heng; return s; }()},
        {"a stroke after 19 bytes would leave no terminating 0", 1, std::string(19, 'x'), {76}, std::string(19, 'x')},
        {"stroke delete takes a glyph", 1, heng + shu, {51}, heng},
        {"stroke delete with one byte", 1, "x", {51}, "x"},
        {"handwriting delete takes a GBK character", 0, "ab" + zhong, {51}, "ab"},
        {"handwriting delete takes an ASCII byte", 0, zhong + "a", {51}, zhong},
        {"a blank after text", 0, zhong, {52}, zhong + " "},
        {"no blank on an empty input", 0, "", {52}, ""},
        {"a blank up to 20 bytes", 0, std::string(19, 'a'), {52, 52}, std::string(19, 'a') + " "},
        {"handwriting clear", 0, zhong + guo, {50}, ""},
        {"a key of another pad", 2, "ab", {76, 35, 0}, "ab"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Pad and input are all that is set per case; the other state carries over from the single
        // SetUp. The pad matters because the same item number means different things, or nothing,
        // on another pad.
        g_vga_navigation_flag = c.pad;
        SetInput(c.from);
        for (int item : c.items) Key(item);
        EXPECT_EQ(Input(), c.to);
    }
}

// A stroke key writes two texts at once: the glyph into the shown input and a digit into
// g_VGA_Bihua_Input. The digit is the item minus 75, so 76, 80 and 78 give 1, 5 and 3. The two
// must stay in step.
TEST_F(ClassicPad, StrokeKeysWriteTheirDigitAndWordCountHoldsForOneBuild) {
    g_vga_navigation_flag = 1;
    for (int item : {76, 80, 78}) Key(item);
    EXPECT_EQ(Input(), G("一乛丿"));
    EXPECT_EQ(std::string(g_VGA_Bihua_Input, 3), "153");

    g_vga_navigation_flag = 3;
    Key(2);
    // The word count is held as a character, '1' plus the item: item 2 gives '3'. The value 0, not
    // '0', stands for no filter.
    EXPECT_EQ(g_words_count, '3');
    Key(50);
    EXPECT_EQ(g_words_count, 0) << "the next key drops the filter";
}

// Candidates: the first appended; a chosen one replaces the last character,
// also a full-width letter that went in as one ASCII byte; limits of 20 bytes
// for one-byte and 19 for two-byte characters; codes after the closing 0 are none.
TEST_F(ClassicPad, CandidatesAppendAndReplace) {
    const std::string zhong = G("中"), guo = G("国");
    // Full-width letters and digits have lead byte A3 and a second byte 0x80 above their ASCII
    // code: C1 gives 41, 'A', and B7 gives 37, '7'. They are recognised as two bytes but enter the
    // input as one.
    const uint16_t full_a = uint16_t(0xA3 | 0xC1 << 8), full_7 = uint16_t(0xA3 | 0xB7 << 8);
    // Item 0 takes the best code and appends it. Items from 53 choose a box: the index is the item
    // minus 53, plus five on the second page, so 54 there takes code 6. Replacing measures the
    // length after the last character is removed: from 20 bytes, 19 remain, which admits one more
    // byte but not two, and a refusal leaves the old character in place.
    struct Case {
        const char* what;
        std::vector<uint16_t> codes;  // the recognition, without its closing 0
        std::string from;
        std::vector<int> items;
        int page_flag;
        std::string to;
    } cases[] = {
        {"the best candidate", {Code("中"), Code("国")}, "ab", {0}, 0, "ab" + zhong},
        {"a full-width letter as ASCII", {full_a}, "x", {0}, 0, "xA"},
        {"a full-width digit as ASCII", {full_7}, "", {0}, 0, "7"},
        {"a chosen candidate replaces the best", {Code("中"), Code("国")}, "a", {0, 54}, 0, "a" + guo},
        {"it replaces a full-width letter's byte", {full_a, Code("国")}, zhong, {0, 54}, 0, zhong + guo},
        {"a letter replaces a character", {Code("中"), full_a}, "", {0, 54}, 0, "A"},
        {"one byte at 19", {full_a}, std::string(19, 'a'), {0}, 0, std::string(19, 'a') + "A"},
        {"one byte at 20 refused", {full_a}, std::string(20, 'a'), {0}, 0, std::string(20, 'a')},
        {"two bytes at 18", {Code("中")}, std::string(18, 'a'), {0}, 0, std::string(18, 'a') + zhong},
        {"two bytes at 19 refused", {Code("中")}, std::string(19, 'a'), {0}, 0, std::string(19, 'a')},
        {"replacing at 20 with one byte", {full_a, full_7}, std::string(20, 'a'), {54}, 0, std::string(19, 'a') + "7"},
        {"replacing at 20 with two bytes refused", {full_a, Code("国")}, std::string(20, 'a'), {54}, 0,
         std::string(20, 'a')},
        {"candidate of the second page", {1, 2, 3, 4, 5, Code("中"), Code("国")}, "", {54}, 1, guo},
        {"no candidate past the closing 0", {Code("中")}, "a", {55}, 0, "a"},
        {"no recognition", {}, "a", {0}, 0, "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With these leftovers a stale code is a valid character, not 0. In the case of item 55,
        // code 2 is 人 behind the closing 0 at code 1, so a check of that code alone would wrongly
        // accept it.
        for (uint16_t& w : g_wResult) w = Code("人");  // an earlier recognition's codes
        for (size_t i = 0; i < c.codes.size(); ++i) g_wResult[i] = c.codes[i];
        // Written after the codes, so the recognition ends here whatever lies behind it. With no
        // codes this is entry 0, and even the best candidate is missing.
        g_wResult[c.codes.size()] = 0;
        g_handwrite_words_count = int(c.codes.size());
        g_handwrite_words_page_flag = c.page_flag;
        g_vga_navigation_flag = 0;
        SetInput(c.from);
        for (int item : c.items) Key(item);
        EXPECT_EQ(Input(), c.to);
    }
}

// On the Korean list a key replaces the whole input instead of adding to it, so "abc" gives way to
// one two-byte syllable. The list type takes precedence over the pad flag, which is set to the
// pinyin pad here.
TEST_F(ClassicPad, KoreanKeysTypeOneSyllable) {
    g_current_search_type = 3;
    g_VGA_Current_Language = '6';
    g_vga_navigation_flag = 2;
    SetInput("abc");
    Key(53 + 13);
    EXPECT_EQ(Input(), std::string("\xC7\xCF"));
    Key(53 + 1);
    EXPECT_EQ(Input(), std::string("\xB3\xAA"));
    Key(9);  // a pinyin key means nothing here
    EXPECT_EQ(Input(), std::string("\xB3\xAA"));
    Key(50);
    EXPECT_EQ(Input(), "");
}

// CountEsc is installed as the screen's back procedure and has no object to keep results in, so it
// records the number of calls and the last argument here. The test resets both first.
int g_esc_calls, g_esc_arg;
void CountEsc(int arg) {
    ++g_esc_calls;
    g_esc_arg = arg;
}

// Back leaves through the screen's back procedure, not while a finger slide runs.
TEST_F(ClassicPad, BackLeavesUnlessAFingerSlides) {
    g_esc_calls = 0;
    g_esc_arg = -1;
    KX20_ESC_PROC = CountEsc;
    // The same item is sent twice with just this flag changed, so the missing call can be put down
    // to the slide.
    g_begin_slide_flag = 1;
    Key(74);
    EXPECT_EQ(g_esc_calls, 0);
    g_begin_slide_flag = 0;
    Key(74);
    EXPECT_EQ(g_esc_calls, 1);
    EXPECT_EQ(g_esc_arg, 1);
    // Without a procedure the back key must do nothing. Clearing it also keeps CountEsc from
    // staying installed for later tests.
    KX20_ESC_PROC = nullptr;
    Key(74);
    EXPECT_EQ(g_esc_calls, 1);
}

// ---- Pad switch -------------------------------------------------------------------

// A tab empties the input and the candidates, draws the new pad's keys from
// its sheet (grey where the rebuilt list's mask says) and lights the new tab.
TEST_F(ClassicPad, PadSwitchDrawsTheNewPadAndItsTab) {
    // The skin's sheets must exist before the tab is pressed, because the switch loads the new
    // pad's sheet.
    ASSERT_TRUE(kx20pictures::WriteClassicSkin(VGA_Skin_Number()));
    // A plain colour that differs from the background, so one pixel of a tab tells whether its
    // light is drawn.
    for (int t = 0; t < 5; ++t) vtest::Fill(g_others_nav_light[t], 0xFFE0C000u);
    g_vga_navigation_flag = 0;
    SetInput("abc");
    g_handwrite_words_count = 3;
    // Leaves an unfinished trace behind, to show that the switch drops it along with the input and
    // candidates.
    g_DataIndex = 6;
    Key(47);
    EXPECT_EQ(g_vga_navigation_flag, 2);
    EXPECT_EQ(Input(), "");
    EXPECT_EQ(g_DataIndex, 0);
    EXPECT_EQ(g_handwrite_words_count, 0);
    EXPECT_EQ(g_show_song_list_num_flag, 0);
    ASSERT_NE(g_malloc_point, nullptr) << "the letter sheet stays in memory";
    // Every song begins with S: only that initial narrows the list.
    ASSERT_EQ(g_spare_mask_bit >> 18 & 1, 1u);
    ASSERT_EQ(g_spare_mask_bit & 1, 0u);
    // The key pictures: frame k of the sheet for key k, frame 26 + k for a grey one.
    auto key = [](int k) { return Work(VGA_Spare[k][0] + 26, VGA_Spare[k][1] + 26); };
    const uint32_t letters = kx20pictures::kClassicPadLetters;
    EXPECT_EQ(key(18), kx20pictures::ClassicPadColour(letters, 18));
    // The letter a is key 0 and grey, so its picture is frame 26 + 0. The live s above uses its
    // plain frame 18.
    EXPECT_EQ(key(0), kx20pictures::ClassicPadColour(letters, 26));
    EXPECT_EQ(key(25), kx20pictures::ClassicPadColour(letters, 26 + 25));
    // The last letter row ends at y = 290 + 3 * 55 + 53 = 508, so this point lies below the keys.
    EXPECT_EQ(Work(1250, 580), kBg) << "the pad outside its keys is the list background";
    const int16_t* lit = VGA_Navigation_Light[2];
    EXPECT_EQ(Work(lit[0] + 5, lit[1] + 5), 0xFFE0C000u);
    const int16_t* old = VGA_Navigation_Light[0];
    EXPECT_EQ(Work(old[0] + 5, old[1] + 5), kBg) << "the old tab's light is gone";

    // Tab t is item 45 + t, so this is the digit pad, the fourth. The list's number flag goes on
    // with it, and the pinyin tab's light must give way to background.
    Key(49);
    EXPECT_EQ(g_show_song_list_num_flag, 1);
    EXPECT_EQ(g_vga_navigation_flag, 4);
    EXPECT_EQ(Work(lit[0] + 5, lit[1] + 5), kBg);
}

// A missing sheet is reported and the keys still work by their boxes.
TEST_F(ClassicPad, PadSwitchWithoutItsSheetKeepsWorking) {
    // The report goes to standard output, so the switch runs under capture. The test writes no
    // skin first, hence the sheet cannot be opened.
    testing::internal::CaptureStdout();
    Key(47);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("data/spare.dat open error"), std::string::npos) << out;
    EXPECT_EQ(g_vga_navigation_flag, 2);
    // Finds s by its box alone, then types it by the item the hit-test returned.
    EXPECT_EQ(Hit(1100, 420), (std::pair{2, 9 + 18}));
    Key(9 + 18);
    EXPECT_EQ(Input(), "s");
}

// ---- Pen -------------------------------------------------------------------------------

class ClassicPen : public ClassicPad {
  protected:
    void SetUp() override {
        ClassicPad::SetUp();
        // Set after the base SetUp. A speed of 1 is real time, so at 0.001 the test's own running
        // time hardly counts and a completion check depends on the stored time.
        Host_SetClockSpeed(0.001);  // a box millisecond lasts a second: the check sees the time set
        KX20_Create_Vga_Handwrite_Surface(0);
    }
    // The pointer pressed at x, y on the handwriting pad this turn.
    static void Press(int x, int y) {
        // One turn of the driver with the pointer down. Calls in a row without Lift are one
        // continuing stroke, and KX20_VGA_Proc_Handwrite_Mouse reads the point from these globals.
        g_cur_mousex = x;
        g_cur_mousey = y;
        mdata[0] = 9;
        KX20_VGA_Proc_Handwrite_Mouse();
        mdata[0] = 0;
    }
    // The finger lifted: the driver ends the stroke.
    static void Lift() {
        // The stroke flag is 0 with no stroke, 1 while one runs and 2 once it has ended. A stroke
        // that already ended at the margin stays ended, and a lift without a stroke changes
        // nothing.
        if (g_stroke_flag == 1) g_stroke_flag = 2;
    }
    // Reads from the start of the buffer regardless of g_DataIndex, because completing a trace
    // resets the index but leaves the values to be inspected. The caller gives the number of
    // values.
    static std::vector<int16_t> Trace(int n) { return std::vector<int16_t>(g_HandDataStart, g_HandDataStart + n); }
};

TEST_F(ClassicPen, TwoStrokesAreStoredWithTheirEndsWhenRecognised) {
    for (auto [x, y] : {std::pair{900, 400}, {910, 402}, {920, 404}}) Press(x, y);
    Lift();
    for (auto [x, y] : {std::pair{950, 450}, {960, 452}, {970, 454}}) Press(x, y);
    Lift();
    // Two strokes of three points are 12 values, plus the pair -1, 0 between them. The second
    // stroke's end is not stored at the lift; the completion adds -1, 0 and the closing -1, -1,
    // which makes 18.
    EXPECT_EQ(g_DataIndex, 14);
    // Moves the stored time two seconds back, beyond the one-second pause that completes a trace,
    // so the test need not wait.
    g_handwrite_timeout = int64_t(Host_MonotonicMs()) - 2000;
    KX20_Check_HandWrite_Time();
    EXPECT_EQ(Trace(18), (std::vector<int16_t>{900, 400, 910, 402, 920, 404, -1, 0, 950, 450, 960, 452, 970, 454, -1,
                                               0, -1, -1}));
    EXPECT_EQ(g_DataIndex, 0);
    EXPECT_EQ(g_stroke_flag, 0);
}

TEST_F(ClassicPen, PointsCountOnlyInsideTheMargin) {
    // Pairs of neighbouring points at each of the four edges, one outside and one inside. The
    // outside point runs first, before ink from its neighbour could reach it.
    struct Case {
        int x, y;
        bool stored;
    } cases[] = {{883, 400, false}, {884, 400, true}, {1260, 400, false}, {1259, 400, true},
                 {900, 362, false}, {900, 363, true}, {900, 581, false}, {900, 580, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        // Each case starts a trace of its own; otherwise the index would grow from case to case
        // and an end mark might be added.
        g_DataIndex = 0;
        g_stroke_flag = 0;
        Press(c.x, c.y);
        EXPECT_EQ(g_DataIndex, c.stored ? 2 : 0);
        if (c.stored) {
            EXPECT_EQ(Trace(2), (std::vector<int16_t>{int16_t(c.x), int16_t(c.y)}));
        }
        EXPECT_EQ(Work(c.x, c.y) == 0xFFFFFFFFu, c.stored) << "ink";
    }
}

TEST_F(ClassicPen, LeavingThePadAndComingBackGivesTwoStrokes) {
    Press(900, 400);
    Press(920, 400);
    Press(870, 400);  // across the margin, still pressed
    EXPECT_EQ(g_stroke_flag, 2);
    Press(960, 420);
    // Two points give 4 values, the end mark 2 and the re-entry point 2. The point outside the pad
    // is not stored.
    EXPECT_EQ(g_DataIndex, 8);
    EXPECT_EQ(Trace(8), (std::vector<int16_t>{900, 400, 920, 400, -1, 0, 960, 420}));
    EXPECT_EQ(Work(910, 401), 0xFFFFFFFFu) << "the first stroke's segment";
    // The middle of a line from 920,400 to 960,420 would be 940,410, so ink here would mean the
    // two strokes had been joined.
    EXPECT_EQ(Work(940, 411), kBg) << "the segment after re-entry starts at the re-entry point";
    // A release between two presses joins them by no ink either.
    Lift();
    Press(1000, 500);
    // Again the middle of the gap, between 960,420 and 1000,500.
    EXPECT_EQ(Work(980, 460), kBg);
}

TEST_F(ClassicPen, CompleteAfterMoreThanASecondOrAFullTrace) {
    Press(900, 400);
    // The decision against the time stored, retried should the box clock tick in between.
    auto due_after = [](int64_t ms) {
        for (;;) {
            const uint32_t before = Host_MonotonicMs();
            // Signed 64-bit arithmetic, so a clock reading smaller than ms gives a negative time
            // instead of wrapping round.
            g_handwrite_timeout = int64_t(before) - ms;
            const bool due = Handwrite_Trace_Due();
            if (Host_MonotonicMs() == before) return due;
        }
    };
    EXPECT_FALSE(due_after(1000));
    EXPECT_TRUE(due_after(1001));
    EXPECT_FALSE(due_after(0));

    // Writing on: 1020 points fill the 2040 values; the next is inked but not stored.
    g_DataIndex = 0;
    // The loop ends on the index, so the points must all count: x stays in 900 to 1199 and y in
    // 400 to 549, inside the margin. There is no lift, so no end marks use up values.
    for (int i = 0; g_DataIndex < 2040; ++i) Press(900 + i % 300, 400 + i % 150);
    EXPECT_EQ(g_DataIndex, 2040);
    Press(1200, 550);
    EXPECT_EQ(g_DataIndex, 2040);
    EXPECT_EQ(Work(1200, 550), 0xFFFFFFFFu);
    // Zero milliseconds have passed, so the full buffer alone makes the trace due. The same age
    // was not due with a single point.
    EXPECT_TRUE(due_after(0)) << "a full trace at once";
    KX20_Check_HandWrite_Time();
    EXPECT_EQ(g_DataIndex, 0);
    // The four closing values go behind the 2040, at 2040 to 2043, so the buffer needs room for
    // 2044 values. Limiting the points to 2040 keeps that room.
    EXPECT_EQ(Trace(2044)[2040], -1);
    EXPECT_EQ(Trace(2044)[2043], -1);
}

// The recognition's candidates in the five boxes over the saved strip; boxes
// after the closing 0 show the strip only, whatever the codes left there.
TEST_F(ClassicPen, CandidatesShowOnTheSavedStrip) {
    ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"中国人"}));
    // Differs from the list background, so a restored strip can be told from a box merely cleared
    // to that background.
    constexpr uint32_t kStrip = 0xFF302010;
    for (int y = 290; y < 343; ++y)
        for (int x = 930; x < 1210; ++x) g_tbuf[size_t(y) * 1280 + size_t(x)] = kStrip;
    NEXUS_Surface_Flush(g_surface_tbuf);
    // Must come after the strip is painted and before the old candidate is drawn over it, since
    // what is on the surface now is what gets saved and put back later.
    Press(900, 400);  // the first point saves the pad and the strip
    EXPECT_EQ(g_save_back, 1);
    for (uint16_t& w : g_wResult) w = Code("人");
    g_wResult[0] = Code("中");
    g_wResult[1] = Code("国");
    g_wResult[2] = 0;
    g_handwrite_words_count = 2;
    for (int y = 290; y < 343; ++y)
        for (int x = 930; x < 1210; ++x) g_tbuf[size_t(y) * 1280 + size_t(x)] = 0xFF000000u;  // an old candidate
    NEXUS_Surface_Flush(g_surface_tbuf);
    Classic_Show_Candidates(0);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        const int16_t* b = VGA_Handwrite_Words[k];
        // The glyph is 32 by 32 and centred in its box, so this finds its top left corner.
        const int cx = b[0] + (b[2] - b[0] - 32) / 2, cy = b[1] + (b[3] - b[1] - 32) / 2;
        int ink = 0, strip = 0;
        for (int y = cy; y < cy + 32; ++y)
            for (int x = cx; x < cx + 32; ++x) {
                const uint32_t p = Work(x, y);
                // Counts untouched strip pixels and clearly yellow ones: red and green above F0,
                // blue below 10. Blended pixels at a glyph's edge fall in neither count, so a box
                // with a glyph is asked for a minimum of ink, while an empty one must be strip in
                // all 1024 pixels.
                if (p == kStrip) ++strip;
                else if ((p >> 16 & 0xFF) > 0xF0 && (p >> 8 & 0xFF) > 0xF0 && (p & 0xFF) < 0x10) ++ink;
            }
        if (k < 2) EXPECT_GT(ink, 20) << "a candidate in yellow";
        else EXPECT_EQ(strip, 32 * 32) << "an empty box";
    }
}


// ---- A trace written through touches --------------------------------------------------

// A list screen on the rig: its hit-test is the list pages' and its action
// that of the pad keys, on the song-name list.
void RigMouse() { KX20_VGA_Song_List_Page_Operation(); }
// Acts on pad items alone. A hit in range 1, such as a row or a page button, has no effect on this
// screen.
void RigProc() {
    if (g_item_range == 2) KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(g_item_index, 2);
}

// Drives the pad through kx20_proc_mouse, the driver's turn, instead of calling its functions
// directly. The driver finds the hit-test and action in the screen's procedure pointers, where
// RigMouse and RigProc are installed.
class ClassicPadTouch : public ClassicPad {
  protected:
    void SetUp() override {
        ClassicPad::SetUp();
        KX20_Create_Vga_Handwrite_Surface(0);
        // Both settings are kept before DriverUp runs, so TearDown puts back the values from
        // before the rig.
        saved_setup_ = g_SetupData;
        saved_basic_ = g_basic_setting;
        ctest_classic::DriverUp();
        g_pip_status = 0;
        g_vga_picture_index = 3;
        DataX = DataY = int16_t(0xFFFF);
        DataFlag = DataFlag1 = DataFlag2 = 0;
        memset((void*)Box_Mouse, 0, 3);
        kx20_proc_mouse();  // the first turn installs the main screen; the rig's list replaces it
        KX20_CUR_PROC_MOUSE = RigMouse;
        KX20_CUR_PROC = RigProc;
        KX20_ESC_PROC = nullptr;
        songs_.clear();
        // Two of the five names begin with 中, so recognising it must narrow the list from five to
        // two.
        for (const char* name : {"中国", "中文", "十年", "门前", "我们"}) {
            SongData d{};
            memset(&d, ' ', sizeof d);
            memcpy(d.number, "20000000", 8);
            const std::string g = G(name);
            // Copies the GBK bytes without a terminating 0; the blanks set above end the name.
            memcpy(d.name, g.data(), g.size());
            d.language = '1';
            songs_.push_back(d);
        }
        catalogue_.reset();
        catalogue_.emplace(songs_);
        g_current_search_type = 2;
        // Builds the full list from the new catalogue, using the search type that RigProc passes,
        // so the later narrowing has a known start.
        VGA_Make_SongList(2, 0);
    }
    void TearDown() override {
        g_SetupData = saved_setup_;
        g_basic_setting = saved_basic_;
        ClassicPad::TearDown();
    }
    SetupData saved_setup_;
    BasicSetting saved_basic_;
};

TEST_F(ClassicPadTouch, ATraceWrittenThroughTouchesNarrowsTheListAfterASecond) {
    // At the fixture's usual speed of 1000 a real millisecond is a box second, so the gap between
    // two touches would already complete the trace.
    Host_SetClockSpeed(1);  // the strokes follow each other as a writer's do
    ASSERT_EQ(VGA_SongListCount, 5);
    // The character for "middle", fitted into the pad's writing area.
    const auto strokes = dtest::WrittenStrokes(0xD6, 0xD0, 0, 960, 375, 190);
    int last_x = 0, last_y = 0;
    for (const auto& stroke : strokes) {
        for (const auto& p : stroke) {
            last_x = p.first, last_y = p.second;
            ctest_classic::Touch(last_x, last_y);
        }
        // The lift is sent at the last point touched, so it adds no new position to the stroke.
        ctest_classic::Touch(last_x, last_y, true);  // the finger lifts
    }
    // The lift between strokes must not complete the trace, which a character of one stroke could
    // not show.
    ASSERT_GE(strokes.size(), 2u);
    const uint32_t written = Host_MonotonicMs();
    EXPECT_GT(g_DataIndex, 0);
    EXPECT_EQ(g_tbuf[size_t(last_y) * 1280 + size_t(last_x)], 0xFFFFFFFFu) << "the ink of the last point";
    EXPECT_EQ(VGA_SongListCount, 5) << "nothing recognised while writing";
    // Turns without touches until the pad publishes candidates.
    while (g_handwrite_words_count == 0 && Host_MonotonicMs() - written < 5000) {
        const uint32_t before = Host_MonotonicMs();
        kx20_proc_mouse();
        // A turn that publishes no candidates must leave the list alone: input, candidates and
        // narrowed list arrive in the same turn.
        if (g_handwrite_words_count == 0) {
            ASSERT_EQ(VGA_SongListCount, 5) << "narrowed after " << before - written << " ms";
            Host_SleepMs(10);
        } else {
            EXPECT_GT(int64_t(before) - int64_t(g_handwrite_timeout), 1000) << "recognised once the pen rested";
        }
    }
    ASSERT_GT(g_handwrite_words_count, 0);
    // The best candidate is typed without any key being pressed, and the list is searched with it.
    EXPECT_EQ(Input(), G("中"));
    EXPECT_EQ(VGA_SongListCount, 2) << "the two names beginning with it";
    EXPECT_EQ(g_DataIndex, 0);
    // The last point's pixel was ink before; recognition wipes the written strokes off the pad as
    // it empties the trace.
    EXPECT_NE(g_tbuf[size_t(last_y) * 1280 + size_t(last_x)], 0xFFFFFFFFu) << "the ink is gone";
}

// The arrows turn the candidate page with more than five candidates only;
// the boxes then show candidates 5.. and stay empty past the last one.
TEST_F(ClassicPen, CandidatePagesTurnWithMoreThanFive) {
    ASSERT_TRUE(vtest::SparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"中国人"}));
    // This first point saves the strip for all the page turns below, which draw over it again and
    // again.
    Press(900, 400);  // the strip saved as it is (the list background)
    for (uint16_t& w : g_wResult) w = Code("人");
    // Code 6 keeps 人 from the loop above, so the second page has two candidates. The codes from 8
    // on are 人 as well and would show if the closing 0 at 7 were passed over.
    g_wResult[5] = Code("中");
    g_wResult[7] = 0;
    // Counts the box's pixels that differ from the background. As the saved strip is plain
    // background, 0 means the box was restored and nothing drawn in it, with no trace of the page
    // before.
    auto inked = [](int k) {
        const int16_t* b = VGA_Handwrite_Words[k];
        int n = 0;
        for (int y = b[1]; y < b[3]; ++y)
            for (int x = b[0]; x < b[2]; ++x) n += Work(x, y) != kBg;
        return n;
    };
    g_handwrite_words_count = 5;
    Key(59);
    EXPECT_EQ(g_handwrite_words_page_flag, 0) << "five candidates have one page";
    g_handwrite_words_count = 7;
    Key(59);
    EXPECT_EQ(g_handwrite_words_page_flag, 1);
    EXPECT_GT(inked(0), 20) << "candidate 5";
    EXPECT_GT(inked(1), 20) << "candidate 6";
    EXPECT_EQ(inked(2), 0) << "past the closing 0";
    EXPECT_EQ(inked(4), 0);
    // Item 58 is the arrow back, 59 the arrow forward.
    Key(58);
    EXPECT_EQ(g_handwrite_words_page_flag, 0);
    EXPECT_GT(inked(4), 20) << "candidate 4 again";
}

}  // namespace
