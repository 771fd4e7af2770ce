// Handwriting panel of the search: the writing box, the recognition once the
// pen has rested, the candidate cells and the editing of the search input.
// Everything runs on the main loop inside the touch driver's turn; the
// recogniser runs synchronously there.
#include <string.h>

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "effects3d/effects3d.h"
#include "handwriting/hw_engine.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace {

constexpr int kInputLimit = 18;       // bytes of the search input: nine characters
constexpr int kSuperInputLimit = 16;  // the super search's input panel
constexpr int kFirstCell = 5;         // entries 5..12: candidate cells 0..7
constexpr int kCells = 8;
constexpr int kInputField = 14;
constexpr int kMsgNoSinger = 13, kMsgNoData = 14;

// Candidate codes hold the lead byte in the low byte.
uint8_t lead_of(uint16_t code) { return uint8_t(code & 0xFF); }
uint8_t trail_of(uint16_t code) { return uint8_t(code >> 8); }

// A code that puts nothing into the input: none, or the blank the closed panel leaves.
bool empty_code(uint16_t code) { return code == 0 || code == 0x0020; }

// Cell i shows a candidate of the last recognition.
bool cell_holds(int i) { return i >= 0 && i < kCells && i < g_handwrite_words_count && !empty_code(g_wResult[i]); }

// The pad serves the super search's input panel too: there it only edits the input.
bool super_input() { return KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_input_proc; }
int input_limit() { return super_input() ? kSuperInputLimit : kInputLimit; }

// The new characters fit in the input after `len` bytes.
bool fits(int len, int bytes) { return len + bytes <= input_limit(); }


// The list and the panel after the input changed.
void show_change() {
    if (super_input()) {
        VGA_3th_Search_input_disp(0);
        update_disp(search.icon_d[0].x + 50, search.icon_d[0].y + 50, 300, 32);
        return;
    }
    char* input = g_VGA_Spare_Input;
    bool found;
    if (Search_On_Singer_Page()) {
        g_search_type_bak = g_vga_navigation_flag;
        VGA_Make_SingerList(0);
        found = VGA_SingerListCount > 0;
        if (found)
            memcpy(g_VGA_Spare_Input_Bak, input, sizeof g_VGA_Spare_Input_Bak);
        else
            Search_Show_Message(kMsgNoSinger, search.msg_x, search.msg_y + 32);
    } else {
        VGA_Make_SongList_3th_proc(0);
        found = VGA_SongListCount > 0;
        if (found) {
            memcpy(g_VGA_Spare_Input_Bak, input, sizeof g_VGA_Spare_Input_Bak);
        } else {
            const Rect_3th field = Search_Display_Rect(kInputField);
            Search_Show_Message(kMsgNoData, field.x, field.y + 78);
        }
    }
    norvo_show_search_icon(-1);
    if (Search_On_Singer_Page()) {
        if (render_mode == 2) {
            Set_3D_Mode(0);
            Update_SingerPage_NameColor(-3, -3);
            g_mouse_release_flag = 0;
        } else {
            norvo_Show_SingerList_3th(0);
        }
        found = true;  // the singer page always shows its panel again
    } else {
        if (!found) Search_Draw_Entry(0, 0, false);
        show_search_song_page();
    }
    if (found) norvo_show_search_icon(3);
    VGA_3th_Search_input_disp(0);
    VGA_3th_Search_shouxie_disp_Norvo(3);
    update_disp(0, 0, 1280, 720);
}

}  // namespace

void VGA_3th_Check_HandWrite_Time() {
    if (!Handwrite_Trace_Due()) return;
    Handwrite_Erase_Ink();
    Handwrite_Recognise();
    VGA_3th_Search_shouxie_disp_Norvo(0);
    VGA_3th_Search_shouxie_input(3);
}

void VGA_3th_Search_shouxie_input(int action) {
    if (g_handwrite_words_count < 1) return;
    char* input = g_VGA_Spare_Input;
    int len = int(strnlen(input, sizeof g_VGA_Spare_Input - 1));
    switch (action) {
        case 0:
            if (len == 0 || len >= input_limit()) return;
            input[len] = ' ';
            input[len + 1] = 0;
            break;
        case 1:
            if (len == 0) return;
            len -= Handwrite_Last_Char_Bytes(input, len);
            memset(input + len, 0, sizeof g_VGA_Spare_Input - size_t(len));
            break;
        case 2:
            memset(g_VGA_Spare_Input_Bak, 0, sizeof g_VGA_Spare_Input_Bak);
            if (len == 0) return;
            memset(input, 0, sizeof g_VGA_Spare_Input);
            break;
        case 3:
        case 5: case 6: case 7: case 8: case 9: case 10: case 11: case 12: {
            const int cell = action == 3 ? 0 : action - kFirstCell;
            if (!cell_holds(cell)) return;
            char c[2];
            const int n = Handwrite_Candidate_Bytes(g_wResult[cell], c);
            if (n == 0) return;
            // The chosen cell replaces the character the best candidate put
            // there; on the singer page's 3D view with a short result it adds one.
            const bool replace = action != 3 && !(Search_On_Singer_Page() && render_mode == 2 &&
                                                  g_VGA_Spare_Input_Bak[0] != 0 &&
                                                  strnlen(g_VGA_Spare_Input_Bak, sizeof g_VGA_Spare_Input_Bak) < 10);
            int at = len;
            if (replace && len > 0) at -= Handwrite_Last_Char_Bytes(input, len);
            if (!fits(at, n)) return;
            memset(input + at, 0, sizeof g_VGA_Spare_Input - size_t(at));
            memcpy(input + at, c, size_t(n));
            if (replace && n == 2) VGA_3th_Search_input_disp(1);
            break;
        }
        default:
            return;
    }
    show_change();
}

void VGA_3th_Search_shouxie_disp_Norvo(int mode) {
    for (int i = 0; i < kCells; ++i) {
        const int entry = kFirstCell + i;
        Search_Draw_Entry(entry, 0, false);
        const Rect_3th r = Search_Display_Rect(entry);
        if (cell_holds(i) && g_text_scratch && g_text_scratch->surface) {
            const char text[3] = {char(lead_of(g_wResult[i])), char(trail_of(g_wResult[i])), 0};
            const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, '1');
            if (w > 0)
                KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(w), 32, &g_surface_tbuf,
                                 int16_t(r.x + r.w / 2 - 16), int16_t(r.y + r.h / 2 - 16), uint16_t(w), 32,
                                 &g_surface_tbuf, int16_t(r.x + r.w / 2 - 16), int16_t(r.y + r.h / 2 - 16),
                                 uint16_t(w), 32, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        }
        if (mode != 3) update_disp(r.x, r.y, r.w, r.h);
    }
}

void VGA_3th_Search_shouxie() {
    if (g_songlist_mode != -10 || frame_count != -3) return;
    const int event = g_msflag;
    if (event == 0) {
        VGA_3th_Check_HandWrite_Time();
        return;
    }
    Handwrite_Pen(event);
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int last_key = g_handwrite_words_count < 1 ? 4 : kFirstCell + kCells - 1;
    if (IsMouse_Left_Button_Press(event)) {
        if (press_flag) return;
        const int k = Search_Entry_Under_Pointer(last_key);
        if (k > 0) {
            press_flag = 1;
            if (k == 1 && super_input()) {
                g_vga_navigation_flag = 0;
                VGA_3th_Super_Search_init();
                return;
            }
            if (k == 1) {
                VGA_3th_Search_esc(0);
                if (Search_On_Song_Screen()) get_up_down_song_page();
                song.pressed = -1;
                return;
            }
            Search_Draw_Entry(k, 1, true);
            VGA_3th_Search_shouxie_input(k <= 4 ? k - 2 : k);
            return;
        }
    } else if (IsMouse_Left_Button_Release(event)) {
        if (g_stroke_flag == 1) g_stroke_flag = 2;
        for (int k = 2; k <= 4; ++k)
            if (list_draw::inside(Search_Touch_Rect(k), x, y)) Search_Draw_Entry(k, 0, true);
        press_flag = 0;
    }
}
