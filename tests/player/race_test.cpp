// Races between the threads of the box: orders and play-next edits landing at
// any moment of the next-song choice and of the play log, and keys posted as an
// item ends. Real player and next-song threads over the host media layer.
#include <string.h>

#include <chrono>
#include <map>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "host.h"
#include "core/kx20.h"
#include "player/player.h"
#include "player_rig.h"
#include "tv/tv.h"

using ptest::PlayerRig;

namespace {

const char kIdle[] = "/mnt/vod_tarn/conti0.mpg";

std::string number_of(int i) {
    char n[12];
    snprintf(n, sizeof n, "%08d", 31000 + i);
    return n;
}

// The numbers in the play log, one per record.
std::vector<std::string> log_numbers(const std::string& log) {
    std::vector<std::string> out;
    for (size_t i = 0; i + 8 <= log.size(); i += 8) out.push_back(log.substr(i, 8));
    return out;
}

// Song media paths in the order the player opened them (one open per start).
std::vector<std::string> song_starts(const std::map<std::string, std::string>& number_by_path) {
    std::vector<std::string> out;
    for (auto& e : ptest::EventsOf("FilePlay", "open")) {
        for (auto& [path, number] : number_by_path) {
            if (e.detail.find(path) != std::string::npos)
                out.push_back(number);
        }
    }
    return out;
}

// Orders (appends that cut a filler) and play-next edits land at random
// moments: while the short idle clip plays, as it ends and the next-song
// thread chooses, and while songs play and end and are logged. Every song is
// played once as a listed song, to its end, and logged once, in the order it
// was played.
TEST(PlayerRaces, OrdersAndPlayNextEditsAgainstTheChoiceAndThePlayLog) {
    PLAYER_CASE_IN_OWN_PROCESS();
    // A song counts as sung from the player's looks at its play time: a song
    // of 10 s runs 1 s here, so a loaded host that stalls the player for part
    // of it cannot carry it to its end unseen.
    PlayerRig rig(10.0);
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 600, 0);  // ends every 0.6 s of box time: many choices
    const int kSongs = 14;
    std::map<std::string, std::string> number_by_path;
    std::vector<SongData> songs;
    for (int i = 0; i < kSongs; ++i) {
        std::string n = number_of(i);
        std::string path = rig.SongPath(n.c_str(), "mpg");
        rig.Place("song10s.mpg", path);
        number_by_path[path] = n;
        songs.push_back(rig.Song(n.c_str()));
    }
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));

    std::mt19937 rng(12345u + unsigned(getpid()));
    // Gaps from none to longer than a song (ten seconds, logged past half).
    std::uniform_int_distribution<int> gap_box_ms(0, 12000);
    for (int i = 0; i < kSongs; ++i) {
        if (i % 2 == 0) {
            // Right as a filler ends: the next-song thread is choosing now.
            ASSERT_TRUE(rig.WaitPlaying(kIdle, 60000));
            auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (g_song_play_status != 1 && std::chrono::steady_clock::now() < until) {
            }
        } else {
            Host_SleepMs(uint32_t(gap_box_ms(rng)));
        }
        if (i % 3 == 2) {
            ASSERT_EQ(PlayList_PlayNext(&songs[size_t(i)], PLAYLIST_CUT_FILLER), 0);
        } else {
            ASSERT_EQ(PlayList_Append(&songs[size_t(i)], PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY), 0);
        }
    }
    ASSERT_TRUE(boxtest::WaitFor([&] { return rig.PlayLog().size() >= 8u * kSongs; }, 60000))
        << "logged: " << rig.PlayLog().size() / 8;
    ASSERT_TRUE(rig.WaitPlaying(kIdle));
    ASSERT_TRUE(rig.Hold());

    std::vector<std::string> logged = log_numbers(rig.PlayLog());
    std::vector<std::string> started = song_starts(number_by_path);
    // Each song started once (never cut and played again) and was logged once,
    // in the order the songs played.
    EXPECT_EQ(logged, started);
    std::map<std::string, int> times;
    for (auto& n : logged) times[n]++;
    EXPECT_EQ(times.size(), size_t(kSongs));
    for (auto& [n, k] : times) EXPECT_EQ(k, 1) << n;
    // Each played as a listed song (not a filler): the history holds it once.
    std::map<std::string, int> history;
    for (int i = 0; i < PlayedSong_Count; ++i) history[std::string(PlayedList[i].number, 8)]++;
    for (auto& [path, n] : number_by_path) EXPECT_EQ(history[n], 1) << n;
    EXPECT_EQ(ptest::Violations(), "");
}

// A replay key posted around the moment an item ends is acted on once: by
// the playing loop, by the end-of-stream callback, or by the next item; it is
// never dropped between a read and a clear of the mailbox.
TEST(PlayerRaces, AReplayKeyPostedAsAnItemEndsIsNotLost) {
    PLAYER_CASE_IN_OWN_PROCESS();
    PlayerRig rig(10.0);
    rig.Place("mpeg1.mpg", kIdle);
    NexusMediaHost_SetStreamTiming(kIdle, 1000, 0);
    rig.Start();
    ASSERT_TRUE(rig.WaitPlaying(kIdle));

    std::mt19937 rng(777u + unsigned(getpid()));
    std::uniform_int_distribution<int> offset_box_ms(-150, 60);
    const int kKeys = 12;
    for (int k = 0; k < kKeys; ++k) {
        // The idle clip runs 1000 ms of box time from its start; the key goes
        // in shortly before or after the end of the clip seen playing.
        ASSERT_TRUE(rig.WaitPlaying(kIdle));
        uint32_t started = Host_MonotonicMs();
        int at = 1000 + offset_box_ms(rng);
        while (int(Host_MonotonicMs() - started) < at) Host_SleepMs(1);
        size_t before = ptest::CountDetail("FilePlay", "open", kIdle);
        uint32_t served = Player_Keys_Served();
        SendIR(KEY_REPLAY);
        ASSERT_TRUE(boxtest::WaitFor([&] { return Player_Keys_Served() != served; }, 10000))
            << "key " << k << " posted " << at << " ms into the clip was lost";
        EXPECT_TRUE(boxtest::WaitFor([&] { return ptest::CountDetail("FilePlay", "open", kIdle) > before; }, 10000));
    }
    ASSERT_TRUE(rig.Hold());
    EXPECT_EQ(ptest::Violations(), "");
}

}  // namespace
