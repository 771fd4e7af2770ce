// The merge of the server's song list with the catalogue. The comparison sorts
// the local numbers and the server's by a radix sort that keeps the first of
// equal numbers, so a number held locally never reaches the difference list
// and a number the server lists twice reaches it once. Server lines are taken
// by their place in the file, read front to back.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/record_sort.h"
#include "core/kx20.h"
#include "network/cloud_merge.h"
#include "network/hard_disk.h"
#include "network/network.h"
#include "nexus_memory.h"

pthread_mutex_t cloud_diff_mutex = PTHREAD_MUTEX_INITIALIZER;
int g_CloudSongsInCatalogue;
std::atomic<uint8_t> Cloud_Go_To_Home_Flag;

namespace {

constexpr int kLine = SONG_TXT8_LEN;
constexpr int kChunkLines = 4096;  // server lines per read

// The catalogue's cloud tail, waited for in 1 ms steps, and the difference
// list in 1 us steps.
struct CatalogueHold : Box_Mutex_Hold {
    CatalogueHold() : Box_Mutex_Hold(&cloud_local_muex, 1000) {}
};
struct DiffHold : Box_Mutex_Hold {
    DiffHold() : Box_Mutex_Hold(&cloud_diff_mutex, 1) {}
};

// Platform memory freed on every path out.
class Work {
  public:
    explicit Work(size_t bytes) {
        if (bytes) NEXUS_Memory_Allocate(bytes, nullptr, &p_);
    }
    ~Work() {
        if (p_) NEXUS_Memory_Free(p_);
    }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    template <typename T>
    T* as() const {
        return static_cast<T*>(p_);
    }
    explicit operator bool() const { return p_ != nullptr; }

  private:
    void* p_ = nullptr;
};

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) Box_close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

// The server list in steps of whole lines, as the file holds them: a line is
// 173 bytes wherever its line end falls; bytes after the last whole line are
// no line. each(line, place) sees at most `most` lines.
template <typename Each>
bool each_server_line(int fd, int most, Each each) {
    std::vector<char> buffer(size_t(kChunkLines) * kLine);
    char* chunk = buffer.data();
    int place = 0;
    off_t at = 0;
    while (place < most) {
        const int want = most - place < kChunkLines ? most - place : kChunkLines;
        size_t got = 0;
        while (got < size_t(want) * kLine) {
            ssize_t r = Box_pread(fd, chunk + got, size_t(want) * kLine - got, at + off_t(got));
            if (r < 0) return false;
            if (r == 0) break;
            got += size_t(r);
        }
        const int lines = int(got / kLine);
        for (int i = 0; i < lines; ++i) each(chunk + size_t(i) * kLine, place + i);
        place += lines;
        at += off_t(got);
        if (lines < want) break;
    }
    return true;
}

// Catalogue order for a difference list: word counts outside '1'..':' sort last.
int sort_difference(SongData* songs, int count) {
    for (int i = 0; i < count; ++i)
        if (songs[i].word_count < '1' || songs[i].word_count > ':') songs[i].word_count = ';';
    return Sort_Songs_Catalogue(songs, count);
}

// Drops the cloud records of the catalogue's tail, the local ones keeping
// their order. cloud_local_muex held.
void remove_cloud_tail() {
    int total = g_TotalSong < 0 ? 0 : g_TotalSong > MAX_SONGS ? MAX_SONGS : g_TotalSong;
    if (!g_SongData) total = 0;
    int from = total - g_CloudSongsInCatalogue;
    if (from < 0) from = 0;
    int kept = from;
    for (int i = from; i < total; ++i) {
        if (g_SongData[i].background[2] == 'S') continue;
        if (kept != i) g_SongData[kept] = g_SongData[i];
        ++kept;
    }
    if (total > kept) memset(static_cast<void*>(g_SongData + kept), 0, size_t(total - kept) * sizeof(SongData));
    g_TotalSong = kept;
    g_CloudSongsInCatalogue = 0;
    hard_msg.songs = kept;
}

// The cloud tail again from the difference list. cloud_local_muex held; the
// stroke index is rebuilt under the same hold, so no edit of the catalogue
// runs while it reads the names.
void switch_in_held(int go_home) {
    remove_cloud_tail();
    if (g_SongData && Cloud_Songs_Shown()) {
        int n;
        {
            DiffHold diff;
            n = read_cloudsong_to_local_txt(CLOUD_DIFF_LIST, g_SongData + g_TotalSong, MAX_SONGS - g_TotalSong);
        }
        if (n > 0) {
            if (g_CloudCount.load() < uint32_t(n)) g_CloudCount = uint32_t(n);
            g_TotalSong += n;
            g_CloudSongsInCatalogue = n;
        }
    }
    Get_SongStrokeData();
    if (go_home) Cloud_Go_To_Home_Flag = 1;
}

// The server-only records of the sorted comparison, converted from their
// lines into diff (in the comparison's order); the number filled.
int collect_server_songs(int fd, const SongCompareRecord* sorted, int left, int lines_read, SongData* diff,
                         int* rank_of_line) {
    memset(rank_of_line, 0, size_t(lines_read) * sizeof(int));
    int wanted = 0;
    for (int i = 0; i < left; ++i)
        if (sorted[i].tag == 'S' && sorted[i].index >= 0 && sorted[i].index < lines_read)
            rank_of_line[sorted[i].index] = ++wanted;
    memset(static_cast<void*>(diff), 0, size_t(wanted) * sizeof(SongData));
    int filled = 0;
    each_server_line(fd, lines_read, [&](const char* line, int place) {
        const int rank = rank_of_line[place];
        if (rank == 0 || !song_no_legal(line, 8)) return;
        song_txt_8_2_medium(&diff[rank - 1], line);
        ++filled;
    });
    if (filled == wanted) return filled;
    // The file changed under the comparison: lines that are gone are left out.
    int kept = 0;
    for (int i = 0; i < wanted; ++i)
        if (diff[i].number[0] != 0) diff[kept++] = diff[i];
    return kept;
}

}  // namespace

bool Cloud_Songs_Shown() {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    return g_basic_setting.cloud_songs != 0;
}

void Ftp_SongData_To_ConData(SongCompareRecord* out, const SongData* song) {
    memcpy(out->number, song->number, sizeof out->number);
    out->tag = 'L';
    out->index = 0;
}

int ftp_read_song_8(const char* path, SongCompareRecord* out, int local_count, uint8_t tag) {
    const int fd = Open_Regular_File(path);
    if (fd < 0) {
        if (errno == ENOENT) return 0;
        printf("Unable to open file '%s' for read : %s\n", path, strerror(errno));
        return -1;
    }
    Fd hold(fd);
    const int most = CLOUD_COMPARE_MAX - (local_count < 0 ? 0 : local_count);
    int taken = 0;
    each_server_line(fd, most, [&](const char* line, int place) {
        if (!song_no_legal(line, 8)) {
            printf("Continue \n ");
            return;
        }
        SongCompareRecord& r = out[taken++];
        memcpy(r.number, line, sizeof r.number);
        r.tag = tag;
        r.index = place;
    });
    return taken;
}

int ftp_sort_song_no(void* records, int count, int record_length, int key_length, int key_offset) {
    return sort_song_no_checked(records, count, record_length, key_length, key_offset);
}

int read_cloudsong_to_local_txt(const char* path, SongData* destination, int limit) {
    if (!destination || limit <= 0) return 0;
    const int n = read_song_txt(path, destination, limit);
    if (n <= 0) return 0;
    for (int i = 0; i < n; ++i) destination[i].background[2] = 'S';
    return n;
}

int FTP_Sort_For_SongList() {
    const uint32_t count = g_CloudCount.load();
    if (count == 0) return 0;
    Work songs(size_t(count) * sizeof(SongData));
    if (!songs) {
        printf("FTP_Sort_For_SongList: no memory for %u records\n", count);
        return -1;
    }
    SongData* s = songs.as<SongData>();
    DiffHold diff;
    int n = 0;
    const int fd = Open_Regular_File(CLOUD_DIFF_LIST);
    if (fd >= 0) {
        Fd hold(fd);
        size_t got = 0;
        const size_t want = size_t(count) * sizeof(SongData);
        for (ssize_t r; got < want && (r = Box_pread(fd, reinterpret_cast<char*>(s) + got, want - got, off_t(got))) > 0;)
            got += size_t(r);
        n = int(got / sizeof(SongData));
    }
    if (n == 0) return 0;
    if (sort_difference(s, n) != 0) {
        printf("FTP_Sort_For_SongList: no memory for the sort\n");
        return -1;
    }
    if (Write_File_Atomic(CLOUD_DIFF_LIST, s, size_t(n) * sizeof(SongData)) != 0) {
        printf("Unable to open file '%s' for write \n", CLOUD_DIFF_LIST);
        return -1;
    }
    return 0;
}

int Cloud_Switch_In_Local(int go_home) {
    if (pthread_mutex_trylock(&cloud_local_muex) != 0) {
        printf("__LINE__=%d\n", __LINE__);
        return -1;
    }
    Host_LockTaken();
    switch_in_held(go_home);
    pthread_mutex_unlock(&cloud_local_muex);
    Host_LockReleased();
    return 0;
}

int Ftp_SongList_Contrast() {
    CatalogueHold catalogue;
    remove_cloud_tail();
    // A comparison that stops on a failure leaves the last difference list
    // and its tail as they were.
    auto stop = [] {
        switch_in_held(0);
        return -1;
    };

    Work work(size_t(CLOUD_COMPARE_MAX) * sizeof(SongCompareRecord));
    if (!work) {
        printf("Ftp_SongList_Contrast: no memory for %d numbers\n", CLOUD_COMPARE_MAX);
        return stop();
    }
    SongCompareRecord* records = work.as<SongCompareRecord>();
    const int local = g_SongData ? (g_TotalSong < CLOUD_COMPARE_MAX ? g_TotalSong : CLOUD_COMPARE_MAX) : 0;
    for (int i = 0; i < local; ++i) Ftp_SongData_To_ConData(&records[i], &g_SongData[i]);
    const int server = ftp_read_song_8(CLOUD_SERVER_LIST, records + local, local, 'S');
    if (server <= 0) {
        // Nothing to compare with: the local songs alone.
        Get_SongStrokeData();
        return server < 0 ? -1 : 0;
    }

    const int left = ftp_sort_song_no(records, local + server, int(sizeof(SongCompareRecord)), 8, 0);
    if (left < 0) {
        printf("Ftp_SongList_Contrast: no memory for the sort of %d numbers\n", local + server);
        return stop();
    }
    int cloud = 0;
    int lines_read = 0;
    for (int i = 0; i < left; ++i) {
        if (records[i].tag != 'S') continue;
        ++cloud;
        if (records[i].index >= lines_read) lines_read = records[i].index + 1;
    }

    const int fd = Open_Regular_File(CLOUD_SERVER_LIST);
    if (fd < 0) {
        printf("Unable to open file '%s' for read \n", CLOUD_SERVER_LIST);
        return stop();
    }
    Fd server_list(fd);
    Work diff(size_t(cloud) * sizeof(SongData));
    Work ranks(size_t(lines_read) * sizeof(int));
    if ((cloud > 0 && !diff) || (lines_read > 0 && !ranks)) {
        printf("Ftp_SongList_Contrast: no memory for %d server songs\n", cloud);
        return stop();
    }
    bool written;
    {
        DiffHold hold;
        SongData* songs = diff.as<SongData>();
        const int n = cloud > 0 ? collect_server_songs(fd, records, left, lines_read, songs, ranks.as<int>()) : 0;
        if (sort_difference(songs, n) != 0) {
            printf("Ftp_SongList_Contrast: no memory for the sort of %d server songs\n", n);
            written = false;
        } else if (Write_File_Atomic(CLOUD_DIFF_LIST, songs, size_t(n) * sizeof(SongData)) != 0) {
            printf("Unable to open file '%s' for write : %s\n", CLOUD_DIFF_LIST, strerror(errno));
            written = false;
        } else {
            const int room = CLOUD_COMPARE_MAX - g_TotalSong;
            g_CloudCount = uint32_t(n < room ? n : room);
            written = true;
        }
    }
    if (!written) return stop();
    Host_StepSeen("cloud merge sync", 0, 0, 0);
    Box_sync();
    Host_StepSeen("cloud merge sync", 1, 0, 0);
    switch_in_held(0);
    return 0;
}
