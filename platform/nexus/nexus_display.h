// Displays (one per video encoder), their graphics layer and their outputs.
#pragma once

#include "nexus_surface.h"
#include "nexus_types.h"

// Video formats, with the engine's own values.
typedef enum NEXUS_VideoFormat {
    NEXUS_VideoFormat_eUnknown = 0,
    NEXUS_VideoFormat_eNtsc = 1,
    NEXUS_VideoFormat_e480p = 24,
    NEXUS_VideoFormat_e1080i = 26,
    NEXUS_VideoFormat_e1080p = 32,
    NEXUS_VideoFormat_e720p = 34,
    NEXUS_VideoFormat_eMax = 64
} NEXUS_VideoFormat;

typedef struct NEXUS_Display* NEXUS_DisplayHandle;
// Connector of one physical output (HDMI, component, composite).
typedef struct NEXUS_VideoOutputObject* NEXUS_VideoOutput;

typedef struct NEXUS_DisplaySettings {
    NEXUS_VideoFormat format;
    uint32_t background;  // 0xAARRGGBB behind video and graphics
} NEXUS_DisplaySettings;

typedef struct NEXUS_GraphicsSettings {
    bool enabled;
    bool chromakeyEnabled;
    uint8_t alpha;       // of the whole layer, 0xFF opaque
    unsigned zorder;     // above the video windows
    NEXUS_Rect clip;     // part of the frame buffer that is shown
    NEXUS_Rect position; // where on the display (0 size: the whole display)
} NEXUS_GraphicsSettings;

void NEXUS_Display_GetDefaultSettings(NEXUS_DisplaySettings* settings);
// Index 0 or 1 (the video encoder). Null when that display is already open.
NEXUS_DisplayHandle NEXUS_Display_Open(unsigned index, const NEXUS_DisplaySettings* settings);
// Removes the display's outputs and frame buffer and closes its open windows.
void NEXUS_Display_Close(NEXUS_DisplayHandle display);
void NEXUS_Display_GetSettings(NEXUS_DisplayHandle display, NEXUS_DisplaySettings* settings);
NEXUS_Error NEXUS_Display_SetSettings(NEXUS_DisplayHandle display, const NEXUS_DisplaySettings* settings);
// An output drives one display at a time.
NEXUS_Error NEXUS_Display_AddOutput(NEXUS_DisplayHandle display, NEXUS_VideoOutput output);
NEXUS_Error NEXUS_Display_RemoveOutput(NEXUS_DisplayHandle display, NEXUS_VideoOutput output);
void NEXUS_Display_RemoveAllOutputs(NEXUS_DisplayHandle display);

void NEXUS_Display_GetGraphicsSettings(NEXUS_DisplayHandle display, NEXUS_GraphicsSettings* settings);
NEXUS_Error NEXUS_Display_SetGraphicsSettings(NEXUS_DisplayHandle display, const NEXUS_GraphicsSettings* settings);
// The surface the graphics layer shows.
NEXUS_Error NEXUS_Display_SetGraphicsFramebuffer(NEXUS_DisplayHandle display, NEXUS_SurfaceHandle framebuffer);
