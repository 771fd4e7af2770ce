// The singer catalogue: the singers of singer_kx20.txt that have songs, in
// the file's order, then the singers named only in songs, with generated codes
// and every singer's spelling taken from its songs.
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/record_sort.h"
#include "core/kx20.h"
#include "nexus_memory.h"
#include "tv/tv.h"

uint16_t g_TotalSinger;

namespace {

const char kSingerFile[] = "/mnt/vod_tarn/singer_kx20.txt";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool empty_name(const char* name) {
    if (name[0] == 0) return true;
    for (int i = 0; i < 10; ++i)
        if (name[i] != ' ') return false;
    return true;
}

bool valid_code(const char* code) {
    return (is_digit(code[0]) || (code[0] >= 'r' && code[0] <= 'z')) && is_digit(code[1]) && is_digit(code[2]) &&
           is_digit(code[3]);
}

int compare_names(const char* a, const char* b) { return memcmp(a, b, 10); }

// The four code bytes as one number in their byte order.
uint32_t code_key(const char* code) {
    return uint32_t(uint8_t(code[0])) << 24 | uint32_t(uint8_t(code[1])) << 16 | uint32_t(uint8_t(code[2])) << 8 |
           uint8_t(code[3]);
}

// Category character of a singer added from a song, and its counter slot.
char added_category(const SongData& s, int& slot) {
    if (s.singer_category >= '1' && s.singer_category <= '9') {
        slot = s.singer_category - '1';
        return s.singer_category;
    }
    if (s.singer_kind == 'M') {
        slot = 9;
        return ':';
    }
    if (s.singer_kind == 'F') {
        slot = 10;
        return '<';
    }
    slot = 11;
    return '>';
}

// Characters 1-3 are 0x40 or 0x60 by bits 15, 10 and 5 of the counter: never
// digits, so never the code of a file singer.
void make_code(char* code, char category, unsigned n) {
    code[0] = category;
    code[1] = char(0x40 + ((n >> 10) & 0x20));
    code[2] = char(0x40 + ((n >> 5) & 0x20));
    code[3] = char(0x40 + (n & 0x20));
}

bool gbk_in(const char* field, int width) {
    for (int i = 0; i < width; ++i)
        if (uint8_t(field[i]) >= 0x80) return true;
    return false;
}

// One singer of each name stays; the rest sorted by name.
int drop_repeated_names(SingerData* s, int count) {
    Sort_Singers_By_Name(s, count);
    for (;;) {
        int cleared = 0;
        for (int i = 0; i + 1 < count; ++i) {
            if (compare_names(s[i].name, s[i + 1].name) == 0) {
                memset(s[i].name, 0, sizeof s[i].name);
                ++cleared;
            }
        }
        if (cleared == 0) return count;
        Sort_Singers_By_Name(s, count, true);  // cleared names last
        count -= cleared;
        Sort_Singers_By_Name(s, count);
    }
}

bool in_catalogue_order() {
    for (int i = 1; i < g_TotalSong; ++i)
        if (cmp_song(&g_SongData[i - 1], &g_SongData[i]) > 0) return false;
    return true;
}

// Songs grouped by singer name against the singers sorted by name; the songs
// are visited through an index ordered by singer, so the catalogue itself keeps
// its order. Returns the number of singers added behind the loaded ones, or -1
// without scratch memory.
int match_songs(SingerData* singers, int loaded) {
    uint32_t* order = nullptr;
    if (g_TotalSong > 0) {
        void* p = nullptr;
        NEXUS_Memory_Allocate(size_t(g_TotalSong) * sizeof(uint32_t), nullptr, &p);
        if (!p || Index_Songs_By_Singer(g_SongData, g_TotalSong, static_cast<uint32_t*>(p)) != 0) {
            BDBG_P_AssertFailed("song order", __FILE__, __LINE__);
            NEXUS_Memory_Free(p);
            return -1;
        }
        order = static_cast<uint32_t*>(p);
    }
    unsigned counters[12] = {0};
    int added = 0;
    int j = 0;
    for (int g = 0; g < g_TotalSong;) {
        const SongData& first = g_SongData[order[g]];
        int end = g + 1;
        while (end < g_TotalSong && compare_names(g_SongData[order[end]].singer, first.singer) == 0) ++end;

        while (j < loaded && compare_names(singers[j].name, first.singer) < 0) singers[j++].name[0] = 0;
        if (j < loaded && compare_names(singers[j].name, first.singer) == 0) {
            memcpy(singers[j].spelling, first.singer_spelling, 5);
            ++j;
        } else if (loaded + added < MAX_SINGERS && !(first.language == '6' && gbk_in(first.singer, 10))) {
            SingerData& n = singers[loaded + added];
            int slot;
            char category = added_category(first, slot);
            make_code(n.code, category, counters[slot]++);
            memcpy(n.name, first.singer, 10);
            memcpy(n.spelling, first.singer_spelling, 5);
            memcpy(n.crlf, "\r\n", 2);
            ++added;
        }
        g = end;
    }
    while (j < loaded) singers[j++].name[0] = 0;
    NEXUS_Memory_Free(order);
    // A catalogue changed behind the loader's back (songs appended) is put
    // back into catalogue order here.
    if (!in_catalogue_order()) Sort_Songs_Catalogue(g_SongData, g_TotalSong);
    return added;
}

}  // namespace

int Open_Singer() {
    Get_MountCount(0);
    FILE* f = Fopen_Regular_File(kSingerFile);
    if (!f) {
        KX20_LOG(2, "Can't open %s", kSingerFile);
        // The songs may have moved since the last load: the index follows them.
        Get_SongStrokeData();
        return 0;
    }
    if (fseek(f, 0, SEEK_END) != 0) {
        KX20_LOG(2, "Error while seeking %s", kSingerFile);
        fclose(f);
        Get_SongStrokeData();
        return 0;
    }
    long length = ftell(f);
    if (length < 0 || fseek(f, 0, SEEK_SET) != 0 || lseek(fileno(f), 0, SEEK_SET) != 0) {
        KX20_LOG(2, "Can't get singer count %s", kSingerFile);
        fclose(f);
        Get_SongStrokeData();
        return 0;
    }
    void* scratch_memory = nullptr;
    NEXUS_Memory_Allocate(size_t(SINGER_FILE_MAX) * sizeof(SingerData), nullptr, &scratch_memory);
    if (!scratch_memory || !g_SingerData) {
        BDBG_P_AssertFailed("singer scratch", __FILE__, __LINE__);
        NEXUS_Memory_Free(scratch_memory);
        fclose(f);
        Get_SongStrokeData();
        return 0;
    }
    SingerData* scratch = static_cast<SingerData*>(scratch_memory);
    SingerData* s = g_SingerData;

    // The file's lines.
    g_TotalSinger = 0;
    int count = 0;
    {
        ListLines lines(fileno(f), SINGER_TXT_LEN);
        while (count < SINGER_FILE_MAX) {
            const char* line = lines.next();
            if (!line) break;
            SingerData& r = s[count];
            memcpy(&r, line, SINGER_TXT_LEN);
            if (memcmp(r.code + 1, "999", 3) == 0 && empty_name(r.name)) continue;
            if (!valid_code(r.code)) continue;
            lines.kept();
            string_to_upper(r.name, 10);
            memcpy(r.crlf, "\r\n", 2);
            ++count;
        }
    }
    KX20_LOG(3, "g_TotalSinger = %d", count);

    // The codes in file order.
    for (int i = 0; i < count; ++i) memcpy(scratch[i].code, s[i].code, 4);
    const int file_count = count;

    count = drop_repeated_names(s, count);
    fclose(f);
    Box_sync();

    const int added = match_songs(s, count);
    if (added < 0) {
        NEXUS_Memory_Free(scratch_memory);
        Get_SongStrokeData();
        return 0;
    }

    // The loaded singers that have songs, ordered by code.
    int kept = 0;
    for (int i = 0; i < count; ++i)
        if (s[i].name[0] != 0) s[kept++] = s[i];
    Sort_Singers_By_Code(s, kept);

    // File order back, each record taken once. A code repeated in the
    // file finds the records of that code in turn, so none of them is lost.
    std::vector<uint32_t> codes(static_cast<size_t>(kept));
    for (int i = 0; i < kept; ++i) codes[size_t(i)] = code_key(s[i].code);
    int restored = 0;
    for (int i = 0; i < file_count; ++i) {
        const uint32_t want = code_key(scratch[i].code);
        size_t at = size_t(std::lower_bound(codes.begin(), codes.end(), want) - codes.begin());
        for (; at < codes.size() && codes[at] == want; ++at) {
            if (s[at].name[0] == 0) continue;
            scratch[restored++] = s[at];
            s[at].name[0] = 0;
            break;
        }
    }
    memcpy(s, scratch, size_t(restored) * sizeof(SingerData));
    memmove(s + restored, s + count, size_t(added) * sizeof(SingerData));
    g_TotalSinger = uint16_t(restored + added);

    // The pad copy, 15 bytes of each record and CR LF.
    const int total = g_TotalSinger;
    std::vector<char> pad(size_t(total) * SINGER_TXT_LEN);
    for (int i = 0; i < total; ++i) {
        memcpy(&pad[size_t(i) * SINGER_TXT_LEN], &s[i], 15);
        memcpy(&pad[size_t(i) * SINGER_TXT_LEN + 15], "\r\n", 2);
    }
    write_file("/mnt/vod_tarn/pad_singer_kx20.txt", pad.data(), int(pad.size()));
    NEXUS_Memory_Free(scratch_memory);
    KX20_LOG(3, "g_TotalSinger = %d", total);
    Get_SongStrokeData();

    if (g_Marquee_Flag == 4) {
        int l = LoadAllSingerMsg[0] ? int(strlen(LoadAllSingerMsg[0])) : 0;
        QVBox(uint16_t(310 - 12 * l), 215, uint16_t(130 + 24 * l), 265, 0);
    }
    return 0;
}
