// Structure recogniser: the strokes reduced to straight segments, matched
// against each candidate's segment templates by a banded elastic matching.
#include <stddef.h>

#include <array>

#include "handwriting/hw_engine.h"

namespace {

// Rescores the pattern recogniser's candidates by the shape of their strokes. Each stroke of the
// normalised trace is cut at its corners into straight segments, near-straight neighbours are
// merged, and segments in certain directions are dropped. HSSTRUCTRecog then unpacks the templates
// stored for each candidate and keeps the best elastic match per code. Segments are built in
// g_pBuffer but handed over in the caller's array, because HSSTRUCTMatch reuses that buffer for
// its rows.
constexpr int64_t isqrt64(int64_t n) {
    int64_t lo = 0, hi = 3037000499;  // floor(sqrt(2^63 - 1))
    while (lo < hi) {
        // Rounding up matters: with hi = lo + 1, rounding down would give mid = lo and the loop
        // would not end.
        int64_t mid = lo + (hi - lo + 1) / 2;
        if (mid * mid <= n)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

constexpr std::array<int32_t, 4096> make_sqrt() {
    std::array<int32_t, 4096> t{};
    // The + 1 under the root keeps each entry at 1000 or more, even for equal points. Offsets 3
    // and 4 give floor(1000 * sqrt(26)) = 5099.
    for (int i = 0; i < 64; ++i)
        for (int j = 0; j < 64; ++j) t[i * 64 + j] = int32_t(isqrt64(1000000LL * (i * i + j * j + 1)));
    return t;
}

constexpr int32_t kMaxCost = 89101;  // g_iSqrt at (63, 63)
constexpr int kCloseSquare = 23;     // squared distance below which points count as the same place

int cell(int v) { return v < 0 ? 0 : v > 63 ? 63 : v; }
int iabs(int v) { return v < 0 ? -v : v; }

int32_t sq(int dx, int dy) { return dx * dx + dy * dy; }

// Forms the segment v-w in the working records.
void add_segment(StructSegment* seg, int& n, int x1, int y1, int x2, int y2) {
    StructSegment& s = seg[n++];
    s.x1 = x1;
    s.y1 = y1;
    s.x2 = x2;
    s.y2 = y2;
    s.length = HSGetDistance(x1, y1, x2, y2);
    // With y growing downward this gives 360 for right, 270 for down, 180 for left and 90 for up.
    s.angle = 360 - HSLineDire(x1, y1, x2, y2);
    s.dropped = 0;
}

// Greedy simplification of one stroke of m >= 3 points (xs, ys), forming at
// most room segments from consecutive vertices.
void simplify(const int* xs, const int* ys, int m, StructSegment* seg, int& n, int room) {
    // s and e bound the span under test, and (vx, vy) is the point at s. The span shrinks to a
    // split point until it counts as straight, becomes a segment, and the search resumes from its
    // end.
    int s = 0, e = m - 1;
    int vx = xs[0], vy = ys[0];
    while (n < room) {
        int64_t vmax = 0, fmax = 0;
        int jv = -1, jf = -1;
        for (int j = s + 1; j < e; ++j) {
            int32_t dS = sq(xs[j] - xs[s], ys[j] - ys[s]);
            int32_t dE = sq(xs[j] - xs[e], ys[j] - ys[e]);
            // Points near either end cannot become corners, so small hooks do not split a stroke.
            // A split therefore lies strictly between s and e, and the span keeps shrinking.
            if (dS < kCloseSquare || dE < kCloseSquare) continue;
            // The cross product equals the point's distance from the chord times the chord's
            // length.
            int64_t dev = int64_t(ys[e] - ys[s]) * (xs[j] - xs[s]) - int64_t(xs[e] - xs[s]) * (ys[j] - ys[s]);
            if (dev < 0) dev = -dev;
            if (dev > vmax) {
                vmax = dev;
                jv = j;
            }
            int32_t f = dS > dE ? dS : dE;
            if (f > fmax) {
                fmax = f;
                jf = j;
            }
        }
        int64_t L2 = sq(xs[e] - xs[s], ys[e] - ys[s]);
        int split = -1;
        if (e - s >= 2) {
            if (vmax > 0 && L2 >= kCloseSquare) {
                // Splits when the deviation is at least a quarter of the chord, or above sqrt(22),
                // about 4.7 cells. A chord of 40 with a deviation of 5 has vmax = 200 and L2 =
                // 1600: the first test fails, but 35200 < 40000 splits.
                if (4 * vmax >= L2 || 22 * L2 < vmax * vmax)
                    split = jv;
                else if (L2 < fmax)
                    split = jf;
            } else if (L2 < fmax) {
                split = jf;
            }
        }
        if (split >= 0) {
            e = split;
            continue;
        }
        add_segment(seg, n, vx, vy, xs[e], ys[e]);
        vx = xs[e];
        vy = ys[e];
        if (e == m - 1) break;
        s = e;
        e = m - 1;
    }
}

// Merges segments that continue each other, then drops the ones drawn upward
// or leftward; returns the number left in seg[0..].
int merge_and_filter(StructSegment* seg, int n) {
    bool merged = true;
    while (n >= 2 && merged) {
        merged = false;
        int i = 0;
        while (i + 1 < n) {
            StructSegment& a = seg[i];
            const StructSegment& b = seg[i + 1];
            int d = b.angle - a.angle;
            // Brings the turn into 0..180 across the 360 wrap: angles 350 and 10 give -340, then
            // 20.
            if (d < 0) d += 360;
            if (d >= 181) d = 360 - d;
            // Joins a turn below 74 degrees, or a pair in which one segment is over 14 times as
            // long as the other, whatever the turn.
            if (d < 74 || 14 * a.length < b.length || 14 * b.length < a.length) {
                a.x2 = b.x2;
                a.y2 = b.y2;
                a.length = HSGetDistance(a.x1, a.y1, a.x2, a.y2);
                a.angle = 360 - HSLineDire(a.x1, a.y1, a.x2, a.y2);
                seg[i + 1].dropped = 1;
                merged = true;
                // Skips the segment just absorbed. The merged one meets its next neighbour in the
                // following pass, after the list is compacted.
                i += 2;
            } else {
                i += 1;
            }
        }
        int k = 0;
        for (int j = 0; j < n; ++j)
            if (!seg[j].dropped) seg[k++] = seg[j];
        n = k;
    }
    // Angles 80..190 are dropped, from steeply up through left. This waits until merging is done,
    // since merging joins list neighbours end to end and a gap would connect strangers.
    int k = 0;
    for (int j = 0; j < n; ++j)
        if (seg[j].angle < 80 || seg[j].angle > 190) seg[k++] = seg[j];
    return k;
}

}  // namespace

const std::array<int32_t, 4096> g_iSqrt = make_sqrt();

const int8_t g_HSArctgTable[100] = {
    0,  2,  2,  3,  3,  4,  5,  5,  6,  6,  7,  7,  8,  8,  9,  10, 10, 11, 11, 12,
    12, 13, 13, 14, 15, 15, 16, 16, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21, 22, 22,
    23, 23, 24, 24, 25, 25, 26, 26, 27, 27, 28, 28, 28, 29, 29, 30, 30, 31, 31, 31,
    32, 32, 33, 33, 34, 34, 34, 35, 35, 35, 36, 36, 37, 37, 37, 38, 38, 38, 39, 39,
    40, 40, 40, 41, 41, 41, 42, 42, 42, 42, 43, 43, 43, 44, 44, 44, 45, 45, 45, 45,
};

const int16_t g_HSSecantTable[46] = {
    10000, 10002, 10006, 10014, 10024, 10038, 10055, 10075, 10098, 10125, 10154, 10187,
    10223, 10263, 10306, 10353, 10403, 10457, 10515, 10576, 10642, 10711, 10785, 10864,
    10946, 11034, 11126, 11223, 11326, 11434, 11547, 11666, 11792, 11924, 12062, 12208,
    12361, 12521, 12690, 12868, 13054, 13250, 13456, 13673, 13902, 14142,
};

// Takes a ratio in hundredths and returns 0..45 degrees. Equal spans give 100, which is clamped to
// the last entry.
int HSArctg100(int r) {
    if (r > 99) r = 99;
    if (r < 0) r = 0;
    return g_HSArctgTable[r];
}

// Returns degrees with 0 to the right and 90 toward larger y. The shorter span is divided by the
// longer to stay within the table: from (0, 0) to (4, 2) the ratio is 50 and the result 28.
int HSLineDire(int x1, int y1, int x2, int y2) {
    int dx = x2 - x1, dy = y2 - y1;
    if (dy == 0) return dx < 0 ? 180 : 0;
    if (dx == 0) return dy < 0 ? 270 : 90;
    int adx = iabs(dx), ady = iabs(dy);
    int a = ady < adx ? HSArctg100(100 * ady / adx) : 90 - HSArctg100(100 * adx / ady);
    if (dx > 0) return dy > 0 ? a : 360 - a;
    return dy > 0 ? 180 - a : 180 + a;
}

// Avoids a square root by scaling the longer span with the secant of its angle. Spans 40 and 20
// give angle 28 and 40 * 11326 / 10000 = 45.
int HSGetDistance(int x1, int y1, int x2, int y2) {
    int dx = iabs(x2 - x1), dy = iabs(y2 - y1);
    if (dx == 0) return dy;
    if (dy == 0) return dx;
    int longer = dx > dy ? dx : dy, shorter = dx > dy ? dy : dx;
    int a = HSArctg100(100 * shorter / longer);
    return longer * g_HSSecantTable[a] / 10000;
}

// Works stroke by stroke and returns the number of segments, at most HS_MAX_SEGMENTS. A stroke of
// one point gives none.
int HSSTRUCTComputeFeature(const int16_t* trace, HSSegment* segments) {
    StructSegment* seg = g_pBuffer.segments;
    int total = 0;
    int i = 0;
    static int xs[1024], ys[1024];
    while (total < HS_MAX_SEGMENTS) {
        int m = 0;
        while (trace[i] != -1 && trace[i + 1] != -1) {
            if (m < 1024) {
                xs[m] = cell(trace[i]);
                ys[m] = cell(trace[i + 1]);
                ++m;
            }
            i += 2;
        }
        if (trace[i + 1] == -1) break;  // unclosed last stroke, or the end
        i += 2;
        // simplify stops at this number, so the copy below cannot overrun the caller's array.
        int room = HS_MAX_SEGMENTS - total;
        int n = 0;
        if (m >= 3) {
            simplify(xs, ys, m, seg, n, room);
        } else if (m == 2) {
            add_segment(seg, n, xs[0], ys[0], xs[1], ys[1]);
        }
        n = merge_and_filter(seg, n);
        // Copied out at once, because the next stroke reuses the working records from the start.
        for (int k = 0; k < n; ++k) {
            segments[total + k].x1 = seg[k].x1;
            segments[total + k].y1 = seg[k].y1;
            segments[total + k].x2 = seg[k].x2;
            segments[total + k].y2 = seg[k].y2;
        }
        total += n;
    }
    return total;
}

// Unpacks one record and returns the offset of the next. A count of 16 points takes 3 + 3 * 8 = 27
// bytes.
int HSSTRUCTReadBuffer(const uint8_t* records, HSStructTemplate* out, int offset) {
    const uint8_t* r = records + offset;
    out->code = HSReadU16(r);
    int k = r[2];
    out->count = k;
    const uint8_t* p = r + 3;
    for (int s = 0; s < k / 2; ++s, p += 3) {
        // Three bytes hold two points at six bits per coordinate, lowest bits first: 0x81, 0x30,
        // 0x10 make 0x103081, the points (1, 2) and (3, 4).
        uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
        out->x[2 * s] = uint8_t(v & 63);
        out->y[2 * s] = uint8_t(v >> 6 & 63);
        out->x[2 * s + 1] = uint8_t(v >> 12 & 63);
        out->y[2 * s + 1] = uint8_t(v >> 18 & 63);
    }
    return offset + 3 + 3 * (k / 2);
}

// Returns the lowest mean cost of aligning template points with input points, from 1000 for
// identical lists up to kMaxCost. Both lists must have at least one point.
int HSSTRUCTMatch(const HSStructTemplate* tmpl, const HSSegment* input, int segmentCount) {
    const int A = 2 * segmentCount;
    const int B = tmpl->count;
    int ix[HS_MAX_POINTS], iy[HS_MAX_POINTS];
    for (int s = 0; s < segmentCount; ++s) {
        ix[2 * s] = input[s].x1;
        iy[2 * s] = input[s].y1;
        ix[2 * s + 1] = input[s].x2;
        iy[2 * s + 1] = input[s].y2;
    }
    // Two pairs of rows (cost, count) in the scratch buffer, by parity of i.
    int32_t* rows = g_pBuffer.words;
    int32_t* cost[2] = {rows, rows + 2 * HS_MAX_POINTS};
    int32_t* cnt[2] = {rows + HS_MAX_POINTS, rows + 3 * HS_MAX_POINTS};
    // s is the length ratio in 1/256, so vpos gives the input position expected for template point
    // i, and the band runs from 6 before it to 3 after. With A = B = 20, row 10 covers inputs 5 to
    // 14.
    const int s = 256 * A / B;
    auto vpos = [&](int i) { return ((i + 1) * s + 16) / 256; };
    auto start = [&](int i) {
        int v = vpos(i) - 6;
        return v < 0 ? 0 : v;
    };
    auto end = [&](int i) {
        int v = vpos(i) + 4;
        return v > A ? A : v;
    };
    for (int i = 0; i < B; ++i) {
        const int cur = i & 1, prev = cur ^ 1;
        const int st = start(i), en = end(i);
        const int pst = i > 0 ? start(i - 1) : 0, pen = i > 0 ? end(i - 1) : 0;
        for (int j = st; j < en; ++j) {
            // Both sides hold coordinates in 0..63, so the index is at most 63 * 64 + 63 = 4095.
            int32_t d = g_iSqrt[iabs(tmpl->x[i] - ix[j]) * 64 + iabs(tmpl->y[i] - iy[j])];
            int32_t c, n;
            if (i == 0 && j == 0) {
                c = d;
                n = 1;
            } else {
                // The fallback for a cell without a usable predecessor; it also caps the mean of
                // any cell at kMaxCost.
                c = kMaxCost;
                n = 1;
                // The column tests keep j - 1 inside the previous row's band, since cells outside
                // it hold stale values. The parity test bars a diagonal step that pairs a template
                // segment's end with an input segment's start.
                if (i >= 1 && j > pst && j <= pen && !((i & 1) && !(j & 1))) {
                    c = cost[prev][j - 1] + d;
                    n = cnt[prev][j - 1] + 1;
                }
                if (i >= 1 && j < pen) {
                    // Staying on the same input point adds cost but no count, so stretching raises
                    // the mean. The horizontal step below works the same way.
                    int32_t c2 = cost[prev][j] + d, n2 = cnt[prev][j];
                    // Compares the means c2 / n2 and c / n by cross-multiplying: 4000 over 3 beats
                    // 3000 over 2, as 8000 < 9000.
                    if (int64_t(c2) * n < int64_t(n2) * c) {
                        c = c2;
                        n = n2;
                    }
                }
                if (j > st) {
                    int32_t c2 = cost[cur][j - 1] + d, n2 = cnt[cur][j - 1];
                    if (int64_t(c2) * n < int64_t(n2) * c) {
                        c = c2;
                        n = n2;
                    }
                }
            }
            cost[cur][j] = c;
            cnt[cur][j] = n;
        }
    }
    const int last = (B - 1) & 1;
    return cost[last][A - 1] / cnt[last][A - 1];
}

int HSSTRUCTRecog(const RecogKernel* kernel, const int16_t* trace, uint16_t* codes, int32_t* distances,
                  int capacity, const uint16_t* patternCodes, int flags) {
    (void)flags;
    HSSegment segments[HS_MAX_SEGMENTS];
    const int ns = HSSTRUCTComputeFeature(trace, segments);
    const int A = 2 * ns;
    if (A == 0) return 0;
    const uint8_t* records = kernel->templates + HS_SECTION_HEADER;
    HSStructTemplate t;
    int count = 0;
    for (int p = 0; patternCodes[p] != 0xFFFF; ++p) {
        const uint16_t code = patternCodes[p];
        // The table is indexed by code index; a negative offset means the code has no templates
        // and gets no structure distance.
        int32_t offset = HSReadI32(kernel->auxiliary + 4 * size_t(code));
        if (offset < 0) continue;
        // The templates of one code lie in consecutive records, and the first record of another
        // code ends the run.
        for (;;) {
            int next = HSSTRUCTReadBuffer(records, &t, offset);
            if (t.code != code) break;
            int diff = t.count - A;
            // Point counts more than 10 apart are not matched. With 4 input segments, A is 8 and
            // templates of up to 18 points are tried.
            if (diff >= -10 && diff <= 10)
                count = HSSaveResultWithSameCode(code, HSSTRUCTMatch(&t, segments, ns), codes, distances, count,
                                                 capacity);
            offset = next;
        }
    }
    return count;
}
