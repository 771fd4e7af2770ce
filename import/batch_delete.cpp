// Deleting songs from the disks: by a delete list on a stick or a disc (batch
// delete), by one typed number (pages 565 and 560), and the two removal
// routines every way of deleting shares: the media files of a number on every
// disk, and its records in every list. Runs on the main thread inside the
// setup menu.
#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/fonts.h"
#include "kx20_vga/screen_3th.h"
#include "host_port.h"
#include "import/batch_delete.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

using namespace setuposd;

namespace {

// A delete list is worked through in passes of up to this many catalogued numbers, so each song
// list is rewritten once a pass and not once a song. With 250 numbers found, the passes hold 100,
// 100 and 50.
constexpr int kPassSlots = 100;
// Indexes into top_string_8; 5 is left out on purpose of the loops below, so an added list must be
// entered here to be cleaned as well.
constexpr int kTopLists[] = {0, 1, 2, 3, 4, 6};  // top1_8 .. top5_8 and top_8 in top_string_8
const char kMediaTypes[10][4] = {"wmv", "dat", "mpg", "vob", "avi", "mp3", "mp4", "mkv", "wav", "avc"};

bool all_digits(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

// Top lists live in the one /mnt/vod_tarn folder, not per disk, which is why the callers go
// through them outside their disk loops.
void top_list_path(int which, char* out, size_t size) {
    snprintf(out, size, "/mnt/vod_tarn/%s", top_string_8[which]);
}

void disk_list_path(int disk, const char* list, char* out, size_t size) {
    snprintf(out, size, "/mnt/net%d/vod_tarn/%s", disk, list);
}

// song_txts_delete on one list: false only when the list was there and could
// not be rewritten (a missing list is nothing to do).
bool delete_from(const char* path, const void* const* keys, int count, int record, int key_length) {
    if (!Box_Exists(path)) return true;
    // Only -2 counts as a failed rewrite; other results of song_txts_delete, whatever they report,
    // leave the caller's ok flag alone.
    return song_txts_delete(path, keys, count, record, 0, key_length) != -2;
}

// The batch page's closing messages, published while each is on the screen
// with the count of songs deleted.
enum { kOpenFailShown = 1, kNoSongShown, kDoneShown, kFailShown };
void message_shown(int which, int deleted) { Host_StepSeen("batch delete message", which, deleted, 0); }

void red_box_centred(int y1, int y2, const char* text) {
    QVBox(80, uint16_t(y1), 640, uint16_t(y2), kRed);
    Text48(Centre48(text), y1, kWhite, text);
}

// The pass's numbers out of the top lists and, per disk, the song and new-song
// lists of the delete list's kind.
bool remove_pass(char (*slots)[9], int kept, int digits) {
    bool ok = true;
    const void* keys8[kPassSlots];
    const void* keys[kPassSlots];
    for (int i = 0; i < kept; ++i) {
        keys8[i] = slots[i];
        keys[i] = digits == 5 ? slots[i] + 3 : slots[i];
    }
    char path[96];
    for (int which : kTopLists) {
        top_list_path(which, path, sizeof path);
        // The call stands before "&& ok" so that it still runs after an earlier failure; the other
        // way round, one bad list would leave all later ones uncleaned.
        ok = delete_from(path, keys8, kept, int(sizeof(SongData)), 8) && ok;
    }
    Get_MountCount(1);
    const int disks = g_MountCount;
    for (int disk = 1; disk <= disks; ++disk) {
        disk_list_path(disk, digits == 5 ? "song_kx20.txt" : "song_kx20_8.txt", path, sizeof path);
        ok = delete_from(path, keys, kept, digits == 5 ? SONG_TXT5_LEN : SONG_TXT8_LEN, digits) && ok;
        disk_list_path(disk, digits == 5 ? "NewAddSong.txt" : "NewAddSong_8.txt", path, sizeof path);
        // The two new-song lists differ in record size: the five-digit one has text lines of
        // SONG_TXT5_LEN, the eight-digit one has whole SongData records. A wrong size here would
        // cut the list at the wrong places.
        ok = delete_from(path, keys, kept, digits == 5 ? SONG_TXT5_LEN : int(sizeof(SongData)), digits) && ok;
    }
    return ok;
}

// The panel is refilled under each line before it is drawn, since the text changes with each song
// and would otherwise pile up on the old one.
void show_progress(int kept, const char* number) {
    char line[96];
    TV_FillSurface(180, 155, 440, 50, kPanel);
    snprintf(line, sizeof line, "%s%d%s", ADDSONG_MSG[9], kept, ADDSONG_MSG[8]);
    Text48(180, 155, kBlue, line);
    TV_FillSurface(180, 210, 440, 50, kPanel);
    snprintf(line, sizeof line, "%s%.*s", ADDSONG_MSG[10], 8, number);
    Text48(180, 210, kBlue, line);
}

// One list's records without the key's, the old bytes kept as "<list>1.txt",
// and then the replacement record when one is given, all in one rewrite.
// Dropped records go to history when it is set. False when the list stays as it was.
bool rewrite_list(const char* path, const char* key, int key_length, int record, const char* history,
                  const char* replacement = nullptr) {
    std::string old;
    if (!List_Read_All(path, old)) {
        fprintf(stderr, "Can't open %s \n", path);
        return false;
    }
    // The suffix goes after the full name: "song_kx20.txt" is kept as "song_kx20.txt1.txt".
    const std::string copy = std::string(path) + "1.txt";
    if (Write_File_Atomic(copy.c_str(), old.data(), old.size()) != 0) {
        fprintf(stderr, "Can't open %s \n", copy.c_str());
        return false;
    }
    std::string kept;
    std::string dropped;
    const size_t len = size_t(record);
    // Only whole records are looked at, so a broken piece at the end of the list lands in neither
    // string.
    for (size_t at = 0; at + len <= old.size(); at += len) {
        if (memcmp(old.data() + at, key, size_t(key_length)) != 0) kept.append(old, at, len);
        else dropped.append(old, at, len);
    }
    // Nothing to drop and nothing to add means no write. The size comparison catches a broken
    // tail: a list of three records and 10 stray bytes has no dropped record, yet kept is 10 bytes
    // shorter, so the list is rewritten without them.
    if (!replacement && dropped.empty() && kept.size() == old.size()) return true;
    if (replacement) kept.append(replacement, len);
    if (Write_File_Atomic(path, kept.data(), kept.size()) != 0) {
        fprintf(stderr, "Can't open %s \n", path);
        return false;
    }
    Box_sync();
    bool ok = true;
    // History is written only after the list has been replaced, so a song is not recorded as
    // deleted while its record is still in the list.
    if (history) {
        for (size_t at = 0; at < dropped.size(); at += len) {
            std::string line = dropped.substr(at, len);
            // The last two bytes are forced to CR LF, so the history keeps proper line ends
            // whatever the old record ended with.
            line[len - 2] = '\r';
            line[len - 1] = '\n';
            // A failed append does not stop the remaining ones; it only turns the result false,
            // the list having been rewritten by then.
            ok = song_txt_add(history, line.data(), record) == 0 && ok;
        }
    }
    return ok;
}

}  // namespace

// Reads lines of exactly digits + 2 bytes, so the list must end each line with two bytes such as
// CR LF. For each number the catalogue holds, the media files go at once, while the list records
// wait for the end of the pass in remove_pass. A digits value other than 5 or 8 gives 0, as an
// unopened file does.
int ReadDelSongTxt(const char* path, int digits) {
    if (digits != 5 && digits != 8) return 0;
    const int c0 = g_TotalSong;
    FILE* f = Fopen_Regular_File(path);
    if (!f) return 0;
    // The records stay in place until the catalogue is read again.
    const Song_Number_Set catalogue(g_SongData, c0);
    char slots[kPassSlots][9];
    bool ok = true;
    bool end = false;
    while (!end) {
        int kept = 0;
        while (kept < kPassSlots) {
            char* slot = slots[kept];
            char line[8 + 2];
            const size_t got = fread(line, 1, size_t(digits) + 2, f);
            // A last line without its line end still counts, since only the digits must be
            // complete. When the file ends in mid-pass, the numbers gathered so far still go
            // through remove_pass below.
            if (got < size_t(digits)) {
                end = true;
                break;
            }
            // Both widths end up as eight digits: "12345" is placed at offset 3 and gives
            // "00012345", while an eight-digit number starts at offset 0 and overwrites the zeros.
            memcpy(slot, "000", 3);
            memcpy(slot + 8 - digits, line, size_t(digits));
            slot[8] = 0;
            // A line that is no number or names no catalogued song is skipped without raising
            // kept, so the next line reuses its slot.
            if (!all_digits(slot, 8) || !catalogue.has(slot)) continue;
            ++kept;
            show_progress(kept, slot);
            Batch_Change_Total(-1);
            Proc_NumberDeleteSong(slot);
            ReadSongTxtFlag = 1;
            Text48(180, 285, kRed, DELSONG_MSG[0]);
        }
        if (kept > 0) ok = remove_pass(slots, kept, digits) && ok;
    }
    fclose(f);
    // The fall of the total since the start is the number shown: 120 before and 117 after gives 3.
    if (g_TotalSong < c0) {
        char line[96];
        snprintf(line, sizeof line, "%s:%d %s", DELSONG_MSG[0], c0 - g_TotalSong, ADDSONG_MSG[8]);
        Text48(140, 285, kRed, line);
        Host_SleepMs(kMessageMs);
    }
    return ok ? 1 : -1;
}

// Removes the media files only; the lists are left to remove_pass or Delete_HDD_Songtxt. The path
// from get_song_path_by_no is split into folder and base name, and the folder is searched because
// the extension is not known. A disk whose folder cannot be opened is skipped, and a failed
// removal gives -1 after the rest has been tried.
int Proc_NumberDeleteSong(const char* number) {
    bool ok = true;
    Get_MountCount(1);
    const int disks = g_MountCount;
    for (int disk = 1; disk <= disks; ++disk) {
        char path[SONG_PATH_MAX];
        get_song_path_by_no(disk, number, path);
        const char* slash = strrchr(path, '/');
        if (!slash) continue;
        const std::string dir(path, size_t(slash - path));
        const std::string base(slash + 1);
        DIR* d = Box_opendir(dir.c_str());
        if (!d) continue;
        // Names are collected first: removing while reading the folder may skip entries.
        std::string names[20];
        int found = 0;
        while (struct dirent* e = readdir(d)) {
            const char* name = e->d_name;
            // The byte after the base must be a dot. For the base "00012345", "00012345.MKV" is
            // taken, "000123456.mkv" is not, and "00012345.txt" fails the type test that follows.
            if (strncmp(name, base.c_str(), base.size()) != 0 || name[base.size()] != '.') continue;
            const char* ext = name + base.size() + 1;
            for (const char* type : kMediaTypes)
                if (strcasecmp(ext, type) == 0 && found < 20) names[found++] = name;
        }
        closedir(d);
        for (int i = 0; i < found; ++i) {
            const std::string file = dir + "/" + names[i];
            // A file that is already gone counts as removed.
            if (Box_unlink(file.c_str()) != 0 && errno != ENOENT) {
                fprintf(stderr, "remove %s error\n", file.c_str());
                ok = false;
            }
        }
    }
    Box_sync();
    return ok ? 0 : -1;
}

// Removes one number's records from the song lists, the top lists and the new-song lists, going on
// after a failure and returning -1 at the end. A number for which is_song_no_head_0 holds is
// searched in the five-digit lists by its last five digits, others in the eight-digit lists by all
// eight.
int Delete_HDD_Songtxt(const char* number, ListReplacement* replacement) {
    const bool five = is_song_no_head_0(number);
    const char* key = five ? number + 3 : number;
    const int key_length = five ? 5 : 8;
    const char* list = five ? "song_kx20.txt" : "song_kx20_8.txt";
    const int record = five ? SONG_TXT5_LEN : SONG_TXT8_LEN;
    char history[96];
    snprintf(history, sizeof history, "/mnt/net1/vod_tarn/%s", five ? "del_historylist.txt" : "del_historylist_8.txt");
    // History is kept only when the deletion comes from the confirmation page that
    // Show_SureDelSong sets; the history file is on disk 1 whichever disk held the record.
    const bool record_history = SetupPageFlag == 560;
    bool ok = true;
    Get_MountCount(1);
    const int disks = g_MountCount;
    char path[96];
    for (int disk = 1; disk <= disks; ++disk) {
        disk_list_path(disk, list, path, sizeof path);
        if (!Box_Exists(path)) continue;
        // The new record goes only into the list of its own disk and only when its length fits
        // that list's records. It is written in the same rewrite that drops the old one, so the
        // list is never stored without either.
        const bool replace = replacement && replacement->disk == disk && replacement->length == record;
        const bool done = rewrite_list(path, key, key_length, record, record_history ? history : nullptr,
                                       replace ? replacement->record : nullptr);
        // tried stays as the caller set it when the disk's list does not exist or the length does
        // not fit, so the caller can tell "not attempted" from "failed".
        if (replace) replacement->tried = true, replacement->written = done;
        ok = done && ok;
    }
    const void* keys8[1] = {number};
    const void* keys[1] = {key};
    for (int which : kTopLists) {
        top_list_path(which, path, sizeof path);
        ok = delete_from(path, keys8, 1, int(sizeof(SongData)), 8) && ok;
    }
    for (int disk = 1; disk <= disks; ++disk) {
        disk_list_path(disk, five ? "NewAddSong.txt" : "NewAddSong_8.txt", path, sizeof path);
        ok = delete_from(path, keys, 1, five ? SONG_TXT5_LEN : int(sizeof(SongData)), key_length) && ok;
    }
    // Set after a failure too, since some of the lists may have changed by then.
    g_song_change = 1;
    return ok ? 0 : -1;
}

int Batch_Delete_From(const char* directory) {
    const int before = g_TotalSong;
    QVBox(80, 415, 640, 463, kBlack);
    copy_del_keyflag = 1;
    std::string path = std::string(directory ? directory : "") + "/del_song_8.txt";
    int digits = 8;
    // The eight-digit list wins when both are present, and the five-digit one is then not read.
    // Without a directory neither is opened, and the page reports the open failure.
    if (!directory || !Box_Exists(path.c_str())) {
        path = std::string(directory ? directory : "") + "/del_song.txt";
        digits = 5;
    }
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const char* title = Add_Del_SongMenu[3] + 2;
    Text48(Centre48(title), 85, kRed, title);
    const int read = directory ? ReadDelSongTxt(path.c_str(), digits) : 0;
    if (read == 0) {
        red_box_centred(225, 260, Process_Msg[0]);
        message_shown(kOpenFailShown, 0);
        Host_SleepMs(kMessageMs);
        Show_AddDelSong_Menu();
        return 0;
    }
    // The list was read, but the total did not move: none of its numbers was in the catalogue.
    if (g_TotalSong == before) {
        Text48(160, 225, kRed, No_SongFindMsg[0]);
        message_shown(kNoSongShown, 0);
        Host_SleepMs(kMessageMs);
    } else {
        TV_FillSurface(80, 75, 560, 340, kPanel);
        // A stick's text for a disc too. A list that could not be rewritten
        // keeps its old records: the failure is shown instead.
        red_box_centred(175, 225, read > 0 ? DelAllSongMsg[1] : DELSONG_MSG[1]);
        message_shown(read > 0 ? kDoneShown : kFailShown, before - g_TotalSong);
        Host_SleepMs(read > 0 ? 500 : kMessageMs);
        Show_SaveData_Msg();
    }
    Close_FNT();
    Open_FNT();
    Show_AddDelSong_Menu();
    return read;
}

void Batch_Change_Total(int delta) {
    pthread_mutex_lock(&cloud_local_muex);
    // Changing the total is a read followed by a write, so it needs the lock that
    // QVCopy_Add_Songtxt also takes when it appends a song; without it one of two changes could be
    // lost.
    g_TotalSong = g_TotalSong + delta;
    pthread_mutex_unlock(&cloud_local_muex);
}

// Blocks the calling thread for ms. QVBox takes the two corners, while the save and restore calls
// take a corner with width and height, hence the subtractions.
void Batch_Red_Message(int x1, int y1, int x2, int y2, int ty, const char* text, int ms) {
    TV_save_OSD(x1, y1, x2 - x1, y2 - y1);
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), kRed);
    Text48(Centre48(text), ty, kWhite, text);
    Host_SleepMs(uint32_t(ms));
    TV_restore_OSD(x1, y1, x2 - x1, y2 - y1);
}

void BatchDeleteSong_Analysis(int8_t source) {
    Batch_Delete_From(source == 0 ? "/mnt/cdrom" : USB_List_Dir_Selected());
}

void Proc_DVDDelSong() {
    Get_MountCount(1);
    // Checked before the batch page is drawn, so that a disc without a list only shows a passing
    // box over the present page, which is then restored.
    if (!Box_Exists("/mnt/cdrom/del_song_8.txt") && !Box_Exists("/mnt/cdrom/del_song.txt")) {
        Batch_Red_Message(80, 225, 640, 260, 225, Process_Msg[0], kMessageMs);
        return;
    }
    BatchDeleteSong_Analysis(0);
}

void Show_NumDelSong() {
    SetupPageFlag = 565;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const char* title = Add_Del_SongMenu[2] + 2;
    Text48(Centre48(title), 85, kRed, title);
    char label[32];
    snprintf(label, sizeof label, "*:%s", ADDSONG_MSG[10]);
    Text48(140, 175, kBlue, label);
    TV_FillSurface(315, 170, 200, 55, kYellow);
    Text48(160, 325, kBlue, Input_SongNOMsg[0]);
    // The typed number and its counters are cleared, so digits from an earlier entry do not run
    // into this one.
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    SongNOInputted = 0;
}

// Shows singer, name and number for confirmation. The page number set here is also what makes
// Delete_HDD_Songtxt write the history. An index outside the catalogue draws no text.
void Show_SureDelSong(int index) {
    SetupPageFlag = 560;
    if (index < 0 || index >= g_TotalSong) return;
    const SongData& s = g_SongData[index];
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const char* title = Add_Del_SongMenu[2] + 2;
    Text48(Centre48(title), 80, kRed, title);
    char field[64];
    const int ys[3] = {135, 195, 255};
    for (int i = 0; i < 3; ++i) Text32(100, ys[i], kBlue, kWhite, DelSongSureMsg[i]);
    // The precision bounds the read, so a field that fills its width without a closing NUL does
    // not run on into the next one.
    snprintf(field, sizeof field, "%.10s", s.singer);
    Text32(240, 135, kBlue, kWhite, field);
    snprintf(field, sizeof field, "%.20s", s.name);
    Text32(240, 195, kBlue, kWhite, field);
    snprintf(field, sizeof field, "%.*s", 8, s.number);
    Text32(240, 255, kBlue, kWhite, field);
    Text32(Centre32(DelSongSureMsg[3]), 315, kBlue, kWhite, DelSongSureMsg[3]);
    Text32(85, 375, kBlue, kWhite, DelSongSureMsg[4]);
}
