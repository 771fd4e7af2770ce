// Opening the sound-control pop-up (its three packs read, the panel drawn over
// the screen) against a plain read of the same three files in the same run, on
// the pack maker's packs; the summary prints opening / plain read (goal within
// 2x). The closing between openings is not timed. The second pair reads the
// three packs alone (loaded and freed) beside the same plain read: what the
// opening costs over the reading is its drawing.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/soundctl_3th.h"
#include "plain_read.h"
#include "ratio_reporter.h"
#include "touch_setup.h"

namespace {

// The interface up on the pack maker's root once (removed at exit); the pop-up's three files.
const std::vector<std::string>& sound_files() {
    static const std::vector<std::string> files = [] {
        static const std::string root = Bench_Touch_Interface_Up("/tmp/kx20-bench-sound-XXXXXX");
        atexit([] { (void)system(("rm -rf " + Box_ShellQuote(root)).c_str()); });
        g_SetupData.Language = '0';
        Host_SetClockSpeed(1000);
        std::vector<std::string> out;
        const std::pair<char, const char*> packs[] = {
            {'G', "sound_base.pcx"}, {'g', "sound_icon.pcx"}, {'E', "sound_pw_icon.pcx"}};
        char path[256];
        for (const auto& [rule, file] : packs) {
            icon_pack_path(rule, file, path, sizeof path);
            out.push_back(path);
        }
        return out;
    }();
    return files;
}

void Open_Popup(benchmark::State& state) {
    sound_files();
    for (auto _ : state) {
        VGA_3th_SoundCTL_init(0);
        state.PauseTiming();
        if (KX20_CUR_INIT_PROC != VGA_3th_SoundCTL_init) state.SkipWithError("the pop-up did not open");
        VGA_3th_SoundCTL_esc(0);
        state.ResumeTiming();
    }
}

void Open_PlainRead(benchmark::State& state) {
    const std::vector<std::string>& files = sound_files();
    std::vector<uint8_t> buf;
    for (auto _ : state) Bench_Plain_Read(files, buf);
}

// The pop-up's three packs read into their surfaces and freed, nothing drawn.
void Packs_Popup(benchmark::State& state) {
    sound_files();
    for (auto _ : state) {
        for (Sound_Pack p : {kSoundBasePack, kSoundIconPack, kSoundPwPack})
            if (!vga_3th_read_sound_pack(p, 0)) state.SkipWithError("a pack was not read");
        for (Sound_Pack p : {kSoundBasePack, kSoundIconPack, kSoundPwPack}) vga_3th_read_sound_pack(p, 1);
    }
}

void Packs_PlainRead(benchmark::State& state) { Open_PlainRead(state); }

}  // namespace

int main(int argc, char** argv) {
    const std::pair<const char*, void (*)(benchmark::State&)> runs[] = {
        {"Open_Popup", Open_Popup}, {"Open_PlainRead", Open_PlainRead},
        {"Packs_Popup", Packs_Popup}, {"Packs_PlainRead", Packs_PlainRead}};
    for (const auto& [name, run] : runs)
        benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->Repetitions(5);
    // The pop-up prints its closing on standard output.
    RatioReporter reporter({"Open", "Packs"}, "_Popup", "_PlainRead", "pop-up / plain read", 2.0);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
