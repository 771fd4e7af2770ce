// Drawing steps the pop-ups of the touch interface share: copies and blends
// onto the work surface, the pressed look of a button and the closing shrink.
#pragma once

#include "kx20_vga/kx20_vga.h"
#include "core/core_services.h"
#include "vga/vga.h"

// src's part `from` copied into dst at `to`.
void popup_copy(NEXUS_SurfaceHandle* src, const Rect_3th& from, NEXUS_SurfaceHandle* dst, const Rect_3th& to);
// src's part `from` blended over `under` at `to` (scaled to its size) into the work surface.
void popup_blend(NEXUS_SurfaceHandle* src, const Rect_3th& from, const Rect_3th& to,
                 NEXUS_SurfaceHandle* under = &g_surface_tbuf);
// An image of r's size blended onto the work surface at r.
void popup_put(VGA_Surface& image, const Rect_3th& r);
void popup_show(const Rect_3th& r);
// The image at 80 % of r, centred, over what r holds now; shown.
void popup_press_look(VGA_Surface& image, const Rect_3th& r);
// The finger on an icon of the common bar.
bool popup_on_bar_icon();
// Whether the pop-up of init may open now: not while it is the current
// screen; over the favourites screen that screen closes instead.
bool popup_may_open(void (*init)(int));
// The panel p as shown shrinks towards its centre over the saved background
// (g_tmp_tbuf[0]), 10 ms a step; shot takes the panel (p's size). Then the
// clean background (g_tmp_tbuf[2]) goes back under p.
void popup_shrink_close(const Rect_3th& p, VGA_Surface& shot);
