// Opening the favourites screen with 210 favourites: its packs (letter keys,
// enlarged letters, button and tab packs), the member's list and its filtered
// list, and the first page of cards (texts and pictures) on the screen;
// beside a plain read of the same files plus one copy of the card area, in
// the same run. The box clock runs fast so that the button pack's zoom (15
// steps of 10 ms of display pacing) does not count. The summary prints
// open / plain read (goal within 2x).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "catalogue/list_files.h"
#include "catalogue/song_query.h"
#include "host_control.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "plain_read.h"
#include "ratio_reporter.h"
#include "touch_setup.h"

namespace {

const char kMember[] = "123456";

struct Setup {
    std::string root;
    std::vector<std::string> files;
    Setup() {
        root = Bench_Touch_Interface_Up("/tmp/kx20-bench-favour-XXXXXX");
        std::string list;
        for (int n = 0; n < COLLECTION_MAX; ++n) {
            SongData s;
            memset(&s, ' ', sizeof s);
            char text[24];
            snprintf(text, sizeof text, "%08d", 30000000 + n);
            memcpy(s.number, text, 8);
            snprintf(text, sizeof text, "Favourite %d", n);
            memcpy(s.name, text, strlen(text));
            s.language = '1';
            list.append(reinterpret_cast<const char*>(&s), sizeof s);
        }
        Box_mkdir("/mnt/vod_tarn/collection", 0755);
        if (FILE* f = Box_fopen("/mnt/vod_tarn/collection/love123456_8.txt", "wb")) {
            fwrite(list.data(), 1, list.size(), f);
            fclose(f);
        }
        char path[256];
        for (const char* f : {"favor_pingyin.pcx", "favor_largepy.pcx", "favor_select.pcx", "favor_order.pcx"}) {
            icon_pack_path('O', f, path, sizeof path);
            files.push_back(path);
        }
        files.push_back("/mnt/vod_tarn/collection/love123456.txt");
        files.push_back("/mnt/vod_tarn/collection/love123456_8.txt");
        snprintf(g_Register_Number, sizeof g_Register_Number, "%s", kMember);
        Host_SetClockSpeed(1000);
    }
    ~Setup() { system(("rm -rf " + Box_ShellQuote(root)).c_str()); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Open_Screen(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        VGA_3th_Favor_py_read(0);
        collection.mode = 1;
        VGA_3th_Favor_buf_read(0);
        collection.tab = 0;
        VGA_3th_Favor_order_read(0);
        KX20_VGA_Make_Collection_List(kMember);
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        VGA_Make_SongList(12, 0);
        VGA_Current_Page = 0;
        VGA_3th_SongList_favor(0);
        benchmark::DoNotOptimize(VGA_SongListCount);
        state.PauseTiming();
        VGA_3th_Favor_buf_read(1);
        VGA_3th_Favor_order_read(1);
        VGA_3th_Favor_py_read(1);
        state.ResumeTiming();
    }
    if (VGA_SongListCount != COLLECTION_MAX) state.SkipWithError("the favourites were not listed");
}

void Open_PlainRead(benchmark::State& state) {
    Setup& s = setup();
    std::vector<uint8_t> buf;
    Rect_3th card{}, area{};
    vga_3th_favor_row_rect(0, &card, &area);
    for (auto _ : state) {
        Bench_Plain_Read(s.files, buf);
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(area.x), int16_t(area.y),
                         uint16_t(area.w), uint16_t(area.h), nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(area.x),
                         int16_t(area.y), uint16_t(area.w), uint16_t(area.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
}

BENCHMARK(Open_Screen)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Open_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Open"}, "_Screen", "_PlainRead", "open / plain read", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
