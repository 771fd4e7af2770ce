// Threads of the box and their safe points: clean-up stops every other box
// thread where it touches nothing shared before anything is freed.
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "host.h"
#include "host_private.h"

namespace {

enum State : int { kRunning, kWaiting, kStopped, kEnded };

// One cache line each: every wait of a thread writes its own record.
struct alignas(64) ThreadRecord {
    std::atomic<int> state{kRunning};
    std::atomic<int> locks{0};  // platform mutexes held
};

// Never destroyed: threads still start and stop while the process exits.
std::mutex& registry_mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}
std::vector<ThreadRecord*>& registry() {  // records live as long as the process
    static auto* v = new std::vector<ThreadRecord*>;
    return *v;
}
std::atomic<bool> g_stopping{false};
std::atomic<ThreadRecord*> g_stopper{nullptr};
std::atomic<unsigned long> g_loop_turns{0};

thread_local ThreadRecord* t_record = nullptr;

ThreadRecord* register_this_thread() {
    auto* r = new ThreadRecord;
    std::lock_guard<std::mutex> lock(registry_mutex());
    registry().push_back(r);
    t_record = r;
    return r;
}

// The thread that runs main() is a box thread from the start.
__attribute__((constructor)) void register_initial_thread() { register_this_thread(); }

void real_sleep_ms(int ms) {
    struct timespec ts{ms / 1000, long(ms % 1000) * 1000000L};
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
    }
}

[[noreturn]] void stop_here(ThreadRecord* r) {
    if (r) r->state.store(kStopped);
    for (;;) pause();
}

bool must_stop(ThreadRecord* r) {
    return r && g_stopping.load() && r->locks.load(std::memory_order_relaxed) == 0 && g_stopper.load() != r;
}

struct Start {
    void* (*body)(void*);
    void* arg;
    bool box;
};

void* trampoline(void* p) {
    Start s = *static_cast<Start*>(p);
    delete static_cast<Start*>(p);
    ThreadRecord* r = s.box ? register_this_thread() : nullptr;
    void* result = s.body(s.arg);
    if (r) r->state.store(kEnded);
    return result;
}

}  // namespace

int Host_CreateThread(pthread_t* out, void* (*body)(void*), void* arg, bool realtime_rr, HostThreadKind kind) {
    pthread_t dummy;
    if (!out) out = &dummy;
    auto* start = new Start{body, arg, kind == HostThreadKind::Box};
    if (realtime_rr) {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        struct sched_param sp{};
        sp.sched_priority = sched_get_priority_min(SCHED_RR);
        pthread_attr_setinheritsched(&attr, PTHREAD_EXPLICIT_SCHED);
        pthread_attr_setschedpolicy(&attr, SCHED_RR);
        pthread_attr_setschedparam(&attr, &sp);
        int rc = pthread_create(out, &attr, trampoline, start);
        pthread_attr_destroy(&attr);
        if (rc == 0) {
            pthread_detach(*out);
            return 0;
        }
        // Not permitted here (no CAP_SYS_NICE, container limits): default policy.
    }
    int rc = pthread_create(out, nullptr, trampoline, start);
    if (rc == 0) pthread_detach(*out);
    else delete start;
    return rc;
}

bool Host_StopThreads(uint32_t max_ms) {
    ThreadRecord* self = t_record;
    g_stopper.store(self);
    g_stopping.store(true);
    for (uint32_t waited = 0;; ++waited) {
        bool all = true;
        {
            std::lock_guard<std::mutex> lock(registry_mutex());
            for (ThreadRecord* r : registry()) {
                if (r == self) continue;
                int s = r->state.load();
                bool safe = s == kStopped || s == kEnded || (s == kWaiting && r->locks.load() == 0);
                if (!safe) {
                    all = false;
                    break;
                }
            }
        }
        if (all) return true;
        if (waited >= max_ms) return false;
        real_sleep_ms(1);
    }
}

void Host_SafePoint() {
    ThreadRecord* r = t_record;
    if (must_stop(r)) stop_here(r);
}

void Host_StopThisThread() { stop_here(t_record); }

void Host_MarkThisThreadStopped() {
    if (ThreadRecord* r = t_record) r->state.store(kStopped);
}

void Host_LockTaken() {
    if (ThreadRecord* r = t_record) r->locks.fetch_add(1, std::memory_order_relaxed);
}

void Host_LockReleased() {
    if (ThreadRecord* r = t_record) r->locks.fetch_sub(1, std::memory_order_relaxed);
}

void Host_Wait_Begin() {
    ThreadRecord* r = t_record;
    if (!r) return;
    if (must_stop(r)) stop_here(r);
    r->state.store(kWaiting);
}

void Host_Wait_End() {
    ThreadRecord* r = t_record;
    if (!r) return;
    // Leaving the wait before looking at the request: clean-up either sees this
    // thread running again or this thread sees the request.
    r->state.store(kRunning);
    if (must_stop(r)) stop_here(r);
}

namespace {
// A signal the main loop raises on itself at its next turn, as a fault of its
// own would be raised (the control port's "raise <n>").
std::atomic<int> g_raise_at_turn{0};
}  // namespace

void Host_LoopTurn() {
    static const bool registered = [] {
        Host_RunFirstTurnHooks();
        Host_Cdrom_Install();
        Host_Control_Register("turns", [](const std::string&) { return std::to_string(g_loop_turns.load()); });
        Host_Control_Register("raise", [](const std::string& args) -> std::string {
            char* end = nullptr;
            long sig = strtol(args.c_str(), &end, 10);
            if (end == args.c_str() || sig <= 0 || sig >= NSIG) return "error: raise <signal>";
            g_raise_at_turn.store(int(sig));
            return "ok";
        });
        return true;
    }();
    (void)registered;
    Host_RunEveryTurnHook();
    g_loop_turns.fetch_add(1);
    if (int sig = g_raise_at_turn.exchange(0)) raise(sig);
    Host_SafePoint();
}

unsigned long Host_LoopTurns() { return g_loop_turns.load(); }

namespace {
std::atomic<unsigned> g_keys_given{0};
std::atomic<unsigned> g_last_key{0};
}  // namespace

void Host_KeyGiven(unsigned key) {
    g_last_key = key;
    ++g_keys_given;
}

std::string Host_KeysGiven() { return std::to_string(g_keys_given.load()) + " " + std::to_string(g_last_key.load()); }
