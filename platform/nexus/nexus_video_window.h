// Video windows: the rectangles of a display in which a decoder's picture shows.
#pragma once

#include "nexus_display.h"
#include "nexus_types.h"

typedef struct NEXUS_VideoWindow* NEXUS_VideoWindowHandle;
// A source of pictures for a window (a video decoder's connector).
typedef struct NEXUS_VideoInputObject* NEXUS_VideoInput;

typedef struct NEXUS_VideoWindowSettings {
    bool visible;
    NEXUS_Rect position;   // on the display (0 size: the whole display)
    unsigned zorder;       // windows with a higher z-order lie over lower ones
    uint8_t alpha;         // 255 opaque, 0 the window does not show
    bool sdScaling;        // scaler set for the 480-line formats
    bool letterBoxDetect;
} NEXUS_VideoWindowSettings;

// The window's deinterlacer.
typedef struct NEXUS_VideoWindowMadSettings {
    bool deinterlace;
} NEXUS_VideoWindowMadSettings;

// Index 0 (main) or 1 (second window) of the display. Null when already open.
NEXUS_VideoWindowHandle NEXUS_VideoWindow_Open(NEXUS_DisplayHandle display, unsigned index);
void NEXUS_VideoWindow_Close(NEXUS_VideoWindowHandle window);
void NEXUS_VideoWindow_GetSettings(NEXUS_VideoWindowHandle window, NEXUS_VideoWindowSettings* settings);
NEXUS_Error NEXUS_VideoWindow_SetSettings(NEXUS_VideoWindowHandle window, const NEXUS_VideoWindowSettings* settings);
void NEXUS_VideoWindow_GetMadSettings(NEXUS_VideoWindowHandle window, NEXUS_VideoWindowMadSettings* settings);
NEXUS_Error NEXUS_VideoWindow_SetMadSettings(NEXUS_VideoWindowHandle window, const NEXUS_VideoWindowMadSettings* settings);
NEXUS_Error NEXUS_VideoWindow_AddInput(NEXUS_VideoWindowHandle window, NEXUS_VideoInput input);
NEXUS_Error NEXUS_VideoWindow_RemoveInput(NEXUS_VideoWindowHandle window, NEXUS_VideoInput input);
void NEXUS_VideoWindow_RemoveAllInputs(NEXUS_VideoWindowHandle window);
