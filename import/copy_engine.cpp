// The copy engine of the song import: one song file onto the target disk and
// the song's records in the disk's lists and the catalogue.
#include "import/copy_engine.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "host_port.h"
#include "kx20_vga/screen_3th.h"

// The songs being imported, addressed by index. Analysis_Songname_Singer and QVCopy_Add_Songtxt
// check the index against COPYDATA_SIZE, and building a list line writes the derived spellings
// back into the entry.
SongData COPYDATA[COPYDATA_SIZE];
volatile int copy_icount, qv_copy_now_song, songinfo_copysong;
std::atomic<int> COPY_DISC_STATUS;
volatile long long copy_disc_now_hd_size;
volatile int now_copy_to_up_hdd, now_get_up_hdd_no;

// Disk 1 unless the import has been directed to another one. The value is read afresh at each
// call, so the two variables must not change between making a song's folder, copying it and adding
// its record, or these would land on different disks.
int QVCopy_Target_Disk() { return now_copy_to_up_hdd == 1 ? now_get_up_hdd_no : 1; }

// Values below 10 become digits and later ones letters from 'A', with two exceptions: 7 gives 'e'
// and 9 gives '7'. So 8 gives '8', 10 gives 'A' and 11 gives 'B'. Because 7 has its own letter,
// the '7' made from 9 stays unambiguous.
char QVCopy_Language_Char(int value) {
    char c = value < 10 ? char('0' + value) : char('A' + (value - 10));
    if (c == '7') return 'e';
    if (c == '9') return '7';
    return c;
}

// Builds the full path from the number, taking only the extension from the source name, lowercased
// and cut to four characters: "A.MPG" gives ".mpg". Without an extension the path ends at the
// number's own name. A path that does not fit in size gives false, so a cut path is not used.
bool QVCopy_Target_Path(int disk, const char* number, const char* source_name, char* out, size_t size) {
    // Only eight digits name a song: nothing else reaches the path.
    for (int i = 0; i < 8; ++i)
        if (!number || number[i] < '0' || number[i] > '9') return false;
    char relative[SONG_PATH_MAX];
    if (song_relative_path(number, relative, sizeof relative) < 0) return false;
    std::string ext;
    if (const char* dot = source_name ? strrchr(source_name, '.') : nullptr) {
        for (const char* p = dot + 1; *p && *p != '/' && ext.size() < 4; ++p)
            ext += char(*p >= 'A' && *p <= 'Z' ? *p + 32 : *p);
    }
    int n = ext.empty() ? snprintf(out, size, "/mnt/net%d/%s", disk, relative)
                        : snprintf(out, size, "/mnt/net%d/%s.%s", disk, relative, ext.c_str());
    return n > 0 && size_t(n) < size;
}

// Makes the folder the number's file will go into by cutting the path at its last slash. Gives 1
// when the folder is ready and -2 when it is not.
int QVCopy_Check_Dir(const char* number) {
    char path[SONG_PATH_MAX];
    get_song_path_by_no(QVCopy_Target_Disk(), number, path);
    char* slash = strrchr(path, '/');
    if (!slash) return -2;
    *slash = 0;
    if (make_dirent(path, 0777) != 0) return -2;
    Box_sync();
    return 1;
}

// Fills a temporary file, syncs it, renames it over the target and only then removes the song's
// other files, so a failed or cancelled fill leaves the old song in place. A caller's own
// temporary name must be on the target's file system, since a rename cannot cross to another. For
// "/d/00012345.mkv" the default is "/d/.00012345.mkv.part".
CopyResult QVCopy_Place_File(const char* target, const std::function<CopyResult(const char* temporary)>& fill,
                             const char* named) {
    const char* slash = target ? strrchr(target, '/') : nullptr;
    if (!slash || !slash[1]) return CopyResult::WriteFailed;
    const std::string dir(target, size_t(slash - target));
    // The temporary name starts with '.', so no number's prefix matches it.
    const std::string temporary = named ? std::string(named) : dir + "/." + (slash + 1) + ".part";
    CopyResult result = fill(temporary.c_str());
    if (result == CopyResult::Copied) {
        // The bytes are on the disk before the name points at them.
        const int fd = Box_open(temporary.c_str(), O_RDONLY | O_LARGEFILE);
        if (fd < 0 || Box_fsync(fd) != 0) result = CopyResult::WriteFailed;
        // The descriptor is closed even after a failed sync, and an error on closing counts as a
        // failed write.
        if (fd >= 0 && Box_close(fd) != 0) result = CopyResult::WriteFailed;
    }
    if (result == CopyResult::Copied && Box_rename(temporary.c_str(), target) != 0) result = CopyResult::WriteFailed;
    if (result != CopyResult::Copied) {
        // Reached for each failure as well as for a cancel. The fill may have failed before it
        // made the file, so a missing one is no error.
        if (Box_unlink(temporary.c_str()) != 0 && errno != ENOENT) fprintf(stderr, "unlink %s fail\n", temporary.c_str());
        return result;
    }
    // Syncs the folder, so the new name itself is on the disk before the old files are removed.
    Box_fsyncdir(dir.c_str());
    // The song's files under other extensions go only once the new one is in place.
    std::string stem(target);
    const size_t dot = stem.rfind('.');
    // Only a dot after the last slash starts an extension; one in a folder's name must not cut the
    // path there.
    if (dot != std::string::npos && dot > size_t(slash - target)) stem.resize(dot);
    delete_match_file_except(stem.c_str(), slash + 1);
    return CopyResult::Copied;
}

// The source is opened first, so an unreadable one fails before anything is created beside the
// target. The lambda does the copying, and QVCopy_Place_File does the syncing, renaming and
// cleaning up.
CopyResult QVCopy_Copy_File(const char* source, const char* target, uint8_t* buffer, size_t buffer_size,
                            const std::function<bool()>& cancelled,
                            const std::function<void(long long, long long)>& block, const char* temporary) {
    const int in = Box_open(source, O_RDONLY | O_LARGEFILE);
    if (in < 0) return CopyResult::ReadFailed;
    const CopyResult result = QVCopy_Place_File(target, [&](const char* temporary) {
        const int out = Box_open(temporary, O_WRONLY | O_CREAT | O_TRUNC | O_LARGEFILE, 0666);
        if (out < 0) return CopyResult::WriteFailed;
        CopyResult r = CopyResult::Copied;
        long long blocks = 0, copied = 0;
        for (;;) {
            // Asked before each read, so a cancel takes effect after one buffer at most.
            if (cancelled && cancelled()) {
                r = CopyResult::Cancelled;
                break;
            }
            const ssize_t n = Box_read(in, buffer, buffer_size);
            if (n < 0) {
                r = CopyResult::ReadFailed;
                break;
            }
            if (n == 0) break;
            if (!Box_Write_All(out, buffer, size_t(n))) {
                r = CopyResult::WriteFailed;
                break;
            }
            copied += n;
            // Gets the block's number from 1 and the bytes so far: 2500 bytes through a 1000-byte
            // buffer, with full reads, report (1, 1000), (2, 2000) and (3, 2500).
            if (block) block(++blocks, copied);
        }
        // A close error counts only when the copy had succeeded; otherwise the earlier cause, such
        // as a cancel, is kept.
        if (Box_close(out) != 0 && r == CopyResult::Copied) r = CopyResult::WriteFailed;
        return r;
    }, temporary);
    Box_close(in);
    return result;
}

namespace {

// Initials of a GBK text of `width` bytes from the table file: at most `most`,
// the rest blanks. A pair never takes its trail byte from beyond the field.
void gbk_initials(const char* text, int width, char* out, int most, FILE* table) {
    int written = 0;
    for (int i = 0; i < width && written < most; ++i) {
        uint8_t lead = uint8_t(text[i]);
        if (lead < 0x80) continue;
        if (i + 1 >= width) break;
        uint8_t trail = uint8_t(text[++i]);
        unsigned code = lead * 256u + trail;
        // Pairs outside the table's range still take up a blank, while single bytes below 0x80 are
        // passed over without one.
        if (code < 0xB0A0 || code > 0xF7FE || trail < 0xA1 || trail > 0xFE) {
            out[written++] = ' ';
            continue;
        }
        // The table has 94 entries for each lead byte, one for each trail from 0xA1 to 0xFE.
        // 0xB0A1 gives 161 + 176 * 94 - 16703 = 2, 0xB0FE gives 95, and 0xB1A1 follows at 96.
        long offset = long(trail) + long(lead) * 94 - 16703;
        int c = 0;
        if (table && fseek(table, offset, SEEK_SET) == 0) c = fgetc(table);
        // A zero byte, a read past the end or a missing table writes nothing, so later initials
        // move left and the end is filled with blanks.
        if (c > 0) out[written++] = char(c);
    }
    for (; written < most; ++written) out[written] = ' ';
}

bool ascii_letter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char lower(uint8_t c) { return char(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Bytes of a field up to its first NUL, at most width.
size_t field_length(const char* field, size_t width) {
    size_t n = 0;
    while (n < width && field[n]) ++n;
    return n;
}

}  // namespace

// Works without the table file too: the spellings then come out blank.
void Analysis_Songname_Singer_Record(SongData* entry) {
    FILE* table = Fopen_Regular_File("/mnt/vod_tarn/font/new_tab.txt");
    gbk_initials(entry->name, int(sizeof entry->name), entry->song_spelling, 10, table);
    gbk_initials(entry->singer, int(sizeof entry->singer), entry->singer_spelling, 5, table);
    if (table) fclose(table);
}

void Analysis_Songname_Singer(int entry) {
    if (entry >= 0 && entry < COPYDATA_SIZE) Analysis_Songname_Singer_Record(&COPYDATA[entry]);
}

// The record has fixed offsets, so it is blanked first and a field left unset reads as spaces. The
// entry is not only read: its spellings are filled in on the way.
void QVCopy_Build_Line(SongData* e, bool vcd, char out[SONG_LINE8_LEN]) {
    memset(out, ' ', SONG_LINE8_LEN);
    memcpy(out, e->number, 8);
    out[8] = e->mode ? e->mode : (vcd ? '1' : '6');
    int language = uint8_t(e->language);
    out[9] = QVCopy_Language_Char(language);
    memcpy(out + 10, e->name, field_length(e->name, 20));
    memcpy(out + 70, e->singer, field_length(e->singer, 10));
    out[110] = char('0' + e->singer_category);
    // One byte holds the count, so values past 9 run on in the character table: 10 gives ':'.
    out[131] = char('0' + e->word_count);
    char tone = e->singer_kind;
    out[132] = tone == 'F' || tone == 'G' || tone == 'M' ? tone : 'O';
    // An unset dance type stays blank, which BatchAdd_Match_Name takes as unset at this same
    // offset when it refuses wav files.
    if (e->dance) out[133] = char('0' + e->dance);
    if (e->song_type) out[134] = char('0' + e->song_type);
    if (language >= 1 && language <= 3) {
        Analysis_Songname_Singer_Record(e);
        memcpy(out + 111, e->singer_spelling, 5);
        memcpy(out + 135, e->song_spelling, 10);
    } else if (language == 4 || language == 10 || language == 11) {
        // Takes the first letter of each word, lowercased: "Let It Be" gives "lib". Only a space
        // ends a word, so "Don't" gives one "d", and a character that is no letter starts none, so
        // "2 Hearts" gives "h".
        int written = 0;
        bool in_word = false;
        for (int i = 0; i < 20 && written < 10; ++i) {
            uint8_t c = uint8_t(e->name[i]);
            if (in_word) {
                if (c == ' ') in_word = false;
                continue;
            }
            if (ascii_letter(c)) {
                out[135 + written] = lower(c);
                e->song_spelling[written++] = lower(c);
                in_word = true;
            }
        }
        if (ascii_letter(uint8_t(e->singer[0]))) {
            out[111] = lower(uint8_t(e->singer[0]));
            e->singer_spelling[0] = out[111];
        }
    }
    out[171] = '\r';
    out[172] = '\n';
}

// Appends the song to the target disk's list first and to the catalogue in memory second, so a
// failed list write returns 0 and leaves the catalogue as it was. Gives 1 once the list holds the
// record.
int QVCopy_Add_Songtxt(int entry) {
    if (entry < 0 || entry >= COPYDATA_SIZE) return 0;
    char dir[40], list[64];
    snprintf(dir, sizeof dir, "/mnt/net%d/vod_tarn", QVCopy_Target_Disk());
    struct stat st;
    if (Box_stat(dir, &st) != 0) {
        if (Box_mkdir(dir, 0777) != 0) {
            fprintf(stderr, "mkdir fail %s\n", dir);
            return 0;
        }
        Box_sync();
    } else if (!S_ISDIR(st.st_mode)) {
        return 0;
    }
    snprintf(list, sizeof list, "%s/song_kx20_8.txt", dir);
    if (!Box_Exists(list)) {
        int fd = Box_open(list, O_WRONLY | O_CREAT, 0666);
        if (fd < 0) return 0;
        Box_close(fd);
    }
    SongData* e = &COPYDATA[entry];
    char line[SONG_LINE8_LEN];
    QVCopy_Build_Line(e, copy_disc_flag == 1, line);
    if (song_txt_add(list, line, SONG_LINE8_LEN) != 0) return 0;
    SongData record;
    // The catalogue record is made from the written line and not from the entry, so it carries the
    // defaults that QVCopy_Build_Line filled in.
    song_txt_8_2_medium(&record, line);
    pthread_mutex_lock(&cloud_local_muex);
    // With the catalogue full, the song stays on the disk and in its list but gets no place in
    // memory; the result is still 1.
    if (g_SongData && g_TotalSong < MAX_SONGS) g_SongData[g_TotalSong++] = record;
    pthread_mutex_unlock(&cloud_local_muex);
    songinfo_copysong = songinfo_copysong + 1;
    // This list takes whole SongData records and not text lines, the record size that batch delete
    // also uses for NewAddSong_8.txt.
    song_txt_add("/mnt/vod_tarn/NewAddSong_8.txt", &record, int(sizeof record));
    g_song_change = 1;
    return 1;
}
