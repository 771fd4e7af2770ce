// A pinyin key of the classic pad on a catalogue of 100000 songs: the key's
// whole action (the list rebuilt, the keys re-greyed and the page drawn on
// screen) against the list build alone (VGA_Make_SongList) measured in the
// same run. Goal 1.5.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "ratio_reporter.h"
#include "touch_setup.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace {

constexpr int kSongs = 100000;
constexpr int kSearchType = 2;  // the song-name list
constexpr int kKeyS = 9 + ('s' - 'a');

struct Setup {
    std::string root;
    std::vector<SongData> songs = std::vector<SongData>(kSongs);
    Setup() {
        root = Bench_Classic_Lists_Up("/tmp/kx20-bench-pad-XXXXXX");
        // Names and initials over the alphabet: one song in 26 begins with each letter.
        for (int k = 0; k < kSongs; ++k) {
            SongData& d = songs[size_t(k)];
            memset(&d, ' ', sizeof d);
            char text[32];
            snprintf(text, sizeof text, "%08d", 10000000 + k);
            memcpy(d.number, text, 8);
            const char initial = char('A' + k % 26), second = char('A' + k / 26 % 26);
            snprintf(text, sizeof text, "%c%c Song %d", initial, second, k);
            memcpy(d.name, text, strlen(text));
            d.song_spelling[0] = initial;
            d.song_spelling[1] = second;
            memcpy(d.singer, "Singer    ", 10);
            d.language = '1';
        }
        g_SongData = songs.data();
        g_TotalSong = kSongs;
        g_search_singer_flag = 0;
        g_current_search_type = kSearchType;
        g_vga_navigation_flag = 2;
    }
    ~Setup() { system(("rm -rf " + Box_ShellQuote(root)).c_str()); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void pad_key(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(kKeyS, kSearchType);
    }
    if (VGA_SongListCount != (kSongs + 25 - ('s' - 'a')) / 26) state.SkipWithError("the key listed another count");
}

void pad_floor(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        g_VGA_Spare_Input[0] = 's';
        VGA_Make_SongList(kSearchType, 0);
    }
}

BENCHMARK(pad_key)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(pad_floor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    setup();
    RatioReporter report({"pad"}, "_key", "_floor", "pad key to the page on screen / VGA_Make_SongList", 1.5);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
