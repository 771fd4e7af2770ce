// Pattern recogniser: direction grid, scan lines, projection, set scan.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "hand_model.h"
#include "handwriting/hw_engine.h"

namespace {

using hwtest::Trace;
using Cells = std::map<std::pair<int, int>, int>;  // (x, y) -> marks

// Checks the pattern recogniser stage by stage, with numbers that can be worked out by hand. Grid
// runs the feature step and reads the 64 x 64 direction grid it leaves in g_pBuffer, row by row,
// keeping the non-zero cells. The feature tests then look at the scan-line counts and at their
// projection to 32 values. The PatternSets tests start the engine on small hand-built models and
// check which sets are scanned and how the candidates are ordered.
Cells Grid(const std::vector<int16_t>& trace) {
    static int16_t raw[1024];
    HSPATTERNComputeFeature(trace.data(), raw);
    Cells c;
    for (int i = 0; i < 4096; ++i)
        if (g_pBuffer.bytes[i]) c[{i % 64, i / 64}] = g_pBuffer.bytes[i];
    return c;
}

// The marks seen here are 1 east, 2 south-east, 4 south, 16 west, 32 north-west and 64 north, with
// y growing downwards. A cell gets the direction of the next step, and the last cell the step the
// line would take if it went on: (5, 9) to (4, 7) ends in 32 although its last step was north.
// Within a stroke the later piece replaces the mark at a joint, while separate strokes combine, as
// in 4 + 1 = 5.
TEST(PatternGrid, PiecesMarkTheCellsTheyLeave) {
    struct Case {
        const char* name;
        std::vector<int16_t> trace;
        Cells cells;
    } cases[] = {
        {"steep, down and right", Trace({{{10, 10}, {12, 16}}}),
         {{{10, 10}, 4}, {{10, 11}, 2}, {{11, 12}, 4}, {{11, 13}, 4}, {{11, 14}, 2}, {{12, 15}, 4}, {{12, 16}, 4}}},
        {"flat, up and left", Trace({{{20, 10}, {14, 8}}}),
         {{{20, 10}, 16}, {{19, 10}, 32}, {{18, 9}, 16}, {{17, 9}, 16}, {{16, 9}, 32}, {{15, 8}, 16}, {{14, 8}, 16}}},
        {"steep, up and left", Trace({{{5, 9}, {4, 7}}}), {{{5, 9}, 32}, {{4, 8}, 64}, {{4, 7}, 32}}},
        {"flat, down and right", Trace({{{0, 0}, {2, 1}}}), {{{0, 0}, 2}, {{1, 1}, 1}, {{2, 1}, 2}}},
        {"shared cell marked by the later piece", Trace({{{10, 10}, {14, 10}, {14, 12}}}),
         {{{10, 10}, 1}, {{11, 10}, 1}, {{12, 10}, 1}, {{13, 10}, 1}, {{14, 10}, 4}, {{14, 11}, 4}, {{14, 12}, 4}}},
        {"one-point stroke leaves no mark", Trace({{{30, 30}}}), {}},
        {"strokes do not join", Trace({{{1, 1}, {2, 1}}, {{5, 1}, {6, 1}}}),
         {{{1, 1}, 1}, {{2, 1}, 1}, {{5, 1}, 1}, {{6, 1}, 1}}},
        {"crossing marks add up", Trace({{{3, 2}, {3, 4}}, {{2, 3}, {4, 3}}}),
         {{{3, 2}, 4}, {{3, 3}, 5}, {{3, 4}, 4}, {{2, 3}, 1}, {{4, 3}, 1}}},
    };
    for (const Case& c : cases) EXPECT_EQ(Grid(c.trace), c.cells) << c.name;
}

// The stroke (10, 20)-(20, 20) of eleven east marks, worked through the
// twelve scan families: east scans of row 20, south scans of columns 10..20,
// the south-east scans from (0, 0..10) and from (0, 0), the south-west scan
// from (40, 0) and the north-east scans from (0, 30..40).
TEST(PatternFeature, ScanFamiliesByHand) {
    std::vector<int16_t> t = Trace({{{10, 20}, {20, 20}}});
    // The 77s show up in the result unless the feature step writes all 1024 values, zeros
    // included.
    std::vector<int16_t> raw(1024, 77);
    HSPATTERNComputeFeature(t.data(), raw.data());
    // Eight neighbouring columns share a value: columns 10 to 15 give the 6 in raw[9], columns 16
    // to 20 the 5 in raw[10]. Of the north-east scans, the starts at rows 30 and 31 give the 2,
    // rows 32 to 40 the 9.
    std::map<int, int> want = {{2, 1}, {9, 6}, {10, 5}, {515, 11}, {516, 1}, {522, 1}, {537, 2}, {538, 9}};
    std::map<int, int> got;
    for (int i = 0; i < 1024; ++i)
        if (raw[i]) got[i] = raw[i];
    EXPECT_EQ(got, want);
}

TEST(PatternFeature, SecondCrossingOnlyAfterAGap) {
    std::vector<int16_t> raw(1024);
    // Two pieces on row 20 with a gap: the east scan of row 20 sees both.
    std::vector<int16_t> gap = Trace({{{10, 20}, {20, 20}}, {{25, 20}, {30, 20}}});
    HSPATTERNComputeFeature(gap.data(), raw.data());
    EXPECT_EQ(raw[2], 1);
    // Second crossings are counted 256 values after the first ones of the same scans.
    EXPECT_EQ(raw[256 + 2], 1);
    // The same run without the gap is one crossing however long it is.
    std::vector<int16_t> run = Trace({{{10, 20}, {30, 20}}});
    HSPATTERNComputeFeature(run.data(), raw.data());
    EXPECT_EQ(raw[2], 1);
    EXPECT_EQ(raw[256 + 2], 0);
}

TEST(PatternFeature, EmptyTraceProjectsToTheOffset) {
    std::vector<uint8_t> m = hwtest::BuildModel({{4, 1410, {hwtest::Flat(1)}}}, {});
    ASSERT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
    int16_t empty[2] = {-1, -1};
    uint16_t codes[102];
    int32_t dist[101];
    EXPECT_EQ(HSPATTERNRecog(pRecogPATTERN, empty, codes, dist, 100, 0x20), 1);
    // 383 is 255 + 128. Subtracting a stored template byte, t + 128, from 383 + v gives 255 + v -
    // t, which stays within 0 to 510 and is the place of (v - t) squared in g_iSquare.
    for (int k = 0; k < 32; ++k) EXPECT_EQ(g_pFeature.f.projected[k], 383);
    // Each of the 32 values differs from the template by 1, so the squares add up to 32.
    EXPECT_EQ(dist[0], 32);
    HSEndCharRecogEngine();
}

TEST(PatternFeature, ProjectionTruncatesAndClamps) {
    // Rows: 1 x raw[0]; -1 x raw[0]; 1000 x raw[1]; -1000 x raw[1]; raw[2] in blocks.
    std::vector<uint8_t> matrix(2 * 32 * 1024, 0);
    // Stores a signed value low byte first, at column k of row m. A row has 1024 columns, one per
    // raw value.
    auto set = [&](int m, int k, int16_t v) {
        matrix[2 * (m * 1024 + k)] = uint8_t(v);
        matrix[2 * (m * 1024 + k) + 1] = uint8_t(uint16_t(v) >> 8);
    };
    set(0, 0, 1);
    set(1, 0, -1);
    set(2, 1, 1000);
    set(3, 1, -1000);
    set(4, 2, 7);
    set(4, 40, 7);
    uint8_t header[256] = {};
    header[HS_P_DIVISOR] = 2;
    header[HS_P_RAW_LEN] = 0x00;
    header[HS_P_RAW_LEN + 1] = 0x04;  // 1024
    header[HS_P_PROJ_LEN] = 32;
    std::vector<int16_t> raw(1024, 0);
    raw[0] = 5;
    raw[1] = 3;
    raw[2] = 1;
    raw[40] = 2;
    int32_t out[32];
    HSPATTERNTransformFeature(matrix.data(), header, raw.data(), out);
    EXPECT_EQ(out[0], 383 + 2);    // 5 / 2
    EXPECT_EQ(out[1], 383 - 2);    // -5 / 2 truncates toward zero
    // 3 * 1000 / 2 = 1500 is beyond the signed byte range, so it is held at 127, and its negative
    // at -128.
    EXPECT_EQ(out[2], 383 + 127);  // 1500 clamps
    EXPECT_EQ(out[3], 383 - 128);
    EXPECT_EQ(out[4], 383 + 10);  // (7 + 14) / 2
    EXPECT_EQ(out[5], 383);
}

// Entry i holds (i - 255) squared, so differences from -255 to 255 need no branch for the sign.
TEST(PatternTables, SquareTable) {
    EXPECT_EQ(g_iSquare[0], 65025);
    EXPECT_EQ(g_iSquare[255], 0);
    EXPECT_EQ(g_iSquare[256], 1);
    EXPECT_EQ(g_iSquare[510], 65025);
}

class PatternSets : public ::testing::Test {
protected:
    void TearDown() override { HSEndCharRecogEngine(); }
    // An empty trace with an all-zero projection makes each distance depend on the templates
    // alone: Flat(v) scores 32 * v * v.
    int Recog(const std::vector<uint8_t>& m, int flags) {
        EXPECT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
        int16_t empty[2] = {-1, -1};
        return HSPATTERNRecog(pRecogPATTERN, empty, codes, dist, 100, flags);
    }
    uint16_t codes[102];
    int32_t dist[101];
};

TEST_F(PatternSets, SeedsComeFirstWithFlag0x40) {
    std::vector<uint8_t> m = hwtest::BuildModel({{5, 5170, {hwtest::Flat(10)}}, {5, 7230, {hwtest::Flat(7)}}}, {});
    // 5170 scores 3200, after the seeds; 7230 (a seed at 2005) finds 1568 and moves to the head.
    ASSERT_EQ(Recog(m, 0x40), 9);
    const uint16_t want[9] = {7230, 7232, 7233, 7234, 7235, 7231, 7229, 7225, 5170};
    // Eight seeds and 5170 make nine, not ten, because 7230 replaces its own seed entry instead of
    // appearing twice.
    const int32_t wantDist[9] = {1568, 2000, 2001, 2002, 2003, 2004, 2006, 2007, 3200};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(codes[i], want[i]) << i;
        EXPECT_EQ(dist[i], wantDist[i]) << i;
    }
    // Without the flag neither the seeds nor set 6 come.
    EXPECT_EQ(Recog(m, 0x20), 0);
}

// Set 4 lies before set 5 in memory. With flag 0x20 it isn't scanned, yet its bytes must be
// stepped over or set 5 would be read from the wrong place. Adding 0x08 brings code 188 in at
// distance 0.
TEST_F(PatternSets, SkippedSetStillAdvancesToTheNext) {
    std::vector<uint8_t> m = hwtest::BuildModel(
        {{3, 188, {hwtest::Flat(0)}}, {4, 1410, {hwtest::Flat(3)}}, {4, 1411, {hwtest::Flat(5), hwtest::OneValue(7, 10)}}},
        {});
    ASSERT_EQ(Recog(m, 0x20), 2);
    EXPECT_EQ(codes[0], 1411);  // the smaller of 800 and 100
    EXPECT_EQ(dist[0], 100);
    EXPECT_EQ(codes[1], 1410);
    EXPECT_EQ(dist[1], 288);
    ASSERT_EQ(Recog(m, 0x28), 3);
    EXPECT_EQ(codes[0], 188);
    EXPECT_EQ(dist[0], 0);
}

// The two templates score 32 * 16 = 512 and 32 * 4 = 128. The code must appear once, with the
// smaller distance, even though the larger one is found first.
TEST_F(PatternSets, CodeInTwoSetsKeepsItsSmallerDistance) {
    std::vector<uint8_t> m = hwtest::BuildModel({{0, 203, {hwtest::Flat(4)}}, {4, 203, {hwtest::Flat(2)}}}, {});
    ASSERT_EQ(Recog(m, 0x21), 1);
    EXPECT_EQ(codes[0], 203);
    EXPECT_EQ(dist[0], 128);
}

// An entry with no templates has no distance to offer. It still takes three bytes, which must be
// passed to reach 1411.
TEST_F(PatternSets, EntryWithoutTemplatesIsSkipped) {
    std::vector<uint8_t> m = hwtest::BuildModel({{4, 1410, {}}, {4, 1411, {hwtest::Flat(1)}}}, {});
    ASSERT_EQ(Recog(m, 0x20), 1);
    EXPECT_EQ(codes[0], 1411);
}

}  // namespace
