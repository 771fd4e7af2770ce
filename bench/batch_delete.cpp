// The batch delete: a list of 10,000 song numbers on two disks of the same
// 100000 songs (8-digit lists), against one plain rewrite of every list the
// delete edits per pass of 100 numbers (read whole, written back whole); the
// time and the bytes written (goal within 1.5x). The disks hold no media
// files and the page's message pauses pass at a fast box clock: the lists'
// work is measured.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host.h"
#include "host_control.h"
#include "import/batch_delete.h"
#include "ratio_reporter.h"
#include "temp_root.h"
#include "tv/tv.h"

namespace {

constexpr int kSongs = MAX_SONGS, kDeleted = 10000, kPass = 100;
constexpr int kTopLists[] = {0, 1, 2, 3, 4, 6};

std::string Record(size_t length, int number) {
    std::string r(length, ' ');
    char n[16];
    snprintf(n, sizeof n, "%08d", 10000000 + number);
    memcpy(r.data(), n, 8);
    r[8] = '1';
    r[9] = '1';
    memcpy(r.data() + 10, "Song", 4);
    r[length - 2] = '\r';
    r[length - 1] = '\n';
    return r;
}

void Put(const std::string& box_path, const std::string& bytes) {
    FILE* f = Box_fopen(box_path.c_str(), "wb");
    if (!f) return;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::string Get(const std::string& box_path) {
    std::string out;
    List_Read_All(box_path.c_str(), out);
    return out;
}

// Bytes handed to write() by this process so far.
long long Written() {
    FILE* f = fopen("/proc/self/io", "r");
    if (!f) return 0;
    char line[128];
    long long n = 0;
    while (fgets(line, sizeof line, f))
        if (sscanf(line, "wchar: %lld", &n) == 1) break;
    fclose(f);
    return n;
}

struct Disks {
    std::vector<std::pair<std::string, std::string>> lists;  // box path, bytes
    std::string expected_song8;                             // a song list after the delete
    std::vector<SongData> catalogue = std::vector<SongData>(MAX_SONGS);
    std::vector<SongData> songs = std::vector<SongData>(MAX_SONGS);  // the catalogue a run lowers
    std::vector<uint32_t> tv = std::vector<uint32_t>(720 * 480);
    Disks() {
        boxtest::UseMemoryRoot("bench_batch_delete");
        for (const char* dir : {"/proc", "/tmp", "/mnt/net1/vod_tarn", "/mnt/net2", "/dev/sdb1.d/vod_tarn", "/etc"})
            std::filesystem::create_directories(Box_Path(dir));
        // sdb1 appears beside sda1 and is mounted as /mnt/net2 by the rescans.
        const std::string sda = "major minor  #blocks  name\n\n   8 0 488386584 sda\n   8 1 488384001 sda1\n";
        Put("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
        Put("/proc/partitions", sda);
        Put("/dev/sdb1", "");
        Put("/dev/sdb1.d/vod_tarn/.keep", "");
        g_MountCount = 1;
        Get_MountCount(1);
        Put("/proc/partitions", sda + "   8 16 488386584 sdb\n   8 17 488384001 sdb1\n");
        Get_MountCount(1);
        Get_MountCount(1);
        if (g_MountCount != 2) fprintf(stderr, "the second disk is not mounted\n");
        // Every tenth song is deleted.
        std::string song8, newadd8, top, del;
        for (int i = 0; i < kSongs; ++i) {
            const std::string r = Record(SONG_TXT8_LEN, i);
            song8 += r;
            if (i % 10 != 0) expected_song8 += r;
            else del += r.substr(0, 8) + "\r\n";
            if (i % 100 == 0) newadd8 += Record(sizeof(SongData), i);
            if (i % 300 == 0) top += Record(sizeof(SongData), i);
            SongData& s = catalogue[size_t(i)];
            const std::string c = Record(sizeof(SongData), i);
            memcpy(&s, c.data(), sizeof s);
        }
        for (int disk : {1, 2}) {
            const std::string dir = "/mnt/net" + std::to_string(disk) + "/vod_tarn/";
            lists.push_back({dir + "song_kx20_8.txt", song8});
            lists.push_back({dir + "NewAddSong_8.txt", newadd8});
        }
        for (int which : kTopLists) lists.push_back({std::string("/mnt/vod_tarn/") + top_string_8[which], top});
        Put("/mnt/net2/dl_del_song_8.txt", del);
        g_TV_surface_addr = tv.data();
        g_SongData = songs.data();
        // The closing count stays on the screen for a second of box time: not list work.
        Host_SetClockSpeed(1000);
    }
    void Restore() {
        for (auto& [path, bytes] : lists) Put(path, bytes);
        memcpy(g_SongData, catalogue.data(), catalogue.size() * sizeof(SongData));
        g_TotalSong = kSongs;
    }
};

Disks& disks() {
    static Disks d;
    return d;
}

// Times run on freshly written lists and counts the bytes it writes.
template <typename Run>
void Measure(benchmark::State& state, Run run) {
    Disks& d = disks();
    long long bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.Restore();
        const long long before = Written();
        state.ResumeTiming();
        run(state);
        state.PauseTiming();
        bytes += Written() - before;
        state.ResumeTiming();
    }
    state.counters["MB_written"] = double(bytes) / double(state.iterations()) / 1e6;
}

void Delete_Batch(benchmark::State& state) {
    Measure(state, [](benchmark::State& s) {
        if (ReadDelSongTxt("/mnt/net2/dl_del_song_8.txt", 8) != 1 || g_TotalSong != kSongs - kDeleted)
            s.SkipWithError("not every number deleted");
    });
    for (int disk : {1, 2})
        if (Get("/mnt/net" + std::to_string(disk) + "/vod_tarn/song_kx20_8.txt") != disks().expected_song8)
            state.SkipWithError("a song list is not the list without the deleted songs");
}

void Delete_Plain(benchmark::State& state) {
    Measure(state, [](benchmark::State&) {
        for (int pass = 0; pass < kDeleted / kPass; ++pass)
            for (auto& list : disks().lists) {
                const std::string old = Get(list.first);
                const int fd = Box_open(list.first.c_str(), O_WRONLY | O_TRUNC, 0644);
                if (fd < 0) continue;
                benchmark::DoNotOptimize(Box_Write_All(fd, old.data(), old.size()));
                Box_close(fd);
            }
    });
}

BENCHMARK(Delete_Batch)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
BENCHMARK(Delete_Plain)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({"Delete"}, "_Batch", "_Plain", "batch delete / plain rewrites", 1.5);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
