// Where cloud items land: the song file's path on a disk, the disk that takes
// downloads (by free space), and the version files of the server lists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include <string>

#include <filesystem>
#include <fstream>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "cloud_peer.h"
#include "core/kx20.h"
#include "ftp_peer.h"
#include "host.h"
#include "network/cloud_client.h"
#include "network/cloud_fetch.h"
#include "network/cloud_merge.h"
#include "network/download_state.h"
#include "network/ftp_client.h"
#include "network/network.h"

namespace {

// Checks how the box places and fetches cloud items: it derives a song's path, picks a download
// disk, stores list versions and runs whole fetches against loopback servers. The disk tests fake
// mounts and free space, then read the results out of the shared hard_msg. The fetch tests go
// through Cloud(), which maps the box's port to a one-connection peer and logs in, so the login
// must come before the item request. The peer's reply names size and URL, and the FTP peer then
// serves the bytes from a temporary directory. Box state lives in globals, so the fixtures set or
// restore it around each test.
TEST(CloudFetch, SongPathsByNumber) {
    // Three leading zeros mark a five-digit number: 00012345 loses them and splits as 1/23, while
    // 01234567 has a single zero, keeps all eight digits and splits as 01/23/45. The return value
    // is the count of digits kept.
    const struct {
        const char* number;
        const char* path;
        int digits;
    } cases[] = {{"00012345", "song/1/23/12345", 5}, {"12345678", "song/12/34/56/12345678", 8},
                 {"00098765", "song/9/87/98765", 5}, {"01234567", "song/01/23/45/01234567", 8}};
    for (const auto& c : cases) {
        char out[64];
        EXPECT_EQ(ftp_get_song_path(c.number, out, sizeof out), c.digits) << c.number;
        EXPECT_STREQ(out, c.path);
    }
}

// Saves the two settings globals before a test and puts them back after it, since the song-count
// test overwrites fields in both. The cloud counters are simply zeroed.
class TargetDisk : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    BasicSetting basic_;
    SetupData setup_;
    void SetUp() override {
        basic_ = g_basic_setting;
        setup_ = g_SetupData;
    }
    void TearDown() override {
        g_basic_setting = basic_;
        g_SetupData = setup_;
        g_CloudCount = 0;
        g_CloudSongsInCatalogue = 0;
        // Four is the highest disk count that the tests pass to disks().
        for (int n = 1; n <= 4; ++n) Host_SetFreeSpace(("/mnt/net" + std::to_string(n)).c_str(), -1, 0);
    }
    // Disks 1..count mounted; `system` ones hold the catalogue file; free MiB of each of 8 GiB.
    void disks(int count, std::initializer_list<std::pair<bool, long long>> each) {
        // The mount count is written as a single ASCII digit, so count has to stay within 0 to 9,
        // and it should equal the number of entries in the list.
        const char c = char('0' + count);
        ASSERT_EQ(Write_File_Atomic("/tmp/mount_count", &c, 1), 0);
        int n = 0;
        for (auto [system, free_mib] : each) {
            ++n;
            const std::string disk = "/mnt/net" + std::to_string(n);
            ASSERT_EQ(make_dirent((disk + "/vod_tarn").c_str(), 0755), 0);
            if (system) {
                ASSERT_EQ(Write_File_Atomic((disk + "/vod_tarn/song_kx20.txt").c_str(), "x", 1), 0);
            }
            // Shifting by 20 turns MiB into bytes. The LL keeps 8 << 30 in 64 bits, as it would
            // overflow an int.
            Host_SetFreeSpace(disk.c_str(), free_mib << 20, 8LL << 30);
        }
    }
};

TEST_F(TargetDisk, FirstSystemDiskWithRoomTakesTheDownloads) {
    // Disk 1 is not a system disk, disk 2 is short of 300 MiB, disk 3 has room, disk 4 too.
    disks(4, {{false, 5000}, {true, 299}, {true, 300}, {true, 4000}});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target_disk.load(), 3);
    EXPECT_EQ(hard_msg.total_gib.load(), 3 * 8) << "system disks only";
    EXPECT_EQ(hard_msg.free_mib.load(), 299 + 300 + 4000);
    // Integer steps: 4599 MiB * 100 = 459900, / 1024 = 449, / 24 GiB = 18 percent. The 5000 MiB of
    // disk 1 count in neither sum.
    EXPECT_EQ(hard_msg.free_percent.load(), (299 + 300 + 4000) * 100 / 1024 / 24);
}

TEST_F(TargetDisk, NoDiskWithRoomTakesNone) {
    // 299 is one MiB below the limit, the largest whole value that must still be refused.
    disks(2, {{true, 100}, {true, 299}});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target_disk.load(), 0);
    // The directories and catalogue files of the first call remain, so the zeros below depend on
    // the mount count alone.
    disks(0, {});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target_disk.load(), 0);
    EXPECT_EQ(hard_msg.total_gib.load(), 0);
    EXPECT_EQ(hard_msg.free_percent.load(), 0) << "no division by a total of 0";
}

TEST_F(TargetDisk, SongCountLeavesOutShownCloudSongs) {
    disks(1, {{true, 1000}});
    pthread_mutex_lock(&cloud_local_muex);
    // TearDown does not restore this total, so the test saves it and writes it back itself, under
    // the mutex both times.
    const int saved = g_TotalSong;
    g_TotalSong = 120;
    pthread_mutex_unlock(&cloud_local_muex);
    g_CloudSongsInCatalogue = 20;
    g_CloudCount = 35;  // the difference list may hold more than the catalogue shows
    // Songs are subtracted only in the second case, with cloud songs shown and a nonzero skin: 120
    // - 20 = 100. Using the difference list's 35 would give 85.
    const struct {
        uint8_t show_cloud, skin;
        int songs;
    } cases[] = {{0, 2, 120}, {1, 2, 100}, {1, 0, 120}};
    for (const auto& c : cases) {
        g_basic_setting.cloud_songs = c.show_cloud;
        g_SetupData.VGA_BG = c.skin;
        Ftp_Get_Hard_Disk_Msg();
        EXPECT_EQ(hard_msg.songs.load(), c.songs) << int(c.show_cloud) << " " << int(c.skin);
    }
    pthread_mutex_lock(&cloud_local_muex);
    g_TotalSong = saved;
    pthread_mutex_unlock(&cloud_local_muex);
}

TEST(CloudFetch, VersionFileHoldsThreeNativeWords) {
    boxtest::TempRoot root;
    const char* path = "/mnt/vod_tarn/song_txt_version_tark.txt";
    // The middle word has four different bytes, so the comparison below exposes any change of byte
    // order; it expects the low byte, 0xEF, first.
    ASSERT_EQ(create_song_txt_version_file(path, 7, 0x89ABCDEF, 2), 0);
    const int fd = Box_open(path, O_RDONLY);
    ASSERT_GE(fd, 0);
    // Larger than the 12 bytes expected, so a file with extra data would show up as a longer read.
    uint8_t bytes[16];
    EXPECT_EQ(Box_read(fd, bytes, sizeof bytes), 12);
    Box_close(fd);
    const uint8_t want[12] = {7, 0, 0, 0, 0xEF, 0xCD, 0xAB, 0x89, 2, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes, want, 12), 0);
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 7u);
    // With writes failing, saving version 8 must report -1, and the reload afterwards must still
    // find 7.
    Host_SetFault(HostCall::Write, "/mnt/vod_tarn", 5);
    EXPECT_EQ(create_song_txt_version_file(path, 8, 1, 0), -1);
    Host_ClearFaults();
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 7u) << "the old file stays";
    // A missing version file is no error: the version loads as 0.
    ASSERT_EQ(Box_unlink(path), 0);
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 0u);
}

// ---- Fetching items: a cloud server and an FTP server on loopback -------------

using nettest::operator+;
using nettest::Be32;
using nettest::Bytes;
using nettest::TextNul;
using nettest::Zeros;

// Repeatable bytes from a linear congruential generator: the same size and seed give the same
// string, and unsigned wraparound is well defined. The byte is taken from bits 23 to 30 because
// the low bits of such a generator repeat quickly. Varied content makes data written at a wrong
// offset visible.
std::string Pattern(size_t size, uint32_t seed) {
    std::string s(size, 0);
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 23);
    }
    return s;
}

// Prepares the box for a fetch without the directory step or a disk scan: the cloud address and
// target disk 2 are set directly. The serial must be kSerial, because the expected login bytes are
// built from it.
class Fetch : public ::testing::Test {
  protected:
    void SetUp() override {
        memcpy(SN, nettest::kSerial, sizeof nettest::kSerial);
        tables_ = nettest::TestTables();
        // The tables file is 512 bytes, the key table first and the order table after it.
        std::string file(reinterpret_cast<const char*>(tables_.key), 256);
        file.append(reinterpret_cast<const char*>(tables_.order), 256);
        root_.write(kCloudTablesFile, file);
        Cloud_Notes_address("127.0.0.1", nettest::kCloudBoxPort);
        served_ = root_.dir() + "/served";
        std::filesystem::create_directories(served_);
        hard_msg.target_disk = 2;
        Ftp_Download_List_First_Flag = 1;
        Ftp_DownLoad_Continue_Flag = 0;
        Cloud_Song_Library_Version = 0;
    }
    void TearDown() override {
        Ftp_Close_Sockets();
        if (cloud_sockfd >= 0) close(cloud_sockfd);
        cloud_sockfd = -1;
        Host_MapPort(nettest::kCloudBoxPort, 0);
        Ftp_Clear_Downloading_Mesg();
    }
    void Serve(const std::string& name, const std::string& bytes) {
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a peer can serve it.
        std::ofstream(served_ + "/" + name, std::ios::binary) << bytes;
    }
    // The cloud server answers the login, then one request with `reply`.
    std::unique_ptr<nettest::Peer> Cloud(size_t request_size, Bytes reply) {
        // The lambda copies its values because it runs on the peer's thread after Cloud() has
        // returned. Login and request are appended to the same buffer, so got[0] holds both in
        // sequence.
        auto peer = std::make_unique<nettest::Peer>([request_size, reply](int fd, Bytes& got) {
            nettest::ServeLogin(fd, got, 0);
            got = got + nettest::ReadN(fd, request_size);
            nettest::SendAll(fd, reply);  // the box reads it before the close
        });
        // The mapping has to precede the login, which connects through the box's port number.
        Host_MapPort(nettest::kCloudBoxPort, peer->port());
        EXPECT_EQ(Cloud_relogin(), 0);
        return peer;
    }
    Bytes SongReply(uint64_t size, const std::string& url) {
        // The size goes as two big-endian words, high word first, at offset 12. Two enciphered
        // blocks of 256 bytes follow, one for the URL and one for the user name and password.
        return Zeros(12) + Be32(uint32_t(size >> 32)) + Be32(uint32_t(size)) +
               nettest::Pair(tables_, TextNul(url), TextNul("box") + TextNul("secret"));
    }
    Bytes IndexReply(uint32_t version, uint64_t size, const std::string& url) {
        // The version takes bytes 8 to 11, which are zero in a song reply; the size stays at
        // offset 12.
        return Zeros(8) + Be32(version) + Be32(uint32_t(size >> 32)) + Be32(uint32_t(size)) +
               nettest::Pair(tables_, TextNul(url), TextNul("box") + TextNul("secret"));
    }
    boxtest::TempRoot root_;
    nettest::Tables tables_;
    std::string served_;
};

// A song lands on the target disk under its path with the URL's extension; a
// part left from before start is resumed with REST at its size.
TEST_F(Fetch, SongLandsOnTheTargetDiskAndAPartFromBeforeIsResumed) {
    const std::string source = Pattern(200 * 1024 + 5, 7);
    Serve("12345.mpg", source);
    const char* local = "/mnt/net2/song/1/23/12345.mpg";
    ASSERT_EQ(make_dirent("/mnt/net2/song/1/23", 0755), 0);
    // The part is a true prefix of the source, so the final comparison succeeds only if the
    // remainder is added exactly at byte 70000.
    root_.write(local, source.substr(0, 70000));
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    auto cloud = Cloud(12, SongReply(source.size(), "ftp://127.0.0.1/12345.mpg"));
    EXPECT_EQ(Ftp_Lame_File_Dndata("00012345", 1), 0);
    // Joining ends the peer's thread, after which got can be read without a race.
    cloud->Join();
    EXPECT_EQ(cloud->got[0], nettest::kLoginRequest + Be32(0x00011001) + Be32(12345) + Be32(0)) << "the song asked by number";
    EXPECT_EQ(root_.read(local), source);
    // 204805 bytes >> 10 = 200; the 5 odd bytes are dropped.
    EXPECT_EQ(Ftp_Downloading_Mesg.total_kb.load(), uint32_t(source.size() >> 10));
    const std::string commands = ftp.Commands();
    EXPECT_NE(commands.find("REST 70000"), std::string::npos) << commands;
    EXPECT_EQ(Ftp_Download_List_First_Flag.load(), 0) << "only the first song job looks for a part";
}

// Items that are not fetched: an unknown song, a size of 0, a URL without a
// path, and a list whose version and size the box already holds.
TEST_F(Fetch, ItemsThatAreNotFetched) {
    // The list really is available, so the absence of RETR at the end comes from the box's
    // decision and not from a missing file.
    Serve("list.txt", std::string(5000, 'x'));
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    Host_SetClockSpeed(100);  // the failure pauses
    {
        // A size with all 64 bits set is the server's answer for a number it does not know.
        auto cloud = Cloud(12, Zeros(12) + Be32(0xFFFFFFFF) + Be32(0xFFFFFFFF));
        EXPECT_EQ(Ftp_Lame_File_Dndata("12345678", 1), 1) << "no such song";
    }
    {
        auto cloud = Cloud(12, SongReply(0, "ftp://127.0.0.1/list.txt"));
        EXPECT_EQ(Ftp_Lame_File_Dndata("12345678", 1), 1) << "size 0";
    }
    {
        auto cloud = Cloud(12, SongReply(100, "ftp://127.0.0.1"));
        EXPECT_EQ(Ftp_Lame_File_Dndata("12345678", 1), 1) << "no path after the host";
    }
    Host_SetClockSpeed(1);
    root_.write("/mnt/vod_tarn/newsong_server.txt.bak", std::string(5000, 'x'));
    // Version 9 and size 5000 match the reply below, and the .bak file has that same length. The
    // request itself carries version 0, so the box can settle this only after the reply.
    ASSERT_EQ(create_song_txt_version_file("/mnt/vod_tarn/newsong_txt_version_tark.txt", 9, 5000, 0), 0);
    {
        auto cloud = Cloud(12, IndexReply(9, 5000, "ftp://127.0.0.1/list.txt"));
        EXPECT_EQ(Ftp_Lame_File_Dndata(nullptr, 3), 0) << "up to date";
        cloud->Join();
        EXPECT_EQ(cloud->got[0], nettest::kLoginRequest + Be32(2) + Be32(2) + Be32(0)) << "index 2, version 0 held";
    }
    EXPECT_EQ(ftp.Commands().find("RETR"), std::string::npos) << "nothing transferred";
}

// A new version of the server's song list: the old file is emptied, the new
// version file written, then the list fetched.
TEST_F(Fetch, NewListVersionIsFetchedWhole) {
    const std::string list = Pattern(3000, 3);
    Serve("songs.txt", list);
    root_.write("/mnt/vod_tarn/song_server_list.txt", "old list");
    // The recorded size 8 is the length of "old list". Were that text kept as a part, the transfer
    // would resume with REST 8 and mix two versions.
    ASSERT_EQ(create_song_txt_version_file("/mnt/vod_tarn/song_txt_version_tark.txt", 4, 8, 0), 0);
    Cloud_Load_Library_Version();
    ftptest::FtpPeer ftp(served_, {});
    ASSERT_TRUE(ftp.ready());
    auto cloud = Cloud(12, IndexReply(5, list.size(), "ftp://127.0.0.1/songs.txt"));
    EXPECT_EQ(Ftp_Lame_File_Dndata(nullptr, 0), 0);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/song_server_list.txt"), list);
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 5u);
    const std::string version = root_.read("/mnt/vod_tarn/song_txt_version_tark.txt");
    ASSERT_EQ(version.size(), 12u);
    uint32_t words[3];
    memcpy(words, version.data(), 12);
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[1], uint32_t(list.size()));
    EXPECT_EQ(words[2], 0u);
    EXPECT_EQ(ftp.Commands().find("REST"), std::string::npos) << "a new version starts the file anew";
}

}  // namespace
