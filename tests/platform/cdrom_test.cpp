// The host's optical drive: CD-ROM requests from the disc images of
// tools/kx20-disc, the read-only iso9660 mount and the control verb.
#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

#include "box_test.h"
#include "disc_image.h"
#include "host.h"

namespace fs = std::filesystem;
using boxtest::TempRoot;

namespace {

// Gives each test a fresh root with an empty /dev/sr0 and a mount point. A test puts a disc in the
// drive by writing an image beside that file, as sr0.cue or sr0.iso; other images have to be
// loaded by name. The requests go through one descriptor, kept open across disc changes.
class Drive : public ::testing::Test {
  protected:
    TempRoot root;
    void SetUp() override {
        root.write("/dev/sr0", "");
        fs::create_directories(root.path("/mnt/cdrom"));
    }
    void TearDown() override {
        if (fd_ >= 0) close(fd_);
    }
    // Opens the drive at first use and keeps the descriptor until TearDown; a failed open leaves
    // -1, so the next call tries again. O_NONBLOCK is what lets Linux open a drive that has no
    // disc in it.
    int fd() {
        if (fd_ < 0) fd_ = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
        return fd_;
    }
    // The given tracks start at number 2, since track 1 holds the file system. An ASSERT in here
    // ends only this helper, and the test goes on with the failure recorded.
    void vcd(std::vector<uint32_t> tracks, std::vector<std::pair<std::string, std::string>> files = {}) {
        discimage::Vcd v;
        v.track_sectors = tracks;
        v.files = files;
        std::string err;
        ASSERT_TRUE(discimage::WriteVcd(v, root.path("/dev/sr0.cue"), &err)) << err;
    }
    int status() { return Box_ioctl(fd(), CDROM_DRIVE_STATUS, CDSL_CURRENT); }
    int toc_lba(int track) {
        cdrom_tocentry e{};
        e.cdte_track = uint8_t(track);
        e.cdte_format = CDROM_LBA;
        if (Box_ioctl(fd(), CDROMREADTOCENTRY, &e) != 0) return -1;
        return e.cdte_addr.lba;
    }
    // The request takes the address as minute, second and frame in the first three bytes of the
    // buffer that the sector then overwrites, so out must hold CD_FRAMESIZE_RAW bytes. Addresses
    // start 150 frames, or 2 seconds, before sector 0: sector 401 is frame 551, which is 0:07:26.
    int read_raw(uint32_t lba, uint8_t* out) {
        uint32_t f = lba + 150;
        out[0] = uint8_t(f / 4500), out[1] = uint8_t((f / 75) % 60), out[2] = uint8_t(f % 75);
        return Box_ioctl(fd(), CDROMREADRAW, out);
    }

  private:
    int fd_ = -1;
};

TEST_F(Drive, TrayAndDiscStatusFollowTheImageAndTheRequests) {
    EXPECT_EQ(status(), CDS_NO_DISC);
    EXPECT_EQ(Box_ioctl(fd(), CDROM_DISC_STATUS, 0ul), CDS_NO_DISC);
    EXPECT_EQ(Box_ioctl(fd(), CDROMSTOP, 0ul), -1) << "no disc to stop";
    EXPECT_EQ(errno, ENOMEDIUM);

    // The descriptor is already open here, so the drive has to notice the new image without a
    // reopen or a load.
    vcd({4600});
    EXPECT_EQ(status(), CDS_DISC_OK);
    EXPECT_EQ(Box_ioctl(fd(), CDROM_DISC_STATUS, 0ul), CDS_XA_2_1);
    ASSERT_EQ(Box_ioctl(fd(), CDROMEJECT, 0ul), 0);
    EXPECT_EQ(status(), CDS_TRAY_OPEN);
    EXPECT_TRUE(Host_Cdrom_TrayOpen());
    cdrom_tochdr h{};
    EXPECT_EQ(Box_ioctl(fd(), CDROMREADTOCHDR, &h), -1) << "no table of contents with the tray open";
    ASSERT_EQ(Box_ioctl(fd(), CDROMCLOSETRAY, 0ul), 0);
    EXPECT_EQ(status(), CDS_DISC_OK);
    Host_Cdrom_SetNotReady(true);
    EXPECT_EQ(status(), CDS_DRIVE_NOT_READY);
    Host_Cdrom_SetNotReady(false);
    EXPECT_EQ(Host_Cdrom_Requests(CDROMEJECT), 1u);

    // Loading takes a path inside the box, not on the host. A null pointer empties the drive,
    // while an empty string goes back to the image beside /dev/sr0, here the video CD from above.
    discimage::WriteAudioCd({300, 400}, root.path("/dev/cd.cue"), nullptr);
    Host_Cdrom_Load("/dev/cd.cue");
    EXPECT_EQ(Box_ioctl(fd(), CDROM_DISC_STATUS, 0ul), CDS_AUDIO);
    Host_Cdrom_Load(nullptr);
    EXPECT_EQ(status(), CDS_NO_DISC);
    Host_Cdrom_Load("");
    EXPECT_EQ(status(), CDS_DISC_OK);

    int other = Box_open("/dev/sr0.cue", O_RDONLY);
    ASSERT_GE(other, 0);
    EXPECT_EQ(Box_ioctl(other, CDROM_DRIVE_STATUS, CDSL_CURRENT), -1) << "only the drive answers";
    EXPECT_EQ(errno, ENOTTY);
    close(other);
}

TEST_F(Drive, TableOfContentsAndRawReadsComeFromTheBin) {
    vcd({4600, 5000});
    cdrom_tochdr h{};
    ASSERT_EQ(Box_ioctl(fd(), CDROMREADTOCHDR, &h), 0);
    // Two tracks were asked for and the file system's track comes before them, so the last number
    // is 3 and track 4 has no entry.
    EXPECT_EQ(h.cdth_trk0, 1);
    EXPECT_EQ(h.cdth_trk1, 3);
    int t2 = toc_lba(2), t3 = toc_lba(3), out = toc_lba(CDROM_LEADOUT);
    ASSERT_GT(t2, 0);
    EXPECT_EQ(t3, t2 + 4600);
    EXPECT_EQ(out, t3 + 5000);
    EXPECT_EQ(toc_lba(4), -1);

    uint8_t s[CD_FRAMESIZE_RAW];
    ASSERT_EQ(read_raw(uint32_t(t3 + 17), s), 0);
    EXPECT_EQ(s[15], 2) << "mode 2";
    // The data begins at byte 24, after 12 bytes of sync, 4 of header and 8 of subheader. A form 2
    // sector carries 2324 bytes of it, so offset 2323 is the last one.
    for (uint32_t o : {0u, 1u, 1000u, 2323u}) EXPECT_EQ(s[24 + o], discimage::PatternByte(uint32_t(t3 + 17), o)) << o;
    EXPECT_NE(read_raw(uint32_t(out), s), 0) << "beyond the lead-out";

    // Only the listed sector fails, its neighbour still reads, and an empty list ends the fault.
    Host_Cdrom_FailReads({uint32_t(t2 + 5)});
    EXPECT_EQ(read_raw(uint32_t(t2 + 5), s), -1);
    EXPECT_EQ(errno, EIO);
    EXPECT_EQ(read_raw(uint32_t(t2 + 6), s), 0);
    Host_Cdrom_FailReads({});
    EXPECT_EQ(read_raw(uint32_t(t2 + 5), s), 0);
}

TEST_F(Drive, MountShowsTheVideoCdTreeReadOnlyUnderLinuxNames) {
    vcd({4600, 5000}, {{"Extra/ReadMe.txt", "hello"}});
    EXPECT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", 0, nullptr), -1) << "a CD is write-protected";
    EXPECT_EQ(errno, EACCES);
    ASSERT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), 0) << strerror(errno);
    EXPECT_EQ(root.read("/mnt/cdrom/extra/readme.txt"), "hello");
    EXPECT_EQ(root.read("/mnt/cdrom/vcd/info.vcd").substr(0, 8), "VIDEO_CD");
    struct stat st {};
    ASSERT_EQ(Box_stat("/mnt/cdrom/mpegav/avseq02.dat", &st), 0);
    // The file system counts 2048 bytes a sector although these sectors carry more, so the size is
    // 5000 * 2048. The second given track, number 3 on the disc, is avseq02.
    EXPECT_EQ(st.st_size, 5000 * 2048);
    EXPECT_NE(root.read("/proc/mounts").find("/dev/sr0 /mnt/cdrom iso9660 ro"), std::string::npos);

    EXPECT_EQ(Box_fopen("/mnt/cdrom/extra/new.txt", "w"), nullptr);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(Box_open("/mnt/cdrom/extra/readme.txt", O_WRONLY | O_TRUNC), -1);
    EXPECT_EQ(Box_unlink("/mnt/cdrom/extra/readme.txt"), -1);
    EXPECT_EQ(Box_mkdir("/mnt/cdrom/extra/sub", 0777), -1);
    EXPECT_EQ(errno, EROFS);
    EXPECT_EQ(Box_rename("/mnt/cdrom/extra/readme.txt", "/mnt/net1/moved.txt"), -1);
    // The text is still whole, so the refused open with O_TRUNC did not empty the file, nor did
    // the unlink or the rename take it away.
    EXPECT_EQ(root.read("/mnt/cdrom/extra/readme.txt"), "hello");

    EXPECT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), -1);
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(Box_ioctl(fd(), CDROMEJECT, 0ul), -1) << "the mounted disc keeps the drive busy";
    EXPECT_EQ(errno, EBUSY);
    // The unmount has to come before the eject, which the mounted disc refused just above. Once
    // the tray is out, a mount finds no medium.
    ASSERT_EQ(Box_umount2("/mnt/cdrom", MNT_FORCE), 0);
    EXPECT_FALSE(root.exists("/mnt/cdrom/vcd"));
    EXPECT_EQ(Box_umount2("/mnt/cdrom", MNT_FORCE), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Box_ioctl(fd(), CDROMEJECT, 0ul), 0);
    EXPECT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), -1);
    EXPECT_EQ(errno, ENOMEDIUM);
    FILE* f = Box_fopen("/mnt/cdrom/mine.txt", "w");
    ASSERT_NE(f, nullptr) << "the bare mount point is writable again";
    fclose(f);
}

TEST_F(Drive, DvdImageMountsWithItsFilesAndAudioCdsDoNot) {
    discimage::Dvd dvd;
    discimage::TitleSet set;
    // The two files form one run of 70 sectors: 0 to 29 lie in vts_01_1.vob and 30 to 69 in
    // vts_01_2.vob. Sector 31 is therefore found at byte 2048 of the second file.
    set.vob_sectors = {30, 40};
    discimage::Pgc pgc;
    pgc.time = {0, 1, 0};
    pgc.cells.push_back({{0, 0, 30}, 0, 30, 39, 1, 1, 2, 31});
    set.pgcs.push_back(pgc);
    dvd.sets.push_back(set);
    dvd.files.push_back({"video_ts/video_ts.ifo", "DVDVIDEO-VMG"});
    std::string err;
    ASSERT_TRUE(discimage::WriteDvdIso(dvd, root.path("/dev/sr0.iso"), &err)) << err;
    EXPECT_EQ(Box_ioctl(fd(), CDROM_DISC_STATUS, 0ul), CDS_DATA_1);
    ASSERT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), 0) << strerror(errno);
    auto ifo = discimage::TitleSetIfo(set);
    EXPECT_TRUE(root.read("/mnt/cdrom/video_ts/vts_01_0.ifo") == std::string(ifo.begin(), ifo.end()));
    auto nav = discimage::VobSector(set, 30);
    std::string vob2 = root.read("/mnt/cdrom/video_ts/vts_01_2.vob");
    ASSERT_EQ(vob2.size(), 40u * 2048);
    EXPECT_TRUE(vob2.substr(0, 2048) == std::string(nav.begin(), nav.end())) << "sector 30 opens the second file";
    auto media = discimage::VobSector(set, 31);
    EXPECT_TRUE(vob2.substr(2048, 2048) == std::string(media.begin(), media.end()));
    EXPECT_EQ(root.read("/mnt/cdrom/video_ts/video_ts.ifo"), "DVDVIDEO-VMG");
    uint8_t s[CD_FRAMESIZE_RAW];
    // Sector 16 holds the volume descriptor, and frame 166 is 0:02:16. A mode 1 block has 16 bytes
    // before its data, and the descriptor starts with a type byte, so its name stands at byte 17.
    uint32_t f = 16 + 150;
    s[0] = uint8_t(f / 4500), s[1] = uint8_t((f / 75) % 60), s[2] = uint8_t(f % 75);
    ASSERT_EQ(Box_ioctl(fd(), CDROMREADRAW, s), 0);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(s) + 17, 5), "CD001") << "mode-1 block of the volume descriptor";
    ASSERT_EQ(Box_umount2("/mnt/cdrom", 0), 0);

    // An audio disc has no file system to mount, which gives EINVAL; a source that is no block
    // device gives ENOTBLK instead.
    discimage::WriteAudioCd({300}, root.path("/dev/audio.cue"), nullptr);
    Host_Cdrom_Load("/dev/audio.cue");
    EXPECT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(Box_mount("/dev/sda1", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), -1);
    EXPECT_EQ(errno, ENOTBLK);
}

TEST_F(Drive, FaultTableFailsDriveCalls) {
    vcd({4600});
    // The last argument lets one call through before the fault sets in, so the first status
    // succeeds and the second fails.
    Host_SetFault(HostCall::Ioctl, "/dev/sr0", EIO, 1);
    EXPECT_EQ(status(), CDS_DISC_OK);
    EXPECT_EQ(status(), -1);
    EXPECT_EQ(errno, EIO);
    Host_SetFault(HostCall::Mount, "/mnt/cdrom", EIO);
    EXPECT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), -1);
    // An error of 0 takes away this one fault and leaves the others set.
    Host_SetFault(HostCall::Mount, "/mnt/cdrom", 0);
    ASSERT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), 0);
    Host_SetFault(HostCall::Umount, "/mnt/cdrom", EBUSY);
    EXPECT_EQ(Box_umount2("/mnt/cdrom", 0), -1);
    EXPECT_EQ(errno, EBUSY);
    // The unmount that now succeeds shows that the failed one left the disc mounted.
    Host_ClearFaults();
    EXPECT_EQ(Box_umount2("/mnt/cdrom", 0), 0);
}

TEST_F(Drive, ControlVerbMovesTheTraySwapsDiscsAndFailsReads) {
    vcd({4600});
    discimage::WriteAudioCd({300}, root.path("/dev/audio.cue"), nullptr);
    Host_LoopTurn();  // the verbs are registered at the first turn
    auto ask = [](const std::string& line) { return Host_Control_Request(Host_Control_Path(), line); };
    EXPECT_EQ(ask("cdrom tray open"), "ok");
    EXPECT_EQ(status(), CDS_TRAY_OPEN);
    EXPECT_EQ(ask("cdrom state"), "tray open disc /dev/sr0.cue mounted 0 reads 0");
    EXPECT_EQ(ask("cdrom last"), "ok -1") << "nothing read yet";
    EXPECT_EQ(ask("cdrom tray close"), "ok");
    EXPECT_EQ(ask("cdrom load /dev/audio.cue"), "ok");
    EXPECT_EQ(Box_ioctl(fd(), CDROM_DISC_STATUS, 0ul), CDS_AUDIO);
    EXPECT_EQ(ask("cdrom load none"), "ok");
    EXPECT_EQ(status(), CDS_NO_DISC);
    EXPECT_EQ(ask("cdrom load default"), "ok");
    EXPECT_EQ(ask("cdrom fail 400 401"), "ok");
    uint8_t s[CD_FRAMESIZE_RAW];
    EXPECT_EQ(read_raw(401, s), -1);
    EXPECT_EQ(ask("cdrom fail none"), "ok");
    EXPECT_EQ(read_raw(401, s), 0);
    // Both reads of sector 401 count, the failed one and the good one.
    EXPECT_EQ(ask("cdrom state"), "tray closed disc /dev/sr0.cue mounted 0 reads 2");
    EXPECT_EQ(read_raw(350, s), 0);
    // The answer is the sector number as the caller knows it, not frame 500, which read_raw sent
    // to the drive.
    EXPECT_EQ(ask("cdrom last"), "ok 350") << "where the drive reads now";
    EXPECT_EQ(ask("cdrom notready on"), "ok");
    EXPECT_EQ(status(), CDS_DRIVE_NOT_READY);
    // Only the start of the reply is checked, so the wording after "error" is free to change.
    EXPECT_EQ(ask("cdrom fail x").rfind("error", 0), 0u);
    EXPECT_EQ(ask("cdrom spin").rfind("error", 0), 0u);
}

}  // namespace

namespace {

// The image maker's sub-picture unit, byte for byte as the DVD layout gives it.
TEST(DiscImage, SubpictureUnitOfASmallRectangle) {
    discimage::Subpicture sp;
    sp.x = 10, sp.y = 20, sp.w = 4, sp.h = 2, sp.duration_s = 2;
    // The size 0x24 is all 36 bytes, and the second control sequence starts at 0x1E, byte 30. It
    // names itself as the next one, which marks the end. Its delay counts steps of 1024/90000 s: 2
    // s is 175.78 steps, cut to 175, or 0xAF. The area packs 12-bit pairs, so 00A 00D is x from 10
    // to 13.
    const std::vector<uint8_t> expect = {
        0x00, 0x24, 0x00, 0x06,                          // unit size, first control sequence
        0x11, 0x11,                                      // one run of 4 pixels of colour 1 per field
        0x00, 0x00, 0x00, 0x1E,                          // at once; the next sequence
        0x03, 0x32, 0x10, 0x04, 0xFF, 0xF0,              // colours, contrast
        0x05, 0x00, 0xA0, 0x0D, 0x01, 0x40, 0x15,        // area (10, 20)-(13, 21)
        0x06, 0x00, 0x04, 0x00, 0x05, 0x01, 0xFF,        // field offsets, start display
        0x00, 0xAF, 0x00, 0x1E, 0x02, 0xFF,              // after 2 s: stop display
    };
    EXPECT_EQ(discimage::SubpictureUnit(sp), expect);
    sp.w = 300, sp.h = 1;
    auto u = discimage::SubpictureUnit(sp);
    // 255 pixels (000000 11111111 01), then 45 (0000 101101 01), then the byte's padding.
    EXPECT_EQ(std::vector<uint8_t>(u.begin() + 4, u.begin() + 8), (std::vector<uint8_t>{0x03, 0xFD, 0x0B, 0x50}));

    discimage::TitleSet set;
    set.vob_sectors = {4};
    set.subpictures = {sp};
    set.subpictures[0].sector = 2;
    set.subpictures[0].pts_s = 1;
    auto pack = discimage::VobSector(set, 2);
    // The pack header takes 14 bytes and the start code 3 more, which puts the stream number at
    // byte 17. Length, flags and the 5-byte time stamp follow, then the substream number at 28 and
    // the unit itself from 29.
    EXPECT_EQ(pack[17], 0xBD) << "private stream 1";
    EXPECT_EQ(pack[28], 0x20) << "sub-picture substream 0";
    EXPECT_EQ(std::vector<uint8_t>(pack.begin() + 29, pack.begin() + 29 + long(u.size())), u);
}

}  // namespace

namespace {

TEST_F(Drive, DescriptionsMakeTheImagesAndNameTheirFaultyLine) {
    const std::string dvd =
        "dvd\n# one title set\nvts\nvob 1100\npgc 00:02:00\n"
        "cell 00:01:00 0 1000 1099 1 1 3 63\nspu 5 4 10 20 4 2 2\nfile video_ts/video_ts.ifo menu\n";
    std::string err;
    ASSERT_TRUE(discimage::WriteFromDescription(dvd, root.path("/dev/sr0.iso"), &err)) << err;
    ASSERT_EQ(Box_mount("/dev/sr0", "/mnt/cdrom", "iso9660", MS_RDONLY, nullptr), 0);
    std::string vob = root.read("/mnt/cdrom/video_ts/vts_01_1.vob");
    ASSERT_EQ(vob.size(), 1100u * 2048);
    // A navigation pack has a 24-byte system header after its 14-byte pack header, so its first
    // stream number is at byte 41 and not at 17 as in the sub-picture pack.
    EXPECT_EQ(uint8_t(vob[1000 * 2048 + 41]), 0xBF) << "a navigation pack at the last VOBU";
    EXPECT_EQ(uint8_t(vob[5 * 2048 + 17]), 0xBD) << "the sub-picture pack";
    EXPECT_EQ(root.read("/mnt/cdrom/video_ts/video_ts.ifo"), "menu");
    ASSERT_EQ(Box_umount2("/mnt/cdrom", 0), 0);

    ASSERT_TRUE(discimage::WriteFromDescription("vcd\ntrack 4600\ntrack 4700\n", root.path("/dev/sr0.cue"), &err));
    // With the DVD image gone, the cue file is the only disc left beside the drive.
    fs::remove(root.path("/dev/sr0.iso"));
    EXPECT_EQ(toc_lba(3) - toc_lba(2), 4600);
    EXPECT_FALSE(discimage::WriteFromDescription("dvd\nvob 10\n", root.path("/dev/x.iso"), &err));
    EXPECT_EQ(err, "line 2: vts first");
    EXPECT_FALSE(discimage::WriteFromDescription("vcd\nfile ../out x\n", root.path("/dev/x.cue"), &err));
    EXPECT_EQ(err, "line 2: file PATH TEXT");
    EXPECT_FALSE(discimage::WriteFromDescription("tape\n", root.path("/dev/x.cue"), &err));
}

}  // namespace
