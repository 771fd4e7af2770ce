// Ordering by number from the remote: QVSearch_Song of a number that is not in
// a catalogue of 100000 songs (the whole catalogue scanned under its lock),
// beside a plain scan of the same 8 bytes of every record in the same run.
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/tv.h"

namespace {

struct Catalogue {
    std::vector<SongData> songs;
    Catalogue() : songs(100000) {
        for (size_t i = 0; i < songs.size(); ++i) {
            memset(&songs[i], ' ', sizeof(SongData));
            char number[12];
            snprintf(number, sizeof number, "%08zu", 2 * i + 10000000);  // even numbers only
            memcpy(songs[i].number, number, 8);
        }
        g_SongData = songs.data();
        g_TotalSong = int(songs.size());
        SONG_LIMIT = 200;
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

const char kAbsent[] = "10000001";

int plain_scan(const std::vector<SongData>& songs, const char* number) {
    for (size_t i = 0; i < songs.size(); ++i)
        if (memcmp(songs[i].number, number, 8) == 0) return int(i);
    return -1;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_QVSearchSongAbsent(benchmark::State& state) {
    Catalogue& c = catalogue();
    FILE* saved = stderr;
    stderr = fopen("/dev/null", "w");  // the "Can't find song" line of every search
    double search = 0, scan = 0;
    for (auto _ : state) {
        auto t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(QVSearch_Song(kAbsent, 0));
        search += seconds_since(t);
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(plain_scan(c.songs, kAbsent));
        scan += seconds_since(t);
    }
    fclose(stderr);
    stderr = saved;
    state.counters["search_us"] = search * 1e6 / double(state.iterations());
    state.counters["scan_us"] = scan * 1e6 / double(state.iterations());
    state.counters["search_per_scan"] = search / scan;
}
BENCHMARK(BM_QVSearchSongAbsent)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
