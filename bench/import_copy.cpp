// The song import's file copy: one song file of 64 MB copied by the copy
// engine (a temporary file, synced and renamed into place, the older files
// of the number looked for) beside a plain 128 KB read/write loop over the
// same file to a file of the same folder, synced (goal within 1.1x).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "catalogue/list_lines.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

constexpr size_t kFileBytes = 64u << 20;
const char kSource[] = "/mnt/net2/song.mpg";
const char kTarget[] = "/mnt/net1/song/00/50/00/00500000.mpg";
const char kPlainTarget[] = "/mnt/net1/song/00/50/00/plain.mpg";

struct Setup {
    std::vector<uint8_t> buffer = std::vector<uint8_t>(COPY_BUFFER_SIZE);
    Setup() {
        boxtest::UseTempRoot("kx20-bench-import-copy");
        Box_mkdir("/mnt", 0755);
        Box_mkdir("/mnt/net2", 0755);
        make_dirent("/mnt/net1/song/00/50/00", 0755);
        std::vector<uint8_t> block(1 << 20);
        for (size_t i = 0; i < block.size(); ++i) block[i] = uint8_t(i * 131 + i / 7);
        int fd = Box_open(kSource, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        for (size_t done = 0; fd >= 0 && done < kFileBytes; done += block.size()) Box_Write_All(fd, block.data(), block.size());
        if (fd >= 0) Box_close(fd);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

void Copy_Engine(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        if (QVCopy_Copy_File(kSource, kTarget, s.buffer.data(), s.buffer.size(), [] { return false; }) !=
            CopyResult::Copied)
            state.SkipWithError("the copy failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}

void Copy_Plain(benchmark::State& state) {
    Setup& s = setup();
    for (auto _ : state) {
        int in = Box_open(kSource, O_RDONLY);
        int out = Box_open(kPlainTarget, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = Box_read(in, s.buffer.data(), s.buffer.size())) > 0) Box_Write_All(out, s.buffer.data(), size_t(n));
        Box_fsync(out);
        Box_close(out);
        Box_close(in);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFileBytes));
}

BENCHMARK(Copy_Engine)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(Copy_Plain)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace

int main(int argc, char** argv) {
    RatioReporter reporter({"Copy"}, "_Engine", "_Plain", "engine / plain copy", 1.1);
    RunReportingOnStderr(&argc, argv, reporter);
    return 0;
}
