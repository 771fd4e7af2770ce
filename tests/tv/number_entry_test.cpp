// Song-number entry and the song search: what each key sequence orders, the
// random-play and service codes, and the full-list test under the lock.
#include <stdio.h>

#include <atomic>
#include <thread>

#include "tv_rig.h"

namespace {

using tvtest::Record;
using tvtest::PlayerStandIn;
using tvtest::TvRig;

class Entry : public TvRig {};


TEST_F(Entry, KeySequencesAndWhatTheyOrder) {
    struct Case {
        const char* digits;
        uint8_t key;
        std::vector<std::string> listed;
    } cases[] = {
        {"1234", KEY_ENTER, {}},                        // fewer than five digits
        {"12345", KEY_ENTER, {"00012345"}},             // filled to eight
        {"12345678", KEY_ENTER, {"12345678"}},
        {"123456789", KEY_ENTER, {"12345678"}},         // the ninth digit ignored
        {"123", KEY_PRIORITY, {}},
        {"12345", KEY_PRIORITY, {"00012345"}},
        {"99998", KEY_ENTER, {}},                       // not in the catalogue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.digits) + " + " + std::to_string(c.key));
        ResetList(200, 5);
        Keys(c.digits);
        Proc_NOInput(c.key);
        EXPECT_EQ(Listed(), c.listed);
        EXPECT_EQ(Enter_Count, 0) << "the entry is cleared";
        EXPECT_EQ(Enter_NO[0], 0);
        EXPECT_EQ(SongNOInputted, 0);
    }
}

TEST_F(Entry, DeleteDropsTheLastDigitAndTheSearchStoresTheCatalogueIndex) {
    Keys("123456789");
    EXPECT_STREQ(Enter_NO, "12345678");
    Proc_NOInput(KEY_DELETE);
    EXPECT_STREQ(Enter_NO, "1234567");
    EXPECT_EQ(Enter_Count, 7);
    Proc_NOInput(KEY_DELETE);
    Proc_NOInput(KEY_DELETE);
    Proc_NOInput(KEY_ENTER);  // 12345 -> 00012345, catalogue index 0
    ASSERT_EQ(Listed(), std::vector<std::string>{"00012345"});
    Keys("77777");
    Proc_NOInput(KEY_ENTER);  // catalogue index 4
    EXPECT_EQ(uint8_t(g_Play_List[1].crlf[0]), 4);
    EXPECT_EQ(uint8_t(g_Play_List[1].crlf[1]), 0);
}

TEST_F(Entry, PlayNextOnAnEmptyListAndAfterThePlayingEntry) {
    ResetList(200, 0);
    ASSERT_EQ(1, QVSearch_Song("00012345", 1));
    EXPECT_EQ(g_cur_point, 199) << "written one slot back, across the ring start";
    EXPECT_EQ(std::string(g_Play_List[199].number, 8), "00012345");
    Order({"12345678"});
    ASSERT_EQ(1, QVSearch_Song("00077777", 1));
    EXPECT_EQ(Listed(), (std::vector<std::string>{"00012345", "00077777", "12345678"}));
    EXPECT_EQ(-1, QVSearch_Song("00000001", 0));
}

TEST_F(Entry, FullListRefusesDigitsAndOrders) {
    ResetList(24, 20);
    for (int i = 0; i < 24; ++i) Order({"00012345"});
    EXPECT_EQ(-2, QVSearch_Song("12345678", 0));
    EXPECT_EQ(-2, QVSearch_Song("12345678", 1));
    Keys("1");
    EXPECT_EQ(Enter_Count, 0) << "no digit is taken";
    EXPECT_EQ(OrderSongCount, 24);
    EXPECT_EQ(JOBFlag1, 3);
    EXPECT_EQ(Clean_Sec, 5000);
    // The ListFull notice: red field at (60, 250) with white text.
    EXPECT_GT(Count(60, 250, 24 * 8, 48, 0xFFFF0000), 1000);
    EXPECT_GT(Ink(60, 250, 24 * 8, 48), 50);
}

TEST_F(Entry, FullTestIsMadeUnderTheLock) {
    // Many orders from two threads at once never overfill the list.
    ResetList(24, 0);
    std::atomic<int> added{0};
    auto worker = [&] {
        for (int i = 0; i < 40; ++i)
            if (QVSearch_Song("00012345", i % 2) == 1) ++added;
    };
    std::thread a(worker), b(worker);
    a.join();
    b.join();
    EXPECT_EQ(added.load(), 24);
    EXPECT_EQ(OrderSongCount, 24);
    EXPECT_EQ(g_save_point, (g_cur_point + 24) % 24);
}

TEST_F(Entry, FillerCutOnceAndSecondSongSendsNothing) {
    PlayerStandIn player;
    F9_Flag = 1;  // the idle clip plays
    Keys("12345");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(F9_Flag, 0);
    EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_NEXT_SONG});
    // One song playing, a second one ordered: nothing more is sent.
    first_play = 0;
    Keys("12345678");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_NEXT_SONG});
    EXPECT_EQ(OrderSongCount, 2);
}

TEST_F(Entry, RandomPlayCodeAndTheSameNumberInRandomPlay) {
    PlayerStandIn player;
    Keys("31457");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(F8_Flag, 1);
    EXPECT_EQ(F9_Flag, 1);
    EXPECT_EQ(OrderSongCount, 0) << "the code orders nothing";
    EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_NEXT_SONG});
    // Typed again while random play is on: the song 00031457.
    Keys("31457");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(Listed(), std::vector<std::string>{"00031457"});
    EXPECT_EQ(F8_Flag, 0) << "an order ends random play";
}

TEST_F(Entry, ServiceCodeThenSoundResetWithinFourSeconds) {
    struct Case {
        bool code_first;
        int wait_s;
        bool kept_one;
    } cases[] = {{true, 1, true}, {true, 5, false}, {false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.code_first << " " << c.wait_s);
        ResetList(200, 3);
        first_play = 0;
        Order({"00012345", "12345678", "00077777"});
        Host_SetClockSpeed(1);
        if (c.code_first) {
            Keys("73519864");
            Proc_NOInput(KEY_ENTER);
            EXPECT_EQ(set_service_flag, 1);
            EXPECT_EQ(OrderSongCount, 4) << "the code is looked up like a number";
            // The wait at speed, everything else at the host's own pace, so
            // that the seconds counted are the ones waited.
            Host_SetClockSpeed(10);  // slow enough that a late wake-up adds no second
            Host_SleepMs(uint32_t(c.wait_s) * 1000);
            Host_SetClockSpeed(1);
        }
        Keys("002");
        Proc_NOInput(KEY_ENTER);
        Host_SetClockSpeed(1000);
        EXPECT_EQ(set_service_flag, 0);
        if (c.kept_one) {
            EXPECT_EQ(Listed(), std::vector<std::string>{"00012345"});
            EXPECT_EQ(g_cur_point, 0);
            EXPECT_EQ(g_save_point, 1);
        } else {
            EXPECT_EQ(OrderSongCount, c.code_first ? 4 : 3);
        }
    }
}

TEST_F(Entry, CodesAreSettingsWithDefaultsAndNeverPrinted) {
    EXPECT_EQ(1, Read_Service_Codes());
    EXPECT_STREQ(g_Service_Code, "73519864");
    EXPECT_STREQ(g_Random_Play_Code, "31457");
    // The default code with no song of its number: looked up, missed, and the
    // miss never prints it, with either order key.
    Catalogue({Record("12345678", "Yesterday")});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    Keys("73519864");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(set_service_flag, 1);
    Keys("73519864");
    Proc_NOInput(KEY_PRIORITY);
    std::string out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_EQ(set_service_flag, 0);
    EXPECT_TRUE(Listed().empty());
    EXPECT_EQ(out.find("73519864"), std::string::npos) << out;

    Box_mkdir("/etc/kx20", 0755);
    root_.write(kServiceCodeFile, "24681357\n");
    root_.write(kRandomPlayCodeFile, "1234x");  // not five digits: the default
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    EXPECT_EQ(1, Read_Service_Codes());
    Catalogue({Record("73519864", "Service Song")});  // the custom code is no song
    Keys("73519864");
    Proc_NOInput(KEY_ENTER);  // no longer the code: an ordinary number
    EXPECT_EQ(set_service_flag, 0);
    Keys("24681357");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(set_service_flag, 1);
    Keys("12121212");
    Proc_NOInput(KEY_ENTER);  // not found: the number is printed, the code never
    out = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    EXPECT_STREQ(g_Service_Code, "24681357");
    EXPECT_STREQ(g_Random_Play_Code, "31457");
    EXPECT_EQ(out.find("24681357"), std::string::npos) << out;
    EXPECT_NE(out.find("Can't find song 12121212 in song_kx20.txt"), std::string::npos) << out;
}

TEST_F(Entry, Number99999StartsThePublicListOnlyWhenAllowed) {
    PlayerStandIn player;
    F9_Count = 3;
    g_basic_setting.play_list_24 = '0';
    Keys("99999");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(g_SetupData.Play99999_Flag, '1');
    EXPECT_EQ(F9_Flag, 1);
    EXPECT_EQ(player.taken(), std::vector<uint8_t>{KEY_NEXT_SONG});
    // Already on: looked up as a number (not in the catalogue).
    Keys("99999");
    Proc_NOInput(KEY_ENTER);
    EXPECT_EQ(player.taken().size(), 1u);
    EXPECT_EQ(QV_Info_Flag, 1) << "the not-found line";
    F9_Count = 0;
}

}  // namespace
