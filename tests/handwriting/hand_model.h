// A small hand-built model for the engine tests: the real layout, a few
// codes, values chosen so that every distance can be worked out by hand.
#pragma once

#include <stdint.h>

#include <string.h>
#include <vector>

#include "handwriting/hw_engine.h"

namespace hwtest {

struct PatternEntry {
    int set;  // 0..6
    uint16_t code;
    std::vector<std::vector<int>> templates;  // values -128..127, 32 each
};

struct StructRecord {
    uint16_t code;
    std::vector<HSSegment> segments;
};

// Projection all zero, so every trace projects to 0 in every value and a
// template's distance is the sum of its own squared values.
inline std::vector<uint8_t> BuildModel(const std::vector<PatternEntry>& entries,
                                       const std::vector<StructRecord>& records) {
    auto put16 = [](std::vector<uint8_t>& v, uint16_t x) {
        v.push_back(uint8_t(x));
        v.push_back(uint8_t(x >> 8));
    };
    auto put32 = [](std::vector<uint8_t>& v, uint32_t x) {
        for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
    };
    auto set32 = [](std::vector<uint8_t>& v, size_t at, uint32_t x) {
        for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
    };
    std::vector<uint8_t> s0, s1, s2(2 * 32 * 1024, 0), s3(256, 0), s4(256, 0);
    // Code table: code index i holds GBK code 0x8000 + i (lead byte low).
    for (int i = 0; i < HS_CODE_COUNT; ++i) put16(s0, uint16_t(0x8000 + i));
    std::vector<int32_t> offsets(HS_CODE_COUNT, -1);
    for (const StructRecord& r : records) {
        if (offsets[r.code] < 0) offsets[r.code] = int32_t(s3.size() - 256);
        put16(s3, r.code);
        s3.push_back(uint8_t(2 * r.segments.size()));
        for (const HSSegment& g : r.segments) {
            uint32_t v = uint32_t(g.x1) | uint32_t(g.y1) << 6 | uint32_t(g.x2) << 12 | uint32_t(g.y2) << 18;
            s3.push_back(uint8_t(v));
            s3.push_back(uint8_t(v >> 8));
            s3.push_back(uint8_t(v >> 16));
        }
    }
    s3.insert(s3.end(), 3, 0);
    for (int32_t o : offsets) put32(s1, uint32_t(o));
    set32(s4, HS_P_DIVISOR, 1);
    set32(s4, HS_P_TEMPLATE_LEN, 32);
    set32(s4, HS_P_RAW_LEN, 1024);
    set32(s4, HS_P_PROJ_LEN, 32);
    for (int set = 0; set < HS_SET_COUNT; ++set) {
        size_t begin = s4.size();
        int n = 0;
        for (const PatternEntry& e : entries) {
            if (e.set != set) continue;
            ++n;
            put16(s4, e.code);
            s4.push_back(uint8_t(e.templates.size()));
            for (const auto& t : e.templates)
                for (int k = 0; k < 32; ++k) s4.push_back(uint8_t(t[k] + 128));
        }
        set32(s4, HS_P_SET_COUNTS + 4 * set, uint32_t(n));
        set32(s4, HS_P_SET_BYTES + 4 * set, uint32_t(s4.size() - begin));
    }
    s4.push_back(0);
    std::vector<uint8_t> m;
    for (auto* s : {&s0, &s1, &s2, &s3, &s4}) put32(m, uint32_t(s->size()));
    for (auto* s : {&s0, &s1, &s2, &s3, &s4}) m.insert(m.end(), s->begin(), s->end());
    return m;
}

inline std::vector<int> Flat(int value) { return std::vector<int>(32, value); }
inline std::vector<int> OneValue(int k, int value) {
    std::vector<int> t(32, 0);
    t[k] = value;
    return t;
}

// A StrokeBuffer from strokes of points, each stroke closed by (-1, 0).
inline std::vector<int16_t> Trace(const std::vector<std::vector<std::pair<int, int>>>& strokes, bool closeLast = true) {
    std::vector<int16_t> v;
    for (size_t s = 0; s < strokes.size(); ++s) {
        for (auto [x, y] : strokes[s]) {
            v.push_back(int16_t(x));
            v.push_back(int16_t(y));
        }
        if (closeLast || s + 1 < strokes.size()) {
            v.push_back(-1);
            v.push_back(0);
        }
    }
    v.push_back(-1);
    v.push_back(-1);
    return v;
}

}  // namespace hwtest
