// The cloud server's song list on arbitrary bytes, and a difference list after
// it, cut at the first "#@#". The list is read in steps of 173 bytes whatever
// they hold; the comparison with a catalogue of three local songs writes
// every server-only number once, from the first line that has it, in
// catalogue order; the catalogue gets them as a tail marked 'S', and the local
// songs stay as they were. The difference list reader keeps only numbered
// records, each marked.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "fuzz_support.h"
#include "host.h"
#include "network/cloud_merge.h"
#include "network/network.h"
#include "nexus_memory.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

constexpr int kLocal = 3;
const char* const kLocalNumbers[kLocal] = {"00012345", "12345678", "99999999"};
SongData g_local[kLocal];

void set_up() {
    boxtest::UseMemoryRoot("cloud-merge-fuzz");
    void* p = nullptr;
    NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
    g_SongData = static_cast<SongData*>(p);
    Check(g_SongData != nullptr, "no catalogue memory");
    for (int i = 0; i < kLocal; ++i) {
        memset(&g_local[i], ' ', sizeof g_local[i]);
        memcpy(g_local[i].number, kLocalNumbers[i], 8);
        g_local[i].word_count = char('1' + i);
        g_local[i].crlf[0] = '\r';
        g_local[i].crlf[1] = '\n';
    }
    g_basic_setting.cloud_songs = 1;
}

void check_reader(std::string_view list) {
    const int lines = int(list.size() / SONG_TXT8_LEN);
    std::vector<SongCompareRecord> out(size_t(lines) + 1);
    const int n = ftp_read_song_8(CLOUD_SERVER_LIST, out.data(), 0, 'S');
    Check(n >= 0 && n <= lines, "more records than whole lines");
    int last = -1;
    for (int i = 0; i < n; ++i) {
        const SongCompareRecord& r = out[size_t(i)];
        Check(r.tag == 'S' && r.index > last && r.index < lines, "a record out of its line's place");
        Check(memcmp(r.number, list.data() + size_t(r.index) * SONG_TXT8_LEN, 8) == 0 && fuzz::Digits8(r.number),
              "a record that is not its line's number");
        last = r.index;
    }
}

void check_comparison(std::string_view list) {
    // What the comparison must find: the first line of each numbered server
    // number no local song has.
    std::map<std::string_view, size_t> first_line;
    std::set<std::string_view> local;
    for (auto* n : kLocalNumbers) local.insert(std::string_view(n, 8));
    for (size_t at = 0; at + SONG_TXT8_LEN <= list.size(); at += SONG_TXT8_LEN) {
        const std::string_view number = list.substr(at, 8);
        if (fuzz::Digits8(number.data()) && !local.count(number)) first_line.emplace(number, at);
    }

    memcpy(static_cast<void*>(g_SongData), g_local, sizeof g_local);
    g_TotalSong = kLocal;
    g_CloudSongsInCatalogue = 0;
    g_CloudCount = 0;
    Check(Ftp_SongList_Contrast() == 0, "the comparison failed");

    const std::string diff = fuzz::ReadBoxFile(CLOUD_DIFF_LIST);
    const size_t count = first_line.empty() ? 0 : diff.size() / sizeof(SongData);
    if (!first_line.empty()) {
        Check(diff.size() % sizeof(SongData) == 0 && count == first_line.size(), "not one record per server song");
        Check(g_CloudCount.load() == count, "the count is not the list's");
        const SongData* songs = reinterpret_cast<const SongData*>(diff.data());
        for (size_t i = 0; i < count; ++i) {
            const auto it = first_line.find(std::string_view(songs[i].number, 8));
            Check(it != first_line.end(), "a number in the list that is local or not the server's");
            SongData want;
            song_txt_8_2_medium(&want, list.data() + it->second);
            if (want.word_count < '1' || want.word_count > ':') want.word_count = ';';
            Check(memcmp(&want, &songs[i], sizeof want) == 0, "a record not made from the number's first line");
            Check(i == 0 || cmp_song(&songs[i - 1], &songs[i]) <= 0, "the list is not in catalogue order");
        }
        // Sorting the sorted list again changes nothing.
        Check(FTP_Sort_For_SongList() == 0 && fuzz::ReadBoxFile(CLOUD_DIFF_LIST) == diff, "a second sort moved records");
    }
    Check(memcmp(g_SongData, g_local, sizeof g_local) == 0, "a local song changed");
    Check(g_TotalSong == kLocal + int(count) && g_CloudSongsInCatalogue == int(count), "the tail is not the list");
    for (int i = kLocal; i < g_TotalSong; ++i) Check(g_SongData[i].background[2] == 'S', "a cloud song not marked");
}

void check_difference_reader() {
    SongData out[16];
    const int n = read_cloudsong_to_local_txt(CLOUD_DIFF_LIST, out, 16);
    Check(n >= 0 && n <= 16, "more records than room");
    for (int i = 0; i < n; ++i)
        Check(fuzz::Digits8(out[i].number) && out[i].background[2] == 'S', "a difference record not numbered or not marked");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const auto parts = fuzz::Cut(fuzz::Bytes(data, size), 2);
    fuzz::WriteBoxFile(CLOUD_SERVER_LIST, parts[0]);
    check_reader(parts[0]);
    check_comparison(parts[0]);
    fuzz::WriteBoxFile(CLOUD_DIFF_LIST, parts[1]);
    check_difference_reader();
    return 0;
}
