// The play list ring: every edit keeps g_save_point = g_cur_point + OrderSongCount
// modulo SONG_LIMIT, and the list in playing order is what the edits made it.
#include <string.h>

#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host.h"
#include "player/playlist.h"
#include "tv/tv.h"

namespace {

SongData rec(int n) { return boxtest::NumberedSong(n); }

// Takes exactly 8 characters, so the field needs no terminator, and atoi drops leading zeros:
// "00000042" reads back as 42.
int num(const SongData& r) { return atoi(std::string(r.number, 8).c_str()); }

// The list in playing order.
std::vector<int> listed() {
    std::vector<int> out;
    int s = g_cur_point;
    // Counts entries instead of walking until g_save_point, because save equals cur both in an
    // empty ring and in a full one.
    for (int i = 0; i < OrderSongCount; ++i) {
        out.push_back(num(g_Play_List[s]));
        s = PlayList_Next(s);
    }
    return out;
}

void reset(int limit, int cur) {
    boxtest::ResetPlayList(limit, cur);
    g_ir_key_received = 0;
}

::testing::AssertionResult invariant() {
    if (g_cur_point < 0 || g_cur_point >= SONG_LIMIT || g_save_point < 0 || g_save_point >= SONG_LIMIT)
        return ::testing::AssertionFailure() << "index outside the ring: cur " << g_cur_point << " save " << g_save_point;
    // With limit 24, cur 23 and 3 entries, save must be 2. The modulo cannot tell a count of 0
    // from a count of 24, so this check alone does not bound OrderSongCount.
    if (g_save_point != (g_cur_point + OrderSongCount) % SONG_LIMIT)
        return ::testing::AssertionFailure() << "cur " << g_cur_point << " + count " << OrderSongCount
                                             << " != save " << g_save_point << " (limit " << SONG_LIMIT << ")";
    return ::testing::AssertionSuccess();
}

enum Op { APPEND, NEXT, DEL, MOVE, CLEAR, ADVANCE };
struct Step {
    Op op;
    int arg;     // record number for adds; position in playing order for delete/move
    int result;  // expected result
};
struct Case {
    const char* name;
    int limit, start;
    std::vector<Step> steps;
    std::vector<int> expect;
    int expect_cur;
};

// Steps through PlayList_Next so that positions wrap: with limit 24 and cur 21, position 1 is slot
// 22 and position 3 is slot 0.
int slot_of(int position) {
    int s = g_cur_point;
    for (int i = 0; i < position; ++i) s = PlayList_Next(s);
    return s;
}

int run(const Step& st) {
    SongData r = rec(st.arg);
    switch (st.op) {
        case APPEND: return PlayList_Append(&r);
        case NEXT: return PlayList_PlayNext(&r);
        // A negative arg names a raw slot instead of a position, stored as -(slot + 1) so that
        // slot 0 can be written too: -(5 + 1) gives slot 5. That lets a case aim outside the used
        // range, which slot_of would count from the playing entry.
        case DEL: return PlayList_Delete(st.arg < 0 ? -st.arg - 1 : slot_of(st.arg));
        case MOVE: return PlayList_MoveToNext(st.arg < 0 ? -st.arg - 1 : slot_of(st.arg));
        case CLEAR: return PlayList_ClearToCurrent();
        // The advance is given the result 0 whatever it did, so its effect shows only in the list
        // and in g_cur_point.
        case ADVANCE: PlayList_Advance(); return 0;
    }
    // Matches no result in the table, which expects just 0 or -1, so an op without a case fails
    // its step.
    return -99;
}

TEST(PlayList, EditsKeepTheRingInvariant) {
    // Play-next and move-to-next make room by moving the playing entry one slot back. At limit 24
    // with 1 in slot 0 and 2 in slot 1, play-next of 9 leaves 1 in slot 23, 9 in slot 0 and 2 in
    // slot 1, so cur is 23 and save stays at (23 + 3) % 24 = 2. Moving position 3 from cur 10
    // likewise gives cur 9. A delete keeps cur: from cur 21 with 5 entries, save goes from 2 to 1.
    std::vector<Case> cases = {
        {"append wraps at 200", 200, 198, {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}}, {1, 2, 3}, 198},
        {"append wraps at 24", 24, 22, {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}}, {1, 2, 3}, 22},
        {"play next on an empty list takes cur-1", 200, 5, {{NEXT, 7, 0}}, {7}, 4},
        {"play next at cur 0 uses the last slot", 24, 0, {{APPEND, 1, 0}, {APPEND, 2, 0}, {NEXT, 9, 0}}, {1, 9, 2}, 23},
        {"delete across the ring end", 24, 21,
         {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}, {APPEND, 4, 0}, {APPEND, 5, 0}, {DEL, 1, 0}},
         {1, 3, 4, 5}, 21},
        {"delete never the playing entry", 200, 0, {{APPEND, 1, 0}, {APPEND, 2, 0}, {DEL, 0, -1}}, {1, 2}, 0},
        {"delete outside the used range", 200, 0, {{APPEND, 1, 0}, {APPEND, 2, 0}, {DEL, -(5 + 1), -1}}, {1, 2}, 0},
        {"move to next", 200, 10, {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}, {APPEND, 4, 0}, {MOVE, 3, 0}},
         {1, 4, 2, 3}, 9},
        {"move the entry already next changes nothing", 200, 10,
         {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}, {MOVE, 1, 0}}, {1, 2, 3}, 10},
        {"move of the playing entry refused", 200, 10, {{APPEND, 1, 0}, {APPEND, 2, 0}, {MOVE, 0, -1}}, {1, 2}, 10},
        {"advance past the end of the ring", 24, 23, {{APPEND, 1, 0}, {APPEND, 2, 0}, {ADVANCE, 0, 0}}, {2}, 0},
        {"advance of an empty list changes nothing", 24, 3, {{ADVANCE, 0, 0}}, {}, 3},
        {"keep only the playing song", 200, 50, {{APPEND, 1, 0}, {APPEND, 2, 0}, {APPEND, 3, 0}, {CLEAR, 0, 0}}, {1}, 0},
        {"keep only the playing song needs one", 200, 50, {{CLEAR, 0, -1}}, {}, 50},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset(c.limit, c.start);
        for (auto& st : c.steps) {
            EXPECT_EQ(run(st), st.result);
            // Checked after each step, so a bad index cannot be hidden by a later edit that
            // happens to put it right.
            EXPECT_TRUE(invariant());
        }
        EXPECT_EQ(listed(), c.expect);
        EXPECT_EQ(g_cur_point, c.expect_cur);
    }
}

TEST(PlayList, KeepOnlyTheSongRefusedWhileAFillerPlays) {
    reset(200, 3);
    SongData r = rec(1);
    PlayList_Append(&r);
    F9_Flag = 1;
    // The refusal must leave cur at 3; a successful call would have restarted the ring at slot 0,
    // as in the table above.
    EXPECT_EQ(PlayList_ClearToCurrent(), -1);
    EXPECT_EQ(listed(), std::vector<int>{1});
    EXPECT_EQ(g_cur_point, 3);
}

TEST(PlayList, FullListIsRefusedAtBothLimits) {
    for (int limit : {200, 24}) {
        reset(limit, 7 % limit);
        for (int i = 0; i < limit; ++i) {
            SongData r = rec(i + 1);
            // Even turns use play-next and odd ones append, so the first add meets an empty list
            // and the ring then grows at both ends until they meet.
            ASSERT_EQ(i % 2 ? PlayList_Append(&r) : PlayList_PlayNext(&r), 0);
        }
        EXPECT_TRUE(PlayList_IsFull());
        // Copies all PLAY_LIST_SLOTS records, not just the listed ones, so a refused add that
        // wrote to any slot is noticed, even above a limit of 24.
        SongData before[PLAY_LIST_SLOTS];
        memcpy(before, g_Play_List, sizeof before);
        int cur = g_cur_point;
        SongData extra = rec(999);
        EXPECT_EQ(PlayList_Append(&extra), -1);
        EXPECT_EQ(PlayList_PlayNext(&extra), -1);
        EXPECT_EQ(memcmp(before, g_Play_List, sizeof before), 0);
        EXPECT_EQ(g_cur_point, cur);
        EXPECT_EQ(OrderSongCount, limit);
        EXPECT_EQ(g_save_point, g_cur_point);  // full ring: save meets cur
    }
}

TEST(PlayList, RandomRefillStartsTheRingAtZero) {
    reset(200, 77);
    SongData r = rec(5);
    PlayList_Append(&r);
    SongData pick = rec(42);
    // The refill replaces what was listed: entry 5 at slot 77 is gone, 42 sits in slot 0 and save
    // becomes 1.
    PlayList_RandomRefill(&pick);
    EXPECT_EQ(g_cur_point, 0);
    EXPECT_EQ(listed(), std::vector<int>{42});
    EXPECT_TRUE(invariant());
}

TEST(PlayList, PlayedListKeepsTheFirst300) {
    PlayedSong_Count = 0;
    for (int i = 1; i <= 301; ++i) {
        SongData r = rec(i);
        PlayedList_Add(&r);
    }
    EXPECT_EQ(PlayedSong_Count, 300);
    EXPECT_EQ(num(PlayedList[0]), 1);
    // The last place still holds 300, which shows that record 301 was dropped and did not
    // overwrite an earlier one.
    EXPECT_EQ(num(PlayedList[299]), 300);
}

TEST(PlayList, CuttingAFillerPostsNextSongAndEndsRandomPlay) {
    Host_SetClockSpeed(100.0);  // the add waits a box second for a player that is not there
    // The field before is the number of entries listed ahead of the add, and cut holds the rule
    // bits passed to it. The only-entry rule looks at the list with the new entry in it: before 0
    // posts the key, before 1 does not. Each row with a non-zero cut ends random play, even where
    // no key is posted.
    struct {
        int f9, before, cut;
        bool play_next, posts;
        int f9_after, f8_after;
    } cases[] = {
        {1, 2, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY, false, true, 0, 0},
        {0, 0, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY, false, true, 0, 0},
        {0, 1, PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY, false, false, 0, 0},
        {0, 0, PLAYLIST_CUT_FILLER, false, false, 0, 0},  // the only entry, but the editor's rule says no
        {1, 0, PLAYLIST_CUT_ONLY, false, true, 1, 0},     // only-entry rule leaves the filler flag
        {1, 3, PLAYLIST_CUT_FILLER, true, true, 0, 0},
        {1, 3, 0, false, false, 1, 1},                    // no rule: nothing cut, random play goes on
    };
    for (auto& c : cases) {
        reset(200, 0);
        for (int i = 0; i < c.before; ++i) {
            SongData r = rec(i + 1);
            PlayList_Append(&r);
        }
        // Flags and key are set after the list is filled, so the filling adds cannot change what
        // the tested add starts from.
        F9_Flag = uint8_t(c.f9);
        F8_Flag = 1;
        g_ir_key_received = 0;
        SongData added = rec(99);
        // The add itself must succeed in each row; the cut rules decide only about the flags and
        // the key.
        EXPECT_EQ(c.play_next ? PlayList_PlayNext(&added, c.cut) : PlayList_Append(&added, c.cut), 0);
        EXPECT_EQ(F9_Flag, c.f9_after) << c.f9 << "/" << c.before << "/" << c.cut;
        EXPECT_EQ(F8_Flag, c.f8_after) << c.f9 << "/" << c.before << "/" << c.cut;
        EXPECT_EQ(g_ir_key_received, c.posts ? 95 : 0) << c.f9 << "/" << c.before << "/" << c.cut;
    }
    g_ir_key_received = 0;
    // Back to normal speed, so waits in later tests take their usual time.
    Host_SetClockSpeed(1.0);
}

TEST(PlayList, SendIrReturnsOnceThePlayerTookTheKey) {
    g_ir_key_received = 0;
    // Plays the player's part: clearing the key is the signal that it was taken, and SendIR waits
    // for that.
    std::thread player([] {
        boxtest::WaitFor([] { return g_ir_key_received == 13; }, 5000);
        g_ir_key_received = 0;
    });
    auto t0 = std::chrono::steady_clock::now();
    SendIR(13);
    player.join();
    EXPECT_EQ(g_ir_key_received, 0);
    // Staying under 900 ms shows that the cleared key ended the wait, not the one-second bound.
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900));
}

// The lock is not recursive: taking it again on the thread that holds it is
// reported at once instead of waiting for good. Another thread still waits.
TEST(PlayList, TakingTheLockTwiceOnOneThreadIsReported) {
#if !defined(NDEBUG) || defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // This style runs the death test in a freshly started process, which is dependable even when
    // the current one has other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            PlayList_Lock();
            PlayList_Lock();
        },
        "PlayList_Lock: this thread already holds the play list");
    // The death test locked in its child process only, so this process does not hold the lock yet.
    PlayList_Lock();
    std::atomic<bool> taken{false};
    std::thread other([&] {
        PlayList_Lock();
        taken = true;
        PlayList_Unlock();
    });
    EXPECT_FALSE(taken.load());
    // Must come before the join: the other thread cannot finish while this one holds the lock.
    PlayList_Unlock();
    other.join();
    EXPECT_TRUE(taken.load());
#else
    GTEST_SKIP() << "the check is built in debug and sanitizer builds only";
#endif
}

TEST(PlayList, ThreeEditorsUnderTheLockKeepTheInvariant) {
    reset(24, 0);
    std::atomic<bool> stop{false};
    std::atomic<int> violations{0};
    auto editor = [&](int seed) {
        unsigned s = unsigned(seed);
        for (int i = 0; i < 3000; ++i) {
            // Unsigned arithmetic wraps by definition, and each editor has its own state, so its
            // sequence of edits repeats from run to run; only the interleaving differs. The op
            // comes from the higher bits because the low bits of such a generator repeat quickly.
            s = s * 1103515245u + 12345u;
            SongData r = rec(int(s % 1000));
            switch ((s >> 16) % 5) {
                case 0: PlayList_Append(&r); break;
                case 1: PlayList_PlayNext(&r); break;
                // Raw slots 0 to 23 are picked blindly, so some requests hit unused slots or the
                // playing entry and are refused; that is part of the mix.
                case 2: PlayList_Delete(int((s >> 8) % 24)); break;
                case 3: PlayList_MoveToNext(int((s >> 8) % 24)); break;
                case 4: PlayList_Advance(); break;
            }
            // Taken only after the edit has returned, since the edits lock for themselves and the
            // lock is not recursive. Holding it gives the check one consistent view of both
            // indices and the count.
            PlayList_Lock();
            if (!invariant() || OrderSongCount > SONG_LIMIT) ++violations;
            PlayList_Unlock();
        }
    };
    std::thread a(editor, 1), b(editor, 2), c(editor, 3);
    a.join();
    b.join();
    c.join();
    stop = true;
    EXPECT_EQ(violations, 0);
    EXPECT_TRUE(invariant());
}

// Editors and a next-song thread at once, with every entry accounted for: each
// added entry is played (advanced past), deleted or still listed, exactly once;
// none is doubled or made up; the playing entry changes only by an advance.
TEST(PlayList, ConcurrentEditsLoseNoEntryDoubleNoneAndKeepThePlayingOne) {
    reset(24, 0);
    std::mutex m;
    // The mutex guards added, which three editors fill. Only the next-song thread writes played,
    // and it is read after that thread is joined.
    std::vector<int> added, played;
    std::atomic<int> deletes{0}, playing_changed{0}, advances{0};
    std::atomic<bool> stop{false};

    // Edits go on until the next-song thread has had its turns too: under load
    // it may not get the lock before 4000 edits are over.
    auto editor = [&](int e) {
        unsigned s = unsigned(e) * 7919u;
        for (int i = 0; i < 4000 || (advances < 20 && i < 400000); ++i) {
            s = s * 1103515245u + 12345u;
            // Each editor has its own block of a million ids: editor 2 starts at 2000001. The cap
            // of 400000 turns keeps the blocks apart and the ids within 8 digits.
            int id = e * 1000000 + i + 1;
            SongData r = rec(id);
            int slot = int((s >> 8) % 24);
            switch ((s >> 16) % 4) {
                case 0:
                case 1:
                    if (((s >> 16) % 4 == 0 ? PlayList_Append(&r) : PlayList_PlayNext(&r)) == 0) {
                        std::lock_guard<std::mutex> l(m);
                        // Recorded after the add returns, so the entry may already have been
                        // played by then. This does no harm, as the lists are compared only after
                        // the joins.
                        added.push_back(id);
                    }
                    break;
                case 2:
                    if (PlayList_Delete(slot) == 0) ++deletes;
                    break;
                case 3: PlayList_MoveToNext(slot); break;
            }
        }
    };
    // The next-song thread's part: it alone moves past the playing entry.
    std::thread next_song([&] {
        int playing = -1;
        unsigned s = 99;
        while (!stop) {
            s = s * 1103515245u + 12345u;
            // One hold covers reading the playing entry, comparing it and advancing, so no edit
            // can slip in between.
            PlayList_Lock();
            if (OrderSongCount == 0) {
                playing = -1;
            } else {
                int now = num(g_Play_List[g_cur_point]);
                if (playing != -1 && now != playing) ++playing_changed;
                playing = now;
                // Advances on about a third of the turns; the others only check that the edits
                // made since the last turn left the playing entry alone.
                if ((s >> 16) % 3 == 0) {
                    played.push_back(now);
                    ++advances;
                    // The _Locked form is needed here because this thread already holds the lock.
                    PlayList_Advance_Locked();
                    // Remembers the new playing entry before unlocking; otherwise the next turn
                    // would count this thread's own advance as a change.
                    playing = OrderSongCount > 0 ? num(g_Play_List[g_cur_point]) : -1;
                }
            }
            PlayList_Unlock();
            std::this_thread::yield();
        }
    });
    std::thread a(editor, 1), b(editor, 2), c(editor, 3);
    a.join();
    b.join();
    c.join();
    // Set only after the editors are joined, because they may go on until enough advances have
    // been made.
    stop = true;
    next_song.join();

    EXPECT_EQ(playing_changed, 0) << "the playing entry was deleted or replaced";
    // Stops the test here on failure, since listed() relies on a valid g_cur_point to walk the
    // ring.
    ASSERT_TRUE(invariant());
    std::vector<int> remaining = listed();
    // A multiset keeps repeats, so an entry both played and still listed shows a count of 2.
    std::multiset<int> seen(played.begin(), played.end());
    seen.insert(remaining.begin(), remaining.end());
    std::set<int> known(added.begin(), added.end());
    for (int id : seen) {
        EXPECT_EQ(seen.count(id), 1u) << id << " doubled";
        EXPECT_EQ(known.count(id), 1u) << id << " never added";
    }
    // Deletes are counted but not named, so a lost entry shows only in this sum: 100 added must
    // equal, say, 60 played, 25 deleted and 15 remaining.
    EXPECT_EQ(added.size(), played.size() + size_t(deletes.load()) + remaining.size()) << "entries lost";
    // Without any plays and deletes the checks above would hold while proving little.
    EXPECT_GT(played.size(), 0u);
    EXPECT_GT(deletes.load(), 0);
}

}  // namespace
