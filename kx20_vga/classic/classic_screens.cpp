// Classic main screen and its seven category screens: the hit-tests over the
// skin's layout tables and the actions that choose a category and open its list.
#include "kx20_vga/classic/classic_screens.h"

#include <stdio.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "network/network.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Runs the main screen and the seven category screens in two passes: a hit-test turns the press
// position into an item number, and an action procedure reads that number and opens the next
// screen. The passes share g_item_range and g_item_index, so the hit-test has to run first. The
// category screens use one implementation driven by the rows of kCategories; their Init, Proc and
// Mouse functions just pass the row. The main screen is tested separately, against the animation
// frame or path position current at the press.
int g_Element, g_Rotation_Element_Index;
int16_t (*g_VGA_Rang_Point)[4];
const int16_t VGA_ESC_Position[4] = {555, 358, 635, 438};
const int16_t g_First_Bottom[1][4] = {{1170, 0, 1270, 40}};
volatile int g_singer_reverse_search_flag;

namespace {

// Records the item for the action procedures, which act only while g_item_range is 1. A later call
// replaces an earlier one, and hit_category relies on that to let the back button win.
void hit(int index) {
    g_chang_mouse_flag = 1;
    g_item_range = 1;
    g_item_index = index;
}

// Strictly inside a box x0, y0, x1, y1.
bool inside(const int16_t* box, int x, int y) { return box[0] < x && x < box[2] && box[1] < y && y < box[3]; }

// A new item needs a layout row and handling in choose as well as a larger items value; the back
// button's number then moves up with the count.
struct Category {
    void (*init)(int);
    void (*parent)(int);
    int title_row;
    int items;            // N: items 0..N-1, N the back button
    int16_t (*layout)[4];  // item centres in the first two values
    int element;          // category number of the element animation
    bool back_wins;       // the back button replaces an item hit
    bool language_search;
};

// These index kCategories, so both must keep the same order.
enum { kSinger, kLanguage, kOtherLanguage, kAdvance, kSongtype, kDance, kTop };

const Category kCategories[] = {
    {KX20_VGA_Init_Singer, KX20_VGA_Init_Main, 0, 8, VGA_Singer, 1, true, false},
    {KX20_VGA_Init_Language, KX20_VGA_Init_Main, 10, 9, VGA_Language, 2, false, true},
    {KX20_VGA_Init_Other_Language, KX20_VGA_Init_Language, 22, 3, VGA_Lang1, 3, false, true},
    {KX20_VGA_Init_Advance, KX20_VGA_Init_Main, 23, 4, VGA_Advance, 4, false, false},
    {KX20_VGA_Init_Songtype, KX20_VGA_Init_Advance, 27, 8, VGA_Songtype, 5, false, false},
    {KX20_VGA_Init_Dance, KX20_VGA_Init_Advance, 37, 8, VGA_Dance, 6, true, false},
    {KX20_VGA_Init_Top, KX20_VGA_Init_Main, 46, 7, VGA_Top, 7, false, false},
};

void open_category(int which) {
    const Category& c = kCategories[which];
    Screen_Enter(c.init);
    // Stays 1 while Show_VGA(2) runs and becomes 2 once it has returned.
    g_element_flag = 1;
    g_Element = c.items;
    g_Rotation_Element_Flag = c.element;
    g_Rotation_Element_Index = c.element;
    g_VGA_Rang_Point = c.layout;
    Classic_Set_Title(c.title_row);
    if (c.language_search) g_current_search_type = 3;
    Show_VGA(2);
    g_element_flag = 2;
}

void hit_category(int which) {
    const Category& c = kCategories[which];
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int i = 0; i < c.items; ++i) {
        const int cx = c.layout[i][0], cy = c.layout[i][1];
        // Edges count, so an item covers 99 x 99 pixels: a centre at 200 takes 151 to 249. Where
        // items overlap, the lower index wins because the loop stops at the first match.
        if (x >= cx - 49 && x <= cx + 49 && y >= cy - 49 && y <= cy + 49) {
            hit(i);
            // With back_wins the back box is still tested after an item hit: on the singer screen
            // a press at (600, 400) that also lay on an item would end as 8, the back button.
            // Without it the item stands.
            if (!c.back_wins) return;
            break;
        }
    }
    if (inside(VGA_ESC_Position, x, y)) hit(c.items);
}

// The list (or next screen) of item i of a category.
void choose(int which, int i) {
    // act_category has already limited i to 0..items-1. The string and array lookups below have no
    // check of their own, so their lengths must match items in kCategories.
    switch (which) {
    case kSinger:
        g_VGA_Current_Singer_Type = char('1' + i);
        KX20_VGA_Init_Singer1(0);
        break;
    case kLanguage:
        // Items 0..7 give codes '1' to '8'; item 8 opens the second language screen, which
        // continues with '9', 'A' and 'B'.
        if (i == 8) {
            KX20_VGA_Init_Other_Language(0);
            break;
        }
        g_VGA_Current_Language = char('1' + i);
        KX20_VGA_Init_Language_Song_List(0);
        break;
    case kOtherLanguage:
        g_VGA_Current_Language = "9AB"[i];
        KX20_VGA_Init_Language_Song_List(0);
        break;
    case kAdvance: {
        static void (*const opens[4])(int) = {KX20_VGA_Init_Collection, KX20_VGA_Init_Songtype, KX20_VGA_Init_Movie,
                                              KX20_VGA_Init_Dance};
        opens[i](0);
        break;
    }
    case kSongtype:
        // Item 1 gives '2' but item 2 gives '4', so from there on the code is two above the index.
        g_VGA_Current_Songtype = "12456789"[i];  // code '3' is not offered here
        KX20_VGA_Init_Songtype_Slist(0);
        break;
    case kDance:
        g_VGA_Current_Dance = char('1' + i);
        KX20_VGA_Init_Dance_Slist(0);
        break;
    case kTop:
        g_VGA_Current_Top = char('1' + i);
        KX20_VGA_Init_Top_Slist(0);
        break;
    }
}

// A front-panel key is consumed here without effect.
bool key_pending() {
    if (Box_Key_Borad == 0) return false;
    Box_Key_Borad = 0;
    return true;
}

void act_category(int which) {
    // key_pending stands first so that a waiting key is cleared even when no item was hit; the
    // pass that finds one ignores the item.
    if (key_pending() || g_item_range != 1) return;
    const Category& c = kCategories[which];
    const int i = g_item_index;
    // The number just past the choices is the back button: it runs the installed KX20_ESC_PROC, if
    // there is one and g_begin_slide_flag is 0.
    if (i >= 0 && i < c.items) choose(which, i);
    else if (i == c.items && KX20_ESC_PROC && g_begin_slide_flag == 0) KX20_ESC_PROC(1);
}

}  // namespace

void Classic_Set_Title(int row) {
    // Titles lie three entries apart, so row 10 asks for text 30. A null text gives an empty
    // title, and a long one is cut to the buffer.
    const char* text = VGA_Tip_Text(3 * row);
    snprintf(g_VGA_Current_tips, sizeof g_VGA_Current_tips, "%s", text ? text : "");
}

// ---- Category screens ---------------------------------------------------------------
void KX20_VGA_Init_Singer(int) { open_category(kSinger); }
void KX20_VGA_Proc_Singer() { act_category(kSinger); }
void KX20_VGA_Proc_Singer_Mouse() { hit_category(kSinger); }
void KX20_VGA_Init_Language(int) { open_category(kLanguage); }
void KX20_VGA_Proc_Language() { act_category(kLanguage); }
void KX20_VGA_Proc_Language_Mouse() { hit_category(kLanguage); }
void KX20_VGA_Init_Other_Language(int) { open_category(kOtherLanguage); }
void KX20_VGA_Proc_Other_Language() { act_category(kOtherLanguage); }
void KX20_VGA_Proc_Other_Language_Mouse() { hit_category(kOtherLanguage); }
void KX20_VGA_Init_Advance(int) { open_category(kAdvance); }
void KX20_VGA_Proc_Advance() { act_category(kAdvance); }
void KX20_VGA_Proc_Advance_Mouse() { hit_category(kAdvance); }
void KX20_VGA_Init_Songtype(int) { open_category(kSongtype); }
void KX20_VGA_Proc_Songtype() { act_category(kSongtype); }
void KX20_VGA_Proc_Songtype_Mouse() { hit_category(kSongtype); }
void KX20_VGA_Init_Dance(int) { open_category(kDance); }
void KX20_VGA_Proc_Dance() { act_category(kDance); }
void KX20_VGA_Proc_Dance_Mouse() { hit_category(kDance); }
void KX20_VGA_Init_Top(int) { open_category(kTop); }
void KX20_VGA_Proc_Top() { act_category(kTop); }
void KX20_VGA_Proc_Top_Mouse() { hit_category(kTop); }

// ---- Main screen ------------------------------------------------------------------------
void KX20_VGA_Init_Main(int) {
    Screen_Set_Back(nullptr);
    // Stays 1 through Show_VGA(1); set to 2 any earlier, this drawing rather than the next would
    // play the leave transition.
    g_entry_or_leave_main_flag = 1;
    g_VGA_Current_tips[0] = 0;
    Show_VGA(1);
    g_proc_drinks_flag = 0;
    // The next composition plays the leave-main transition.
    g_entry_or_leave_main_flag = 2;
    Screen_Enter(KX20_VGA_Init_Main, nullptr);
}

// Tests the moving icons first, then the corner, the mode button and the slide area. An icon hit
// returns at once, so it cannot also mark a slide. Modes above 2 take no press.
void KX20_VGA_Proc_Main_Mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int mode = g_First_mode_index;
    if (mode == 0) {
        int f = g_pic_name_index;
        // Five boxes belong to a frame, so frame 10 uses rows 50 to 54. A frame outside 0..249,
        // negative ones included, is read as 249.
        if (f < 0 || f > 249) f = 249;
        const int ox = g_rotation_range[0], oy = g_rotation_range[1];
        for (int i = 0; i < 5; ++i) {
            const int16_t* r = VGA_Main[5 * f + i];
            if (ox + r[0] < x && x < ox + r[2] && oy + r[1] < y && y < oy + r[3]) {
                hit(i);
                return;
            }
        }
    } else if (mode <= 2 && First_Path && First_path_size >= 4) {
        // A point takes 4 bytes and the icons stand a fifth of the path apart: 4000 bytes make
        // 1000 points, and from position 900 the icons are at 900, 100, 300, 500 and 700.
        const int points = First_path_size / 4, step = First_path_size / 20;
        for (int i = 0; i < 5; ++i) {
            // Taken modulo the path so that no index reads outside it.
            int k = (First_Pos_index + i * step) % points;
            // The remainder of a negative position is negative or zero: with 1000 points, -50
            // becomes 950.
            if (k < 0) k += points;
            const int px = First_Path[2 * k], py = First_Path[2 * k + 1];
            // The path point is not the centre of the box, which reaches further left than right
            // and further down than up.
            if (px - 69 <= x && x <= px + 54 && py - 54 <= y && y <= py + 89) {
                hit(i);
                return;
            }
        }
    } else if (mode > 2) {
        return;
    }
    if (0 < x && x < 100 && 0 < y && y < 100) {
        // The corner is dead on a skin without its background video.
        if (g_BG_File_flag != g_SetupData.VGA_BG) hit(9);
        return;
    }
    if (inside(g_First_Bottom[0], x, y)) hit(5);
    if (200 < x && x < 1000 && 300 < y && y < 600) g_slide_area_flag = 1;
}

void KX20_VGA_Proc_Main() {
    if (key_pending() || g_item_range != 1) return;
    switch (g_item_index) {
    case 0: KX20_VGA_Init_Spare(0); break;
    case 1: KX20_VGA_Init_Singer(0); break;
    case 2: KX20_VGA_Init_Language(0); break;
    case 3: KX20_VGA_Init_Advance(0); break;
    case 4: KX20_VGA_Init_Top(0); break;
    case 5: {
        int mode = g_First_mode_index + 1;
        // Cycles 0, 1, 2, 0; a current mode above 2 also falls back to 0.
        if (mode >= 3) mode = 0;
        g_First_mode_index = mode;
        if (mode == 0) {
            KX20_Rotation_Main(0, 0, 0);
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, 340, 510, 640, 20, nullptr, 0, 0, 0, 0,
                             &g_surface_tbuf, 340, 510, 640, 20, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
            update_disp(340, 510, 640, 20);
        }
        g_basic_setting.classic_main_mode = uint8_t(mode);
        Save_BasicSetting();
        break;
    }
    case 9: {
        // Flipped and saved before VGA_BG_Video_set, so the new choice is already in place when
        // that call runs for the current picture.
        g_basic_setting.bg_video_clock ^= 1;
        Save_BasicSetting();
        const int k = g_vga_picture_index;
        VGA_BG_Video_set(k, k, 1);
        break;
    }
    default: break;
    }
}
