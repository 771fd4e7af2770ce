// Favourites on the TV: the member login page (TVMenu 8) and the member's
// favourites list (80), ordered, put next or deleted row by row. The login and
// the list are the same ones the touch interfaces use.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/kx20_vga.h"
#include "player/playlist.h"
#include "tv/osd_jobs.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

// Runs the member login form and the list of favourites behind it. Digits gather in MyLove_NO, and
// a valid number is copied to g_Register_Number and used to load the shared
// VGA_Collection_Song_List. Login then leads to that list, or back to the page kept in TVMenu_Tmp.
// The list shows six rows from LovePage on, and a digit key appends the song, puts it next or
// deletes it, depending on two toggles. A delete changes the shared array, saves it and redraws,
// so page and row limits are worked out again.
char MyLove_NO[12];
volatile int MyLove_Count, MyLove_Mode;
volatile uint8_t g_registration_flag;
volatile int LovePage;

namespace {

constexpr int kMemberMin = 5;

// A choice box: 'fixed' wide for languages '0'..'2', else as wide as the text.
int box_width(const char* text, int fixed) { return TV_Proportional() ? Width(text) : fixed; }

// Both the box and its text start at x; fg and edge are the two text colours, and they stay the
// same whether the box is lit or not.
struct Choice {
    int x;
    const char* text;
    int fixed;  // box width for languages '0'..'2'
    uint32_t fg, edge;
};

// Two choice boxes on one line, the lit one yellow.
void two_choices(int y, const Choice& a, const Choice& b, bool first_lit) {
    TV_FillSurface(a.x, y, box_width(a.text, a.fixed), 32, first_lit ? kYellow : kPanel);
    TV_FillSurface(b.x, y, box_width(b.text, b.fixed), 32, first_lit ? kPanel : kYellow);
    Text(a.x, y, a.fg, a.edge, a.text);
    Text(b.x, y, b.fg, b.edge, b.text);
}

// Zero-based, so 13 songs at six a page give 2. An empty list also gives 0, the same as a single
// page, so the song count has to be tested separately.
int last_page() {
    int n = g_collection_song_count;
    if (n <= 0) return 0;
    return List_Page_Count(n, TV_ROWS) - 1;
}

// The wide box is for proportional text, which is not measured here; the narrow one starts at 288,
// to the right of the fixed-width logout boxes.
void message_area(const char* text, bool wide) {
    if (wide) {
        TV_FillSurface(60, 300, 400, 32, kPanel);
        Text(60, 300, kYellow, kBlack, text);
        return;
    }
    TV_FillSurface(288, 300, 168, 32, kPanel);
    Text(288, 300, kYellow, kBlack, text);
}

// The box is measured from the text even when switching off, so the off call must pass the same
// text as the on call to erase all of it.
void mode_label(bool on, const char* text) {
    const int w = TV_Proportional() ? Width(text) : 168;
    TV_FillSurface(288, 300, w, 32, kPanel);
    if (on) Text(288, 300, kYellow, kBlack, text);
}

void draw_row(int d, uint32_t fg, uint32_t bg) {
    // Rows count from 1 and pages from 0: page 2, row 3 is index 2 * 6 + 3 - 1 = 14. An index past
    // the list draws nothing.
    const int i = LovePage * 6 + d - 1;
    if (i < 0 || i >= g_collection_song_count) return;
    const SongData& s = VGA_Collection_Song_List[i];
    char text[40];
    snprintf(text, sizeof text, "%d.%.18s", d, s.name);
    // The limit of 18 bytes includes the "3." prefix, so at most 16 bytes of the name show, and a
    // double-byte character split by the cut is dropped whole.
    check_string_length(text, 2, 18);
    if (s.language == '6')
        show32_korea(83, uint16_t(75 + 35 * (d - 1)), fg, bg, text);
    else
        show_str32(83, uint16_t(75 + 35 * (d - 1)), fg, bg, text);
}

void order_row(int d) {
    if (PlayList_IsFull()) {
        TV_Show_NoData(msg[7], false);
        return;
    }
    // Delete is tested before play next, so it wins when both toggles are on. It works once and is
    // cleared here, while the play-next toggle stays on for further songs.
    if (TVMenu_Love_Del == 1) {
        TVMenu_Love_Del = 0;
        KX20_TV_Del_Collection_List(uint8_t('0' + d));
        return;
    }
    const int i = LovePage * 6 + d - 1;
    if (i < 0 || i >= g_collection_song_count) return;
    // The play list gets a pointer to this copy, so nothing done through it can change the
    // favourites entry.
    SongData record = VGA_Collection_Song_List[i];
    const bool next = TVMenu_Love_Inquery == 1;
    // A filler that plays is cut, and so is whatever plays when the song is the
    // only entry; both are decided with the add, under the play-list lock.
    const int cut = PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY;
    const int rc = next ? PlayList_PlayNext(&record, cut) : PlayList_Append(&record, cut);
    // The list can fill up between the first check and the add, so the result is tested too and
    // gives the same notice.
    if (rc != 0) {
        TV_Show_NoData(msg[7], false);
        return;
    }
    // The row stays lit as an answer to the key: green when put next, yellow when appended.
    draw_row(d, next ? kGreen : kYellow, kBlack);
    char text[48];
    snprintf(text, sizeof text, "%.4s:%.*s", next ? (msg[12] ? msg[12] : "") : (msg[35] ? msg[35] : ""), 8,
             record.number);
    message_area(text, TV_Proportional());
    TVSelectSongTime = TV_Clock_Ms64();
}

}  // namespace

int KX20_TV_Collection_Save() { return KX20_VGA_Collection_Save(); }

// Flag 1 lights the enter box and any other value lights cancel.
void TVShow_Mylove_Enter(int flag) {
    const Choice enter{160, MyLoveMenu[0], 96, kWhite, kBlack}, cancel{280, MyLoveMenu[1], 96, kBlue, kWhite};
    two_choices(230, enter, cancel, flag == 1);
}

void TVShow_Mylove() {
    Stop_Marquee();
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(60, 30, 400, 270, kPanel);
    Text(160, 40, kRed, kWhite, Title(MainMenu1[6]));
    Text(64, 119, kBlue, kWhite, MyLove_Log[0]);
    Text(87, 159, kWhite, kBlack, INPUT[0]);
    TV_FillSurface(169, 159, 210, 35, kYellow);
    // Opening the page drops the old number and lights cancel, so Enter leaves the form until an
    // arrow key has moved the choice.
    memset(MyLove_NO, 0, sizeof MyLove_NO);
    MyLove_Count = 0;
    MyLove_Mode = 0;
    TVShow_Mylove_Enter(0);
}

// The terminator moves with each change, so MyLove_NO can be drawn as a string at any time: 1, 2,
// delete leaves "1". It goes one place after the last digit, so MEMBER_NUMBER_MAX must stay at 11
// or less for the 12-byte buffer.
void Proc_MyLove_NOInput(uint8_t key) {
    if (key >= '0' && key <= '9') {
        if (MyLove_Count < MEMBER_NUMBER_MAX) {
            MyLove_NO[MyLove_Count] = char(key);
            MyLove_Count = MyLove_Count + 1;
            MyLove_NO[MyLove_Count] = 0;
        }
    } else if (key == KEY_DELETE && MyLove_Count > 0) {
        MyLove_Count = MyLove_Count - 1;
        MyLove_NO[MyLove_Count] = 0;
    }
}

// Paints the empty panel before loading, so the login form is gone while the load runs. The rows
// appear only with the list call that its callers make next.
void Read_MyLove_List() {
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(60, 30, 400, 304, kPanel);
    Text(160, 40, kRed, kWhite, Title(MainMenu1[6]));
    KX20_VGA_Make_Collection_List(MyLove_NO);
}

void Proc_TvMyLove(uint8_t key) {
    Stop_Marquee();
    if ((key >= '0' && key <= '9') || key == KEY_DELETE) {
        TV_FillSurface(169, 159, 210, 35, kYellow);
        Proc_MyLove_NOInput(key);
        show_str32(169, 159, kBlue, kWhite, MyLove_NO);
    } else if (key == KEY_RIGHT || key == KEY_LEFT) {
        MyLove_Mode = MyLove_Mode ? 0 : 1;
        TVShow_Mylove_Enter(MyLove_Mode);
    } else if (key == KEY_ENTER) {
        if (MyLove_Mode != 1) {
            TVMenu = 0;
            TVShow_MainMenu();
            return;
        }
        // A refused number stays in the buffer for correction. The message blocks this thread for
        // two seconds and is then painted over, at 16 pixels a byte in fixed-width languages.
        if (MyLove_Count < kMemberMin || !Member_Number_Valid(MyLove_NO)) {
            const char* text = MyLove_Msg[0] ? MyLove_Msg[0] : "";
            Text(169, 89, kBlue, kWhite, text);
            Host_SleepMs(2000);
            const int w = TV_Proportional() ? Width(text) : 16 * int(strlen(text));
            TV_FillSurface(169, 89, w, 32, kPanel);
            return;
        }
        snprintf(g_Register_Number, sizeof g_Register_Number, "%s", MyLove_NO);
        // A nonzero TVMenu_Tmp is the page that asked for the login. It is cleared once used, or a
        // later login would jump there again.
        if (TVMenu_Tmp >= 1) {
            Read_MyLove_List();
            g_registration_flag = 1;
            TVMenu = TVMenu_Tmp;
            TVMenu_Tmp = 0;
            TVShow_SongList(0);
        } else {
            TVMenu = 80;
            Read_MyLove_List();
            g_registration_flag = 1;
            TVShow_MyLoveList(0);
        }
    } else if (key == KEY_RETURN) {
        if (TVMenu_Tmp >= 1) {
            TVMenu = TVMenu_Tmp;
            TVMenu_Tmp = 0;
            TVShow_SongList(0);
        } else {
            TVMenu = 0;
            TVShow_MainMenu();
        }
    }
}

// In fixed-width languages the second box ends at 192 + 96 = 288, just where the mode labels on
// this line begin.
void TVShow_Mylove_Logout(int flag) {
    const Choice off{70, MyLoveMenu[2], 120, kBlue, kWhite}, cancel{192, MyLoveMenu[1], 96, kBlue, kWhite};
    two_choices(300, off, cancel, flag == 1);
}

// Type 1 goes a page forward and type 2 a page back, both wrapping round; other values redraw the
// current page.
void TVShow_MyLoveList(int type) {
    Stop_Marquee();
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(60, 30, 400, 304, kPanel);
    Text(160, 40, kRed, kWhite, Title(MainMenu1[6]));
    if (g_collection_song_count <= 0) {
        Text(130, 160, kRed, kWhite, msg[14]);
        SongCLimit = 0;
        TVShow_Mylove_Logout(0);
        return;
    }
    const int last = last_page();
    if (type == 2) {
        LovePage = LovePage - 1 < 0 ? last : LovePage - 1;
        TVShow_Mylove_Logout(LogOff_Mode);
    } else if (type == 1) {
        LovePage = LovePage + 1 > last ? 0 : LovePage + 1;
        TVShow_Mylove_Logout(LogOff_Mode);
    } else {
        // Deleting the only song on the last page leaves LovePage one too high: from 13 songs to
        // 12, page 2 becomes page 1.
        if (LovePage > last) LovePage = last;
        if (LovePage < 0) LovePage = 0;
        TVShow_Mylove_Logout(0);
    }
    // Also the highest digit that Proc_TVMyLoveList accepts, so keys for rows not drawn do
    // nothing.
    SongCLimit = List_Page_Rows(g_collection_song_count, LovePage, last + 1, TV_ROWS);
    char pages[24];
    snprintf(pages, sizeof pages, "%d/%d", LovePage + 1, last + 1);
    show_str32(345, 43, kBlue, kWhite, pages);
    for (int d = 1; d <= SongCLimit; ++d) draw_row(d, kBlue, kWhite);
}

// Takes the digit character, so key '3' on page 1 is index 6 + 2 = 8. Later songs move down one
// and the freed last entry is zeroed. If the save fails, that is only logged and the list in
// memory stays shortened.
void KX20_TV_Del_Collection_List(uint8_t key) {
    if (g_collection_song_count <= 0) return;
    const int i = LovePage * 6 + (key - '1');
    if (i < 0 || i >= g_collection_song_count) return;
    for (int j = i; j + 1 < g_collection_song_count; ++j) VGA_Collection_Song_List[j] = VGA_Collection_Song_List[j + 1];
    g_collection_song_count = g_collection_song_count - 1;
    memset(&VGA_Collection_Song_List[g_collection_song_count], 0, sizeof(SongData));
    if (KX20_TV_Collection_Save() != 0) KX20_LOG(2, "favourites not saved");
    TVShow_MyLoveList(0);
}

void Proc_TVMyLoveList(uint8_t key) {
    Stop_Marquee();
    switch (key) {
        case KEY_RIGHT:
        case KEY_LEFT:
            LogOff_Mode = LogOff_Mode ? 0 : 1;
            TVShow_Mylove_Logout(LogOff_Mode);
            break;
        case KEY_PAGE_UP:
            if (g_collection_song_count > 6) TVShow_MyLoveList(1);
            break;
        case KEY_PAGE_DOWN:
            if (g_collection_song_count > 6) TVShow_MyLoveList(2);
            break;
        case KEY_ENTER:
            if (LogOff_Mode == 1) {
                // Only this path ends the login; the return key leaves the page with
                // g_registration_flag still set.
                g_registration_flag = 0;
                TVMenu = 0;
                MyLove_Collect = 0;
                TVMenu_Love_Inquery = 0;
                TVMenu_Love_Del = 0;
                LogOff_Mode = 0;
                TVShow_MainMenu();
            } else {
                TVMenu = 8;
                TVShow_Mylove();
            }
            break;
        case KEY_RETURN:
            MyLove_Collect = 0;
            TVMenu_Love_Inquery = 0;
            TVMenu_Love_Del = 0;
            TVMenu = 0;
            TVShow_MainMenu();
            break;
        case KEY_PRIORITY:
            // Both toggles write their label in the same place, so the key pressed last decides
            // what is shown there.
            TVMenu_Love_Inquery = TVMenu_Love_Inquery ? 0 : 1;
            mode_label(TVMenu_Love_Inquery == 1, msg[12]);
            break;
        case KEY_DELETE:
            TVMenu_Love_Del = TVMenu_Love_Del ? 0 : 1;
            mode_label(TVMenu_Love_Del == 1, msg[39]);
            break;
        default:
            if (key >= '1' && key <= '6' && g_collection_song_count > 0 && key - '0' <= SongCLimit)
                order_row(key - '0');
            break;
    }
}

void TVShow_MyLove_Collect(int flag) {
    // The whole line is cleared first, because the two boxes alone would leave parts of an earlier
    // message or wider box behind.
    TV_FillSurface(60, 300, 400, 32, kPanel);
    const Choice col{70, CollectMenu[0], 64, kBlue, kWhite}, ord{160, CollectMenu[1], 64, kBlue, kWhite};
    two_choices(300, col, ord, flag == 1);
}
