// Loading the song catalogue from every disk: which copy of a repeated number
// wins, the word counts and language bytes, the catalogue order, the pad copy;
// missing and empty lists, a full catalogue; the searches by number and the
// file-size helper.
#include <sys/resource.h>
#include <unistd.h>

#include <map>
#include <set>

#include "host_control.h"
#include "songcat_test.h"

namespace {

using namespace songcat;
using fixture::Song;

class SongCatalogue : public Catalogue {};

TEST_F(SongCatalogue, FirstCopyOfARepeatedNumberWinsAcrossThreeDisks) {
    mount_disks(3);
    // The main disk, the 5-digit list before the 8-digit list of a disk,
    // lower disks first, earlier lines first.
    write_list(1, "song_kx20.txt", Lines5({MakeSong("12345", "MAIN FIVE"), MakeSong("22222", "MAIN FIVE B")}));
    write_list(1, "song_kx20_8.txt",
               Lines8({MakeSong("00012345", "MAIN EIGHT"), MakeSong("10000001", "MAIN EIGHT D")}));
    write_list(2, "song_kx20.txt", Lines5({MakeSong("22222", "DISK2 FIVE"), MakeSong("33333", "DISK2 F")}));
    write_list(2, "song_kx20_8.txt",
               Lines8({MakeSong("10000001", "DISK2 EIGHT"), MakeSong("10000002", "DISK2 H"),
                       MakeSong("00044444", "DISK2 EIGHT I")}));
    write_list(3, "song_kx20.txt", Lines5({MakeSong("44444", "DISK3 J"), MakeSong("55555", "DISK3 K")}));
    write_list(3, "song_kx20_8.txt",
               Lines8({MakeSong("10000003", "DISK3 FIRST"), MakeSong("10000003", "DISK3 SECOND"),
                       MakeSong("10000002", "DISK3 N")}));

    EXPECT_EQ(Open_Song(), 1);
    const std::map<std::string, std::string> winners = {
        {"00012345", "MAIN FIVE"},   {"00022222", "MAIN FIVE B"}, {"10000001", "MAIN EIGHT D"},
        {"00033333", "DISK2 F"},     {"10000002", "DISK2 H"},     {"00044444", "DISK2 EIGHT I"},
        {"00055555", "DISK3 K"},     {"10000003", "DISK3 FIRST"},
    };
    ASSERT_EQ(g_TotalSong, int(winners.size()));
    std::set<std::string> seen;
    for (const SongData& s : songs()) {
        EXPECT_TRUE(seen.insert(Number(s)).second) << "repeated " << Number(s);
        auto w = winners.find(Number(s));
        ASSERT_NE(w, winners.end()) << Number(s);
        EXPECT_EQ(Name(s), w->second) << Number(s);
    }
    EXPECT_TRUE(SortedBy(songs(), cmp_song));
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_song_kx20.txt"), Bytes(g_SongData, size_t(g_TotalSong) * 68));
}

TEST_F(SongCatalogue, WordCountsAndLanguageBytesAreMended) {
    const std::string gbk = "\xB0\xA1";
    auto chars = [&](int n) {
        std::string t;
        for (int i = 0; i < n; ++i) t += gbk;
        return t;
    };
    struct Case {
        const char* number;
        std::string name;
        char words;
        char language;
        char expect_words;
        char expect_language;
    } cases[] = {
        {"00000001", chars(10), '8', '1', ':', '1'},                   // ten characters
        {"00000002", chars(9), '8', '1', '9', '1'},                    // nine
        {"00000003", chars(8), '8', '1', '8', '1'},                    // eight stays
        {"00000004", chars(10), '9', 'k', ':', 'K'},                   // '9' too; language upper-cased
        {"00000005", chars(9), '7', 'e', '7', 'E'},                    // other counts are kept
        {"00000006", "ABCDEFGHIJKLMNOPQRST", '8', '2', ':', '2'},      // 20 letters
        {"00000007", "ABCDEFGHIJKLMNOPQ", '9', '2', '9', '2'},         // 17 letters: bytes 16-17 not both set
        {"00000008", "ABCDEFGHIJKLMNOPQR", '8', '2', '9', '2'},        // 18 letters
        {"00000009", chars(3), ':', '3', ':', '3'},
    };
    std::vector<Song> list;
    for (auto& c : cases) {
        Song s = MakeSong(c.number, c.name);
        s.word_count = c.words;
        s.language = c.language;
        list.push_back(s);
    }
    write_list(1, "song_kx20.txt", Lines5(list));
    Open_Song();
    ASSERT_EQ(g_TotalSong, int(std::size(cases)));
    for (auto& c : cases) {
        const SongData* s = find(c.number);
        ASSERT_NE(s, nullptr) << c.number;
        EXPECT_EQ(s->word_count, c.expect_words) << c.number;
        EXPECT_EQ(s->language, c.expect_language) << c.number;
    }
}

TEST_F(SongCatalogue, CatalogueOrderIsWordCountThenName) {
    auto with_words = [](const char* number, const std::string& name, char words) {
        Song s = MakeSong(number, name);
        s.word_count = words;
        return s;
    };
    write_list(1, "song_kx20_8.txt",
               Lines8({with_words("10000001", "AAA", '2'), with_words("10000002", "ZZZ", '1'),
                       with_words("10000003", "\xB0\xA1", '1'), with_words("10000004", "MMM", ':'),
                       with_words("10000005", "MMM", '9'), with_words("10000006", "ZZY", '1')}));
    Open_Song();
    std::vector<std::string> order;
    for (auto& s : songs()) order.push_back(Number(s));
    EXPECT_EQ(order, (std::vector<std::string>{"10000006", "10000002", "10000003", "10000001", "10000005",
                                               "10000004"}));
}

TEST_F(SongCatalogue, MissingAndEmptyListsLoadWithoutFault) {
    // No list anywhere: an empty catalogue and an empty pad copy.
    root.write("/mnt/vod_tarn/pad_song_kx20.txt", "stale");
    EXPECT_EQ(Open_Song(), 1);
    EXPECT_EQ(g_TotalSong, 0);
    EXPECT_TRUE(root.exists("/mnt/vod_tarn/pad_song_kx20.txt"));
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_song_kx20.txt"), "");

    // Disk 2 has no lists at all, disk 3 empty ones, the main disk a short last line.
    mount_disks(3);
    write_list(3, "song_kx20.txt", "");
    write_list(3, "song_kx20_8.txt", "");
    std::string five = Lines5({MakeSong("00011111", "ONE"), MakeSong("00022222", "TWO")});
    write_list(1, "song_kx20.txt", five + five.substr(0, 30));
    Open_Song();
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_NE(find("00011111"), nullptr);
    EXPECT_NE(find("00022222"), nullptr);
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_song_kx20.txt").size(), 2u * 68);
}

TEST_F(SongCatalogue, AFullMainDiskLeavesNoRoomForTheNextDisk) {
    mount_disks(2);
    std::vector<Song> full;
    std::vector<fixture::Singer> none;
    fixture::Synthetic(MAX_SONGS, 0, 7, full, none);
    ASSERT_EQ(fixture::WriteCatalogue(1, full, none, nullptr), 0);
    write_list(2, "song_kx20_8.txt", Lines8({MakeSong("99999999", "LATE")}));
    Open_Song();
    EXPECT_EQ(g_TotalSong, MAX_SONGS);
    EXPECT_EQ(find("99999999"), nullptr);
    EXPECT_TRUE(SortedBy(songs(), cmp_song));
    EXPECT_EQ(Get_File_Size_txt("/mnt/vod_tarn/pad_song_kx20.txt"), long(MAX_SONGS) * 68);
}

TEST_F(SongCatalogue, ReloadReplacesTheCatalogue) {
    write_list(1, "song_kx20.txt", Lines5({MakeSong("00011111", "ONE"), MakeSong("00022222", "TWO")}));
    Open_Song();
    ASSERT_EQ(g_TotalSong, 2);
    write_list(1, "song_kx20.txt", Lines5({MakeSong("00033333", "THREE")}));
    Open_Song();
    ASSERT_EQ(g_TotalSong, 1);
    EXPECT_EQ(Number(g_SongData[0]), "00033333");
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_song_kx20.txt"), Bytes(g_SongData, 68));
}

TEST_F(SongCatalogue, SearchByNumberLinearAndByHalving) {
    std::vector<SongData> v(5);
    const char* numbers[] = {"00000010", "00000020", "00000020", "10000000", "99999999"};
    for (int i = 0; i < 5; ++i) {
        memset(&v[i], ' ', sizeof v[i]);
        memcpy(v[i].number, numbers[i], 8);
        v[i].name[0] = char('A' + i);
    }
    // Linear: the first of a repeated number.
    EXPECT_EQ(search_song_by_no(v.data(), 5, "00000020"), 1);
    EXPECT_EQ(search_song_by_no(v.data(), 5, "99999999"), 4);
    EXPECT_EQ(search_song_by_no(v.data(), 5, "00000030"), -1);
    EXPECT_EQ(search_song_by_no(v.data(), 0, "00000010"), -1);

    // Halving over arrays of every length up to five, numbers sorted.
    std::vector<SongData> sorted = {v[0], v[1], v[3], v[4]};
    for (int n = 0; n <= 4; ++n) {
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(search_song_by_sorted_no(sorted.data(), n, sorted[i].number), i) << n << " " << i;
        for (const char* missing : {"00000001", "00000015", "50000000", "99999999"}) {
            bool present = false;
            for (int i = 0; i < n; ++i) present |= memcmp(sorted[i].number, missing, 8) == 0;
            if (!present) {
                EXPECT_EQ(search_song_by_sorted_no(sorted.data(), n, missing), -1) << n << missing;
            }
        }
    }
}

TEST_F(SongCatalogue, FileSizeHelper) {
    root.write("/mnt/vod_tarn/a.txt", std::string(123, 'x'));
    root.write("/mnt/vod_tarn/empty.txt", "");
    EXPECT_EQ(Get_File_Size_txt("/mnt/vod_tarn/a.txt"), 123);
    EXPECT_EQ(Get_File_Size_txt("/mnt/vod_tarn/empty.txt"), 0);
    testing::internal::CaptureStdout();
    long missing = Get_File_Size_txt("/mnt/vod_tarn/none.txt");
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(missing, -1);
    EXPECT_NE(out.find("FILE:/mnt/vod_tarn/none.txt Not Exist"), std::string::npos) << out;
}

TEST_F(SongCatalogue, PadNewSongListIsWrittenFromTheQuery) {
    root.write("/mnt/vod_tarn/pad_NewAddSong.txt", "stale bytes");
    memset(g_VGA_Spare_Input, 'x', sizeof g_VGA_Spare_Input - 1);
    g_VGA_Spare_Input[20] = 0;
    g_current_search_type = 2;
    EXPECT_EQ(make_pad_NewAddSong_file(), 0);
    EXPECT_EQ(g_current_search_type, 10);
    EXPECT_EQ(g_VGA_Current_Top, ';');
    EXPECT_EQ(strlen(g_VGA_Spare_Input), 0u);
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_NewAddSong.txt"),
              Bytes(g_SongBuffer, size_t(VGA_SongListCount) * sizeof(SongData)));
    EXPECT_EQ(Read_NewAddSong(), 0);
}

}  // namespace

namespace {

// A gigabyte of zeros (sparse) as the main disk's 8-digit list: the load
// stops reading it early, keeps the 5-digit songs and takes little CPU.
TEST_F(Catalogue, AGigabyteListOfZerosLoadsTheGoodListsQuickly) {
    write_list(1, "song_kx20.txt", Lines5({MakeSong("00012345", "ONE"), MakeSong("00012346", "TWO")}));
    write_list(1, "song_kx20_8.txt", "");
    ASSERT_EQ(truncate(root.path("/mnt/net1/vod_tarn/song_kx20_8.txt").c_str(), 1L << 30), 0);
    struct rusage before, after;
    getrusage(RUSAGE_SELF, &before);
    Open_Song();
    getrusage(RUSAGE_SELF, &after);
    auto seconds = [](const struct rusage& u) {
        return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + 1e-6 * double(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
    };
    EXPECT_EQ(g_TotalSong, 2);
    EXPECT_NE(find("00012345"), nullptr);
    EXPECT_LT(seconds(after) - seconds(before), 1.0);
}

}  // namespace

namespace {

// The pad copies are derived files: a load that makes the same bytes leaves
// the file alone (same inode, no temporary left), one that makes other bytes
// replaces it whole; a failed write keeps the old copy.
TEST_F(Catalogue, PadCopiesAreReplacedOnlyWhenTheirBytesChange) {
    auto inode = [&](const char* box_path) {
        struct stat st;
        return stat(root.path(box_path).c_str(), &st) == 0 ? st.st_ino : ino_t(0);
    };
    const char* song_pad = "/mnt/vod_tarn/pad_song_kx20.txt";
    const char* singer_pad = "/mnt/vod_tarn/pad_singer_kx20.txt";
    write_list(1, "song_kx20.txt", Lines5({MakeSong("00012345", "ONE", "ANN"), MakeSong("00012346", "TWO", "BOB")}));
    root.write("/mnt/vod_tarn/singer_kx20.txt", fixture::SingerLine({"1001", "ANN"}));
    Open_Song();
    Open_Singer();
    const std::string songs = root.read(song_pad), singers = root.read(singer_pad);
    ASSERT_EQ(songs, Bytes(g_SongData, 2 * 68));
    ASSERT_EQ(singers.size(), 2u * 17);
    const ino_t song_inode = inode(song_pad), singer_inode = inode(singer_pad);

    Open_Song();
    Open_Singer();
    EXPECT_EQ(inode(song_pad), song_inode) << "the same bytes: not written again";
    EXPECT_EQ(inode(singer_pad), singer_inode);
    EXPECT_EQ(root.read(song_pad), songs);
    EXPECT_FALSE(root.exists("/mnt/vod_tarn/pad_song_kx20.txt.tmp"));

    write_list(1, "song_kx20.txt", Lines5({MakeSong("00012345", "ONE", "ANN")}));
    Open_Song();
    Open_Singer();
    EXPECT_NE(inode(song_pad), song_inode) << "other bytes: replaced through a temporary file";
    EXPECT_EQ(root.read(song_pad), Bytes(g_SongData, 68));
    EXPECT_EQ(root.read(singer_pad).size(), 17u);

    const std::string before = root.read(song_pad);
    write_list(1, "song_kx20.txt", Lines5({MakeSong("00012347", "THREE")}));
    Host_SetWriteError("/mnt/vod_tarn", EIO);
    Open_Song();
    Host_SetWriteError("/mnt/vod_tarn", 0);
    EXPECT_EQ(root.read(song_pad), before) << "a failed write keeps the old copy";
    EXPECT_FALSE(root.exists("/mnt/vod_tarn/pad_song_kx20.txt.tmp"));
}

}  // namespace
