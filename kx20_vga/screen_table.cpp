// The screen table of the third-generation interface and the procedures that
// install its rows. Nothing else writes the screen globals.
#include "kx20_vga/screen_table.h"

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <iterator>

#include "kx20_vga/changjing_3th.h"
#include "kx20_vga/soundctl_3th.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/drinks_screen.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/fuwu_3th.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/top_3th.h"

// Turns a screen's Init into the set of procedures the dispatcher calls each turn. row_index finds
// the row by the address of the Init, and install first saves what the row keeps of the screen
// beneath, then overwrites the current globals. A page is left through KX20_ESC_PROC, which the
// table usually points at another screen's Init; a pop-up's screen beneath comes back through
// Screen_Leave, which needs an earlier Screen_Enter of the same row. The remaining procedures
// change one or two globals and save nothing.
void (*KX20_CUR_INIT_PROC)(int);
std::atomic<void (*)()> KX20_CUR_PROC_MOUSE;
void (*KX20_CUR_PROC)();
void (*KX20_ESC_PROC)(int);
void (*KX20_CUR_INIT_PROC_bak)(int);
void (*KX20_CUR_PROC_MOUSE_bak)();
void (*KX20_ESC_PROC_bak)(int);
void (*KX20_ESC_PROC_bak_favor)(int);

namespace {

constexpr auto kNothing = Screen_Keeps::kNothing;
// The four rows with kBackups are each the way back of a song list. Those lists use kNothing, so
// opening one leaves the saved copies in place.
constexpr auto kBackups = Screen_Keeps::kBackups;
// Rows with this value install no per-turn procedure, so the one beneath keeps running under the
// pop-up and needs no copy.
constexpr auto kOwnCopy = Screen_Keeps::kOwnCopy;

// clang-format off
const Screen_Row kScreens[] = {
    // Init                           touch handler                 way back                     per turn      bg  tip keeps   favourites
    {vga_3th_init_main,              vga_3th_proc_main_mouse,      vga_3th_init_main,           vga_3th_void, -1, -1, kNothing, false},  // main page
    {VGA_3th_Init_Fancy,             VGA_3th_Fancy_Proc,           Fancy_Surface_release,       vga_3th_void,  4,  4, kBackups, true},   // Fancy page
    {VGA_3th_Init_Favorxiqu,         VGA_3th_XiQu_Proc,            VGA_3th_Init_Fancy,          vga_3th_void,  1,  4, kNothing, false},  // opera songs
    {VGA_3th_Init_FavorMovie,        VGA_3th_Movie_Proc,           VGA_3th_Init_Fancy,          vga_3th_void,  1,  4, kNothing, false},  // movie songs
    {VGA_3th_Init_Singer,            VGA_3th_Singer_Proc,          vga_3th_init_main,           nullptr,       2,  1, kNothing, false},  // singer page
    {VGA_3th_Init_Singer_Song_List,  VGA_3th_Singer_Song_Proc,     nullptr,                     nullptr,      -1,  1, kNothing, false},  // songs of a singer
    {VGA_3th_Init_Song,              VGA_3th_Song_Proc,            vga_3th_init_main,           vga_3th_void,  1,  0, kNothing, false},  // song list
    {VGA_3th_Init_WUQU_Main,         VGA_3th_WUQU_Main_Proc,       vga_3th_init_main,           vga_3th_void,  3, -1, kBackups, false},  // dance main
    {VGA_3th_Init_WUQU,              VGA_3th_WUQU_Proc,            VGA_3th_Init_WUQU_Main,      vga_3th_void,  1,  7, kNothing, false},  // dance songs
    {VGA_3th_Init_NewSong,           VGA_3th_NewSong_Proc,         vga_3th_init_main,           vga_3th_void,  5,  3, kNothing, false},  // new songs
    {VGA_3th_Init_Top_Main,          VGA_3th_Top_Main_Proc_Entry,  vga_3th_init_main,           nullptr,       6, -1, kBackups, false},  // top main
    {init_top_song_list,             VGA_3th_Toplist_Proc,         VGA_3th_Init_Top_Main,       nullptr,       6, -1, kNothing, false},  // top list
    {VGA_3th_Init_Tese,              VGA_3th_Tese_Proc,            vga_3th_init_main,           vga_3th_void, -1,  2, kBackups, false},  // special page
    {VGA_3th_return_tese_song_list,  VGA_3th_TeseSong_Proc,        VGA_3th_Init_Tese,           vga_3th_void, -1,  2, kNothing, false},  // special songs
    {VGA_3th_Init_ServerSong,        VGA_3th_ServerSong_Proc,      vga_3th_init_main,           vga_3th_void,  1, 14, kNothing, false},  // cloud songs
    {VGA_3th_Iint_order,             VGA_3th_Order_Proc,           VGA_3th_Iint_order,          nullptr,      -1, -1, kOwnCopy, false},  // order list (toggle)
    {VGA_3th_Cloud_Iint_order,       VGA_3th_Cloud_Order_Proc,     VGA_3th_Cloud_Iint_order,    nullptr,      -1, -1, kOwnCopy, false},  // download list (toggle)
    {VGA_3th_CHANGJING_init,         VGA_3th_CHANGJING_proc,       VGA_3th_CHANGJING_esc,       nullptr,      -1, -1, kOwnCopy, false},  // scene pop-up
    {VGA_3th_FUWU_init,              VGA_3th_FUWU_proc,            VGA_3th_FUWU_esc,            nullptr,      -1, -1, kOwnCopy, false},  // service pop-up
    {VGA_3th_SoundCTL_init,          VGA_3th_SoundCTL_proc,        VGA_3th_SoundCTL_esc,        nullptr,      -1, -1, kOwnCopy, false},  // sound-control pop-up
    {VGA_3th_Init_FavorLogin,        VGA_3th_FavorLogin_Proc,      VGA_3th_FavorLogin_esc,      nullptr,      -1, -1, kNothing, false},  // favourites login
    {VGA_3th_Init_Favor,             VGA_3th_Favor_Proc,           VGA_3th_MyFavor_esc,         vga_3th_void, -1, -1, kNothing, false},  // favourites
    {VGA_3th_Init_Advertisement,     VGA_3th_Advertisement_Proc,   vga_3th_init_main,           vga_3th_void, -1, -1, kNothing, false},  // adverts
    // Classic interface (no 3th background or tip line; the Init composes).
    {KX20_VGA_Init_Main,             KX20_VGA_Proc_Main_Mouse,     nullptr,                     KX20_VGA_Proc_Main, -1, -1, kNothing, false},
    {KX20_VGA_Init_Singer,           KX20_VGA_Proc_Singer_Mouse,   KX20_VGA_Init_Main,          KX20_VGA_Proc_Singer, -1, -1, kNothing, false},
    {KX20_VGA_Init_Language,         KX20_VGA_Proc_Language_Mouse, KX20_VGA_Init_Main,          KX20_VGA_Proc_Language, -1, -1, kNothing, false},
    {KX20_VGA_Init_Other_Language,   KX20_VGA_Proc_Other_Language_Mouse, KX20_VGA_Init_Language, KX20_VGA_Proc_Other_Language, -1, -1, kNothing, false},
    {KX20_VGA_Init_Advance,          KX20_VGA_Proc_Advance_Mouse,  KX20_VGA_Init_Main,          KX20_VGA_Proc_Advance, -1, -1, kNothing, false},
    {KX20_VGA_Init_Songtype,         KX20_VGA_Proc_Songtype_Mouse, KX20_VGA_Init_Advance,       KX20_VGA_Proc_Songtype, -1, -1, kNothing, false},
    {KX20_VGA_Init_Dance,            KX20_VGA_Proc_Dance_Mouse,    KX20_VGA_Init_Advance,       KX20_VGA_Proc_Dance, -1, -1, kNothing, false},
    {KX20_VGA_Init_Top,              KX20_VGA_Proc_Top_Mouse,      KX20_VGA_Init_Main,          KX20_VGA_Proc_Top, -1, -1, kNothing, false},
    // Classic list screens.
    {KX20_VGA_Init_Spare,            KX20_VGA_Proc_Spare_Mouse,    KX20_VGA_Init_Main,          KX20_VGA_Proc_Spare, -1, -1, kNothing, false},
    {KX20_VGA_Init_Singer1,          KX20_VGA_Proc_Singer1_Mouse,  KX20_VGA_Init_Singer,        KX20_VGA_Proc_Singer1, -1, -1, kNothing, false},
    {KX20_VGA_Init_Singer_Song_List, KX20_VGA_Proc_Singer_Song_List_Mouse, nullptr,             KX20_VGA_Proc_Singer_Song_List, -1, -1, kNothing, false},
    {KX20_VGA_Init_Language_Song_List, KX20_VGA_Proc_Language_Song_List_Mouse, nullptr,         KX20_VGA_Proc_Language_Song_List, -1, -1, kNothing, false},
    {KX20_VGA_Init_Songtype_Slist,   KX20_VGA_Proc_Songtype_Slist_Mouse, KX20_VGA_Init_Songtype, KX20_VGA_Proc_Songtype_Slist, -1, -1, kNothing, false},
    {KX20_VGA_Init_Movie,            KX20_VGA_Proc_Movie_Mouse,    KX20_VGA_Init_Advance,       KX20_VGA_Proc_Movie, -1, -1, kNothing, false},
    {KX20_VGA_Init_Dance_Slist,      KX20_VGA_Proc_Dance_Slist_Mouse, KX20_VGA_Init_Dance,      KX20_VGA_Proc_Dance_Slist, -1, -1, kNothing, false},
    {KX20_VGA_Init_Top_Slist,        KX20_VGA_Proc_Top_Slist_Mouse, KX20_VGA_Init_Top,          KX20_VGA_Proc_Top_Slist, -1, -1, kNothing, false},
    {KX20_VGA_Init_Played,           KX20_VGA_Proc_Played_Mouse,   KX20_VGA_Init_Inquery,       KX20_VGA_Proc_Played, -1, -1, kNothing, false},
    {KX20_VGA_Init_Collection_Slist, KX20_VGA_Proc_Collection_Slist_Mouse, KX20_VGA_Init_Advance, KX20_VGA_Proc_Collection_Slist, -1, -1, kNothing, false},
    {KX20_VGA_Init_Inquery,          KX20_VGA_Proc_Inquery_Mouse,  nullptr,                     KX20_VGA_Proc_Inquery, -1, -1, kNothing, false},
    {init_drinks_main,               drinks_main_proc_mouse,       KX20_VGA_Init_Main,          drinks_main_proc, -1, -1, kNothing, false},
    {init_drinks_query,              drinks_query_proc_mouse,      init_drinks_main,            drinks_query_proc, -1, -1, kNothing, false},
};
// clang-format on
constexpr size_t kCount = std::size(kScreens);

// The procedures beneath a pop-up that keeps its own copy, by row.
struct Beneath {
    void (*init)(int);
    void (*mouse)();
    void (*esc)(int);
};
// One slot per row lets pop-ups stack: the sound control opened over the order list has its own
// slot, and closing them in reverse order brings each one's screen back. Slots of rows without
// kOwnCopy stay null.
Beneath beneath[kCount];

// Compares addresses from the first row on. A missing or null Init aborts, so callers can use the
// index unchecked.
size_t row_index(void (*init)(int)) {
    for (size_t i = 0; i < kCount; ++i)
        if (kScreens[i].init == init) return i;
    fprintf(stderr, "screen table: no row for this Init\n");
    abort();
}

// Saving comes before the assignments because both kinds of copy read the current globals; after
// them the screen beneath would be lost. The way back is a parameter so that an opener's choice
// can replace row.esc.
const Screen_Row& install(size_t i, void (*esc)(int)) {
    const Screen_Row& row = kScreens[i];
    switch (row.keeps) {
    case Screen_Keeps::kNothing: break;
    case Screen_Keeps::kBackups:
        KX20_CUR_PROC_MOUSE_bak = KX20_CUR_PROC_MOUSE;
        KX20_CUR_INIT_PROC_bak = KX20_CUR_INIT_PROC;
        // Fixed to the main page rather than copied from KX20_ESC_PROC, so the saved way back is
        // the same whatever screen the category page opens over.
        KX20_ESC_PROC_bak = vga_3th_init_main;
        break;
    // Sound control over a song list entered as its row says stores VGA_3th_Init_Song,
    // VGA_3th_Song_Proc and vga_3th_init_main. Entering a row that is already current would store
    // the pop-up itself and lose the screen beneath, so it must be left first.
    case Screen_Keeps::kOwnCopy: beneath[i] = {KX20_CUR_INIT_PROC, KX20_CUR_PROC_MOUSE, KX20_ESC_PROC}; break;
    }
    KX20_CUR_INIT_PROC = row.init;
    KX20_CUR_PROC_MOUSE = row.mouse;
    KX20_ESC_PROC = esc;
    // A null proc does not clear the old one: the singer page opened from the main page goes on
    // with vga_3th_void.
    if (row.proc) KX20_CUR_PROC = row.proc;
    if (row.favourites_return) KX20_ESC_PROC_bak_favor = row.init;
    return row;
}

}  // namespace

const Screen_Row& Screen_Of(void (*init)(int)) { return kScreens[row_index(init)]; }

// A row with a null esc, such as the songs of a singer, gets no way back in this form, and the
// dispatcher's right button then leads nowhere.
const Screen_Row& Screen_Enter(void (*init)(int)) {
    const size_t i = row_index(init);
    return install(i, kScreens[i].esc);
}

// The given esc is installed even when null and is not remembered in the row; the next
// one-argument call uses the table's again.
const Screen_Row& Screen_Enter(void (*init)(int), void (*esc)(int)) { return install(row_index(init), esc); }

// Needs a kOwnCopy row entered before: any other slot is null and would leave the screen without
// its three procedures. KX20_CUR_PROC stays, nothing is drawn, and the slot keeps its values.
void Screen_Leave(void (*init)(int)) {
    const Beneath& b = beneath[row_index(init)];
    KX20_CUR_INIT_PROC = b.init;
    KX20_ESC_PROC = b.esc;
    KX20_CUR_PROC_MOUSE = b.mouse;
}

// After Screen_Enter_Handler(VGA_3th_Init_Song) touches go to VGA_3th_Song_Proc, while tests on
// KX20_CUR_INIT_PROC still see the screen that was current. The replaced handler is not saved.
void Screen_Enter_Handler(void (*init)(int)) {
    const Screen_Row& row = Screen_Of(init);
    KX20_CUR_PROC_MOUSE = row.mouse;
    if (row.proc) KX20_CUR_PROC = row.proc;
}

// Lasts until the next Screen_Enter or Screen_Leave writes it; a pop-up opened meanwhile saves
// this value and brings it back when it closes.
void Screen_Set_Back(void (*esc)(int)) { KX20_ESC_PROC = esc; }

// The backup must have been filled by a kBackups row or Screen_Set_Beneath_Handler; while it is
// null, the dispatcher calls no touch handler. It is not used up, so a second call gives the same
// handler.
void Screen_Restore_Handler() { KX20_CUR_PROC_MOUSE = KX20_CUR_PROC_MOUSE_bak; }

// Changes the handler alone; the saved identity and way back stay. The next kBackups row entered
// overwrites it with the handler current then.
void Screen_Set_Beneath_Handler(void (*mouse)()) { KX20_CUR_PROC_MOUSE_bak = mouse; }
