// Where cloud items land: the song file's path on a disk, the disk that takes
// downloads (by free space), and the version files of the server lists.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <string.h>

#include <string>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "network/cloud_fetch.h"
#include "network/network.h"

namespace {

TEST(CloudFetch, SongPathsByNumber) {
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
        for (int n = 1; n <= 4; ++n) Host_SetFreeSpace(("/mnt/net" + std::to_string(n)).c_str(), -1, 0);
    }
    // Disks 1..count mounted; `system` ones hold the catalogue file; free MiB of each of 8 GiB.
    void disks(int count, std::initializer_list<std::pair<bool, long long>> each) {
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
            Host_SetFreeSpace(disk.c_str(), free_mib << 20, 8LL << 30);
        }
    }
};

TEST_F(TargetDisk, FirstSystemDiskWithRoomTakesTheDownloads) {
    // Disk 1 is not a system disk, disk 2 is short of 300 MiB, disk 3 has room, disk 4 too.
    disks(4, {{false, 5000}, {true, 299}, {true, 300}, {true, 4000}});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target, 3);
    EXPECT_EQ(hard_msg.total_gib, 3 * 8) << "system disks only";
    EXPECT_EQ(hard_msg.free_mib, 299 + 300 + 4000);
    EXPECT_EQ(hard_msg.free_percent, (299 + 300 + 4000) * 100 / 1024 / 24);
}

TEST_F(TargetDisk, NoDiskWithRoomTakesNone) {
    disks(2, {{true, 100}, {true, 299}});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target, 0);
    disks(0, {});
    Ftp_Get_Hard_Disk_Msg();
    EXPECT_EQ(hard_msg.target, 0);
    EXPECT_EQ(hard_msg.total_gib, 0);
    EXPECT_EQ(hard_msg.free_percent, 0) << "no division by a total of 0";
}

TEST_F(TargetDisk, SongCountLeavesOutShownCloudSongs) {
    disks(1, {{true, 1000}});
    pthread_mutex_lock(&cloud_local_muex);
    const int saved = g_TotalSong;
    g_TotalSong = 120;
    pthread_mutex_unlock(&cloud_local_muex);
    g_CloudCount = 20;
    const struct {
        uint8_t show_cloud, skin;
        int songs;
    } cases[] = {{0, 2, 120}, {1, 2, 100}, {1, 0, 120}};
    for (const auto& c : cases) {
        g_basic_setting.cloud_songs = c.show_cloud;
        g_SetupData.VGA_BG = c.skin;
        Ftp_Get_Hard_Disk_Msg();
        EXPECT_EQ(hard_msg.songs, c.songs) << int(c.show_cloud) << " " << int(c.skin);
    }
    pthread_mutex_lock(&cloud_local_muex);
    g_TotalSong = saved;
    pthread_mutex_unlock(&cloud_local_muex);
}

TEST(CloudFetch, VersionFileHoldsThreeNativeWords) {
    boxtest::TempRoot root;
    const char* path = "/mnt/vod_tarn/song_txt_version_tark.txt";
    ASSERT_EQ(create_song_txt_version_file(path, 7, 0x89ABCDEF, 2), 0);
    const int fd = Box_open(path, O_RDONLY);
    ASSERT_GE(fd, 0);
    uint8_t bytes[16];
    EXPECT_EQ(Box_read(fd, bytes, sizeof bytes), 12);
    Box_close(fd);
    const uint8_t want[12] = {7, 0, 0, 0, 0xEF, 0xCD, 0xAB, 0x89, 2, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes, want, 12), 0);
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 7u);
    Host_SetFault(HostCall::Write, "/mnt/vod_tarn", 5);
    EXPECT_EQ(create_song_txt_version_file(path, 8, 1, 0), -1);
    Host_ClearFaults();
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 7u) << "the old file stays";
    ASSERT_EQ(Box_unlink(path), 0);
    Cloud_Load_Library_Version();
    EXPECT_EQ(Cloud_Song_Library_Version.load(), 0u);
}

}  // namespace
