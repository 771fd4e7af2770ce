// The command bar every third-generation screen shares: transport keys,
// volume, home, the order list along the bottom, the pop-ups at the top right.
#include <stdio.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Runs the shared command bar: vga_3th_common polls the touch input, tracks a press per icon,
// redraws icons whose state changed, and hands a completed tap to vga_3th_comm_cmd. That function
// sends a key code, changes the volume or switches panels. Every icon is drawn by first copying
// its background from g_tmp_tbuf[0] to g_surface_tbuf, then blending the picture on top, so the
// background must hold the bar's strips before icons are drawn. The *_shown fields of comm_state
// remember what was last drawn, which lets changes made elsewhere show up on a later turn.
Comm_State comm_state = {0, 0, 0, 0, -1, -1, {}, 0, 0};

namespace {
constexpr int kIcons = 16;
constexpr Rect_3th kVolDown = {992, 630, 75, 51};
constexpr Rect_3th kVolUp = {1092, 630, 75, 51};
constexpr Rect_3th kVolValue = {1180, 642, 58, 32};
constexpr Rect_3th kMemberLabel = {1000, 66, 240, 50};

bool inside(const Rect_3th& r) {
    // The edges do not count: kVolDown at x 992, width 75, accepts 993 to 1066. Unlike
    // valid_range, this leaves g_chang_mouse_flag alone, so callers set it themselves.
    return g_cur_mousex > r.x && g_cur_mousex < r.x + r.w && g_cur_mousey > r.y && g_cur_mousey < r.y + r.h;
}

void restore(const Rect_3th& r) {
    // Blends leave their result in g_surface_tbuf, so drawing again without this copy would stack
    // one translucent picture on another.
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h, nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void blend(VGA_Surface* pic, int sx, int sy, int sw, int sh, int x, int y, int w, int h) {
    if (!pic->surface || sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, sx, sy, sw, sh, &g_surface_tbuf, x, y, w, h,
                     &g_surface_tbuf, x, y, w, h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// Picture of an icon for the player's state: second states of pause, mute, vocal channel.
int picture_of(int icon) {
    // Pictures 16 to 18 have no touch area of their own; callers take the rectangle from the icon
    // and only the picture from here.
    if (icon == 1 && g_paused_flag) return 16;
    if (icon == 2 && MuteFlag) return 17;
    if (icon == 4 && g_audio_flag == 1) return 18;
    return icon;
}

void draw_icon(int icon) {
    const Rect_3th r = comm.button[icon].rect;
    Comm_Icons::Button& b = comm.button[picture_of(icon)];
    uint8_t& st = comm_state.state[icon];
    restore(r);
    if (st == 1) {
        // A pressed icon is its second picture shrunk to 60 percent and centred: 100 wide becomes
        // 60, drawn 20 from the left.
        const int w = r.w * 6 / 10, h = r.h * 6 / 10;
        blend(&b.image[1], 0, 0, r.w, r.h, r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h);
    } else if (st == 2) {
        blend(&b.image[1], 0, 0, r.w, r.h, r.x, r.y, r.w, r.h);
    } else {
        // State 3 means the pointer has left. It gets one drawing in the normal look and falls to
        // 0, which vga_3th_common skips.
        st = 0;
        blend(&b.image[0], 0, 0, r.w, r.h, r.x, r.y, r.w, r.h);
    }
    // Restoring the background wiped the number on this icon, so it is drawn again before the
    // rectangle goes to the display.
    if (icon == 13) VGA_3th_Update_SongCount();
    update_disp(r.x, r.y, r.w, r.h);
}

bool has_input() { return g_tpflag != 0; }

void press_and_release() {
    const int s = g_msflag & 0xF;
    const bool effect = render_3d_on != 0;
    if (s == 9 && comm_state.pressed == -1) {
        // kIcons stands for a press that hit no icon. Storing it still marks the touch as begun,
        // so sliding onto an icon afterwards does not count as pressing it.
        int hit = kIcons;
        for (int i = 0; i < kIcons && !effect; ++i)
            if (inside(comm.button[i].rect)) {
                hit = i;
                break;
            }
        comm_state.press_icon = -1;
        if (hit < kIcons) {
            g_chang_mouse_flag = 1;
            comm_state.state[hit] = 1;
            comm_state.press_icon = hit;
        }
        comm_state.pressed = hit;
        return;
    }
    if (s == 8 && comm_state.pressed != -1) {
        for (int i = 0; i < kIcons && !effect; ++i)
            if (inside(comm.button[i].rect)) {
                comm_state.state[i] = 2;
                g_chang_mouse_flag = 1;
                // The command runs only if the release is on the icon where the press began;
                // sliding to another icon highlights that one and does nothing more.
                if (i == comm_state.press_icon) vga_3th_comm_cmd(i);
                break;
            }
        comm_state.pressed = -1;
        comm_state.press_icon = -1;
        return;
    }
    for (int i = 0; i < kIcons; ++i) {
        if (!effect && inside(comm.button[i].rect)) {
            g_chang_mouse_flag = 1;
            // While a touch is held, the icon it began on looks pressed and another under the
            // pointer looks highlighted. Those left behind get state 3 for one last redraw.
            comm_state.state[i] = i == comm_state.pressed ? 1 : 2;
            if (i == 6 || i == 7) g_chang_mouse_flag = inside(kVolDown) || inside(kVolUp) ? 1 : 0;
        } else if (comm_state.state[i] != 0) {
            comm_state.state[i] = 3;
        }
    }
}

// Closes an open pop-up of the top right, the order list and the download list.
void close_top_popups(int except) {
    // Handles just the three pop-ups; callers close the order list and download list themselves.
    // The pop-up whose command number equals except stays open, and -1 spares none.
    if (except != 9 && KX20_CUR_INIT_PROC == VGA_3th_SoundCTL_init) VGA_3th_SoundCTL_esc(0);
    if (except != 10 && KX20_CUR_INIT_PROC == VGA_3th_CHANGJING_init) VGA_3th_CHANGJING_esc(0);
    if (except != 11 && KX20_CUR_INIT_PROC == VGA_3th_FUWU_init) VGA_3th_FUWU_esc(0);
}
}  // namespace

void vga_3th_comm_cmd(int command) {
    if (command < 0 || command >= kIcons) return;
    // Commands are dropped while the 3D layer runs in a mode other than 4, or while g_stroke_flag
    // is set.
    if ((render_3d_on == 1 && render_mode != 4) || g_stroke_flag) return;
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc) VGA_3th_Search_esc(0);
    if (g_BG_play_flag == 0 && g_vga_preview_flag == 3) {
        Preview_Exit();
        Disp_preview_tip(0);
        vga_3th_play_BG_video();
    }
    // Indexed by command; entry 0 is a filler, because command 0 has its own case.
    static const uint8_t kKeys[6] = {0, 13, 4, 17, 5, 95};
    switch (command) {
    case 0:
        KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
        g_pip_status = 2;
        // Blocks the caller for a full second, so nothing else on this thread runs meanwhile.
        Host_SleepMs(1000);
        break;
    case 1: case 2: case 3: case 4: case 5: Box_IR = kKeys[command]; break;
    case 6:
    case 7:
        // Icons 6 and 7 cover the whole volume area, so the pointer decides between down and up; a
        // tap elsewhere on them changes nothing.
        if (inside(kVolDown)) vga_3th_comm_vol(1);
        else if (inside(kVolUp)) vga_3th_comm_vol(2);
        break;
    case 8:
        close_top_popups(-1);
        if (KX20_CUR_INIT_PROC == VGA_3th_Iint_order) VGA_3th_Iint_order(0);
        if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) VGA_3th_Cloud_Iint_order(0);
        vga_3th_init_main(1);
        break;
    case 9:
    case 10:
    case 11:
        // With the login screen open, the tap just closes it; opening the pop-up takes a second
        // tap.
        if (KX20_CUR_INIT_PROC == VGA_3th_Init_FavorLogin) {
            VGA_3th_FavorLogin_esc(1);
            break;
        }
        close_top_popups(command);
        if (KX20_CUR_INIT_PROC == VGA_3th_Iint_order) VGA_3th_Iint_order(0);
        if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) VGA_3th_Cloud_Iint_order(0);
        // The current screen is read again here because the closing calls above may have changed
        // it. A pop-up that is already open was spared by close_top_popups and is not opened
        // twice.
        if (command == 9 && KX20_CUR_INIT_PROC != VGA_3th_SoundCTL_init) VGA_3th_SoundCTL_init(0);
        if (command == 10 && KX20_CUR_INIT_PROC != VGA_3th_CHANGJING_init) VGA_3th_CHANGJING_init(0);
        if (command == 11 && KX20_CUR_INIT_PROC != VGA_3th_FUWU_init) VGA_3th_FUWU_init(0);
        break;
    case 12: break;
    case 13:
        close_top_popups(-1);
        if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) VGA_3th_Cloud_Iint_order(0);
        if (KX20_CUR_INIT_PROC != VGA_3th_Init_Favor) VGA_3th_Iint_order(0);
        break;
    case 14:
        close_top_popups(-1);
        if (KX20_CUR_INIT_PROC == VGA_3th_Iint_order) VGA_3th_Iint_order(0);
        // No check for the download list being open: this call is a toggle, so a second tap closes
        // it. The other cases therefore call it only when the list is the current screen.
        if (KX20_CUR_INIT_PROC != VGA_3th_Init_Favor) VGA_3th_Cloud_Iint_order(0);
        break;
    case 15:
        close_top_popups(-1);
        if (KX20_CUR_INIT_PROC == VGA_3th_Iint_order) VGA_3th_Iint_order(0);
        if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) VGA_3th_Cloud_Iint_order(0);
        if (KX20_CUR_INIT_PROC != VGA_3th_Init_ServerSong && KX20_CUR_INIT_PROC != VGA_3th_Init_Favor)
            VGA_3th_Init_ServerSong(0);
        break;
    }
}

void Show_VGA_Vol_Bar(int level) {
    if (level < 0) level = 0;
    if (level > 100) level = 100;
    const Rect_3th r = comm.button[6].rect;
    restore(r);
    blend(&comm.button[6].image[0], 0, 0, r.w, r.h, r.x, r.y, r.w, r.h);
    if (level > 0) {
        // The track leaves 42 pixels for both ends. For a width of 242, level 50 gives a fill of
        // 100: a strip 121 wide, with the end cap starting at 108.
        const int fill = level * (r.w - 42) / 100;
        blend(&comm.button[7].image[1], 0, 61, fill + 21, r.h - 61, r.x, r.y + 61, fill + 21, r.h - 61);
        blend(&comm.volbar_end, 0, 0, 22, 22, r.x + fill + 8, r.y + 55, 22, 22);
    }
    update_disp(r.x, r.y, r.w, r.h);
}

void vga_3th_comm_vol(int type) {
    const bool muted = MuteFlag == 1, paused = g_paused_flag != 0;
    const int volume = g_BBEVolume;
    int level = muted || paused ? 0 : volume;
    if (type == 1 || type == 2) {
        // When muted, the key code is still sent but the level shown stays 0. When paused without
        // mute, the key is ignored.
        if (!muted && !paused) {
            Box_IR = type == 1 ? 70 : 74;
            level += type == 1 ? -5 : 5;
            if (level < 0) level = 0;
            if (level > 100) level = 100;
            comm_state.vol_bar_turns = 0;
            comm_state.vol_bar_shown = 1;
        } else if (muted) {
            Box_IR = type == 1 ? 70 : 74;
        }
    }
    // The bar takes the lower of the two values. From 50, a step up shows 55 as text while the bar
    // stays at 50 until g_BBEVolume changes; a step down moves both to 45.
    Show_VGA_Vol_Bar(volume < level ? volume : level);
    char text[8];
    snprintf(text, sizeof text, "%d", level);
    const int w = str_to_buf(32, text, 0xFFFFFFFF, 0, '1');
    const Rect_3th r = kVolValue;
    restore(r);
    if (g_text_scratch) blend(g_text_scratch, 0, 0, w < r.w ? w : r.w, 32, r.x, r.y, w < r.w ? w : r.w, 32);
    if (g_pip_status != 2) update_disp(r.x, r.y, r.w, r.h);
}

void show_comm_icon(int icon) {
    if (icon < 0 || icon >= kIcons || icon == 7) return;
    if (icon == 0) {
        // The strips are blended into the background itself, so later restores bring them back.
        // Icon 0 must come before the others, since copying the strips to the work surface erases
        // icons lying there.
        KX20_Graphics2Dx(__FILE__, __LINE__, &comm.listbar.surface, 0, 0, 1280, 95, &g_tmp_tbuf[0].surface, 0, 625,
                         1280, 95, &g_tmp_tbuf[0].surface, 0, 625, 1280, 95, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        KX20_Graphics2Dx(__FILE__, __LINE__, &comm.light.surface, 0, 0, 1280, 55, &g_tmp_tbuf[0].surface, 0, 0, 1280,
                         55, &g_tmp_tbuf[0].surface, 0, 0, 1280, 55, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        // Only the two strips: what a screen drew on the work surface elsewhere stays.
        restore(Rect_3th{0, 625, 1280, 95});
        restore(Rect_3th{0, 0, 1280, 55});
        update_disp(0, 625, 1280, 95);
        update_disp(0, 0, 1280, 55);
    }
    const Rect_3th r = comm.button[icon].rect;
    uint8_t st = comm_state.state[icon];
    // State 1 is left untouched here, keeping the shrunken picture that draw_icon made.
    if (st != 1) restore(r);
    // Recording the drawn value stops vga_3th_common from asking for the same redraw on every
    // turn.
    if (icon == 1) comm_state.paused_shown = g_paused_flag;
    if (icon == 2) comm_state.muted_shown = MuteFlag;
    if (icon == 4) comm_state.vocal_shown = g_audio_flag;
    Comm_Icons::Button& b = comm.button[picture_of(icon)];
    if (st == 0 || st == 3) blend(&b.image[0], 0, 0, r.w, r.h, r.x, r.y, r.w, r.h);
    else if (st == 2) blend(&b.image[1], 0, 0, r.w, r.h, r.x, r.y, r.w, r.h);
    if (icon == 13) VGA_3th_Update_SongCount();
    if (st != 1) update_disp(r.x, r.y, r.w, r.h);
}

void vga_3th_common() {
    if (g_SetupData.VGA_BG != 2) return;
    static uint64_t time_now;
    const uint64_t now = VGA_3th_Now_Ms();
    // Without touch activity or a requested redraw, the bar works at most once per 100 ms; touches
    // bypass the limit so that no press or release waits.
    if (g_msflag == 0 && now - time_now < 100 && !g_needed_show_flag) return;
    time_now = now;

    if (comm_state.vol_bar_shown == 1) {
        ++comm_state.vol_bar_turns;
        // Counts turns, not time: about 25 seconds at the idle rate, less while touches speed up
        // the turns. Leaving the volume area ends it at once.
        if (comm_state.vol_bar_turns > 251 || !(inside(comm.button[6].rect) || inside(comm.button[7].rect))) {
            comm_state.vol_bar_shown = 2;
            vga_3th_comm_vol(0);
        }
    }
    if (has_input()) {
        press_and_release();
        for (int i = 1; i < kIcons; ++i) {
            if (i == 6 || i == 7 || i == 12 || comm_state.state[i] == 0) continue;
            draw_icon(i);
        }
    }
    const int master = g_BBEVolume;
    // Mute and pause count as volume 0, so switching either one also redraws the bar.
    int volume = MuteFlag || g_paused_flag ? 0 : (master > 100 ? 100 : master);
    if (volume != comm_state.volume_shown) {
        comm_state.volume_shown = volume;
        vga_3th_comm_vol(0);
    }
    // At most one icon is redrawn per turn; if several flags changed together, the rest follow on
    // later turns.
    if (comm_state.paused_shown != g_paused_flag) show_comm_icon(1);
    else if (comm_state.vocal_shown != g_audio_flag) show_comm_icon(4);
    else if (comm_state.muted_shown != MuteFlag) show_comm_icon(2);

    if (g_registration_flag == 1 && has_input() && (g_msflag & 0xF) == 9 && KX20_CUR_INIT_PROC == vga_3th_init_main &&
        inside(kMemberLabel)) {
        g_registration_flag = 0;
        const Rect_3th r = kMemberLabel;
        // The label is removed from the background first; clearing only the work surface would let
        // the next restore bring it back.
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[3].surface, r.x, r.y, r.w, r.h, nullptr, 0, 0, 0, 0,
                         &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        restore(r);
        update_disp(r.x, r.y, r.w, r.h);
    }
}
