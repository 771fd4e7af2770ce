// The EGL platform layer over Mesa's surfaceless display. A window is an
// off-screen buffer of its size; each swap reads the frame back (GL rows run
// bottom up, bytes R, G, B, A) into a free surface of the window's pool, top row
// first in A8R8G8B8, and the platform's thread hands it to the program's
// display callback. The program gives each buffer back with the release
// function; an undisplayed window takes back what the program held of it.
#include "nxpl.h"

#include <stdlib.h>
#include <string.h>

#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "egl_control.h"
#include "host_port.h"
#include "nexus_surface.h"

// The driver's own entry points from here on.
#undef eglGetDisplay
#undef eglChooseConfig
#undef eglCreateWindowSurface
#undef eglSwapBuffers

namespace {

constexpr int kPoolSize = 3;
// How long a swap waits for the program to give a buffer back before it drops
// the frame (box time): the render thread never stalls for good.
constexpr int64_t kFreeWaitMs = 200;

struct Window;
struct Buffer {
    enum State { Free, Queued, Held };
    uint32_t id = 0;
    NEXUS_SurfaceHandle surface = nullptr;
    Window* window = nullptr;
    State state = Free;
};

struct Window {
    uint32_t width = 0, height = 0;
    EGLSurface pbuffer = EGL_NO_SURFACE;
    std::vector<uint8_t> staging;  // render thread only
};

struct Item {
    Buffer* buffer;  // null: undisplay of window
    Window* window;
    uint64_t posted_us = 0;  // box time of the post, when swaps are timed
};

struct Platform {
    std::mutex mutex;
    std::condition_variable queued;     // the platform thread's work
    std::condition_variable delivered;  // the queue ran empty
    Host_Notice freed;                  // a buffer came back
    NXPL_DisplayCallbacks callbacks{};
    bool registered = false, thread_started = false, synchronous = false, fail_display = false;
    std::vector<Window*> windows;
    std::vector<Buffer*> buffers;  // by id - 1
    std::deque<Item> queue;
    unsigned pending = 0;  // items queued or being delivered
    unsigned displayed = 0, dropped = 0;
    bool timed = false;
    NXPL_Test_SwapTimes times{};
};

Platform& P() {
    static auto* p = new Platform;
    return *p;
}

bool known_window(Platform& p, Window* w) {
    for (Window* x : p.windows)
        if (x == w) return true;
    return false;
}

// Every buffer of the window the program holds is the platform's again.
void take_back_locked(Platform& p, Window* w) {
    for (Buffer* b : p.buffers)
        if (b->window == w && b->state == Buffer::Held) b->state = Buffer::Free;
}

// Hands one item to the program; the lock is not held during the call.
void deliver(Platform& p, std::unique_lock<std::mutex>& lock, const Item& item) {
    NXPL_DisplayCallbacks cb = p.callbacks;
    const bool registered = p.registered;
    if (item.buffer) {
        item.buffer->state = Buffer::Held;
        NEXUS_SurfaceHandle surface = item.buffer->surface;
        const uint32_t id = item.buffer->id;
        if (!registered || !cb.bufferOnDisplay) {
            item.buffer->state = Buffer::Free;  // nobody to show it to
            return;
        }
        lock.unlock();
        cb.bufferOnDisplay(id, surface, item.window);
        const uint64_t shown_us = item.posted_us ? Host_MonotonicUs() : 0;
        lock.lock();
        if (item.posted_us) {
            p.times.handover_us = shown_us - item.posted_us;
            p.times.shown_us = shown_us;
        }
        ++p.displayed;
        p.delivered.notify_all();
    } else {
        lock.unlock();
        if (registered && cb.windowUndisplay) cb.windowUndisplay(nullptr, item.window);
        lock.lock();
        take_back_locked(p, item.window);
        lock.unlock();
        p.freed.Raise();
        lock.lock();
    }
}

void* platform_thread(void*) {
    Platform& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    for (;;) {
        p.queued.wait(lock, [&] { return !p.queue.empty(); });
        Item item = p.queue.front();
        p.queue.pop_front();
        deliver(p, lock, item);
        if (--p.pending == 0) p.delivered.notify_all();
    }
    return nullptr;
}

// Queues an item for the program, or hands it over at once in synchronous mode.
void post(Platform& p, std::unique_lock<std::mutex>& lock, const Item& item) {
    ++p.pending;
    if (p.synchronous) {
        deliver(p, lock, item);
        if (--p.pending == 0) p.delivered.notify_all();
        return;
    }
    if (!p.thread_started) {
        pthread_t t;
        if (Host_CreateThread(&t, platform_thread, nullptr, false, HostThreadKind::Service) != 0) {
            // Without its thread the platform hands frames over itself.
            deliver(p, lock, item);
            if (--p.pending == 0) p.delivered.notify_all();
            return;
        }
        pthread_detach(t);
        p.thread_started = true;
    }
    p.queue.push_back(item);
    p.queued.notify_one();
}

void release_buffer(uint32_t id) {
    Platform& p = P();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (id == 0 || id > p.buffers.size()) return;
        Buffer* b = p.buffers[id - 1];
        if (b->state != Buffer::Held) return;
        b->state = Buffer::Free;
    }
    p.freed.Raise();
}

Buffer* free_buffer_locked(Platform& p, Window* w) {
    for (Buffer* b : p.buffers)
        if (b->window == w && b->state == Buffer::Free) return b;
    return nullptr;
}

// GL rows bottom up, bytes R, G, B, A -> surface rows top down, 0xAARRGGBB.
void copy_frame(const uint8_t* gl, uint32_t w, uint32_t h, NEXUS_SurfaceHandle surface) {
    NEXUS_SurfaceMemory mem;
    if (NEXUS_Surface_GetMemory(surface, &mem) != 0) return;
    void* pixels = nullptr;
    if (NEXUS_Surface_Lock(surface, &pixels) != 0 || !pixels) {
        NEXUS_Surface_Unlock(surface);
        return;
    }
    for (uint32_t y = 0; y < h; ++y) {
        const uint8_t* in = gl + size_t(h - 1 - y) * w * 4;
        auto* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(y) * mem.pitch);
        for (uint32_t x = 0; x < w; ++x, in += 4)
            out[x] = uint32_t(in[3]) << 24 | uint32_t(in[0]) << 16 | uint32_t(in[1]) << 8 | in[2];
    }
    NEXUS_Surface_Unlock(surface);
}

}  // namespace

void NXPL_RegisterNexusCompositedDisplayPlatform(NXPL_PlatformHandle* handle, NXPL_DisplayCallbacks* callbacks) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (callbacks) {
        callbacks->bufferRelease = release_buffer;
        p.callbacks = *callbacks;
        p.registered = true;
    }
    if (handle) *handle = &p;
}

void NXPL_UnregisterNexusCompositedDisplayPlatform(NXPL_PlatformHandle) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.registered = false;
    p.callbacks = NXPL_DisplayCallbacks{};
}

NXPL_NativeWindow NXPL_CreateNativeWindow(const NXPL_NativeWindowInfo* info) {
    auto* w = new Window;
    w->width = info && info->width ? info->width : 1280;
    w->height = info && info->height ? info->height : 720;
    std::vector<Buffer*> made;
    for (int i = 0; i < kPoolSize; ++i) {
        NEXUS_SurfaceCreateSettings s;
        NEXUS_Surface_GetDefaultCreateSettings(&s);
        s.width = uint16_t(w->width);
        s.height = uint16_t(w->height);
        auto* b = new Buffer;
        b->surface = NEXUS_Surface_Create(&s);
        b->window = w;
        if (!b->surface) {
            delete b;
            for (Buffer* m : made) {
                NEXUS_Surface_Destroy(m->surface);
                delete m;
            }
            delete w;
            return nullptr;
        }
        made.push_back(b);
    }
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    for (Buffer* b : made) {
        p.buffers.push_back(b);
        b->id = uint32_t(p.buffers.size());
    }
    p.windows.push_back(w);
    return w;
}

void NXPL_DestroyNativeWindow(NXPL_NativeWindow window) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    auto* w = static_cast<Window*>(window);
    for (auto it = p.windows.begin(); it != p.windows.end(); ++it) {
        if (*it != w) continue;
        p.windows.erase(it);
        // The buffers keep their ids; a buffer still queued or held is left to
        // the program and dropped with its release.
        for (Buffer* b : p.buffers)
            if (b->window == w) b->window = nullptr;
        return;
    }
}

EGLDisplay NXPL_eglGetDisplay(EGLNativeDisplayType display) {
    Platform& p = P();
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (p.fail_display) return EGL_NO_DISPLAY;
    }
    // The host setting KX20_EGL=off runs a box without a display driver.
    const char* setting = getenv("KX20_EGL");
    if (setting && strcmp(setting, "off") == 0) return EGL_NO_DISPLAY;
    if (display != EGL_DEFAULT_DISPLAY) return EGL_NO_DISPLAY;
    return eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
}

EGLBoolean NXPL_eglChooseConfig(EGLDisplay display, const EGLint* attributes, EGLConfig* configs, EGLint size,
                                EGLint* count) {
    // Windows and pixmaps are off-screen buffers here.
    std::vector<EGLint> list;
    int samples_at = -1, buffers_at = -1;
    for (const EGLint* a = attributes; a && *a != EGL_NONE; a += 2) {
        EGLint key = a[0], value = a[1];
        if (key == EGL_SURFACE_TYPE && (value & (EGL_WINDOW_BIT | EGL_PIXMAP_BIT)))
            value = (value & ~(EGL_WINDOW_BIT | EGL_PIXMAP_BIT)) | EGL_PBUFFER_BIT;
        if (key == EGL_SAMPLES) samples_at = int(list.size()) + 1;
        if (key == EGL_SAMPLE_BUFFERS) buffers_at = int(list.size()) + 1;
        list.push_back(key);
        list.push_back(value);
    }
    list.push_back(EGL_NONE);
    EGLint found = 0;
    if (!eglChooseConfig(display, list.data(), nullptr, 0, &found)) return EGL_FALSE;
    if (found == 0 && (samples_at >= 0 || buffers_at >= 0)) {
        // No multisampled configuration: without multisampling.
        if (samples_at >= 0) list[size_t(samples_at)] = 0;
        if (buffers_at >= 0) list[size_t(buffers_at)] = 0;
    }
    return eglChooseConfig(display, list.data(), configs, size, count);
}

EGLSurface NXPL_eglCreateWindowSurface(EGLDisplay display, EGLConfig config, EGLNativeWindowType window,
                                       const EGLint*) {
    Platform& p = P();
    auto* w = reinterpret_cast<Window*>(window);
    uint32_t width, height;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        if (!known_window(p, w)) return EGL_NO_SURFACE;
        width = w->width;
        height = w->height;
    }
    const EGLint size[] = {EGL_WIDTH, EGLint(width), EGL_HEIGHT, EGLint(height), EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(display, config, size);
    if (s == EGL_NO_SURFACE) return s;
    std::lock_guard<std::mutex> lock(p.mutex);
    w->pbuffer = s;
    return s;
}

EGLBoolean NXPL_eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    Platform& p = P();
    Window* w = nullptr;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        for (Window* x : p.windows)
            if (x->pbuffer == surface && surface != EGL_NO_SURFACE) w = x;
    }
    if (!w) return eglSwapBuffers(display, surface);
    bool timed;
    {
        std::lock_guard<std::mutex> lock(p.mutex);
        timed = p.timed;
    }
    NXPL_Test_SwapTimes t{};
    if (timed) {
        // The driver may still be drawing: finish first, so the read-back is timed alone.
        t.swap_us = Host_MonotonicUs();
        glFinish();
        t.rendered_us = Host_MonotonicUs();
    }
    // The frame is read from the current draw buffer before anything waits.
    w->staging.resize(size_t(w->width) * w->height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, GLsizei(w->width), GLsizei(w->height), GL_RGBA, GL_UNSIGNED_BYTE, w->staging.data());
    if (timed) t.readback_us = Host_MonotonicUs() - t.rendered_us;
    Buffer* b = nullptr;
    p.freed.Wait(
        [&] {
            std::lock_guard<std::mutex> lock(p.mutex);
            b = free_buffer_locked(p, w);
            if (b) b->state = Buffer::Queued;
            return b != nullptr;
        },
        kFreeWaitMs);
    if (!b) {
        std::lock_guard<std::mutex> lock(p.mutex);
        ++p.dropped;
        return EGL_TRUE;
    }
    const uint64_t copy_us = timed ? Host_MonotonicUs() : 0;
    copy_frame(w->staging.data(), w->width, w->height, b->surface);
    const uint64_t posted_us = timed ? Host_MonotonicUs() : 0;
    std::unique_lock<std::mutex> lock(p.mutex);
    if (timed) {
        t.convert_us = posted_us - copy_us;
        p.times = t;
    }
    post(p, lock, Item{b, w, posted_us});
    return EGL_TRUE;
}

void NXPL_Test_SetSynchronous(bool on) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.synchronous = on;
}

void NXPL_Test_FailDisplay(bool on) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.fail_display = on;
}

void NXPL_Test_Undisplay(NXPL_NativeWindow window) {
    Platform& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    post(p, lock, Item{nullptr, static_cast<Window*>(window)});
}

void NXPL_Test_SetSwapTiming(bool on) {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    p.timed = on;
    p.times = NXPL_Test_SwapTimes{};
}

NXPL_Test_SwapTimes NXPL_Test_GetSwapTimes() {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    return p.times;
}

NXPL_Test_Counts NXPL_Test_GetCounts() {
    Platform& p = P();
    std::lock_guard<std::mutex> lock(p.mutex);
    unsigned held = 0;
    for (Buffer* b : p.buffers) held += b->state == Buffer::Held;
    return NXPL_Test_Counts{p.displayed, p.dropped, held};
}

bool NXPL_Test_WaitDelivered(uint32_t max_ms) {
    Platform& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    return p.delivered.wait_for(lock, std::chrono::milliseconds(max_ms), [&] { return p.pending == 0; });
}

bool NXPL_Test_WaitDisplayed(unsigned count, uint32_t max_ms) {
    Platform& p = P();
    std::unique_lock<std::mutex> lock(p.mutex);
    return p.delivered.wait_for(lock, std::chrono::milliseconds(max_ms), [&] { return p.displayed >= count; });
}

#if defined(__SANITIZE_THREAD__)
// Mesa's software renderer synchronises its own threads in ways ThreadSanitizer
// cannot see (it is not built for it): its reports inside the driver's frames
// are not the program's.
extern "C" const char* __tsan_default_suppressions() {
    return "race:swrast_dri.so\n"
           "mutex:swrast_dri.so\n"
           "deadlock:swrast_dri.so\n"
           "race:libLLVM-15.so.1\n"
           "race:libglapi.so.0\n";
}
#endif
