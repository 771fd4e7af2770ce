// Small drawing helpers the song list files share.
#pragma once

#include "kx20_vga/icon_packs.h"
#include "vga/vga.h"

namespace list_draw {

// The list area of the song screens (the pack's, or the standard one before it is read).
inline Rect_3th list_area() {
    Rect_3th r = song.page_rect;
    if (r.w <= 0 || r.h <= 0) r = {0, 116, 1280, 450};
    return r;
}

inline bool inside(Rect_3th r, int x, int y) { return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h; }

inline NEXUS_SurfaceHandle* H(VGA_Surface* s) { return s && s->surface ? &s->surface : nullptr; }

// Source rectangle s (scaled) into o of out; with dst, combined with its rectangle dr.
inline void blit(NEXUS_SurfaceHandle* src, Rect_3th s, NEXUS_SurfaceHandle* dst, Rect_3th dr, NEXUS_SurfaceHandle* out,
                 Rect_3th o, int colour, int alpha) {
    if (!src || !*src || !out || !*out || (dst && !*dst) || s.w <= 0 || s.h <= 0 || o.w <= 0 || o.h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(s.x), int16_t(s.y), uint16_t(s.w), uint16_t(s.h), dst,
                     int16_t(dr.x), int16_t(dr.y), dst ? uint16_t(dr.w) : 0, dst ? uint16_t(dr.h) : 0, out,
                     int16_t(o.x), int16_t(o.y), uint16_t(o.w), uint16_t(o.h), colour, alpha);
}

}  // namespace list_draw
