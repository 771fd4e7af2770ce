// DVD subtitles: the stream list and palette of a title set's IFO, sub-picture
// packets collected from the packs, their decoding, and their drawing on the OSD.
#include <string.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "disc_rig.h"
#include "nexus_memory.h"

namespace {

const char kChinese[] = "\xD6\xD0\xCE\xC4";  // "中文" in GBK

class Subtitles : public disctest::DiscRig {
  protected:
    void SetUp() override {
        DiscRig::SetUp();
        Reset();
    }
    void TearDown() override {
        Reset();
        DiscRig::TearDown();
    }
    static void Reset() {
        Empty_DVD_Subtitles(true);
        subtitle_count = subtitle_no = 0;
        memset(subtitle_ID, 0, sizeof subtitle_ID);
        memset(subtitle_Language, 0, sizeof subtitle_Language);
        memset(Subpicture_Palette, 0, sizeof Subpicture_Palette);
        TV_picture_line = 480;
        g_DVD_cur_cell = 0;
        tmaps[0].ifoflag = 0;
    }
    // The listed streams.
    static void Streams(std::vector<uint8_t> ids) {
        subtitle_count = uint8_t(ids.size());
        for (size_t i = 0; i < ids.size(); ++i) subtitle_ID[i] = ids[i];
    }
    void Ifo(const discimage::TitleSet& set) {
        auto ifo = discimage::TitleSetIfo(set);
        root_.write("/mnt/cdrom/video_ts/vts_01_0.ifo", std::string(ifo.begin(), ifo.end()));
    }
    static void Feed(const std::vector<std::vector<uint8_t>>& packs) {
        std::vector<uint8_t> all;
        for (auto& p : packs) all.insert(all.end(), p.begin(), p.end());
        Parse_DVD_pack(all.data(), uint32_t(all.size()));
    }
    // The bitmap of a record as rows of '0'..'3'.
    static std::vector<std::string> Rows(const SpuUnit& u) {
        std::vector<std::string> out;
        if (!u.subtitle_data) return out;
        const int w = u.right - u.left + 1;
        for (int y = 0; y <= u.bottom - u.top; ++y) {
            std::string r;
            for (int x = 0; x < w; ++x) r += char('0' + u.subtitle_data[y * w + x]);
            out.push_back(r);
        }
        return out;
    }
    static discimage::TitleSet OnePgcSet() {
        discimage::TitleSet set;
        set.vob_sectors = {20};
        discimage::Pgc pgc;
        pgc.time = {0, 1, 0};
        pgc.cells = {disctest::DvdCell(0, 10, 19, 0, 5)};
        set.pgcs = {pgc};
        set.has_spu_ifo = true;
        return set;
    }
};

// A unit typed from the sub-picture layout: 4 x 4 pixels at (10, 20), colours
// C, D, E, F and contrasts 0, 4, 8, 15 of codes 0..3, a stop after 175 ticks.
const std::vector<uint8_t> kTypedUnit = {
    0x00, 0x28, 0x00, 0x0A,                    // size 40, control table at 10
    0x9A, 0x13,                                // top field: 2 x 1, 2 x 2 | 4 x 3
    0x4D, 0x60, 0x00, 0x00,                    // bottom field: 1 x 0, 3 x 1 | 1 x 2, rest of the row 0
    0x00, 0x00, 0x00, 0x22,                    // at once; next sequence at 34
    0x03, 0xFE, 0xDC, 0x04, 0xF8, 0x40,        // colours, contrasts
    0x05, 0x00, 0xA0, 0x0D, 0x01, 0x40, 0x17,  // area (10, 20)-(13, 23)
    0x06, 0x00, 0x04, 0x00, 0x06, 0x01, 0xFF,  // field offsets, start
    0x00, 0xAF, 0x00, 0x22, 0x02, 0xFF,        // after 175 ticks: stop
};
const std::vector<std::string> kTypedRows = {"1122", "0111", "3333", "2000"};

// A pack typed from the pack layout: pack header, private stream 1 with or
// without a PTS, substream id, then the piece of the unit.
std::vector<uint8_t> TypedPack(uint8_t id, const uint8_t* piece, size_t n, bool pts) {
    std::vector<uint8_t> p(2048, 0xFF);
    const uint8_t head[14] = {0x00, 0x00, 0x01, 0xBA, 0x44, 0x00, 0x04, 0x00, 0x04, 0x01, 0x01, 0x89, 0xC3, 0xF8};
    memcpy(p.data(), head, 14);
    const size_t h = pts ? 5 : 0, length = 3 + h + 1 + n;
    const uint8_t pes[9] = {0x00, 0x00, 0x01, 0xBD, uint8_t(length >> 8), uint8_t(length), 0x81,
                            uint8_t(pts ? 0x80 : 0x00), uint8_t(h)};
    memcpy(p.data() + 14, pes, 9);
    if (pts) {
        // PTS 900000 (10 s) in the marker layout of a PES header.
        const uint8_t stamp[5] = {0x21, 0x00, 0x37, 0x77, 0x41};
        memcpy(p.data() + 23, stamp, 5);
    }
    p[23 + h] = id;
    memcpy(p.data() + 24 + h, piece, n);
    return p;
}

TEST_F(Subtitles, TypedUnitDecodesToItsRowsColoursAndTimes) {
    Streams({0x20});
    struct Case {
        const char* what;
        std::vector<size_t> pieces;  // bytes of the unit per pack
    } const cases[] = {{"one pack", {40}}, {"three packs", {4, 30, 6}}, {"a byte a pack at the end", {38, 1, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty_DVD_Subtitles(true);
        std::vector<std::vector<uint8_t>> packs;
        size_t at = 0;
        for (size_t n : c.pieces) {
            packs.push_back(TypedPack(0x20, kTypedUnit.data() + at, n, at == 0));
            at += n;
        }
        Feed(packs);
        ASSERT_EQ(spu_save_index, 1);
        const SpuUnit& u = spu_data[0];
        EXPECT_EQ(Rows(u), kTypedRows);
        EXPECT_EQ(u.Stream_ID, 0x20);
        EXPECT_EQ(u.PTS, 900000u);
        EXPECT_EQ(u.left, 10);
        EXPECT_EQ(u.right, 13);
        EXPECT_EQ(u.top, 20);
        EXPECT_EQ(u.bottom, 23);
        EXPECT_EQ(u.start, 0u);
        EXPECT_EQ(u.stop, 175u * 1000 / 87);
        EXPECT_EQ(std::vector<uint8_t>(u.colour, u.colour + 4), (std::vector<uint8_t>{0xC, 0xD, 0xE, 0xF}));
        EXPECT_EQ(std::vector<uint8_t>(u.contrast, u.contrast + 4), (std::vector<uint8_t>{0, 4, 8, 15}));
    }
}

TEST_F(Subtitles, PacksThatAreNotListedSubpicturesAreLeftAlone) {
    Streams({0x21});
    struct Case {
        const char* what;
        std::vector<uint8_t> pack;
    } cases[] = {
        {"a stream not listed", TypedPack(0x20, kTypedUnit.data(), 40, true)},
        {"an audio substream", TypedPack(0x80, kTypedUnit.data(), 40, true)},
        {"no pack start", TypedPack(0x21, kTypedUnit.data(), 40, true)},
        {"another stream than private 1", TypedPack(0x21, kTypedUnit.data(), 40, true)},
        {"a packet longer than the pack", TypedPack(0x21, kTypedUnit.data(), 40, true)},
    };
    cases[2].pack[3] = 0xBB;
    cases[3].pack[17] = 0xE0;
    cases[4].pack[18] = 0x07, cases[4].pack[19] = 0xF0;
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        Empty_DVD_Subtitles(true);
        Feed({c.pack});
        EXPECT_EQ(spu_save_index, 0);
        // The same unit of the listed stream is then a whole unit of its own.
        Feed({TypedPack(0x21, kTypedUnit.data(), 40, true)});
        EXPECT_EQ(spu_save_index, 1);
    }
    subtitle_count = 0;
    Feed({TypedPack(0x21, kTypedUnit.data(), 40, true)});
    EXPECT_EQ(spu_save_index, 1) << "no streams: nothing is collected";
}

TEST_F(Subtitles, BrokenUnitsAreRefusedOrKeepTheRowsDecoded) {
    Streams({0x20});
    struct Case {
        const char* what;
        size_t at;
        uint8_t byte;
        bool queued;
        std::vector<std::string> rows;
    } const cases[] = {
        {"area right of column 719", 22, 0xA3, false, {}},
        {"x2 left of x1", 23, 0x05, false, {}},
        {"y2 above y1", 26, 0x00, false, {}},
        {"top field offset in the unit's header", 29, 0x02, false, {}},
        {"bottom field offset past the unit", 31, 0x30, false, {}},
        {"control table offset past the unit", 3, 0x40, false, {}},
        // 16 bits of run 1 (0000 0000 0000 01..): no such code; the top field's first row was decoded.
        {"an unknown code ends the unit", 5, 0x00, true, {"1122"}},
        // A padding nibble that is not 0 after the bottom field's first row.
        {"a padding nibble that is not 0", 9, 0x05, true, kTypedRows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty_DVD_Subtitles(true);
        auto unit = kTypedUnit;
        unit[c.at] = c.byte;
        Feed({TypedPack(0x20, unit.data(), unit.size(), true)});
        EXPECT_EQ(spu_save_index, c.queued ? 1 : 0);
        if (c.queued) {
            EXPECT_EQ(Rows(spu_data[0]), c.rows);
        }
    }
}

TEST_F(Subtitles, OversizedUnitsAreDroppedAndTheNextUnitIsWhole) {
    Streams({0x20});
    // A unit claiming 60000 bytes (beyond the 53220-byte buffer), then more than its size.
    std::vector<uint8_t> big(2000, 0);
    big[0] = 0xEA, big[1] = 0x60, big[2] = 0x00, big[3] = 0x0A;
    std::vector<std::vector<uint8_t>> packs;
    for (size_t sent = 0; sent < 60000; sent += big.size())
        packs.push_back(TypedPack(0x20, big.data(), std::min<size_t>(big.size(), 60000 - sent), sent == 0));
    packs.push_back(TypedPack(0x20, kTypedUnit.data(), 40, true));
    Feed(packs);
    ASSERT_EQ(spu_save_index, 1) << "only the unit after the oversized one";
    EXPECT_EQ(Rows(spu_data[0]), kTypedRows);

    // The typed unit with one byte too many in its packet.
    Empty_DVD_Subtitles(true);
    auto longer = kTypedUnit;
    longer.push_back(0xFF);
    Feed({TypedPack(0x20, longer.data(), longer.size(), true), TypedPack(0x20, kTypedUnit.data(), 40, true)});
    ASSERT_EQ(spu_save_index, 1);
    EXPECT_EQ(Rows(spu_data[0]), kTypedRows);
}

TEST_F(Subtitles, ToolUnitsOverSeveralPacksDecodeToTheirBitmaps) {
    Streams({0x20, 0x22});
    discimage::SpuBitmap a;
    a.stream = 0x20;
    a.x = 5, a.y = 30;
    a.pts = 450000;
    a.start_delay = 44, a.stop_delay = 440;
    // Runs of every code length, a row wider than 255 pixels and rows ending in background.
    std::string wide = std::string(70, '1') + std::string(200, '2') + std::string(30, '3') + "0123";
    a.rows = {wide, std::string(304, '0'), "..1..22...333" + std::string(291, '.'), std::string(300, '3') + "0000",
              std::string(17, '2') + std::string(287, '1')};
    a.pack_payload = 16;
    discimage::SpuBitmap b;
    b.stream = 0x22;
    b.x = 600, b.y = 400;
    b.pts = 900000;
    b.rows = {"3.3", ".2.", "1.1"};
    b.pack_payload = 7;
    auto pa = discimage::SpuPacks(a), pb = discimage::SpuPacks(b);
    ASSERT_GT(pa.size(), 3u);
    ASSERT_GT(pb.size(), 3u);
    // The two streams' packets interleave: each unit is still whole.
    std::vector<std::vector<uint8_t>> packs;
    for (size_t i = 0; i < std::max(pa.size(), pb.size()); ++i) {
        if (i < pa.size()) packs.push_back(pa[i]);
        if (i < pb.size()) packs.push_back(pb[i]);
    }
    Feed(packs);
    ASSERT_EQ(spu_save_index, 2);
    const bool b_first = spu_data[0].Stream_ID == 0x22;
    const SpuUnit& ub = spu_data[b_first ? 0 : 1];
    const SpuUnit& ua = spu_data[b_first ? 1 : 0];
    auto expect_rows = [](std::vector<std::string> rows) {
        for (auto& r : rows)
            for (char& ch : r)
                if (ch == '.') ch = '0';
        return rows;
    };
    EXPECT_EQ(ub.Stream_ID, 0x22);
    EXPECT_EQ(ub.PTS, 900000u);
    EXPECT_EQ(Rows(ub), expect_rows(b.rows));
    EXPECT_EQ(ua.Stream_ID, 0x20);
    EXPECT_EQ(ua.PTS, 450000u);
    EXPECT_EQ(Rows(ua), expect_rows(a.rows));
    EXPECT_EQ(ua.left, 5);
    EXPECT_EQ(ua.right, 5 + 304 - 1);
    EXPECT_EQ(ua.start, 44u * 1000 / 87);
    EXPECT_EQ(ua.stop, 440u * 1000 / 87);
    EXPECT_EQ(ub.stop, 0u) << "no stop command";

    // Only the rows from the first to the last with a visible pixel are kept.
    Empty_DVD_Subtitles(true);
    discimage::SpuBitmap c;
    c.x = 0, c.y = 100;
    c.rows = {"....", "....", ".1..", "....", "..2.", "...."};
    Feed(discimage::SpuPacks(c));
    ASSERT_EQ(spu_save_index, 1);
    EXPECT_EQ(spu_data[0].top, 102);
    EXPECT_EQ(spu_data[0].bottom, 104);
    EXPECT_EQ(Rows(spu_data[0]), (std::vector<std::string>{"0100", "0000", "0020"}));
}

TEST_F(Subtitles, BandsArePlacedOnTheOsdByThePictureLines) {
    Streams({0x20});
    struct Case {
        uint16_t lines, y, rows, top, bottom;
    } const cases[] = {
        {576, 480, 10, 400, 409},  // a 625/50 picture's row 480 is OSD row 400, the height kept
        {576, 60, 3, 50, 52},
        {288, 100, 4, 120, 123},
        {240, 100, 4, 200, 203},
        {480, 100, 4, 100, 103},
        {480, 470, 20, 470, 479},  // cut at the OSD's last row
        {576, 570, 6, 475, 479},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lines << " lines, row " << c.y);
        Empty_DVD_Subtitles(true);
        TV_picture_line = c.lines;
        discimage::SpuBitmap u;
        u.x = 100, u.y = c.y;
        for (int r = 0; r < c.rows; ++r) u.rows.push_back(std::string(1, char('1' + r % 3)) + "11");
        Feed(discimage::SpuPacks(u));
        ASSERT_EQ(spu_save_index, 1);
        EXPECT_EQ(spu_data[0].top, c.top);
        EXPECT_EQ(spu_data[0].bottom, c.bottom);
        auto rows = Rows(spu_data[0]);
        ASSERT_EQ(rows.size(), size_t(c.bottom - c.top + 1));
        for (size_t r = 0; r < rows.size(); ++r) EXPECT_EQ(rows[r][0], char('1' + r % 3)) << r;
    }
    // A band that starts below the OSD is not queued.
    Empty_DVD_Subtitles(true);
    TV_picture_line = 480;
    discimage::SpuBitmap low;
    low.y = 500;
    low.rows = {"11"};
    Feed(discimage::SpuPacks(low));
    EXPECT_EQ(spu_save_index, 0);
}

TEST_F(Subtitles, QueueOfAHundredWrapsAndOverwritesTheOldest) {
    Streams({0x20});
    discimage::SpuBitmap u;
    u.rows = {"1"};
    for (int i = 0; i < 101; ++i) {
        u.x = uint16_t(i);
        Feed(discimage::SpuPacks(u));
    }
    EXPECT_EQ(spu_save_index, 1);
    EXPECT_EQ(spu_data[0].left, 100) << "the 101st unit took the first record";
    EXPECT_EQ(spu_data[99].left, 99);
    Empty_DVD_Subtitles(true);
    for (const SpuUnit& r : spu_data) EXPECT_EQ(r.subtitle_data, nullptr);
    EXPECT_EQ(spu_save_index + spu_diaplay_index + spu_clear_index, 0);
}

TEST_F(Subtitles, ParserRestartDropsAHalfCollectedUnit) {
    Streams({0x20});
    Feed({TypedPack(0x20, kTypedUnit.data(), 20, true)});
    Empty_DVD_Subtitles(true);
    EXPECT_EQ(pack_parser_reset, 1);
    // Without the restart the next unit's bytes would go on the old unit's 20.
    Feed({TypedPack(0x20, kTypedUnit.data(), 40, true)});
    EXPECT_EQ(pack_parser_reset, 0);
    ASSERT_EQ(spu_save_index, 1);
    EXPECT_EQ(Rows(spu_data[0]), kTypedRows);
}

// ---- The IFO's streams and palette.

TEST_F(Subtitles, StreamIdsFollowTheAspectColumnAndNamesTheLanguage) {
    struct Case {
        uint8_t aspect;
        std::vector<uint8_t> ids;
    } const cases[] = {{0, {0x21, 0x23}}, {3, {0x25, 0x27}}, {1, {0x25, 0x27}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.aspect));
        Reset();
        strcpy(subtitle_Language[2], "kept");
        auto set = OnePgcSet();
        set.spu_ifo.aspect = c.aspect;
        set.spu_ifo.streams = {{"zh", 1, 5, true}, {"xq", 2, 6, false}, {"", 3, 7, true}, {"en", 3, 7, false}};
        Ifo(set);
        Get_SPUInfo();
        ASSERT_EQ(subtitle_count, 2) << "the streams the PGC carries";
        EXPECT_EQ(std::vector<uint8_t>(subtitle_ID, subtitle_ID + 2), c.ids);
        EXPECT_STREQ(subtitle_Language[0], kChinese);
        EXPECT_STREQ(subtitle_Language[1], "xq") << "a code not in the table";
        EXPECT_STREQ(subtitle_Language[2], "kept") << "no language code";
        EXPECT_STREQ(subtitle_Language[3], "\xD3\xA2\xD3\xEF");
    }
}

TEST_F(Subtitles, PictureLinesFromTheVideoAttributes) {
    struct Case {
        uint8_t standard, resolution;
        uint16_t lines;
    } const cases[] = {{0, 0, 480}, {0, 3, 240}, {1, 0, 576}, {1, 3, 288}, {2, 3, 480}, {1, 2, 576}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.standard) << " " << int(c.resolution));
        TV_picture_line = 1;
        auto set = OnePgcSet();
        set.spu_ifo.tv_standard = c.standard;
        set.spu_ifo.resolution = c.resolution;
        set.spu_ifo.streams = {{"zh", 0, 0, true}};
        Ifo(set);
        Get_SPUInfo();
        EXPECT_EQ(TV_picture_line, c.lines);
    }
}

TEST_F(Subtitles, PaletteFromTheStudioRangeFormulas) {
    auto set = OnePgcSet();
    set.spu_ifo.streams = {{"zh", 0, 0, true}};
    // 0, Y, Cr, Cb; the RGB values worked out from the BT.601 formulas.
    struct Entry {
        uint8_t y, cr, cb, r, g, b;
    } const entries[] = {{235, 128, 128, 255, 255, 254}, {16, 128, 128, 0, 0, 0},    {150, 100, 160, 111, 166, 220},
                         {100, 140, 110, 116, 95, 61},   {180, 120, 100, 178, 208, 134}, {126, 200, 60, 242, 96, 0},
                         {41, 110, 240, 0, 0, 255},      {0, 255, 255, 184, 0, 237}};
    set.spu_ifo.palette.assign(16, 0x00108080);
    for (size_t i = 0; i < std::size(entries); ++i)
        set.spu_ifo.palette[i] = uint32_t(entries[i].y) << 16 | uint32_t(entries[i].cr) << 8 | entries[i].cb;
    Ifo(set);
    Get_SPUInfo();
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Subpicture_Palette[i][0], entries[i].r);
        EXPECT_EQ(Subpicture_Palette[i][1], entries[i].g);
        EXPECT_EQ(Subpicture_Palette[i][2], entries[i].b);
    }
}

// An IFO typed from its layout: two PGCs behind the table at sector 1; the
// first has time 0 and is passed over, the second carries streams 1 and 3.
TEST_F(Subtitles, TypedIfoTakesTheLastTimedPgcAndCountsAboveThirtyTwoAsNone) {
    std::string ifo(3 * 2048, '\0');
    ifo[0x200] = 0x0C;  // 525/60, 16:9
    ifo[0x255] = 3;     // three streams
    ifo[0x256] = 1, ifo[0x258] = 'z', ifo[0x259] = 'h';
    ifo[0x25C] = 1, ifo[0x25E] = 'j', ifo[0x25F] = 'a';
    ifo[0xCF] = 1;  // VTS_PGCIT at sector 1
    const size_t t = 2048;
    ifo[t + 1] = 2;                  // two PGCs
    ifo[t + 15] = 0x18;              // PGC 0 at 24
    ifo[t + 22] = 1, ifo[t + 23] = 4;  // PGC 1 behind it, at 260
    const size_t p0 = t + 0x18, p1 = t + 260;
    ifo[p0 + 28] = char(0x80), ifo[p0 + 29] = 1;  // would be stream 0x21
    ifo[p1 + 4] = 0x01;                           // 1:00:00
    ifo[p1 + 28] = char(0x80), ifo[p1 + 29] = 0x02;
    ifo[p1 + 32] = 0x00;  // stream 1 not carried
    ifo[p1 + 36] = char(0x85), ifo[p1 + 37] = 0x04;
    ifo[p1 + 164 + 1] = char(235), ifo[p1 + 164 + 2] = char(128), ifo[p1 + 164 + 3] = char(128);
    root_.write("/mnt/cdrom/video_ts/vts_01_0.ifo", ifo);
    Get_SPUInfo();
    ASSERT_EQ(subtitle_count, 2);
    EXPECT_EQ(subtitle_ID[0], 0x22);
    EXPECT_EQ(subtitle_ID[1], 0x24);
    EXPECT_STREQ(subtitle_Language[1], "\xC8\xD5\xD3\xEF");
    EXPECT_EQ(Subpicture_Palette[0][0], 255);
    EXPECT_EQ(TV_picture_line, 480);

    subtitle_no = 1;
    ifo[0x255] = 33;
    root_.write("/mnt/cdrom/video_ts/vts_01_0.ifo", ifo);
    Get_SPUInfo();
    EXPECT_EQ(subtitle_count, 0);
    EXPECT_EQ(subtitle_no, 0);
    // No IFO: the list stays.
    Streams({0x20});
    tmaps[0].ifoflag = 4;
    Get_SPUInfo();
    EXPECT_EQ(subtitle_count, 1);
}

// A disc made from a description: the unit over packs of the VOB file and the
// streams of the IFO, read from the mounted disc.
TEST_F(Subtitles, DescribedDiscCarriesItsUnitAndStreams) {
    const std::string description =
        "dvd\nvts\nvob 40\npgc 00:01:00\ncell 00:01:00 0 10 39 1 1 0 5\n"
        "spuvideo 1 3 0\nspustream zh 1 2\nspustream ko 3 4\n"
        "spuunit 20 180000 0x22 100 480 88 0 3..3 .22. 1111\n";
    std::string err;
    ASSERT_TRUE(discimage::WriteFromDescription(description, root_.path("/dev/sr0.iso"), &err)) << err;
    ASSERT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), 0);
    Get_SPUInfo();
    ASSERT_EQ(subtitle_count, 2);
    EXPECT_EQ(subtitle_ID[0], 0x22) << "the 16:9 column";
    EXPECT_EQ(subtitle_ID[1], 0x24);
    EXPECT_STREQ(subtitle_Language[0], kChinese);
    EXPECT_EQ(TV_picture_line, 576);
    std::string vob = root_.read("/mnt/cdrom/video_ts/vts_01_1.vob");
    ASSERT_EQ(vob.size(), 40u * 2048);
    Parse_DVD_pack(reinterpret_cast<const uint8_t*>(vob.data()), uint32_t(vob.size()));
    ASSERT_EQ(spu_save_index, 1);
    const SpuUnit& u = spu_data[0];
    EXPECT_EQ(u.Stream_ID, 0x22);
    EXPECT_EQ(u.PTS, 180000u);
    EXPECT_EQ(u.start, 88u * 1000 / 87);
    EXPECT_EQ(u.top, 400) << "row 480 of a 625/50 picture";
    EXPECT_EQ(Rows(u), (std::vector<std::string>{"3003", "0220", "1111"}));
    EXPECT_FALSE(discimage::WriteFromDescription("dvd\nvts\nspuunit 0 0 0x40 0 0 0 0 1\n", root_.path("/x.iso"), &err));
    EXPECT_EQ(err, "line 3: spuunit SECTOR PTS STREAM X Y START STOP ROW...");
}

// ---- On the OSD.

TEST_F(Subtitles, ShowWritesOnlyCodesOfContrastAndClearEmptiesTheBand) {
    Streams({0x20});
    Subpicture_Palette[1][0] = 0x10, Subpicture_Palette[1][1] = 0x20, Subpicture_Palette[1][2] = 0x30;
    Subpicture_Palette[2][0] = 0xA0, Subpicture_Palette[2][1] = 0xB0, Subpicture_Palette[2][2] = 0xC0;
    Subpicture_Palette[3][0] = 0xFF, Subpicture_Palette[3][1] = 0xFF, Subpicture_Palette[3][2] = 0xFF;
    const uint32_t video = 0x00000000, other = 0xFF00FF00;
    struct Case {
        const char* what;
        uint8_t contrast[4];
        uint32_t background;  // what the OSD shows at a code-0 pixel
    } const cases[] = {
        {"background of contrast 0 leaves the video visible", {0, 15, 8, 15}, video},
        {"background of contrast 15 is an opaque box", {15, 15, 8, 15}, 0xFF000000u | 0xFFFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Empty_DVD_Subtitles(true);
        ClearTv();
        TV_FillSurface(0, 150, 720, 1, other);  // something else on the OSD above the band
        discimage::SpuBitmap u;
        u.x = 200, u.y = 160;
        u.rows = {"0120", "3003"};
        u.colour[0] = 3, u.colour[1] = 1, u.colour[2] = 2, u.colour[3] = 3;
        std::copy(c.contrast, c.contrast + 4, u.contrast);
        u.stop_delay = 10;
        Feed(discimage::SpuPacks(u));
        ASSERT_EQ(spu_save_index, 1);
        Show_DVD_Subtitle();
        EXPECT_EQ(spu_diaplay_index, 1);
        EXPECT_EQ(spu_clear_index, 0);
        EXPECT_EQ(Px(200, 160), c.background);
        EXPECT_EQ(Px(201, 160), 0xFF102030u);
        EXPECT_EQ(Px(202, 160), 0x88A0B0C0u) << "contrast 8 is alpha 0x88";
        EXPECT_EQ(Px(200, 161), 0xFFFFFFFFu);
        EXPECT_EQ(Px(201, 161), c.background);
        EXPECT_EQ(Px(199, 160), video) << "nothing left of the bitmap";
        EXPECT_EQ(Px(204, 161), video) << "nothing right of it";
        Clear_DVD_Subtitle();
        EXPECT_EQ(Count(0, 160, 720, 2, 0), 720 * 2) << "the band is transparent";
        EXPECT_EQ(Px(300, 150), other) << "rows outside the band stay";
        EXPECT_EQ(spu_data[0].subtitle_data, nullptr);
        // Cleared once: what is drawn there afterwards stays.
        TV_FillSurface(0, 160, 720, 2, other);
        Clear_DVD_Subtitle();
        EXPECT_EQ(Px(10, 161), other);
    }
}

TEST_F(Subtitles, OnlyTheChosenStreamIsShownAndANewUnitReplacesTheOld) {
    Streams({0x20, 0x21});
    Subpicture_Palette[1][0] = 0xFF;
    auto unit = [](uint8_t stream, uint16_t y) {
        discimage::SpuBitmap u;
        u.stream = stream;
        u.x = 10, u.y = y;
        u.rows = {"11"};
        return discimage::SpuPacks(u);
    };
    Feed(unit(0x20, 100));
    Feed(unit(0x21, 200));
    Feed(unit(0x20, 300));
    ASSERT_EQ(spu_save_index, 3);
    Show_DVD_Subtitle();
    EXPECT_EQ(Px(10, 100), 0xFFFF0000u);
    Show_DVD_Subtitle();  // the other stream's unit: dropped unseen
    EXPECT_EQ(Px(10, 200), 0u);
    EXPECT_EQ(spu_data[1].subtitle_data, nullptr);
    EXPECT_EQ(spu_clear_index, 0);
    Show_DVD_Subtitle();  // without a stop, the first stays until this one
    EXPECT_EQ(Px(10, 100), 0u);
    EXPECT_EQ(Px(10, 300), 0xFFFF0000u);
    EXPECT_EQ(spu_clear_index, 2);
    // The stream changed meanwhile: the clear catches up with the display.
    subtitle_no = 1;
    Feed(unit(0x21, 400));
    Clear_DVD_Subtitle();
    EXPECT_EQ(spu_clear_index, spu_diaplay_index);
    EXPECT_EQ(Px(10, 300), 0xFFFF0000u);
    // No streams: nothing moves.
    subtitle_count = 0;
    Show_DVD_Subtitle();
    EXPECT_EQ(spu_diaplay_index, 3);
}

// The player thread draws subtitles while the main loop mirrors the OSD to the
// second display: the pixel writes hold the locks the mirror's copy takes.
TEST_F(Subtitles, DrawingBesideTheMirrorOfTheMainLoop) {
    Streams({0x20});
    Subpicture_Palette[1][0] = Subpicture_Palette[1][1] = Subpicture_Palette[1][2] = 0xFF;
    g_DVD_Mode = 1;  // the OSD is mirrored at once
    std::atomic<bool> done{false};
    std::thread player([&done] {
        for (int i = 0; i < 20; ++i) {
            discimage::SpuBitmap u;
            u.x = 0, u.y = uint16_t(20 * i);
            u.rows.assign(20, std::string(720, '1'));
            Feed(discimage::SpuPacks(u));
            Show_DVD_Subtitle();
        }
        done = true;
    });
    while (!done) Shwo_TVContentOnHDSurface();
    player.join();
    g_DVD_Mode = 0;
    g_pip_status = 0;
    EXPECT_EQ(spu_diaplay_index, 20);
    EXPECT_EQ(Count(0, 380, 720, 20, 0xFFFFFFFF), 720 * 20) << "the last unit";
    EXPECT_EQ(Count(0, 360, 720, 20, 0), 720 * 20) << "the one before it was removed";
    EXPECT_EQ(Vga(640, 390 * 720 / 480), 0xFFFFFFFFu) << "the second display shows the last unit";
}

}  // namespace
