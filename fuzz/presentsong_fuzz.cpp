// The pad remote's order text on arbitrary bytes: at most eleven songs join
// the list, each one of the text's 8-character numbers (CR, LF and '#'
// dropped first) that the catalogue holds, appended in the text's order, and
// the ring never grows past its limit.
#include <string.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "kx20_vga/songlist_3th.h"
#include "network/palm.h"
#include "player/playlist.h"
#include "box_state.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

std::vector<SongData> g_songs;

void set_up() {
    boxtest::UseMemoryRoot("presentsong-fuzz");
    Host_SetClockSpeed(100000);  // the cut's wait for a player that is not there passes at once
    // Songs 1..30 and a few with letters and odd bytes in their numbers.
    for (int i = 1; i <= 30; ++i) g_songs.push_back(boxtest::NumberedSong(i));
    for (const char* n : {"0000000A", "12#45678", "ABCDEFGH"}) {
        SongData s = boxtest::NumberedSong(0);
        memcpy(s.number, n, 8);
        g_songs.push_back(s);
    }
    g_SongData = g_songs.data();
    g_TotalSong = int(g_songs.size());
}

bool in_catalogue(const std::string& n) {
    for (const SongData& s : g_songs)
        if (memcmp(s.number, n.data(), 8) == 0) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const int limit = data[0] & 1 ? 24 : 200;
    const int before = ((data[0] >> 1) % 30) % (limit + 1);
    boxtest::ResetPlayList(limit, 7 % limit);
    for (int i = 0; i < before; ++i) {
        SongData s = boxtest::NumberedSong(i + 1);
        PlayList_Append_Locked(&s);
    }
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    text = text.substr(0, strnlen(text.c_str(), text.size()));
    presentsong(text.c_str(), 1);

    // What should have been ordered, worked out here from the text.
    std::string kept;
    for (char c : text.substr(0, kPalmReceiveMax))
        if (c != '\r' && c != '\n' && c != '#') kept += c;
    std::vector<std::string> want;
    for (size_t at = 0; at + 8 <= kept.size() && int(want.size()) < kPalmOrderMax; at += 8) {
        std::string n = kept.substr(at, 8);
        if (in_catalogue(n) && before + int(want.size()) < limit) want.push_back(n);
    }
    Check(OrderSongCount == before + int(want.size()), "ordered songs miscounted");
    int slot = g_cur_point;
    for (int i = 0; i < OrderSongCount; ++i, slot = PlayList_Next(slot))
        if (i >= before) Check(memcmp(g_Play_List[slot].number, want[size_t(i - before)].data(), 8) == 0, "wrong song ordered");
    for (int s = limit; s < PLAY_LIST_SLOTS; ++s) Check(g_Play_List[s].number[0] == 0, "a slot past the limit written");
    return 0;
}
