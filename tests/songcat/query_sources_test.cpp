// The query's sources outside the catalogue: top lists, the new songs of all
// disks and their pad copy, favourites, and the cloud buffer with its modes.
#include <thread>

#include "host_control.h"
#include "query_test.h"

namespace {

using namespace query;

Song Numbered(int n, const std::string& spelling = "AB") {
    char number[16];
    snprintf(number, sizeof number, "%08d", 50000000 + n);
    return Song{number, "NAME", '1', '1', '1', '1', spelling, "SINGER", "SI"};
}
Song Five(int n) {
    char number[16];
    snprintf(number, sizeof number, "000%05d", 10000 + n);
    return Song{number, "NAME", '1', '1', '1', '1', "AB", "SINGER", "SI"};
}
std::string Lines5(const std::vector<Song>& songs) {
    std::string out;
    for (auto& s : songs) out += Records({s}).substr(3);
    return out;
}
std::vector<std::string> NumbersOf(const std::vector<Song>& songs) {
    std::vector<std::string> out;
    for (auto& s : songs) out.push_back(s.number);
    return out;
}
template <typename T>
std::vector<T> Reversed(std::vector<T> v) {
    std::reverse(v.begin(), v.end());
    return v;
}

class Sources : public songcat::Catalogue {
  protected:
    void SetUp() override {
        Catalogue::SetUp();
        ResetInputs();
        free_cloud();
        g_CloudCount = 0;
        Ftp_Download_Type_Flag = 0;
        Ftp_Search_Type = 0;
        g_collection_song_count = 0;
    }
    void TearDown() override {
        free_cloud();
        Host_SetFreeSpace("/mnt/net1", -1, -1);
        Host_SetFreeSpace("/mnt/net2", -1, -1);
        Catalogue::TearDown();
    }
    // What the screens do when the cloud song screen is left.
    static void free_cloud() {
        pthread_mutex_lock(&cloud_buffer_muex);
        if (g_SongData_For_Server) NEXUS_Memory_Free(g_SongData_For_Server);
        g_SongData_For_Server = nullptr;
        pthread_mutex_unlock(&cloud_buffer_muex);
        Ftp_Search_Type = 0;
    }
    void new_songs() {
        g_current_search_type = 10;
        g_VGA_Current_Top = ';';
        VGA_Make_SongList(10, 0);
    }
};

TEST_F(Sources, TopListCodes) {
    const std::pair<char, const char*> files[] = {{'1', "top1_8.txt"}, {'2', "top2_8.txt"}, {'3', "top3_8.txt"},
                                                  {'4', "top4_8.txt"}, {'5', "top5_8.txt"}, {'6', "NewAddSong_8.txt"},
                                                  {'7', "top_8.txt"},  {'8', "top6_8.txt"}};
    int k = 0;
    for (auto& [code, file] : files) {
        std::vector<Song> list = {Numbered(10 * k + 3), Numbered(10 * k + 1), Numbered(10 * k + 2)};
        root.write(std::string("/mnt/vod_tarn/") + file, Records(list));
        ++k;
    }
    // A disk's own new-song list is not the box-wide one.
    mount_disks(2);
    write_list(2, "song_kx20.txt", "");
    write_list(2, "NewAddSong_8.txt", Records({Numbered(99)}));
    k = 0;
    for (auto& [code, file] : files) {
        SCOPED_TRACE(file);
        g_VGA_Current_Top = code;
        VGA_Make_SongList(10, 0);
        EXPECT_EQ(g_SongBuffer, reinterpret_cast<SongData*>(g_SongData_For_Top_Or_Other));
        EXPECT_EQ(Listed(), NumbersOf({Numbered(10 * k + 3), Numbered(10 * k + 1), Numbered(10 * k + 2)}));
        ++k;
    }
    for (char code : {'0', '9', ':', 'a', '\0'}) {
        g_VGA_Current_Top = code;
        VGA_Make_SongList(10, 0);
        EXPECT_EQ(VGA_SongListCount, 0) << int(code);
    }
    unlink(root.path("/mnt/vod_tarn/top_8.txt").c_str());
    g_VGA_Current_Top = '7';
    VGA_Make_SongList(10, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

TEST_F(Sources, TopListTakesTheInputRules) {
    root.write("/mnt/vod_tarn/top_8.txt",
               Records({Numbered(1, "XA"), Numbered(2, "YB"), Numbered(3, "XC"),
                        Song{"50000004", K("가"), '6', '1', '1', '1', "XK", "S", "S"}}));
    g_VGA_Current_Top = '7';
    SetInput("x");
    VGA_Make_SongList(10, 0);
    EXPECT_EQ(Listed(), NumbersOf({Numbered(1), Numbered(3), Song{"50000004"}}));
    EXPECT_EQ(g_spare_mask_bit, Letters("ack"));
    // The characters rule skips Korean songs here.
    g_vga_navigation_flag = 0;
    SetInput(K("가"));
    VGA_Make_SongList(10, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

TEST_F(Sources, NewSongsStartOnTheDiskWithRoom) {
    mount_disks(2);
    for (int d : {1, 2}) write_list(d, "song_kx20.txt", "");
    write_list(1, "NewAddSong_8.txt", Records({Numbered(11), Numbered(12)}));
    write_list(1, "NewAddSong.txt", Lines5({Five(13)}));
    write_list(2, "NewAddSong_8.txt", Records({Numbered(21), Numbered(22)}));
    write_list(2, "NewAddSong.txt", Lines5({Five(23), Five(24)}));

    Host_SetFreeSpace("/mnt/net1", 100LL << 20, 1LL << 40);
    Host_SetFreeSpace("/mnt/net2", 2LL << 30, 1LL << 40);
    new_songs();
    // Disk 2's newest first, each list from its end; then disk 1.
    const std::vector<std::string> from_two = NumbersOf({Numbered(22), Numbered(21), Five(24), Five(23),
                                                         Numbered(12), Numbered(11), Five(13)});
    EXPECT_EQ(Listed(), from_two);

    // Disk 1 with room: it is the start, and disk 2 above it is not read.
    Host_SetFreeSpace("/mnt/net1", 301LL << 20, 1LL << 40);
    new_songs();
    EXPECT_EQ(Listed(), NumbersOf({Numbered(12), Numbered(11), Five(13)}));

    // Exactly 300 MiB is not room; both full: the last disk first.
    Host_SetFreeSpace("/mnt/net1", 300LL << 20, 1LL << 40);
    Host_SetFreeSpace("/mnt/net2", 0, 1LL << 40);
    new_songs();
    EXPECT_EQ(Listed(), from_two);

    // A disk without its catalogue file gives nothing.
    unlink(root.path("/mnt/net2/vod_tarn/song_kx20.txt").c_str());
    new_songs();
    EXPECT_EQ(Listed(), NumbersOf({Numbered(12), Numbered(11), Five(13)}));
}

TEST_F(Sources, NewSongsListARepeatedNumberOnceAtItsNewerPlace) {
    mount_disks(2);
    for (int d : {1, 2}) write_list(d, "song_kx20.txt", "");
    Host_SetFreeSpace("/mnt/net1", 100LL << 20, 1LL << 40);
    Host_SetFreeSpace("/mnt/net2", 2LL << 30, 1LL << 40);
    Song repeated = Five(7);
    Song on_two = repeated;
    on_two.name = "NEWER";
    write_list(2, "NewAddSong_8.txt", Records({on_two, Numbered(1)}));
    write_list(1, "NewAddSong.txt", Lines5({Five(8), repeated, Five(9)}));
    write_list(1, "NewAddSong_8.txt", Records({Numbered(1), Numbered(2)}));
    new_songs();
    EXPECT_EQ(Listed(), NumbersOf({Numbered(1), repeated, Numbered(2), Five(9), Five(8)}));
    EXPECT_EQ(songcat::Name(g_SongBuffer[1]), "NEWER");
}

TEST_F(Sources, NewSongsStopAtAThousand) {
    mount_disks(2);
    for (int d : {1, 2}) write_list(d, "song_kx20.txt", "");
    std::vector<Song> one, two;
    for (int i = 0; i < 600; ++i) one.push_back(Numbered(i));
    for (int i = 600; i < 1200; ++i) two.push_back(Numbered(i));
    write_list(1, "NewAddSong_8.txt", Records(one));
    write_list(2, "NewAddSong_8.txt", Records(two));
    write_list(1, "NewAddSong.txt", Lines5({Five(1)}));
    Host_SetFreeSpace("/mnt/net1", 0, 1LL << 40);
    Host_SetFreeSpace("/mnt/net2", 0, 1LL << 40);
    new_songs();
    ASSERT_EQ(VGA_SongListCount, 1000);
    // Disk 2's 600 newest first, then disk 1's 400 newest.
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(Number(g_SongBuffer[search_song_result[i]]), Numbered(1199 - i).number) << i;
    EXPECT_EQ(VGA_SongTPage, 112);
}

TEST_F(Sources, PadNewSongListHoldsTheListNewestFirst) {
    mount_disks(2);
    for (int d : {1, 2}) write_list(d, "song_kx20.txt", "");
    write_list(1, "NewAddSong_8.txt", Records({Numbered(1), Numbered(2)}));
    write_list(2, "NewAddSong.txt", Lines5({Five(3), Five(4)}));
    Host_SetFreeSpace("/mnt/net1", 100LL << 20, 1LL << 40);
    Host_SetFreeSpace("/mnt/net2", 2LL << 30, 1LL << 40);
    g_vga_navigation_flag = 2;
    strcpy(g_VGA_Spare_Input, "zz");  // left by a screen; the pad list ignores it
    ASSERT_EQ(make_pad_NewAddSong_file(), 0);
    std::string pad = root.read("/mnt/vod_tarn/pad_NewAddSong.txt");
    ASSERT_EQ(pad.size(), 4 * sizeof(SongData));
    std::vector<std::string> numbers;
    for (size_t at = 0; at < pad.size(); at += sizeof(SongData)) numbers.push_back(pad.substr(at, 8));
    EXPECT_EQ(numbers, NumbersOf({Five(4), Five(3), Numbered(2), Numbered(1)}));
    // The 68-byte records themselves, as the list reader gives them (no cloud mark).
    SongData want = Record(Numbered(2));
    want.background[2] = 0;
    EXPECT_EQ(pad.substr(2 * sizeof(SongData), sizeof(SongData)), songcat::Bytes(&want, sizeof want));

    Host_SetWriteError("/mnt/vod_tarn", ENOSPC);
    EXPECT_EQ(make_pad_NewAddSong_file(), -1);
    Host_SetWriteError("/mnt/vod_tarn", 0);
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_NewAddSong.txt"), pad);
}

// The new-song lists as the formats allow them: a few stray bytes before the
// first record, line-end bytes that are not CR LF (an LF CR end, a cloud mark
// and an index byte). The pad list takes every record, newest first, with
// those bytes as they are.
TEST_F(Sources, PadNewSongListTakesEveryRecordTheListsHold) {
    mount_disks(1);
    write_list(1, "song_kx20.txt", "");
    auto ended = [](std::string r, const char* end) { return r.replace(r.size() - 2, 2, end); };
    write_list(1, "NewAddSong_8.txt",
               "ab" + ended(Records({Numbered(1)}), "\n\r") + ended(Records({Numbered(2)}), "\xFF\x01"));
    write_list(1, "NewAddSong.txt", "x" + ended(Lines5({Five(3)}), "\n\r") + Lines5({Five(4)}));
    Host_SetFreeSpace("/mnt/net1", 100LL << 20, 1LL << 40);
    ASSERT_EQ(make_pad_NewAddSong_file(), 0);
    std::string pad = root.read("/mnt/vod_tarn/pad_NewAddSong.txt");
    ASSERT_EQ(pad.size(), 4 * sizeof(SongData));
    std::vector<std::string> numbers, ends;
    for (size_t at = 0; at < pad.size(); at += sizeof(SongData)) {
        numbers.push_back(pad.substr(at, 8));
        ends.push_back(pad.substr(at + 66, 2));
    }
    EXPECT_EQ(numbers, NumbersOf({Numbered(2), Numbered(1), Five(4), Five(3)}));
    EXPECT_EQ(ends, (std::vector<std::string>{"\xFF\x01", "\n\r", "\r\n", "\n\r"}));
}

TEST_F(Sources, FavouritesInTheirOrder) {
    for (int i = 0; i < COLLECTION_MAX; ++i)
        VGA_Collection_Song_List[i] = Record(Numbered(i, i % 3 == 0 ? "QA" : i % 3 == 1 ? "PB" : "QC"));
    g_collection_song_count = COLLECTION_MAX;
    SetInput("q");
    VGA_Make_SongList(12, 0);
    EXPECT_EQ(g_SongBuffer, VGA_Collection_Song_List);
    ASSERT_EQ(VGA_SongListCount, 140);
    for (int j = 0, i = 0; i < COLLECTION_MAX; ++i)
        if (i % 3 != 1) {
            ASSERT_EQ(search_song_result[j++], i);
        }
    EXPECT_EQ(g_spare_mask_bit, Letters("ac"));
}

TEST_F(Sources, PlayedSongsInPlayOrder) {
    PlayedSong_Count = 3;
    PlayedList[0] = Record(Numbered(3, "XA"));
    PlayedList[1] = Record(Numbered(1, "YA"));
    PlayedList[2] = Record(Numbered(2, "XB"));
    SetInput("x");
    VGA_Make_SongList(11, 0);
    EXPECT_EQ(Listed(), NumbersOf({Numbered(3), Numbered(2)}));
    PlayedSong_Count = 0;
}

class Cloud : public Sources {
  protected:
    std::vector<Song> list = {
        {"60000001", G("中国"), '1', '1', '1', '2', "ZG", G("王菲"), "WFX"},
        {"60000002", G("人月"), '2', '3', '1', '2', "RY", G("大山"), "DSA"},
        {"60000003", K("가"), '6', '1', '1', '1', "G", K("나"), "N"},
        {"60000004", G("山"), '1', '3', '1', '1', "S", G("王菲"), "WFY", false, 0xFF},
        {"60000005", G("人"), '1', '1', '1', '1', "R", G("文"), "W", false, 0xFF},
    };
    void write_diff() { root.write("/mnt/vod_tarn/song_kx20_diff_app.txt", Records(list)); }
    // The diff file as the download thread's comparison leaves it.
    void compared(uint32_t count) {
        write_diff();
        g_CloudCount = count;
    }
};

TEST_F(Cloud, LoadedOnceFromTheDiffFileByTheCloudCount) {
    write_diff();
    g_CloudCount = 4;  // room for four of the five
    VGA_Make_SongList(17, 0);
    ASSERT_NE(g_SongData_For_Server, nullptr);
    EXPECT_EQ(g_SongBuffer, g_SongData_For_Server);
    EXPECT_EQ(g_CloudSong, 4);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000001", "60000002", "60000003", "60000004"}));

    // Not read again: the file changes, the buffer stays.
    SongData* buffer = g_SongData_For_Server;
    root.write("/mnt/vod_tarn/song_kx20_diff_app.txt", "");
    g_CloudCount = 9;
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(g_SongData_For_Server, buffer);
    EXPECT_EQ(VGA_SongListCount, 4);

    // The download thread took the last one.
    pthread_mutex_lock(&cloud_buffer_muex);
    g_CloudSong = 3;
    pthread_mutex_unlock(&cloud_buffer_muex);
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 3);
}

TEST_F(Cloud, PendingListJobSizesFromTheFile) {
    compared(1);
    Ftp_Download_Type_Flag = 2;
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(g_CloudSong, 5);
    EXPECT_EQ(VGA_SongListCount, 5);
}

TEST_F(Cloud, NothingToLoadAllocatesNothing) {
    compared(0);
    g_vga_navigation_flag = 2;
    SetInput("z");
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(g_SongData_For_Server, nullptr);
    EXPECT_EQ(g_CloudSong, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_EQ(VGA_SongTPage, 0);
    // The masks of the empty input over the empty list.
    EXPECT_EQ(g_spare_mask_bit, 0u);
    EXPECT_EQ(g_tmp_mask_bit, 0u);

    // A pending job with a missing or empty diff file: the same, and the next query tries again.
    Ftp_Download_Type_Flag = 1;
    root.write("/mnt/vod_tarn/song_kx20_diff_app.txt", "");
    VGA_Make_SongList(21, 0);
    EXPECT_EQ(g_SongData_For_Server, nullptr);
    write_diff();
    VGA_Make_SongList(21, 0);
    EXPECT_NE(g_SongData_For_Server, nullptr);
}

TEST_F(Cloud, FailedAllocationReportsAndListsNothing) {
    compared(0xFFFFFFFFu);
    testing::internal::CaptureStderr();
    VGA_Make_SongList(17, 0);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("'!rc'"), std::string::npos) << err;
    EXPECT_EQ(g_SongData_For_Server, nullptr);
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_EQ(g_CloudSong, 0);
}

TEST_F(Cloud, NewOnTheServerKeepsOnlyTheMarked) {
    compared(5);
    VGA_Make_SongList(21, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000004", "60000005"}));
    SetInput("s");
    VGA_Make_SongList(21, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000004"}));

    for (auto& s : list) s.byte66 = '\r';
    free_cloud();
    write_diff();
    SetInput("");
    VGA_Make_SongList(21, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

TEST_F(Cloud, SingerModeReadsTheSingerFields) {
    compared(5);
    Ftp_Search_Type = 1;
    SetInput("wf");
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000001", "60000004"}));
    EXPECT_EQ(g_spare_mask_bit, Letters("xy"));

    // Five letters fill the singer's initials: no next letter.
    SetInput("wfxab");
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
    EXPECT_EQ(g_spare_mask_bit, 0u);
    SetInput("dsaaaa");
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 0);

    g_vga_navigation_flag = 0;
    SetInput(G("王"));
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000001", "60000004"}));
    SetInput(G("王菲") + "      " + "x");  // longer than the singer field
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 0);

    // Strokes of the singer's name: 王 1, 大 1, 文 4.
    g_vga_navigation_flag = 1;
    SetStrokes("1", G("一"));
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000001", "60000002", "60000004"}));

    // Song mode reads the song's fields again.
    Ftp_Search_Type = 0;
    g_vga_navigation_flag = 2;
    SetInput("wf");
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

TEST_F(Cloud, LanguageAndSongTypeUseTheLoadedList) {
    compared(5);
    g_VGA_Current_Language = '1';
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(VGA_SongListCount, 0);  // nothing loaded yet
    VGA_Make_SongList(17, 0);
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000001", "60000004", "60000005"}));
    g_vga_navigation_flag = 4;
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(VGA_SongListCount, 3);

    // Korean: the syllable on the name, or on the singer in singer mode.
    g_vga_navigation_flag = 3;
    g_VGA_Current_Language = '6';
    g_words_mask_bit = kUntouched;
    VGA_Make_SongList(19, '1');
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000003"}));
    EXPECT_EQ(g_words_mask_bit, 0u);
    SetInput(K("가"));
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(VGA_SongListCount, 1);
    Ftp_Search_Type = 1;
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
    SetInput(K("나"));
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000003"}));

    // The language is not upper-cased here.
    SetInput("");
    g_VGA_Current_Language = 'a';
    VGA_Make_SongList(19, 0);
    EXPECT_EQ(g_VGA_Current_Language, 'a');

    // Song type, always on the song's fields.
    g_vga_navigation_flag = 2;
    g_VGA_Current_Songtype = '3';
    SetInput("s");
    VGA_Make_SongList(20, 0);
    EXPECT_EQ(Listed(), (std::vector<std::string>{"60000004"}));

    // Freed by the screens: nothing to list, nothing read.
    free_cloud();
    VGA_Make_SongList(20, 0);
    EXPECT_EQ(VGA_SongListCount, 0);
}

}  // namespace

namespace {

// The download thread removes each downloaded song from the cloud buffer, as
// the cloud song screen's update does; the queries beside it see whole counts.
TEST_F(Cloud, QueriesBesideDownloadEdits) {
    list.clear();
    for (int i = 0; i < 400; ++i) list.push_back(Numbered(i, "CL"));
    compared(400);
    VGA_Make_SongList(17, 0);
    ASSERT_EQ(VGA_SongListCount, 400);
    std::thread download([] {
        for (int k = 0; k < 300; ++k) {
            pthread_mutex_lock(&cloud_buffer_muex);
            memmove(g_SongData_For_Server, g_SongData_For_Server + 1, size_t(g_CloudSong - 1) * sizeof(SongData));
            g_CloudSong = g_CloudSong - 1;
            pthread_mutex_unlock(&cloud_buffer_muex);
        }
    });
    int last = 400;
    for (int k = 0; k < 100; ++k) {
        VGA_Make_SongList(17, 0);
        // A count the thread left at some point, every record below it listed.
        const int n = VGA_SongListCount;
        ASSERT_GE(n, 100);
        ASSERT_LE(n, last);
        for (int j = 0; j < n; ++j) ASSERT_EQ(search_song_result[j], j);
        last = n;
    }
    download.join();
    VGA_Make_SongList(17, 0);
    EXPECT_EQ(VGA_SongListCount, 100);
}

}  // namespace
