// The song preview of the touch lists: the clip's window grows beside the
// touched row, can be dragged, docks in a right-hand corner to order the song,
// and its tip strip orders it or adds it to the favourites.
#include <stdlib.h>

#include "bdbg.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "vga/vga.h"

int g_preview_offsetx, g_preview_offsety, g_preview_slide_flag;
int g_preview_tipx, g_preview_tipy;
int g_preview_list_index = -1;

namespace {

void end_preview() {
    Preview_Exit();
    Disp_preview_tip(0);
    vga_3th_play_BG_video();
}

bool in_window(int x, int y) {
    const int px = g_preview_x, py = g_preview_y;
    return x > px && x < px + 400 && y > py && y < py + 225;
}

void place_window(int x, int y, int w, int h, int alpha) {
    if (!g_window_VGA_Preview) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
    ws.position = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    ws.alpha = uint8_t(alpha);
    const NEXUS_Error rc = NEXUS_VideoWindow_SetSettings(g_window_VGA_Preview, &ws);
    BDBG_ASSERT(!rc);
}

}  // namespace

void VGA_3th_Preview_Window_Visible(bool visible) {
    if (!g_window_VGA_Preview) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
    if (ws.visible == visible) return;
    ws.visible = visible;
    const NEXUS_Error rc = NEXUS_VideoWindow_SetSettings(g_window_VGA_Preview, &ws);
    BDBG_ASSERT(!rc);
}

namespace {

// The tip strip sits under the window, or above it when it grows upward.
void follow_tip() {
    g_preview_tipx = g_preview_x;
    g_preview_tipy = g_align == 1 ? g_preview_y - 52 : g_preview_y + 225;
}

}  // namespace

void vga_3th_preview_proc() {
    // 1. The favourites login opened from the tip strip runs alone.
    static bool login_open;
    if (KX20_CUR_PROC_MOUSE == VGA_3th_FavorLogin_Proc) {
        VGA_3th_FavorLogin_Proc();
        login_open = true;
        return;
    }
    if (login_open) {
        login_open = false;
        Disp_preview_tip(1);
        if (g_registration_flag == 1 && g_preview_list_index >= 0) VGA_3th_Collection_Add(g_preview_list_index);
        return;
    }
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    // 2. Over the service pop-up a press ends the preview.
    if (KX20_CUR_PROC_MOUSE == VGA_3th_FUWU_proc) {
        if (g_preview_width_step >= 80 && status == 9) {
            end_preview();
            press_flag = 1;
        }
        return;
    }
    // 3. Growth.
    const bool growing = g_preview_width_step < 80;
    if (growing) {
        if (g_preview_width_step == 0)
            g_preview_list_index = VGA_Current_Page * SONGS_PER_PAGE + (g_preview_song_index - 11);
        const uint32_t now = uint32_t(VGA_3th_Now_Ms());
        if (now - g_preview_time_out >= 6) {
            g_preview_time_out = now;
            g_preview_width_step = g_preview_width_step + 7;
            g_preview_alpha = g_preview_alpha + 20 > 255 ? 255 : g_preview_alpha + 20;
            int w = 327 + g_preview_width_step;
            if (w > 400) w = 400;
            const int h = w * 6 * 15 / 160;
            const int wy = g_align == 1 ? g_preview_y - h + 180 : int(g_preview_y);
            place_window(g_preview_x, wy, w, h, g_preview_alpha);
            follow_tip();
        }
    }
    if (!growing) {
        // 4. Press.
        if (status == 9) {
            if (!press_flag) {
                press_flag = 1;
                if (in_window(x, y)) {
                    g_save_mousex = x;
                    g_save_mousey = y;
                    g_preview_offsetx = x - g_preview_x;
                    g_preview_offsety = y - g_preview_y;
                    g_preview_slide_flag = 0;
                } else {
                    const int ty = g_preview_tipy;
                    const int tx = g_preview_tipx;
                    if (y > ty + 1 && y < ty + 51 && g_preview_list_index >= 0) {
                        if (x > tx && x < tx + 80) {
                            g_chang_mouse_flag = 1;
                            KX20_VGA_Select_Song_3th(g_preview_list_index, 1);
                        } else if (x > tx + 80 && x < tx + 176) {
                            g_chang_mouse_flag = 1;
                            KX20_VGA_Select_Song_3th(g_preview_list_index, 0);
                        } else if (x > tx + 176 && x < tx + 256) {
                            g_chang_mouse_flag = 1;
                            if (g_registration_flag) {
                                VGA_3th_Collection_Add(g_preview_list_index);
                            } else {
                                Disp_preview_tip(0);
                                VGA_3th_Preview_Window_Visible(false);  // the login panel shows in its place
                                // The previewed song's add waits for the login (a row of the page).
                                g_pop_index = g_preview_list_index - VGA_Current_Page * SONGS_PER_PAGE;
                                g_registration_flag_prev = 1;
                                VGA_3th_Init_FavorLogin(0);
                            }
                        }
                    }
                }
            } else if (g_save_mousex >= 0) {
                // Held inside the window: the window follows the finger.
                int nx = x - g_preview_offsetx, ny = y - g_preview_offsety;
                nx = nx < 4 ? 4 : nx > 876 ? 876 : nx;
                ny = ny < 4 ? 4 : ny > 491 ? 491 : ny;
                g_preview_x = nx;
                g_preview_y = ny;
                if (abs(x - g_save_mousex) > 32 || abs(y - g_save_mousey) > 32) g_preview_slide_flag = 1;
                place_window(nx, ny, 400, 225, g_preview_alpha);
                follow_tip();
            }
        } else if (status == 8) {
            // 5. Release: a tap on the window closes it; a release never orders.
            press_flag = 0;
            if (!g_preview_slide_flag && g_save_mousex >= 0 && in_window(x, y) &&
                in_window(g_save_mousex, g_save_mousey)) {
                end_preview();
            } else if (y > g_preview_tipy + 1 && y < g_preview_tipy + 51 && x > g_preview_tipx &&
                       x < g_preview_tipx + 256) {
                g_chang_mouse_flag = 1;
            }
            g_save_mousex = -1; g_save_mousey = -1;
        }
    }
    // 6. Right button: stop and go back.
    if (g_msflag == 10) {
        g_vga_preview_flag = 2;
        // Bounded: a player that never answers must not hang the interface.
        for (int i = 0; i < 2000 && g_vga_preview_flag == 2; ++i) Host_SleepMs(1);
        press_flag = 1;
        g_msflag = 0;
        vga_3th_play_BG_video();
        if (KX20_ESC_PROC) KX20_ESC_PROC(1);
        return;
    }
    // 7. Docking on a quiet turn.
    if (status == 0 && g_msflag == 0 && g_preview_x >= 851 && g_save_mousex < 0) {
        int nx = g_preview_x, ny = g_preview_y;
        if (nx < 880) ++nx;
        if (ny > 250) ny = ny + 3 > 465 ? 465 : ny + 3;
        else ny = ny - 3 < 20 ? 20 : ny - 3;
        g_preview_x = nx;
        g_preview_y = ny;
        place_window(nx, ny, 400, 225, g_preview_alpha);
        follow_tip();
        if (nx == 880 && (ny == 20 || ny == 465)) {
            const int index = g_preview_list_index;
            end_preview();
            if (index >= 0) KX20_VGA_Select_Song_3th(index, ny < 251 ? 1 : 0);
        }
    }
}
