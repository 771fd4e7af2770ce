// The public-play list: the 99999 list files and the public-play settings
// file public<SN>_8.dat that seeds the list when nobody orders a song.
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "host_port.h"

char F9_TXT[F9_MAXIMUM][9];
int F9_Count;

std::atomic<uint8_t> Multi_PublicPlayFlag;
int Multi_PublicPlayVolume;
uint8_t MultiPlayList[1000];
std::mutex g_public_play_lock;
uint8_t Multi_PublicPlay_FindSong_Flag[100];
std::atomic<uint8_t> PublicPlay_Order;

namespace {

const char kDir[] = "/mnt/vod_tarn";
constexpr size_t kSettingSize = 2 + sizeof MultiPlayList;  // 1002
constexpr int kLineMax = 1024;

std::string vod_path(const char* prefix, const char* suffix, bool with_sn) {
    return std::string(kDir) + "/" + prefix + (with_sn ? SN : "") + suffix;
}

FILE* open_first(const std::string& a, const std::string& b) {
    FILE* f = Fopen_Regular_File(a.c_str());
    return f ? f : Fopen_Regular_File(b.c_str());
}

// The first width characters of each line (up to its end), at most 100 lines;
// the rest of a line longer than the line buffer is skipped with it.
void read_lines(FILE* f, int width, const char* prefix) {
    char line[kLineMax + 1];
    bool continuing = false;
    while (F9_Count < F9_MAXIMUM && fgets(line, sizeof line, f)) {
        size_t len = strlen(line);
        bool whole = len > 0 && line[len - 1] == '\n';
        if (!continuing) {
            char* entry = F9_TXT[F9_Count++];
            memset(entry, 0, 9);
            size_t p = strlen(prefix);
            memcpy(entry, prefix, p);
            for (int i = 0; i < width && line[i] && line[i] != '\r' && line[i] != '\n'; ++i) entry[p + size_t(i)] = line[i];
        }
        continuing = !whole;
    }
}

bool digits8(const uint8_t* p) {
    for (int i = 0; i < 8; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Flag byte, volume byte, then 100 entries of entry_size bytes (7 in the old
// form, which become "000" + the 7 bytes); an entry cut short is cleared.
void read_setting(FILE* f, size_t entry_size) {
    int flag = fgetc(f);
    int volume = flag == EOF ? EOF : fgetc(f);
    if (flag != EOF) Multi_PublicPlayFlag = uint8_t(flag);
    if (volume != EOF) Multi_PublicPlayVolume = volume;
    size_t offset = 10 - entry_size;
    for (int i = 0; i < 100 && volume != EOF; ++i) {
        uint8_t* entry = MultiPlayList + 10 * i;
        if (fread(entry + offset, 1, entry_size, f) != entry_size) {
            memset(entry, 0, 8);
            continue;
        }
        if (offset) memcpy(entry, "000", offset);
    }
    if (Multi_PublicPlayFlag > 1) Multi_PublicPlayFlag = 0;
    if (Multi_PublicPlayVolume > 100) Multi_PublicPlayVolume = 100;
}

void take_99999_list() {
    Multi_PublicPlayFlag = 1;
    Multi_PublicPlayVolume = 100;
    for (int i = 0; i < F9_Count && i < 100; ++i) memcpy(MultiPlayList + 10 * i, F9_TXT[i], 8);
}

}  // namespace

int Open_99999() {
    F9_Count = 0;
    if (FILE* f = open_first(vod_path("999999", ".txt", true), vod_path("999999", ".txt", false))) {
        read_lines(f, 8, "");
        fclose(f);
        Box_sync();
        return 1;
    }
    FILE* f = open_first(vod_path("99999", ".txt", true), vod_path("99999", ".txt", false));
    if (!f) return 1;
    read_lines(f, 5, "000");
    fclose(f);
    std::string text;
    for (int i = 0; i < F9_Count; ++i) {
        // A short line's entry is blank padded, so the file stays text.
        char entry[8];
        memset(entry, ' ', sizeof entry);
        memcpy(entry, F9_TXT[i], strnlen(F9_TXT[i], 8));
        text.append(entry, 8);
        text += "\r\n";
    }
    for (const std::string& path : {vod_path("999999", ".txt", false), vod_path("999999", ".txt", true)})
        if (Write_File_Atomic(path.c_str(), text.data(), text.size()) != 0) KX20_LOG(2, "write %s failed", path.c_str());
    Box_sync();
    return 1;
}

int Read_PublicSetting() {
    static bool first = true;
    if (first) {
        first = false;
        struct timeval now;
        Host_GetTimeOfDay(&now);
        uint64_t ms = uint64_t(now.tv_usec / 1000);
        PublicPlay_Order = uint8_t(ms * uint64_t(unsigned(rand())) % 100);
    }
    std::lock_guard<std::mutex> hold(g_public_play_lock);
    memset(MultiPlayList, 0, sizeof MultiPlayList);
    memset(Multi_PublicPlay_FindSong_Flag, 0, sizeof Multi_PublicPlay_FindSong_Flag);
    Multi_PublicPlayFlag = 1;
    Multi_PublicPlayVolume = 100;

    bool own = false;
    std::string own_path = vod_path("public", "_8.dat", true);
    struct stat st;
    if (Box_stat(own_path.c_str(), &st) == 0) {
        FILE* f = st.st_size == off_t(kSettingSize) ? Fopen_Regular_File(own_path.c_str()) : nullptr;
        if (f) {
            read_setting(f, 10);
            fclose(f);
            own = true;
        } else {
            take_99999_list();
        }
    } else if (FILE* f = Fopen_Regular_File(vod_path("public", "_8.dat", false).c_str())) {
        read_setting(f, 10);
        fclose(f);
        own = true;
    } else if (FILE* old = open_first(vod_path("public", ".dat", true), vod_path("public", ".dat", false))) {
        read_setting(old, 7);
        fclose(old);
    } else {
        take_99999_list();
    }

    pthread_mutex_lock(&cloud_local_muex);
    for (int i = 0; i < 100; ++i) {
        uint8_t* entry = MultiPlayList + 10 * i;
        if (digits8(entry) && search_song_by_no(g_SongData, g_TotalSong, reinterpret_cast<const char*>(entry)) >= 0)
            Multi_PublicPlay_FindSong_Flag[i] = 1;
        else
            memset(entry, 0, 8);
    }
    pthread_mutex_unlock(&cloud_local_muex);

    if (!own) {
        uint8_t record[kSettingSize];
        record[0] = Multi_PublicPlayFlag;
        record[1] = uint8_t(Multi_PublicPlayVolume);
        memcpy(record + 2, MultiPlayList, sizeof MultiPlayList);
        if (Write_File_Atomic(own_path.c_str(), record, sizeof record) != 0) KX20_LOG(2, "write %s failed", own_path.c_str());
        Box_sync();
    }
    return 0;
}
