// The super search's flow: the main page's key, the input panel and its method
// icons, the pinyin keys of the super search, the search itself with its song
// scan and three-page model, the results panel's turn, selection and close.
#include "kx20_vga/super_search_3th.h"

#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/query_match.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Carries a search from the main page's key through an input panel to a results panel of singers
// and songs. Each stage takes control by replacing the mouse and escape handlers; the main page's
// pair is saved once, when the input panel opens, and put back on close. The panels share the one
// search record, so an area must be worked out before its panel is released. g_tmp_tbuf[0] holds
// what lies under the open panel and g_tmp_tbuf[2] the clean page. Songs are kept as record
// indexes for three pages, the one shown and its two neighbours, so that a turn scans for one new
// page.
int super_search_index;
// Screen places of the method icons. The 88 x 60 size is a fallback, used when the loaded strip
// gives no size of its own.
const Rect_3th super_search_icon_d[3] = {{600, 100, 88, 60}, {719, 100, 88, 60}, {836, 100, 88, 60}};
// Maps a method to its place in the icon strip: method 1 uses icon 2, and its highlighted picture
// lies kStripIcons further on.
const int search_icon_index[3] = {0, 2, 3};
// Three slots of kSuperRows record indexes into g_SongData: slot 0 the page shown, 1 the page
// before, 2 the page after. Unused rows hold -1.
int g_Search_result[3 * kSuperRows];
int g_Ssong_TTotal, g_Ssong_UPpage, g_Ssong_DNpage;
// Filled rows in slots 0, 1 and 2. Each must move together with its slot and page number.
int g_Ssong_CURlimit, g_Ssong_UPlimit, g_Ssong_DNlimit;
// Row places relative to the area's corner. The spacing is uneven and some rows overlap, so a row
// is found by testing the rectangles in order: y 147 lies in rows 1 and 2, and row 1 wins.
const Rect_3th Super_song_list[kSuperRows] = {{32, 77, 240, 36},  {32, 113, 240, 36}, {32, 146, 240, 36},
                                              {32, 183, 240, 36}, {32, 223, 240, 36}, {32, 262, 240, 36},
                                              {32, 299, 240, 36}, {32, 340, 240, 36}, {32, 382, 240, 36},
                                              {32, 421, 240, 36}};
const Rect_3th Super_singer_list[kSuperSingers] = {{32, 60, 240, 100}, {32, 160, 240, 100}, {32, 260, 240, 100},
                                                   {32, 360, 240, 100}};
int g_SearchSong_index;
int g_main_refresh;

using list_draw::blit;
using list_draw::H;
using list_draw::inside;

namespace {

constexpr int kResultsIndex = 4;  // search.cur_index while the results panel is open
// The song screens' panel of each method: pinyin, handwriting, strokes.
constexpr int kPanelOf[3] = {1, 3, 4};
// Agrees with the length limit of the pinyin case in song_matches; a longer input would match no
// song.
constexpr size_t kMaxLetters = 10;
// Key numbers follow the entries of the pinyin panel. Letters run from 4 to 29, which is 26 keys,
// so key 29 gives 'z'.
constexpr int kPinyinSearch = 1, kPinyinClear = 2, kPinyinClose = 3, kFirstLetter = 4, kLastLetter = 29;

// The low four bits hold the touch state: 9 is handled as a press and 8 as a release. A flag of
// 0x19 therefore reads as 9.
int status() { return g_msflag & 0x0F; }
bool pointer_in(const Rect_3th& r) { return inside(r, g_cur_mousex, g_cur_mousey); }

// ---- Main page key ------------------------------------------------------------------
bool key_pressed_shown;

// With fewer than two back entries the key has no place, and the empty rectangle keeps
// draw_main_key from painting.
Rect_3th main_key_rect() { return singer.back_count > 1 ? singer.back_more[0].b : Rect_3th{}; }

void draw_main_key(bool pressed) {
    const Rect_3th r = main_key_rect();
    if (r.w <= 0 || r.h <= 0) return;
    if (pressed) {
        VGA_Surface* pic = &singer.back_more_image[0][0];
        blit(H(pic), {0, 0, r.w, r.h}, &g_surface_tbuf, r, &g_surface_tbuf, r, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    } else {
        // The released look is the saved background copied back, which also wipes the pressed
        // picture blended over it.
        blit(H(&g_tmp_tbuf[0]), r, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    update_disp(r.x, r.y, r.w, r.h);
    key_pressed_shown = pressed;
}

// ---- Input panel --------------------------------------------------------------------
Rect_3th frame() { return search.icon_d[0]; }

// The area the input panel covers, from the top of the method icons down.
Rect_3th input_area() {
    // A frame at y 180 with height 400 gives a height of 480 from row 100, so the bottom edge
    // stays at 580.
    const Rect_3th f = frame();
    return {f.x, 100, f.w, f.h + f.y - 100};
}

// The method's panel into the panel record; false when its pack does not load.
bool load_input_panel(int method) {
    // cur_index names the pack during the load and is then set back to the method, also when the
    // load fails.
    search.cur_index = kPanelOf[method];
    const int ok = VGA_3th_Search_surface(0);
    search.cur_index = method;
    if (!ok) return false;
    const Rect_3th f = frame();
    search.msg_x = f.x + 50;
    search.msg_y = f.y + 50;
    return true;
}

void reset_input() {
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    // Needs the new panel's frame, so it runs after load_input_panel. The handwriting box is 330 x
    // 220 inside that frame.
    const Rect_3th f = frame();
    hand_x1 = f.x + 18;
    hand_y1 = f.y + 182;
    hand_x2 = f.x + 348;
    hand_y2 = f.y + 402;
    g_save_back = 0;
    g_handwrite_words_count = 0;
}

void refresh_input_line() {
    VGA_3th_Search_input_disp(0);
    update_disp(frame().x + 50, frame().y + 50, 300, 32);
}

// The method icon pressed or released on lit, the others plain.
int lit_method = -1;
void draw_method_icons(int lit, bool refresh) {
    for (int i = 0; i < 3; ++i) {
        const Rect_3th at = super_search_icon_d[i];
        const Rect_3th size = search.method[search_icon_index[i]].a;
        VGA_Surface* s = &search.method_icon[search_icon_index[i] + (i == lit ? kStripIcons : 0)];
        const Rect_3th r{at.x, at.y, size.w > 0 ? size.w : at.w, size.h > 0 ? size.h : at.h};
        // The background goes down first; blending a plain icon straight over a lit one would
        // leave traces of the highlight. It comes from g_tmp_tbuf[0], so the panel's opening must
        // have saved it there.
        blit(H(&g_tmp_tbuf[0]), r, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        blit(H(s), {0, 0, r.w, r.h}, &g_surface_tbuf, r, &g_surface_tbuf, r, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        if (refresh) update_disp(r.x, r.y, r.w, r.h);
    }
    lit_method = lit;
}

void switch_method(int method) {
    // The panel shown goes first: the panels differ in size.
    show_super_search_icon(-1);
    // Taken while the record still describes the old panel; after the next load the frame may have
    // another size.
    const Rect_3th old = input_area();
    update_disp(old.x, old.y, old.w, old.h);
    VGA_3th_Search_surface(1);
    super_search_index = method;
    // A failed load closes the whole input stage. The caller notices this by the mouse handler
    // having changed.
    if (!load_input_panel(method)) {
        VGA_3th_Super_Search_input_esc();
        return;
    }
    reset_input();
    show_super_search_icon(2);
    show_super_search_icon(10);
}

// ---- Results panel ------------------------------------------------------------------
// The rectangle the results panel saves and gives back: the three areas and
// the 50 rows under the frame that its opening paints over.
Rect_3th results_area() {
    const Rect_3th f = search.icon_d[0], s = search.icon_d[3];
    // The height is cut at row 720: a frame at y 200 with height 500 asks for 550 rows, would end
    // at 750, and gets 520.
    int h = f.h + 50;
    if (f.y + h > 720) h = 720 - f.y;
    return {f.x, f.y, s.x + s.w - f.x, h};
}

bool load_results_panel() {
    // Unlike the input panels, the results panel leaves its own index in cur_index while it is
    // open.
    search.cur_index = kResultsIndex;
    return Super_Search_Load_Results_Pack() != 0;
}

// The frame and the areas are the panel's opaque base: copied, so that the
// clean background's alpha under them does not show through.
void draw_results_frame() {
    for (int j = 0; j <= kResultSongs && j < search.cur_total; ++j) {
        const Rect_3th d = search.icon_d[j];
        blit(H(&search.panel[j]), {0, 0, d.w, d.h}, nullptr, {}, &g_surface_tbuf, d, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
    }
    // The typed text is drawn once into the scratch surface and then blended into each heading,
    // centred 96 pixels from the area's left: a width of 60 starts at 66.
    const int w = str_to_buf(24, g_VGA_Spare_Input, 0xFFFFFF00u, 0xFF0000FFu, '1');
    if (w > 0 && g_text_scratch)
        for (int j = 0; j <= kResultSongs; ++j) {
            const Rect_3th at{search.icon_d[j].x + 96 - w / 2, search.icon_d[0].y + 18, w, 24};
            blit(H(g_text_scratch), {0, 0, w, 24}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
                 KX20_ALPHA_KEEP_DEST);
        }
}

// Remembered rows of a press in the singer and song areas (-1 none).
int pressed_singer = -1, pressed_song = -1;

int row_under_pointer(int area) {
    // Only rows filled on the current page can be hit, and -1 means none. Song rows are tested 10
    // pixels higher than their table says.
    const Rect_3th o = search.icon_d[area];
    if (area == kResultSingers) {
        for (int r = 0; r < VGA_SingerCLimit && r < kSuperSingers; ++r) {
            const Rect_3th row = Super_singer_list[r];
            if (pointer_in({o.x + row.x, o.y + row.y, row.w, row.h})) return r;
        }
        return -1;
    }
    for (int r = 0; r < g_Ssong_CURlimit && r < kSuperRows; ++r) {
        const Rect_3th row = Super_song_list[r];
        if (pointer_in({o.x + row.x, o.y + row.y - 10, row.w, row.h})) return r;
    }
    return -1;
}

void open_singer(int row) {
    // The row becomes a place in the whole result list: page 2, row 1 with four singers a page is
    // entry 9. The list then gives the index into g_SingerData, and both are checked before use.
    const int at = VGA_SingerCurrent_Page * kSuperSingers + row;
    if (at < 0 || at >= VGA_SingerListCount || at >= SINGER_RESULT_MAX || !g_SingerData) return;
    const int index = search_singer_result[at];
    if (index < 0 || index >= MAX_SINGERS) return;
    memcpy(g_VGA_NSinger, g_SingerData[index].name, 10);
    // Ten copied bytes may hold no terminator, so one is added behind them.
    g_VGA_NSinger[10] = 0;
    VGA_3th_Search_surface(1);
    set_slide_page(-1);
    Super_Search_Free_Slides();
    VGA_3th_Init_Singer_Song_List(0);
}

void order_result_song(int row) {
    // The page shown is slot 0, so the row indexes the array directly. An empty row holds -1 and
    // stops at the check below.
    const int record = g_Search_result[row];
    if (record < 0 || record >= g_TotalSong || !g_SongData) return;
    char text[32];
    snprintf(text, sizeof text, "%d.%.18s", row + 1, g_SongData[record].name);
    show_song_list1(kResultSongs, row, text, 1, 1);
    g_SearchSong_index = 3;
    KX20_VGA_Select_Song_3th(row, 0);
}

}  // namespace

// ---- Main page key and method icons ------------------------------------------------------

void vga_3th_super_search_method(int mode) {
    // Mode 0 watches the key on the main page. Other modes watch the method icons, the close
    // corner and presses beside the open input panel.
    if (g_msflag == 0) return;
    const int s = status();
    if (mode == 0) {
        const bool on_key = pointer_in(main_key_rect());
        if (s == 9 && on_key && !press_flag) {
            search.cur_index = super_search_index;
            press_flag = 1;
            // The handlers are changed only once the panel has loaded. On failure the main page
            // stays in control and the key is merely drawn pressed.
            if (load_input_panel(super_search_index)) {
                if (!search.method_icon[0].surface) norvo_vga_3th_read_search_icon(0);
                // Both handlers are saved before being replaced. Opening the results later does
                // not save again, so closing those also leads to the main page.
                KX20_ESC_PROC_bak = KX20_ESC_PROC;
                KX20_CUR_PROC_MOUSE_bak = KX20_CUR_PROC_MOUSE.load();
                KX20_ESC_PROC = VGA_3th_Super_Search_input_esc;
                KX20_CUR_PROC_MOUSE = VGA_3th_Super_Search_input_proc;
                reset_input();
                show_super_search_icon(2);
                show_super_search_icon(10);
                // The touch is used up here, so the press that opened the panel is not taken as a
                // press inside it.
                g_msflag = 0;
                return;
            }
        } else if (s == 8) {
            press_flag = 0;
        }
        if ((s == 9 || s == 8) && on_key != key_pressed_shown) draw_main_key(on_key);
        return;
    }
    const Rect_3th f = frame();
    const Rect_3th close{f.x + f.w - 60, f.y, 60, 50};
    int hit = -1;
    for (int i = 0; i < 3 && hit < 0; ++i)
        if (pointer_in(super_search_icon_d[i])) hit = i;
    if (hit < 0 && pointer_in(close)) hit = 3;
    if (s == 9 && !press_flag) {
        if (hit == 3) {
            press_flag = 1;
            VGA_3th_Super_Search_input_esc();
            return;
        }
        if (hit >= 0) {
            press_flag = 1;
            switch_method(hit);
            // A failed switch has already closed the panel, so its icons must not be drawn again.
            if (KX20_CUR_PROC_MOUSE != VGA_3th_Super_Search_input_proc) return;
        } else if (g_stroke_flag == 0 && !pointer_in(search.icon_c[0])) {
            // A press beside both the icons and the panel closes it, but not while g_stroke_flag
            // is set.
            VGA_3th_Super_Search_input_esc();
            return;
        }
    } else if (s == 8) {
        press_flag = 0;
    }
    // The close corner is hit 3 and has no icon to light, so it counts as none. Drawing happens
    // only when the lit icon changes.
    const int lit = (s == 9 || s == 8) && hit >= 0 && hit < 3 ? hit : -1;
    if (lit != lit_method) draw_method_icons(lit, true);
}

void VGA_3th_Super_Search_input_proc() {
    switch (super_search_index) {
    case 0: VGA_3th_Super_Search_Pingyin(); break;
    case 1: VGA_3th_Search_shouxie(); break;
    case 2: VGA_3th_Search_bihua(); break;
    default: break;
    }
    // The key may have closed the panel or opened the results.
    if (KX20_CUR_PROC_MOUSE != VGA_3th_Super_Search_input_proc) return;
    vga_3th_super_search_method(1);
}

void VGA_3th_Super_Search_input_esc(int) {
    show_super_search_icon(-1);
    // The area is read before the panel is released below, because it comes from the panel's
    // frame.
    const Rect_3th r = input_area();
    update_disp(r.x, r.y, r.w, r.h);
    // The saved picture has already been put back on the drawing surface, so the buffer can now
    // take the clean page again.
    blit(H(&g_tmp_tbuf[2]), r, nullptr, {}, H(&g_tmp_tbuf[0]), r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    VGA_3th_Search_surface(1);
    // The method icons came with the song screens' strip: the singer page loads its own into the same slots.
    norvo_vga_3th_read_search_icon(1);
    lit_method = -1;
    KX20_ESC_PROC = KX20_ESC_PROC_bak;
    KX20_CUR_PROC_MOUSE = KX20_CUR_PROC_MOUSE_bak;
}

void VGA_3th_Super_Search_Pingyin() {
    // Entry 0 is the frame itself, so a panel with fewer than two entries has no keys.
    if (search.cur_total < 2 || g_msflag == 0) return;
    const int s = status();
    const int key = Search_Entry_Under_Pointer(search.cur_total - 1);
    static int drawn = -1;  // the key shown pressed
    if (s == 9 && key > 0 && !press_flag) {
        press_flag = 1;
        // Clearing the flag keeps vga_3th_super_search_method, which runs next, from seeing the
        // same press. The state copied into s still lets the key be drawn pressed below.
        g_msflag = 0;
        char* in = g_VGA_Spare_Input;
        const size_t len = strnlen(in, sizeof g_VGA_Spare_Input - 1);
        switch (key) {
        case kPinyinSearch:
            // Kind 2 makes the song scan compare letters, and it must be set before the search
            // starts.
            g_vga_navigation_flag = 2;
            // drawn is static and outlives the panel, so it is reset on both ways out.
            drawn = -1;
            VGA_3th_Super_Search_init();
            return;
        case kPinyinClear:
            memset(in, 0, sizeof g_VGA_Spare_Input);
            refresh_input_line();
            break;
        case kPinyinClose:
            drawn = -1;
            VGA_3th_Super_Search_input_esc();
            return;
        default:
            if (key >= kFirstLetter && key <= kLastLetter && len < kMaxLetters) {
                // Key 6 appends 'c'. Once ten letters stand, further ones are ignored and the line
                // is merely redrawn.
                in[len] = char('a' + key - kFirstLetter);
                in[len + 1] = 0;
            }
            if (key >= kFirstLetter && key <= kLastLetter) refresh_input_line();
            break;
        }
    } else if (s == 8) {
        press_flag = 0;
    }
    const int want = (s == 9 || s == 8) ? key : -1;
    if (want == drawn) return;
    if (drawn > 0 && drawn < search.cur_total) Search_Draw_Entry(drawn, 0, true);
    if (want > 0) {
        // The pressed pictures follow the cur_total normal ones, in the same order.
        VGA_Surface* look = &search.panel[search.cur_total + want];
        const Rect_3th at = Search_Display_Rect(want), d = search.icon_d[want];
        blit(H(look), {0, 0, d.w, d.h}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
             KX20_ALPHA_CONSTANT);
        update_disp(at.x, at.y, at.w, at.h);
    }
    drawn = want;
}

// Mode -1 puts the background back; 0 and 10 draw the method icons, 10 also showing them. Modes 1
// to 3 draw the panel: 2 and 3 save the background first, and 3 leaves out the opening effect.
void show_super_search_icon(int mode) {
    const Rect_3th f = frame();
    const Rect_3th area = input_area();
    switch (mode) {
    case -1: blit(H(&g_tmp_tbuf[0]), area, nullptr, {}, &g_surface_tbuf, area, KX20_COLOUR_COPY, KX20_ALPHA_COPY); return;
    case 0: draw_method_icons(-1, false); return;
    case 10: draw_method_icons(-1, true); return;
    case 1:
    case 2:
    case 3: break;
    default: return;
    }
    // The save must come before entry 0 is drawn, or the panel would be part of its own
    // background.
    if (mode != 1) blit(&g_surface_tbuf, area, nullptr, {}, H(&g_tmp_tbuf[0]), area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    Search_Draw_Entry(0, 0, false);
    for (int k = 1; k < search.cur_total; ++k) Search_Draw_Entry(k, 0, false);
    if (mode == 3) return;
    // The panel is already complete on the drawing surface; the effect shows a growing centred
    // part of it. At width 400 the first step shows 40 pixels, 180 in from the left. The nine
    // pauses block the caller for at least 90 ms.
    for (int n = 1; n <= 9; ++n) {
        const int w = f.w * n / 10, h = f.h * n / 10;
        update_disp(f.x + (f.w - w) / 2, f.y + (f.h - h) / 2, w, h);
        Host_SleepMs(10);
    }
    update_disp(f.x, f.y, f.w, f.h);
}

// ---- Search ----------------------------------------------------------------------------

namespace {

// The input as the scan reads it; the stroke digits are cut to the strokes typed.
struct Song_Match {
    int kind;
    const uint8_t* input;
    int len;
    const char* digits;
    int strokes;
};

Song_Match song_match() {
    Song_Match m{g_vga_navigation_flag, reinterpret_cast<const uint8_t*>(g_VGA_Spare_Input),
                 int(strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input - 1)), g_VGA_Bihua_Input, 0};
    if (m.kind == 1) {
        // Each stroke takes two bytes in the shown input and one digit here, so six bytes of input
        // keep three digits.
        g_VGA_Bihua_Input[m.len / 2] = 0;
        m.strokes = int(strlen(g_VGA_Bihua_Input));
    }
    return m;
}

bool stroke_match(const Song_Match& m, const uint8_t* r) {
    // A record of type '6' can match only when no stroke has been typed.
    if (r[9] == '6') return m.strokes == 0;
    const int last = 2 * m.strokes;
    int k = 0;
    while (k < 20 && r[10 + k] >= 0x80) {
        // Two bytes form one character, low byte first in the index: B0 A1 looks up 0xA1B0. Its
        // class is compared with the digit at the same place.
        const uint8_t cls = g_stroke[r[10 + k] | r[11 + k] << 8];
        if (cls != uint8_t(m.digits[k / 2])) break;
        k += 2;
        // After the last digit comes the terminating zero, which a character of class 0 would
        // equal; running past the typed strokes this way is no match.
        if (k > last) return false;
    }
    // True when the name's first characters fit all typed strokes. For "12" last is 4: a
    // one-character name stops at 2 and fails, while a longer name passes if its third character
    // breaks the loop at 4.
    return k == last;
}

// One rule for the count and the pages, so that every row counted is a row stored.
bool song_matches(const Song_Match& m, const uint8_t* r) {
    // Kind 2 compares letters at byte 50 of the record, kind 1 strokes, and kind 0 the name bytes
    // from 10. The length limits come first, so that an overlong input is refused before the bytes
    // are compared.
    switch (m.kind) {
    case 2: return m.len <= 10 && query_match::same_folded(r + 50, m.input, m.len);
    case 1: return stroke_match(m, r);
    case 0: return r[9] != '6' && m.len <= 20 && query_match::same_bytes(r + 10, m.input, m.len);
    default: return false;
    }
}

// Runs each(record index) over the matching records until it returns false.
template <typename Each>
void scan_matches(Each each) {
    const Song_Match m = song_match();
    // The lock is held for the whole scan, so a callback must not take it again. Without song data
    // the total is 0 and the callback is not run.
    pthread_mutex_lock(&cloud_local_muex);
    g_SongBuffer = g_SongData;
    const uint8_t* records = reinterpret_cast<const uint8_t*>(g_SongData);
    const int total = records ? g_TotalSong : 0;
    for (int i = 0; i < total; ++i)
        if (song_matches(m, records + size_t(i) * sizeof(SongData)) && !each(i)) break;
    pthread_mutex_unlock(&cloud_local_muex);
}

// Pages form a ring: of three pages, the one before 0 is 2 and the one after 2 is 0. With no pages
// or a single one, both neighbours are page 0.
int wrap_prev(int page) { return page > 0 ? page - 1 : (g_Ssong_TTpage > 0 ? g_Ssong_TTpage - 1 : 0); }
int wrap_next(int page) { return page + 1 < g_Ssong_TTpage ? page + 1 : 0; }

// A slot holds the matches of its page and no index beyond them.
int fill_slot(int slot, int page) { return VGA_Make_SongList_supersearch_(slot, page, Super_Search_Page_Limit(page)); }

}  // namespace

int Super_Search_Count() {
    int n = 0;
    scan_matches([&](int) {
        ++n;
        return true;
    });
    return n;
}

int Super_Search_Page_Limit(int page) {
    if (page < 0 || page >= g_Ssong_TTpage) return 0;
    // With 23 matches and ten rows a page, pages 0 and 1 hold ten and page 2 holds 3. The total
    // and page count must therefore be set before a slot is filled.
    return page < g_Ssong_TTpage - 1 ? kSuperRows : g_Ssong_TTotal - page * kSuperRows;
}

int VGA_Make_SongList_supersearch_(int slot, int page, int limit) {
    if (slot < 0 || slot > 2) return 0;
    int* rows = &g_Search_result[slot * kSuperRows];
    // Cleared first, so that a short page leaves no indexes of the previous one behind.
    for (int j = 0; j < kSuperRows; ++j) rows[j] = -1;
    if (limit > kSuperRows) limit = kSuperRows;
    int p = 0, j = 0, stored = 0;
    scan_matches([&](int i) {
        // p and j count matches, not records. For page 1 of ten rows the first ten matches are
        // only counted, the next ten are stored, and the 21st ends the scan.
        if (p == page) {
            if (j >= limit) return false;
            rows[j] = i;
            stored = j + 1;
        } else if (p > page) {
            return false;
        }
        if (++j == kSuperRows) {
            j = 0;
            ++p;
        }
        return true;
    });
    return stored;
}

namespace {
void copy_slot(int to, int from) {
    memcpy(&g_Search_result[to * kSuperRows], &g_Search_result[from * kSuperRows], sizeof(int) * kSuperRows);
}
// The page shown moves to its neighbour in slot `to_slot`; the page left
// becomes the neighbour on the other side (slot `keep_slot`), and only the new
// far neighbour is scanned.
void step(int& keep_page, int& keep_limit, int& to_page, int& to_limit, int keep_slot, int to_slot, int (*wrap)(int)) {
    keep_page = g_Ssong_CURpage;
    keep_limit = g_Ssong_CURlimit;
    g_Ssong_CURpage = to_page;
    g_Ssong_CURlimit = to_limit;
    // Slot 0 must be copied away before the neighbour overwrites it, and the neighbour's slot is
    // refilled last. Going forward from page 0 of four leaves pages 0, 1 and 2 in slots 1, 0 and
    // 2, with only page 2 scanned.
    copy_slot(keep_slot, 0);
    copy_slot(0, to_slot);
    to_page = wrap(g_Ssong_CURpage);
    to_limit = fill_slot(to_slot, to_page);
}
}  // namespace

void VGA_Make_SongList_supersearch(int kind) {
    if (kind == 1) {
        step(g_Ssong_DNpage, g_Ssong_DNlimit, g_Ssong_UPpage, g_Ssong_UPlimit, 2, 1, wrap_prev);
    } else if (kind == 2) {
        step(g_Ssong_UPpage, g_Ssong_UPlimit, g_Ssong_DNpage, g_Ssong_DNlimit, 1, 2, wrap_next);
    } else {
        // A page number left beyond the current result falls back to the first page before the
        // neighbours are derived.
        if (g_Ssong_CURpage < 0 || g_Ssong_CURpage >= g_Ssong_TTpage) g_Ssong_CURpage = 0;
        g_Ssong_UPpage = wrap_prev(g_Ssong_CURpage);
        g_Ssong_DNpage = wrap_next(g_Ssong_CURpage);
        g_Ssong_CURlimit = fill_slot(0, g_Ssong_CURpage);
        g_Ssong_UPlimit = fill_slot(1, g_Ssong_UPpage);
        g_Ssong_DNlimit = fill_slot(2, g_Ssong_DNpage);
    }
}

void VGA_3th_Super_Search_init() {
    show_super_search_icon(-1);
    {
        const Rect_3th r = input_area();
        update_disp(r.x, r.y, r.w, r.h);
    }
    VGA_3th_Search_surface(1);
    norvo_vga_3th_read_search_icon(1);
    lit_method = -1;
    if (!load_results_panel()) {
        // No results panel: the main page comes back as the close key leaves it.
        const Rect_3th r = input_area();
        blit(H(&g_tmp_tbuf[2]), r, nullptr, {}, H(&g_tmp_tbuf[0]), r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        KX20_ESC_PROC = KX20_ESC_PROC_bak;
        KX20_CUR_PROC_MOUSE = KX20_CUR_PROC_MOUSE_bak;
        return;
    }
    const Rect_3th area = results_area();
    // First the picture under the results is saved for the close, then the clean page is laid on
    // the drawing surface as the base. In the other order the saved picture would be lost.
    blit(&g_surface_tbuf, area, nullptr, {}, H(&g_tmp_tbuf[0]), area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(H(&g_tmp_tbuf[2]), area, nullptr, {}, &g_surface_tbuf, area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    draw_results_frame();
    update_disp(area.x, area.y, area.w, area.h);

    g_VGA_Current_Singer_Type = '8';
    VGA_Make_SingerList(0);
    VGA_SingerCurrent_Page = 0;
    // Rounds up: nine singers at four a page make three pages. The first page's limit is four when
    // there are several pages, otherwise the number found.
    VGA_SingerTPage = VGA_SingerListCount / kSuperSingers + (VGA_SingerListCount % kSuperSingers != 0);
    VGA_SingerCLimit = VGA_SingerListCount == 0 ? 0 : (VGA_SingerTPage > 1 ? kSuperSingers : VGA_SingerListCount);

    // The count comes first because the page total, and through it each slot's limit, depends on
    // it.
    g_Ssong_TTotal = Super_Search_Count();
    g_Ssong_CURpage = 0;
    g_Ssong_TTpage = g_Ssong_TTotal / kSuperRows + (g_Ssong_TTotal % kSuperRows != 0);
    VGA_Make_SongList_supersearch(0);
    pthread_mutex_lock(&g_query_result_muex);
    VGA_SongListCount = 0;
    pthread_mutex_unlock(&g_query_result_muex);

    pressed_singer = pressed_song = -1;
    vga_3th_show_supersearch(0, 0);
    vga_3th_show_supersearch(kResultSingers, 0);
    vga_3th_show_supersearch(kResultSongs, 0);
    // Control passes over only after the lists are built and drawn, so the results handler does
    // not run on half-filled pages.
    KX20_ESC_PROC = VGA_3th_Super_Search_esc;
    KX20_CUR_PROC_MOUSE = VGA_3th_Super_Search_proc;
}

// ---- Results panel -----------------------------------------------------------------------

void VGA_3th_Super_Search_proc() {
    Super_Search_page_Slide(0);
    Super_Search_page_proc(kResultSingers);
    Super_Search_page_proc(kResultSongs);
    Super_Search_select_proc(kResultSongs);
    Super_Search_select_proc(kResultSingers);
    // A selection above may have opened another page, so the outside press is tested only while
    // this handler is still in charge.
    if (KX20_CUR_PROC_MOUSE != VGA_3th_Super_Search_proc || status() != 9 || press_flag) return;
    const Rect_3th c0 = search.icon_c[0], c3 = search.icon_c[3];
    // The inside region runs from the left of icon_c[0] to the right of icon_c[3], at the height
    // of the first.
    if (!pointer_in({c0.x, c0.y, c3.x + c3.w - c0.x, c0.h})) {
        g_chang_mouse_flag = 0;
        VGA_3th_Super_Search_esc();
    }
}

void Super_Search_select_proc(int area) {
    // Every press in a list holds a press point for a drag: only a page that
    // follows the finger takes the touch from the rows.
    if (Super_Search_page_Slide(2)) {
        pressed_singer = pressed_song = -1;
        return;
    }
    if (g_msflag == 0) return;
    int& pressed = area == kResultSingers ? pressed_singer : pressed_song;
    const int s = status();
    const int row = row_under_pointer(area);
    if (s == 9 && row >= 0 && !press_flag) {
        press_flag = 1;
        pressed = row;
    } else if (s == 8 && row >= 0) {
        // A row acts on release, and only if the press began on it; releasing on another row drops
        // the press.
        if (row == pressed) {
            pressed = -1;
            press_flag = 0;
            if (area == kResultSingers) open_singer(row);
            else order_result_song(row);
            return;
        }
        pressed = -1;
        press_flag = 0;
    }
}

void VGA_3th_Super_Search_esc(int) {
    // Worked out before the panel is released, since it reads the panel's rectangles.
    const Rect_3th area = results_area();
    VGA_3th_Search_surface(1);
    // The saved picture must return to the drawing surface before g_tmp_tbuf[0] is overwritten
    // with the clean page further down.
    blit(H(&g_tmp_tbuf[0]), area, nullptr, {}, &g_surface_tbuf, area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    set_slide_page(-1);
    Super_Search_Free_Slides();
    blit(H(&g_tmp_tbuf[2]), area, nullptr, {}, H(&g_tmp_tbuf[0]), area, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(area.x, area.y, area.w, area.h);
    g_main_refresh = 1;
    pressed_singer = pressed_song = -1;
    KX20_ESC_PROC = KX20_ESC_PROC_bak;
    KX20_CUR_PROC_MOUSE = KX20_CUR_PROC_MOUSE_bak;
}
