// Where cloud items land: the first song disk with room, the song's file path
// on it and the version files of the two server lists.
#include "network/cloud_fetch.h"

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "host_port.h"
#include "network/network.h"

Hard_Msg hard_msg;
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
    Hard_Msg m{};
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
        if (m.target != 0) continue;
        if (avail_mib >= kDownloadDiskFloorMib) {
            m.target = int8_t(n);
            printf("Hard Disk %d have capacity \n", n);
        } else {
            printf("Hard Disk %d have't capacity \n", n);
        }
    }
    m.total_gib = int32_t(total_gib);
    m.free_mib = int32_t(free_mib);
    if (total_gib != 0) m.free_percent = int32_t(free_mib * 100 / 1024 / total_gib);
    pthread_mutex_lock(&cloud_local_muex);
    m.songs = g_TotalSong;
    pthread_mutex_unlock(&cloud_local_muex);
    if (g_basic_setting.cloud_songs && g_SetupData.VGA_BG == 2) m.songs -= int32_t(g_CloudCount.load());
    hard_msg = m;
}

int ftp_get_song_path(const char* number, char* out, int size) {
    return song_relative_path(number, out, size_t(size));
}

int create_song_txt_version_file(const char* path, uint32_t version, uint32_t size_low, uint32_t size_high) {
    const uint32_t words[3] = {version, size_low, size_high};
    return Write_File_Atomic(path, words, sizeof words) == 0 ? 0 : -1;
}
