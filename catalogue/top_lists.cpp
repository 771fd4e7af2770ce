// Play counts and top lists: the play log is folded into totaltop_8.txt, and
// the top lists the query engine shows are rebuilt from the counts. Every file
// is replaced whole, so a failed write leaves the counts and lists of before.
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

bool all_digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

std::string play_log_path() {
    char path[64];
    snprintf(path, sizeof path, "%s/song%s_8.txt", kDir, SN);
    return path;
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
    FILE* f = Fopen_Regular_File(kTotalTop);
    if (!f) {
        if (Write_File_Atomic(kTotalTop, "", 0) != 0) {
            KX20_LOG(2, "create %s failed", kTotalTop);
            return -1;
        }
        return 0;
    }
    int count = 0;
    while (count < SONG_IN_TOTALTOP_MAXIMUM && fread(&records[count], sizeof(TopRecord), 1, f) == 1) {
        const TopRecord& r = records[count];
        if (!all_digits(r.number, 8) || Search_no(r.number, records, count) >= 0) continue;
        ++count;
    }
    fclose(f);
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
    FILE* f = Fopen_Regular_File(play_log_path().c_str());
    if (!f) return 0;
    std::vector<char> entries(size_t(PLAY_LOG_MAXIMUM) * 9, 0);
    int n = 0;
    char number[8];
    while (n < PLAY_LOG_MAXIMUM && fread(number, 1, 8, f) == 8) {
        if (!all_digits(number, 8)) continue;
        memcpy(&entries[size_t(n) * 9], number, 8);
        ++n;
    }
    fclose(f);
    *count = Proc_TopData(n, entries.data(), records, *count);
    return n > 0 ? 1 : 0;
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

int Read_TopData(int force) {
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
    std::string log = play_log_path();
    if (!Box_Exists(log.c_str()) && force == 0 && !converted) return 0;

    int count = Open_TotalTop(records.data());
    if (count < 0) return -1;
    if (Proc_SongSN(records.data(), &count) == 0 && !converted) return 0;

    qsort(records.data(), size_t(count), sizeof(TopRecord), cmp_top);
    // The log goes only once its numbers are in the counts file.
    if (Write_TotalTop(records.data(), count) != 0) return -1;
    Box_unlink(log.c_str());
    Box_sync();
    return Make_Top(records.data(), count);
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
