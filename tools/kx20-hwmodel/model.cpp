/*
 * Turns a set of stroke glyphs into the byte image of a handwriting model and checks such images
 * for consistency. MakeModel synthesises the same seeded traces in two passes: the first gathers
 * scatter matrices and solves for a discriminant projection, the second runs the engine's integer
 * version of that projection to form pattern templates and picks structure records from the
 * segments. The projection matrix and the first section-4 header fields must exist before the
 * second pass, while set sizes and distance limits are patched in afterwards. The finished
 * sections are joined behind a table of five sizes, and ValidateModel then walks the result with
 * the same set ranges that laid it out.
 */
#include "model.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>

#include "handwriting/hw_engine.h"

namespace hw {
namespace {

// Inclusive code index ranges of the sets. An index is (lead - A1) * 94 + (trail - A1), so 203 is
// A3 B0, the full-width digit 0. Set 3 spans all of 188..280, 93 codes, and loses 10 + 26 + 26 of
// them to the first three sets, which leaves the 31 in kSetEntries. Indices 5165 to 5169 fall
// between two sets and belong to none.
constexpr int kSetFirst[HS_SET_COUNT] = {203, 220, 252, 188, 1410, 5170, 8178};
constexpr int kSetLast[HS_SET_COUNT] = {212, 245, 277, 280, 5164, 8177, 10834};
constexpr int kSetEntries[HS_SET_COUNT] = {10, 26, 26, 31, 3755, 3008, 2657};
constexpr int kMaxTemplatePoints = 2 * HS_MAX_SEGMENTS;

// Keeps the sets disjoint: 205 lies in the ranges of sets 0 and 3, but is reported for set 0
// alone. The writer and ValidateModel both rely on this test, so changing it changes the layout as
// well as the entry counts expected in kSetEntries.
bool in_set(int s, int code) {
    if (code < kSetFirst[s] || code > kSetLast[s]) return false;
    if (s == 3)  // punctuation: row A3 without the digits and letters
        for (int o = 0; o < 3; ++o)
            if (code >= kSetFirst[o] && code <= kSetLast[o]) return false;
    return true;
}

// Low byte first whatever the host's byte order, as in put32 and set32.
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(uint8_t(x >> (8 * i)));
}
// Overwrites four bytes already present and never grows the vector, so at + 4 must not exceed its
// size. It serves header fields whose values are known only after the data behind them has been
// written.
void set32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i) v[at + i] = uint8_t(x >> (8 * i));
}

// What the engine computes of one trace.
struct Features {
    // Raw features go through the projection; the segments below feed the structure records.
    int16_t raw[HS_RAW_LENGTH];
    HSSegment segments[HS_MAX_SEGMENTS];
    int segmentCount;
};

// Not re-entrant, because the working buffer is static. Whatever an earlier call left beyond n
// stays there, so a trace has to bring its own -1, -1 end mark; emit in synth.cpp appends one to
// each trace.
void compute_features(const std::vector<int16_t>& trace, Features* f) {
    static int16_t buf[2048 + 8];
    size_t n = std::min(trace.size(), size_t(2048));
    std::memcpy(buf, trace.data(), n * sizeof(int16_t));
    // A last end mark at the very end of the 2048 values, which stops a reader even if a longer
    // trace was cut. Traces from emit hold at most 2044 values and so are not touched by it.
    buf[2046] = -1;
    buf[2047] = -1;
    // Normalisation onto the 64 by 64 grid has to come first, since both feature calls below are
    // given the same buffer.
    HSNonLinearNormalization_DotDensity(buf, 64, 64, 2, 2, 2);
    HSPATTERNComputeFeature(buf, f->raw);
    f->segmentCount = HSSTRUCTComputeFeature(buf, f->segments);
}

// The traces a character is trained on: plain writers, messy writers and the
// undistorted glyph.
std::vector<int16_t> training_trace(const Glyph& g, int code, int sample, const MakerOptions& opt) {
    // Sample numbers are laid out as plain, messy, glyph: with 6 and 10 writers, 0..5 are plain,
    // 6..15 messy and 16 the undistorted glyph. The seed depends only on code and sample, so both
    // passes of MakeModel see identical traces.
    if (sample == opt.plainSamples + opt.messySamples) return CleanTrace(g);
    const Distortion d = sample < opt.plainSamples ? TrainingPlain() : TrainingMessy();
    return SynthesiseTrace(g, d, TraceSeed(kTrainSeed, uint32_t(code), uint32_t(sample)));
}

HSStructTemplate to_template(uint16_t code, const HSSegment* s, int n) {
    HSStructTemplate t{};
    t.code = code;
    // The count is in points, two per segment; the same doubled number is written as K in the
    // structure section.
    t.count = 2 * n;
    for (int i = 0; i < n; ++i) {
        t.x[2 * i] = uint8_t(s[i].x1);
        t.y[2 * i] = uint8_t(s[i].y1);
        t.x[2 * i + 1] = uint8_t(s[i].x2);
        t.y[2 * i + 1] = uint8_t(s[i].y2);
    }
    return t;
}

struct SegList {
    std::vector<HSSegment> s;
};

// Structure records of one character: the medoid of the most common segment
// counts among its traces, the undistorted glyph's count always among them.
std::vector<SegList> structure_records(const std::vector<SegList>& samples, int cleanCount) {
    // Traces without segments are left out here, though they still count in samples.size() for the
    // frequency test below.
    std::map<int, std::vector<int>> byCount;
    for (size_t i = 0; i < samples.size(); ++i)
        if (!samples[i].s.empty()) byCount[int(samples[i].s.size())].push_back(int(i));
    // The negated frequency makes an ascending sort put the most common count first; equal
    // frequencies fall back to the smaller segment count, so the result is repeatable.
    std::vector<std::pair<int, int>> counts;  // (-frequency, segment count)
    for (auto& [n, idx] : byCount) counts.push_back({-int(idx.size()), n});
    std::sort(counts.begin(), counts.end());
    std::vector<int> chosen;
    // The count must occur among the samples, or byCount[n] below would be an empty list with no
    // front. MakeModel takes it from the last sample, which satisfies this.
    if (cleanCount > 0) chosen.push_back(cleanCount);
    for (auto& [negFreq, n] : counts) {
        if (chosen.size() >= 3) break;
        if (std::find(chosen.begin(), chosen.end(), n) != chosen.end()) continue;
        // A count needs at least a fifth of the traces. With 17 traces, 4 occurrences pass (20 >=
        // 17) and 3 do not (15 < 17). The list is sorted, so everything after the first failure is
        // at least as rare and the loop can stop.
        if (-negFreq * 5 < int(samples.size())) break;
        chosen.push_back(n);
    }
    std::sort(chosen.begin(), chosen.end());
    std::vector<SegList> out;
    for (int n : chosen) {
        const std::vector<int>& idx = byCount[n];
        int best = idx.front();
        int64_t bestCost = -1;
        for (int a : idx) {
            // Each candidate in turn plays the template and is matched against the others of equal
            // segment count; the lowest summed cost wins. A tie keeps the earlier trace, and a
            // lone trace wins with cost 0.
            HSStructTemplate t = to_template(0, samples[a].s.data(), n);
            int64_t cost = 0;
            for (int b : idx)
                if (b != a) cost += HSSTRUCTMatch(&t, samples[b].s.data(), n);
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                best = a;
            }
        }
        out.push_back(samples[best]);
    }
    return out;
}

}  // namespace

bool MakeModel(const CharacterSet& chars, const MakerOptions& opt, std::vector<uint8_t>* model,
               std::string* error) {
    // The extra one is the undistorted glyph, always the last sample.
    const int perClass = opt.plainSamples + opt.messySamples + 1;
    // The characters trained, by code index.
    std::vector<int> codes;
    {
        int taken[HS_SET_COUNT] = {};
        for (auto& [code, g] : chars.glyphs) {
            // The limit is counted per set, not over all characters. Glyphs whose index lies in no
            // set are dropped here and get no templates.
            for (int s = 0; s < HS_SET_COUNT; ++s)
                if (in_set(s, code) && (opt.limit == 0 || taken[s] < opt.limit)) {
                    ++taken[s];
                    codes.push_back(code);
                    break;
                }
        }
    }
    const int nClasses = int(codes.size());
    // With a single class there is no between-class scatter to maximise.
    if (nClasses < 2) {
        *error = "too few characters to train";
        return false;
    }
    if (opt.verbose) fprintf(stderr, "kx20-hwmodel: %d characters, %d traces each\n", nClasses, perClass);

    // Pass 1: scatter of the raw features for the discriminant projection.
    Eigen::MatrixXd S = Eigen::MatrixXd::Zero(HS_RAW_LENGTH, HS_RAW_LENGTH);
    // One row of feature sums per class. Together with S, the uncentred sum of x * x^T, these sums
    // give both scatter matrices without keeping the traces in memory.
    Eigen::MatrixXd sums = Eigen::MatrixXd::Zero(nClasses, HS_RAW_LENGTH);
    Eigen::VectorXd total = Eigen::VectorXd::Zero(HS_RAW_LENGTH);
    const int batchSize = 512;
    Eigen::MatrixXd batch(HS_RAW_LENGTH, batchSize);
    int inBatch = 0;
    Features f;
    auto flush = [&]() {
        if (inBatch == 0) return;
        // Updates the lower triangle only; it is mirrored once after the last flush. Batching
        // turns many rank-1 updates into one matrix product.
        S.selfadjointView<Eigen::Lower>().rankUpdate(batch.leftCols(inBatch));
        inBatch = 0;
    };
    for (int c = 0; c < nClasses; ++c) {
        const Glyph& g = chars.glyphs.at(codes[c]);
        for (int s = 0; s < perClass; ++s) {
            compute_features(training_trace(g, codes[c], s, opt), &f);
            for (int k = 0; k < HS_RAW_LENGTH; ++k) batch(k, inBatch) = f.raw[k];
            sums.row(c) += batch.col(inBatch).transpose();
            if (++inBatch == batchSize) flush();
        }
    }
    // Takes in the last, partly filled batch; without it those traces would be in sums but missing
    // from S.
    flush();
    S.triangularView<Eigen::StrictlyUpper>() = S.transpose();
    const double N = double(nClasses) * perClass;
    total = sums.colwise().sum().transpose();
    Eigen::MatrixXd G = Eigen::MatrixXd::Zero(HS_RAW_LENGTH, HS_RAW_LENGTH);
    // The sum over classes of n * mean * mean^T, which equals sums^T * sums / perClass; hence the
    // square root on the one factor. S - G is then the within-class part, and G less the grand
    // mean's share the between-class part.
    G.selfadjointView<Eigen::Lower>().rankUpdate(sums.transpose() / std::sqrt(double(perClass)));
    G.triangularView<Eigen::StrictlyUpper>() = G.transpose();
    // Per trace, so that unit eigenvectors give a unit within-class spread.
    Eigen::MatrixXd Sw = (S - G) / N;
    Eigen::MatrixXd Sb = (G - total * total.transpose() / N) / N;
    // The solver needs a positive definite Sw, and a feature that never varies within a class
    // would leave a zero on the diagonal. The ridge follows the mean diagonal, and the small
    // constant covers a trace of zero.
    const double ridge = opt.ridge * Sw.trace() / HS_RAW_LENGTH + 1e-6;
    Sw.diagonal().array() += ridge;
    if (opt.verbose) fprintf(stderr, "kx20-hwmodel: scatter done, solving\n");
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(Sb, Sw);
    if (es.info() != Eigen::Success) {
        *error = "the discriminant projection did not converge";
        return false;
    }
    // The 32 strongest directions, each scaled to the wanted within-class
    // spread, but narrow enough that the projected values rarely clamp.
    Eigen::MatrixXd W(HS_RAW_LENGTH, HS_PROJ_ROWS);
    const Eigen::VectorXd mean = total / N;
    const Eigen::MatrixXd cov = S / N - mean * mean.transpose();
    for (int m = 0; m < HS_PROJ_ROWS; ++m) {
        // Eigenvalues come in ascending order, so the strongest directions are counted back from
        // the last column.
        Eigen::VectorXd w = es.eigenvectors().col(HS_RAW_LENGTH - 1 - m);
        double mu = w.dot(mean);
        // Rounding can push a tiny variance below zero, which would make the root NaN.
        double sd = std::sqrt(std::max(0.0, w.dot(cov * w)));
        double scale = opt.spread;
        double reach = std::fabs(mu) + 3.0 * sd;
        // Example: mean 40 and sd 10 give a reach of 70; the default spread 2.4 would carry that
        // to 168, so the scale drops to 120 / 70, about 1.71.
        if (reach * scale > 120.0) scale = 120.0 / reach;
        // Sign so that the mean lies on the positive side, for a fixed result.
        if (mu < 0) scale = -scale;
        if (opt.verbose && m < 32)
            fprintf(stderr, "  dim %d: lambda %.2f mean %.2f sd %.2f scale %.3f\n", m,
                    es.eigenvalues()(HS_RAW_LENGTH - 1 - m), mu, sd, scale);
        W.col(m) = w * scale;
    }
    const double wmax = W.cwiseAbs().maxCoeff();
    // Chosen so that the largest weight lands at or just below 32000 and fits an int16: wmax 4.0
    // gives 8000. Rounding down keeps the product under the bound, and a wmax above 32000 gives 0,
    // which is rejected.
    const int32_t divisor = int32_t(std::floor(32000.0 / wmax));
    if (divisor < 1) {
        *error = "the projection does not fit 16 bits";
        return false;
    }
    std::vector<uint8_t> matrix;
    // One output dimension after another: W holds the dimensions as columns, the stored matrix
    // holds them as rows.
    for (int m = 0; m < HS_PROJ_ROWS; ++m)
        for (int k = 0; k < HS_RAW_LENGTH; ++k) put16(matrix, uint16_t(int16_t(std::lround(W(k, m) * divisor))));

    // Section-4 header, so the engine's own projection can run from here on.
    std::vector<uint8_t> s4(HS_SECTION_HEADER, 0);
    std::memcpy(s4.data(), "KX20HWPATTERN v1", 16);
    set32(s4, HS_P_DIVISOR, uint32_t(divisor));
    set32(s4, HS_P_TEMPLATE_LEN, HS_PROJ_ROWS);
    set32(s4, HS_P_RAW_LEN, HS_RAW_LENGTH);
    set32(s4, HS_P_PROJ_LEN, HS_PROJ_ROWS);

    // Pass 2: templates from the engine's projected values, structure records
    // from its segments.
    std::map<int, std::vector<std::vector<uint8_t>>> patternTemplates;
    // Keyed by code in ascending order, which is also the order in which the structure records are
    // written.
    std::map<int, std::vector<SegList>> structRecords;
    std::vector<int32_t> ownDistances;
    int32_t projected[HS_PROJ_ROWS];
    for (int c = 0; c < nClasses; ++c) {
        const Glyph& g = chars.glyphs.at(codes[c]);
        std::vector<std::vector<int>> proj;
        std::vector<SegList> segs;
        for (int s = 0; s < perClass; ++s) {
            // Regenerates the trace of the first pass from its seed, now to be projected with the
            // rounded integer matrix, so the templates carry the same rounding as the engine's own
            // projection.
            compute_features(training_trace(g, codes[c], s, opt), &f);
            HSPATTERNTransformFeature(matrix.data(), s4.data(), f.raw, projected);
            proj.emplace_back(projected, projected + HS_PROJ_ROWS);
            segs.push_back({std::vector<HSSegment>(f.segments, f.segments + f.segmentCount)});
        }
        // One template for the plain writers (and the glyph), one for the messy.
        auto mean_template = [&](int from, int to) {
            // Averages the rows from..to - 1 of proj and stores them as bytes. A projected value
            // of 383 becomes 128: 400 gives 17, stored as 145. The range must not be empty, and as
            // proj is captured by reference, the rows must be in their final order before a call.
            std::vector<uint8_t> t(HS_PROJ_ROWS);
            for (int m = 0; m < HS_PROJ_ROWS; ++m) {
                double a = 0;
                for (int s = from; s < to; ++s) a += proj[s][m] - 383;
                long v = std::lround(a / (to - from));
                t[m] = uint8_t(std::clamp(v, -128L, 127L) + 128);
            }
            return t;
        };
        std::vector<std::vector<uint8_t>> tl;
        // Moves the glyph's row from the end to just behind the plain writers, so that each
        // template averages one contiguous range: by default 0..6 plain and glyph, 7..16 messy.
        // Only proj is reordered; segs keeps its order, and segs.back() further down is still the
        // undistorted glyph.
        std::vector<int> order;
        for (int s = 0; s < opt.plainSamples; ++s) order.push_back(s);
        order.push_back(perClass - 1);
        {
            std::vector<std::vector<int>> plain;
            for (int s : order) plain.push_back(proj[s]);
            std::vector<std::vector<int>> messy(proj.begin() + opt.plainSamples, proj.begin() + perClass - 1);
            proj = plain;
            proj.insert(proj.end(), messy.begin(), messy.end());
        }
        const int nPlain = opt.plainSamples + 1;
        tl.push_back(mean_template(0, nPlain));
        // Without messy samples the range would be empty and the mean would divide by zero. The
        // plain range always holds at least the glyph.
        if (opt.messySamples > 0) tl.push_back(mean_template(nPlain, perClass));
        for (const auto& p : proj) {
            int32_t best = -1;
            for (const auto& t : tl) {
                int32_t d = 0;
                // The index is a difference offset by 255: a value of 400 against its exact
                // template byte 145 looks up entry 255.
                for (int m = 0; m < HS_PROJ_ROWS; ++m) d += g_iSquare[p[m] - t[m]];
                if (best < 0 || d < best) best = d;
            }
            // The distance of each training trace to the nearer template of its own character; the
            // percentiles of these become the limits in the header.
            ownDistances.push_back(best);
        }
        patternTemplates[codes[c]] = tl;
        structRecords[codes[c]] = structure_records(segs, segs.back().s.empty() ? 0 : int(segs.back().s.size()));
    }
    std::sort(ownDistances.begin(), ownDistances.end());
    // Ascending percentages give non-decreasing limits. All are below 100, so the index stays
    // inside the list: of 34 distances, 50 picks entry 17 and 99 picks entry 33.
    static const int kLimitPercent[8] = {50, 60, 70, 80, 90, 95, 98, 99};
    for (int i = 0; i < 8; ++i)
        set32(s4, HS_P_LIMITS + 4 * i, uint32_t(ownDistances[ownDistances.size() * kLimitPercent[i] / 100]));

    // Section 4: the seven template sets.
    int templateCount = 0;
    for (int s = 0; s < HS_SET_COUNT; ++s) {
        size_t begin = s4.size();
        int entries = 0;
        for (int code = kSetFirst[s]; code <= kSetLast[s]; ++code) {
            if (!in_set(s, code)) continue;
            // An untrained code still gets an entry, with a template count of 0, so the number of
            // entries per set does not depend on the limit or on missing glyphs. An entry takes 3
            // + n * HS_PROJ_ROWS bytes.
            ++entries;
            put16(s4, uint16_t(code));
            auto it = patternTemplates.find(code);
            int n = it == patternTemplates.end() ? 0 : int(it->second.size());
            s4.push_back(uint8_t(n));
            for (int t = 0; t < n; ++t) s4.insert(s4.end(), it->second[t].begin(), it->second[t].end());
            templateCount += n;
        }
        set32(s4, HS_P_SET_COUNTS + 4 * s, uint32_t(entries));
        set32(s4, HS_P_SET_BYTES + 4 * s, uint32_t(s4.size() - begin));
    }
    set32(s4, 64, uint32_t(templateCount));
    s4.push_back(0);

    // Sections 1 and 3: structure index and records.
    std::vector<uint8_t> s1, s3(HS_SECTION_HEADER, 0);
    std::memcpy(s3.data(), "KX20HWSTRUCT v1", 15);
    int recordCount = 0;
    // -1 marks a code without records. Other offsets count from the end of the section header and
    // point at the first of a code's records, which lie next to each other.
    std::vector<int32_t> offsets(HS_CODE_COUNT, -1);
    for (auto& [code, recs] : structRecords) {
        if (recs.empty()) continue;
        offsets[code] = int32_t(s3.size() - HS_SECTION_HEADER);
        for (const SegList& r : recs) {
            const int n = std::min(int(r.s.size()), kMaxTemplatePoints / 2);
            put16(s3, uint16_t(code));
            s3.push_back(uint8_t(2 * n));
            for (int i = 0; i < n; ++i) {
                const HSSegment& g = r.s[i];
                // Four 6-bit coordinates in 24 bits, so each must be 0..63 or it would spill into
                // its neighbour. Segment (1, 2) to (3, 4) gives 0x103081, stored as 81 30 10.
                uint32_t v = uint32_t(g.x1) | uint32_t(g.y1) << 6 | uint32_t(g.x2) << 12 | uint32_t(g.y2) << 18;
                s3.push_back(uint8_t(v));
                s3.push_back(uint8_t(v >> 8));
                s3.push_back(uint8_t(v >> 16));
            }
            ++recordCount;
        }
    }
    set32(s3, 64, uint32_t(recordCount));
    s3.insert(s3.end(), 3, 0);  // the reader looks at one more record's code
    for (int32_t o : offsets) put32(s1, uint32_t(o));

    std::vector<uint8_t> s0;
    for (uint16_t c : BuildCodeTable(chars.furtherCodes)) put16(s0, c);

    model->clear();
    // The five section sizes form the model header, in the same order in which the sections are
    // appended below.
    put32(*model, uint32_t(s0.size()));
    put32(*model, uint32_t(s1.size()));
    put32(*model, uint32_t(matrix.size()));
    put32(*model, uint32_t(s3.size()));
    put32(*model, uint32_t(s4.size()));
    for (auto* sec : {&s0, &s1, &matrix, &s3, &s4}) model->insert(model->end(), sec->begin(), sec->end());
    if (opt.verbose)
        fprintf(stderr, "kx20-hwmodel: %d pattern templates, %d structure records, divisor %d, %zu bytes\n",
                templateCount, recordCount, divisor, model->size());
    // The bytes are already in *model when this check fails, so the caller has to go by the return
    // value. The earlier failures leave *model untouched.
    return ValidateModel(*model, error);
}

bool ValidateModel(const std::vector<uint8_t>& m, std::string* error) {
    auto fail = [&](const std::string& what) {
        *error = "model: " + what;
        return false;
    };
    if (m.size() < size_t(HS_MODEL_HEADER)) return fail("no header");
    // Summed in 64 bits, since five 32-bit sizes could wrap and appear to match. The section
    // pointers below are valid only once this sum equals the model's length.
    uint64_t size[5], sum = HS_MODEL_HEADER;
    for (int i = 0; i < 5; ++i) sum += size[i] = HSReadU32(m.data() + 4 * i);
    if (sum != m.size()) return fail("section sizes do not add up to the model");
    // Exact sizes here let the later loops read the code table and the index without further
    // bounds checks.
    if (size[0] != 2 * HS_CODE_COUNT || size[1] != 4 * HS_CODE_COUNT ||
        size[2] != 2 * HS_PROJ_ROWS * HS_RAW_LENGTH)
        return fail("wrong size of the code table, structure index or projection");
    if (size[3] < HS_SECTION_HEADER + 3 || size[4] < HS_SECTION_HEADER + 1) return fail("template sections too small");
    const uint8_t* s0 = m.data() + HS_MODEL_HEADER;
    const uint8_t* s1 = s0 + size[0];
    const uint8_t* s3 = s1 + size[1] + size[2];
    const uint8_t* s4 = s3 + size[3];
    if (HSReadU16(s0 + 2 * 10835) != GbkValue(0xE9, 0x46)) return fail("code index 10835 is not E9 46");
    // 87 rows of 94 codes make 8178 entries. Index 1410 is row 15, column 0, thus B0 A1.
    for (int i = 0; i < 8178; ++i)
        if (HSReadU16(s0 + 2 * i) != GbkValue(0xA1 + i / 94, 0xA1 + i % 94)) return fail("code table rows A1..F7");
    // Section 4.
    if (HSReadI32(s4 + HS_P_TEMPLATE_LEN) != HS_PROJ_ROWS || HSReadI32(s4 + HS_P_PROJ_LEN) != HS_PROJ_ROWS ||
        HSReadI32(s4 + HS_P_RAW_LEN) != HS_RAW_LENGTH)
        return fail("pattern lengths");
    if (HSReadI32(s4 + HS_P_DIVISOR) <= 0) return fail("projection divisor");
    // Runs on through all the sets, each beginning where the one before it ended.
    size_t at = HS_SECTION_HEADER;
    for (int s = 0; s < HS_SET_COUNT; ++s) {
        const int entries = HSReadI32(s4 + HS_P_SET_COUNTS + 4 * s);
        const int64_t bytes = HSReadI32(s4 + HS_P_SET_BYTES + 4 * s);
        if (entries != kSetEntries[s]) return fail("set " + std::to_string(s + 1) + " entry count");
        if (bytes < 0 || at + size_t(bytes) > size[4]) return fail("set " + std::to_string(s + 1) + " byte size");
        const size_t end = at + size_t(bytes);
        int prev = -1;
        for (int e = 0; e < entries; ++e) {
            if (at + 3 > end) return fail("set " + std::to_string(s + 1) + " entries overrun");
            const int code = HSReadU16(s4 + at);
            // Strictly ascending codes, all in the set and as many as the set has, mean that each
            // of its codes appears exactly once.
            if (!in_set(s, code) || code <= prev) return fail("set " + std::to_string(s + 1) + " code range");
            prev = code;
            // This may step past the end of the set; the check at the top of the loop, or the size
            // comparison after it, then rejects the model before anything is read there.
            at += 3 + size_t(s4[at + 2]) * HS_PROJ_ROWS;
        }
        if (at != end) return fail("set " + std::to_string(s + 1) + " size mismatch");
    }
    // Sections 1 and 3.
    const uint8_t* records = s3 + HS_SECTION_HEADER;
    const size_t recordBytes = size[3] - HS_SECTION_HEADER;
    for (int code = 0; code < HS_CODE_COUNT; ++code) {
        int32_t off = HSReadI32(s1 + 4 * code);
        if (off == -1) continue;
        // The bounds are tested before the record is read, and the order of the conditions matters
        // for that.
        if (off < 0 || size_t(off) + 3 > recordBytes || HSReadU16(records + off) != code)
            return fail("structure offset of code index " + std::to_string(code));
    }
    for (size_t p = 0; p + 3 <= recordBytes;) {
        const int code = HSReadU16(records + p);
        const int k = records[p + 2];
        // Three zero bytes must close the section. Reaching them is the only successful way out of
        // the walk.
        if (p + 3 == recordBytes) {
            if (code != 0 || k != 0) return fail("structure records lack their end bytes");
            break;
        }
        if (k < 2 || k % 2 != 0 || k > kMaxTemplatePoints) return fail("structure record with bad K");
        // K counts points, and two points share three bytes: K = 4 makes a record of 9 bytes. The
        // check below asks for three more bytes behind each record, so the end bytes cannot be
        // missing.
        p += 3 + size_t(3 * (k / 2));
        if (p + 3 > recordBytes) return fail("structure records overrun");
    }
    return true;
}

}  // namespace hw
