// The disc images of the rip benchmarks, made once in a throw-away root.
#pragma once

#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "catalogue/catalogue.h"
#include "disc/disc.h"
#include "disc_image.h"
#include "host_control.h"
#include "import/copy_engine.h"
#include "setup/setup.h"
#include "temp_root.h"

namespace discbench {

constexpr uint32_t kTrack = 8000;   // sectors of the VCD track (18.6 MB of payload)
constexpr uint32_t kTitle = 8000;   // sectors of the DVD title (16.4 MB)

struct Box {
    std::vector<SongData> catalogue = std::vector<SongData>(64);
    Box() {
        std::string root = boxtest::UseTempRoot("bench-disc");
        Host_SetClockSpeed(1000);  // the drive's fixed pauses
        FILE* f = fopen((root + "/dev/sr0").c_str(), "w");
        if (f) fclose(f);
        Box_mkdir("/mnt/cdrom", 0777);
        Box_mkdir("/mnt/net1/vod_tarn", 0777);
        g_SongData = catalogue.data();
        discimage::Vcd vcd;
        vcd.track_sectors = {kTrack};
        discimage::Dvd dvd;
        discimage::TitleSet set;
        set.vob_sectors = {kTitle + 100};
        discimage::Cell c;
        c.time = {0, 5, 0};
        c.first_vobu = 50;
        c.last_vobu_start = kTitle;
        c.last_vobu_end = kTitle + 49;
        c.last_ptm_s = 300;
        set.pgcs = {{{0, 5, 0}, {c}}};
        dvd.sets = {set};
        std::string err;
        if (!discimage::WriteVcd(vcd, root + "/dev/vcd.cue", &err) ||
            !discimage::WriteDvdIso(dvd, root + "/dev/dvd.iso", &err)) {
            fprintf(stderr, "cannot make the images: %s\n", err.c_str());
            exit(1);
        }
    }
};

inline Box& box() {
    static Box b;
    return b;
}

}  // namespace discbench
