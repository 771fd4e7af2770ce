// The layout coordinate file of a classic skin: the parser's rules, the file
// read with its prints, and the video window of the image set.
#include <gtest/gtest.h>
#include <string.h>

#include <array>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "pictures.h"
#include "vga/vga.h"

namespace {

template <size_t N>
void mark(int16_t (&table)[N][4]) {
    for (auto& e : table)
        for (int16_t& v : e) v = 7777;
}

void mark_all() {
    mark(VGA_FunctionButtons), mark(VGA_FunctionButtons1), mark(VGA_Main), mark(VGA_Singer), mark(VGA_Spare);
    mark(VGA_Language), mark(VGA_Lang1), mark(VGA_Advance), mark(VGA_Number), mark(VGA_Songtype), mark(VGA_Dance);
    mark(VGA_Top);
}

struct Entry {
    int16_t (*table)[4];
    int index;
    std::array<int16_t, 4> want;
};

std::array<int16_t, 4> at(const Entry& e) {
    return {e.table[e.index][0], e.table[e.index][1], e.table[e.index][2], e.table[e.index][3]};
}

const std::array<int16_t, 4> kUntouched = {7777, 7777, 7777, 7777};

}  // namespace

TEST(CoordinateFile, ParserRules) {
    const std::string long_name = "[" + std::string(128, 'c') + "]\n1 1 1 1\n";
    const std::string cut_name = "[common" + std::string(122, 'x') + "]\n2 2 2 2\n";
    const struct {
        const char* what;
        std::string text;
        std::vector<Entry> entries;
    } cases[] = {
        {"five digits split", "[common]\n12345 6 7\n", {{VGA_FunctionButtons, 0, {1234, 5, 6, 7}}}},
        {"signs not read", "[common]\n-20,-1 x3;40\n", {{VGA_FunctionButtons, 0, {20, 1, 3, 40}}}},
        {"rest of an entry's line skipped", "[top]\n1 2 3 4 5 6\n7 8 9 10\n",
         {{VGA_Top, 0, {1, 2, 3, 4}}, {VGA_Top, 1, {7, 8, 9, 10}}}},
        {"short line continues on the next", "[singer]\n1 2\n3 4\n5 6 7 8\n",
         {{VGA_Singer, 0, {1, 2, 3, 4}}, {VGA_Singer, 1, {5, 6, 7, 8}}}},
        {"CR LF", "[dance]\r\n1 2 3 4\r\n5 6 7 8\r\n", {{VGA_Dance, 0, {1, 2, 3, 4}}, {VGA_Dance, 1, {5, 6, 7, 8}}}},
        {"end inside main", "[main]\n1 2 3 4\n5 6 7", {{VGA_Main, 0, {1, 2, 3, 4}}, {VGA_Main, 1, kUntouched}}},
        {"end inside a name", "[lang1]\n1 2 3 4\n[numb", {{VGA_Lang1, 0, {1, 2, 3, 4}}, {VGA_Number, 0, kUntouched}}},
        {"six advance lines, four stored",
         "[advance]\n1 1 1 1\n2 2 2 2\n3 3 3 3\n4 4 4 4\n5 5 5 5\n6 6 6 6\n[spare]\n9 9 9 9\n",
         {{VGA_Advance, 3, {4, 4, 4, 4}}, {VGA_Spare, 0, {9, 9, 9, 9}}, {VGA_Spare, 1, kUntouched}}},
        {"unknown section skipped with its lines", "[extra]\n5 5 5 5\n[songtype]\n1 2 3 4\n",
         {{VGA_Songtype, 0, {1, 2, 3, 4}}, {VGA_Songtype, 1, kUntouched}}},
        {"names compared exactly", "[Common]\n5 5 5 5\n[common1] trailing words\n1 2 3 4\n",
         {{VGA_FunctionButtons, 0, kUntouched}, {VGA_FunctionButtons1, 0, {1, 2, 3, 4}}}},
        {"a 128-character name", long_name + "[language]\n3 3 3 3\n",
         {{VGA_FunctionButtons, 0, kUntouched}, {VGA_Language, 0, {3, 3, 3, 3}}}},
        {"a long name is cut, not matched", cut_name, {{VGA_FunctionButtons, 0, kUntouched}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        mark_all();
        VGA_Parse_Coordinate(c.text.data(), c.text.size());
        for (const Entry& e : c.entries) EXPECT_EQ(at(e), e.want) << "entry " << e.index;
    }
}

TEST(CoordinateFile, TheGeneratedFileFillsEveryTable) {
    const std::string text = kx20pictures::CoordinateFile(2);
    mark_all();
    VGA_Parse_Coordinate(text.data(), text.size());
    EXPECT_EQ(at({VGA_Main, 1249, {}}), (std::array<int16_t, 4>{9 * 120 + 8, 4 * 110 + 20, 100, 80}));
    EXPECT_EQ(at({VGA_Top, 6, {}}), (std::array<int16_t, 4>{6 * 120 + 8, 20, 100, 80}));
    EXPECT_EQ(at({VGA_Advance, 3, {}}), (std::array<int16_t, 4>{3 * 120 + 8, 20, 100, 80}));
    EXPECT_EQ(at({VGA_Number, 0, {}}), (std::array<int16_t, 4>{8, 20, 100, 80}));  // after advance's two extra lines
}

TEST(CoordinateFile, TheSkinsFileWithItsPrintsOrTheBuiltInLayout) {
    boxtest::TempRoot root;
    g_SetupData.VGA_BG = 0;
    VGA_BG[0] = 2;
    mark_all();
    memset(VGA_Pip_Position[0], 0, sizeof VGA_Pip_Position[0]);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadVGACoordinate(), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("/mnt/vod_tarn/kx20/img2/coordinate.txt"), std::string::npos);
    EXPECT_NE(out.find("Read the Coordinate.txt failue"), std::string::npos) << out;
    EXPECT_EQ(at({VGA_FunctionButtons, 0, {}}), kUntouched);
    EXPECT_EQ(VGA_Pip_Position[0][0], 438);  // set 2's window all the same
    EXPECT_EQ(VGA_Pip_Position[0][3], 232);

    const std::string text = "[common]\r\n1,2,3,4\r\n";
    root.write("/mnt/vod_tarn/kx20/img2/coordinate.txt", text);
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadVGACoordinate(), 0);
    out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("read coordinate.txt " + std::to_string(text.size()) + " bytes\n"), std::string::npos) << out;
    EXPECT_NE(out.find("common\n"), std::string::npos);
    EXPECT_NE(out.find("Read the Coordinate.txt ok"), std::string::npos);
    EXPECT_EQ(at({VGA_FunctionButtons, 0, {}}), (std::array<int16_t, 4>{1, 2, 3, 4}));

    // Set 1 gives its own window; other sets leave it.
    VGA_BG[0] = 1;
    ReadVGACoordinate();
    EXPECT_EQ(VGA_Pip_Position[0][0], 425);
    VGA_BG[0] = 3;
    VGA_Pip_Position[0][0] = 1;
    ReadVGACoordinate();
    EXPECT_EQ(VGA_Pip_Position[0][0], 1);
    VGA_Pip_Position[0][0] = 425;
    g_SetupData.VGA_BG = 1;
}
