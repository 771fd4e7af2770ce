// Disk mounting and counting on a prepared root, the Wi-Fi module watch, song
// media paths, the directory and song-file helpers and the disk version.
#include <atomic>
#include <filesystem>
#include <sstream>
#include <thread>

#include "catalogue_test.h"
#include "network/network.h"
#include "setup/setup.h"

namespace fs = std::filesystem;

namespace {

class Disks : public cattest::Box {
  protected:
    void SetUp() override {
        Box::SetUp();
        check_partition = 0;
        mount_count_mtime = {0, 0};
        g_MountCount = 1;
        wlan_exist_flag = 0;
        wlan0_mode = 0;
        thread_flag = 0;
        wlan_boot_flag = 0;
        root.write("/etc/mtab", "rootfs / rootfs rw 0 0\n/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    }
    void TearDown() override {
        wlan_boot_flag = 0;
        Box::TearDown();
    }

    // /proc/partitions with the header the kernel writes.
    void partitions(const std::vector<std::pair<std::string, long long>>& disks, const std::string& extra = "") {
        std::string text = "major minor  #blocks  name\n\n";
        int minor = 0;
        for (auto& [name, blocks] : disks) {
            char line[128];
            snprintf(line, sizeof line, "   8 %6d %10lld %s\n", minor++, blocks, name.c_str());
            text += line;
        }
        root.write("/proc/partitions", text + extra);
    }
    // A device node and the tree a mount of it shows.
    void device(const std::string& name, bool ntfs = false) {
        root.write("/dev/" + name, "");
        root.write("/dev/" + name + ".d/vod_tarn/song_kx20.txt", "");
        fs::create_directories(root.path("/dev/" + name + ".d/song"));
        if (ntfs) root.write("/dev/" + name + ".ntfs", "");
    }
    // After a change the first rescan re-checks the mounted disks (the count
    // file was written since the last look); the next one scans in full.
    int rescan() {
        Get_MountCount(1);
        return Get_MountCount(1);
    }
    // The mount and unmount lines of the shell log since the last call.
    std::string mounts() {
        std::istringstream in(shell_log());
        std::string line, out;
        for (int n = 0; std::getline(in, line); ++n) {
            if (n < seen_) continue;
            seen_ = n + 1;
            if (line.rfind("mount", 0) == 0 || line.rfind("umount", 0) == 0 || line.rfind("ntfs-3g", 0) == 0)
                out += line + "\n";
        }
        return out;
    }
    bool shows(int disk) const {
        return root.exists("/mnt/net" + std::to_string(disk) + "/vod_tarn/song_kx20.txt");
    }

  private:
    int seen_ = 0;
};

const long long kSmall = 488386584;

TEST_F(Disks, DisksAppearingAndDisappearingAreMountedAndCounted) {
    device("sdb");
    device("sdc1");
    partitions({{"sda", kSmall}, {"sda1", kSmall}, {"sdb", kSmall}});
    EXPECT_EQ(rescan(), 2);
    EXPECT_EQ(mounts(), "mount   /dev/sdb /mnt/net2\n");
    EXPECT_TRUE(shows(2));
    EXPECT_EQ(root.read("/tmp/mount_count"), "2");
    EXPECT_NE(root.read("/etc/mtab").find("/dev/sdb /mnt/net2 "), std::string::npos);

    // Nothing changed: the rescan returns before it looks at the count file.
    fs::remove(root.path("/tmp/mount_count"));
    EXPECT_EQ(Get_MountCount(1), 2);
    EXPECT_FALSE(root.exists("/tmp/mount_count"));
    root.write("/tmp/mount_count", "2");

    partitions({{"sda", kSmall}, {"sda1", kSmall}, {"sdb", kSmall}, {"sdc", kSmall}, {"sdc1", kSmall}});
    EXPECT_EQ(rescan(), 3);
    EXPECT_EQ(mounts(), "mount   /dev/sdc1 /mnt/net3\n");
    EXPECT_TRUE(shows(3));

    // The stick is pulled: the highest mount goes.
    partitions({{"sda", kSmall}, {"sda1", kSmall}, {"sdb", kSmall}});
    EXPECT_EQ(rescan(), 2);
    EXPECT_EQ(mounts(), "umount /mnt/net3\n");
    EXPECT_FALSE(shows(3));
    EXPECT_TRUE(shows(2));
    EXPECT_EQ(root.read("/tmp/mount_count"), "2");
    Get_MountCount(0);
    EXPECT_EQ(g_MountCount, 2);
}

TEST_F(Disks, LargeWholeDisksShareOneSlot) {
    for (const char* d : {"sdb", "sdc", "sdd"}) device(d);
    struct Case {
        const char* what;
        long long blocks;
        std::string expect;
        int count;
    } cases[] = {
        {"two disks of 3 TB", 2930000000LL, "mount   /dev/sdc /mnt/net2\n", 2},
        {"just below", 2929999999LL, "mount   /dev/sdb /mnt/net2\nmount   /dev/sdc /mnt/net3\n", 3},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        partitions({{"sda1", kSmall}});
        rescan();
        mounts();
        partitions({{"sda1", kSmall}, {"sdb", c.blocks}, {"sdc", c.blocks}});
        EXPECT_EQ(rescan(), c.count);
        EXPECT_EQ(mounts(), c.expect);
        // Back to one disk for the next case.
        partitions({{"sda1", kSmall}});
        rescan();
        mounts();
    }
}

TEST_F(Disks, NtfsDiskIsMountedByTheSecondCommand) {
    device("sdb1", true);
    partitions({{"sda1", kSmall}, {"sdb", kSmall}, {"sdb1", kSmall}});
    EXPECT_EQ(rescan(), 2);
    EXPECT_EQ(mounts(), "mount   /dev/sdb1 /mnt/net2\nntfs-3g   /dev/sdb1 /mnt/net2\n");
    EXPECT_TRUE(shows(2));
}

TEST_F(Disks, OnlyPlainDiskNamesReachAMountLine) {
    device("sdc");
    partitions({{"sda1", kSmall}, {"sdb;reboot", kSmall}, {"sd$(id)", kSmall}, {"mmcblk0", kSmall},
                {"sdc", kSmall}, {"sdd", kSmall}});
    // sdd has no tree: both commands fail, and it still counts.
    EXPECT_EQ(rescan(), 3);
    EXPECT_EQ(mounts(), "mount   /dev/sdc /mnt/net2\nmount   /dev/sdd /mnt/net3\nntfs-3g   /dev/sdd /mnt/net3\n");
    std::string log = shell_log();
    EXPECT_EQ(log.find("reboot"), std::string::npos);
    EXPECT_EQ(log.find("$("), std::string::npos);
}

TEST_F(Disks, ChangedCountFileMakesTheRescanRemountMissingDisks) {
    device("sdb1");
    device("sdc");
    fs::create_directories(root.path("/mnt/net2"));
    fs::create_directories(root.path("/mnt/net3"));
    root.write("/tmp/mount_count", "3");
    partitions({{"sda1", kSmall}});
    EXPECT_EQ(Get_MountCount(1), 3);
    EXPECT_EQ(mounts(),
              "umount /dev/sdb1\nmount  /dev/sdb1 /mnt/net2\n"
              "umount /dev/sdc\nmount   /dev/sdc /mnt/net3\n");
    EXPECT_TRUE(shows(2));
    EXPECT_TRUE(shows(3));
    EXPECT_EQ(root.read("/tmp/mount_count"), "3") << "the re-check writes no count";
}

// Junk in the count file is no count: it would become disk numbers and mount
// lines for devices that do not exist. Anything but '0' + 0..16 (the size of
// the partition table) is a fresh count of 1.
TEST_F(Disks, JunkInTheCountFileIsAFreshCountAndNoMountLine) {
    struct Case {
        std::string content;
        int count;       // what a rescan takes
        bool fresh;      // the file is written anew with '1'
    } cases[] = {
        {"z", 1, true},      {"", 1, true},        {"\xff", 1, true}, {"/", 1, true},
        {"A", 1, true},      {"3", 3, false},      {"0", 0, false},    {"@", 16, false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE("count file \"" + c.content + "\"");
        check_partition = 0;
        mount_count_mtime = {0, 0};
        g_MountCount = 1;
        root.write("/tmp/mount_count", c.content);
        partitions({{"sda1", kSmall}});
        mounts();
        // The count readers of other threads keep the count they have.
        g_MountCount = 2;
        EXPECT_EQ(Get_MountCount(0), c.fresh ? 2 : c.count);
        // The rescan after a change takes the re-check path with this count.
        EXPECT_EQ(Get_MountCount(1), c.count);
        if (c.fresh) {
            EXPECT_EQ(root.read("/tmp/mount_count"), "1");
            EXPECT_EQ(mounts(), "") << "no shell line from junk";
        }
    }
}

TEST_F(Disks, MoreThanEightMountedDisksAreNotMountedAgain) {
    std::vector<std::pair<std::string, long long>> list = {{"sda1", kSmall}};
    std::string expect;
    for (char x = 'b'; x <= 'k'; ++x) {
        std::string name = std::string("sd") + x;
        device(name);
        list.push_back({name, kSmall});
        expect += "mount   /dev/" + name + " /mnt/net" + std::to_string(x - 'a' + 1) + "\n";
    }
    partitions(list);
    EXPECT_EQ(rescan(), 11);
    EXPECT_EQ(mounts(), expect);
    partitions(list, "   9     0       1000 md0\n");  // another size, the same disks
    EXPECT_EQ(rescan(), 11);
    EXPECT_EQ(mounts(), "");
}

TEST_F(Disks, ReadersOfTheCountNeverSeeAPartialFile) {
    device("sdb");
    partitions({{"sda1", kSmall}});
    rescan();
    ASSERT_TRUE(root.exists("/tmp/mount_count"));
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, torn{0};
    std::thread reader([&] {
        while (!stop) {
            FILE* f = Box_fopen("/tmp/mount_count", "rb");
            char buf[4];
            size_t n = f ? fread(buf, 1, sizeof buf, f) : 0;
            if (f) fclose(f);
            if (n != 1 || (buf[0] != '1' && buf[0] != '2')) ++torn;
            ++reads;
        }
    });
    for (int i = 0; i < 60; ++i) {
        if (i % 2) partitions({{"sda1", kSmall}});
        else partitions({{"sda1", kSmall}, {"sdb", kSmall}});
        EXPECT_EQ(rescan(), i % 2 ? 1 : 2);
    }
    stop = true;
    reader.join();
    EXPECT_GT(reads.load(), 0);
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(Disks, CountFileMissingIsCreatedWithOne) {
    partitions({{"sda1", kSmall}});
    EXPECT_EQ(Get_MountCount(1), 1);
    EXPECT_EQ(root.read("/tmp/mount_count"), "1");
    fs::remove(root.path("/proc/partitions"));
    fs::remove(root.path("/tmp/mount_count"));
    check_partition = 0;
    EXPECT_EQ(Get_MountCount(1), 1);
    EXPECT_FALSE(root.exists("/tmp/mount_count")) << "no partition table: the count is left alone";
}

TEST_F(Disks, WifiModuleArrivingNamesTheAccessPointAndLeavingStopsIt) {
    root.write("/mnt/wifi/hostapd.conf", "ssid=old name\ninterface=wlan0\nchannel=6\n");
    root.write("/proc/net/rtl8188eu", "");
    partitions({{"sda1", kSmall}});
    g_basic_setting.wifi_ap_mode = 1;
    g_basic_setting.wifi_password_flag = 1;
    Get_MountCount(1);
    EXPECT_EQ(shell_log().find("brctl"), std::string::npos) << "nothing before the download thread is up";

    wlan_boot_flag = 1;
    Get_MountCount(1);
    EXPECT_EQ(root.read("/mnt/wifi/hostapd.conf"), "ssid=RX-415_6789\ninterface=wlan0\nchannel=6\n");
    EXPECT_NE(shell_log().find("brctl addbr br0\n. /mnt/wifi/wifi.sh &\n"), std::string::npos);
    EXPECT_EQ(shell_log().find("sed"), std::string::npos);
    EXPECT_EQ(wlan0_mode, 1);
    EXPECT_EQ(wifi_Passwdflag_bak, 1);
    EXPECT_EQ(wlan_exist_flag, 1);

    fs::remove(root.path("/proc/net/rtl8188eu"));
    Get_MountCount(1);
    EXPECT_EQ(thread_flag, 3);
    EXPECT_EQ(wlan0_mode, 0);
    EXPECT_EQ(wlan_exist_flag, 0);

    // Without access-point mode the link-status thread brings the link up.
    memcpy(PIC_NAME, "N200", 5);
    g_basic_setting.wifi_ap_mode = 0;
    root.write("/proc/net/rtl8188eu", "");
    Get_MountCount(1);
    EXPECT_EQ(thread_flag, 2);
    EXPECT_EQ(root.read("/mnt/wifi/hostapd.conf"), "ssid=OvaLine_6789\ninterface=wlan0\nchannel=6\n");
    // The link-status jobs end in this root.
    EXPECT_TRUE(boxtest::WaitFor([] { return g_link_jobs.load() == 0; }));
}

TEST(SongPaths, FiveAndEightDigitNumbersOnAnyDisk) {
    struct Case {
        int disk;
        const char* number;
        const char* path;
    } cases[] = {
        {2, "00012345", "/mnt/net2/song/1/23/12345"},
        {1, "50012345", "/mnt/net1/song/50/01/23/50012345"},
        {16, "00099997", "/mnt/net16/song/9/99/99997"},
        {3, "00112345", "/mnt/net3/song/00/11/23/00112345"},
    };
    for (auto& c : cases) {
        char out[SONG_PATH_MAX];
        get_song_path_by_no(c.disk, c.number, out);
        EXPECT_STREQ(out, c.path);
    }
}

class Files : public cattest::Box {};

TEST_F(Files, MakeDirentCreatesEveryMissingDirectory) {
    EXPECT_EQ(make_dirent("/mnt/net1/song/50/01/23", 0755), 0);
    EXPECT_TRUE(fs::is_directory(root.path("/mnt/net1/song/50/01/23")));
    EXPECT_EQ(make_dirent("/mnt/net1/song/50/01/24/", 0755), 0);
    EXPECT_TRUE(fs::is_directory(root.path("/mnt/net1/song/50/01/24")));
    root.write("/mnt/net1/afile", "");
    EXPECT_EQ(make_dirent("/mnt/net1/afile/x", 0755), -1);

    std::string longest = "/mnt/net1/" + std::string(120, 'a') + "/" + std::string(124, 'b');  // 255
    EXPECT_EQ(make_dirent(longest.c_str(), 0755), 0);
    EXPECT_TRUE(fs::is_directory(root.path(longest)));
    std::string too_long = "/mnt/net1/" + std::string(120, 'c') + "/" + std::string(125, 'b');  // 256
    EXPECT_EQ(make_dirent(too_long.c_str(), 0755), -1);
    EXPECT_FALSE(root.exists("/mnt/net1/" + std::string(120, 'c'))) << "refused before anything is made";
}

TEST_F(Files, DeleteMatchFileRemovesOneSongWhateverItsExtension) {
    for (const char* f : {"12345.mpg", "12345.dat", "12346.mpg", "other.txt"})
        root.write(std::string("/mnt/net1/song/1/23/") + f, "x");
    root.write("/mnt/net1/song/1/24/12345.mpg", "x");
    EXPECT_EQ(delete_match_file("/mnt/net1/song/1/23/12345"), 0);
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.mpg"));
    EXPECT_FALSE(root.exists("/mnt/net1/song/1/23/12345.dat"));
    EXPECT_TRUE(root.exists("/mnt/net1/song/1/23/12346.mpg"));
    EXPECT_TRUE(root.exists("/mnt/net1/song/1/23/other.txt"));
    EXPECT_TRUE(root.exists("/mnt/net1/song/1/24/12345.mpg"));

    EXPECT_EQ(delete_match_file("/mnt/net1/song/1/23/"), -1) << "an empty prefix matches everything";
    EXPECT_TRUE(root.exists("/mnt/net1/song/1/23/other.txt"));
    EXPECT_EQ(delete_match_file("12345"), -1);
    EXPECT_EQ(delete_match_file("/mnt/net1/song/9/99/1"), -1);
}

TEST_F(Files, DiskVersionIsAtMostFifteenCharacters) {
    EXPECT_EQ(Read_HDD_Ver(), -1);
    EXPECT_STREQ(HDD_VER, "");
    root.write("/mnt/vod_tarn/Version.txt", "KX20-2024.01.15-rc1");
    EXPECT_EQ(Read_HDD_Ver(), 1);
    EXPECT_STREQ(HDD_VER, "KX20-2024.01.15");
    root.write("/mnt/vod_tarn/Version.txt", "V1");
    Read_HDD_Ver();
    EXPECT_STREQ(HDD_VER, "V1");
}

}  // namespace

// The next-song thread reads the count (mode 0) while the main loop's timer
// recounts the disks (mode 1): a read sees only counts the recounts wrote, and
// once a recount returns no read puts an older count back.
TEST_F(Disks, TheCountIsReadWhileTheTimerRecountsIt) {
    device("sdb");
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, strange{0};
    std::thread next_song([&] {
        while (!stop) {
            int c = Get_MountCount(0);
            if (c != 1 && c != 2) ++strange;
            ++reads;
        }
    });
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        const bool stick = round % 2 == 0;
        if (stick) partitions({{"sda", kSmall}, {"sda1", kSmall}, {"sdb", kSmall}});
        else partitions({{"sda", kSmall}, {"sda1", kSmall}});
        const int before = reads;
        EXPECT_EQ(rescan(), stick ? 2 : 1);
        EXPECT_EQ(g_MountCount, stick ? 2 : 1) << "a read left an older count";
        // The reader ran meanwhile, then reads the new count.
        ASSERT_TRUE(boxtest::WaitFor([&] { return reads > before + 1; }));
        EXPECT_EQ(g_MountCount, stick ? 2 : 1);
    }
    stop = true;
    next_song.join();
    EXPECT_EQ(strange, 0);
}
