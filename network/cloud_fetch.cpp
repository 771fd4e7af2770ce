// Where cloud items land: the first song disk with room, the song's file path
// on it and the version files of the two server lists.
#include "network/cloud_fetch.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <ctype.h>
#include <stdlib.h>

#include "catalogue/catalogue.h"
#include "host_port.h"
#include "network/cloud_client.h"
#include "network/cloud_merge.h"
#include "network/download_state.h"
#include "network/ftp_client.h"
#include "network/network.h"

HardDiskMsg hard_msg;
std::atomic<uint8_t> Ftp_Download_List_First_Flag{1};
std::atomic<uint32_t> Cloud_Song_Library_Version{0};

void Cloud_Load_Library_Version() {
    uint32_t version = 0;
    const int fd = Box_open("/mnt/vod_tarn/song_txt_version_tark.txt", O_RDONLY);
    if (fd >= 0) {
        if (Box_read(fd, &version, sizeof version) != ssize_t(sizeof version)) version = 0;
        Box_close(fd);
    }
    Cloud_Song_Library_Version = version;
}

void Ftp_Get_Hard_Disk_Msg() {
    int8_t target = 0;
    Get_MountCount(0);
    long long total_gib = 0, free_mib = 0;
    for (int n = 1; n <= g_MountCount; ++n) {
        char path[64];
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/song_kx20.txt", n);
        struct stat st;
        if (Box_stat(path, &st) != 0) continue;  // no system disk
        snprintf(path, sizeof path, "/mnt/net%d", n);
        struct statfs fs;
        if (Box_statfs(path, &fs) != 0) continue;
        const long long bsize = fs.f_bsize;
        const long long avail_mib = (long long)fs.f_bavail * bsize >> 20;
        total_gib += (long long)fs.f_blocks * bsize >> 30;
        free_mib += avail_mib;
        if (target != 0) continue;
        if (avail_mib >= kDownloadDiskFloorMib) {
            target = int8_t(n);
            printf("Hard Disk %d have capacity \n", n);
        } else {
            printf("Hard Disk %d have't capacity \n", n);
        }
    }
    hard_msg.total_gib = int32_t(total_gib);
    hard_msg.free_mib = int32_t(free_mib);
    hard_msg.free_percent = total_gib != 0 ? int32_t(free_mib * 100 / 1024 / total_gib) : 0;
    // Shown cloud songs stand at the catalogue's tail: they are not on the disks.
    bool third;
    {
        std::lock_guard<std::mutex> hold(g_settings_lock);
        third = g_SetupData.VGA_BG == 2;
    }
    const bool shown = third && Cloud_Songs_Shown();
    pthread_mutex_lock(&cloud_local_muex);
    int32_t songs = g_TotalSong;
    if (shown) songs -= int32_t(g_CloudSongsInCatalogue);
    pthread_mutex_unlock(&cloud_local_muex);
    hard_msg.songs = songs;
    hard_msg.target_disk = target;
}

namespace {

// Where an item comes from: the URL's host and the remote path after it. The
// cloud client hands out only "ftp://<dotted IPv4>" URLs; one without a path
// after the host cannot be fetched.
bool split_url(const char* url, char host[16], const char** remote) {
    static const char kScheme[] = "ftp://";
    if (strncmp(url, kScheme, sizeof kScheme - 1) != 0) return false;
    const char* h = url + sizeof kScheme - 1;
    const char* slash = strchr(h, '/');
    if (!slash || size_t(slash - h) > 15) return false;
    memcpy(host, h, size_t(slash - h));
    host[slash - h] = 0;
    *remote = slash + 1;
    return true;
}

// The local file's extension: the URL's from its last '.', when that is 1 to 4
// letters or digits (outside text names no other kind of file), else ".dat".
void extension_of(const char* url, char out[6]) {
    const char* dot = strrchr(url, '.');
    const char* slash = strrchr(url, '/');
    size_t n = dot && (!slash || dot > slash) ? strlen(dot + 1) : 0;
    bool ok = n >= 1 && n <= 4;
    for (size_t i = 0; ok && i < n; ++i) ok = isalnum(uint8_t(dot[1 + i])) != 0;
    snprintf(out, 6, ".%s", ok ? dot + 1 : "dat");
}

bool exists(const char* path) {
    struct stat st;
    return Box_stat(path, &st) == 0;
}

long long file_size(const char* path) {
    struct stat st;
    return Box_stat(path, &st) == 0 ? (long long)st.st_size : -1;
}

// The login of one transfer; the texts cut to their fields, as the record holds them.
void fill_login(FtpLoginRecord* login, const char* host, const char* user, const char* password) {
    memset(login, 0, sizeof *login);
    snprintf(login->host, sizeof login->host, "%s", host);
    snprintf(login->user, sizeof login->user, "%.29s", user);
    snprintf(login->password, sizeof login->password, "%.29s", password);
}

struct Item {
    char local[256];
    char remote[256];
    uint32_t size_low, size_high;
    FtpLoginRecord login;
};

// A song: its file on the target disk, its size and place on the server.
int song_item(const char* number, Item* it) {
    char relative[32];
    ftp_get_song_path(number, relative, sizeof relative);
    char dir[256];
    snprintf(dir, sizeof dir, "/mnt/net%d/%s", int(hard_msg.target_disk), relative);
    *strrchr(dir, '/') = 0;
    make_dirent(dir, 0777);
    SongFileInfo info{};
    if (get_song_file_info(uint32_t(strtoul(number, nullptr, 10)), 0, &info) != 0) {
        Host_SleepMs(1000);
        return 1;
    }
    char host[16];
    const char* remote = nullptr;
    if (!split_url(info.url, host, &remote)) {
        Host_SleepMs(1000);
        return 1;
    }
    char ext[6];
    extension_of(info.url, ext);
    snprintf(it->local, sizeof it->local, "/mnt/net%d/%s%s", int(hard_msg.target_disk), relative, ext);
    snprintf(it->remote, sizeof it->remote, "%s", remote);
    if (Ftp_Download_List_First_Flag.exchange(0)) Ftp_DownLoad_Continue_Flag = exists(it->local) ? 1 : 0;
    fill_login(&it->login, host, info.user, info.password);
    it->size_low = info.size_low;
    it->size_high = info.size_high;
    memset(&info, 0, sizeof info);  // the password goes with the record only
    return 0;
}

// A server list: fetched when its version changed or its file is not whole.
// 0 with *fetch set, 0 without (up to date), or 1.
int list_item(int type, Item* it, bool* fetch) {
    const bool songs = type == 0;
    const char* local = songs ? "/mnt/vod_tarn/song_server_list.txt" : "/mnt/vod_tarn/newsong_server.txt.bak";
    const char* version_file =
        songs ? "/mnt/vod_tarn/song_txt_version_tark.txt" : "/mnt/vod_tarn/newsong_txt_version_tark.txt";
    uint32_t held = Cloud_Song_Library_Version;
    if (!songs) {
        held = 0;
        const int fd = Box_open(version_file, O_RDONLY);
        if (fd >= 0) {
            if (Box_read(fd, &held, sizeof held) != ssize_t(sizeof held)) held = 0;
            Box_close(fd);
        }
    }
    IndexFileInfo info{};
    if (cloud_get_index_file_url_with_version(songs ? 1 : 2, 0, &info) != 0) return 1;
    const long long size = (long long)info.size_high << 32 | info.size_low;
    if (info.version != held) {
        if (songs) Cloud_Song_Library_Version = info.version;
        if (exists(local)) {
            const int fd = Box_open(local, O_WRONLY | O_TRUNC);
            if (fd < 0) return 1;
            Box_close(fd);
        }
        if (create_song_txt_version_file(version_file, info.version, info.size_low, info.size_high) != 0) return 1;
    } else if (file_size(local) == size) {
        *fetch = false;
        return 0;
    }
    char host[16];
    const char* remote = nullptr;
    if (!split_url(info.url, host, &remote)) return 1;
    snprintf(it->local, sizeof it->local, "%s", local);
    snprintf(it->remote, sizeof it->remote, "%s", remote);
    fill_login(&it->login, host, info.user, info.password);
    it->size_low = info.size_low;
    it->size_high = info.size_high;
    memset(&info, 0, sizeof info);
    *fetch = true;
    return 0;
}

}  // namespace

int Ftp_Lame_File_Dndata(const char* item, int type) {
    Item it{};
    if (type == 1) {
        if (!item || song_item(item, &it) != 0) return 1;
    } else {
        bool fetch = true;
        if (list_item(type, &it, &fetch) != 0) return 1;
        if (!fetch) return 0;
    }
    const uint64_t size = uint64_t(it.size_high) << 32 | it.size_low;
    if (size == 0) return 1;
    Ftp_Downloading_Mesg.total_kb = uint32_t(size >> 10);
    it.login.port = 21;
    const int started = Ftp_Cmd_Start(&it.login);
    memset(&it.login, 0, sizeof it.login);
    if (started != 0) {
        Host_SleepMs(20);
        return 1;
    }
    const int r = Ftp_Cmd_Download(it.local, it.remote, it.size_low, it.size_high, type);
    if (r == 2) return 2;
    if (r == 0) {
        Ftp_Cmd_Quit();
        return 0;
    }
    return 1;
}

int ftp_get_song_path(const char* number, char* out, int size) {
    return song_relative_path(number, out, size_t(size));
}

int create_song_txt_version_file(const char* path, uint32_t version, uint32_t size_low, uint32_t size_high) {
    const uint32_t words[3] = {version, size_low, size_high};
    return Write_File_Atomic(path, words, sizeof words) == 0 ? 0 : -1;
}
