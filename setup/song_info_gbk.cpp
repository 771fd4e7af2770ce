// The song information editor: page 51 takes a song number; page 816 shows
// the song's data on three sub-pages, choice fields changed with Left and
// Right, text fields typed with the setup text entry; Next saves the record
// in the catalogue and in every list file holding it. Compiled to GBK.
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "catalogue/roman_input.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/screen_3th.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/singer_list.h"
#include "setup/song_info.h"
#include "setup/text_entry.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

using namespace setuposd;

// Lets the user find a song by number and edit its catalogue record. Page 51 gathers the digits;
// once Find_SongExist accepts them, Copy_SongInfo splits g_Setup_SongData into text buffers and
// Show_Extracted_SongInfo draws page 816. From then on choice fields are changed directly in the
// record bytes, text fields in their buffers, and the volume in TVSetup_PrivateVolume.
// sub_menu_nowpage and SetupIChoiceCount name the focused field for drawing, typing and keys
// alike. Save_SongInfo joins the three sources into g_SongData under the mutex, then passes old
// and new copies to Song_Info_Write_Lists.
char Song_Info_SongNo[9];
char Song_Info_SingerWord[6];
char Song_Info_SongWord[11];

namespace {

// Offsets in the 68-byte record.
constexpr int kMode = 8, kLanguage = 9, kName = 10, kSinger = 30, kArea = 40, kSingerWord = 41, kWords = 46,
              kTone = 47, kDance = 48, kType = 49, kSongWord = 50, kVolume = 63;

// The working copy as raw bytes, indexed with the offsets above. Changes here stay out of
// g_SongData until Save_SongInfo copies them over.
uint8_t* rec() { return g_Setup_SongData; }

const char kModeCycle[] = "123456789abcde";  // Right steps through these
// Left steps back through this longer table, so codes f to j, which Right does not reach, can
// still be left: Left on 'h' gives 'g', while Right on 'h' gives '1'.
const char kModeTable[] = "123456789abcdefghij";
// The order is also the index into LangMenu: 'E' is at 6, '8' at 7 and '7' at 8. Reordering the
// string would change the names shown as well as the steps.
const char kLanguageCycle[] = "123456E87AB";

// Items count from 1, in step with SetupIChoiceCount.
int items_of(int sub) { return sub == 3 ? 3 : 5; }
// The first row lies at 105 on sub-pages 1 and 2 and at 125 on sub-page 3, as items start at 1.
int row_y(int sub, int item) { return sub == 3 ? 85 + 40 * item : 65 + 40 * item; }
int value_x(int sub, int item) {
    if (sub == 2) return g_SetupData.Language == '2' && item >= 4 ? 330 : 230;
    return 165;
}

// A text field of page 816 (sub-page, item), or null.
struct TextField {
    // Points into a global buffer, so typing changes the text that Save_SongInfo later reads.
    char* text;
    // Bytes without the closing NUL; the buffer must have room for len + 1.
    int len;
};
// A null text marks a choice field or the song number. Callers test it to decide between typing
// and stepping.
TextField text_field(int sub, int item) {
    if (sub == 1 && item == 4) return {Song_Info_Singer, 10};
    if (sub == 1 && item == 5) return {Song_Info_SongName, 20};
    if (sub == 2 && item == 4) return {Song_Info_SingerWord, 5};
    if (sub == 2 && item == 5) return {Song_Info_SongWord, 10};
    return {nullptr, 0};
}

// Drops the two leading bytes of a menu entry; entries of two bytes or fewer come back whole.
const char* skip_number(const char* t) { return t && strlen(t) > 2 ? t + 2 : t; }

// Counts bytes, not characters: in GBK a limit of 4 keeps two Chinese characters, and an odd limit
// could cut one in half.
std::string first_bytes(const char* t, size_t n) { return t ? std::string(t).substr(0, n) : std::string(); }

std::string mode_text(char code) {
    // The table holds pairs, code at 2 * i and text at 2 * i + 1, for the 19 codes of kModeTable.
    // Pairs with a null code are passed over.
    for (int i = 0; i < 19; ++i)
        if (TypeMessage[2 * i] && TypeMessage[2 * i][0] == code) return TypeMessage[2 * i + 1] ? TypeMessage[2 * i + 1] : "";
    return "";
}

std::string language_text(char code) {
    const char* p = strchr(kLanguageCycle, code);
    // A code outside the cycle takes entry 11, the one after the eleven known languages.
    const int i = code && p ? int(p - kLanguageCycle) : 11;
    return first_bytes(skip_number(LangMenu[i]), 4);
}

std::string none_text() { return first_bytes(No_SongFindMsg[0], 2); }

// Rounds for display only: 63 shows as 60, and 255 (no private volume) as 100.
// TVSetup_PrivateVolume keeps its own value until Left or Right is pressed.
int shown_volume() {
    const int v = TVSetup_PrivateVolume;
    return v == 255 ? 100 : v - v % 5;
}

// The text of a field's value.
std::string value_text(int sub, int item) {
    const uint8_t* r = rec();
    // Text fields are answered first, from their buffers, because the record bytes still hold the
    // text as it was before editing.
    if (TextField f = text_field(sub, item); f.text) return f.text;
    if (sub == 1) {
        if (item == 1) return Song_Info_SongNo;
        if (item == 2) return mode_text(char(r[kMode]));
        if (item == 3) {
            const char a = char(r[kArea]);
            // Codes outside '1' to '7', such as the 'A' set by change_choice, show the first
            // set_manvoice text instead of a SingerMenu entry.
            return a >= '1' && a <= '7' ? first_bytes(SingerMenu[a - '1'], 9) : (set_manvoice[0] ? set_manvoice[0] : "");
        }
    }
    if (sub == 2) {
        if (item == 1) return language_text(char(r[kLanguage]));
        if (item == 2) {
            const char t = char(r[kTone]);
            // Any code but 'M' and 'F' shows the third text, matching change_choice, which treats
            // such codes as 'O'.
            return first_bytes(msg[t == 'M' ? 3 : t == 'F' ? 4 : 5], 4);
        }
        if (item == 3) {
            const char w = char(r[kWords]);
            return w >= '1' && w <= '9' ? skip_number(ChineseMenu[w - '1']) : "";
        }
    }
    if (sub == 3) {
        if (item == 1) {
            const char d = char(r[kDance]);
            return d >= '1' && d <= '8' ? skip_number(DanceMenu[d - '1']) : none_text();
        }
        if (item == 2) {
            const char t = char(r[kType]);
            return t >= '1' && t <= '9' ? skip_number(SongTypeMenu[t - '1']) : none_text();
        }
        return std::to_string(shown_volume());
    }
    return "";
}

void draw_value(int sub, int item, bool focus) {
    const int x = value_x(sub, item), y = row_y(sub, item);
    const std::string t = value_text(sub, item);
    // Row 1 stops short of the page number.
    const int w = (item == 1 && sub < 3 ? 470 : 635) - x;
    // Clears the rest of the row, not just the new text's width, so nothing of a longer earlier
    // value stays behind.
    TV_FillSurface(x, y, w, 35, kPanel);
    // The minimum of 16 keeps the focus visible on an empty field.
    if (focus) TV_FillSurface(x, y, std::max(16, Width32(t.c_str())), 35, kYellow);
    Text32(x, y, kBlue, kWhite, t.c_str());
}

void field_cursor(bool on) {
    TextField f = text_field(sub_menu_nowpage, SetupIChoiceCount);
    if (!f.text) return;
    const int p = TVSetup_NInputPoint;
    // The input point may equal len when the field is full. The cursor then stays on the last
    // cell: with len 5 and p 5 it is drawn at cell 4.
    const int cell = p >= f.len ? f.len - 1 : p;
    // Switching off paints in the yellow of the focused field. Each cell is one byte, 16 pixels
    // wide, so a two-byte character spans two cells.
    QVCursor(value_x(sub_menu_nowpage, SetupIChoiceCount) + 16 * cell, row_y(sub_menu_nowpage, SetupIChoiceCount),
             on ? kRed : kYellow);
}

void focus(int item) {
    const int sub = sub_menu_nowpage;
    // The old field must be redrawn before SetupIChoiceCount changes, or its yellow ground would
    // stay.
    draw_value(sub, SetupIChoiceCount, false);
    SetupIChoiceCount = item;
    draw_value(sub, item, true);
    TextField f = text_field(sub, item);
    // Text entry starts behind the existing text; a choice field opens it at 0.
    Setup_Text_Open(f.text ? int(strnlen(f.text, size_t(f.len))) : 0);
    if (sub == 2 && f.text) TVSeup_SpareInputChange_Flag = kMethodLower;
    // Reset on every focus change, so the flag speaks of the field now in focus and not of the
    // whole record.
    Modified_ContentFlag = 0;
    if (f.text) field_cursor(true);
}

// Copies a record text up to a double blank (or a blank before a NUL), a
// two-byte character whole.
void copy_text(char* out, const uint8_t* in, int len, bool stop_at_blank) {
    // Zeroes len + 1 bytes, so the result is terminated even when all len bytes are used.
    // type_sub2 relies on these zeros, as it writes no NUL itself.
    memset(out, 0, size_t(len) + 1);
    int n = 0;
    for (int i = 0; i < len;) {
        const char c = char(in[i]);
        if (!c) break;
        // A single blank inside the text is kept: "AB CD" followed by blanks gives "AB CD". With
        // stop_at_blank the copy ends at the first blank, giving "AB".
        if (c == ' ' && (stop_at_blank || i + 1 >= len || in[i + 1] == ' ' || in[i + 1] == 0)) break;
        // The second byte is taken untested, so the pair is never split. A lead byte in the last
        // position has no partner and is copied alone.
        if ((uint8_t(c) & 0x80) && i + 1 < len) {
            out[n++] = c;
            out[n++] = char(in[i + 1]);
            i += 2;
        } else {
            out[n++] = c;
            ++i;
        }
    }
}

// The inverse of copy_text: record fields have a fixed width, are filled with blanks and carry no
// NUL. Text longer than len is cut.
void pad(uint8_t* to, const char* text, int len) {
    const size_t n = strnlen(text, size_t(len));
    memset(to, ' ', size_t(len));
    memcpy(to, text, n);
}

// Steps through a string of codes and wraps at both ends. N counts the closing NUL, hence the
// minus one.
template <size_t N>
char step_in(const char (&cycle)[N], char now, bool right) {
    const int n = int(N) - 1;
    const char* p = strchr(cycle, now);
    // A zero code must be kept from strchr, which would match the terminator. The start of -1 or 0
    // makes an unknown code enter at the first entry going right and at the last going left.
    int i = now && p ? int(p - cycle) : (right ? -1 : 0);
    i = right ? (i + 1) % n : (i - 1 + n) % n;
    return cycle[i];
}

void change_choice(bool right) {
    const int sub = sub_menu_nowpage, item = SetupIChoiceCount;
    uint8_t* r = rec();
    // Cycles first to last, then none, then first again. For the area, Right takes '7' to 'A' and
    // then to '1'. This works because none lies outside the range, and so does any unknown code,
    // which enters at the near end.
    auto ranged = [&](int at, char first, char last, char none) {
        const char c = char(r[at]);
        const bool in = c >= first && c <= last;
        if (right) r[at] = uint8_t(!in ? first : c == last ? none : c + 1);
        else r[at] = uint8_t(!in ? last : c == first ? none : c - 1);
    };
    if (sub == 1 && item == 2) {
        const char c = char(r[kMode]);
        if (right) {
            const char* p = c ? strchr(kModeCycle, c) : nullptr;
            // At 'e' the next byte is the closing NUL, so the cycle returns to '1'.
            r[kMode] = uint8_t(p && p[1] ? p[1] : '1');
        } else {
            const char* p = c ? strchr(kModeTable, c) : nullptr;
            r[kMode] = uint8_t(p && p > kModeTable ? p[-1] : 'e');
        }
    } else if (sub == 1 && item == 3) {
        ranged(kArea, '1', '7', 'A');
    } else if (sub == 2 && item == 1) {
        r[kLanguage] = uint8_t(step_in(kLanguageCycle, char(r[kLanguage]), right));
    } else if (sub == 2 && item == 2) {
        // Unknown codes count as 'O', after which Right runs M, F, O and Left runs the other way.
        const char t = char(r[kTone]) == 'M' || char(r[kTone]) == 'F' ? char(r[kTone]) : 'O';
        r[kTone] = uint8_t(right ? (t == 'M' ? 'F' : t == 'F' ? 'O' : 'M') : (t == 'M' ? 'O' : t == 'O' ? 'F' : 'M'));
    } else if (sub == 2 && item == 3) {
        const char c = char(r[kWords]);
        // Unlike the ranged fields there is no "none" step: '9' goes right to '1' and '1' goes
        // left to '9'.
        const bool in = c >= '1' && c <= '9';
        if (right) r[kWords] = uint8_t(!in || c == '9' ? '1' : c + 1);
        else r[kWords] = uint8_t(!in || c == '1' ? '9' : c - 1);
    } else if (sub == 3 && item == 1) {
        ranged(kDance, '1', '8', ' ');
    } else if (sub == 3 && item == 2) {
        ranged(kType, '1', '9', ' ');
    } else if (sub == 3 && item == 3) {
        // Starts from the rounded value, so 63 goes to 65 or 55. The limits stop the steps at 100
        // and 10.
        int v = shown_volume();
        if (right && v < 96) v += 5;
        else if (!right && v > 14) v -= 5;
        // Written even when the limit blocks the step: Right on a song without a private volume
        // turns 255 into an explicit 100.
        TVSetup_PrivateVolume = uint8_t(v);
    } else {
        return;
    }
    Modified_ContentFlag = 1;
    draw_value(sub, item, true);
}

void number_digit(uint8_t key) {
    // False means there is no number to look up yet, so nothing else happens for this key.
    if (!Setup_Number_Box_Digit(key)) return;
    if (!Find_SongExist(Enter_NO)) {
        Setup_Number_Box_Unknown();
        return;
    }
    FindSong_Flag = 1;
    // Must come before the page is shown, which draws its text fields from the buffers filled
    // here.
    Copy_SongInfo();
    Show_Extracted_SongInfo(1);
}

void move(bool down) {
    // On sub-page 1 the focus stops at item 2, since item 1 is the song number and cannot be
    // edited.
    const int sub = sub_menu_nowpage, item = SetupIChoiceCount, first = sub == 1 ? 2 : 1;
    InputTimer = 0;
    if (down) {
        if (item < items_of(sub)) focus(item + 1);
        else if (sub < 3) Show_Extracted_SongInfo(sub + 1);
    } else {
        if (item > first) focus(item - 1);
        else if (sub > 1) {
            // Showing a sub-page focuses its first field, so the jump to the last one has to
            // follow it. Up from the top of sub-page 2 thus lands on item 5 of sub-page 1.
            Show_Extracted_SongInfo(sub - 1);
            focus(items_of(sub - 1));
        }
    }
}

// Field typing: a committed character written at p, the field ending after it.
void put_char(TextField f, int p, const char* ch, int bytes) {
    for (int i = 0; i < bytes; ++i) f.text[p + i] = ch[i];
    // Whatever followed the cell is cut off. Callers must make sure that p + bytes does not exceed
    // the field's len, the index of the last byte in the buffer.
    f.text[p + bytes] = 0;
}

// Repaints the whole value and with it the cursor, so callers draw the cursor again afterwards.
void redraw_field() { draw_value(sub_menu_nowpage, SetupIChoiceCount, true); }

// A form without arguments, to be passed as the callback of Setup_Pinyin_Letter.
void hide_field_cursor() { field_cursor(false); }

void type_sub1(TextField f, uint8_t key) {
    const int m = TVSeup_SpareInputChange_Flag, L = f.len;
    int p = TVSetup_NInputPoint;
    // While candidates are on screen a key picks one of them and is not typed into the field.
    if (Choice_Font) {
        const char* w = Setup_Roman_Candidate(key);
        if (!w) return;
        // A candidate takes two bytes. With fewer than two cells left it is not inserted, but the
        // candidate list is still finished below.
        if (p <= L - 2) {
            put_char(f, p, w, 2);
            TVSetup_NInputPoint = uint16_t(p + 2);
        }
        Setup_Roman_Taken();
        Hint(nullptr);
        Modified_SingerNameFlag = 0;
        Modified_ContentFlag = 0;
        Save_File = 1;
        redraw_field();
        field_cursor(true);
        return;
    }
    if (m == kMethodPinyin) {
        Setup_Pinyin_Letter(key, hide_field_cursor);
        return;
    }
    // When a two-byte character fills the last two cells, a key typed there would overwrite half
    // of it, so it is ignored.
    if (p > L - 2 && (uint8_t(f.text[L - 2]) & 0x80)) return;
    if (m == kMethodDigits) {
        if (p >= L) return;
        const char c = char(key);
        put_char(f, p, &c, 1);
        TVSetup_NInputPoint = uint16_t(p + 1);
    } else if ((m == kMethodUpper || m == kMethodLower) && key >= '2' && key <= '9') {
        // A different key starts its letters from the beginning; the same key again goes on to its
        // next letter.
        if (key != OrgInput) NStep = 0;
        char c = QVABC_Input(key);
        if (m == kMethodLower && c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (NInput != OrgInput) {
            OrgInput = key;
            if (p < L - 1) TVSetup_NInputPoint = uint16_t(++p);
        }
        // A full field has p equal to L; the letter then replaces the last cell, leaving the
        // terminator alone.
        if (p >= L) p = L - 1;
        f.text[p] = c;
        if (int(strnlen(f.text, size_t(L))) < p + 1) f.text[p + 1] = 0;
        TimeOut_Rt[p] = c;
        InputTimer = 1;
    } else {
        return;
    }
    Modified_ContentFlag = 1;
    redraw_field();
    field_cursor(true);
}

// Sub-page 2 takes letters only, typed by repeated presses. With an empty field, 2 writes cell 0,
// another 2 replaces that letter, and 3 moves on to cell 1.
void type_sub2(TextField f, uint8_t key) {
    if (key < '2' || key > '9') return;
    int p = TVSetup_NInputPoint;
    if (p >= f.len) p = f.len - 1;
    if (key != OrgInput) {
        NStep = 0;
        // Zero means no letter is pending: the field was just opened, or next_cell has already
        // moved the cursor, and a second move would skip a cell.
        if (OrgInput != 0) {
            InputTimer = 0;
            if (p < f.len - 1) ++p;
        }
    }
    char c = QVABC_Input(key);
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    OrgInput = key;
    TVSetup_NInputPoint = uint16_t(p);
    f.text[p] = c;
    TimeOut_Rt[p] = c;
    // Marks the letter as pending until another key, a move or the time-out settles it.
    InputTimer = 1;
    Modified_ContentFlag = 1;
    redraw_field();
    field_cursor(true);
}

// Key 7 of the time-out (or the user) on a text field: the pending letter is passed.
void next_cell(TextField f) {
    // Unfinished pinyin uses this key for itself; the cursor of the field stays where it is.
    if (Setup_Pinyin_Typed()) {
        Setup_Pinyin_Next();
        return;
    }
    NInput = 0;
    // With the last key forgotten, pressing the same key again starts a new letter instead of
    // changing the one just passed.
    OrgInput = 0;
    const int p = TVSetup_NInputPoint;
    // Moves past a filled cell only, so no gap can arise, and never beyond the last cell.
    if (p < f.len - 1 && f.text[p]) {
        // field_cursor reads TVSetup_NInputPoint, so the old cursor must be wiped before the point
        // changes.
        field_cursor(false);
        TVSetup_NInputPoint = uint16_t(p + 1);
        field_cursor(true);
    }
}

}  // namespace

// Also the way back from page 816, after saving or with Return. It clears the record and the
// buffers, so edits not yet saved are dropped.
void Show_SongInfo_Menu() {
    SetupPageFlag = 51;
    SetupIChoiceCount = 1;
    memset(Song_Info_SongNo, 0, sizeof Song_Info_SongNo);
    memset(Song_Info_SingerWord, 0, sizeof Song_Info_SingerWord);
    memset(Song_Info_SongWord, 0, sizeof Song_Info_SongWord);
    memset(Song_Info_Singer, 0, sizeof Song_Info_Singer);
    memset(Song_Info_SongName, 0, sizeof Song_Info_SongName);
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    memset(g_Setup_SongData, 0, sizeof g_Setup_SongData);
    Modified_ContentFlag = 0;
    FindSong_Flag = 0;
    Panel(true);
    const char* title = Main_Setup_Menu[2];
    if (Proportional())
        Title(title, true);
    else if (title)
        show_str48(uint16_t(354 - 12 * int(strlen(title))), 85, kRed, kWhite, title + 2);
    Text48(140, 175, kBlue, kWhite, SongVolumeControlItem[0]);
    TV_FillSurface(315, 170, 200, 55, kYellow);
    Text32(160, 325, kBlue, kWhite, Input_SongNOMsg[0]);
}

// The volume is not among the fields copied: page 816 shows and changes TVSetup_PrivateVolume
// instead of byte 63.
void Copy_SongInfo() {
    const uint8_t* r = rec();
    memcpy(Song_Info_SongNo, r, 8);
    Song_Info_SongNo[8] = 0;
    copy_text(Song_Info_Singer, r + kSinger, 10, false);
    copy_text(Song_Info_SongName, r + kName, 20, false);
    // The singer word ends at its first blank; the other three texts may contain single blanks.
    copy_text(Song_Info_SingerWord, r + kSingerWord, 5, true);
    copy_text(Song_Info_SongWord, r + kSongWord, 10, false);
}

void Show_Extracted_SongInfo(int sub) {
    SetupPageFlag = 816;
    sub_menu_nowpage = uint8_t(sub);
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const int n = items_of(sub);
    for (int i = 1; i <= n; ++i) {
        const char* volume = SongVolumeControlItem[1] ? SongVolumeControlItem[1] + 2 : "";
        // Sub-pages 1 and 2 own five labels each, sub-page 3 the next two: sub-page 2, item 3
        // reads entry 7 and sub-page 3, item 1 entry 10. The volume label comes from another
        // table.
        const char* label = sub < 3 ? Song_AllInformation[(sub - 1) * 5 + i - 1]
                                    : i < 3 ? Song_AllInformation[10 + i - 1] : volume;
        Text32(85, row_y(sub, i), kWhite, kBlack, label);
        draw_value(sub, i, false);
    }
    const char* h1 = Song_AllInformation[12] ? Song_AllInformation[12] : "";
    const char* h2 = Song_AllInformation[13] ? Song_AllInformation[13] : "";
    // Taking off 8 pixels per byte, half a 16-pixel cell, centres the hint on 380 or 330.
    const int h1x = (g_SetupData.Language == '2' ? 380 : 330) - 8 * int(strlen(h1));
    Text32(h1x, 320, kBlue, kWhite, h1);
    Text32(330 - 8 * int(strlen(h2)), 365, kBlue, kWhite, h2);
    // The page number last: the value rows reach up into its line.
    char page[8];
    snprintf(page, sizeof page, "%d/3", sub);
    show_str32(480, 85, kWhite, kBlack, page);
    // Set before focus(), which first redraws the field being left. A leftover item 5 on sub-page
    // 3 would paint the volume a second time, below the real rows.
    SetupIChoiceCount = sub == 1 ? 2 : 1;
    focus(SetupIChoiceCount);
}

void Proc_SongInfo_InputMethod(uint8_t key) {
    TextField f = text_field(sub_menu_nowpage, SetupIChoiceCount);
    if (!f.text) return;
    // Right only passes the pending letter here; choice fields never get this far because their
    // text is null.
    if (key == KEY_RIGHT) {
        next_cell(f);
        return;
    }
    if (key < '0' || key > '9') return;
    if (sub_menu_nowpage == 1) type_sub1(f, key);
    else type_sub2(f, key);
}

void Proc_SongInfo_BackSpace() {
    TextField f = text_field(sub_menu_nowpage, SetupIChoiceCount);
    if (!f.text || SetupPageFlag != 816) return;
    // Unfinished pinyin is shortened first; the field's own text is left alone until none remains.
    if (Setup_Pinyin_Typed()) {
        Setup_Pinyin_Delete();
        return;
    }
    if (Choice_Font) return;
    // Sub-page 1 removes the last character wherever the cursor is; sub-page 2 removes the one at
    // the cursor.
    if (sub_menu_nowpage == 1) {
        NInput = 0;
        OrgInput = 0;
        NStep = 0;
        InputTimer = 0;
        int i = 0, last = 0;
        const int n = int(strnlen(f.text, size_t(f.len)));
        // Walks from the start because a GBK second byte cannot be told from a first byte when
        // reading backwards. After the loop, last is the size of the final character: 1 for a
        // two-byte character followed by 'A'.
        while (i < n) {
            last = (uint8_t(f.text[i]) & 0x80) && i + 1 < n ? 2 : 1;
            i += last;
        }
        if (n > 0) f.text[n - last] = 0;
        TVSetup_NInputPoint = uint16_t(strnlen(f.text, size_t(f.len)));
    } else {
        int p = TVSetup_NInputPoint;
        if (InputTimer && p < f.len - 1 && f.text[p]) ++p;
        InputTimer = 0;
        NInput = 0;
        OrgInput = 0;
        NStep = 0;
        // On an empty cell the character before it is deleted: "ab" with p at 2 steps back to 1
        // and leaves "a".
        if (p >= f.len || !f.text[p]) {
            if (p > 0) --p;
        }
        // Moves len - p bytes, including the NUL at index len, so the tail stays zeroed for
        // type_sub2.
        memmove(f.text + p, f.text + p + 1, size_t(f.len - p));
        f.text[f.len] = 0;
        TVSetup_NInputPoint = uint16_t(p);
    }
    Modified_ContentFlag = 1;
    redraw_field();
    field_cursor(true);
}

void Save_SongInfo() {
    if (SetupPageFlag != 816) return;
    QVBox(80, 175, 640, 225, kRed);
    const char* processing = PROCESSING[0] ? PROCESSING[0] : "";
    show_str48(uint16_t((330 - 12 * int(strlen(processing))) & ~1), 175, kWhite, kBlack, processing);
    SongData s, old;
    bool found = false;
    // Covers the search and the changes in g_SongData. The slower list files are written after
    // unlocking, from the local copies.
    pthread_mutex_lock(&cloud_local_muex);
    const int at = search_song_by_no(g_SongData, g_TotalSong, Song_Info_SongNo);
    if (at >= 0) {
        found = true;
        // The earlier state tells Song_Info_Write_Lists which language and type files held the
        // song.
        old = g_SongData[at];
        uint8_t* r = reinterpret_cast<uint8_t*>(&g_SongData[at]);
        const uint8_t* w = rec();
        // Copies the choice bytes one by one, so the number and other bytes not edited here keep
        // their catalogue values.
        for (int k : {kMode, kLanguage, kArea, kWords, kTone, kDance, kType}) r[k] = w[k];
        // No private volume is stored as a blank byte, not as 255.
        r[kVolume] = TVSetup_PrivateVolume == 255 ? uint8_t(' ') : TVSetup_PrivateVolume;
        pad(r + kSinger, Song_Info_Singer, 10);
        pad(r + kName, Song_Info_SongName, 20);
        pad(r + kSingerWord, Song_Info_SingerWord, 5);
        pad(r + kSongWord, Song_Info_SongWord, 10);
        // Runs over the whole catalogue, not just this song: every record gets its line end, and
        // word counts above '9' are capped.
        for (int i = 0; i < g_TotalSong; ++i) {
            g_SongData[i].crlf[0] = '\r';
            g_SongData[i].crlf[1] = '\n';
            if (g_SongData[i].word_count > '9') g_SongData[i].word_count = '9';
        }
        // Copied after the loop, so the list files receive the line end and the capped count too.
        s = g_SongData[at];
    }
    pthread_mutex_unlock(&cloud_local_muex);
    if (found) Song_Info_Write_Lists(old, s);
    QVBox(80, 175, 640, 225, kRed);
    const char* ok = save_sucessmsg[0] ? save_sucessmsg[0] : "";
    if (g_SetupData.Language != '2' && strlen(ok) >= 4) ok += 4;
    show_str48(uint16_t(330 - 12 * int(strlen(ok))), 175, kWhite, kBlack, ok);
    Host_SleepMs(kMessageMs);
    Show_SongInfo_Menu();
    ReadSongTxtFlag = 1;
    g_song_change = 1;
}

void Song_Info_Write_Lists(const SongData& old, const SongData& s) {
    // A result of -1 is only reported; the remaining files are still attempted.
    auto edit = [](const std::string& path, int r) {
        if (r == -1) printf("write %s error\n", path.c_str());
    };
    const std::string dirs[2] = {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"};
    if (is_song_no_head_0(s.number)) {
        // Skips the first three digits of the number, so the line starts with its last five:
        // 00012345 becomes 12345. The later 5 in the call matches this short number.
        const char* line = reinterpret_cast<const char*>(&s) + 3;
        for (const auto& d : dirs)
            for (const char* f : {"song_kx20.txt", "NewAddSong.txt"}) edit(d + f, song_txt_replace((d + f).c_str(), line, SONG_TXT5_LEN, 0, 5));
    } else {
        char line[SONG_TXT8_LEN];
        // song_kx20_8.txt takes this converted line, whereas NewAddSong_8.txt takes the whole
        // record.
        song_txt_to_8(&s, line);
        for (const auto& d : dirs) {
            edit(d + "song_kx20_8.txt", song_txt_replace((d + "song_kx20_8.txt").c_str(), line, SONG_TXT8_LEN, 0, 8));
            edit(d + "NewAddSong_8.txt", song_txt_replace((d + "NewAddSong_8.txt").c_str(), &s, int(sizeof s), 0, 8));
        }
    }
    const std::string top = "/mnt/vod_tarn/";
    auto top_file = [&](int i) { return top + (top_string_8[i] ? top_string_8[i] : ""); };
    edit(top_file(6), song_txt_replace(top_file(6).c_str(), &s, int(sizeof s), 0, 8));
    // List 7 is touched only if the song had type '1' before: the record is replaced while the
    // type stays and deleted once it changes.
    if (old.song_type == '1') {
        if (s.song_type == '1') edit(top_file(7), song_txt_replace(top_file(7).c_str(), &s, int(sizeof s), 0, 8));
        else edit(top_file(7), song_txt_delete(top_file(7).c_str(), s.number, int(sizeof s), 0, 8));
    }
    // Languages '1' to '5' map to lists 0 to 4. A change from '2' to '4' deletes the song from
    // list 1 and adds it to list 3.
    if (old.language >= '1' && old.language <= '5') {
        const std::string f = top_file(old.language - '1');
        if (s.language == old.language) {
            edit(f, song_txt_replace(f.c_str(), &s, int(sizeof s), 0, 8));
        } else {
            edit(f, song_txt_delete(f.c_str(), s.number, int(sizeof s), 0, 8));
            if (s.language >= '1' && s.language <= '5') {
                const std::string g = top_file(s.language - '1');
                edit(g, song_txt_add(g.c_str(), &s, int(sizeof s)));
            }
        }
    }
}

bool Song_Info_Key(uint8_t key) {
    const int page = SetupPageFlag;
    if (page == 51) {
        if (key >= '0' && key <= '9') {
            number_digit(key);
            return true;
        }
        if (key == KEY_DELETE) {
            Setup_Number_Box_Delete();
            return true;
        }
        if (key == KEY_RETURN) {
            Show_SongDataMaintain_Menu();
            return true;
        }
        // These keys do nothing on page 51 but are reported as taken.
        return key == KEY_ENTER || key == KEY_UP || key == KEY_DOWN;
    }
    if (page != 816) return false;
    TextField f = text_field(sub_menu_nowpage, SetupIChoiceCount);
    switch (key) {
        case KEY_UP: case KEY_DOWN:
            // With the candidate list open the key is swallowed, so the focus cannot leave the
            // field in the middle of a choice.
            if (!Choice_Font) move(key == KEY_DOWN);
            return true;
        case KEY_PAGE_UP: case KEY_PAGE_DOWN:
            if (Choice_Font && Modified_ContentFlag) {
                Setup_Roman_PageKey(key == KEY_PAGE_UP);
            } else {
                const int sub = sub_menu_nowpage;
                // Both directions wrap: page up runs 1, 2, 3, 1 and page down 1, 3, 2, 1.
                Show_Extracted_SongInfo(key == KEY_PAGE_UP ? sub % 3 + 1 : (sub + 1) % 3 + 1);
            }
            return true;
        case KEY_RIGHT: case KEY_LEFT:
            if (f.text) {
                // Left on a text field is taken without effect; Right passes the pending letter.
                if (key == KEY_RIGHT) Proc_SongInfo_InputMethod(key);
            } else {
                change_choice(key == KEY_RIGHT);
            }
            return true;
        case KEY_ENTER:
            if (f.text && Setup_Pinyin_Typed()) Setup_Roman_Lookup();
            return true;
        case KEY_RETURN:
            // The first Return only closes the pinyin entry; with none open it leaves for page 51
            // and drops the edits.
            if (Choice_Font || Setup_Pinyin_Typed()) Setup_Roman_Close();
            else Show_SongInfo_Menu();
            return true;
        default:
            if (key >= '0' && key <= '9') {
                Proc_SongInfo_InputMethod(key);
                return true;
            }
            return false;  // 5, 79, 93 and 95 go to their own routes
    }
}
