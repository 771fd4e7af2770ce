// The service pop-up of the touch interface: a panel over the current screen
// with the box's address, its Wi-Fi state and a QR code a phone can scan.
#include "kx20_vga/fuwu_3th.h"

#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/popup_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "setup/network_setup.h"
#include "tv/tv.h"
#include "vga/classic.h"

// Paints a service panel over the current screen and returns to that screen when closed. Opening
// draws the panel, remembers the screen and touch handler beneath and settles where the favourites
// will lead back to. Each turn then tries the press, the release and finally the highlight; a
// press normally only arms a button, and the release on the same button acts. Each way out runs
// through VGA_3th_FUWU_esc, which ignores calls while the pop-up is not the current screen.
ServicePanelLayout g_fuwu_icon;

namespace {

// Only the favourites and return buttons are armed by a press; the QR button just displays its
// picture.
constexpr int kFavourites = 0, kQr = 2, kReturn = 4, kButtons = 5;
constexpr int kTextX = 809, kIpY = 70, kWifiY = 220;
// The largest code whose 3-pixel modules fit the 77-pixel area: 25 modules.
constexpr int kQrMaxVersion = 2;

ServicePanelLayout& fw() { return g_fuwu_icon; }
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) == 1; }

int press_index = -1, touch_press;
uint8_t icon_state[kButtons];
// The screen the pop-up opened over.
void (*beneath_init)(int);
void (*beneath_mouse)();

void copy(NEXUS_SurfaceHandle* src, const Rect_3th& from, NEXUS_SurfaceHandle* dst, const Rect_3th& to) {
    popup_copy(src, from, dst, to);
}
void blend(NEXUS_SurfaceHandle* src, const Rect_3th& from, const Rect_3th& to) { popup_blend(src, from, to); }
void put(VGA_Surface& image, const Rect_3th& r) { popup_put(image, r); }
void show(const Rect_3th& r) { popup_show(r); }

// The part r of the screen back from the panel picture.
void panel_part(const Rect_3th& r) {
    const Rect_3th p = fw().panel;
    copy(&fw().panel_image.surface, Rect_3th{r.x - p.x, r.y - p.y, r.w, r.h}, &g_surface_tbuf, r);
}

// The QR code into button 2's normal picture, centred in its code area.
void draw_qr() {
    char text[64];
    qr_box_text(text, sizeof text);
    int w = 0, h = 0;
    NEXUS_SurfaceHandle code = qr_module_surface(text, Qr_Modes::kLibraryChoice, kQrMaxVersion, &w, &h);
    VGA_Surface& pic = fw().normal[kQr];
    if (!code) return;
    // A code of 75 pixels in the 77-pixel area starts at offset 1. The same offset serves both
    // directions, which relies on the code being square.
    const int at = (kFuwuQrArea - w) / 2;
    if (pic.surface && w <= kFuwuQrArea)
        KX20_Graphics2Dx(__FILE__, __LINE__, &code, 0, 0, uint16_t(w), uint16_t(h), &pic.surface,
                         int16_t(at + kFuwuQrLeft), int16_t(at + kFuwuQrTop), uint16_t(w), uint16_t(h), &pic.surface,
                         int16_t(at + kFuwuQrLeft), int16_t(at + kFuwuQrTop), uint16_t(w), uint16_t(h),
                         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    // The surface belongs to this routine and is released even when the code was too large to
    // draw.
    NEXUS_Surface_Destroy(code);
}

void draw_text(int y, const char* text) {
    const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, '1');
    if (w <= 0 || !g_text_scratch) return;
    blend(&g_text_scratch->surface, Rect_3th{0, 0, w, 32}, Rect_3th{kTextX, y, w, 32});
}

void lit(int i) {
    // The state makes the highlight paint once when the finger arrives, not on each turn it stays.
    if (icon_state[i]) return;
    icon_state[i] = 1;
    panel_part(fw().first[i]);
    put(fw().pressed[i], fw().first[i]);
    show(fw().first[i]);
}

void unlit(int i) {
    if (!icon_state[i]) return;
    icon_state[i] = 0;
    panel_part(fw().first[i]);
    put(fw().normal[i], fw().second[i]);
    show(fw().first[i]);
    // The pressed picture fills the first rectangle and the normal one is drawn at the second, so
    // both areas have to be updated.
    show(fw().second[i]);
}

// The pressed picture at 80 % of the button, centred, over the panel.
void press_effect(int i) {
    panel_part(fw().first[i]);
    popup_press_look(fw().pressed[i], fw().first[i]);
}

void clear_touch() {
    g_item_range = 0;
    touch_press = 0;
    press_index = -1;
    g_item_index = -1;
}

// Returns true when the turn ends here.
bool press() {
    // Set for a press anywhere, as the release needs to know that the touch began while the pop-up
    // was open.
    touch_press = 1;
    for (int i : {kFavourites, kReturn}) {
        if (!inside(fw().first[i])) continue;
        // A press already handled returns false, so the highlight still follows the held finger.
        if (press_flag) return false;
        press_flag = 1;
        press_effect(i);
        // The shrunken picture has replaced the highlight, so clearing the state lets the next
        // turn paint it again.
        icon_state[i] = 0;
        Host_SleepMs(100);
        // Over the favourites screen or its login, this button closes the pop-up at the press
        // instead of opening another login.
        if (i == kFavourites && (beneath_mouse == VGA_3th_Favor_Proc || beneath_mouse == VGA_3th_FavorLogin_Proc))
            VGA_3th_FUWU_adv_back();
        else
            press_index = i;
        return true;
    }
    return false;
}

bool release() {
    press_flag = 0;
    for (int i : {0, 1, 2, 4}) {
        if (!inside(fw().first[i])) continue;
        if (i == press_index) {
            clear_touch();
            if (i == kFavourites) VGA_3th_FUWU_myfavor();
            else VGA_3th_FUWU_return();
            return true;
        }
        // A release on a button other than the armed one cancels the action.
        press_index = -1;
    }
    // Lifting the finger that opened the pop-up arrives without a press seen here, and must not
    // close it.
    if (!touch_press) return false;
    const bool bar = popup_on_bar_icon();
    // A release outside the panel closes the pop-up unless the return button was armed or the
    // finger is on a bar icon.
    if (press_index <= 0 && !inside(fw().panel) && !bar) {
        clear_touch();
        VGA_3th_FUWU_return();
        norvo_VGA_3th_clean_touch_data();
        return true;
    }
    touch_press = 0;
    return false;
}

void highlight() {
    for (int i : {kFavourites, kReturn}) {
        if (inside(fw().first[i])) lit(i);
        else unlit(i);
    }
}

// The close waits for the finger to lift; bounded, as a controller may keep sending.
void wait_lift() {
    // Up to 500 reads with 10 ms between them bound the wait to little more than five seconds;
    // both coordinates at -1 mean that no finger is down.
    for (int i = 0; i < 500; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        if (DataX == -1 && DataY == -1) return;
        Host_SleepMs(10);
    }
}

}  // namespace

void VGA_3th_FUWU_wifi_text(char* out, size_t size) {
    const bool adapter = wlan_exist_flag != 0;
    if (g_basic_setting.wifi_ap_mode == 1) {
        // The suffix is up to four characters of SN from the sixth on: 123456789 gives 6789. With
        // five characters or fewer it stays empty, which avoids reading past the end.
        if (wlan0_mode == 1 && adapter)
            snprintf(out, size, "WIFI:%s_%.4s", strncmp(PIC_NAME, "R415", 4) == 0 ? "RX-415" : "OvaLine",
                     strnlen(SN, sizeof SN) > 5 ? SN + 5 : "");
        else
            snprintf(out, size, "%sWIFI", WifiMsg[2]);
        return;
    }
    if (wlan0_mode == 2 && adapter) {
        // The lock is held until the name has been formatted, so a change of network cannot alter
        // it halfway.
        std::lock_guard<std::mutex> lock(Net_State_Mutex());
        snprintf(out, size, "%s:%s", WifiMsg[10], essid_buf_bak);
        return;
    }
    snprintf(out, size, "%s", WifiMsg[11]);
}

int VGA_3th_FUWU_surface(int mode) {
    if (mode == 0) {
        if (!vga_3th_read_fuwu_icon(0)) return -1;
        fw().count = kButtons;
        const Rect_3th p = fw().panel;
        // The area under the panel has to be saved before the panel is blended over it.
        copy(&g_surface_tbuf, p, &g_tmp_tbuf[0].surface, p);
        blend(&fw().panel_image.surface, Rect_3th{0, 0, p.w, p.h}, p);
        // The code is drawn into the button's normal picture, so this must come before the normal
        // pictures are put on the screen.
        draw_qr();
        for (int i : {kFavourites, kQr, kReturn}) put(fw().normal[i], fw().second[i]);
        char line[96];
        {
            std::lock_guard<std::mutex> lock(host_ip_mutex);
            snprintf(line, sizeof line, "IP: %s", host_ip);
        }
        draw_text(kIpY, line);
        VGA_3th_FUWU_wifi_text(line, sizeof line);
        draw_text(kWifiY, line);
        memset(icon_state, 0, sizeof icon_state);
        show(p);
        return 1;
    }
    // The closing animation still uses the panel picture, so the pack is freed after it.
    popup_shrink_close(fw().panel, fw().panel_image);
    Host_SleepMs(10);
    vga_3th_read_fuwu_icon(1);
    return 1;
}

void VGA_3th_FUWU_init(int) {
    if (KX20_CUR_INIT_PROC == VGA_3th_FUWU_init) return;
    // The pop-up is drawn before any handler is changed, so a failed load leaves the current
    // screen in charge.
    if (VGA_3th_FUWU_surface(0) < 0) return;
    beneath_init = KX20_CUR_INIT_PROC;
    beneath_mouse = KX20_CUR_PROC_MOUSE;
    // The favourites screen's way back stays where it led before the pop-up.
    if (beneath_init != VGA_3th_Init_Favor) {
        // A null temporary pointer means no way back is recorded yet; one already recorded is not
        // overwritten by opening the pop-up again.
        if (!KX20_ESC_PROC_tmp_bak_favor) KX20_ESC_PROC_bak_favor = KX20_ESC_PROC_tmp_bak_favor = beneath_init;
    } else if (KX20_ESC_PROC_bak_favor == VGA_3th_Init_Favor || KX20_ESC_PROC_tmp_bak_favor == VGA_3th_Init_Favor) {
        // The favourites screen must not lead back to itself, so the temporary way back goes to
        // VGA_3th_Init_Fancy.
        KX20_ESC_PROC_tmp_bak_favor = VGA_3th_Init_Fancy;
    } else if (!KX20_ESC_PROC_tmp_bak_favor) {
        KX20_ESC_PROC_bak_favor = VGA_3th_Init_Favor;
        KX20_ESC_PROC_tmp_bak_favor = VGA_3th_Init_Fancy;
    }
    Screen_Enter(VGA_3th_FUWU_init);
    comm_state.pressed = -1;
    press_index = -1;
    touch_press = 0;
}

void VGA_3th_FUWU_proc() {
    const int s = g_msflag & 0x0F;
    if (s == 9 && press()) return;
    if (s == 8 && release()) return;
    if (s != 0) highlight();
}

void VGA_3th_FUWU_esc(int) {
    if (KX20_CUR_INIT_PROC != VGA_3th_FUWU_init) return;
    VGA_3th_FUWU_surface(1);
    g_WaitForTouchScreenData = 0;
    for (auto& c : g_wResult) c = 32;
    g_stroke_flag = 0;
    g_save_back = 0;
    g_DataIndex = 0;
    g_songlist_pic_flag = SONGLIST_PIC_READ_eEnd;
    Screen_Leave(VGA_3th_FUWU_init);
    wait_lift();
    // The member display is refreshed only when the main page is the screen uncovered and a member
    // is logged in.
    if (g_registration_flag == 1 && KX20_CUR_PROC_MOUSE == vga_3th_proc_main_mouse)
        norvo_VGA_3th_display_favorite_register(1);
}

void VGA_3th_FUWU_return() { VGA_3th_FUWU_esc(0); }

void VGA_3th_FUWU_adv_back() {
    // The current touch is used up here: the status is cleared and press_flag set, so the screen
    // beneath does not take the held finger for a new press.
    g_msflag = 0;
    press_flag = 1;
    VGA_3th_FUWU_esc(0);
}

void VGA_3th_FUWU_myfavor() {
    // The pop-up must be left first, because the login records the current screen as its way back
    // and would otherwise return to the pop-up.
    VGA_3th_FUWU_esc(0);
    Fancy_Surface_release(0);
    press_flag = 0;
    VGA_3th_Init_FavorLogin(0);
}
