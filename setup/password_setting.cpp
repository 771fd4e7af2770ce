// Page 1 of the setup menu: the old password, the new one twice, Cancel and
// Ok. A change is written whole through the atomic replace (owner-only), so a
// failed write keeps both the old file and the password in memory.
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

using namespace setuposd;

char New_PassWord1[7], New_PassWord2[7];
int New_PassWordLength1, New_PassWordLength2;

namespace {

// Items of the page: 1 old password, 2 first entry, 3 second entry, 4 Cancel, 5 Ok.
struct Field {
    char* digits;
    int* count;
    int y;
};

Field field(int item) {
    if (item == 2) return {New_PassWord1, &New_PassWordLength1, 255};
    if (item == 3) return {New_PassWord2, &New_PassWordLength2, 305};
    return {IPass_NO, &IPass_Count, 155};
}

const char* label(int item) {
    switch (item) {
        case 1: return PassWord_Setup_Menu[1];
        case 2: return PassWord_Setup_Menu[3];
        case 3: return PassWord_Setup_Menu[4];
        case 4: return PassWord_Setup_Menu[5];
        case 5: return PassWord_Setup_Menu[6];
        default: return nullptr;
    }
}

int label_x(int item) { return item == 1 ? 100 : item == 4 ? 200 : item == 5 ? 360 : 195; }
int label_y(int item) { return item >= 4 ? 360 : field(item).y; }

// Where the digit slots of a field start: fixed, or after the measured label in German.
int slots_x(int item) {
    if (!Proportional()) return 315;
    return Get_String_Length(0, label(item)) + (item == 1 ? 120 : 215);
}

void draw_label(int item, Look look) {
    const char* t = label(item);
    if (!t) return;
    Text32(label_x(item), label_y(item), Fg(look), Edge(look), t);
}

void draw_underlines(int item) {
    const int x0 = slots_x(item), y = field(item).y + 32;
    for (int i = 0; i < 6; ++i) TV_FillSurface(x0 + 18 * i, y, 16, 3, kYellow);
}

void draw_star(int item, int index) {
    show_str32(uint16_t(slots_x(item) + 18 * index), uint16_t(field(item).y), kWhite, kBlack, "*");
}

void clear_slot(int item, int index) { TV_FillSurface(slots_x(item) - 18 + 18 * index, field(item).y, 16, 32, kPanel); }

void clear_slots(int item) { TV_FillSurface(slots_x(item), field(item).y, 210, 32, kPanel); }

void clear_field(int item) {
    Field f = field(item);
    memset(f.digits, 0, 7);
    *f.count = 0;
}

void clear_all() {
    for (int item = 1; item <= 3; ++item) clear_field(item);
}

void focus(int from, int to) {
    if (from != to) draw_label(from, Look::Normal);
    draw_label(to, Look::Focus);
    SetupIChoiceCount = to;
    Input_PassWordFlag = uint8_t(to);
}

// A message in the red box for a second (German: centred at y 205, the screen restored after).
void show_error(int x, int y, const char* text) {
    if (!text) return;
    if (Proportional()) {
        TV_save_OSD(80, 200, 560, 48);
        TV_FillSurface(80, 200, 560, 48, kRed);
        Text32(Centre32(text), 205, kWhite, kBlack, text);
        Host_SleepMs(kMessageMs);
        TV_restore_OSD(80, 200, 560, 48);
        return;
    }
    show_str32(uint16_t(x), uint16_t(y), kRed, kWhite, text);
    Host_SleepMs(kMessageMs);
}

bool old_matches() { return IPass_Count == 6 && memcmp(IPass_NO, Private_Password, 6) == 0; }

std::string password_path() { return std::string("/mnt/vod_tarn/password") + SN + ".dat"; }

void draw_page() {
    Panel(true);
    Title(PassWord_Setup_Menu[0], false);
    draw_label(1, Look::Focus);
    draw_underlines(1);
    Text32(100, 215, kWhite, kBlack, PassWord_Setup_Menu[2]);
    for (int item = 2; item <= 5; ++item) draw_label(item, Look::Normal);
    draw_underlines(2);
    draw_underlines(3);
    clear_all();
    SetupIChoiceCount = 1;
    Input_PassWordFlag = 1;
}

// A box in red across the page with a 48-px text, for a second.
void red_notice(const char* text) {
    TV_FillSurface(80, 245, 560, 50, kRed);
    if (text) Text48(Centre48(text), 245, kWhite, kBlack, text);
    Host_SleepMs(kMessageMs);
}

}  // namespace

void Show_PasswordSetting_Menu_Message() { draw_page(); }

void Show_PasswordSetting_Menu() {
    SetupPageFlag = 1;
    Show_PasswordSetting_Menu_Message();
}

void Proc_SystemPassword_Setting(uint8_t key) {
    const int item = SetupIChoiceCount;
    Input_PassWordFlag = uint8_t(item);
    if (item < 1 || item > 3) return;
    Field f = field(item);
    const bool digit = key >= '0' && key <= '9';
    if (digit) {
        if (item != 1 && New_PassWordLength1 >= 6 && New_PassWordLength2 >= 6) return;
        if (*f.count >= 6) return;
        f.digits[*f.count] = char(key);
        draw_star(item, *f.count);
        *f.count = *f.count + 1;
        return;
    }
    if (key == KEY_DELETE && *f.count > 0) {
        clear_slot(item, *f.count);
        *f.count = *f.count - 1;
        f.digits[*f.count] = 0;
    }
}

void Password_Page_Enter() {
    switch (SetupIChoiceCount) {
        case 1:
            if (IPass_Count < 6) return;
            if (old_matches()) {
                focus(1, 2);
                return;
            }
            clear_slots(1);
            show_error(315, 155, ErrorPwd[0]);
            TV_FillSurface(315, 155, 325, 32, kPanel);
            clear_slots(2);
            clear_slots(3);
            clear_all();
            focus(1, 1);
            return;
        case 2:
            if (New_PassWordLength1 < 6) return;
            if (old_matches()) focus(2, 3);
            return;
        case 3:
            if (New_PassWordLength2 < 6) return;
            if (old_matches() && New_PassWordLength1 == 6 && memcmp(New_PassWord1, New_PassWord2, 6) == 0) {
                focus(3, 4);
                return;
            }
            clear_slots(2);
            clear_slots(3);
            show_error(315, 255, ErrorPwd[0]);
            TV_FillSurface(315, 255, 325, 32, kPanel);
            clear_field(2);
            clear_field(3);
            focus(3, 2);
            return;
        case 4: Cancel_Password(); return;
        case 5: Save_Password(); return;
        default: return;
    }
}

void Password_Page_Up() {
    const int from = SetupIChoiceCount;
    focus(from, from > 1 ? from - 1 : 1);
}

void Password_Page_Left_Right(uint8_t key) {
    if (key == KEY_RIGHT && SetupIChoiceCount == 4) focus(4, 5);
    else if (key == KEY_LEFT && SetupIChoiceCount == 5) focus(5, 4);
}

void Cancel_Password() {
    clear_all();
    SetupPageFlag = 1;
    Show_TVSetupMainMenu();
}

void Save_Password() {
    const bool ok = old_matches() && New_PassWordLength1 == New_PassWordLength2 && New_PassWordLength1 == 6 &&
                    memcmp(New_PassWord1, New_PassWord2, 6) == 0;
    if (ok) {
        if (Write_File_Atomic(password_path().c_str(), New_PassWord1, 6, 0600) != 0) {
            printf("creat new password file fail !!!\n");
            return;
        }
        Box_sync();
        memcpy(Private_Password, New_PassWord1, 6);
        Private_Password[6] = 0;
        clear_all();
        red_notice(save_sucessmsg[0]);
        SetupPageFlag = 1;
        Show_TVSetupMainMenu();
        return;
    }
    printf("change password fail !!!\n");
    clear_all();
    red_notice(save_failmsg[0]);
    draw_page();
}
