// One keystroke of every query kind on 100000 songs and 25000 singers, each
// beside a plain scan of the same records that compares only the fields the
// query compares and keeps the matching indexes, timed in the same run.
// The search panels' keys add the masks of the next keys to the query; the
// super search (count and three pages) stands beside four plain scans.
// Counters: floor_us (the plain scan), per_floor (query / floor).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "fixture.h"
#include "host.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "nexus_memory.h"
#include "stroke_dict.h"
#include "temp_root.h"

namespace {

// A box root with the synthetic catalogue loaded as start-up loads it.
struct Box {
    std::string dir;
    Box() {
        dir = boxtest::UseTempRoot("bench");
        strcpy(SN, "123456789");
        std::string error;
        if (fixture::Apply("disk 1\nsynthetic 100000 25000\n"
                           "file /proc/partitions|major minor  #blocks  name\\n\\n   8 0 1 sda\\n   8 1 1 sda1\\n\n"
                           "file /etc/mtab|/dev/sda1 /mnt/net1 ext3 rw 0 0\\n\n",
                           &error) != 0) {
            fprintf(stderr, "%s\n", error.c_str());
            exit(1);
        }
        std::string sdic = stroke::SdicFromTable(g_stroke);
        std::filesystem::create_directories(Box_Path("/mnt/vod_tarn/font"));
        FILE* f = Box_fopen("/mnt/vod_tarn/font/sdic.dat", "wb");
        fwrite(sdic.data(), 1, sdic.size(), f);
        fclose(f);
        const std::pair<void**, size_t> buffers[] = {
            {reinterpret_cast<void**>(&g_SongData), size_t(MAX_SONGS) * sizeof(SongData)},
            {reinterpret_cast<void**>(&g_SingerData), size_t(MAX_SINGERS) * sizeof(SingerData)},
            {reinterpret_cast<void**>(&g_SongData_For_Top_Or_Other), size_t(TOP_LIST_MAX) * sizeof(SongData)}};
        for (auto& [p, size] : buffers) NEXUS_Memory_Allocate(size, nullptr, p);
        Host_SetClockSpeed(1000);  // the first load's wait for disks is not query time
        Open_Song();
        Open_Singer();
        Get_SongStrokeData();
        Host_SetClockSpeed(1);
    }
};

Box& box() {
    static Box b;
    return b;
}

std::vector<int> g_floor_result(MAX_SONGS);

inline uint8_t fold(uint8_t c) { return c >= 'A' && c <= 'Z' ? uint8_t(c + 32) : c; }

// One query kind: its inputs, and the plain scan of the fields it compares.
struct Kind {
    int type, kind, words;
    std::string input, strokes;
    char language, songtype;
    bool singers;
    std::function<int()> floor;  // the plain scan; the number kept
    std::function<void()> build = nullptr;  // a touch list builder instead of the query
};

// The plain scan over the records, with the comparison inlined.
template <class Match>
std::function<int()> Plain(bool singers, Match match) {
    return [singers, match] {
        const int count = singers ? int(g_TotalSinger) : g_TotalSong;
        const size_t record = singers ? sizeof(SingerData) : sizeof(SongData);
        const uint8_t* base = singers ? reinterpret_cast<const uint8_t*>(g_SingerData)
                                      : reinterpret_cast<const uint8_t*>(g_SongData);
        int n = 0;
        for (int i = 0; i < count; ++i)
            if (match(i, base + size_t(i) * record)) g_floor_result[n++] = i;
        return n;
    };
}

// Typed text taken from a song in the middle of the catalogue, so lists are not empty.
const SongData& probe() { return g_SongData[g_TotalSong / 2]; }
std::string initials(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += char(fold(uint8_t(probe().song_spelling[i])));
    return s;
}

void set_inputs(const Kind& k) {
    g_vga_navigation_flag = k.kind;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memcpy(g_VGA_Spare_Input, k.input.data(), k.input.size());
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    memcpy(g_VGA_Bihua_Input, k.strokes.data(), k.strokes.size());
    g_VGA_Current_Language = k.language;
    g_VGA_Current_Songtype = k.songtype;
    g_VGA_Current_Singer_Type = '8';
    g_current_search_type = k.type;
}

double now_us() {
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void run(benchmark::State& state, const Kind& k) {
    box();
    set_inputs(k);
    double floor_total = 0, query_total = 0;
    int listed = 0, floor_listed = 0;
    for (auto _ : state) {
        set_inputs(k);
        double t0 = now_us();
        if (k.build) k.build();
        else if (k.singers) VGA_Make_SingerList(0);
        else VGA_Make_SongList(k.type, k.words);
        double t1 = now_us();
        int n = k.floor();
        benchmark::DoNotOptimize(g_floor_result.data());
        double t2 = now_us();
        floor_listed = n;
        listed = k.singers ? VGA_SingerListCount : VGA_SongListCount;
        state.SetIterationTime((t1 - t0) / 1e6);
        floor_total += t2 - t1;
        query_total += t1 - t0;
    }
    const double floor_us = floor_total / double(state.iterations());
    state.counters["floor_us"] = floor_us;
    state.counters["listed"] = listed;
    state.counters["floor_listed"] = floor_listed;
    state.counters["per_floor"] = query_total / floor_total;
}

bool prefix_folded(const uint8_t* field, const std::string& in) {
    for (size_t j = 0; j < in.size(); ++j)
        if (fold(field[j]) != uint8_t(in[j])) return false;
    return true;
}

void register_all() {
    box();
    static std::vector<std::pair<std::string, Kind>> kinds;
    for (int n = 1; n <= 5; ++n) {
        std::string in = initials(n);
        kinds.push_back({"pinyin" + std::to_string(n), {2, 2, 0, in, "", 0, 0, false,
                          Plain(false, [in](int, const uint8_t* r) { return prefix_folded(r + 50, in); })}});
        kinds.push_back({"pinyin" + std::to_string(n) + "_language", {3, 2, 0, in, "", '1', 0, false,
                          Plain(false, [in](int, const uint8_t* r) { return r[9] == '1' && prefix_folded(r + 50, in); })}});
        kinds.push_back({"pinyin" + std::to_string(n) + "_type", {7, 2, 0, in, "", 0, '1', false,
                          Plain(false, [in](int, const uint8_t* r) { return r[49] == '1' && prefix_folded(r + 50, in); })}});
    }
    kinds.push_back({"empty_input_all_songs", {2, 2, 0, "", "", 0, 0, false,
                     Plain(false, [](int, const uint8_t* r) { return r[50] != 0xFF; })}});
    // Strokes: the first two classes of the probe song's name.
    std::string cls;
    for (int k = 0; k < 2; ++k) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(probe().name) + 2 * k;
        cls += char(g_stroke[p[0] + 256 * p[1]]);
    }
    const std::string glyphs = "\xD2\xBB\xD2\xBB";
    kinds.push_back({"strokes_row_language", {3, 1, 0, glyphs, cls, '1', 0, false,
                     Plain(false, [cls](int i, const uint8_t* r) {
                         return r[9] == '1' && i < g_StrokeRows &&
                                memcmp(g_StrokeData + size_t(i) * STROKE_ROW_LEN, cls.data(), 2) == 0;
                     })}});
    kinds.push_back({"strokes_glyph", {2, 1, 0, glyphs, cls, 0, 0, false, Plain(false, [cls](int, const uint8_t* r) {
                         for (int k = 0; k < 2; ++k)
                             if (r[10 + 2 * k] < 0x80 || g_stroke[r[10 + 2 * k] + 256 * r[11 + 2 * k]] != uint8_t(cls[k]))
                                 return false;
                         return r[9] != '6';
                     })}});
    kinds.push_back({"word_count", {2, 3, '3', "", "", 0, 0, false,
                     Plain(false, [](int, const uint8_t* r) { return r[46] == '3'; })}});
    kinds.push_back({"word_count_8_or_more", {2, 3, '8', "", "", 0, 0, false,
                     Plain(false, [](int, const uint8_t* r) { return r[46] > '7'; })}});
    const std::string number(probe().number, 4);
    kinds.push_back({"number4", {2, 4, 0, number, "", 0, 0, false,
                     Plain(false, [number](int, const uint8_t* r) { return memcmp(r, number.data(), 4) == 0; })}});
    // Singers: initials, name, strokes.
    const SingerData& who = g_SingerData[g_TotalSinger / 2];
    std::string sin;
    for (int i = 0; i < 2; ++i) sin += char(fold(uint8_t(who.spelling[i])));
    kinds.push_back({"singer_pinyin2", {0, 2, 0, sin, "", 0, 0, true,
                     Plain(true, [sin](int, const uint8_t* r) { return prefix_folded(r + 14, sin); })}});
    const std::string name(who.name, 2);
    kinds.push_back({"singer_characters", {0, 0, 0, name, "", 0, 0, true,
                     Plain(true, [name](int, const uint8_t* r) { return memcmp(r + 4, name.data(), 2) == 0; })}});
    const std::string scls(1, char(g_stroke[uint8_t(who.name[0]) + 256 * uint8_t(who.name[1])]));
    kinds.push_back({"singer_strokes1", {0, 1, 0, "\xD2\xBB", scls, 0, 0, true,
                     Plain(true, [scls](int i, const uint8_t*) {
                         return i < g_StrokeRows && g_StrokeData[size_t(i) * STROKE_ROW_LEN + 10] == uint8_t(scls[0]);
                     })}});
    // The touch list builders' scans with their masks, beside a scan that
    // compares one byte per record.
    auto one_byte = [](int at) { return Plain(false, [at](int, const uint8_t* r) { return r[at] == '2'; }); };
    const std::string in1 = initials(1);
    kinds.push_back({"builder_area_even_pinyin1", {0, 2, 0, in1, "", 0, 0, false, one_byte(40),
                     [] { VGA_Make_SongList_3th_Special_wm(0, 0); }}});
    kinds.push_back({"builder_area_odd_empty", {0, 2, 0, "", "", 0, 0, false, one_byte(40),
                     [] { VGA_Make_SongList_3th_Special_wm(1, 0); }}});
    kinds.push_back({"builder_all_dance_pinyin1", {0, 2, 0, in1, "", 0, 0, false, one_byte(48),
                     [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }}});
    kinds.push_back({"builder_all_dance_words_mask", {0, 3, 0, "", "", 0, 0, false, one_byte(48),
                     [] { VGA_Make_SongList_3th_Special_all_dance(0, 0); }}});
    kinds.push_back({"builder_all_other_number1", {0, 4, 0, number.substr(0, 1), "", 0, 0, false, one_byte(9),
                     [] { VGA_Make_SongList_3th_Special_all_other(0, 0); }}});
    // One key of a search panel as the panel takes it: the list of all songs,
    // then the masks of the next keys; beside a scan of the one field compared.
    auto key_with_masks = [] {
        VGA_Make_SongList(2, 0);
        Proc_Song_mask_bit();
    };
    kinds.push_back({"panel_pinyin_key_masks", {2, 2, 0, in1, "", 0, 0, false,
                     Plain(false, [c = in1[0]](int, const uint8_t* r) { return fold(r[50]) == uint8_t(c); }),
                     key_with_masks}});
    kinds.push_back({"panel_stroke_key_masks", {2, 1, 0, "\xD2\xBB", "1", 0, 0, false,
                     Plain(false, [](int, const uint8_t* r) {
                         return r[10] >= 0x80 && g_stroke[r[10] + 256 * r[11]] == '1' && r[9] != '6';
                     }),
                     key_with_masks}});
    // The super search: its count and three pages, each a scan of the whole
    // catalogue, beside four plain scans of the initials field.
    const std::string in2 = initials(2);
    auto initials_scan = Plain(false, [in2](int, const uint8_t* r) { return prefix_folded(r + 50, in2); });
    kinds.push_back({"super_search_pinyin2", {2, 2, 0, in2, "", 0, 0, false,
                     [initials_scan] {
                         int n = 0;
                         for (int k = 0; k < 4; ++k) n = initials_scan();
                         return n;
                     },
                     [] {
                         g_Ssong_TTotal = Super_Search_Count();
                         g_Ssong_TTpage = (g_Ssong_TTotal + kSuperRows - 1) / kSuperRows;
                         g_Ssong_CURpage = 0;
                         VGA_Make_SongList_supersearch(0);
                     }}});
    for (auto& [name_, k] : kinds) {
        const Kind* kp = &k;
        benchmark::RegisterBenchmark(name_.c_str(), [kp](benchmark::State& s) { run(s, *kp); })
            ->UseManualTime()
            ->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The engine's console trace would time the terminal, not the query.
    if (!freopen("/dev/null", "w", stdout)) return 1;
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::ConsoleReporter report;
    report.SetOutputStream(&std::cerr);
    report.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return 0;
}
