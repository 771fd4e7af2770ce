// The screens of the third-generation interface, one row each, and the one
// place that installs a screen's procedures in the screen globals
// (KX20_CUR_INIT_PROC, KX20_CUR_PROC_MOUSE, KX20_ESC_PROC, KX20_CUR_PROC and
// the backup copies). A new screen is a row in screen_table.cpp plus its
// procedures; its Init calls Screen_Enter.
#pragma once

#include <stdint.h>

// What entering a screen keeps of the screen it replaces.
enum class Screen_Keeps : uint8_t {
    kNothing,
    // A category page: the screen beneath goes into the backup copies
    // (KX20_CUR_INIT_PROC_bak, KX20_CUR_PROC_MOUSE_bak), with the main page as
    // its way back (KX20_ESC_PROC_bak).
    kBackups,
    // A pop-up over the screen: the three procedures beneath go into the row's
    // own copy, which Screen_Leave puts back.
    kOwnCopy,
};

struct Screen_Row {
    void (*init)(int);  // Init, also the screen's identity
    void (*mouse)();    // touch handler, called every turn
    void (*esc)(int);   // way back; nullptr: the opener names it (Screen_Enter with esc)
    void (*proc)();     // per-turn procedure it installs; nullptr keeps the one installed
    // Background picture (Load_BG_Image_To_Framebuffer index), -1 when the screen
    // keeps the one beneath. The Fancy page's song lists open over the Fancy
    // background; only their returns draw their own.
    int background;
    int tip;  // tip line number, -1 none
    Screen_Keeps keeps;
    bool favourites_return;  // the favourites chain comes back here (KX20_ESC_PROC_bak_favor)
};

// The row of the screen whose Init is `init`; an Init without a row is a
// programming error and stops the program.
const Screen_Row& Screen_Of(void (*init)(int));

// Installs the row's procedures, keeping what the row keeps of the screen
// beneath; gives the row for the drawing.
const Screen_Row& Screen_Enter(void (*init)(int));
// The same with the way back chosen by the opener.
const Screen_Row& Screen_Enter(void (*init)(int), void (*esc)(int));
// A pop-up that keeps its own copy closes: the screen beneath it is current again.
void Screen_Leave(void (*init)(int));
// Only the row's touch handler and per-turn procedure; the current identity and
// way back stay (a list that comes back under the screen that opened from it).
void Screen_Enter_Handler(void (*init)(int));
// A new way back for the current screen (a screen's own sub-page, or none).
void Screen_Set_Back(void (*esc)(int));
// A panel closes: the touch handler kept in the backup copy is current again.
void Screen_Restore_Handler();
// The touch handler a category page finds beneath it when it opens next.
void Screen_Set_Beneath_Handler(void (*mouse)());
