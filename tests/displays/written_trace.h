// Handwriting traces of a held-apart writer (a seed stream the model maker
// never trains on) for the pads' recognition tests.
#pragma once

#include <stdint.h>

#include <vector>

#include <gtest/gtest.h>

#include "synth.h"

namespace dtest {

// The closed trace of the GBK character (lead, trail), sample n of the writer.
inline std::vector<int16_t> Written(int lead, int trail, uint32_t sample) {
    hw::Glyph g;
    EXPECT_TRUE(hw::LoadHanziGlyph(KX20_HANZI_DATA, hw::GbkToUtf8(lead, trail), &g));
    return hw::SynthesiseTrace(g, hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, 0x30000 + lead * 256 + trail, sample));
}

}  // namespace dtest
