// The batch add's matching: 1000 directory entries against a list of 900
// 173-byte records on a catalogue of 100000 songs (every other record's number
// is in the catalogue), beside one catalogue search per record (goal within 2x).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "import/batch_add.h"
#include "ratio_reporter.h"

namespace {

constexpr int kRecords = 900, kFiles = 1000;

struct Setup {
    std::vector<SongData> catalogue = std::vector<SongData>(MAX_SONGS);
    std::string records;
    std::vector<std::string> files;
    Setup() {
        for (int i = 0; i < MAX_SONGS; ++i) {
            SongData& s = catalogue[size_t(i)];
            memset(&s, ' ', sizeof s);
            // Song 1 gets 10000000 + 7919 * 10 = 10079190. 7919 shares no factor with 1000000, so
            // the numbers do not repeat within the catalogue, and they stay between 10000000 and
            // 19999990.
            char number[16];
            // Catalogue order is not number order: the numbers are spread.
            snprintf(number, sizeof number, "%08d", 10000000 + int((unsigned(i) * 7919u) % 1000000u) * 10);
            // Copies the eight digits without the terminating zero; the rest of the record stays
            // spaces.
            memcpy(s.number, number, 8);
        }
        for (int r = 0; r < kRecords; ++r) {
            std::string rec(173, ' ');
            // Record 2 takes song 194: 194 * 7919 is 1536286, which leaves 536286 and gives
            // 15362860. The highest even record, 898, takes song 87106, still inside the
            // catalogue. Odd records start at 30000001, above every catalogue number, so they
            // cannot match by accident.
            char number[16];
            // Even records: a number of the catalogue; odd ones: a new number.
            const int n = r % 2 == 0 ? 10000000 + int((unsigned(r * 97) * 7919u) % 1000000u) * 10 : 30000000 + r;
            snprintf(number, sizeof number, "%08d", n);
            rec.replace(0, 8, number);
            rec[171] = '\r';
            rec[172] = '\n';
            records += rec;
        }
        static const char* const kinds[] = {"mpg", "MP4", "vob", "Avi"};
        for (int f = 0; f < kFiles; ++f) {
            // File f is named after record f, so file 5 is 30000005.MP4. The last 100 entries are
            // text files that belong to no record but still cost a matching call.
            if (f < kRecords) files.push_back(records.substr(size_t(f) * 173, 8) + "." + kinds[f % 4]);
            else files.push_back("notes" + std::to_string(f) + ".txt");
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Matching_Engine(benchmark::State& state) {
    Setup& s = setup();
    std::vector<uint8_t> states(kRecords), names(size_t(kRecords) * kBatchNameSlot);
    int matched = 0;
    for (auto _ : state) {
        // The slots are passed to the matching as writable memory, so they are emptied to start
        // each iteration alike. This clearing is part of the measured time.
        std::fill(names.begin(), names.end(), 0);
        BatchAdd_States(s.records.data(), kRecords, 173, s.catalogue.data(), MAX_SONGS, states.data());
        // Reset for each iteration, so the check after the loop sees the last iteration's count
        // and not a running sum.
        matched = 0;
        for (const std::string& f : s.files)
            matched += BatchAdd_Match_Name(f.c_str(), s.records.data(), kRecords, 173, states.data(), 0, names.data(),
                                           [](int) {}) >= 0;
        benchmark::DoNotOptimize(matched);
    }
    // Known and new numbers each make up 450 of the 900 records, and one of these halves is
    // expected to match.
    if (matched != kRecords / 2) state.SkipWithError("wrong number of files matched");
}

void Matching_Plain(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        // The floor makes 900 searches, one per record, and does not touch the directory entries.
        int known = 0;
        for (int r = 0; r < kRecords; ++r)
            known += search_song_by_no(s.catalogue.data(), MAX_SONGS, s.records.data() + size_t(r) * 173) >= 0;
        benchmark::DoNotOptimize(known);
    }
}

BENCHMARK(Matching_Engine)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Matching_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({"Matching"}, "_Engine", "_Plain", "matching / one search per record", 2.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
