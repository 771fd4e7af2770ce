// The song import's free numbers: 300 marked entries on a catalogue of
// 100000 songs that holds 30000 consecutive numbers from 00500000, beside one
// plain scan of the catalogue comparing every number (goal within 3x).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "import/copy_engine.h"
#include "import/usb_import.h"
#include "ratio_reporter.h"

namespace {

// Compares QVCopy_Get_SongNo with a bare pass over the same made-up catalogue. Setup fills the
// catalogue once and points the song globals at it; its static instance keeps that memory alive
// until exit. The engine run marks the COPYDATA entries afresh before each call and checks the
// first number handed out.
struct Setup {
    std::vector<SongData> catalogue = std::vector<SongData>(MAX_SONGS);
    Setup() {
        // 70000 songs elsewhere, then 30000 consecutive numbers from 00500000.
        for (int i = 0; i < MAX_SONGS; ++i) {
            SongData& s = catalogue[size_t(i)];
            memset(&s, ' ', sizeof s);
            char number[16];
            // Index 70000 becomes 00500000 and index 99999 becomes 00529999, so 00530000 is the
            // first free number after the run. The 8 digits are copied without a terminator.
            snprintf(number, sizeof number, "%08d", i < 70000 ? 10000000 + i : 500000 + (i - 70000));
            memcpy(s.number, number, 8);
        }
        g_SongData = catalogue.data();
        g_TotalSong = MAX_SONGS;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Numbers_Engine(benchmark::State& state) {
    setup();
    copy_icount = 299;
    for (auto _ : state) {
        state.PauseTiming();
        // Wipes the numbers of the previous pass and marks the entries again, with the clock
        // paused.
        for (auto& e : COPYDATA) {
            memset(&e, 0, sizeof e);
            e.crlf[0] = 'A';
        }
        state.ResumeTiming();
        QVCopy_Get_SongNo();
    }
    if (memcmp(COPYDATA[0].number, "00530000", 8) != 0) state.SkipWithError("wrong first free number");
}

void Numbers_Plain(benchmark::State& state) {
    setup();
    // Not in the catalogue, and the loop has no early exit, so each pass compares all the numbers.
    const char wanted[] = "00599999";
    for (auto _ : state) {
        int found = 0;
        for (int i = 0; i < g_TotalSong; ++i) found += memcmp(g_SongData[i].number, wanted, 8) == 0;
        benchmark::DoNotOptimize(found);
    }
}

BENCHMARK(Numbers_Engine)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Numbers_Plain)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({"Numbers"}, "_Engine", "_Plain", "free numbers / one scan", 3.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
