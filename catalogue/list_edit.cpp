// In-place edits of list files of fixed-length records (replace, delete, add
// by a key of the record), and the setup-page actions built on them: a song's
// private volume in every list that holds it, and the backup and restore of
// the 5-digit catalogue file. An edit reads the file, changes it in memory and
// replaces it whole, so a failing disk leaves the old file.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

const char kSongTxt[] = "/mnt/vod_tarn/song_kx20.txt";
const char kSongTxtBackup[] = "/mnt/vod_tarn/song_kx20_backup.txt";
const char kSongTxtOrg[] = "/mnt/vod_tarn/song_kx20_org.txt";

bool valid_layout(int record_length, int key_offset, int key_length) {
    return record_length > 0 && record_length <= LIST_RECORD_MAX && key_offset >= 0 && key_length > 0 &&
           key_offset + key_length <= record_length;
}

int replace_whole(const char* path, const std::string& bytes) {
    if (Write_File_Atomic(path, bytes.data(), bytes.size()) != 0) {
        fprintf(stderr, "write %s error\n", path);
        return -2;
    }
    Box_sync();
    return 0;
}

// The keys of one delete, sorted once so that each record is looked up in
// log2(keys) steps: a pass of a batch delete brings 100 keys to lists of
// 100000 records. Keys of up to 8 bytes are compared as whole words.
class KeySet {
  public:
    KeySet(const void* const* keys, int count, int length) : length_(size_t(length)) {
        for (int i = 0; i < count; ++i) {
            if (!keys[i]) continue;
            if (length_ <= 8) words_.push_back(word(static_cast<const char*>(keys[i])));
            else keys_.push_back(static_cast<const char*>(keys[i]));
        }
        std::sort(words_.begin(), words_.end());
        std::sort(keys_.begin(), keys_.end(), [this](const char* a, const char* b) { return less(a, b); });
    }
    bool has(const char* data) const {
        if (length_ <= 8) return std::binary_search(words_.begin(), words_.end(), word(data));
        auto it = std::lower_bound(keys_.begin(), keys_.end(), data,
                                   [this](const char* key, const char* d) { return less(key, d); });
        return it != keys_.end() && memcmp(*it, data, length_) == 0;
    }

  private:
    uint64_t word(const char* p) const {
        uint64_t w = 0;
        memcpy(&w, p, length_);
        return w;
    }
    bool less(const char* a, const char* b) const { return memcmp(a, b, length_) < 0; }
    size_t length_;
    std::vector<uint64_t> words_;
    std::vector<const char*> keys_;
};

// Removes the records matching any key; the trailing piece goes with them.
// The kept records move up in the buffer read.
int delete_records(const char* path, const void* const* keys, int key_count, int record_length, int key_offset,
                   int key_length) {
    std::string bytes;
    if (!valid_layout(record_length, key_offset, key_length) || key_count < 0 || !List_Read_All(path, bytes)) {
        fprintf(stderr, "write %s error\n", path);
        return -1;
    }
    const KeySet set(keys, key_count, key_length);
    const size_t len = size_t(record_length);
    size_t kept = 0, gap = 0;
    for (size_t at = 0; at + len <= bytes.size(); at += len) {
        if (set.has(bytes.data() + at + key_offset)) {
            gap += len;
            continue;
        }
        if (kept != at) memmove(bytes.data() + kept, bytes.data() + at, len);
        kept += len;
    }
    if (gap == 0) return 0;
    bytes.resize(kept);
    return replace_whole(path, bytes);
}

// Centre of the message boxes: x of a text of length L, rounded down to even.
uint16_t text_x(size_t length) { return uint16_t((330 - 12 * int(length)) & ~1); }

void message_box(uint16_t y, uint32_t box_colour, const char* text, uint32_t ink, uint32_t edge, int x = -1) {
    size_t l = text ? strlen(text) : 0;
    QVBox(uint16_t(310 - 12 * int(l)), y, uint16_t(150 + 24 * int(l)), uint16_t(y + 50), box_colour);
    if (text) show_str48(x < 0 ? text_x(l) : uint16_t(x), y, ink, edge, text);
}

const char* from_fifth(const char* text) { return text && strlen(text) >= 4 ? text + 4 : text; }

}  // namespace

bool List_Read_All(const char* path, std::string& out) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    out.clear();
    // Read straight into room for the whole file; a file that grows meanwhile still reads whole.
    struct stat st;
    if (Box_fstat(fileno(f), &st) == 0 && st.st_size > 0) {
        out.resize(size_t(st.st_size));
        const size_t got = fread(out.data(), 1, out.size(), f);
        out.resize(got);
        if (got < size_t(st.st_size)) {
            const bool ok = !ferror(f);
            fclose(f);
            return ok;
        }
    }
    char buf[1 << 16];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

int search_data(const void* const* pointers, int count, const void* data, int length) {
    for (int i = 0; i < count; ++i)
        if (pointers[i] && memcmp(pointers[i], data, size_t(length)) == 0) return i;
    return -1;
}

int song_txt_replace(const char* path, const void* record, int record_length, int key_offset, int key_length) {
    std::string bytes;
    if (!valid_layout(record_length, key_offset, key_length) || !List_Read_All(path, bytes)) {
        fprintf(stderr, "write %s error\n", path);
        return -1;
    }
    size_t len = size_t(record_length);
    const char* key = static_cast<const char*>(record) + key_offset;
    bool changed = false;
    for (size_t at = 0; at + len <= bytes.size(); at += len) {
        if (memcmp(bytes.data() + at + key_offset, key, size_t(key_length)) != 0) continue;
        if (memcmp(bytes.data() + at, record, len) == 0) continue;
        bytes.replace(at, len, static_cast<const char*>(record), len);
        changed = true;
    }
    return changed ? replace_whole(path, bytes) : 0;
}

int song_txt_delete(const char* path, const void* key, int record_length, int key_offset, int key_length) {
    const void* keys[1] = {key};
    return delete_records(path, keys, 1, record_length, key_offset, key_length);
}

int song_txts_delete(const char* path, const void* const* keys, int key_count, int record_length, int key_offset,
                     int key_length) {
    return delete_records(path, keys, key_count, record_length, key_offset, key_length);
}

int song_txt_add(const char* path, const void* record, int record_length) {
    return song_txts_add(path, record, size_t(record_length), record_length);
}

int song_txts_add(const char* path, const void* records, size_t size, int record_length) {
    if (record_length <= 0 || record_length > LIST_RECORD_MAX || size % size_t(record_length) != 0) return -1;
    std::string bytes;
    if (Box_Exists(path) && !List_Read_All(path, bytes)) {
        fprintf(stderr, "write %s error\n", path);
        return -1;
    }
    // A partial last record is written over.
    bytes.resize(bytes.size() / size_t(record_length) * size_t(record_length));
    bytes.append(static_cast<const char*>(records), size);
    return replace_whole(path, bytes) == 0 ? 0 : -1;
}

void Save_SongNOVolume() {
    message_box(265, 0xffff0000, PROCESSING[0], 0xffffffff, 0xff000000);
    bool failed = false;
    int at = search_song_by_no(g_SongData, g_TotalSong, Enter_NO);
    if (at >= 0) {
        g_SongData[at].private_volume = TVSetup_PrivateVolume;
        // The files get the line end and at most '9' words; the catalogue in
        // memory keeps its word counts and order.
        SongData s = g_SongData[at];
        s.crlf[0] = '\r';
        s.crlf[1] = '\n';
        if (s.word_count > '9') s.word_count = '9';
        // -1 is a list that is not there (skipped); -2 a list that could not be written.
        auto edit = [&](const char* path, const void* record, int length, int key_length) {
            if (song_txt_replace(path, record, length, 0, key_length) == -2) failed = true;
        };
        if (is_song_no_head_0(s.number)) {
            const char* line = reinterpret_cast<const char*>(&s) + 3;
            for (const char* path : {"/mnt/vod_tarn/song_kx20.txt", "/mnt/net2/vod_tarn/song_kx20.txt",
                                     "/mnt/vod_tarn/NewAddSong.txt", "/mnt/net2/vod_tarn/NewAddSong.txt"})
                edit(path, line, SONG_TXT5_LEN, 5);
        } else {
            char line[SONG_TXT8_LEN];
            song_txt_to_8(&s, line);
            for (const char* path : {"/mnt/vod_tarn/song_kx20_8.txt", "/mnt/net2/vod_tarn/song_kx20_8.txt"})
                edit(path, line, SONG_TXT8_LEN, 8);
            for (const char* path : {"/mnt/vod_tarn/NewAddSong_8.txt", "/mnt/net2/vod_tarn/NewAddSong_8.txt"})
                edit(path, &s, int(sizeof s), 8);
        }
        char path[64];
        snprintf(path, sizeof path, "/mnt/vod_tarn/%s", top_string_8[6]);
        edit(path, &s, int(sizeof s), 8);
        if (s.song_type == '1') {
            snprintf(path, sizeof path, "/mnt/vod_tarn/%s", top_string_8[7]);
            edit(path, &s, int(sizeof s), 8);
        }
        if (s.language >= '1' && s.language <= '5') {
            snprintf(path, sizeof path, "/mnt/vod_tarn/%s", top_string_8[s.language - '1']);
            edit(path, &s, int(sizeof s), 8);
        }
    }
    if (failed) message_box(265, 0xff0080c0, save_failmsg[0], 0xffff0000, 0xffffffff);
    else message_box(265, 0xff0080c0, from_fifth(save_sucessmsg[0]), 0xffff0000, 0xffffffff);
    Host_SleepMs(1000);
    Show_SongVolumeAdj_Menu();
}

int Backup_SongTxt() {
    SetupPageFlag = 52;
    message_box(215, 0xffff0000, PROCESSING[0], 0xffffffff, 0xff000000);
    std::string bytes;
    int result = List_Read_All(kSongTxt, bytes) ? replace_whole(kSongTxtBackup, bytes) : -1;
    message_box(215, 0xffff0000, result == 0 ? BackUpOkMsg[0] : save_failmsg[0], 0xffffffff, 0xff000000);
    Host_SleepMs(1000);
    Show_SongDataMaintain_Menu();
    return result == 0 ? 0 : -1;
}

int Resume_SongTxt() {
    SetupPageFlag = 53;
    message_box(215, 0xffff0000, PROCESSING[0], 0xffffffff, 0xff000000);
    int result = -1;
    std::string backup, current;
    if (!Box_Exists(kSongTxtBackup)) {
        message_box(215, 0xffff0000, setup_umsg[6], 0xffffffff, 0xff000000, 210);
    } else {
        bool ok = List_Read_All(kSongTxtBackup, backup);
        // The file replaced is kept; without that copy nothing is replaced.
        if (ok && Box_Exists(kSongTxt)) ok = List_Read_All(kSongTxt, current) && replace_whole(kSongTxtOrg, current) == 0;
        else if (ok) printf("rename %s fail\n", kSongTxt);
        ok = ok && replace_whole(kSongTxt, backup) == 0;
        if (ok) {
            Open_Song();
            ReadSongTxtFlag = 1;
            result = 0;
        }
        message_box(215, 0xffff0000, ok ? ResumeOk[0] : setup_umsg[26], 0xffffffff, 0xff000000);
    }
    Host_SleepMs(1000);
    Show_SongDataMaintain_Menu();
    return result;
}
