// The host's mount simulation and the storage answers a test sets.
#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "box_test.h"
#include "host.h"

namespace fs = std::filesystem;
using boxtest::TempRoot;

namespace {

// Runs shell command lines against a temporary root and checks the exit codes and the files they
// leave, then checks what the storage calls report under limits a test sets. The mount cases go
// through run(), which shifts the wait status right by eight, so 8192 becomes exit code 32. The
// storage cases set free space or a write error by path, then call the Box_ functions and read
// back the result, errno and file contents.
int run(const std::string& cmd) { return Box_System(cmd.c_str()) >> 8; }

class Mount : public ::testing::Test {
  protected:
    TempRoot root;
    void SetUp() override {
        // A device's contents are the tree under its name plus ".d"; the empty "/dev/sdc.ntfs" is
        // what sets sdc apart as an NTFS volume.
        root.write("/dev/sdb1.d/vod_tarn/song_kx20.txt", "list");
        root.write("/dev/sdc.d/song/1/23/12345.mpg", "clip");
        root.write("/dev/sdc.ntfs", "");
        fs::create_directories(root.path("/mnt/net2"));
        fs::create_directories(root.path("/mnt/net3"));
    }
};

TEST_F(Mount, MountShowsThePreparedTreeAndUmountTakesItAway) {
    root.write("/mnt/net2/under.txt", "hidden while mounted");
    ASSERT_EQ(run("mount  /dev/sdb1 /mnt/net2"), 0);
    EXPECT_EQ(root.read("/mnt/net2/vod_tarn/song_kx20.txt"), "list");
    EXPECT_FALSE(root.exists("/mnt/net2/under.txt"));
    // The space after the mount point makes the match cover the whole field, so "/mnt/net20" would
    // not pass.
    EXPECT_NE(root.read("/etc/mtab").find("/dev/sdb1 /mnt/net2 "), std::string::npos);
    // Writes land on the device's tree.
    FILE* f = Box_fopen("/mnt/net2/vod_tarn/new.txt", "w");
    ASSERT_NE(f, nullptr);
    fclose(f);
    EXPECT_TRUE(root.exists("/dev/sdb1.d/vod_tarn/new.txt"));

    EXPECT_NE(run("mount /dev/sdb1 /mnt/net3"), 0) << "a device is mounted once";
    ASSERT_EQ(run("umount /mnt/net2/"), 0);
    EXPECT_FALSE(root.exists("/mnt/net2/vod_tarn"));
    EXPECT_EQ(root.read("/mnt/net2/under.txt"), "hidden while mounted");
    EXPECT_EQ(root.read("/etc/mtab").find("sdb1"), std::string::npos);
    EXPECT_NE(run("umount /mnt/net2"), 0) << "not mounted any more";

    ASSERT_EQ(run("mount -t vfat /dev/sdb1 /mnt/net3"), 0);
    ASSERT_EQ(run("umount /dev/sdb1"), 0) << "by device";
    // symlink_status does not follow links, so a link left behind at the mount point would fail
    // here even if it led to a directory.
    EXPECT_TRUE(fs::is_directory(fs::symlink_status(root.path("/mnt/net3"))));
}

TEST_F(Mount, FileSystemDecidesBetweenMountAndNtfs3g) {
    EXPECT_EQ(run("mount   /dev/sdc /mnt/net3"), 32);
    EXPECT_EQ(run("ntfs-3g   /dev/sdb1 /mnt/net2"), 12) << "not an NTFS volume";
    ASSERT_EQ(run("ntfs-3g   /dev/sdc /mnt/net3"), 0);
    EXPECT_EQ(root.read("/mnt/net3/song/1/23/12345.mpg"), "clip");
    EXPECT_NE(root.read("/etc/mtab").find("/dev/sdc /mnt/net3 fuseblk"), std::string::npos);
}

TEST_F(Mount, MissingDevicesAndMountPointsFail) {
    EXPECT_EQ(run("mount /dev/sdd1 /mnt/net2"), 32) << "no tree for the device";
    EXPECT_EQ(run("mount /dev/sdb1 /mnt/net9"), 32) << "no mount point";
    EXPECT_EQ(run("mount /dev/sdb1"), 32);
    ASSERT_EQ(run("mount /dev/sdb1 /mnt/net2"), 0);
    // sdc mounts with ntfs-3g when the point is free, so 32 here comes from the occupied point and
    // not from the volume type, which would give 12.
    EXPECT_EQ(run("ntfs-3g /dev/sdc /mnt/net2"), 32) << "the point is busy";
    EXPECT_FALSE(root.exists("/mnt/net9"));
    // Failed commands are logged too, in the order they were run.
    EXPECT_EQ(root.read("/tmp/shell.log"),
              "mount /dev/sdd1 /mnt/net2\nmount /dev/sdb1 /mnt/net9\nmount /dev/sdb1\n"
              "mount /dev/sdb1 /mnt/net2\nntfs-3g /dev/sdc /mnt/net2\n");
}

class Storage : public ::testing::Test {
  protected:
    TempRoot root;
    void TearDown() override {
        // These settings outlive the fixture, and a failed ASSERT leaves the test body early, so
        // they are lifted here: -1 removes a space limit, 0 an error.
        Host_SetFreeSpace("/mnt/net1", -1, 0);
        Host_SetFreeSpace("/mnt/net1/song", -1, 0);
        Host_SetWriteError("/mnt/net1/vod_tarn", 0);
    }
    long long free_bytes(const char* path) {
        struct statfs st;
        if (Box_statfs(path, &st) != 0) return -1;
        return (long long)st.f_bavail * (long long)st.f_bsize;
    }
};

TEST_F(Storage, StatfsAnswersByTheLongestPath) {
    fs::create_directories(root.path("/mnt/net1/song/1"));
    long long real = free_bytes("/mnt/net1");
    ASSERT_GT(real, 0);
    Host_SetFreeSpace("/mnt/net1", 300LL << 20, 1LL << 30);
    Host_SetFreeSpace("/mnt/net1/song", 5LL << 20, 1LL << 30);
    EXPECT_EQ(free_bytes("/mnt/net1"), 300LL << 20);
    EXPECT_EQ(free_bytes("/mnt/vod_tarn"), 300LL << 20) << "the link leads into net1";
    EXPECT_EQ(free_bytes("/mnt/net1/song/1"), 5LL << 20);
    struct statfs st;
    Box_statfs("/mnt/net1", &st);
    EXPECT_EQ((long long)st.f_blocks * st.f_bsize, 1LL << 30);
    EXPECT_EQ(Box_statfs("/mnt/none", &st), -1);
    Host_SetFreeSpace("/mnt/net1", -1, 0);
    Host_SetFreeSpace("/mnt/net1/song", -1, 0);
    EXPECT_NE(free_bytes("/mnt/net1"), 300LL << 20);
}

TEST_F(Storage, WritesUseTheFreeSpaceUpAndInjectedErrorsFail) {
    Host_SetFreeSpace("/mnt/net1", 10, 100);
    // The directory must exist before the next open, whose path passes through "song/.."; the file
    // still lands in net1 and counts against its 10 bytes.
    ASSERT_EQ(Box_mkdir("/mnt/net1/song", 0755), 0);
    int fd = Box_open("/mnt/net1/song/../a.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // With 10 bytes free, a 16-byte write is cut short to 10; only the next write, with 0 left,
    // fails.
    EXPECT_EQ(Box_write(fd, "0123456789abcdef", 16), 10);
    errno = 0;
    EXPECT_EQ(Box_write(fd, "x", 1), -1);
    EXPECT_EQ(errno, ENOSPC);
    close(fd);
    EXPECT_EQ(root.read("/mnt/net1/a.bin"), "0123456789");
    EXPECT_EQ(free_bytes("/mnt/net1"), 0);

    Host_SetWriteError("/mnt/net1/vod_tarn", EIO);
    fd = Box_open("/mnt/vod_tarn/b.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Box_write(fd, "x", 1), -1);
    // Free space is still 0 here, so EIO shows that the injected error is answered ahead of
    // ENOSPC.
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(Box_fsync(fd), -1);
    close(fd);
    Host_SetWriteError("/mnt/net1/vod_tarn", 0);
    // The limit has to go as well as the error, or the write below would find no space.
    Host_SetFreeSpace("/mnt/net1", -1, 0);
    // Opened without O_CREAT: the earlier open already made the file, although its write failed.
    fd = Box_open("/mnt/vod_tarn/b.bin", O_WRONLY, 0);
    EXPECT_EQ(Box_write(fd, "ok", 2), 2);
    EXPECT_EQ(Box_fsync(fd), 0);
    close(fd);
}

}  // namespace
