// Shared steps of the classic screens' tests.
#pragma once

#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace ctest_classic {

// One driver turn's hit-test at x, y: the turn's hit result cleared, then the handler.
inline void Hit(void (*mouse)(), int x, int y) {
    g_item_range = 0;
    g_item_index = -1;
    g_chang_mouse_flag = 0;
    g_slide_area_flag = 0;
    g_cur_mousex = x;
    g_cur_mousey = y;
    mouse();
}

// No screen installed, and no leave-main transition due.
inline void ForgetScreens() {
    g_entry_or_leave_main_flag = 0;
    KX20_CUR_PROC_MOUSE = nullptr;
    KX20_CUR_PROC = nullptr;
    KX20_ESC_PROC = nullptr;
    KX20_CUR_INIT_PROC = nullptr;
}

}  // namespace ctest_classic
