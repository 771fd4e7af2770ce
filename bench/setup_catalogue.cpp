// Two catalogue editors of the setup menu beside their floors in the same run:
// the singer working copy loaded from two disks of 19000 records each beside a
// plain read of both files and one sort of all their records by name (goal 3x
// at most); a song's changed record written into every list file holding it,
// over song lists of 100000 records on two disks, beside a plain read and
// write of the same files (goal 2x at most).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "host.h"
#include "ratio_reporter.h"
#include "setup/singer_list.h"
#include "setup/song_info.h"
#include "temp_root.h"

namespace {

constexpr int kSingers = 19000;
constexpr int kSongs = 100000;
const char* const kSingerLists[] = {"/mnt/vod_tarn/singer_kx20.txt", "/mnt/net2/vod_tarn/singer_kx20.txt"};

void put(const std::string& path, const std::string& bytes) {
    if (Write_File_Atomic(path.c_str(), bytes.data(), bytes.size()) != 0) {
        fprintf(stderr, "cannot write %s\n", path.c_str());
        exit(1);
    }
}

std::string get(const std::string& path) {
    std::string bytes;
    FILE* f = Box_fopen(path.c_str(), "rb");
    if (!f) return bytes;
    char block[65536];
    size_t n;
    while ((n = fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
    fclose(f);
    return bytes;
}

// A singer record: code (category character and three digits), ten name
// bytes, the initial, CR LF. Disk two holds other names under the same codes.
std::string singer_list(char tag) {
    const char kinds[] = "0123456789rstuvwxyz";
    std::string bytes;
    for (int i = 0; i < kSingers; ++i) {
        char r[kSingerRecordLen + 1];
        snprintf(r, sizeof r, "%c%03d%c%08d%cA\r\n", kinds[i / 1000], i % 1000, tag, (i * 7919) % 100000000, 'N');
        bytes.append(r, kSingerRecordLen);
    }
    return bytes;
}

struct Box {
    std::vector<std::string> song_files;  // every file the song save rewrites
    SongData old{}, changed{};
    Box() {
        boxtest::UseTempRoot("bench-setup-catalogue");
        make_dirent("/mnt/vod_tarn", 0755);
        make_dirent("/mnt/net2/vod_tarn", 0755);
        put("/tmp/mount_count", "2");
        g_MountCount = 2;
        put(kSingerLists[0], singer_list('A'));
        put(kSingerLists[1], singer_list('B'));

        std::string lines, records;
        char line[SONG_TXT8_LEN];
        for (int i = 0; i < kSongs; ++i) {
            SongData s = boxtest::NumberedSong(10000000 + i);
            song_txt_to_8(&s, line);
            lines.append(line, sizeof line);
            if (i % 100 == 0) records.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        old = boxtest::NumberedSong(10000000 + kSongs / 2);
        changed = old;
        changed.language = '2';
        for (const char* d : {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"}) {
            song_files.push_back(std::string(d) + "song_kx20_8.txt");
            put(song_files.back(), lines);
            song_files.push_back(std::string(d) + "NewAddSong_8.txt");
            put(song_files.back(), records);
        }
        for (int t = 0; t < 8; ++t) {
            if (!top_string_8[t]) continue;
            song_files.push_back(std::string("/mnt/vod_tarn/") + top_string_8[t]);
            put(song_files.back(), records);
        }
    }
};

Box& box() {
    static Box b;
    return b;
}

void Singers_Load(benchmark::State& state) {
    box();
    for (auto _ : state) {
        Singer_Copy_Load();
        benchmark::DoNotOptimize(g_TotalSinger);
    }
    if (g_TotalSinger != kSingers) state.SkipWithError("the copy does not hold the first disk's singers");
}

void Singers_Floor(benchmark::State& state) {
    box();
    for (auto _ : state) {
        std::vector<std::array<char, kSingerRecordLen>> all;
        for (const char* path : kSingerLists) {
            const std::string bytes = get(path);
            for (size_t at = 0; at + kSingerRecordLen <= bytes.size(); at += kSingerRecordLen) {
                std::array<char, kSingerRecordLen> r;
                memcpy(r.data(), bytes.data() + at, kSingerRecordLen);
                all.push_back(r);
            }
        }
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return memcmp(a.data() + 4, b.data() + 4, 10) < 0; });
        benchmark::DoNotOptimize(all.data());
    }
}

void SongSave_Write(benchmark::State& state) {
    Box& b = box();
    for (auto _ : state) {
        Song_Info_Write_Lists(b.old, b.changed);
        std::swap(b.old, b.changed);  // the next pass changes it back
    }
}

void SongSave_Floor(benchmark::State& state) {
    Box& b = box();
    for (auto _ : state)
        for (const std::string& path : b.song_files) put(path, get(path));
}

BENCHMARK(Singers_Load)->Unit(benchmark::kMillisecond);
BENCHMARK(Singers_Floor)->Unit(benchmark::kMillisecond);
BENCHMARK(SongSave_Write)->Unit(benchmark::kMillisecond);
BENCHMARK(SongSave_Floor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter singers({"Singers"}, "_Load", "_Floor", "load / floor", 3);
    benchmark::RunSpecifiedBenchmarks(&singers, "Singers_");
    RatioReporter songs({"SongSave"}, "_Write", "_Floor", "save / floor", 2);
    benchmark::RunSpecifiedBenchmarks(&songs, "SongSave_");
    benchmark::Shutdown();
    return 0;
}
