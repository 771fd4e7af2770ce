// Text entry of the setup editors: methods, multi-tap letters, digits,
// symbols and the pinyin box with its candidate pages. Compiled to GBK (the
// arrows are GBK texts).
#include "setup/text_entry.h"

#include <string.h>

#include "catalogue/message_tables.h"
#include "catalogue/roman_input.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

using namespace setuposd;

volatile uint8_t TVSeup_SpareInputChange_Flag;
volatile uint16_t TVSetup_NInputPoint;
char TimeOut_Rt[21];
volatile uint8_t ShowInputBox;
volatile uint8_t Choice_Font;
volatile uint8_t Save_File;
volatile uint8_t Modified_ContentFlag;
const char RECORD_SYMBOL[17] = {'_', '.', ',', '/', '?', '(', ')', ':', '!', '@', '#', '$', '%', '&', '*', '|', ' '};

volatile uint8_t Modified_SingerNameFlag;
char SingerName_Store[8 * 20];
char Song_Info_Singer[11];
char Song_Info_SongName[21];

namespace {

constexpr int kWordsPerPage = 5;
const char kArrowNext[] = "→";
const char kArrowBack[] = "←";

enum class Kind { None, SingerRow, SongSinger, SongName, Message };

Kind kind() {
    const int page = SetupPageFlag, c = SetupIChoiceCount;
    if (page >= 800 && page <= 809 && Modified_SingerNameFlag == 1 && c >= 1 && c <= 8) return Kind::SingerRow;
    if (page == 816 && c == 4) return Kind::SongSinger;
    if (page == 816 && c == 5) return Kind::SongName;
    if (page == 68 && c >= 1 && c <= 5) return Kind::Message;
    return Kind::None;
}

// ---- Singer rows: "*:" at X0, name bytes 2..11, cursor 2..12.
int row() { return SetupIChoiceCount; }
char* row_text() { return SingerName_Store + (row() - 1) * 20; }
int row_x0() { return row() <= 4 ? 100 : 345; }
int row_y() { return row() <= 4 ? 75 + 50 * row() : 50 * row() - 125; }
int row_cell_x(int p) { return row_x0() + 16 * (p > 11 ? 11 : p); }

// ---- Song fields: singer (10 bytes) at y 225, song name (20 bytes) at y 265.
char* song_text(Kind k) { return k == Kind::SongSinger ? Song_Info_Singer : Song_Info_SongName; }
int song_len(Kind k) { return k == Kind::SongSinger ? 10 : 20; }
int song_y(Kind k) { return k == Kind::SongSinger ? 225 : 265; }
int song_cell_x(Kind k, int p) { return 165 + 16 * (p >= song_len(k) ? song_len(k) - 1 : p); }

// ---- Message lines k (1..5) at y 90 + 35k.
char* message_text() { return Personalized_Msg[SetupIChoiceCount - 1]; }
int message_y() { return 90 + 35 * SetupIChoiceCount; }
int message_end_x() {
    const int len = int(strnlen(message_text(), 20));
    return (len >= 20 ? 120 : 136) + 16 * len;
}

bool lead_byte(char c) { return (uint8_t(c) & 0x80) != 0; }

void cursor(int x, int y, bool on) { QVCursor(x, y, on ? kRed : kYellow); }
void row_cursor(int p, bool on) { cursor(row_cell_x(p), row_y(), on); }
void box_cursor(int n, bool on) { cursor(190 + 16 * n, 355, on); }

void reset_multitap() {
    NInput = 0;
    OrgInput = 0;
    NStep = 0;
}

void clear_candidates_state() {
    roman_word_total = 0;
    roman_word_page = 0;
    roman_word_nowpage = 0;
}

// A cell cleared in yellow with one character (1 or 2 bytes) in it.
void cell(int x, int y, const char* ch, int bytes, uint32_t fg, uint32_t edge) {
    char s[3] = {ch[0], bytes > 1 ? ch[1] : char(0), 0};
    TV_FillSurface(x, y, 16 * bytes, 32, kYellow);
    show_str32(uint16_t(x), uint16_t(y), fg, edge, s);
}

void timed_message(int x, int y, const char* text) {
    if (!text) return;
    show_str32(uint16_t(x), uint16_t(y), kRed, kWhite, text);
    Host_SleepMs(kMessageMs);
    TV_FillSurface(x, y, Width32(text), 32, kPanel);
}

void symbol_hint() { Text32(181, 355, kYellow, kBlack, setup_umsg[9]); }

const char* method_label(int method) {
    switch (method) {
        case kMethodPinyin: return INPUT[3];
        case kMethodUpper: return INPUT[2];
        case kMethodLower: return INPUT[1];
        case kMethodDigits: return INPUT[0];
        default: return RECORD_INPUT[4];
    }
}

void next_method() { TVSeup_SpareInputChange_Flag = uint8_t((TVSeup_SpareInputChange_Flag + 1) % kSetupMethods); }

// The letter box's letters and cursor gone (the field keeps its text).
void reset_box(int winput_bytes) {
    reset_multitap();
    NInput_Point = 0;
    memset(WInput, 0, size_t(winput_bytes));
    ShowInputBox = 0;
}

// A character still pending at the cursor is stored in the field and passed
// (the cursor moving on to at most `last`); the cursor afterwards.
int commit_pending(char* text, int last) {
    int p = TVSetup_NInputPoint;
    if (p < 21 && TimeOut_Rt[p]) {
        text[p] = TimeOut_Rt[p];
        memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
        if (p < last) TVSetup_NInputPoint = uint16_t(++p);
    }
    return p;
}

void change_method_singer_row() {
    Choice_Font = 0;
    next_method();
    Save_File = 1;
    if (TVSetup_NInputPoint < 21 && TimeOut_Rt[TVSetup_NInputPoint]) row_cursor(TVSetup_NInputPoint, false);
    const int p = commit_pending(row_text(), 12);
    Setup_Text_Label();
    if (TVSeup_SpareInputChange_Flag != kMethodPinyin) {
        TV_FillSurface(190, 355, 390, 35, kPanel);
        ShowInputBox = 0;
        row_cursor(p, true);
        if (TVSeup_SpareInputChange_Flag == kMethodSymbols) symbol_hint();
    } else {
        row_cursor(p, false);
    }
    reset_box(10);
}

void change_method_message() {
    Choice_Font = 0;
    next_method();
    commit_pending(message_text(), 19);
    Setup_Text_Label();
    if (TVSeup_SpareInputChange_Flag != kMethodPinyin) {
        TV_FillSurface(190, 355, 390, 35, kPanel);
        ShowInputBox = 0;
    }
    if (TVSeup_SpareInputChange_Flag == kMethodSymbols) symbol_hint();
    cursor(message_end_x(), message_y(), true);
    reset_box(10);
}

void change_method_song(Kind k) {
    const int p = TVSetup_NInputPoint;
    if (sub_menu_nowpage == 2) {
        if (TVSeup_SpareInputChange_Flag == kMethodLower) return;
        TVSeup_SpareInputChange_Flag = kMethodLower;
        InputTimer = 0;
        TV_FillSurface(190, 355, 210, 35, kPanel);
        Text32(85, 355, kWhite, kBlack, INPUT[1]);
        return;
    }
    next_method();
    Setup_Text_Label();
    const int m = TVSeup_SpareInputChange_Flag;
    if (m != kMethodPinyin) {
        TV_FillSurface(190, 355, 340, 35, kPanel);
        if (m == kMethodUpper) cursor(song_cell_x(k, p), song_y(k), true);
    } else {
        cursor(song_cell_x(k, p), song_y(k), false);
    }
    if (m == kMethodSymbols) symbol_hint();
    reset_box(10);
    Choice_Font = 0;
    Modified_ContentFlag = 0;
}

int next_symbol() {
    int n = symbol_count + 1;
    if (n >= 17) n = 0;
    symbol_count = n;
    return RECORD_SYMBOL[n];
}

void symbol_singer_row() {
    const int p = TVSetup_NInputPoint;
    char* text = row_text();
    if (p > 10 && lead_byte(text[10])) return;
    const char s = char(next_symbol());
    cell(row_cell_x(p), row_y(), &s, 1, kWhite, kBlack);
    row_cursor(p, true);
    TimeOut_Rt[p] = s;
    text[p] = s;
    InputTimer = 1;
}

void symbol_message() {
    int p = TVSetup_NInputPoint;
    char* text = message_text();
    if (p > 18 && lead_byte(text[18])) return;
    if (p > 19) p = 19;
    TVSetup_NInputPoint = uint16_t(p);
    const char s = char(next_symbol());
    text[p] = s;
    text[p + 1] = 0;
    TimeOut_Rt[p] = s;
    const int y = message_y();
    TV_FillSurface(136, y, 325, 32, kYellow);
    show_str32(136, uint16_t(y), kWhite, kBlack, text);
    InputTimer = 1;
}

void symbol_song(Kind k) {
    int p = TVSetup_NInputPoint;
    char* text = song_text(k);
    if (k == Kind::SongSinger) {
        if (p >= 9 && lead_byte(text[8])) return;
        if (p > 9) p = p - 1;
    } else {
        if (p > 18 && lead_byte(text[18])) return;
        if (p > 19) p = p - 1;
    }
    TVSetup_NInputPoint = uint16_t(p);
    const char s = char(next_symbol());
    text[p] = s;
    text[p + 1] = 0;
    cell(song_cell_x(k, p), song_y(k), &s, 1, kBlue, kWhite);
    cursor(song_cell_x(k, p), song_y(k), true);
    InputTimer = 1;
}

// Multi-tap letter, methods 1 and 2.
void letter_singer_row(uint8_t key) {
    int p = TVSetup_NInputPoint;
    char* text = row_text();
    if (p > 10 && lead_byte(text[10])) return;
    if (key != OrgInput) NStep = 0;
    char c = QVABC_Input(key);
    if (TVSeup_SpareInputChange_Flag == kMethodUpper && c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    if (TVSeup_SpareInputChange_Flag == kMethodLower && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    if (NInput != OrgInput) {
        row_cursor(p, false);
        OrgInput = key;
        if (p < 12) TVSetup_NInputPoint = uint16_t(++p);
    }
    cell(row_cell_x(p), row_y(), &c, 1, kWhite, kBlack);
    row_cursor(p, true);
    TimeOut_Rt[p] = c;
    text[p] = c;
    InputTimer = 1;
}

void digit_singer_row(uint8_t key) {
    int p = TVSetup_NInputPoint;
    char* text = row_text();
    if (p > 10 && lead_byte(text[10])) return;
    row_cursor(p, false);
    const char c = char(key);
    const int at = p;
    text[p] = c;
    if (p < 12) ++p;
    text[p] = 0;
    TVSetup_NInputPoint = uint16_t(p);
    cell(row_cell_x(at), row_y(), &c, 1, kWhite, kBlack);
    row_cursor(p, true);
}

void choose_candidate_singer_row(uint8_t key) {
    const char* word = Setup_Roman_Candidate(key);
    const int p = TVSetup_NInputPoint;
    if (!word || p > 10) return;
    char* text = row_text();
    text[p] = word[0];
    text[p + 1] = word[1];
    text[p + 2] = 0;
    TVSetup_NInputPoint = uint16_t(p + 2);
    row_cursor(p, false);
    cell(row_cell_x(p), row_y(), word, 2, kWhite, kBlack);
    row_cursor(p + 2, true);
    Setup_Roman_Taken();
    Save_File = 1;
}

void hide_row_cursor() { row_cursor(TVSetup_NInputPoint, false); }

}  // namespace

// ---- Shared pieces -----------------------------------------------------------

void Setup_Text_Open(int p) {
    TVSeup_SpareInputChange_Flag = kMethodPinyin;
    TVSetup_NInputPoint = uint16_t(p);
    Choice_Font = 0;
    memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
    reset_box(sizeof WInput);
    InputTimer = 0;
    symbol_count = 16;
    memset(eng_input, 0, sizeof eng_input);
    eng_input_count = 0;
    clear_candidates_state();
}

void Setup_Text_Label() {
    TV_FillSurface(85, 355, 495, 35, kPanel);
    Text32(85, 355, kWhite, kBlack, method_label(TVSeup_SpareInputChange_Flag));
}

bool Setup_Pinyin_Typed() {
    return TVSeup_SpareInputChange_Flag == kMethodPinyin && WInput[0] != 0 && Choice_Font == 0;
}

void Setup_Pinyin_Letter(uint8_t key, void (*hide_field)()) {
    if (key < '2' || key > '9') return;
    if (!ShowInputBox) {
        TV_FillSurface(190, 355, 210, 35, kYellow);
        box_cursor(0, true);
        ShowInputBox = 1;
        if (hide_field) hide_field();
    }
    if (key != OrgInput) NStep = 0;
    char c = QVABC_Input(key);
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    int n = NInput_Point;
    if (NInput != OrgInput) {
        box_cursor(n, false);
        OrgInput = key;
        if (n < 5) NInput_Point = ++n;
    }
    TV_FillSurface(190 + 16 * n, 355, 16, 32, kYellow);
    const char s[2] = {c, 0};
    show_str32(uint16_t(190 + 16 * n), 355, kBlue, kWhite, s);
    box_cursor(n, true);
    WInput[n] = c;
    Save_File = 0;
    InputTimer = 1;
}

void Setup_Pinyin_Next() {
    if (!WInput[0]) return;
    reset_multitap();
    const int n = NInput_Point;
    if (n <= 4) {
        box_cursor(n, false);
        NInput_Point = n + 1;
        box_cursor(n + 1, true);
    }
}

void Setup_Pinyin_Delete() {
    int a = NInput_Point;
    if (InputTimer && a < 5) ++a;
    InputTimer = 0;
    reset_multitap();
    int n = NInput_Point;
    bool close = false;
    if (a < 5) {
        if (a >= 1) {
            n = a - 1;
            WInput[n] = 0;
        } else {
            n = 0;
            WInput[0] = 0;
            close = true;
        }
    } else if (WInput[5]) {
        n = 5;
        WInput[5] = 0;
    } else {
        n = 4;
        WInput[4] = 0;
    }
    NInput_Point = n;
    if (!close) {
        TV_FillSurface(190 + 16 * n, 355, 35, 35, kYellow);
        box_cursor(n + 1, false);
        box_cursor(n, true);
    }
    if (close || n == 0 || WInput[0] == 0) {
        TV_FillSurface(190, 355, 210, 35, kPanel);
        ShowInputBox = 0;
        WInput[n] = 0;
    }
}

void Setup_Roman_Lookup() {
    const int n = NInput_Point;
    if (n + 1 < int(sizeof WInput)) WInput[n + 1] = 0;
    memset(eng_input, 0, sizeof eng_input);
    memcpy(eng_input, WInput, strnlen(WInput, sizeof eng_input - 1));
    eng_input_count = uint8_t(strlen(eng_input));
    TVSetupRoman_Show_Word();
}

void Setup_Roman_PageKey(bool next) {
    if (!Choice_Font) return;
    if (next) {
        if (roman_word_nowpage >= roman_word_page - 1) return;
        ++roman_word_nowpage;
    } else {
        if (roman_word_nowpage <= 0) return;
        --roman_word_nowpage;
    }
    if (eng_input[0] && eng_input_count) TVSetupRoman_ShowNextPage(roman_word_nowpage);
}

void Setup_Roman_Close() {
    Hint(nullptr);
    TV_FillSurface(185, 347, 395, 68, kPanel);
    memset(eng_input, 0, sizeof eng_input);
    reset_box(10);
    Choice_Font = 0;
    eng_input_count = 0;
    clear_candidates_state();
    InputTimer = 0;
}

const char* Setup_Roman_Candidate(uint8_t key) {
    if (!Choice_Font || key < '1' || key > '5') return nullptr;
    const int digit = key - '0';
    if (digit > select_word) return nullptr;
    const int i = roman_word_nowpage * kWordsPerPage + digit - 1;
    if (i < 0 || i >= roman_word_total) return nullptr;
    return roman_word_temp[i];
}

void Setup_Roman_Taken() {
    TV_FillSurface(185, 320, 295, 95, kPanel);
    memset(eng_input, 0, sizeof eng_input);
    memset(WInput, 0, 8);
    reset_multitap();
    NInput_Point = 0;
    eng_input_count = 0;
    Choice_Font = 0;
    ShowInputBox = 0;
}

// ---- Lookup ------------------------------------------------------------------

int TVSetupRoman_find_word(const char* syllable) {
    clear_candidates_state();
    if (!syllable) return -1;
    int j = 0;
    while (j < ROMAN_SYLLABLES && strcmp(syllable, ROMAN_TABLE[j]) != 0) ++j;
    if (j == ROMAN_SYLLABLES) return -1;
    if (!g_ROMAN_FILE) {
        InputTimer = 0;
        memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
        TV_FillSurface(190, 355, 210, 35, kPanel);
        reset_box(10);
        timed_message(230, 355, setup_umsg[10]);
        TV_FillSurface(190, 355, 210, 35, kPanel);
        return -1;
    }
    // The TV spelling input's reader: at most ROMAN_WORD_MAX kept, the total
    // counting those actually read.
    return QVRoman_find_word(syllable) == 0 ? 0 : -1;
}

void TVSetupRoman_Show_Word() {
    if (!eng_input[0]) return;
    if (TVSetupRoman_find_word(eng_input) != 0) {
        Choice_Font = 0;
        TV_FillSurface(190, 355, 210, 35, kPanel);
        timed_message(230, 355, setup_umsg[11]);
        InputTimer = 0;
        memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
        TV_FillSurface(190, 355, 210, 35, kPanel);
        reset_box(sizeof WInput);
        memset(eng_input, 0, sizeof eng_input);
        eng_input_count = 0;
        clear_candidates_state();
        return;
    }
    Choice_Font = 1;
    Modified_ContentFlag = 1;
    roman_word_page = (roman_word_total + kWordsPerPage - 1) / kWordsPerPage;
    roman_word_nowpage = 0;
    TVSetupRoman_ShowNextPage(0);
}

void TVSetupRoman_ShowNextPage(int page) {
    if (!roman_flag) return;
    Modified_ContentFlag = 1;
    const bool last = page >= roman_word_page - 1;
    int count = kWordsPerPage;
    if (last && roman_word_total % kWordsPerPage) count = roman_word_total % kWordsPerPage;
    if (page * kWordsPerPage + count > roman_word_total) count = roman_word_total - page * kWordsPerPage;
    if (count < 0) count = 0;
    select_word = uint8_t(count);
    TV_FillSurface(185, 347, 295, 68, kPanel);
    for (int i = 0; i < count; ++i) {
        const char* w = roman_word_temp[page * kWordsPerPage + i];
        const char s[3] = {w[0], w[1], 0};
        show_str32(uint16_t(230 + 40 * i), 382, kBlue, kWhite, s);
        const char d[2] = {char('1' + i), 0};
        show_str32(uint16_t(240 + 40 * i), 350, kBlue, kWhite, d);
    }
    if (!last) show_str32(435, 355, kBlue, kWhite, kArrowNext);
    if (page > 0) show_str32(190, 355, kBlue, kWhite, kArrowBack);
}

// ---- Key operations ------------------------------------------------------------

void Proc_ChangeInputMethod() {
    if (Choice_Font == 1) return;
    switch (kind()) {
        case Kind::SingerRow: change_method_singer_row(); return;
        case Kind::Message: change_method_message(); return;
        case Kind::SongSinger:
        case Kind::SongName:
            if (sub_menu_nowpage == 1 || sub_menu_nowpage == 2) change_method_song(kind());
            return;
        default: return;
    }
}

void Proc_SymbolInput() {
    if (TVSeup_SpareInputChange_Flag != kMethodSymbols) return;
    switch (kind()) {
        case Kind::SingerRow: symbol_singer_row(); return;
        case Kind::Message: symbol_message(); return;
        case Kind::SongSinger:
        case Kind::SongName:
            if (sub_menu_nowpage == 1) symbol_song(kind());
            return;
        default: return;
    }
}

void Proc_SingerNameInput(uint8_t key) {
    if (kind() != Kind::SingerRow) return;
    if (Choice_Font == 1) {
        if (key == KEY_RIGHT) Setup_Roman_PageKey(true);
        else if (key == KEY_LEFT) Setup_Roman_PageKey(false);
        else choose_candidate_singer_row(key);
        return;
    }
    const int m = TVSeup_SpareInputChange_Flag;
    if (key == KEY_RIGHT) {
        if (m == kMethodPinyin) {
            Setup_Pinyin_Next();
        } else if (m == kMethodUpper || m == kMethodLower) {
            NInput = 0;
            OrgInput = 0;
            const int p = TVSetup_NInputPoint;
            if (p < 9) {
                row_cursor(p, false);
                TVSetup_NInputPoint = uint16_t(p + 1);
                row_cursor(p + 1, true);
            }
        }
        return;
    }
    if (key < '0' || key > '9') return;
    switch (m) {
        case kMethodPinyin: Setup_Pinyin_Letter(key, hide_row_cursor); return;
        case kMethodUpper:
        case kMethodLower:
            if (key >= '2') letter_singer_row(key);
            return;
        case kMethodDigits: digit_singer_row(key); return;
        default: return;
    }
}

void Proc_SingerNameDel() {
    if (kind() != Kind::SingerRow) return;
    if (Setup_Pinyin_Typed()) {
        Setup_Pinyin_Delete();
        return;
    }
    int p = TVSetup_NInputPoint;
    if (p <= 2 || Choice_Font == 1) return;
    InputTimer = 0;
    reset_multitap();
    memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
    char* text = row_text();
    if (p > 19) p = 19;
    int i = 0, last = 0;
    while (i < p) {
        last = lead_byte(text[i]) ? 2 : 1;
        i += last;
    }
    if (i > p) last = 1;  // the cursor inside a character: one byte goes
    if (p - last < 2) {
        text[2] = text[3] = 0;
        p = 2;
    } else {
        for (int k = p - last; k < p; ++k) text[k] = 0;
        p -= last;
    }
    TVSetup_NInputPoint = uint16_t(p);
    const int y = row_y();
    if (row() <= 4)
        TV_FillSurface(132, y, 198, 35, kYellow);
    else
        TV_FillSurface(377, y, 263, 35, kYellow);
    show_str32(uint16_t(row_x0()), uint16_t(y), kWhite, kBlack, text);
    row_cursor(p, true);
    if (p + 1 <= 11) row_cursor(p + 1, false);
    memset(TimeOut_Rt, 0, sizeof TimeOut_Rt);
    NInput_Point = 0;
    memset(WInput, 0, sizeof WInput);
    memset(eng_input, 0, sizeof eng_input);
    clear_candidates_state();
    Choice_Font = 0;
    eng_input_count = 0;
    Save_File = 1;
}
