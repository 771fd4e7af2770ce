// The TV's list builders on 100000 songs and 25000 singers: the first chunk
// and a chunk past page 1000 of every list type, each beside a plain scan of
// the same records that compares the same field and keeps the same 96 rows,
// timed in the same run. The ratio build / floor is printed at the end.
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "fixture.h"
#include "ratio_reporter.h"
#include "tv/tv.h"

namespace {

// Owns the storage that the global catalogue pointers refer to. The vectors must not be resized
// once the constructor has set those pointers, and the object must outlive every build and scan.
struct Catalogue {
    std::vector<SongData> songs;
    std::vector<SingerData> singers;
    std::vector<uint8_t> strokes;
    Catalogue() {
        std::vector<fixture::Song> s;
        std::vector<fixture::Singer> g;
        fixture::Synthetic(100000, 25000, 7, s, g);
        songs.resize(s.size());
        // Raw bytes are copied, so SongData has to match the record layout; the scans below read
        // fields by byte offset, such as r[9] and r[49].
        for (size_t i = 0; i < s.size(); ++i) memcpy(&songs[i], fixture::Record68(s[i]).data(), sizeof(SongData));
        singers.resize(g.size());
        for (size_t i = 0; i < g.size(); ++i) {
            // Spaces first, so codes and names shorter than their fields end up padded.
            memset(&singers[i], ' ', sizeof(SingerData));
            memcpy(singers[i].code, g[i].code.data(), std::min<size_t>(4, g[i].code.size()));
            memcpy(singers[i].name, g[i].name.data(), std::min<size_t>(10, g[i].name.size()));
            // The spelling is made from the first five name bytes with bit 0x20 set, which turns
            // an ASCII capital into its small letter: 'A' (0x41) becomes 'a' (0x61).
            for (int k = 0; k < 5 && k < int(g[i].name.size()); ++k)
                singers[i].spelling[k] = char(g[i].name[size_t(k)] | 0x20);
        }
        // First-stroke rows as the index holds them.
        strokes.assign(std::max(songs.size(), singers.size()) * STROKE_ROW_LEN, 0);
        // Writes one stroke class per two-byte character. The first byte is the low part of the
        // table index: D2 BB looks up 0xD2 + 256 * 0xBB = 48082. A first byte below 0x81 gives
        // class 0.
        auto row = [&](uint8_t* out, const char* field, int chars) {
            for (int k = 0; k < chars; ++k) {
                uint8_t a = uint8_t(field[2 * k]), b = uint8_t(field[2 * k + 1]);
                out[k] = a >= 0x81 ? g_stroke[a + 256 * b] : 0;
            }
        };
        for (size_t i = 0; i < songs.size(); ++i) row(&strokes[i * STROKE_ROW_LEN], songs[i].name, 10);
        // Song i and singer i share row i without being related: the song uses bytes 0 to 9, the
        // singer bytes 10 to 14. Hence the row count is the larger of the two totals.
        for (size_t i = 0; i < singers.size(); ++i) row(&strokes[i * STROKE_ROW_LEN + 10], singers[i].name, 5);
        g_SongData = songs.data();
        g_TotalSong = int(songs.size());
        g_SingerData = singers.data();
        g_TotalSinger = uint16_t(singers.size());
        g_StrokeData = strokes.data();
        g_StrokeRows = int(strokes.size() / STROKE_ROW_LEN);
    }
};

Catalogue& catalogue() {
    static Catalogue c;
    return c;
}

// One list: the menu page that builds it, the build, and the plain scan.
struct List {
    std::string name;
    int menu;
    // Sets the globals that the build reads; run once before the timed loop.
    std::function<void()> inputs;
    std::function<void()> build;
    bool singers;
    std::function<int(int)> floor;  // the plain scan of chunk n: matches counted
};

// The scan's rows go to globals, so that the copying stays part of the measured work.
SongData g_floor_songs[TV_CHUNK];
char g_floor_singers[TV_CHUNK][10];

// The floor: every record read once, the one field compared inline, the
// chunk's rows kept.
template <class Match>
std::function<int(int)> plain(bool singers, Match match) {
    return [singers, match](int chunk) {
        const int count = singers ? int(g_TotalSinger) : g_TotalSong;
        const size_t size = singers ? sizeof(SingerData) : sizeof(SongData);
        const uint8_t* base =
            singers ? reinterpret_cast<const uint8_t*>(g_SingerData) : reinterpret_cast<const uint8_t*>(g_SongData);
        int n = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t* r = base + size_t(i) * size;
            if (!match(i, r)) continue;
            // Position of this match within the wanted chunk. With TV_CHUNK at 96, chunk 63 keeps
            // matches 6048 to 6143, and match 6050 lands in row 2.
            int at = n - chunk * TV_CHUNK;
            if (at >= 0 && at < TV_CHUNK) {
                if (singers) memcpy(g_floor_singers[at], r + 4, 10);
                else memcpy(&g_floor_songs[at], r, sizeof(SongData));
            }
            // Counting goes on after the chunk is full, because the total is returned. A list with
            // too few matches to reach the chunk keeps no rows but still costs a whole scan.
            ++n;
        }
        return n;
    };
}

void build_run(benchmark::State& state, const List& l, int chunk) {
    catalogue();
    l.inputs();
    for (auto _ : state) {
        // Menu and chunk are set again before each build, so every iteration starts from the same
        // request.
        TVMenu = l.menu;
        if (l.singers) SingerAPage = chunk;
        else SongAPage = chunk;
        l.build();
        benchmark::DoNotOptimize(l.singers ? SingerListCount : SongListCount);
    }
    state.counters["listed"] = l.singers ? SingerListCount : SongListCount;
}

void floor_run(benchmark::State& state, const List& l, int chunk) {
    catalogue();
    l.inputs();
    int n = 0;
    for (auto _ : state) {
        n = l.floor(chunk);
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(g_floor_songs);
    }
    // Same counter name as in build_run, so the match count can be held against the length of the
    // built list.
    state.counters["listed"] = n;
}

inline uint8_t upper(uint8_t c) { return c >= 'a' && c <= 'z' ? uint8_t(c - 32) : c; }

std::vector<List> lists() {
    Catalogue& c = catalogue();
    // Search keys come from the middle song, so the lists keyed on its fields have something to
    // find.
    const SongData probe = c.songs[c.songs.size() / 2];
    // Static because the captureless lambdas below use it after this function has returned;
    // first_stroke is static for the same reason.
    static char singer[10];
    memcpy(singer, probe.singer, 10);
    const uint8_t initial = upper(uint8_t(probe.song_spelling[0]));
    // Picks the key group whose letters, from index 2 on, contain the initial. Group 0 stands if
    // none does.
    int group = 0;
    for (int g = 0; g < 9; ++g)
        if (strchr(QKeyTable[g] + 2, initial)) group = g;
    static const uint8_t first_stroke = c.strokes[(c.songs.size() / 2) * STROKE_ROW_LEN];
    const char sspell = char(c.singers[c.singers.size() / 2].spelling[0]);
    std::vector<List> v;
    auto song = [&](std::string name, int menu, std::function<void()> inputs, int type, char ch,
                    std::function<int(int)> floor) {
        v.push_back({name, menu, inputs, [type, ch] { Make_SongList(type, ch); }, false, floor});
    };
    song("singer", 11, [] { memcpy(NSinger, singer, 10); }, 1, '0',
         plain(false, [](int, const uint8_t* r) { return memcmp(r + 30, singer, 10) == 0; }));
    // A blank spelling never matches, even if the initial itself is a space.
    song("spelling", 21, [initial] { TV_SpellInput[0] = char(initial); TV_SpellInput[1] = 0; }, 2, '0',
         plain(false, [initial](int, const uint8_t* r) { return r[50] != ' ' && upper(r[50]) == initial; }));
    song("first_letter", 22, [group] { QSpare = group; }, 2, '0', plain(false, [group](int, const uint8_t* r) {
        uint8_t u = upper(r[50]);
        return u == uint8_t(QKeyTable[group][2]) || u == uint8_t(QKeyTable[group][3]) || u == uint8_t(QKeyTable[group][4]);
    }));
    song("strokes", 23,
         [] {
             // Class '3' selects entry 2 of StrokeTable; a class outside '1' to '5' falls back to
             // entry 0.
             int d = first_stroke >= '1' && first_stroke <= '5' ? first_stroke - '1' : 0;
             memcpy(TV_SpellInput, StrokeTable[d], 2);
             TV_SpellInput[2] = 0;
         },
         2, '0',
         plain(false, [rows = c.strokes.data()](int i, const uint8_t* r) {
             // Songs with '6' in byte 9, the byte the language list compares, are left out even
             // when the first stroke agrees.
             return r[9] != '6' && rows[size_t(i) * STROKE_ROW_LEN] == first_stroke;
         }));
    song("language", 3, [] { NLanguage = '1'; }, 3, '0', plain(false, [](int, const uint8_t* r) { return r[9] == '1'; }));
    song("song_type", 4, [] { NSongTypeMenu = '1'; }, 4, '0',
         plain(false, [](int, const uint8_t* r) { return r[49] == '1'; }));
    song("dance", 5, [] { NDanceMenu = '1'; }, 5, '0', plain(false, [](int, const uint8_t* r) { return r[48] == '1'; }));
    v.push_back({"singers_all", 1, [] {}, [] { Make_SingerList(8); }, true,
                 plain(true, [](int, const uint8_t*) { return true; })});
    v.push_back({"singers_spelling", 21, [sspell] { TV_SpellInput[0] = sspell; TV_SpellInput[1] = 0; },
                 [] { Make_SingerListSpare(); }, true,
                 plain(true, [sspell](int, const uint8_t* r) {
                     // A record whose first byte is '0' is counted whatever its spelling. For the
                     // others, setting bit 0x20 on both sides makes the comparison ignore letter
                     // case.
                     return r[0] == '0' || (r[14] | 0x20) == uint8_t(sspell | 0x20);
                 })});
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    // The registered benchmarks keep pointers to these elements, so the vector must not change
    // before the run ends. Filling it also builds the catalogue ahead of any timing.
    static std::vector<List> all = lists();
    std::vector<std::string> ops;
    // Chunk 0, and chunk 63: pages 1008 to 1023.
    for (const List& l : all)
        for (int chunk : {0, 63}) {
            // Forms names such as singer_first and singer_page1008. The reporter gets the same
            // strings in ops and pairs them by the _build and _floor suffixes.
            std::string op = l.name + (chunk ? "_page1008" : "_first");
            ops.push_back(op);
            const List* lp = &l;
            benchmark::RegisterBenchmark((op + "_build").c_str(), [lp, chunk](benchmark::State& s) {
                build_run(s, *lp, chunk);
            })->Unit(benchmark::kMicrosecond);
            benchmark::RegisterBenchmark((op + "_floor").c_str(), [lp, chunk](benchmark::State& s) {
                floor_run(s, *lp, chunk);
            })->Unit(benchmark::kMicrosecond);
        }
    benchmark::Initialize(&argc, argv);
    RatioReporter report(ops, "_build", "_floor", "build/floor", 3.0);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
