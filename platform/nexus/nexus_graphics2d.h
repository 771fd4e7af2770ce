// The 2D engine: fills and blits between surfaces, with completion checkpoints.
#pragma once

#include "nexus_surface.h"
#include "nexus_types.h"

typedef struct NEXUS_Graphics2D* NEXUS_Graphics2DHandle;

// Checkpoint result while operations are still queued.
#define NEXUS_GRAPHICS2D_QUEUED 0x10001u

typedef struct NEXUS_Graphics2DSettings {
    bool pollingCheckpoint;                // the caller polls NEXUS_Graphics2D_Checkpoint
    NEXUS_CallbackDesc checkpointCallback; // fired on completion when not polling
} NEXUS_Graphics2DSettings;

// Colour of a blit's output pixel (the engine's own codes).
typedef enum NEXUS_BlitColorOp {
    NEXUS_BlitColorOp_eCopySource = 0,      // source colour
    NEXUS_BlitColorOp_eUseConstantAlpha = 1,
    NEXUS_BlitColorOp_eUseSourceAlpha = 2,  // src * a + dest * (1 - a), a = source alpha
    NEXUS_BlitColorOp_eUseDestAlpha = 3,
    NEXUS_BlitColorOp_eMax
} NEXUS_BlitColorOp;

// Alpha of a blit's output pixel.
typedef enum NEXUS_BlitAlphaOp {
    NEXUS_BlitAlphaOp_eCopySource = 0,    // source alpha
    NEXUS_BlitAlphaOp_eCopyConstant = 1,  // alpha of constantColor
    NEXUS_BlitAlphaOp_eCombine = 2,
    NEXUS_BlitAlphaOp_eCopyDest = 3,      // destination alpha
    NEXUS_BlitAlphaOp_eMax
} NEXUS_BlitAlphaOp;

typedef struct NEXUS_Graphics2DBlitSurface {
    NEXUS_SurfaceHandle surface;
    NEXUS_Rect rect;
} NEXUS_Graphics2DBlitSurface;

typedef struct NEXUS_Graphics2DBlitSettings {
    NEXUS_Graphics2DBlitSurface source;  // scaled to the output rectangle when sizes differ
    NEXUS_Graphics2DBlitSurface dest;    // optional second input (surface null: none)
    NEXUS_Graphics2DBlitSurface output;
    NEXUS_BlitColorOp colorOp;
    NEXUS_BlitAlphaOp alphaOp;
    uint32_t constantColor;              // 0xAARRGGBB; default 0xFF000000
} NEXUS_Graphics2DBlitSettings;

typedef enum NEXUS_FillOp {
    NEXUS_FillOp_eIgnore = 0,  // channel left as it is
    NEXUS_FillOp_eCopy = 1,    // channel set from the fill colour
    NEXUS_FillOp_eBlend = 2,   // colour only: fill colour blended by its alpha
    NEXUS_FillOp_eMax
} NEXUS_FillOp;

typedef struct NEXUS_Graphics2DFillSettings {
    NEXUS_SurfaceHandle surface;
    uint32_t color;  // 0xAARRGGBB
    NEXUS_Rect rect;
    NEXUS_FillOp colorOp;
    NEXUS_FillOp alphaOp;
} NEXUS_Graphics2DFillSettings;

// Index 0 is the one engine. Settings may be null (defaults).
NEXUS_Graphics2DHandle NEXUS_Graphics2D_Open(unsigned index, const NEXUS_Graphics2DSettings* settings);
void NEXUS_Graphics2D_Close(NEXUS_Graphics2DHandle handle);
void NEXUS_Graphics2D_GetSettings(NEXUS_Graphics2DHandle handle, NEXUS_Graphics2DSettings* settings);
NEXUS_Error NEXUS_Graphics2D_SetSettings(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DSettings* settings);

void NEXUS_Graphics2D_GetDefaultBlitSettings(NEXUS_Graphics2DBlitSettings* settings);
NEXUS_Error NEXUS_Graphics2D_Blit(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DBlitSettings* settings);
void NEXUS_Graphics2D_GetDefaultFillSettings(NEXUS_Graphics2DFillSettings* settings);
NEXUS_Error NEXUS_Graphics2D_Fill(NEXUS_Graphics2DHandle handle, const NEXUS_Graphics2DFillSettings* settings);
// NEXUS_SUCCESS once every queued operation has finished, else NEXUS_GRAPHICS2D_QUEUED.
// Settings are unused (may be null).
NEXUS_Error NEXUS_Graphics2D_Checkpoint(NEXUS_Graphics2DHandle handle, const void* settings);
