// The list files of play counts, public play and favourites, and the record
// edits, on arbitrary bytes: every reader stays within its limits, keeps only
// valid entries, and what it writes back is well formed and stable. The first
// byte picks the reader (0 counts, 1 public play, 2 favourites, 3 record
// edits, 4 the rebuild of the counts from a play log); the rest are the
// file's bytes.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

// Ends the run with abort on a failed check, so the fuzzer keeps the input that caused it; unlike
// assert, it still works in a build with NDEBUG.
void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "lists_fuzz: %s\n", what);
        abort();
    }
}

// Static storage, because g_SongData keeps pointing here for the whole run; edits also takes its
// record to append from this array.
SongData g_songs[4];

void set_up() {
    boxtest::UseMemoryRoot("lists-fuzz");
    // mkdir makes no parent folders, so /mnt/vod_tarn has to exist once UseMemoryRoot has
    // returned.
    check(mkdir(Box_Path("/mnt/vod_tarn/collection").c_str(), 0755) == 0, "no collection folder");
    // The same nine digits are spelled out in the file names used by remove_all_lists, rebuild and
    // public_play, so they have to change together.
    strcpy(SN, "123456789");
    // A catalogue of four songs, two of them with numbers a corpus file uses.
    const char* numbers[] = {"00012345", "12345678", "00000000", "99999999"};
    for (int i = 0; i < 4; ++i) {
        // Blanks fill every field not set below. The number takes exactly eight digits and no NUL,
        // so it has to be read by length.
        memset(&g_songs[i], ' ', sizeof g_songs[i]);
        memcpy(g_songs[i].number, numbers[i], 8);
        g_songs[i].language = char('1' + i);
        g_songs[i].song_type = i % 2 ? '1' : '0';
        g_songs[i].crlf[0] = '\r';
        g_songs[i].crlf[1] = '\n';
    }
    // Entries in the public-play list are later looked up in these same four songs, so random
    // digits rarely survive as an entry.
    g_SongData = g_songs;
    g_TotalSong = 4;
}

// Gives the path as the box knows it. The helpers here pass it through Box_Path, while edits hands
// it unmapped to the record functions.
std::string vod(const std::string& name) { return "/mnt/vod_tarn/" + name; }
// Truncates, so nothing of a longer earlier file remains, and the stream closes on return, so the
// reader called next sees all the bytes.
void put(const std::string& name, const uint8_t* data, size_t size) {
    std::ofstream out(Box_Path(vod(name)), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
// A file that does not exist reads as an empty string. The checks on a multiple of a record size
// therefore accept a missing file, but the check for 1002 bytes does not.
std::string read(const std::string& name) {
    std::ifstream in(Box_Path(vod(name)), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
// Files outlast one input, so these are cleared before each reader runs; otherwise a result could
// depend on the input before it. Names that are absent just make unlink fail, which is ignored.
void remove_all_lists() {
    for (const char* n : {"totaltop_8.txt", "totaltop.txt", "song123456789_8.txt", "999999.txt", "999999123456789.txt",
                          "99999.txt", "public123456789_8.dat", "public_8.dat", "public.dat", "collection/love1.txt",
                          "collection/love1_8.txt", "list.txt"})
        unlink(Box_Path(vod(n)).c_str());
}
// Looks at exactly n bytes and needs no terminator, so it also works on raw input.
bool digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

void counts(const uint8_t* data, size_t size) {
    std::vector<TopRecord> r(SONG_IN_TOTALTOP_MAXIMUM);
    put("totaltop_8.txt", data, size);
    int n = Open_TotalTop(r.data());
    // A record takes 19 bytes, so a 40-byte file can give at most 2.
    check(n >= 0 && n <= SONG_IN_TOTALTOP_MAXIMUM && size_t(n) * 19 <= size, "counts out of range");
    // Each number is searched for only among the i records before it, so a hit means a duplicate
    // was kept.
    for (int i = 0; i < n; ++i)
        check(digits(r[size_t(i)].number, 8) && Search_no(r[size_t(i)].number, r.data(), i) < 0, "bad count record kept");

    unlink(Box_Path(vod("totaltop_8.txt")).c_str());
    put("totaltop.txt", data, size);
    n = read_total_top_5(r.data());
    // The same bytes now serve as the older file with 16-byte records; 40 bytes again allow at
    // most 2. Its numbers must come out as eight digits starting with 000, such as 00012345.
    check(n >= 0 && n <= SONG_IN_TOTALTOP_MAXIMUM && size_t(n) * 16 <= size, "old counts out of range");
    for (int i = 0; i < n; ++i)
        check(memcmp(r[size_t(i)].number, "000", 3) == 0 && digits(r[size_t(i)].number, 8), "bad old record kept");
}

// The bytes as old counts and as the play log folded into them.
void rebuild(const uint8_t* data, size_t size) {
    put("totaltop.txt", data, size);
    put("song123456789_8.txt", data, size);
    Read_TopData(1);
    std::string total = read("totaltop_8.txt");
    check(total.size() % 19 == 0 && total.size() <= 19 * SONG_IN_TOTALTOP_MAXIMUM, "counts file malformed");
    // Starts at the second record and compares neighbours, so a file of no or one record has
    // nothing to compare. Equal neighbours are allowed.
    for (size_t at = 19; at < total.size(); at += 19)
        check(cmp_top(total.data() + at - 19, total.data() + at) <= 0, "counts file out of order");
    bool counted = false;
    // Steps through the log in whole groups of 8 bytes and stops at the first one that is all
    // digits. Only then must the log be gone; without a valid number nothing is asked of it.
    for (size_t at = 0; at + 8 <= size && !counted; at += 8) counted = digits(reinterpret_cast<const char*>(data) + at, 8);
    if (counted)
        check(access(Box_Path(vod("song123456789_8.txt")).c_str(), F_OK) != 0, "play log left after a rebuild");
    // The list at index 5 is left unchecked. The one at index 6 may hold 1000 records of 68 bytes,
    // the others 200, which is 13600 bytes.
    for (int i = 0; i < 8; ++i) {
        if (i == 5) continue;
        std::string list = read(top_string_8[i]);
        check(list.size() % 68 == 0 && list.size() <= 68u * (i == 6 ? 1000 : 200), "top list malformed");
    }
}

void public_play(const uint8_t* data, size_t size) {
    put("999999.txt", data, size);
    Open_99999();
    check(F9_Count >= 0 && F9_Count <= F9_MAXIMUM, "99999 list out of range");
    // strnlen stops after 9 bytes, so an entry lacking its NUL is reported without reading on into
    // the next.
    for (int i = 0; i < F9_Count; ++i) check(strnlen(F9_TXT[i], 9) <= 8, "99999 entry unterminated");

    unlink(Box_Path(vod("999999.txt")).c_str());
    put("99999.txt", data, size);
    Open_99999();
    // The entries read from the older file must have been written back at 10 bytes each, so 3
    // entries make 30 bytes.
    check(read("999999.txt").size() == size_t(F9_Count) * 10, "converted 99999 list malformed");

    for (const char* name : {"public123456789_8.dat", "public.dat"}) {
        put(name, data, size);
        Read_PublicSetting();
        check(Multi_PublicPlayFlag <= 1 && Multi_PublicPlayVolume >= 0 && Multi_PublicPlayVolume <= 100,
              "public-play flag or volume out of range");
        for (int i = 0; i < 100; ++i) {
            // Entries lie 10 bytes apart and the song number is the first 8. Eight zero bytes mean
            // an empty entry, whose flag must be 0; otherwise the flag must be 1 and the number
            // must be in the catalogue.
            const char* e = reinterpret_cast<const char*>(MultiPlayList + 10 * i);
            bool empty = memcmp(e, "\0\0\0\0\0\0\0\0", 8) == 0;
            check(empty ? Multi_PublicPlay_FindSong_Flag[i] == 0
                        : Multi_PublicPlay_FindSong_Flag[i] == 1 && search_song_by_no(g_songs, 4, e) >= 0,
                  "public-play entry kept without its song");
        }
        // The size is demanded only in the pass for public.dat. In the first pass this file is the
        // input itself and may have any length.
        check(read("public123456789_8.dat").size() == 1002 || std::string(name) == "public123456789_8.dat",
              "settings file not written from another source");
        // After the first pass this removes the file named by serial number, so the second starts
        // without it.
        unlink(Box_Path(vod(name)).c_str());
    }
}

void favourites(const uint8_t* data, size_t size) {
    // The two files share the input, the extra byte of an odd size going to the second: 7 bytes
    // become 3 and 4.
    put("collection/love1.txt", data, size / 2);
    put("collection/love1_8.txt", data + size / 2, size - size / 2);
    strcpy(g_Register_Number, "1");
    KX20_VGA_Make_Collection_List("1");
    check(g_collection_song_count >= 0 && g_collection_song_count <= COLLECTION_MAX, "favourites out of range");
    // After one save and load the files are stable.
    KX20_VGA_Collection_Save();
    KX20_VGA_Make_Collection_List("1");
    KX20_VGA_Collection_Save();
    // Taken after the second save, since the first still worked from arbitrary bytes. One more
    // load and save must reproduce both files exactly.
    std::string five = read("collection/love1.txt"), eight = read("collection/love1_8.txt");
    check(five.size() % 65 == 0 && eight.size() % 68 == 0, "favourites files malformed");
    KX20_VGA_Make_Collection_List("1");
    KX20_VGA_Collection_Save();
    check(read("collection/love1.txt") == five && read("collection/love1_8.txt") == eight, "favourites not stable");
}

void edits(const uint8_t* data, size_t size) {
    put("list.txt", data, size);
    std::string path = vod("list.txt");
    if (size >= 8) {
        char key[8];
        // The key is the file's own first 8 bytes, so any file with at least one whole record has
        // a match.
        memcpy(key, data, 8);
        size_t matches = 0;
        for (size_t at = 0; at + 68 <= size; at += 68) matches += memcmp(data + at, key, 8) == 0;
        song_txt_delete(path.c_str(), key, 68, 0, 8);
        std::string after = read("list.txt");
        if (matches) {
            // Only whole records remain: 150 bytes hold two records and a tail of 14, and deleting
            // one match leaves 68 bytes.
            check(after.size() == (size / 68 - matches) * 68, "delete left a wrong size");
            for (size_t at = 0; at + 68 <= after.size(); at += 68)
                check(memcmp(after.data() + at, key, 8) != 0, "delete left a match");
        } else {
            // Reached only with 8 to 67 bytes, as a first whole record always matches its own key.
            check(after.size() == size, "delete without a match changed the file");
        }
    }
    put("list.txt", data, size);
    song_txt_add(path.c_str(), &g_songs[1], 68);
    // A partial record at the end is replaced by the new one: 150 bytes become 136 + 68 = 204, and
    // an empty file becomes 68.
    check(read("list.txt").size() == size / 68 * 68 + 68, "add not at a record boundary");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    // The position in this array is the reader's number in the input, so reordering it changes
    // what saved corpus files exercise.
    void (*const readers[])(const uint8_t*, size_t) = {counts, public_play, favourites, edits, rebuild};
    remove_all_lists();
    readers[data[0] % 5](data + 1, size - 1);
    return 0;
}
