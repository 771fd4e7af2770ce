// The host clock: box time = host time scaled by the speed factor since an
// anchor, plus the offset that settimeofday on the box would have made.
#include <errno.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <mutex>

#include "host.h"
#include "host_private.h"

namespace {

std::mutex g_clock_mutex;
bool g_init = false;
double g_speed = 1.0;
uint64_t g_anchor_real_us = 0;   // host monotonic time at the anchor
uint64_t g_anchor_box_us = 0;    // box monotonic time at the anchor
int64_t g_wall_minus_mono_us = 0;  // box wall clock - box monotonic clock

uint64_t real_mono_us() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

void init_locked() {
    if (g_init) return;
    g_init = true;
    const char* env = getenv("KX20_CLOCK_SPEED");
    if (env) {
        double f = strtod(env, nullptr);
        if (f > 0) g_speed = f;
    }
    g_anchor_real_us = real_mono_us();
    g_anchor_box_us = 0;
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    g_wall_minus_mono_us = int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
}

uint64_t box_mono_locked() {
    init_locked();
    return g_anchor_box_us + uint64_t(double(real_mono_us() - g_anchor_real_us) * g_speed);
}

}  // namespace

void Host_SetClockSpeed(double factor) {
    if (factor <= 0) return;
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    uint64_t now = box_mono_locked();
    g_anchor_real_us = real_mono_us();
    g_anchor_box_us = now;
    g_speed = factor;
}

double Host_ClockSpeed() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    init_locked();
    return g_speed;
}

uint64_t Host_MonotonicUs() {
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    return box_mono_locked();
}

uint32_t Host_MonotonicMs() { return uint32_t(Host_MonotonicUs() / 1000u); }

uint64_t Host_RealUs(uint64_t box_us) { return uint64_t(double(box_us) / Host_ClockSpeed()); }

void Host_SleepUs(uint64_t us) {
    uint64_t real = Host_RealUs(us);
    struct timespec ts;
    ts.tv_sec = time_t(real / 1000000u);
    ts.tv_nsec = long(real % 1000000u) * 1000;
    Host_Wait_Begin();
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
    Host_Wait_End();
}

void Host_SleepMs(uint32_t ms) { Host_SleepUs(uint64_t(ms) * 1000u); }

int Host_GetTimeOfDay(struct timeval* tv) {
    if (!tv) return -1;
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    int64_t wall = int64_t(box_mono_locked()) + g_wall_minus_mono_us;
    tv->tv_sec = time_t(wall / 1000000);
    tv->tv_usec = suseconds_t(wall % 1000000);
    return 0;
}

int Host_SetTimeOfDay(const struct timeval* tv) {
    if (!tv || tv->tv_usec < 0 || tv->tv_usec >= 1000000) {
        errno = EINVAL;
        return -1;
    }
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    int64_t wall = int64_t(tv->tv_sec) * 1000000 + tv->tv_usec;
    g_wall_minus_mono_us = wall - int64_t(box_mono_locked());
    return 0;
}

time_t Host_Time(time_t* out) {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    if (out) *out = tv.tv_sec;
    return tv.tv_sec;
}
