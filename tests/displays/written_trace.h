// Handwriting traces of a held-apart writer (a seed stream the model maker
// never trains on) for the pads' recognition tests.
#pragma once

#include <stdint.h>

#include <stdlib.h>

#include <algorithm>
#include <utility>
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

// That trace fitted into the size x size square at (x, y) of the screen as
// strokes of points; a point nearer than `apart` pixels to the one before it
// in its stroke is left out.
inline std::vector<std::vector<std::pair<int, int>>> WrittenStrokes(int lead, int trail, uint32_t sample, int x, int y,
                                                                    int size, int apart = 0) {
    const std::vector<int16_t> t = Written(lead, trail, sample);
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
    for (size_t i = 0; i + 1 < t.size(); i += 2)
        if (t[i] >= 0) {
            x0 = std::min(x0, int(t[i])), x1 = std::max(x1, int(t[i]));
            y0 = std::min(y0, int(t[i + 1])), y1 = std::max(y1, int(t[i + 1]));
        }
    const int span = std::max({x1 - x0, y1 - y0, 1});
    std::vector<std::vector<std::pair<int, int>>> strokes(1);
    for (size_t i = 0; i + 1 < t.size(); i += 2) {
        if (t[i] == -1) {
            if (t[i + 1] == -1) break;
            strokes.emplace_back();
            continue;
        }
        const int px = x + (t[i] - x0) * size / span, py = y + (t[i + 1] - y0) * size / span;
        auto& s = strokes.back();
        if (s.empty() || std::max(abs(px - s.back().first), abs(py - s.back().second)) >= apart) s.push_back({px, py});
    }
    while (!strokes.empty() && strokes.back().empty()) strokes.pop_back();
    return strokes;
}

}  // namespace dtest
