// Loading the song and singer catalogues of 100000 songs and 25000 singers
// from generated list files (both loads, the sorts, the pad copies and the
// stroke index included), beside reading the same files' bytes into memory in
// the same run; and the searches by number at 100000 songs.
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "fixture.h"
#include "host.h"
#include "stroke_dict.h"
#include "temp_root.h"

namespace {

const char* const kLists[] = {"/mnt/vod_tarn/song_kx20.txt", "/mnt/vod_tarn/song_kx20_8.txt",
                              "/mnt/vod_tarn/singer_kx20.txt"};

struct Box {
    std::string dir;
    std::vector<std::vector<char>> raw;  // room for the raw read of each list
    Box() {
        dir = boxtest::UseTempRoot("bench");
        strcpy(SN, "123456789");
        std::vector<fixture::Song> songs;
        std::vector<fixture::Singer> singers;
        fixture::Synthetic(MAX_SONGS, MAX_SINGERS, 1, songs, singers);
        fixture::WriteCatalogue(1, songs, singers, nullptr);
        write("/proc/partitions", "major minor  #blocks  name\n\n   8 0 488386584 sda\n   8 1 488384001 sda1\n");
        write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
        write("/mnt/vod_tarn/font/sdic.dat", stroke::SdicFromTable(g_stroke));
        boxtest::AllocateCatalogueBuffers();
        for (const char* path : kLists) raw.emplace_back(size_t(std::filesystem::file_size(Box_Path(path))));
        // The first load waits for disks coming up at boot; that pause is not load time.
        Host_SetClockSpeed(1000);
        Open_Song();
        Host_SetClockSpeed(1);
        Open_Singer();
        keep_pads();
    }
    void write(const char* box_path, const std::string& bytes) {
        std::filesystem::create_directories(std::filesystem::path(Box_Path(box_path)).parent_path());
        FILE* f = Box_fopen(box_path, "wb");
        fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    // Drops the list files from the page cache, as after power-on.
    void evict() {
        for (const char* path : kLists) {
            int fd = Box_open(path, O_RDONLY);
            if (fd < 0) continue;
            fdatasync(fd);
            posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            close(fd);
        }
    }
    // The pad copies' bytes as the last load made them, and a plain write of
    // the same bytes to files beside them (create, write, close).
    std::vector<std::vector<char>> pads;
    void keep_pads() {
        pads.clear();
        for (const char* path : {"/mnt/vod_tarn/pad_song_kx20.txt", "/mnt/vod_tarn/pad_singer_kx20.txt"}) {
            std::vector<char> bytes(size_t(std::filesystem::file_size(Box_Path(path))));
            FILE* f = Box_fopen(path, "rb");
            size_t n = fread(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            bytes.resize(n);
            pads.push_back(std::move(bytes));
        }
    }
    size_t write_pads() {
        size_t total = 0;
        const char* const out[] = {"/mnt/vod_tarn/floor_song.bin", "/mnt/vod_tarn/floor_singer.bin"};
        for (size_t i = 0; i < pads.size(); ++i) {
            int fd = Box_open(out[i], O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0) continue;
            ssize_t n = ::write(fd, pads[i].data(), pads[i].size());
            close(fd);
            if (n > 0) total += size_t(n);
        }
        return total;
    }
    // The floor: the raw read of the lists and the plain write of the pad copies.
    size_t floor() { return read_raw() + write_pads(); }
    // The bytes of the three list files into memory, as one plain read each.
    size_t read_raw() {
        size_t total = 0;
        for (size_t i = 0; i < raw.size(); ++i) {
            FILE* f = Box_fopen(kLists[i], "rb");
            total += fread(raw[i].data(), 1, raw[i].size(), f);
            fclose(f);
        }
        return total;
    }
};

Box& box() {
    static Box b;
    return b;
}

double seconds_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t).count();
}

void BM_RawRead(benchmark::State& state) {
    Box& b = box();
    size_t bytes = 0;
    for (auto _ : state) bytes = b.read_raw();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_RawRead)->Unit(benchmark::kMillisecond);

// Open_Song and Open_Singer as start-up runs them. The counters give, timed
// in the same iterations, the raw read of the same files and the floor (that
// read plus a plain write of the pad copies' bytes), and the ratios.
void load_against_floor(benchmark::State& state, bool cold) {
    Box& b = box();
    double load = 0, raw = 0, floor = 0;
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            b.evict();
            state.ResumeTiming();
        }
        auto t = std::chrono::steady_clock::now();
        Open_Song();
        Open_Singer();
        load += seconds_since(t);
        state.PauseTiming();
        if (cold) b.evict();
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.read_raw());
        raw += seconds_since(t);
        if (cold) b.evict();
        t = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(b.floor());
        floor += seconds_since(t);
        // The floor's written pages go to the disk outside the timing, so the
        // next load's sync does not pay for them.
        Box_sync();
        state.ResumeTiming();
    }
    state.counters["songs"] = g_TotalSong;
    state.counters["singers"] = g_TotalSinger;
    state.counters["raw_ms"] = raw * 1000 / double(state.iterations());
    state.counters["floor_ms"] = floor * 1000 / double(state.iterations());
    state.counters["load_per_raw"] = load / raw;
    state.counters["load_per_floor"] = load / floor;
}

void BM_LoadCatalogue(benchmark::State& state) { load_against_floor(state, false); }
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

// The same with the list files out of the page cache before each load, each
// raw read and each floor, as at power-on.
void BM_LoadCatalogueCold(benchmark::State& state) { load_against_floor(state, true); }
BENCHMARK(BM_LoadCatalogueCold)->Unit(benchmark::kMillisecond);

void BM_OpenSong(benchmark::State& state) {
    box();
    for (auto _ : state) Open_Song();
}
BENCHMARK(BM_OpenSong)->Unit(benchmark::kMillisecond);

void BM_OpenSinger(benchmark::State& state) {
    box();
    Open_Song();
    for (auto _ : state) Open_Singer();
}
BENCHMARK(BM_OpenSinger)->Unit(benchmark::kMillisecond);

void BM_StrokeIndex(benchmark::State& state) {
    box();
    for (auto _ : state) Get_SongStrokeData();
}
BENCHMARK(BM_StrokeIndex)->Unit(benchmark::kMillisecond);

// Numbers of catalogue songs in a scattered order.
std::vector<std::string> probe_numbers(const SongData* songs, int count) {
    std::vector<std::string> n;
    for (int i = 0; i < count; i += 97) n.emplace_back(songs[i].number, 8);
    std::reverse(n.begin(), n.end());
    return n;
}

void BM_SearchByNumberLinear(benchmark::State& state) {
    box();
    if (g_TotalSong != MAX_SONGS) Open_Song();
    auto numbers = probe_numbers(g_SongData, g_TotalSong);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(search_song_by_no(g_SongData, g_TotalSong, numbers[k].data()));
        if (++k == numbers.size()) k = 0;
    }
    state.counters["songs"] = g_TotalSong;
}
BENCHMARK(BM_SearchByNumberLinear)->Unit(benchmark::kMicrosecond);

void BM_SearchByNumberBinary(benchmark::State& state) {
    box();
    if (g_TotalSong != MAX_SONGS) Open_Song();
    std::vector<SongData> by_number(g_SongData, g_SongData + g_TotalSong);
    sort_song_no(by_number.data(), int(by_number.size()), 68, 8, 0);
    auto numbers = probe_numbers(g_SongData, g_TotalSong);
    size_t k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            search_song_by_sorted_no(by_number.data(), int(by_number.size()), numbers[k].data()));
        if (++k == numbers.size()) k = 0;
    }
    state.counters["songs"] = double(by_number.size());
}
BENCHMARK(BM_SearchByNumberBinary)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
