// TVShow_JPEG on 4000 x 3000 pictures (4:2:2: decoded at 1/8; 4:2:0: at full
// size) beside a plain libjpeg decode of the same file with the same settings
// into a row buffer, in the same run; the summary prints show / plain decode
// (goal 1.3). The peak resident memory of the run is printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "host.h"
#include "import/jpeg_error.h"
#include "import/picture_show.h"
#include "nexus_graphics2d.h"
#include "pictures.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

uint32_t ramp(int x, int y, int) { return uint32_t((x / 8) & 0xFF) << 16 | uint32_t((y / 8) & 0xFF) << 8 | 0x40; }

struct Setup {
    Setup() {
        boxtest::UseTempRoot("bench-jpeg");
        Box_mkdir("/mnt", 0755);
        for (auto [name, v] : {std::pair{"/mnt/p422.jpg", 1}, std::pair{"/mnt/p420.jpg", 2}}) {
            kx20pictures::Jpeg_Options options;
            options.h_samp = 2;
            options.v_samp = v;
            options.quality = 80;
            const std::string bytes = kx20pictures::EncodeJpegWith(4000, 3000, ramp, options);
            FILE* f = Box_fopen(name, "wb");
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
        }
        g_graphics2d = NEXUS_Graphics2D_Open(0, nullptr);
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetDefaultCreateSettings(&cs);
        cs.width = 720;
        cs.height = 480;
        g_surface_TV = NEXUS_Surface_Create(&cs);
        g_SetupData.VGA_BG = 0;
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The decoder's settings of TVShow_JPEG, rows into one buffer and dropped.
void plain_decode(const char* path) {
    FILE* f = Box_fopen(path, "rb");
    jpeg_decompress_struct info;
    Jpeg_Error error;
    Jpeg_Error_Setup(&info, &error);
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        fclose(f);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.do_block_smoothing = FALSE;
    info.out_color_space = info.jpeg_color_space;
    const bool yuv420 = info.comp_info[1].v_samp_factor < info.comp_info[0].v_samp_factor;
    info.scale_num = 1;
    info.scale_denom = yuv420 ? 1 : 8;
    jpeg_start_decompress(&info);
    std::vector<JSAMPLE> rows(size_t(info.output_width) * info.output_components * info.rec_outbuf_height);
    JSAMPROW p[8];
    for (int i = 0; i < info.rec_outbuf_height; ++i)
        p[i] = rows.data() + size_t(i) * info.output_width * info.output_components;
    while (info.output_scanline < info.output_height) jpeg_read_scanlines(&info, p, JDIMENSION(info.rec_outbuf_height));
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    fclose(f);
}

void show(benchmark::State& state, const char* path) {
    setup();
    for (auto _ : state)
        if (TVShow_JPEG(path) != 1) state.SkipWithError("not shown");
}
void plain(benchmark::State& state, const char* path) {
    setup();
    for (auto _ : state) plain_decode(path);
}
void Jpeg422_Show(benchmark::State& state) { show(state, "/mnt/p422.jpg"); }
void Jpeg422_Plain(benchmark::State& state) { plain(state, "/mnt/p422.jpg"); }
void Jpeg420_Show(benchmark::State& state) { show(state, "/mnt/p420.jpg"); }
void Jpeg420_Plain(benchmark::State& state) { plain(state, "/mnt/p420.jpg"); }

BENCHMARK(Jpeg422_Show)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Jpeg422_Plain)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Jpeg420_Show)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Jpeg420_Plain)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Jpeg422", "Jpeg420"}, "_Show", "_Plain", "show / plain decode", 1.3);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    fprintf(stderr, "peak resident memory: %ld KB\n", ru.ru_maxrss);
    return 0;
}
