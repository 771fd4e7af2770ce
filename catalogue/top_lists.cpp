// Play counts and top lists: the play log is folded into totaltop_8.txt, and
// the top lists the query engine shows are rebuilt from the counts. Every file
// is replaced whole, so a failed write leaves the counts and lists of before.
//
// A fold counts each play once wherever it stops. The log is staged under
// song<SN>_8.txt.fold; the new counts are written aside as totaltop_8.txt.next,
// which from then on holds the staged log's plays; the staged log is removed
// and that removal flushed before the counts take totaltop_8.txt's place. A
// start finding the counts aside finishes those steps; one finding a staged log
// and no counts aside folds it.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"

namespace {

const char kDir[] = "/mnt/vod_tarn";
const char kTotalTop[] = "/mnt/vod_tarn/totaltop_8.txt";
const char kTotalTopOld[] = "/mnt/vod_tarn/totaltop.txt";
const char kTotalTopNext[] = "/mnt/vod_tarn/totaltop_8.txt.next";  // a fold's counts, set aside

bool all_digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

std::string staged_log_path() { return Play_Log_Path() + ".fold"; }

// Fixed-size pieces of a regular box file read through the seam, where a failed
// read is told apart from the end (a fold must not take an unread rest for an
// empty one). A short piece at the end is not a piece.
class PieceReader {
public:
    explicit PieceReader(const char* path) : fd_(Open_Regular_File(path)) {
        // Something other than a regular file in its place (EINVAL) reads as missing.
        missing_ = fd_ < 0 && (errno == ENOENT || errno == EINVAL);
        failed_ = fd_ < 0 && !missing_;
    }
    ~PieceReader() {
        if (fd_ >= 0) Box_close(fd_);
    }
    PieceReader(const PieceReader&) = delete;
    PieceReader& operator=(const PieceReader&) = delete;

    bool missing() const { return missing_; }
    bool failed() const { return failed_; }
    // False at the end of the file or on a failure.
    bool next(void* out, size_t n) {
        while (size_ - at_ < n) {
            if (fd_ < 0 || eof_) return false;
            memmove(buf_, buf_ + at_, size_ - at_);
            size_ -= at_;
            at_ = 0;
            ssize_t r = Box_read(fd_, buf_ + size_, sizeof buf_ - size_);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) failed_ = true;
            if (r <= 0) {
                eof_ = true;
                return false;
            }
            size_ += size_t(r);
        }
        memcpy(out, buf_ + at_, n);
        at_ += n;
        return true;
    }

private:
    int fd_;
    bool missing_ = false, failed_ = false, eof_ = false;
    char buf_[4096];
    size_t at_ = 0, size_ = 0;
};

// Reads the 8-digit numbers of a log (at most PLAY_LOG_MAXIMUM: further ones
// stay unread and go with the log) and counts them: the numbers kept, or -1
// when the log cannot be read.
int fold_log(const char* path, TopRecord* records, int* count) {
    PieceReader log(path);
    if (log.missing()) return 0;
    std::vector<char> entries(size_t(PLAY_LOG_MAXIMUM) * 9, 0);
    int n = 0;
    char number[8];
    while (n < PLAY_LOG_MAXIMUM && log.next(number, 8)) {
        if (!all_digits(number, 8)) continue;
        memcpy(&entries[size_t(n) * 9], number, 8);
        ++n;
    }
    if (log.failed()) {
        KX20_LOG(2, "read %s failed", path);
        return -1;
    }
    *count = Proc_TopData(n, entries.data(), records, *count);
    return n;
}


// The count of a record; a count field that is not a number counts from 0.
unsigned long count_of(const TopRecord& r) {
    unsigned long v = 0;
    for (char c : r.count) {
        if (c < '0' || c > '9') break;
        v = v * 10 + unsigned(c - '0');
    }
    return v;
}

void set_count(TopRecord& r, unsigned long v) {
    // Eight digits hold the count; it stops at the largest of them.
    if (v > 99999999UL) v = 99999999UL;
    char text[9];
    snprintf(text, sizeof text, "%08lu", v);
    memcpy(r.count, text, 8);
}

}  // namespace

int Search_no(const char* number, const TopRecord* records, int count) {
    for (int i = 0; i < count; ++i)
        if (memcmp(records[i].number, number, 8) == 0) return i;
    return -1;
}

int Open_TotalTop(TopRecord* records) {
    PieceReader f(kTotalTop);
    if (f.missing()) {
        if (Write_File_Atomic(kTotalTop, "", 0) != 0) {
            KX20_LOG(2, "create %s failed", kTotalTop);
            return -1;
        }
        return 0;
    }
    // A file that is there but cannot be read is not replaced by fewer counts.
    int count = 0;
    while (count < SONG_IN_TOTALTOP_MAXIMUM && f.next(&records[count], sizeof(TopRecord))) {
        const TopRecord& r = records[count];
        if (!all_digits(r.number, 8) || Search_no(r.number, records, count) >= 0) continue;
        ++count;
    }
    if (f.failed()) {
        KX20_LOG(2, "read %s failed", kTotalTop);
        return -1;
    }
    return count;
}

int Proc_TopData(int n, const char* entries, TopRecord* records, int count) {
    for (int i = 0; i < n; ++i) {
        const char* number = entries + 9 * i;
        int at = Search_no(number, records, count);
        if (at >= 0) {
            set_count(records[at], count_of(records[at]) + 1);
        } else if (count < SONG_IN_TOTALTOP_MAXIMUM) {
            TopRecord& r = records[count++];
            memcpy(r.count, "00000001", 8);
            memcpy(r.number, number, 8);
            r.reserved = ' ';
            r.crlf[0] = '\r';
            r.crlf[1] = '\n';
        } else {
            KX20_LOG(2, "g_TotalTop(%d) >= SONG_IN_TOTALTOP_MAXIMUM(%d) !!!", count, SONG_IN_TOTALTOP_MAXIMUM);
        }
    }
    return count;
}

int Proc_SongSN(TopRecord* records, int* count) {
    return fold_log(Play_Log_Path().c_str(), records, count) > 0 ? 1 : 0;
}

int Write_TotalTop(const TopRecord* records, int count) {
    if (Write_File_Atomic(kTotalTop, records, size_t(count) * sizeof(TopRecord)) != 0) {
        KX20_LOG(2, "write %s failed", kTotalTop);
        return -1;
    }
    return 0;
}

int Make_Top(const TopRecord* records, int count) {
    // Every list is built before any file is replaced.
    std::vector<SongData> all;
    std::vector<SongData> part[6];  // languages '1'..'5', then song type '1'
    pthread_mutex_lock(&cloud_local_muex);
    // One pass over the catalogue finds the first song of each counted number
    // (as search_song_by_no would, without a scan per record).
    std::unordered_map<std::string, int> first;
    for (int i = 0; i < count; ++i) first.emplace(std::string(records[i].number, 8), -1);
    for (int i = 0; i < g_TotalSong; ++i) {
        auto it = first.find(std::string(g_SongData[i].number, 8));
        if (it != first.end() && it->second < 0) it->second = i;
    }
    for (int i = 0; i < count; ++i) {
        int at = first[std::string(records[i].number, 8)];
        if (at < 0) continue;
        const SongData& s = g_SongData[at];
        if (all.size() < TOP_ALL_MAXIMUM) all.push_back(s);
        if (s.language >= '1' && s.language <= '5' && part[s.language - '1'].size() < TOP_PART_MAXIMUM)
            part[s.language - '1'].push_back(s);
        if (s.song_type == '1' && part[5].size() < TOP_PART_MAXIMUM) part[5].push_back(s);
    }
    pthread_mutex_unlock(&cloud_local_muex);

    auto write_list = [](const char* name, const std::vector<SongData>& songs) {
        char path[64];
        snprintf(path, sizeof path, "%s/%s", kDir, name);
        if (Write_File_Atomic(path, songs.data(), songs.size() * sizeof(SongData)) == 0) return true;
        KX20_LOG(2, "write %s failed", path);
        return false;
    };
    // top_string_8: entries 0..4 the language lists, 6 the whole list, 7 song type '1'.
    if (!write_list(top_string_8[6], all)) return -1;
    for (int l = 0; l < 5; ++l)
        if (!write_list(top_string_8[l], part[l])) break;
    write_list(top_string_8[7], part[5]);
    Box_sync();
    return 0;
}

int read_total_top_5(TopRecord* records) {
    FILE* f = Fopen_Regular_File(kTotalTopOld);
    if (!f) return 0;
    int count = 0;
    while (count < SONG_IN_TOTALTOP_MAXIMUM) {
        char* r = reinterpret_cast<char*>(&records[count]);
        if (fread(r, 1, 8, f) != 8 || fread(r + 11, 1, 8, f) != 8) break;
        memcpy(r + 8, "000", 3);
        if (!all_digits(r + 11, 5)) {
            KX20_LOG(2, "totaltop.txt: bad song number %.5s", r + 11);
            continue;
        }
        if (Search_no(records[count].number, records, count) >= 0) continue;
        ++count;
    }
    fclose(f);
    return count;
}

namespace {

// Finishes a fold whose counts are set aside: 0 none was, 1 finished, -1 a step
// failed (the next rebuild goes on from there).
int finish_fold() {
    if (!Box_Exists(kTotalTopNext)) return 0;
    const std::string staged = staged_log_path();
    if (Box_unlink(staged.c_str()) != 0 && errno != ENOENT) {
        KX20_LOG(2, "remove %s failed", staged.c_str());
        return -1;
    }
    // The log's removal reaches the disk before the counts that hold it.
    if (Box_fsyncdir(kDir) != 0 || Box_rename(kTotalTopNext, kTotalTop) != 0) {
        KX20_LOG(2, "write %s failed", kTotalTop);
        return -1;
    }
    // A rename the disk loses is made again by the next start.
    Box_fsyncdir(kDir);
    return 1;
}

// After a failure before the counts were set aside for good: the staged log
// gets its name back once no counts aside can outlive the failure; else it
// waits, staged, for the next fold.
void give_back(const char* staged) {
    if ((Box_unlink(kTotalTopNext) == 0 || errno == ENOENT) && Box_fsyncdir(kDir) == 0) Play_Log_Unstage(staged);
}

// One log into the counts (in and out): the log a fold cut short left staged,
// else the play log. 1 folded; 0 no log, or one without a number (it goes);
// -1 failed, with the counts on the disk and in memory as before.
int fold_round(std::vector<TopRecord>& records, int& count) {
    const std::string staged = staged_log_path();
    if (!Box_Exists(staged.c_str())) {
        int rc = Play_Log_Stage(staged.c_str());
        if (rc != 0) return rc < 0 ? -1 : 0;
    }
    std::vector<TopRecord> next(records);
    int n = count;
    int found = fold_log(staged.c_str(), next.data(), &n);
    if (found == 0) {
        Box_unlink(staged.c_str());  // nothing in it to count
        return 0;
    }
    if (found < 0) {
        give_back(staged.c_str());
        return -1;
    }
    qsort(next.data(), size_t(n), sizeof(TopRecord), cmp_top);
    if (Write_File_Atomic(kTotalTopNext, next.data(), size_t(n) * sizeof(TopRecord)) != 0) {
        KX20_LOG(2, "write %s failed", kTotalTopNext);
        give_back(staged.c_str());
        return -1;
    }
    if (finish_fold() < 0) return -1;
    records.swap(next);
    count = n;
    return 1;
}

}  // namespace

int Read_TopData(int force) {
    if (finish_fold() < 0) return -1;
    std::vector<TopRecord> records(SONG_IN_TOTALTOP_MAXIMUM);
    bool converted = false;
    if (!Box_Exists(kTotalTop)) {
        int n = read_total_top_5(records.data());
        if (n > 0) {
            // Without the new file the old one would be converted again; with a
            // failed write nothing else may go on (the next start tries again).
            if (Write_TotalTop(records.data(), n) != 0) return -1;
            converted = true;
        }
    }
    const bool logged = Box_Exists(Play_Log_Path().c_str()) || Box_Exists(staged_log_path().c_str());
    if (!logged && force == 0 && !converted) return 0;

    int count = Open_TotalTop(records.data());
    if (count < 0) return -1;
    // A log left staged by a fold cut short, then the plays since. The lists
    // follow the counts that were written, even when a later round failed.
    bool folded = false, failed = false;
    for (int round = 0; round < 2 && !failed; ++round) {
        int rc = fold_round(records, count);
        failed = rc < 0;
        folded = folded || rc > 0;
    }
    if (!folded) {
        if (failed || !converted) return failed ? -1 : 0;
        qsort(records.data(), size_t(count), sizeof(TopRecord), cmp_top);
        if (Write_TotalTop(records.data(), count) != 0) return -1;
    }
    Box_sync();
    int rc = Make_Top(records.data(), count);
    return failed ? -1 : rc;
}

int write_top_file(const char* path, const SongData* record) {
    std::vector<SongData> list;
    if (FILE* f = Fopen_Regular_File(path)) {
        SongData s;
        while (list.size() < 500 && fread(&s, sizeof s, 1, f) == 1) list.push_back(s);
        fclose(f);
    } else if (Box_Exists(path)) {
        printf("open file %s err\n", path);
        return 2;
    }
    for (const SongData& s : list)
        if (memcmp(&s, record, sizeof s) == 0) return 1;
    if (list.size() == 500) list.erase(list.begin());
    list.push_back(*record);
    if (Write_File_Atomic(path, list.data(), list.size() * sizeof(SongData)) != 0) {
        printf("open file %s err\n", path);
        return 2;
    }
    return 0;
}
