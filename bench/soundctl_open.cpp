// Opening the sound-control pop-up (its three packs read, the panel drawn over
// the screen) against a plain read of the same three files in the same run, on
// the pack maker's packs; the summary prints opening / plain read (goal within
// 2x). The closing between openings is not timed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/soundctl_3th.h"
#include "plain_read.h"
#include "ratio_reporter.h"
#include "touch_setup.h"

namespace {

struct Setup {
    std::string root;
    std::vector<std::string> files;
    Setup() {
        root = Bench_Touch_Interface_Up("/tmp/kx20-bench-sound-XXXXXX");
        g_SetupData.Language = '0';
        char path[256];
        icon_pack_path('G', "sound_base.pcx", path, sizeof path);
        files.push_back(path);
        icon_pack_path('g', "sound_icon.pcx", path, sizeof path);
        files.push_back(path);
        icon_pack_path('E', "sound_pw_icon.pcx", path, sizeof path);
        files.push_back(path);
        Host_SetClockSpeed(1000);
    }
    ~Setup() { system(("rm -rf " + Box_ShellQuote(root)).c_str()); }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Open_Popup(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        VGA_3th_SoundCTL_init(0);
        state.PauseTiming();
        if (KX20_CUR_INIT_PROC != VGA_3th_SoundCTL_init) state.SkipWithError("the pop-up did not open");
        VGA_3th_SoundCTL_esc(0);
        state.ResumeTiming();
    }
}

void Open_PlainRead(benchmark::State& state) {
    const Setup& s = setup();
    std::vector<uint8_t> buf;
    for (auto _ : state) Bench_Plain_Read(s.files, buf);
}

BENCHMARK(Open_Popup)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Open_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Open"}, "_Popup", "_PlainRead", "opening / plain read", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
