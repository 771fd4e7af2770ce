// Batch add: a list file on a stick or a disc names songs by their catalogue
// records, and the song files lie beside it named by number. Every listed song
// found is copied onto one song disk and its record appended to that disk's
// song list and new-song list. Also the stick's directory browser, shared with
// the batch delete. Runs on the main thread as modal loops of the setup menu.
#include "import/batch_add.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/batch_delete.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_memory.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

using namespace setuposd;

BatchDirEntry USB_LIST_DIR[USB_LIST_DIR_SIZE];
int usb_dirlist_total_count, usb_dirlist_curIndex, usb_AddDel_flag = -1;

namespace {

constexpr int kRows = 6;
constexpr int kBlock = COPY_BUFFER_SIZE;
constexpr const char* kSongKinds[] = {"mpg", "mp4", "vob", "avi", "dat", "mp3", "wmv", "mkv", "wav", "avc"};
// GBK texts the message tables do not hold.
constexpr char kAddHelp[] = "\x5b\xbf\xaa\xca\xbc\x5d\xcc\xed\xbc\xd3\xb8\xe8\xc7\xfa";  // "[Start]" add
constexpr char kDelHelp[] = "\x5b\xbf\xaa\xca\xbc\x5d\xc9\xbe\xb3\xfd\xb8\xe8\xc7\xfa";  // "[Start]" delete
constexpr char kNotDance[] = "\x20\xb2\xbb\xca\xc7\xce\xe8\xc7\xfa";  // " not a dance song"

// The browser's paths: the one Enter opened last and the one listed now.
char opened_path[256], current_path[256] = "/mnt";

bool english() { return g_SetupData.Language == '2'; }

// Keys of the modal loops. The step lets a watcher see which wait asks.
enum Stage { kBrowser = 1, kQuestion = 2, kRecord = 3, kBlockKey = 4 };
uint8_t poll_key(Stage stage, int n) {
    Host_StepSeen("batch add keys", int(stage), n, 0);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    return Box_IR.exchange(0);
}


void notice(BatchNotice what, int n = 0) { Host_StepSeen("batch add notice", int(what), n, 0); }

void list_fail_message(const char* text) {
    notice(kNoticeListFail);
    Batch_Red_Message(80, 225, 640, 260, 225, text, kMessageMs);
}

void clear_dir_list() {
    memset(USB_LIST_DIR, 0, sizeof USB_LIST_DIR);
    usb_dirlist_total_count = 0;
    usb_dirlist_curIndex = 0;
}

void add_dir_entry(const char* name, const char* path) {
    BatchDirEntry& e = USB_LIST_DIR[usb_dirlist_total_count++];
    const size_t shown = strnlen(name, sizeof e.name - 1), whole = strnlen(path, sizeof e.path - 1);
    memcpy(e.name, name, shown);
    e.name[shown] = 0;
    memcpy(e.path, path, whole);
    e.path[whole] = 0;
}

const BatchDirEntry* highlighted() {
    if (usb_dirlist_curIndex < 0 || usb_dirlist_curIndex >= usb_dirlist_total_count) return nullptr;
    return &USB_LIST_DIR[usb_dirlist_curIndex];
}

void leave_browser() {
    clear_dir_list();
    usb_AddDel_flag = -1;
    Show_AddDelSong_Menu();
}

// The list file of a directory: the first of the two names that exists.
bool find_list(const char* dir, const char* first, const char* second, std::string& out) {
    for (const char* name : {first, second}) {
        out = std::string(dir) + "/" + name;
        if (Box_Exists(out.c_str())) return true;
    }
    return false;
}

// ---- The batch.

// Work memory of one batch from the platform heap, released on every way out.
struct Buffer {
    void* p = nullptr;
    bool take(size_t size) {
        NEXUS_MemoryAllocationSettings settings;
        NEXUS_Memory_GetDefaultAllocationSettings(&settings);
        void* got = nullptr;
        if (NEXUS_Memory_Allocate(size, &settings, &got) != 0 || !got) return false;
        memset(got, 0, size);
        p = got;
        return true;
    }
    void release() {
        if (p) NEXUS_Memory_Free(p);
        p = nullptr;
    }
    ~Buffer() { release(); }
};

struct Batch {
    int8_t source = 0;
    std::string dir;
    int target = 0;
    long long free = 0;
    int overwrite = 0;
    unsigned long long total = 0;
    unsigned long long read_kb = 0;
    int start_total = 0;
    int length = 0, digits = 0, count = 0;
    bool cancelled = false;
    Buffer records, names, sizes, copy;
    std::vector<uint8_t> states;

    const char* record(int i) const { return static_cast<const char*>(records.p) + size_t(i) * size_t(length); }
    uint8_t* name(int i) const { return static_cast<uint8_t*>(names.p) + size_t(i) * kBatchNameSlot; }
    uint32_t* size(int i) const { return static_cast<uint32_t*>(sizes.p) + i; }
};

// The first disk from 1 other than the source that answers with more (or,
// at_least, at least) than mb free; 0 when none does.
int find_disk(const Batch& b, long long mb, bool at_least, long long* free) {
    const int disks = g_MountCount;
    for (int k = 1; k <= disks; ++k) {
        if (k == b.source) continue;
        const long long f = QVCopy_Free_MB(k);
        if (f < 0) continue;
        if (at_least ? f >= mb : f > mb) {
            *free = f;
            return k;
        }
    }
    return 0;
}

void header_band(const Batch& b) {
    QVBox(80, 75, 640, 110, kRed);
    char line[96];
    snprintf(line, sizeof line, "%s%10d MB", ADDSONG_MSG[2], int(b.free));
    Text32(Centre32(line), 77, kBlue, kWhite, line);
}

// A per-song line at y 290, centred, in red.
void song_message(const char* text, int ms) {
    TV_FillSurface(80, 285, 560, 55, kPanel);
    Text48(Centre48(text), 290, kRed, text);
    Host_SleepMs(uint32_t(ms));
    TV_FillSurface(80, 285, 560, 55, kPanel);
}

void big_message(int y, const char* text, int ms) {
    Text48(Centre48(text), y, kRed, text);
    Host_SleepMs(uint32_t(ms));
}

void process_line(int n, bool with_name, const Batch& b, int i) {
    TV_FillSurface(80, 215, 560, 140, kPanel);
    char line[96];
    snprintf(line, sizeof line, with_name ? "%s%d%s" : "%s%03d%s", ADDSONG_MSG[9], n, ADDSONG_MSG[8]);
    Text32(112, 220, kBlue, kWhite, line);
    if (!with_name) return;
    const char* r = b.record(i);
    snprintf(line, sizeof line, "%s%.*s", ADDSONG_MSG[10], b.digits, r);
    Text32(350, 220, kBlue, kWhite, line);
    const char* label = ADDSONG_MSG[18];
    Text32(112, 255, kBlue, kWhite, label);
    char name[21];
    memcpy(name, r + (b.digits == 5 ? 7 : 10), 20);
    name[20] = 0;
    const int x = int(strlen(label) + 7) * 16;
    if (r[b.digits == 5 ? 6 : 9] == '6') show32_korea(uint16_t(x), 255, kBlue, kWhite, name);
    else Text32(x, 255, kBlue, kWhite, name);
}

// The speed line every 100 blocks.
void speed_line(const Batch& b, long long copied, uint32_t started_ms) {
    const long long elapsed = (long long)(Host_MonotonicMs() - started_ms);
    if (elapsed <= 0) return;
    const long long rate = (copied / 1024) * 1000 / elapsed;
    if (rate <= 0) return;
    const long long speed = rate / 1024, hundredths = ((rate * 1000 / 1024) % 1000) / 10;
    const long long total_kb = (long long)(b.total / 1024);
    long long remaining_kb = total_kb - (long long)b.read_kb;
    if (remaining_kb < 0) remaining_kb = 0;
    const long long mb = remaining_kb / 1024, seconds = remaining_kb / rate;
    char line[128];
    if (mb <= 1024)
        snprintf(line, sizeof line, "%2lld.%02lld MB/s,%s%lld MB,%s%lld%s", speed, hundredths, Add_Song[76], mb,
                 Add_Song[77], seconds, Add_Song[79]);
    else if (mb <= 5120)
        snprintf(line, sizeof line, "%2lld.%02lld MB/s,%s%lld.%02lld GB,%s%lld%s", speed, hundredths, Add_Song[76],
                 mb / 1000, (mb % 1000) / 10, Add_Song[77], seconds, Add_Song[79]);
    else
        snprintf(line, sizeof line, "%2lld.%02lld MB/s,%s%lld.%01lld GB,%s%lld%s", speed, hundredths, Add_Song[76],
                 mb / 1000, (mb % 1000) / 100, Add_Song[77], seconds / 60, Add_Song[78]);
    TV_FillSurface(0, 415, 720, 32, kBlack);
    Text32(70, 415, kBlue, kWhite, line);
}

bool stick_gone(const Batch& b) {
    if (b.source == 0) return false;
    Get_MountCount(0);
    return g_MountCount < 2;
}

// The record's list lines on the target once its file is in place.
void record_song(Batch& b, int i, const char* number) {
    char line[SONG_TXT8_LEN];
    memcpy(line, b.record(i), size_t(b.length));
    line[b.length - 2] = '\r';
    line[b.length - 1] = '\n';
    char list[64];
    snprintf(list, sizeof list, "/mnt/net%d/vod_tarn/%s", b.target, b.digits == 5 ? "song_kx20.txt" : "song_kx20_8.txt");
    bool listed = false, tried = false;
    if (b.overwrite == 1 && b.states[size_t(i)] == kBatchKnown) {
        Batch_Change_Total(-1);
        // The old records give way to the new one in the target's list in one rewrite.
        ListReplacement replacement{b.target, line, b.length, false, false};
        Delete_HDD_Songtxt(number, &replacement);
        Box_sync();
        tried = replacement.tried;
        listed = replacement.written;
    }
    if (!tried) listed = song_txt_add(list, line, b.length) == 0;
    if (!listed) {
        notice(kNoticeListWriteFail, i + 1);
        song_message(ADDSONG_MSG[13], 500);
        return;
    }
    Batch_Change_Total(1);
    char news[64];
    int appended;
    if (b.digits == 5) {
        snprintf(news, sizeof news, "/mnt/net%d/vod_tarn/NewAddSong.txt", b.target);
        appended = song_txt_add(news, line, b.length);
    } else {
        snprintf(news, sizeof news, "/mnt/net%d/vod_tarn/NewAddSong_8.txt", b.target);
        SongData song;
        song_txt_8_2_medium(&song, line);
        appended = song_txt_add(news, &song, int(sizeof song));
    }
    if (appended == 0) g_song_change = 1;
}

// Copies record i's file. False when the batch is cancelled.
bool copy_song(Batch& b, int i, int n) {
    char number[9];
    BatchAdd_Number(b.record(i), b.length, number);
    const char* file = reinterpret_cast<const char*>(b.name(i));
    const std::string source = b.dir + "/" + std::string(file, strnlen(file, 12));
    char relative[SONG_PATH_MAX];
    song_relative_path(number, relative, sizeof relative);
    std::string song_dir = "/mnt/net" + std::to_string(b.target) + "/" + relative;
    song_dir.resize(song_dir.rfind('/') + 1);
    if (make_dirent(song_dir.c_str(), 0777) != 0) {
        notice(kNoticeCopyFail, n);
        big_message(175, ADDSONG_MSG[14], 500);
        return true;
    }
    char line[96];
    snprintf(line, sizeof line, "%s%d MB", ADDSONG_MSG[22], int(*b.size(i) >> 20));
    Text32(112, 290, kBlue, kWhite, line);
    QVBox(154, 355, 506, 367, kWhite);
    b.free = QVCopy_Free_MB(b.target);
    header_band(b);
    if (stick_gone(b)) {
        notice(kNoticePlugIn, n);
        show_str48(125, 175, kRed, kWhite, Program_update[7]);
        Host_SleepMs(500);
        return true;
    }
    const int in = Box_open(source.c_str(), O_RDONLY | O_LARGEFILE);
    if (in < 0) {
        const bool gone = stick_gone(b);
        notice(gone ? kNoticePlugIn : kNoticeReadSongFail, n);
        song_message(gone ? Program_update[7] : ADDSONG_MSG[12], 500);
        return true;
    }
    Box_close(in);
    const std::string target = song_dir + file;
    const std::string temporary = "/mnt/net" + std::to_string(b.target) + "/song/s-" + file;
    const long long blocks = (long long)(*b.size(i)) / kBlock;
    const uint32_t started = Host_MonotonicMs();
    bool opened = false;
    long long read_before = 0;
    const CopyResult r = QVCopy_Copy_File(
        source.c_str(), target.c_str(), static_cast<uint8_t*>(b.copy.p), kBlock,
        [&] {
            opened = true;
            return poll_key(kBlockKey, n) == KEY_RETURN;
        },
        [&](long long written, long long copied) {
            b.read_kb += (unsigned long long)(copied / 1024 - read_before / 1024);
            read_before = copied;
            Host_StepSeen("batch add block", int(written), n, 0);
            if (blocks > 0) {
                const long long w = std::min<long long>(352, 352 * written / blocks);
                if (w > 0) QVBox(154, 355, uint16_t(154 + w), 367, kRed);
            }
            if (written % 100 == 0) speed_line(b, copied, started);
        },
        temporary.c_str());
    switch (r) {
        case CopyResult::Copied: break;
        case CopyResult::Cancelled:
            notice(kNoticeCancelRecord, n);
            TV_save_OSD(220, 214, 238, 40);
            QVBox(220, 214, 458, 254, kRed);
            Text48(Centre48(Add_Song[21]), 214, kWhite, Add_Song[21]);
            Box_sync();
            Host_SleepMs(kMessageMs);
            TV_restore_OSD(220, 214, 238, 40);
            return false;
        case CopyResult::ReadFailed:
            notice(kNoticeReadSongFail, n);
            song_message(ADDSONG_MSG[12], kMessageMs);
            notice(kNoticeCopyFail, n);
            song_message(ADDSONG_MSG[14], kMessageMs);
            Box_sync();
            return true;
        case CopyResult::WriteFailed:
            notice(kNoticeWriteSongFail, n);
            if (!opened) {
                TV_FillSurface(80, 280, 560, 55, kPanel);
                Text48(Centre48(ADDSONG_MSG[13]), 285, kRed, ADDSONG_MSG[13]);
                Host_SleepMs(500);
                TV_FillSurface(80, 280, 560, 55, kPanel);
                return true;
            }
            song_message(ADDSONG_MSG[13], 0);
            notice(kNoticeCopyFail, n);
            song_message(ADDSONG_MSG[14], kMessageMs);
            Box_sync();
            return true;
    }
    Box_sync();
    record_song(b, i, number);
    return true;
}

void copy_all(Batch& b) {
    TV_FillSurface(80, 110, 560, 305, kPanel);
    char line[96];
    Text32(112, 115, kBlue, kWhite, ADDSONG_MSG[21]);
    snprintf(line, sizeof line, "%s%04d%s(100MB/%s)", ADDSONG_MSG[17], int(b.free / 100), ADDSONG_MSG[8], ADDSONG_MSG[8]);
    Text32(90, 150, kBlue, kWhite, line);
    snprintf(line, sizeof line, "%s%03d%s", ADDSONG_MSG[7], b.count, ADDSONG_MSG[8]);
    Text32(112, 185, kBlue, kWhite, line);
    char dir[40];
    snprintf(dir, sizeof dir, "/mnt/net%d/vod_tarn", b.target);
    struct stat st;
    if (Box_stat(dir, &st) != 0 && Box_mkdir(dir, 0777) != 0) fprintf(stderr, "mkdir fail %s\n", dir);
    Box_IR = 0;
    Text32(154, 371, kRed, kWhite, "0");
    Text32(346, 371, kRed, kWhite, "50");
    Text32(506, 371, kRed, kWhite, "100");
    bool previous_missing = false;
    for (int i = 0; i < b.count; ++i) {
        const int n = i + 1;
        if (poll_key(kRecord, n) == KEY_RETURN) {
            b.cancelled = true;
            Box_sync();
            return;
        }
        const uint8_t state = b.states[size_t(i)];
        if (state == kBatchInvalid || (state == kBatchKnown && b.overwrite != 1) || b.name(i)[12]) continue;
        struct stat file;
        const char* name = reinterpret_cast<const char*>(b.name(i));
        const bool missing =
            !name[0] || Box_stat((b.dir + "/" + std::string(name, strnlen(name, 12))).c_str(), &file) != 0;
        if (missing) {
            if (!previous_missing) {
                process_line(n, false, b, i);
                notice(kNoticeReadSongFail, n);
                song_message(ADDSONG_MSG[12], 500);
            }
            previous_missing = true;
            continue;
        }
        previous_missing = false;
        process_line(n, true, b, i);
        if (!copy_song(b, i, n)) {
            b.cancelled = true;
            return;
        }
    }
}

void end_batch(Batch& b) {
    TV_FillSurface(0, 415, 720, 32, kBlack);
    b.records.release();
    b.names.release();
    b.sizes.release();
    b.copy.release();
    Close_FNT();
    Open_FNT();
    if (b.overwrite == 1 || g_TotalSong > b.start_total || b.cancelled) {
        Show_SaveData_Msg();
    } else {
        TV_FillSurface(80, 75, 560, 340, kPanel);
        notice(kNoticeNoData);
        big_message(225, msg[14], 500);
    }
    Show_AddDelSong_Menu();
}

// Steps up to the copy: false when the batch ended before it.
bool prepare(Batch& b) {
    b.target = find_disk(b, 1024, false, &b.free);
    if (!b.target) {
        TV_FillSurface(80, 75, 560, 340, kPanel);
        notice(kNoticeNoRoom);
        show_str48(160, 175, kRed, kWhite, ADDSONG_MSG[0]);
        char line[64];
        snprintf(line, sizeof line, "%s<1024 MB", ADDSONG_MSG[5]);
        show_str48(160, 275, kRed, kWhite, line);
        Host_SleepMs(kMessageMs);
        return false;
    }
    TV_FillSurface(80, 75, 560, 340, kPanel);
    header_band(b);
    QVBox(80, 210, 640, 265, kRed);
    Text48(Centre48(LoadAllSingerMsg[0]), 215, kWhite, LoadAllSingerMsg[0]);
    std::string list;
    find_list(b.dir.c_str(), "add_song.txt", "add_song_8.txt", list);
    b.length = list.size() >= 14 && list.compare(list.size() - 14, 14, "add_song_8.txt") == 0 ? SONG_TXT8_LEN : SONG_TXT5_LEN;
    b.digits = b.length == SONG_TXT5_LEN ? 5 : 8;
    if (!b.records.take(size_t(BATCH_ADD_RECORDS) * size_t(b.length))) {
        notice(kNoticeReadError);
        Batch_Red_Message(220, 214, 398, 254, 214, Add_Song[35], kMessageMs);
        return false;
    }
    if (ReadADDSongTxt(list.c_str(), &b.count, b.records.p, b.length) != 1 || b.count == 0) {
        list_fail_message(Process_Msg[0]);
        return false;
    }
    b.states.assign(size_t(b.count), kBatchInvalid);
    BatchAdd_States(static_cast<const char*>(b.records.p), b.count, b.length, g_SongData, b.start_total, b.states.data());
    b.overwrite = 0;
    if (std::find(b.states.begin(), b.states.end(), kBatchKnown) != b.states.end()) {
        QVBox(80, 175, 640, 315, kRed);
        Text32(Centre32(ADDSONG_MSG[11]), 175, kWhite, kBlack, ADDSONG_MSG[11]);
        Text32(90, 210, kWhite, kBlack, ADDSONG_MSG[19]);
        Text32(90, 245, kWhite, kBlack, ADDSONG_MSG[20]);
        Text32(90, 280, kWhite, kBlack, ADDSONG_MSG[23]);
        for (int left = 10; left >= 1; --left) {
            QVBox(570, 280, 640, 315, kRed);
            char count[8];
            snprintf(count, sizeof count, "%d", left);
            Text32(575, 280, kWhite, kBlack, count);
            const uint8_t key = poll_key(kQuestion, left);
            if (key == KEY_ENTER) {
                b.overwrite = 1;
                break;
            }
            if (key == KEY_DELETE) break;
            if (key == KEY_RETURN) return false;
            Host_SleepMs(1000);
        }
        QVBox(80, 175, 640, 315, kPanel);
    }
    DIR* d = Box_opendir(b.dir.c_str());
    std::vector<std::string> entries;
    if (d) {
        while (struct dirent* e = readdir(d)) {
            if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) entries.emplace_back(e->d_name);
        }
        closedir(d);
    }
    if (entries.empty() || !b.names.take(size_t(b.count) * kBatchNameSlot) ||
        !b.sizes.take(size_t(b.count) * sizeof(uint32_t)) || !b.copy.take(kBlock)) {
        notice(kNoticeDirError);
        big_message(225, ADDSONG_MSG[3], kMessageMs);
        return false;
    }
    for (const std::string& entry : entries) {
        const int i = BatchAdd_Match_Name(entry.c_str(), static_cast<const char*>(b.records.p), b.count, b.length,
                                          b.states.data(), b.overwrite, static_cast<uint8_t*>(b.names.p), [&](int at) {
                                              char line[64];
                                              snprintf(line, sizeof line, "%.*s.wav%s", b.digits, b.record(at), kNotDance);
                                              notice(kNoticeNotDance, at + 1);
                                              Batch_Red_Message(80, 145, 640, 195, 145, line, 3000);
                                          });
        if (i < 0) continue;
        struct stat st;
        if (Box_stat((b.dir + "/" + entry).c_str(), &st) != 0) {
            notice(kNoticeCopyFail);
            big_message(225, ADDSONG_MSG[14], kMessageMs);
            return false;
        }
        *b.size(i) = uint32_t(st.st_size);
        b.total += uint32_t(st.st_size);
    }
    QVBox(80, 210, 640, 265, kPanel);
    if (b.total == 0) {
        notice(kNoticeNoData);
        big_message(225, msg[14], kMessageMs);
        return false;
    }
    const long long total_mb = (long long)(b.total >> 20);
    if (b.free < total_mb) {
        b.target = find_disk(b, total_mb, true, &b.free);
        if (!b.target) {
            char line[64];
            snprintf(line, sizeof line, "%s%lld MB ", ADDSONG_MSG[6], total_mb);
            notice(kNoticeNeed);
            QVBox(80, 175, 640, 225, kRed);
            Text48(Centre48(line), 175, kWhite, line);
            Host_SleepMs(kMessageMs);
            return false;
        }
        header_band(b);
    }
    return true;
}

}  // namespace

// ---- Matching.

bool BatchAdd_Number(const char* record, int length, char out[9]) {
    const int digits = length == SONG_TXT5_LEN ? 5 : 8;
    for (int i = 0; i < digits; ++i)
        if (record[i] < '0' || record[i] > '9') return false;
    memcpy(out, "000", 3);
    memcpy(out + 8 - digits, record, size_t(digits));
    out[8] = 0;
    return true;
}

void BatchAdd_States(const char* records, int count, int length, const SongData* songs, int total, uint8_t* states) {
    const Song_Number_Set known(songs, total);
    for (int i = 0; i < count; ++i) {
        char number[9];
        if (!BatchAdd_Number(records + size_t(i) * size_t(length), length, number)) {
            states[i] = kBatchInvalid;
            continue;
        }
        states[i] = known.has(number) ? kBatchKnown : kBatchNew;
    }
}

bool BatchAdd_Song_Extension(const char* file_name, bool* wav) {
    const char* dot = strrchr(file_name, '.');
    if (!dot) return false;
    for (const char* kind : kSongKinds) {
        if (strcasecmp(dot + 1, kind) == 0) {
            *wav = strcmp(kind, "wav") == 0;
            return true;
        }
    }
    return false;
}

int ReadADDSongTxt(const char* path, int* count, void* records, int length) {
    *count = 0;
    if (length < 2 || length > SONG_TXT8_LEN) return 0;
    FILE* f = Fopen_Regular_File(path);
    if (!f) return 0;
    char* out = static_cast<char*>(records);
    int result = 1;
    while (*count < BATCH_ADD_RECORDS) {
        char* r = out + size_t(*count) * size_t(length);
        if (fread(r, 1, size_t(length), f) != size_t(length)) break;
        if (r[length - 2] != '\r' || r[length - 1] != '\n') {
            result = 2;
            break;
        }
        ++*count;
    }
    fclose(f);
    return result;
}

void BatchAddSong_Analysis(int8_t source) {
    Batch b;
    b.source = source;
    b.start_total = g_TotalSong;
    QVBox(80, 415, 640, 463, kBlack);
    copy_del_keyflag = 1;
    const char* dir = source == 0 ? "/mnt/cdrom" : USB_List_Dir_Selected();
    if (!dir) {
        Show_AddDelSong_Menu();
        return;
    }
    b.dir = dir;
    if (!prepare(b)) {
        Show_AddDelSong_Menu();
        return;
    }
    copy_all(b);
    end_batch(b);
}

// ---- The directory browser.

void USBSong_Display_Name(const char* name, char out[18]) {
    const size_t n = strlen(name);
    if (n <= 16) {
        snprintf(out, 18, "%s/", name);
        return;
    }
    size_t at = 0;
    while (at < 14) at += uint8_t(name[at]) >= 0x80 ? 2 : 1;
    memcpy(out, name, at);
    for (size_t i = at; i < 16; ++i) out[i] = '.';
    out[16] = 0;
}

void USBSong_Get_DirList(const char* path) {
    clear_dir_list();
    DIR* d = Box_opendir(path);
    if (!d) return;
    if (strlen(path) < 5) {
        closedir(d);
        const int disks = g_MountCount;
        for (int k = 2; k <= disks; ++k) {
            if (k == now_get_up_hdd_no) continue;
            char name[18], disk[24];
            snprintf(name, sizeof name, "*:DISC%d", usb_dirlist_total_count);
            snprintf(disk, sizeof disk, "/mnt/net%d", k);
            add_dir_entry(name, disk);
        }
        return;
    }
    QVUSB_Each_Entry(d, path, [] { return usb_dirlist_total_count < USB_LIST_DIR_SIZE; },
                     [](const char* name, const char* full) {
                         DIR* sub = Box_opendir(full);
                         if (!sub) return;
                         closedir(sub);
                         char shown[18];
                         USBSong_Display_Name(name, shown);
                         add_dir_entry(shown, full);
                     });
    closedir(d);
}

void USBSong_DirShow_Menu(int mode) {
    if (mode == 0) {
        QVBox(80, 75, 640, 415, kPanel);
        QVBox(80, 415, 640, 463, kBlue);
        const bool add = usb_AddDel_flag == 0;
        Title(Add_Del_SongMenu[add ? 1 : 3], true);
        const char* help = english() ? (add ? "[Start]Add Song" : "[Start]Delete Song") : (add ? kAddHelp : kDelHelp);
        show_str32(192, 420, kWhite, kBlack, help);
        Record_Review_Org_Save_OSD(80, 175, 560, 220);
    } else {
        Record_Review_Org_Restore_OSD(80, 175, 560, 220);
    }
    const int page = usb_dirlist_curIndex / kRows;
    for (int r = 0; r < kRows; ++r) {
        const int i = page * kRows + r;
        if (i >= usb_dirlist_total_count) break;
        const bool focus = i == usb_dirlist_curIndex;
        show_str32(192, uint16_t(175 + 35 * r), focus ? kBlue : kWhite, focus ? kWhite : kBlack, USB_LIST_DIR[i].name);
    }
}

void USBSong_Key_response() {
    for (;;) {
        const uint8_t key = poll_key(kBrowser, usb_dirlist_curIndex);
        if (!key) {
            Host_SleepMs(20);
            continue;
        }
        const int total = usb_dirlist_total_count;
        int& cur = usb_dirlist_curIndex;
        switch (key) {
            case KEY_UP:
            case KEY_DOWN:
            case KEY_PAGE_DOWN:
            case KEY_PAGE_UP:
                // An empty list has no entry to move to.
                if (total == 0) break;
                if (key == KEY_UP) cur = cur > 0 ? cur - 1 : total - 1;
                else if (key == KEY_DOWN) cur = (cur + 1) % total;
                else if (key == KEY_PAGE_DOWN) cur = cur - kRows < 0 ? total - 1 : cur - kRows;
                else cur = (cur + kRows) % total;
                USBSong_DirShow_Menu(1);
                break;
            case KEY_ENTER: {
                const BatchDirEntry* e = highlighted();
                if (!e) break;
                snprintf(opened_path, sizeof opened_path, "%s", e->path);
                snprintf(current_path, sizeof current_path, "%s", e->path);
                USBSong_Get_DirList(current_path);
                USBSong_DirShow_Menu(0);
                break;
            }
            case KEY_RETURN: {
                snprintf(opened_path, sizeof opened_path, "%s", current_path);
                if (char* slash = strrchr(current_path, '/')) *slash = 0;
                if (strlen(current_path) < 4) {
                    leave_browser();
                    return;
                }
                USBSong_Get_DirList(current_path);
                for (int i = 0; i < usb_dirlist_total_count; ++i)
                    if (strcmp(USB_LIST_DIR[i].path, opened_path) == 0) {
                        usb_dirlist_curIndex = i;
                        break;
                    }
                USBSong_DirShow_Menu(1);
                break;
            }
            case KEY_PAUSE: {
                const BatchDirEntry* e = highlighted();
                const bool add = usb_AddDel_flag == 0;
                std::string list;
                if (!e || !find_list(e->path, add ? "add_song.txt" : "del_song.txt",
                                     add ? "add_song_8.txt" : "del_song_8.txt", list)) {
                    notice(kNoticeNoUsbList);
                    Batch_Red_Message(80, 225, 640, 260, 225, Process_Msg[1], kMessageMs);
                    break;
                }
                // The stick's disk: the whole number after "/mnt/net".
                const int8_t disk = int8_t(strncmp(e->path, "/mnt/net", 8) == 0 ? atoi(e->path + 8) : 0);
                if (add) BatchAddSong_Analysis(disk);
                else BatchDeleteSong_Analysis(disk);
                leave_browser();
                return;
            }
            default: break;
        }
    }
}

const char* USB_List_Dir_Selected() {
    const BatchDirEntry* e = highlighted();
    return e ? e->path : nullptr;
}

// ---- The add/delete page's entries.

namespace {

void open_browser(int flag) {
    usb_AddDel_flag = flag;
    snprintf(current_path, sizeof current_path, "/mnt");
    opened_path[0] = 0;
    USBSong_Get_DirList("/mnt");
    USBSong_DirShow_Menu(0);
    USBSong_Key_response();
}

}  // namespace

void Proc_USBAddSong() { open_browser(0); }
void Proc_USBDelSong() { open_browser(1); }

void Proc_DVDAddSong() {
    Get_MountCount(0);
    if (!Box_Exists("/mnt/cdrom/add_song_8.txt") && !Box_Exists("/mnt/cdrom/add_song.txt")) {
        list_fail_message(Process_Msg[0]);
        return;
    }
    BatchAddSong_Analysis(0);
}
