// Fast and detail record pages of the song import: free numbers, the number
// checks and the text entry of the name and singer fields.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "setup/text_entry.h"
#include "tv/osd_jobs.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

namespace {

// The first number handed out, and the inclusive range in which a typed number is accepted. Both
// have eight digits, so comparing bytes gives the numeric order.
constexpr char kLow[] = "00500000", kHigh[] = "00533333";


// Adds one to an ASCII number, carrying to the left.
void increase(char n[8]) {
    // A 9 becomes 0 and the carry moves left: "00500099" gives "00500100". The eight bytes need no
    // terminator, and eight nines wrap to eight zeros.
    for (int i = 7; i >= 0; --i) {
        if (n[i] < '9') {
            ++n[i];
            return;
        }
        n[i] = '0';
    }
}

// A linear scan over the whole catalogue, comparing exactly eight bytes because numbers carry no
// terminator.
bool in_catalogue(const char* number) {
    for (int i = 0; i < g_TotalSong; ++i)
        if (memcmp(g_SongData[i].number, number, 8) == 0) return true;
    return false;
}

// A full field has no terminating zero, so the width is the bound; strlen would run on into the
// next field.
int field_len(const char* f, int width) {
    int n = 0;
    while (n < width && f[n]) ++n;
    return n;
}

// Field 2 is the name with 20 bytes; other values are taken as the singer with 10. Both helpers
// are meant for fields 2 and 3 only.
int limit() { return USER_INPUT_STATUS == 2 ? 20 : 10; }
char* text_field(SongData* e) { return USER_INPUT_STATUS == 2 ? e->name : e->singer; }

// A menu entry's text after its "n." prefix, cut to bytes.
void menu_text(const char* entry, int bytes, char* out) {
    // A null entry gives empty text. out needs room for bytes plus the terminator.
    if (!entry) {
        out[0] = 0;
        return;
    }
    const char* dot = strchr(entry, '.');
    const char* t = dot ? dot + 1 : entry;
    int n = int(strlen(t));
    if (n > bytes) n = bytes;
    // Never split a two-byte character.
    int k = 0;
    while (k < n) {
        // A byte from 0x80 on starts a two-byte character. With a limit of 5, three such
        // characters are cut to two, so 4 bytes.
        int w = uint8_t(t[k]) >= 0x80 ? 2 : 1;
        if (k + w > n) break;
        k += w;
    }
    memcpy(out, t, size_t(k));
    out[k] = 0;
}

// Blocks the caller for a second. The saved area has its own size because the text can be wider
// than the box: refusal() draws 148 wide but saves and restores 198.
void message_box(int x1, int y1, int x2, int y2, const char* text, int save_w, int save_h) {
    TV_save_OSD(x1, y1, save_w, save_h);
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), kRed);
    show_str32(uint16_t(x1 + 10), uint16_t(y1 + 3), kWhite, kBlack, text);
    Host_SleepMs(1000);
    TV_restore_OSD(x1, y1, save_w, save_h);
}

// Result 2 (incomplete or out of range) has its own message; 1 and 3, both meaning the number is
// taken, share the other.
void refusal(int result) { message_box(313, 277, 461, 314, Add_Song[result == 2 ? 68 : 67], 198, 37); }

void draw_field(int field, bool focused);

// The old field is repainted unfocused while the status still names it. The hint drawn at the end
// also resets the input state when the new field is the name or singer, so a pending letter must
// be committed before this call.
void focus(int to) {
    draw_field(USER_INPUT_STATUS, false);
    USER_INPUT_STATUS = to;
    draw_field(to, true);
    QVCopy_DetailRecord_Show_Input_Message();
}

// The painter picks its field from USER_INPUT_STATUS, so the status is lent to it for the call and
// then put back.
void draw_field(int field, bool focused) {
    const int saved = USER_INPUT_STATUS;
    USER_INPUT_STATUS = field;
    Proc_DetailRecord_Show_Input(focused ? 1 : 0);
    USER_INPUT_STATUS = saved;
}

// Commits a pending multi-tap letter.
void commit_pending() {
    // A non-zero InputTimer marks a letter that is already stored at the cursor but can still
    // change with the next press. Committing only steps the cursor past it and forgets the key.
    if (InputTimer == 0) return;
    InputTimer = 0;
    QVCopy_Show_Cursor(0, 0);
    if (Enter_Count < limit()) Enter_Count = Enter_Count + 1;
    OrgInput = 0;
    NStep = 0;
    // 16 is the last symbol index, so the next press wraps to symbol 0.
    if (INPUTMODE_SELECT_STATUS == 4) symbol_count = 16;
}

// Writes one byte at the cursor: pending (multi-tap) or advancing.
void put_byte(char c, bool pending) {
    SongData* e = QVCopy_Current_Entry();
    char* f = text_field(e);
    const int lim = limit();
    int at = Enter_Count;
    if (at >= lim) {
        // At a full field, a two-byte last character is kept and the message shown, since
        // overwriting one of its bytes would break it. A one-byte last character is replaced: in a
        // full name the cursor goes back to 19.
        if (at >= 2 && QVCopy_Check_Clean_Word() == 2) {
            QVCopy_Show_Input_Full_Msg();
            return;
        }
        at = lim - 1;
        Enter_Count = at;
    }
    QVCopy_Show_Cursor(0, 0);
    f[at] = c;
    // A pending byte leaves the cursor where it is, so the next press of the same key overwrites
    // it.
    if (!pending && Enter_Count < lim) Enter_Count = Enter_Count + 1;
    draw_field(USER_INPUT_STATUS, true);
    QVCopy_Show_Cursor(1, 0);
    if (pending) InputTimer = 1;
}

void delete_char() {
    // The pending letter is committed first, so that it counts as the character before the cursor
    // and is the one removed.
    commit_pending();
    if (Enter_Count <= 0) return;
    SongData* e = QVCopy_Current_Entry();
    char* f = text_field(e);
    // Measured before the cursor moves: 2 for a two-byte character, else 1, so that a character is
    // removed whole.
    const int size = QVCopy_Check_Clean_Word();
    QVCopy_Show_Cursor(0, 0);
    for (int i = 0; i < size && Enter_Count > 0; ++i) {
        Enter_Count = Enter_Count - 1;
        f[Enter_Count] = 0;
    }
    Record_Detail_Restore_OSD(195, USER_INPUT_STATUS == 2 ? 145 : 184, 340, 36);
    draw_field(USER_INPUT_STATUS, true);
    QVCopy_Show_Cursor(1, 0);
}

void text_key(uint8_t key) {
    const int mode = INPUTMODE_SELECT_STATUS;
    if (key == KEY_DELETE) {
        delete_char();
        return;
    }
    if (mode == 1 || mode == 2) {
        if (key < '2' || key > '9') return;
        // A different key settles the previous letter and moves on; the same key goes on cycling
        // at the same place.
        if (InputTimer != 0 && key != OrgInput) commit_pending();
        if (key != OrgInput) NStep = 0;
        char c = QVABC_Input(uint8_t(key));
        OrgInput = key;
        // Mode 2 is mode 1 in lower case: 'A' (65) becomes 'a' (97).
        if (mode == 2 && c >= 'A' && c <= 'Z') c = char(c + 32);
        put_byte(c, true);
    } else if (mode == 3) {
        if (key >= '0' && key <= '9') put_byte(char(key), false);
    } else if (mode == 4) {
        if (key != KEY_VOCAL) return;
        // Runs through the indices 0 to 16 and back to 0; starting from 16, the first press shows
        // symbol 0.
        symbol_count = symbol_count >= 16 ? 0 : symbol_count + 1;
        put_byte(RECORD_SYMBOL[symbol_count], true);
    }
}

void enter_text_field(int field) {
    SongData* e = QVCopy_Current_Entry();
    focus(field);
    // The cursor goes behind the existing text, so typing continues it. The two fields have
    // different widths.
    Enter_Count = field == 2 ? field_len(e->name, 20) : field_len(e->singer, 10);
    QVCopy_Show_Cursor(1, 0);
}

void leave_text_field(int to) {
    // The commit must come before the focus change, because limit() depends on the field being
    // left and the hint for a text field clears the timer.
    commit_pending();
    QVCopy_Show_Cursor(0, 0);
    focus(to);
}

}  // namespace

// A page outside the table falls back to entry 0, so callers get a valid pointer and do not test
// it.
SongData* QVCopy_Current_Entry() {
    int i = songinfo_page;
    if (i < 0 || i >= COPYDATA_SIZE) i = 0;
    return &COPYDATA[i];
}

// Drops a half-typed letter or syllable and closes the word list (sel_word = 0). Runs on entering
// a text field and after a word has been chosen.
void QVCopy_Init_Input_Val() {
    roman_sec = -1;
    OrgInput = 0;
    NStep = 0;
    sel_word = 0;
    select_word = 0;
    InputTimer = 0;
    QVRoman_Initial();
}

void QVCopy_Get_SongNo() {
    // The numbers a run can reach: one past every record and every entry from
    // the first candidate on. One catalogue scan marks those taken.
    constexpr long kFirst = 500000;
    // Each step of the search passes a taken number or hands one out, so it can advance at most by
    // the number of songs plus entries; a table of this size covers that.
    const long reach = long(g_TotalSong) + COPYDATA_SIZE + 1;
    std::vector<uint8_t> taken(size_t(reach), 0);
    for (int i = 0; i < g_TotalSong; ++i) {
        const char* n = g_SongData[i].number;
        // Only "00" and a digit from '5' on can lie in reach of the first candidate.
        if (n[0] != '0' || n[1] != '0' || n[2] < '5' || n[2] > '9') continue;
        long v = 0;
        bool digits = true;
        // The value is built from the last six digits: "00500007" gives 500007 and marks index 7.
        // The test of the third digit above keeps the offset from going negative, and a non-digit
        // discards the record.
        for (int k = 2; k < 8 && digits; ++k) {
            digits = n[k] >= '0' && n[k] <= '9';
            v = v * 10 + (n[k] - '0');
        }
        if (digits && v - kFirst < reach) taken[size_t(v - kFirst)] = true;
    }
    char candidate[8];
    memcpy(candidate, kLow, 8);
    long at = 0;  // the candidate's offset from the first, while it stays in reach
    // copy_icount is the index of the last entry, not a count, hence the <=.
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) {
        if (COPYDATA[i].crlf[0] != 'A') continue;
        // With 500000 and 500002 taken, three marked entries get 500001, 500003 and 500004.
        // Stepping on after each assignment keeps two entries from sharing a number.
        while (at < reach ? taken[size_t(at)] != 0 : in_catalogue(candidate)) {
            increase(candidate);
            ++at;
        }
        memcpy(COPYDATA[i].number, candidate, 8);
        increase(candidate);
        ++at;
    }
}

void QVCopy_FastRecord_Message() {
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/fast_record.pd");
    int marks = 0;
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) marks += COPYDATA[i].crlf[0] == 'A';
    char text[32];
    snprintf(text, sizeof text, "%d", marks);
    // Two digits start 16 pixels, one character, further left.
    show_str32(uint16_t(marks >= 10 ? 344 : 360), 164, kWhite, kBlack, text);
    snprintf(text, sizeof text, "%8lld", (long long)copy_disc_now_hd_size);
    show_str32(282, 363, kWhite, kBlack, text);
    show_str32(188, 55, kWhite, kBlack, QVCopy_Kind_Text());
    songinfo_page = 0;
    songinfo_tpage = 0;
    songinfo_copysong = 0;
    // Has to run before the loop below, which copies each number into the name.
    QVCopy_Get_SongNo();
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) {
        SongData& e = COPYDATA[i];
        memset(e.name, 0, sizeof e.name);
        // The number stands in as the name. The field was cleared first, so the rest of it is
        // zero.
        memcpy(e.name, e.number, 8);
        e.mode = CD_Flag == 2 ? '6' : '1';
        e.language = 1;
        memset(e.singer, 0, sizeof e.singer);
        e.singer_category = 0;
        memset(e.singer_spelling, 0, sizeof e.singer_spelling);
        e.word_count = 1;
        e.singer_kind = 'O';
        e.dance = e.song_type = 0;
        memset(e.song_spelling, 0, 5);
        memset(e.background, 0, 3);
        e.private_volume = 0;
        e.flag = 0;
    }
}

// Gives 0 for a free number, 1 when the catalogue has it, 2 when it is incomplete or out of range
// and 3 when another marked entry uses it. The length is taken from Enter_Count, not from the
// field, so callers set it to 8 first.
int QVCopy_Check_SongNo() {
    const SongData* e = QVCopy_Current_Entry();
    if (in_catalogue(e->number)) return 1;
    int n = Enter_Count;
    if (n > 8) n = 8;
    if (n < 8) return 2;  // only whole numbers name a song
    if (memcmp(e->number, kLow, size_t(n)) < 0 || memcmp(e->number, kHigh, size_t(n)) > 0) return 2;
    for (int i = 0; i <= copy_icount && i < COPYDATA_SIZE; ++i) {
        // The entry itself is skipped, as it would match its own number; unmarked entries hold no
        // claim on one.
        if (&COPYDATA[i] == e || COPYDATA[i].crlf[0] != 'A') continue;
        if (memcmp(COPYDATA[i].number, e->number, size_t(n)) == 0) return 3;
    }
    return 0;
}

void QVCopy_Reset_Record_Data(int force) {
    SongData* e = QVCopy_Current_Entry();
    // Unless forced, an entry with at least four digits is left as it is.
    if (!force && field_len(e->number, 8) >= 4) return;
    memset(e->number, 0, 8);
    memset(e->name, 0, sizeof e->name);
    e->mode = CD_Flag == 2 ? '6' : '1';
    e->language = 1;
    e->word_count = 1;
    e->singer_kind = 0;
    memset(e->singer, 0, sizeof e->singer);
    e->singer_category = 0;
    memset(e->singer_spelling, 0, sizeof e->singer_spelling);
    e->dance = e->song_type = 0;
    memset(e->song_spelling, 0, sizeof e->song_spelling);
    memset(e->background, 0, 3);
    e->private_volume = 0;
    e->flag = 0;
    // Takes the entry out of the import: numbering, counting and the step to the next page look
    // for 'A'.
    e->crlf[0] = 'B';
}

int QVCopy_Check_SongNo_Data() {
    SongData* e = QVCopy_Current_Entry();
    const int typed = field_len(e->number, 8);
    if (USER_INPUT_STATUS == 0 && typed == 8) {
        const int saved = Enter_Count;
        // The check reads the length from the cursor, which is lent the full 8 and then restored.
        Enter_Count = 8;
        const int r = QVCopy_Check_SongNo();
        Enter_Count = saved;
        if (r != 0) {
            refusal(r);
            return 0;
        }
    } else if (typed >= 4 && typed < 8) {
        // A part of a number names no song: refused like one out of range.
        refusal(2);
        return 0;
    }
    // Reached with a complete number, whose entry is kept, or with fewer than four digits, whose
    // entry is cleared and unmarked. The result 1 means the number raised no refusal.
    QVCopy_Reset_Record_Data(0);
    return 1;
}

// Each two-byte character is a word of its own, and a run of single bytes up to a space is one:
// "MY WAY" gives 2, two double-byte characters followed by "DJ" give 3. Enter_Count must hold the
// length of the name.
int QVCopy_Calculate_Cnt() {
    const SongData* e = QVCopy_Current_Entry();
    int n = Enter_Count;
    if (n > 20) n = 20;
    int words = 0;
    bool in_run = false;
    for (int i = 0; i < n; ++i) {
        const uint8_t c = uint8_t(e->name[i]);
        if (c >= 0x80 && i + 1 < n) {
            ++words;
            ++i;
            in_run = false;
        } else if (c == ' ' || c == 0) {
            in_run = false;
        } else if (!in_run) {
            ++words;
            in_run = true;
        }
    }
    // An empty name still counts as one word, and the count stops at 10.
    if (words < 1) words = 1;
    if (words > 10) words = 10;
    return words;
}

int QVCopy_Check_Clean_Word() {
    const SongData* e = QVCopy_Current_Entry();
    const char* f = USER_INPUT_STATUS == 3 ? e->singer : e->name;
    // Walks from the start, because a second byte cannot be told from a first one by looking
    // backwards. Returns the size of the character before the cursor, or 1 when there is none.
    int i = 0, last = 1;
    while (i < Enter_Count) {
        last = uint8_t(f[i]) >= 0x80 && i + 1 < Enter_Count ? 2 : 1;
        i += last;
    }
    return last;
}

void QVCopy_Show_Input_Full_Msg() { message_box(317, 382, 465, 420, Add_Song[71], 148, 38); }

void QVCopy_Show_Chinese_Input() {
    Record_Detail_Restore_OSD(216, 385, 112, 36);
    char text[8] = {0};
    // At most six letters are copied into the zeroed buffer, so the text stays terminated with a
    // pending letter added.
    memcpy(text, eng_input, eng_input_count > 6 ? 6 : eng_input_count);
    // A pending letter shows too.
    if (InputTimer != 0 && eng_input_count < 6) text[eng_input_count] = eng_input[eng_input_count];
    show_str32(221, 385, kWhite, kBlack, text);
}

void Proc_DetailRecord_Show_Input(int focused) {
    const SongData* e = QVCopy_Current_Entry();
    const uint32_t ink = focused ? kYellow : kWhite;
    char text[40];
    switch (USER_INPUT_STATUS) {
        case 0:
            Record_Detail_Restore_OSD(195, 115, 160, 36);
            // The precision stops at the width of the field, since a full number, name or singer
            // has no terminator.
            snprintf(text, sizeof text, "%.8s", e->number);
            show_str32(195, 115, ink, kBlack, text);
            return;
        case 1: {
            Record_Detail_Restore_OSD(470, 115, 140, 36);
            // Turns the stored letter into an index of the tone table; 'O' and 'X' share one. With
            // no letter set, the area has been cleared and stays blank.
            const int t = e->singer_kind == 'M' ? 0 : e->singer_kind == 'F' ? 1 : e->singer_kind == 'O' || e->singer_kind == 'X' ? 2
                          : e->singer_kind == 'G' ? 3 : -1;
            if (t < 0) return;
            menu_text(Record_TONE[t], 12, text);
            show_str32(470, 115, ink, kBlack, text);
            return;
        }
        case 2:
            Record_Detail_Restore_OSD(195, 145, 340, 36);
            snprintf(text, sizeof text, "%.20s", e->name);
            show_str32(195, 145, ink, kBlack, text);
            return;
        case 3:
            Record_Detail_Restore_OSD(195, 184, 180, 36);
            snprintf(text, sizeof text, "%.10s", e->singer);
            show_str32(195, 184, ink, kBlack, text);
            return;
        default: break;
    }
    // Fields 4 to 7 differ only in value, position, menu and text length, so the switch collects
    // these and the drawing below is shared.
    int v = 0, x = 195, y = 215, bytes = 4;
    const char* entry = nullptr;
    switch (USER_INPUT_STATUS) {
        case 4:
            v = e->language;
            entry = v >= 1 && v <= 12 ? LangMenu[v - 1] : nullptr;
            bytes = v == 8 ? 6 : 4;
            break;
        case 5:
            v = e->singer_category, x = 470;
            entry = v >= 1 && v <= 7 ? SingerMenu[v - 1] : nullptr;
            bytes = v == 7 ? 4 : 6;
            break;
        case 6:
            v = e->dance, y = 250, bytes = 6;
            entry = v >= 1 && v <= 8 ? DanceMenu[v - 1] : nullptr;
            break;
        case 7:
            v = e->song_type, x = 470, y = 250;
            entry = v >= 1 && v <= 9 ? SongTypeMenu[v - 1] : nullptr;
            break;
        default: return;
    }
    Record_Detail_Restore_OSD(x, y, 140, 36);
    // Zero or a value outside the menu shows one common text instead of reading past the table.
    if (v == 0 || !entry) snprintf(text, sizeof text, "%s", Add_Song[34] ? Add_Song[34] : "");
    else menu_text(entry, bytes, text);
    show_str32(uint16_t(x), uint16_t(y), ink, kBlack, text);
}

void QVCopy_DetailRecord_Show_Input_Message() {
    Record_Detail_Restore_OSD(115, 280, 430, 145);
    const int f = USER_INPUT_STATUS;
    // Message index by field, from 0 (number) to 8 (the closing question after the last field).
    static const int kHint[] = {53, 55, 56, 59, 60, 61, 62, 63, 65};
    if (f >= 0 && f <= 8) show_str32(115, 280, kGreen, kBlack, Add_Song[kHint[f]]);
    if (f == 0) show_str32(115, 315, kYellow, kBlack, Add_Song[54]);
    if (f == 1) {
        const bool en = g_SetupData.Language == '2';
        // The tone texts are spaced wider when the language setting is '2'.
        const int xs[3] = {115, en ? 247 : 221, en ? 379 : 327};
        for (int i = 0; i < 3; ++i) show_str32(uint16_t(xs[i]), 315, kWhite, kBlack, Record_TONE[i]);
    }
    if (f == 8) show_str32(115, 315, kWhite, kBlack, Add_Song[66]);
    if (f == 2 || f == 3) {
        // Each entry into a text field starts without a pending letter or an open word list.
        QVCopy_Init_Input_Val();
        show_str32(115, 385, kWhite, kBlack, RECORD_INPUT[INPUTMODE_SELECT_STATUS % 5]);
        if (INPUTMODE_SELECT_STATUS == 4) symbol_count = 16;
    }
}

void QVCopy_DetailRecord_List(int first) {
    QVShowPictureInTv("/mnt/net1/vod_tarn/record/detail_input.pd");
    if (first) {
        // The background is saved while no field is drawn on it yet, so that it can be restored
        // clean under changing text.
        Record_Review_Org_Save_OSD(115, 110, 510, 315);
        if (USER_INPUT_STATUS == 0) QVCopy_Get_SongNo();
    }
    SongData* e = QVCopy_Current_Entry();
    const int saved = USER_INPUT_STATUS;
    // An entry not marked for import shows no number, tone, name or singer.
    for (int f = e->crlf[0] == 'A' ? 0 : 4; f <= 7; ++f) draw_field(f, f == saved);
    QVCopy_DetailRecord_Show_Input_Message();
    char text[32];
    snprintf(text, sizeof text, "%s%d", record_active_page + 1 < 10 ? "0" : "", record_active_page + 1);
    show_str32(120, 52, kWhite, kBlack, text);
    snprintf(text, sizeof text, "%s%d", record_all_page < 10 ? "0" : "", int(record_all_page));
    show_str32(210, 52, kWhite, kBlack, text);
    const int index = int(e - COPYDATA);
    snprintf(text, sizeof text, "%lld", index < 300 ? cdfsize[index] / (1024 * 1024) : 0LL);
    // Right-aligned to x = 379 at 16 pixels a digit: "700" starts at 331.
    show_str32(uint16_t(379 - 16 * int(strlen(text))), 52, kWhite, kBlack, text);
    Enter_Count = e->crlf[0] == 'A' ? field_len(e->number, 8) : 0;
}

// Returns 0 when the key was used here and 1 when the caller should treat it as an ordinary key,
// as when no syllable is being typed.
int Proc_DetailRecord_Chinese_Input(uint8_t key) {
    if (!roman_flag || !g_ROMAN_FILE) return 1;
    // While sel_word is set the word list is open, and keys page through it or pick from it.
    if (sel_word) {
        if (key == KEY_RIGHT || key == KEY_PAGE_UP) {
            if (roman_word_nowpage + 1 < roman_word_page) Chinese_Roman_Page(++roman_word_nowpage);
            return 0;
        }
        if (key == KEY_PAGE_DOWN || key == KEY_LEFT) {
            if (roman_word_nowpage > 0) Chinese_Roman_Page(--roman_word_nowpage);
            return 0;
        }
        if (key >= '1' && key <= '8' && key - '0' <= select_word) {
            // The index counts over all pages: digit 1 on page 2 (counted from 0) is word 2 *
            // ROMAN_PAGE_WORDS.
            const int pick = roman_word_nowpage * ROMAN_PAGE_WORDS + (key - '1');
            SongData* e = QVCopy_Current_Entry();
            char* f = text_field(e);
            // A word takes two bytes, so the cursor may be at most 2 below the width: 18 of 20 or
            // 8 of 10.
            const int room = USER_INPUT_STATUS == 2 ? 18 : 8;
            if (Enter_Count > room) {
                QVCopy_Show_Input_Full_Msg();
                return 0;
            }
            QVCopy_Show_Cursor(0, 0);
            memcpy(f + Enter_Count, roman_word_temp[pick], 2);
            Enter_Count = Enter_Count + 2;
            draw_field(USER_INPUT_STATUS, true);
            // Also closes the list; the two restores after it remove the words and the typed
            // syllable from the screen.
            QVCopy_Init_Input_Val();
            Record_Detail_Restore_OSD(115, 315, 416, 70);
            Record_Detail_Restore_OSD(216, 385, 112, 36);
            QVCopy_Show_Cursor(1, 0);
            return 0;
        }
        if (key == KEY_DELETE) {
            // Closes the list and goes on below, where the same key press also removes the last
            // letter of the syllable.
            sel_word = 0;
            Record_Detail_Restore_OSD(115, 315, 416, 70);
        } else {
            return 0;
        }
    }
    if (key >= '2' && key <= '9') {
        if (InputTimer != 0 && key != OrgInput) {
            // Another key fixes the pending letter by counting it; the new letter then goes into
            // the next place.
            InputTimer = 0;
            roman_sec = -1;
            if (eng_input_count < 6) ++eng_input_count;
            OrgInput = 0;
            NStep = 0;
        }
        if (key != OrgInput) NStep = 0;
        char c = QVABC_Input(key);
        OrgInput = key;
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
        // A syllable has six letters at most. Once full, a further letter replaces the sixth.
        const int at = eng_input_count >= 6 ? 5 : eng_input_count;
        if (eng_input_count >= 6) eng_input_count = 5;
        eng_input[at] = c;
        eng_input[at + 1] = 0;
        InputTimer = 1;
        roman_sec = 1;
        QVCopy_Show_Chinese_Input();
        return 0;
    }
    if (key == KEY_ENTER && (eng_input_count > 0 || InputTimer != 0)) {
        if (InputTimer != 0) {
            InputTimer = 0;
            roman_sec = -1;
            if (eng_input_count < 6) ++eng_input_count;
        }
        char syllable[8] = {0};
        memcpy(syllable, eng_input, eng_input_count);
        // A non-zero result means no word was found; the letters stay, so they can be corrected.
        if (QVRoman_find_word(syllable) != 0) {
            message_box(337, 382, 485, 420, Add_Song[70], 148, 38);
            return 0;
        }
        sel_word = 1;
        // Rounded up, so a single word beyond a full page opens another page.
        roman_word_page = (roman_word_total + ROMAN_PAGE_WORDS - 1) / ROMAN_PAGE_WORDS;
        roman_word_nowpage = 0;
        Chinese_Roman_Page(0);
        return 0;
    }
    if (key == KEY_DELETE && (eng_input_count > 0 || InputTimer != 0)) {
        // A pending letter is not yet in the count, so clearing the timer is enough to drop it;
        // otherwise the last counted letter goes. With neither, the key falls through and deletes
        // from the field itself.
        if (InputTimer != 0) InputTimer = 0;
        else eng_input_count = uint8_t(eng_input_count - 1);
        roman_sec = -1;
        eng_input[eng_input_count] = 0;
        OrgInput = 0;
        NStep = 0;
        QVCopy_Show_Chinese_Input();
        return 0;
    }
    return 1;
}

void Proc_DetailRecord_IR(uint8_t key) {
    SongData* e = QVCopy_Current_Entry();
    const bool next = key == KEY_ENTER || key == KEY_DOWN;
    switch (USER_INPUT_STATUS) {
        case 0:
            if (key >= '0' && key <= '9') {
                const int n = field_len(e->number, 8);
                if (n >= 8) return;
                // The digit goes behind the existing ones. The length is measured in the field
                // each time, so it does not depend on the cursor.
                e->number[n] = char(key);
                Enter_Count = n + 1;
                draw_field(0, true);
            } else if (key == KEY_DELETE) {
                const int n = field_len(e->number, 8);
                if (n == 0) return;
                e->number[n - 1] = 0;
                Enter_Count = n - 1;
                draw_field(0, true);
            } else if (next) {
                const int n = field_len(e->number, 8);
                if (n < 8) {
                    // Fewer than 8 digits name no song.
                    if (n > 0) refusal(2);
                    return;
                }
                Enter_Count = 8;
                const int r = QVCopy_Check_SongNo();
                if (r != 0) {
                    refusal(r);
                    return;
                }
                // The entry joins the import only here, after its number has passed every check.
                e->crlf[0] = 'A';
                focus(1);
            }
            return;
        case 1:
            if (key == '1' || key == '2' || key == '3') {
                e->singer_kind = key == '1' ? 'M' : key == '2' ? 'F' : 'O';
                draw_field(1, true);
            } else if (next) {
                // The tone must be chosen before going on to the name, though moving up is still
                // allowed.
                if (!e->singer_kind) {
                    message_box(313, 277, 503, 314, Add_Song[69], 190, 37);
                    return;
                }
                enter_text_field(2);
            } else if (key == KEY_UP) {
                focus(0);
                // Set after the focus change, because the cursor still held the position of
                // another field.
                Enter_Count = field_len(e->number, 8);
            }
            return;
        case 2:
        case 3: {
            if (INPUTMODE_SELECT_STATUS == 0 && Proc_DetailRecord_Chinese_Input(key) == 0) return;
            // With the word list open, the ordinary handling of keys is shut off, so Enter or Up
            // cannot leave the field.
            if (sel_word) return;
            if (next) {
                const int field = USER_INPUT_STATUS;
                commit_pending();
                if (field == 2) {
                    // The word count reads up to the cursor, so the cursor is first put behind the
                    // whole name.
                    Enter_Count = field_len(e->name, 20);
                    e->word_count = char(QVCopy_Calculate_Cnt());
                    leave_text_field(3);
                    // The new length is set only after the name field has been left, because
                    // leaving it hides the cursor at its old position.
                    Enter_Count = field_len(e->singer, 10);
                    QVCopy_Show_Cursor(1, 0);
                } else {
                    leave_text_field(4);
                }
            } else if (key == KEY_UP) {
                const int field = USER_INPUT_STATUS;
                leave_text_field(field - 1);
                // Going up from the singer enters the name, another text field, and needs its
                // cursor; going up from the name reaches the tone, which has none.
                if (field == 3) {
                    Enter_Count = field_len(e->name, 20);
                    QVCopy_Show_Cursor(1, 0);
                }
            } else {
                text_key(key);
            }
            return;
        }
        case 4:
        case 5:
        case 6:
        case 7: {
            const int f = USER_INPUT_STATUS;
            char* v = f == 4 ? &e->language : f == 5 ? &e->singer_category : f == 6 ? &e->dance : &e->song_type;
            // Language has no empty value and runs from 1 to 12; the others start at 0 for "none".
            // Both directions wrap: language 12 goes right to 1, dance 0 goes left to 8.
            const int lo = f == 4 ? 1 : 0, hi = f == 4 ? 12 : f == 5 ? 7 : f == 6 ? 8 : 9;
            if (key == KEY_RIGHT) {
                *v = char(*v >= hi ? lo : *v + 1);
                draw_field(f, true);
            } else if (key == KEY_LEFT) {
                *v = char(*v <= lo ? hi : *v - 1);
                draw_field(f, true);
            } else if (key == KEY_UP) {
                // The singer is a text field and needs its cursor set up; the other fields need
                // only the focus.
                if (f == 4) enter_text_field(3);
                else focus(f - 1);
            } else if (next) {
                if (f < 7) {
                    focus(f + 1);
                    return;
                }
                // Finds the next entry marked for import after the current page, or -1, so that
                // unmarked entries are passed over.
                const int later = [&] {
                    for (int i = songinfo_page + 1; i <= copy_icount && i < COPYDATA_SIZE; ++i)
                        if (COPYDATA[i].crlf[0] == 'A') return i;
                    return -1;
                }();
                if (record_active_page < record_all_page - 1 && later >= 0) {
                    record_active_page = record_active_page + 1;
                    songinfo_page = later;
                    // Set directly, without focus(), since the whole page is redrawn for the new
                    // entry. The argument 0 keeps the saved background and the numbers already
                    // given.
                    USER_INPUT_STATUS = 0;
                    QVCopy_DetailRecord_List(0);
                } else {
                    // After the last page, or when no marked entry follows, the focus goes to the
                    // closing question.
                    focus(8);
                }
            }
            return;
        }
        case 8:
            if (key == KEY_UP) focus(7);
            return;
        default: return;
    }
}
