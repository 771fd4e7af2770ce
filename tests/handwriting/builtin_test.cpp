// The whole engine over the built-in model: what the touch interfaces rely on.
#include <gtest/gtest.h>

#include <vector>

#include "handwriting/hw_engine.h"
#include "synth.h"

namespace {

// Runs the recogniser from trace to candidate list over the model built into the program and
// checks properties a caller depends on. Each test runs between the fixture's start and end of the
// engine. Character synthesises a repeatable trace, Run passes it to the engine, and the Result
// that comes back can be compared as a whole, so two traces count as equivalent when count, codes,
// end mark and scores all agree.
struct Result {
    int n;
    std::vector<uint16_t> codes;
    std::vector<int32_t> scores;
    bool operator==(const Result&) const = default;
};

class BuiltIn : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(HSStartCharRecogEngine(g_hand_lib_buffer, 1), 1); }
    void TearDown() override { HSEndCharRecogEngine(); }
    static Result Run(const std::vector<int16_t>& trace, int flags = 0x11E7) {
        uint16_t codes[21];
        int32_t scores[11];
        // Filled beforehand so that an end mark the engine failed to write shows as 0xAAAA and not
        // as a chance zero.
        for (auto& c : codes) c = 0xAAAA;
        int n = HSCharRecognize(trace.data(), codes, scores, flags);
        // Takes n + 1 codes but n scores: the extra code is the zero that ends the list.
        return {n, std::vector<uint16_t>(codes, codes + n + 1), std::vector<int32_t>(scores, scores + n)};
    }
    static std::vector<int16_t> Character(int lead, int trail, uint32_t sample) {
        hw::Glyph g;
        EXPECT_TRUE(hw::LoadHanziGlyph(KX20_HANZI_DATA, hw::GbkToUtf8(lead, trail), &g));
        // The added 0x10000 keeps these seeds apart from those made from plain code indices, which
        // stay below 10836.
        return hw::SynthesiseTrace(g, hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, 0x10000 + lead * 256 + trail, sample));
    }
};

TEST_F(BuiltIn, EmptyTraceStillGivesTenCandidates) {
    Result r = Run({-1, -1});
    ASSERT_EQ(r.n, 10);
    EXPECT_EQ(r.codes[10], 0);
    for (int i = 1; i < 10; ++i) EXPECT_GE(r.scores[i - 1], r.scores[i]);
}

TEST_F(BuiltIn, CandidatesReadAsAGbkString) {
    std::vector<int16_t> t = Character(0xD6, 0xD0, 3);  // the character for "middle"
    Result r = Run(t);
    ASSERT_EQ(r.n, 10);
    EXPECT_EQ(r.codes[0], hw::GbkValue(0xD6, 0xD0));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r.codes.data());
    EXPECT_EQ(bytes[0], 0xD6);
    EXPECT_EQ(bytes[1], 0xD0);
    EXPECT_EQ(bytes[20], 0);
    EXPECT_EQ(bytes[21], 0);
    for (int i = 1; i < 10; ++i) EXPECT_GE(r.scores[i - 1], r.scores[i]);
    // The same call again gives the same answer: nothing is left over.
    EXPECT_EQ(Run(t), r);
}

TEST_F(BuiltIn, LongTraceIsCutAndClosed) {
    // Many slow strokes: far more than 2048 values.
    std::vector<int16_t> t = Character(0xB5, 0xC4, 0);
    // Drops the closing (-1, -1), because an end mark inside the repeated body would stop the
    // trace at its first copy.
    std::vector<int16_t> body(t.begin(), t.end() - 2);
    std::vector<int16_t> longTrace;
    while (longTrace.size() < 3000) longTrace.insert(longTrace.end(), body.begin(), body.end());
    longTrace.push_back(-1);
    longTrace.push_back(-1);
    const std::vector<int16_t> before = longTrace;
    // 2044 values plus the four closing ones make 2048. The even cut keeps x and y paired.
    std::vector<int16_t> cut(longTrace.begin(), longTrace.begin() + 2044);
    cut.insert(cut.end(), {-1, 0, -1, -1});
    Result a = Run(longTrace), b = Run(cut);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.n, 0);
    EXPECT_EQ(longTrace, before);
}

TEST_F(BuiltIn, OutOfRangeCoordinatesAreClamped) {
    std::vector<int16_t> t = Character(0xC8, 0xCB, 1);
    std::vector<int16_t> wild = t, clamped = t;
    // Push a few points of the first stroke outside the frame.
    for (int i : {0, 2}) {
        wild[i] = -300;
        clamped[i] = 0;
        wild[i + 1] = 32767;
        clamped[i + 1] = 32766;
    }
    Result a = Run(wild), b = Run(clamped);
    EXPECT_EQ(a, b);
    EXPECT_GT(a.n, 0);
}

// Flag 0x0001 admits the ten digits alone, so ten candidates must be exactly row 0xA3, trail bytes
// 0xB0 to 0xB9. 0x11E7 has bit 0x0008 clear, which keeps the question mark out until it is asked
// for.
TEST_F(BuiltIn, DigitsAndLettersNeedTheirFlags) {
    std::map<int, hw::Glyph> font = hw::LoadHersheyFont(KX20_HERSHEY_FONT);
    ASSERT_TRUE(font.count('7'));
    std::vector<int16_t> seven = hw::SynthesiseTrace(font['7'], hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, 210, 0));
    Result r = Run(seven, 0x0001);
    ASSERT_EQ(r.n, 10);
    EXPECT_EQ(r.codes[0], hw::GbkValue(0xA3, 0xB7));
    for (int i = 0; i < r.n; ++i) {
        // The lead byte sits in the low half of a code, the trail byte in the high half.
        EXPECT_EQ(r.codes[i] & 0xFF, 0xA3);
        EXPECT_GE(r.codes[i] >> 8, 0xB0);
        EXPECT_LE(r.codes[i] >> 8, 0xB9);
    }
    // Punctuation is not asked for by the touch interfaces' flags.
    std::vector<int16_t> query = hw::SynthesiseTrace(font['?'], hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, 218, 0));
    for (uint16_t c : Run(query).codes) EXPECT_NE(c, hw::GbkValue(0xA3, 0xBF));
    EXPECT_EQ(Run(query, 0x0008).codes[0], hw::GbkValue(0xA3, 0xBF));
}

}  // namespace
