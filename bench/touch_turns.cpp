// One turn of the touch interface's driver on the main page, without the 1 ms
// pacing sleep of the screen's per-turn procedure: a quiet turn (no input) and
// a turn with a press on a command-bar icon; each beside one full-screen copy
// through the locked 2D engine in the same run. The summary prints turn / copy
// (goal 0.25). The root has the full fonts, so the turn draws its texts as the
// box does.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "font_maker.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "ratio_reporter.h"
#include "touch_setup.h"
#include "vga/vga.h"

namespace {

void no_pacing() {}

struct Setup {
    std::string root;
    int press_x = 0, press_y = 0;  // raw touch sample on icon 1 (pause)
    Setup() {
        root = Bench_Touch_Interface_Up("/tmp/kx20-bench-touch-XXXXXX");
        KX20_CUR_PROC = no_pacing;
        g_pip_status = 1;
        Set_Time_Mouse(1);
        g_basic_setting.byte17 = 1;
        g_basic_setting.peripheral_device = '1';
        Rs232_touch_type = 2;
        Rs232_touch_type1 = 2;
        const Rect_3th r = comm.button[1].rect;
        press_x = (r.x + r.w / 2) * 4096 / 1280 + 1;
        press_y = (r.y + r.h / 2) * 4096 / 720 + 1;
        for (int i = 0; i < 3; ++i) kx20_proc_mouse();
    }
    ~Setup() { system(("rm -rf " + Box_ShellQuote(root)).c_str()); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void full_screen_copy() {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0, 0,
                     1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void Quiet_Turn(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        DataX = DataY = int16_t(0xFFFF);
        kx20_proc_mouse();
    }
}

void Press_Turn(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        DataX = int16_t(s.press_x);
        DataY = int16_t(s.press_y);
        DataFlag2 = 0;
        kx20_proc_mouse();
    }
    DataX = DataY = int16_t(0xFFFF);
}

void Quiet_Copy(benchmark::State& state) {
    setup();
    for (auto _ : state) full_screen_copy();
}

void Press_Copy(benchmark::State& state) {
    setup();
    for (auto _ : state) full_screen_copy();
}

BENCHMARK(Quiet_Turn)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Quiet_Copy)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Press_Turn)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(Press_Copy)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Quiet", "Press"}, "_Turn", "_Copy", "turn / full-screen locked copy", 0.25);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
