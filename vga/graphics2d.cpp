// The one locked blit of the system.
#include <pthread.h>
#include <stdio.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "vga/vga.h"

namespace {
pthread_mutex_t g_create_lock = PTHREAD_MUTEX_INITIALIZER;  // first use from two threads at once
}

void KX20_Graphics2Dx(const char* file, int line, NEXUS_SurfaceHandle* source, int16_t sx, int16_t sy, uint16_t sw,
                      uint16_t sh, NEXUS_SurfaceHandle* dest, int16_t dx, int16_t dy, uint16_t dw, uint16_t dh,
                      NEXUS_SurfaceHandle* output, int16_t ox, int16_t oy, uint16_t ow, uint16_t oh, int colour_op,
                      int alpha_op) {
    if (!g_graphics2d_mutex) {
        pthread_mutex_lock(&g_create_lock);
        if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
        pthread_mutex_unlock(&g_create_lock);
    }
    if (!source || !*source) {
        printf("***!!!%s>%d source surface null!!!***\n", file, line);
        return;
    }
    if (!output || !*output) {
        printf("***!!!%s>%d output surface null!!!***\n", file, line);
        return;
    }

    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    bs.source.surface = *source;
    bs.source.rect = NEXUS_Rect{sx, sy, sw, sh};
    bs.colorOp = NEXUS_BlitColorOp(colour_op);
    bs.alphaOp = NEXUS_BlitAlphaOp(alpha_op);
    if (dest && *dest) {
        bs.dest.surface = *dest;
        bs.dest.rect = NEXUS_Rect{dx, dy, dw, dh};
    } else if (alpha_op == KX20_ALPHA_CONSTANT) {
        bs.dest = bs.source;  // the source combines with itself
    }
    bs.output.surface = *output;
    bs.output.rect = NEXUS_Rect{ox, oy, ow, oh};

    BKNI_AcquireMutex(g_graphics2d_mutex);
    NEXUS_Error rc = NEXUS_Graphics2D_Blit(g_graphics2d, &bs);
    if (rc) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    while (NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
}

int KX20_Fill2D(const char* file, int line, NEXUS_SurfaceHandle* surface, int x, int y, int w, int h,
                uint32_t colour, int colour_op, int alpha_op) {
    if (!surface || !*surface) {
        printf("***!!!%s>%d fill surface null!!!***\n", file, line);
        return -1;
    }
    if (!g_graphics2d_mutex) {
        pthread_mutex_lock(&g_create_lock);
        if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
        pthread_mutex_unlock(&g_create_lock);
    }
    NEXUS_Graphics2DFillSettings fs;
    NEXUS_Graphics2D_GetDefaultFillSettings(&fs);
    fs.surface = *surface;
    fs.color = colour;
    fs.rect = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    fs.colorOp = NEXUS_FillOp(colour_op);
    fs.alphaOp = NEXUS_FillOp(alpha_op);
    BKNI_AcquireMutex(g_graphics2d_mutex);
    NEXUS_Error rc = NEXUS_Graphics2D_Fill(g_graphics2d, &fs);
    if (rc) BDBG_P_AssertFailed("!rc", file, line);
    while (NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    return rc ? -1 : 0;
}
