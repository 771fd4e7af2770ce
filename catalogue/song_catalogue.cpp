// The song catalogue: loading from the list files of every mounted disk,
// the lookups by song number, the file-size helper and the pad copies.
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/record_sort.h"
#include "core/kx20.h"
#include "network/cloud_merge.h"

int g_TotalSong;
uint16_t g_TotalNewAddSong;

namespace {

bool g_first_open = true;

// Reads one disk list behind what is loaded, into the room that is left.
void load_list(const char* path, bool eight) {
    int room = MAX_SONGS - g_TotalSong;
    if (room < 0) room = 0;
    int n = eight ? read_song_txt_8(path, g_SongData + g_TotalSong, room)
                  : read_song_txt_5(path, g_SongData + g_TotalSong, room);
    if (n >= 1) g_TotalSong += n;
}

void load_disk(int disk) {
    char path[64];
    snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/%s", disk, "song_kx20.txt");
    load_list(path, false);
    snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/%s", disk, "song_kx20_8.txt");
    load_list(path, true);
}

bool blank(char c) { return c == ' '; }

// Word counts '8' and '9' stand for "eight or more": the name decides.
void recount_words(SongData& s) {
    if (s.word_count != '8' && s.word_count != '9') return;
    if (!blank(s.name[18]) && !blank(s.name[19])) s.word_count = ':';
    else if (!blank(s.name[16]) && !blank(s.name[17])) s.word_count = '9';
}

// Keeps the first record of each number, in load order; the new count.
int drop_repeated_numbers(SongData* songs, int count) {
    if (count <= 1) return count;
    size_t slots = 1;
    while (slots < size_t(count) * 2) slots <<= 1;
    static std::vector<uint32_t> table;  // record index + 1, 0 for a free slot
    table.assign(slots, 0);
    auto number = [&](int i) {
        uint64_t n;
        memcpy(&n, songs[i].number, 8);
        return n;
    };
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        const uint64_t n = number(i);
        size_t at = size_t((n * 0x9E3779B97F4A7C15ull) >> 40) & (slots - 1);
        bool repeat = false;
        for (; table[at] != 0; at = (at + 1) & (slots - 1)) {
            if (number(int(table[at] - 1)) == n) {
                repeat = true;
                break;
            }
        }
        if (repeat) continue;
        if (kept != i) songs[kept] = songs[i];
        table[at] = uint32_t(kept) + 1;
        ++kept;
    }
    return kept;
}

}  // namespace

int Open_Song() {
    Get_MountCount(1);
    // The download thread makes finished songs local in the same records.
    Box_Mutex_Hold hold(&cloud_local_muex, 1000);
    g_TotalSong = 0;
    g_CloudSongsInCatalogue = 0;  // the lists hold no cloud songs
    if (!g_SongData) return 1;

    load_list("/mnt/vod_tarn/song_kx20.txt", false);
    load_list("/mnt/vod_tarn/song_kx20_8.txt", true);

    // At boot USB disks may still be coming up.
    if (g_first_open) {
        g_first_open = false;
        for (int round = 0; round < 2; ++round) {
            Host_SleepMs(1000);
            Get_MountCount(1);
            Get_MountCount(0);
            if (g_MountCount >= 2) break;
        }
    }
    for (int disk = 2; disk <= g_MountCount; ++disk) load_disk(disk);

    // The first copy of each number stays: main disk, then the 5-digit list
    // before the 8-digit one, lower disks first, earlier lines first. That is
    // load order, so the repeats go in one pass before the one sort.
    g_TotalSong = drop_repeated_numbers(g_SongData, g_TotalSong);

    for (int i = 0; i < g_TotalSong; ++i) {
        SongData& s = g_SongData[i];
        if (s.language >= 'a' && s.language <= 'z') s.language = char(s.language - 'a' + 'A');
        recount_words(s);
    }
    // Catalogue order; songs of equal word count and name by number, as the
    // stable catalogue sort of the list ordered by number gives them.
    Sort_Songs_Catalogue_By_Number(g_SongData, g_TotalSong);

    // A copy for the pad application, made again at every load.
    Write_Derived_File("/mnt/vod_tarn/pad_song_kx20.txt", g_SongData, size_t(g_TotalSong) * sizeof(SongData));
    // The index addresses songs by their place in this order.
    Get_SongStrokeData();
    return 1;
}

int search_song_by_no(const SongData* songs, int count, const char* number) {
    if (!songs || !number) return -1;
    for (int i = 0; i < count; ++i)
        if (memcmp(songs[i].number, number, 8) == 0) return i;
    return -1;
}

int search_song_by_sorted_no(const SongData* songs, int count, const char* number) {
    if (!songs || !number) return -1;
    int low = 0, high = count - 1;
    while (low <= high) {
        int middle = low + (high - low) / 2;
        int c = memcmp(number, songs[middle].number, 8);
        if (c == 0) return middle;
        if (c > 0) low = middle + 1;
        else high = middle - 1;
    }
    return -1;
}

Song_Number_Set::Song_Number_Set(const SongData* songs, int count) {
    numbers_.resize(size_t(songs && count > 0 ? count : 0));
    for (size_t i = 0; i < numbers_.size(); ++i) memcpy(&numbers_[i], songs[i].number, 8);
    std::sort(numbers_.begin(), numbers_.end());
}

bool Song_Number_Set::has(const char* number) const {
    uint64_t n;
    memcpy(&n, number, 8);
    return std::binary_search(numbers_.begin(), numbers_.end(), n);
}

long Get_File_Size_txt(const char* path) {
    struct stat st;
    if (Box_stat(path, &st) != 0) {
        printf("FILE:%s Not Exist\n", path);
        return -1;
    }
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("FILE:%s Open Error\n", path);
        return -1;
    }
    long size = -1;
    if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
    fclose(f);
    return size;
}

int make_pad_NewAddSong_file() {
    g_current_search_type = 10;
    memset(g_VGA_Spare_Input, 0, 11);
    g_VGA_Current_Top = ';';
    VGA_Make_SongList(10, 0);
    char path[64];
    snprintf(path, sizeof path, "%s/pad_%s", "/mnt/vod_tarn", "NewAddSong.txt");
    int count = g_SongBuffer && VGA_SongListCount > 0 ? VGA_SongListCount : 0;
    return write_file(path, g_SongBuffer, count * int(sizeof(SongData))) < 0 ? -1 : 0;
}

int Read_NewAddSong() { return g_TotalNewAddSong; }
