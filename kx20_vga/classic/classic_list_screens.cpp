// Classic list screens: the nine song lists and the singer list of one singer
// type. Each one opens afresh or on the way back (restoring what a singer's
// song list left), asks the query engine for its list, and dispatches the
// touches its hit-test found; the input pads are the page operation's.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Classic_Save_List_State fills this page and the mask below it; open_song_screen puts them back
// when g_singer_reverse_search_flag is set.
int VGA_Current_Page_Bak;
uint32_t g_tmp_mask_bit_bak;

namespace {

// kOnReturn draws the line when the init flag is exactly 1, so a fresh opening with 0 leaves it
// out.
enum class Input_Line { kAlways, kOnReturn, kNever };

// One song-list screen: its list type (also the page operation's constant),
// title row and when its input line is drawn.
struct Song_Screen {
    void (*init)(int);
    int type;
    Input_Line input;
    int (*title)();
};

int spare_title() { return 9; }
// Letters sort after digits in ASCII, so one comparison splits the codes: '6' gives row 16, 'B'
// gives row 21.
int language_title() {
    const char c = g_VGA_Current_Language;
    return c >= 'A' ? 20 + (c - 'A') : 11 + (c - '1');
}
int songtype_title() {
    const char c = g_VGA_Current_Songtype;
    return c == '1' ? 28 : c == '2' ? 29 : 26 + (c - '0');
}
int movie_title() { return 36; }
int dance_title() { return 38 + (g_VGA_Current_Dance - '1'); }
int top_title() { return 47 + (g_VGA_Current_Top - '1'); }
int played_title() { return 55; }
int favourites_title() { return 25; }

// These values index kSongScreens, so their order must match the order of its rows.
enum { kSpare, kLanguage, kSongtype, kMovie, kDance, kTop, kPlayed, kFavourites };
const Song_Screen kSongScreens[] = {
    {KX20_VGA_Init_Spare, 2, Input_Line::kAlways, spare_title},
    {KX20_VGA_Init_Language_Song_List, 3, Input_Line::kAlways, language_title},
    {KX20_VGA_Init_Songtype_Slist, 7, Input_Line::kOnReturn, songtype_title},
    {KX20_VGA_Init_Movie, 8, Input_Line::kOnReturn, movie_title},
    {KX20_VGA_Init_Dance_Slist, 9, Input_Line::kOnReturn, dance_title},
    {KX20_VGA_Init_Top_Slist, 10, Input_Line::kOnReturn, top_title},
    {KX20_VGA_Init_Played, 11, Input_Line::kAlways, played_title},
    {KX20_VGA_Init_Collection_Slist, 12, Input_Line::kOnReturn, favourites_title},
};
constexpr int kSingerSongType = 1;

// The singer list calls this without saving a page, since its own page stays in
// VGA_SingerCurrent_Page.
void save_inputs() {
    memcpy(g_VGA_Spare_Input_Bak, g_VGA_Spare_Input, sizeof g_VGA_Spare_Input_Bak);
    memcpy(g_VGA_Bihua_Input_Bak, g_VGA_Bihua_Input, sizeof g_VGA_Bihua_Input_Bak);
    g_vga_navigation_flag_bak = g_vga_navigation_flag;
}

// The last byte of each buffer is forced to zero because the text is later printed as a C string.
void restore_inputs() {
    memcpy(g_VGA_Spare_Input, g_VGA_Spare_Input_Bak, sizeof g_VGA_Spare_Input);
    g_VGA_Spare_Input[sizeof g_VGA_Spare_Input - 1] = 0;
    memcpy(g_VGA_Bihua_Input, g_VGA_Bihua_Input_Bak, sizeof g_VGA_Bihua_Input);
    g_VGA_Bihua_Input[sizeof g_VGA_Bihua_Input - 1] = 0;
    g_vga_navigation_flag = g_vga_navigation_flag_bak;
}

// The back target of a screen that depends on its category.
void (*back_of(int which))(int) {
    // Codes above '8', which includes '9' and the letters, go back to the other-languages screen;
    // the rest of the screens take their target from the screen table.
    if (which == kLanguage) return g_VGA_Current_Language > '8' ? KX20_VGA_Init_Other_Language : KX20_VGA_Init_Language;
    return Screen_Of(kSongScreens[which].init).esc;
}

// Flag 0 builds a new list. Any other flag is a return: with g_singer_reverse_search_flag set, the
// inputs, list and page are rebuilt from the saved state; without it, the list and page still held
// in the globals are shown as they are.
void open_song_screen(int which, int flag) {
    const Song_Screen& s = kSongScreens[which];
    Screen_Enter(s.init, back_of(which));
    Classic_Set_Title(s.title());
    g_current_search_type = s.type;
    // The index may still name a key of another panel; -1 keeps the next lit key from first
    // putting that old one back.
    if (which == kFavourites) g_old_light_index = -1;
    // The language list drops its input even on a return, but restore_inputs runs later, so text
    // saved on the way to a singer's songs still wins.
    if (flag == 0 || which == kLanguage) memset(g_VGA_Spare_Input, 0, 11);
    if (flag == 0) {
        VGA_Make_SongList(s.type, 0);
    } else if (g_singer_reverse_search_flag) {
        restore_inputs();
        VGA_Make_SongList(s.type, 0);
        // The list may have changed meanwhile: the page left stays on the rebuilt list.
        const int pages = VGA_SongTPage;
        // Clamped to the rebuilt list: if page 4 was left and 3 pages remain, page 2 opens; an
        // empty list gives page 0.
        VGA_Current_Page = pages <= 0 ? 0 : VGA_Current_Page_Bak < 0 ? 0
                                          : VGA_Current_Page_Bak >= pages ? pages - 1 : VGA_Current_Page_Bak;
        // The kTop list keeps whatever mask is in place after the rebuild; the others get the mask
        // that was saved.
        if (which != kTop) g_tmp_mask_bit = g_tmp_mask_bit_bak;
        // Cleared once used, so a later plain return does not bring the same saved state back
        // again.
        g_singer_reverse_search_flag = 0;
    }
    // Raised just for the Show_VGA call and dropped straight after, so later compositions of other
    // screens do not see it.
    if (which == kFavourites) g_need_show_cancell = 1;
    Show_VGA(3);
    if (which == kFavourites) g_need_show_cancell = 0;
    if (s.input == Input_Line::kAlways || (s.input == Input_Line::kOnReturn && flag == 1)) KX20_Show_Input_Strings();
    // Type 0 renders the row pages afresh; 1 and 2 would rotate the existing ones, which still
    // hold rows of the previous list.
    Show_SongList(0);
}

// Strictly inside a box x0, y0, x1, y1.
bool inside(const int16_t* box, int x, int y) { return box[0] < x && x < box[2] && box[1] < y && y < box[3]; }

// Records the touch without acting on it; the screen's Proc function later reads the range and
// index and does the work.
void hit(int range, int index) {
    g_chang_mouse_flag = 1;
    g_item_range = range;
    g_item_index = index;
}

void hit_song_screen(bool favourites) {
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int x0 = VGA_SongListP[0][0], y0 = VGA_SongListP[0][1];
    // A slide already under way (g_slide_area_flag_bak above 0) keeps the flag set even when the
    // finger leaves the list. The flag does not end the hit-test, so the same touch can also
    // select an item.
    if ((x0 < x && x <= x0 + 599 && y0 < y && y <= VGA_SongListP[8][1] + 31) || g_slide_area_flag_bak > 0)
        g_slide_area_flag = 1;
    const int16_t* c = VGA_Cacell;  // x, y, w, h
    const int16_t logout[4] = {c[0], c[1], int16_t(c[0] + c[2]), int16_t(c[1] + c[3])};
    if (favourites && inside(logout, x, y)) {
        hit(1, 47);
        return;
    }
    KX20_VGA_Song_List_Page_Operation();
}

// A wheel key of the front panel pages; any key is consumed. True when one was pending.
bool wheel(void (*show)(int)) {
    // Key 178 pages back and 181 forward. Other keys are cleared too and still return true, so the
    // caller leaves the touch for a later call.
    const int key = Box_Key_Borad;
    if (key == 0) return false;
    if (key == 178) show(1);
    else if (key == 181) show(2);
    Box_Key_Borad = 0;
    return true;
}

// Handles one event per call, in order: a changed list, a wheel key, a pad touch, a list touch.
// The list is rebuilt first so that a touch is not matched against rows that are out of date.
void act_song_screen(int type) {
    if (g_song_change) {
        g_song_change = 0;
        // Passing g_words_count keeps the word-count filter through the rebuild, whereas opening a
        // screen passes 0.
        VGA_Make_SongList(g_current_search_type, g_words_count);
        Show_SongList(0);
        return;
    }
    if (wheel(Show_SongList)) return;
    if (g_item_range == 2) {
        KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(g_item_index, type);
        return;
    }
    if (g_item_range != 1) return;
    // Each action has a block of nine codes, one per row, bounded by the n rows in use. With n =
    // 4, codes 11 to 14 select with action 1 and 15, an empty row, does nothing. Codes 9 and 10
    // turn the page as types 1 and 2. The last block ends at 46 for a full page, which leaves 47
    // free for the favourites' own box.
    const int item = g_item_index, n = VGA_SongCLimit;
    if (item < n || (item >= 100 && item <= n + 99)) KX20_VGA_Select_Song(item, 0);
    else if (item == 9 || item == 10) Show_SongList(item - 8);
    else if (item >= 11 && item <= n + 10) KX20_VGA_Select_Song(item, 1);
    else if (item >= 20 && item <= n + 19) KX20_VGA_Select_Song(item, 2);
    else if (item >= 29 && item <= n + 28) KX20_VGA_Select_Song(item, 3);
    else if (item >= 38 && item <= n + 37) KX20_VGA_Select_Song(item, 4);
    else if (item == 47 && KX20_CUR_PROC == KX20_VGA_Proc_Collection_Slist) {
        // Flag 1 opens the back screen as a return, and g_registration_flag is cleared after that
        // screen has been set up.
        if (KX20_ESC_PROC) KX20_ESC_PROC(1);
        g_registration_flag = 0;
    }
}

// ---- Singer list ------------------------------------------------------------------

// The empty singer page of the slide strip: the list area as composed, with the
// base picture of a photo at each of the eight places.
void prepare_singer_strip() {
    // Coordinates in the strip are relative to the first singer place. Place 3 gives the right end
    // of the area and place 4 the top of the second row, so the copy spans both rows.
    VGA_Surface& strip = g_singer_slide_area[3];
    const int ox = VGA_SingerListP[0][0], oy = VGA_SingerListP[0][1];
    const int w = VGA_SingerListP[3][0] - ox + 180, h = VGA_SingerListP[4][1] - oy + 178;
    if (!strip.surface) return;
    Classic_Copy(&g_surface_tbuf, ox, oy, w, h, &strip.surface, 0, 0);
    // The strip is both background and target, so each base picture blends over the list area just
    // copied.
    for (int i = 0; i < 8; ++i)
        Classic_Blend(&g_singer_picture_base.surface, 0, 0, 132, 178, &strip.surface, VGA_SingerListP[i][0] - ox,
                      VGA_SingerListP[i][1] - oy, &strip.surface, VGA_SingerListP[i][0] - ox, VGA_SingerListP[i][1] - oy);
    NEXUS_Surface_Flush(strip.surface);
}

}  // namespace

// Saving alone restores nothing: the values are used when a song screen is reopened with a
// non-zero flag and g_singer_reverse_search_flag set.
void Classic_Save_List_State() {
    save_inputs();
    VGA_Current_Page_Bak = VGA_Current_Page;
    g_tmp_mask_bit_bak = g_tmp_mask_bit;
}

// The Korean list is tested first, so its input is drawn with the Korean setting whatever the
// navigation flag says.
void KX20_Show_Input_Strings() {
    const int x = VGA_Input_Position[0], y = VGA_Input_Position[1];
    if (g_current_search_type == 3 && g_VGA_Current_Language == '6') {
        KX20_show32font_strings(x, y, g_VGA_Spare_Input, 1, 1);
        return;
    }
    // Upper case is applied to a copy, so the input buffer keeps the letters as typed.
    char line[sizeof g_VGA_Spare_Input];
    switch (g_vga_navigation_flag) {
    case 2:
        snprintf(line, sizeof line, "%s", g_VGA_Spare_Input);
        for (char* c = line; *c; ++c)
            if (*c >= 'a' && *c <= 'z') *c = char(*c - 'a' + 'A');
        KX20_show32font_strings(x, y, line, 1, 0);
        break;
    // For example '1' is 49, and 3 * 49 + 21 = 168 = 3 * 56, the first entry of row 56. Zero means
    // no filter and draws an empty string.
    case 3: {
        // The filter is kept as its ASCII digit: rows 56..64 for '1'..'9'.
        const char* title = g_words_count ? VGA_Tip_Text(3 * g_words_count + 21) : "";
        KX20_show32font_strings(x, y, title ? title : "", 1, 0);
        break;
    }
    default: KX20_show32font_strings(x, y, g_VGA_Spare_Input, 1, 0); break;
    }
}

// The screens below share one pattern: Init opens the table row, Mouse records what was touched,
// and Proc acts on that record.
void KX20_VGA_Init_Spare(int flag) { open_song_screen(kSpare, flag); }
void KX20_VGA_Proc_Spare() { act_song_screen(kSongScreens[kSpare].type); }
void KX20_VGA_Proc_Spare_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Language_Song_List(int flag) { open_song_screen(kLanguage, flag); }
void KX20_VGA_Proc_Language_Song_List() { act_song_screen(kSongScreens[kLanguage].type); }
void KX20_VGA_Proc_Language_Song_List_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Songtype_Slist(int flag) { open_song_screen(kSongtype, flag); }
void KX20_VGA_Proc_Songtype_Slist() { act_song_screen(kSongScreens[kSongtype].type); }
void KX20_VGA_Proc_Songtype_Slist_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Movie(int flag) { open_song_screen(kMovie, flag); }
void KX20_VGA_Proc_Movie() { act_song_screen(kSongScreens[kMovie].type); }
void KX20_VGA_Proc_Movie_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Dance_Slist(int flag) { open_song_screen(kDance, flag); }
void KX20_VGA_Proc_Dance_Slist() { act_song_screen(kSongScreens[kDance].type); }
void KX20_VGA_Proc_Dance_Slist_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Top_Slist(int flag) { open_song_screen(kTop, flag); }
void KX20_VGA_Proc_Top_Slist() { act_song_screen(kSongScreens[kTop].type); }
void KX20_VGA_Proc_Top_Slist_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Played(int flag) { open_song_screen(kPlayed, flag); }
void KX20_VGA_Proc_Played() { act_song_screen(kSongScreens[kPlayed].type); }
void KX20_VGA_Proc_Played_Mouse() { hit_song_screen(false); }
void KX20_VGA_Init_Collection_Slist(int flag) { open_song_screen(kFavourites, flag); }
void KX20_VGA_Proc_Collection_Slist() { act_song_screen(kSongScreens[kFavourites].type); }
void KX20_VGA_Proc_Collection_Slist_Mouse() { hit_song_screen(true); }

// The flag is ignored, so the list opens afresh each time. The back target is the init function
// current at the call, which returns the user to the screen the singer was chosen from.
// g_VGA_NSinger must be filled beforehand.
void KX20_VGA_Init_Singer_Song_List(int) {
    Screen_Enter(KX20_VGA_Init_Singer_Song_List, KX20_CUR_INIT_PROC);
    memset(g_VGA_Spare_Input, 0, 11);
    g_current_search_type = kSingerSongType;
    snprintf(g_VGA_Current_tips, sizeof g_VGA_Current_tips, "%.10s", g_VGA_NSinger);
    VGA_Make_SongList(kSingerSongType, 0);
    g_search_singer_flag = 0;
    Show_VGA(3);
    // Type 1 makes the row text leave out the singer's name, so it has to be set before the rows
    // are rendered.
    g_show_song_list_type = 1;
    Show_SongList(0);
}
void KX20_VGA_Proc_Singer_Song_List() { act_song_screen(kSingerSongType); }
void KX20_VGA_Proc_Singer_Song_List_Mouse() { hit_song_screen(false); }

// A non-zero flag restores the inputs without checking g_singer_reverse_search_flag, unlike the
// song screens.
void KX20_VGA_Init_Singer1(int flag) {
    Screen_Enter(KX20_VGA_Init_Singer1);
    Classic_Set_Title(1 + (g_VGA_Current_Singer_Type - '1'));
    int page = 0;
    if (flag != 0) {
        restore_inputs();
        g_show_song_list_num_flag = 0;
        // Taken before the list is rebuilt and put back, clamped, once the new page count is
        // known.
        page = VGA_SingerCurrent_Page;
    } else {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        // Word counts (3) and digits (4) are lowered to the letter panel; strokes (1) stay.
        if (g_vga_navigation_flag > 2) g_vga_navigation_flag = 2;
    }
    g_current_search_type = 0;
    g_VGA_Current_Language = 0;
    VGA_Make_SingerList(0);
    g_search_singer_flag = 1;
    Show_VGA(3);
    g_search_singer_flag = 1;  // the composition clears it
    KX20_Show_Input_Strings();
    // Must come after the composition, which supplies the background, and before Show_SingerList
    // draws singers into the area meant to be empty.
    prepare_singer_strip();
    if (flag != 0) {
        // The rebuilt list may be shorter than the one left.
        const int pages = VGA_SingerTPage;
        VGA_SingerCurrent_Page = pages <= 0 || page < 0 ? 0 : page >= pages ? pages - 1 : page;
    }
    Show_SingerList(0);
}

void KX20_VGA_Proc_Singer1_Mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int16_t(*p)[4] = VGA_SingerListP;
    if ((p[0][0] < x && x <= p[3][0] + 131 && p[0][1] < y && y <= p[7][1] + 163) || g_slide_area_flag_bak > 0)
        g_slide_area_flag = 1;
    // Places past the end of a short page are not tested, and each box reaches 23 pixels below its
    // stored bottom edge.
    for (int i = 0; i < VGA_SingerCLimit && i < 8; ++i) {
        if (p[i][0] < x && x < p[i][2] && p[i][1] < y && y <= p[i][3] + 23) {
            hit(1, i);
            return;
        }
    }
    // With a single page the touch is still swallowed here, so it does not fall through to the
    // pad.
    for (int i = 8; i < 10; ++i) {
        if (inside(p[i], x, y)) {
            if (VGA_SingerTPage >= 2) hit(1, i);
            return;
        }
    }
    KX20_VGA_Song_List_Page_Operation();
}

void KX20_VGA_Proc_Singer1() {
    if (g_singer_change) {
        g_singer_change = 0;
        VGA_Make_SingerList(0);
        Show_SingerList(0);
        return;
    }
    if (wheel(Show_SingerList)) return;
    if (g_item_range == 2) {
        KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(g_item_index, 2);
        return;
    }
    if (g_item_range != 1) return;
    const int item = g_item_index;
    if (item == 8 || item == 9) {
        Show_SingerList(item - 7);
        return;
    }
    if (item < 0 || item >= 8 || item >= VGA_SingerCLimit) return;
    // Eight singers a page: page 2, item 3 is result 19. That result holds an index into
    // g_SingerData, so both numbers are checked before use.
    const int k = VGA_SingerCurrent_Page * 8 + item;
    if (!g_SingerData || k < 0 || k >= VGA_SingerListCount || k >= SINGER_RESULT_MAX) return;
    const int index = search_singer_result[k];
    if (index < 0 || index >= MAX_SINGERS) return;
    // Must run before the song list opens, because that screen clears the input text.
    save_inputs();
    // The copy takes 10 bytes whether or not the name ends earlier, so the terminator is written
    // separately.
    memcpy(g_VGA_NSinger, g_SingerData[index].name, 10);
    g_VGA_NSinger[10] = 0;
    KX20_VGA_Init_Singer_Song_List(0);
}
