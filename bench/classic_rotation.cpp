// The classic main page's mode-0 step and the loading of its motion files,
// each beside a floor measured in the same run: one step (KX20_Rotation_Main
// on the main screen) against a plain read of its frame plus one copy of the
// range to the screen (goal 1.5), and KX20_Create_First / KX20_Create_Second
// against a plain read of the bytes they read (goal 1.3). The root holds
// every file at its full size: 250 mode-0 frames, the 130 icon frames, the
// seven planet files.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/core_services.h"
#include "kx20_vga/classic/classic_rotation.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "plain_read.h"
#include "ratio_reporter.h"
#include "touch_setup.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace {

const std::string kSkin = "/mnt/vod_tarn/kx20/img1";

// A file of `bytes` bytes of a pattern, so that no page of it is a hole.
void write_file(const std::string& box_path, size_t bytes) {
    std::vector<uint8_t> data(bytes);
    for (size_t i = 0; i < bytes; ++i) data[i] = uint8_t(i * 7 + 1);
    kx20pictures::WriteBoxFile(box_path, data.data(), data.size());
}

// A byte range of a file read into one buffer.
struct Range {
    std::string file;
    long from;
};

// Bytes read.
size_t plain_read_ranges(const std::vector<Range>& ranges, std::vector<uint8_t>& buf) {
    size_t total = 0;
    for (const Range& r : ranges) {
        FILE* fp = Box_fopen(r.file.c_str(), "rb");
        if (!fp) continue;
        fseek(fp, 0, SEEK_END);
        const long size = ftell(fp);
        buf.resize(size_t(size > r.from ? size - r.from : 0));
        fseek(fp, r.from, SEEK_SET);
        total += fread(buf.data(), 1, buf.size(), fp);
        fclose(fp);
    }
    return total;
}

struct Setup {
    std::string root;
    std::vector<std::string> frames;
    std::vector<Range> first, second;
    Setup() {
        root = Bench_Touch_Interface_Up("/tmp/kx20-bench-rotation-XXXXXX");
        g_SetupData.VGA_BG = 2;
        VGA_BG[2] = 1;  // the classic skin in img1
        g_SetupData.Language = '0';
        kx20pictures::WriteClassicSkin(1);
        KX20_Create_Vga_Common_Ico_Surface(0);
        KX20_Create_Vga_Rotation_Surface(0);
        // Every mode-0 frame: one file and links to it (the same bytes under each name).
        const std::string frame0 = kSkin + "/rotation/aa1_00000.png";
        write_file(frame0, size_t(g_rotation_range[2]) * g_rotation_range[3] * 4);
        for (int n = 0; n < 250; ++n) {
            char name[64];
            snprintf(name, sizeof name, "%s/rotation/aa1_00%03d.png", kSkin.c_str(), n);
            frames.push_back(name);
            if (n == 0) continue;
            std::filesystem::remove(Box_Path(name));
            std::filesystem::create_hard_link(Box_Path(frame0), Box_Path(name));
        }
        write_file(kSkin + "/rotation/First_pcx.png", size_t(130) * 250 * 250 * 4);
        write_file(kSkin + "/rotation/First_mode.pcx", size_t(250) * 250 * 4);
        first = {{kSkin + "/rotation/firstpath.bin", 0},
                 {kSkin + "/rotation/First_pcx.png", 0},
                 {kSkin + "/rotation/First_mode.pcx", 0}};
        // The planet files, planets of 665,600 bytes: img2.dat two skipped and seven read,
        // img7.dat five skipped and two read.
        static const int planets[7] = {8, 9, 3, 4, 8, 0, 7};
        static const long from[7] = {0, 1331200, 0, 0, 0, 0, 3328000};
        second = {{kSkin + "/data/data2.dat", 0}, {kSkin + "/data/data1.dat", 0}};
        for (int k = 0; k < 7; ++k) {
            const std::string file = kSkin + "/data/img" + std::to_string(k + 1) + ".dat";
            write_file(file, size_t(planets[k]) * 665600);
            second.push_back({file, from[k]});
        }
        second.push_back({kSkin + "/data/fanhui.dat", 0});
        // The main screen in mode 0.
        KX20_CUR_PROC_MOUSE = KX20_VGA_Proc_Main_Mouse;
        g_First_mode_index = 0;
        g_First_direction = 1;
        g_basic_setting.classic_main_mode = 0;
        g_Rotation_Element_Index = 1;
        g_Element = 8;
    }
    ~Setup() {
        KX20_Create_First(1);
        KX20_Create_Second(1);
        system(("rm -rf " + Box_ShellQuote(root)).c_str());
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void step_turn(benchmark::State& state) {
    setup();
    for (auto _ : state) KX20_Rotation_Main(0, 0, 0);
}

// The frame the step would read, read whole, and the range's copy to the screen.
void step_floor(benchmark::State& state) {
    Setup& s = setup();
    std::vector<uint8_t> buf;
    int n = 249;
    for (auto _ : state) {
        Bench_Plain_Read({s.frames[size_t(n)]}, buf);
        n = n == 0 ? 249 : n - 1;
        const int* r = g_rotation_range;
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(r[0]), int16_t(r[1] + 20), uint16_t(r[2]),
                         uint16_t(r[3] + 20), nullptr, 0, 0, 0, 0, &g_surface_VGA, int16_t(r[0]),
                         int16_t(r[1] + 20), uint16_t(r[2]), uint16_t(r[3] + 20), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
}

// A loader against a plain read of the byte ranges it reads.
template <void (*Loader)(int)>
void load(benchmark::State& state) {
    setup();
    for (auto _ : state) Loader(0);
}

template <std::vector<Range> Setup::*Ranges>
void load_floor(benchmark::State& state) {
    Setup& s = setup();
    std::vector<uint8_t> buf;
    size_t bytes = 0;
    for (auto _ : state) bytes += plain_read_ranges(s.*Ranges, buf);
    state.SetBytesProcessed(int64_t(bytes));
}

struct Measured {
    const char* op;
    void (*measured)(benchmark::State&);
    void (*floor)(benchmark::State&);
    benchmark::TimeUnit unit;
};
const Measured kMeasured[] = {
    {"step", step_turn, step_floor, benchmark::kMicrosecond},
    {"first", load<KX20_Create_First>, load_floor<&Setup::first>, benchmark::kMillisecond},
    {"second", load<KX20_Create_Second>, load_floor<&Setup::second>, benchmark::kMillisecond},
};

}  // namespace

int main(int argc, char** argv) {
    setup();
    for (const Measured& m : kMeasured) {
        benchmark::RegisterBenchmark((std::string(m.op) + "_op").c_str(), m.measured)->Unit(m.unit)->Repetitions(5);
        benchmark::RegisterBenchmark((std::string(m.op) + "_floor").c_str(), m.floor)->Unit(m.unit)->Repetitions(5);
    }
    RatioReporter step({"step"}, "_op", "_floor", "mode-0 step / frame read and one copy", 1.5);
    RatioReporter load({"first", "second"}, "_op", "_floor", "load / plain read of its bytes", 1.3);
    // The box code prints on standard output: the figures go to standard error.
    RunFilteredReportingOnStderr(&argc, argv, {{&step, "step_"}, {&load, "first_|second_"}});
    return 0;
}
