// Shared steps of the classic screens' tests.
#pragma once

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "vga/classic.h"
#include "player/player.h"
#include "tv/tv.h"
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

// The classic driver ready for touches: an uncalibrated touch screen as the
// peripheral, no background video, its state reset and the input times now.
inline void DriverUp() {
    g_SetupData.VGA_BG = 1;
    g_basic_setting.byte17 = 1;
    g_basic_setting.peripheral_device = '1';
    g_basic_setting.bg_video_clock = 0;
    Rs232_touch_type1 = 2;
    Rs232_touch_type = 2;
    Touch_Classic_Reset();
    Set_Time_Mouse(VGA_3th_Now_Ms());
    g_time_mouse_auto_chang_to_fullscreen = VGA_3th_Now_Ms();
    g_time_bg_to = VGA_3th_Now_Ms();
}

// One driver turn with a touch at screen (x, y), both axes uncalibrated.
inline void Touch(int x, int y, bool lifted = false) {
    DataX = int16_t((x * 4096 + 4095) / 1280);
    DataY = int16_t((y * 4096 + 4095) / 720);
    DataFlag2 = lifted ? 1 : 0;
    kx20_proc_mouse();
}

}  // namespace ctest_classic
