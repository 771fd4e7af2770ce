// What the program shows of its own work for tests: the steps of points a test watches, and the hooks the host box
// (tools/kx20-hostbox) runs at its first main-loop turn.
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include "host.h"
#include "host_private.h"

namespace {

// A few points at a time; a slot's name is set once, before its watcher.
constexpr int kWatchSlots = 8;
struct WatchSlot {
    std::atomic<const char*> point{nullptr};
    std::atomic<Host_StepWatcher> watcher{nullptr};
};
WatchSlot g_watch[kWatchSlots];
std::atomic<int> g_watched{0};  // slots with a watcher
std::mutex g_watch_mutex;       // setters

// Constant-initialised: static initialisers of the host box register here.
constexpr int kFirstTurnHooks = 8;
std::atomic<void (*)()> g_first_turn[kFirstTurnHooks];
std::atomic<void (*)()> g_every_turn;

}  // namespace

void Host_StepSeen(const char* point, int a, int b, int c) {
    if (g_watched.load(std::memory_order_acquire) == 0) return;
    for (WatchSlot& s : g_watch) {
        const char* name = s.point.load(std::memory_order_acquire);
        if (!name || strcmp(name, point) != 0) continue;
        if (Host_StepWatcher w = s.watcher.load(std::memory_order_acquire)) w(a, b, c);
        return;
    }
}

void Host_WatchSteps(const char* point, Host_StepWatcher watcher) {
    std::lock_guard<std::mutex> hold(g_watch_mutex);
    WatchSlot* slot = nullptr;
    for (WatchSlot& s : g_watch) {
        const char* name = s.point.load();
        if (name && strcmp(name, point) == 0) {
            slot = &s;
            break;
        }
        if (!name && !slot) slot = &s;
    }
    if (!slot) abort();  // more points than slots: a test's mistake
    if (!slot->point.load()) slot->point.store(strdup(point));
    Host_StepWatcher before = slot->watcher.exchange(watcher);
    g_watched.fetch_add((watcher != nullptr) - (before != nullptr));
}

void Host_AtFirstLoopTurn(void (*hook)()) {
    for (auto& h : g_first_turn) {
        void (*none)() = nullptr;
        if (h.compare_exchange_strong(none, hook)) return;
    }
    abort();  // more hooks than slots
}

void Host_RunFirstTurnHooks() {
    for (auto& h : g_first_turn)
        if (void (*hook)() = h.load()) hook();
}

void Host_AtEveryLoopTurn(void (*hook)()) { g_every_turn.store(hook); }

void Host_RunEveryTurnHook() {
    if (void (*hook)() = g_every_turn.load()) hook();
}
