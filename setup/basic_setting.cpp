// Page 4 of the setup menu: the basic settings on five sub-pages of five rows,
// walked with Up and Down as one list, paged with the page keys, values
// changed with Left and Right, and the pages behind some rows opened with Enter.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "network/cloud_merge.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/setup_texts.h"
#include "setup/wifi_pages.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

using namespace setuposd;

namespace {

// Draws the basic settings and changes them with the arrow keys. sub_menu_nowpage and
// SetupIChoiceCount hold the place between keys. Up and Down work out the next row and redraw two
// labels, or the whole sub-page when it changes; the page keys draw a whole sub-page too. Before
// such a draw SetupIChoiceCount is a request, negative for the bottom row and positive for the
// top, and afterwards it is the focused row. Left and Right change a value in memory and redraw
// it.
constexpr int kRowX = 120;
constexpr int kPages = 5;

int rows_of(int page) { return page == 5 ? 2 : 5; }
// Page 3 starts at row 3, since its rows 1 and 2 are shown but cannot be chosen.
int first_row(int page) { return page == 3 ? 3 : 1; }
int last_row(int page) { return rows_of(page); }

const char* label(int page, int row) {
    if (page == 5) return row == 1 ? System_BasicSetingMenu[20] : kIpRow;
    // Twenty labels lie in one table, five to a page: page 3, row 4 is 5 * 2 + 3 = 13. Page 5 has
    // its own rule above, because its second row comes from elsewhere.
    const int i = 5 * (page - 1) + (row - 1);
    return i >= 0 && i < 20 ? System_BasicSetingMenu[i] : nullptr;
}

int row_y(int page, int row) { return page == 5 && row == 2 ? 250 : RowY(row); }

// Labels drawn grey whatever the focus (their rows cannot be chosen, or only shown).
bool grey_label(int page, int row) {
    return (page == 2 && row >= 2 && row <= 4) || (page == 3 && row <= 2) || (page == 4 && row == 3);
}

Look row_look(int page, int row, bool focused) {
    if (focused) return Look::Focus;
    return grey_label(page, row) ? Look::Grey : Look::Normal;
}

void draw_label(int page, int row, bool focused) {
    Label48(kRowX, row_y(page, row), row_look(page, row, focused), label(page, row));
}

const char* on_off(bool on) { return ON_OFF_MSG[on ? 0 : 1]; }

void value_box(int x, int y, int w) { TV_FillSurface(x, y, w, 48, kPanel); }

// The arrow of a row: at its fixed place, or right after the label in German
// and after a label that reaches past the fixed place.
int arrow_x(int page, int row, int fixed) {
    // With the fixed place at 360, a label 200 wide ends at 320 and leaves the arrow at 360; one
    // 260 wide ends at 380 and pushes the arrow there.
    const int end = kRowX + Width48(label(page, row));
    return Proportional() || end > fixed ? end : fixed;
}

void arrow(int page, int row, int fixed, Look look) {
    Text48(arrow_x(page, row, fixed), row_y(page, row), Fg(look), Edge(look), "->");
}

int language_index() {
    const int i = g_SetupData.Language - '0';
    return i >= 0 && i < 4 ? i : 0;
}

void draw_language(bool with_arrow) {
    const Look look = Proportional() ? Look::Grey : Look::Focus;
    if (with_arrow) arrow(1, 1, 312, look);
    const int x = Proportional() ? arrow_x(1, 1, 312) + 48 : 380;
    value_box(x, 140, 640 - x);
    Text48(x, 140, Fg(look), Edge(look), kLanguageNames[language_index()]);
}

void draw_cloud() {
    value_box(536, 195, 104);
    // cloud_songs is a number, while SingerPixFlag and next_song_message hold the characters '0'
    // and '1'; a comparison must use the field's own kind.
    Text48(536, 195, kWhite, kBlack, on_off(g_basic_setting.cloud_songs == 1));
}

void draw_value_white(int x, int y, int w, const char* text) {
    value_box(x, y, w);
    Text48(x, y, kWhite, kBlack, text);
}

const char* picture_text() { return on_off(g_basic_setting.SingerPixFlag == '1'); }
const char* next_msg_text() { return SetupValue3[g_basic_setting.next_song_message == '1' ? 1 : 0]; }

void draw_other_dev() {
    TV_FillSurface(410, 250, 230, 50, kPanel);
    int i = g_basic_setting.peripheral_device - '0';
    if (i < 0 || i > 3) i = 0;
    const char* t = SysPeripheral_Device[i];
    if (!t) return;
    const int n = int(strlen(t));
    // Centred on x 525: half a character per byte is 12 pixels in the large font and 8 in the
    // small one. A large text of 4 bytes starts at 525 - 48 = 477.
    if (i == 0)
        Text48(525 - 12 * n, 250, kWhite, kBlack, t);
    else
        Text32(525 - 8 * n, 258, kWhite, kBlack, t);
}

void draw_volume() {
    char text[8];
    snprintf(text, sizeof text, "%d", g_SystemVolume);
    draw_value_white(440, 140, 200, text);
}

void draw_format() {
    const int f = g_basic_setting.TV_format <= 5 ? g_basic_setting.TV_format : 0;
    draw_value_white(380, 360, 260, TV_video_format[f]);
}

void draw_values(int page) {
    switch (page) {
        case 1:
            draw_language(true);
            arrow(1, 2, 456, Look::Normal);
            draw_cloud();
            return;
        case 2: {
            for (int row = 1; row <= 5; ++row) arrow(2, row, 360, row >= 2 && row <= 4 ? Look::Grey : Look::Normal);
            Text48(440, 140, kWhite, kBlack, picture_text());
            // Here '0' means on, the reverse of the effect flag in the next line.
            Text48(440, 195, kGrey, kBlack, on_off(g_basic_setting.amplifier_volume == '0'));
            Text48(440, 250, kGrey, kBlack, on_off(g_basic_setting.Audio_EffectFlag == '1'));
            const char r = g_basic_setting.Audio_EffectRecordFlag;
            Text48(410, 305, kGrey, kBlack, Audio_Effect[r == '1' ? 1 : r == '2' ? 2 : 0]);
            Text48(440, 360, kWhite, kBlack, next_msg_text());
            return;
        }
        case 3: {
            arrow(3, 1, 360, Look::Grey);
            arrow(3, 2, 360, Look::Grey);
            arrow(3, 3, 360, Look::Normal);
            int v = g_basic_setting.song_volume_mode - '0';
            if (v < 0 || v > 3) v = 0;
            Text48(440, 140, kGrey, kBlack, set_manvoice[v]);
            Text48(430, 195, kGrey, kBlack, PS2_INPUT_Txt[g_basic_setting.input_device == 0 ? 0 : 1]);
            draw_other_dev();
            return;
        }
        case 4: {
            arrow(4, 1, 360, Look::Normal);
            arrow(4, 3, 360, Look::Grey);
            arrow(4, 5, 330, Look::Normal);
            draw_volume();
            const int m = g_basic_setting.basic_choice <= 2 ? g_basic_setting.basic_choice : 0;
            Text48(420, 250, kGrey, kBlack, VGA_SkinMode[m]);
            draw_format();
            return;
        }
        default: return;
    }
}

void touch_hint() {
    g_WaitForTouchScreenData = 1;
    Hint(TouchScreen_Adjust[0]);
}

void restart_hint() { Hint(OutputModeMsg[0]); }

void address_hint() {
    Hint(nullptr);
    show_str32(168, 305, kRed, kWhite, kEnterInputDot);
}

// Reloads basicsetting<SN>.dat once after the main menu: false when no file can be had.
bool reload() {
    // A flag of 0 asks for a read, and is set to 1 here only after a complete one. A wrong size or
    // a short read still returns true, so the page is drawn from the record in memory.
    if (Need_ReadBasicSettingFlag != 0) return true;
    char path[96];
    snprintf(path, sizeof path, "/mnt/vod_tarn/basicsetting%s.dat", SN);
    // Audio_EffectFlag in memory wins over the one in the file, so a read does not undo the
    // running choice.
    const char kept3 = g_basic_setting.Audio_EffectFlag;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("can't find %s file,create default %s\n", path, path);
        Create_DefaultBasicSetting();
        f = Fopen_Regular_File(path);
        if (!f) {
            printf("read %s fail !!!\n", path);
            return false;
        }
    }
    struct stat st;
    if (Box_fstat(fileno(f), &st) != 0 || st.st_size != long(sizeof(BasicSetting))) {
        fclose(f);
        Create_DefaultBasicSetting();
        return true;
    }
    BasicSetting b;
    const bool read = fread(&b, 1, sizeof b, f) == sizeof b;
    fclose(f);
    if (!read) return true;
    b.Audio_EffectFlag = kept3;
    if (b.peripheral_device < '0' || b.peripheral_device > '3') {
        printf("error peripheral_device value 0x%x\n", unsigned(uint8_t(b.peripheral_device)));
        b.peripheral_device = '1';
    }
    {
        // The record is checked in a local copy and then replaced in one go, so a thread that
        // takes the lock never sees half of it.
        std::lock_guard<std::mutex> hold(g_settings_lock);
        g_basic_setting = b;
    }
    Need_ReadBasicSettingFlag = 1;
    return true;
}

// A byte of the record in memory, changed under the settings lock.
template <typename T>
void set_byte(T BasicSetting::*field, T value) {
    // The change stays in memory; no file is written here. T is deduced from the field and from
    // the value, so both must have the same type: that is why callers write uint8_t(1) and not a
    // plain 1.
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_basic_setting.*field = value;
}

// The row reached by Down / Up from (page, row); page 8 marks "sub-page 5 at the Wi-Fi row".
struct Spot {
    int page, row;
};

// Down as one closed walk: 1/5 leads to 2/1, 2/1 jumps to 2/5 over the three grey rows, 2/5 leads
// to 3/3, and 5/2 goes back to 1/1. A change here needs its mirror in above.
Spot below(int page, int row) {
    if (page == 5) return row == 1 ? Spot{5, 2} : Spot{1, 1};
    if (row == 5) return page == 4 ? Spot{5, 1} : Spot{page + 1, first_row(page + 1)};
    if (page == 2 && row == 1) return {2, 5};
    return {page, row + 1};
}

// The first-row test comes before the jump on page 2, so 2/1 goes to 1/5 while 2/5 goes to 2/1.
// From 1/1 the walk goes back to 5/2.
Spot above(int page, int row) {
    if (row == first_row(page)) {
        const int prev = page == 1 ? kPages : page - 1;
        return {prev, last_row(prev)};
    }
    if (page == 2 && row == 5) return {2, 1};
    return {page, row - 1};
}

// Draws the sub-page of spot with that row focused.
void go_to(Spot s) {
    // Hands the focus over in shared words. Page 5 picks row 1 when it finds SetupPageFlag at 8
    // and row 2 otherwise; on the other pages -1 asks for the bottom. That is enough, as a change
    // of page lands on a first or last row.
    if (s.page == 5) {
        if (s.row == 1) SetupPageFlag = 8;
        SetupIChoiceCount = 1;
    } else {
        SetupIChoiceCount = s.row == first_row(s.page) ? 1 : -1;
    }
    Show_SystemBasicSetting_Menu(s.page);
}

void focus_row(int page, int from, int to) {
    draw_label(page, from, false);
    if (page == 1 && from == 1) draw_language(false);
    draw_label(page, to, true);
    if (page == 1 && to == 1) draw_language(false);
    SetupIChoiceCount = to;
}

// The score page (14) and the learning page (15) take the arrow keys themselves.
bool pages_behind(uint8_t key) {
    if (sub_menu_nowpage == 14) Proc_ScoreSetting(key);
    else if (sub_menu_nowpage == 15) Proc_BoxK5RLearn(key);
    else return false;
    return true;
}

}  // namespace

void Show_SystemBasicSetting_Menu(int p) {
    const int old_page = SetupPageFlag;
    SetupPageFlag = 4;
    Panel(false);
    Hint(nullptr);
    Title(Main_Setup_Menu[3], true);
    char number[8];
    snprintf(number, sizeof number, "%d/5", p);
    show_str32(580, 95, kBlue, kWhite, number);
    if (!reload()) return;
    sub_menu_nowpage = uint8_t(p);
    const int ask = SetupIChoiceCount;
    int focus;
    switch (p) {
        case 1:
            // Coming back from 67, 68 or 74 puts the focus on row 3, 4 or 5: 67 - 64 = 3.
            if (old_page == 67 || old_page == 68) focus = old_page - 64;
            else if (old_page == 74) focus = 5;
            else if (old_page == 0 || ask > 0) focus = 1;
            else focus = ask < 0 ? 5 : 1;
            break;
        case 3: focus = ask < 0 ? 5 : 3; break;
        case 5: focus = old_page == 8 ? 1 : 2; break;
        default: focus = ask < 0 ? 5 : 1; break;
    }
    for (int row = 1; row <= rows_of(p); ++row) draw_label(p, row, row == focus);
    draw_values(p);
    SetupIChoiceCount = focus;
    if (p == 5) Wifi_SubPage_Drawn(focus);
    if (p == 5 && focus == 2) address_hint();
    if (ask < 0 && p == 3) touch_hint();
    if (ask < 0 && p == 4) restart_hint();
}

void Basic_Page_Up_Down(uint8_t key) {
    const int page = sub_menu_nowpage, row = SetupIChoiceCount;
    // Has to come before the range test, which would throw away the keys of pages 14 and 15.
    if (pages_behind(key)) return;
    if (page < 1 || page > 5) return;
    if (row == 5 && (page == 3 || page == 4)) Hint(nullptr);
    const Spot to = key == KEY_DOWN ? below(page, row) : above(page, row);
    if (to.page != page) {
        go_to(to);
        if (to.page == 4 && to.row == 1 && page == 3) {
            g_WaitForTouchScreenData = 0;
            Hint(nullptr);
        }
        return;
    }
    if (page == 5) {
        if (to.row == 2) {
            draw_label(5, 1, false);
            draw_label(5, 2, true);
            address_hint();
        } else {
            draw_label(5, 2, false);
            draw_label(5, 1, true);
            TV_FillSurface(80, 305, 556, 110, kPanel);
            Show_ApNetSetting_Menu_Message(0);
        }
        SetupIChoiceCount = to.row;
        return;
    }
    focus_row(page, row, to.row);
    if (to.row == 5 && page == 3) touch_hint();
    if (to.row == 5 && page == 4) restart_hint();
}

bool Basic_Page_PageKey(uint8_t key) {
    const int page = sub_menu_nowpage;
    if (page < 1 || page > 5) return false;
    // KEY_PAGE_UP goes forward, from 5 round to 1, and asks for the top row; the other key goes
    // back and asks for the bottom. False tells the caller that the key was not used.
    if (key == KEY_PAGE_UP) {
        const int next = page == kPages ? 1 : page + 1;
        SetupIChoiceCount = 1;
        Show_SystemBasicSetting_Menu(next);
    } else {
        const int prev = page == 1 ? kPages : page - 1;
        SetupIChoiceCount = -1;
        Show_SystemBasicSetting_Menu(prev);
    }
    return true;
}

// Sets the hint line again after a page key: row 5 of pages 3 and 4 gets its hint, elsewhere the
// line is emptied and the touch wait ended.
void Basic_Page_Hint_After_PageKey() {
    const int page = sub_menu_nowpage;
    if (SetupPageFlag == 4 && SetupIChoiceCount == 5 && page == 3) {
        touch_hint();
        return;
    }
    if (SetupPageFlag == 4 && SetupIChoiceCount == 5 && page == 4) {
        restart_hint();
        return;
    }
    g_WaitForTouchScreenData = 0;
    Hint(nullptr);
}

void Basic_Page_Left_Right(uint8_t key) {
    const int page = sub_menu_nowpage, row = SetupIChoiceCount;
    if (pages_behind(key)) return;
    const bool right = key == KEY_RIGHT;
    // Page and row as one number: 25 is page 2, row 5. Rows with no case ignore the key.
    switch (page * 10 + row) {
        case 11: {
            const char old = g_SetupData.Language;
            char now;
            // Both keys walk '0', '1', '2' and round. From '3' the language changes, to '0', just
            // when VGA_BG is 3; else now equals old and nothing happens.
            if (old == '3') now = g_SetupData.VGA_BG == 3 ? '0' : '3';
            else now = old == '0' ? '1' : old == '1' ? '2' : '0';
            if (now == old) return;
            // Keeps the first language across several changes; -1 means none is kept yet.
            if (g_SetupData_Language_bak == -1) g_SetupData_Language_bak = int8_t(old);
            // The drawing threads stand still while the language and its messages change, or they
            // could mix texts of both.
            Setup_Pause_Drawing_Threads();
            g_SetupData.Language = now;
            set_byte(&BasicSetting::system_language, now);
            Change_Message();
            Setup_Resume_Drawing_Threads();
            if (old == '0' && now == '1') KX20_Change_Read_Font_Ico();
            SetupIChoiceCount = 1;
            Show_SystemBasicSetting_Menu(1);
            return;
        }
        case 12:
            set_byte(&BasicSetting::cloud_songs, uint8_t(g_basic_setting.cloud_songs == 1 ? 0 : 1));
            draw_cloud();
            Cloud_Switch_In_Local(1);
            return;
        case 21:
            set_byte(&BasicSetting::SingerPixFlag, g_basic_setting.SingerPixFlag == '1' ? '0' : '1');
            draw_value_white(440, 140, 200, picture_text());
            return;
        case 25: {
            const char v = g_basic_setting.next_song_message == '1' ? '0' : '1';
            set_byte(&BasicSetting::next_song_message, v);
            g_SetupData.VGA_ShowMsg = v;
            draw_value_white(440, 360, 200, next_msg_text());
            return;
        }
        case 33: {
            const char d = g_basic_setting.peripheral_device;
            // Walks '0', '1', '2' and round; a stored '3' is shown but can only be left, to '0'.
            set_byte(&BasicSetting::peripheral_device, d == '0' ? '1' : d == '1' ? '2' : '0');
            draw_other_dev();
            KX20_SetBoud(3);
            return;
        }
        case 41: {
            // Steps of 5 that wrap: 100 + 5 = 105 becomes 0, and 0 - 5 becomes 100.
            int v = g_SystemVolume + (right ? 5 : -5);
            if (v > 100) v = 0;
            if (v < 0) v = 100;
            g_SystemVolume = v;
            draw_volume();
            return;
        }
        case 43:
            set_byte(&BasicSetting::basic_choice, uint8_t(1));
            draw_value_white(420, 250, 220, VGA_SkinMode[1]);
            return;
        case 45: {
            // The next format, looked up by the current one: Right goes round 0, 4, 5 and Left
            // round 0, 5, 4. Formats 1 to 3 lead into that ring and are not reached from it: Right
            // from 1 goes 2, 3, 4, and Left from 3 goes 2, 1, 0.
            static const uint8_t kRight[6] = {4, 2, 3, 4, 5, 0}, kLeft[6] = {5, 0, 1, 2, 0, 4};
            const uint8_t f = g_basic_setting.TV_format <= 5 ? g_basic_setting.TV_format : 0;
            set_byte(&BasicSetting::TV_format, right ? kRight[f] : kLeft[f]);
            draw_format();
            return;
        }
        default: return;
    }
}

void Basic_Page_Enter() {
    const int page = sub_menu_nowpage, row = SetupIChoiceCount;
    if (page == 15) {
        Proc_BoxK5RLearn(KEY_ENTER);
        return;
    }
    switch (page * 10 + row) {
        case 13: Show_PublicSetting_Menu(); return;
        case 14: Show_PersonalizedMsg_Menu(); return;
        case 15: Show_SystemUpdatePage(); return;
        case 34:
            // Set before the page is drawn, so the next keys reach Proc_BoxK5RLearn.
            sub_menu_nowpage = 15;
            SetupIChoiceCount = 6;
            Show_BoxK5RLearnPage(6, 0);
            return;
        case 42: Show_MachineInfo(); return;
        case 44: Show_ScoreSetting_Menu(); return;
        default: return;
    }
}
