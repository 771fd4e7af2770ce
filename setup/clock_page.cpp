// The clock page (84): the front-panel controller's date and time, edited
// field by field. It opens with Enter on the machine-information page, and
// Return while not editing goes back there.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/rtc.h"
#include "player/player.h"
#include "setup/clock_page.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

// Shows the controller's clock and edits it in place. RTC_TIME holds the fields as BCD bytes: the
// refresh reads them from the controller, the arrow keys change them in memory, and Enter sends
// them back. While RTCModify is 1 the refresh returns at once, since a read would overwrite the
// fields being edited; it must be 0 again before the page is redrawn. SetupIChoiceCount holds the
// edited field, 0 to 4.
uint8_t RTCModify;
const uint8_t Month_MaxDay[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

namespace {

using namespace setuposd;

// byte is the field's place in RTC_TIME, the corners are its box, and low is its smallest value.
struct Field {
    int byte, x1, y1, x2, y2, low;
};
// Year, month, day, hour, minute.
constexpr Field kFields[5] = {{RTC_YEAR, 288, 163, 336, 215, 0},
                              {RTC_MONTH, 360, 163, 408, 215, 1},
                              {RTC_DAY, 432, 163, 480, 215, 1},
                              {RTC_HOURS, 300, 253, 348, 305, 0},
                              {RTC_MINUTES, 372, 253, 420, 305, 0}};

// One decimal digit to each half byte: 0x31 gives 3 * 10 + 1 = 31, and to_bcd turns 31 back into
// 0x31. Both hold for 0 to 99.
int bcd(uint8_t v) { return (v >> 4) * 10 + (v & 0x0f); }
uint8_t to_bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

// The year has two digits, and within 2000 to 2099 every fourth one is a leap year. A month
// outside 1 to 12 gives 31 and never reaches the table.
int days_in(int month, int year) {
    if (month < 1 || month > 12) return 31;
    return month == 2 && year % 4 == 0 ? 29 : Month_MaxDay[month - 1];
}

int high(int field) {
    switch (field) {
        case 0: return 99;
        case 1: return 12;
        case 2: return days_in(bcd(RTC_TIME[RTC_MONTH]), bcd(RTC_TIME[RTC_YEAR]));
        case 3: return 23;
        default: return 59;
    }
}

// The day stays within the edited month (31 January becomes 28 February).
void clamp_day() {
    const int last = high(2);
    if (bcd(RTC_TIME[RTC_DAY]) > last) RTC_TIME[RTC_DAY] = to_bcd(last);
}

void text_at(int x, int y, uint32_t fg, uint32_t bg, const char* t, bool big) {
    if (!t) return;
    // A long text can be centred to a negative x; cast to uint16_t, -8 would become 65528, so it
    // is held at 0.
    if (big) show_str48(uint16_t(x < 0 ? 0 : x), uint16_t(y), fg, bg, t);
    else show_str32(uint16_t(x < 0 ? 0 : x), uint16_t(y), fg, bg, t);
}

void help_box(uint32_t colour, const char* a, int ya, const char* b, int yb, uint32_t fg, uint32_t edge) {
    QVBox(80, 345, 640, 415, colour);
    if (a) text_at(360 - 8 * int(strlen(a)), ya, fg, edge, a, false);
    if (b) text_at(360 - 8 * int(strlen(b)), yb, fg, edge, b, false);
}

int calls;
int last_minute = -1;

}  // namespace

void RTC_Upadate_Display(int mode) {
    // Mode 1 goes on at each 251st such call, and then draws when page 84 is up and the minute has
    // changed. Mode 0 skips the count and draws whatever the minute.
    if (mode == 1 && ++calls % 251 != 0) return;
    if (RTCModify == 1 || song_restart == 1) return;
    RTC_Process_Command(0, 0);
    printf("%02x/%02x/%02x %02x:%02x:%02x\n", RTC_TIME[RTC_YEAR], RTC_TIME[RTC_MONTH], RTC_TIME[RTC_DAY],
           RTC_TIME[RTC_HOURS], RTC_TIME[RTC_MINUTES], RTC_TIME[RTC_SECONDS]);
    const int minute = RTC_TIME[RTC_MINUTES];
    const bool draw = mode == 0 || (SetupPageFlag == 84 && minute != last_minute);
    last_minute = minute;
    if (!draw) return;
    char t[32];
    QVBox(230, 163, 490, 215, kPanel);
    // Each half byte is one digit, so the BCD bytes print with no conversion: 0x07 comes out as
    // 07.
    snprintf(t, sizeof t, "20%d%d/%d%d/%d%d", RTC_TIME[RTC_YEAR] >> 4, RTC_TIME[RTC_YEAR] & 15,
             RTC_TIME[RTC_MONTH] >> 4, RTC_TIME[RTC_MONTH] & 15, RTC_TIME[RTC_DAY] >> 4, RTC_TIME[RTC_DAY] & 15);
    text_at(240, 165, kYellow, kBlack, t, true);
    QVBox(290, 253, 502, 305, kPanel);
    snprintf(t, sizeof t, "%d%d:%d%d", RTC_TIME[RTC_HOURS] >> 4, RTC_TIME[RTC_HOURS] & 15, RTC_TIME[RTC_MINUTES] >> 4,
             RTC_TIME[RTC_MINUTES] & 15);
    text_at(300, 255, kYellow, kBlack, t, true);
}

// Mode 0 marks the edited field, other modes put it back to the normal colours.
void RTC_Display_Modify_Position(int mode) {
    const int field = SetupIChoiceCount;
    if (field < 0 || field > 4) return;
    const Field& f = kFields[field];
    QVBox(uint16_t(f.x1), uint16_t(f.y1), uint16_t(f.x2), uint16_t(f.y2), mode == 0 ? kBlack : kPanel);
    char t[8];
    snprintf(t, sizeof t, "%d%d", RTC_TIME[f.byte] >> 4, RTC_TIME[f.byte] & 15);
    if (mode == 0) text_at(f.x1, f.y1 + 2, kRed, uint32_t(-1), t, true);
    else text_at(f.x1, f.y1 + 2, kYellow, kBlack, t, true);
}

void TVSetup_ShowRTCTime() {
    SetupPageFlag = 84;
    QVBox(80, 75, 640, 415, kPanel);
    const char* title = RTC_MSG[7];
    if (title) {
        if (g_SetupData.Language > '2') Show_System_Message(uint16_t(Centre48(title)), 85, kRed, uint32_t(-1), title, 1, __FILE__, __LINE__, __func__);
        else text_at(360 - 12 * int(strlen(title)), 85, kRed, uint32_t(-1), title, true);
    }
    RTC_Upadate_Display(0);
    if (const char* t = RTC_MSG[0]) text_at(630 - 16 * int(strlen(t)), 215, kWhite, kBlack, t, false);
    if (const char* t = RTC_MSG[1]) text_at(630 - 16 * int(strlen(t)), 305, kWhite, kBlack, t, false);
    if (const char* t = RTC_MSG[2]) text_at(360 - 8 * int(strlen(t)), 375, kBlue, uint32_t(-1), t, false);
}

void RTC_Modify_Time(uint8_t key) {
    if (SetupPageFlag != 84) return;
    if (RTCModify != 1) {
        // KEY_DELETE opens the editing; other keys are ignored until then.
        if (key != KEY_DELETE) return;
        SetupIChoiceCount = 0;
        RTCModify = 1;
        help_box(kYellow, RTC_MSG[3], 347, RTC_MSG[4], 380, kBlue, uint32_t(-1));
        RTC_Display_Modify_Position(0);
        return;
    }
    const int field = SetupIChoiceCount;
    switch (key) {
        case KEY_RIGHT:
        case KEY_LEFT: {
            const int next = field + (key == KEY_RIGHT ? 1 : -1);
            if (next < 0 || next > 4) return;
            // Unmarked first, while SetupIChoiceCount still names the old field.
            RTC_Display_Modify_Position(1);
            SetupIChoiceCount = next;
            RTC_Display_Modify_Position(0);
            return;
        }
        case KEY_UP:
        case KEY_DOWN: {
            const Field& f = kFields[field];
            const int low = f.low, top = high(field);
            int v = bcd(RTC_TIME[f.byte]);
            // Goes round at both ends: minute 59 steps up to 0, month 1 steps down to 12.
            if (key == KEY_UP) v = v >= top ? low : v + 1;
            else v = v <= low ? top : v - 1;
            RTC_TIME[f.byte] = to_bcd(v);
            // A new year or month can shorten the month: 29 February of 24 becomes 28 when the
            // year goes to 25.
            if (field <= 1) clamp_day();
            RTC_Display_Modify_Position(0);
            return;
        }
        case KEY_ENTER: {
            RTC_Display_Modify_Position(1);
            help_box(kRed, nullptr, 0, RTC_MSG[5], 367, kWhite, kBlack);
            {
                // One sequence: no other thread's controller bytes land between the fields and the set.
                Box_Mutex_Hold hold(&com2_use_flag, 0);
                RTC_Process_Command(7, RTC_TIME[RTC_YEAR]);
                RTC_Process_Command(6, RTC_TIME[RTC_MONTH]);
                RTC_Process_Command(4, RTC_TIME[RTC_DAY]);
                RTC_Process_Command(3, RTC_TIME[RTC_HOURS]);
                RTC_Process_Command(2, RTC_TIME[RTC_MINUTES]);
                // Seconds are sent last, as 0, so the chosen minute starts from its beginning.
                RTC_TIME[RTC_SECONDS] = 0;
                RTC_Process_Command(1, 0);
            }
            g_need_synchronous_rtc = 0;
            RTC_Process_Command(0, 0);
            // RTCModify is still 1 during the second's wait, so the timed refresh leaves the
            // message on screen.
            Host_SleepMs(1000);
            RTCModify = 0;
            TVSetup_ShowRTCTime();
            return;
        }
        default: return;
    }
}

void RTC_Page_Return() {
    if (RTCModify == 1) {
        // Nothing was sent, so the edits are dropped: the redraw reads the controller again, which
        // it does only with RTCModify at 0.
        RTCModify = 0;
        TVSetup_ShowRTCTime();
        return;
    }
    Show_MachineInfo();
}
