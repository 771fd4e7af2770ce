// The comparison of the server's song list with the catalogue: 100000 local
// songs and a server list of 100000 lines (half of them numbers the box has,
// some listed twice), beside a floor timed in the same run: a plain read of
// the local list file and the server list and a std::sort of the 200000
// numbers. The sync() at the comparison's end is timed apart (sync_ms).
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "fixture.h"
#include "host.h"
#include "host_control.h"
#include "network/cloud_merge.h"
#include "network/network.h"
#include "ratio_reporter.h"
#include "stroke_dict.h"
#include "temp_root.h"

namespace {

constexpr int kSongs = 100000;
const char kLocalList[] = "/mnt/vod_tarn/song_kx20_8.txt";

using Clock = std::chrono::steady_clock;

void write_file(const char* box_path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(Box_Path(box_path)).parent_path());
    FILE* f = Box_fopen(box_path, "wb");
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

struct Box {
    std::vector<SongData> local;
    std::vector<char> raw_local, raw_server;
    std::vector<uint64_t> numbers;
    Box() {
        boxtest::UseTempRoot("bench-cloud");
        strcpy(SN, "123456789");
        std::vector<fixture::Song> songs;
        std::vector<fixture::Singer> singers;
        fixture::Synthetic(2 * kSongs, 100, 40, songs, singers);
        // Songs 0..99999 are the box's, every other one of them also on the
        // server; 100000..149999 only on the server, one in 50 listed twice.
        std::string local_list, server_list;
        for (int i = 0; i < kSongs; ++i) {
            fixture::Song s = songs[size_t(i)];
            if (s.number.size() == 8 && s.number.compare(0, 3, "000") == 0) s.number[0] = '1';  // all 8-digit
            songs[size_t(i)] = s;
            std::string r = fixture::Record68(s);
            SongData d;
            memcpy(&d, r.data(), sizeof d);
            local.push_back(d);
            local_list += fixture::Line8(s);
        }
        int server = 0;
        for (int i = 0; server < kSongs; ++i) {
            const fixture::Song& s = i % 2 == 0 ? songs[size_t(i / 2) * 2] : songs[size_t(kSongs + i / 2)];
            fixture::Song t = s;
            if (t.number.compare(0, 3, "000") == 0) t.number[0] = '2';
            server_list += fixture::Line8(t);
            ++server;
            if (i % 100 == 1 && server < kSongs) {
                server_list += fixture::Line8(t);
                ++server;
            }
        }
        write_file(kLocalList, local_list);
        write_file(CLOUD_SERVER_LIST, server_list);
        write_file("/mnt/vod_tarn/font/sdic.dat", stroke::SdicFromTable(g_stroke));
        raw_local.resize(local_list.size());
        raw_server.resize(server_list.size());
        numbers.resize(2 * kSongs);
        boxtest::AllocateCatalogueBuffers();
        g_basic_setting.cloud_songs = 1;
        reset_catalogue();
    }
    void reset_catalogue() {
        memcpy(static_cast<void*>(g_SongData), local.data(), local.size() * sizeof(SongData));
        g_TotalSong = int(local.size());
    }
    size_t read(const char* path, std::vector<char>& into) {
        FILE* f = Box_fopen(path, "rb");
        size_t n = fread(into.data(), 1, into.size(), f);
        fclose(f);
        return n;
    }
    // The floor: both files into memory, their numbers out, sorted.
    size_t floor() {
        const size_t a = read(kLocalList, raw_local), b = read(CLOUD_SERVER_LIST, raw_server);
        size_t k = 0;
        for (const std::vector<char>* raw : {&raw_local, &raw_server})
            for (size_t at = 0; at + SONG_TXT8_LEN <= raw->size() && k < numbers.size(); at += SONG_TXT8_LEN) {
                uint64_t n;
                memcpy(&n, raw->data() + at, 8);
                numbers[k++] = __builtin_bswap64(n);
            }
        std::sort(numbers.begin(), numbers.begin() + long(k));
        return a + b + size_t(numbers[0] & 1);
    }
};

Box& box() {
    static Box b;
    return b;
}

Clock::time_point g_sync_start;
double g_sync_seconds;
void sync_step(int phase, int, int) {
    if (phase == 0) g_sync_start = Clock::now();
    else g_sync_seconds += std::chrono::duration<double>(Clock::now() - g_sync_start).count();
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The comparison with its sync() apart: the iteration's time is the
// comparison's less the sync's; sync_ms and total_ms give the rest.
void contrast_merge(benchmark::State& state) {
    Box& b = box();
    Host_WatchSteps("cloud merge sync", sync_step);
    double total = 0, sync = 0;
    for (auto _ : state) {
        b.reset_catalogue();
        g_sync_seconds = 0;
        auto t = Clock::now();
        if (Ftp_SongList_Contrast() != 0) state.SkipWithError("the comparison failed");
        const double s = since(t);
        total += s;
        sync += g_sync_seconds;
        state.SetIterationTime(s - g_sync_seconds);
    }
    Host_WatchSteps("cloud merge sync", nullptr);
    const double n = double(state.iterations());
    state.counters["sync_ms"] = sync * 1000 / n;
    state.counters["total_ms"] = total * 1000 / n;
    state.counters["cloud_songs"] = g_CloudCount.load();
}
BENCHMARK(contrast_merge)->UseManualTime()->Unit(benchmark::kMillisecond);

void contrast_floor(benchmark::State& state) {
    Box& b = box();
    for (auto _ : state) {
        auto t = Clock::now();
        benchmark::DoNotOptimize(b.floor());
        state.SetIterationTime(since(t));
    }
}
BENCHMARK(contrast_floor)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    box();
    RatioReporter report({"contrast"}, "_merge", "_floor", "merge (sync apart) / floor", 3.0);
    return Run_Benchmarks_With(report, argc, argv);
}
