// OSD drawing primitives of the TV surface. Every engine operation runs under
// g_graphics2d_mutex and is complete before the primitive returns, so CPU text
// drawn afterwards is never overwritten by a late fill.
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "import/import.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Draws filled boxes, frames, cursors and saved regions on the 720 x 480 TV surface. Drawing goes
// through one range-checked fill, and saving and restoring go through one blit between the TV
// surface and a backup of the same size. Apart from QVBox_vol and TV_save_OSD, the drawing calls
// then refresh the second display, which stretches the whole TV surface onto the VGA surface when
// the TV is to be shown there. When it is not, only g_TVtoVGA_Fresh is set.
NEXUS_SurfaceHandle TV_original_OSD;
std::atomic<int> g_pip_mode_back;

namespace {

void wait_engine() {
    while (NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
}

void ensure_mutex() {
    if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
}

// Fills without the second-display refresh; false when refused.
bool fill(int x, int y, int w, int h, uint32_t colour) {
    // The range check comes before the casts to 16 bits below, so a value that would be cut there
    // never reaches the engine.
    if (!TV_Rect_Ok(x, y, w, h)) {
        KX20_LOG(1, "FILL ERROR!!! %d, %d => %d X %d", x, y, w, h);
        return false;
    }
    if (!g_surface_TV || !g_graphics2d) return false;
    ensure_mutex();
    NEXUS_Graphics2DFillSettings fs;
    NEXUS_Graphics2D_GetDefaultFillSettings(&fs);
    fs.surface = g_surface_TV;
    fs.color = colour;
    fs.rect = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    fs.colorOp = NEXUS_FillOp_eCopy;
    fs.alphaOp = NEXUS_FillOp_eCopy;
    BKNI_AcquireMutex(g_graphics2d_mutex);
    if (NEXUS_Graphics2D_Fill(g_graphics2d, &fs)) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    wait_engine();
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    NEXUS_Surface_Flush(g_surface_TV);
    return true;
}

// One locked copy of a rectangle between two same-sized surfaces.
void copy_rect(NEXUS_SurfaceHandle from, NEXUS_SurfaceHandle to, int x, int y, int w, int h) {
    ensure_mutex();
    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    // Source and output share this rectangle, so nothing is moved or scaled. The range is not
    // checked here: both callers run TV_Rect_Ok first.
    NEXUS_Rect r{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    bs.source.surface = from;
    bs.source.rect = r;
    bs.output.surface = to;
    bs.output.rect = r;
    bs.colorOp = NEXUS_BlitColorOp(KX20_COLOUR_COPY);
    bs.alphaOp = NEXUS_BlitAlphaOp(KX20_ALPHA_COPY);
    BKNI_AcquireMutex(g_graphics2d_mutex);
    if (NEXUS_Graphics2D_Blit(g_graphics2d, &bs)) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    wait_engine();
    BKNI_ReleaseMutex(g_graphics2d_mutex);
}

}  // namespace

bool TV_Rect_Ok(int x, int y, int w, int h) {
    // The unsigned cast also rejects a negative x, since -1 becomes 4294967295. The far edges may
    // touch the border: x 700 with w 20 ends at 720 and passes, w 21 is refused.
    return !(unsigned(x) > 719 || y < 0 || y > 479 || w < 1 || h < 1 || x + w > 720 || y + h > 480);
}

bool TV_Box_Ok(int x1, int y1, int x2, int y2) {
    // The second corner is exclusive, so x2 may be 720 and y2 480, while equal corners make an
    // empty box and are refused.
    return !(unsigned(x1) > 719 || y1 < 0 || y1 > 479 || x1 >= x2 || y1 >= y2 || x2 > 720 || y2 > 480);
}

// Arguments wrap to signed 16 bits before the check: 65535 becomes -1 and is refused. A refused
// fill also skips the refresh of the second display.
void TV_FillSurface(int x, int y, int width, int height, uint32_t colour) {
    // Coordinates are 16-bit on the box.
    x = int16_t(x), y = int16_t(y), width = int16_t(width), height = int16_t(height);
    if (fill(x, y, width, height, colour)) Shwo_TVContentOnHDSurface();
}

namespace {
// The box as a rectangle (x, y, w, h); false when refused.
bool box_rect(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, int r[4]) {
    // The unsigned parameters are read as signed, so 0xFFF0 counts as -16 and is refused instead
    // of passing as 65520.
    int ax = int16_t(x1), ay = int16_t(y1), bx = int16_t(x2), by = int16_t(y2);
    if (!TV_Box_Ok(ax, ay, bx, by)) {
        KX20_LOG(1, "FILL ERROR!!! %d, %d => %d X %d", ax, ay, bx - ax, by - ay);
        return false;
    }
    // The corners (160, 367) and (550, 431) give a rectangle 390 wide and 64 high.
    r[0] = ax, r[1] = ay, r[2] = bx - ax, r[3] = by - ay;
    return true;
}
}  // namespace

void QVBox(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t colour) {
    int r[4];
    if (box_rect(x1, y1, x2, y2, r)) TV_FillSurface(r[0], r[1], r[2], r[3], colour);
}

// Calls fill directly, so the box appears on the TV surface but the second display is not
// refreshed.
void QVBox_vol(uint16_t x1, uint16_t y1, uint16_t x2, uint16_t y2, uint32_t colour) {
    int r[4];
    if (box_rect(x1, y1, x2, y2, r)) fill(r[0], r[1], r[2], r[3], colour);
}

void TV_DrawRectangle(int x, int y, int columns, int rows, uint32_t colour) {
    // A cell is 24 x 46, so 7 columns and 1 row give 168 x 46. The bottom bar starts below that
    // height, which makes the whole frame 49 high, while the right bar lies inside the width.
    const int w = columns * 24, h = rows * 46;
    TV_FillSurface(x, y, w, 3, colour);
    TV_FillSurface(x, y + h, w, 3, colour);
    TV_FillSurface(x, y, 3, h, colour);
    TV_FillSurface(x + w - 3, y, 3, h, colour);
}

void QVCursor(int x, int y, uint32_t colour, int wide) {
    if (wide)
        TV_FillSurface(x, y + 46, 24, 4, colour);
    else
        TV_FillSurface(x, y + 31, 16, 4, colour);
}

void TV_save_OSD(int x, int y, int width, int height) {
    if (!g_surface_TV || !g_graphics2d) return;
    if (!TV_original_OSD) {
        // The settings are copied from the TV surface so that the backup has the same pixel
        // format; only size and pitch are replaced. The surface is made on the first save and
        // reused afterwards.
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetCreateSettings(g_surface_TV, &cs);
        cs.width = 720;
        cs.height = 480;
        cs.pitch = 0;
        TV_original_OSD = NEXUS_Surface_Create(&cs);
        if (!TV_original_OSD) return;
    }
    if (!TV_Rect_Ok(x, y, width, height)) {
        KX20_LOG(1, "SURFACE RANGE ERROR!!! %d, %d => %d X %d", x, y, width, height);
        return;
    }
    copy_rect(g_surface_TV, TV_original_OSD, x, y, width, height);
}

void TV_restore_OSD(int x, int y, int width, int height) {
    if (!TV_Rect_Ok(x, y, width, height)) {
        KX20_LOG(1, "SURFACE RANGE ERROR!!! %d, %d => %d X %d", x, y, width, height);
        return;
    }
    if (!g_surface_TV || !g_graphics2d) return;
    if (!TV_original_OSD) {  // nothing saved yet: the fresh backup is transparent
        fill(x, y, width, height, 0);
    } else {
        copy_rect(TV_original_OSD, g_surface_TV, x, y, width, height);
        NEXUS_Surface_Flush(g_surface_TV);
    }
    Shwo_TVContentOnHDSurface();
}

void Shwo_TVContentOnHDSurface() {
    g_TVtoVGA_Fresh = 0;
    if (!g_surface_VGA || !g_surface_tbuf || !g_surface_TV) return;
    if (g_USB_Mode || g_SetupFlag > 0 || g_DVD_Mode == 1) {
        // Two drawing threads may get here at once: one of them saves the mode.
        int before = g_pip_status.exchange(2);
        // A previous value of 2 means the full-screen picture is already set. Skipping the save
        // then keeps the earlier mode in g_pip_mode_back instead of overwriting it with 2.
        if (before != 2) {
            g_pip_mode_back = before;
            KX20_Set_Pip_Position(0, 0, 1280, 720, 4);
        }
    } else if (g_pip_status != 2) {
        g_TVtoVGA_Fresh = 1;
        return;
    }
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_TV, 0, 0, 720, 480, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0, 0,
                     1280, 720, 0, 0);
}
