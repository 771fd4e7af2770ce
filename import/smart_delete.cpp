// Smart delete, setup page 35: the page and its count line, the key help, the
// function menu, the space the selection takes, the deletion of its files on
// every disk, and the record of the deletion in the delete history and the
// disks' song lists. Main thread only; the catalogue's flags byte is changed
// under the catalogue lock because other threads read the records.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "import/smart_delete.h"
#include "import/usb_import.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/pages.h"
#include "tv/tv.h"

volatile uint8_t new_delete_method = 1, new_delete_flag, new_delete_process;
volatile uint16_t delete_list_select;
volatile uint32_t delete_total_space;

namespace {

constexpr uint32_t kPage = 0xFF0080C0, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kBlack = 0xFF000000,
                   kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
constexpr uint8_t kSelected = 0x10, kDeleted = 0x20;
const char* const kSpaceTypes[] = {"mpg", "MPG", "vob",  "VOB",  "dat", "DAT", "avi", "AVI", "wmv", "WMV", "mp4",
                                   "MP4", "TS",  "ts",   "M2TS", "m2ts", "MKV", "mkv", "TP", "tp",  "avc", "AVC"};

const char* sd(int entry) { return SMARTDELETESONG_MSG[entry]; }

void text32(int x, int y, uint32_t fg, const char* text) { tvpages::Text(x, y, fg, kBlack, text); }

int centre32(const char* text) { return (720 - tvpages::Width(text)) / 2; }

// The numbers of the records whose high flag bits are exactly `high`
// (selected, not deleted) or, with any_deleted, that carry the deleted bit;
// `also` is or-ed into each such record's flags.
std::vector<std::string> numbers_of(uint8_t high, bool any_deleted, uint8_t also = 0) {
    std::vector<std::string> out;
    pthread_mutex_lock(&cloud_local_muex);
    for (int i = 0; g_SongData && i < g_TotalSong; ++i) {
        uint8_t& f = g_SongData[i].flag;
        if (any_deleted ? (f & kDeleted) == 0 : (f & 0xF0) != high) continue;
        out.emplace_back(g_SongData[i].number, 8);
        f = uint8_t(f | also);
    }
    pthread_mutex_unlock(&cloud_local_muex);
    return out;
}

std::string disk_list(int disk, const char* name) {
    char path[96];
    snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/%s", disk, name);
    return path;
}

}  // namespace

uint8_t QVDelete_Wait_Key() {
    Box_IR = 0;
    for (;;) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        const int code = Box_IR.exchange(0);
        if (code) return uint8_t(kx20_change_to_pc(code));
        Host_SleepMs(1);
    }
}

uint8_t QVDelete_Wait_Keys(uint8_t a, uint8_t b) {
    for (;;) {
        const uint8_t key = QVDelete_Wait_Key();
        if (key == a || key == b) return key;
    }
}

void QVDelete_Help_Bar(int x, int entry) {
    QVBox(80, 375, 640, 415, kYellow);
    text32(x, 379, kWhite, sd(entry));
}

void QVDelete_Warn_Bar(int x, int entry) {
    QVBox(80, 335, 640, 374, kRed);
    text32(x, 339, kWhite, sd(entry));
}

void QVDelete_Warn_Text(const char* text) {
    QVBox(80, 335, 640, 374, kRed);
    text32(centre32(text), 339, kWhite, text);
}

void QVDelete_Show_Menu() {
    QVBox(80, 415, 640, 463, kBlack);
    SetupPageFlag = 35;
    new_delete_method = 1;
    delete_list_select = 0;
    new_delete_flag = 0;
    new_delete_process = 0;
    list_output_process = 0;
    TV_FillSurface(80, 75, 560, 340, kPage);
    const char* title = Add_Del_SongMenu[2] + 2;
    setuposd::Text48(setuposd::Centre48(title), 85, kRed, title);
    setuposd::Text32(192, 175, kWhite, kBlack, sd(0));
    const int choices[5] = {3, 4, 1, 2, 67};
    for (int i = 0; i < 5; ++i) setuposd::Text32(232, 215 + 40 * i, kWhite, kBlack, sd(choices[i]));
    Box_unlink("/mnt/net1/vod_tarn/del_song_8.txt");
    Box_sync();
    pthread_mutex_lock(&cloud_local_muex);
    for (int i = 0; g_SongData && i < g_TotalSong; ++i) g_SongData[i].flag = uint8_t(g_SongData[i].flag & 0x0F);
    pthread_mutex_unlock(&cloud_local_muex);
}

void QVDelete_Show_SelectCount() {
    char line[96];
    if (new_delete_flag == 4) {
        if (list_select_restore == 0) {
            QVDelete_Show_Space();
            return;
        }
        snprintf(line, sizeof line, sd(5), int(list_select_restore));
    } else if (delete_list_select > 0) {
        snprintf(line, sizeof line, sd(6), int(delete_list_select));
    } else {
        QVDelete_Warn_Bar(216, 7);
        return;
    }
    QVDelete_Warn_Text(line);
}

void QVDelete_Show_Space() {
    char line[96];
    snprintf(line, sizeof line, sd(new_delete_process == 1 ? 8 : 10), int(delete_total_space));
    QVDelete_Warn_Text(line);
}

uint32_t QVDelete_Selection_Space() {
    Get_MountCount(1);
    const int disks = g_MountCount;
    uint32_t total = 0;
    for (const std::string& number : numbers_of(kSelected, false)) {
        bool found = false;
        for (int disk = 1; disk <= disks && !found; ++disk) {
            char path[SONG_PATH_MAX];
            get_song_path_by_no(disk, number.c_str(), path);
            for (const char* type : kSpaceTypes) {
                struct stat st;
                const std::string file = std::string(path) + "." + type;
                if (Box_stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
                total += uint32_t(uint64_t(st.st_size) >> 20);
                found = true;
                break;
            }
        }
    }
    return total;
}

void QVDelete_Calculate_Total_Space() {
    if (new_delete_process != 1) {
        QVDelete_Warn_Bar(248, 9);
        Host_SleepMs(1000);
        delete_total_space = QVDelete_Selection_Space();
    }
    QVDelete_Show_Space();
}

void QVDelete_Show_Double_Line(int row) {
    const bool singer = TVMenu >= 100 && TVMenu <= 199;
    const int x1 = singer ? 197 : 132, x2 = singer ? 477 : 412;
    QVBox(uint16_t(x1), uint16_t(139 + 35 * row), uint16_t(x2), uint16_t(141 + 35 * row), kRed);
    QVBox(uint16_t(x1), uint16_t(146 + 35 * row), uint16_t(x2), uint16_t(148 + 35 * row), kRed);
}

void QVDelete_Show_Help() {
    new_delete_flag = 2;
    Record_Review_Org_Save_OSD(95, 130, 470, 235);
    QVBox(95, 130, 565, 365, kBlack);
    for (int i = 0; i < 6; ++i) text32(130, 145 + 35 * i, kWhite, sd(11 + i));
    QVDelete_Help_Bar(264, 17);
}

void QVDelete_Run_Process_Menu(int deleted) {
    new_delete_flag = 3;
    TV_FillSurface(330, 75, 310, 43, kPage);
    TV_FillSurface(80, 123, 560, 212, kPage);
    text32(330, 83, kYellow, sd(18));
    text32(240, 165, kWhite, sd(19));
    if (deleted) {
        text32(240, 200, kWhite, sd(22));
    } else {
        text32(240, 200, kWhite, sd(20));
        text32(240, 235, kWhite, sd(21));
    }
    QVDelete_Calculate_Total_Space();
    QVDelete_Help_Bar(136, deleted ? 24 : 23);
}

void QVDelete_Execute_List() {
    QVBox(140, 125, 580, 325, kBlack);
    text32(264, 140, kWhite, sd(20) + 3);
    QVBox(150, 175, 570, 180, kRed);
    text32(240, 195, kWhite, sd(25));
    char count[16];
    snprintf(count, sizeof count, "%d", int(delete_list_select));
    text32(432, 195, kBlue, count);
    text32(264, 245, kYellow, sd(26));
    text32(264, 280, kYellow, sd(27));
    QVDelete_Warn_Bar(264, 28);
    QVDelete_Help_Bar(200, 29);
    if (QVDelete_Wait_Keys(KEY_PAUSE, KEY_RETURN) == KEY_RETURN) {
        QVDelete_Run_Process_Menu(0);
        return;
    }
    new_delete_process = 1;
    QVBox(140, 240, 580, 290, kRed);
    text32(centre32(setup_umsg[5]), 245, kWhite, setup_umsg[5]);
    QVDelete_Remove_Selected();
    TV_FillSurface(140, 181, 440, 144, kBlack);
    text32(248, 280, kYellow, setup_umsg[14]);
    char line[96];
    snprintf(line, sizeof line, sd(30), int(delete_list_select));
    text32(centre32(line), 195, kBlue, line);
    QVDelete_Wait_Keys(KEY_RETURN, KEY_RETURN);
    QVDelete_Run_Process_Menu(1);
}

int QVDelete_Remove_Selected() {
    Get_MountCount(1);
    const int disks = g_MountCount;
    int removed = 0;
    for (const std::string& number : numbers_of(kSelected, false, kDeleted)) {
        for (int disk = 1; disk <= disks; ++disk) {
            char path[SONG_PATH_MAX];
            get_song_path_by_no(disk, number.c_str(), path);
            delete_match_file(path);
        }
        ++removed;
    }
    return removed;
}

int QVDelete_Write_Records() {
    std::string five, eight;
    std::vector<std::string> gone;
    pthread_mutex_lock(&cloud_local_muex);
    for (int i = 0; g_SongData && i < g_TotalSong; ++i) {
        SongData s = g_SongData[i];
        if ((s.flag & kDeleted) == 0) continue;
        s.crlf[0] = '\r';
        s.crlf[1] = '\n';
        if (is_song_no_head_0(s.number)) {
            five.append(reinterpret_cast<const char*>(&s) + 3, SONG_TXT5_LEN);
        } else {
            char line[SONG_TXT8_LEN];
            song_txt_to_8(&s, line);
            eight.append(line, SONG_TXT8_LEN);
        }
        gone.emplace_back(s.number, 8);
    }
    pthread_mutex_unlock(&cloud_local_muex);
    bool ok = true;
    if (!five.empty()) ok = song_txts_add(kDeleteHistory5, five.data(), five.size(), SONG_TXT5_LEN) == 0 && ok;
    if (!eight.empty()) ok = song_txts_add(kDeleteHistory8, eight.data(), eight.size(), SONG_TXT8_LEN) == 0 && ok;
    std::sort(gone.begin(), gone.end());
    Get_MountCount(1);
    const int disks = g_MountCount;
    for (int disk = 1; disk <= disks; ++disk) {
        for (int digits : {5, 8}) {
            const std::string path = disk_list(disk, digits == 5 ? "song_kx20.txt" : "song_kx20_8.txt");
            if (!Box_Exists(path.c_str())) continue;
            ok = QVDelete_Rewrite_List(path.c_str(), digits, gone) && ok;
        }
    }
    Box_sync();
    return ok ? 0 : -1;
}

bool QVDelete_Rewrite_List(const char* path, int digits, const std::vector<std::string>& gone) {
    std::string old;
    if (!List_Read_All(path, old)) {
        fprintf(stderr, "Can't open %s \n", path);
        return false;
    }
    const size_t len = digits == 5 ? SONG_TXT5_LEN : SONG_TXT8_LEN;
    std::string kept;
    size_t at = 0;
    for (; at + len <= old.size(); at += len) {
        std::string number = digits == 5 ? "000" + old.substr(at, 5) : old.substr(at, 8);
        if (!std::binary_search(gone.begin(), gone.end(), number)) kept.append(old, at, len);
    }
    // A piece after the last whole record is not a record of a deleted song.
    kept.append(old, at, std::string::npos);
    if (kept.size() == old.size()) return true;
    if (Write_File_Atomic(path, kept.data(), kept.size()) != 0) {
        fprintf(stderr, "Can't open %s \n", path);
        return false;
    }
    return true;
}

void QVDelete_Record_SongTxt() {
    QVBox(184, 180, 536, 290, kRed);
    setuposd::Text48(192, 185, kWhite, sd(41));
    setuposd::Text48(264, 235, kWhite, sd(42));
    const int result = QVDelete_Write_Records();
    Open_Song();
    ReadSongTxtFlag = 1;
    if (result != 0) {
        // Lists that could not be written keep their old records: say so.
        QVBox(184, 180, 536, 290, kRed);
        setuposd::Text48(192, 210, kWhite, DELSONG_MSG[1]);
        Host_SleepMs(1000);
    }
}

void QVDelete_Show_NoListMsg(int singers) {
    TV_save_OSD(276, 202, 170, 38);
    QVBox(276, 202, 444, 240, kRed);
    text32(280, 205, kWhite, msg[singers == 1 ? 13 : 14]);
    Host_SleepMs(1000);
    TV_restore_OSD(276, 202, 170, 38);
    TV_Reset_Input();
    if (TVMenu == 23) {
        TV_FillSurface(205, 295, 320, 35, kPage);
        QVCursor(205, 295, kRed);
    } else if (TVMenu == 21) {
        TV_FillSurface(260, 295, 160, 35, kPage);
        QVCursor(260, 295, kRed);
    }
}
