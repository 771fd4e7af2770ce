// The classic interface's half of the per-turn touch driver: the press,
// slide and release of this turn's point, then the interface's timers and
// animations (preview window, bar icon frames, idle rotation, automatic full
// screen, background video).
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Runs one turn of the classic interface: input first, if there was any, then the timed work that
// goes on regardless. A held touch passes through press() on every turn; the first sample latches
// the item, the slide area and the start point in the _bak and save variables, and later samples
// are measured against them. release() compares the final state with the latched one to choose
// between slide, preview drag and tap, then clears the latches, without which the next press would
// not be recorded. The preview is driven by small state flags shared with the player and the list
// screens.
volatile int g_slide_flag = -1, g_item_index, g_item_index_bak = -1, g_item_range_bak = -1;
volatile int g_mouse_release_flag, g_slide_area_flag_bak = -1;
volatile int g_mouse_move_dist, g_begin_slide_start_x, g_begin_slide_flag, g_First_direction;
volatile int g_collection_tmp_index, g_registration_mode, g_singer_change;
volatile int g_other_pop_flag;
volatile uint32_t g_drinks_tip_time_out;
uint64_t g_Slid_time_start;

// Discards pending mouse bytes and restarts both idle clocks, so the touch that ended full screen
// neither acts on the screen behind it nor leaves the interface counting as idle. The preview
// window's inputs are removed before it is closed, and the pointer is cleared so that it is not
// closed twice.
void Touch_Forget_Full_Screen_Input() {
    memset(mdata, 0, sizeof mdata);
    memset((void*)Box_Mouse, 0, 3);
    const uint64_t now = VGA_3th_Now_Ms();
    Set_Time_Mouse(now);
    g_time_mouse_auto_chang_to_fullscreen = now;
    if (pip_open_flag == 1 && g_window_VGA_Preview) {
        NEXUS_VideoWindow_RemoveAllInputs(g_window_VGA_Preview);
        NEXUS_VideoWindow_Close(g_window_VGA_Preview);
        g_window_VGA_Preview = nullptr;
    }
}

// Maps the drag's length to a speed in steps of 12: 100 gives 124, 17 gives 40, and anything up to
// 16 gives 16. The result is capped at 484.
int Classic_Slide_Speed(int start_x) {
    const int d = std::max(16, start_x);
    return d > 16 ? std::min(484, (d - 16) / 12 * 12 + 40) : d;
}

namespace {

bool g_flag;                      // an input was seen; until then the classic main screen is installed
bool g_bg_disarmed;               // the background video was started for the last input
uint64_t g_bg_disarmed_for;       // the input time it was started for
uint64_t g_last_effect_ms, g_last_growth_ms;

uint64_t now_ms() { return VGA_3th_Now_Ms(); }

// Stop request to the player; a player that does not answer counts as stopped.
void stop_preview() {
    g_vga_preview_flag = 2;
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}

// True only with the list picture on show, the window's growth finished and the player reporting a
// running preview; the buttons below the preview count only then.
bool list_preview_plays() { return g_vga_picture_index == 3 && g_proc_preview_flag == 0 && g_vga_preview_flag == 3; }

// ---- Input steps ----------------------------------------------------------------
void press(int x, int y) {
    g_preview_offsetx = x - g_preview_x;
    g_preview_offsety = y - g_preview_y;
    g_mouse_release_flag = 1;
    // Both at -1 means no item is latched yet, so only the first sample of a press sets them. A
    // press that begins on no item stores -2, which keeps it from being latched later as the
    // finger wanders onto one.
    if (g_item_index_bak == -1 && g_item_range_bak == -1) {
        if (g_item_range != 0) {
            g_item_index_bak = g_item_index;
            g_item_range_bak = g_item_range;
            if (KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse && g_item_index >= 0 && g_item_index <= 8)
                Inquery_Slid(1, 0);
        } else {
            g_item_index_bak = -2; g_item_range_bak = -2;
        }
    }
    if (g_slide_area_flag == 0) return;
    // First sample inside a slide area: it fixes the point and time from which the drag's distance
    // and speed are taken.
    if (g_slide_area_flag_bak == -1) {
        g_slide_area_flag_bak = g_slide_area_flag;
        g_save_mousex = x;
        g_save_mousey = y;
        g_Slid_time_start = now_ms();
        return;
    }
    // Samples in another slide area, on the page bar or during a playing preview do not move the
    // page.
    if (g_slide_area_flag_bak != g_slide_area_flag || g_page_bar_flag || g_vga_preview_flag == 3) return;
    const int dx = g_save_mousex - x, dy = g_save_mousey - y;
    // Keeps the greatest distance reached, not the present one. A finger that goes 45 pixels out
    // and comes back is still a slide; exactly 40 is still a tap.
    g_mouse_move_dist = std::max({int(g_mouse_move_dist), abs(dx), abs(dy)});
    if (g_mouse_move_dist <= 40) return;
    g_slide_flag = 1;
    g_begin_slide_start_x = abs(dx);
    if (KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Main_Mouse) {
        if (g_First_mode_index != 0) {
            First_Pos_index = First_Pos_index + (x - g_save_mousex) / 30;
        } else {
            // One picture for every 30 pixels, counted from the start point; moving left raises
            // the index. The loops bring it back into range after a long drag.
            int index = g_pic_name_index + dx / 30;
            while (index < 0) index += 249;
            while (index > 249) index -= 249;
            g_pic_name_index = index;
            KX20_Rotation_Main(0, 0, 0);
        }
        g_slide_area_flag = 0;
        g_First_direction = dx > 30 ? -1 : 1;
    }
    if (KX20_CUR_PROC == KX20_VGA_Proc_Singer1) Singer_Song_slide(0, x - g_save_mousex, y - g_save_mousey, 0, 0);
    else if (KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse) Inquery_Slid(2, 0);
    else if (KX20_CUR_PROC_MOUSE != KX20_VGA_Proc_Main_Mouse)
        Singer_Song_slide(1, x - g_save_mousex, y - g_save_mousey, 0, 0);
}

void right_button() {
    // Ignored without a way back, during a slide or while DataIndex is not 0.
    if (!KX20_ESC_PROC || g_begin_slide_flag || g_DataIndex != 0) {
        printf("KX20_ESC_PROC IS NULL,DO NOTHING\n");
        return;
    }
    // Must precede the escape, while the flying rows still belong to the installed screen.
    Song_Select_Move_Proc(1);
    KX20_ESC_PROC(1);
}

void preview_buttons(int x, int y) {
    const int tx = g_preview_tipx;
    // The band touched is 51 pixels high and starts 40 higher when the tip lies above the preview.
    const int ty = g_preview_tipy - (g_preview_tipy < g_preview_y ? 40 : 0);
    if (y < ty || y >= ty + 51) return;
    // The entry is the row plus 11. A plain order wants the row itself, hence the subtraction,
    // while a play-next order takes the entry as it is because KX20_VGA_Select_Song subtracts 11
    // for that kind.
    const int entry = g_preview_song_index;
    const bool ordered = KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse;
    // Three buttons side by side: order at 1 to 79, play next at 81 to 175, favourite at 177 to
    // 255. On the ordered list only the first one responds.
    if (x >= tx + 1 && x <= tx + 79) {
        Disp_preview_tip(0);
        if (ordered) {
            if (g_item_index == entry) KX20_VGA_Proc_Inquery_Song(entry - 11, 0);
        } else {
            KX20_VGA_Select_Song(entry - 11, 0);
            Song_Select_Move_Proc(0);
        }
        Disp_preview_tip(1);
    } else if (x >= tx + 81 && x <= tx + 175 && !ordered) {
        Disp_preview_tip(0);
        KX20_VGA_Select_Song(entry, 1);
        g_vga_preview_flag = 3;
        Song_Select_Move_Proc(0);
        Disp_preview_tip(1);
    } else if (x >= tx + 177 && x <= tx + 255 && !ordered && KX20_CUR_PROC_MOUSE != KX20_VGA_Proc_Collection) {
        Disp_preview_tip(0);
        // Page 2 with entry 14 gives 2 * 9 + 3 = 21, the same numbering the lists use.
        const int row = VGA_Current_Page * 9 + entry - 11;
        // The song buffer's index of the row: what an add takes, now or after the login.
        const int song = row >= 0 && row < SEARCH_RESULT_MAX ? search_song_result[row] : -1;
        if (g_registration_flag) {
            if (song >= 0) KX20_VGA_Collection_Add(song);
            Disp_preview_tip(1);
        } else if (song >= 0) {
            g_collection_tmp_index = song;
            g_registration_mode = 1;
            // The preview is closed before the collection screen replaces the list it belongs to.
            Preview_Exit();
            KX20_VGA_Init_Collection(0);
        }
    }
}

void release(int x, int y) {
    printf("release mouse\n");
    if (g_slide_flag == 1 && g_slide_area_flag_bak > 0 && g_vga_preview_flag != 3) {
        const int d = Classic_Slide_Speed(g_begin_slide_start_x);
        // Provisional direction; the glide replaces it with that of the drag's longer axis, except
        // on an empty list, where it returns before doing so.
        g_begin_slide_flag = x < g_save_mousex ? 2 : 1;
        kx20_vga_slide(d);
        g_begin_slide_flag = 0;
        g_begin_slide_start_x = 0;
        Host_SleepUs(10);
        // The samples of the finger's slide are stale: drain at most the ring's worth.
        for (int i = 0; i < TOUCH_RING_SIZE && (uint16_t(DataX) != 0xFFFF || uint16_t(DataY) != 0xFFFF); ++i)
            KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    } else if (g_preview_slide_flag) {
        // Letting the preview go at x = 401 or beyond sends it on to the video window by itself;
        // further left it stays where it was dropped.
        if (g_preview_x >= 401) g_preview_needed_auto_slide = 1;
    } else {
        printf("dian ji %d\n", int(g_mouse_move_dist));
        // A tap counts only if the finger leaves the same item of the same range it came down on.
        // Sliding off an item before release therefore cancels it.
        const bool same = g_item_index_bak == g_item_index && g_item_range_bak == g_item_range && !g_begin_slide_flag &&
                          g_item_range != 0;
        if (same || g_page_bar_flag) {
            if (g_item_range == 3 && !g_page_bar_flag) KX20_Proc_Common();
            if (g_page_bar_flag) {
                g_page_bar_flag = 0;
                const bool ordered = KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse;
                // A page bar touch is passed to the screen's own handler as a fixed item: 75 in
                // range 2, or 49 in range 1 on the ordered list.
                g_item_range = ordered ? 1 : 2;
                g_item_index = ordered ? 49 : 75;
            }
            if (KX20_CUR_PROC) KX20_CUR_PROC();
        }
        // Tested after the screen's handler has run, because that may have ended the preview or
        // changed the screen.
        if (list_preview_plays()) preview_buttons(x, y);
    }
    if (g_stroke_flag == 1) g_stroke_flag = 2;
    // Reached by all three endings, so each new press starts with nothing latched.
    g_item_index_bak = -1; g_item_range_bak = -1;
    g_save_mousex = -1; g_save_mousey = -1;
    g_slide_area_flag_bak = -1;
    g_mouse_release_flag = 0;
    g_preview_slide_flag = 0;
    g_slide_flag = -1;
    g_mouse_move_dist = 0;
}

void input_steps() {
    // The common items are tested first, and the screen's own test runs only if they left the
    // range at 0. The common test is skipped while a slide is under way, so the finger crossing
    // the bar does not pick an icon.
    if (!g_page_bar_flag && g_slide_flag == -1 && !g_proc_drinks_flag) KX20_Proc_Common_Mouse();
    if (KX20_CUR_PROC_MOUSE && g_item_range == 0) KX20_CUR_PROC_MOUSE.load()();
    KX20_show_mouse();
    const int x = g_cur_mousex, y = g_cur_mousey;
    // Bits 0 and 3 together are a held press; 10 lacks bit 0 and is the right button. Any other
    // value ends a press that was begun, and without one it does nothing.
    if ((mdata[0] & 9) == 9) press(x, y);
    else if (mdata[0] == 10) right_button();
    else if (g_mouse_release_flag) release(x, y);
    mdata[0] = 0;
}

// ---- Every-turn steps --------------------------------------------------------------
void auto_slide_preview() {
    const int16_t* r = VGA_Pip_Position[std::clamp(int(g_pip_status), 0, 3)];
    int x = g_preview_x, y = g_preview_y;
    const int dx = abs(r[0] - x), dy = abs(r[1] - y);
    if (dy < dx) {
        x += 6;
        y += dx ? dy * 5 / dx : 0;
    } else {
        y -= 5;
        x += dy ? dx * 5 / dy : 0;
    }
    // Keeps a 400 x 225 window 4 pixels inside a 1280 x 720 screen: 1280 - 400 - 4 = 876 and 720 -
    // 225 - 4 = 491.
    x = std::clamp(x, 4, 876);
    y = std::clamp(y, 4, 491);
    g_preview_x = x;
    g_preview_y = y;
    Classic_Place_Preview(x, y, 400, 225, 255);
    Disp_preview_tip(2);
    // Until the window is near the target's corner each turn makes one move and returns; the code
    // below runs once, on arrival.
    if (x + 29 < r[0] || y - 19 > r[1]) return;
    // Reached the video window: shrink into it, then order the song to play next.
    int w = std::min(400, 320 + int(g_preview_width_step)), alpha = 192;
    while (w >= 312) {
        // The height follows the width at 16:9, so 320 gives 180. Opacity falls by 8 a pass and
        // drops to 79 once it would go below 127.
        Classic_Place_Preview(x, y, w, w * 90 / 160, alpha);
        w -= 10;
        alpha -= 8;
        if (alpha < 127) alpha = 79;
        Host_SleepUs(1);
    }
    g_preview_needed_auto_slide = 0;
    // The player is asked to stop before the order is made, so the preview is no longer running
    // when the song enters the list.
    stop_preview();
    const int entry = g_preview_song_index;
    if (KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Inquery_Mouse) {
        KX20_VGA_Proc_Inquery_Song(entry - 11, 0);
        SendIR(95);
    } else {
        if (PlayList_IsFull()) {
            SendIR(95);
            // Waits at most 900 ms for a place to come free. If none does, the order itself shows
            // the full-list tip.
            for (int i = 0; i < 9 && PlayList_IsFull(); ++i) Host_SleepMs(100);
        }
        // With the flag at 3, order() treats this as cutting a preview: it adds the song without a
        // cut and sends code 95 itself. The flag then returns to 0, as the player has already been
        // stopped.
        g_vga_preview_flag = 3;
        KX20_VGA_Select_Song(entry, 1);
        g_vga_preview_flag = 0;
    }
}

// Each icon counts down its own frames, at least 90 ms apart: a count of 5 shows 4.png, the next
// pass 3.png, and after 0.png the count is 0 and the icon rests.
void bar_icon_frames() {
    if (g_pip_status == 2) return;
    const uint64_t now = now_ms();
    if (now - g_last_effect_ms < 90) return;
    bool any = false;
    for (int i = 0; i < 10; ++i) {
        if (g_mouse_effect[i] == 0) continue;
        any = true;
        char path[256];
        const int set = VGA_Skin_Number(), frame = g_mouse_effect[i] - 1;
        // Icons 1 and 3 have a second set of frames for when their flag is 0: icon 1 then reads
        // from ico11 and icon 3 from ico33.
        if (i == 1 && g_paused_flag == 0) snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/ico1%d/%d.png", set, i, frame);
        else if (i == 3 && MuteFlag == 0) snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/ico3%d/%d.png", set, i, frame);
        else snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/ico%d/%d.png", set, i, frame);
        VGA_Surface& icon = g_common_ico[i];
        const long got = VGA_Read_Raw(&icon, path, 80 * 80 * 4);
        // A file shorter than 25600 bytes would leave part of another frame in the icon, so the
        // whole icon is filled with 0xFF instead.
        if (got >= 0 && got < 80 * 80 * 4 && icon.mem.buffer) {
            memset(icon.mem.buffer, 0xFF, icon.mem.bufferSize);
            NEXUS_Surface_Flush(icon.surface);
        }
        const int16_t* r = common_bar[i];
        const int kind = std::clamp(int(g_vga_picture_index), 1, 3);
        // Blends onto the kept background of the picture on show, not onto the last frame, so the
        // frames do not pile up on each other.
        KX20_Graphics2Dx(__FILE__, __LINE__, &icon.surface, 0, 0, 80, 80, &g_tmp_tbuf[1 + kind].surface, r[0], r[1],
                         uint16_t(r[2]), uint16_t(r[3]), &g_surface_tbuf, r[0], r[1], uint16_t(r[2]), uint16_t(r[3]),
                         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(r[0], r[1], r[2], r[3]);
        g_mouse_effect[i] = g_mouse_effect[i] - 1;
        if (g_mouse_effect[i] == 0) g_mouse_effect_time_out[i] = 0;
    }
    // Moves on only when something was drawn, so after a pause the first frame of a new effect
    // need not wait.
    if (any) g_last_effect_ms = now;
}

// Follows the preview flag: 2 closes the preview, 1 grows it by a step at least 5 ms after the
// last, and 0 means it has its full size.
void preview_growth() {
    if (g_proc_preview_flag == 2) {
        Preview_Exit();
        return;
    }
    if (g_proc_preview_flag != 1) return;
    const uint64_t now = now_ms();
    if (now - g_last_growth_ms < 5) return;
    g_last_growth_ms = now;
    int w = std::min(400, std::max(327, 327 + int(g_preview_width_step)));
    int alpha = std::min(255, int(g_preview_alpha) + 10);
    // Stored as the excess over 327, so it ends at 73. From 0 the width is full after 11 steps of
    // 7.
    g_preview_width_step = std::min(400, w + 7) - 327;
    w = 327 + g_preview_width_step;
    const int h = w == 400 ? 225 : w * 90 / 160;
    // With g_align set the lower edge stays 180 below g_preview_y and the window grows upwards;
    // otherwise the top edge stays fixed.
    const int y = g_align ? g_preview_y + 180 - h : int(g_preview_y);
    Classic_Place_Preview(g_preview_x, y, w, h, alpha);
    g_preview_alpha = alpha;
    // Opacity decides the end, not width: from 127 it takes 13 steps of 10, so the width is
    // already at 400 by then.
    if (alpha >= 255) {
        g_proc_preview_flag = 0;
        g_preview_alpha = 127;
        Disp_preview_tip(1);
    }
}

void timers() {
    const uint64_t now = now_ms();
    // The tip's time is the monotonic clock's (its writer's); wrap-safe in 32 bits.
    if (g_tip_time_out && uint32_t(Host_MonotonicMs() - g_tip_time_out) > 3000) {
        KX20_show32font_strings(g_tip_x, g_tip_y, "", 2, 0);  // the tip slot
        g_tip_time_out = 0;
    }
    // The drinks tip's time is kept in 32 bits: compared in 32 bits, wrap-safe.
    if (g_drinks_tip_time_out && uint32_t(now) - g_drinks_tip_time_out > 6000) {
        drinks_clean_show32();
        g_drinks_tip_time_out = 0;
    }
}

void leave_full_screen() {
    if (g_pip_status != 2) return;
    if ((mdata[0] & 9) != 9 && !DataFlag) return;
    // Marks the touch sample as empty, so the touch that leaves full screen is not read again as a
    // press on the list.
    DataX = int16_t(0xFFFF);
    DataY = int16_t(0xFFFF);
    if (DataFlag1) DataFlag = DataFlag1 = DataFlag2 = 0;
    const int back = std::clamp(int(g_pip_mode_back), 0, 3);
    g_pip_status = back;
    const int16_t* r = VGA_Pip_Position[back];
    KX20_Set_Pip_Position(r[0], r[1], r[2], r[3], 2);
    g_pip_status = back;  // the placement marks the list window; the screen's own state wins
    // Read before the call below, which clears the window pointer this test depends on.
    const bool preview_open = pip_open_flag == 1 && g_window_VGA_Preview;
    Touch_Forget_Full_Screen_Input();
    if (preview_open) pip_open_flag = 0;
    printf("FULL SCREEN to PIP =============================\n");
}

void background_video() {
    if (g_bg_disarmed && g_time_bg_to != g_bg_disarmed_for) g_bg_disarmed = false;  // a new input re-arms it
    if (g_basic_setting.bg_video_clock != 1 || g_second_decoder_start || g_vga_picture_index == 3 ||
        g_BG_File_flag == g_SetupData.VGA_BG || g_proc_drinks_flag || g_other_pop_flag || g_pip_status == 2 ||
        g_BG_play_flag != 0 || g_bg_disarmed)
        return;
    const uint64_t now = now_ms();
    if (g_time_bg_to == 0) g_time_bg_to = now;
    if (now - g_time_bg_to <= 20) return;
    // Allows one start per input: the input time is kept, and only a different g_time_bg_to arms
    // it again.
    g_bg_disarmed = true;
    g_bg_disarmed_for = g_time_bg_to;
    update_disp(0, 0, 1280, 600);
    VGA_BG_Video_set(g_vga_picture_index, g_vga_picture_index, 1);
}

void every_turn() {
    if (g_song_change || g_singer_change) {
        // In full screen a song or singer change stays pending and is handled on the first turn
        // after leaving it. The flags are cleared only after the handler has run, so it can still
        // see them.
        if (g_pip_status != 2) {
            if (KX20_CUR_PROC) KX20_CUR_PROC();
            g_song_change = 0;
            g_singer_change = 0;
        }
    }
    if (!g_vga_navigation_flag && g_slide_flag == -1) KX20_Check_HandWrite_Time();
    if (g_preview_needed_auto_slide) auto_slide_preview();
    bar_icon_frames();
    preview_growth();
    timers();
    const uint64_t now = now_ms();
    // No input for more than 2 s: the main picture rotates, unless the background video is
    // playing, and the turn sleeps 20 ms to spare the processor.
    if (now - Get_Time_Mouse() > 2000 && g_pip_status != 2) {
        if (!(g_basic_setting.bg_video_clock == 1 && g_BG_play_flag == 3)) KX20_Rotation_Main(0, 0, 0);
        g_first_show_element = 0;
        if (Get_Time_Mouse() == 0) {
            // Any value but 0 makes this clean-up run once; 1 is still far enough in the past to
            // count as idle.
            Set_Time_Mouse(1);
            memset(mdata, 0, sizeof mdata);
            memset((void*)Box_Mouse, 0, 3);
        }
        Host_SleepMs(20);
    } else if (KX20_CUR_PROC_MOUSE == KX20_VGA_Proc_Main_Mouse && g_First_mode_index != 0) {
        KX20_Rotation_Main(0, 0, 0);
    }
    KX20_VGA_Serve_Inquery();
    // Zero means the count has to start anew from this turn. Full screen follows after 120000 ms,
    // two minutes, but not during a playing list preview or on the drinks screen.
    if (g_time_mouse_auto_chang_to_fullscreen == 0) g_time_mouse_auto_chang_to_fullscreen = now;
    if (now - g_time_mouse_auto_chang_to_fullscreen > 120000 && g_pip_status != 2 &&
        !(g_vga_picture_index == 3 && g_vga_preview_flag == 3) && !g_proc_drinks_flag) {
        Classic_Full_Screen();
    }
    leave_full_screen();
    // Runs on the first turn if that brings no input: the main screen is installed with no screen
    // to go back to.
    if (!g_flag) {
        g_flag = true;
        KX20_CUR_PROC = KX20_VGA_Proc_Main;
        Screen_Set_Back(nullptr);
        KX20_show_mouse();
    }
    if (!g_proc_drinks_flag) XingXing_disp();
    // Flying rows are stepped after the screens have drawn and before the display call, and their
    // frames lie on top of this turn's picture.
    Song_Select_Move_Proc(0);
    if (!g_proc_drinks_flag) Disp_tv_vga();
    background_video();
}

}  // namespace

// A kind of 0 means no input this turn; the timers and animations run all the same. The flag is
// set before the input steps, so a screen opened by the first touch is not replaced by the main
// screen in every_turn().
void Touch_Classic_Turn(int kind) {
    if (kind != 0) {
        g_flag = true;
        input_steps();
    }
    every_turn();
}

// Returns to the state before any input: the latches are empty, and the next turn without input
// installs the main screen again.
void Touch_Classic_Reset() {
    g_flag = false;
    g_bg_disarmed = false;
    g_last_effect_ms = g_last_growth_ms = 0;
    g_slide_flag = -1;
    g_item_index_bak = -1; g_item_range_bak = -1;
    g_slide_area_flag_bak = -1;
    g_mouse_release_flag = 0;
    g_mouse_move_dist = 0;
}
