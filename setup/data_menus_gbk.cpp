// Pages 2 (add and delete songs) and 3 (data maintenance) of the setup menu,
// and the key branches of the song-import pages shown inside the menu: smart
// delete (35), delete by number (565) and its confirmation (560). Compiled to
// GBK (the hint texts are GBK texts).
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "host_port.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/singer_info.h"
#include "setup/singer_list.h"
#include "tv/tv.h"

using namespace setuposd;

volatile uint8_t ReadSongTxtFlag;
int TmpSongCount;

namespace {

const char kVideoHintZh[] = "[开始]:播放加歌视频";
const char kVideoHintEn[] = "[Start]PlayAddSongVideo";
const char kDelTitleZh[] = "智能删歌";
const char kDelTitleEn[] = "Smart Delete";

bool english() { return g_SetupData.Language == '2'; }

int row_y(int n) { return RowY(n); }

void add_del_row(int n, Look look) {
    if (n == 1 && g_N_Cdrom) look = Look::Grey;
    Label48(150, row_y(n), look, Add_Del_SongMenu[n - 1]);
}

void maintain_row(int n, Look look) { Label48(140, row_y(n), look, SongInformationMenu[n - 1]); }

void video_hint() {
    QVBox(80, 415, 640, 463, kBlue);
    Text32(80, 415, kYellow, kBlack, english() ? kVideoHintEn : kVideoHintZh);
}

void move_focus(int first, int last, void (*row)(int, Look), uint8_t key) {
    const int from = SetupIChoiceCount;
    int to = from;
    if (key == KEY_DOWN && from < last) to = from + 1;
    if (key == KEY_UP && from > first) to = from - 1;
    if (to == from) return;
    row(from, Look::Normal);
    row(to, Look::Focus);
    SetupIChoiceCount = to;
}

bool usb_stick() {
    Get_MountCount(0);
    if (g_MountCount >= 2) return true;
    Show_NoUSB_Msg();
    Show_AddDelSong_Menu();
    return false;
}

void page2_enter() {
    switch (SetupIChoiceCount) {
        case 1:
            if (g_N_Cdrom) return;
            if (QVShow_Record_Disc_Main(1) <= 0) QVCopy_Exit_Process(0);
            return;
        case 2: case 4: {
            const bool add = SetupIChoiceCount == 2;
            // A disc in the drive is read also when no stick is there.
            if (usb_stick()) {
                if (add) Proc_USBAddSong();
                else Proc_USBDelSong();
            }
            if (!g_N_Cdrom && GetCdromDevice_Status() == 2) {
                if (add) Proc_DVDAddSong();
                else Proc_DVDDelSong();
            }
            return;
        }
        case 3:
            SetupIChoiceCount = 1;
            QVDelete_Show_Menu();
            return;
        case 5:
            if (usb_stick()) QVUSB_Record_Main(0);
            return;
        default: return;
    }
}

void page3_enter() {
    switch (SetupIChoiceCount) {
        case 1: Show_SongVolumeAdj_Menu(); return;
        case 2:
            TVSetupReadSingerTxt();
            Show_SingerInfo_Menu();
            return;
        case 3: Show_SongInfo_Menu(); return;
        case 4: Backup_SongTxt(); return;
        case 5: Resume_SongTxt(); return;
        default: return;
    }
}

void smart_delete_head() {
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const char* t = english() ? kDelTitleEn : kDelTitleZh;
    if (Proportional())
        Text32(80, 83, kRed, kWhite, t);
    else
        show_str32(uint16_t(english() ? 98 : 150), 83, kRed, kWhite, t);
    show_str32(290, 83, kYellow, kBlack, "--");
    TV_FillSurface(140, 119, 440, 3, kBlack);
}

void page35_digit(uint8_t key) {
    switch (key) {
        case '1': case '2':
            new_delete_flag = 1;
            new_delete_method = uint8_t(key - '0');
            smart_delete_head();
            QVDelete_Show_SelectCount();
            QVBox(80, 375, 640, 415, kYellow);
            show_str32(128, 379, kBlack, kWhite,
                       english() ? "Explain [Audio],Next [Next]" : "说明按[声道] 下一步按[跳下曲]");
            TVMenu = 0;
            NLanguage = 0;
            TVShow_MainMenu();
            return;
        case '3': case '4':
            new_delete_flag = 1;
            new_delete_method = uint8_t(key - '0');
            smart_delete_head();
            if (key == '3') QVShow_DeleteHistory_List();
            else QVClean_DeleteHistory_List();
            return;
        case '5': Show_NumDelSong(); return;
        default: return;
    }
}

void page565_digit(uint8_t key) {
    if (!Setup_Number_Box_Digit(key)) return;
    const int at = search_song_by_no(g_SongData, g_TotalSong, Enter_NO);
    if (at >= 0)
        Show_SureDelSong(at);
    else
        Setup_Number_Box_Unknown();
}

void red_box_text(const char* text, bool centred) {
    QVBox(80, 175, 640, 225, kRed);
    if (!text) return;
    const int x = centred ? 330 - 12 * int(strlen(text)) : 222;
    show_str48(uint16_t(x < 0 ? 0 : x), 175, kWhite, kBlack, text);
}

// Enter on page 560: the song leaves the catalogue, its list records and its file.
void delete_by_number() {
    char number[9];
    memcpy(number, Enter_NO, 8);
    number[8] = 0;
    pthread_mutex_lock(&cloud_local_muex);
    const int at = search_song_by_no(g_SongData, g_TotalSong, number);
    if (at >= 0) {
        if (at < g_TotalSong - 1)
            memmove(&g_SongData[at], &g_SongData[at + 1], size_t(g_TotalSong - at - 1) * sizeof(SongData));
        g_TotalSong = g_TotalSong - 1;
    }
    pthread_mutex_unlock(&cloud_local_muex);
    red_box_text(PROCESSING[0], false);
    bool done = at >= 0;
    if (done) {
        done = Delete_HDD_Songtxt(number) == 0;
        done = Proc_NumberDeleteSong(number) == 0 && done;
        Box_sync();
    }
    // The lists are read again on leaving, so a song whose files stayed comes back.
    red_box_text(done ? DelSongSureMsg[5] : DELSONG_MSG[1], true);
    Host_StepSeen("delete by number message", done ? 1 : 0, 0, 0);
    Host_SleepMs(kMessageMs);
    Show_NumDelSong();
    ReadSongTxtFlag = 1;
}

void draw_number_box() {
    TV_FillSurface(315, 170, 200, 55, kYellow);
    show_str48(315, 175, kWhite, kBlack, Enter_NO);
}

}  // namespace

bool Setup_Number_Box_Digit(uint8_t key) {
    if (Enter_Count >= 8) return false;
    Enter_NO[Enter_Count] = char(key);
    Enter_Count = Enter_Count + 1;
    Enter_NO[Enter_Count] = 0;
    draw_number_box();
    return Enter_Count == 8;
}

void Setup_Number_Box_Delete() {
    if (Enter_Count <= 0) return;
    Enter_Count = Enter_Count - 1;
    Enter_NO[Enter_Count] = 0;
    draw_number_box();
}

void Setup_Number_Box_Unknown() {
    show_str48(160, 255, kRed, kWhite, No_SongFindMsg[0]);
    Host_SleepMs(kMessageMs);
    TV_FillSurface(160, 250, 480, 55, kPanel);
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    draw_number_box();
}

void Show_AddDelSong_Menu() {
    const int from = SetupPageFlag, c = SetupIChoiceCount;
    int focus;
    if (from >= 33)
        focus = c < 2 ? from - 32 : c;
    else if (from >= 1 && c >= 2)
        focus = c;
    else
        focus = g_N_Cdrom ? 2 : 1;
    if (focus < 1 || focus > 5) focus = g_N_Cdrom ? 2 : 1;
    if (focus == 1 && g_N_Cdrom) focus = 2;
    SetupPageFlag = 2;
    SetupIChoiceCount = focus;
    Panel(true);
    Title(Main_Setup_Menu[1], true);
    for (int n = 1; n <= 5; ++n) add_del_row(n, n == focus ? Look::Focus : Look::Normal);
    copy_del_keyflag = 0;
    if (TmpSongCount != 0 && TmpSongCount != g_TotalSong) ReadSongTxtFlag = 1;
    TmpSongCount = g_TotalSong;
    video_hint();
}

void Show_SongDataMaintain_Menu() {
    const int from = SetupPageFlag;
    const int focus = from >= 49 && from <= 53 ? from - 48 : 1;
    Panel(true);
    Title(Main_Setup_Menu[2], true);
    for (int n = 1; n <= 5; ++n) maintain_row(n, n == focus ? Look::Focus : Look::Normal);
    SetupIChoiceCount = focus;
    SetupPageFlag = 3;
}

bool Data_Menu_Key(uint8_t key) {
    const bool digit = key >= '0' && key <= '9';
    switch (SetupPageFlag) {
        case 2:
            if (key == KEY_DOWN || key == KEY_UP) {
                move_focus(g_N_Cdrom ? 2 : 1, 5, add_del_row, key);
                return true;
            }
            if (key == KEY_ENTER) {
                page2_enter();
                return true;
            }
            if (key == KEY_RETURN && g_Preview_Flag == 1) {
                // The add-song video stops; the video windows go back to full size.
                KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
                Player_Hold();
                g_Preview_Flag = 0;
                SendIR(KEY_NEXT_SONG);
                video_hint();
                return true;
            }
            return false;
        case 3:
            if (key == KEY_DOWN || key == KEY_UP) {
                move_focus(1, 5, maintain_row, key);
                return true;
            }
            if (key == KEY_ENTER) {
                page3_enter();
                return true;
            }
            return false;
        case 35:
            if (digit) {
                page35_digit(key);
                return true;
            }
            return false;
        case 565:
            if (digit) {
                page565_digit(key);
                return true;
            }
            if (key == KEY_DELETE && Enter_Count > 0) {
                Setup_Number_Box_Delete();
                return true;
            }
            return false;
        case 560:
            if (key == KEY_ENTER) {
                delete_by_number();
                return true;
            }
            if (key == KEY_RETURN) {
                Show_NumDelSong();
                return true;
            }
            return digit;
        default: return false;
    }
}
