// DVD_SeekToSecond on a title of 15000 VOBUs beside a floor timed in the same
// run: one sequential read of the title set's VOBU address map. Goal 2x.
#include <benchmark/benchmark.h>

#include "disc/disc_private.h"
#include "disc_image.h"
#include "host_control.h"
#include "player/player.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

constexpr uint32_t kVobus = 15000;

// The disc: one title of 15000 VOBUs, two a second, read and title 0 started.
void disc() {
    static bool made = [] {
        std::string root = boxtest::UseTempRoot("bench-dvd-seek");
        Host_SetClockSpeed(1000);  // the drive's fixed pauses
        FILE* f = fopen((root + "/dev/sr0").c_str(), "w");
        if (f) fclose(f);
        Box_mkdir("/mnt/cdrom", 0777);
        char d[256];
        snprintf(d, sizeof d, "dvd\nvts\nvob %u\nvobus 0 %u 1 0 2\npgc 02:05:00\ncell 02:05:00 0 %u %u 1 1 0 %u\n", kVobus,
                 kVobus, kVobus - 2, kVobus - 1, (kVobus - 2) / 2);
        std::string err;
        if (!discimage::WriteFromDescription(d, root + "/dev/dvd.iso", &err)) {
            fprintf(stderr, "cannot make the image: %s\n", err.c_str());
            exit(1);
        }
        Host_Cdrom_Load("/dev/dvd.iso");
        if (QVReadCDROM_DIR() < 0 || tmaps_index < 1) {
            fprintf(stderr, "the DVD was not read\n");
            exit(1);
        }
        g_DVD_Mode = 1;
        g_DVD_cur_cell = 0;
        DVD_Set_Title_Times(0);
        DVD_SeekToCell(0);
        return true;
    }();
    (void)made;
}

void seek_to_second(benchmark::State& state) {
    disc();
    const uint32_t total = g_DVD_TotalSec;
    // Two VOBUs a second, one a sector: second 1000 starts at sector 2000.
    DVD_SeekToSecond(1000);
    if (!file_vob || ftello(file_vob) != off_t(2000) * 2048) state.SkipWithError("the seek missed its VOBU");
    uint32_t t = 1;
    for (auto _ : state) {
        g_DVD_cur_cell = 0;
        DVD_SeekToSecond(t);
        t = (t * 7919 + 13) % (total ? total : 1);
    }
    benchmark::DoNotOptimize(file_vob ? ftello(file_vob) : 0);
}
BENCHMARK(seek_to_second)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

void seek_read(benchmark::State& state) {
    disc();
    std::vector<uint8_t> map(4 + 4 * kVobus);
    for (auto _ : state) {
        FILE* f = Box_fopen("/mnt/cdrom/video_ts/vts_01_0.ifo", "rb");
        if (!f) state.SkipWithError("no IFO");
        uint8_t b[4] = {0, 0, 0, 0};
        fseeko(f, 0xE4, SEEK_SET);
        benchmark::DoNotOptimize(fread(b, 1, 4, f));
        const uint32_t sector = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
        fseeko(f, off_t(sector) * 2048, SEEK_SET);
        benchmark::DoNotOptimize(fread(map.data(), 1, map.size(), f));
        fclose(f);
    }
}
BENCHMARK(seek_read)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter report({"seek"}, "_to_second", "_read", "seek / address map read", 2.0);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
