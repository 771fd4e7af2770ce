// The singer query: every singer type and input kind, the pages of both
// interfaces and the pinyin and stroke key masks.
#include "query_test.h"

namespace {

using namespace query;

struct Singer {
    char category;
    std::string name, spelling;
};

// Fills the singer table directly instead of loading a file, so a singer's position in the list
// below is the index that the expected results name.
class SingerQuery : public songcat::Catalogue {
  protected:
    void SetUp() override {
        Catalogue::SetUp();
        write_dictionary();
        const std::vector<Singer> list = {
            {'1', G("王菲"), "WF"},   {'r', G("大山"), "DS"},   {'2', G("中国人"), "ZGR"}, {'s', "ABBA", "AB"},
            {'3', G("人月"), "RY"},   {'5', G("文"), "W"},      {'t', G("六"), "L"},       {'v', G("子"), "Z"},
            {'4', G("山"), "S"},      {'6', G("月"), "Y"},      {'u', G("周杰伦"), "ZJL"}, {'w', G("王"), "W"},
            {'7', G("杰"), "J"},      {'x', G("伦"), "L"},      {'8', G("人人人人人"), "RRRRR"},
            {'y', G("中"), "Z"},      {'9', G("山中"), "SZ"},   {'z', G("王王"), "WW"},
            {'A', G("王"), "W"},  // added after the stroke index was built
        };
        for (size_t i = 0; i < list.size(); ++i) {
            SingerData& s = g_SingerData[i];
            // Blanks pad short names and spellings as in a loaded record. The five characters of
            // singer 14 take 10 bytes and fill the name completely.
            memset(&s, ' ', sizeof s);
            s.code[0] = list[i].category;
            memcpy(s.code + 1, "001", 3);
            memcpy(s.name, list[i].name.data(), std::min<size_t>(list[i].name.size(), 10));
            memcpy(s.spelling, list[i].spelling.data(), std::min<size_t>(list[i].spelling.size(), 5));
        }
        // Song 15's row begins with stroke 3, right after singer 14's five 3s.
        g_TotalSong = 16;
        // The other songs begin with a different stroke. If a comparison ran past the end of
        // singer 14's row into this one, the input 333333 would wrongly match.
        for (int i = 0; i < g_TotalSong; ++i) g_SongData[i] = Record(Song{"00010001", G(i == 15 ? "人" : "中")});
        // The index is built while the count leaves out the last singer, and the count is raised
        // afterwards. Singer 18 therefore has no stroke row: he is found by pinyin or characters
        // but not by strokes, although 王 begins with stroke 1.
        g_TotalSinger = uint16_t(list.size() - 1);
        ASSERT_EQ(Get_SongStrokeData(), 0);
        g_TotalSinger = uint16_t(list.size());
        ResetInputs();
        g_SetupData.VGA_BG = 0;
    }
    static std::vector<int> listed() {
        return std::vector<int>(search_singer_result, search_singer_result + VGA_SingerListCount);
    }
};

// The kind is 0 for characters, 1 for strokes, 2 for pinyin, 3 for word count and 4 for number.
// The mask is the one the query must write; nullptr means that all six stay untouched.
struct Case {
    const char* what;
    char type;
    int kind;
    std::string input;    // stroke cases: the digits
    std::vector<int> listed;
    uint32_t* mask;
    uint32_t mask_value;
};

// A mask holds the keys that can follow the input. After "w" the spellings WF and WW leave f and
// w, while a plain W adds nothing. Strokes count one per character, its first, and stroke n sets
// bit n - 1: after "1", 王菲 and 王王 continue with 1 and 大山 with 2, giving bits 0 and 1. Input
// without a match may still write 0, as six strokes do, whereas six letters leave the mask alone.
std::vector<Case> Cases() {
    std::vector<int> all;
    for (int i = 0; i < 19; ++i) all.push_back(i);
    return {
        {"all singers", '8', 2, "", all, &g_spare_mask_bit, Letters("wdzarlsyj")},
        {"type 1: 1 and r", '1', 2, "", {0, 1}, &g_spare_mask_bit, Letters("wd")},
        {"type 2: 2 and s", '2', 0, "", {2, 3}, nullptr, 0},
        {"type 3: 3 5 t v", '3', 1, "", {4, 5, 6, 7}, &g_bihua_mask_bit, Bits({2, 3, 4})},
        {"type 4: 4 6 u w", '4', 2, "", {8, 9, 10, 11}, &g_spare_mask_bit, Letters("syzw")},
        {"type 5: 7 and x, pinyin", '5', 2, "l", {13}, &g_spare_mask_bit, 0},
        {"type 5 under characters", '5', 0, G("杰"), {12}, nullptr, 0},
        {"type 5 under strokes", '5', 1, "3", {13}, &g_bihua_mask_bit, 0},
        {"type 6: 8 and y", '6', 2, "", {14, 15}, &g_spare_mask_bit, Letters("rz")},
        {"type 7: 9 and z", '7', 2, "", {16, 17}, &g_spare_mask_bit, Letters("sw")},
        {"another type: itself and its letter", 'A', 2, "", {18}, &g_spare_mask_bit, Letters("w")},
        {"pinyin w", '8', 2, "w", {0, 5, 11, 17, 18}, &g_spare_mask_bit, Letters("fw")},
        {"capitals typed", '8', 2, "W", {}, &g_spare_mask_bit, 0},
        {"pinyin of 5 letters", '8', 2, "rrrrr", {14}, &g_spare_mask_bit, 0},
        {"pinyin of 6 letters", '8', 2, "rrrrrr", {}, nullptr, 0},
        {"characters", '8', 0, G("王"), {0, 11, 17, 18}, nullptr, 0},
        {"characters of 11 bytes", '8', 0, G("人人人人人") + "x", {}, nullptr, 0},
        {"strokes: no row for the singer added later", '8', 1, "1", {0, 1, 11, 12, 17}, &g_bihua_mask_bit,
         Bits({0, 1})},
        {"five strokes", '8', 1, "33333", {14}, &g_bihua_mask_bit, 0},
        {"six strokes match nothing", '8', 1, "333333", {}, &g_bihua_mask_bit, 0},
        {"number kind with text", '8', 4, "1", {}, nullptr, 0},
        {"word count kind with text", '8', 3, "1", {}, nullptr, 0},
        {"number kind, empty", '8', 4, "", all, nullptr, 0},
    };
}

TEST_F(SingerQuery, EveryTypeAndInputKind) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.what);
        ResetInputs();
        g_VGA_Current_Singer_Type = c.type;
        g_vga_navigation_flag = c.kind;
        if (c.kind == 1) {
            std::string glyphs;
            // The glyph is the same for each digit, so a match on stroke 3 can only come from the
            // digits.
            for (size_t i = 0; i < c.input.size(); ++i) glyphs += G("一");
            SetStrokes(c.input, glyphs);
        } else {
            SetInput(c.input);
        }
        // A leftover page number, to show that a new query goes back to the first page.
        VGA_SingerCurrent_Page = 2;
        VGA_Make_SingerList(0);
        EXPECT_EQ(listed(), c.listed);
        // Eight singers to a page, rounded up: 19 give 26 / 8 = 3 pages and an empty list gives 7
        // / 8 = 0.
        EXPECT_EQ(VGA_SingerTPage, int(c.listed.size() + 7) / 8);
        EXPECT_EQ(VGA_SingerCurrent_Page, 0);
        uint32_t* masks[] = {&g_spare_mask_bit, &g_bihua_mask_bit, &g_words_mask_bit, &g_number_mask_bit,
                             &g_korea_mask_bit, &g_tmp_mask_bit};
        // Checking all six also catches a query that writes the mask of another input kind.
        for (uint32_t* m : masks) EXPECT_EQ(*m, m == c.mask ? c.mask_value : kUntouched) << (m - masks[0]);
    }
}

TEST_F(SingerQuery, FirstStrokesOfTheNames) {
    for (auto& [text, cls] : std::vector<std::pair<const char*, char>>{{"菲", '1'}, {"山", '2'}, {"杰", '1'}}) {
        std::string g = G(text);
        // The table is indexed by the lead byte plus 256 times the trail byte and holds the stroke
        // class as a digit character.
        EXPECT_EQ(char(g_stroke[uint8_t(g[0]) + 256 * uint8_t(g[1])]), cls) << text;
    }
}

TEST_F(SingerQuery, PagesOfEitherInterface) {
    g_TotalSinger = 17;
    g_VGA_Current_Singer_Type = '8';
    // Interfaces 0 and 1 ignore the tile count and page by eight, so 17 singers need 3 pages.
    // Interface 2 pages by tiles: 16 need 2 pages, 17 need 1, and a count of zero or less must
    // give 0 pages instead of a division by zero.
    const struct {
        uint8_t interface_;
        int tiles, pages;
    } cases[] = {{0, 10, 3}, {1, 0, 3}, {2, 10, 2}, {2, 17, 1}, {2, 16, 2}, {2, 1, 17}, {2, 0, 0}, {2, -3, 0}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.interface_) << " " << c.tiles);
        g_SetupData.VGA_BG = c.interface_;
        singer.tiles = c.tiles;
        VGA_Make_SingerList(0);
        EXPECT_EQ(VGA_SingerListCount, 17);
        EXPECT_EQ(VGA_SingerTPage, c.pages);
    }
    // The tile count is a global that SetUp does not reset, so it is put back here.
    singer.tiles = 0;
    g_SetupData.VGA_BG = 0;
    g_TotalSinger = 0;
    VGA_Make_SingerList(0);
    EXPECT_EQ(VGA_SingerTPage, 0);
}

TEST_F(SingerQuery, KeyHighlightIsPutBack) {
    // Both indexes start at values other than -1, so the checks can tell that the query resets the
    // first and leaves the second as it was.
    g_old_light_index = 3;
    g_old_other_light_index = 2;
    g_VGA_Current_Singer_Type = '8';
    VGA_Make_SingerList(0);
    EXPECT_EQ(g_old_light_index, -1);
    EXPECT_EQ(g_old_other_light_index, 2);
}

}  // namespace
