// The letter grids: A..Z and All for English, Malay and Indonesian songs (page
// 34), the 14 Korean initial syllables and All (page 36). The arrows move the
// cursor cell, Enter lists the songs whose names begin with it.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/kx20.h"
#include "import/import.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

// Shows a grid of first letters and lists the songs for the chosen cell. Both pages share the
// code: TVMenu 36 selects the Korean layout and anything else the Latin one, so TVMenu must be set
// before a page is shown. Drawing a grid puts the cursor EPos on cell 0; the key handlers then
// move it or hand its letter to enter, which builds the list. While songs are being picked for
// deletion, the same grid is drawn at other positions and in other colours.
volatile int EPos;

namespace {

constexpr int kLetterCells = 27, kKoreaCells = 15;
// Down moves through the columns: each column top to bottom, then the next one.
constexpr int kLetterColumns[kLetterCells] = {0, 6,  12, 18, 24, 1,  7,  13, 19, 25, 2,  8,  14, 20,
                                              26, 3, 9,  15, 21, 4,  10, 16, 22, 5,  11, 17, 23};
constexpr int kKoreaColumns[kKoreaCells] = {0, 5, 10, 1, 6, 11, 2, 7, 12, 3, 8, 13, 4, 9, 14};

bool picker() { return TV_DeletePicking(); }
bool korea() { return TVMenu == 36; }
int cells() { return korea() ? kKoreaCells : kLetterCells; }

// Looks up the cell in the column order and takes its neighbour, wrapping at both ends; adding n
// keeps the index from going negative for dir -1. Down from cell 24 (Y) leads to cell 1 (B), and
// up from cell 0 (A) to cell 23 (X).
int column_step(int cell, int dir) {
    const int* order = korea() ? kKoreaColumns : kLetterColumns;
    const int n = cells();
    for (int i = 0; i < n; ++i)
        if (order[i] == cell) return order[(i + dir + n) % n];
    return 0;
}

void draw_cell(int cell, bool lit) {
    const bool p = picker(), k = korea();
    // The last cell is All. It lies outside the regular raster, with its own position and a width
    // fitted to its text.
    const int all = k ? 14 : 26;
    const int cols = k ? 5 : 6;
    // Cells count row by row: letter cell 8 (I) is column 2, row 1, which outside the picker puts
    // it at x 188, y 124.
    const int c = cell % cols, r = cell / cols;
    const uint32_t back = lit ? kYellow : (p ? kSetup : kPanel);
    const uint32_t fg = lit ? kWhite : kBlue, edge = lit ? kBlack : kWhite;
    if (cell == all) {
        const char* text = msg[2] ? msg[2] : "";
        int x, y;
        if (k) {
            x = p ? 398 : 298;
            y = p ? 246 : 206;
        } else {
            x = p ? 298 : 188;
            y = p ? 294 : 244;
        }
        const int w = TV_Proportional() ? Width(text) : 68;
        TV_FillSurface(x, y, w, 36, back);
        Text(x + 2, y + (k ? 2 : 1), fg, edge, text);
        return;
    }
    if (k) {
        const int bx = (p ? 198 : 98) + 50 * c, by = (p ? 153 : 114) + 46 * r;
        TV_FillSurface(bx, by, 36, 36, back);
        char s[3] = {char(korea_word[cell][0]), char(korea_word[cell][1]), 0};
        show32_korea(uint16_t(bx + 2), uint16_t(by + 2), fg, edge, s);
    } else {
        const int bx = (p ? 238 : 128) + 30 * c, by = (p ? 134 : 84) + 40 * r;
        TV_FillSurface(bx, by, 20, 36, back);
        char s[2] = {char('A' + cell), 0};
        Text(bx + 2, by + 1, fg, edge, s);
    }
}

void draw_grid(const char* title) {
    Stop_Marquee();
    if (picker()) {
        QVBox(80, 123, 640, 335, kSetup);
        QVBox(330, 75, 640, 118, kSetup);
        Text(330, 83, kYellow, kBlack, title);
    } else {
        TV_FillSurface(0, 0, 720, 480, 0);
        TV_FillSurface(60, 30, 400, 270, kPanel);
        Text(160, 40, kRed, kWhite, title);
    }
    for (int i = 0; i < cells(); ++i) draw_cell(i, false);
    EPos = 0;
    draw_cell(0, true);
}

// The old cell is redrawn unlit before EPos changes, so just one cell stays lit.
void move_to(int cell) {
    draw_cell(EPos, false);
    EPos = cell;
    draw_cell(EPos, true);
}

// Cursor keys; true when the key was one of them.
bool cursor_key(uint8_t key) {
    const int n = cells();
    // A cursor outside the current grid counts as cell 0; the Korean grid has fewer cells than the
    // Latin one.
    const int at = EPos >= 0 && EPos < n ? EPos : 0;
    switch (key) {
        case KEY_RIGHT: move_to((at + 1) % n); return true;
        case KEY_LEFT: move_to((at + n - 1) % n); return true;
        case KEY_DOWN: move_to(column_step(at, 1)); return true;
        case KEY_UP: move_to(column_step(at, -1)); return true;
        default: return false;
    }
}

void enter(char sub) {
    SongAPage = 0;
    ChineseMenu_Type = sub;
    Make_SongList(3, sub);
    if (SongListCount > 0) {
        // 34 becomes 340 and 36 becomes 360, within the range TV_Page_Handler gives to the song
        // list. With an empty list TVMenu stays as it is, so the grid keeps getting the keys.
        TVMenu = TVMenu * 10;
        TVShow_SongList(0);
    } else if (picker()) {
        QVDelete_Show_NoListMsg(0);
    } else {
        TV_Show_NoData(msg[14], false);
    }
}

}  // namespace

void TVShow_EnglishMenu() {
    const char* entry = NLanguage == 'A' ? LangMenu[9] : NLanguage == 'B' ? LangMenu[10] : LangMenu[3];
    draw_grid(Title(entry));
}

void TVShow_KoreaMenu() { draw_grid(Title(LangMenu[5])); }

void Proc_TVEnglishMenu(uint8_t key) {
    Stop_Marquee();
    if (cursor_key(key)) return;
    if (key == KEY_ENTER) {
        // '[' follows 'Z' in ASCII, so All continues the letter sequence.
        enter(EPos == 26 ? '[' : char('A' + EPos));
    } else if (key == KEY_RETURN) {
        if (NLanguage == 'A' || NLanguage == 'B') {
            TVMenu = 39;
            TVShow_OtherLanguage();
        } else {
            TVMenu = TVMenu / 10;
            TVShow_LanguageMenu();
        }
    }
}

void Proc_TVKoreaMenu(uint8_t key) {
    Stop_Marquee();
    if (cursor_key(key)) return;
    if (key == KEY_ENTER) {
        // Syllables are passed as plain numbers 0 to 13, so the character '0' (48) for All cannot
        // be mistaken for one of them.
        enter(EPos == 14 ? '0' : char(EPos));
    } else if (key == KEY_RETURN) {
        TVMenu = 3;
        TVShow_LanguageMenu();
    }
}
