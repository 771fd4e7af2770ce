// One marquee step (the band copy of 520 x 32 pixels from a strip, the
// one-column clear and the second display's refresh) against the marquee's
// 20-ms period measured in the same run: plain, and with the full-screen
// mirror of the setup mode (the whole TV scaled onto the second display).
// Goals: plain at most 1/20 of the period, mirrored at most 1/4. The second
// display's scroller runs beside it, as on the box, and answers the pause the
// mirror's first step asks for; that first step is taken before the timing,
// so the mirrored figure is the step itself.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <string>

#include "core/core_services.h"
#include "host.h"
#include "nexus_platform.h"
#include "setup/setup.h"
#include "tv/marquee.h"
#include "vga/vga.h"
#include "bench_times.h"
#include "temp_root.h"

namespace {

struct Setup {
    NEXUS_SurfaceHandle strip = nullptr;
    Setup() {
        boxtest::UseTempRoot("bench-marquee");
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetCreateSettings(g_surface_TV, &cs);
        cs.width = kMarqueeStripWidth;
        cs.height = kMarqueeHeight;
        cs.pitch = 0;
        strip = NEXUS_Surface_Create(&cs);
        NEXUS_SurfaceMemory mem{};
        NEXUS_Surface_GetMemory(strip, &mem);
        uint32_t* px = static_cast<uint32_t*>(mem.buffer);
        for (int i = 0; i < kMarqueeStripWidth * kMarqueeHeight; ++i) px[i] = i % 7 ? 0 : 0xFF0000FFu;
        // Nothing to scroll: the thread only answers pause requests.
        g_vga_msg_start_flag = 0;
        g_msg_scolling_exit = 0;
        pthread_t t;
        if (Host_CreateThread(&t, kx20_vga_scolling, nullptr, false) != 0) {
            fprintf(stderr, "no scroller thread\n");
            exit(1);
        }
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void step(benchmark::State& state, bool mirrored) {
    Setup& s = setup();
    g_SetupFlag = mirrored ? 2 : 0;
    g_pip_status = 0;
    g_control_msg = 0;
    int k = 0;
    // The mirror's first step puts the video full screen and pauses the scroller.
    if (mirrored) {
        Marquee_Step(&s.strip, k, kBandWidth - 1, kBandX, kBandX + kBandWidth - 1);
        if (g_control_msg != 3) {
            state.SkipWithError("the scroller did not answer the full screen's pause");
            return;
        }
    }
    for (auto _ : state) {
        // A leaving step: 519 columns at the band's left edge, the column after them cleared.
        Marquee_Step(&s.strip, k, kBandWidth - 1, kBandX, kBandX + kBandWidth - 1);
        k = (k + 1) % 1000;
    }
    g_SetupFlag = 0;
    g_control_msg = 2;  // the scroller goes on
}

void Step_Plain(benchmark::State& state) { step(state, false); }
void Step_Mirrored(benchmark::State& state) { step(state, true); }

// The floor: the period itself, as the box's clock sleeps it.
void Period(benchmark::State& state) {
    for (auto _ : state) Host_SleepMs(20);
}

BENCHMARK(Step_Plain)->Unit(benchmark::kMicrosecond);
BENCHMARK(Step_Mirrored)->Unit(benchmark::kMicrosecond);
BENCHMARK(Period)->Unit(benchmark::kMicrosecond)->Iterations(100);

class Reporter : public TimesReporter {
  public:
    using TimesReporter::time;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double period = reporter.time("Period/iterations:100");
    bool ok = period > 0;
    for (auto [name, goal] : {std::pair{"Step_Plain", 1.0 / 20}, std::pair{"Step_Mirrored", 1.0 / 4}}) {
        double t = reporter.time(name);
        if (t <= 0 || period <= 0) {
            printf("%-14s not measured\n", name);
            ok = false;
            continue;
        }
        double ratio = t / period;
        printf("%-14s step / period = %.4f (goal %.4f)%s\n", name, ratio, goal, ratio <= goal ? "" : "  (over the goal)");
        ok = ok && ratio <= goal;
    }
    printf("%s\n", ok ? "all within" : "not all within");
    g_msg_scolling_exit = 1;  // the scroller ends within its cycle
    for (int i = 0; i < 1000 && g_msg_scolling_exit != 2; ++i) Host_SleepMs(10);
    benchmark::Shutdown();
    return 0;
}
