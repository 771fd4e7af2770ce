// Play counts and top lists: the play log folded into totaltop_8.txt, the
// seven lists rebuilt from the counts, the old counts file, and failing disks.
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <thread>

#include "lists_test.h"
#include "player/playlist.h"

namespace {

using namespace lists;

// Count and number must have eight characters each; together with the reserved byte, CR and LF
// they make the 19 bytes of a record.
std::string TopRec(const std::string& count, const std::string& number) {
    return count + number + " \r\n";
}

class TopLists : public Lists {
  protected:
    // The name contains SN, so the tests build it here instead of spelling it out.
    std::string log_name() const { return std::string("song") + SN + "_8.txt"; }
    // The log is a plain run of eight-byte numbers with nothing between them, one for each play.
    void log(const std::string& numbers) { put(log_name(), numbers); }
    // count records in totaltop_8.txt, as "count:number".
    std::vector<std::string> counts() const {
        std::string b = vod("totaltop_8.txt");
        EXPECT_EQ(b.size() % 19, 0u);
        std::vector<std::string> out;
        // Whole records only; the reserved byte at offset 16 is neither checked nor returned.
        for (size_t at = 0; at + 19 <= b.size(); at += 19) {
            out.push_back(b.substr(at, 8) + ":" + b.substr(at + 8, 8));
            EXPECT_EQ(b.substr(at + 17, 2), "\r\n");
        }
        return out;
    }
};

TEST_F(TopLists, ThreePlaysOfOneSongMakeOneRecordAndTheLogGoes) {
    catalogue({Song8("12345678"), Song8("23456789")});
    log("123456781234567812345678");
    EXPECT_EQ(Read_TopData(0), 0);
    EXPECT_EQ(counts(), (std::vector<std::string>{"00000003:12345678"}));
    EXPECT_EQ(vod("top_8.txt"), record_of("12345678"));
    EXPECT_EQ(vod("top1_8.txt"), record_of("12345678"));
    // The log must be gone once its plays are in the counts, or the next start would add them
    // again.
    EXPECT_FALSE(has(log_name()));
}

TEST_F(TopLists, CountsAddUpEntriesWithLettersAreSkippedAndGoneSongsStayCounted) {
    catalogue({Song8("11111111"), Song8("22222222")});
    put("totaltop_8.txt", TopRec("00000005", "22222222") + TopRec("00000009", "99999999"));
    // "1111111a" is skipped; 99999999 is no longer in the catalogue.
    log("11111111" "1111111a" "22222222" "99999999");
    EXPECT_EQ(Read_TopData(0), 0);
    // 9 + 1 = 10, 5 + 1 = 6 and 0 + 1 = 1, written with the largest count first. The song that
    // left the catalogue keeps its count here but is missing from the list below.
    EXPECT_EQ(counts(), (std::vector<std::string>{"00000010:99999999", "00000006:22222222", "00000001:11111111"}));
    EXPECT_EQ(numbers68("top_8.txt"), (std::vector<std::string>{"22222222", "11111111"}));
}

TEST_F(TopLists, EqualCountsPutTheHigherNumberFirst) {
    catalogue({Song8("10000001"), Song8("10000003"), Song8("10000002")});
    // One play each, so only the tie rule decides; the log order differs from the expected one.
    log("10000001" "10000003" "10000002");
    Read_TopData(0);
    EXPECT_EQ(numbers68("top_8.txt"), (std::vector<std::string>{"10000003", "10000002", "10000001"}));
}

TEST_F(TopLists, EachListTakesItsSongsUpToItsLimit) {
    // 250 songs of language '2' counted 1000 - i, the first 30 of them also of
    // type '1', and three songs of language '5' each sung once.
    std::vector<fixture::Song> songs;
    std::string total;
    for (int i = 0; i < 250; ++i) {
        // Counts run from 1000 down to 751, so the songs are made in the order the lists should
        // have.
        char number[9], count[9];
        snprintf(number, sizeof number, "%08d", 30000000 + i);
        snprintf(count, sizeof count, "%08d", 1000 - i);
        songs.push_back(Song8(number, '2', i < 30 ? '1' : '0'));
        total += TopRec(count, number);
    }
    for (int i = 0; i < 3; ++i) songs.push_back(Song8("4000000" + std::to_string(i), '5'));
    catalogue(songs);
    put("totaltop_8.txt", total);
    log("40000000" "40000001" "40000002");
    ASSERT_EQ(Read_TopData(0), 0);

    std::vector<std::string> two = numbers68("top2_8.txt");
    // Of the 250 songs in this language the list takes the 200 most played.
    ASSERT_EQ(two.size(), 200u);
    for (int i = 0; i < 200; ++i) EXPECT_EQ(two[size_t(i)], songs[size_t(i)].number) << i;
    // The whole list has a higher limit and takes all 250 + 3 songs.
    EXPECT_EQ(numbers68("top_8.txt").size(), 253u);
    EXPECT_EQ(numbers68("top6_8.txt").size(), 30u);
    // These three tie at one play, so the highest number comes first.
    EXPECT_EQ(numbers68("top5_8.txt"), (std::vector<std::string>{"40000002", "40000001", "40000000"}));
    // A list without songs is written as an empty file; it is not left missing.
    for (const char* empty : {"top1_8.txt", "top3_8.txt", "top4_8.txt"}) {
        EXPECT_TRUE(has(empty)) << empty;
        EXPECT_EQ(vod(empty), "") << empty;
    }
    // Each record is the catalogue's own 68 bytes.
    EXPECT_EQ(vod("top5_8.txt").substr(0, 68), record_of("40000002"));
}

// More counted songs than the whole list holds (1200 counts, all in the
// catalogue, of language '7' so no other list takes them): it keeps the
// first 1000 in count order.
TEST_F(TopLists, TheWholeListStopsAtAThousandSongs) {
    std::vector<fixture::Song> songs;
    std::vector<TopRecord> records(1200);
    for (int i = 0; i < 1200; ++i) {
        char number[9];
        snprintf(number, sizeof number, "%08d", 50000000 + i);
        songs.push_back(Song8(number, '7'));
        std::string r = TopRec("00000001", number);
        memcpy(&records[size_t(i)], r.data(), sizeof(TopRecord));
    }
    catalogue(songs);
    // Make_Top does not sort. All counts are equal, and cmp_top would put the highest number
    // first, yet the list starts with 50000000, the first record given. The caller has to pass the
    // records already in order.
    ASSERT_EQ(Make_Top(records.data(), int(records.size())), 0);
    std::vector<std::string> all = numbers68("top_8.txt");
    ASSERT_EQ(all.size(), 1000u);
    EXPECT_EQ(all.front(), "50000000");
    EXPECT_EQ(all.back(), "50000999");
}

TEST_F(TopLists, AnOldCountsFileIsConvertedAndRebuildsWithoutALog) {
    catalogue({Song8("00012345"), Song8("00023456")});
    // Old records have 16 bytes, because the number has only five digits; it is widened with "000"
    // in front. The number with a letter is dropped. The second record of 12345 is dropped as well
    // and not added, so the count stays 4 and does not become 6.
    put("totaltop.txt", std::string("00000004") + "12345" + " \r\n" + "00000007" + "23456" + " \r\n" +
                            "00000001" + "2x456" + " \r\n" + "00000002" + "12345" + " \r\n");
    EXPECT_EQ(Read_TopData(0), 0);
    EXPECT_EQ(vod("totaltop_8.txt"), TopRec("00000007", "00023456") + TopRec("00000004", "00012345"));
    // The lists are rebuilt although there was no log, because the conversion itself brought new
    // counts.
    EXPECT_EQ(numbers68("top_8.txt"), (std::vector<std::string>{"00023456", "00012345"}));
}

TEST_F(TopLists, WithoutALogTheListsStayWhateverTheForceFlag) {
    catalogue({Song8("12345678")});
    put("totaltop_8.txt", TopRec("00000002", "12345678"));
    // Text that no rebuild could produce, so any rewrite of the list would show.
    put("top_8.txt", "old list");
    for (int force : {0, 1}) {
        EXPECT_EQ(Read_TopData(force), 0);
        EXPECT_EQ(vod("top_8.txt"), "old list") << force;
        EXPECT_EQ(vod("totaltop_8.txt"), TopRec("00000002", "12345678"));
    }
    // Neither counts nor log: force 1 creates the empty counts file and stops.
    unlink(root.path("/mnt/vod_tarn/totaltop_8.txt").c_str());
    EXPECT_EQ(Read_TopData(1), 0);
    EXPECT_TRUE(has("totaltop_8.txt"));
    EXPECT_EQ(vod("top_8.txt"), "old list");
}

TEST_F(TopLists, CountsFileReaderDropsBadAndRepeatedRecords) {
    put("totaltop_8.txt", TopRec("00000009", "11111111") + TopRec("00000008", "1111 111") +
                              TopRec("00000007", "11111111") + TopRec("00000006", "22222222") + "00000005333");
    // Open_TotalTop is given no size, so the array must have room for the maximum number of
    // records.
    std::vector<TopRecord> r(SONG_IN_TOTALTOP_MAXIMUM);
    // The space in a number and the repeat of 11111111 each cost a record, and the first of the
    // repeated ones wins with its count of 9. The last 11 bytes are too short for a record and are
    // ignored.
    ASSERT_EQ(Open_TotalTop(r.data()), 2);
    EXPECT_EQ(Bytes(&r[0], 19), TopRec("00000009", "11111111"));
    EXPECT_EQ(Bytes(&r[1], 19), TopRec("00000006", "22222222"));
    // The result is the position in the array, or -1 for a number that is not there.
    EXPECT_EQ(Search_no("22222222", r.data(), 2), 1);
    EXPECT_EQ(Search_no("33333333", r.data(), 2), -1);
}

TEST_F(TopLists, NewSongsStopCountingAtTheLimitCountedOnesGoOn) {
    std::vector<TopRecord> r(SONG_IN_TOTALTOP_MAXIMUM);
    std::string entries;
    for (int i = 0; i < SONG_IN_TOTALTOP_MAXIMUM; ++i) {
        char e[10];
        snprintf(e, sizeof e, "%08d", i);
        // Entries for Proc_TopData take nine bytes, the number and a zero, so the terminator is
        // copied along.
        entries.append(e, 9);
    }
    // The length is given because the text contains zeros. The literal is split so that the digits
    // after "\0" are not read as part of an octal escape.
    entries.append("77777777\0" "00000005\0", 18);
    // The last argument is the number of records already in the array, here none; the result is
    // the new number.
    int n = Proc_TopData(SONG_IN_TOTALTOP_MAXIMUM + 2, entries.data(), r.data(), 0);
    EXPECT_EQ(n, SONG_IN_TOTALTOP_MAXIMUM);
    EXPECT_EQ(Search_no("77777777", r.data(), n), -1);
    // The array is full, but 00000005 is already in it, so its second play still counts. It is
    // found at index 5 because records stay in order of arrival.
    EXPECT_EQ(Bytes(r[5].count, 8), "00000002");
    // The largest count stays at eight digits.
    memcpy(r[0].count, "99999999", 8);
    Proc_TopData(1, "00000000", r.data(), n);
    EXPECT_EQ(Bytes(&r[0], 19), TopRec("99999999", "00000000"));
}

TEST_F(TopLists, AFailingDiskLosesNoCountAndNoList) {
    catalogue({Song8("12345678"), Song8("23456789", '3')});
    std::string total = TopRec("00000002", "23456789");
    put("totaltop_8.txt", total);
    put("top_8.txt", "old top");
    log("12345678" "12345678" "12345678");
    for (int error : {EIO, ENOSPC}) {
        Host_SetWriteError("/mnt/vod_tarn", error);
        EXPECT_EQ(Read_TopData(0), -1);
        EXPECT_EQ(vod("totaltop_8.txt"), total);
        // The log is kept with the old counts, so the three plays are still there for a later
        // fold.
        EXPECT_EQ(vod(log_name()), "123456781234567812345678");
        EXPECT_EQ(vod("top_8.txt"), "old top");
        Host_SetWriteError("/mnt/vod_tarn", 0);
    }
    // Here the disk is short of space instead of returning a set error; counts and log must be
    // kept all the same.
    Host_SetFreeSpace("/mnt/vod_tarn", 30, 1 << 20);
    EXPECT_EQ(Read_TopData(0), -1);
    EXPECT_EQ(vod("totaltop_8.txt"), total);
    EXPECT_TRUE(has(log_name()));
    Host_SetFreeSpace("/mnt/vod_tarn", -1, 0);

    // The counts written, one list failing: that list keeps its old bytes,
    // the lists before it are new and the song-type list is still written.
    put("top3_8.txt", "old top3");
    put("top4_8.txt", "old top4");
    // The error is set on the .tmp name: a list is first written beside the real file, so a
    // failure leaves the old list whole.
    Host_SetWriteError("/mnt/vod_tarn/top3_8.txt.tmp", EIO);
    // A failed list does not fail the fold, because the counts are already stored.
    EXPECT_EQ(Read_TopData(0), 0);
    Host_SetWriteError("/mnt/vod_tarn/top3_8.txt.tmp", 0);
    // Three folds failed before this one, and the plays still count as 3, not 12.
    EXPECT_EQ(counts(), (std::vector<std::string>{"00000003:12345678", "00000002:23456789"}));
    EXPECT_FALSE(has(log_name()));
    EXPECT_EQ(numbers68("top_8.txt"), (std::vector<std::string>{"12345678", "23456789"}));
    EXPECT_EQ(vod("top3_8.txt"), "old top3");
    // The language lists stop at the one that failed: had list 4 been written, it would now be
    // empty, as no song here has that language.
    EXPECT_EQ(vod("top4_8.txt"), "old top4");
    EXPECT_TRUE(has("top6_8.txt"));
}

// Each seam call of a fold failing in turn, and the box dying at each of them
// (in a child process): the next start, with a play logged since, counts every
// play once and leaves no staged file behind.
TEST_F(TopLists, AFoldCountsEachPlayOnceWhateverStepFailsOrWhereTheBoxDies) {
    catalogue({Song8("12345678"), Song8("23456789", '3')});
    const std::string staged = log_name() + ".fold", aside = "totaltop_8.txt.next";
    // Puts the same state back before each pass, including removal of the files an interrupted
    // pass may have left.
    auto start = [&] {
        for (const std::string& name : {log_name(), staged, aside})
            unlink(root.path("/mnt/vod_tarn/" + name).c_str());
        put("totaltop_8.txt", TopRec("00000002", "23456789"));
        log("12345678" "12345678" "12345678");
    };
    const std::map<HostCall, const char*> names = {
        {HostCall::Open, "open"},   {HostCall::Read, "read"},     {HostCall::Write, "write"},
        {HostCall::Close, "close"}, {HostCall::Fstat, "fstat"},   {HostCall::Fchmod, "fchmod"},
        {HostCall::Fsync, "fsync"}, {HostCall::FsyncDir, "directory fsync"}, {HostCall::Rename, "rename"},
        {HostCall::Link, "link"},   {HostCall::Unlink, "unlink"}};
    std::vector<HostCall> kinds;
    for (auto& [k, name] : names) kinds.push_back(k);
    // The calls of each kind one fold makes.
    std::map<HostCall, unsigned long> calls;
    start();
    // Host_SeamCalls keeps a running total, so the calls of one fold are the difference between
    // the values after and before it.
    for (HostCall k : kinds) calls[k] = Host_SeamCalls(k);
    ASSERT_EQ(Read_TopData(0), 0);
    for (HostCall k : kinds) calls[k] = Host_SeamCalls(k) - calls[k];
    // With a count of zero the loop below would run no pass for that kind and the test would pass
    // without trying it.
    ASSERT_GT(calls[HostCall::Unlink], 0u);
    ASSERT_GT(calls[HostCall::Rename], 1u);

    for (HostCall k : kinds) {
        // pass is the number of calls let through first: with 0 the first call fails, with 1 the
        // second.
        for (unsigned long pass = 0; pass < calls[k]; ++pass) {
            for (bool dies : {false, true}) {
                SCOPED_TRACE(testing::Message() << names.at(k) << " call " << pass + 1
                                                << (dies ? ", the box dies" : ", the call fails"));
                start();
                if (dies) {
                    // The child shares the files but not the memory, so the parent afterwards
                    // stands for a newly started box that has only the disk to go by.
                    pid_t pid = fork();
                    ASSERT_GE(pid, 0);
                    if (pid == 0) {
                        Host_SetDeathPoint(k, "/mnt/vod_tarn", int(pass));
                        Read_TopData(0);
                        // Reached only if the death point was not hit; status 0 then fails the
                        // check in the parent. _exit leaves without running the parent's exit
                        // handlers or flushing its buffers a second time.
                        _exit(0);
                    }
                    int status = 0;
                    ASSERT_EQ(waitpid(pid, &status, 0), pid);
                    ASSERT_TRUE(WIFEXITED(status));
                    EXPECT_EQ(WEXITSTATUS(status), kHostDeathStatus) << "the box died at that call";
                } else {
                    Host_SetFault(k, "/mnt/vod_tarn", EIO, int(pass));
                    // The result is not checked, since some failing calls may stop the fold and
                    // others not; what counts is the state after the next start.
                    Read_TopData(0);
                    Host_ClearFaults();
                }
                // A play since, into the log under its own name.
                std::string since = has(log_name()) ? vod(log_name()) : "";
                log(since + "23456789");
                EXPECT_EQ(Read_TopData(0), 0);
                // 2 + 1 = 3 and 0 + 3 = 3, so the higher number comes first. Plays folded twice
                // would show as 6, lost ones as 0.
                EXPECT_EQ(counts(), (std::vector<std::string>{"00000003:23456789", "00000003:12345678"}));
                EXPECT_FALSE(has(log_name()));
                EXPECT_FALSE(has(staged));
                EXPECT_FALSE(has(aside));
                EXPECT_EQ(numbers68("top_8.txt"), (std::vector<std::string>{"23456789", "12345678"}));
                EXPECT_EQ(Read_TopData(0), 0);  // and nothing more at the start after
                EXPECT_EQ(counts(), (std::vector<std::string>{"00000003:23456789", "00000003:12345678"}));
            }
        }
    }
}

// A counts file there but unreadable is not taken for an empty one.
TEST_F(TopLists, UnreadableCountsStopTheFoldAndKeepTheLog) {
    const std::string total = TopRec("00000002", "23456789");
    put("totaltop_8.txt", total);
    log("12345678");
    // Taken for empty, the file would be replaced by one holding only the logged play, and the
    // earlier count of 2 would be lost.
    for (HostCall k : {HostCall::Open, HostCall::Read}) {
        Host_SetFault(k, "/mnt/vod_tarn/totaltop_8.txt", EIO);
        EXPECT_EQ(Read_TopData(0), -1);
        Host_ClearFaults();
        EXPECT_EQ(vod("totaltop_8.txt"), total);
        EXPECT_EQ(vod(log_name()), "12345678");
    }
}

// Songs ending while folds run (the setup menu left during a song): each
// play is counted once.
TEST_F(TopLists, PlaysLoggedDuringFoldsAreCountedOnce) {
    catalogue({Song8("12345678")});
    PlayList_Lock();
    memcpy(g_Play_List[0].number, "12345678", 8);
    // Makes entry 0 the current song, the one whose number QVRec_Song logs; the play list is
    // changed under its lock.
    g_cur_point = 0;
    PlayList_Unlock();
    constexpr int kPlays = 60;
    std::thread player([] {
        for (int i = 0; i < kPlays; ++i) QVRec_Song();
    });
    // A fold may or may not find a log at that moment, and both return 0.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Read_TopData(1), 0);
    player.join();
    // Takes in the plays logged after the last fold of the loop; only after the join is it certain
    // that no more will come.
    EXPECT_EQ(Read_TopData(0), 0);
    // Fewer than 60 would mean that a play was logged between the reading and the removal of the
    // log, more that a log was folded twice.
    EXPECT_EQ(counts(), (std::vector<std::string>{"00000060:12345678"}));
    EXPECT_FALSE(has(log_name()));
}

TEST_F(TopLists, TopFileKeepsFiveHundredRecordsAndNoRepeat) {
    std::string path = "/mnt/vod_tarn/mine.txt";
    std::vector<std::string> records;
    for (int i = 0; i < 501; ++i) {
        char number[9];
        snprintf(number, sizeof number, "%08d", i);
        records.push_back(fixture::Record68(Song8(number)));
    }
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(write_top_file(path.c_str(), reinterpret_cast<const SongData*>(records[size_t(i)].data())), 0);
    // A song already in the file returns 1 and adds nothing.
    EXPECT_EQ(write_top_file(path.c_str(), reinterpret_cast<const SongData*>(records[7].data())), 1);
    // The 501st song returns 0 like the others, but the oldest record makes room for it: the file
    // then runs from record 1 to record 500.
    EXPECT_EQ(write_top_file(path.c_str(), reinterpret_cast<const SongData*>(records[500].data())), 0);
    std::string b = vod("mine.txt");
    ASSERT_EQ(b.size(), 500u * 68);
    EXPECT_EQ(b.substr(0, 68), records[1]);
    // The last of 500 records starts at 499 * 68 = 33932.
    EXPECT_EQ(b.substr(499 * 68), records[500]);
    Host_SetWriteError("/mnt/vod_tarn", EIO);
    // A failed write has its own result, 2, distinct from the 1 of a repeated song.
    EXPECT_EQ(write_top_file("/mnt/vod_tarn/other.txt", reinterpret_cast<const SongData*>(records[0].data())), 2);
}

}  // namespace
