// Time of one choice of the next-song thread, from PlayStatus 1 to 3: the song
// on the last of 1, 4 or 16 disks, and public play walking over 100 misses.
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "player/player.h"
#include "temp_root.h"

namespace fs = std::filesystem;

namespace {

// Measures NextSong_Choose on song files laid out under a temporary root. Each pass resets the
// play list, sets the play status to 1, makes one choice and expects status 3. One benchmark
// varies the number of disks to look through, the other fills the public play list with a song
// that has no file.
SongData song(const char* number) {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, number, 8);
    r.mode = '1';
    return r;
}

// Called at the start of each pass, so a choice never sees the list left by the one before; its
// cost is part of the measured time.
void reset_list() {
    boxtest::ResetPlayList(PLAY_LIST_SLOTS, 0);
    first_play = 1;
}

void BM_ListedSongOnLastDisk(benchmark::State& state) {
    std::string root = boxtest::UseTempRoot("bench");
    int disks = int(state.range(0));
    for (int d = 1; d <= disks; ++d) {
        fs::create_directories(root + "/mnt/net" + std::to_string(d) + "/song/1/23");
        // The neighbours are 12000 to 12049, so none of them is the wanted 12345.
        for (int i = 0; i < 50; ++i)  // neighbours in the same directory
            std::ofstream(root + "/mnt/net" + std::to_string(d) + "/song/1/23/" + std::to_string(12000 + i) + ".mpg");
    }
    // Number 00012345 lies at song/1/23/12345.mpg, and just the highest-numbered disk gets it.
    std::ofstream(root + "/mnt/net" + std::to_string(disks) + "/song/1/23/12345.mpg");
    g_MountCount = int8_t(disks);
    g_basic_setting.play_list_24 = '0';
    Multi_PublicPlayFlag = 0;
    SongData r = song("00012345");
    for (auto _ : state) {
        reset_list();
        PlayList_Append(&r);
        g_song_play_status = 1;
        bool ok = NextSong_Choose();
        benchmark::DoNotOptimize(ok);
        if (g_song_play_status != 3) state.SkipWithError("no item");
    }
}
BENCHMARK(BM_ListedSongOnLastDisk)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMicrosecond);

void BM_PublicPlayHundredMisses(benchmark::State& state) {
    std::string root = boxtest::UseTempRoot("bench");
    // The directory exists but stays empty, so looking for 00033333 finds no file.
    fs::create_directories(root + "/mnt/net1/song/3/33");
    g_MountCount = 1;
    g_basic_setting.play_list_24 = '0';
    // Static because g_SongData still points at it after the function returns.
    static std::vector<SongData> catalogue = {song("00033333")};
    g_SongData = catalogue.data();
    g_TotalSong = 1;
    Host_SetClockSpeed(1000.0);  // the missing idle clip's back-off
    for (auto _ : state) {
        reset_list();
        // Set again on each pass, as a finished run must leave it at 0.
        Multi_PublicPlayFlag = 1;
        // Entries start 10 elements apart: entry 3 at 30, entry 99 at 990.
        for (int i = 0; i < 100; ++i) memcpy(&MultiPlayList[i * 10], "00033333", 8);
        PublicPlay_Order = 0;
        g_song_play_status = 1;
        NextSong_Choose();
        if (g_song_play_status != 3 || Multi_PublicPlayFlag != 0) state.SkipWithError("public play not ended");
    }
    // The clock speed outlives this function, so it is put back to normal for whatever runs next.
    Host_SetClockSpeed(1.0);
}
BENCHMARK(BM_PublicPlayHundredMisses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
