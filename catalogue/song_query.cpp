// The song query engine: every call picks the source array of the search type,
// scans it once in order with the category filter and the rule of the input
// kind, and leaves the index list, the pages and the predictive key masks.
// The masks are gathered in the same pass, so each record is read once.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/query_match.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "player/playlist.h"

int g_vga_navigation_flag = 2;
char g_VGA_Spare_Input[21];
char g_VGA_Bihua_Input[11];
char g_VGA_NSinger[11];
char g_VGA_Current_Language;
char g_VGA_Current_Songtype;
char g_VGA_Current_Dance;
char g_VGA_Current_Top;
int g_current_search_type;
int g_words_count;

SongData* g_SongBuffer;
int search_song_result[SEARCH_RESULT_MAX];
int VGA_SongListCount;
int VGA_SongTPage;
int VGA_Current_Page;
uint32_t g_spare_mask_bit;
uint32_t g_bihua_mask_bit;
uint32_t g_words_mask_bit;
uint32_t g_number_mask_bit;
uint32_t g_korea_mask_bit;
uint32_t g_tmp_mask_bit;
char g_VGA_Spare_Input_Bak[21];
char g_VGA_Bihua_Input_Bak[11];

void Query_Reset_Key_Masks() {
    g_spare_mask_bit = 0x3fffffff;
    g_bihua_mask_bit = 0x1f;
    g_words_mask_bit = 0x3ff;
    g_tmp_mask_bit = 0;
}

pthread_mutex_t g_query_result_muex = PTHREAD_MUTEX_INITIALIZER;
pthread_mutex_t cloud_local_muex = PTHREAD_MUTEX_INITIALIZER;

// 가 나 다 라 마 바 사 아 자 차 카 타 파 하
const uint8_t korea_word[15][2] = {{0xB0, 0xA1}, {0xB3, 0xAA}, {0xB4, 0xD9}, {0xB6, 0xF3}, {0xB8, 0xB6},
                                   {0xB9, 0xD9}, {0xBB, 0xE7}, {0xBE, 0xC6}, {0xC0, 0xDA}, {0xC2, 0xF7},
                                   {0xC4, 0xAB}, {0xC5, 0xB8}, {0xC6, 0xC4}, {0xC7, 0xCF}, {0, 0}};

namespace {

constexpr int kRecord = int(sizeof(SongData));
constexpr uint8_t kKorean = '6';

using query_match::same_bytes;
inline uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - ('a' - 'A')) : c; }

struct Field {
    int offset, width;
};
constexpr Field kName{10, 20}, kSinger{30, 10}, kSongInitials{50, 10}, kSingerInitials{41, 5};

// Category filter: up to two record bytes each within a set, or the singer field.
struct Filter {
    bool singer = false;
    // Few records pass (one song type): the scan skips the others before the
    // input rule, a branch that is nearly always taken.
    bool skip_first = false;
    int offset = 0, offset2 = 0;
    bool accept[256], accept2[256];
    uint8_t singer_name[10];

    Filter() {
        memset(accept, 1, sizeof accept);
        memset(accept2, 1, sizeof accept2);
    }
    void only(int at) {
        offset = at;
        memset(accept, 0, sizeof accept);
    }
    bool pass(const uint8_t* r) const {
        if (singer) return memcmp(r + kSinger.offset, singer_name, 10) == 0;
        return accept[r[offset]] & accept2[r[offset2]];
    }
};

// Input rules; each answers for record i at r.
struct AcceptAll {
    bool operator()(int, const uint8_t*) const { return true; }
};

template <bool kSkipKorean>
struct Prefix {
    const uint8_t* input;
    int offset, length;
    bool operator()(int, const uint8_t* r) const {
        if (kSkipKorean && r[9] == kKorean) return false;
        // Fields start at most at byte 50 and the input has 21 bytes: 8 are readable.
        if (length <= 8) return query_match::same_head8(r + offset, input, length);
        return same_bytes(r + offset, input, length);
    }
};

// Initials: the record side folded to lower case, the input as typed.
struct Folded {
    const uint8_t* input;
    int offset, length;
    bool operator()(int, const uint8_t* r) const {
        return query_match::same_folded(r + offset, input, length);
    }
};

struct Words {
    int words_count;
    bool operator()(int, const uint8_t* r) const {
        uint8_t c = r[46];
        if (words_count == 0) return true;
        if (words_count == '8') return c > '7';
        return c == words_count;
    }
};

// Stroke rows of the catalogue index; a record without a row never matches.
struct Rows {
    const uint8_t* index;
    int rows;
    const uint8_t* digits;
    int n;
    bool operator()(int i, const uint8_t*) const {
        if (i >= rows) return false;
        // The song part of a row has 10 bytes and the digits 11.
        if (n <= 8) return query_match::same_head8(index + size_t(i) * STROKE_ROW_LEN, digits, n);
        return same_bytes(index + size_t(i) * STROKE_ROW_LEN, digits, n);
    }
};

// Stroke classes of the leading double-byte characters of the field itself.
struct Glyphs {
    const uint8_t* digits;
    int m;
    int offset, chars;
    bool operator()(int, const uint8_t* r) const {
        if (m >= 1 && r[9] == kKorean) return false;
        if (m > chars) return false;
        for (int k = 0; k < m; ++k) {
            uint8_t lead = r[offset + 2 * k];
            if (lead < 0x80 || g_stroke[lead + 256 * r[offset + 2 * k + 1]] != digits[k]) return false;
        }
        return true;
    }
};

struct Korean {
    const uint8_t* input;
    int length, offset;
    bool operator()(int, const uint8_t* r) const {
        if (r[9] != kKorean) return false;
        return length == 0 || (r[offset] == input[0] && r[offset + 1] == input[1]);
    }
};

// The key mask of one call: which bit a listed record lights, and where it goes.
struct Mask {
    enum Kind { kNone, kLetters, kStrokes, kWords, kDigits, kKorea } kind = kNone;
    int offset = 0;
    uint32_t* target = nullptr;  // null: no mask changes
    bool copy_tmp = false;

    uint32_t bit(const uint8_t* r) const {
        switch (kind) {
            case kLetters:
                return query_match::letter_bit(r[offset]);
            case kStrokes: {
                uint8_t lead = r[offset];
                if (lead < 0x80) return 0;
                return query_match::stroke_bit(g_stroke[lead + 256 * r[offset + 1]]);
            }
            case kWords: {
                uint32_t d = uint32_t(r[46]) - '1';
                if (r[46] >= '1' && d > 7) d = 7;
                return 1u << (d & 31u);
            }
            case kDigits:
                return 1u << ((uint32_t(r[offset]) - '0') & 31u);
            case kKorea:
                for (int k = 0; k < KOREA_KEYS; ++k)
                    if (r[10] == korea_word[k][0] && r[11] == korea_word[k][1]) return 1u << k;
                return 0;
            case kNone:
                break;
        }
        return 0;
    }
};

template <bool kSkipFirst, class Rule>
int scan_records(const uint8_t* source, int count, const Filter& filter, const Rule& rule, const Mask& mask,
                 uint32_t& bits) {
    int n = 0;
    // The index is stored whether or not the record passes and the count moves
    // by the result: half the records of a category passing would otherwise
    // cost a mispredicted branch each.
    const bool masked = mask.kind != Mask::kNone;
    for (int i = 0; i < count; ++i) {
        const uint8_t* r = source + size_t(i) * kRecord;
        if constexpr (kSkipFirst)
            if (!filter.pass(r)) continue;
        const bool ok = (kSkipFirst || filter.pass(r)) & rule(i, r);
        search_song_result[n] = i;
        if (masked) bits |= mask.bit(r) & (0u - uint32_t(ok));
        n += ok;
    }
    // Only the entry after the list can hold a record that failed.
    if (n < count) search_song_result[n] = 0;
    return n;
}

template <class Rule>
int scan(const uint8_t* source, int count, const Filter& filter, const Rule& rule, const Mask& mask,
         uint32_t& bits) {
    if (filter.skip_first) return scan_records<true>(source, count, filter, rule, mask, bits);
    return scan_records<false>(source, count, filter, rule, mask, bits);
}

bool rebuilds(int type) {
    switch (type) {
        case 1: case 2: case 3: case 7: case 8: case 9: case 10: case 11: case 12:
        case 15: case 17: case 19: case 20: case 21:
            return true;
        default:
            return false;
    }
}
bool catalogue_type(int type) {
    return type == 1 || type == 2 || type == 3 || type == 7 || type == 8 || type == 9 || type == 15;
}
bool row_rule(int type) { return catalogue_type(type) && type != 2; }
bool characters_skip_korean(int type) {
    return type == 2 || type == 10 || type == 11 || type == 12 || type == 17 || type == 21;
}

// What one call compares: the fields chosen by the cloud search mode.
struct Plan {
    int type;
    int length;        // L, the typed bytes
    Field text;        // characters, strokes, Korean
    Field initials;    // pinyin
    bool skip_korean;  // characters: Korean records never match
    bool rows;         // strokes: by the catalogue's stroke index, else by the glyphs
};
Plan type_plan(int type, int L, bool singer_mode) {
    return Plan{type,
                L,
                singer_mode ? kSinger : kName,
                singer_mode ? kSingerInitials : kSongInitials,
                characters_skip_korean(type),
                row_rule(type)};
}

Mask plan_mask(const Plan& p, int mask_length, int words_count) {
    Mask m;
    const int L = mask_length;
    if (g_current_search_type == 3 && g_VGA_Current_Language == '6' && L == 0) {
        m.kind = Mask::kKorea;
        m.target = &g_korea_mask_bit;
        return m;
    }
    // The key of the byte at L of the field, when L lies inside it (else the mask is 0).
    auto next_byte = [&m, L](Mask::Kind kind, uint32_t* target, Field f) {
        m.target = target;
        if (L < f.width) {
            m.kind = kind;
            m.offset = f.offset + L;
        }
    };
    switch (g_vga_navigation_flag) {
        case 2:
            if (L > 10) return m;
            next_byte(Mask::kLetters, &g_spare_mask_bit, p.initials);
            break;
        case 1:
            next_byte(Mask::kStrokes, &g_bihua_mask_bit, p.text);
            break;
        case 3:
            if (words_count != 0) return m;
            m.target = &g_words_mask_bit;
            m.kind = Mask::kWords;
            return m;
        case 4:
            next_byte(Mask::kDigits, &g_number_mask_bit, Field{0, 8});
            break;
        default:
            return m;
    }
    m.copy_tmp = L == 0;
    return m;
}

void store_mask(const Mask& m, uint32_t bits) {
    if (!m.target) return;
    *m.target = bits;
    if (m.copy_tmp) g_tmp_mask_bit = bits;
}

// Runs the input rule of the call over the source; the number listed.
int run_rules(const Plan& p, const uint8_t* source, int count, const Filter& filter, bool korean,
              int words_count, const Mask& mask, uint32_t& bits) {
    const uint8_t* input = reinterpret_cast<const uint8_t*>(g_VGA_Spare_Input);
    const int L = p.length;
    if (korean) return scan(source, count, filter, Korean{input, L, p.text.offset}, mask, bits);
    const int kind = g_vga_navigation_flag;
    if (kind < 0 || kind > 4) return 0;
    if (kind == 3) return scan(source, count, filter, Words{words_count}, mask, bits);
    if (L == 0) return scan(source, count, filter, AcceptAll{}, mask, bits);
    switch (kind) {
        case 0:
            if (L > p.text.width) return 0;
            if (p.skip_korean)
                return scan(source, count, filter, Prefix<true>{input, p.text.offset, L}, mask, bits);
            return scan(source, count, filter, Prefix<false>{input, p.text.offset, L}, mask, bits);
        case 2:
            if (L > p.initials.width) return 0;
            return scan(source, count, filter, Folded{input, p.initials.offset, L}, mask, bits);
        case 4:
            return scan(source, count, filter, Prefix<false>{input, 0, L}, mask, bits);
        default:
            break;
    }
    // Strokes: two input bytes per stroke.
    const int n = L / 2;
    const uint8_t* digits = reinterpret_cast<const uint8_t*>(g_VGA_Bihua_Input);
    if (p.rows) {
        pthread_mutex_lock(&stroke_muex);
        const uint8_t* index = g_StrokeData;
        const int rows = index ? g_StrokeRows : 0;
        int listed = scan(source, count, filter, Rows{index, rows, digits, n}, mask, bits);
        pthread_mutex_unlock(&stroke_muex);
        return listed;
    }
    g_VGA_Bihua_Input[n] = 0;
    const int m = int(strlen(g_VGA_Bihua_Input));
    return scan(source, count, filter, Glyphs{digits, m, p.text.offset, p.text.width / 2}, mask, bits);
}

Filter category_filter(int type) {
    Filter f;
    switch (type) {
        case 1:
            f.singer = true;
            memcpy(f.singer_name, g_VGA_NSinger, 10);
            break;
        case 3:
            g_VGA_Current_Language = char(upper(uint8_t(g_VGA_Current_Language)));
            f.only(9);
            f.accept[uint8_t(g_VGA_Current_Language)] = true;
            break;
        case 19:
            f.only(9);
            f.accept[uint8_t(g_VGA_Current_Language)] = true;
            break;
        case 7:
        case 20:
            f.only(49);
            f.accept[uint8_t(g_VGA_Current_Songtype)] = true;
            f.skip_first = true;
            break;
        case 8:
            f.only(49);
            f.accept['3'] = true;
            f.skip_first = true;
            break;
        case 9:
            f.only(48);
            if (g_VGA_Current_Dance == '9')
                for (uint8_t c = '1'; c <= '8'; ++c) f.accept[c] = true;
            else
                f.accept[uint8_t(g_VGA_Current_Dance)] = true;
            break;
        case 15:
            f.only(49);
            for (uint8_t c = '1'; c <= '9'; ++c) f.accept[c] = c != '3';
            break;
        case 21:
            // The songs marked new on the server; filtering before the input
            // rules keeps the same entries in the same order.
            f.only(66);
            f.accept[0xFF] = true;
            break;
        default:
            break;
    }
    return f;
}

int clamp_count(int count, int room) { return count < 0 ? 0 : count > room ? room : count; }

// A call that rebuilds the list; the result lock is held.
void rebuild(int type, int words_count, int L, bool singer_mode) {
    memset(search_song_result, 0, sizeof search_song_result);
    VGA_SongListCount = 0;

    Plan p = type_plan(type, L, singer_mode);
    Filter filter = category_filter(type);
    const bool korean = (type == 3 || type == 19) && g_VGA_Current_Language == '6';
    int mask_length = L;

    const SongData* source = nullptr;
    int count = 0;
    pthread_mutex_t* lock = nullptr;
    if (catalogue_type(type)) {
        lock = &cloud_local_muex;
        pthread_mutex_lock(lock);
        source = g_SongData;
        count = source ? clamp_count(g_TotalSong, MAX_SONGS) : 0;
    } else if (type == 10) {
        count = Query_Load_Top_Or_New(g_VGA_Current_Top);
        source = reinterpret_cast<SongData*>(g_SongData_For_Top_Or_Other);
        count = source ? clamp_count(count, TOP_LIST_MAX) : 0;
    } else if (type == 11) {
        uint16_t played = PlayedSong_Count;
        source = PlayedList;
        count = clamp_count(played, PLAYED_LIST_SIZE);
    } else if (type == 12) {
        source = VGA_Collection_Song_List;
        count = clamp_count(g_collection_song_count, COLLECTION_MAX);
    } else {
        lock = &cloud_buffer_muex;
        pthread_mutex_lock(lock);
        const bool load = type == 17 || type == 21;
        source = Query_Cloud_Source(load, &count);
        // No cloud list: the masks of the empty input.
        if (load && !source) mask_length = 0;
    }
    g_SongBuffer = const_cast<SongData*>(source);
    if (count > SEARCH_RESULT_MAX) count = SEARCH_RESULT_MAX;

    Mask mask = plan_mask(p, mask_length, words_count);
    uint32_t bits = 0;
    if (source && count > 0)
        VGA_SongListCount =
            run_rules(p, reinterpret_cast<const uint8_t*>(source), count, filter, korean, words_count, mask, bits);
    else if (!korean && g_vga_navigation_flag == 1 && L >= 1 && !row_rule(type))
        g_VGA_Bihua_Input[L / 2] = 0;  // the glyph rule's cut happens on an empty source too
    if (lock) pthread_mutex_unlock(lock);

    if (type == 19 && korean) g_words_mask_bit = 0;
    store_mask(mask, bits);
}

// A call that rebuilds nothing: the masks of the list as it stands.
void masks_only(int type, int words_count) {
    Plan p = type_plan(type, 0, false);
    Mask mask = plan_mask(p, 0, words_count);
    uint32_t bits = 0;
    const int count = clamp_count(VGA_SongListCount, SEARCH_RESULT_MAX);
    const uint8_t* source = reinterpret_cast<const uint8_t*>(g_SongBuffer);
    if (source && mask.kind != Mask::kNone)
        for (int j = 0; j < count; ++j) bits |= mask.bit(source + size_t(search_song_result[j]) * kRecord);
    store_mask(mask, bits);
}

void set_pages() {
    const int count = VGA_SongListCount;
    VGA_SongTPage = List_Page_Count(count, SONGS_PER_PAGE);
    VGA_Current_Page = 0;
}

}  // namespace

void Query_Scan_Category(Query_Category category, int words_count, bool cloud) {
    Filter filter;
    Plan p = type_plan(0, 0, false);
    p.skip_korean = category == Query_Category::kAreaEven || category == Query_Category::kAreaOdd;
    p.rows = !p.skip_korean && !cloud;
    // Two byte tests per category: the bytes that pass, or with exclude those that fail.
    struct Test {
        int offset;
        const char* bytes;
        bool exclude;
    };
    static const Test kTests[4][2] = {
        {{40, "24689", false}, {0, "", true}},
        {{40, "13579", false}, {0, "", true}},
        {{48, "12345678", false}, {0, "", true}},
        {{9, "1234568", true}, {48, "12345678", true}},
    };
    auto set = [](bool* accept, const Test& t) {
        memset(accept, t.exclude ? 1 : 0, 256);
        for (const char* c = t.bytes; *c; ++c) accept[uint8_t(*c)] = !t.exclude;
    };
    const Test* tests = kTests[int(category)];
    filter.offset = tests[0].offset;
    set(filter.accept, tests[0]);
    filter.offset2 = tests[1].offset;
    set(filter.accept2, tests[1]);

    // Locks in the engine's order: results, then the source's own lock.
    pthread_mutex_lock(&g_query_result_muex);
    pthread_mutex_t* lock = cloud ? &cloud_buffer_muex : &cloud_local_muex;
    pthread_mutex_lock(lock);
    const SongData* source = cloud ? g_SongData_For_Server : g_SongData;
    int count = source ? clamp_count(cloud ? g_CloudSong : g_TotalSong, cloud ? SEARCH_RESULT_MAX : MAX_SONGS) : 0;
    if (count > SEARCH_RESULT_MAX) count = SEARCH_RESULT_MAX;
    memset(search_song_result, 0, sizeof search_song_result);
    VGA_SongListCount = 0;
    g_SongBuffer = const_cast<SongData*>(source);
    p.length = int(strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input));
    Mask mask = plan_mask(p, p.length, words_count);
    uint32_t bits = 0;
    if (source && count > 0)
        VGA_SongListCount = run_rules(p, reinterpret_cast<const uint8_t*>(source), count, filter, false,
                                      words_count, mask, bits);
    pthread_mutex_unlock(lock);
    store_mask(mask, bits);
    set_pages();
    pthread_mutex_unlock(&g_query_result_muex);
}

void VGA_Make_SongList(int searchtype, int words_count) {
    // Locks in one order: results, the cloud merge, the stroke index.
    pthread_mutex_lock(&g_query_result_muex);
    pthread_mutex_lock(&cloud_local_muex);
    const int total = g_TotalSong;
    pthread_mutex_unlock(&cloud_local_muex);
    printf("g_TotalSong=%d searchtype=%d\n", total, searchtype);
    if (rebuilds(searchtype)) {
        const int L = int(strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input));
        const bool singer_mode = (searchtype == 17 || searchtype == 19 || searchtype == 21) && Ftp_Search_Type == 1;
        rebuild(searchtype, words_count, L, singer_mode);
    } else {
        masks_only(searchtype, words_count);
    }
    set_pages();
    const int count = VGA_SongListCount;
    pthread_mutex_unlock(&g_query_result_muex);

    if (g_old_light_index != -1) KX20_Show_Light_Ico(g_vga_navigation_flag, -2);
    if (g_old_other_light_index != -1) g_old_other_light_index = -1;
    printf("VGA_SongTPage=%d,VGA_SongListCount=%d\n", VGA_SongTPage, count);
}
