// The host clock: box time = host time scaled by the speed factor since an
// anchor, plus the offset that settimeofday on the box would have made.
#include <errno.h>
#include <pthread.h>
#include <sys/prctl.h>
#include <stdlib.h>
#include <time.h>

#include <atomic>
#include <mutex>
#include <vector>

#include "host.h"
#include "host_private.h"

namespace {

// The clock's state, replaced whole by the rare setters and read without a
// lock by every sleep and time read: readers take one published copy.
struct ClockState {
    double speed;
    uint64_t anchor_real_us;      // host monotonic time at the anchor
    uint64_t anchor_box_us;       // box monotonic time at the anchor
    int64_t wall_minus_mono_us;   // box wall clock - box monotonic clock
};

std::mutex g_clock_mutex;  // serialises the setters
std::atomic<const ClockState*> g_state{nullptr};
// Every state published stays allocated: a reader may still hold an older one.
std::vector<const ClockState*>* g_states = nullptr;  // under g_clock_mutex

uint64_t real_mono_us() {
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

uint64_t box_mono(const ClockState& s) {
    return s.anchor_box_us + uint64_t(double(real_mono_us() - s.anchor_real_us) * s.speed);
}

void publish_locked(const ClockState& next) {
    if (!g_states) g_states = new std::vector<const ClockState*>;
    auto* copy = new ClockState(next);
    g_states->push_back(copy);
    g_state.store(copy, std::memory_order_release);
}

const ClockState& state() {
    if (const ClockState* s = g_state.load(std::memory_order_acquire)) return *s;
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    if (const ClockState* s = g_state.load(std::memory_order_acquire)) return *s;
    ClockState first{1.0, real_mono_us(), 0, 0};
    const char* env = getenv("KX20_CLOCK_SPEED");
    if (env) {
        double f = strtod(env, nullptr);
        if (f > 0) first.speed = f;
    }
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    first.wall_minus_mono_us = int64_t(tv.tv_sec) * 1000000 + tv.tv_usec;
    publish_locked(first);
    return *g_state.load(std::memory_order_acquire);
}

}  // namespace

void Host_SetClockSpeed(double factor) {
    if (factor <= 0) return;
    state();
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    ClockState next = *g_state.load(std::memory_order_acquire);
    next.anchor_box_us = box_mono(next);
    next.anchor_real_us = real_mono_us();
    next.speed = factor;
    publish_locked(next);
}

double Host_ClockSpeed() { return state().speed; }

uint64_t Host_MonotonicUs() { return box_mono(state()); }

uint32_t Host_MonotonicMs() { return uint32_t(Host_MonotonicUs() / 1000u); }

uint64_t Host_RealUs(uint64_t box_us) { return uint64_t(double(box_us) / Host_ClockSpeed()); }

void Host_SleepUs(uint64_t us) {
    // The kernel's default slack (50 us) would outlast the short sleeps of a
    // fast clock many times over; each thread asks for 1 us once.
    static thread_local bool slack_set = false;
    if (!slack_set) {
        prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
        slack_set = true;
    }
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
    const ClockState& s = state();
    int64_t wall = int64_t(box_mono(s)) + s.wall_minus_mono_us;
    tv->tv_sec = time_t(wall / 1000000);
    tv->tv_usec = suseconds_t(wall % 1000000);
    return 0;
}

int Host_SetTimeOfDay(const struct timeval* tv) {
    if (!tv || tv->tv_usec < 0 || tv->tv_usec >= 1000000) {
        errno = EINVAL;
        return -1;
    }
    state();
    std::lock_guard<std::mutex> lock(g_clock_mutex);
    ClockState next = *g_state.load(std::memory_order_acquire);
    int64_t wall = int64_t(tv->tv_sec) * 1000000 + tv->tv_usec;
    next.wall_minus_mono_us = wall - int64_t(box_mono(next));
    publish_locked(next);
    return 0;
}

time_t Host_Time(time_t* out) {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    if (out) *out = tv.tv_sec;
    return tv.tv_sec;
}

uint64_t Host_Notice::Raised() {
    pthread_mutex_lock(&mutex_);
    uint64_t raised = raised_;
    pthread_mutex_unlock(&mutex_);
    return raised;
}

void Host_Notice::Raise() {
    pthread_mutex_lock(&mutex_);
    ++raised_;
    pthread_mutex_unlock(&mutex_);
    pthread_cond_broadcast(&cond_);
}

bool Host_Notice::WaitPast(uint64_t seen, uint64_t end_box_us) {
    bool raised = true;
    Host_Wait_Begin();
    pthread_mutex_lock(&mutex_);
    while (raised_ == seen) {
        if (end_box_us == UINT64_MAX) {
            pthread_cond_wait(&cond_, &mutex_);
            continue;
        }
        // The time left in box time, slept in host time at the speed in force.
        uint64_t now = Host_MonotonicUs();
        if (now >= end_box_us) {
            raised = false;
            break;
        }
        uint64_t real = Host_RealUs(end_box_us - now);
        if (real == 0) real = 1;
        struct timespec at;
        clock_gettime(CLOCK_MONOTONIC, &at);
        uint64_t ns = uint64_t(at.tv_nsec) + (real % 1000000u) * 1000u;
        at.tv_sec += time_t(real / 1000000u + ns / 1000000000u);
        at.tv_nsec = long(ns % 1000000000u);
        pthread_cond_clockwait(&cond_, &mutex_, CLOCK_MONOTONIC, &at);
    }
    pthread_mutex_unlock(&mutex_);
    Host_Wait_End();
    return raised;
}
