// The TV input pages: initials typed multi-tap on the digit keys (page 21),
// first strokes on keys 1..5 (page 23) and the nine letter groups (page 22).
// Enter builds the song or singer list from what was typed. Inside the
// smart-delete picker the pages are drawn in the setup panel.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "import/import.h"
#include "tv/osd_jobs.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

// Collects a search key from the remote and turns it into a song or singer list. Letters and
// strokes build up in WInput at the cell NInput_Point, and enter() copies them to TV_SpellInput
// before building the list that WSpare_Mode selects. A match moves TVMenu on to a result page;
// otherwise a notice appears and the field starts empty. The letter-group page skips the buffer
// and searches on a single digit. One set of drawing code serves both the normal page and the
// picker, with field() giving the place and colour.
volatile int NInput, OrgInput, NStep, TimeOut;
// Twenty bytes and a terminator: ten strokes of two bytes each, while letters use only cells 0 to
// 9.
char WInput[21];
volatile int NInput_Point;
volatile uint8_t WSpare_Mode;

namespace {

// Five letters a key, step 0 first; the row's own digit is never reached.
const char kAbcTable[10][5] = {{' ', '0'},           {'1'},
                               {'A', 'B', 'C', '2'}, {'D', 'E', 'F', '3'},
                               {'G', 'H', 'I', '4'}, {'J', 'K', 'L', '5'},
                               {'M', 'N', 'O', '6'}, {'P', 'Q', 'R', 'S', '7'},
                               {'T', 'U', 'V', '8'}, {'W', 'X', 'Y', 'Z', '9'}};

bool picker() { return TV_DeletePicking(); }
bool strokes() { return TVMenu == 23; }

struct Field {
    int x, y, w, h;
    uint32_t colour;
};

// Worked out on each call from TVMenu and the picker state, so TVMenu must already name the page
// before anything is drawn. The stroke field is 320 wide, room for ten strokes of 32.
Field field() {
    if (strokes()) return picker() ? Field{205, 295, 320, 35, kSetup} : Field{124, 264, 320, 35, kYellow};
    return picker() ? Field{260, 295, 160, 32, kSetup} : Field{169, 219, 210, 35, kYellow};
}

void clear_field() {
    Field f = field();
    TV_FillSurface(f.x, f.y, f.w, f.h, f.colour);
}

// Cells are 16 wide and count bytes, so a stroke covers two of them. Switching off paints the bar
// in the field's own colour.
void cursor_at(int cell, bool on) {
    Field f = field();
    QVCursor(f.x + 16 * cell, f.y, on ? kRed : f.colour);
}


// "Singer" and "Name", the one of the mode on a yellow box.
void mode_labels() {
    const bool p = picker();
    const int x = p ? 260 : 160, y1 = p ? 180 : 130, y2 = p ? 212 : 162;
    const uint32_t back = p ? kSetup : kPanel;
    const char* singer = msg[33];
    const char* name = msg[34];
    const int w1 = TV_Proportional() ? Width(singer) : 64, w2 = TV_Proportional() ? Width(name) : 64;
    const bool sm = WSpare_Mode == 1;
    TV_FillSurface(x, y1, w1, 32, sm ? kYellow : back);
    TV_FillSurface(x, y2, w2, 32, sm ? back : kYellow);
    Text(x, y1, sm ? kWhite : kBlue, sm ? kBlack : kWhite, singer);
    Text(x, y2, sm ? kBlue : kWhite, sm ? kWhite : kBlack, name);
}

void stroke_legend() {
    const bool p = picker();
    for (int i = 0; i < 5; ++i) {
        // "[1]:", a two-byte stroke and the terminator take seven of the eight bytes.
        char line[8];
        snprintf(line, sizeof line, "[%d]:%c%c", i + 1, StrokeTable[i][0], StrokeTable[i][1]);
        const int x = p ? 100 : 290, y = p ? (i < 4 ? 123 + 35 * i : 263) : (i < 4 ? 80 + 35 * i : 220);
        show_str32(uint16_t(x), uint16_t(y), p ? kWhite : kBlue, p ? kBlack : kWhite, line);
    }
}

void setup_boxes(const char* title) {
    QVBox(80, 123, 640, 335, kSetup);
    QVBox(330, 75, 640, 118, kSetup);
    Text(330, 83, kYellow, kBlack, title);
}

void draw_letter(int cell, char c) {
    Field f = field();
    // Repeated taps draw in the same cell, so the letter before has to be wiped first.
    TV_FillSurface(f.x + 16 * cell, f.y, 16, 32, f.colour);
    char s[2] = {c, 0};
    show_str32(uint16_t(f.x + 16 * cell), uint16_t(f.y), kBlue, kWhite, s);
}

void redraw_text() {
    Field f = field();
    clear_field();
    if (WInput[0]) show_str32(uint16_t(f.x), uint16_t(f.y), kBlue, kWhite, WInput);
}

// The same key again replaces the letter in the cell, while a different key moves on first. Typing
// 2, 2, 3 writes a, turns it into b, then puts d in the next cell, giving "bd". In cell 9 the
// cursor cannot move, so a new letter replaces the last one.
void type_letter(uint8_t key) {
    if (key != OrgInput) NStep = 0;
    char c = QVABC_Input(key);
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (NInput != OrgInput) {
        cursor_at(NInput_Point, false);
        OrgInput = NInput;
        if (NInput_Point < 9) NInput_Point = NInput_Point + 1;
        cursor_at(NInput_Point, true);
    }
    draw_letter(NInput_Point, c);
    WInput[NInput_Point] = c;
    InputTimer = 1;
}

// Ends the current letter so that the same key can start another: 2, right, 2 gives "aa". An empty
// cell is refused, which keeps gaps out of the text.
void fix_letter() {
    if (!WInput[NInput_Point]) return;
    cursor_at(NInput_Point, false);
    NInput = 0;
    OrgInput = 0;
    NStep = 0;
    if (NInput_Point < 9) NInput_Point = NInput_Point + 1;
    cursor_at(NInput_Point, true);
}

void delete_letter() {
    // While a letter is being tapped the cursor is still on it, so it first steps past and the
    // common step back below then lands on that letter. With "bd" and the cursor on cell 1 it goes
    // to 2, back to 1, and leaves "b". A full cell 9 is handled the same way through 10.
    if (InputTimer && NInput_Point < 9)
        NInput_Point = NInput_Point + 1;
    else if (NInput_Point == 9 && WInput[9])
        NInput_Point = 10;
    cursor_at(NInput_Point, false);
    clear_field();
    if (NInput_Point > 0) NInput_Point = NInput_Point - 1;
    WInput[NInput_Point] = 0;
    redraw_text();
    NInput = 0;
    OrgInput = 0;
    NStep = 0;
    InputTimer = 0;
    cursor_at(NInput_Point, true);
}

// Counted in bytes: five strokes for a singer, ten for a song. It must stay even and leave room
// for the terminator in WInput.
int stroke_limit() { return WSpare_Mode == 1 ? 10 : 20; }

void type_stroke(uint8_t key) {
    const int limit = stroke_limit();
    if (NInput_Point >= limit)
        NInput_Point = limit - 2;  // full: the new stroke replaces the last one
    else
        cursor_at(NInput_Point, false);
    Field f = field();
    const int at = NInput_Point;
    TV_FillSurface(f.x + 16 * at, f.y, 32, 32, f.colour);
    // The key must be '1' to '5', which Proc_TVWSpare checks before calling.
    const uint8_t* g = StrokeTable[key - '1'];
    char s[3] = {char(g[0]), char(g[1]), 0};
    show_str32(uint16_t(f.x + 16 * at), uint16_t(f.y), kBlue, kWhite, s);
    WInput[at] = s[0];
    WInput[at + 1] = s[1];
    NInput_Point = at + 2;
    // When full, the cursor goes under the last stroke, the one the next key replaces; for songs,
    // cell 20 would start at 16 * 20 = 320, just outside the field.
    if (NInput_Point >= limit)
        cursor_at(limit - 2, true);
    else
        cursor_at(NInput_Point, true);
}

void delete_stroke() {
    if (!WInput[0]) return;
    // Both bytes of a stroke go together, since one left alone would be half a character: from 6
    // the cursor goes to 4 and the text ends there.
    NInput_Point = NInput_Point >= 2 ? NInput_Point - 2 : 0;
    WInput[NInput_Point] = 0;
    redraw_text();
    cursor_at(NInput_Point, true);
}

void switch_mode(uint8_t mode) {
    const bool change = WSpare_Mode != mode;
    // Must come before the reset and the mode change, because the cursor's place depends on the
    // old position and the old limit. A full stroke field has its cursor two cells back.
    cursor_at(strokes() && NInput_Point >= stroke_limit() ? stroke_limit() - 2 : NInput_Point, false);
    TV_Reset_Input();
    if (!change) {
        cursor_at(0, true);
        return;
    }
    WSpare_Mode = mode;
    mode_labels();
    clear_field();
    cursor_at(0, true);
}

// After a no-match notice: an empty field again.
void after_notice() {
    TV_Reset_Input();
    clear_field();
    cursor_at(0, true);
}

void enter() {
    if (!WInput[0]) return;
    if (strokes()) {
        int n = NInput_Point > stroke_limit() ? stroke_limit() : NInput_Point;
        WInput[n] = 0;
    } else {
        // The cursor is normally on the last letter, so the text ends one cell after it: "bd" with
        // the cursor on 1 ends at 2.
        WInput[NInput_Point + 1 <= 10 ? NInput_Point + 1 : 10] = 0;
    }
    // The length is that of the target, so WInput must never be the shorter of the two.
    memcpy(TV_SpellInput, WInput, sizeof TV_SpellInput);
    // Page numbers left from an earlier search would open the new list in the middle.
    SongAPage = 0;
    SongTPage = 0;
    SongNPage = 0;
    ChineseMenu_Type = '0';
    if (WSpare_Mode == 1) {
        SingerAPage = 0;
        SingerTPage = 0;
        SingerNPage = 0;
        Make_SingerListSpare();
        if (SingerListCount > 0) {
            TVMenu = TVMenu == 21 ? 24 : 25;
            TVShow_SingerList(0, 0);
            return;
        }
        if (picker())
            QVDelete_Show_NoListMsg(0);
        else
            TV_Show_NoData(msg[13], true);
    } else {
        Make_SongList(2, '0');
        if (SongListCount > 0) {
            // Song results use the input page's number times ten: 21 gives 210 and 23 gives 230.
            TVMenu = TVMenu * 10;
            TVShow_SongList(0);
            return;
        }
        if (picker())
            QVDelete_Show_NoListMsg(0);
        else
            TV_Show_NoData(msg[14], false);
    }
    // Reached only without a match. TVMenu has not changed, so the user can type again on the same
    // page.
    after_notice();
}

}  // namespace

// Clears the typed state only; the screen and WSpare_Mode stay as they are, so the caller repaints
// the field.
void TV_Reset_Input() {
    InputTimer = 0;
    NInput = 0;
    OrgInput = 0;
    NStep = 0;
    NInput_Point = 0;
    memset(WInput, 0, sizeof WInput);
}

// The bar covers lines y + 31 to y + 34, which fits a 35-line field but goes below the picker's
// 32-line letter field.
void QVCursor(int x, int y, uint32_t colour) { TV_FillSurface(x, y + 31, 16, 4, colour); }

// Returns the letter for the current step and then moves the step on: key 2 gives A, B, C, A,
// while 7 and 9 have four letters. The caller must zero NStep when the key changes, since a step
// of 3 left by 7 would pick the digit in a three-letter row.
char QVABC_Input(uint8_t key) {
    NInput = key;
    if (OrgInput == 0) OrgInput = key;
    if (key < '0' || key > '9') return 0;
    int step = NStep;
    if (step < 0 || step > 4) step = 0;
    const char c = kAbcTable[key - '0'][step];
    if (key == '7' || key == '9')
        NStep = step >= 3 ? 0 : step + 1;
    else if ((key >= '2' && key <= '6') || key == '8')
        NStep = step >= 2 ? 0 : step + 1;
    return c;
}

void TVShow_WSpare() {
    Stop_Marquee();
    const bool p = picker();
    const bool s = strokes();
    const char* title = Title(SpareMenu[s ? 2 : 0]);
    if (p) {
        // No clear_field is needed here, as this paints the panel in the picker field's own
        // colour.
        setup_boxes(title);
        if (s)
            Text(g_SetupData.Language == '2' ? 84 : 100, 297, kWhite, kBlack, INPUT[4]);
        else
            Text(180, 295, kWhite, kBlack, INPUT[1]);
    } else {
        TV_FillSurface(0, 0, 720, 480, 0);
        TV_FillSurface(60, 30, 400, 270, kPanel);
        Text(160, 40, kRed, kWhite, title);
        if (s)
            Text(71, 219, kWhite, kBlack, INPUT[4]);
        else
            Text(87, 219, kWhite, kBlack, INPUT[1]);
        clear_field();
    }
    TV_Reset_Input();
    cursor_at(0, true);
    if (s) stroke_legend();
    if (!p) TV_FillSurface(160, 130, 64, 64, kPanel);
    mode_labels();
}

void Proc_TVWSpare(uint8_t key) {
    Stop_Marquee();
    const bool s = strokes();
    // These ranges also guard the tables: strokes accept only 1 to 5 and letters 2 to 9, and other
    // digits do nothing.
    if (s && key >= '1' && key <= '5') {
        type_stroke(key);
    } else if (!s && key >= '2' && key <= '9') {
        type_letter(key);
    } else if (key == KEY_RIGHT) {
        if (!s) fix_letter();
    } else if (key == KEY_DELETE) {
        if (s)
            delete_stroke();
        else
            delete_letter();
    } else if (key == KEY_UP) {
        switch_mode(1);
    } else if (key == KEY_DOWN) {
        switch_mode(0);
    } else if (key == KEY_ENTER) {
        enter();
    } else if (key == KEY_RETURN) {
        if (s) {
            TVMenu = 0;
            TVShow_MainMenu();
        } else {
            TVMenu = 2;
            TVShow_SpareMenu();
        }
    }
}

void TVShow_QSpare() {
    Stop_Marquee();
    const bool p = picker();
    const char* title = Title(SpareMenu[1]);
    int x0 = 190, y0 = 80;
    if (p) {
        setup_boxes(title);
        x0 = 300;
        y0 = 125;
    } else {
        TV_FillSurface(0, 0, 720, 480, 0);
        TV_FillSurface(60, 30, 400, 270, kPanel);
        Text(160, 40, kRed, kWhite, title);
    }
    // Offsets from the middle column in key order: groups 1 and 2 sit left and right, 3 between
    // them a row lower. The picker only moves the origin, so group 1 starts at x 110 or 220.
    static const int dx[9] = {-80, 80, 0, -80, 80, 0, -80, 80, 0};
    static const int dy[9] = {0, 0, 36, 72, 72, 108, 144, 144, 175};
    for (int i = 0; i < 9; ++i)
        show_str32(uint16_t(x0 + dx[i]), uint16_t(y0 + dy[i]), kBlue, kWhite, QKeyTable[i]);
}

void Proc_TVQSpare(uint8_t key) {
    Stop_Marquee();
    if (key == KEY_RETURN) {
        TVMenu = 2;
        TVShow_SpareMenu();
    } else if (key >= '1' && key <= '9') {
        // Zero-based, so key 1 stores 0. The list call below carries no group, so this has to be
        // set before it.
        QSpare = key - '1';
        SongAPage = 0;
        ChineseMenu_Type = '0';
        Make_SongList(2, '0');
        if (SongListCount > 0) {
            TVMenu = 220;
            TVShow_SongList(0);
        } else if (picker()) {
            QVDelete_Show_NoListMsg(0);
        } else {
            TV_Show_NoData(msg[14], false);
        }
    }
}
