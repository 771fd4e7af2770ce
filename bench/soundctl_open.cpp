// Opening the sound-control pop-up (its three packs read, the panel drawn over
// the screen) against a plain read of the same three files in the same run, on
// the pack maker's packs; the summary prints opening / plain read (goal within
// 2x). The closing between openings is not timed. The second pair reads the
// three packs alone (loaded and freed) beside the same plain read: what the
// opening costs over the reading is its drawing.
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

// The pop-up's three packs read into their surfaces and freed, nothing drawn.
void Packs_Popup(benchmark::State& state) {
    setup();
    for (auto _ : state) {
        for (Sound_Pack p : {kSoundBasePack, kSoundIconPack, kSoundPwPack})
            if (!vga_3th_read_sound_pack(p, 0)) state.SkipWithError("a pack was not read");
        for (Sound_Pack p : {kSoundBasePack, kSoundIconPack, kSoundPwPack}) vga_3th_read_sound_pack(p, 1);
    }
}

void Packs_PlainRead(benchmark::State& state) { Open_PlainRead(state); }

BENCHMARK(Open_Popup)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Open_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Packs_Popup)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Packs_PlainRead)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({"Open", "Packs"}, "_Popup", "_PlainRead", "pop-up / plain read", 2.0);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
