// Time of one HSCharRecognize for characters of 2, 8 and 16 strokes beside
// Zinnia (Debian's zinnia with the tegaki Simplified Chinese model) on the
// same held-apart traces, and both recognisers' top-1 and top-10 on the
// held-apart traces of the 3755 GB2312 level-1 characters. The floor is
// Zinnia's time in the same run: ours / Zinnia should stay at or below 1.
#include <stdio.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <zinnia.h>

#include "bench_times.h"
#include "handwriting/hw_engine.h"
#include "synth.h"

namespace {

// Synthesises pen traces from glyph data and feeds the same traces to HSCharRecognize and to
// Zinnia. data() builds the samples and opens the Zinnia model once, on first use; accuracy is
// counted over the plain and messy sets before the timed runs start. The benchmarks cycle through
// the small per-stroke-count lists, and the reporter divides the two times at the end. Calls to
// HSCharRecognize sit between HSStartCharRecogEngine and HSEndCharRecogEngine, which each user of
// it here opens and closes for itself.
struct Sample {
    // Pairs of x and y. As to_zinnia reads them, x = -1 ends a stroke and y = -1 ends the trace.
    std::vector<int16_t> trace;
    uint16_t code;     // GBK, lead byte low
    std::string utf8;  // the same character
};

struct Data {
    std::vector<Sample> plain, messy;          // every level-1 character
    // Holds at most 50 samples for each of the counts 2, 8 and 16; other counts get no entry from
    // the loader.
    std::map<int, std::vector<Sample>> bySize;  // plain traces by stroke count
    zinnia::Recognizer* zinnia = nullptr;
};

Data& data() {
    static Data d = [] {
        Data d;
        for (int lead = 0xB0; lead <= 0xD7; ++lead)
            for (int trail = 0xA1; trail <= 0xFE; ++trail) {
                // The last row stops at 0xF9: 40 rows of 94 make 3760, less 5 gives the 3755
                // characters.
                if (lead == 0xD7 && trail > 0xF9) continue;
                // Numbers the characters row by row, 94 to a row: 0xB0A1 gives 1410 and 0xB1A1
                // gives 1504. The trace seeds come from this index, so a skipped glyph does not
                // shift the seeds of later ones.
                const int index = 1410 + (lead - 0xB0) * 94 + (trail - 0xA1);
                std::string u = hw::GbkToUtf8(lead, trail);
                hw::Glyph g;
                // A character without a glyph is left out of both sets, so the percentages are
                // taken over the samples really made.
                if (!hw::LoadHanziGlyph(KX20_HANZI_DATA, u, &g)) continue;
                Sample p{hw::SynthesiseTrace(g, hw::HeldPlain(), hw::TraceSeed(hw::kHeldSeed, uint32_t(index), 0)),
                         hw::GbkValue(lead, trail), u};
                Sample m{hw::SynthesiseTrace(g, hw::HeldMessy(), hw::TraceSeed(hw::kHeldSeed, uint32_t(index), 1)),
                         hw::GbkValue(lead, trail), u};
                int strokes = int(g.strokes.size());
                // This copy has to come before p is moved into the plain list, which leaves p's
                // trace empty.
                if ((strokes == 2 || strokes == 8 || strokes == 16) && d.bySize[strokes].size() < 50)
                    d.bySize[strokes].push_back(p);
                d.plain.push_back(std::move(p));
                d.messy.push_back(std::move(m));
            }
        d.zinnia = zinnia::Recognizer::create();
        // A model that cannot be opened ends the program here, so later code uses the recogniser
        // without checking.
        if (!d.zinnia->open(KX20_ZINNIA_MODEL)) {
            fprintf(stderr, "cannot open %s: %s\n", KX20_ZINNIA_MODEL, d.zinnia->what());
            exit(1);
        }
        return d;
    }();
    return d;
}

// Zinnia wants the character in its own square: the trace's bounding box,
// centred in a square of its longer side.
zinnia::Character* to_zinnia(const std::vector<int16_t>& t, zinnia::Character* c) {
    int minx = 32767, miny = 32767, maxx = 0, maxy = 0;
    for (size_t i = 0; i + 1 < t.size() && t[i + 1] != -1; i += 2) {
        if (t[i] == -1) continue;
        minx = std::min<int>(minx, t[i]);
        maxx = std::max<int>(maxx, t[i]);
        miny = std::min<int>(miny, t[i + 1]);
        maxy = std::max<int>(maxy, t[i + 1]);
    }
    // At least 1, so that a single dot still gets a square with a size.
    const int side = std::max(std::max(maxx - minx, maxy - miny), 1);
    // Half of the spare room goes on each side: a box 100 wide and 40 high gets side 100, ox =
    // minx and oy = miny - 30, so its y values run from 30 to 70.
    const int ox = minx - (side - (maxx - minx)) / 2, oy = miny - (side - (maxy - miny)) / 2;
    c->clear();
    c->set_width(size_t(side));
    c->set_height(size_t(side));
    size_t stroke = 0;
    bool any = false;
    for (size_t i = 0; i + 1 < t.size() && t[i + 1] != -1; i += 2) {
        if (t[i] == -1) {
            // The stroke number moves on only after a stroke with points, so repeated breaks leave
            // no empty strokes.
            if (any) ++stroke;
            any = false;
            continue;
        }
        c->add(stroke, t[i] - ox, t[i + 1] - oy);
        any = true;
    }
    return c;
}

// Gives the 0-based place of the right code among the n returned, or -1 when it is absent or n is
// not positive. The engine must already be started.
int ours_rank(const Sample& s) {
    uint16_t codes[21];
    int32_t scores[11];
    int n = HSCharRecognize(s.trace.data(), codes, scores, 0x11E7);
    for (int i = 0; i < n; ++i)
        if (codes[i] == s.code) return i;
    return -1;
}

// Ranks by UTF-8 text among up to 10 candidates. A null result counts as a miss; otherwise the
// result belongs to the caller and is deleted here. The character c is cleared and refilled on
// each call, so one object serves a whole run.
int zinnia_rank(const Sample& s, zinnia::Character* c) {
    zinnia::Result* r = data().zinnia->classify(*to_zinnia(s.trace, c), 10);
    int rank = -1;
    if (r) {
        for (size_t i = 0; i < r->size() && rank < 0; ++i)
            if (s.utf8 == r->value(i)) rank = int(i);
        delete r;
    }
    return rank;
}

void BM_Ours(benchmark::State& state) {
    // Must not be empty, since the loop takes the index modulo its size.
    const std::vector<Sample>& v = data().bySize[int(state.range(0))];
    HSStartCharRecogEngine(g_hand_lib_buffer, 1);
    size_t i = 0;
    for (auto _ : state) {
        uint16_t codes[21];
        int32_t scores[11];
        benchmark::DoNotOptimize(HSCharRecognize(v[i++ % v.size()].trace.data(), codes, scores, 0x11E7));
    }
    HSEndCharRecogEngine();
}

void BM_Zinnia(benchmark::State& state) {
    const std::vector<Sample>& v = data().bySize[int(state.range(0))];
    zinnia::Character* c = zinnia::Character::create();
    size_t i = 0;
    for (auto _ : state) {
        // Converting the trace and freeing the result are inside the timed loop, so they count
        // towards Zinnia's time.
        zinnia::Result* r = data().zinnia->classify(*to_zinnia(v[i++ % v.size()].trace, c), 10);
        benchmark::DoNotOptimize(r);
        delete r;
    }
    delete c;
}

BENCHMARK(BM_Ours)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Zinnia)->Arg(2)->Arg(8)->Arg(16)->Unit(benchmark::kMicrosecond);

void report_accuracy() {
    Data& d = data();
    zinnia::Character* c = zinnia::Character::create();
    HSStartCharRecogEngine(g_hand_lib_buffer, 1);
    for (int kind = 0; kind < 2; ++kind) {
        const std::vector<Sample>& v = kind ? d.messy : d.plain;
        int o1 = 0, o10 = 0, z1 = 0, z10 = 0;
        for (const Sample& s : v) {
            int a = ours_rank(s), b = zinnia_rank(s, c);
            // Rank 0 counts in both figures: ranks 0, 3 and -1 give one top-1 hit and two top-10
            // hits out of three.
            o1 += a == 0;
            o10 += a >= 0;
            z1 += b == 0;
            z10 += b >= 0;
        }
        const double n = double(v.size());
        printf("%s held-apart traces (%zu): ours top-1 %.2f%% top-10 %.2f%%, Zinnia top-1 %.2f%% top-10 %.2f%%\n",
               kind ? "messy" : "plain", v.size(), 100 * o1 / n, 100 * o10 / n, 100 * z1 / n, 100 * z10 / n);
    }
    HSEndCharRecogEngine();
    delete c;
}

class RatioReporter : public TimesReporter {
  public:
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (int n : {2, 8, 16}) {
            const double ours = time("BM_Ours/" + std::to_string(n)), zinnia = time("BM_Zinnia/" + std::to_string(n));
            // A pair without two positive times gets no line, which also keeps the division away
            // from zero.
            if (ours <= 0 || zinnia <= 0) continue;
            const double ratio = ours / zinnia;
            printf("%2d strokes: ours / Zinnia = %.3f%s\n", n, ratio, ratio <= 1.0 ? "" : "  (slower)");
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // This first use of data() builds the samples before any benchmark runs.
    for (int n : {2, 8, 16})
        printf("%2d strokes: %zu characters\n", n, data().bySize[n].size());
    report_accuracy();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
