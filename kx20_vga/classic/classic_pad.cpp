// The list screens' page operations and input pads: what lies under the
// pointer (rows, page buttons and bar, icons, back, pad keys and tabs) and the
// action of a pad key, a tab, the bar or back: the typed input edited, the list
// rebuilt from it and the page drawn.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/songlist_3th.h"
#include "player/player.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Works in two passes that meet in g_item_range and g_item_index. The first compares the pointer
// with the boxes of whatever the current list and pad show and records an item number; the second
// takes such a number and acts on it. A key that changes g_VGA_Spare_Input or g_words_count makes
// rebuild() build the list again and draw its page. Item numbers overlap between pads, so a number
// has meaning only together with g_vga_navigation_flag and the Korean list test, which must not
// change between the two passes.
const int16_t VGA_SongList_P[11][4] = {
    {120, 116, 0, 160}, {120, 164, 0, 210}, {120, 213, 0, 258}, {120, 260, 0, 302}, {120, 306, 0, 351},
    {120, 352, 0, 393}, {120, 396, 0, 440}, {120, 446, 0, 486}, {120, 490, 0, 532}, {786, 60, 854, 96},
    {786, 550, 854, 588},
};
const int16_t VGA_ESC1_Position[4] = {776, 15, 843, 64};
const int16_t VGA_Blank_Del_Clear[3][4] = {{706, 15, 772, 64}, {639, 15, 706, 64}, {565, 15, 639, 64}};
const int16_t VGA_Navigation[5][4] = {
    {876, 222, 951, 281}, {951, 222, 1021, 281}, {1021, 222, 1102, 281}, {1102, 222, 1182, 281}, {1182, 222, 1257, 281},
};
const int16_t VGA_SongStroke_P[5][4] = {
    {896, 284, 1006, 384}, {1006, 284, 1114, 384}, {1114, 284, 1236, 384}, {940, 420, 1072, 482}, {1072, 420, 1204, 482},
};

namespace {

constexpr int kRange = 2;  // items of this module
constexpr int kItemBack = 74, kItemBar = 75, kItemTab = 45, kItemClear = 50, kItemDelete = 51, kItemBlank = 52;
// Korean keys and handwriting candidates both start at 53. input_key() tells them apart by asking
// korean_list() before it looks at the pad.
constexpr int kItemCandidate = 53, kItemPrevPage = 58, kItemNextPage = 59, kItemStroke = 76, kItemLetter = 9,
              kItemDigit = 35, kItemKorean = 53;
constexpr int kInputBytes = sizeof g_VGA_Spare_Input;  // 21: twenty bytes and the terminating 0
constexpr int kHandLimit = 20;
constexpr int kLetterLimit = 10, kDigitLimit = 8;
constexpr int kPadX = 876, kPadY = 278, kPadW = 382, kPadH = 310;

// A box is left, top, right, bottom, while in_rect() takes left, top, width, height. Both leave
// out the edges, so a point on the border shared by two neighbouring keys belongs to neither.
bool in_box(const int16_t* b, int x, int y) { return b[0] < x && x < b[2] && b[1] < y && y < b[3]; }
bool in_rect(const int16_t* r, int x, int y) { return r[0] < x && x < r[0] + r[2] && r[1] < y && y < r[1] + r[3]; }

void hit(int range, int item) {
    g_item_range = range;
    g_item_index = item;
    g_chang_mouse_flag = 1;
}

bool korean_list() { return g_current_search_type == 3 && g_VGA_Current_Language == '6'; }
bool singer_list() { return g_search_singer_flag != 0; }
// The cap of 9 keeps row loops off entries 9 and 10 of VGA_SongList_P, which are the page buttons,
// and keeps the nine-apart icon item numbers from running into each other.
int rows_on_page() { return std::clamp(VGA_SongCLimit, 0, 9); }

// The page a bar position stands for.
int bar_page(int y) {
    const int16_t* b = g_page_bar_range;
    const int span = b[3] - b[1], pages = g_show_bar_page_all;
    if (span <= 0 || pages <= 0) return 0;
    // With a span of 400 and 10 pages, 200 pixels below the top gives 200 * 10 / 400 = page 5. The
    // very bottom gives 10, which the next line brings back to 9, the last page counted from 0.
    const int page = std::clamp(y - b[1], 0, span) * pages / span;
    return std::min(page, pages - 1);
}

// The icon column of the rows on the page (rects) whose icon holds the pointer.
bool row_icon(const int16_t (*rects)[4], int first, int x, int y) {
    // Row r reports first + r in range 1. The callers' bases 11, 20, 29 and 38 leave room for nine
    // rows each.
    for (int r = 0; r < rows_on_page(); ++r)
        if (in_rect(rects[r], x, y)) {
            hit(1, first + r);
            return true;
        }
    return false;
}

// A pad's key under the pointer: lit, and the item when its mask bit allows it.
// false when no key is there (the light is taken off).
template <class Box, class Bit>
bool pad_key(int keys, Box box, Bit bit, uint32_t mask, int first, int x, int y) {
    for (int k = 0; k < keys; ++k) {
        if (!in_box(box(k), x, y)) continue;
        // A key whose mask bit is 0 is still lit and still ends the search with true, but it
        // records no item, so pressing it has nothing to act on.
        if (mask >> bit(k) & 1) hit(kRange, first + k);
        KX20_Show_Light_Ico(g_vga_navigation_flag, k);
        return true;
    }
    if (g_old_light_index != -1) KX20_Show_Light_Ico(g_vga_navigation_flag, -2);
    return false;
}

// The clear (box 0), delete (1) and blank (2) keys up to `boxes`.
bool edit_keys(int boxes, int x, int y) {
    // Boxes are ordered clear, delete, blank, so a pad offers fewer keys by passing a smaller
    // count: 3 for handwriting, 2 for strokes, letters and digits, 1 for word counts and Korean.
    for (int i = 0; i < boxes; ++i)
        if (in_box(VGA_Blank_Del_Clear[i], x, y)) {
            hit(kRange, kItemClear + i);
            return true;
        }
    return false;
}

void tabs(int x, int y) {
    // Singer lists have the first three tabs, song lists all five. The open pad's own tab is
    // passed over, so it cannot be switched to again.
    const int count = singer_list() ? 3 : 5;
    for (int t = 0; t < count; ++t)
        if (t != g_vga_navigation_flag && in_box(VGA_Navigation[t], x, y)) {
            hit(kRange, kItemTab + t);
            return;
        }
}

int identity(int k) { return k; }

void pad(int x, int y) {
    switch (g_vga_navigation_flag) {
    case 0:
        // With more than five candidates, boxes 0 to 4 give items 53 to 57 and boxes 5 and 6 the
        // paging items 58 and 59. With five or fewer, the paging boxes still swallow the pointer,
        // so neither the handwriting handler nor the tabs get it.
        if (g_handwrite_words_count > 5) {
            for (int k = 0; k < 7; ++k)
                if (in_box(VGA_Handwrite_Words[k], x, y)) {
                    hit(kRange, k < 5 ? kItemCandidate + k : kItemPrevPage + (k - 5));
                    return;
                }
        } else if (in_box(VGA_Handwrite_Words[5], x, y) || in_box(VGA_Handwrite_Words[6], x, y)) {
            return;
        }
        // The edit keys come before the handwriting handler, so a pointer on one of them does not
        // reach it.
        if (edit_keys(3, x, y)) return;
        KX20_VGA_Proc_Handwrite_Mouse();
        break;
    case 1:
        if (pad_key(5, [](int k) { return VGA_SongStroke_P[k]; }, identity, g_bihua_mask_bit, kItemStroke, x, y) ||
            edit_keys(2, x, y))
            return;
        break;
    case 2:
        if (pad_key(26, [](int k) { return static_cast<const int16_t*>(VGA_Spare[k]); }, identity, g_spare_mask_bit,
                    kItemLetter, x, y) ||
            edit_keys(2, x, y))
            return;
        break;
    case 3:
        if (pad_key(8, [](int k) { return static_cast<const int16_t*>(VGA_SongWordCountP[k]); }, identity,
                    g_words_mask_bit, 0, x, y) ||
            edit_keys(1, x, y))
            return;
        break;
    case 4:
        if (pad_key(10, [](int k) { return static_cast<const int16_t*>(VGA_Number[k]); },
                    [](int k) { return (k + 1) % 10; }, g_number_mask_bit, kItemDigit, x, y) ||
            edit_keys(2, x, y))
            return;
        break;
    default: return;
    }
    tabs(x, y);
}

// ---- Actions ----------------------------------------------------------------------------
int input_length() { return int(strnlen(g_VGA_Spare_Input, kInputBytes - 1)); }
void clear_input(int bytes) { memset(g_VGA_Spare_Input, 0, size_t(bytes)); }
// Zeroes everything from `at` to the end of the buffer, so no bytes of the removed text remain
// behind the new end.
void cut_input(int at) { memset(g_VGA_Spare_Input + at, 0, size_t(kInputBytes - at)); }

// Does no length check of its own: the caller must make sure that the present length plus n is at
// most 20, or the closing 0 would fall outside the buffer.
void append(const char* bytes, int n) {
    const int len = input_length();
    memcpy(g_VGA_Spare_Input + len, bytes, size_t(n));
    g_VGA_Spare_Input[len + n] = 0;
}

void show_page() {
    if (singer_list()) Show_SingerList(0);
    else Show_SongList(0);
}

void rebuild(int searchtype) {
    // The list is built before anything is drawn, so show_page() at the end shows the new result.
    // g_words_count is 0 here unless the word count pad has just set it.
    if (singer_list()) VGA_Make_SingerList(0);
    else VGA_Make_SongList(searchtype, g_words_count);
    KX20_Show_Input_Strings();
    KX20_Change_To_Gray(0);
    show_page();
}

// Candidate i of the recognition, as the bytes it enters the input with (0: none).
int candidate(int i, char out[2]) { return Handwrite_Candidate_Shown(i) ? Handwrite_Candidate_Bytes(g_wResult[i], out) : 0; }

// Handwriting keys; true when the input changed in a way that needs a rebuild.
bool handwriting_key(int item) {
    const int len = input_length();
    char c[2];
    if (item == 0) {
        const int n = candidate(0, c);
        if (n == 0 || len + n > kHandLimit) return false;
        append(c, n);
        return true;
    }
    if (item >= kItemCandidate && item < kItemCandidate + 5) {
        // The page flag is 0 or 1, so item 54 on the second page picks candidate 5 * 1 + 54 - 53 =
        // 6.
        const int n = candidate(5 * g_handwrite_words_page_flag + item - kItemCandidate, c);
        // The chosen one takes the place of the last character (the best candidate put there).
        if (n == 0 || len + n > kHandLimit + 1) return false;
        if (len > 0) cut_input(len - Handwrite_Last_Char_Bytes(g_VGA_Spare_Input, len));
        append(c, n);
        return true;
    }
    switch (item) {
    case kItemPrevPage:
    case kItemNextPage:
        if (g_handwrite_words_count > 5) {
            g_handwrite_words_page_flag = !g_handwrite_words_page_flag;
            Classic_Show_Candidates(5 * g_handwrite_words_page_flag);
        }
        // Turning the candidate page leaves the input as it was, so false spares the list a
        // rebuild; the candidates have already been redrawn.
        return false;
    case kItemClear: clear_input(kInputBytes); return true;
    case kItemDelete:
        if (len == 0) return false;
        cut_input(len - Handwrite_Last_Char_Bytes(g_VGA_Spare_Input, len));
        return true;
    case kItemBlank:
        // A blank is refused as the first character and when the input already holds 20 bytes.
        if (len == 0 || len >= kHandLimit) return false;
        append(" ", 1);
        return true;
    default: return false;
    }
}

bool stroke_key(int item) {
    const int len = input_length();
    if (item >= kItemStroke && item < kItemStroke + 5) {
        // Two glyph bytes and the terminating 0 must fit.
        if (len + 2 > kInputBytes - 1) return false;
        const Bihua_Key& k = bihua_table[item - kItemStroke];
        append(reinterpret_cast<const char*>(k.symbol), 2);
        // Each stroke takes two bytes of glyph in the input and one digit here, so len / 2 is the
        // stroke's position. With two strokes typed (len 4), item 78 stores '3' at index 2.
        g_VGA_Bihua_Input[len / 2] = char('1' + (item - kItemStroke));
        return true;
    }
    if (item == kItemClear) {
        clear_input(kInputBytes - 1);
        return true;
    }
    if (item == kItemDelete && len >= 2) {
        cut_input(len - 2);
        return true;
    }
    return false;
}

// The pinyin and number pads: one byte a key while the input is shorter than
// `limit`, clear (11 bytes) and delete of the last byte.
bool byte_key(int item, int first, int keys, int limit, char typed) {
    const int len = input_length();
    if (item >= first && item < first + keys) {
        if (len >= limit) return false;
        append(&typed, 1);
        return true;
    }
    if (item == kItemClear) {
        // Eleven bytes cover the longest input of these pads, ten letters, and its terminating 0.
        clear_input(11);
        return true;
    }
    if (item == kItemDelete && len > 0) {
        cut_input(len - 1);
        return true;
    }
    return false;
}

// The character is computed for whatever item arrives, but byte_key() uses it only inside the key
// range, where 9 gives 'a' and 34 gives 'z'.
bool letter_key(int item) { return byte_key(item, kItemLetter, 26, kLetterLimit, char('a' + (item - kItemLetter))); }

// The key after 9 types 0.
bool digit_key(int item) {
    return byte_key(item, kItemDigit, 10, kDigitLimit, item == kItemDigit + 9 ? '0' : char('1' + (item - kItemDigit)));
}

bool word_count_key(int item) {
    if (item >= 0 && item < 8) {
        // The count is kept as a character, '1' to '8', and not typed into the input. It reaches
        // the list through rebuild().
        g_words_count = '1' + item;
        return true;
    }
    if (item == kItemClear) {
        clear_input(11);
        return true;
    }
    return false;
}

bool korean_key(int item) {
    if (item >= kItemKorean && item < kItemKorean + KOREA_KEYS) {
        // Clearing first makes a new key replace the previous one, so the input holds a single
        // two-byte glyph.
        clear_input(kInputBytes);
        append(reinterpret_cast<const char*>(korea_word[item - kItemKorean]), 2);
        return true;
    }
    if (item == kItemClear) {
        clear_input(kInputBytes);
        return true;
    }
    return false;
}

bool input_key(int item) {
    if (korean_list()) return korean_key(item);
    switch (g_vga_navigation_flag) {
    case 0: return handwriting_key(item);
    case 1: return stroke_key(item);
    case 2: return letter_key(item);
    case 3: return word_count_key(item);
    case 4: return digit_key(item);
    default: return false;
    }
}

// The flag changes first, because the list, the input line and the pad keys are all produced after
// it. Typed text, data index, candidates and light are reset so that nothing of the old pad
// carries over. `t` indexes the light tables unchecked and must be 0 to 4.
void switch_pad(int t, int searchtype) {
    const int old = g_vga_navigation_flag;
    g_vga_navigation_flag = t;
    clear_input(kInputBytes);
    g_DataIndex = 0;
    KX20_show32font_strings(244, 28, "", 1, 0);
    g_handwrite_words_count = 0;
    g_old_light_index = -1;
    g_show_song_list_num_flag = t == 4 ? 1 : 0;
    // Puts the plain background into the pad surface before the keys are drawn on it, so that the
    // previous pad's keys do not show through. The handwriting pad is left out of this step.
    if (t != 0 && g_navagation.surface)
        Classic_Copy(&g_tmp_tbuf[4].surface, kPadX, kPadY, kPadW, kPadH, &g_navagation.surface, 0, 0);
    if (singer_list()) VGA_Make_SingerList(0);
    else VGA_Make_SongList(searchtype, 0);
    KX20_Show_Input_Strings();
    if (g_navagation.surface) {
        VGA_Draw_Pad_Keys(&g_navagation);
        // The pad opens from its right edge, four columns a step.
        for (int l = 12;; l += 4) {
            // The width runs 12, 16 and so on to 380; the next value, 384, is cut to 382, which
            // ends the loop on the exact pad width.
            const int w = std::min(l, kPadW);
            Classic_Copy(&g_navagation.surface, kPadW - w, 0, w, kPadH, &g_surface_tbuf, kPadX, kPadY);
            update_disp(kPadX, kPadY, w, kPadH);
            if (w == kPadW) break;
        }
    }
    // The old flag may name no tab, so it is checked before it indexes the table. The background
    // is put back over the old light before the new one is drawn.
    if (old >= 0 && old < 5) {
        const int16_t* r = VGA_Navigation_Light[old];
        Classic_Copy(&g_tmp_tbuf[4].surface, r[0], r[1], r[2], r[3], &g_surface_tbuf, r[0], r[1]);
        update_disp(r[0], r[1], r[2], r[3]);
    }
    const int16_t* r = VGA_Navigation_Light[t];
    if (g_others_nav_light[t].surface) {
        Classic_Copy(&g_others_nav_light[t].surface, 0, 0, r[2], r[3], &g_surface_tbuf, r[0], r[1]);
        update_disp(r[0], r[1], r[2], r[3]);
    }
    show_page();
}

}  // namespace

void KX20_VGA_Song_List_Page_Operation() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    // Needs both bit 0 and bit 3 of the first mouse byte.
    const bool pressed = (mdata[0] & 9) == 9;
    // In this preview state the preview icons are the only targets; rows, bar, back and pad do not
    // react.
    if (g_vga_preview_flag == 3) {
        row_icon(VGA_SongPreviewP, 38, x, y);
        return;
    }
    const int16_t* bar = g_page_bar_range;
    // The bar reacts 15 pixels inside its ends: for a bar from y 100 to 500 that is 116 to 484.
    // Once g_page_bar_flag is set, the position no longer matters, so a drag may leave the bar.
    if (g_show_bar_page_all > 1 &&
        ((bar[0] < x && x < bar[2] && bar[1] < y - 15 && y + 15 < bar[3] && g_item_index_bak == -1 &&
          g_item_range_bak == -1) ||
         g_page_bar_flag)) {
        hit(kRange, kItemBar);
        // While pressed, just the page number is shown; the page itself changes when the bar item
        // is carried out. Without a press the tests below go on and may replace the item.
        if (pressed) {
            Classic_Show_Page_Number(bar_page(y), g_show_bar_page_all);
            g_page_bar_flag = 1;
            return;
        }
    }
    if (!singer_list()) {
        for (int r = 0; r < rows_on_page(); ++r) {
            // Rows use left, top and bottom; their third value is 0, which is why in_box() is not
            // used. With left 120, x 121 to 439 is item r and 441 to 615 is item 100 + r.
            const int16_t* row = VGA_SongList_P[r];
            if (!(row[1] < y && y < row[3])) continue;
            if (row[0] < x && x <= row[0] + 319) {
                hit(1, r);
                return;
            }
            if (row[0] + 320 < x && x <= row[0] + 495) {
                hit(1, 100 + r);
                return;
            }
        }
        for (int b = 0; b < 2; ++b)
            if (in_box(VGA_SongList_P[9 + b], x, y)) {
                // With a single page the button records nothing, but the pointer still counts as
                // used.
                if (VGA_SongTPage > 1) hit(1, 9 + b);
                return;
            }
        if (row_icon(VGA_SongInsertP, 11, x, y) || row_icon(VGA_SongCollectP, 20, x, y)) return;
        // The Korean list has its own keys, one edit key and no tabs, so it is settled here and
        // does not reach pad().
        if (korean_list()) {
            if (row_icon(VGA_SongLyricP, 29, x, y) || row_icon(VGA_SongPreviewP, 38, x, y)) return;
            if (pad_key(KOREA_KEYS, [](int k) { return static_cast<const int16_t*>(VGA_Korea_word[k]); }, identity,
                        g_korea_mask_bit, kItemKorean, x, y))
                return;
            if (edit_keys(1, x, y)) return;
            if (in_box(VGA_ESC1_Position, x, y)) hit(kRange, kItemBack);
            return;
        }
        if (row_icon(VGA_SongPreviewP, 38, x, y)) return;
    }
    if (in_box(VGA_ESC1_Position, x, y)) {
        hit(kRange, kItemBack);
        return;
    }
    pad(x, y);
}

void KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(int item, int searchtype) {
    // Cleared for every action, so a word count applies to the one rebuild caused by its own key.
    g_words_count = 0;
    if (item == kItemBack) {
        // Back does nothing without a handler or while g_begin_slide_flag is set. The move
        // procedure runs before the handler is called.
        if (KX20_ESC_PROC && !g_begin_slide_flag) {
            Song_Select_Move_Proc(1);
            KX20_ESC_PROC(1);
        }
        return;
    }
    if (item == kItemBar) {
        // Uses the same conversion as the number shown during the drag, so letting go at a place
        // opens the page last shown for it.
        const int page = bar_page(g_cur_mousey);
        g_show_bar_page_each = page;
        if (singer_list()) VGA_SingerCurrent_Page = page;
        else VGA_Current_Page = page;
        show_page();
        return;
    }
    if (item >= kItemTab && item < kItemTab + 5 && !korean_list()) {
        switch_pad(item - kItemTab, searchtype);
        return;
    }
    // Keys that change nothing, such as delete on an empty input or a letter past the limit,
    // return false, and list and screen stay as they are.
    if (input_key(item)) rebuild(searchtype);
}
