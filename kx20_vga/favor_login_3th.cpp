// Favourites login: a numeric pad in a pop-up panel. As a screen of its own it
// leads to the favourites screen; as an overlay over a list it completes an add
// that waits for a member. The typed number is kept only as digits: it names
// the member's files.
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/vga.h"

// Shows a numeric pad, collects digits in g_VGA_Input1 and opens the favourites screen once Enter
// is accepted. g_registration_flag_prev selects the mode: at 1 the pad saves the screen beneath it
// and swaps only the touch handler, otherwise it is entered as a screen with a recorded way back.
// Each turn handles the digit keys first, then delete, enter and close, and repaints the number
// box only if the pad still owns the touch handler. The two modes close through different
// routines, which must not be exchanged.
char g_VGA_Input1[21];
uint8_t g_registration_flag_prev;
void (*KX20_ESC_PROC_tmp_bak_favor)(int);

namespace {

// Pictures 0 to 9 of the pack are the digit keys, so a key's index is also the digit it types.
constexpr int kPanel = 10, kDelete = 11, kEnter = 12, kClose = 13;
uint8_t g_other_marked[3];  // keys 11..13 drawn pressed
uint8_t press_close_icon;

const Rect_3th& icon(int i) { return collection.login[i].b; }
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) == 1; }
bool overlay() { return g_registration_flag_prev == 1; }
// Keys 11..13 react 8 pixels left of and 12 above where they are drawn.
Rect_3th hit_rect(int i) { return Rect_3th{icon(i).x - 8, icon(i).y - 12, icon(i).w, icon(i).h}; }

// Copies without scaling, and draws nothing when either surface is absent.
void copy(VGA_Surface* from, const Rect_3th& src, NEXUS_SurfaceHandle* to, int x, int y) {
    if (!from->surface || !to || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &from->surface, int16_t(src.x), int16_t(src.y), uint16_t(src.w),
                     uint16_t(src.h), nullptr, 0, 0, 0, 0, to, int16_t(x), int16_t(y), uint16_t(src.w),
                     uint16_t(src.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// A part of the panel (screen rect r) back from the panel picture.
void panel_part(const Rect_3th& r) {
    const Rect_3th p = icon(kPanel);
    copy(&collection.login_image[kPanel], Rect_3th{r.x - p.x, r.y - p.y, r.w, r.h}, &g_surface_tbuf, r.x, r.y);
}

void key_picture(int i) {
    const Rect_3th r = icon(i);
    copy(&collection.login_image[i], Rect_3th{0, 0, r.w, r.h}, &g_surface_tbuf, r.x, r.y);
    update_disp(r.x, r.y, r.w, r.h);
}

// The text surface's rendering (w x 32) drawn 3/2 wide and 48 high into the number box.
void number_text(const char* text, uint32_t colour, int per_char) {
    const int w = str_to_buf(32, text, colour, 0xFF0000FF, '1');
    if (w <= 0 || !g_text_scratch || !g_text_scratch->surface) return;
    // A fixed pitch keeps typed digits in step with the box: 11 digits at 16 pixels are 176 wide,
    // which 3/2 stretches to exactly the 264 of the box. With per_char 0 the measured width is
    // used.
    const int src_w = per_char ? per_char * int(strlen(text)) : w;
    const Rect_3th box = kLoginNumberBox;
    int dw = src_w * 3 / 2;
    // The source width is derived again from the capped width, so text that is too long is cut off
    // rather than squeezed.
    if (dw > box.w) dw = box.w;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(dw * 2 / 3), 32, &g_surface_tbuf,
                     int16_t(box.x), int16_t(box.y), uint16_t(dw), 48, &g_surface_tbuf, int16_t(box.x),
                     int16_t(box.y), uint16_t(dw), 48, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

void redraw_number_box() {
    const Rect_3th box = kLoginNumberBox;
    // The panel goes back first, which removes old digits and also the grey number of a member
    // already logged in.
    panel_part(box);
    if (g_VGA_Input1[0]) number_text(g_VGA_Input1, 0xFFFFFFFF, 16);
    update_disp(box.x, box.y, box.w, box.h);
}

void free_pictures() { vga_3th_read_favor_pack(kFavorLoginPack, 1); }

}  // namespace

void VGA_3th_Init_FavorLogin(int) {
    bool opened = false;
    // Loading is tried up to 50 times with 100 ms between, so this can block for about five
    // seconds. If it still fails, the routine returns before anything is drawn or any handler
    // changed.
    for (int i = 0; i < 50 && !opened; ++i) {
        opened = vga_3th_read_favor_pack(kFavorLoginPack, 0);
        if (!opened) Host_SleepMs(100);
    }
    if (!opened) return;
    const Rect_3th p = icon(kPanel);
    // Kept apart from the pack because the overlay's close needs the rectangle after the pictures
    // have been freed.
    collection.login_frame = p;
    // The overlay's background must be saved before the panel is painted over it.
    if (overlay() && g_tmp_tbuf[0].surface && g_surface_tbuf)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(p.x), int16_t(p.y), uint16_t(p.w),
                         uint16_t(p.h), nullptr, 0, 0, 0, 0, &g_tmp_tbuf[0].surface, int16_t(p.x), int16_t(p.y),
                         uint16_t(p.w), uint16_t(p.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    key_picture(kPanel);
    // The current member's number appears in grey but is not put into the input, so Enter can
    // accept it while nothing has been typed.
    if (g_registration_flag) {
        number_text(g_Register_Number, 0xFF7F7F7F, 0);
        update_disp(kLoginNumberBox.x, kLoginNumberBox.y, 192, 48);
    }
    collection.typed = 0;
    memset(collection.key_marked, 0, sizeof collection.key_marked);
    memset(g_other_marked, 0, sizeof g_other_marked);
    press_close_icon = 0;
    memset(g_VGA_Input1, 0, sizeof g_VGA_Input1);
    if (!overlay()) {
        // When the login is already the current screen, the recorded way back is kept; recording
        // it again would make the login lead back to itself.
        if (KX20_CUR_INIT_PROC != VGA_3th_Init_FavorLogin) {
            KX20_ESC_PROC_bak_favor = KX20_CUR_INIT_PROC;
            Screen_Enter(VGA_3th_Init_FavorLogin);
        }
    } else {
        Screen_Set_Beneath_Handler(KX20_CUR_PROC_MOUSE);
        KX20_CUR_PROC_MOUSE = VGA_3th_FavorLogin_Proc;
    }
}

void VGA_3th_FavorLogin_Proc() {
    // A release outside the panel closes the pad. In screen mode this completes a press made
    // outside, which only marked the close as pending.
    if ((g_msflag & 0xF) == 8 && !inside(icon(kPanel))) {
        if (overlay()) VGA_3th_FavorLogin_esc_2();
        else VGA_3th_FavorLogin_esc(1);
        return;
    }
    const int digits = VGA_3th_Favor_Login_Num();
    if (KX20_CUR_PROC_MOUSE != VGA_3th_FavorLogin_Proc) return;
    const int other = VGA_3th_Favor_Login_Key();
    // The key routine may have left the pad and freed its pictures, so painting now would touch
    // the screen that followed.
    if (KX20_CUR_PROC_MOUSE == VGA_3th_FavorLogin_Proc && (digits || other)) redraw_number_box();
    collection.mode = 1;
}

int VGA_3th_Favor_Login_Num() {
    const int s = g_msflag & 0xF;
    if (s == 0) return 0;
    int found = -1, added = 0;
    for (int k = 0; k < 10 && found < 0; ++k)
        if (inside(icon(k))) found = k;
    // press_flag limits a held finger to one digit; the next digit needs a release first.
    if (s == 9 && found >= 0 && !press_flag) {
        press_flag = 1;
        size_t at = strlen(g_VGA_Input1);
        // When the input is full, a further digit replaces the last one instead of running past
        // the limit.
        if (at > MEMBER_NUMBER_MAX - 1) at = MEMBER_NUMBER_MAX - 1;
        g_VGA_Input1[at] = char('0' + found);
        g_VGA_Input1[at + 1] = 0;
        added = 1;
    }
    if (s == 8) press_flag = 0;
    for (int k = 0; k < 10; ++k) {
        // The marks make a key repaint only when the finger enters or leaves it, not on each turn
        // it rests there.
        if (k == found && !collection.key_marked[k]) {
            key_picture(k);
            collection.key_marked[k] = 1;
        } else if (k != found && collection.key_marked[k]) {
            panel_part(icon(k));
            update_disp(icon(k).x, icon(k).y, icon(k).w, icon(k).h);
            collection.key_marked[k] = 0;
        }
    }
    return added;
}

namespace {
// A close asked for by a press: in overlay mode at once, in screen mode at the release.
void close_on_press() {
    // While this is null, the service pop-up records a new way back for the favourites when it
    // opens.
    KX20_ESC_PROC_tmp_bak_favor = nullptr;
    press_close_icon = 1;
    if (overlay()) VGA_3th_FavorLogin_esc_2();
}

// The typed number as the member's: 6 to 11 digits only.
bool input_accepted() {
    const size_t n = strlen(g_VGA_Input1);
    // Once something was typed, only the input counts: five digits are refused even if a member
    // was logged in. Otherwise Enter confirms the member already logged in.
    if (collection.typed) return n >= 6 && Member_Number_Valid(g_VGA_Input1);
    return g_registration_flag == 1;
}
}  // namespace

int VGA_3th_Favor_Login_Key() {
    const int s = g_msflag & 0xF;
    int changed = 0, found = -1;
    for (int k = kDelete; k <= kClose && found < 0; ++k)
        if (inside(hit_rect(k))) found = k;
    if (s == 9) {
        // The digit routine ran earlier in the same turn, so the first digit already counts here.
        // The mark then stays set until the next opening, even if the input is deleted again.
        if (g_VGA_Input1[0]) collection.typed = 1;
        if (!press_flag) {
            if (!inside(icon(kPanel))) {
                press_flag = 1;
                close_on_press();
                return 0;
            }
            if (found == kDelete) {
                press_flag = 1;
                const size_t n = strlen(g_VGA_Input1);
                if (n > 0) {
                    // Deleting a digit also ends the current login. With no digits left to delete,
                    // the branch below ends it alone and asks for a redraw, which clears the grey
                    // number.
                    g_VGA_Input1[n - 1] = 0;
                    g_registration_flag = 0;
                    changed = 1;
                } else if (g_registration_flag) {
                    g_registration_flag = 0;
                    changed = 1;
                }
            } else if (found == kEnter) {
                press_flag = 1;
                if (input_accepted()) {
                    key_picture(kEnter);
                    if (overlay()) Host_SleepMs(500);
                    // The argument 0 only frees the pictures without going back, since the
                    // favourites screen opens next.
                    VGA_3th_FavorLogin_esc(0);
                    VGA_3th_Init_Favor(0);
                    VGA_3th_Preview_Window_Visible(true);
                    // Set again after the new screen is open, so that the finger still resting on
                    // Enter is not taken as a new press there.
                    press_flag = 1;
                    return 0;
                }
            } else if (found == kClose) {
                close_on_press();
                if (overlay()) return 0;
            }
        }
    } else if (s == 8) {
        press_flag = 0;
        // Carries out the close that a press in screen mode left pending.
        if (found >= 0 && press_close_icon) {
            press_close_icon = 0;
            if (found == kClose) key_picture(kClose);
            if (KX20_ESC_PROC) KX20_ESC_PROC(1);
            return 0;
        }
    }
    if (s == 0) return changed;
    for (int k = kDelete; k <= kClose; ++k) {
        uint8_t& mark = g_other_marked[k - kDelete];
        if (k == found && !mark) {
            key_picture(k);
            mark = 1;
        } else if (k != found && mark) {
            // Touches are tested against the shifted rectangle, but the picture is erased where it
            // was drawn.
            panel_part(icon(k));
            update_disp(icon(k).x, icon(k).y, icon(k).w, icon(k).h);
            mark = 0;
        }
    }
    return changed;
}

void VGA_3th_FavorLogin_esc(int back) {
    free_pictures();
    // Any value other than 1 stops after freeing the pictures; the caller then chooses the next
    // screen.
    if (back != 1) return;
    // Without a recorded screen the way back is the main page.
    void (*target)(int) = KX20_ESC_PROC_bak_favor ? KX20_ESC_PROC_bak_favor : vga_3th_init_main;
    Screen_Set_Back(target);
    target(1);
    if (KX20_ESC_PROC_bak == norvo_VGA_3th_return_song) Screen_Set_Back(norvo_VGA_3th_return_song);
}

void VGA_3th_FavorLogin_esc_2() {
    KX20_ESC_PROC_tmp_bak_favor = nullptr;
    if (!overlay()) return;
    // Closing the overlay drops the add that was waiting for a login.
    g_pop_index = -1;
    free_pictures();
    g_registration_flag_prev = 0;
    // Uses the saved frame, because the pack that held the panel's rectangle has just been freed.
    const Rect_3th p = collection.login_frame;
    if (g_tmp_tbuf[0].surface && g_surface_tbuf) {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(p.x), int16_t(p.y), uint16_t(p.w),
                         uint16_t(p.h), nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(p.x), int16_t(p.y),
                         uint16_t(p.w), uint16_t(p.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        // g_tmp_tbuf[0] is refilled from g_tmp_tbuf[2] only after its saved background has gone
        // back to the screen; the other order would lose that background.
        if (g_tmp_tbuf[2].surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[2].surface, int16_t(p.x), int16_t(p.y), uint16_t(p.w),
                             uint16_t(p.h), nullptr, 0, 0, 0, 0, &g_tmp_tbuf[0].surface, int16_t(p.x), int16_t(p.y),
                             uint16_t(p.w), uint16_t(p.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    update_disp(p.x, p.y, p.w, p.h);
    Screen_Restore_Handler();
    VGA_3th_Preview_Window_Visible(true);
}
