// Keys of three search panels: the pinyin keyboard, the stroke keys and the
// word-count keys. Each handler runs once per touch-driver turn while its panel
// is open, before the method strip's handler, and takes a press only when no
// press is pending.
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "vga/vga.h"

const Bihua_Key bihua_table[5] = {
    {'1', {0xD2, 0xBB}},  // horizontal
    {'2', {0xD8, 0xAD}},  // vertical
    {'3', {0xD8, 0xAF}},  // left-falling
    {'4', {0xD8, 0xBC}},  // dot
    {'5', {0x81, 0x5E}},  // turning
};

namespace {

using list_draw::blit;
using list_draw::H;

// Pinyin panel entries.
constexpr int kPinyinBackspace = 1, kPinyinClear = 2, kPinyinClose = 3, kFirstLetter = 4, kLastLetter = 29;
constexpr size_t kMaxLetters = 10;
// Stroke panel entries.
constexpr int kStrokeClasses = 5, kStrokeBackspace = 6, kStrokeClear = 7, kStrokeClose = 8;
constexpr size_t kMaxStrokeBytes = 16;  // eight symbols of two bytes
// Word-count panel entries.
constexpr int kWordKeys = 10, kWordClose = 11;
// Message text of an input without singers.
constexpr int kNoSingerText = 13;

int pointer_state() { return g_msflag & 0x0F; }

bool bit_set(uint32_t mask, int bit) { return bit >= 0 && bit < 32 && ((mask >> bit) & 1u) != 0; }

size_t input_length() { return strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input - 1); }

// The panel entry (1 up) under the pointer, -1 none.
int entry_under_pointer() { return Search_Entry_Under_Pointer(kSearchEntries - 1); }

// A press on an entry with no press pending is this panel's: the entry, or -1.
int take_press() {
    if (press_flag || search.cur_total < 2) return -1;
    const int k = entry_under_pointer();
    if (k < 0) return -1;
    press_flag = 1;
    g_msflag = 0;
    return k;
}

// The pressed look of a key drawn at its touch rect, over the frame's pixels
// there as the panel's other keys are.
void draw_pressed_at_touch(int key) {
    VGA_Surface* look = &search.panel[search.cur_total + key];
    VGA_Surface* frame = &search.panel[0];
    if (!look->surface || !frame->surface) return;
    const Rect_3th size = search.icon_d[key], f = search.icon_d[0];
    const Rect_3th at = Search_Touch_Rect(key);
    blit(H(look), {0, 0, size.w, size.h}, H(frame), {at.x - f.x, at.y - f.y, at.w, at.h}, &g_surface_tbuf, at,
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(at.x, at.y, at.w, at.h);
}

// A close key: on song screens the pages beside the shown one are rebuilt for the slide.
void close_panel() {
    VGA_3th_Search_esc(0);
    if (Search_On_Song_Screen()) get_up_down_song_page();
}

void keep_inputs() {
    memcpy(g_VGA_Spare_Input_Bak, g_VGA_Spare_Input, sizeof g_VGA_Spare_Input_Bak);
    memcpy(g_VGA_Bihua_Input_Bak, g_VGA_Bihua_Input, sizeof g_VGA_Bihua_Input_Bak);
}

// The singer list of the input. An input no singer matches is shown as such
// and gives way to the last input that had singers, so the page never empties.
void build_singers() {
    VGA_Make_SingerList(0);
    if (VGA_SingerListCount != 0) return;
    Search_Show_Message(kNoSingerText, search.msg_x, search.msg_y + 32);
    memcpy(g_VGA_Spare_Input, g_VGA_Spare_Input_Bak, sizeof g_VGA_Spare_Input);
    memcpy(g_VGA_Bihua_Input, g_VGA_Bihua_Input_Bak, sizeof g_VGA_Bihua_Input);
    VGA_Make_SingerList(0);
}

// While the singer page's 3D view runs the new result is shown by stopping it
// and recolouring the names; true when it did.
bool stop_singer_3d() {
    if (render_mode != 2) return false;
    Set_3D_Mode(0);
    Update_SingerPage_NameColor(-3, -3);
    g_mouse_release_flag = 0;
    return true;
}

// The panel again over a redrawn singer list, its keys greyed by the new mask.
void redraw_panel() {
    norvo_show_search_icon(3);
    show_mask_search_icon();
}

// ---- Pinyin -------------------------------------------------------------------

// The key's edit of the input; false when nothing changed (or the panel closed).
bool pinyin_edit(int key) {
    char* in = g_VGA_Spare_Input;
    const size_t len = input_length();
    if (key == kPinyinBackspace || key == kPinyinClear) {
        if (len == 0) return false;
        if (key == kPinyinBackspace) in[len - 1] = 0;
        else memset(in, 0, sizeof g_VGA_Spare_Input);
        return true;
    }
    if (key == kPinyinClose) {
        close_panel();
        song.pressed = -1;
        return false;
    }
    if (key < kFirstLetter || key > kLastLetter) return false;
    if (len >= kMaxLetters || !bit_set(g_spare_mask_bit, key - kFirstLetter)) return false;
    in[len] = char('a' + key - kFirstLetter);
    in[len + 1] = 0;
    return true;
}

void pinyin_press(bool singers) {
    const int key = take_press();
    if (key < 0 || !pinyin_edit(key)) return;
    if (singers) {
        g_search_type_bak = g_vga_navigation_flag;
        build_singers();
    } else {
        VGA_3th_Search_input_disp(1);
        VGA_Make_SongList_3th_proc(0);
    }
    draw_pressed_at_touch(key);
    if (singers) {
        norvo_show_search_icon(-1);
        if (!stop_singer_3d()) {
            keep_inputs();
            norvo_Show_SingerList_3th(80);
        }
        redraw_panel();
    }
    VGA_3th_Search_input_disp(0);
    if (singers) {
        update_disp(0, 0, 1280, 720);
        if (VGA_SingerTPage > 1) norvo_Ready_PHASE1_SingerList();
    }
}

// The release on a key ends the edit of the song list: paging starts again
// from the new result and the input becomes the one the list shows. A release
// beside the keys leaves both for the next release on a key.
void pinyin_release(bool singers) {
    if (!singers && strcmp(g_VGA_Spare_Input, g_VGA_Spare_Input_Bak) != 0 && entry_under_pointer() > 0) {
        show_search_song_page();
        memcpy(g_VGA_Spare_Input_Bak, g_VGA_Spare_Input, sizeof g_VGA_Spare_Input_Bak);
        VGA_3th_Search_input_disp(0);
    }
    press_flag = 0;
}

// ---- Strokes ------------------------------------------------------------------

// The super search's input panel uses the stroke keys for its input only.
bool super_search_input() { return KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_input_proc; }

// The key's edit of the symbols and their digits; false when nothing changed.
bool stroke_edit(int key, bool super) {
    char* in = g_VGA_Spare_Input;
    char* digits = g_VGA_Bihua_Input;
    const size_t len = input_length();
    if (key >= 1 && key <= kStrokeClasses) {
        if (len >= kMaxStrokeBytes || (!super && !bit_set(g_bihua_mask_bit, key - 1))) return false;
        const Bihua_Key& k = bihua_table[key - 1];
        in[len] = char(k.symbol[0]);
        in[len + 1] = char(k.symbol[1]);
        in[len + 2] = 0;
        memset(digits + len / 2, 0, sizeof g_VGA_Bihua_Input - len / 2);
        digits[len / 2] = k.digit;
        return true;
    }
    if (key == kStrokeClose) {
        // In the super search the close key leaves the super search.
        if (super) VGA_3th_Super_Search_input_esc();
        else close_panel();
        g_mouse_release_flag = 0;
        return false;
    }
    if ((key != kStrokeBackspace && key != kStrokeClear) || len == 0) return false;
    const size_t keep = key == kStrokeBackspace && len >= 2 ? len - 2 : 0;
    memset(in + keep, 0, sizeof g_VGA_Spare_Input - keep);
    memset(digits + keep / 2, 0, sizeof g_VGA_Bihua_Input - keep / 2);
    return true;
}

void stroke_press() {
    const int key = take_press();
    const bool super = super_search_input();
    if (key < 0 || !stroke_edit(key, super)) return;
    if (super) {
        VGA_3th_Search_input_disp(0);
        update_disp(search.icon_d[0].x + 50, search.icon_d[0].y + 50, 300, 32);
        return;
    }
    const bool singers = Search_On_Singer_Page();
    if (singers) build_singers();
    else VGA_Make_SongList_3th_proc(0);
    if (singers && !stop_singer_3d()) {
        keep_inputs();
        norvo_show_search_icon(-1);
        norvo_Show_SingerList_3th(80);
        redraw_panel();
    }
    VGA_3th_Search_input_disp(0);
    draw_pressed_at_touch(key);
}

void stroke_release() {
    press_flag = 0;
    if (super_search_input() || !Search_On_Song_Screen()) return;
    if (strcmp(g_VGA_Bihua_Input, g_VGA_Bihua_Input_Bak) == 0) return;
    show_search_song_page();
    keep_inputs();
}

// ---- Word count ---------------------------------------------------------------

// The keys held down (entries 1..11).
uint8_t word_key_held[kWordClose + 1];

bool held(int key) { return key >= 1 && key <= kWordClose && word_key_held[key] != 0; }

bool word_key_enabled(int key) { return key >= 1 && key <= kWordKeys && bit_set(g_words_mask_bit, key - 1); }

void word_press(int key) {
    if (key == kWordClose) {
        word_key_held[key] = 1;
    } else if (word_key_enabled(key)) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        word_key_held[key] = 1;
    }
}

// A release chooses the key it was pressed on. Every held mark ends with the
// release, so a key left by sliding off it shows by the mask again.
// True when the panel closed.
bool word_release(int key) {
    const bool chosen = held(key);
    memset(word_key_held, 0, sizeof word_key_held);
    press_flag = 0;
    if (!chosen) return false;
    if (key == kWordClose) {
        VGA_3th_Search_esc(0);
        g_msflag = 0;
        if (Search_On_Song_Screen()) get_up_down_song_page();
        song.pressed = -1;
        return true;
    }
    if (!word_key_enabled(key)) return false;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    const int count = '0' + key;  // ':' for ten
    VGA_Make_SongList_3th_proc(count);
    if (g_search_zibu_bak == 0) g_search_zibu_bak = count;
    norvo_Show_SongList_3th(0);
    VGA_3th_Search_input_disp(0);
    return false;
}

// Every key in the look of its state; the key of this turn only when it is held.
void draw_word_keys(int key) {
    const int n = search.cur_total < kSearchEntries ? search.cur_total : kSearchEntries;
    for (int i = 1; i < n; ++i) {
        if (i == key || held(i)) {
            if (i == key && held(i)) Search_Draw_Entry(i, 1, true);
            continue;
        }
        Search_Draw_Entry(i, word_key_enabled(i) || i == kWordClose ? 0 : 1, true);
    }
}

}  // namespace

void VGA_3th_Search_Pingyin() {
    norvo_Ready_SingerList();
    if (g_msflag == 0) return;
    const bool singers = Search_On_Singer_Page();
    if (singers && g_pingyin_input_ready != 1) return;
    const int state = pointer_state();
    if (state == 9) pinyin_press(singers);
    else if (state == 8) pinyin_release(singers);
}

void VGA_3th_Search_bihua() {
    norvo_Ready_SingerList();
    if (g_msflag == 0) return;
    const int state = pointer_state();
    if (state == 9) stroke_press();
    else if (state == 8) stroke_release();
}

void VGA_3th_Search_zibu() {
    if (g_msflag == 0) return;
    const int state = pointer_state();
    int key = -1;
    if (state == 9) {
        key = take_press();
        if (key < 0) return;
        word_press(key);
    } else if (state == 8) {
        key = entry_under_pointer();
        if (word_release(key) || key < 0) return;
    }
    draw_word_keys(key);
}
