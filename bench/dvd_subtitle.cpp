// A full-screen sub-picture unit (720 x 480, rows of runs of every pixel code)
// decoded and shown on the OSD, beside one plain write of the same OSD area,
// in the same run; the summary prints decode and show / plain write (goal 3).
#include <benchmark/benchmark.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "box_state.h"
#include "core/core_services.h"
#include "disc/disc.h"
#include "disc_image.h"
#include "ratio_reporter.h"

namespace {

struct Setup {
    Setup() {
        boxtest::InstallTvSurface();
        subtitle_count = 1;
        subtitle_ID[0] = 0x20;
        subtitle_no = 0;
        TV_picture_line = 480;
        for (int i = 0; i < 16; ++i) Subpicture_Palette[i][0] = Subpicture_Palette[i][1] = Subpicture_Palette[i][2] = uint8_t(i * 16);
        discimage::SpuBitmap b;
        for (int y = 0; y < 480; ++y) {
            std::string row;
            // Letter-like runs: background, outline, fill, outline, of varying lengths.
            for (int x = 0; row.size() < 720; ++x) {
                const size_t n = size_t(3 + (x * 7 + y) % 40);
                row += std::string(n, char('0' + x % 4));
            }
            row.resize(720);
            b.rows.push_back(row);
        }
        b.contrast[0] = 0;
        unit = discimage::EncodeSpuUnit(b);
        if (unit.size() > SPU_BUFFER) unit.clear();
    }
    std::vector<uint8_t> unit;
};

Setup& setup() {
    static Setup s;
    return s;
}

void Subtitle_Decode_Show(benchmark::State& state) {
    Setup& s = setup();
    if (s.unit.empty()) {
        state.SkipWithError("unit larger than the buffer");
        return;
    }
    const uint32_t a = uint32_t(s.unit[2] << 8 | s.unit[3]);
    for (auto _ : state) {
        memcpy(spu_buffer, s.unit.data(), s.unit.size());
        prase_SPU_data(a, uint32_t(s.unit.size()));
        Show_DVD_Subtitle();
        benchmark::ClobberMemory();
        state.PauseTiming();
        if (spu_diaplay_index != 1 || spu_data[0].top != 0 || spu_data[0].bottom != 479 || spu_data[0].right != 719)
            state.SkipWithError("not shown full screen");
        Empty_DVD_Subtitles(false);
        state.ResumeTiming();
    }
}

void Subtitle_Plain(benchmark::State& state) {
    setup();
    uint32_t colour = 0xFF102030;
    for (auto _ : state) {
        std::fill_n(g_TV_surface_addr, 720 * 480, colour++);
        benchmark::ClobberMemory();
    }
}

BENCHMARK(Subtitle_Decode_Show)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(Subtitle_Plain)->Unit(benchmark::kMicrosecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({"Subtitle"}, "_Decode_Show", "_Plain", "decode and show / plain write", 3.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
