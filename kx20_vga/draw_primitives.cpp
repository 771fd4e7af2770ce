// Small drawing operations every third-generation screen shares.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "nexus_graphics2d.h"
#include "vga/vga.h"

// Screens build their picture on the work surface g_surface_tbuf, while g_tmp_tbuf[0] keeps the
// composition that lies under it. The code here blends pictures onto the first, copies the second
// back where something must vanish, and hands the changed rectangle to update_disp. Beside that
// stand rectangle arithmetic, an animation step and a PCX decoder that writes into the caller's
// buffer. Pointer input arrives through shared globals: the low four bits of g_msflag give the
// event, g_cur_mousex and g_cur_mousey the place. page_arc_proc(0) lays down the whole
// composition; calls with another flag redraw just the arcs that changed.
volatile int g_msflag;
// 1 after an event whose low four bits are 9, 0 after one with 8; page_arc_proc leaves it alone on
// other events.
uint8_t press_flag;
Rect_3th g_tip_rect_3th;
// Negative while no tip is timed. VGA_3th_show_str stores the clock here and refuses further texts
// as long as the value is 0 or more.
int64_t g_time_out_3th = -1;

void vga_3th_surface_fill(VGA_Surface* s, int x, int y, int w, int h, uint32_t colour) {
    if (!s || !s->surface || !g_graphics2d || !g_graphics2d_mutex) return;  // no engine yet
    // Both operations are plain copies, so the colour's alpha replaces what was there: filling
    // with 0 makes the area transparent.
    KX20_Fill2D(__FILE__, __LINE__, &s->surface, x, y, w, h, colour, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
}

int valid_range(int x, int y, int w, int h) {
    const int mx = g_cur_mousex, my = g_cur_mousey;
    // The borders do not count: x 100 with w 50 hits from 101 to 149. A hit also raises
    // g_chang_mouse_flag, so this is more than a test.
    if (x < mx && mx < x + w && y < my && my < y + h) {
        g_chang_mouse_flag = 1;
        return 1;
    }
    return 0;
}

int rect_equ_cmp(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2) {
    return x1 == x2 && y1 == y2 && w1 == w2 && h1 == h2;
}

void rect_set(Rect_3th* r, int x, int y, int w, int h) { *r = Rect_3th{x, y, w, h}; }

void update_windows(int* x, int* y, int* w, int* h, int x2, int y2, int w2, int h2) {
    // The far edges are taken before x and y move, because w and h are then measured from the new
    // corner. {10, 10, 20, 20} joined with {50, 5, 10, 10} has right 60 and bottom 30, which gives
    // {10, 5, 50, 25}.
    const int right = std::max(x2 + w2, *x + *w), bottom = std::max(y2 + h2, *y + *h);
    *x = std::min(*x, x2);
    *y = std::min(*y, y2);
    *w = right - *x;
    *h = bottom - *y;
}

namespace {
void copy_rect(NEXUS_SurfaceHandle* from, NEXUS_SurfaceHandle* to, const Rect_3th& r) {
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), nullptr, 0, 0,
                     0, 0, to, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}
}  // namespace

void norvo_save_system_base_surface(const Rect_3th* r) {
    // Overwrites that part of the composition; the same coordinates serve both surfaces, so
    // norvo_restore_system_base_surface puts it back in place.
    if (r) copy_rect(&g_surface_tbuf, &g_tmp_tbuf[0].surface, *r);
}

void norvo_restore_system_base_surface(const Rect_3th* r) {
    if (r) copy_rect(&g_tmp_tbuf[0].surface, &g_surface_tbuf, *r);
}

void remove_str_space(char* text) {
    if (!text) return;
    // Cuts spaces at the end only; those in front or between words stay.
    for (size_t n = strlen(text); n > 0 && text[n - 1] == ' '; --n) text[n - 1] = 0;
}

bool pcx_to_buf(uint8_t* dest, size_t dest_bytes, const uint8_t* picture, size_t picture_bytes, const uint8_t* alpha,
                size_t alpha_bytes) {
    if (!dest || !picture || picture_bytes < 128) {
        KX20_LOG(3, "pcx: no picture");
        return false;
    }
    auto u16 = [&](size_t at) { return int(picture[at] | picture[at + 1] << 8); };
    const int xmin = u16(4), ymin = u16(6), xmax = u16(8), ymax = u16(10);
    const int planes = picture[65], bytes_per_line = u16(66);
    if (picture[0] != 10 || picture[1] != 5 || planes == 0) {
        KX20_LOG(3, "pcx: not a version 5 ZSoft picture");
        return false;
    }
    if (xmax < xmin || ymax < ymin) {
        KX20_LOG(3, "pcx: bad window");
        return false;
    }
    // The window's limits are inclusive: 0 to 1279 makes 1280 pixels.
    const size_t width = size_t(xmax - xmin + 1), rows = size_t(ymax - ymin + 1);
    // Each plane is read up to width - 1 below, so a shorter plane line would mix the planes and
    // run past the end of scan.
    if (size_t(bytes_per_line) < width) {
        KX20_LOG(3, "pcx: lines shorter than the picture");
        return false;
    }
    if (planes == 3 && (width * rows * 4 > dest_bytes || (alpha && width * rows > alpha_bytes))) {
        KX20_LOG(3, "pcx: picture larger than its destination");
        return false;
    }
    // Only three-plane pictures are drawn; others would be decoded and dropped.
    if (planes != 3) return true;
    // Decoded one scan line at a time (a run may go on into the next line), so
    // the memory needed is one line, whatever the header claims.
    const size_t line = size_t(planes) * size_t(bytes_per_line);
    std::vector<uint8_t> scan;
    try {
        scan.assign(line, 0);
    } catch (const std::bad_alloc&) {
        KX20_LOG(3, "pcx: no memory");
        return false;
    }
    size_t in = 128;
    int run = 0;
    uint8_t value = 0;
    for (size_t y = 0; y < rows; ++y) {
        // Cleared for each line, so data that ends early leaves black pixels and the call still
        // returns true.
        std::fill(scan.begin(), scan.end(), 0);
        for (size_t out = 0; out < line;) {
            if (run > 0) {
                scan[out++] = value;
                --run;
                continue;
            }
            if (in >= picture_bytes) break;
            const uint8_t b = picture[in++];
            if (b > 192) {
                if (in >= picture_bytes) break;
                value = picture[in++];
                // The low six bits are the count: 0xC5 0x20 stands for five bytes of 0x20.
                run = b & 0x3F;
            } else {
                scan[out++] = b;  // 0xC0 too is a literal
            }
        }
        for (size_t x = 0; x < width; ++x) {
            uint8_t* px = dest + (y * width + x) * 4;
            // A scan line holds its planes one after another, red, green, blue, while the
            // destination takes blue first. Without alpha the fourth byte keeps what the caller
            // put there.
            px[0] = scan[2 * size_t(bytes_per_line) + x];
            px[1] = scan[size_t(bytes_per_line) + x];
            px[2] = scan[x];
            if (alpha) px[3] = alpha[y * width + x];
        }
    }
    return true;
}

void move_to_target_(int* value, int target, int divisor) {
    if (divisor < 1) divisor = 1;  // callers pass the steps still to go
    const int d = abs(*value - target);
    // With divisors 4, 3, 2, 1 a value goes from 0 to 10 by way of 2, 4 and 7, and divisor 1 lands
    // exactly on the target. Below the divisor the quotient would be 0 and the value would stall,
    // so the other branches move it by one.
    if (d >= divisor) *value += (target - *value) / divisor;
    else if (target < *value) *value -= 1;
    else if (*value < target) *value += 1;
}

void move_to_target(Rect_3th* r, int x, int y, int w, int h, int divisor) {
    move_to_target_(&r->x, x, divisor);
    move_to_target_(&r->y, y, divisor);
    move_to_target_(&r->w, w, divisor);
    move_to_target_(&r->h, h, divisor);
}

namespace {
// For each arc, the indices in comm.button to redraw with it; -1 fills the unused places. A button
// may belong to two arcs, as 1 does to arcs 0 and 1.
const int kArcButtons[8][3] = {{0, 1, -1}, {1, 2, 3}, {3, 4, 5}, {5, 6, -1}, {7, 8, -1}, {8, 9, 10}, {10, 11, 12}, {12, 13, -1}};

bool inside(const Rect_3th& r) {
    const int mx = g_cur_mousex, my = g_cur_mousey;
    // Open borders as in valid_range, but g_chang_mouse_flag stays untouched.
    return r.w > 0 && r.h > 0 && r.x < mx && mx < r.x + r.w && r.y < my && my < r.y + r.h;
}

void blend_onto_work(NEXUS_SurfaceHandle* src, int sx, int sy, const Rect_3th& at) {
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(at.w), uint16_t(at.h), &g_surface_tbuf,
                     int16_t(at.x), int16_t(at.y), uint16_t(at.w), uint16_t(at.h), &g_surface_tbuf, int16_t(at.x),
                     int16_t(at.y), uint16_t(at.w), uint16_t(at.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}
}  // namespace

void page_arc_proc(int flag) {
    if (flag == 0) {
        Show_Logo_impl();
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        return;
    }
    // Read once: the global is volatile, and all tests below must see the same event.
    const int state = g_msflag;
    if (state == 0) return;
    int taken = -1;
    if ((state & 0xF) == 9 || (state & 0xF) == 8) {
        press_flag = (state & 0xF) == 9;
        for (int j = 0; j < 8 && taken < 0; ++j)
            if (inside(comm.arc[j].b)) taken = j;
    } else {
        // Any other event lights arc 0. A press or release outside all arcs leaves taken at -1
        // instead, which puts out whichever is lit.
        taken = 0;
    }
    for (int j = 0; j < 8; ++j) {
        const Rect_3th& r = comm.arc[j].a;
        if (j == taken && !comm.arc_lit[j]) {
            // arc_lit stays 0 without a picture, so the next event tries again.
            if (!comm.arc_image[j].surface) continue;
            blend_onto_work(&comm.arc_image[j].surface, 0, 0, r);
            comm.arc_lit[j] = 1;
        } else if (j != taken && comm.arc_lit[j]) {
            // The unlit strip of the ninth image, over the composition.
            KX20_Graphics2Dx(__FILE__, __LINE__, &comm.arc_image[8].surface, int16_t(r.x), 0, uint16_t(r.w),
                             uint16_t(r.h), &g_tmp_tbuf[0].surface, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                             uint16_t(r.h), &g_surface_tbuf, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h),
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
            comm.arc_lit[j] = 0;
        } else {
            continue;
        }
        int x = r.x, y = r.y, w = r.w, h = r.h;
        // The arc's picture has just been drawn over its buttons, so they go on top again and
        // widen the area to show.
        for (int b : kArcButtons[j]) {
            if (b < 0) continue;
            const Comm_Icons::Button& button = comm.button[b];
            if (button.image[0].surface) blend_onto_work(const_cast<NEXUS_SurfaceHandle*>(&button.image[0].surface), 0, 0, button.rect);
            update_windows(&x, &y, &w, &h, button.rect.x, button.rect.y, button.rect.w, button.rect.h);
        }
        // Joining the empty rectangle at 1280, 720 stretches the area to the screen's lower right
        // corner: {200, 600, 100, 80} becomes {200, 600, 1080, 120}.
        update_windows(&x, &y, &w, &h, 1280, 720, 0, 0);
        update_disp(x, y, std::min(w, 1280 - x), std::min(h, 720 - y));
    }
}

void mode_select_proc(int mode) { KX20_LOG(3, "mode_select_proc %d", mode); }
void mode_select_icon_blit() {}

void VGA_3th_show_str(const char* text) {
    if (g_time_out_3th >= 0 || !text || !g_text_scratch) return;
    const int width = str_to_buf(24, text, 0xFFFFFF00, 0xFFFFFFFF, '1');
    rect_set(&g_tip_rect_3th, 65, 170, width, 24);
    if (width > 0) {
        const Rect_3th at{65, 170, std::min(width, 1280 - 65), 24};
        blend_onto_work(&g_text_scratch->surface, 0, 0, at);
        update_disp(at.x, at.y, at.w, at.h);
    }
    // Starts even when the text had no width and nothing was drawn.
    g_time_out_3th = VGA_3th_Tip_Clock();  // the tip timer's clock
}
