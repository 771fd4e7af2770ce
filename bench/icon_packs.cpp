// Loading the 14 start-up icon packs against a plain read of the same files
// (each file read whole into one buffer) in the same run, on the packs of the
// pack maker; the summary prints loaders / plain read (goal within 2x), and
// the same against the plain read plus the surfaces made without a file.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "host.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "packs.h"
#include "plain_read.h"
#include "ratio_reporter.h"

namespace {

void start_up_set(int mode) {
    for (auto* load : kStartUpIconPacks) load(mode);
}

// Every file the start-up set opens, by box path.
std::vector<std::string> start_up_files() {
    std::vector<std::string> out;
    char path[256];
    for (const char* f : {"song_base.pcx", "singer_base.pcx", "singer_class.pcx", "page_hscroll.pcx", "singer_other.pcx",
                          "song_class.pcx", "songmode_class.pcx", "top_main_icon.pcx", "top_icon.pcx",
                          "cloudmode_class_new.pcx", "cloud_down_icon.pcx", "wuqu_icon.pcx"}) {
        icon_pack_path('E', f, path, sizeof path);
        out.push_back(path);
    }
    for (const char* f : {"singer_pingyin.pcx", "pingyin_del.pcx"}) {
        icon_pack_path('K', f, path, sizeof path);
        out.push_back(path);
    }
    for (int i = 0; i < 20; ++i)
        for (int s = 0; s < 2; ++s) {
            icon_pack_path('E', ("button1/" + std::to_string(i) + "_" + std::to_string(s) + ".pcx").c_str(), path,
                           sizeof path);
            out.push_back(path);
        }
    for (const char* f : {"/mnt/vod_tarn/kx20/img_norvo/button1/listbar.pcx", "/mnt/vod_tarn/kx20/img_norvo/button1/light.pcx",
                          "/mnt/vod_tarn/kx20/img_norvo/button1/volbar_end.pcx"})
        out.push_back(f);
    return out;
}

struct Setup {
    std::string root = (std::filesystem::temp_directory_path() / "kx20-bench-packs").string();
    Setup() {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        Box_SetRoot(root.c_str());
        VGA_BG[0] = 2;
        g_SetupData.VGA_BG = 0;
        g_SetupData.Language = '0';
        if (!kx20packs::WriteAll()) abort();
    }
    ~Setup() { std::filesystem::remove_all(root); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void StartUp_Loaders(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        start_up_set(0);
        start_up_set(1);
    }
}

void StartUp_PlainRead(benchmark::State& state) {
    setup();
    const std::vector<std::string> files = start_up_files();
    std::vector<uint8_t> buf;
    for (auto _ : state) {
        Bench_Plain_Read(files, buf);
    }
}

// The same loaders beside the plain read plus the empty surfaces the loaders
// must make without a file (six 1280 x 450 pages, twelve 132 x 172 photos):
// what the reading itself costs over a plain read.
void WithPages_Loaders(benchmark::State& state) { StartUp_Loaders(state); }

void WithPages_PlainRead(benchmark::State& state) {
    setup();
    const std::vector<std::string> files = start_up_files();
    std::vector<uint8_t> buf;
    std::vector<NEXUS_SurfaceHandle> made;
    for (auto _ : state) {
        Bench_Plain_Read(files, buf);
        for (int i = 0; i < 18; ++i) made.push_back(vga_3th_create_surface(i < 6 ? 1280 : 132, i < 6 ? 450 : 172));
        for (NEXUS_SurfaceHandle h : made) NEXUS_Surface_Destroy(h);
        made.clear();
    }
}

BENCHMARK(StartUp_Loaders)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(StartUp_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WithPages_Loaders)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(WithPages_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"StartUp", "WithPages"}, "_Loaders", "_PlainRead", "loaders / plain read", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
