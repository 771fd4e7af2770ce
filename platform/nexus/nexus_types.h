// Common types of the platform's media middleware, as the program uses them.
#pragma once

#include <stddef.h>
#include <stdint.h>

typedef unsigned NEXUS_Error;
#define NEXUS_SUCCESS 0u
#define NEXUS_NOT_INITIALIZED 1u
#define NEXUS_INVALID_PARAMETER 2u
#define NEXUS_OUT_OF_SYSTEM_MEMORY 3u
#define NEXUS_OUT_OF_DEVICE_MEMORY 4u
#define NEXUS_TIMEOUT 5u
#define NEXUS_OS_ERROR 6u
#define NEXUS_NOT_SUPPORTED 7u
#define NEXUS_UNKNOWN 8u

// A callback the platform fires from one of its own threads.
typedef void (*NEXUS_Callback)(void* context, int param);
typedef struct NEXUS_CallbackDesc {
    NEXUS_Callback callback;
    void* context;
    int param;
} NEXUS_CallbackDesc;

typedef struct NEXUS_Heap* NEXUS_HeapHandle;

// A rectangle on a surface or a display. In 2D operations a rectangle whose
// width and height are both 0 stands for the whole surface.
typedef struct NEXUS_Rect {
    int16_t x;
    int16_t y;
    uint16_t width;
    uint16_t height;
} NEXUS_Rect;
