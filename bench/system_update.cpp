// The system update's work on a 64 MB file from a USB disk, one instruction
// line at a time as Update_FromUsb runs them (its key wait and restart screen
// are left out: they wait for a person), beside a floor timed in the same run:
// a plain copy of the same file in 64 KB blocks (and, for "update", the two
// renames it ends with). Goal: within 1.5x.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench_fonts.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host.h"
#include "ratio_reporter.h"
#include "setup/system_update.h"
#include "tv/tv.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;
const char kSource[] = "/mnt/net2/big.bin";
const char kTarget[] = "/mnt/vod_tarn/big.bin";

struct Box {
    BenchFontRoot root{"system_update", ""};
    std::vector<char> buffer = std::vector<char>(1 << 16);
    Box() {
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        Open_FNT();
        g_SetupData.Language = '2';
        Change_Message();
        make_dirent("/mnt/vod_tarn", 0755);
        make_dirent("/mnt/net2", 0755);
        write_file("/tmp/mount_count", std::string("3"));
        std::string bytes(kFileBytes, '\0');
        for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 2654435761u) >> 24);
        write_file(kSource, bytes);
        write_file(kTarget, "old");
    }
    static void write_file(const char* path, const std::string& bytes) {
        if (Write_File_Atomic(path, bytes.data(), bytes.size()) != 0) {
            fprintf(stderr, "cannot write %s\n", path);
            exit(1);
        }
    }
    void plain_copy(const char* to) {
        const int in = Box_open(kSource, O_RDONLY);
        const int out = Box_open(to, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = Box_read(in, buffer.data(), buffer.size())) > 0)
            if (Box_write(out, buffer.data(), size_t(n)) != n) break;
        Box_close(out);
        Box_close(in);
    }
    static bool copied() {
        struct stat st;
        return Box_stat(kTarget, &st) == 0 && size_t(st.st_size) == kFileBytes;
    }
};

Box& box() {
    static Box b;
    return b;
}

void copy_line(benchmark::State& state) {
    box();
    for (auto _ : state) Update_Run_Line("COPY file /mnt/vod_tarn/big.bin", "/mnt/net2/");
    if (!Box::copied()) state.SkipWithError("the copy line did not copy");
}
BENCHMARK(copy_line)->Unit(benchmark::kMillisecond)->Iterations(8);

void copy_plain(benchmark::State& state) {
    box();
    for (auto _ : state) box().plain_copy(kTarget);
}
BENCHMARK(copy_plain)->Unit(benchmark::kMillisecond)->Iterations(8);

// The old file kept as ".ori", the new one copied beside it as ".new" and
// renamed over the name.
void update_line(benchmark::State& state) {
    box();
    for (auto _ : state) Update_Run_Line("UPDATE file /mnt/vod_tarn/big.bin", "/mnt/net2/");
    if (!Box::copied()) state.SkipWithError("the update line did not update");
}
BENCHMARK(update_line)->Unit(benchmark::kMillisecond)->Iterations(8);

void update_plain(benchmark::State& state) {
    box();
    for (auto _ : state) {
        Box_unlink("/mnt/vod_tarn/big.bin.ori");
        Box_rename(kTarget, "/mnt/vod_tarn/big.bin.ori");
        box().plain_copy("/mnt/vod_tarn/big.bin.new");
        Box_rename("/mnt/vod_tarn/big.bin.new", kTarget);
    }
}
BENCHMARK(update_plain)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter report({"copy", "update"}, "_line", "_plain", "line / plain copy", 1.5);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
