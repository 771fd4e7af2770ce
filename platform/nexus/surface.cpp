// Surfaces in heap memory. Every handle is checked against the set of live
// surfaces, so a stale handle reaching the engine is refused, not followed.
#include <string.h>

#include <unordered_set>

#include "nexus_internal.h"
#include "nexus_memory.h"
#include "nexus_surface.h"

namespace {

// Creates, checks and destroys pixel surfaces whose buffers come from the heap named in their
// settings. NEXUS_Surface_Create enters each new surface in the live set, NEXUS_Surface_Destroy
// takes it out, and the calls that read a surface look the handle up there before following it.
// One mutex guards both the set and the pixels, so a lookup holds for as long as the caller keeps
// that mutex. The set and the mutex are allocated once and not deleted, which keeps them usable
// during static destruction at exit.
std::unordered_set<NEXUS_Surface*>& live() {
    static auto* s = new std::unordered_set<NEXUS_Surface*>;
    return *s;
}

unsigned bytes_per_pixel(NEXUS_PixelFormat f) {
    switch (f) {
    case NEXUS_PixelFormat_eA8_R8_G8_B8:
    case NEXUS_PixelFormat_eA8_B8_G8_R8: return 4;
    case NEXUS_PixelFormat_eR5_G6_B5:
    case NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8: return 2;
    case NEXUS_PixelFormat_ePalette8:
    case NEXUS_PixelFormat_ePalette4:
    case NEXUS_PixelFormat_ePalette2: return 1;
    default: return 0;
    }
}

}  // namespace

std::mutex& NexusHost_GfxMutex() {
    static auto* m = new std::mutex;
    return *m;
}

size_t NexusHost_LiveSurfaceCount() {
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    return live().size();
}

// The caller must already hold NexusHost_GfxMutex. Taking it here would deadlock, since std::mutex
// is not recursive.
bool NexusHost_SurfaceAliveLocked(NEXUS_SurfaceHandle surface) {
    return surface && live().count(surface) != 0;
}

void NEXUS_Surface_GetDefaultCreateSettings(NEXUS_SurfaceCreateSettings* settings) {
    if (!settings) return;
    memset(settings, 0, sizeof *settings);
    settings->pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
}

NEXUS_SurfaceHandle NEXUS_Surface_Create(const NEXUS_SurfaceCreateSettings* settings) {
    if (!settings || settings->width == 0 || settings->height == 0) return nullptr;
    unsigned bpp = bytes_per_pixel(settings->pixelFormat);
    if (!bpp) return nullptr;
    // Rounds the row up to a multiple of 4 bytes: 5 pixels of 2 bytes make 10, and (10 + 3) & ~3
    // gives 12.
    unsigned natural = (unsigned(settings->width) * bpp + 3) & ~3u;
    unsigned pitch = settings->pitch ? settings->pitch : natural;
    // A pitch given by the caller must hold a full row and be a multiple of 4; zero picks the
    // natural pitch.
    if (pitch < unsigned(settings->width) * bpp || pitch % 4) return nullptr;
    // A packed 4:2:2 word holds a pair of pixels.
    if (settings->pixelFormat == NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8 && settings->width % 2) return nullptr;
    // Widened before multiplying, so the product is computed in size_t.
    size_t size = size_t(pitch) * settings->height;
    NEXUS_MemoryAllocationSettings alloc;
    NEXUS_Memory_GetDefaultAllocationSettings(&alloc);
    alloc.heap = settings->heap;
    alloc.alignment = 64;
    void* buffer = nullptr;
    if (NexusHost_AllocateCleared(size, &alloc, &buffer) != NEXUS_SUCCESS || !buffer) return nullptr;
    auto* s = new NEXUS_Surface{*settings, buffer, pitch, size};
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    live().insert(s);
    return s;
}

void NEXUS_Surface_Destroy(NEXUS_SurfaceHandle surface) {
    if (!surface) return;
    {
        std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
        // Erasing under the lock lets only one of two racing calls for a handle go on to free it.
        // Later lookups fail, so the release can follow outside the lock.
        if (!live().erase(surface)) {
            fprintf(stderr, "nexus: NEXUS_Surface_Destroy of unknown surface %p\n", (void*)surface);
            return;
        }
    }
    NEXUS_Memory_Free(surface->buffer);
    delete surface;
}

NEXUS_Error NEXUS_Surface_GetMemory(NEXUS_SurfaceHandle surface, NEXUS_SurfaceMemory* memory) {
    if (!memory) return NEXUS_INVALID_PARAMETER;
    memset(memory, 0, sizeof *memory);
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (!NexusHost_SurfaceAliveLocked(surface)) return NEXUS_INVALID_PARAMETER;
    memory->buffer = surface->buffer;
    memory->pitch = surface->pitch;
    memory->bufferSize = surface->size;
    return NEXUS_SUCCESS;
}

void NEXUS_Surface_GetCreateSettings(NEXUS_SurfaceHandle surface, NEXUS_SurfaceCreateSettings* settings) {
    if (!settings) return;
    std::lock_guard<std::mutex> lock(NexusHost_GfxMutex());
    if (NexusHost_SurfaceAliveLocked(surface)) {
        *settings = surface->settings;
        // Reports the pitch in use, even where the creator passed 0.
        settings->pitch = surface->pitch;
    } else {
        memset(settings, 0, sizeof *settings);
    }
}

// Host memory is coherent. The flush publishes the CPU's pixel writes to the
// engine and the displays: it passes the pixel lock, which every reader of
// pixels (engine operation, screenshot) takes.
void NEXUS_Surface_Flush(NEXUS_SurfaceHandle) { std::lock_guard<std::mutex> lock(NexusHost_GfxMutex()); }

// The pixel lock is held from Lock to Unlock.
NEXUS_Error NEXUS_Surface_Lock(NEXUS_SurfaceHandle surface, void** memory) {
    // The mutex stays held on the failure return too, so every call needs its Unlock, on the same
    // thread. Until then that thread must not call anything here that takes the mutex.
    NexusHost_GfxMutex().lock();
    bool alive = NexusHost_SurfaceAliveLocked(surface);
    if (memory) *memory = alive ? surface->buffer : nullptr;
    return alive ? NEXUS_SUCCESS : NEXUS_INVALID_PARAMETER;
}

void NEXUS_Surface_Unlock(NEXUS_SurfaceHandle) { NexusHost_GfxMutex().unlock(); }
