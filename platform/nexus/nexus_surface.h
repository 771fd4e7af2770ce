// Graphics surfaces: pixel memory the CPU and the 2D engine both work on.
#pragma once

#include "nexus_types.h"

typedef enum NEXUS_PixelFormat {
    NEXUS_PixelFormat_eUnknown = 0,
    NEXUS_PixelFormat_eA8_R8_G8_B8,  // 32-bit word 0xAARRGGBB (bytes B, G, R, A)
    NEXUS_PixelFormat_eR5_G6_B5,
    NEXUS_PixelFormat_ePalette8,
    NEXUS_PixelFormat_ePalette4,
    NEXUS_PixelFormat_ePalette2,
    NEXUS_PixelFormat_eA8_B8_G8_R8,  // 32-bit word 0xAABBGGRR (bytes R, G, B, A), as GL_RGBA textures read
    // Packed 4:2:2 YCbCr (BT.601, full range), two pixels a 32-bit word: from the
    // top byte Y of the even pixel, Cb, Y of the odd pixel, Cr. Only a blit
    // source; the blit converts it to A8R8G8B8 (opaque).
    NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8 = 0x2c,
    NEXUS_PixelFormat_eMax
} NEXUS_PixelFormat;

typedef struct NEXUS_Surface* NEXUS_SurfaceHandle;

typedef struct NEXUS_SurfaceCreateSettings {
    NEXUS_PixelFormat pixelFormat;
    uint16_t width;
    uint16_t height;
    unsigned pitch;         // bytes per row; 0 picks the natural pitch
    NEXUS_HeapHandle heap;  // null: the main heap
} NEXUS_SurfaceCreateSettings;

typedef struct NEXUS_SurfaceMemory {
    void* buffer;      // CPU address of row 0
    unsigned pitch;    // bytes per row
    size_t bufferSize; // bytes of the whole buffer
} NEXUS_SurfaceMemory;

void NEXUS_Surface_GetDefaultCreateSettings(NEXUS_SurfaceCreateSettings* settings);
// Memory is taken from the heap and cleared to 0. Null when it cannot be made.
NEXUS_SurfaceHandle NEXUS_Surface_Create(const NEXUS_SurfaceCreateSettings* settings);
void NEXUS_Surface_Destroy(NEXUS_SurfaceHandle surface);
NEXUS_Error NEXUS_Surface_GetMemory(NEXUS_SurfaceHandle surface, NEXUS_SurfaceMemory* memory);
void NEXUS_Surface_GetCreateSettings(NEXUS_SurfaceHandle surface, NEXUS_SurfaceCreateSettings* settings);
// Writes the CPU cache back before the engine or a display reads the memory.
void NEXUS_Surface_Flush(NEXUS_SurfaceHandle surface);
// Brackets CPU writes into a surface's memory, so that no engine operation or
// display capture reads it half-written. Pairs on one thread; never nested.
NEXUS_Error NEXUS_Surface_Lock(NEXUS_SurfaceHandle surface, void** memory);
void NEXUS_Surface_Unlock(NEXUS_SurfaceHandle surface);
