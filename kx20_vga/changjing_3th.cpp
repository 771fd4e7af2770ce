// The scene pop-up of the touch interface: a panel over the current screen.
// A scene makes the player loop its ambience in place of the song until the
// pop-up closes; an effect plays once over the song on the second audio path.
#include "kx20_vga/changjing_3th.h"

#include <stdio.h>
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/popup_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

ChangJing_Icons g_changjing_icon;

namespace {

constexpr int kButtons = 12, kSceneTab = 0, kEffectTab = 1, kExit = 11;
// Scene of buttons 2..7 and effect of buttons 8..10.
constexpr int kSceneOf[6] = {1, 2, 6, 5, 3, 4};
constexpr int kEffectOf[3] = {2, 1, 3};

uint8_t icon_state[kButtons];
// A press seen, a press acted on, the pressed button.
int touch_press, cj_press_flag, press_index;

ChangJing_Icons& cj() { return g_changjing_icon; }
const Rect_3th& panel() { return cj().panel.b; }
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) == 1; }
VGA_Surface& lit_image(int i) { return cj().image[i - 2]; }
VGA_Surface& plain_image(int i) { return cj().image[10 + i - 2]; }

// A button of the page shown: the exit on both, the tabs on the page they leave.
bool on_page(int i) {
    if (i == kExit) return true;
    if (cj().page == 0) return i == kEffectTab || (i >= 2 && i <= 7);
    return i == kSceneTab || (i >= 8 && i <= 10);
}

void blit(NEXUS_SurfaceHandle* src, const Rect_3th& from, NEXUS_SurfaceHandle* under, const Rect_3th& to,
          KX20_Colour_Op op) {
    if (op == KX20_COLOUR_COPY) popup_copy(src, from, &g_surface_tbuf, to);
    else popup_blend(src, from, to, under);
}

// An image of size r.w x r.h blended onto the work surface at r.
void put(VGA_Surface& image, const Rect_3th& r) {
    blit(&image.surface, Rect_3th{0, 0, r.w, r.h}, &g_surface_tbuf, r, KX20_COLOUR_BLEND);
}

// The part r of the screen back from the page's panel image.
void panel_part(const Rect_3th& r) {
    const Rect_3th p = panel();
    blit(&cj().panel_image[cj().page].surface, Rect_3th{r.x - p.x, r.y - p.y, r.w, r.h}, nullptr, r,
         KX20_COLOUR_COPY);
}

void show(const Rect_3th& r) { popup_show(r); }

// The page's panel over the saved background, its buttons' normal images on it.
void draw_page() {
    blit(&cj().panel_image[cj().page].surface, Rect_3th{0, 0, panel().w, panel().h}, &g_tmp_tbuf[0].surface, panel(),
         KX20_COLOUR_BLEND);
    for (int i = 2; i < kButtons; ++i)
        if (on_page(i)) put(plain_image(i), cj().button[i].b);
    memset(icon_state, 0, sizeof icon_state);
    show(panel());
}

void lit(int i) {
    put(lit_image(i), cj().button[i].a);
    show(cj().button[i].a);
}

void unlit(int i) {
    panel_part(cj().button[i].a);
    put(plain_image(i), cj().button[i].b);
    show(cj().button[i].a);
    show(cj().button[i].b);
}

// The highlighted image at 80 % of the button, centred, over the panel.
void press_effect(int i) {
    panel_part(cj().button[i].a);
    popup_press_look(lit_image(i), cj().button[i].a);
}

// The rest of a touch that started a sound is consumed here; bounded, so that a
// controller that keeps sending samples cannot hold the turn.
void wait_release() {
    for (int i = 0; i < 300; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        if (DataX == -1 && DataY == -1) return;
        Host_SleepMs(10);
    }
}

void on_comm_icon_or_panel(bool* on) {
    *on = inside(panel()) || popup_on_bar_icon();
}

void run(int i) {
    switch (i) {
        case kSceneTab:
            if (cj().page == 0) return;
            g_qifen_running_flag = 0;
            cj().page = 0;
            draw_page();
            return;
        case kEffectTab:
            if (cj().page == 1) return;
            cj().page = 1;
            draw_page();
            return;
        case kExit: VGA_3th_CHANGJING_esc(0); return;
        default:
            if (i >= 2 && i <= 7) VGA_3th_ChangJing_deal(kSceneOf[i - 2]);
            else if (i >= 8 && i <= 10) proc_qifen_3th(kEffectOf[i - 8]);
            return;
    }
}

void press() {
    touch_press = 1;
    for (int i = 0; i < kButtons; ++i) {
        if (!inside(cj().button[i].a)) continue;
        if (cj_press_flag) return;
        if (cj().page == 0) g_qifen_running_flag = 0;
        if (!on_page(i)) continue;
        printf("press:%d\n", i);
        cj_press_flag = 1;
        if (i <= kEffectTab) {
            run(i);
            return;
        }
        press_effect(i);
        icon_state[i] = 0;
        Host_SleepMs(100);
        if (i != kExit) {
            run(i);
            wait_release();
        }
        return;
    }
}

// Returns true when the pop-up closed.
bool release() {
    for (int i = 0; i < kButtons; ++i) {
        if (!on_page(i)) continue;
        cj_press_flag = 0;
        if (i == kExit && touch_press && inside(cj().button[i].a)) {
            touch_press = 0;
            press_index = 0;
            VGA_3th_CHANGJING_esc(0);
            return true;
        }
    }
    bool on = false;
    on_comm_icon_or_panel(&on);
    const bool began_here = touch_press;
    touch_press = 0;
    if (began_here && !on) {
        VGA_3th_CHANGJING_esc(0);
        norvo_VGA_3th_clean_touch_data();
        return true;
    }
    return false;
}

void highlight() {
    for (int i = 2; i < kButtons; ++i) {
        if (!on_page(i)) continue;
        if (inside(cj().button[i].a)) {
            if (!icon_state[i]) {
                icon_state[i] = 1;
                lit(i);
            }
        } else if (icon_state[i]) {
            icon_state[i] = 0;
            unlit(i);
        }
    }
}

}  // namespace

int VGA_3th_CHANGJING_surface(int mode) {
    const Rect_3th p = panel();
    if (mode == 0) {
        cj().page = 0;
        if (!vga_3th_read_changjing_icon(0)) return -1;
        const Rect_3th q = panel();
        if (g_tmp_tbuf[0].surface && g_surface_tbuf)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(q.x), int16_t(q.y), uint16_t(q.w),
                             uint16_t(q.h), nullptr, 0, 0, 0, 0, &g_tmp_tbuf[0].surface, int16_t(q.x), int16_t(q.y),
                             uint16_t(q.w), uint16_t(q.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        draw_page();
        return 1;
    }
    popup_shrink_close(p, cj().panel_image[cj().page]);
    vga_3th_read_changjing_icon(1);
    return 1;
}

void VGA_3th_CHANGJING_init(int) {
    if (!popup_may_open(VGA_3th_CHANGJING_init)) return;
    VGA_Destroy_Surfaces(&g_tmp_tbuf[4], 1);
    if (VGA_3th_CHANGJING_surface(0) < 0) return;
    Screen_Enter(VGA_3th_CHANGJING_init);
    comm_state.pressed = -1;
    touch_press = cj_press_flag = press_index = 0;
}

void VGA_3th_CHANGJING_proc() {
    const int s = g_msflag & 0x0F;
    if (s == 9) press();
    else if (s == 8 && release()) return;
    if (s != 0 && KX20_CUR_INIT_PROC == VGA_3th_CHANGJING_init) highlight();
}

void VGA_3th_CHANGJING_esc(int) {
    if (KX20_CUR_INIT_PROC != VGA_3th_CHANGJING_init) return;
    Stop_Mood_Sound();
    printf("%s %d : g_play_path = %s, g_SceneMode = %d\n", __FILE__, __LINE__, g_play_path, int(g_SceneMode));
    End_Scene_Sound();
    VGA_3th_CHANGJING_surface(1);
    if (!g_tmp_tbuf[4].surface) VGA_Create_Surface(&g_tmp_tbuf[4], 1280, 720, 0);
    if (comm_state.state[10] == 2) comm_state.state[10] = 3;
    Screen_Leave(VGA_3th_CHANGJING_init);
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Tese_Proc) {
        g_VGA_Current_Special_index = -1;
        VGA_3th_show_tip(2);
    }
    if (g_paused_flag) QVShow_Pause();
    if (g_registration_flag == 1 && KX20_CUR_PROC_MOUSE == vga_3th_proc_main_mouse)
        norvo_VGA_3th_display_favorite_register(1);
}

void VGA_3th_ChangJing_deal(int scene) {
    if (!Start_Scene_Sound(scene, false)) return;
    wait_release();
}

void proc_qifen_3th(int effect) {
    int8_t idle = 0;
    if (g_qifen_running_flag.compare_exchange_strong(idle, 1)) proc_qifen(effect);
    wait_release();
}

void VGA_3th_ChangJing_hangwrite() {}
