// Reading a full catalogue's list files and sorting it by number: 100000 songs
// and 25000 singers of the synthetic catalogue.
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "fixture.h"
#include "host.h"
#include "temp_root.h"

namespace {

struct Catalogue {
    std::string dir;
    std::vector<fixture::Song> songs;
    Catalogue() {
        // The temporary root has to be in place before the lists are written, since the benchmarks
        // read them back through box paths.
        dir = boxtest::UseTempRoot("bench");
        std::vector<fixture::Singer> singers;
        fixture::Synthetic(MAX_SONGS, MAX_SINGERS, 1, songs, singers);
        fixture::WriteCatalogue(1, songs, singers, nullptr);
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

void BM_ReadCatalogue(benchmark::State& state) {
    // Called for its side effect: the list files are generated here, before the timed loop.
    catalogue();
    std::vector<SongData> out(MAX_SONGS);
    for (auto _ : state) {
        int n5 = read_song_txt_5("/mnt/net1/vod_tarn/song_kx20.txt", out.data(), MAX_SONGS);
        // The second list is appended after the n5 songs of the first and may fill only the places
        // left, so both together stay within the buffer.
        int n8 = read_song_txt_8("/mnt/net1/vod_tarn/song_kx20_8.txt", out.data() + n5, MAX_SONGS - n5);
        benchmark::DoNotOptimize(n8);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * MAX_SONGS);
}
BENCHMARK(BM_ReadCatalogue)->Unit(benchmark::kMillisecond);

void BM_SortByNumber(benchmark::State& state) {
    std::vector<SongData> base(MAX_SONGS);
    auto& songs = catalogue().songs;
    // Newest-first order, the worst case for the number order.
    for (size_t i = 0; i < songs.size(); ++i) {
        // Reads the songs from the back, so base[0] holds the last generated song. The record text
        // must be at least sizeof(SongData) bytes long for the copy.
        std::string r = fixture::Record68(songs[songs.size() - 1 - i]);
        memcpy(&base[i], r.data(), sizeof(SongData));
    }
    std::vector<SongData> work;
    for (auto _ : state) {
        state.PauseTiming();
        // The sort works in place, so each iteration needs the unsorted order again; without this
        // copy, later iterations would sort sorted data. The pause keeps the copy out of the time.
        work = base;
        state.ResumeTiming();
        benchmark::DoNotOptimize(sort_song_no(work.data(), int(work.size()), 68, 8, 0));
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * MAX_SONGS);
}
BENCHMARK(BM_SortByNumber)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
