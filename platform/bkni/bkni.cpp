/*
 * Maps the kernel calls onto the C++ standard library and the host clock. Mutexes and events are
 * heap objects that the create calls allocate and the destroy calls delete. Lock and wait calls
 * also tell the host layer when a lock is taken or released and when a wait begins or ends.
 */
#include "bkni.h"

#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host.h"
#include "host_private.h"

struct BKNI_MutexObj {
    std::mutex m;
};

struct BKNI_EventObj {
    std::mutex m;
    std::condition_variable cv;
    bool set = false;
};

BERR_Code BKNI_CreateMutex(BKNI_MutexHandle* mutex) {
    if (!mutex) return BERR_INVALID_PARAMETER;
    *mutex = new BKNI_MutexObj;
    return BERR_SUCCESS;
}
void BKNI_DestroyMutex(BKNI_MutexHandle mutex) { delete mutex; }
BERR_Code BKNI_AcquireMutex(BKNI_MutexHandle mutex) {
    if (!mutex) return BERR_INVALID_PARAMETER;
    // std::mutex is not recursive, so a thread that already holds it must not acquire it again.
    mutex->m.lock();
    Host_LockTaken();
    return BERR_SUCCESS;
}
BERR_Code BKNI_TryAcquireMutex(BKNI_MutexHandle mutex) {
    if (!mutex) return BERR_INVALID_PARAMETER;
    if (!mutex->m.try_lock()) return BERR_TIMEOUT;
    // Reported only once the lock is held; a failed try has already returned and must not be
    // followed by a release.
    Host_LockTaken();
    return BERR_SUCCESS;
}
void BKNI_ReleaseMutex(BKNI_MutexHandle mutex) {
    if (!mutex) return;
    mutex->m.unlock();
    Host_LockReleased();
}

BERR_Code BKNI_CreateEvent(BKNI_EventHandle* event) {
    if (!event) return BERR_INVALID_PARAMETER;
    *event = new BKNI_EventObj;
    return BERR_SUCCESS;
}
void BKNI_DestroyEvent(BKNI_EventHandle event) { delete event; }
void BKNI_SetEvent(BKNI_EventHandle event) {
    if (!event) return;
    {
        std::lock_guard<std::mutex> lock(event->m);
        event->set = true;
    }
    event->cv.notify_all();
}
void BKNI_ResetEvent(BKNI_EventHandle event) {
    if (!event) return;
    std::lock_guard<std::mutex> lock(event->m);
    event->set = false;
}
namespace {
BERR_Code wait_for_event(BKNI_EventHandle event, int timeout_ms) {
    std::unique_lock<std::mutex> lock(event->m);
    if (timeout_ms == BKNI_INFINITE) {
        event->cv.wait(lock, [&] { return event->set; });
    } else {
        // Box milliseconds, turned into host time by the clock's speed.
        auto real = std::chrono::microseconds(int64_t(double(timeout_ms) * 1000.0 / Host_ClockSpeed()));
        // At clock speed 2, a 100 ms timeout waits 50000 real microseconds. An event that is
        // already set succeeds even with a timeout of 0.
        if (!event->cv.wait_for(lock, real, [&] { return event->set; })) return BERR_TIMEOUT;
    }
    // Cleared under the same lock, so one set lets one waiter through; others woken by notify_all
    // find it false and wait on.
    event->set = false;
    return BERR_SUCCESS;
}
}  // namespace

BERR_Code BKNI_WaitForEvent(BKNI_EventHandle event, int timeout_ms) {
    if (!event) return BERR_INVALID_PARAMETER;
    Host_Wait_Begin();
    BERR_Code rc = wait_for_event(event, timeout_ms);
    Host_Wait_End();
    return rc;
}

BERR_Code BKNI_Sleep(unsigned ms) {
    Host_SleepMs(ms);
    return BERR_SUCCESS;
}
void BKNI_Delay(unsigned us) { Host_SleepUs(us); }

void* BKNI_Malloc(size_t size) { return malloc(size); }
void BKNI_Free(void* mem) { free(mem); }
void* BKNI_Memset(void* mem, int ch, size_t n) { return memset(mem, ch, n); }
void* BKNI_Memcpy(void* dst, const void* src, size_t n) { return memcpy(dst, src, n); }
