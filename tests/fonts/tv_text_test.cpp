// The TV renderers on synthetic cells: pixel composition, clipping, the string
// walk, the traditional choice, Latin widths and the German message entry.
#include <gtest/gtest.h>

#include "box_state.h"
#include "font_rig.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

using namespace fonttest;

// Byte offset of a full cell in the 32-px Chinese file: 96 half cells of 512 bytes, then 1024
// bytes for each code from 0x8140 on. The codes are counted straight through, so 0x8141 lies at
// 49152 + 1024 = 50176.
long gbk32(uint16_t code) { return 96L * 512 + (long(code) - 0x8140) * 1024; }
// The same layout at 48 px, where a half cell is 24 x 48 = 1152 bytes and a full one 2304.
long gbk48(uint16_t code) { return 96L * 1152 + (long(code) - 0x8140) * 2304; }
// Half cells start at the blank, so 'A' (0x41) lies at 33 * 512 = 16896.
long half32(uint8_t c) { return (long(c) - 0x20) * 512; }

// Row bytes of the composition cell: ink 127, ink 1, empty 0, empty 128, edge 64, ink 64.
const int kRow[6] = {127, 1, 0, 128, 192, 64};

}  // namespace

// Draws one cell over three kinds of destination row. Ink replaces the pixel whatever was there,
// empty bytes leave it alone, and edge bytes (128 plus a level) mix the outline colour with what
// lies below.
TEST(TvText, PixelCompositionOverTransparentOpaqueAndTranslucentPixels) {
    fonttest::TvRig rig;
    SyntheticFile(rig.root(), "fnt32chs.txt", kChs32)
        .put(half32('A'), Cell(16, 32, [](int, int x) { return x < 6 ? kRow[x] : 0; }));
    Open_FNT();
    // Rows 11 and 12 get an opaque and a translucent colour, while row 10 stays 0. The text starts
    // at y 10, so its first three rows meet one kind each.
    for (int x = 0; x < 16; ++x) {
        rig.at(100 + x, 11) = 0xFF204060;
        rig.at(100 + x, 12) = 0x10204060;
    }
    show_str32(100, 10, 0xFFFFFFFF, 0xFF000000, "A");
    // Ink is 255 * level >> 7, so 127 gives 0xFD and 64 gives 0x7F. The edge of level 64 keeps
    // 63/128 of the old colour: 0x20 * 63 >> 7 = 0x0F. Its alpha is 2 * 64 = 0x80 over an empty
    // pixel and 0x10 + 0x40 = 0x50 over the translucent one.
    const uint32_t want[3][6] = {
        {0xFFFDFDFD, 0xFF010101, 0, 0, 0x80000000, 0xFF7F7F7F},                    // over 0
        {0xFFFDFDFD, 0xFF010101, 0xFF204060, 0xFF204060, 0xFF0F1F2F, 0xFF7F7F7F},  // over opaque
        {0xFFFDFDFD, 0xFF010101, 0x10204060, 0x10204060, 0x500F1F2F, 0xFF7F7F7F},  // alpha + level
    };
    for (int r = 0; r < 3; ++r)
        for (int x = 0; x < 6; ++x) EXPECT_EQ(rig.at(100 + x, 10 + r), want[r][x]) << r << "," << x;
    // Ink blends toward the outline colour: white over blue at level 64.
    show_str32(200, 10, 0xFFFFFFFF, 0xFF0000FF, "A");
    // The weights are 127 - level and level. Red is 255 * 64 >> 7 = 0x7F; blue, present in both
    // colours, is 255 * 127 >> 7 = 0xFD.
    EXPECT_EQ(rig.at(205, 10), 0xFF7F7FFDu);
    EXPECT_EQ(rig.at(204, 10), 0x800000FFu);
}

TEST(TvText, CellsAreClippedAtTheRightAndBottomEdges) {
    fonttest::TvRig rig;
    SyntheticFile(rig.root(), "fnt32chs.txt", kChs32).put(half32('A'), Solid(16, 32, 127)).put(gbk32(0xB0A1), Solid(32, 32, 127));
    Open_FNT();
    // Only columns 712 to 719 of the 16 fit. Without clipping, the other eight would land at x 0
    // to 7 of the next row.
    show_str32(712, 0, 0xFFFFFFFF, 0xFF000000, "A");
    EXPECT_EQ(rig.at(719, 0), 0xFFFDFDFDu);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(rig.at(x, 1), 0u) << "wrapped into the next row at " << x;
    // Here 20 columns and 10 rows fit in the 720 x 480 picture; an unclipped last row would run
    // past the end of the buffer into the guard.
    show_str32(700, 470, 0xFFFFFFFF, 0xFF000000, "\xB0\xA1");
    EXPECT_EQ(rig.at(719, 479), 0xFFFDFDFDu);
    EXPECT_TRUE(rig.guard_intact());
}

TEST(TvText, StringWalkHalfCellsBlanksAndALoneLeadByte) {
    fonttest::TvRig rig;
    SyntheticFile f(rig.root(), "fnt48chs.txt", kChs48);
    SyntheticFile g(rig.root(), "fnt32chs.txt", kChs32);
    // Levels 10, 20, 30 and 40 for A to D, so a pixel's red value names the letter drawn there.
    for (char c : {'A', 'B', 'C', 'D'}) g.put(half32(uint8_t(c)), Solid(16, 32, 10 * (c - '@')));
    f.put((long('A') - 0x20) * 1152, Solid(24, 48, 10)).put((long('B') - 0x20) * 1152, Solid(24, 48, 20));
    // 0xC400 is the code a lone 0xC4 would form with the string's closing zero. Giving that cell
    // ink makes such a misreading show up as level 90.
    f.put(gbk48(0xC400), Solid(48, 48, 90)).put(gbk48(0xC4C4), Solid(48, 48, 90));
    g.put(gbk32(0xC400), Solid(32, 32, 90));
    Open_FNT();
    // A nonzero fill tells a pixel that was not touched from one that was painted with 0.
    rig.fill(0x12345678);
    show_str32(0, 0, 0xFF7F0000, 0xFF000000, "AB CD");
    const uint32_t sentinel = 0x12345678;
    // The text colour has red 0x7F only, so level 10 gives 127 * 10 >> 7 = 9 and the other
    // channels stay 0.
    auto red = [](int v) { return 0xFF000000u | uint32_t((127 * v) >> 7) << 16; };
    EXPECT_EQ(rig.at(0, 0), red(10));
    EXPECT_EQ(rig.at(31, 31), red(20));
    EXPECT_EQ(rig.at(32, 0), sentinel);  // the blank advances 16 and paints nothing
    EXPECT_EQ(rig.at(47, 31), sentinel);
    EXPECT_EQ(rig.at(48, 0), red(30));
    EXPECT_EQ(rig.at(79, 0), red(40));
    EXPECT_EQ(rig.at(80, 0), sentinel);
    // A lone last lead byte draws nothing (its pair cell has ink).
    show_str32(0, 100, 0xFF7F0000, 0xFF000000, "A\xC4");
    // x 16 is where a cell for the lone byte would start, right after the half cell of 'A'.
    EXPECT_EQ(rig.at(16, 100), sentinel);
    show_str48(0, 200, 0xFF7F0000, 0xFF000000, "AB\xC4");
    EXPECT_EQ(rig.at(47, 200), red(20));
    EXPECT_EQ(rig.at(48, 200), sentinel);
    show_str48(0, 300, 0xFF7F0000, 0xFF000000, "A\xC4\xC4");
    EXPECT_EQ(rig.at(24, 300), red(90));  // a pair is a full cell after a half advance
    show_str32(0, 400, 0xFF7F0000, 0xFF000000, nullptr);
    EXPECT_EQ(rig.at(0, 400), sentinel);
}

// The 32-px renderer picks the traditional cell character by character. The 48-px one gives that
// up for the rest of the string once a character has no Big5 form.
TEST(TvText, TraditionalCellsByLanguageAndTheStickyChoiceOf48) {
    fonttest::TvRig rig;
    // D6D0 has a Big5 form (A4A4), C3C7 has none.
    rig.root().write("/mnt/vod_tarn/font/gbkbig5.ind", fonttest::Table({{0xD6D0, 0xA4A4}}));
    // Simplified ink is 50 and 70, traditional ink 60, so each level tells which file a character
    // came from.
    SyntheticFile(rig.root(), "fnt32chs.txt", kChs32).put(gbk32(0xD6D0), Solid(32, 32, 50)).put(gbk32(0xC3C7), Solid(32, 32, 70));
    SyntheticFile(rig.root(), "fnt48chs.txt", kChs48).put(gbk48(0xD6D0), Solid(48, 48, 50)).put(gbk48(0xC3C7), Solid(48, 48, 70));
    // A4A4 is serial 0x8800 + 66.
    SyntheticFile(rig.root(), "fnt32cht.txt", 482816 + 100 * 1024).put(482816 + 66 * 1024, Solid(32, 32, 60));
    SyntheticFile(rig.root(), "fnt48cht.txt", 1086336 + 100 * 2304).put(1086336 + 66 * 2304, Solid(48, 48, 60));
    Open_FNT();
    OpenGBKToBIG5Index();
    // The character without a Big5 form stands between two equal ones that have it, so the third
    // shows whether the choice was carried on. At 48 px in language '1' the levels are 60, 70, 50.
    const char text[] = "\xD6\xD0\xC3\xC7\xD6\xD0";
    auto red = [&](int x, int y) { return int(rig.at(x, y) >> 16 & 0xFF); };
    const struct {
        char language;
        int size;
        int want[3];
    } cases[] = {
        {'0', 32, {50, 70, 50}}, {'1', 32, {60, 70, 60}}, {'2', 32, {60, 70, 60}}, {'3', 32, {50, 70, 50}},
        {'0', 48, {50, 70, 50}}, {'1', 48, {60, 70, 50}}, {'2', 48, {60, 70, 50}},
    };
    // Language '2' at 48 px starts with 60 again although the string before it ended in simplified
    // cells, so the fallback lasts for one call only.
    for (const auto& c : cases) {
        rig.fill(0);
        g_SetupData.Language = c.language;
        if (c.size == 32)
            show_str32(0, 0, 0xFFFFFFFF, 0xFF000000, text);
        else
            show_str48(0, 0, 0xFFFFFFFF, 0xFF000000, text);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(red(i * c.size + 1, 1), (255 * c.want[i]) >> 7) << c.language << " " << c.size << " char " << i;
    }
}

TEST(TvText, Big5AndKoreanRenderersReadTheirOwnLayouts) {
    fonttest::TvRig rig;
    // The 64-px file places half cells by the code itself, 0x41 * 2048 for 'A', and has the cell
    // of 0xA440 at 1931264.
    SyntheticFile(rig.root(), "fnt64cht.txt", 1931264 + 4096).put(1931264, Solid(64, 64, 40)).put(0x41L * 2048, Solid(32, 64, 30));
    // The Korean half cells do start at 0x20. Full cells follow at 48640, the first for 0x8141, so
    // 0x8142 is 1024 bytes further.
    SyntheticFile(rig.root(), "fnt32kor.txt", 48640 + 2 * 1024).put(48640 + 1024, Solid(32, 32, 20)).put(half32('A'), Solid(16, 32, 10));
    Open_FNT();
    // 'A' covers columns 0 to 31 and the full cell 32 to 95, so column 96 must stay empty.
    show_str64(0, 0, 0xFF7F0000, 0, "A\xA4\x40");
    EXPECT_EQ(rig.at(31, 63), 0xFF000000u | uint32_t(127 * 30 >> 7) << 16);
    EXPECT_EQ(rig.at(32, 0), 0xFF000000u | uint32_t(127 * 40 >> 7) << 16);
    EXPECT_EQ(rig.at(95, 63), 0xFF000000u | uint32_t(127 * 40 >> 7) << 16);
    EXPECT_EQ(rig.at(96, 0), 0u);
    show32_korea(0, 100, 0xFF7F0000, 0, "A\x81\x42");  // 0x8142: the second slot
    EXPECT_EQ(rig.at(0, 100), 0xFF000000u | uint32_t(127 * 10 >> 7) << 16);
    EXPECT_EQ(rig.at(16, 100), 0xFF000000u | uint32_t(127 * 20 >> 7) << 16);
}

TEST(TvText, LatinWidthsClampedAndMeasured) {
    fonttest::TvRig rig;
    // Builds a 16 x 32 cell of one level whose top right byte, the last of row 0, holds the width
    // instead of ink.
    auto latin = [](int width, int v) {
        return Cell(16, 32, [=](int r, int x) { return r == 0 && x == 15 ? width : v; });
    };
    SyntheticFile f(rig.root(), "fnt32latin.txt", 256 * 512);
    f.put('W' * 512L, latin(30, 100)).put('i' * 512L, latin(0, 100)).put('x' * 512L, latin(5, 90));
    // The widths of "Mute" differ, 12 + 9 + 6 + 10 = 37, so the measured length below shows that
    // they are added up letter by letter.
    f.put('M' * 512L, latin(12, 1)).put('u' * 512L, latin(9, 1)).put('t' * 512L, latin(6, 1)).put('e' * 512L, latin(10, 1));
    SyntheticFile g(rig.root(), "fnt48latin.txt", 256 * 1152);
    g.put('M' * 1152L, Cell(24, 48, [](int r, int x) { return r == 0 && x == 23 ? 40 : 0; }));
    Open_FNT();
    // A width beyond the cell is cut to the cell: 30 becomes 16 here, and 40 becomes 24 in the
    // larger font.
    EXPECT_EQ(g_Latin32_width['W'], 16);
    EXPECT_EQ(g_Latin48_width['M'], 24);
    // No cell is written for the blank, yet it gets half the cell width: 8 at 32 px and 12 at 48
    // px.
    EXPECT_EQ(g_Latin32_width[' '], 8);
    EXPECT_EQ(g_Latin48_width[' '], 12);

    rig.fill(0x12345678);
    uint32_t* pixels = nullptr;
    unsigned pitch = 0;
    NEXUS_SurfaceHandle s = boxtest::ArgbSurface(40, 40, &pixels, &pitch);
    ASSERT_NE(s, nullptr);
    auto px = [&](int x, int y) { return pixels[y * int(pitch / 4) + x]; };
    // W takes columns 0 to 15, i takes none, the second W takes 16 to 31 and x takes 32 to 36.
    Show_Latin_Str(0, 0, 0xFFFFFFFF, 0xFF000000, "WiWx", 0, s);
    const uint32_t w100 = 0xFF000000u | uint32_t(255 * 100 >> 7) * 0x010101u;
    EXPECT_EQ(px(15, 1), w100);              // W: width 30 drawn as 16
    EXPECT_EQ(px(16, 1), w100);              // i: width 0 draws nothing; the next W follows at 16
    EXPECT_EQ(px(32, 1), 0xFF000000u | uint32_t(255 * 90 >> 7) * 0x010101u);
    EXPECT_EQ(px(37, 1), 0u);                // x is 5 wide
    EXPECT_EQ(px(15, 0), 0u);                // the width byte is cleared before drawing
    Show_Latin_Str(0, 0, 0xFFFFFFFF, 0xFF000000, "W", 2, s);  // no such size
    NEXUS_Surface_Destroy(s);

    // Languages '0' and '2' count half cells, 4 * 16 = 64 or 4 * 24 = 96. German adds the Latin
    // widths; at size 1 only M has one, which gives 24. Size 0x100 measures like 0, and language
    // '4' gives 0.
    const struct {
        char language;
        int size;
        int want;
    } lengths[] = {{'0', 0, 64}, {'2', 0, 64}, {'2', 1, 96}, {'2', 0x100, 64}, {'3', 0, 37}, {'3', 1, 24}, {'4', 0, 0}};
    for (const auto& l : lengths) {
        g_SetupData.Language = l.language;
        EXPECT_EQ(Get_String_Length(l.size, "Mute"), l.want) << l.language << " " << l.size;
    }
    EXPECT_EQ(Get_String_Length(0, nullptr), 0);
}

namespace {

// Latin files where every letter is 10 px of ink 127 and the space 8.
void latin_files(const boxtest::TempRoot& root) {
    SyntheticFile f(root, "fnt32latin.txt", 256 * 512);
    for (int c = 0x21; c < 0x7F; ++c) f.put(c * 512L, Cell(16, 32, [](int r, int x) { return r == 0 && x == 15 ? 10 : x < 10 ? 127 : 0; }));
    SyntheticFile(root, "fnt48latin.txt", 256 * 1152);
}

// The first column of ink in row y from x0 on, or -1.
int first_ink(fonttest::TvRig& rig, int y, int x0 = 0) {
    // Any nonzero pixel counts as ink, so the row must have been cleared beforehand.
    for (int x = x0; x < 720; ++x)
        if (rig.at(x, y)) return x;
    return -1;
}

}  // namespace

TEST(TvText, SystemMessagesOnlyForGermanWithThePageCorrections) {
    fonttest::TvRig rig;
    latin_files(rig.root());
    SyntheticFile(rig.root(), "fnt32chs.txt", kChs32);
    Open_FNT();
    // Arrays give each text an address of its own. The corrections go by the pointer held in the
    // menu tables, so the literal "Pop" below has the same letters as kPop but is not the menu
    // entry.
    static const char kPop[] = "Pop", kMale[] = "Male", kLong[] = "##Group", kWord[] = "Wait";
    const char* saved_type = SongTypeMenu[5];
    // The last slot keeps entry 5, not 4; the restore at the end uses the same order.
    const char* saved_singer[4] = {SingerMenu[1], SingerMenu[2], SingerMenu[3], SingerMenu[5]};
    const char* saved_msg7 = msg[7];
    SongTypeMenu[5] = kPop;
    SingerMenu[1] = kLong;
    SingerMenu[2] = kMale;
    SingerMenu[3] = kMale + 1;
    SingerMenu[5] = kPop + 1;
    msg[7] = kWord;
    for (char language : {'0', '1', '2'}) {
        g_SetupData.Language = language;
        Show_System_Message(100, 10, 0xFFFFFFFF, 0xFF000000, "Text", 0, __FILE__, __LINE__, __func__);
        EXPECT_EQ(first_ink(rig, 12), -1) << language;
    }
    g_SetupData.Language = '3';
    // Letters are 10 px wide, so "Wait" is 40. Centred in 148 from x 130 it starts at 130 + 54 =
    // 184; centred in 4 * 24 from x 60 it starts at 60 + 28 = 88. The singer entry 3 goes to row
    // 70 + 29 * 3 = 157.
    const struct {
        int menu, setup_page;
        const char* text;
        int x, y;
        int want_x, want_y;
    } cases[] = {
        {0, 0, "Text", 100, 10, 100, 10},        // no correction
        {4, 0, kPop, 100, 10, 160, 10},          // song types 4..7: x + 60
        {4, 0, "Pop", 100, 10, 100, 10},         // the same letters elsewhere: none
        {1, 35, kMale, 300, 10, 130, 10},        // singer picker, entries 0..3: x = 130
        {1, 35, kPop + 1, 300, 10, 350, 10},     // entries 4..7: x + 50
        {1, 0, kMale + 1, 90, 10, 140, 70 + 29 * 3},
        {1, 0, kMale + 1, 91, 10, 91, 10},       // only from x 90 or 232
        {12, 0, kLong + 2, 300, 200, 64, 35},    // the entry without its prefix
        {0, 0, kWord, 140, 150, 130 + (148 - 4 * 10) / 2, 150},
        {0, 0, kWord, 60, 250, 60 + (4 * 24 - 4 * 10) / 2, 250},
    };
    for (const auto& c : cases) {
        rig.fill(0);
        TVMenu = c.menu;
        SetupPageFlag = c.setup_page;
        Show_System_Message(uint16_t(c.x), uint16_t(c.y), 0xFFFFFFFF, 0xFF000000, c.text, 0, __FILE__, __LINE__,
                            __func__);
        // The search starts at x 0, so text left at its uncorrected place further left would be
        // found as well.
        EXPECT_EQ(first_ink(rig, c.want_y + 1), c.want_x) << c.menu << " " << c.text << " at " << c.x;
    }
    // The menu state and the tables are globals. They are put back so that later tests do not see
    // these values or pointers.
    TVMenu = 0;
    SetupPageFlag = 0;
    SongTypeMenu[5] = saved_type;
    SingerMenu[1] = saved_singer[0];
    SingerMenu[2] = saved_singer[1];
    SingerMenu[3] = saved_singer[2];
    SingerMenu[5] = saved_singer[3];
    msg[7] = saved_msg7;
}

TEST(TvText, InformationLineWithToneAndVocalWords) {
    fonttest::TvRig rig;
    latin_files(rig.root());
    Open_FNT();
    g_SetupData.Language = '3';
    // The words differ in length within each group, so the number of letters drawn tells which one
    // was chosen: 1, 2 or 3 for the tone and for the vocal.
    static const char kInfo[] = "Key", kFemale[] = "F", kMaleWord[] = "MM", kNone[] = "NNN", kVocal1[] = "V",
                      kVocal2[] = "VV", kVocal3[] = "VVV";
    const char* saved[8] = {msg[3], msg[4], msg[5], msg[8], msg[28], msg[29], msg[30], nullptr};
    msg[3] = kMaleWord;
    msg[4] = kFemale;
    msg[5] = kNone;
    msg[8] = kInfo;
    msg[28] = kVocal1;
    msg[29] = kVocal2;
    msg[30] = kVocal3;
    TVMenu = 0;
    // With nothing ordered, the tone word is kNone and the vocal word kVocal1, although the audio
    // flag is 2. While a filler plays, the tone is still kNone but the vocal follows the flag.
    // Otherwise 'F' and 'M' pick their own words and another kind gives kNone.
    const struct {
        uint16_t ordered;
        uint8_t filler;
        char kind;
        int audio;
        int tone_letters;  // letters after "Key:"
        int vocal_letters;
    } cases[] = {{0, 0, 'F', 2, 3, 1}, {2, 1, 'F', 2, 3, 2}, {2, 0, 'F', 2, 1, 2}, {2, 0, 'M', 1, 2, 1},
                 {2, 0, 'X', 3, 3, 3}};
    const uint16_t saved_count = OrderSongCount;
    const uint8_t saved_filler = F9_Flag;
    const int saved_audio = g_audio_flag;
    const char saved_kind = g_Play_List[g_cur_point].singer_kind;
    for (const auto& c : cases) {
        rig.fill(0);
        OrderSongCount = c.ordered;
        F9_Flag = c.filler;
        g_Play_List[g_cur_point].singer_kind = c.kind;
        g_audio_flag = c.audio;
        Show_System_Message(63, 32, 0xFFFFFFFF, 0xFF000000, kInfo, 0, __FILE__, __LINE__, __func__);
        // "Key:" is four letters of 10 px; then the tone word; the vocal word ends at 620.
        int x = 63;
        // The letters are solid and touch each other, so each 10-px step must hit ink and the
        // first step after the tone word must not.
        for (int i = 0; i < 4 + c.tone_letters; ++i, x += 10) EXPECT_NE(rig.at(x, 33), 0u) << i;
        EXPECT_EQ(rig.at(x, 33), 0u);
        // The vocal word is set from the right: two letters start at 620 - 20 = 600, three at 590.
        EXPECT_EQ(first_ink(rig, 33, x), 620 - 10 * c.vocal_letters);
        EXPECT_NE(rig.at(620 - 10 * c.vocal_letters + 9, 33), 0u);
    }
    OrderSongCount = saved_count;
    F9_Flag = saved_filler;
    g_audio_flag = saved_audio;
    g_Play_List[g_cur_point].singer_kind = saved_kind;
    const int slots[7] = {3, 4, 5, 8, 28, 29, 30};
    // saved is filled in the order of slots; its eighth element is only padding and is not
    // restored.
    for (int i = 0; i < 7; ++i) msg[slots[i]] = saved[i];
}
