// Pattern recogniser: a peripheral direction feature of the normalised trace,
// projected onto 32 values and compared with the templates of the selected sets.
#include <string.h>

#include <array>

#include "handwriting/hw_engine.h"

namespace {

// Turns a trace already normalised to the 64 x 64 grid into a ranked list of code indexes. Pen
// pieces are drawn as direction bits into the scratch grid, scan lines from the edges count the
// first two runs of ink they meet, and the model's matrix reduces these 1024 counts to at most 32
// values. Those are compared by squared distance with the templates of the sets the flags select.
// HSPATTERNRecog sets g_iVectorNum and g_iMaxCandNum first, because HSPATTERNRecogRound reads
// both.
constexpr std::array<int32_t, 511> make_square() {
    std::array<int32_t, 511> t{};
    for (int k = 0; k < 511; ++k) t[k] = (k - 255) * (k - 255);
    return t;
}

// Direction bits of a pen step.
constexpr uint8_t kEast = 1, kSouthEast = 2, kSouth = 4, kSouthWest = 8, kWest = 16, kNorthWest = 32,
                  kNorth = 64, kNorthEast = 128;

// The seeded candidates of flag 0x0040 and their distances 2000..2007.
constexpr uint16_t kSeeds[8] = {7232, 7233, 7234, 7235, 7231, 7230, 7229, 7225};

// Keeps a coordinate in 0..63, so that y * 64 + x stays inside the 4096 bytes of the grid.
int clamp_cell(int v) { return v < 0 ? 0 : v > 63 ? 63 : v; }

// Draws one piece from (a, b) to (e, c) into the grid, stepping along its
// longer axis; the last piece of a stroke also marks its end cell.
void draw_piece(uint8_t* grid, int a, int b, int e, int c, bool last) {
    const int dx = e > a ? e - a : a - e;
    const int dy = c > b ? c - b : b - c;
    const int sx = e < a ? -1 : 1;
    const int sy = c < b ? -1 : 1;
    const bool steep = dx < dy;
    uint8_t straight, diagonal;
    if (steep) {
        straight = sy < 0 ? kNorth : kSouth;
        diagonal = sy < 0 ? (sx > 0 ? kNorthEast : kNorthWest) : (sx > 0 ? kSouthEast : kSouthWest);
    } else {
        straight = sx < 0 ? kWest : kEast;
        diagonal = sx < 0 ? (sy > 0 ? kSouthWest : kNorthWest) : (sy > 0 ? kSouthEast : kNorthEast);
    }
    int x = a, y = b;
    int* major = steep ? &y : &x;
    int* minor = steep ? &x : &y;
    const int dMajor = steep ? dy : dx, dMinor = steep ? dx : dy;
    const int sMajor = steep ? sy : sx, sMinor = steep ? sx : sy;
    // Up to the end cell when last, else one cell short of it.
    const int steps = last ? dMajor + 1 : dMajor;
    // Starting at half the longer span spreads the sideways moves evenly. From (0, 0) to (4, 2),
    // err starts at 2 and the four steps go diagonal, straight, diagonal, straight.
    int err = dMajor / 2;
    for (int k = 0; k < steps; ++k) {
        err += dMinor;
        const bool move = err >= dMajor;
        if (move) err -= dMajor;
        // A cell takes the direction in which the pen leaves it; OR keeps the bits of strokes that
        // crossed it earlier.
        grid[clamp_cell(y) * 64 + clamp_cell(x)] |= move ? diagonal : straight;
        if (move) *minor += sMinor;
        *major += sMajor;
    }
}

}  // namespace

const std::array<int32_t, 511> g_iSquare = make_square();

int32_t g_iVectorNum = 0;
int32_t g_iMaxCandNum = 0;
const uint8_t* g_piMaxLimitValue = nullptr;

// Bit k is counted 32 * k places on, so one layer spans 8 x 32 = 256 values and output selects the
// position within each group of 32.
void HSDumpFeatureToBuffer(uint8_t marks, int16_t* output) {
    for (int k = 0; k < 8; ++k)
        if (marks & (1 << k)) output[32 * k] += 1;
}

// Walks inward from an edge. The first inked cell counts in layer 0, the first inked cell after a
// gap in layer 1, 256 values further on. For cells 0, A, B, 0, C it counts A and C; B touches A
// and belongs to the same run.
void HSFillOneLine(const uint8_t* grid, int start, int cells, int step, int layers, int16_t* output) {
    bool first = false;
    bool prevEmpty = false;
    int pos = start;
    for (int k = 0; k < cells; ++k, pos += step) {
        uint8_t m = grid[pos];
        if (m == 0) {
            prevEmpty = true;
            continue;
        }
        if (!first) {
            HSDumpFeatureToBuffer(m, output);
            first = true;
            if (layers < 2) return;
        } else if (prevEmpty) {
            HSDumpFeatureToBuffer(m, output + 256);
            return;
        }
        prevEmpty = false;
    }
}

void HSPATTERNComputeFeature(const int16_t* trace, int16_t* raw) {
    uint8_t* grid = g_pBuffer.bytes;
    memset(grid, 0, 4096);
    // The end mark has y = -1, so testing i + 3 too ensures that the pair at i + 4, read below, is
    // still part of the trace.
    for (int i = 0; trace[i + 1] != -1 && trace[i + 3] != -1; i += 2) {
        // A pair with a stroke end on either side is not ink, so a stroke of a single point draws
        // nothing.
        if (trace[i] == -1 || trace[i + 2] == -1) continue;
        bool last = trace[i + 4] == -1;
        draw_piece(grid, clamp_cell(trace[i]), clamp_cell(trace[i + 1]), clamp_cell(trace[i + 2]),
                   clamp_cell(trace[i + 3]), last);
    }
    memset(raw, 0, HS_RAW_LENGTH * sizeof(int16_t));
    for (int i = 0; i < 64; ++i) {
        int half = i / 2, z = i / 16;
        // The four edges are scanned straight in for half the grid, eight bands of eight lines per
        // edge. With the direction and layer offsets they fill raw 0..511.
        HSFillOneLine(grid, i * 64, 32, 1, 2, raw + i / 8);
        HSFillOneLine(grid, i, 32, 64, 2, raw + 8 + i / 8);
        HSFillOneLine(grid, i * 64 + 63, 32, -1, 2, raw + 16 + i / 8);
        HSFillOneLine(grid, 63 * 64 + i, 32, -64, 2, raw + 24 + i / 8);
        // Diagonal scans fill raw 512..1023 with eight scans of four bands. Their length shrinks
        // toward the corner, since a step past the border would wrap into another row: at i = 63 a
        // step of 65 has a single cell, and 32 - half is 1.
        HSFillOneLine(grid, i * 64, 32 - half, 65, 2, raw + 512 + 3 - z);
        HSFillOneLine(grid, i, 32 - half, 65, 2, raw + 512 + 4 + z);
        HSFillOneLine(grid, i, half + 1, 63, 2, raw + 512 + 8 + z);
        HSFillOneLine(grid, i * 64 + 63, 32 - half, 63, 2, raw + 512 + 12 + z);
        HSFillOneLine(grid, 63 * 64 + i, half + 1, -65, 2, raw + 512 + 16 + z);
        HSFillOneLine(grid, i * 64 + 63, half + 1, -65, 2, raw + 512 + 23 - z);
        HSFillOneLine(grid, i * 64, half + 1, -63, 2, raw + 512 + 24 + z);
        HSFillOneLine(grid, 63 * 64 + i, 32 - half, -63, 2, raw + 512 + 28 + z);
    }
}

void HSPATTERNTransformFeature(const uint8_t* matrix, const uint8_t* header, const int16_t* raw,
                               int32_t* projected) {
    int32_t divisor = HSReadI32(header + HS_P_DIVISOR);
    int32_t D = HSReadI32(header + HS_P_RAW_LEN);
    int32_t M = HSReadI32(header + HS_P_PROJ_LEN);
    if (D > HS_RAW_LENGTH) D = HS_RAW_LENGTH;
    if (M > HS_PROJ_ROWS) M = HS_PROJ_ROWS;
    for (int m = 0; m < M; ++m) {
        const uint8_t* row = matrix + size_t(m) * D * 2;
        int32_t sum = 0;
        // Whole blocks of 32 are read, so D has to be a multiple of 32.
        for (int k = 0; k < D; k += 32) {
            int32_t block = 0;
            for (int j = 0; j < 32; ++j) block += raw[k + j] * HSReadI16(row + 2 * (k + j));
            sum += block;
        }
        int32_t v = divisor != 0 ? sum / divisor : 0;
        if (v < -128) v = -128;
        if (v > 127) v = 127;
        // 383 is 128 + 255: 128 lifts v to the 0..255 scale of the template bytes, 255 is the
        // centre of g_iSquare. For v = 10 the value is 393, and a template byte of 138 gives index
        // 255, whose square is 0.
        projected[m] = v + 383;
    }
}

// Scores each entry by its nearest template and returns the new list count. An entry is a two-byte
// code index, a template count n and n templates of N bytes.
int HSPATTERNRecogRound(int entries, const uint8_t* first, const int32_t* projected, uint16_t* codes,
                        int32_t* distances, int count, const uint8_t* clusterList) {
    (void)clusterList;
    const int N = g_iVectorNum;
    const int compared = N < HS_PROJ_ROWS ? N : HS_PROJ_ROWS;
    const uint8_t* p = first;
    for (int e = 0; e < entries; ++e) {
        uint16_t code = HSReadU16(p);
        int n = p[2];
        p += 3;
        // Without this, an entry with no templates would join the list at distance 0, as a perfect
        // match.
        if (n == 0) continue;
        int32_t best = 0;
        // The pointer moves by all N bytes even when fewer are compared, so that it ends on the
        // next entry.
        for (int t = 0; t < n; ++t, p += N) {
            int32_t d = 0;
            for (int k = 0; k < compared; ++k) d += g_iSquare[projected[k] - p[k]];
            if (t == 0 || d < best) best = d;
        }
        // A full list takes nothing that is not better than its last entry
        // (such an entry would only reach the spare slot), so skip the search.
        if (count >= g_iMaxCandNum && best >= distances[count - 1]) continue;
        count = HSSaveResultWithSameCode(code, best, codes, distances, count, g_iMaxCandNum);
    }
    return count;
}

int HSPATTERNRecog(const RecogKernel* kernel, const int16_t* trace, uint16_t* codes, int32_t* distances,
                   int capacity, int flags) {
    const uint8_t* header = kernel->templates;
    g_iVectorNum = HSReadI32(header + HS_P_TEMPLATE_LEN);
    g_piMaxLimitValue = header + HS_P_LIMITS;
    HSPATTERNComputeFeature(trace, g_pFeature.f.raw);
    HSPATTERNTransformFeature(kernel->auxiliary, header, g_pFeature.f.raw, g_pFeature.f.projected);

    g_iMaxCandNum = capacity;
    int count = 0;
    if (flags & HS_FLAG_LEVEL2) {
        // The seeds are in ascending order, as the list requires. A template match of the same
        // code replaces its seed if it is closer than the seed's distance.
        for (int i = 0; i < 8; ++i) {
            codes[i] = kSeeds[i];
            distances[i] = 2000 + i;
        }
        count = 8;
    }
    static const int kSetFlags[HS_SET_COUNT] = {HS_FLAG_DIGITS, HS_FLAG_CAPITALS, HS_FLAG_SMALL, HS_FLAG_PUNCT,
                                                HS_FLAG_LEVEL1, HS_FLAG_LEVEL2,  HS_FLAG_FURTHER};
    const uint8_t* set = header + HS_SECTION_HEADER;
    for (int s = 0; s < HS_SET_COUNT; ++s) {
        if (flags & kSetFlags[s]) {
            int entries = HSReadI32(header + HS_P_SET_COUNTS + 4 * s);
            count = HSPATTERNRecogRound(entries, set, g_pFeature.f.projected, codes, distances, count, nullptr);
        }
        // Unselected sets are stepped over as well, because a set's start is found by adding up
        // the byte sizes before it.
        set += HSReadI32(header + HS_P_SET_BYTES + 4 * s);
    }
    return count;
}
