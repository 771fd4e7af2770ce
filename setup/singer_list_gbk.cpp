// The singer working copy: load and merge, the record operations, write,
// backup and restore. Compiled to GBK (the loading message is a GBK text).
#include "setup/singer_list.h"

#include <ctype.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <unordered_set>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "catalogue/roman_input.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/kx20_vga.h"
#include "bdbg.h"
#include "nexus_memory.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

// Keeps the singer records in one array in file order and moves them between it and the list
// files. Singer_Copy_Load fills it from the main list and then the other disks; the edit functions
// find a record by its name bytes and shift or swap whole slots, so a slot index goes stale after
// an insert, a removal or an exchange. g_TotalSinger bounds the used slots and changes along with
// them. Singer_Copy_Write sends the array to the main list, while backup and restore work on files
// alone, so a restore needs a reload after it.
char TVSetup_SingerArray[kSingerCopyMax][kSingerSlot];
uint8_t g_Setup_SongData[68];

namespace {

const char kMainList[] = "/mnt/vod_tarn/singer_kx20.txt";
const char kBackup[] = "/mnt/vod_tarn/singer_kx20_backup.txt";
const char kReplaced[] = "/mnt/vod_tarn/singer_kx20_org.txt";
// Must keep up with kSingerCopyMax and kSingerSlot: read_list writes up to 19000 slots of 21
// bytes, 399000 in all, into the scratch area.
constexpr int kScratchRecords = 19000 * 21, kScratchCodes = 19000 * 4;

// Both tables are indexed by category item - 1. kInsertKey gives the leading digit behind whose
// records a new one is placed, kCodePrefix the digit its own code starts with; for item 3 these
// are 5 and '3'.
const char kInsertKey[kSingerCategories] = {1, 2, 5, 6, 7, 8, 9};
const char kCodePrefix[kSingerCategories] = {'1', '2', '3', '4', '7', '8', '9'};

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool letter_code(char c) { return c >= 'r' && c <= 'z'; }

// Checks the four code bytes alone: a digit or r to z, then three digits, as in "1007" or "r012".
bool valid_record(const char* r) {
    return (is_digit(r[0]) || letter_code(r[0])) && is_digit(r[1]) && is_digit(r[2]) && is_digit(r[3]);
}

uint32_t code_of(const char* r) {
    uint32_t v;
    // The number serves only to compare codes for equality, so byte order does not matter.
    memcpy(&v, r, 4);
    return v;
}

std::string name_of(const char* r) { return std::string(r + 4, 10); }

void loading_message() {
    using namespace setuposd;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const char* text = LoadAllSingerMsg[0] ? LoadAllSingerMsg[0] : "";
    const int len = int(strlen(text));
    const int x1 = 340 - 12 * len, x2 = 160 + 24 * len;
    if (x2 > x1) QVBox(uint16_t(x1 < 0 ? 0 : x1), 215, uint16_t(x2 > 720 ? 720 : x2), 265, kRed);
    int x = 360 - 12 * len;
    x -= ((x % 4) + 4) % 4;
    show_str48(uint16_t(x < 0 ? 0 : x), 215, kWhite, kBlack, text);
}

// The valid records of one list file appended to the scratch area (at most
// kSingerCopyMax in all); the count held afterwards.
int read_list(const char* path, char* scratch, int held) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        fprintf(stderr, "Can't open %s ...\n", path);
        return held;
    }
    if (fseek(f, 0, SEEK_END) != 0) {
        fprintf(stderr, "Error while seeking singer list\n");
        fclose(f);
        return held;
    }
    // lseek moves the descriptor itself to the start, because ListLines is given fileno(f) and not
    // the stdio stream.
    if (ftell(f) < 0 || fseek(f, 0, SEEK_SET) != 0 || lseek(fileno(f), 0, SEEK_SET) != 0) {
        fprintf(stderr, "Can't get singer count\n");
        fclose(f);
        return held;
    }
    {
        ListLines lines(fileno(f), kSingerRecordLen, valid_record, false);
        while (held < kSingerCopyMax) {
            const char* r = lines.next();
            if (!r) break;
            memcpy(scratch + size_t(held) * kSingerSlot, r, kSingerRecordLen);
            lines.kept();
            ++held;
        }
    }
    fclose(f);
    Box_sync();
    return held;
}

// Records from..held of the scratch area join the copy: a code or a name the
// copy (or an earlier new record) already holds drops the record; codes are
// weeded before names, as the file's own order of checks has it.
void merge(const char* scratch, int from, int held, std::unordered_set<uint32_t>& codes,
           std::unordered_set<std::string>& names) {
    // Say the copy holds 1001 Ann and the file brings 1001 Bob, 1002 Ann and 1003 Cy. The first
    // pass drops Bob by code, the second drops 1002 by name, and only 1003 joins. Code 1002 stays
    // in the set, so a later file cannot bring it either.
    std::vector<int> fresh;
    for (int i = from; i < held; ++i) {
        const char* r = scratch + size_t(i) * kSingerSlot;
        if (codes.insert(code_of(r)).second) fresh.push_back(i);
    }
    for (int i : fresh) {
        const char* r = scratch + size_t(i) * kSingerSlot;
        // A record whose name starts with NUL skips the name check, so several of them can join.
        if (r[4] != 0 && !names.insert(name_of(r)).second) continue;
        if (g_TotalSinger >= kSingerCopyMax) break;
        memcpy(TVSetup_SingerArray[g_TotalSinger], r, kSingerRecordLen);
        g_TotalSinger = uint16_t(g_TotalSinger + 1);
    }
}

// The lowest free number of a prefix, or 0 when 001..998 are taken.
int free_number(char prefix) {
    // One entry for each number 000 to 999; 000 and 999 can be marked but are not handed out.
    std::vector<char> used(1000, 0);
    for (int i = 0; i < g_TotalSinger; ++i) {
        const char* r = TVSetup_SingerArray[i];
        if (r[0] != prefix || !is_digit(r[1]) || !is_digit(r[2]) || !is_digit(r[3])) continue;
        used[size_t((r[1] - '0') * 100 + (r[2] - '0') * 10 + (r[3] - '0'))] = 1;
    }
    for (int n = 1; n <= 998; ++n)
        if (!used[size_t(n)]) return n;
    return 0;
}

char initial_of(const char* name, char category) {
    const uint8_t first = uint8_t(name[0]), second = uint8_t(name[1]);
    // A single-byte first character is returned as it is, with no change of case.
    if (first < 127) return char(first);
    if ((first & 0x80) && category < '5') {
        // GB2312 position from the first level-1 character: lead and trail
        // both in their ranges, as the table is laid out.
        const int code = first << 8 | second;
        if (code >= 0xB0A1 && code <= 0xF7FE && second >= 0xA1 && second <= 0xFE) {
            // Rows are 94 entries long: B0A1 gives 176 * 94 + 161 - 16703 = 2, and B1A1 gives 96.
            // A result of 0 or below ends in 'A'.
            const int v = Analysis_Find_Index(first * 94 + second - 16703);
            if (v > 0) return char(toupper(v));
        }
    }
    return 'A';
}

int find_name(const char* name10, int c) {
    // c 0 searches every category; the first match in array order wins.
    for (int i = 0; i < g_TotalSinger; ++i)
        if (memcmp(TVSetup_SingerArray[i] + 4, name10, 10) == 0 && (c == 0 || Singer_In_Category(TVSetup_SingerArray[i][0], c)))
            return i;
    return -1;
}

// The whole of a box file, false when it cannot be read.
bool read_whole(const char* path, std::string& out) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    out.clear();
    char buf[8192];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    // fread returns 0 on an error as well as at the end, so ferror decides whether out holds the
    // whole file.
    const bool ok = !ferror(f);
    fclose(f);
    return ok;
}

}  // namespace

bool Singer_In_Category(char code, int c) {
    switch (c) {
        case 1: return code == '1' || code == 'r';
        case 2: return code == '2' || code == 's';
        case 3: return code == '3' || code == '5' || code == 't' || code == 'v';
        case 4: return code == '4' || code == '6' || code == 'u' || code == 'w';
        case 5: return code == '7' || code == 'x';
        case 6: return code == '8' || code == 'y';
        case 7: return code == '9' || code == 'z';
        default: return false;
    }
}

void TVSetupReadSingerTxt() {
    ReadSongTxtFlag = 1;
    g_singer_change = 1;
    loading_message();
    Singer_Copy_Load();
}

void Singer_Copy_Load() {
    Get_MountCount(0);
    g_TotalSinger = 0;
    void* records = nullptr;
    void* codes_scratch = nullptr;
    if (NEXUS_Memory_Allocate(kScratchRecords, nullptr, &records) != 0 || !records) {
        BDBG_P_AssertFailed("singer scratch", __FILE__, __LINE__);
        return;
    }
    if (NEXUS_Memory_Allocate(kScratchCodes, nullptr, &codes_scratch) != 0 || !codes_scratch) {
        BDBG_P_AssertFailed("singer code scratch", __FILE__, __LINE__);
        NEXUS_Memory_Free(records);
        return;
    }
    char* scratch = static_cast<char*>(records);
    std::unordered_set<uint32_t> codes;
    std::unordered_set<std::string> names;
    codes.reserve(2 * kSingerCopyMax);
    names.reserve(2 * kSingerCopyMax);
    // The main list goes first, so its record wins when another disk repeats a code or a name.
    const int held = read_list(kMainList, scratch, 0);
    merge(scratch, 0, held, codes, names);
    const int disks = g_MountCount;
    for (int n = 2; n <= disks && g_TotalSinger < kSingerCopyMax; ++n) {
        char path[64];
        snprintf(path, sizeof path, "/mnt/net%d/vod_tarn/singer_kx20.txt", n);
        // The scratch area starts again for each file; the copy bounds the total.
        const int more = read_list(path, scratch, 0);
        merge(scratch, 0, more, codes, names);
    }
    NEXUS_Memory_Free(codes_scratch);
    NEXUS_Memory_Free(records);
}

int Singer_Copy_Insert(int c, const char* name) {
    if (c < 1 || c > kSingerCategories || g_TotalSinger >= kSingerCopyMax) return -1;
    const int old = g_TotalSinger, k = kInsertKey[c - 1];
    int j = 0, e = old;
    // Finds e, the first record with a key above k, and counts in j those with the key itself as
    // digit or letter (5 is '5' or 'v'). This relies on the array being ordered by key: with first
    // characters 1, 1, 2, 7 and k 2, j is 1 and e is 3.
    for (int i = 0; i < old; ++i) {
        const char ch = TVSetup_SingerArray[i][0];
        if (ch == k + '0' || ch == k + 113) {
            ++j;
            continue;
        }
        if (is_digit(ch) && ch - '0' < k) continue;
        if (letter_code(ch) && ch - 113 < k) continue;
        e = i;
        break;
    }
    // A closing record numbered 999 stays last: the new one goes in front of it while the group
    // has fewer than 998.
    if (e > 0 && memcmp(TVSetup_SingerArray[e - 1] + 1, "999", 3) == 0 && j < 998)
        --e;
    else if (j >= 999)
        return -1;
    char prefix = kCodePrefix[c - 1];
    int number = free_number(prefix);
    if (number == 0) {
        // Numbers 001 to 998 of the digit are used up, so the letter 65 above it is tried: '1'
        // becomes 'r'.
        prefix = char(prefix + 65);
        number = free_number(prefix);
        if (number == 0) return -1;
    }
    // Opens slot e by moving the tail up one; the check for a full copy at the top guarantees the
    // room.
    memmove(TVSetup_SingerArray[e + 1], TVSetup_SingerArray[e], size_t(old - e) * kSingerSlot);
    char* r = TVSetup_SingerArray[e];
    memset(r, 0, kSingerSlot);
    char digits[4];
    snprintf(digits, sizeof digits, "%03d", number);
    r[0] = prefix;
    memcpy(r + 1, digits, 3);
    bool ended = false;
    for (int i = 0; i < 10; ++i) {
        // After a NUL the rest is blanks and name is not read any further, so short strings and
        // ten bytes without a NUL both work.
        if (!ended && !name[i]) ended = true;
        r[4 + i] = ended ? ' ' : name[i];
    }
    r[14] = initial_of(r + 4, prefix);
    r[15] = '\r';
    r[16] = '\n';
    g_TotalSinger = uint16_t(old + 1);
    return e;
}

bool Singer_Copy_Rename(const char* old10, const char* new10) {
    const int i = find_name(old10, 0);
    if (i < 0) {
        printf("fail find singer !!\n");
        return false;
    }
    memcpy(TVSetup_SingerArray[i] + 4, new10, 10);
    printf("find singer ok!!\n");
    return true;
}

bool Singer_Copy_Remove(const char* name10, int c) {
    const int i = find_name(name10, c);
    if (i < 0) return false;
    // Closes the gap so the order holds; for the last record the size is 0 and nothing moves.
    memmove(TVSetup_SingerArray[i], TVSetup_SingerArray[i + 1], size_t(g_TotalSinger - i - 1) * kSingerSlot);
    g_TotalSinger = uint16_t(g_TotalSinger - 1);
    return true;
}

bool Singer_Copy_Exchange(const char* a10, const char* b10, int c) {
    const int a = find_name(a10, c), b = find_name(b10, c);
    if (a < 0 || b < 0 || a == b) return false;
    char t[kSingerSlot];
    memcpy(t, TVSetup_SingerArray[a], kSingerSlot);
    memcpy(TVSetup_SingerArray[a], TVSetup_SingerArray[b], kSingerSlot);
    memcpy(TVSetup_SingerArray[b], t, kSingerSlot);
    return true;
}

int Singer_Copy_Write() {
    std::string out;
    out.reserve(size_t(g_TotalSinger) * kSingerRecordLen);
    // The four spare bytes of a slot stay behind, so three records make 51 bytes.
    for (int i = 0; i < g_TotalSinger; ++i) out.append(TVSetup_SingerArray[i], kSingerRecordLen);
    if (Write_File_Atomic(kMainList, out.data(), out.size()) != 0) {
        fprintf(stderr, "can't write %s\n", kMainList);
        return -1;
    }
    Box_sync();
    return 0;
}

int Singer_Copy_Backup() {
    std::string list;
    // Copies the file and not the array, so unsaved edits are not in the backup.
    if (!read_whole(kMainList, list) || Write_File_Atomic(kBackup, list.data(), list.size()) != 0) {
        fprintf(stderr, "can't write %s\n", kBackup);
        return -1;
    }
    Box_sync();
    return 0;
}

int Singer_Copy_Restore() {
    std::string backup, current;
    if (!Box_Exists(kBackup) || !read_whole(kBackup, backup)) {
        printf("Can't find %s \n", kBackup);
        return -1;
    }
    // The present list is kept first, and if that copy cannot be written the main list is left
    // alone. A main list that cannot be read does not stop the restore.
    if (read_whole(kMainList, current) && Write_File_Atomic(kReplaced, current.data(), current.size()) != 0) {
        perror("rename");
        return -1;
    }
    if (Write_File_Atomic(kMainList, backup.data(), backup.size()) != 0) {
        fprintf(stderr, "can't write %s\n", kMainList);
        return -1;
    }
    Box_sync();
    return 0;
}

int Find_SongExist(const char* number) {
    const int i = search_song_by_no(g_SongData, g_TotalSong, number);
    if (i < 0) return 0;
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&g_SongData[i]);
    const uint8_t v = rec[63];
    // A blank volume byte becomes 255 and 'e' becomes 32; other values are taken as they are.
    TVSetup_PrivateVolume = v == ' ' ? 255 : v == 'e' ? 32 : v;
    memcpy(g_Setup_SongData, rec, sizeof g_Setup_SongData);
    return 1;
}
