// The ordered-list page (TVMenu 7): the play list from the playing entry on,
// six rows a page; a digit selects a row, delete removes it, priority moves it
// to play next. Edits go through the play list's locked bodies, and the
// selection is checked again inside the lock because the next-song thread and
// the touch interfaces move the list at any time.
#include <stdio.h>
#include <string.h>

#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "player/playlist.h"
#include "tv/tv.h"

volatile int IPage;
volatile int SongCLimit;
volatile int InqueryPoint = -1;
volatile int InqueryPointI = -1;

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF, kRed = 0xFFFF0000,
                   kYellow = 0xFFFFFF00;

int slot_of(int page, int row) {
    int s = g_cur_point + 6 * page + row;
    if (s >= SONG_LIMIT) s -= SONG_LIMIT;
    return s;
}

// Row d (1-based) of the page shown, in the given colours.
void draw_row(int d, uint32_t fg, uint32_t bg) {
    const SongData& song = g_Play_List[slot_of(IPage, d - 1)];
    char name[21];
    memcpy(name, song.name, 20);
    name[20] = 0;
    char text[40];
    if (IPage == 0 && d == 1)
        snprintf(text, sizeof text, "P.%.18s", name);
    else
        snprintf(text, sizeof text, "%d.%.18s", d, name);
    // Cut after the prefix so that no half double-byte character shows.
    char* body = strchr(text, '.') + 1;
    check_string_length(body, 2, 18);
    uint16_t y = uint16_t(75 + 35 * (d - 1));
    if (song.language == '6')
        show32_korea(83, y, fg, bg, text);
    else
        show_str32(83, y, fg, bg, text);
}

void title_text(int x, int y, uint32_t fg, uint32_t bg, const char* text) {
    if (TV_Proportional())
        Show_System_Message(uint16_t(x), uint16_t(y), fg, bg, text, 0, __FILE__, __LINE__, __func__);
    else
        show_str32(uint16_t(x), uint16_t(y), fg, bg, text);
}

bool is_next(int slot) {
    return slot == g_cur_point + 1 || (slot == 0 && g_cur_point == SONG_LIMIT - 1);
}

void select_row(int d) {
    if (d < 1 || d > SongCLimit) return;
    if (IPage == 0 && d == 1) return;  // the playing entry
    if (InqueryPointI >= 0) draw_row(InqueryPointI + 1, kBlue, kWhite);
    InqueryPoint = slot_of(IPage, d - 1);
    InqueryPointI = d - 1;
    draw_row(d, kYellow, kBlack);
}

}  // namespace

int check_string_length(char* text, int unit, int max) {
    (void)unit;
    int n = int(strlen(text));
    if (n > max) n = max;
    int i = 0;
    while (i < n) {
        uint8_t c = uint8_t(text[i]);
        if (c >= 0x81 && c != 0xFF) {
            if (i + 1 >= n) break;  // a lead byte without its trail: cut before it
            i += 2;
        } else {
            ++i;
        }
    }
    text[i] = 0;
    return i;
}

void TVShow_InqueryList(int mode) {
    const int pages = List_Page_Count(OrderSongCount, TV_ROWS);
    InqueryPoint = -1;
    InqueryPointI = -1;
    Stop_Marquee();
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_FillSurface(60, 30, 400, 270, 0x50000000);
    title_text(160, 40, kRed, kWhite, MainMenu1[10] ? MainMenu1[10] : "");
    if (pages == 0) {
        SongCLimit = 0;
        title_text(130, 160, kRed, kWhite, msg[14] ? msg[14] : "");
        return;
    }
    if (mode == 0) {
        if (IPage > pages - 1) IPage = pages - 1;
        if (IPage < 0) IPage = 0;
    } else if (mode == 1) {
        IPage = IPage + 1 >= pages ? 0 : IPage + 1;
    } else if (mode == 2) {
        IPage = IPage - 1 < 0 ? pages - 1 : IPage - 1;
    }
    if (IPage > pages - 1) IPage = pages - 1;
    SongCLimit = List_Page_Rows(OrderSongCount, IPage, pages, TV_ROWS);
    char number[24];
    snprintf(number, sizeof number, "%d/%d", IPage + 1, pages);
    show_str32(345, 43, kBlue, kWhite, number);
    for (int d = 1; d <= SongCLimit; ++d) draw_row(d, kBlue, kWhite);
}

void TV_Refresh_Inquery_Page() {
    if (TVMenu != 7) return;
    InqueryPoint = -1;
    InqueryPointI = -1;
    TVShow_InqueryList(0);
}

void TV_ProcInqueryDel(int redraw) {
    PlayList_Lock();
    const int s = InqueryPoint;
    const bool was_next = is_next(s);
    const int position = PlayList_Position(s);
    // The list may have moved since the row was selected: refused unless the
    // slot still lies strictly after the playing entry.
    int rc = PlayList_Delete_Locked(s);
    if (rc == 0) Inquery_Slid(6, position);  // a row dragged on the VGA list keeps its song
    PlayList_Unlock();
    // The marquee reads the list under the same lock: only after the release.
    if (rc == 0 && was_next) UpdateNextSongContent();
    // The page is drawn after the release: drawing takes the engine lock.
    if (redraw || rc != 0) {
        InqueryPoint = -1;
    InqueryPointI = -1;
        TVShow_InqueryList(0);
    }
    if (rc != 0) return;
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
}

void TV_ProcInqueryInsert() {
    const int s = InqueryPoint;
    PlayList_Lock();
    if (is_next(s) && PlayList_IsEditableSlot(s)) {  // already next: nothing to do
        PlayList_Unlock();
        return;
    }
    bool done = false;
    if (PlayList_IsEditableSlot(s)) {
        SongData copy;
        memcpy(&copy, &g_Play_List[s], sizeof copy);
        PlayList_Delete_Locked(s);
        PlayList_PlayNext_Locked(&copy);  // one entry was just removed: room for it
        done = true;
    }
    PlayList_Unlock();
    if (done) {
        KX20_VGA_Update_Inquery();
        VGA_3th_Reset_PlayList_BackupData();
        UpdateNextSongContent();
    }
    InqueryPoint = -1;
    InqueryPointI = -1;
    IPage = 0;
    if (TVMenu == 7) TVShow_InqueryList(0);
}

void Proc_TVInquery(uint8_t key) {
    Stop_Marquee();
    if (key == KEY_PAGE_UP) {
        if (OrderSongCount > 6) TVShow_InqueryList(1);
    } else if (key == KEY_PAGE_DOWN) {
        if (OrderSongCount > 6) TVShow_InqueryList(2);
    } else if (key == KEY_RETURN) {
        TV_Close_Page_State();
        Restart_Marquee();
        TV_FillSurface(0, 0, 720, 480, 0);
        TV_Redraw_Labels();
    } else if (key == KEY_PRIORITY) {
        if (InqueryPoint >= 0) TV_ProcInqueryInsert();
    } else if (key == KEY_DELETE) {
        if (InqueryPoint >= 0) TV_ProcInqueryDel(1);
    } else if (key >= '1' && key <= '6') {
        select_row(key - '0');
    }
}
