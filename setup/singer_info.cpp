// Singer list maintenance: the category menu (page 50), the singer lists of
// the seven categories eight names a page (801..807, 96 names held at a time)
// with renaming, adding, deleting and moving, and the save question (241).
// Every change is made in the working copy; only a save (or a deletion that
// empties a category) rewrites the list file.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/roman_input.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/kx20_vga.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/singer_info.h"
#include "setup/singer_list.h"
#include "setup/text_entry.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

using namespace setuposd;

// Routes the keys of the singer pages by SetupPageFlag: Singer_Page_Key serves 50 and 241 itself
// and hands 801 to 807 to list_page_key, which splits again on whether a row is open for editing.
// Edits reach the TVSetup_SingerArray records through the Singer_Copy_ functions; SingerList is
// only a window of names onto them, refilled by TVSetupMake_SingerList. SingerNPage, SingerAPage,
// SingerTPage and SingerCLimit must agree before a row is looked up or drawn. An opened row is
// typed in SingerName_Store and reaches the records when Enter confirms it.
uint16_t NowPos;
// Nonzero while the open row is an addition: the list is then drawn without a highlighted row, and
// Enter and Return take the adding branches.
uint16_t ADD_SINGERFLAG;
uint8_t Add_Position;

namespace {

// The chunk has to be a whole number of pages (96 / 8 = 12), or a page would straddle two chunks
// and row_name would find only part of it.
constexpr int kRows = 8, kPagesPerChunk = kSingerChunk / kRows;

// Usable only on pages 801 to 807, so the page flag has to be set before a list is drawn.
int category() { return SetupPageFlag - 800; }

// Item 8 takes in every singer; Singer_In_Category itself answers false for it.
bool in_category(char code, int c) { return c == 8 || Singer_In_Category(code, c); }

// Rows 1 to 4 fill the left column and 5 to 8 the right, both at y 125, 175, 225 and 275.
int row_x(int r) { return r <= 4 ? 100 : 345; }
int row_y(int r) { return r <= 4 ? 75 + 50 * r : 50 * r - 125; }

// The name of row r of the page shown (10 bytes in SingerList).
char* row_name(int r) {
    // Place in the category less the start of the held chunk: page 13, row 3 gives 104 + 2 - 96 =
    // 10. A page outside the chunk, or the -1 set before a jump to the last page, yields null.
    const int i = SingerNPage * kRows + r - 1 - SingerAPage * kSingerChunk;
    return i >= 0 && i < kSingerChunk ? SingerList[i] : nullptr;
}

void draw_row(int r, bool highlighted) {
    const char* name = row_name(r);
    if (!name) return;
    char text[16];
    snprintf(text, sizeof text, "*:%.10s", name);
    show_str32(uint16_t(row_x(r)), uint16_t(row_y(r)), highlighted ? kBlue : kWhite, highlighted ? kWhite : kBlack, text);
}

void clear_panel() { TV_FillSurface(80, 75, 560, 340, kPanel); }

void help_lines() {
    Text32(85, 330, kBlue, kWhite, Singer_ListHelpList[0]);
    const char* l2 = Singer_ListHelpList[1] ? Singer_ListHelpList[1] : "";
    Text32(330 - 8 * int(strlen(l2)), 365, kBlue, kWhite, l2);
}

void maintenance_title() {
    const char* t = SongInformationMenu[1] ? SongInformationMenu[1] : "";
    // The fixed-width branch below measures t with its marker: ten bytes give x 234, and the eight
    // shown take 192 pixels, so their middle falls on 330.
    const char* shown = strncmp(t, "*:", 2) == 0 ? t + 2 : t;
    if (Proportional())
        Text48((720 - Width48(shown)) / 2, 85, kRed, kWhite, shown);
    else
        show_str48(uint16_t(354 - 12 * int(strlen(t))), 85, kRed, kWhite, shown);
}

void red_message48(int y, const char* text) {
    if (!text) return;
    int x = 330 - 12 * int(strlen(text));
    x -= x & 1;
    show_str48(uint16_t(x < 0 ? 0 : x), uint16_t(y), kRed, kWhite, text);
}

void category_item(int n, bool focus) {
    static const int xs[7] = {100, 100, 100, 355, 355, 355, 220}, ys[7] = {145, 195, 245, 145, 195, 245, 305};
    Label48(xs[n - 1], ys[n - 1], focus ? Look::Focus : Look::Normal, SetupSingerMenuItem[n - 1]);
}

void list_title() {
    const char* t = SingerMenu[category() - 1] ? SingerMenu[category() - 1] : "";
    Text32(103, 80, kWhite, kBlack, strlen(t) > 2 ? t + 2 : t);
}

void page_number(int page, int pages, int x) {
    char s[24];
    snprintf(s, sizeof s, "%d/%d", page, pages);
    show_str32(uint16_t(x), 91, kBlue, kWhite, s);
}

// Rounds up: 17 names make 3 pages, 16 make 2 and none make 0.
int pages_of(int count) { return (count + kRows - 1) / kRows; }

int rows_on(int page) {
    if (SingerListCount == 0) return 0;
    // Only the last page can be short: 20 names leave 4 rows on page 2, while 16 leave no
    // remainder and page 1 keeps all 8.
    if (page == SingerTPage - 1 && SingerListCount % kRows) return SingerListCount % kRows;
    return kRows;
}

// The chunk of the page shown held, the count and the page count brought up to date.
void hold_page(int c, int page) {
    // The order matters: the chunk number tells TVSetupMake_SingerList which names to hold, its
    // count gives the page count, and rows_on needs both. A list page's flag must be set already,
    // since on page 50 the recount puts SingerNPage back to 0.
    SingerNPage = page;
    SingerAPage = page < 0 ? 0 : page / kPagesPerChunk;
    TVSetupMake_SingerList(c);
    SingerTPage = pages_of(SingerListCount);
    SingerCLimit = rows_on(SingerNPage);
}

void draw_rows(int highlight) {
    for (int r = 1; r <= SingerCLimit; ++r) draw_row(r, r == highlight);
}

void entry_area() {
    TV_FillSurface(80, 320, 560, 95, kPanel);
    Setup_Text_Label();
    Hint(nullptr);
    QVBox(80, 415, 640, 463, kBlue);
    Text32(95, 420, kYellow, kBlack, SINGER_INPUT_MSG[0]);
}

void row_box(int r, uint32_t colour) {
    const int y = row_y(r);
    if (r <= 4)
        TV_FillSurface(100, y, 230, 35, colour);
    else
        TV_FillSurface(345, y, 295, 35, colour);
}

// "*:" and the name without its trailing blanks into the row buffer; its length.
int fill_row_buffer(int r, const char* name) {
    // Each row owns 20 bytes; marker and name take at most 12, so the text stays NUL-terminated.
    char* b = SingerName_Store + (r - 1) * 20;
    memset(b, 0, 20);
    b[0] = '*';
    b[1] = ':';
    int n = 2;
    for (int i = 0; i < 10;) {
        const char ch = name[i];
        if (!ch) break;
        // A single blank inside a name is kept, two in a row end it: "Al B" padded to ten bytes
        // returns 2 + 4 = 6.
        if (ch == ' ' && (i + 1 >= 10 || name[i + 1] == ' ')) break;
        if ((uint8_t(ch) & 0x80) && i + 1 < 10) {
            b[n++] = ch;
            b[n++] = name[i + 1];
            i += 2;
        } else {
            b[n++] = ch;
            ++i;
        }
    }
    return n;
}

// Clears the state of an open row. With Modified_SingerNameFlag at 0, list_page_key goes back to
// the browsing keys and the list is redrawn with a full clear.
void end_editing() {
    Modified_SingerNameFlag = 0;
    ADD_SINGERFLAG = 0;
    Add_Position = 0;
    TVSeup_SpareInputChange_Flag = 0;
    Save_File = 0;
}

// out gets ten bytes padded with blanks and no NUL, the form Singer_Copy_Insert stores, so memcmp
// can match them.
void name10_of_row(int r, char* out) {
    const char* b = SingerName_Store + (r - 1) * 20;
    memset(out, ' ', 10);
    for (int i = 0; i < 10 && b[2 + i]; ++i) out[i] = b[2 + i];
}

void last_page_again() {
    // From -1 a step back falls below page 0, which makes the list function recount and choose the
    // last page, even if its number has changed.
    SingerNPage = -1;
    TVSetupMenuShow_SingerList(category(), 2);
}

void confirm_edit() {
    const int r = SetupIChoiceCount;
    Hint(nullptr);
    char* entry = row_name(r);
    if (entry) {
        char old10[10], new10[10];
        // The old name is saved first: the copy below overwrites it in SingerList, and
        // Singer_Copy_Rename needs it to find the record.
        memcpy(old10, entry, 10);
        name10_of_row(r, new10);
        memcpy(entry, new10, 10);
        entry[10] = 0;
        Singer_Copy_Rename(old10, new10);
    }
    TV_FillSurface(80, 320, 400, 95, kPanel);
    end_editing();
    help_lines();
    TVSetupMenuShow_SingerList(category(), 0);
}

// Ends an addition without storing it, unless letters are still typed: those are looked up and the
// row stays open.
void refuse_add() {
    if (Setup_Pinyin_Typed()) {
        Setup_Roman_Lookup();
        return;
    }
    end_editing();
    last_page_again();
}

void confirm_add() {
    const int r = SetupIChoiceCount;
    Hint(nullptr);
    const char* b = SingerName_Store + (r - 1) * 20;
    if (!b[2]) {
        refuse_add();
        return;
    }
    char name10[10];
    name10_of_row(r, name10);
    // The search covers all categories, because Singer_Copy_Rename looks names up without a
    // category and would change the first of two equal ones.
    for (int i = 0; i < g_TotalSinger; ++i) {
        if (memcmp(TVSetup_SingerArray[i] + 4, name10, 10) != 0) continue;
        const int w = g_SetupData.Language == '2' ? 260 : 180;
        // The area under the message is saved and put back, so the typed row survives and editing
        // goes on.
        TV_save_OSD(240, 190, w, 42);
        QVBox(240, 190, uint16_t(240 + w), 232, kRed);
        show_str32(250, 195, kWhite, kBlack, setup_umsg[0]);
        Host_SleepMs(kMessageMs);
        TV_restore_OSD(240, 190, w, 42);
        const int p = TVSetup_NInputPoint;
        // A full row has position 12 but the cursor is held at cell 11, 176 pixels in, over the
        // last byte of the name.
        QVCursor(row_x(r) + 16 * (p > 11 ? 11 : p), row_y(r), kRed);
        return;
    }
    if (Singer_Copy_Insert(category(), name10) < 0) {
        QVBox(80, 175, 640, 210, kRed);
        const char* full = setup_umsg[1] ? setup_umsg[1] : "";
        show_str32(uint16_t(330 - 8 * int(strlen(full))), 175, kWhite, kBlack, full);
        Host_SleepMs(kMessageMs);
        refuse_add();
        return;
    }
    if (r <= 4) row_box(r, kPanel);
    SingerNPage = -1;
    // Cleared before the redraw so that the last row is highlighted. Modified_SingerNameFlag is
    // still 1, so the redraw clears just the rows and the page number and leaves the entry area to
    // the lines below.
    ADD_SINGERFLAG = 0;
    TVSetupMenuShow_SingerList(category(), 2);
    end_editing();
    TV_FillSurface(80, 320, 560, 95, kPanel);
    help_lines();
}

void open_category(int c) {
    SingerAPage = 0;
    SingerTPage = 0;
    SingerNPage = 0;
    // The page is still 50 here. The flag changes only once the category proves non-empty; an
    // empty one shows the message and leads back to the menu.
    TVSetupMake_SingerList(c);
    SingerTPage = pages_of(SingerListCount);
    if (SingerListCount > 0) {
        SetupPageFlag = 800 + c;
        TVSetupMenuShow_SingerList(c, 0);
        return;
    }
    clear_panel();
    red_message48(175, msg[13]);
    Host_SleepMs(kMessageMs);
    Show_SingerInfo_Menu();
}

void move_row(bool down) {
    const int r = SetupIChoiceCount;
    Save_File = 0;
    WInput[0] = 0;
    if (down) {
        // Within the page just two rows are redrawn. At its edge the list function turns the page,
        // wrapping at either end.
        if (r < SingerCLimit) {
            draw_row(r, false);
            draw_row(r + 1, true);
            SetupIChoiceCount = r + 1;
        } else {
            TVSetupMenuShow_SingerList(category(), 1);
        }
    } else if (r > 1) {
        draw_row(r, false);
        draw_row(r - 1, true);
        SetupIChoiceCount = r - 1;
    } else {
        TVSetupMenuShow_SingerList(category(), 2);
    }
}

void save_question() {
    clear_panel();
    // From here Singer_Page_Key sends Enter to save() and Return to discard(), and category() no
    // longer gives a usable number.
    SetupPageFlag = 241;
    maintenance_title();
    QVBox(80, 175, 640, 245, kRed);
    for (int i = 0; i < 2; ++i) {
        const char* t = SaveSingerTxt[i] ? SaveSingerTxt[i] : "";
        show_str32(uint16_t(330 - 8 * int(strlen(t))), uint16_t(175 + 35 * i), kWhite, kBlack, t);
    }
}

void save() {
    TV_FillSurface(80, 225, 560, 20, kPanel);
    QVBox(80, 175, 640, 225, kRed);
    red_message48(175, SaveAllSettingInfoMsg[0]);
    Host_SleepMs(kMessageMs);
    // Written before the menu is shown, since Show_SingerInfo_Menu backs up the file: a later
    // discard then returns to this saved list.
    Singer_Copy_Write();
    Save_File = 0;
    Show_SingerInfo_Menu();
    ReadSongTxtFlag = 1;
    g_singer_change = 1;
}

void discard() {
    // The file is put back first and then read into the working copy. TVSetupReadSingerTxt sets
    // g_singer_change to 1, so the 0 below has to come after it.
    Singer_Copy_Restore();
    Save_File = 0;
    TVSetupReadSingerTxt();
    Show_SingerInfo_Menu();
    g_singer_change = 0;
}

// Enter and Return while a row is open.
void editing_enter() {
    if (Setup_Pinyin_Typed() && Save_File == 0) {
        Setup_Roman_Lookup();
        return;
    }
    if (Choice_Font) return;
    if (ADD_SINGERFLAG)
        confirm_add();
    else
        confirm_edit();
}

void editing_return() {
    // Return backs out one step at a time: first the letter input, then, on another press, the
    // row.
    if (Choice_Font || Setup_Pinyin_Typed()) {
        Setup_Roman_Close();
        return;
    }
    Hint(nullptr);
    Cancel_SpareInput();
}

bool list_page_key(uint8_t key) {
    const int c = category();
    if (Modified_SingerNameFlag == 1) {
        switch (key) {
            case KEY_ENTER: editing_enter(); return true;
            case KEY_RETURN: editing_return(); return true;
            // Swallowed, because the open row is found through SetupIChoiceCount, which must not
            // change while it is edited.
            case KEY_UP: case KEY_DOWN: return true;
            case KEY_PAGE_UP: case KEY_PAGE_DOWN: Setup_Roman_PageKey(key == KEY_PAGE_UP); return true;
            default:
                if ((key >= '0' && key <= '9') || key == KEY_RIGHT || key == KEY_LEFT) {
                    Proc_SingerNameInput(key);
                    return true;
                }
                return false;  // 5, 79 and 93 go to the text entry's own routes
        }
    }
    switch (key) {
        case KEY_DOWN: move_row(true); return true;
        case KEY_UP: move_row(false); return true;
        case KEY_PAGE_UP: TVSetupMenuShow_SingerList(c, 1); return true;
        case KEY_PAGE_DOWN: TVSetupMenuShow_SingerList(c, 2); return true;
        case '1': Proc_ModifiedSingerName(); return true;
        case '2': Proc_DeleSinger(); return true;
        case '3': Proc_AddSinger(); return true;
        case '4': case '7': Exchange_SingerPosition(key); return true;
        case KEY_RETURN: save_question(); return true;
        default: return true;  // nothing else acts while browsing
    }
}

// The records of category c in the working copy, in order: the index of the n-th.
int nth_record(int c, int n) {
    // k advances only on records of the category, as && skips k++ for the others. n counts from 0,
    // and -1 means the category has fewer.
    for (int i = 0, k = 0; i < g_TotalSinger; ++i)
        if (in_category(TVSetup_SingerArray[i][0], c) && k++ == n) return i;
    return -1;
}

}  // namespace

void Show_SingerInfo_Menu() {
    Singer_Copy_Backup();
    SetupPageFlag = 50;
    SetupIChoiceCount = 1;
    clear_panel();
    maintenance_title();
    for (int n = 1; n <= kSingerCategories; ++n) category_item(n, n == 1);
    Modified_ContentFlag = 0;
    Save_File = 0;
    Choice_Font = 0;
    WInput[0] = 0;
    NowPos = 0;
}

void TVSetupMake_SingerList(int c) {
    SingerListCount = 0;
    memset(SingerList, 0, sizeof SingerList);
    // Every match is counted, but only places from to from + 95 are copied: with chunk 1 the 97th
    // match goes to slot 0.
    const int from = SingerAPage * kSingerChunk;
    for (int i = 0; i < g_TotalSinger; ++i) {
        const char* r = TVSetup_SingerArray[i];
        if (!in_category(r[0], c)) continue;
        const int k = SingerListCount - from;
        if (k >= 0 && k < kSingerChunk) memcpy(SingerList[k], r + 4, 10);
        SingerListCount = SingerListCount + 1;
    }
    if (SetupPageFlag == 50) {
        SingerTPage = pages_of(SingerListCount);
        SingerNPage = 0;
    }
}

void TVSetupMenuShow_SingerList(int c, int move) {
    // When the list moves with a row open, just the rows and the page number are cleared, so the
    // entry area from y 320 down stays.
    if (Modified_SingerNameFlag == 1 && move != 0) {
        TV_FillSurface(100, 125, 540, 190, kPanel);
        TV_FillSurface(350, 91, 290, 35, kPanel);
    } else {
        clear_panel();
        help_lines();
    }
    SetupIChoiceCount = 1;
    int page = SingerNPage;
    if (move == 1) page = page + 1 >= SingerTPage ? 0 : page + 1;
    // Below page 0 (also the -1 of an addition): the last page, counted anew.
    if (move == 2) {
        page = page - 1;
        if (page < 0) {
            TVSetupMake_SingerList(c);
            page = pages_of(SingerListCount) - 1;
        }
    }
    // A category without names has no last page and would give -1, which is held at 0.
    hold_page(c, page < 0 ? 0 : page);
    list_title();
    page_number(SingerNPage + 1, SingerTPage, 440);
    // Going back lands on the last row, so repeated Up runs on through the list.
    if (move == 2 && !ADD_SINGERFLAG) SetupIChoiceCount = SingerCLimit > 0 ? SingerCLimit : 1;
    draw_rows(ADD_SINGERFLAG ? 0 : SetupIChoiceCount);
}

void Proc_ModifiedSingerName() {
    const int r = SetupIChoiceCount;
    if (r > SingerCLimit || r < 1) return;
    const char* name = row_name(r);
    if (!name) return;
    Modified_SingerNameFlag = 1;
    const int len = fill_row_buffer(r, name);
    Setup_Text_Open(len);
    row_box(r, kYellow);
    show_str32(uint16_t(row_x(r)), uint16_t(row_y(r)), kWhite, kBlack, SingerName_Store + (r - 1) * 20);
    QVCursor(row_x(r) + 16 * (len > 11 ? 11 : len), row_y(r), kRed);
    entry_area();
}

void Proc_AddSinger() {
    SingerNPage = -1;
    ADD_SINGERFLAG = 1;
    TVSetupMenuShow_SingerList(category(), 2);
    // With the copy full the flag is taken back and the last row highlighted, which leaves the
    // user browsing the last page.
    if (g_TotalSinger >= kSingerCopyMax) {
        ADD_SINGERFLAG = 0;
        SetupIChoiceCount = SingerCLimit;
        draw_rows(SingerCLimit);
        return;
    }
    Modified_SingerNameFlag = 1;
    int r = SingerCLimit + 1;
    // The last page has no free row, so an empty one is drawn for the new singer: 16 names give
    // row 1 under "3/3".
    if (SingerCLimit == kRows) {
        clear_panel();
        const char* t = SingerMenu[category() - 1] ? SingerMenu[category() - 1] : "";
        Text32(103, 80, kRed, kWhite, strlen(t) > 2 ? t + 2 : t);
        page_number(SingerTPage + 1, SingerTPage + 1, 350);
        r = 1;
    }
    SetupIChoiceCount = r;
    Add_Position = uint8_t(r);
    row_box(r, kYellow);
    char* b = SingerName_Store + (r - 1) * 20;
    memset(b, 0, 20);
    b[0] = '*';
    b[1] = ':';
    Setup_Text_Open(2);
    show_str32(uint16_t(row_x(r)), uint16_t(row_y(r)), kWhite, kBlack, b);
    QVCursor(row_x(r) + 32, row_y(r), kRed);
    entry_area();
}

void Cancel_SpareInput() {
    const int r = SetupIChoiceCount;
    Setup_Text_Open(TVSetup_NInputPoint);
    if (ADD_SINGERFLAG) {
        if (r <= 4)
            TV_FillSurface(80, row_y(r), 250, 35, kPanel);
        else
            TV_FillSurface(345, row_y(r), 295, 35, kPanel);
        // The flags go first, so that the redraw clears the full panel and highlights the last row
        // again.
        end_editing();
        TV_FillSurface(80, 320, 560, 95, kPanel);
        help_lines();
        last_page_again();
        return;
    }
    end_editing();
    help_lines();
    row_box(r, kPanel);
    // SingerList still holds the old name, as only confirm_edit changes it, so drawing the row
    // undoes the typing.
    draw_row(r, true);
    const char* name = row_name(r);
    if (name) TVSetup_NInputPoint = uint16_t(fill_row_buffer(r, name));
}

void Proc_DeleSinger() {
    const int c = category();
    if (SingerListCount == 0) return;
    const int r = SetupIChoiceCount;
    const char* name = row_name(r);
    if (!name || r > SingerCLimit) return;
    char name10[10];
    memcpy(name10, name, 10);
    Singer_Copy_Remove(name10, c);
    NowPos = uint16_t(r);
    TVSetupMake_SingerList(c);
    // The emptied category is written at once, together with all other pending changes. The menu
    // then backs up that file, so a later discard returns to this list.
    if (SingerListCount == 0) {
        clear_panel();
        red_message48(175, msg[13]);
        Singer_Copy_Write();
        Host_SleepMs(kMessageMs);
        Show_SingerInfo_Menu();
        return;
    }
    SingerTPage = pages_of(SingerListCount);
    int page = SingerNPage;
    int row = NowPos;
    // The last page lost its only row: of 17 names, page 2 goes and the highlight moves to page 1,
    // row 8.
    if (page >= SingerTPage) {
        page = SingerTPage - 1;
        row = kRows;
    }
    hold_page(c, page);
    // After the bottom row is deleted the highlight moves up to the new last one; elsewhere the
    // next singer takes the row.
    if (row > SingerCLimit) row = SingerCLimit;
    SetupIChoiceCount = row;
    TV_FillSurface(80, 75, 560, 45, kPanel);
    list_title();
    TV_FillSurface(440, 91, 200, 35, kPanel);
    page_number(SingerNPage + 1, SingerTPage, 440);
    TV_FillSurface(100, 125, 540, 200, kPanel);
    draw_rows(row);
}

void Exchange_SingerPosition(uint8_t key) {
    const int c = category(), r = SetupIChoiceCount;
    if (r > SingerCLimit || SingerListCount < 2) return;
    const int at = SingerNPage * kRows + r - 1;  // place of the singer in the category
    // '4' goes towards the front and the other key towards the end, wrapping. Of 20 names, '4' on
    // the first swaps it with place 19, shown as page 2, row 4.
    int other;
    if (key == '4')
        other = at > 0 ? at - 1 : SingerListCount - 1;
    else
        other = at + 1 < SingerListCount ? at + 1 : 0;
    const int a = nth_record(c, at), b = nth_record(c, other);
    if (a >= 0 && b >= 0 && a != b) {
        // The two records found by their names, as the category lists them.
        char na[10], nb[10];
        memcpy(na, TVSetup_SingerArray[a] + 4, 10);
        memcpy(nb, TVSetup_SingerArray[b] + 4, 10);
        Singer_Copy_Exchange(na, nb, c);
    }
    hold_page(c, other / kRows);
    SetupIChoiceCount = other % kRows + 1;
    TV_FillSurface(100, 125, 540, 190, kPanel);
    TV_FillSurface(350, 91, 290, 35, kPanel);
    page_number(SingerNPage + 1, SingerTPage, 440);
    draw_rows(SetupIChoiceCount);
}

bool Singer_Page_Key(uint8_t key) {
    const int page = SetupPageFlag;
    if (page == 50) {
        const int n = SetupIChoiceCount;
        if (key == KEY_DOWN || key == KEY_UP) {
            // The focus stops at items 1 and 7 instead of wrapping.
            const int to = key == KEY_DOWN ? (n < kSingerCategories ? n + 1 : n) : (n > 1 ? n - 1 : n);
            if (to != n) {
                category_item(n, false);
                category_item(to, true);
                SetupIChoiceCount = to;
            }
            return true;
        }
        if (key == KEY_ENTER) {
            open_category(n);
            return true;
        }
        if (key == KEY_RETURN) {
            SetupIChoiceCount = 2;
            Show_SongDataMaintain_Menu();
            return true;
        }
        return false;
    }
    if (page == 241) {
        if (key == KEY_ENTER) save();
        else if (key == KEY_RETURN) discard();
        return key == KEY_ENTER || key == KEY_RETURN;
    }
    if (page >= 801 && page <= 807) return list_page_key(key);
    return false;
}
