// The download thread. It never draws: a finished song is posted to the main
// loop (Down_Finished_Post) with the redraw bits in g_cloud_down_reshow, and
// every queue edit goes through download_queue.cpp under f_inquery_mutex.
#include "network/download_thread.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/songlist_3th.h"
#include "network/cloud_client.h"
#include "network/cloud_fetch.h"
#include "network/cloud_merge.h"
#include "network/download_queue.h"
#include "network/download_state.h"
#include "network/ftp_client.h"
#include "network/network.h"
#include "setup/setup.h"

std::atomic<uint8_t> wlan_boot_flag;

const char kNoCloudServerLine[] = "cloud: no cloud server found, asking again in 10 s\n";

namespace {

constexpr uint32_t kServerRetryMs = 10000;
constexpr uint32_t kLoginRetryMs = 3000;
constexpr uint32_t kJobRetryMs = 1000;
constexpr uint32_t kTurnPauseMs = 100;
// Without a disk with room the disks are looked at again this often.
constexpr uint64_t kDiskRecheckUs = 100ull * 1000 * 1000;
// A wait for work is bounded so that a missed raise costs at most this long.
constexpr int64_t kIdleBoundMs = 1000;
constexpr int kDiffChunk = 4096;  // difference-list records per read

uint64_t g_disk_checked_us;  // download thread only

void check_disks() {
    Ftp_Get_Hard_Disk_Msg();
    g_disk_checked_us = Host_MonotonicUs();
}

bool work_wanted() {
    return (FtpDownSongCount.load() > 0 && Ftp_Pause_Start_Flag.load() == 0) || Ftp_Download_Type_Flag.load() != 0;
}

void contrast_if_asked() {
    if (Cloud_Contrast_SongList_Flag.exchange(0)) Ftp_SongList_Contrast();
}

// Blocking holds that clean-up knows of.
struct DiffHold : Box_Mutex_Hold {
    DiffHold() : Box_Mutex_Hold(&cloud_diff_mutex, 0) {}
};
struct CatalogueHold : Box_Mutex_Hold {
    CatalogueHold() : Box_Mutex_Hold(&cloud_local_muex, 0) {}
};

// The cloud server's address from the directory, else from ip_port.txt
// ("address:port" on its first line).
bool find_cloud_server(char ip[16], uint16_t* port) {
    if (cloud_get_login_ip(ip, port) == 0) return true;
    FILE* f = Box_fopen(kCloudServerFile, "rb");
    if (!f) return false;
    char line[128] = {};
    const bool got = fgets(line, sizeof line, f) != nullptr;
    fclose(f);
    if (!got) return false;
    line[strcspn(line, "\r\n")] = 0;
    char* colon = strchr(line, ':');
    if (!colon) return false;
    *colon = 0;
    snprintf(ip, 16, "%s", line);
    *port = uint16_t(strtoul(colon + 1, nullptr, 10));
    return true;
}

bool write_all(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = Box_write(fd, p, size);
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

// Appends to the file, made when missing; with `flush` the bytes are on the
// disk before it returns. The bytes written or -1 (printed).
int append_bytes(const char* path, const void* bytes, int length, bool flush) {
    const int fd = Box_open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
        printf("Unable to open file '%s' for write \n", path);
        return -1;
    }
    bool ok = length >= 0 && write_all(fd, bytes, size_t(length));
    if (flush) ok = Box_fsync(fd) == 0 && ok;
    Box_close(fd);
    return ok ? length : -1;
}

// The finished song's list lines on disk `disk`, and its record in the new-song
// and pad lists; flushed together by the caller.
void add_to_lists(int disk, const SongData& record) {
    char path[64];
    if (is_song_no_head_0(record.number)) {
        char line[SONG_TXT5_LEN];
        song_txt_R_5_medium(line, &record);
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/song_kx20.txt", disk);
        append_bytes(path, line, sizeof line, false);
    } else {
        char line[SONG_TXT8_LEN];
        song_txt_r_to_8_medium(line, &record);
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/song_kx20_8.txt", disk);
        append_bytes(path, line, sizeof line, false);
    }
    snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/NewAddSong_8.txt", disk);
    append_bytes(path, &record, sizeof record, false);
    append_bytes(kPadSongList, &record, sizeof record, false);
    append_bytes(kPadNewAddSong, &record, sizeof record, false);
}

// g_CloudCount less one, never below 0.
void one_cloud_song_less() {
    uint32_t n = g_CloudCount.load();
    while (n > 0 && !g_CloudCount.compare_exchange_weak(n, n - 1)) {
    }
}

void song_job() {
    SongData head;
    if (!Down_Queue_Take_Head(&head)) return;
    char number[9];
    memcpy(number, head.number, 8);
    number[8] = 0;
    const int r = Ftp_Lame_File_Dndata(number, 1);
    Host_StepSeen("song job done", r, 0, 0);
    if (r == 0) {
        if (ftp_download_complete_update(number, &head) == 1) {
            // The song stays at the head; the next attempt resumes the whole file.
            Ftp_DownLoad_Continue_Flag = 1;
            Host_SleepMs(kJobRetryMs);
            return;
        }
        ftp_Download_Complete_Order(head);
        Ftp_Song_To_Local(&head);
        Down_Finished_Post(head);
        one_cloud_song_less();
        // An editor may have taken the song off the queue as it finished: then
        // slot 0 holds another song, which stays.
        Down_Queue_Remove_Head_If(head.number);
        g_cloud_down_reshow.fetch_or(kDownReshowCounter);
        Ftp_Palm_DownComplete_Flag = 2;
        Ftp_Clear_Downloading_Mesg();
        printf("cloud song %s downloaded to disk %d\n", number, int(hard_msg.target_disk.load()));
    } else if (r == 1) {
        if (Ftp_Del_First_Song.load()) {
            Host_SleepMs(kJobRetryMs);  // the editor has taken it off already
        } else {
            // One bad song never blocks the queue.
            if (Down_Queue_Rotate_Head_If(head.number)) printf("cloud song %s failed, moved to the tail\n", number);
            Ftp_Palm_DownLoad_Flag = 1;
        }
        Ftp_Clear_Downloading_Mesg();
    }
    // 2: incomplete or paused; the song stays at the head and resumes.
}

void list_job(uint8_t type) {
    if (type == 2) {
        if (Ftp_Lame_File_Dndata(nullptr, 0) != 0) {
            Host_SleepMs(kJobRetryMs);
            return;
        }
        Ftp_SongList_Contrast();
        Ftp_Clear_Downloading_Mesg();
        Ftp_Download_Type_Flag = 1;
        Cloud_Contrast_SongList_Flag = 0;
        printf("cloud: the server's song list is in\n");
    } else {
        if (Ftp_Lame_File_Dndata(nullptr, 3) != 0) {
            Host_SleepMs(kJobRetryMs);
            return;
        }
        {
            DownQueueLock lock;
            Box_rename("/mnt/vod_tarn/newsong_server.txt.bak", "/mnt/vod_tarn/newsong_server.txt");
        }
        Cloud_Show_Refresh_Flag = 1;
        Ftp_Download_Type_Flag = 0;
        printf("cloud: the new-song list is in\n");
    }
}

}  // namespace

// ---- Thread ---------------------------------------------------------------------

void Ftp_Thread_Start() {
    Get_Set_Ip("eth0");
    wlan_boot_flag = 1;
    if (Box_Exists(kCloudCompleteListPath)) {
        printf("[%s] %d: remove file: %s\n", __func__, __LINE__, kCloudCompleteListPath);
        Box_unlink(kCloudCompleteListPath);
    }
    const int queued = Down_Queue_Load_File();
    // The bar's counter may have been drawn before the queue was in.
    g_cloud_down_reshow.fetch_or(kDownReshowCounter);
    printf("download queue: %d songs\n", queued);
    Cloud_Load_Library_Version();
    if (queued > 0) {
        Ftp_Download_List_First_Flag = 1;
        Ftp_Palm_DownLoad_Flag = 1;
    } else {
        Ftp_Download_List_First_Flag = 0;
    }
    Ftp_Download_Type_Flag = 2;
    check_disks();

    char ip[16] = {};
    uint16_t port = 0;
    for (int round = 1; !find_cloud_server(ip, &port); ++round) {
        printf("%s", kNoCloudServerLine);
        Host_StepSeen("cloud server wait", round, 0, 0);
        Host_SleepMs(kServerRetryMs);
    }
    Cloud_Notes_address(ip, port);
    Cloud_Server_Link_Flag = 0;
    printf("cloud: server %s:%u\n", ip, unsigned(port));
}

void Ftp_Thread_Turn() {
    if (!work_wanted()) {
        g_download_notice.Wait([] { return work_wanted() || Cloud_Contrast_SongList_Flag.load() != 0; },
                               kIdleBoundMs);
        contrast_if_asked();
        return;
    }
    if (hard_msg.target_disk.load() == 0) {
        const uint64_t due = g_disk_checked_us + kDiskRecheckUs;
        const uint64_t now = Host_MonotonicUs();
        if (now >= due) {
            check_disks();
        } else {
            g_download_notice.Wait(
                [] { return !work_wanted() || Cloud_Contrast_SongList_Flag.load() != 0; },
                int64_t((due - now + 999) / 1000));
        }
        contrast_if_asked();
        return;
    }
    if (Cloud_relogin() != 0) {
        Cloud_Server_Link_Flag = 0;
        Host_SleepMs(kLoginRetryMs);
        contrast_if_asked();
        return;
    }
    Cloud_Server_Link_Flag = 2;
    const uint8_t type = Ftp_Download_Type_Flag.load();
    if (type != 0) list_job(type);
    else song_job();
    Ftp_Close_Sockets();
    check_disks();
    if (Ftp_Del_First_Song.exchange(0)) g_cloud_down_reshow.fetch_or(kDownReshowCounter);
    g_cloud_down_reshow.fetch_or(kDownReshowPages);
    contrast_if_asked();
    Host_SleepMs(kTurnPauseMs);
}

void* Ftp_thread_run(void*) {
    Ftp_Thread_Start();
    for (;;) Ftp_Thread_Turn();
    return nullptr;
}

// ---- Finished songs ---------------------------------------------------------------

int ftp_download_complete_update(const char* number, const SongData* queued) {
    DiffHold diff;
    const int disk = hard_msg.target_disk.load();
    const int in = Box_open(CLOUD_DIFF_LIST, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        printf("Unable to open file '%s' \n", CLOUD_DIFF_LIST);
        return 1;
    }
    static const char kBak[] = CLOUD_DIFF_LIST "_bak";
    const int out = Box_open(kBak, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        Box_close(in);
        printf("Unable to open file '%s' for write \n", kBak);
        return 1;
    }
    std::vector<SongData> chunk(kDiffChunk);
    std::vector<SongData> found;
    bool ok = true;
    for (;;) {
        size_t got = 0;
        const size_t want = chunk.size() * sizeof(SongData);
        char* bytes = reinterpret_cast<char*>(chunk.data());
        ssize_t n = 0;
        while (got < want && (n = Box_read(in, bytes + got, want - got)) > 0) got += size_t(n);
        if (n < 0) ok = false;
        const size_t records = got / sizeof(SongData);
        // Runs of other songs go out in one write each.
        size_t run = 0;
        for (size_t i = 0; i < records; ++i) {
            if (memcmp(chunk[i].number, number, 8) != 0) continue;
            found.push_back(chunk[i]);
            if (i > run) ok = ok && write_all(out, &chunk[run], (i - run) * sizeof(SongData));
            run = i + 1;
        }
        if (records > run) ok = ok && write_all(out, &chunk[run], (records - run) * sizeof(SongData));
        if (!ok || got < want) break;
    }
    Box_close(in);
    ok = Box_close(out) == 0 && ok;
    if (!ok) {
        Box_unlink(kBak);
        printf("Unable to write file '%s' \n", kBak);
        return 1;
    }
    if (found.empty() && queued) {
        // Not in the difference list (a list made before the song was on the
        // server, or a song queued from elsewhere): the queue's record stands in.
        SongData record = *queued;
        record.background[2] = ' ';
        found.push_back(record);
    }
    // The lists take the song before the difference list lets it go, and one
    // flush puts them and the new difference list on the disk together: a
    // power cut leaves the song listed, never only gone from both.
    for (const SongData& record : found) add_to_lists(disk, record);
    Box_sync();
    if (Box_rename(kBak, CLOUD_DIFF_LIST) == 0) {
        printf("ok!\n");
        Box_fsyncdir("/mnt/vod_tarn");
    } else {
        printf("error!\n");
    }
    return 0;
}

void ftp_Download_Complete_Order(const SongData& record) { Down_Complete_Append(record); }

void Ftp_Song_To_Local(const SongData* record) {
    const bool cloud_shown = Cloud_Songs_Shown();
    CatalogueHold catalogue;
    if (!g_SongData) return;
    if (cloud_shown) {
        const int total = g_TotalSong;
        int from = total - int(g_CloudCount.load());
        if (from < 0) from = 0;
        for (int i = from; i < total; ++i) {
            if (memcmp(g_SongData[i].number, record->number, 8) == 0) {
                g_SongData[i].background[2] = 0;
                return;
            }
        }
    } else if (g_TotalSong < MAX_SONGS) {
        SongData& added = g_SongData[g_TotalSong];
        added = *record;
        if (added.background[2] == 'S') added.background[2] = ' ';
        ++g_TotalSong;
    }
}

int write_file_add(const char* path, const void* bytes, int length) {
    return append_bytes(path, bytes, length, true);
}
