// The public-play page (67): public play on or off, its volume and the list of
// up to 100 songs played when nothing is ordered; and the personal-message
// page (68): five marquee lines typed with the setup text entry, and their
// switch. Main thread only; the list is shared with the next-song thread and
// is changed under g_public_play_lock.
#include "setup/public_messages.h"

#include <stdio.h>
#include <string.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/singer_list.h"
#include "setup/text_entry.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

using namespace setuposd;

char Personalized_Msg[5][21];
volatile int g_PublicListPage = 1;

namespace {

const char* text_or_empty(const char* t) { return t ? t : ""; }

// ---- Public play ---------------------------------------------------------------

constexpr int kOnOff = 5, kVolume = 6;

uint8_t* entry(int i) { return MultiPlayList + 10 * i; }
int row_entry(int r) { return 5 * (g_PublicListPage - 1) + r; }
int row_y(int r) { return 205 + 35 * r; }

void title(const char* t, int x) {
    if (Proportional())
        Show_System_Message(uint16_t(Centre32(t)), 85, kRed, uint32_t(-1), t, 0, __FILE__, __LINE__, __func__);
    else
        show_str32(uint16_t(x), 80, kRed, uint32_t(-1), t);
}

void label(int x, int y, bool focus, const char* t) {
    show_str32(uint16_t(x), uint16_t(y), focus ? kBlue : kWhite, focus ? uint32_t(-1) : kBlack, t);
}

void draw_on_off() {
    TV_FillSurface(250, 120, 100, 35, kPanel);
    label(250, 120, false, text_or_empty(ON_OFF_MSG[Multi_PublicPlayFlag ? 0 : 1]));
}

void draw_volume() {
    char v[8];
    snprintf(v, sizeof v, "%d", Multi_PublicPlayVolume);
    TV_FillSurface(450, 120, 64, 35, kPanel);
    label(450, 120, false, v);
}

void draw_items() {
    const int f = SetupIChoiceCount;
    label(110, 120, f == kOnOff, text_or_empty(TVSetup_PublicPlayMenu[0]));
    label(355, 120, f == kVolume, text_or_empty(TVSetup_PublicPlayMenu[1]));
}

void draw_heads(bool vocal_focus) {
    TV_FillSurface(96, 165, 540, 35, kPanel);
    label(100, 165, false, text_or_empty(TVSetup_PublicPlayMenu[2]));
    label(250, 165, false, text_or_empty(TVSetup_PublicPlayMenu[3]));
    label(400, 165, vocal_focus, text_or_empty(TVSetup_PublicPlayMenu[4]));
}

const char* vocal_text(uint8_t v) { return text_or_empty(msg[v ? 29 : 28]); }

void draw_row_number(int r, bool focus) {
    char n[16];
    snprintf(n, sizeof n, "%.3d:", row_entry(r) + 1);
    label(96, row_y(r), focus, n);
}

void draw_row(int r) {
    const int i = row_entry(r);
    TV_FillSurface(96, row_y(r), 540, 35, kPanel);
    draw_row_number(r, SetupIChoiceCount == r);
    std::lock_guard<std::mutex> hold(g_public_play_lock);
    if (Multi_PublicPlay_FindSong_Flag[i]) {
        char number[9];
        memcpy(number, entry(i), 8);
        number[8] = 0;
        show_str32(240, uint16_t(row_y(r)), kWhite, kBlack, number);
        show_str32(400, uint16_t(row_y(r)), kWhite, kBlack, vocal_text(entry(i)[9]));
    } else {
        memset(entry(i), 0, 8);
    }
}

void draw_page_number() {
    char p[8];
    snprintf(p, sizeof p, "%d/20", int(g_PublicListPage));
    TV_FillSurface(460, 80, 96, 35, kPanel);
    show_str32(460, 80, kBlue, uint32_t(-1), p);
}

bool row_found(int r) {
    std::lock_guard<std::mutex> hold(g_public_play_lock);
    return Multi_PublicPlay_FindSong_Flag[row_entry(r)] != 0;
}

// Typed digits of a row without a song go when the focus leaves it.
void leave_row(int r) {
    if (r >= 0 && r <= 4 && !row_found(r) && Enter_Count > 0 && Enter_Count < 8) {
        memset(Enter_NO, 0, sizeof Enter_NO);
        Enter_Count = 0;
        draw_row(r);
    }
}

void arrive_row(int r) {
    const int i = row_entry(r);
    std::lock_guard<std::mutex> hold(g_public_play_lock);
    memset(Enter_NO, 0, sizeof Enter_NO);
    if (Multi_PublicPlay_FindSong_Flag[i]) memcpy(Enter_NO, entry(i), 8);
    Enter_Count = int(strnlen(Enter_NO, 8));
}

void focus_to(int to) {
    const int from = SetupIChoiceCount;
    leave_row(from);
    SetupIChoiceCount = to;
    if (from == kOnOff || from == kVolume || to == kOnOff || to == kVolume) draw_items();
    if (from >= 0 && from <= 4) draw_row_number(from, false);
    if (to >= 0 && to <= 4) {
        draw_row_number(to, true);
        arrive_row(to);
    }
}

void show_list_page(int page, int row) {
    leave_row(SetupIChoiceCount);
    const int from = SetupIChoiceCount;
    g_PublicListPage = page;
    SetupIChoiceCount = row;
    if (from == kOnOff || from == kVolume) draw_items();
    Show_PublicSongList(page);
    arrive_row(row);
}

void timed_notice(const char* t) {
    const int x = 330 - 8 * int(strlen(t));
    show_str32(uint16_t(x), 380, kRed, kBlack, t);
    Host_SleepMs(kMessageMs);
    TV_FillSurface(80, 380, 560, 35, kPanel);
}

void public_up_down(uint8_t key) {
    const int f = SetupIChoiceCount, page = g_PublicListPage;
    if (key == KEY_DOWN) {
        if (f == kOnOff) focus_to(kVolume);
        else if (f == kVolume) {
            if (page == 1) focus_to(0);
            else show_list_page(1, 0);
        } else if (f < 4) focus_to(f + 1);
        else show_list_page(page == 20 ? 1 : page + 1, 0);
        return;
    }
    if (f == kVolume) focus_to(kOnOff);
    else if (f >= 1 && f <= 4) focus_to(f - 1);
    else if (f == 0) {
        if (page == 1) focus_to(kVolume);
        else show_list_page(page - 1, 4);
    }
}

void public_left_right(uint8_t key) {
    const int f = SetupIChoiceCount;
    if (f == kOnOff) {
        Multi_PublicPlayFlag = Multi_PublicPlayFlag ? 0 : 1;
        draw_on_off();
    } else if (f == kVolume) {
        int v = Multi_PublicPlayVolume;
        if (key == KEY_RIGHT && v < 96) v += 5;
        if (key == KEY_LEFT && v >= 5) v -= 5;
        Multi_PublicPlayVolume = v < 0 ? 0 : v > 100 ? 100 : v;
        draw_volume();
    } else if (f >= 0 && f <= 4 && row_found(f)) {
        {
            std::lock_guard<std::mutex> hold(g_public_play_lock);
            uint8_t* e = entry(row_entry(f));
            e[9] = e[9] ? 0 : 1;
        }
        draw_row(f);
    }
}

// The eighth digit: the song is looked up and, unless another entry holds it,
// taken into the row's entry.
void public_lookup(int r) {
    const int i = row_entry(r);
    char number[9];
    memcpy(number, Enter_NO, 8);
    number[8] = 0;
    const bool found = Find_SongExist(number) == 1;
    bool same = false;
    if (found) {
        std::lock_guard<std::mutex> hold(g_public_play_lock);
        for (int k = 0; k < 100; ++k)
            if (k != i && Multi_PublicPlay_FindSong_Flag[k] && memcmp(entry(k), number, 8) == 0) same = true;
    }
    if (found && !same) {
        {
            std::lock_guard<std::mutex> hold(g_public_play_lock);
            memcpy(entry(i), number, 8);
            entry(i)[8] = 0;
            entry(i)[9] = 0;
            Multi_PublicPlay_FindSong_Flag[i] = 1;
        }
        draw_row(r);
        draw_heads(true);
        return;
    }
    {
        std::lock_guard<std::mutex> hold(g_public_play_lock);
        memset(entry(i), 0, 10);
        Multi_PublicPlay_FindSong_Flag[i] = 0;
    }
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    timed_notice(text_or_empty(same ? setup_umsg[8] : No_SongFindMsg[0]));
    draw_row(r);
}

void public_digit(uint8_t key) {
    const int r = SetupIChoiceCount;
    if (r < 0 || r > 4 || row_found(r)) return;
    int n = Enter_Count;
    if (n >= 8) return;
    Enter_NO[n] = char(key);
    Enter_NO[n + 1] = 0;
    Enter_Count = ++n;
    TV_FillSurface(240, row_y(r), 150, 35, kPanel);
    show_str32(240, uint16_t(row_y(r)), kWhite, kBlack, Enter_NO);
    if (n == 8) public_lookup(r);
}

void public_delete() {
    const int r = SetupIChoiceCount;
    if (r < 0 || r > 4) return;
    const int i = row_entry(r);
    {
        std::lock_guard<std::mutex> hold(g_public_play_lock);
        if (Multi_PublicPlay_FindSong_Flag[i]) {
            memset(Enter_NO, 0, sizeof Enter_NO);
            memcpy(Enter_NO, entry(i), 8);
            Enter_Count = 8;
        }
        int n = Enter_Count;
        if (n > 0) Enter_NO[--n] = 0;
        Enter_Count = n;
        entry(i)[9] = 0;
        Multi_PublicPlay_FindSong_Flag[i] = 0;
    }
    TV_FillSurface(240, row_y(r), 396, 35, kPanel);
    show_str32(240, uint16_t(row_y(r)), kWhite, kBlack, Enter_NO);
}

bool public_key(uint8_t key) {
    const bool on = Multi_PublicPlayFlag != 0;
    switch (key) {
        case KEY_LEFT: case KEY_RIGHT: public_left_right(key); return true;
        case KEY_UP: case KEY_DOWN:
            if (on) public_up_down(key);
            return true;
        case KEY_PAGE_DOWN:
            if (on) show_list_page(g_PublicListPage == 20 ? 1 : g_PublicListPage + 1, 0);
            return true;
        case KEY_PAGE_UP:
            if (on) show_list_page(g_PublicListPage == 1 ? 20 : g_PublicListPage - 1, 4);
            return true;
        case KEY_DELETE:
            if (on) public_delete();
            return true;
        case KEY_RETURN:
            Save_PublicSetting(1);
            Show_SystemBasicSetting_Menu(1);
            return true;
        default:
            if (key >= '0' && key <= '9') {
                if (on) public_digit(key);
                return true;
            }
            return false;
    }
}

// ---- Personal messages -----------------------------------------------------------

constexpr int kSwitch = 6;

int line_y(int k) { return 125 + 35 * (k - 1); }
int line_len(int k) { return int(strnlen(Personalized_Msg[k - 1], 20)); }
int cursor_x(int k) {
    const int n = line_len(k);
    return n >= 20 ? 120 + 16 * n : 136 + 16 * n;
}

void draw_line(int k) {
    const bool focus = SetupIChoiceCount == k;
    TV_FillSurface(100, line_y(k), 520, 35, kPanel);
    if (focus) TV_FillSurface(136, line_y(k), 350, 35, kYellow);
    show_str32(100, uint16_t(line_y(k)), kWhite, kBlack, "* ");
    show_str32(136, uint16_t(line_y(k)), kWhite, kBlack, Personalized_Msg[k - 1]);
    if (focus) QVCursor(cursor_x(k), line_y(k), kRed);
}

void draw_switch() {
    TV_FillSurface(498, 300, 142, 48, kPanel);
    const bool focus = SetupIChoiceCount == kSwitch;
    show_str48(90, 300, focus ? kBlue : kWhite, focus ? uint32_t(-1) : kBlack, text_or_empty(call_msg[2]));
    show_str48(450, 300, kWhite, kBlack, "->");
    show_str48(498, 300, kWhite, kBlack, text_or_empty(ON_OFF_MSG[g_basic_setting.personal_message ? 0 : 1]));
}

bool composing() { return Choice_Font == 1 || Setup_Pinyin_Typed() || ShowInputBox; }

void message_up_down(uint8_t key) {
    const int f = SetupIChoiceCount;
    const int to = key == KEY_UP ? (f > 1 ? f - 1 : 1) : (f < kSwitch ? f + 1 : kSwitch);
    if (to == f) return;
    if (composing()) Setup_Roman_Close();
    SetupIChoiceCount = to;
    if (f <= 5) draw_line(f);
    if (to <= 5) {
        draw_line(to);
        Setup_Text_Open(line_len(to));
        Setup_Text_Label();
    }
    if (f == kSwitch || to == kSwitch) draw_switch();
}

void hide_line_cursor() { QVCursor(cursor_x(SetupIChoiceCount), line_y(SetupIChoiceCount), kYellow); }

void message_cell(int p, const char* ch, int bytes) {
    const int k = SetupIChoiceCount, x = 136 + 16 * p, y = 90 + 35 * k;
    char s[3] = {0, 0, 0};
    memcpy(s, ch, size_t(bytes));
    TV_FillSurface(x, y, 16 * bytes, 35, kYellow);
    show_str32(uint16_t(x), uint16_t(y), kWhite, kBlack, s);
}

bool double_byte_guard(const char* text, int p) { return p > 18 && (uint8_t(text[18]) & 0x80) != 0; }

void message_candidate(uint8_t key) {
    const char* word = Setup_Roman_Candidate(key);
    if (!word) return;
    char* text = Personalized_Msg[SetupIChoiceCount - 1];
    const int n = int(strnlen(text, 20));
    if (n < 19) {
        text[n] = word[0];
        text[n + 1] = word[1];
        text[n + 2] = 0;
        message_cell(n, word, 2);
        TVSetup_NInputPoint = uint16_t(n + 2);
    }
    Setup_Roman_Taken();
    draw_line(SetupIChoiceCount);
}

void message_letter(uint8_t key) {
    char* text = Personalized_Msg[SetupIChoiceCount - 1];
    int p = TVSetup_NInputPoint;
    if (double_byte_guard(text, p)) return;
    if (p > 19) p = 19;
    if (key != OrgInput) NStep = 0;
    char c = QVABC_Input(key);
    if (TVSeup_SpareInputChange_Flag == kMethodUpper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (TVSeup_SpareInputChange_Flag == kMethodLower && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (NInput != OrgInput) {
        if (TimeOut_Rt[p] && p < 19) ++p;
        OrgInput = key;
    }
    TVSetup_NInputPoint = uint16_t(p);
    text[p] = c;
    TimeOut_Rt[p] = c;
    message_cell(p, &c, 1);
    InputTimer = 1;
}

void message_digit(uint8_t key) {
    char* text = Personalized_Msg[SetupIChoiceCount - 1];
    if (double_byte_guard(text, TVSetup_NInputPoint)) return;
    int n = int(strnlen(text, 20));
    const char c = char(key);
    if (n < 20) {
        text[n] = c;
        text[n + 1] = 0;
        TVSetup_NInputPoint = uint16_t(n + 1);
    } else {
        text[--n] = c;
    }
    message_cell(n, &c, 1);
    draw_line(SetupIChoiceCount);
}

bool message_key(uint8_t key) {
    const int f = SetupIChoiceCount;
    switch (key) {
        case KEY_UP: case KEY_DOWN: message_up_down(key); return true;
        case KEY_LEFT: case KEY_RIGHT:
            if (f == kSwitch) {
                g_basic_setting.personal_message = g_basic_setting.personal_message ? 0 : 1;
                draw_switch();
            } else if (Choice_Font == 1) {
                Setup_Roman_PageKey(key == KEY_RIGHT);
            } else if (key == KEY_RIGHT && Setup_Pinyin_Typed()) {
                Setup_Pinyin_Next();
            }
            return true;
        case KEY_ENTER:
            if (f != kSwitch && Setup_Pinyin_Typed()) Setup_Roman_Lookup();
            return true;
        case KEY_RETURN:
            if (composing()) {
                Setup_Roman_Close();
                if (f <= 5) draw_line(f);
                return true;
            }
            Save_PersonalizedFile();
            Show_SystemBasicSetting_Menu(1);
            return true;
        case KEY_DELETE:
            if (f != kSwitch) Proc_PersonalizedMsgDel();
            return true;
        default:
            if (key >= '0' && key <= '9') {
                if (f != kSwitch) Proc_PersonalizedMsgInput(key);
                return true;
            }
            return false;
    }
}

}  // namespace

// ---- Public play -------------------------------------------------------------------

void Show_PublicSongList(int page) {
    if (page < 1 || page > 20) return;
    g_PublicListPage = page;
    draw_page_number();
    for (int r = 0; r < 5; ++r) draw_row(r);
}

void Show_PublicSetting_Menu() {
    SetupPageFlag = 67;
    SetupIChoiceCount = kOnOff;
    g_PublicListPage = 1;
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    title(text_or_empty(System_BasicSetingMenu[2]), 210);
    draw_items();
    draw_on_off();
    draw_volume();
    draw_heads(false);
    Show_PublicSongList(1);
}

// ---- Personal messages ---------------------------------------------------------------

void Show_PersonalizedMsg_Menu() {
    SetupPageFlag = 68;
    SetupIChoiceCount = 1;
    memcpy(Personalized_Msg, Message, sizeof Personalized_Msg);
    for (auto& line : Personalized_Msg) line[20] = 0;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    title(text_or_empty(System_BasicSetingMenu[3]), 230);
    for (int k = 1; k <= 5; ++k) draw_line(k);
    draw_switch();
    Setup_Text_Open(line_len(1));
    Setup_Text_Label();
}

void Proc_PersonalizedMsgInput(uint8_t key) {
    const int f = SetupIChoiceCount;
    if (SetupPageFlag != 68 || f < 1 || f > 5) return;
    switch (TVSeup_SpareInputChange_Flag) {
        case kMethodPinyin:
            if (Choice_Font == 1) message_candidate(key);
            else Setup_Pinyin_Letter(key, hide_line_cursor);
            return;
        case kMethodUpper: case kMethodLower:
            if (key >= '2' && key <= '9') message_letter(key);
            return;
        case kMethodDigits: message_digit(key); return;
        default: return;
    }
}

void Proc_PersonalizedMsgDel() {
    const int f = SetupIChoiceCount;
    if (SetupPageFlag != 68 || f < 1 || f > 5) return;
    if (Setup_Pinyin_Typed()) {
        Setup_Pinyin_Delete();
        return;
    }
    char* text = Personalized_Msg[f - 1];
    const int p = TVSetup_NInputPoint;
    if (p < 21 && TimeOut_Rt[p]) text[p] = TimeOut_Rt[p];
    memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
    InputTimer = 0;
    const int n = int(strnlen(text, 20));
    int i = 0, last = 0;
    while (i < n) {
        last = (uint8_t(text[i]) & 0x80) && i + 1 < n ? 2 : 1;
        i += last;
    }
    for (int k = n - last; k < n; ++k) text[k] = 0;
    TVSetup_NInputPoint = uint16_t(n - last);
    draw_line(f);
}

int Save_PersonalizedFile() {
    char path[256];
    snprintf(path, sizeof path, "%s/personalized%s.txt", "/mnt/vod_tarn", SN);
    char body[5 * 21];
    size_t size = 0;
    for (const auto& line : Personalized_Msg) {
        const size_t n = strnlen(line, 20);
        memcpy(body + size, line, n);
        size += n;
        body[size++] = '\n';
    }
    if (Write_File_Atomic(path, body, size) != 0) {
        printf("write %s fail !!\n", path);
        return -1;
    }
    Message_Flag = uint8_t(Read_Message());
    if (Message_Flag == 1) Show_Message = 1;
    return 0;
}

bool Public_Messages_Key(uint8_t key) {
    if (SetupPageFlag == 67) return public_key(key);
    if (SetupPageFlag == 68) return message_key(key);
    return false;
}
