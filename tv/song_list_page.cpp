// The song list page (TVMenu 100..599): six rows a page from the chunk the list
// builders hold; a digit orders the row's song (or play next, or collects it),
// or, while the page serves the smart-delete picker, marks it for deletion.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

using namespace tvpages;

// Shows one page of the current song list and acts on its keys. TVShow_SongList moves the page,
// with rebuild as the callback that loads another chunk, then works out the rows in use and draws
// them. Proc_TVSongList sends a digit to order, or to the marking code when TV_DeletePicking says
// the page serves the smart-delete picker. TVMenu carries both the kind of list and the way back,
// since go_back finds the parent menu by dropping its last digit. Rows are turned into chunk
// entries by entry_of, and its -1 has to be checked before g_SongList is indexed.
volatile int TVMenu_Tmp;
std::atomic<int64_t> TVSelectSongTime;

namespace {

constexpr int kMarkLimit = 200;

// Entry of row d (1-based) of the page shown in the chunk, or -1.
int entry_of(int d) {
    // With 100 songs, page 16 in chunk 1 has row 4 at 96 + 3 - 96 = entry 3, while row 5 would be
    // song 100, past the end, and gives -1. Page and chunk have to belong together, or the result
    // falls outside 0..95 and is refused.
    int e = SongNPage * TV_ROWS + d - 1 - SongAPage * TV_CHUNK;
    return e >= 0 && e < TV_CHUNK && SongNPage * TV_ROWS + d - 1 < SongListCount ? e : -1;
}

bool singer_list() { return TVMenu >= 100 && TVMenu <= 199; }

// The upper half must be exactly 1, so 0x13 counts as marked while 0x20 and 0x50 do not. The lower
// half is not looked at.
bool marked(const SongData& s) { return (s.flag >> 4) == 1; }

void draw_name(int x, int y, uint32_t fg, uint32_t bg, const SongData& s, const char* prefix) {
    char text[40];
    snprintf(text, sizeof text, "%s%.18s", prefix, s.name);
    // The length check starts after the prefix, so the 18-byte limit applies to the name alone and
    // not to the row number in front of it.
    check_string_length(text + strlen(prefix), 0, 18);
    if (s.language == '6')
        show32_korea(uint16_t(x), uint16_t(y), fg, bg, text);
    else
        show_str32(uint16_t(x), uint16_t(y), fg, bg, text);
}

// Row d of the page on the TV layout.
void draw_row(int d, uint32_t fg, uint32_t bg) {
    int e = entry_of(d);
    if (e < 0) return;
    char prefix[16];
    snprintf(prefix, sizeof prefix, "%d.", d);
    draw_name(83, 75 + 35 * (d - 1), fg, bg, g_SongList[e], prefix);
}

// The singer's own list has no singer column, so number and name both move 65 px to the right: 100
// to 165 and 132 to 197.
int picker_name_x() { return singer_list() ? 197 : 132; }

// Row d of the page in the smart-delete picker's layout, unmarked look.
void draw_picker_row(int d) {
    int e = entry_of(d);
    if (e < 0) return;
    const SongData& s = g_SongList[e];
    const int y = 127 + 35 * (d - 1);
    char number[16];
    snprintf(number, sizeof number, "%d.", d);
    show_str32(uint16_t(singer_list() ? 165 : 100), uint16_t(y), kBlue, kWhite, number);
    draw_name(picker_name_x(), y, kBlue, kWhite, s, "");
    if (!singer_list()) {
        char singer[12];
        snprintf(singer, sizeof singer, "%.8s", s.singer);
        check_string_length(singer, 0, 8);
        show_str32(436, uint16_t(y), kWhite, kBlack, singer);
    }
}

const char* language_title() {
    const int m = TVMenu;
    switch (char(NLanguage)) {
        case '1': case '2': case '3': {
            // For languages '1' to '3' the last digit of TVMenu picks the title: 312 gives index
            // 1. A last digit of 0 gives -1 and so no title.
            int i = m % 10 - 1;
            return i >= 0 && i < 9 ? ChineseMenu[i] : nullptr;
        }
        case '4': case '5': case '6': case '7': case '8': case 'E': {
            // Here the tens digit picks the title: 342 gives 4 - 1 = index 3.
            int i = (m / 10) % 10 - 1;
            return i >= 0 && i < 12 ? LangMenu[i] : nullptr;
        }
        case 'A': return LangMenu[9];
        case 'B': return LangMenu[10];
        default: return nullptr;
    }
}

// The list's title: a singer name (data, drawn in the 32-px font) or a menu text.
void draw_title(int x, int y, uint32_t fg, uint32_t bg, bool picker) {
    // One copy of the volatile TVMenu serves all the range tests below, so a change in between
    // cannot mix two lists.
    const int m = TVMenu;
    char buf[24];
    if ((m >= 100 && m <= 199) || (m >= 240 && m <= 259)) {
        if (picker && m <= 199) {
            snprintf(buf, sizeof buf, "%.8s", NSinger);
            check_string_length(buf, 0, 8);
        } else {
            snprintf(buf, sizeof buf, "%.10s", NSinger);
        }
        show_str32(uint16_t(x), uint16_t(y), fg, bg, buf);
        return;
    }
    const char* entry = nullptr;
    if (m >= 210 && m <= 219) entry = SpareMenu[0];
    else if (m >= 220 && m <= 229) {
        if (picker) {
            // An out-of-range QSpare falls back to 0 just as it does when the list is built, so
            // the title names the letters that were searched.
            int g = QSpare >= 0 && QSpare < 9 ? QSpare : 0;
            // Skips the digit and the dot: "2.DEF" is shown as "DEF".
            show_str32(uint16_t(x), uint16_t(y), fg, bg, QKeyTable[g] + 2);
            return;
        }
        entry = SpareMenu[1];
    } else if (m >= 230 && m <= 239) {
        entry = SpareMenu[2];
        // From page 100 of 1000 on, the page text has at least 8 characters and starts at x 512 or
        // further left (640 - 16 * 8), so the title that begins at x 330 is cut to 4 bytes.
        if (picker && !TV_Proportional() && SongNPage >= 99 && SongTPage >= 1000) {
            snprintf(buf, sizeof buf, "%.4s", Title(entry));
            show_str32(uint16_t(x), uint16_t(y), fg, bg, buf);
            return;
        }
    } else if (m >= 300 && m <= 399) entry = language_title();
    else if (m >= 400 && m <= 499) {
        // The menu key is a character: '1' is index 0. A value outside the table leaves the title
        // empty instead of reading past it.
        int i = NSongTypeMenu - '1';
        entry = i >= 0 && i < 9 ? SongTypeMenu[i] : nullptr;
    } else if (m >= 500 && m <= 599) {
        int i = NDanceMenu - '1';
        entry = i >= 0 && i < 8 ? DanceMenu[i] : nullptr;
    }
    if (entry) Text(x, y, fg, bg, Title(entry));
}

void draw_page() {
    const bool picker = TV_DeletePicking();
    Stop_Marquee();
    char pages[24];
    snprintf(pages, sizeof pages, "%d/%d", SongNPage + 1, SongTPage);
    const int plen = int(strlen(pages));
    if (picker) {
        QVBox(80, 123, 640, 335, kSetup);
        QVBox(330, 75, 640, 118, kSetup);
        if (new_delete_flag == 4)
            Text(330, 83, kYellow, kBlack, SMARTDELETESONG_MSG[52]);
        else
            draw_title(330, 83, kYellow, kBlack, true);
        // Aligned to the right edge at 16 px a character: "3/12" starts at 640 - 64 = 576.
        show_str32(uint16_t(640 - 16 * plen), 83, kBlue, kWhite, pages);
        for (int d = 1; d <= SongCLimit; ++d) {
            draw_picker_row(d);
            int e = entry_of(d);
            if (e < 0) continue;
            const SongData& s = g_SongList[e];
            // The page is redrawn from flags, so the lines over marked rows have to be drawn again
            // on each page turn. As a signed byte, a flag above 63 has bit 0x40 set and bit 0x80
            // clear: 0x50 is 80 and passes, 0xD0 is -48 and does not.
            if ((new_delete_flag == 1 && marked(s)) || (new_delete_flag == 4 && int8_t(s.flag) > 63))
                QVDelete_Show_Double_Line(d - 1);
        }
        return;
    }
    TV_FillSurface(60, 30, 400, 270, kPanel);
    draw_title(64, singer_list() ? 30 : 35, kRed, kWhite, false);
    show_str32(uint16_t(460 - 16 * plen), 43, kBlue, kWhite, pages);
    for (int d = 1; d <= SongCLimit; ++d) draw_row(d, kBlue, kWhite);
    TV_FillSurface(60, 300, 400, 32, kPanel);
    TVShow_MyLove_Collect(MyLove_Collect);
}

void rebuild() {
    // The list type is derived again from the current state, so a page turn into another chunk
    // repeats the scan that opened the list. Type 0 means no song list is active and leaves the
    // chunk as it is.
    int type = TV_SongList_Type();
    if (type == 0) return;
    Make_SongList(type, (type == 8 || type == 9) ? ' ' : char(ChineseMenu_Type));
}

// ---- "Ins." label -----------------------------------------------------------
int ins_width() { return TV_Proportional() ? Width(msg[12]) : 64; }

void show_ins() {
    // Keeps what is under the label for hide_ins, which has to restore the same rectangle; both
    // therefore take the width from ins_width.
    TV_save_OSD(250, 30, ins_width(), 32);
    Text(250, 30, kWhite, kBlack, msg[12]);
}

void hide_ins() {
    TV_restore_OSD(250, 30, ins_width(), 32);
    // Comes after the restore, since it paints over the restored area with the plain panel colour.
    if (!TV_Proportional()) TV_FillSurface(250, 30, 64, 32, kPanel);
}

// ---- Notices ----------------------------------------------------------------
void list_full() {
    // The saved area is 170 px wide and covers the 148 px box, so the restore after the wait
    // removes the whole notice.
    TV_save_OSD(130, 150, 170, 32);
    TV_FillSurface(130, 150, 148, 32, kRed);
    char text[40];
    if (TV_Proportional())
        snprintf(text, sizeof text, "%s", msg[7] ? msg[7] : "");
    else
        snprintf(text, sizeof text, "%.8s", msg[7] ? msg[7] : "");
    Text(140, 150, kWhite, kBlack, text);
    TV_Notice_Wait();
    TV_restore_OSD(130, 150, 170, 32);
}

void mark_limit() {
    TV_save_OSD(260, 202, 210, 38);
    QVBox(260, 202, 464, 240, kRed);
    Text(264, 205, kWhite, kBlack, SMARTDELETESONG_MSG[64]);
    // Blocks key handling for a second while the notice is up; the saved 210 x 38 area covers the
    // box drawn over it.
    Host_SleepMs(1000);
    TV_restore_OSD(260, 202, 210, 38);
}

// The message line at y 300, centred on x 350 (favourites) or in the panel.
void collect_line(const char* text) {
    TV_FillSurface(248, 300, 208, 32, kPanel);
    // Counts 16 px a byte, so half the width is 8 px a byte: a 10-byte text starts at 270. Texts
    // of more than 36 bytes would start left of the panel and are held at x 60.
    int x = 350 - 8 * int(strlen(text));
    Text(x < 60 ? 60 : x, 300, kYellow, kBlack, text);
}

// ---- Ordering and collecting --------------------------------------------------
void collect(int d, int e) {
    TVShow_MyLove_Collect(1);
    const SongData& s = g_SongList[e];
    const bool english = g_SetupData.Language == '2';
    char text[48];
    switch (Collection_Add_Song(s, true)) {
    case Collection_Add::kFull:
        collect_line(english ? "[Collect Full]" : "[\xca\xd5\xb2\xd8\xbc\xd0\xd2\xd1\xc2\xfa]");  // 收藏夹已满
        return;
    case Collection_Add::kListed:
        // The number is printed with a fixed length of 8, so the output does not depend on a
        // terminator after the field.
        snprintf(text, sizeof text, english ? "[%.*s collected]" : "[%.*s\xd2\xd1\xca\xd5\xb2\xd8]", 8, s.number);
        collect_line(text);
        return;
    case Collection_Add::kNotWritten:
        // Not on the disk: the song is not kept, and the line says so.
        collect_line(msg[37] ? msg[37] : "");
        return;
    case Collection_Add::kAdded: break;
    }
    // Only a song that was really added turns its row yellow and stamps the selection time; the
    // other results have returned by now.
    draw_row(d, kYellow, kBlack);
    snprintf(text, sizeof text, "%s : %.*s", CollectMenu[0] ? CollectMenu[0] : "", 8, s.number);
    // collect_line clears only from x 248, so a proportional text that may start further left
    // needs the whole line cleared first.
    if (TV_Proportional()) TV_FillSurface(60, 300, 400, 32, kPanel);
    collect_line(text);
    TVSelectSongTime = TV_Clock_Ms64();
}

void order(int d) {
    const int e = entry_of(d);
    if (e < 0) return;
    if (PlayList_IsFull()) {
        list_full();
        return;
    }
    if (g_registration_flag == 1 && MyLove_Collect == 1) {
        collect(d, e);
        return;
    }
    TVShow_MyLove_Collect(0);
    SongData record = g_SongList[e];
    // Taken before the flag is reset below, because the row colour and the message still depend on
    // which kind of order this was.
    const bool next = Insert_Flag == 1;
    // A filler that plays is cut, and so is whatever plays when the song is the
    // only entry; both are decided with the add, under the play-list lock.
    const int cut = PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY;
    int rc = next ? PlayList_PlayNext(&record, cut) : PlayList_Append(&record, cut);
    if (rc != 0) {  // filled up meanwhile
        list_full();
        return;
    }
    // Play next holds for one song. The failed add above returns before this, so the choice is
    // still armed when the user tries again.
    Insert_Flag = 0;
    if (next) {
        hide_ins();
        draw_row(d, kGreen, kBlack);
    } else {
        draw_row(d, kYellow, kBlack);
    }
    TVSelectSongTime = TV_Clock_Ms64();
    TV_FillSurface(60, 300, 400, 32, kPanel);
    char text[48];
    const char lang = g_SetupData.Language;
    const char* word = next && lang != '2' ? msg[12] : msg[35];
    if (!word) word = "";
    if (lang == '0' || lang == '1' || lang == '2') {
        snprintf(text, sizeof text, lang == '2' ? "%.5s : %.*s" : "%.4s : %.*s", word, 8, record.number);
        // Centres the text in the 400 px panel that starts at x 60: a 4-byte word, " : " and 8
        // digits make 15 characters or 240 px, so x is 80 + 60 = 140.
        int x = ((400 - 16 * int(strlen(text))) / 2 + 60) & ~3;
        show_str32(uint16_t(x < 60 ? 60 : x), 300, kYellow, kBlack, text);
    } else {
        snprintf(text, sizeof text, "%s : %.*s", word, 8, record.number);
        // These languages use the proportional font, so the width has to be measured and cannot be
        // taken from the byte count.
        int x = (400 - Width(text)) / 2 + 60;
        Text(x < 60 ? 60 : x, 300, kYellow, kBlack, text);
    }
}

// ---- Delete-picking keys ---------------------------------------------------------
void set_mark(int e, bool on) {
    // The entry is not checked here, so callers must have a valid one. The lower half of the flag
    // survives both ways: 0x03 becomes 0x13 when marked and 0x03 again when unmarked.
    SongData& s = g_SongList[e];
    s.flag = on ? uint8_t((s.flag & 0x0F) | 0x10) : uint8_t(s.flag & 0x0F);
    // The catalogue record is found by the entry's number, never by the 16-bit index alone.
    pthread_mutex_lock(&cloud_local_muex);
    int index = TV_SongList_Catalogue_Index(e);
    if (index >= 0) g_SongData[index].flag = s.flag;
    pthread_mutex_unlock(&cloud_local_muex);
}

void unmarked_look(int d) {
    const int x = picker_name_x(), y = 127 + 35 * (d - 1);
    // Paints out the band through the name, 10 px below its top, then draws the name again; for
    // row 2 the name is at y 162 and the band covers 172 to 184.
    TV_FillSurface(x, y + 10, 288, 13, kSetup);
    int e = entry_of(d);
    if (e >= 0) draw_name(x, y, kBlue, kWhite, g_SongList[e], "");
}

// Marks row d; false at the limit (the notice shown).
bool mark_row(int d) {
    // The test comes before the flag is touched, so at 200 marked songs nothing changes and the
    // flags still agree with the count.
    if (delete_list_select >= kMarkLimit) {
        mark_limit();
        return false;
    }
    set_mark(entry_of(d), true);
    delete_list_select = uint16_t(delete_list_select + 1);
    QVDelete_Show_Double_Line(d - 1);
    return true;
}

void unmark_row(int d) {
    set_mark(entry_of(d), false);
    if (delete_list_select > 0) delete_list_select = uint16_t(delete_list_select - 1);
    unmarked_look(d);
}

void picker_key(uint8_t key) {
    if (key >= '1' && key <= '6') {
        const int d = key - '0';
        if (d > SongCLimit || entry_of(d) < 0) return;
        if (marked(g_SongList[entry_of(d)]))
            unmark_row(d);
        else
            mark_row(d);
        QVDelete_Show_SelectCount();
    } else if (key == KEY_PRIORITY) {
        for (int d = 1; d <= SongCLimit; ++d) {
            int e = entry_of(d);
            if (e < 0 || marked(g_SongList[e])) continue;
            // Stops at the first refusal, so the limit notice appears once and not for every row
            // left on the page.
            if (!mark_row(d)) break;
        }
        QVDelete_Show_SelectCount();
    } else if (key == KEY_REPLAY) {
        for (int d = 1; d <= SongCLimit; ++d) {
            int e = entry_of(d);
            // Wider than marked(): a row with any upper flag bit is cleared here, also one that
            // holds 0x20 or 0x40.
            if (e < 0 || (g_SongList[e].flag & 0xF0) == 0) continue;
            unmark_row(d);
        }
        QVDelete_Show_SelectCount();
    }
}

// ---- Return ----------------------------------------------------------------------
void go_back() {
    MyLove_Collect = 0;
    // 215 becomes 21 and 342 becomes 34. TVMenu is set before the parent is shown, because the
    // list builders read it to decide what to search and whether to start at the first page.
    const int p = TVMenu / 10;
    TVMenu = p;
    if (p >= 11 && p <= 18) {
        // The second digit is the singer menu entry: list 135 goes back to 13 and opens entry 3.
        TVShow_SingerList(p - 10, 0);
    } else if (p == 24 || p == 25) {
        TVShow_SingerList(0, 0);
    } else if (p == 21 || p == 23) {
        TVShow_WSpare();
    } else if (p == 22) {
        TVShow_QSpare();
    } else if (p >= 31 && p <= 39) {
        switch (char(NLanguage)) {
            case '1': case '2': case '3': TVShow_ChineseMenu(); break;
            case '6': TVShow_KoreaMenu(); break;
            case '4': TVShow_EnglishMenu(); break;
            // These two languages return to menu 34 whatever the tens digit of the list was.
            case 'A': case 'B': TVMenu = 34; TVShow_EnglishMenu(); break;
            default: TVMenu = 3; TVShow_LanguageMenu(); break;  // '5', '7', '8', 'E'
        }
    } else if (p >= 41 && p <= 49) {
        TVMenu = 4;
        TVShow_SongTypeMenu();
    } else if (p >= 51 && p <= 58) {
        if (NDanceMenu >= '1' && NDanceMenu <= '8') {
            TVMenu = 5;
            TVShow_DanceMenu();
        }
    }
    Insert_Flag = 0;
}

}  // namespace

int TV_SongList_Type() {
    // The delete states are tested first because the review sets TVMenu to 0, which would
    // otherwise give type 0.
    if (TV_DeletePicking() && new_delete_flag == 4) return 8;
    if (TV_DeletePicking() && new_delete_flag == 5) return 9;
    const int m = TVMenu;
    // Has to stand before the 200..299 test: 245 is a singer's list, type 1, and would be taken
    // for a search list, type 2.
    if ((m >= 100 && m <= 199) || (m >= 240 && m <= 259)) return 1;
    if (m >= 200 && m <= 299) return 2;
    if (m >= 300 && m <= 599) return m / 100;
    return 0;
}

void TVShow_SongList(int type) {
    // The argument is a page move, not a list type: the key handlers pass 1 for page up, 2 for
    // page down and 0 for a first showing. The row limit is computed after the move because it
    // depends on the new page and on the count a rebuild may change.
    MovePage(type, SongNPage, SongAPage, SongTPage, rebuild);
    SongCLimit = RowsOnPage(SongListCount, SongNPage, SongTPage);
    draw_page();
}

void Proc_TVSongList(uint8_t key) {
    Stop_Marquee();
    const bool picker = TV_DeletePicking();
    if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN) {
        if (SongListCount > TV_ROWS) TVShow_SongList(key == KEY_PAGE_UP ? 1 : 2);
        // The redraw painted over the label, so it is shown again while play next is still armed.
        if (!picker && Insert_Flag == 1) show_ins();
        return;
    }
    if (key == KEY_RETURN) {
        go_back();
        return;
    }
    // From here on the picker takes the key, so a digit in delete picking never reaches order().
    if (picker) {
        picker_key(key);
        return;
    }
    if (key == KEY_RIGHT || key == KEY_LEFT) {  // 7, 68: the collect toggle
        MyLove_Collect = MyLove_Collect ? 0 : 1;
        TVShow_MyLove_Collect(MyLove_Collect);
        // Without the registration flag the key opens the favourites page, and TVMenu_Tmp keeps
        // the list that was left.
        if (g_registration_flag != 1) {
            TVMenu_Tmp = TVMenu;
            TVMenu = 8;
            TVShow_Mylove();
        }
    } else if (key == KEY_PRIORITY) {
        Insert_Flag = Insert_Flag ? 0 : 1;
        if (Insert_Flag)
            show_ins();
        else
            hide_ins();
    } else if (key >= '1' && key <= '6') {
        const int d = key - '0';
        // A digit below an unused row is ignored: with 3 rows on the last page, '5' does nothing.
        if (d <= SongCLimit) order(d);
    }
}
