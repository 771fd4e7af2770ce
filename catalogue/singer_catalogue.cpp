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

// A "999" line with an empty name is read and skipped, not a broken record.
bool skipped_line(const char* record) { return memcmp(record + 1, "999", 3) == 0 && empty_name(record + 4); }

// A record of the file as the loader reads it: 17 bytes, whatever the three
// last hold.
bool singer_record(const char* record) { return skipped_line(record) || valid_code(record); }

int compare_names(const char* a, const char* b) { return memcmp(a, b, 10); }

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

bool in_catalogue_order() {
    for (int i = 1; i < g_TotalSong; ++i)
        if (cmp_song(&g_SongData[i - 1], &g_SongData[i]) > 0) return false;
    return true;
}

// Open addressing over 10-byte names: slots hold an entry number + 1.
class NameTable {
  public:
    explicit NameTable(size_t entries) {
        size_t n = 16;
        while (n < 2 * entries) n <<= 1;
        slots_.assign(n, 0);
    }
    // The slot of name: holding the entry of that name (name_of(entry) equal),
    // or free (0) where it would go.
    template <typename NameOf>
    uint32_t& slot(const char* name, NameOf name_of) {
        uint64_t a;
        uint16_t b;
        memcpy(&a, name, 8);
        memcpy(&b, name + 8, 2);
        uint64_t h = (a ^ (uint64_t(b) << 48 | uint64_t(b))) * 0x9E3779B97F4A7C15ull;
        size_t at = size_t(h >> 40) & (slots_.size() - 1);
        while (slots_[at] != 0 && !same_name(name_of(slots_[at] - 1), a, b)) at = (at + 1) & (slots_.size() - 1);
        return slots_[at];
    }

  private:
    static bool same_name(const char* name, uint64_t a, uint16_t b) {
        uint64_t x;
        uint16_t y;
        memcpy(&x, name, 8);
        memcpy(&y, name + 8, 2);
        return x == a && y == b;
    }
    std::vector<uint32_t> slots_;
};

// A singer named only in songs: its name, and its first song in catalogue order.
struct Added {
    const char* name;
    int song;
    bool kept;  // false: the first song is a language-6 song with GBK in the name
};

}  // namespace

int Open_Singer() {
    Get_MountCount(0);
    FILE* f = Fopen_Regular_File(kSingerFile);
    if (!f) {
        KX20_LOG(2, "Can't open %s", kSingerFile);
        Get_SingerStrokeData();
        return 0;
    }
    if (fseek(f, 0, SEEK_END) != 0) {
        KX20_LOG(2, "Error while seeking %s", kSingerFile);
        fclose(f);
        Get_SingerStrokeData();
        return 0;
    }
    long length = ftell(f);
    if (length < 0 || fseek(f, 0, SEEK_SET) != 0 || lseek(fileno(f), 0, SEEK_SET) != 0) {
        KX20_LOG(2, "Can't get singer count %s", kSingerFile);
        fclose(f);
        Get_SingerStrokeData();
        return 0;
    }
    if (!g_SingerData) {
        BDBG_P_AssertFailed("g_SingerData", __FILE__, __LINE__);
        fclose(f);
        return 0;
    }
    SingerData* s = g_SingerData;

    // The file's lines.
    g_TotalSinger = 0;
    int count = 0;
    {
        ListLines lines(fileno(f), SINGER_TXT_LEN, singer_record, false);
        while (count < SINGER_FILE_MAX) {
            const char* line = lines.next();
            if (!line) break;
            if (skipped_line(line)) continue;
            SingerData& r = s[count];
            memcpy(&r, line, SINGER_TXT_LEN);
            lines.kept();
            string_to_upper(r.name, 10);
            memcpy(r.crlf, "\r\n", 2);
            ++count;
        }
    }
    KX20_LOG(3, "g_TotalSinger = %d", count);
    fclose(f);
    Box_sync();

    // One singer of each name: the last line of a name stays, in file order.
    std::vector<char> alive(size_t(count), 1);
    NameTable file_names{size_t(count)};
    auto file_name = [&](uint32_t e) { return s[e].name; };
    int distinct = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t& slot = file_names.slot(s[i].name, file_name);
        if (slot != 0) alive[slot - 1] = 0;
        else ++distinct;
        slot = uint32_t(i) + 1;
    }

    // Each song's singer: a file singer takes the spelling of its first song
    // in catalogue order; a name not in the file is added once.
    std::vector<char> has_song(size_t(count), 0);
    std::vector<Added> added;
    NameTable added_names{size_t(g_TotalSong)};
    auto added_name = [&](uint32_t e) { return added[e].name; };
    for (int i = 0; i < g_TotalSong; ++i) {
        const SongData& song = g_SongData[i];
        uint32_t& file_slot = file_names.slot(song.singer, file_name);
        if (file_slot != 0) {
            const uint32_t e = file_slot - 1;
            if (!has_song[e]) {
                has_song[e] = 1;
                memcpy(s[e].spelling, song.singer_spelling, 5);
            }
            continue;
        }
        uint32_t& slot = added_names.slot(song.singer, added_name);
        if (slot != 0) continue;
        added.push_back({song.singer, i, !(song.language == '6' && gbk_in(song.singer, 10))});
        slot = uint32_t(added.size());
    }
    // A catalogue changed behind the loader's back (songs appended) is put
    // back into catalogue order here.
    const bool resorted = !in_catalogue_order();
    if (resorted) Sort_Songs_Catalogue(g_SongData, g_TotalSong);

    // The added singers in name order, while the table has room beside the
    // singers of the file; codes counted per category in that order.
    std::vector<uint32_t> order;
    for (uint32_t k = 0; k < added.size(); ++k)
        if (added[k].kept) order.push_back(k);
    std::sort(order.begin(), order.end(),
              [&](uint32_t a, uint32_t b) { return compare_names(added[a].name, added[b].name) < 0; });
    const size_t room = MAX_SINGERS > distinct ? size_t(MAX_SINGERS - distinct) : 0;
    if (order.size() > room) order.resize(room);
    std::vector<SingerData> extra(order.size());
    unsigned counters[12] = {0};
    for (size_t k = 0; k < order.size(); ++k) {
        const SongData& first = g_SongData[added[order[k]].song];
        SingerData& n = extra[k];
        int slot;
        char category = added_category(first, slot);
        make_code(n.code, category, counters[slot]++);
        memcpy(n.name, first.singer, 10);
        memcpy(n.spelling, first.singer_spelling, 5);
        memcpy(n.crlf, "\r\n", 2);
    }

    // The file's singers that have songs, in file order, then the added ones.
    int total = 0;
    for (int i = 0; i < count; ++i)
        if (alive[size_t(i)] && has_song[size_t(i)]) s[total++] = s[i];
    if (!extra.empty()) memcpy(s + total, extra.data(), extra.size() * sizeof(SingerData));
    total += int(extra.size());
    g_TotalSinger = uint16_t(total);

    // The pad copy, 15 bytes of each record and CR LF.
    std::vector<char> pad(size_t(total) * SINGER_TXT_LEN);
    for (int i = 0; i < total; ++i) {
        memcpy(&pad[size_t(i) * SINGER_TXT_LEN], &s[i], 15);
        memcpy(&pad[size_t(i) * SINGER_TXT_LEN + 15], "\r\n", 2);
    }
    Write_Derived_File("/mnt/vod_tarn/pad_singer_kx20.txt", pad.data(), pad.size());
    KX20_LOG(3, "g_TotalSinger = %d", total);
    // The song part of the index was built by the song load, unless the songs
    // had to be put back in order here.
    if (resorted) Get_SongStrokeData();
    else Get_SingerStrokeData();

    if (g_Marquee_Flag == 4) {
        int l = LoadAllSingerMsg[0] ? int(strlen(LoadAllSingerMsg[0])) : 0;
        QVBox(uint16_t(310 - 12 * l), 215, uint16_t(130 + 24 * l), 265, 0);
    }
    return 0;
}
