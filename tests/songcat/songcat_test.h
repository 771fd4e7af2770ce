// Shared set-up of the catalogue-loading tests: a fresh box root with its
// first disk, the catalogue buffers, and helpers that write list files and
// mount further disks the way the box finds them.
#pragma once

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_state.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "fixture.h"
#include "host.h"
#include "host_control.h"
#include "network/network.h"
#include "nexus_memory.h"
#include "setup/setup.h"
#include "stroke_dict.h"
#include "tv/tv.h"

namespace songcat {

inline std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
inline std::string Number(const SongData& s) { return Bytes(s.number, 8); }
inline std::string Name(const SongData& s) {
    std::string n = Bytes(s.name, 20);
    return n.substr(0, n.find_last_not_of(' ') + 1);
}
inline std::string Trim(const char* field, size_t width) {
    std::string n = Bytes(field, width);
    size_t end = n.find_last_not_of(' ');
    return end == std::string::npos ? "" : n.substr(0, end + 1);
}

// A song for the list files: 5-digit numbers ("00012345" or "12345") go to
// song_kx20.txt by default.
inline fixture::Song MakeSong(const std::string& number, const std::string& name, const std::string& singer = "SINGER",
                              char category = '1') {
    fixture::Song s;
    s.number = number;
    s.name = name;
    s.singer = singer;
    s.category = category;
    s.singer_spelling = singer.substr(0, 2);
    s.spelling = "SP";
    return s;
}

inline std::string Lines5(const std::vector<fixture::Song>& songs) {
    std::string out;
    for (auto& s : songs) out += fixture::Line5(s);
    return out;
}
inline std::string Lines8(const std::vector<fixture::Song>& songs) {
    std::string out;
    for (auto& s : songs) out += fixture::Line8(s);
    return out;
}

class Catalogue : public ::testing::Test {
  protected:
    boxtest::TempRoot root;

    void SetUp() override {
        boxtest::AllocateCatalogueBuffers();
        ASSERT_NE(g_SongData, nullptr);
        ASSERT_NE(g_SingerData, nullptr);
        memset(g_SongData, 0x55, size_t(MAX_SONGS) * sizeof(SongData));
        memset(g_SingerData, 0x55, size_t(MAX_SINGERS) * sizeof(SingerData));
        g_TotalSong = 0;
        g_TotalSinger = 0;
        strcpy(SN, "123456789");
        check_partition = 0;
        mount_count_mtime = {0, 0};
        g_MountCount = 1;
        wlan_boot_flag = 0;
        g_Marquee_Flag = 0;
        // The first load of a boot waits for disks; here that pause passes at once.
        Host_SetClockSpeed(10000);
        root.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
        partitions(1);
    }
    void TearDown() override {
        Host_SetClockSpeed(1);
        pthread_mutex_lock(&stroke_muex);
        if (g_StrokeData) NEXUS_Memory_Free(g_StrokeData);
        g_StrokeData = nullptr;
        g_StrokeRows = 0;
        pthread_mutex_unlock(&stroke_muex);
    }

    // /proc/partitions with disks sda .. and their first partitions.
    void partitions(int disks) {
        std::string text = "major minor  #blocks  name\n\n";
        for (int d = 0; d < disks; ++d) {
            char line[128];
            snprintf(line, sizeof line, "   8 %6d  488386584 sd%c\n   8 %6d  488384001 sd%c1\n", 16 * d, 'a' + d,
                     16 * d + 1, 'a' + d);
            text += line;
        }
        root.write("/proc/partitions", text);
    }

    // Disks 2..n appear as partitions sdb1 .. and are mounted by the rescans
    // the box makes (the first rescan after a change re-checks, the next scans).
    void mount_disks(int n) {
        for (int k = 2; k <= n; ++k) {
            std::string dev = std::string("/dev/sd") + char('a' + k - 1) + "1";
            root.write(dev, "");
            root.write(dev + ".d/vod_tarn/.keep", "");
            root.write(dev + ".d/song/.keep", "");
        }
        partitions(n);
        Get_MountCount(1);
        Get_MountCount(1);
        ASSERT_EQ(g_MountCount, n);
        for (int k = 2; k <= n; ++k) ASSERT_TRUE(root.exists("/mnt/net" + std::to_string(k) + "/vod_tarn/.keep"));
    }

    void write_list(int disk, const char* file, const std::string& bytes) {
        root.write("/mnt/net" + std::to_string(disk) + "/vod_tarn/" + file, bytes);
    }
    void write_singers(const std::vector<fixture::Singer>& singers) {
        std::string text;
        for (auto& s : singers) text += fixture::SingerLine(s);
        root.write("/mnt/vod_tarn/singer_kx20.txt", text);
    }
    void write_dictionary() {
        root.write("/mnt/vod_tarn/font/sdic.dat", stroke::SdicFromTable(g_stroke));
    }

    std::vector<SongData> songs() const { return std::vector<SongData>(g_SongData, g_SongData + g_TotalSong); }
    std::vector<SingerData> singers() const {
        return std::vector<SingerData>(g_SingerData, g_SingerData + g_TotalSinger);
    }
    const SongData* find(const std::string& number) const {
        int i = search_song_by_no(g_SongData, g_TotalSong, number.c_str());
        return i < 0 ? nullptr : &g_SongData[i];
    }
};

// The catalogue with a TV surface of its own to draw on, for the pages that
// edit the disks; the host's faults are cleared after each test.
class DiskPages : public Catalogue {
  protected:
    std::vector<uint32_t> tv = std::vector<uint32_t>(720 * 480);
    uint32_t* saved_tv = nullptr;

    void SetUp() override {
        Catalogue::SetUp();
        saved_tv = g_TV_surface_addr;
        g_TV_surface_addr = tv.data();
    }
    void TearDown() override {
        Host_ClearFaults();
        g_TV_surface_addr = saved_tv;
        SetupPageFlag = 0;
        Catalogue::TearDown();
    }
    std::string list_of(int disk, const std::string& name) const {
        return root.read("/mnt/net" + std::to_string(disk) + "/vod_tarn/" + name);
    }
};

// The setup menu's add/delete page over the catalogue: two disks.
class AddDelPage : public DiskPages {
  protected:
    void SetUp() override {
        DiskPages::SetUp();
        mount_disks(2);
        SetupPageFlag = 2;
    }
};

// True when every neighbouring pair is in the comparator's order.
template <typename T>
bool SortedBy(const std::vector<T>& v, int (*cmp)(const void*, const void*)) {
    for (size_t i = 1; i < v.size(); ++i)
        if (cmp(&v[i - 1], &v[i]) > 0) return false;
    return true;
}

}  // namespace songcat
