// The box left on its idle clip for hours of box time: every restart of the
// clip opens and closes a dozen media objects and records its calls, and the
// memory the box holds must level off once the bounded records are full.
// The live heap is the measure of what is kept; the resident size, which also
// moves with the allocator's layout and the sanitizers' records, has a looser
// bound for what lies outside the heap (mapped device memory).
#include <stdio.h>
#include <stdlib.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"

using boxtest::BoxProcess;
using boxtest::TempRoot;

namespace {

const char kMachineSN[] = "987654321\x21R415";
constexpr int kSpeed = 1000;
// Restarts before the first reading: the record of media calls (the last
// 20000, some 47 a restart) is full long before, and the allocator has found
// its blocks for the clip's objects.
#if defined(__SANITIZE_THREAD__)
// The thread sanitizer makes each restart several times slower: fewer.
constexpr long kWarmStarts = 1000;
constexpr long kStepStarts = 500;
#else
constexpr long kWarmStarts = 1500;
constexpr long kStepStarts = 1000;
#endif
constexpr int kSteps = 3;
// What the readings may rise by. The objects of each restart kept (1.3 kB a
// restart) came to 13 MB over these restarts, 1.3 MB (0.65 MB under the thread
// sanitizer) each step. Besides its few kB of noise, the heap has been seen to
// take one step of about 1 MB, once, with the software renderer on; a leak
// rises at every step, so the least rise of a step is the measure of it.
// The resident size of the address sanitizer's build rises with the machine's
// load, by up to 5 MB over these hours on a loaded machine, with no more blocks
// live.
constexpr long kHeapStepSlackKb = 256;
constexpr long kHeapSlackKb = 4096;
constexpr long kRssSlackKb = 16384;

long rss_kb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return atol(line.c_str() + 6);
    return -1;
}

// The live heap in kB, as the host box reports it.
long heap_kb(const boxtest::BoxProcess& box) {
    std::string r = box.Control("heap");
    return r.rfind("ok ", 0) == 0 ? atol(r.c_str() + 3) / 1024 : -1;
}

// The least of a few readings over a second: what the box holds between the
// buffers of one restart and the next.
template <typename Read>
long settled_kb(Read read) {
    long least = -1;
    for (int i = 0; i < 20; ++i) {
        long kb = read();
        if (kb > 0 && (least < 0 || kb < least)) least = kb;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return least;
}

// Starts of a file playback so far, as the box's media layer counts them.
long clip_starts(const BoxProcess& box) {
    std::string r = box.Control("media count Playback start");
    return r.rfind("ok ", 0) == 0 ? atol(r.c_str() + 3) : -1;
}

}  // namespace

TEST(MemoryOverTime, TheIdleClipRestartingForBoxHoursLeavesTheMemoryLevel) {
    TempRoot root(false);
    root.write("/tmp/MachineSN", std::string(kMachineSN, 14));
    root.write("/sys/kx20/hdmi_sink", "connected 720p 1080p\n");
    boxtest::PlaceFile(root, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mpeg1.mpg", "/mnt/vod_tarn/conti0.mpg");
    std::map<std::string, std::string> env = {{"KX20_CLOCK_SPEED", std::to_string(kSpeed)}};
#if defined(__SANITIZE_THREAD__)
    // The thread sanitizer keeps its own records for every address the software
    // renderer's threads synchronise on, and they grow with each frame of the
    // 3D layer (some 20 MB over these hours); the other builds measure the level
    // with the layer on.
    env["KX20_EGL"] = "off";
#endif
    // The address sanitizer holds freed blocks back (256 MB by default) before
    // it hands them out again; without the hold they are reused as in a plain
    // build.
    const char* asan = getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":quarantine_size_mb=0";
    BoxProcess box(root, env);

    auto start = std::chrono::steady_clock::now();
    auto box_hours = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * kSpeed / 3600;
    };
    std::vector<long> heap, rss;
    std::ostringstream readings;
    for (int step = 0; step <= kSteps; ++step) {
        long target = kWarmStarts + step * kStepStarts;
        ASSERT_TRUE(boxtest::WaitFor([&] { return clip_starts(box) >= target; }, 120000))
            << "the idle clip restarted " << clip_starts(box) << " times, not " << target << "\n"
            << box.err().substr(0, 2000);
        heap.push_back(settled_kb([&] { return heap_kb(box); }));
        rss.push_back(settled_kb([&] { return rss_kb(box.pid()); }));
        ASSERT_GT(heap.back(), 0);
        ASSERT_GT(rss.back(), 0);
        readings << target << " restarts, about " << box_hours() << " box hours: heap " << heap.back()
                 << " kB, resident " << rss.back() << " kB\n";
    }
    auto rise = [](const std::vector<long>& v) { return *std::max_element(v.begin() + 1, v.end()) - v.front(); };
    long least_step = heap[1] - heap[0];
    for (size_t i = 2; i < heap.size(); ++i) least_step = std::min(least_step, heap[i] - heap[i - 1]);
    EXPECT_LE(least_step, kHeapStepSlackKb) << "no step of restarts without a rise\n" << readings.str();
    EXPECT_LE(rise(heap), kHeapSlackKb) << readings.str();
    EXPECT_LE(rise(rss), kRssSlackKb) << readings.str();
    std::string violations = box.Control("media violations");
    EXPECT_EQ(violations, "ok 0");
    printf("%s", readings.str().c_str());
}
