// A VCD track ripped with save_disc through the host drive beside a floor timed
// in the same run: a plain read of the track's raw sectors (CDROMREADRAW,
// nothing written). The rip also writes and flushes its file. Goal 1.5x.
#include <fcntl.h>
#include <linux/cdrom.h>

#include <benchmark/benchmark.h>

#include "disc_bench.h"
#include "ratio_reporter.h"

namespace {

using discbench::box;
using discbench::kTitle;
using discbench::kTrack;

void vcd_rip(benchmark::State& state) {
    box();
    Host_Cdrom_Load("/dev/vcd.cue");
    SetupPageFlag = 2;
    if (QVReadCDROM_DIR() != 0) state.SkipWithError("the VCD was not read");
    for (auto _ : state)
        if (save_disc(0, "/mnt/net1/rip.dat") != 1) state.SkipWithError("the rip failed");
    state.SetBytesProcessed(int64_t(state.iterations()) * kTrack * 2324);
    close_disc();
}
BENCHMARK(vcd_rip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void vcd_read(benchmark::State& state) {
    box();
    Host_Cdrom_Load("/dev/vcd.cue");
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    cdrom_tocentry e{};
    e.cdte_track = 2;
    e.cdte_format = CDROM_LBA;
    if (Box_ioctl(fd, CDROMREADTOCENTRY, &e) != 0) state.SkipWithError("no track 2");
    uint8_t s[2352];
    for (auto _ : state) {
        for (uint32_t i = 0; i < kTrack; ++i) {
            uint32_t f = uint32_t(e.cdte_addr.lba) + i + 150;
            s[0] = uint8_t(f / 4500), s[1] = uint8_t((f / 75) % 60), s[2] = uint8_t(f % 75);
            Box_ioctl(fd, CDROMREADRAW, s);
            benchmark::DoNotOptimize(s);
        }
    }
    Box_close(fd);
}
BENCHMARK(vcd_read)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter report({"vcd"}, "_rip", "_read", "rip / raw read", 1.5);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
