// How a composed area of the work surface reaches the second display, with the
// pointer on top; the TV picture mirrored into the video window; the wait for
// the picture thread.
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "setup/setup.h"
#include "vga/vga.h"

std::atomic<int> g_cur_mousex{623}, g_cur_mousey{343};
std::atomic<int> g_chang_mouse_flag;
std::atomic<int> g_songlist_pic_flag{102};  // song page done
int16_t VGA_Pip_Position[4][4] = {
    {425, 7, 400, 225},   // classic main screen
    {904, 27, 339, 168},  // classic list screens
    {1052, 13, 38, 33},
    {847, 94, 358, 240},  // order page of the third-generation interface
};

namespace {

constexpr int kWidth = 1280, kHeight = 720, kPointer = 32;

// The work-surface pixels under the pointer, kept while the pointer is drawn.
void save_under_pointer(int mx, int my) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(mx), int16_t(my), kPointer, kPointer, nullptr, 0, 0,
                     0, 0, &g_mouse_surface_bak.surface, 0, 0, kPointer, kPointer, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

NEXUS_SurfaceHandle* pointer_picture() {
    return g_chang_mouse_flag == 1 ? &g_mouse_surface1.surface : &g_mouse_surface.surface;
}

// The pointer drawn over the work surface by its alpha; the surface keeps its alpha.
void blend_pointer(int mx, int my) {
    KX20_Graphics2Dx(__FILE__, __LINE__, pointer_picture(), 0, 0, kPointer, kPointer, &g_surface_tbuf, int16_t(mx),
                     int16_t(my), kPointer, kPointer, &g_surface_tbuf, int16_t(mx), int16_t(my), kPointer, kPointer,
                     KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

void restore_under_pointer(int mx, int my) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_mouse_surface_bak.surface, 0, 0, kPointer, kPointer, nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, int16_t(mx), int16_t(my), kPointer, kPointer, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void push(int x, int y, int w, int h) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), nullptr, 0,
                     0, 0, 0, &g_surface_VGA, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

// Push of a checked rectangle with the pointer drawn in and taken out again.
void push_with_pointer(int x, int y, int w, int h) {
    if (w == 0 || h == 0) return;  // an empty rectangle changes nothing on the display
    const int mx = g_cur_mousex, my = g_cur_mousey;  // one position for the whole update
    save_under_pointer(mx, my);
    blend_pointer(mx, my);
    push(x, y, w, h);
    restore_under_pointer(mx, my);
}

}  // namespace

void update_disp(int x, int y, int w, int h) {
    if (x < 0 || y < 0 || w < 0 || h < 0 || x + w > kWidth || y + h > kHeight) return;
    push_with_pointer(x, y, w, h);
}

void update_mouse_disp(int x, int y, int w, int h) {
    if (x < kPointer || y < kPointer || w < 0 || h < 0 || x + w > kWidth - kPointer || y + h > kHeight - kPointer)
        return;
    push_with_pointer(x - kPointer, y - kPointer, w + 2 * kPointer, h + 2 * kPointer);
}

int Disp_tv_vga() {
    if (!g_TVtoVGA_Fresh) return 0;
    if (g_pip_status == 2 || g_proc_drinks_flag) return 1;
    const int16_t* r;
    if (g_SetupData.VGA_BG != 2) {
        r = VGA_Pip_Position[g_pip_status == 1 ? 1 : 0];
    } else if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc && order_song.state == 2) {
        r = VGA_Pip_Position[3];
    } else {
        return 1;  // no window to show it in yet; the flag stays for a later turn
    }
    g_TVtoVGA_Fresh = 0;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_TV, 0, 0, 720, 480, nullptr, 0, 0, 0, 0, &g_surface_tbuf, r[0],
                     r[1], uint16_t(r[2]), uint16_t(r[3]), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    const int mx = g_cur_mousex, my = g_cur_mousey;
    save_under_pointer(mx, my);
    if (!g_SetupFlag)
        KX20_Graphics2Dx(__FILE__, __LINE__, pointer_picture(), 0, 0, kPointer, kPointer, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, int16_t(mx), int16_t(my), kPointer, kPointer, KX20_COLOUR_COPY,
                         KX20_ALPHA_COPY);
    push(r[0], r[1], r[2], r[3]);
    restore_under_pointer(mx, my);
    return 1;
}

int wait_for_pic_thread_action_end(int state) {
    for (int sleeps = 0;; ++sleeps) {
        if (g_songlist_pic_flag == state) return 0;
        if (sleeps == 100) return -1;
        Host_SleepMs(10);
    }
}
