// The sound-control pop-up of the touch interface. A button sends the code
// learned for it on the amplifier-remote learning page through the front-panel
// controller and flashes its bar. The microphone and key buttons work for
// everyone; the amplifier buttons ask once per opening for the setup password
// on a pad over the panel.
#include "kx20_vga/soundctl_3th.h"

#include <stdio.h>
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/popup_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "player/player.h"
#include "tv/tv.h"

Rect_3th g_sound_d[kSoundAreas];
int g_vol_icon_index[kSoundButtons];
VGA_Surface g_sound_base;
Rect_3th g_sound_icon_rect[7];
VGA_Surface g_sound_icon[12];
VGA_Surface g_sound_bar_b, g_sound_bar_r;
Rect_3th pw_icon_rect[kSoundPadKeys];
Rect_3th pw_base_rect;
VGA_Surface g_sound_pw_icon[2 * kSoundPadKeys];
VGA_Surface g_sound_pw_base;
int soundCTL_Pw_flag, soundCTL_Pw_enable, cur_vol_cntl_scr;
int g_sound_vol;

namespace {

constexpr int kClose = 15, kConfirm = 10, kClear = 11, kPadClose = 12;
constexpr Rect_3th kField = {442, 445, 320, 32};
// Per button 0..14: the bar it flashes (-1 none) and the marker's side (0 left, 1 right).
constexpr int kBarOf[15] = {16, 16, -1, -1, -1, 17, 17, 18, 18, 19, 19, 20, 20, 21, 21};
constexpr int kSideOf[15] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1};

uint8_t icon_state[kSoundButtons];
// A touch began in the pop-up; a release to act on; the area released on.
int touch_press, act_flag, released = -1;
// The pad's area of the finished panel, put back when the pad hides.
VGA_Surface pad_under;

const Rect_3th& panel() { return g_sound_base_rect; }
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) == 1; }
int areas() { return soundCTL_Pw_enable ? kSoundPadKeys : kSoundButtons; }
bool in_area(int j) {
    const Rect_3th& r = g_sound_d[j];
    return valid_range(r.x - 8, r.y - 12, r.w, r.h) == 1;
}
bool locked_button(int j) { return j >= 5 && j <= 14 && !soundCTL_Pw_flag; }

// Button j's image (lit: highlighted) and where it goes; nullptr without one.
VGA_Surface* button_image(int j, bool lit, Rect_3th* at) {
    const int k = g_vol_icon_index[j];
    if (k < 0 || k >= 6) return nullptr;
    *at = Rect_3th{g_sound_d[j].x, g_sound_d[j].y, g_sound_icon_rect[k].w, g_sound_icon_rect[k].h};
    return &g_sound_icon[lit ? 6 + k : k];
}

// The part r of the screen back from the panel picture, or from the pad's.
void panel_part(const Rect_3th& r) {
    popup_copy(&g_sound_base.surface, Rect_3th{r.x - panel().x, r.y - panel().y, r.w, r.h}, &g_surface_tbuf, r);
}
void pad_part(const Rect_3th& r) {
    popup_copy(&g_sound_pw_base.surface, Rect_3th{r.x - pw_base_rect.x, r.y - pw_base_rect.y, r.w, r.h},
               &g_surface_tbuf, r);
}

// Area j in its normal (0), highlighted (1) or pressed (2) look.
void draw_area(int j, int look) {
    if (soundCTL_Pw_enable) {
        const Rect_3th& r = pw_icon_rect[j];
        pad_part(r);
        if (look == 2) popup_press_look(g_sound_pw_icon[kSoundPadKeys + j], r);
        else popup_put(g_sound_pw_icon[look ? kSoundPadKeys + j : j], r);
        popup_show(r);
        return;
    }
    Rect_3th at{};
    VGA_Surface* image = button_image(j, look != 0, &at);
    if (!image) return;
    panel_part(at);
    if (look == 2) popup_press_look(*image, at);
    else popup_put(*image, at);
    popup_show(at);
}

void draw_text(const char* text, int x) {
    const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, '1');
    if (w > 0 && g_text_scratch)
        popup_blend(&g_text_scratch->surface, Rect_3th{0, 0, w, 32}, Rect_3th{x, kField.y, w, 32});
}

void clear_field() {
    pad_part(kField);
    popup_show(kField);
}

void show_pad() {
    for (int j = 0; j < kSoundButtons; ++j) draw_area(j, 0);
    memset(icon_state, 0, sizeof icon_state);
    soundCTL_Pw_enable = 1;
    const Rect_3th& p = pw_base_rect;
    popup_blend(&g_sound_pw_base.surface, Rect_3th{0, 0, p.w, p.h}, p);
    for (int k = 0; k < kSoundPadKeys; ++k) {
        g_sound_d[k] = pw_icon_rect[k];
        popup_put(g_sound_pw_icon[k], pw_icon_rect[k]);
    }
    popup_show(p);
}

void hide_pad() {
    memset(IPass_NO, 0, sizeof IPass_NO);
    soundCTL_Pw_enable = 0;
    popup_copy(&pad_under.surface, Rect_3th{0, 0, pw_base_rect.w, pw_base_rect.h}, &g_surface_tbuf, pw_base_rect);
    popup_show(pw_base_rect);
}

// The pad goes, the buttons stay as they were; the panel's areas come back.
void close_pad() {
    VGA_3th_SoundCTL_Pw_esc(1);
    act_flag = 0;
    VGA_3th_read_vol_cntl_base(0);
}

void press() {
    touch_press = 1;
    for (int j = 0; j < areas(); ++j) {
        if (!in_area(j)) continue;
        draw_area(j, 2);
        icon_state[j] = 0;
        if (soundCTL_Pw_enable) {
            if (!act_flag) {
                act_flag = 1;
                VGA_3th_SoundCTL_Pw(j);
            }
            return;
        }
        if (locked_button(j)) show_pad();
        return;
    }
}

// Returns true when the pop-up closed.
bool release() {
    released = -1;
    for (int j = 0; j < areas() && released < 0; ++j)
        if (in_area(j)) released = j;
    const bool began_here = touch_press;
    touch_press = 0;
    act_flag = 0;
    if (released >= 0) {
        // The released button lights up again and acts; a pad key acted on its press.
        icon_state[released] = 0;
        if (began_here && !soundCTL_Pw_enable) act_flag = 1;
        return false;
    }
    if (!began_here || inside(panel()) || popup_on_bar_icon()) return false;
    if (soundCTL_Pw_enable) {
        if (inside(pw_base_rect)) return false;
        close_pad();
        norvo_VGA_3th_clean_touch_data();
        return false;
    }
    VGA_3th_SoundCTL_esc(0);
    norvo_VGA_3th_clean_touch_data();
    return true;
}

void highlight(bool on_release) {
    for (int j = 0; j < areas(); ++j) {
        const bool here = on_release ? j == released : in_area(j);
        if (!here) {
            if (icon_state[j]) {
                icon_state[j] = 0;
                draw_area(j, 0);
            }
            continue;
        }
        if (icon_state[j]) continue;
        icon_state[j] = 1;
        draw_area(j, 1);
        if (soundCTL_Pw_enable || !act_flag) continue;
        act_flag = 0;
        VGA_3th_vol_cntl_amp_proc(j);
        if (j == kClose) return;
    }
}

}  // namespace

void VGA_3th_read_vol_cntl_base(int page) {
    Rect_3th keep[kSoundAreas];
    int keep_index[kSoundButtons];
    memcpy(keep, g_sound_d, sizeof keep);
    memcpy(keep_index, g_vol_icon_index, sizeof keep_index);
    // Without its picture the panel stays empty, but it opens.
    if (!g_sound_base.surface) VGA_Create_Surface(&g_sound_base, panel().w, panel().h, 0);
    vga_3th_read_sound_pack(kSoundBasePack, 0);
    if (page != 0) {
        memcpy(g_sound_d, keep, sizeof keep);
        memcpy(g_vol_icon_index, keep_index, sizeof keep_index);
    }
}

bool VGA_3th_SoundCTL_Pw_Read() {
    if (!vga_3th_read_sound_pack(kSoundPwPack, 0)) return false;
    Read_Private_Password_Or_Default();
    memset(IPass_NO, 0, sizeof IPass_NO);
    return true;
}

void VGA_3th_SoundCTL_Pw(int key) {
    const size_t typed = strnlen(IPass_NO, 6);
    if (key >= 0 && key <= 9) {
        if (typed >= 6) return;
        if (typed == 0) clear_field();
        IPass_NO[typed] = char('0' + key);
        IPass_NO[typed + 1] = 0;
        draw_text(Sound_Pad_Dot, 410 + 32 * int(typed + 1));
        popup_show(kField);
        return;
    }
    if (key == kConfirm) {
        if (typed != 6 || memcmp(IPass_NO, Private_Password, 6) != 0) {
            memset(IPass_NO, 0, sizeof IPass_NO);
            clear_field();
            draw_text(g_SetupData.Language == '2' ? "Error!!" : Sound_Pad_Wrong, kField.x);
            popup_show(kField);
            return;
        }
        soundCTL_Pw_flag = 1;
        hide_pad();
        VGA_3th_read_vol_cntl_base(0);
        act_flag = 0;
        return;
    }
    if (key == kClear) {
        memset(IPass_NO, 0, sizeof IPass_NO);
        clear_field();
        return;
    }
    if (key == kPadClose) close_pad();
}

void VGA_3th_SoundCTL_Pw_esc(int mode) {
    hide_pad();
    if (mode == 1) return;
    soundCTL_Pw_flag = 0;
    popup_copy(&g_tmp_tbuf[0].surface, pw_base_rect, &g_surface_tbuf, pw_base_rect);
    popup_show(pw_base_rect);
    vga_3th_read_sound_pack(kSoundPwPack, 1);
    VGA_Destroy_Surface(&pad_under);
}

void VGA_3th_Sound_Level(int bar, int side) {
    if (bar < 16 || bar >= kSoundAreas) return;
    const Rect_3th r = g_sound_d[bar];
    const Rect_3th m = g_sound_icon_rect[6];
    const bool left = side == 0;
    popup_put(left ? g_sound_bar_b : g_sound_bar_r, Rect_3th{left ? r.x : r.x + 71, r.y, m.w, m.h});
    const int strip = r.w / 3;
    // Shown from the marker's outer end in, then put back the other way.
    for (int pass = 0; pass < 2; ++pass) {
        if (pass == 1) panel_part(r);
        const bool from_right = left == (pass == 0);
        for (int step = 1; step <= 4; ++step) {
            const int w = step == 4 ? r.w : strip * step;
            popup_show(Rect_3th{from_right ? r.x + r.w - w : r.x, r.y, w, r.h});
            Host_SleepMs(25);
        }
    }
}

void VGA_3th_vol_cntl_amp_proc(int button) {
    if (button == kClose) {
        VGA_3th_SoundCTL_esc(0);
        return;
    }
    if (button < 0 || button > 14) return;
    // A failed write still flashes the bar: the controller gives no answer to show.
    (void)i2cK5RBoxCodeWriteToPic_4(button);
    if (kBarOf[button] >= 0) VGA_3th_Sound_Level(kBarOf[button], kSideOf[button]);
}

int VGA_3th_SoundCTL_surface(int mode) {
    const Rect_3th p = panel();
    if (mode == 0) {
        popup_copy(&g_surface_tbuf, p, &g_tmp_tbuf[0].surface, p);
        if (!VGA_3th_SoundCTL_Pw_Read()) return -1;
        popup_copy(&g_surface_tbuf, pw_base_rect, &g_tmp_tbuf[0].surface, pw_base_rect);
        VGA_3th_read_vol_cntl_base(0);
        if (!vga_3th_read_sound_pack(kSoundIconPack, 0)) {
            vga_3th_read_sound_pack(kSoundPwPack, 1);
            vga_3th_read_sound_pack(kSoundBasePack, 1);
            return -1;
        }
        popup_blend(&g_sound_base.surface, Rect_3th{0, 0, p.w, p.h}, p, &g_tmp_tbuf[0].surface);
        for (int j = 0; j < kSoundButtons; ++j) {
            Rect_3th at{};
            if (VGA_Surface* image = button_image(j, false, &at)) popup_put(*image, at);
        }
        memset(icon_state, 0, sizeof icon_state);
        VGA_Create_Surface(&pad_under, pw_base_rect.w, pw_base_rect.h, 0);
        popup_copy(&g_surface_tbuf, pw_base_rect, &pad_under.surface, Rect_3th{0, 0, pw_base_rect.w, pw_base_rect.h});
        g_sound_vol = g_BBEVolume;
        popup_show(Rect_3th{p.x, p.y, p.w, p.h + 30});
        return 1;
    }
    popup_shrink_close(p, g_sound_base);
    popup_copy(&g_tmp_tbuf[2].surface, pw_base_rect, &g_tmp_tbuf[0].surface, pw_base_rect);
    vga_3th_read_sound_pack(kSoundBasePack, 1);
    vga_3th_read_sound_pack(kSoundIconPack, 1);
    return 1;
}

void VGA_3th_SoundCTL_init(int) {
    if (!popup_may_open(VGA_3th_SoundCTL_init)) return;
    cur_vol_cntl_scr = soundCTL_Pw_flag = soundCTL_Pw_enable = 0;
    if (VGA_3th_SoundCTL_surface(0) < 0) return;
    Screen_Enter(VGA_3th_SoundCTL_init);
    comm_state.pressed = -1;
    main_3th.released = -1;
    act_flag = touch_press = 0;
    released = -1;
}

void VGA_3th_SoundCTL_proc() {
    const int s = g_msflag & 0x0F;
    if (s == 9) press();
    else if (s == 8 && release()) return;
    if (s != 0 && KX20_CUR_INIT_PROC == VGA_3th_SoundCTL_init) highlight(s == 8);
    if (s == 8) act_flag = 0;
}

void VGA_3th_SoundCTL_esc(int) {
    if (KX20_CUR_INIT_PROC != VGA_3th_SoundCTL_init) return;
    VGA_3th_SoundCTL_Pw_esc(0);
    printf("VGA_3th_SoundCTL_esc 1\n");
    VGA_3th_SoundCTL_surface(1);
    Screen_Leave(VGA_3th_SoundCTL_init);
    soundCTL_Pw_flag = 0;
    if (g_registration_flag == 1 && KX20_CUR_PROC_MOUSE == vga_3th_proc_main_mouse)
        norvo_VGA_3th_display_favorite_register(1);
}
