/*
 * Composes pop-up graphics in the work surface g_surface_tbuf; popup_show then passes a rectangle
 * to update_disp, so a caller of popup_copy, popup_blend or popup_put follows with a show of the
 * area it changed. popup_press_look and popup_shrink_close show their own results. The closing
 * shrink relies on g_tmp_tbuf[0] and g_tmp_tbuf[2] using the same coordinates as the work surface.
 */
#include "kx20_vga/popup_draw_3th.h"

#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"

void popup_copy(NEXUS_SurfaceHandle* src, const Rect_3th& from, NEXUS_SurfaceHandle* dst, const Rect_3th& to) {
    // A null pointer or an empty handle skips the copy, leaving dst as it was.
    if (!src || !*src || !dst || !*dst) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(from.x), int16_t(from.y), uint16_t(from.w), uint16_t(from.h),
                     nullptr, 0, 0, 0, 0, dst, int16_t(to.x), int16_t(to.y), uint16_t(to.w), uint16_t(to.h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void popup_blend(NEXUS_SurfaceHandle* src, const Rect_3th& from, const Rect_3th& to, NEXUS_SurfaceHandle* under) {
    if (!src || !*src || !under || !*under || !g_surface_tbuf) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(from.x), int16_t(from.y), uint16_t(from.w), uint16_t(from.h),
                     under, int16_t(to.x), int16_t(to.y), uint16_t(to.w), uint16_t(to.h), &g_surface_tbuf,
                     int16_t(to.x), int16_t(to.y), uint16_t(to.w), uint16_t(to.h), KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
}

void popup_put(VGA_Surface& image, const Rect_3th& r) { popup_blend(&image.surface, Rect_3th{0, 0, r.w, r.h}, r); }

void popup_show(const Rect_3th& r) { update_disp(r.x, r.y, r.w, r.h); }

void popup_press_look(VGA_Surface& image, const Rect_3th& r) {
    // A 200 x 100 button gives 160 x 80, inset by 20 and 10.
    const int w = r.w * 8 / 10, h = r.h * 8 / 10;
    popup_blend(&image.surface, Rect_3th{0, 0, r.w, r.h}, Rect_3th{r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h});
    popup_show(r);
}

bool popup_on_bar_icon() {
    for (const auto& b : comm.button)
        if (valid_range(b.rect.x, b.rect.y, b.rect.w, b.rect.h) == 1) return true;
    return false;
}

// Not a pure test: over the favourites screen it closes that screen and still answers false, so
// call it only on a real request to open.
bool popup_may_open(void (*init)(int)) {
    if (KX20_CUR_INIT_PROC == init) return false;
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Favor_Proc) {
        VGA_3th_MyFavor_esc(0);
        return false;
    }
    return true;
}

void popup_shrink_close(const Rect_3th& p, VGA_Surface& shot) {
    // Taken before the loop, whose first copy wipes the panel from the work surface.
    popup_copy(&g_surface_tbuf, p, &shot.surface, Rect_3th{0, 0, p.w, p.h});
    // Eight frames, 90 % down to 20 %; the caller is held for their sleeps, about 80 ms.
    for (int k = 9; k >= 2; --k) {
        // Restoring the whole panel area first removes the larger previous frame.
        popup_copy(&g_tmp_tbuf[0].surface, p, &g_surface_tbuf, p);
        const int w = p.w * k / 10, h = p.h * k / 10;
        popup_blend(&shot.surface, Rect_3th{0, 0, p.w, p.h}, Rect_3th{p.x + (p.w - w) / 2, p.y + (p.h - h) / 2, w, h});
        popup_show(p);
        Host_SleepMs(10);
    }
    popup_copy(&g_tmp_tbuf[0].surface, p, &g_surface_tbuf, p);
    popup_show(p);
    // Changes only the saved background; the work surface keeps the one just shown.
    popup_copy(&g_tmp_tbuf[2].surface, p, &g_tmp_tbuf[0].surface, p);
}
