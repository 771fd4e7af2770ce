// One choice of the next-song thread on a prepared root.
#include <dirent.h>
#include <string.h>

#include <atomic>
#include <vector>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/player.h"
#include "setup/setup.h"

namespace {

SongData song(const char* number, char mode = '1', char dance = ' ') {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, number, 8);
    r.mode = mode;
    r.dance = dance;
    memcpy(r.background, "K07", 3);
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

class NextSong : public ::testing::Test {
  protected:
    boxtest::TempRoot root;
    std::vector<SongData> catalogue;

    void SetUp() override {
        Host_SetClockSpeed(200.0);  // the 1 s back-offs pass quickly
        boxtest::ResetPlayList(200, 0);
        first_play = 1;
        g_song_play_status = 1;
        g_play_path[0] = 0;
        g_MountCount = 1;
        Multi_PublicPlayFlag = 0;
        memset(MultiPlayList, 0, sizeof MultiPlayList);
        PublicPlay_Order = 0;
        Device_Effect_Flag = 0;
        PlayedSong_Count = 0;
        g_basic_setting.play_list_24 = '0';
        g_USB_Mode = 0;
        g_DVD_Mode = 0;
        g_SetupFlag = 0;
        g_Preview_Flag = 0;
        usb_copy_flag = 0;
        copy_disc_flag = 0;
        Message_Flag = 0;
    }
    void TearDown() override { Host_SetClockSpeed(1.0); }

    void use_catalogue(std::vector<SongData> songs) {
        catalogue = std::move(songs);
        g_SongData = catalogue.data();
        g_TotalSong = int(catalogue.size());
    }
    void media(const std::string& box_path) { root.write(box_path, "x"); }
    void order(const SongData& r) { ASSERT_EQ(PlayList_Append(&r), 0); }
    std::string chosen() {
        EXPECT_EQ(g_song_play_status, 3);
        return g_play_path;
    }
    // The order at path was handed over as the item, its cut withdrawn, and
    // counts as started: once it has played, the next choice moves past it.
    void expect_order_played_once(const char* path) {
        EXPECT_EQ(chosen(), path);
        EXPECT_EQ(g_ir_key_received, 0) << "the cut withdrawn: the order is the item";
        EXPECT_EQ(OrderSongCount, 1);
        EXPECT_EQ(first_play, 0);
        EXPECT_EQ(PlayedSong_Count, 1);

        g_song_play_status = 1;
        ASSERT_TRUE(NextSong_Choose());
        EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
        EXPECT_EQ(OrderSongCount, 0);
        EXPECT_EQ(PlayedSong_Count, 1);
    }
};

TEST_F(NextSong, UpperCaseExtensionIsFoundWithItsOwnSpelling) {
    media("/mnt/net1/song/1/23/12345.MPG");
    order(song("00012345"));
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net1/song/1/23/12345.MPG");
    EXPECT_EQ(g_video_type, 0);  // index of "mpg"
    EXPECT_EQ(first_play, 0);
    EXPECT_EQ(F9_Flag, 0);
    EXPECT_EQ(PlayedSong_Count, 1);
}

TEST_F(NextSong, LastDirectoryEntryWins) {
    media("/mnt/net1/song/50/01/23/50012345.mpg");
    media("/mnt/net1/song/50/01/23/50012345.avi");
    media("/mnt/net1/song/50/01/23/50012345x.mp3");  // another stem
    std::string last;
    DIR* d = opendir(root.path("/mnt/net1/song/50/01/23").c_str());
    while (dirent* e = readdir(d))
        if (strncmp(e->d_name, "50012345.", 9) == 0) last = e->d_name;
    closedir(d);
    order(song("50012345"));
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net1/song/50/01/23/" + last);
    EXPECT_EQ(g_video_type, last.ends_with("avi") ? 2 : 0);
}

TEST_F(NextSong, SecondDiskAndSongAttributes) {
    g_MountCount = 2;
    media("/mnt/net2/song/1/23/12345.wav");
    SongData r = song("00012345", 'j', '3');
    order(r);
    strcpy(g_mp3_name, "old");
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/song/1/23/12345.wav");
    EXPECT_EQ(g_song_type, 'J');
    EXPECT_STREQ(g_mp3_name, "K07");
    EXPECT_EQ(g_dance_flag, 1);
    EXPECT_EQ(g_current_vocal_type, 0);  // 'J' carries the vocal on the standard channel
    EXPECT_EQ(g_video_type, 4);
    EXPECT_EQ(g_wav_flag, 1);

    // Another song type keeps the MP3 name and selects the reverse channel.
    media("/mnt/net2/song/1/23/12346.mp4");
    order(song("00012346", '2'));
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/song/1/23/12346.mp4");
    EXPECT_STREQ(g_mp3_name, "K07");
    EXPECT_EQ(g_current_vocal_type, 1);
    EXPECT_EQ(g_wav_flag, 0);
}

TEST_F(NextSong, EmptyListPlaysTheIdleClipAndAMissingSongIsDropped) {
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");  // handed over even when missing
    EXPECT_EQ(g_video_type, 1);
    EXPECT_EQ(g_song_type, '8');
    EXPECT_EQ(F9_Flag, 1);
    EXPECT_EQ(first_play, 1);
    EXPECT_EQ(PlayedSong_Count, 0);

    // A listed song without a file: no item; the next choice advances past it.
    order(song("00099999"));
    g_song_play_status = 1;
    F9_Flag = 0;
    EXPECT_FALSE(NextSong_Choose());
    EXPECT_EQ(g_song_play_status, 1);
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(OrderSongCount, 0);
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
}

TEST_F(NextSong, EffectClipReplacesTheListedSongAndAMissingOneDoesNotSkipIt) {
    media("/mnt/net1/song/1/23/12345.mpg");
    media("/mnt/vod_tarn/effect2.mpg");
    order(song("00012345"));
    Device_Effect_Flag = 2;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/effect2.mpg");
    EXPECT_EQ(g_video_type, 1);
    EXPECT_EQ(Device_Effect_Flag, 0);

    order(song("00012345"));
    Device_Effect_Flag = 3;  // no effect3.mpg
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net1/song/1/23/12345.mpg");
    EXPECT_EQ(Device_Effect_Flag, 0);
}

TEST_F(NextSong, RandomPlayRefillsFromTheCatalogue) {
    media("/mnt/net1/song/1/23/12345.mpg");
    media("/mnt/net1/song/1/23/12346.mpg");
    use_catalogue({song("00012345"), song("00012346")});
    F8_Flag = 1;
    F9_Flag = 1;
    for (int i = 0; i < 4; ++i) {
        g_song_play_status = 1;
        ASSERT_TRUE(NextSong_Choose());
        std::string expect = "/mnt/net1/song/1/23/" + std::string(catalogue[size_t(F8_Song_Index)].number + 3, 5) + ".mpg";
        EXPECT_EQ(chosen(), expect);
        EXPECT_EQ(OrderSongCount, 1);
        EXPECT_EQ(g_cur_point, 0);
        EXPECT_EQ(F9_Flag, 1);
    }
}

TEST_F(NextSong, PublicPlayWalksHitsAndMissesAndWraps) {
    media("/mnt/net1/song/1/11/11111.mpg");
    media("/mnt/net1/song/2/22/22222.mpg");
    use_catalogue({song("00011111"), song("00022222"), song("00033333")});
    Multi_PublicPlayFlag = 1;
    memcpy(&MultiPlayList[99 * 10], "00033333", 8);  // in the catalogue, no file: a miss
    memcpy(&MultiPlayList[0 * 10], "00011111", 8);
    MultiPlayList[0 * 10 + 9] = 1;
    memcpy(&MultiPlayList[1 * 10], "00022222", 8);
    PublicPlay_Order = 99;

    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net1/song/1/11/11111.mpg");  // 99 missed, wrapped to 0
    EXPECT_EQ(PublicPlay_Order, 0);
    EXPECT_EQ(F9_Flag, 1);
    EXPECT_EQ(g_audio_flag, 2);
    EXPECT_EQ(Multi_PublicPlayNo, 11111);

    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());  // the song just played is skipped
    EXPECT_EQ(chosen(), "/mnt/net1/song/2/22/22222.mpg");
    EXPECT_EQ(PublicPlay_Order, 1);
    EXPECT_EQ(g_audio_flag, 1);
    EXPECT_EQ(OrderSongCount, 1);
    EXPECT_EQ(Multi_PublicPlayFlag, 1);
}

TEST_F(NextSong, HundredPublicPlayMissesSwitchItOffAndTheIdleClipFollows) {
    use_catalogue({song("00033333")});
    Multi_PublicPlayFlag = 1;
    for (int i = 0; i < 100; ++i) memcpy(&MultiPlayList[i * 10], "00033333", 8);
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(Multi_PublicPlayFlag, 0);
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
    EXPECT_EQ(F9_Flag, 1);

    // All entries empty: switched off at once.
    Multi_PublicPlayFlag = 1;
    memset(MultiPlayList, 0, sizeof MultiPlayList);
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(Multi_PublicPlayFlag, 0);
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
}

TEST_F(NextSong, StaleSlotIsNeverPlayedWithPublicPlayAndALimitedList) {
    media("/mnt/net1/song/1/23/12345.mpg");
    g_Play_List[0] = song("00012345");  // left over from an earlier pass
    g_basic_setting.play_list_24 = '1';
    Multi_PublicPlayFlag = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
}

// Public play on does not choose with these lists: after the idle clip the
// first order is played, not advanced past before it started.
TEST_F(NextSong, OrderAfterTheIdleClipPlaysWithPublicPlayOnAndAnotherList) {
    media("/mnt/net1/song/1/23/12345.mpg");
    for (char list : {'1', '2'}) {
        SCOPED_TRACE(list);
        SetUp();
        g_basic_setting.play_list_24 = list;
        Multi_PublicPlayFlag = 1;
        ASSERT_TRUE(NextSong_Choose());
        EXPECT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
        EXPECT_EQ(first_play, 1);

        // The order cuts the clip; the player has not taken the key yet.
        SongData r = song("00012345");
        ASSERT_EQ(PlayList_Append(&r, PLAYLIST_CUT_FILLER), 0);
        EXPECT_EQ(F9_Flag, 0);
        g_song_play_status = 1;
        ASSERT_TRUE(NextSong_Choose());
        ASSERT_NO_FATAL_FAILURE(expect_order_played_once("/mnt/net1/song/1/23/12345.mpg"));
    }
}

// An order that lands after the choice has looked at an empty list to finish
// the last entry, and before it takes the entry to play, is started all the
// same: once it has played, the next choice moves past it, not plays it again.
std::atomic<int> g_late_orders{0};
void order_late(int, int count, int) {  // in the choosing thread, no lock held
    if (count != 0 || g_late_orders.exchange(1) != 0) return;
    SongData r = song("00012345");
    PlayList_Append(&r, PLAYLIST_CUT_FILLER);
}

TEST_F(NextSong, AnOrderBetweenTheLookAndTheTakeIsPlayedOnce) {
    media("/mnt/net1/song/1/23/12345.mpg");
    ASSERT_TRUE(NextSong_Choose());
    ASSERT_EQ(chosen(), "/mnt/vod_tarn/conti0.mpg");
    ASSERT_EQ(first_play, 1);

    g_late_orders = 0;
    struct Unwatch {
        ~Unwatch() { Host_WatchSteps("next song finished the entry", nullptr); }
    } unwatch;
    Host_WatchSteps("next song finished the entry", order_late);
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    ASSERT_EQ(g_late_orders, 1) << "the order did not land in the choice";
    expect_order_played_once("/mnt/net1/song/1/23/12345.mpg");
}

TEST_F(NextSong, ModeBranchesHandOverTheirItems) {
    // USB media mode: the next file of the list, kind by extension.
    g_MountCount = 2;
    g_USB_Mode = 1;
    g_USB_file_count = 2;
    file_index = 1;
    strcpy(g_USB_file_list[0], "/mnt/net2/a.WMV");
    strcpy(g_USB_file_list[1], "/mnt/net2/b.wav");
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/b.wav");
    EXPECT_EQ(g_video_type, 5);
    EXPECT_EQ(file_index, 0);
    g_song_play_status = 1;
    g_USB_Mode = 4;
    file_page = 0;
    file_index = 0;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/a.WMV");
    EXPECT_EQ(g_video_type, 3);
    EXPECT_EQ(file_index, 0);
    g_USB_Mode = 0;

    // Setup preview: the first 99997 file on the disks.
    media("/mnt/net2/song/9/99/99997.avi");
    g_SetupFlag = 2;
    g_Preview_Flag = 1;
    SetupPageFlag = 2;
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/song/9/99/99997.avi");
    g_SetupFlag = 0;
    g_Preview_Flag = 0;

    // USB import preview: the entry under the cursor, or a hold when it may not play.
    usb_copy_flag = 1;
    usb_list_total_count = 7;
    preview_npage = 1;
    OSDSongCursorIndex = 0;
    memset(USB_LIST[6], 0, 281);
    memcpy(&USB_LIST[6][18], "avi", 3);
    strcpy(reinterpret_cast<char*>(&USB_LIST[6][23]), "/mnt/net2/x.avi");
    g_DVD_Mode = 1;  // the import preview is served through the disc-mode branch
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(chosen(), "/mnt/net2/x.avi");
    EXPECT_EQ(g_video_type, 2);
    USB_LIST[6][280] = 1;
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(g_song_play_status, 4);
    usb_copy_flag = 0;

    // Disc mode: the item the disc code prepared.
    g_video_type = 6;
    g_song_play_status = 1;
    ASSERT_TRUE(NextSong_Choose());
    EXPECT_EQ(g_song_play_status, 3);
    EXPECT_EQ(g_video_type, 6);
}

TEST_F(NextSong, ThreadHandsOverWhenThePlayerIsIdle) {
    media("/mnt/net1/song/1/23/12345.mpg");
    order(song("00012345"));
    Host_SetClockSpeed(1.0);
    pthread_t t;
    ASSERT_EQ(Host_CreateThread(&t, kx20_proc_next_song, nullptr, false), 0);
    ASSERT_TRUE(boxtest::WaitFor([] { return g_song_play_status == 3; }, 5000));
    EXPECT_STREQ(g_play_path, "/mnt/net1/song/1/23/12345.mpg");
}

}  // namespace
