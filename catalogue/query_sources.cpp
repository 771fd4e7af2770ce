// Sources of the song query outside the catalogue: the top lists and the new
// songs of all disks (search type 10), the favourites, and the cloud buffer.
#include <limits.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statfs.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "network/network.h"
#include "nexus_memory.h"

const char* const top_string_8[8] = {"top1_8.txt", "top2_8.txt", "top3_8.txt", "top4_8.txt",
                                     "top5_8.txt", "NewAddSong_8.txt", "top_8.txt", "top6_8.txt"};

namespace {

const char kDiffFile[] = "song_kx20_diff_app.txt";
// A disk with more room than this is where new songs go first.
constexpr unsigned long long kNewSongDiskFree = 314572800ULL;

// The first disk with room for new songs, else the last disk.
int start_disk(int disks) {
    for (int d = 1; d <= disks; ++d) {
        char path[32];
        snprintf(path, sizeof path, "/mnt/net%d", d);
        struct statfs st;
        if (Box_statfs(path, &st) != 0) continue;
        if ((unsigned long long)st.f_bavail * (unsigned long long)st.f_bsize > kNewSongDiskFree) return d;
    }
    return disks;
}

// The song number as a key: the characters up to the first NUL of the 8.
uint64_t number_key(const SongData& s) {
    uint8_t b[8] = {};
    for (int i = 0; i < 8 && s.number[i]; ++i) b[i] = uint8_t(s.number[i]);
    uint64_t k = 0;
    memcpy(&k, b, 8);
    return k;
}

// Keeps the first record of each number, in order; the new count.
int drop_repeated_numbers(SongData* songs, int count) {
    constexpr int kSlots = 2048;  // a power of two above twice TOP_LIST_MAX
    static_assert(kSlots >= 2 * TOP_LIST_MAX, "room for every new song");
    uint64_t keys[kSlots];
    bool used[kSlots] = {};
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        uint64_t key = number_key(songs[i]);
        uint32_t at = uint32_t((key * 0x9E3779B97F4A7C15ULL) >> 53) & (kSlots - 1);
        bool seen = false;
        for (; used[at]; at = (at + 1) & (kSlots - 1))
            if (keys[at] == key) {
                seen = true;
                break;
            }
        if (seen) continue;
        used[at] = true;
        keys[at] = key;
        if (kept != i) songs[kept] = songs[i];
        ++kept;
    }
    return kept;
}

// The new songs of all disks, newest first: from the start disk down to disk
// 1, each disk's 8-digit list then its 5-digit list, read from their ends.
int load_new_songs(SongData* out) {
    Get_MountCount(0);
    const int disks = g_MountCount;
    if (disks <= 0) return 0;
    int count = 0;
    for (int d = start_disk(disks); d >= 1 && count < TOP_LIST_MAX; --d) {
        char path[64];
        struct stat st;
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/song_kx20.txt", d);
        if (Box_stat(path, &st) != 0) continue;
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/%s", d, "NewAddSong_8.txt");
        int n = read_song_txt_reverse(path, out + count, TOP_LIST_MAX - count);
        if (n > 0) count += n;
        if (count >= TOP_LIST_MAX) break;
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/%s", d, "NewAddSong.txt");
        n = read_song_txt_5_reverse(path, out + count, TOP_LIST_MAX - count);
        if (n > 0) count += n;
    }
    return drop_repeated_numbers(out, count);
}

// The records the engine allocated last, and how many fit.
const SongData* g_cloud_allocated;
int g_cloud_room;

}  // namespace

int Query_Load_Top_Or_New(char code) {
    SongData* buffer = reinterpret_cast<SongData*>(g_SongData_For_Top_Or_Other);
    if (!buffer) return 0;
    if (code == ';') return load_new_songs(buffer);
    if (code < '1' || code > '8') return 0;
    char path[64];
    snprintf(path, sizeof path, "%s/%s", "/mnt/vod_tarn", top_string_8[code - '1']);
    int n = read_song_txt(path, buffer, TOP_LIST_MAX);
    return n < 0 ? 0 : n;
}

SongData* Query_Cloud_Source(bool load, int* count) {
    *count = 0;
    char path[64];
    snprintf(path, sizeof path, "%s/%s", "/mnt/vod_tarn", kDiffFile);
    if (load && !g_SongData_For_Server) {
        unsigned long long n;
        if (Ftp_Download_Type_Flag.load() == 0) {
            n = g_CloudCount.load();
        } else {
            long size = Get_File_Size_txt(path);
            n = size < 1 ? 0 : (unsigned long long)size / sizeof(SongData);
        }
        g_CloudSong = 0;
        if (n == 0) return nullptr;
        void* p = nullptr;
        NEXUS_Error rc = NEXUS_Memory_Allocate(size_t(n) * sizeof(SongData), nullptr, &p);
        if (rc || !p) {
            BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
            return nullptr;
        }
        g_SongData_For_Server = static_cast<SongData*>(p);
        g_cloud_allocated = g_SongData_For_Server;
        g_cloud_room = n > (unsigned long long)INT_MAX ? INT_MAX : int(n);
        int read = read_song_txt(path, g_SongData_For_Server, g_cloud_room);
        g_CloudSong = read < 0 ? 0 : read;
    }
    if (!g_SongData_For_Server) return nullptr;
    int songs = g_CloudSong < 0 ? 0 : g_CloudSong;
    // The download thread only ever shrinks the list it was given.
    if (g_SongData_For_Server == g_cloud_allocated && songs > g_cloud_room) songs = g_cloud_room;
    *count = songs;
    return g_SongData_For_Server;
}
