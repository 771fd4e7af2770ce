// A full-screen background picture loaded into its surface (path, open, read,
// size check, flush) beside a plain read of the same file into the same buffer,
// in the same run; the summary prints load / plain read (goal 1.3).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "host.h"
#include "ratio_reporter.h"
#include "vga/vga.h"
#include "temp_root.h"

namespace {

struct Setup {
    VGA_Surface target{};
    std::string root;
    Setup() {
        root = boxtest::UseTempRoot("bench-bg");
        // Parents come before children because each call makes one directory level, and the
        // picture below can be created only once its whole path exists.
        for (const char* d : {"/mnt", "/mnt/vod_tarn", "/mnt/vod_tarn/kx20", "/mnt/vod_tarn/kx20/img_norvo"})
            Box_mkdir(d, 0755);
        std::vector<uint32_t> pic(1280 * 720);
        // Gives neighbouring pixels unrelated colours and forces the top byte to FF: pixel 1 is
        // 2654435761, or 9E3779B1 in hex, stored as FF3779B1.
        for (size_t i = 0; i < pic.size(); ++i) pic[i] = 0xFF000000u | uint32_t(i * 2654435761u);
        FILE* f = Box_fopen("/mnt/vod_tarn/kx20/img_norvo/main_bg.pcx", "wb");
        // No header is written: the file is just 1280 x 720 pixels of 4 bytes, 3,686,400 bytes,
        // the same count the plain read asks for.
        fwrite(pic.data(), 4, pic.size(), f);
        fclose(f);
        g_SetupData.Language = '0';
        VGA_Create_Surface(&target, 1280, 720, 0);
    }
};

Setup& setup() {
    // Built on the first call and shared by both benchmarks, which call it before their loops so
    // that writing the picture is not timed.
    static Setup s;
    return s;
}

void Background_Load(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        int rc = Load_BG_Image_To_Framebuffer(0, s.target.mem.buffer, &s.target);
        benchmark::DoNotOptimize(rc);
    }
}

void Background_PlainRead(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        FILE* f = Box_fopen("/mnt/vod_tarn/kx20/img_norvo/main_bg.pcx", "rb");
        // Reads into the buffer the loader fills, so both sides pay for the same destination
        // memory.
        size_t n = fread(s.target.mem.buffer, 1, 1280 * 720 * 4, f);
        fclose(f);
        benchmark::DoNotOptimize(n);
    }
}

BENCHMARK(Background_Load)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Background_PlainRead)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Background"}, "_Load", "_PlainRead", "load / plain read", 1.3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
