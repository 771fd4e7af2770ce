// Per-turn touch and mouse driver: this turn's touch sample or mouse packet
// becomes one pointer position and state for the current interface.
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host_port.h"
#include "tv/tv.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/screen_3th.h"
#include "network/network.h"
#include "player/player.h"
#include "player/playlist.h"
#include "vga/vga.h"

uint8_t mdata[3];
volatile int g_old_cur_mousex, g_old_cur_mousey;
uint64_t g_time_mouse_auto_chang_to_fullscreen, g_time_bg_to;
volatile int g_item_range, g_slide_area_flag;
std::atomic<int> g_needed_reshow_inquery;

uint64_t VGA_3th_Now_Ms() {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000;
}

// The last-input time is kept as two words, low word first.
uint64_t Get_Time_Mouse() { return uint64_t(g_time_mouse[0]) | (uint64_t(g_time_mouse[1]) << 32); }
void Set_Time_Mouse(uint64_t ms) {
    g_time_mouse[0] = uint32_t(ms);
    g_time_mouse[1] = uint32_t(ms >> 32);
}

namespace {
// One axis: raw sample scaled to 16.16, normal or mirrored from the far edge.
void map_axis(int sample, int offset, int scale, bool mirrored, int extent, volatile int* out) {
    const int64_t raw = int64_t(sample) * 65536;
    if (raw < offset || scale == 0) return;
    *out = mirrored ? int(extent + (int64_t(offset) - raw) / scale) : int((raw - offset) / scale);
}

void input_time_stamps() {
    const uint64_t now = VGA_3th_Now_Ms();
    Set_Time_Mouse(now);
    g_time_mouse_auto_chang_to_fullscreen = now;
    g_time_bg_to = now;
}

void save_old_position() {
    g_old_cur_mousex = g_cur_mousex;
    g_old_cur_mousey = g_cur_mousey;
}

void reset_item_state() {
    g_chang_mouse_flag = 0;
    g_item_range = 0;
    g_slide_area_flag = 0;
}

int clampi(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

bool third_generation() { return g_SetupData.VGA_BG == 2; }
}  // namespace

void Touch_Map_Sample(int raw_x, int raw_y, int* x, int* y) {
    if (Rs232_touch_type1 == 2 && Rs232_touch_type == 2) {
        *x = int(int64_t(raw_x) * 128000 / 409600);
        *y = int(int64_t(raw_y) * 72000 / 409600);
        return;
    }
    volatile int vx = *x, vy = *y;
    map_axis(raw_x, Rs232_touch_x, Rs232_touch_x_x, Rs232_touch_type1 != 0, 1280, &vx);
    map_axis(raw_y, Rs232_touch_y, Rs232_touch_y_y, Rs232_touch_type != 0, 720, &vy);
    *x = vx;
    *y = vy;
}

void kx20_proc_mouse() {
    memcpy(mdata, (const void*)Box_Mouse, 3);
    memset((void*)Box_Mouse, 0, 3);

    // Video-only mode: the second display only shows the video.
    if (g_basic_setting.byte17 == 0) {
        if (g_pip_status != 2) {
            const int before = g_pip_status;  // the window placement sets the status itself
            KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
            g_pip_mode_back = before;
            g_pip_status = 2;
        }
        return;
    }

    int kind = 0;
    const bool skip = Get_Time_Mouse() == 0 || g_pip_status == 2;
    if (!skip) {
        if (uint16_t(DataX) != 0xFFFF && uint16_t(DataY) != 0xFFFF && g_basic_setting.peripheral_device != '0') {
            input_time_stamps();
            reset_item_state();
            save_old_position();
            int x = g_cur_mousex, y = g_cur_mousey;
            Touch_Map_Sample(uint16_t(DataX), uint16_t(DataY), &x, &y);
            DataX = int16_t(0xFFFF);
            DataY = int16_t(0xFFFF);
            if (DataFlag2) {
                mdata[0] = 8;
                DataFlag2 = 0;
            } else {
                mdata[0] = 9;
            }
            g_cur_mousex = clampi(x, 0, 1248);
            g_cur_mousey = clampi(y, 0, 688);
            kind = 1;
        } else if (mdata[0] >= 8 && mdata[0] <= 240) {
            input_time_stamps();
            if (mdata[0] == 92 && mdata[1] == 0) {
                if (mdata[2] == 0xFF) Box_Key_Borad = 178;
                else if (mdata[2] == 1) Box_Key_Borad = 181;
                if (g_vga_preview_flag == 3 && !third_generation()) Box_Key_Borad = 0;
                else if (KX20_CUR_PROC) KX20_CUR_PROC();
                mdata[0] = 0;
            } else {
                save_old_position();
                const int dx = int8_t(mdata[1]), dy = int8_t(mdata[2]);
                int x = g_cur_mousex, y = g_cur_mousey;
                if (mdata[1] != 0) {
                    if (mdata[0] & 0x10) x = clampi(x - ((-dx) & 0x7F), 0, 1247);
                    else x = clampi(x + (dx & 0x7F), 0, 1247);
                }
                if (mdata[2] != 0) {
                    if (mdata[0] & 0x20) y = clampi(y + ((-dy) & 0x7F), 0, 687);
                    else y = clampi(y - (dy & 0x7F), 0, 687);
                }
                g_cur_mousex = x;
                g_cur_mousey = y;
                reset_item_state();
                kind = 2;
            }
        }
    }

    if (!third_generation()) {
        Touch_Classic_Turn(kind);
        return;
    }
    if (kind != 0) {
        Proc_VGA_3th(kind, mdata[0], Box_Key_Borad);
        return;
    }
    Proc_VGA_3th(0, mdata[0], Box_Key_Borad);
    // Cleared before the redraw: a request made meanwhile is served next turn.
    if (g_pip_status != 2 && g_needed_reshow_inquery.exchange(0) == 1) {
        // Not under the play-list lock: the redraw reads the ring under it itself.
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc || KX20_CUR_PROC_MOUSE == VGA_3th_Favor_Proc)
            VGA_3th_Update_PlayList();
        VGA_3th_Update_SongCount();
        VGA_3th_Serve_Random_Button();
    }
    Cloud_Down_Quiet_Turn();
    if (!g_proc_drinks_flag) Disp_tv_vga();
}
