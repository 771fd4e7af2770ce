// Delete lists for a stick: the smart-delete selection or the whole delete
// history written as del_song.txt / del_song_8.txt (the batch delete's format)
// onto the second disk, and the history pages (view and clear). Main thread,
// modal loops on the input snapshot.
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "import/smart_delete.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"

volatile int delete_historylist_count;

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kBlack = 0xFF000000, kBlue = 0xFF0000FF,
                   kWhite = 0xFFFFFFFF;
const char kStage5[] = "/mnt/net1/vod_tarn/del_song.txt";
const char kStage8[] = "/mnt/net1/vod_tarn/del_song_8.txt";
const char kStick5[] = "/mnt/net2/del_song.txt";
const char kStick8[] = "/mnt/net2/del_song_8.txt";

const char* sd(int entry) { return SMARTDELETESONG_MSG[entry]; }

void text32(int x, int y, uint32_t fg, const char* text) { tvpages::Text(x, y, fg, kBlack, text); }

long whole_records(const char* path, int length) {
    const long size = Get_File_Size_txt(path);
    return size > 0 ? size / length : 0;
}

// The first `key` bytes of every whole record of a history file, each with CR LF.
void history_keys(const char* path, int length, int key, std::string& out) {
    std::string bytes;
    if (!List_Read_All(path, bytes)) {
        fprintf(stderr, "Can't open %s\n", path);
        return;
    }
    for (size_t at = 0; at + size_t(length) <= bytes.size(); at += size_t(length)) {
        out.append(bytes, at, size_t(key));
        out += "\r\n";
    }
}

void red_box(int x1, int y1, int x2, int y2, int x, int y, const char* text) {
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), kRed);
    text32(x, y, kWhite, text);
}

void leave_export(int history) {
    if (history) QVDelete_Show_Menu();
    else QVDelete_Run_Process_Menu(new_delete_process == 1 ? 1 : 0);
}

void remove_stage() {
    Box_unlink(kStage8);
    Box_unlink(kStage5);
    Box_sync();
}

void export_failed(int history) {
    red_box(152, 200, 498, 235, 197, 203, sd(37));
    Host_SleepMs(1000);
    remove_stage();
    leave_export(history);
}

// "Press [Back] to leave" on the yellow bar.
void back_bar() {
    QVBox(80, 375, 640, 415, kYellow);
    text32(248, 379, kWhite, setup_umsg[14]);
}

// The empty-history notice of both history pages.
void null_list() {
    red_box(276, 202, 444, 240, 280, 205, sd(44));
    back_bar();
    QVDelete_Wait_Keys(KEY_RETURN, KEY_RETURN);
    QVDelete_Show_Menu();
}

// The stick's list replaced by these lines, or the lines added after its last whole one.
int write_stick_list(const char* path, const std::string& lines, int line_length, bool append) {
    if (!append) return Write_File_Atomic(path, lines.data(), lines.size()) == 0 ? 0 : -1;
    if (lines.empty()) return 0;
    return song_txts_add(path, lines.data(), lines.size(), line_length);
}

}  // namespace

int QVDelete_History_Count() {
    return int(whole_records(kDeleteHistory5, SONG_TXT5_LEN) + whole_records(kDeleteHistory8, SONG_TXT8_LEN));
}

void QVDelete_Selection_Lines(std::string& five, std::string& eight) {
    pthread_mutex_lock(&cloud_local_muex);
    // The first two records are never exported.
    for (int i = 2; g_SongData && i < g_TotalSong; ++i) {
        const SongData& s = g_SongData[i];
        if ((s.flag & 0x30) == 0) continue;
        const bool short_number = is_song_no_head_0(s.number);
        std::string& list = short_number ? five : eight;
        list.append(short_number ? s.number + 3 : s.number, short_number ? 5 : 8);
        list += "\r\n";
    }
    pthread_mutex_unlock(&cloud_local_muex);
}

void QVDelete_History_Lines(std::string& five, std::string& eight) {
    history_keys(kDeleteHistory8, SONG_TXT8_LEN, 8, eight);
    history_keys(kDeleteHistory5, SONG_TXT5_LEN, 5, five);
}

bool QVDelete_Stick_Present() {
    Get_MountCount(1);
    if (g_MountCount < 2) return false;
    struct stat st;
    const bool song_dir = Box_stat("/mnt/net2/song", &st) == 0 && S_ISDIR(st.st_mode);
    return !Box_Exists("/mnt/net2/vod_tarn/song_kx20.txt") || !song_dir;
}

int QVDelete_Write_Stick(const std::string& five, const std::string& eight, bool append) {
    const int a = write_stick_list(kStick8, eight, 10, append);
    const int b = write_stick_list(kStick5, five, 7, append);
    Box_sync();
    return a == 0 && b == 0 ? 0 : -1;
}

void QVDelete_Output_List(int history) {
    if (!QVDelete_Stick_Present()) {
        QVBox(80, 335, 640, 374, kRed);
        text32(240, 339, kWhite, Add_Song[73]);
        Host_SleepMs(1000);
        if (!history) QVDelete_Show_Space();
        return;
    }
    QVBox(140, 125, 580, 325, kBlack);
    text32(264, 140, kWhite, sd(21) + 3);
    QVBox(150, 175, 570, 180, kRed);
    text32(240, 195, kWhite, sd(31));
    char count[16];
    snprintf(count, sizeof count, "%d", history ? QVDelete_History_Count() : int(delete_list_select));
    text32(432, 195, kBlue, count);
    bool append = false;
    if (Box_Exists(kStick8) || Box_Exists(kStick5)) {
        QVDelete_Warn_Bar(192, 32);
        text32(264, 245, kYellow, sd(33));
        text32(232, 280, kYellow, sd(34));
        QVDelete_Help_Bar(264, 27);
        uint8_t key;
        do key = QVDelete_Wait_Key();
        while (key != KEY_PAUSE && key != KEY_ENTER && key != KEY_RETURN);
        if (key == KEY_RETURN) {
            leave_export(history);
            return;
        }
        append = key == KEY_ENTER;
    }
    QVDelete_Warn_Bar(216, 35);
    QVDelete_Help_Bar(264, 36);
    if (Write_File_Atomic(kStage8, "", 0) != 0 || Write_File_Atomic(kStage5, "", 0) != 0) {
        export_failed(history);
        return;
    }
    text32(240, 235, kYellow, sd(38));
    text32(280, 270, kYellow, sd(39));
    std::string five, eight;
    if (history) {
        QVDelete_History_Lines(five, eight);
    } else {
        QVDelete_Selection_Lines(five, eight);
    }
    if (Write_File_Atomic(kStage8, eight.data(), eight.size()) != 0 ||
        Write_File_Atomic(kStage5, five.data(), five.size()) != 0 || QVDelete_Write_Stick(five, eight, append) != 0) {
        export_failed(history);
        return;
    }
    // Only a selection that reached the stick counts as exported.
    if (!history) list_output_process = 1;
    QVDelete_Warn_Bar(168, 40);
    back_bar();
    QVDelete_Wait_Keys(KEY_RETURN, KEY_RETURN);
    leave_export(history);
    remove_stage();
}

void QVShow_DeleteHistory_List() {
    text32(330, 83, kYellow, sd(43));
    const int count = QVDelete_History_Count();
    if (count <= 0) {
        null_list();
        return;
    }
    new_delete_flag = 5;
    delete_historylist_count = count;
    SongAPage = 0;
    Make_SongList(9, ' ');
    SongTPage = List_Page_Count(count, TV_ROWS);
    SongNPage = 0;
    TVShow_SongList(0);
    QVDelete_Warn_Bar(248, 45);
    QVDelete_Help_Bar(128, 46);
}

void QVClean_DeleteHistory_List() {
    text32(330, 83, kYellow, sd(47));
    const int count = QVDelete_History_Count();
    if (count <= 0) {
        null_list();
        return;
    }
    char line[96];
    snprintf(line, sizeof line, sd(48), count);
    text32((720 - tvpages::Width(line)) / 2, 235, kYellow, line);
    text32(200, 275, kYellow, sd(49));
    QVDelete_Help_Bar(264, 17);
    if (QVDelete_Wait_Keys(KEY_PAUSE, KEY_RETURN) == KEY_PAUSE) {
        bool ok = true;
        for (const char* path : {kDeleteHistory5, kDeleteHistory8})
            if (Box_unlink(path) != 0 && errno != ENOENT) ok = false;
        Box_sync();
        red_box(244, 202, 476, 240, 248, 205, ok ? sd(50) : DELSONG_MSG[1]);
        Host_SleepMs(1000);
    }
    QVDelete_Show_Menu();
}
