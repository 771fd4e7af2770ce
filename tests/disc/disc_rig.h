// The disc tests' rig: the TV rig with a drive node, an empty mount point and
// the disc state of a fresh box; images are made with tools/kx20-disc.
#pragma once

#include <linux/cdrom.h>
#include <sys/mount.h>

#include <string>
#include <vector>

#include "disc/disc.h"
#include "disc_image.h"
#include "import/copy_engine.h"
#include "import/import.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv_rig.h"

namespace disctest {

class DiscRig : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        root_.write("/dev/sr0", "");
        Box_mkdir("/mnt/cdrom", 0777);
        g_video_type = 0;
        g_DVD_Mode = 0;
        cdrom_tray_open = 0;
        copy_disc_flag = 0;
        COPY_DISC_STATUS = 0;
        SetupPageFlag = 2;
        SetupIChoiceCount = 0;
        disc_recording = 0;
        Box_IR = 0;
    }
    void TearDown() override {
        close_disc();
        QVRecordDVD_Close_Read();
        Box_umount2("/mnt/cdrom", MNT_FORCE);
        Host_WatchSteps("disc rip", nullptr);
        TvRig::TearDown();
    }
    void Vcd(const std::vector<uint32_t>& tracks, bool sparse = false,
             std::vector<std::pair<std::string, std::string>> files = {}) {
        discimage::Vcd v;
        v.track_sectors = tracks;
        v.sparse_tracks = sparse;
        v.files = files;
        std::string err;
        ASSERT_TRUE(discimage::WriteVcd(v, root_.path("/dev/sr0.cue"), &err)) << err;
    }
    void Dvd(const discimage::Dvd& dvd) {
        std::string err;
        ASSERT_TRUE(discimage::WriteDvdIso(dvd, root_.path("/dev/sr0.iso"), &err)) << err;
    }
    static bool Mounted() { return Host_Cdrom_State().find("mounted 1") != std::string::npos; }
    static int TocLba(int track) {
        int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
        cdrom_tocentry e{};
        e.cdte_track = uint8_t(track);
        e.cdte_format = CDROM_LBA;
        int rc = Box_ioctl(fd, CDROMREADTOCENTRY, &e);
        close(fd);
        return rc == 0 ? e.cdte_addr.lba : -1;
    }
};

// The rig of the disc playback mode: the mode on, normal play; the open VOB
// file and the disc tables are let go after each test.
class DiscPlayRig : public DiscRig {
  protected:
    void SetUp() override {
        DiscRig::SetUp();
        g_DVD_Mode = 1;
        g_DVD_Trick_Mode = 0;
        g_DVD_RepeatMode = 0;
    }
    void TearDown() override {
        if (file_vob) fclose(file_vob);
        file_vob = nullptr;
        g_DVD_Trick_Mode = 0;
        g_DVD_RepeatMode = 0;
        tmaps_index = 0;
        CellCount = 0;
        CD_Flag = 0;
        DiscRig::TearDown();
    }
};

// A cell of fixed times for the DVD images.
inline discimage::Cell DvdCell(uint32_t first, uint32_t last_start, uint32_t last_end, uint32_t ptm1, uint32_t ptm2,
                            uint8_t vob = 1, uint8_t id = 1, discimage::Time t = {0, 1, 0}) {
    discimage::Cell c;
    c.time = t;
    c.first_vobu = first;
    c.last_vobu_start = last_start;
    c.last_vobu_end = last_end;
    c.vob_id = vob;
    c.cell_id = id;
    c.first_ptm_s = ptm1;
    c.last_ptm_s = ptm2;
    return c;
}

}  // namespace disctest
