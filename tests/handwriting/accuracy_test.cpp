// Recognition of held-apart traces (seeds and distortion amounts the model
// maker never used) of the 3755 GB2312 level-1 characters, with the flags of
// the touch interfaces. Reports top-1 and top-10 of the plain and the messy
// writers; fails below 80% top-10 on the messy ones.
#include <gtest/gtest.h>

#include <stdio.h>

#include <string>

#include "handwriting/hw_engine.h"
#include "synth.h"

namespace {

struct Rates {
    int n = 0, top1 = 0, top10 = 0;
};

Rates Measure(const hw::Distortion& d, uint32_t sample, int firstLead, int lastLead) {
    Rates r;
    HSStartCharRecogEngine(g_hand_lib_buffer, 1);
    for (int lead = firstLead; lead <= lastLead; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            if (lead == 0xD7 && trail > 0xF9) continue;
            const int index = 1410 + (lead - 0xB0) * 94 + (trail - 0xA1);
            hw::Glyph g;
            if (!hw::LoadHanziGlyph(KX20_HANZI_DATA, hw::GbkToUtf8(lead, trail), &g)) {
                ADD_FAILURE() << "no stroke data for " << std::hex << lead << trail;
                continue;
            }
            std::vector<int16_t> t = hw::SynthesiseTrace(g, d, hw::TraceSeed(hw::kHeldSeed, uint32_t(index), sample));
            uint16_t codes[21];
            int32_t scores[11];
            const int e = HSCharRecognize(t.data(), codes, scores, 0x11E7);
            ++r.n;
            for (int i = 0; i < e; ++i)
                if (codes[i] == hw::GbkValue(lead, trail)) {
                    r.top1 += i == 0;
                    ++r.top10;
                    break;
                }
        }
    HSEndCharRecogEngine();
    return r;
}

void Report(const char* name, const Rates& r) {
    const double t1 = 100.0 * r.top1 / r.n, t10 = 100.0 * r.top10 / r.n;
    printf("handwriting %s: %d characters, top-1 %.2f%%, top-10 %.2f%%\n", name, r.n, t1, t10);
    ::testing::Test::RecordProperty(std::string(name) + "_top1", std::to_string(t1));
    ::testing::Test::RecordProperty(std::string(name) + "_top10", std::to_string(t10));
}

// Four shards (writer kind x half of the rows), so that the sanitizer builds
// run them side by side; the shards together are the 3755 characters.
struct Shard {
    const char* name;
    bool messy;
    int firstLead, lastLead, characters;
};

class Accuracy : public ::testing::TestWithParam<Shard> {};

TEST_P(Accuracy, HeldApartTraces) {
    const Shard& s = GetParam();
    const Rates r = Measure(s.messy ? hw::HeldMessy() : hw::HeldPlain(), s.messy ? 1 : 0, s.firstLead, s.lastLead);
    Report(s.name, r);
    ASSERT_EQ(r.n, s.characters);
    EXPECT_GE(100.0 * r.top10 / r.n, 80.0);
}

INSTANTIATE_TEST_SUITE_P(LevelOne, Accuracy,
                         ::testing::Values(Shard{"plain_B0_C3", false, 0xB0, 0xC3, 1880},
                                           Shard{"plain_C4_D7", false, 0xC4, 0xD7, 1875},
                                           Shard{"messy_B0_C3", true, 0xB0, 0xC3, 1880},
                                           Shard{"messy_C4_D7", true, 0xC4, 0xD7, 1875}),
                         [](const ::testing::TestParamInfo<Shard>& i) { return std::string(i.param.name); });

}  // namespace
