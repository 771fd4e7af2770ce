// Structure recogniser: tables, directions, segment extraction and matching.
#include <gtest/gtest.h>

#include <vector>

#include "hand_model.h"
#include "handwriting/hw_engine.h"

// Found by argument lookup from the test macros, so outside the unnamed namespace.
bool operator==(const HSSegment& a, const HSSegment& b) {
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}
// gtest prints failed comparisons through this operator; without it a wrong segment would show as
// raw bytes.
std::ostream& operator<<(std::ostream& o, const HSSegment& s) {
    return o << "(" << s.x1 << "," << s.y1 << ")-(" << s.x2 << "," << s.y2 << ")";
}

namespace {

using hwtest::Trace;

TEST(StructTables, EndsOfTheTables) {
    EXPECT_EQ(g_iSqrt[0], 1000);
    // The index is 64 * dx + dy and the entry 1000 * sqrt(1 + dx * dx + dy * dy), so the last one
    // is 1000 * sqrt(7939) = 89101. Two equal points still cost 1000.
    EXPECT_EQ(g_iSqrt[63 * 64 + 63], 89101);
    EXPECT_EQ(g_iSqrt[3 * 64 + 4], 5099);  // 1000 * sqrt(26)
    EXPECT_EQ(g_HSSecantTable[0], 10000);
    EXPECT_EQ(g_HSSecantTable[45], 14142);
    // The argument is a tangent times 100 and the result whole degrees, held at 45 even for 250;
    // steeper lines are measured from the other axis.
    EXPECT_EQ(HSArctg100(0), 0);
    EXPECT_EQ(HSArctg100(50), 28);
    EXPECT_EQ(HSArctg100(99), 45);
    EXPECT_EQ(HSArctg100(250), 45);
}

// y grows downwards, so 90 points down. One table angle serves all octants by mirroring: 10 across
// and 5 down is 28, 5 across and 10 down is 90 - 28 = 62, 10 across and 5 up is 360 - 28 = 332.
// Lengths are cut, not rounded: (50, 50) gives 70.
TEST(StructGeometry, DirectionsAndLengths) {
    struct Case {
        int x1, y1, x2, y2, dire, length;
    } cases[] = {
        {0, 0, 10, 0, 0, 10},     {10, 0, 0, 0, 180, 10},   {0, 0, 0, 10, 90, 10},
        {0, 10, 0, 0, 270, 10},   {0, 0, 50, 50, 45, 70},   {0, 0, 10, 5, 28, 11},
        {0, 0, 5, 10, 62, 11},    {0, 0, 10, -5, 332, 11},  {0, 0, -10, 5, 152, 11},
        {0, 0, -10, -5, 208, 11}, {0, 0, 30, 10, 19, 31},   {3, 3, 3, 3, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HSLineDire(c.x1, c.y1, c.x2, c.y2), c.dire) << c.x2 << "," << c.y2;
        EXPECT_EQ(HSGetDistance(c.x1, c.y1, c.x2, c.y2), c.length) << c.x2 << "," << c.y2;
    }
}

std::vector<HSSegment> Segments(const std::vector<int16_t>& trace) {
    HSSegment s[HS_MAX_SEGMENTS];
    // The extractor fills the caller's array and returns how many it wrote; as a vector, count and
    // contents compare in one step.
    int n = HSSTRUCTComputeFeature(trace.data(), s);
    return std::vector<HSSegment>(s, s + n);
}


TEST(StructSegments, Extraction) {
    struct Case {
        const char* name;
        std::vector<int16_t> trace;
        // Merging comes before dropping: the hook runs upward, yet its end (62, 57) still becomes
        // the end of the kept diagonal.
        std::vector<HSSegment> segments;
    } cases[] = {
        {"two points, rightward", Trace({{{0, 10}, {63, 10}}}), {{0, 10, 63, 10}}},
        {"last stroke not closed", Trace({{{0, 10}, {63, 10}}}, false), {}},
        {"closed stroke kept, unclosed one dropped", Trace({{{0, 10}, {63, 10}}, {{0, 20}, {63, 20}}}, false),
         {{0, 10, 63, 10}}},
        {"one point", Trace({{{5, 5}}}), {}},
        {"leftward dropped", Trace({{{63, 10}, {0, 10}}}), {}},
        {"upward dropped", Trace({{{10, 63}, {10, 0}}}), {}},
        {"downward kept", Trace({{{10, 0}, {10, 63}}}), {{10, 0, 10, 63}}},
        // A right angle splits at its corner and stays two segments.
        {"corner", Trace({{{10, 10}, {10, 40}, {40, 40}}}), {{10, 10, 10, 40}, {10, 40, 40, 40}}},
        // The bend splits at (40, 20) (22 * 3400 < 400^2), then turns by 26
        // degrees only and merges back.
        {"gentle bend merges", Trace({{{10, 10}, {40, 20}, {60, 40}}}), {{10, 10, 60, 40}}},
        // Split at (62, 62) (7093 < 7688); the hook of length 5 is more than
        // 14 times shorter than the diagonal of length 87: merged.
        {"hook merges", Trace({{{0, 0}, {62, 62}, {62, 57}}}), {{0, 0, 62, 57}}},
        {"points near the ends are not corners", Trace({{{10, 10}, {11, 11}, {40, 10}}}), {{10, 10, 40, 10}}},
        {"empty trace", {-1, -1}, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(Segments(c.trace), c.segments) << c.name;
}

TEST(StructSegments, SeventyFiveSegmentsAtMost) {
    std::vector<std::vector<std::pair<int, int>>> strokes;
    // Rows wrap at 64 to stay within the coordinates 0 to 63. Row and length together identify a
    // stroke: number 74 is (0, 10)-(54, 10), and 75 to 79 are lost.
    for (int i = 0; i < 80; ++i) strokes.push_back({{0, i % 64}, {40 + i % 20, i % 64}});
    std::vector<HSSegment> s = Segments(Trace(strokes));
    ASSERT_EQ(s.size(), 75u);
    EXPECT_EQ(s[74], (HSSegment{0, 74 % 64, 40 + 74 % 20, 74 % 64}));
}

// Matching by hand on the input segment (0, 42)-(63, 42):
//   the same segment: cell (1, 1) = 1000 + 1000 over 2 steps = 1000;
//   (0, 42)-(63, 50): (1000 + sqrt-table(0, 8) = 8062) / 2 = 4531.
TEST(StructMatch, HandComputedDistances) {
    HSSegment in[1] = {{0, 42, 63, 42}};
    HSStructTemplate t{};
    t.code = 1;
    // Counts points, two to a segment, not segments.
    t.count = 2;
    t.x[0] = 0;
    t.y[0] = 42;
    t.x[1] = 63;
    t.y[1] = 42;
    EXPECT_EQ(HSSTRUCTMatch(&t, in, 1), 1000);
    t.y[1] = 50;
    EXPECT_EQ(HSSTRUCTMatch(&t, in, 1), 4531);
    // Two template segments (0, 42)-(30, 42)-(63, 42) against one: the path
    // (0,0) v (1,0) v (2,0) d (3,1) costs 1000 + 30016 + 30016 + 1000 over 2.
    t.count = 4;
    t.x[0] = 0, t.y[0] = 42, t.x[1] = 30, t.y[1] = 42, t.x[2] = 30, t.y[2] = 42, t.x[3] = 63, t.y[3] = 42;
    // Points are paired, not segments: (30, 42) meets (0, 42) twice at 1000 * sqrt(901) = 30016.
    // The sum 62032 halved is 31016.
    EXPECT_EQ(HSSTRUCTMatch(&t, in, 1), 31016);
}

TEST(StructRecords, ReadBufferUnpacksPoints) {
    // Code 0x1234, K = 4: (1, 2)-(3, 4) and (63, 0)-(0, 63).
    auto pack = [](int x1, int y1, int x2, int y2) { return uint32_t(x1 | y1 << 6 | x2 << 12 | y2 << 18); };
    // A record is the code with its low byte first, the point count, then three bytes a segment:
    // four 6-bit coordinates, lowest bits first. pack(1, 2, 3, 4) is 0x103081, stored as 81 30 10.
    // The length is 3 + 2 * 3 = 9.
    std::vector<uint8_t> rec = {0x34, 0x12, 4};
    for (uint32_t v : {pack(1, 2, 3, 4), pack(63, 0, 0, 63)}) {
        rec.push_back(uint8_t(v));
        rec.push_back(uint8_t(v >> 8));
        rec.push_back(uint8_t(v >> 16));
    }
    HSStructTemplate t{};
    EXPECT_EQ(HSSTRUCTReadBuffer(rec.data(), &t, 0), 9);
    EXPECT_EQ(t.code, 0x1234);
    EXPECT_EQ(t.count, 4);
    const int want[4][2] = {{1, 2}, {3, 4}, {63, 0}, {0, 63}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(t.x[i], want[i][0]) << i;
        EXPECT_EQ(t.y[i], want[i][1]) << i;
    }
}

class StructRecog : public ::testing::Test {
protected:
    void TearDown() override { HSEndCharRecogEngine(); }
};

TEST_F(StructRecog, OnlyCandidatesWithCloseTemplates) {
    std::vector<HSSegment> many(7, HSSegment{0, 0, 10, 10});
    std::vector<uint8_t> m = hwtest::BuildModel(
        {}, {{1410, {{0, 42, 63, 42}}}, {1410, {{0, 42, 63, 50}}}, {1411, {{0, 42, 63, 50}}}, {1413, many}});
    // The direct call below needs pRecogSTRUCT, which the start binds.
    ASSERT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
    std::vector<int16_t> t = {0, 42, 63, 42, -1, 0, -1, -1};
    // 1412 has no record; 1413's K = 14 is more than 10 from A = 2; 1414 is
    // not a pattern candidate.
    const uint16_t candidates[] = {1411, 1412, 1413, 1410, 0xFFFF};
    uint16_t codes[102];
    int32_t dist[101];
    // Results come in order of rising distance, not in candidate order: 1411 is listed first but
    // ends second. 0xFFFF closes the candidate list.
    ASSERT_EQ(HSSTRUCTRecog(pRecogSTRUCT, t.data(), codes, dist, 100, candidates, 0x11E7), 2);
    EXPECT_EQ(codes[0], 1410);  // the better of its two records
    EXPECT_EQ(dist[0], 1000);
    EXPECT_EQ(codes[1], 1411);
    EXPECT_EQ(dist[1], 4531);
    std::vector<int16_t> none = {63, 42, 0, 42, -1, 0, -1, -1};  // leftward only
    // A leftward stroke yields no segment, and without segments nothing is matched.
    EXPECT_EQ(HSSTRUCTRecog(pRecogSTRUCT, none.data(), codes, dist, 100, candidates, 0x11E7), 0);
}

}  // namespace
