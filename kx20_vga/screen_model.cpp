// Screen model of the third-generation interface and its per-turn dispatcher.
#include <stdio.h>
#include <stdlib.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Runs one turn of the touch interface. Proc_VGA_3th puts its input into globals, then full
// screen, the release that follows it and the video preview may each end the turn early. Otherwise
// the installed touch handler runs, then the per-turn procedure, and common_tail draws what the
// screens share. The file-level state carries presses and countdowns from one turn to the next,
// and VGA_3th_Reset_Dispatch_State puts it back to its starting values.
volatile int g_tpflag, g_keyflag;

bool IsMouse_Left_Button_Press(int s) { return (s & 0xF) == 9; }
bool IsMouse_Left_Button_Release(int s) { return (s & 0xF) == 8; }
bool IsMouse_Right_Button_Press(int s) { return (s & 0xF) == 10; }
// A right press counts as a move here: 10 is positive and its low bits are neither 9 nor 8. Zero
// and negative states never do.
bool IsMouse_Move(int s) { return s > 0 && (s & 0xF) != 9 && (s & 0xF) != 8; }

void vga_3th_void() { Host_SleepMs(1); }

namespace {
// Dispatcher state across turns.
int touch_bak, touch_cnt;
// Stays 1 from leaving full screen until the next left release; mouse_x and mouse_y hold where the
// press in between began.
int from_full_screen, mouse_x = -1, mouse_y = -1;
// Go-back icon state.
int click_state = -1, click = -1, back_hili;

void leave_full_screen() {
    DataX = int16_t(0xFFFF);
    DataY = int16_t(0xFFFF);
    if (DataFlag1) {
        DataFlag2 = 0;
        DataFlag1 = 0;
        DataFlag = 0;
    }
    g_pip_status = g_pip_mode_back.load();
    KX20_Set_Pip_Position(89, 633, 106, 80, 0);
    vga_3th_reset_pip(1);
    Touch_Forget_Full_Screen_Input();
    printf("FULL SCREEN to PIP =============================\n");
    pip_open_flag = 0;
    update_disp(0, 0, 1280, 720);
    from_full_screen = 1;
}

// The pointer is drawn over the screen unless a 3D effect owns the display.
void pointer_if_idle() {
    if (g_tpflag != 0 && render_3d_on == 0 && (frame_count == -3 || render_mode == 10) &&
        KX20_CUR_PROC_MOUSE != VGA_3th_Tese_Proc)
        KX20_show_mouse();
}

void common_tail() {
    if (g_SetupData.VGA_BG != 2) return;
    pointer_if_idle();
    // With the special page as its own backup handler, Screen_Restore_Handler would change
    // nothing, so the main page's handler goes in before the page is opened again.
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Tese_Proc && KX20_CUR_PROC_MOUSE_bak == VGA_3th_Tese_Proc &&
        render_mode == 4 && render_3d_on == 0 && frame_count == -3) {
        Screen_Set_Beneath_Handler(vga_3th_proc_main_mouse);
        VGA_3th_Init_Tese(0);
        Change_Render_Mode(4);
        g_SpecialPage_3Dflag = 1;
    }
    if (!g_fuwu_adv_disp) vga_3th_timer_main();
    Draw_Song_Progress();
    kx20_songlist_proc();
    if (!g_fuwu_adv_disp) vga_3th_common();
    VGA_DrawLogoAnimation();
    // Cleared after the turn's handlers and drawing, which can therefore still see it; a turn that
    // ends before this point leaves it as it was.
    g_song_change = 0;
}
}  // namespace

void VGA_3th_Reset_Dispatch_State() {
    touch_bak = touch_cnt = 0;
    from_full_screen = 0;
    mouse_x = mouse_y = -1;
    click_state = -1;
    click = -1;
    back_hili = 0;
}

void norvo_show_goback_icon(int state) {
    if (singer.back_count < 1) return;
    const Rect_3th r = singer.back.a;
    VGA_Surface* pic = &singer.back_image[state ? 1 : 0];
    if (!pic->surface) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, 0, 0, r.w, r.h, &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h,
                     &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

void Singer_other_proc() {
    if (singer.back_count < 1) return;
    const Rect_3th r = singer.back.a;
    // The touch area reaches 15 pixels above the icon and keeps its bottom edge: y 600 and h 40
    // give 585 to 640.
    const bool inside = valid_range(r.x, r.y - 15, r.w, r.h + 15) != 0;
    const int s = g_msflag & 0xF;
    if (s == 9 && click_state == -1) {
        if (inside) {
            g_chang_mouse_flag = 1;
            click_state = 0;
            click = 0;
        }
    } else if (s == 8 && click_state == 0) {
        if (inside) {
            click_state = -1;
            press_flag = 1;
            g_chang_mouse_flag = 1;
            back_hili = 0;
            if (KX20_ESC_PROC) KX20_ESC_PROC(1);
        }
    } else if (inside) {
        if (!back_hili) {
            back_hili = 1;
            norvo_show_goback_icon(1);
            update_disp(r.x, r.y, r.w, r.h);
        }
        g_chang_mouse_flag = 1;
    } else if (back_hili) {
        back_hili = 0;
        norvo_show_goback_icon(0);
        update_disp(r.x, r.y, r.w, r.h);
    }
}

void Proc_VGA_3th(int tpflag, int msflag, int key) {
    g_keyflag = key;
    g_tpflag = tpflag;
    g_msflag = msflag;
    g_vga_picture_index = 1;

    // The main page keeps neither the singer page's pictures nor the search panels' packs.
    const bool main_page = KX20_CUR_INIT_PROC == vga_3th_init_main;
    if ((main_page || KX20_CUR_INIT_PROC == VGA_3th_Init_Singer_Song_List) && g_SingerBase_Surface.surface) {
        norvo_vga_3th_SingerPicture_Surface(1);
        norvo_vga_3th_g_SingerBase_Surface(1);
    }
    if (main_page && search.method_icon[0].surface) {
        vga_3th_read_search_icon(1);
        norvo_vga_3th_read_singer_search_icon(1);
    }

    if (tpflag == 1) {
        touch_bak = 1;
        touch_cnt = 0;
    } else if (tpflag == 0 && touch_bak == 1 && press_flag) {
        // The first turn without a touch counts 1 and the 21st clears press_flag; a new touch
        // starts the count again.
        if (++touch_cnt >= 21) {
            press_flag = 0;
            touch_bak = 0;
        }
    }

    if (g_pip_status == 2) {
        // Bits 0 and 3 must both be set, so 9 and 11 pass but 8 and 10 do not. The turn ends here
        // either way, and no screen handler runs.
        if ((msflag & 9) == 9 || DataFlag) leave_full_screen();
        return;
    }
    if (from_full_screen == 1) {
        if ((msflag & 0xF) == 9) {
            mouse_x = g_cur_mousex;
            mouse_y = g_cur_mousey;
            return;
        }
        if ((msflag & 0xF) == 8) {
            from_full_screen = 0;
            // A press at (100, 200) released at (104, 197) moved at most 4 pixels on each axis and
            // is swallowed; released at x 105, it goes on to the screen.
            if (abs(g_cur_mousex - mouse_x) <= 4 && abs(g_cur_mousey - mouse_y) <= 4) {
                mouse_x = mouse_y = -1;
                return;
            }
        }
    }

    if (tpflag != 0 && msflag == 10 && g_BG_play_flag != 0) {
        if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc && order_song.state == 2) vga_3th_reset_pip(1);
        // May change the current screen, so the tests and handlers below already work on the one
        // gone back to.
        if (g_registration_flag_prev != 1 && KX20_ESC_PROC) KX20_ESC_PROC(1);
    }

    if (g_BG_play_flag != 0 && g_vga_preview_flag == 3) {
        if (KX20_CUR_INIT_PROC == vga_3th_init_main) vga_3th_resume_BG();
    } else if (g_BG_play_flag == 0 && g_vga_preview_flag == 3) {
        vga_3th_preview_proc();
        // common_tail waits until g_preview_width_step is 80 or more and g_registration_flag_prev
        // is not 1; the screen's own handlers are skipped in both cases.
        if (!(g_registration_flag_prev != 1 && g_preview_width_step >= 80)) {
            Draw_Song_Progress();
            if (tpflag != 0) KX20_show_mouse();
            return;
        }
        common_tail();
        return;
    } else if (g_second_decoder_start) {
        if (KX20_CUR_INIT_PROC == vga_3th_init_main) vga_3th_resume_BG();
    } else if (KX20_CUR_INIT_PROC != VGA_3th_CHANGJING_init && g_play_mp3_flag != 1) {
        g_BG_save_flag = 0;
        vga_3th_play_BG_video();
    }

    if (comm_state.vol_bar_shown != 1) {
        // The touch handler may install another screen; KX20_CUR_PROC is read after it, so the new
        // screen's procedure runs in the same turn.
        if (KX20_CUR_PROC_MOUSE) KX20_CUR_PROC_MOUSE.load()();
        if (KX20_CUR_PROC) KX20_CUR_PROC();
    }
    common_tail();
}
