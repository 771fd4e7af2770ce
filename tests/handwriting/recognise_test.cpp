// The recognition interface: start and end, candidate lists, fusion and the
// whole pipeline over a hand-built model.
#include <gtest/gtest.h>

#include <vector>

#include "hand_model.h"
#include "handwriting/hw_engine.h"

namespace {

using hwtest::Flat;
using hwtest::OneValue;
using hwtest::Trace;

// Each case fills two parallel arrays, inserts once and reads back the first n slots, n being the
// returned count. Distances rise from the head on, and a new code goes behind equal distances: 20
// put into 10, 20, 30 lands third.
TEST(CandidateList, InsertionRules) {
    struct Case {
        const char* name;
        std::vector<uint16_t> codes;
        std::vector<int32_t> dists;
        // The highest count the insertion may return. The arrays need one slot more, because on a
        // full list the entry pushed out is still written at index capacity.
        int capacity;
        uint16_t code;
        int32_t dist;
        std::vector<uint16_t> wantCodes;
        std::vector<int32_t> wantDists;
        int spareCode;  // expected spare slot, -1 when not looked at
        int32_t spareDist;
    } cases[] = {
        {"negative distance ignored", {5, 6}, {10, 20}, 5, 7, -1, {5, 6}, {10, 20}, -1, 0},
        {"empty list", {}, {}, 5, 7, 30, {7}, {30}, -1, 0},
        {"same code, better: passes larger only", {5, 6, 8}, {10, 20, 30}, 5, 8, 20, {5, 6, 8}, {10, 20, 20}, -1, 0},
        {"same code, much better: to the head", {5, 6, 8}, {10, 20, 30}, 5, 8, 5, {8, 5, 6}, {5, 10, 20}, -1, 0},
        {"same code, worse: unchanged", {5, 6}, {10, 20}, 5, 6, 25, {5, 6}, {10, 20}, -1, 0},
        {"same code, equal: unchanged", {5, 6}, {10, 20}, 5, 6, 20, {5, 6}, {10, 20}, -1, 0},
        {"new code behind equals", {5, 6, 8}, {10, 20, 30}, 5, 7, 20, {5, 6, 7, 8}, {10, 20, 20, 30}, -1, 0},
        {"new code at the head", {5, 6}, {10, 20}, 5, 7, 1, {7, 5, 6}, {1, 10, 20}, -1, 0},
        {"at capacity the last falls out", {5, 6, 8}, {10, 20, 30}, 3, 7, 15, {5, 7, 6}, {10, 15, 20}, 8, 30},
        {"at capacity a new last is lost", {5, 6, 8}, {10, 20, 30}, 3, 7, 30, {5, 6, 8}, {10, 20, 30}, 7, 30},
    };
    for (const Case& c : cases) {
        uint16_t codes[8] = {};
        int32_t dists[8] = {};
        for (size_t i = 0; i < c.codes.size(); ++i) {
            codes[i] = c.codes[i];
            dists[i] = c.dists[i];
        }
        int n = HSSaveResultWithSameCode(c.code, c.dist, codes, dists, int(c.codes.size()), c.capacity);
        ASSERT_EQ(n, int(c.wantCodes.size())) << c.name;
        EXPECT_EQ(std::vector<uint16_t>(codes, codes + n), c.wantCodes) << c.name;
        EXPECT_EQ(std::vector<int32_t>(dists, dists + n), c.wantDists) << c.name;
        // With capacity 3, putting 15 into 10, 20, 30 shifts 20 and 30 up, so code 8 with 30 ends
        // in slot 3 while n stays 3. A new 30 goes behind the old one and lands there itself.
        if (c.spareCode >= 0) {
            EXPECT_EQ(codes[c.capacity], c.spareCode) << c.name;
            EXPECT_EQ(dists[c.capacity], c.spareDist) << c.name;
        }
    }
}

TEST(CandidateList, LookUpsAndComparator) {
    const uint16_t codes[] = {4, 9, 9, 2};
    EXPECT_EQ(HSGetResultIndex(9, codes, 4), 1);
    EXPECT_EQ(HSGetResultIndex(3, codes, 4), -1);
    // Code 2 stands at index 3, outside the three entries the call may search.
    EXPECT_EQ(HSGetResultIndex(2, codes, 3), -1);
    // Records are ordered by the second field: 5 against 7 gives 1, which makes qsort put the
    // larger value first. a and c tie although their first fields differ.
    HSFusionRecord a{1, 5}, b{2, 7}, c{3, 5};
    EXPECT_EQ(HSCompareSim(&a, &b), 1);
    EXPECT_EQ(HSCompareSim(&b, &a), -1);
    EXPECT_EQ(HSCompareSim(&a, &c), 0);
}

// The length is a number of int16 values, not of points, and takes in the end mark. In b the pair
// (-1, 0) closes a stroke and is passed over; (-1, -1) then ends the count at 6.
TEST(StrokeBuffer, LengthCountsUpToTheTraceEnd) {
    const int16_t a[] = {-1, -1};
    const int16_t b[] = {1, 2, -1, 0, -1, -1, 9, 9};
    const int16_t c[] = {1, 2, 5, -1, 7, 7};  // only y marks the end
    EXPECT_EQ(HSGetStrokeBufferLength(a), 2);
    EXPECT_EQ(HSGetStrokeBufferLength(b), 6);
    EXPECT_EQ(HSGetStrokeBufferLength(c), 4);
}

// Code indexes 1410..1412 hold the codes 0x8582..0x8584 in the hand model.
class HandModel : public ::testing::Test {
protected:
    // The engine's binding sits in globals that outlive a test. Tests that end the engine
    // themselves bring a second call here, so ending a stopped engine has to be harmless.
    void TearDown() override { HSEndCharRecogEngine(); }
    // Starts the engine, fills the outputs with marker values and recognises the trace. The
    // markers 0xAAAA and -7 let a test tell a slot that was left alone from one set to 0. The
    // start is checked with EXPECT because ASSERT does not compile in a function that returns a
    // value.
    int Recognise(const std::vector<uint8_t>& m, const std::vector<int16_t>& trace, int flags) {
        EXPECT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
        for (auto& c : codes) c = 0xAAAA;
        for (auto& s : scores) s = -7;
        return HSCharRecognize(trace.data(), codes, scores, flags);
    }
    uint16_t codes[21];
    int32_t scores[11];
    // Normalises to the segment (0, 42)-(63, 42).
    std::vector<int16_t> flat = Trace({{{100, 100}, {300, 100}}});
};

// Pattern distances 0 (scored as 1), 128 and min(800, 100); structure
// distances 1000 and 4531 (see the structure tests), none for 1412:
//   1410: 2147483647 / 1 + 30 * (2147483647 / 1000) = 2211908137 -> saturates
//   1411: 2147483647 / 128 + 30 * (2147483647 / 4531) = 16777215 + 14218590
//   1412: 2147483647 / 100
TEST_F(HandModel, ThreeCodesByHand) {
    // Flat(v) lies at distance 32 * v * v from this trace: Flat(2) gives 128 and Flat(5) 800. Code
    // 1412 has no structure record, so its score has a single term.
    std::vector<uint8_t> m = hwtest::BuildModel(
        {{4, 1410, {Flat(0)}}, {4, 1411, {Flat(2)}}, {4, 1412, {Flat(5), OneValue(7, 10)}}},
        {{1410, {{0, 42, 63, 42}}}, {1411, {{0, 42, 63, 50}}}});
    ASSERT_EQ(Recognise(m, flat, 0x20), 3);
    EXPECT_EQ(codes[0], 0x8000 + 1410);
    EXPECT_EQ(codes[1], 0x8000 + 1411);
    EXPECT_EQ(codes[2], 0x8000 + 1412);
    // A 0 closes the code list, while the scores get no end mark.
    EXPECT_EQ(codes[3], 0);
    EXPECT_EQ(scores[0], 2147483647);
    EXPECT_EQ(scores[1], 16777215 + 14218590);
    EXPECT_EQ(scores[2], 21474836);
    EXPECT_EQ(scores[3], -7);
}

// Both sums pass 2^31: held in 64 bits, the better structure still wins,
// though the pattern list has 1410 first.
TEST_F(HandModel, LargeSumsStillRank) {
    // 1411 sums to 2147483647 + 64424490 = 2211908137 and 1410 to 2147483647 + 14218590 =
    // 2161702237. Cut to 32 bits before ranking, both would read 2147483647 and the structure
    // could no longer decide.
    std::vector<uint8_t> m = hwtest::BuildModel({{4, 1410, {Flat(0)}}, {4, 1411, {Flat(0)}}, {4, 1412, {Flat(1)}}},
                                                {{1410, {{0, 42, 63, 50}}}, {1411, {{0, 42, 63, 42}}}});
    ASSERT_EQ(Recognise(m, flat, 0x20), 3);
    EXPECT_EQ(codes[0], 0x8000 + 1411);
    EXPECT_EQ(codes[1], 0x8000 + 1410);
    EXPECT_EQ(codes[2], 0x8000 + 1412);
    EXPECT_EQ(scores[2], 2147483647 / 32);
}

// With no flag set the call is still valid: it writes the closing 0 into the first code slot and
// leaves the next slot and the first score alone.
TEST_F(HandModel, FlagsZeroGiveNothing) {
    std::vector<uint8_t> m = hwtest::BuildModel({{4, 1410, {Flat(0)}}}, {{1410, {{0, 42, 63, 42}}}});
    EXPECT_EQ(Recognise(m, flat, 0), 0);
    EXPECT_EQ(codes[0], 0);
    EXPECT_EQ(codes[1], 0xAAAA);
    EXPECT_EQ(scores[0], -7);
}

TEST_F(HandModel, SeededCandidatesAreFused) {
    // The model holds no records, so what flag 0x40 returns comes from the engine's own seeds.
    // Seed i counts as distance 2000 + i: the first scores 2147483647 / 2000 = 1073741, the eighth
    // 2147483647 / 2007 = 1069996.
    std::vector<uint8_t> m = hwtest::BuildModel({}, {});
    ASSERT_EQ(Recognise(m, flat, 0x40), 8);
    const int seeds[8] = {7232, 7233, 7234, 7235, 7231, 7230, 7229, 7225};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(codes[i], 0x8000 + seeds[i]) << i;
        EXPECT_EQ(scores[i], 2147483647 / (2000 + i)) << i;
    }
    EXPECT_EQ(codes[8], 0);
}

TEST_F(HandModel, NothingWithoutEngineOrArguments) {
    std::vector<uint8_t> m = hwtest::BuildModel({{4, 1410, {Flat(0)}}}, {});
    EXPECT_EQ(Recognise(m, flat, 0x20), 1);
    HSEndCharRecogEngine();
    // The marker is set again because the successful call above wrote here. A refused call does
    // not even write the closing 0, unlike a valid call that finds nothing.
    codes[0] = 0xAAAA;
    EXPECT_EQ(HSCharRecognize(flat.data(), codes, scores, 0x20), 0);
    EXPECT_EQ(codes[0], 0xAAAA);
    ASSERT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
    EXPECT_EQ(HSCharRecognize(nullptr, codes, scores, 0x20), 0);
    EXPECT_EQ(HSCharRecognize(flat.data(), nullptr, scores, 0x20), 0);
    EXPECT_EQ(HSCharRecognize(flat.data(), codes, nullptr, 0x20), 0);
    EXPECT_EQ(codes[0], 0xAAAA);
}

TEST_F(HandModel, StartWithAnotherTypeKeepsTheBinding) {
    std::vector<uint8_t> a = hwtest::BuildModel({{4, 1410, {Flat(0)}}}, {});
    std::vector<uint8_t> b = hwtest::BuildModel({{4, 1411, {Flat(0)}}}, {});
    ASSERT_EQ(HSStartCharRecogEngine(a.data(), 1), 1);
    // The refused start must not replace the running model: the next call still finds 1410, which
    // only model a contains.
    EXPECT_EQ(HSStartCharRecogEngine(b.data(), 2), 0);
    EXPECT_EQ(HSCharRecognize(flat.data(), codes, scores, 0x20), 1);
    EXPECT_EQ(codes[0], 0x8000 + 1410);
    EXPECT_EQ(HSEndCharRecogEngine(), 1);
    EXPECT_EQ(pRecogPATTERN, nullptr);
    EXPECT_EQ(pRecogSTRUCT, nullptr);
}

TEST_F(HandModel, CodeTableLookUps) {
    std::vector<uint8_t> m = hwtest::BuildModel({}, {});
    ASSERT_EQ(HSStartCharRecogEngine(m.data(), 1), 1);
    EXPECT_EQ(HSIndexTransformCode(10835), 0x8000 + 10835);
    EXPECT_EQ(HSCodeTransformIndex(0x8000 + 4321), 4321);
    // 0xFFFF means not found, since 0 is a valid index.
    EXPECT_EQ(HSCodeTransformIndex(0x1234), 0xFFFF);
    const uint16_t table[] = {3, 8, 20, 41, 90};
    EXPECT_EQ(HSIsInCodetab(3, table, 5), 0);
    EXPECT_EQ(HSIsInCodetab(41, table, 5), 3);
    EXPECT_EQ(HSIsInCodetab(90, table, 5), 4);
    EXPECT_EQ(HSIsInCodetab(9, table, 5), 0xFFFF);
    EXPECT_EQ(HSIsInCodetab(9, table, 0), 0xFFFF);
}

}  // namespace
