// The classic song list's page turn and its fly-in, each beside a floor
// measured in the same run: a page turn (Show_SongList(2)) against rendering
// one page's nine rows plus one copy of the list area (goal 1.5), and the
// fly-in of the page on show (its 195 frames) against 195
// plain copies of its area (goal 2). The root has the full fonts, so the rows
// are rendered as the box renders them.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/songlist_3th.h"
#include "ratio_reporter.h"
#include "touch_setup.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace {

struct Setup {
    std::string root;
    std::vector<SongData> songs = std::vector<SongData>(90);
    Setup() {
        root = Bench_Classic_Lists_Up("/tmp/kx20-bench-classic-XXXXXX");
        for (size_t k = 0; k < songs.size(); ++k) {
            SongData& d = songs[k];
            memset(&d, 0, sizeof d);
            char text[32];
            snprintf(text, sizeof text, "%08zu", 10000000 + k);
            memcpy(d.number, text, 8);
            snprintf(text, sizeof text, "Moon River %zu", k);
            memcpy(d.name, text, strlen(text));
            memcpy(d.singer, "Singer    ", 10);
            d.language = '1';
            search_song_result[k] = int(k);
        }
        g_SongBuffer = songs.data();
        VGA_SongListCount = int(songs.size());
        VGA_SongTPage = 10;
        VGA_Current_Page = 0;
        Show_SongList(0);
    }
    ~Setup() { system(("rm -rf " + Box_ShellQuote(root)).c_str()); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void copy_area(int x, int y, int w, int h) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), nullptr,
                     0, 0, 0, 0, &g_surface_VGA, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void page_turn(benchmark::State& state) {
    setup();
    for (auto _ : state) Show_SongList(2);
}

// Nine rows rendered into their row surfaces and the list area copied once.
void page_floor(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        for (int r = 0; r < 9; ++r) {
            VGA_Surface& row = g_song_list[r];
            memset(row.mem.buffer, 0, size_t(row.mem.pitch) * 32);
            char text[40];
            snprintf(text, sizeof text, "%.20s %.10s", s.songs[size_t(r)].name, s.songs[size_t(r)].singer);
            show_str32v_back(r, 0xFFFFFFFFu, text, static_cast<uint32_t*>(row.mem.buffer));
            NEXUS_Surface_Flush(row.surface);
        }
        copy_area(40, 107, 760, 438);
    }
}

void flyin_turn(benchmark::State& state) {
    setup();
    for (auto _ : state) Classic_Fly_In();
}

// The rows' area (x 120..632, y 125..528) copied 195 times.
void flyin_floor(benchmark::State& state) {
    setup();
    for (auto _ : state)
        for (int i = 0; i < 195; ++i) copy_area(120, 125, 512, 496 + 32 - 125);
}

BENCHMARK(page_turn)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(page_floor)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(flyin_turn)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(flyin_floor)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    setup();
    RatioReporter page({"page"}, "_turn", "_floor", "page turn / nine rows and one list-area copy", 1.5);
    RatioReporter flyin({"flyin"}, "_turn", "_floor", "fly-in / 195 copies of its area", 2.0);
    // The box code prints on standard output: the figures go to standard error.
    RunFilteredReportingOnStderr(&argc, argv, {{&page, "page_"}, {&flyin, "flyin_"}});
    return 0;
}
