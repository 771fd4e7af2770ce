// Engine start and end, the recognition pipeline, candidate lists and fusion.
#include <stdlib.h>
#include <string.h>

#include "handwriting/hw_engine.h"

// Takes a raw trace to at most ten GBK candidates with scores. HSStartCharRecogEngine points two
// kernels into the model's sections, and HSCharRecognize returns 0 until that is done. It
// normalises its own copy of the trace, gets a list of code indexes from the pattern recogniser,
// lets the structure recogniser score that list, and has HSFusionRecog merge both and turn indexes
// into codes. The stages share static buffers, so calls must not overlap.
RecogKernel g_KernelStruct;
RecogKernel g_KernelPattern;
RecogKernel* pRecogSTRUCT = nullptr;
RecogKernel* pRecogPATTERN = nullptr;
const uint8_t* pCodeTab = nullptr;
const uint8_t* g_pCodeTab = nullptr;
const uint8_t* pPATTERNTrans = nullptr;
const uint8_t* pAddress = nullptr;

int16_t g_StrokeBuffer[2048];
// Holds the drawing grid, then segments and matching rows, then the fusion records. Each
// overwrites the one before, so nothing in it may be kept across stages.
HSScratch g_pBuffer;
HSFeature g_pFeature;

namespace {

void bind_kernel(RecogKernel& k, const uint8_t* templates, const uint8_t* auxiliary, const uint8_t* codes) {
    k.status = 0;
    k.codeCount = HS_CODE_COUNT;
    k.reserved = 0;
    k.templates = templates;
    k.auxiliary = auxiliary;
    k.codeTable = codes;
    k.clusterIndex = nullptr;
    k.userModel = nullptr;
}

// Copies the caller's trace into the engine's buffer, cut to 4088 bytes and
// closed when longer than the buffer. Coordinates are outside input: anything
// outside 0..32766 other than an end mark is clamped.
void copy_trace(const int16_t* trace, int values) {
    int n = values;
    // 2048 values fit exactly and are copied whole, end mark included. A longer trace keeps its
    // first 1022 pairs, and the last four slots take a stroke end and the end mark.
    bool cut = values * 2 > 4096;
    if (cut) n = 4088 / 2;
    for (int i = 0; i + 1 < n; i += 2) {
        int16_t x = trace[i];
        int16_t y = trace[i + 1];
        // x = -1 marks a stroke end and y = -1 the end of the trace. Clamping such a pair would
        // turn the mark into a point.
        if (y != -1 && x != -1) {
            if (x < 0) x = 0;
            if (x > 32766) x = 32766;
            if (y < 0) y = 0;
            if (y > 32766) y = 32766;
        }
        g_StrokeBuffer[i] = x;
        g_StrokeBuffer[i + 1] = y;
    }
    if (cut) {
        g_StrokeBuffer[2044] = -1;
        g_StrokeBuffer[2045] = 0;
        g_StrokeBuffer[2046] = -1;
        g_StrokeBuffer[2047] = -1;
    }
}

}  // namespace

// The kernels point into the model and nothing is copied, so the model must stay in place while
// the engine is in use. A type other than 1 returns 0 and leaves the current state as it was.
int HSStartCharRecogEngine(const void* model, int type) {
    if (type != 1) return 0;
    const uint8_t* base = static_cast<const uint8_t*>(model);
    pAddress = base;
    uint32_t size[5];
    for (int i = 0; i < 5; ++i) size[i] = HSReadU32(base + 4 * i);
    // Sections lie back to back behind the header: with size[0] = 100, section 1 begins at byte
    // 120.
    const uint8_t* s0 = base + HS_MODEL_HEADER;
    const uint8_t* s1 = s0 + size[0];
    const uint8_t* s2 = s1 + size[1];
    const uint8_t* s3 = s2 + size[2];
    const uint8_t* s4 = s3 + size[3];
    pCodeTab = s0;
    g_pCodeTab = s0;
    pPATTERNTrans = s2;
    // The auxiliary section is the table of record offsets by code index for structure, and the
    // projection matrix for pattern.
    bind_kernel(g_KernelStruct, s3, s1, s0);
    bind_kernel(g_KernelPattern, s4, s2, s0);
    pRecogSTRUCT = &g_KernelStruct;
    pRecogPATTERN = &g_KernelPattern;
    pAddress = nullptr;
    if (!pRecogSTRUCT || !pRecogPATTERN) {
        HSEndCharRecogEngine();
        return 0;
    }
    return 1;
}

// Clearing the two kernel pointers makes HSCharRecognize return 0. There is nothing to free, since
// the kernels are static and the model was not allocated here.
int HSEndCharRecogEngine() {
    pRecogSTRUCT = nullptr;
    pRecogPATTERN = nullptr;
    return 1;
}

// Counts values, not points, and includes the end mark: two points, a stroke end and the end mark
// give 8. The trace must hold a pair with y = -1, which is what stops the loop.
int HSGetStrokeBufferLength(const int16_t* trace) {
    int n = 0;
    while (trace[n + 1] != -1) n += 2;
    return n + 2;
}

uint16_t HSIndexTransformCode(int index) { return HSReadU16(g_pCodeTab + 2 * index); }

// Linear search in which the first match wins. 0xFFFF means absent and cannot be an index, as the
// table has 10836 entries.
uint16_t HSCodeTransformIndex(uint16_t code) {
    for (int i = 0; i < HS_CODE_COUNT; ++i)
        if (HSReadU16(g_pCodeTab + 2 * i) == code) return uint16_t(i);
    return 0xFFFF;
}

// Binary search, so the table must be in ascending order. An empty table gives 0xFFFF.
uint16_t HSIsInCodetab(uint16_t code, const uint16_t* table, int count) {
    int lo = 0, hi = count - 1;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        if (table[mid] == code) return uint16_t(mid);
        if (table[mid] < code)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0xFFFF;
}

// Keeps one entry per code, with its smallest distance, and returns the new count. Capacity must
// be at least 1.
int HSSaveResultWithSameCode(uint16_t code, int32_t distance, uint16_t* codes, int32_t* distances,
                             int count, int capacity) {
    if (distance < 0) return count;
    if (count <= 0) {
        codes[0] = code;
        distances[0] = distance;
        return 1;
    }
    for (int p = 0; p < count; ++p) {
        if (codes[p] != code) continue;
        if (distance < distances[p]) {
            int q = p;
            // The improved entry moves forward over larger distances and its old place is filled
            // by the shift, so the count does not change.
            while (q > 0 && distances[q - 1] > distance) {
                codes[q] = codes[q - 1];
                distances[q] = distances[q - 1];
                --q;
            }
            codes[q] = code;
            distances[q] = distance;
        }
        return count;
    }
    // Behind the last entry that is not worse; at capacity the last entry (or
    // the new one) falls into the spare slot.
    int pos = count;
    while (pos > 0 && distances[pos - 1] > distance) --pos;
    // With distances 10, 20, 20, 30 and a new 20, pos is 3: equal distances keep their order of
    // arrival.
    for (int q = count; q > pos; --q) {
        codes[q] = codes[q - 1];
        distances[q] = distances[q - 1];
    }
    codes[pos] = code;
    distances[pos] = distance;
    return count < capacity ? count + 1 : count;
}

int HSGetResultIndex(uint16_t code, const uint16_t* codes, int count) {
    for (int i = 0; i < count; ++i)
        if (codes[i] == code) return i;
    return -1;
}

// Puts higher scores first. It compares rather than subtracts, because a 64-bit difference might
// not fit the int result.
int HSCompareSim(const void* a, const void* b) {
    int64_t sa = static_cast<const HSFusionRecord*>(a)->score;
    int64_t sb = static_cast<const HSFusionRecord*>(b)->score;
    if (sa > sb) return -1;
    if (sa < sb) return 1;
    return 0;
}

// Scores are summed in 64 bits: a pattern term of 2147483647 plus a structure
// term must still rank above a smaller sum. The caller's 32-bit scores
// saturate.
int HSFusionRecog(const uint16_t* patternCodes, int32_t* patternDistances, int patternCount,
                  const uint16_t* structCodes, const int32_t* structDistances, int structCount,
                  uint16_t* codes, int32_t* scores) {
    HSFusionRecord* rec = g_pBuffer.fusion;
    int n = 0;
    for (int i = 0; i < patternCount; ++i) {
        // Prevents a division by zero, and changes the caller's array. Structure distances need no
        // such step, as HSSTRUCTMatch returns at least 1000.
        if (patternDistances[i] == 0) patternDistances[i] = 1;
        int64_t score = 2147483647 / patternDistances[i];
        int s = HSGetResultIndex(patternCodes[i], structCodes, structCount);
        // Structure counts 30 times as much as pattern. With both distances at 1000 the score is
        // 2147483 + 64424490 = 66571973.
        if (s >= 0) score += int64_t(2147483647 / structDistances[s]) * 30;
        rec[n].code = patternCodes[i];
        rec[n].score = score;
        ++n;
    }
    for (int i = 0; i < structCount; ++i) {
        // Codes in both lists already have their combined record from the loop above.
        if (HSGetResultIndex(structCodes[i], patternCodes, patternCount) >= 0) continue;
        rec[n].code = structCodes[i];
        rec[n].score = int64_t(2147483647 / structDistances[i]) * 30;
        ++n;
    }
    qsort(rec, size_t(n), sizeof *rec, HSCompareSim);
    int e = n < 10 ? n : 10;
    for (int i = 0; i < e; ++i) {
        codes[i] = HSIndexTransformCode(rec[i].code);
        scores[i] = rec[i].score > 2147483647 ? 2147483647 : int32_t(rec[i].score);
    }
    return e;
}

// codes needs room for 11 entries, ten candidates and the closing 0; scores needs ten.
int HSCharRecognize(const int16_t* trace, uint16_t* codes, int32_t* scores, int flags) {
    if (!pRecogSTRUCT || !pRecogPATTERN || !trace || !codes || !scores) return 0;
    int values = HSGetStrokeBufferLength(trace);

    uint16_t patternCodes[HS_MAX_CAND + 2];
    int32_t patternDistances[HS_MAX_CAND + 1];
    uint16_t structCodes[HS_MAX_CAND + 2];
    int32_t structDistances[HS_MAX_CAND + 1];

    copy_trace(trace, values);
    HSNonLinearNormalization_DotDensity(g_StrokeBuffer, 64, 64, 2, 2, 2);
    int b = HSPATTERNRecog(pRecogPATTERN, g_StrokeBuffer, patternCodes, patternDistances, HS_MAX_CAND, flags);
    // Ends the list for HSSTRUCTRecog. With b at most 100 it lands in the spare slot at the
    // latest.
    patternCodes[b] = 0xFFFF;

    // Normalisation rewrites g_StrokeBuffer in place, so this pass starts from the caller's trace
    // again; running it over its own output would normalise twice.
    copy_trace(trace, values);
    HSNonLinearNormalization_DotDensity(g_StrokeBuffer, 64, 64, 2, 2, 2);
    int n = HSSTRUCTRecog(pRecogSTRUCT, g_StrokeBuffer, structCodes, structDistances, HS_MAX_CAND,
                          patternCodes, flags);

    int e = HSFusionRecog(patternCodes, patternDistances, b, structCodes, structDistances, n, codes, scores);
    codes[e] = 0;
    return e;
}
