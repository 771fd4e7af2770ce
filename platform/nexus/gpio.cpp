// GPIO pins. Input levels come from the device simulator's events or from a
// test; interrupts are fired from one dispatcher thread, one callback at a time.
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "host.h"
#include "nexus_gpio.h"
#include "nexus_link.h"
#include "nexus_link_internal.h"

using Clock = std::chrono::steady_clock;

// Turns level changes on GPIO pins into interrupt callbacks. Two inputs, one from the link and one
// from the host side, are merged into a single level per pin, and a change marks edges on the open
// handles and wakes the dispatcher thread. The dispatcher picks a handle that is due, marks it
// pending and runs its callback with the mutex released. That handle stays silent until
// NEXUS_Gpio_ClearInterrupt is called. One mutex guards all of this state, and the same condition
// variable serves the dispatcher and a close that waits for a running callback.
struct NEXUS_Gpio {
    NEXUS_GpioType type;
    unsigned pin;
    NEXUS_GpioSettings settings;
    bool pending = false;   // fired and not yet cleared
    bool edge = false;      // an edge of the configured kind was seen
    bool in_callback = false;
    bool closed = false;
    bool delete_after_callback = false;  // closed from inside its own callback
    // Earliest moment the dispatcher may fire this handle; an edge seen before then is kept and
    // fires late.
    Clock::time_point next_fire;
};

namespace {

// The pin reads high while either source holds it high. The two counters belong to the pin, so
// they run on across closes and reopens.
struct Pin {
    bool host_level = false;
    bool link_level = false;
    unsigned interrupts = 0;
    unsigned opens = 0;
};

// Never destroyed: the dispatcher thread still waits on it while the process exits.
struct State {
    std::mutex mutex;
    std::condition_variable cv;
    std::map<unsigned, Pin> pins;
    std::vector<NEXUS_Gpio*> open;
    pthread_t dispatcher_id{};
    bool dispatcher_started = false;
};
State& state() {
    static State* s = new State;
    return *s;
}

// The caller holds the mutex. A pin with no entry yet reads low, and the lookup does not create
// one.
bool level_locked(unsigned pin) {
    auto it = state().pins.find(pin);
    return it != state().pins.end() && (it->second.host_level || it->second.link_level);
}

// Ignores next_fire, which the dispatcher checks itself. Level modes look at the pin as it is now,
// so a level that goes away before the callback is forgotten, while an edge stays latched until it
// fires.
bool wants_interrupt(const NEXUS_Gpio* g) {
    if (g->closed || g->pending || !g->settings.interrupt.callback) return false;
    switch (g->settings.interruptMode) {
        case NEXUS_GpioInterrupt_eHigh: return level_locked(g->pin);
        case NEXUS_GpioInterrupt_eLow: return !level_locked(g->pin);
        case NEXUS_GpioInterrupt_eRisingEdge:
        case NEXUS_GpioInterrupt_eFallingEdge:
        case NEXUS_GpioInterrupt_eEdge: return g->edge;
        default: return false;
    }
}

// which must point at one of the two level fields of the same pin. Edges come from the merged
// level: if the host already holds the pin high, the link going high as well changes nothing and
// marks no edge.
void set_level_locked(unsigned pin, bool* which, bool high) {
    bool before = level_locked(pin);
    *which = high;
    bool after = level_locked(pin);
    if (before == after) return;
    for (NEXUS_Gpio* g : state().open) {
        if (g->pin != pin) continue;
        NEXUS_GpioInterrupt m = g->settings.interruptMode;
        if (m == NEXUS_GpioInterrupt_eEdge || (m == NEXUS_GpioInterrupt_eRisingEdge && after) ||
            (m == NEXUS_GpioInterrupt_eFallingEdge && !after))
            g->edge = true;
    }
    // Needed for level modes too, which set no flag and are only noticed when the dispatcher scans
    // again.
    state().cv.notify_all();
}

// Box time as host time, at the clock speed in force.
Clock::duration box_ms(unsigned ms) { return std::chrono::microseconds(Host_RealUs(uint64_t(ms) * 1000u)); }

void* dispatcher(void*) {
    std::unique_lock<std::mutex> lock(state().mutex);
    for (;;) {
        NEXUS_Gpio* ready = nullptr;
        Clock::time_point soonest = Clock::time_point::max();
        auto now = Clock::now();
        // The scan restarts from the oldest open handle each round. The delay set after a callback
        // lets later handles have their turn when an early one is still asserted.
        for (NEXUS_Gpio* g : state().open) {
            if (!wants_interrupt(g)) continue;
            if (g->next_fire <= now) {
                ready = g;
                break;
            }
            soonest = std::min(soonest, g->next_fire);
        }
        if (!ready) {
            // No handle is waiting for its time, so only a notify can bring work.
            if (soonest == Clock::time_point::max()) state().cv.wait(lock);
            else state().cv.wait_until(lock, soonest);
            continue;
        }
        ready->pending = true;
        // Cleared before the callback runs, so an edge arriving during it is latched and fires
        // once the interrupt is cleared.
        ready->edge = false;
        ready->in_callback = true;
        state().pins[ready->pin].interrupts++;
        // Copied under the mutex, since the call below runs without it; the callback can therefore
        // call back into this API without deadlock.
        NEXUS_CallbackDesc desc = ready->settings.interrupt;
        lock.unlock();
        desc.callback(desc.context, desc.param);
        lock.lock();
        ready->in_callback = false;
        // A level that still holds after the clear fires again, a little later,
        // so that a stuck line cannot take the whole processor.
        ready->next_fire = Clock::now() + box_ms(1);
        if (ready->delete_after_callback) delete ready;
        // Wakes a NEXUS_Gpio_Close on another thread that waits for in_callback to drop.
        state().cv.notify_all();
    }
    return nullptr;
}

}  // namespace

void NEXUS_Gpio_GetDefaultSettings(NEXUS_GpioType, NEXUS_GpioSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->mode = NEXUS_GpioMode_eInput;
    settings->interruptMode = NEXUS_GpioInterrupt_eDisabled;
}

NEXUS_GpioHandle NEXUS_Gpio_Open(NEXUS_GpioType type, unsigned pin, const NEXUS_GpioSettings* settings) {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Handles of different types may share a pin number, and then also share its level and
    // counters.
    for (NEXUS_Gpio* g : state().open)
        if (g->pin == pin && g->type == type) return nullptr;  // one owner at a time
    auto* g = new NEXUS_Gpio;
    g->type = type;
    g->pin = pin;
    if (settings) g->settings = *settings;
    else NEXUS_Gpio_GetDefaultSettings(type, &g->settings);
    // The first interrupt comes a moment after the open, once the caller holds its handle.
    g->next_fire = Clock::now() + box_ms(10);
    state().open.push_back(g);
    state().pins[pin].opens++;
    if (!state().dispatcher_started) {
        state().dispatcher_started = true;
        Host_CreateThread(&state().dispatcher_id, dispatcher, nullptr, false, HostThreadKind::Service);
    }
    NexusLink_StartEvents();
    // The new handle may be due without any level change: in low mode, an untouched pin already
    // asserts.
    state().cv.notify_all();
    return g;
}

void NEXUS_Gpio_Close(NEXUS_GpioHandle handle) {
    if (!handle) return;
    std::unique_lock<std::mutex> lock(state().mutex);
    bool found = false;
    // Leaving the list first keeps the dispatcher from picking the handle again, and makes a
    // handle that is not listed a no-op.
    for (size_t i = 0; i < state().open.size(); ++i) {
        if (state().open[i] == handle) {
            state().open.erase(state().open.begin() + long(i));
            found = true;
            break;
        }
    }
    if (!found) return;
    handle->closed = true;
    if (handle->in_callback) {
        // Waiting here on the dispatcher's own thread would never end, so the dispatcher deletes
        // the handle after the callback returns.
        if (pthread_equal(pthread_self(), state().dispatcher_id)) {
            handle->delete_after_callback = true;
            return;
        }
        // The wait releases the mutex so the callback can finish. The caller must not hold a lock
        // which that callback needs.
        state().cv.wait(lock, [&] { return !handle->in_callback; });
    }
    delete handle;
}

NEXUS_Error NEXUS_Gpio_GetStatus(NEXUS_GpioHandle handle, NEXUS_GpioStatus* status) {
    if (!handle || !status) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(state().mutex);
    status->value = level_locked(handle->pin) ? NEXUS_GpioValue_eHigh : NEXUS_GpioValue_eLow;
    status->interruptPending = handle->pending;
    return NEXUS_SUCCESS;
}

NEXUS_Error NEXUS_Gpio_ClearInterrupt(NEXUS_GpioHandle handle) {
    if (!handle) return NEXUS_INVALID_PARAMETER;
    std::lock_guard<std::mutex> lock(state().mutex);
    // A latched edge is left in place, so one that came while pending fires next.
    handle->pending = false;
    state().cv.notify_all();
    return NEXUS_SUCCESS;
}

void NexusGpio_SetLinkLevel(unsigned pin, bool high) {
    std::lock_guard<std::mutex> lock(state().mutex);
    set_level_locked(pin, &state().pins[pin].link_level, high);
}

void NexusGpio_LinkLost() {
    std::lock_guard<std::mutex> lock(state().mutex);
    // Pins the host still holds high stay high; the others fall and can raise falling-edge or
    // low-level interrupts.
    for (auto& [pin, p] : state().pins) set_level_locked(pin, &p.link_level, false);
}

void NexusHost_SetGpioLevel(unsigned pin, bool high) {
    std::lock_guard<std::mutex> lock(state().mutex);
    set_level_locked(pin, &state().pins[pin].host_level, high);
}

bool NexusHost_GpioLevel(unsigned pin) {
    std::lock_guard<std::mutex> lock(state().mutex);
    return level_locked(pin);
}

unsigned NexusHost_GpioInterrupts(unsigned pin) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().pins.find(pin);
    return it == state().pins.end() ? 0 : it->second.interrupts;
}

unsigned NexusHost_GpioOpens(unsigned pin) {
    std::lock_guard<std::mutex> lock(state().mutex);
    auto it = state().pins.find(pin);
    return it == state().pins.end() ? 0 : it->second.opens;
}
