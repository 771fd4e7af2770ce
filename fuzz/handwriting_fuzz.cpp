// The handwriting recogniser on arbitrary stroke buffers: the first two bytes
// pick the flags, the rest are the points, closed by a trace end. Whatever the
// points, the result is at most ten ranked candidates from the code table.
// The model is the built-in one cut to the first templates of each set: the
// same code paths at a fraction of the comparisons per input.
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "handwriting/hw_engine.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "handwriting_fuzz: %s\n", what);
        abort();
    }
}

uint32_t read_le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
void write_le32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

constexpr uint32_t kTemplatesPerSet = 24;

std::vector<uint8_t> small_model() {
    std::vector<uint8_t> model(g_hand_lib_buffer, g_hand_lib_buffer_end);
    size_t at = HS_MODEL_HEADER;
    for (int i = 0; i < 4; ++i) at += read_le32(model.data() + 4 * i);
    check(at + HS_SECTION_HEADER <= model.size(), "built-in model too short");
    uint8_t* header = model.data() + at;
    for (int s = 0; s < HS_SET_COUNT; ++s) {
        uint8_t* count = header + HS_P_SET_COUNTS + 4 * s;
        write_le32(count, std::min(read_le32(count), kTemplatesPerSet));
    }
    return model;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int flags = data[0] | data[1] << 8;
    std::vector<int16_t> trace((size - 2) / 2 + 2);
    memcpy(trace.data(), data + 2, (size - 2) / 2 * 2);
    trace[trace.size() - 2] = -1;
    trace[trace.size() - 1] = -1;
    const std::vector<int16_t> before = trace;

    static const std::vector<uint8_t> model = small_model();
    check(HSStartCharRecogEngine(model.data(), 1) == 1, "engine did not start");
    uint16_t codes[21];
    int32_t scores[11];
    memset(codes, 0xAA, sizeof codes);
    const int n = HSCharRecognize(trace.data(), codes, scores, flags);
    HSEndCharRecogEngine();

    check(n >= 0 && n <= 10, "candidate count out of range");
    check(codes[n] == 0, "candidates not closed by a 0 code");
    for (int i = 0; i < n; ++i) {
        check(codes[i] != 0, "empty candidate code");
        check((codes[i] & 0xFF) >= 0x81, "candidate is not a GBK code");
        check(scores[i] >= 0, "negative score");
        check(i == 0 || scores[i - 1] >= scores[i], "candidates out of order");
    }
    check(trace == before, "the caller's trace changed");
    return 0;
}
