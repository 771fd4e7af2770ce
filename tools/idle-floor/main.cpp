// The floor of the idle CPU measurement (tools/idle-cpu.sh): two bare loops of
// 1 ms sleeps, the two periods an idle box keeps (the main loop and the
// player's waits), with no work between the sleeps. Runs until killed, or for
// the seconds given.
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> g_run{true};

void sleep_loop() {
    const struct timespec ms = {0, 1000000};
    while (g_run.load(std::memory_order_relaxed)) nanosleep(&ms, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = argc > 1 ? atof(argv[1]) : 1e9;
    std::thread a(sleep_loop), b(sleep_loop);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    g_run = false;
    a.join();
    b.join();
    return 0;
}
