// Keys of the setup menu's smart-delete page by its state: picking songs with
// the TV menus, the explanation, the process menu, the review of the delete
// list (rows marked to leave it) and the delete history. Confirmations are
// small modal loops that read the input themselves.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "import/smart_delete.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

// Turns key codes into actions of the smart-delete page, with new_delete_flag as the state that
// chooses the handler. Proc_SmartDelete_Key first deals with the keys that have a meaning of their
// own, then passes page keys to the TV menus, process_menu_key or review_key. Review marks are bit
// 0x40 of a song's flag, kept both in the list chunk and in the catalogue and counted in
// list_select_restore. Leaving the review applies or drops them and zeroes that counter. The
// confirmations block the caller until a key comes.
volatile uint8_t list_output_process;
volatile uint16_t list_select_restore;

namespace {

constexpr uint8_t kReviewMark = 0x40, kDeleted = 0x20;

// Entry of row d (1-based) of the review page, or -1.
int entry_of(int d) {
    // Pages are counted over the whole list, entries only within the loaded chunk. With 6 rows and
    // 96 entries, row 3 of page 17 in chunk 1 is 102 - 96 + 2 = entry 8. Rows past the end of the
    // list give -1.
    const int e = SongNPage * TV_ROWS - SongAPage * TV_CHUNK + d - 1;
    return e >= 0 && e < TV_CHUNK && SongNPage * TV_ROWS + d - 1 < SongListCount ? e : -1;
}

// The review mark of entry e, in the list and in its catalogue record (found by
// the entry's number).
void set_review_mark(int e, bool on) {
    SongData& s = g_SongList[e];
    // Only bit 0x40 changes, so a song marked for deletion goes from 0x10 to 0x50 and stays in the
    // delete list until the review is settled.
    s.flag = on ? uint8_t(s.flag | kReviewMark) : uint8_t(s.flag & ~kReviewMark);
    pthread_mutex_lock(&cloud_local_muex);
    // The lookup and the write share one hold of the lock, so the index cannot go stale between
    // them if the catalogue is changed under the same lock.
    const int index = TV_SongList_Catalogue_Index(e);
    if (index >= 0) g_SongData[index].flag = s.flag;
    pthread_mutex_unlock(&cloud_local_muex);
}

void plain_row(int d) {
    const int r = d - 1, e = entry_of(d);
    // Wipes a 13 px band across the name before the name is drawn again: for row 3 the text starts
    // at y 197 and the band at 207. An empty row is wiped too.
    TV_FillSurface(132, 137 + 35 * r, 288, 13, kSetup);
    if (e < 0) return;
    char text[24];
    snprintf(text, sizeof text, "%.18s", g_SongList[e].name);
    check_string_length(text, 0, 18);
    if (g_SongList[e].language == '6')
        show32_korea(132, uint16_t(127 + 35 * r), kBlue, kWhite, text);
    else
        show_str32(132, uint16_t(127 + 35 * r), kBlue, kWhite, text);
}

void mark_review_row(int d, bool on) {
    const int e = entry_of(d);
    if (e < 0) return;
    set_review_mark(e, on);
    if (on) {
        list_select_restore = uint16_t(list_select_restore + 1);
        QVDelete_Show_Double_Line(d - 1);
    } else {
        // The counter is unsigned 16-bit, so going below zero would wrap to 65535 and
        // review_return would ask about marks that do not exist.
        if (list_select_restore > 0) list_select_restore = uint16_t(list_select_restore - 1);
        plain_row(d);
    }
}

bool review_marked(int d) {
    const int e = entry_of(d);
    return e >= 0 && (g_SongList[e].flag & kReviewMark) != 0;
}

// Applies (or drops) the review marks in the catalogue.
void settle_review(bool apply) {
    pthread_mutex_lock(&cloud_local_muex);
    for (int i = 0; i < g_TotalSong; ++i) {
        uint8_t& f = g_SongData[i].flag;
        // Takes flags with bit 0x40 set and bit 0x80 clear; 0x50 passes, 0xD0 and 0x10 do not.
        if ((f & 0xC0) != kReviewMark) continue;
        if (!apply || (f & kDeleted)) {
            f = uint8_t(f & ~kReviewMark);
        } else {
            // Clearing the upper half takes the song off the delete list: 0x51 becomes 0x01, and
            // the list's count follows. A dropped mark, or one on a song with bit 0x20, loses only
            // 0x40, so 0x51 goes back to 0x11.
            f = uint8_t(f & 0x0F);
            if (delete_list_select > 0) delete_list_select = uint16_t(delete_list_select - 1);
        }
    }
    pthread_mutex_unlock(&cloud_local_muex);
    list_select_restore = 0;
}

void review_return() {
    if (list_select_restore > 0) {
        QVBox(140, 125, 580, 325, kBlack);
        Text(296, 140, kWhite, kBlack, SMARTDELETESONG_MSG[58]);
        QVBox(150, 175, 570, 180, kRed);
        Text(240, 195, kWhite, kBlack, SMARTDELETESONG_MSG[59]);
        char count[12];
        snprintf(count, sizeof count, "%d", int(list_select_restore));
        show_str32(368, 195, kBlue, kWhite, count);
        Text(232, 245, kYellow, kBlack, SMARTDELETESONG_MSG[60]);
        Text(232, 280, kYellow, kBlack, SMARTDELETESONG_MSG[61]);
        // Blocks for the answer. Only KEY_ENTER applies the marks; the other outcome drops them,
        // and either way none are left.
        settle_review(QVDelete_Wait_Keys(KEY_ENTER, KEY_RETURN) == KEY_ENTER);
    }
    QVDelete_Run_Process_Menu(new_delete_process == 1 ? 1 : 0);
}

void review_key(uint8_t key) {
    if (key == KEY_PAGE_DOWN || key == KEY_PAGE_UP) {
        if (SongTPage > 1) TVShow_SongList(key == KEY_PAGE_DOWN ? 2 : 1);
        return;
    }
    if (new_delete_process != 0) return;
    if (key >= '1' && key <= '6') {
        const int d = key - '0';
        if (d > SongCLimit || entry_of(d) < 0) return;
        mark_review_row(d, !review_marked(d));
        QVDelete_Show_SelectCount();
    } else if (key == KEY_PRIORITY) {
        // Rows already marked are skipped, because marking one again would count it twice in
        // list_select_restore.
        for (int d = 1; d <= SongCLimit; ++d)
            if (entry_of(d) >= 0 && !review_marked(d)) mark_review_row(d, true);
        QVDelete_Show_SelectCount();
    } else if (key == KEY_RETURN) {
        review_return();
    }
}

void finish() {
    QVDelete_Record_SongTxt();
    new_delete_flag = 0;
    SetupIChoiceCount = 0;
    Show_AddDelSong_Menu();
}

void process_menu_key(uint8_t key) {
    if (key == '1') {
        // The state has to be 4 before the list is shown: TV_SongList_Type and the page drawing
        // both read it to choose the delete list and its title.
        new_delete_flag = 4;
        list_select_restore = 0;
        SongAPage = 0;
        TVMenu = 0;
        Make_SongList(8, ' ');
        // Make_SongList leaves the page numbers alone for type 8, so the total is worked out here
        // from the number of marked songs.
        SongTPage = List_Page_Count(delete_list_select, TV_ROWS);
        SongNPage = 0;
        TVShow_SongList(0);
        if (new_delete_process == 1)
            QVDelete_Help_Bar(144, 56);
        else
            QVDelete_Help_Bar(136, 57);
    } else if (key == '2') {
        // The menu has one entry fewer once new_delete_process is set, so '2' then does what '3'
        // does before it.
        if (new_delete_process == 0)
            QVDelete_Execute_List();
        else
            QVDelete_Output_List(0);
    } else if (key == '3') {
        if (new_delete_process == 0) QVDelete_Output_List(0);
    } else if (key == KEY_RETURN) {
        if (new_delete_process == 0) {
            list_output_process = 0;
            NLanguage = 0;
            TVMenu = 0;
            TVShow_MainMenu();
            // Set after the main menu is drawn; from here keys go to the TV menus again, and the
            // marked songs keep their marks.
            new_delete_flag = 1;
            QVDelete_Show_SelectCount();
            QVDelete_Help_Bar(128, 53);
        } else if (list_output_process == 0) {
            // The list has not been output yet, so leaving asks first: KEY_PAUSE outputs it and
            // stays in this state's flow, while another key finishes.
            QVDelete_Warn_Bar(168, 54);
            QVDelete_Help_Bar(152, 55);
            if (QVDelete_Wait_Key() == KEY_PAUSE)
                QVDelete_Output_List(0);
            else
                finish();
        } else {
            finish();
        }
    }
}

bool page_key(uint8_t key) {
    switch (key) {
        case KEY_RIGHT: case KEY_PAGE_UP: case KEY_ENTER: case KEY_RETURN: case KEY_PAGE_DOWN:
        case KEY_LEFT: case KEY_DOWN: case KEY_UP: case KEY_PRIORITY: case KEY_DELETE: case KEY_INPUT_METHOD:
            return true;
        default:
            return key >= '0' && key <= '9';
    }
}


}  // namespace

void Proc_SmartDelete_Key(uint8_t key) {
    // Read once, so a handler that changes new_delete_flag cannot make the same key act a second
    // time in the new state.
    const int state = new_delete_flag;
    if (key == KEY_ORDERED_LIST) {
        if (delete_list_select > 0) QVDelete_Calculate_Total_Space();
        return;
    }
    if (key == KEY_VOCAL) {
        if (state == 1) QVDelete_Show_Help();
        return;
    }
    if (key == KEY_PAUSE) {
        if (state == 5 && delete_historylist_count > 0) QVDelete_Output_List(1);
        return;
    }
    if (key == KEY_REPLAY) {
        if (state == 4) {
            if (new_delete_process != 0) return;
            for (int d = 1; d <= SongCLimit; ++d)
                if (review_marked(d)) mark_review_row(d, false);
            QVDelete_Show_SelectCount();
        } else if (TVMenu >= 100 && TVMenu <= 599) {
            // Outside the review, this clears the marks of the song list page on show; on other
            // menus the key does nothing.
            Proc_TVSongList(KEY_REPLAY);
        }
        return;
    }
    if (key == KEY_NEXT_SONG) {
        // An empty delete list is refused in every state, with a first warning held for one second
        // and then replaced by the second.
        if (delete_list_select == 0) {
            QVDelete_Warn_Bar(232, 65);
            Host_SleepMs(1000);
            QVDelete_Warn_Bar(216, 66);
        } else if (state == 1) {
            new_delete_process = 0;
            list_output_process = 0;
            QVDelete_Run_Process_Menu(0);
        }
        return;
    }
    if (!page_key(key)) return;
    switch (state) {
        case 1: TV_Page_Handler(key); break;
        case 2:
            if (key == KEY_RETURN) {
                new_delete_flag = 1;
                // Puts back the picture under the explanation instead of redrawing the menu, so
                // the user returns to the same place in the TV menus.
                Record_Review_Org_Restore_OSD(95, 130, 470, 235);
                QVDelete_Help_Bar(128, 53);
            }
            break;
        case 3: process_menu_key(key); break;
        case 4: review_key(key); break;
        case 5:
            if (key == KEY_RETURN)
                QVDelete_Show_Menu();
            else if ((key == KEY_PAGE_DOWN || key == KEY_PAGE_UP) && SongTPage > 1)
                TVShow_SongList(key == KEY_PAGE_DOWN ? 2 : 1);
            break;
        default: Proc_SetupMenu(key); break;
    }
}
