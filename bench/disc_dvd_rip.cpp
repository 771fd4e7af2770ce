// A DVD title ripped with QVRecordDVD_Pick_Out from the mounted image beside a
// floor timed in the same run: a plain copy of the title's bytes from its VOB
// file into a file on the disk, flushed as the rip flushes. Goal 2x.
#include <fcntl.h>
#include <linux/cdrom.h>

#include <benchmark/benchmark.h>

#include "disc_bench.h"
#include "ratio_reporter.h"

namespace {

using discbench::box;
using discbench::kTitle;
using discbench::kTrack;

void dvd_rip(benchmark::State& state) {
    box();
    Host_Cdrom_Load("/dev/dvd.iso");
    SetupPageFlag = 2;
    if (QVReadCDROM_DIR() != 0) state.SkipWithError("the DVD was not read");
    QVRecordDVD_Start_Read();
    memcpy(COPYDATA[0].number, "00012345", 8);
    copy_icount = 0;
    for (auto _ : state) {
        g_TotalSong = 0;
        if (QVRecordDVD_Pick_Out(0, 0) != 1) state.SkipWithError("the rip failed");
    }
    QVRecordDVD_Close_Read();
}
BENCHMARK(dvd_rip)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void dvd_copy(benchmark::State& state) {
    box();
    std::vector<uint8_t> buf(2048);
    for (auto _ : state) {
        FILE* in = Box_fopen("/mnt/cdrom/video_ts/vts_01_1.vob", "rb");
        int out = Box_open("/mnt/net1/copy.vob", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (!in || out < 0) state.SkipWithError("no title file");
        fseeko(in, 50 * 2048, SEEK_SET);
        for (uint32_t i = 0; i < kTitle; ++i)
            if (fread(buf.data(), 1, buf.size(), in) == buf.size()) Box_Write_All(out, buf.data(), buf.size());
        Box_fsync(out);
        Box_close(out);
        fclose(in);
        Box_sync();
    }
}
BENCHMARK(dvd_copy)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter report({"dvd"}, "_rip", "_copy", "rip / plain copy", 2.0);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
