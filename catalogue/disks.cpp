// Disk mounting and counting, the Wi-Fi module watch, song media paths, the
// directory and song-file helpers and the disk version.
#include <ctype.h>
#include <dirent.h>
#include <errno.h>
#include <pthread.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "network/network.h"
#include "vga/vga.h"

std::atomic<int8_t> g_MountCount{1};
int check_partition;
struct timespec mount_count_mtime;
std::atomic<uint8_t> wlan_exist_flag;
std::atomic<uint8_t> wlan0_mode;
std::atomic<uint8_t> thread_flag{1};  // 1: no job yet
uint8_t wifi_Passwdflag_bak;
char HDD_VER[16];

namespace {

constexpr int kTableSize = 16;  // partitions and mounted disks of one scan
constexpr int kNameSize = 64;

// A partition name goes into a mount line: only "sd" followed by letters and digits.
bool is_disk_name(const char* name) {
    if (strncmp(name, "sd", 2) != 0 || !name[2]) return false;
    for (const char* p = name + 2; *p; ++p)
        if (!isalnum(uint8_t(*p))) return false;
    return true;
}


// "mount ..." failed: the same line with ntfs-3g in place of mount.
void mount_or_ntfs(const char* line) {
    if (Box_System(line) == 0) return;
    std::string ntfs = std::string("ntfs-3g") + (line + strlen("mount"));
    Box_System(ntfs.c_str());
}

bool write_mount_count(int count) {
    char c = char('0' + count);
    return Write_File_Atomic("/tmp/mount_count", &c, 1) == 0;
}

// The count in /tmp/mount_count: one character '0' + count, the count at
// most the partition table's size. -1 when the file is missing or holds
// anything else (junk must not become a disk count and its mount lines).
int read_mount_count() {
    FILE* f = Fopen_Regular_File("/tmp/mount_count");
    if (!f) return -1;
    int c = fgetc(f);
    fclose(f);
    if (c < '0' || c > '0' + kTableSize) return -1;
    return c - '0';
}

int read_partitions_size() {
    FILE* f = Fopen_Regular_File("/proc/partitions");
    if (!f) return -1;
    char buf[1024];
    int n = int(fread(buf, 1, sizeof buf, f));
    fclose(f);
    return n;
}

// Line 1 of hostapd.conf becomes the access point's name; the rest stays.
void set_hostapd_ssid(const char* model) {
    const char path[] = "/mnt/wifi/hostapd.conf";
    FILE* f = Fopen_Regular_File(path);
    if (!f) return;
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    fclose(f);
    if (text.empty()) return;
    size_t eol = text.find('\n');
    std::string rest = eol == std::string::npos ? "" : text.substr(eol + 1);
    char digits[5] = {0};
    memcpy(digits, SN + 5, 4);
    char line[64];
    snprintf(line, sizeof line, "ssid=%s_%.4s\n", model, digits);
    text = line + rest;
    if (Write_File_Atomic(path, text.data(), text.size()) != 0) printf("update %s fail\n", path);
}

void watch_wifi_module() {
    if (!Box_Exists("/proc/net/rtl8188eu")) {
        if (wlan_exist_flag) {
            thread_flag = 3;
            if (kx20_create_thread_check_link_status() != 0) printf("kx20_create_thread_check_link_status false\n");
        }
        wlan0_mode = 0;
        wlan_exist_flag = 0;
        return;
    }
    if (wlan_exist_flag) return;
    set_hostapd_ssid(strncmp(PIC_NAME, "R415", 4) == 0 ? "RX-415" : "OvaLine");
    if (g_basic_setting.wifi_ap_mode == 0) {
        thread_flag = 2;
        if (kx20_create_thread_check_link_status() != 0) printf("kx20_create_thread_check_link_status false\n");
    } else {
        Box_System("brctl addbr br0");
        Box_System(". /mnt/wifi/wifi.sh &");
        wifi_Passwdflag_bak = g_basic_setting.wifi_password_flag;
        wlan0_mode = 1;
    }
    wlan_exist_flag = 1;
}

// Disks 2..g_MountCount whose catalogue or song tree is gone are mounted again
// from the device their number stands for (disk 2 is sdb).
void recheck_mounted_disks() {
    for (int i = 2; i <= g_MountCount; ++i) {
        char list[64], songs[64];
        snprintf(list, sizeof list, "/mnt/net%d/vod_tarn/song_kx20.txt", i);
        snprintf(songs, sizeof songs, "/mnt/net%d/song", i);
        if (Box_Exists(list) && Box_Exists(songs)) continue;
        char x = char('a' + i - 1);
        char device[32], line[96];
        snprintf(device, sizeof device, "/dev/sd%c1", x);
        if (Box_Exists(device)) {
            snprintf(line, sizeof line, "umount /dev/sd%c1", x);
            Box_System(line);
            snprintf(line, sizeof line, "mount  /dev/sd%c1 /mnt/net%d", x, i);
        } else {
            snprintf(line, sizeof line, "umount /dev/sd%c", x);
            Box_System(line);
            snprintf(line, sizeof line, "mount   /dev/sd%c /mnt/net%d", x, i);
        }
        mount_or_ntfs(line);
    }
}

// The partitions the kernel lists, a whole disk replaced by its first
// partition, at most kTableSize.
int scan_partitions(char (*table)[kNameSize]) {
    FILE* f = Fopen_Regular_File("/proc/partitions");
    if (!f) return -1;
    int count = 0;
    int large_slot = -1;  // slot of the first disk of about 3 TB or more
    char line[256];
    while (count < kTableSize && fgets(line, sizeof line, f)) {
        int major, minor;
        long long blocks;
        char name[kNameSize];
        if (sscanf(line, " %d %d %lld %63s", &major, &minor, &blocks, name) != 4) continue;
        if (!is_disk_name(name)) continue;
        bool large = blocks / 1000000 * 1024 >= 3000000;
        if (large) {
            if (large_slot < 0) {
                large_slot = count;
            } else if (count == large_slot + 1) {
                snprintf(table[large_slot], kNameSize, "%s", name);
                large_slot = -1;
                continue;
            }
        }
        bool placed = false;
        for (int j = 0; j < count && !placed; ++j) {
            if (strstr(table[j], name)) {
                placed = true;  // already listed
            } else if (strstr(name, table[j])) {
                snprintf(table[j], kNameSize, "%s", name);  // sda1 after sda
                placed = true;
            }
        }
        if (!placed) snprintf(table[count++], kNameSize, "%s", name);
    }
    fclose(f);
    return count;
}

int scan_mtab(char (*table)[kNameSize]) {
    FILE* f = Fopen_Regular_File("/etc/mtab");
    if (!f) {
        KX20_LOG(2, "%s is missing?[%s]", "/etc/mtab", strerror(errno));
        return -1;
    }
    int count = 0;
    char line[512];
    while (count < kTableSize && fgets(line, sizeof line, f)) {
        if (!strstr(line, "dev/sd") || !strstr(line, "/mnt/net")) continue;
        snprintf(table[count++], kNameSize, "%.9s", line);
    }
    fclose(f);
    return count;
}

// One count at a time: the next-song thread reads the count (mode 0) while the
// main loop's timer recounts and remounts the disks (mode 1), and a read must
// not put back a count older than the recount's. Waited for at a safe point, and
// counted as held, so no thread stops holding it (as the play list).
pthread_mutex_t g_mount_mutex = PTHREAD_MUTEX_INITIALIZER;

struct MountLock : Box_Mutex_Hold {
    MountLock() : Box_Mutex_Hold(&g_mount_mutex, 1000) {}
};

}  // namespace

int Get_MountCount(int mode) {
    MountLock hold;
    if (mode == 0) {
        int count = read_mount_count();
        if (count >= 0) g_MountCount = int8_t(count);
        return g_MountCount;
    }

    if (wlan_boot_flag) watch_wifi_module();

    int size = read_partitions_size();
    if (size < 0) {
        perror("/proc/partitions");
        return g_MountCount;
    }
    if (size == check_partition) return g_MountCount;
    printf("partition update!!! check_partition = %d\n", check_partition);

    int count = read_mount_count();
    if (count < 0) {
        // Missing or unreadable: a fresh count.
        KX20_LOG(2, "/tmp/mount_count not exist");
        count = 1;
        if (!write_mount_count(1)) return g_MountCount;
    }
    g_MountCount = int8_t(count);

    struct stat st;
    if (Box_stat("/tmp/mount_count", &st) != 0) return g_MountCount;
    if (st.st_mtim.tv_sec != mount_count_mtime.tv_sec || st.st_mtim.tv_nsec != mount_count_mtime.tv_nsec) {
        mount_count_mtime = st.st_mtim;
        if (g_MountCount >= 2) recheck_mounted_disks();
        return g_MountCount;
    }

    char parts[kTableSize][kNameSize];
    int p = scan_partitions(parts);
    if (p < 0) return g_MountCount;
    char mounted[kTableSize][kNameSize];
    int m = scan_mtab(mounted);
    if (m < 0) return g_MountCount;

    if (m < p) {
        for (int k = 1; k <= p; ++k) {
            bool is_mounted = false;
            for (int j = 0; j < m && !is_mounted; ++j) is_mounted = strstr(mounted[j], parts[k - 1]) != nullptr;
            if (is_mounted) continue;
            char point[32];
            snprintf(point, sizeof point, "/mnt/net%d", k);
            struct stat ps;
            if (Box_stat(point, &ps) != 0) {
                Box_mkdir(point, 0777);
                if (Box_stat(point, &ps) == 0 && S_ISDIR(ps.st_mode)) KX20_LOG(3, "mkdir %s OK", point);
                else KX20_LOG(3, "mkdir %s NG", point);
            }
            char line[128];
            snprintf(line, sizeof line, "mount   /dev/%.63s /mnt/net%d", parts[k - 1], k);
            mount_or_ntfs(line);
            Host_SleepMs(1);
        }
    } else if (p < m) {
        KX20_LOG(2, "usb remove???");
        for (int n = m; n > p; --n) {
            char line[32];
            snprintf(line, sizeof line, "umount /mnt/net%d", n);
            Box_System(line);
        }
    }

    write_mount_count(p);
    g_MountCount = int8_t(p);
    Box_sync();
    int again = read_partitions_size();
    if (again >= 0) check_partition = again;
    return g_MountCount;
}

int song_relative_path(const char* n, char* out, size_t size) {
    if (is_song_no_head_0(n)) {
        snprintf(out, size, "song/%c/%c%c/%.5s", n[3], n[4], n[5], n + 3);
        return 5;
    }
    snprintf(out, size, "song/%c%c/%c%c/%c%c/%.*s", n[0], n[1], n[2], n[3], n[4], n[5], 8, n);
    return 8;
}

void get_song_path_by_no(int disk, const char* n, char* out) {
    char relative[32];  // "song/dd/dd/dd/dddddddd"
    song_relative_path(n, relative, sizeof relative);
    snprintf(out, SONG_PATH_MAX, "/mnt/net%d/%s", disk, relative);
}

int make_dirent(const char* path, int mode) {
    if (!path || strlen(path) > 255) return -1;
    char prefix[256];
    size_t len = strlen(path);
    for (size_t i = 0; i <= len; ++i) {
        if (i < len && path[i] != '/') continue;
        // The prefix up to and including this '/', or the whole path.
        size_t end = i < len ? i + 1 : len;
        if (end == 0 || (end == 1 && path[0] == '/')) continue;
        memcpy(prefix, path, end);
        prefix[end] = 0;
        struct stat st;
        if (Box_stat(prefix, &st) == 0) continue;
        if (Box_mkdir(prefix, mode) != 0 && errno != EEXIST) return -1;
    }
    return 0;
}

int delete_match_file(const char* path) { return delete_match_file_except(path, nullptr); }

int delete_match_file_except(const char* path, const char* keep) {
    const char* slash = path ? strrchr(path, '/') : nullptr;
    if (!slash || !slash[1]) return -1;  // an empty prefix would match every file
    std::string dir = slash == path ? std::string("/") : std::string(path, size_t(slash - path));
    const char* prefix = slash + 1;
    size_t plen = strlen(prefix);
    DIR* d = Box_opendir(dir.c_str());
    if (!d) return -1;
    while (struct dirent* e = readdir(d)) {
        if (strncmp(e->d_name, prefix, plen) != 0) continue;
        if (keep && strcmp(e->d_name, keep) == 0) continue;
        std::string victim = dir + "/" + e->d_name;
        Box_unlink(victim.c_str());
    }
    closedir(d);
    Box_sync();
    return 0;
}

int Read_HDD_Ver() {
    memset(HDD_VER, 0, sizeof HDD_VER);
    FILE* f = Fopen_Regular_File("/mnt/vod_tarn/Version.txt");
    if (!f) return -1;
    size_t n = fread(HDD_VER, 1, 15, f);
    HDD_VER[n] = 0;
    fclose(f);
    return 1;
}
