// Links between the modules of the host Nexus layer (not part of its API).
#pragma once

#include <stddef.h>

#include <mutex>
#include <vector>

#include "nexus_display.h"
#include "nexus_host.h"
#include "nexus_memory.h"
#include "nexus_platform.h"
#include "nexus_surface.h"

// Puts the handles of the video outputs into the platform configuration.
void NexusHost_FillVideoOutputs(NEXUS_PlatformConfiguration* config);

// One lock for everything that touches pixels or the links between surfaces and
// displays: 2D operations, surface life, frame buffers and screenshots.
std::mutex& NexusHost_GfxMutex();
// NEXUS_Memory_Allocate of a block whose bytes are all 0 (a new surface's memory).
NEXUS_Error NexusHost_AllocateCleared(size_t size, const NEXUS_MemoryAllocationSettings* settings, void** memory);

struct NEXUS_Surface {
    NEXUS_SurfaceCreateSettings settings;
    void* buffer;
    unsigned pitch;
    size_t size;
};

// Under NexusHost_GfxMutex: true while the surface exists.
bool NexusHost_SurfaceAliveLocked(NEXUS_SurfaceHandle surface);

// Under NexusHost_GfxMutex: a striped picture as rows of 0xAARRGGBB pixels;
// false for an unknown surface or a destripe failed on purpose by a test.
typedef struct NEXUS_StripedSurface* NEXUS_StripedSurfaceHandle;
bool NexusHost_DestripeLocked(NEXUS_StripedSurfaceHandle striped, std::vector<uint32_t>* pixels, unsigned* width,
                              unsigned* height);

// A consistent copy of one display for a screenshot: its frame buffer's pixels
// and its visible video windows.
struct NexusHost_DisplaySnapshot {
    unsigned index;
    NEXUS_VideoFormat format;
    NEXUS_GraphicsSettings graphics;
    int width, height;              // of the frame buffer (0: none attached)
    std::vector<uint32_t> pixels;   // 0xAARRGGBB, rows of width
    struct Window {
        unsigned index;
        NEXUS_Rect position;
        bool has_input;
        unsigned zorder;
    };
    std::vector<Window> windows;    // from the bottom of the z-order up
};
// The display that the output drives; false when the output is on no display.
bool NexusHost_SnapshotDisplay(NexusHost_Output carrying, NexusHost_DisplaySnapshot* out);
// Registers the "shot" verb on the control port (once).
void NexusHost_RegisterScreenshots();
