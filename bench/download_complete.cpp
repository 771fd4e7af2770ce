// A finished download moved out of a difference list of 100000 records into
// the list files (ftp_download_complete_update), beside a floor timed in the
// same run: a plain copy of the same list file and a sync. Both flush with the
// box's sync, whose cost depends on what else is waiting to be written on the
// host's file system: the ratio is a figure of a quiet host.
#include <fcntl.h>
#include <stdio.h>
#include <string.h>

#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "network/cloud_merge.h"
#include "network/download_thread.h"
#include "network/hard_disk.h"
#include "ratio_reporter.h"
#include "temp_root.h"

namespace {

constexpr int kRecords = 100000;
const char kCopy[] = "/mnt/vod_tarn/diff_copy.txt";

using Clock = std::chrono::steady_clock;

void put(const char* path, const std::vector<SongData>& records) {
    if (Write_File_Atomic(path, records.data(), records.size() * sizeof(SongData)) != 0) {
        fprintf(stderr, "cannot write %s\n", path);
        exit(1);
    }
}

struct Box {
    std::vector<SongData> diff;
    std::vector<char> buffer = std::vector<char>(4096 * sizeof(SongData));
    Box() {
        boxtest::UseTempRoot("bench-download");
        for (int i = 0; i < kRecords; ++i) diff.push_back(boxtest::NumberedSong(10000000 + i));
        make_dirent("/mnt/net1/vod_tarn", 0755);
        hard_msg.target_disk = 1;
        put(CLOUD_DIFF_LIST, diff);
    }
    // The floor: the list read and written again in the same blocks, then the
    // box's sync, the flush the update ends with as well.
    void copy() {
        const int in = Box_open(CLOUD_DIFF_LIST, O_RDONLY);
        const int out = Box_open(kCopy, O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ssize_t n;
        while ((n = Box_read(in, buffer.data(), buffer.size())) > 0) Box_write(out, buffer.data(), size_t(n));
        Box_close(out);
        Box_close(in);
        Box_sync();
    }
};

Box& box() {
    static Box b;
    return b;
}

double since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// Times `step` alone, with the whole list put back before each iteration.
template <typename Step>
void on_fresh_list(benchmark::State& state, Step step) {
    for (auto _ : state) {
        put(CLOUD_DIFF_LIST, box().diff);
        const auto t = Clock::now();
        step();
        state.SetIterationTime(since(t));
    }
}

// A song from the middle of the list.
void complete_update(benchmark::State& state) {
    on_fresh_list(state, [&] {
        if (ftp_download_complete_update("10050000", nullptr) != 0) state.SkipWithError("the update failed");
    });
}
BENCHMARK(complete_update)->UseManualTime()->Unit(benchmark::kMillisecond);

void complete_copy(benchmark::State& state) {
    on_fresh_list(state, [] { box().copy(); });
}
BENCHMARK(complete_copy)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The list is made by the first iteration, before its timing starts.
int main(int argc, char** argv) {
    RatioReporter report({"complete"}, "_update", "_copy", "update / copy and sync", 2.0);
    RunReportingOnStderr(&argc, argv, report);
    return 0;
}
