// The TV's song and singer lists: each build scans the whole catalogue, counts
// every match (so the page total is exact) and keeps only the 96 rows of one
// chunk. Moving into another chunk scans again.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "import/import.h"
#include "setup/setup.h"
#include "tv/tv.h"

// Builds the song, history and singer lists that the TV pages show from. Make_SongList copies the
// menu inputs into a Rule, locks the catalogue and scans it, and put_song stores the matches that
// fall into the chunk chosen by SongAPage. The match count goes on past the chunk, so
// SongListCount covers the whole list. The chunk number has to be set before a build; page numbers
// are reset only when a list is opened from a menu. The delete history comes from two files
// instead, and singers follow the same chunk scheme with their own counters.
char NSinger[11];
volatile char ChineseMenu_Type = '0';
volatile char NSongTypeMenu, NDanceMenu;
volatile int QSpare;
// Holds 20 bytes and a terminator: either typed letters or up to 10 stroke glyphs of two bytes
// each.
char TV_SpellInput[21];

SongData g_SongList[TV_CHUNK];
// The catalogue index of each chunk entry, or -1 for a history record. It is a hint from the time
// of the build, and TV_SongList_Catalogue_Index checks it before use.
int g_SongListIndex[TV_CHUNK];
// SongAPage is the loaded chunk and SongNPage the page in the whole list, both from 0. A chunk of
// 96 holds 16 pages of 6, so page 17 needs chunk 1.
volatile int SongListCount, SongAPage, SongNPage, SongTPage;
char SingerList[TV_CHUNK][11];
volatile int SingerListCount, SingerAPage, SingerNPage, SingerTPage, SingerCLimit;

const char QKeyTable[9][6] = {"1.ABC", "2.DEF", "3.GHI", "4.JKL", "5.MNO", "6.PQR", "7.STU", "8.VWX", "9.YZ"};
// 一 丨 丿 丶 乛 for the stroke digits '1'..'5'.
const uint8_t StrokeTable[5][2] = {{0xD2, 0xBB}, {0xD8, 0xAD}, {0xD8, 0xAF}, {0xD8, 0xBC}, {0x81, 0x5E}};

namespace {

constexpr char kHistory5[] = "/mnt/net1/vod_tarn/del_historylist.txt";
constexpr char kHistory8[] = "/mnt/net1/vod_tarn/del_historylist_8.txt";

inline uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }
inline uint8_t lower(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

int pages_of(int count) { return List_Page_Count(count, TV_ROWS); }

// The typed stroke glyphs as digits '1'..'5' (0 for a pair that is no stroke).
int stroke_digits(char* out) {
    // Two bytes make one glyph, so a single byte at the end is dropped. The digits are not
    // terminated; the returned count, at most 10, is their length.
    int n = int(strnlen(TV_SpellInput, sizeof TV_SpellInput - 1)) / 2;
    if (n > 10) n = 10;
    for (int i = 0; i < n; ++i) {
        out[i] = 0;
        for (int d = 0; d < 5; ++d)
            if (uint8_t(TV_SpellInput[2 * i]) == StrokeTable[d][0] && uint8_t(TV_SpellInput[2 * i + 1]) == StrokeTable[d][1])
                out[i] = char('1' + d);
    }
    return n;
}

// The inputs of one list type, taken once before the scan.
struct Rule {
    // The scan reads only this copy, so a key that changes the menu variables meanwhile cannot
    // change the test halfway through.
    int type = 0;
    char ch = '0';
    int family = 0;  // type 2: 1 spelling, 2 first letter, 3 strokes, 0 nothing
    char spell[11] = {0};
    int spell_len = 0;
    uint8_t letters[3] = {0, 0, 0};
    char digits[10] = {0};
    int digit_len = 0;
    char language = 0;
    char singer[10] = {0};
    char song_type = 0, dance = 0;
};

Rule make_rule(int type, char ch) {
    Rule rule;
    rule.type = type;
    rule.ch = ch;
    const int m = TVMenu;
    // Takes all 10 name bytes without a terminator, since the scan compares the full field.
    if (type == 1) memcpy(rule.singer, NSinger, 10);
    if (type == 2) {
        // The entry page 21 and its lists 210..219 use the same rule, so a chunk loaded later
        // repeats the search that opened the list.
        if (m == 21 || (m >= 210 && m <= 219)) {
            rule.family = 1;
            int k = int(strnlen(TV_SpellInput, sizeof TV_SpellInput - 1));
            // Changes the shared input itself, not just the copy, so the typed text is in capitals
            // afterwards.
            for (int j = 0; j < k; ++j) TV_SpellInput[j] = char(upper(uint8_t(TV_SpellInput[j])));
            // Input beyond 10 letters is ignored by the search.
            if (k > 10) k = 10;
            memcpy(rule.spell, TV_SpellInput, size_t(k));
            rule.spell_len = k;
        } else if (m == 22 || (m >= 220 && m <= 229)) {
            rule.family = 2;
            int g = QSpare >= 0 && QSpare < 9 ? QSpare : 0;
            for (int j = 0; j < 3; ++j) rule.letters[j] = uint8_t(QKeyTable[g][2 + j]);
        } else if (m == 23 || (m >= 230 && m <= 239)) {
            rule.family = 3;
            rule.digit_len = stroke_digits(rule.digits);
        }
    }
    if (type == 3) rule.language = char(NLanguage);
    if (type == 4) rule.song_type = NSongTypeMenu;
    if (type == 5) rule.dance = NDanceMenu;
    return rule;
}

void put_song(int n, int index, const SongData& r) {
    // The match number counts from the start of the list: match 100 with chunk 1 loaded is stored
    // at 4, and with chunk 0 it is only counted.
    const int at = n - SongAPage * TV_CHUNK;
    if (at < 0 || at >= TV_CHUNK) return;
    g_SongList[at] = r;
    // Two bytes keep just the low 16 bits: index 70000 is stored as 0x70 and 0x11, which reads
    // back as 4464. The full index is in g_SongListIndex.
    g_SongList[at].crlf[0] = char(index & 0xFF);
    g_SongList[at].crlf[1] = char((index >> 8) & 0xFF);
    g_SongListIndex[at] = index;
}

// History records of one file from record `first` on, while the chunk has room.
void read_history(const char* path, int record_length, long first, int* listed) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        fprintf(stderr, "Can't open %s\n", path);
        return;
    }
    if (fseek(f, first * record_length, SEEK_SET) == 0) {
        char line[SONG_TXT8_LEN];
        // A short read ends the loop, so an incomplete record at the end of the file is not
        // listed. The test for room comes first and keeps the writes inside the chunk.
        while (*listed < TV_CHUNK && fread(line, 1, size_t(record_length), f) == size_t(record_length)) {
            SongData& s = g_SongList[*listed];
            if (record_length == SONG_TXT5_LEN) {
                // Fills the number up to 8 characters: a line that begins with 12345 gives
                // 00012345, and the rest of the line lands in the fields behind it.
                memcpy(s.number, "000", 3);
                memcpy(reinterpret_cast<char*>(&s) + 3, line, SONG_TXT5_LEN);
            } else {
                song_txt_8_2_medium(&s, line);
            }
            // History songs may have left the catalogue, so no index is kept and a later lookup
            // goes by number.
            g_SongListIndex[*listed] = -1;
            ++*listed;
        }
    }
    fclose(f);
}

void build_history() {
    const long start = long(SongAPage) * TV_CHUNK;
    long size5 = Get_File_Size_txt(kHistory5);
    long m = size5 > 0 ? size5 / SONG_TXT5_LEN : 0;
    int listed = 0;
    if (start < m) read_history(kHistory5, SONG_TXT5_LEN, start, &listed);
    long size8 = Get_File_Size_txt(kHistory8);
    // The two files read as one list. With 50 records in the first, chunk 0 takes 50 and then 46
    // from the second; chunk 1 starts at 96, which is record 46 of the second file.
    if (listed < TV_CHUNK && size8 > 0)
        read_history(kHistory8, SONG_TXT8_LEN, start > m ? start - m : 0, &listed);
    // The whole history counts, as every list's total does; a chunk that came
    // out short ends the list there.
    const long total = m + (size8 > 0 ? size8 / SONG_TXT8_LEN : 0);
    // With 200 records and a full first chunk the count is 200; if chunk 1 yields just 40, it
    // becomes 96 + 40 = 136. It also never falls below what was listed, should a file have grown
    // after its size was read.
    SongListCount = int(listed < TV_CHUNK || total < start + listed ? start + listed : total);
}

struct CatalogueLock {
    bool stroke;
    explicit CatalogueLock(bool strokes) : stroke(strokes) {
        // The catalogue lock is taken before the stroke lock and released after it. Code that
        // needs both has to keep this order, or two threads can block each other.
        pthread_mutex_lock(&cloud_local_muex);
        if (stroke) pthread_mutex_lock(&stroke_muex);
    }
    ~CatalogueLock() {
        if (stroke) pthread_mutex_unlock(&stroke_muex);
        pthread_mutex_unlock(&cloud_local_muex);
    }
};

void set_song_pages() {
    SongTPage = pages_of(SongListCount);
    SongNPage = 0;
}

void put_singer(int n, const SingerData& s) {
    const int at = n - SingerAPage * TV_CHUNK;
    // Copies 10 bytes and leaves the eleventh alone, which is zero from static storage and ends
    // the name.
    if (at >= 0 && at < TV_CHUNK) memcpy(SingerList[at], s.name, 10);
}

void set_singer_pages() {
    SingerTPage = pages_of(SingerListCount);
    SingerNPage = 0;
}

}  // namespace

bool TV_DeletePicking() { return SetupPageFlag == 35; }

namespace {

// One pass over the catalogue with the type's test inlined. count_rule: 0
// every match counts, 1 only songs without delete-list bits, 2 none.
template <class Match>
int scan(Match match, int count_rule) {
    const SongData* songs = g_SongData;
    // Without a loaded catalogue the total is 0, so the list comes out empty.
    const int total = songs ? g_TotalSong : 0;
    int n = 0;
    for (int i = 0; i < total; ++i) {
        const SongData& r = songs[i];
        if (!match(i, r) || r.background[2] == 'S') continue;  // 'S': only on the cloud server
        // Rule 1 looks at the lower half of the flag: 0x02 and 0x12 are left out, while 0x10, a
        // mark set in the picker, still counts.
        if (count_rule == 2 || (count_rule == 1 && (r.flag & 0x0F) != 0)) continue;
        // Called for each counted match; those outside the loaded chunk are dropped there, yet n
        // still grows.
        put_song(n, i, r);
        ++n;
    }
    return n;
}

int scan_songs(const Rule& rule, int count_rule) {
    // The caller has to hold the catalogue lock, and the stroke lock too for family 3, because the
    // scan reads the shared tables directly.
    const char ch = rule.ch;
    // '0' accepts every word count; another value has to match exactly.
    auto words = [ch](const SongData& r) { return ch == '0' || r.word_count == ch; };
    switch (rule.type) {
        case 1: {
            uint64_t head;
            // Compares the first 8 name bytes as one number and the last 2 singly, which keeps the
            // test short in a scan of the whole catalogue. memcpy avoids a misaligned read.
            memcpy(&head, rule.singer, 8);
            return scan([&](int, const SongData& r) {
                uint64_t h;
                memcpy(&h, r.singer, 8);
                return h == head && r.singer[8] == rule.singer[8] && r.singer[9] == rule.singer[9];
            }, count_rule);
        }
        case 2:
            if (rule.family == 1)
                return scan([&](int, const SongData& r) {
                    // A prefix test: a space ends the stored spelling, so typing "ABC" does not
                    // find a song spelled "AB". With nothing typed, every song passes to the word
                    // count test.
                    for (int j = 0; j < rule.spell_len; ++j)
                        if (r.song_spelling[j] == ' ' || upper(uint8_t(r.song_spelling[j])) != uint8_t(rule.spell[j]))
                            return false;
                    return words(r);
                }, count_rule);
            if (rule.family == 2)
                return scan([&](int, const SongData& r) {
                    uint8_t c = upper(uint8_t(r.song_spelling[0]));
                    return c == rule.letters[0] || c == rule.letters[1] || c == rule.letters[2];
                }, count_rule);
            if (rule.family == 3) {
                const uint8_t* index = g_StrokeData;
                // Songs beyond the rows of the stroke index cannot match, so a shorter index is
                // never read past its end.
                const int rows = index ? g_StrokeRows : 0;
                return scan([&](int i, const SongData& r) {
                    return i < rows && r.language != '6' &&
                           memcmp(index + size_t(i) * STROKE_ROW_LEN, rule.digits, size_t(rule.digit_len)) == 0;
                }, count_rule);
            }
            return 0;
        case 3: {
            const char lang = rule.language;
            switch (lang) {
                case '4': case 'A': case 'B':
                    if (ch >= 'A' && ch <= 'Z')
                        return scan([&](int, const SongData& r) {
                            return r.language == lang && upper(uint8_t(r.name[0])) == uint8_t(ch);
                        }, count_rule);
                    // '[' and '0' fall through to the scan of the whole language at the end; other
                    // characters give an empty list.
                    if (ch != '[' && ch != '0') return 0;
                    break;
                case '6':
                    if (ch >= 0 && ch < KOREA_KEYS) {
                        // The key's two bytes are compared with the first two of the name, so the
                        // list holds the names that begin with that character.
                        const uint8_t a = korea_word[int(ch)][0], b = korea_word[int(ch)][1];
                        return scan([&](int, const SongData& r) {
                            return r.language == lang && uint8_t(r.name[0]) == a && uint8_t(r.name[1]) == b;
                        }, count_rule);
                    }
                    if (ch != '0') return 0;
                    break;
                case '1': case '2': case '3': case '5': case '7': case '8': case '9': case 'E':
                    // '9' means nine words or more, so it also takes the characters that sort
                    // after '9'; the other digits match exactly.
                    if (ch == '9')
                        return scan([&](int, const SongData& r) { return r.language == lang && r.word_count >= '9'; },
                                    count_rule);
                    if (ch >= '1' && ch <= '8')
                        return scan([&](int, const SongData& r) { return r.language == lang && r.word_count == ch; },
                                    count_rule);
                    if (ch != '0') return 0;
                    break;
                default: return 0;
            }
            return scan([&](int, const SongData& r) { return r.language == lang; }, count_rule);
        }
        case 4:
            return scan([&](int, const SongData& r) { return r.song_type == rule.song_type && words(r); }, count_rule);
        case 5:
            return scan([&](int, const SongData& r) { return r.dance == rule.dance && words(r); }, count_rule);
        case 8:
            // Takes songs with 0x10 or 0x20 set. A review mark leaves these bits alone, so a song
            // at 0x50 stays on the page until the marks are settled.
            return scan([](int, const SongData& r) { return (r.flag & 0x30) != 0; }, 0);
        default: return 0;
    }
}

}  // namespace

void Make_SongList(int type, char ch) {
    if (SongAPage < 0) SongAPage = 0;
    if (type == 9) {
        build_history();
        return;
    }
    const Rule rule = make_rule(type, ch);
    // Delete picking: by the list method, every match counts (1), only songs in
    // no delete list (2), or none; the stroke search always counts.
    int count_rule = 0;
    // The delete list itself and the stroke search are not filtered; for the rest the picking
    // method decides what counts.
    if (type != 8 && TV_DeletePicking() && rule.family != 3)
        count_rule = new_delete_method == 1 ? 0 : new_delete_method == 2 ? 1 : 2;
    int n = 0;
    if ((type >= 1 && type <= 5) || type == 8) {
        CatalogueLock hold(rule.family == 3);
        n = scan_songs(rule, count_rule);
    }
    SongListCount = n;
    // From 100 on a list is already open and this build only loads another chunk, so going back to
    // page 0 would undo the page turn. Type 8 has its pages set by the caller.
    if (type != 8 && TVMenu < 100) set_song_pages();
}

int TV_SongList_Catalogue_Index(int entry) {
    if (entry < 0 || entry >= TV_CHUNK) return -1;
    const SongData& e = g_SongList[entry];
    // Callers hold cloud_local_muex over this call and the use of its result, because the index is
    // valid only while the catalogue stays as it is.
    int index = g_SongListIndex[entry];
    if (!g_SongData) return -1;
    // The chunk was built from the catalogue as it was: a record moved since is
    // found again by its number.
    if (index >= 0 && index < g_TotalSong && memcmp(g_SongData[index].number, e.number, 8) == 0) return index;
    return search_song_by_no(g_SongData, g_TotalSong, e.number);
}

void Make_SingerList(int menu) {
    // First code bytes of the menu entries 1..7 (entries 5..7 are the
    // categories 7..9); entry 8 is every singer.
    static const char* const codes[7] = {"1r", "2s", "35tv", "46uw", "7x", "8y", "9z"};
    const char* take = menu >= 1 && menu <= 7 ? codes[menu - 1] : nullptr;
    const bool all = menu == 8;
    if (SingerAPage < 0) SingerAPage = 0;
    int n = 0;
    if (take || all) {
        CatalogueLock hold(false);
        for (int i = 0; i < g_TotalSinger && g_SingerData; ++i) {
            const SingerData& s = g_SingerData[i];
            // The empty code has to be ruled out first: strchr also finds the terminator, so a
            // zero byte would match every menu entry.
            if (!all && (!s.code[0] || !strchr(take, s.code[0]))) continue;
            put_singer(n, s);
            ++n;
        }
    }
    SingerListCount = n;
    // Menus up to 9 open the list afresh; deeper ones load a chunk for a page turn and keep the
    // page.
    if (TVMenu <= 9) set_singer_pages();
}

void Make_SingerListSpare() {
    const int m = TVMenu;
    if (SingerAPage < 0) SingerAPage = 0;
    int n = 0;
    if (m == 23 || m == 25) {
        char digits[10];
        const int k = stroke_digits(digits);
        CatalogueLock hold(true);
        // More than 5 strokes find no singer, and the list comes out empty.
        for (int i = 0; i < g_TotalSinger && g_SingerData && k <= 5; ++i) {
            const uint8_t* row = Stroke_Row(i);
            // The singer's strokes start at byte 10 of the row. With no strokes typed the length
            // is 0, so every singer that has a row matches.
            if (!row || memcmp(row + 10, digits, size_t(k)) != 0) continue;
            put_singer(n, g_SingerData[i]);
            ++n;
        }
        SingerListCount = n;
        if (m == 23) set_singer_pages();
        return;
    }
    // The input is put in small letters for the comparison and back in capitals after the scan,
    // the form the song search leaves it in.
    for (int j = 0; j < 11 && TV_SpellInput[j]; ++j) TV_SpellInput[j] = char(lower(uint8_t(TV_SpellInput[j])));
    const int k = int(strnlen(TV_SpellInput, sizeof TV_SpellInput - 1));
    {
        CatalogueLock hold(false);
        for (int i = 0; i < g_TotalSinger && g_SingerData; ++i) {
            const SingerData& s = g_SingerData[i];
            // Singers with code '0' are listed whatever was typed; the others need a matching
            // spelling, and input of more than 5 letters matches none of them.
            bool hit = s.code[0] == '0';
            if (!hit && k <= 5) {
                hit = true;
                for (int j = 0; j < k && hit; ++j) hit = lower(uint8_t(s.spelling[j])) == uint8_t(TV_SpellInput[j]);
            }
            if (!hit) continue;
            put_singer(n, s);
            ++n;
        }
    }
    for (int j = 0; j < k; ++j) TV_SpellInput[j] = char(upper(uint8_t(TV_SpellInput[j])));
    SingerListCount = n;
    // Only the entry page 21 starts at the first page; the other menus keep their place while a
    // chunk is loaded.
    if (m == 21) set_singer_pages();
}
