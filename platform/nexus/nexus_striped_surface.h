// Striped surfaces: the picture a video decoder shows, in the decoder's own
// memory layout (luma and chroma planes cut into vertical stripes). The 2D
// engine's destripe turns one into an ordinary surface.
#pragma once

#include "nexus_graphics2d.h"
#include "nexus_media_types.h"
#include "nexus_surface.h"

typedef struct NEXUS_StripedSurface* NEXUS_StripedSurfaceHandle;

typedef struct NEXUS_StripedSurfaceStatus {
    unsigned width, height;   // of the picture
    unsigned stripeWidth;     // bytes per stripe row
    unsigned lumaStripeHeight, chromaStripeHeight;  // rows per stripe
    unsigned pictureNumber;   // pictures decoded before this one
} NEXUS_StripedSurfaceStatus;

// The picture the decoder shows now. Null when it shows none (not started, no
// data yet). Every surface made is given back with DestroyStripedSurface.
NEXUS_StripedSurfaceHandle NEXUS_VideoDecoder_CreateStripedSurface(NEXUS_VideoDecoderHandle handle);
void NEXUS_VideoDecoder_DestroyStripedSurface(NEXUS_VideoDecoderHandle handle, NEXUS_StripedSurfaceHandle striped);
NEXUS_Error NEXUS_StripedSurface_GetStatus(NEXUS_StripedSurfaceHandle striped, NEXUS_StripedSurfaceStatus* status);
// Converts the picture to A8R8G8B8 and scales it onto the whole target.
NEXUS_Error NEXUS_Graphics2D_Destripe(NEXUS_Graphics2DHandle handle, NEXUS_StripedSurfaceHandle striped,
                                      NEXUS_SurfaceHandle target);
