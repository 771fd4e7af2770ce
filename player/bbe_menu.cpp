// The BBE page on the TV: switch, factory or operator values, surround, bass
// and treble. Surround, bass and treble changes go to the front panel at once;
// closing the page stores the setting.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "host_port.h"
#include "player/bbe.h"
#include "tv/tv.h"

// Paints the page and turns TV keys into changes of the live BBE values. Show_BBE_SetupMenu draws
// the five rows and raises Show_BBE_SetupMenu_Flag; from then on Proc_BBE_Setup takes the keys,
// with SetupCount holding the row they act on. Up and down move the selection, left and right
// change the value of that row, and return goes to close_page, which saves and drops the flag.
// Rows are drawn from the live values, so a value must be set before its row is drawn.
std::atomic<int> SetupCount;

namespace {

// kOn equals kPanel, so with BBE on an unselected row stands out from its background by the white
// edge colour passed with the text.
constexpr uint32_t kSelected = 0xff0000ff, kOn = 0x50000000, kOff = 0xff7f7f7f, kWhite = 0xffffffff,
                   kBlack = 0xff000000, kRed = 0xffff0000, kPanel = 0x50000000;
// Tops of the rows in pixels, 60 apart. Rows count from 1, so entry 0 just fills the place.
constexpr int kRowY[6] = {0, 85, 145, 205, 265, 325};

// A null table entry becomes an empty text, so the drawers get a valid pointer.
const char* text_of(const char* const* table, int i) { return table[i] ? table[i] : ""; }

// Texts of the message tables follow the interface language; in the others the
// proportional font draws them.
void table_text(int x, int y, uint32_t colour, uint32_t edge, const char* text) {
    // Language is compared as a character: '3' and above go through Show_System_Message, the rest
    // through show_str32.
    if (g_SetupData.Language > '2')
        Show_System_Message(uint16_t(x), uint16_t(y), colour, edge, text, 0, __FILE__, __LINE__, __func__);
    else
        show_str32(uint16_t(x), uint16_t(y), colour, edge, text);
}

uint32_t normal_colour() { return BBE_Switch_Flag == 1 ? kOn : kOff; }

// The number of a level row, or the whole of any row, back to the panel.
void clear_number(int row) { TV_FillSurface(460, kRowY[row], 80, 32, kPanel); }
void clear_row(int row) { TV_FillSurface(130, kRowY[row], 500, 34, kPanel); }

// The strip, then the level in 10-pixel cells around the zero cell at 370.
void draw_bar(int y, int level, int wide_zero) {
    // The strip runs from x 300 to 450, room for seven cells on either side of the zero cell.
    // Level 7 fills 380 to 450 and level -7 fills 300 to 370; a level beyond that would paint
    // outside the strip.
    TV_FillSurface(300, y, 150, 10, kWhite);
    const int zero_w = wide_zero ? 20 : 10;
    if (level >= 0) {
        TV_FillSurface(370, y + 1, zero_w, 8, kSelected);
        if (level > 0) TV_FillSurface(380, y + 1, 10 * level, 8, kSelected);
    } else {
        // A negative bar grows to the left: level -3 starts at 370 - 30 = 340 and is 30 wide.
        TV_FillSurface(370 - 10 * -level, y + 1, 10 * -level, 8, kRed);
        TV_FillSurface(370, y + 1, zero_w, 8, kRed);
    }
}

void draw_level(int row, uint32_t colour, int level, const char* const label, int wide_zero) {
    table_text(140, kRowY[row], colour, kWhite, label);
    char number[16];
    snprintf(number, sizeof number, "%d", level);
    show_str32(460, uint16_t(kRowY[row]), colour, kWhite, number);
    draw_bar(kRowY[row] + 15, level, wide_zero);
}

// A row number outside 1 to 5 draws nothing. The old text is not erased here; callers clear the
// row first when its value may have changed.
void draw_row(int row, uint32_t colour) {
    switch (row) {
        case 1: TVShow_BBE_ON_OFF(colour); break;
        case 2:
            TVShow_BBE_Default(colour);
            TVShow_BBE_DefaultMsg(colour);
            break;
        case 3:
            TVShow_BBE_Surround(colour);
            TVShow_BBE_SoundEffect(colour);
            break;
        case 4: TVShow_BBE_Low(colour); break;
        case 5: TVShow_BBE_High(colour); break;
    }
}

void draw_page() {
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(80, 75, 560, 340, kPanel);
    // Row 1 is drawn as selected, which has to agree with the SetupCount of 1 that
    // Show_BBE_SetupMenu sets afterwards.
    TVShow_BBE_ON_OFF(kSelected);
    for (int row = 2; row <= 4; ++row) draw_row(row, normal_colour());
    TVShow_BBE_High(normal_colour(), 1);
}

// A level goes to the front panel as two bytes, the command and then the value, 2 ms apart. At the
// end of the range the key changes nothing but the pair is still sent: right at level 7 sends 14
// again.
void send_level(uint8_t command, int* level, uint8_t key) {
    // A level already out of range is left as it is, with nothing sent or drawn.
    if (*level < -7 || *level > 7) return;
    const int row = command == 0x82 ? 4 : 5;
    clear_number(row);
    Write_COM2(command);
    Host_SleepMs(2);
    if (key == KEY_RIGHT && *level < 7) *level = *level + 1;
    if (key == KEY_LEFT && *level > -7) *level = *level - 1;
    Write_COM2(BBE_Level_Byte(*level));
    draw_row(row, kSelected);
}

void close_page() {
    // With a flag other than '1' the edited levels stay live but are not copied to the file.
    if (g_basic_setting.Audio_EffectFlag == '1') {
        printf("Now must save all bbe setting \n");
        Save_BBESetting(1);
    } else {
        printf("Now must save bbe switch \n");
        Save_BBESetting(0);
    }
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_Reset_Page_State();
    Show_BBE_SetupMenu_Flag = 0;
    Start_Marquee();
    TV_Redraw_Labels();
}

}  // namespace

// Level 3 gives 6 and level -3 gives 16 + 6 = 22. The range -7 to 7 maps to 0..14 and 18..30, so
// the two signs do not overlap.
uint8_t BBE_Level_Byte(int level) {
    if (level >= 0) return uint8_t(2 * level);
    return uint8_t(16 + 2 * -level);
}

void TVShow_BBE_ON_OFF(uint32_t colour) {
    show_str32(140, uint16_t(kRowY[1]), colour, kWhite, "BBE:");
    table_text(300, kRowY[1], colour, kWhite, text_of(BBE_Msg, BBE_Switch_Flag == 1 ? 0 : 1));
}

void TVShow_BBE_Default(uint32_t colour) { table_text(140, kRowY[2], colour, kWhite, text_of(BBE_Msg, 5)); }

void TVShow_BBE_DefaultMsg(uint32_t colour) {
    table_text(300, kRowY[2], colour, kWhite, text_of(BBE_DefaultMsg, BBE_Default_Value == '0' ? 0 : 1));
}

void TVShow_BBE_Surround(uint32_t colour) { table_text(140, kRowY[3], colour, kWhite, text_of(BBE_Msg, 2)); }

void TVShow_BBE_SoundEffect(uint32_t colour) {
    const char* text = Surround_Sound == 0   ? text_of(BBE_Msg, 1)
                       : Surround_Sound == 1 ? text_of(Surround_SoundEffect, 0)
                                             : text_of(Surround_SoundEffect, 1);
    table_text(300, kRowY[3], colour, kWhite, text);
}

// Draws in the surround row the same text TVShow_BBE_SoundEffect picks for surround 0, but with a
// black edge.
void TVShow_BBE_ON(uint32_t colour) { table_text(300, kRowY[3], colour, kBlack, text_of(BBE_Msg, 1)); }

void TVShow_BBE_Low(uint32_t colour) { draw_level(4, colour, Bass_Value, text_of(BBE_Msg, 3), 0); }

void TVShow_BBE_High(uint32_t colour, int wide_zero) {
    draw_level(5, colour, Treble_Value, text_of(BBE_Msg, 4), wide_zero);
}

int Show_BBE_SetupMenu() {
    if (MainMenu_Flag) {
        MainMenu_Flag = 0;
        TVMenu = 0;
    }
    draw_page();
    SetupCount = 1;
    Show_BBE_SetupMenu_Flag = 1;
    return 1;
}

void Proc_BBE_Setup(uint8_t key) {
    if (!Show_BBE_SetupMenu_Flag) return;
    const int row = SetupCount;
    if (key == KEY_UP || key == KEY_DOWN) {
        // With BBE off the selection does not move, and the check for left and right further down
        // lets just the switch row change.
        if (BBE_Switch_Flag != 1) return;
        const int next = key == KEY_DOWN ? (row >= 5 ? 1 : row + 1) : (row <= 1 ? 5 : row - 1);
        clear_row(row);
        // BBE is on whenever this point is reached, so the switch text is entry 0 without a test.
        if (row == 1 && key == KEY_DOWN) {
            show_str32(140, uint16_t(kRowY[1]), kWhite, kBlack, "BBE:");
            table_text(300, kRowY[1], normal_colour(), kWhite, text_of(BBE_Msg, 0));
        } else {
            draw_row(row, normal_colour());
        }
        SetupCount = next;
        draw_row(next, kSelected);
        return;
    }
    if (key == KEY_RIGHT || key == KEY_LEFT) {
        if (BBE_Switch_Flag != 1 && row != 1) return;
        switch (row) {
            case 1:
                BBE_Switch_Flag = BBE_Switch_Flag == 1 ? 0 : 1;
                clear_row(1);
                TVShow_BBE_ON_OFF(kSelected);
                // The colour of the other rows follows the switch through normal_colour, so they
                // are redrawn as well.
                for (int r = 2; r <= 5; ++r) {
                    clear_row(r);
                    draw_row(r, normal_colour());
                }
                if (BBE_Switch_Flag == 1 && Surround_Sound == 0) TVShow_BBE_ON(kWhite);
                break;
            case 2:
                if (BBE_Default_Value == '0') {
                    BBE_Default_Value = '1';
                    // The operator's values come from the record, not from what was live before.
                    // With 2 in the record and the bass moved to 5, one press gives -3 and the
                    // next gives 2.
                    Surround_Sound = g_BBE_Infomation.surround;
                    Bass_Value = g_BBE_Infomation.bass;
                    Treble_Value = g_BBE_Infomation.treble;
                } else {
                    BBE_Default_Value = '0';
                    Surround_Sound = 0;
                    Bass_Value = -3;
                    Treble_Value = -5;
                }
                clear_row(2);
                TVShow_BBE_DefaultMsg(kSelected);
                for (int r = 3; r <= 5; ++r) {
                    clear_row(r);
                    draw_row(r, normal_colour());
                }
                break;
            case 3:
                // The key moves between 0 and 1. Another effect, which can come from the record,
                // goes to 0 at the first press and to 1 at the second.
                if (Surround_Sound != 0) {
                    Surround_Sound = 0;
                    Write_COM2(0x86);
                } else {
                    Surround_Sound = 1;
                    Write_COM2(0x89);
                }
                clear_row(3);
                TVShow_BBE_SoundEffect(kSelected);
                Host_SleepMs(2);
                break;
            case 4: send_level(0x82, &Bass_Value, key); break;
            case 5: send_level(0x83, &Treble_Value, key); break;
        }
        return;
    }
    if (key == KEY_RETURN) close_page();
}
