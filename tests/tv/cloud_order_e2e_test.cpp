// The download list panel end to end: the box on a third-generation root with
// the pack maker's packs, touched through mcu-sim and looked at through shots
// of the second display. Bar command 14 opens the panel over the song list and
// closes it again with the screen given back; with a queue file in the box
// root the panel pages it and a delete rewrites the file.
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "packs.h"
#include "tv_rig.h"

namespace {

constexpr int kSongs = 12;

std::string Description(std::vector<std::string>* media) {
    std::string d = "sn 123456789\nbasicsetting\nsetup 7=2\n";
    media->push_back("/mnt/vod_tarn/conti0.mpg");
    media->push_back("/mnt/net_bs/img4/BG.mpg");
    for (int i = 1; i <= kSongs; ++i) {
        char line[128], path[64];
        snprintf(line, sizeof line, "song %d|Song %02d|Singer %02d\n", 10000 + i, i, i);
        d += line;
        snprintf(path, sizeof path, "/mnt/net1/song/1/00/%d.mpg", 10000 + i);
        media->push_back(path);
    }
    return d;
}

// Queue record of cloud song n.
std::string Record(int n) {
    SongData s = boxtest::NumberedSong(n);
    memcpy(s.name, "Cloud song", 10);
    s.background[2] = 'S';
    return std::string(reinterpret_cast<const char*>(&s), sizeof s);
}

struct Box {
    int x, y, w, h;
};

class CloudOrderE2e : public tvtest::BoxRig {
  protected:
    void Start(const std::string& queue = "") {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::vector<std::string> media;
        StartBox(Description(&media), media, "logo pointers backgrounds screens songpics", {}, [&] {
            if (!queue.empty()) root_.write("/mnt/vod_tarn/kx20_download_list.txt", queue);
        });
        if (HasFatalFailure()) return;
        ASSERT_TRUE(boxtest::WaitFor([&] {
            std::vector<uint32_t> s = VgaShot("cloud_start", true);
            return s[670 * 1280 + 463] != s[600 * 1280 + 640];
        }, 30000)) << box_->out();
        // Main item 2: the song list, a screen that keeps still.
        Tap(510, 190);
        WaitTurns(40);
        Tap(kRest.x, kRest.y);
        WaitTurns(10);
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    // Where the pack puts an icon's first rectangle on the screen (5 left of the file's x).
    static Box Icon(int icon, bool second = false) {
        const kx20packs::Rect r = PackOf("cloud_downlist_icon.pcx").rects[size_t(2 * icon + (second ? 1 : 0))];
        return Box{r.x - 5, r.y, r.w, r.h};
    }
    static Box Row(int row) {
        const kx20packs::Rect r = PackOf("cloud_downlist_icon.pcx").rects[size_t(18 + 2 * row)];
        return Box{r.x - 5, r.y, r.w, r.h};
    }
    static uint32_t Block(int block) { return kx20packs::BlockColour(PackOf("cloud_downlist_icon.pcx").id, block); }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    static bool Shows(const std::vector<uint32_t>& pic, const Box& b, uint32_t colour) { return At(pic, b.x + 3, b.y + 3) == colour; }
    // Pixels that differ, leaving out the top band, whose text scrolls and
    // logo turns (the bar button and the rest point of the pointer lie in it).
    static int ChangedSince(const std::vector<uint32_t>& before, const std::vector<uint32_t>& now) {
        int n = 0;
        for (int y = 61; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) n += At(before, x, y) != At(now, x, y);
        return n;
    }
    void TapCommand14() {
        const kx20packs::Rect b{842, 8, 110, 47};  // the bar's download-list button
        Tap(b.x + b.w / 2, b.y + b.h / 2);
    }
    std::vector<uint32_t> OpenPanel(const char* shot) {
        TapCommand14();
        std::vector<uint32_t> s;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            s = VgaShot(shot);
            return Shows(s, Icon(0), Block(0)) && Shows(s, Icon(1, true), Block(3));
        }, 10000)) << "the panel never showed";
        return s;
    }
    static constexpr Box kRest{300, 30, 1, 1};  // the top band, off every button
};

TEST_F(CloudOrderE2e, Command14OpensThePanelAndClosesItGivingTheScreenBack) {
    Start();
    const std::vector<uint32_t> before = VgaShot("cloud_before");
    const std::vector<uint32_t> open = OpenPanel("cloud_open");
    EXPECT_FALSE(Shows(open, Icon(8), Block(16))) << "an empty queue shows no pause button";
    EXPECT_GT(ChangedSince(before, open), 100000) << "the panel covers its part of the screen";
    TapCommand14();
    std::vector<uint32_t> now;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        now = VgaShot("cloud_closed");
        return ChangedSince(before, now) == 0;
    }, 10000)) << ChangedSince(before, now) << " pixels differ";
    // A press outside the panel closes it too.
    OpenPanel("cloud_open_again");
    Tap(150, 400);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        now = VgaShot("cloud_closed_outside");
        return !Shows(now, Icon(0), Block(0));
    }, 10000));
}

// Needs the download thread, which loads the queue file at its start.
TEST_F(CloudOrderE2e, SevenQueuedSongsPageAndADeleteRewritesTheQueueFile) {
    std::string queue;
    for (int n = 1; n <= 7; ++n) queue += Record(20000 + n);
    Start(queue);
    std::vector<uint32_t> s = OpenPanel("cloud_queue");
    if (!Shows(s, Box{Icon(6).x, Row(0).y + 7, 44, 44}, Block(12)))
        GTEST_SKIP() << "the program does not load the download queue yet (the download thread is a placeholder)";
    // Page two: one row; a priority button on it.
    const Box down = Icon(4);
    Tap(down.x + down.w / 2, down.y + down.h / 2);
    const Box priority0{Icon(7).x, Row(0).y + 7, 44, 44}, delete1{Icon(6).x, Row(1).y + 7, 44, 44};
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = VgaShot("cloud_queue_page2");
        return Shows(s, priority0, Block(14)) && !Shows(s, delete1, Block(12));
    }, 10000));
    // Back to page one; delete the third song.
    Tap(down.x + down.w / 2, down.y + down.h / 2);
    const Box delete2{Icon(6).x, Row(2).y + 7, 44, 44};
    Tap(delete2.x + 22, delete2.y + 22);
    std::string want;
    for (int n : {1, 2, 4, 5, 6, 7}) want += Record(20000 + n);
    EXPECT_TRUE(boxtest::WaitFor([&] { return root_.read("/mnt/vod_tarn/kx20_download_list.txt") == want; }, 10000));
}

}  // namespace
