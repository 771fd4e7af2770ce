// The download list panel end to end: the box on a third-generation root with
// the pack maker's packs, touched through mcu-sim and looked at through shots
// of the second display. Bar command 14 opens the panel over the song list and
// closes it again with the screen given back. With the cloud and FTP servers
// on loopback: a queue file in the box root is paged and edited in the panel,
// the bar's counter follows a download, a completed song is ordered from the
// panel, and the cloud-songs screen queues the songs the box lacks.
#include <stdio.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_peers.h"
#include "box_rig.h"
#include "catalogue/catalogue.h"
#include "download_fixture.h"
#include "host.h"
#include "packs.h"
#include "tv_rig.h"

namespace {

constexpr int kSongs = 12;
const char kQueueFile[] = "/mnt/vod_tarn/kx20_download_list.txt";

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
    // With `peers` the cloud server and the FTP server are on loopback (made
    // before the box starts, so the test can fill them in first).
    void Start(const std::string& queue = "", nettest::BoxPeers* peers = nullptr,
               std::map<std::string, std::string> env = {}, bool to_song_list = true) {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::vector<std::string> media;
        if (peers) env.merge(peers->Env());
        // The main page stands still without the 3D layer: no carousel turn swallows a tap.
        env.emplace("KX20_EGL", "off");
        StartBox(Description(&media), media, "logo pointers backgrounds screens songpics", env, [&] {
            if (!queue.empty()) root_.write("/mnt/vod_tarn/kx20_download_list.txt", queue);
        });
        if (HasFatalFailure()) return;
        WaitForMainScreen();
        if (HasFatalFailure() || !to_song_list) return;
        ToSongList();
    }
    void WaitForMainScreen() {
        ASSERT_TRUE(boxtest::WaitFor([&] {
            std::vector<uint32_t> s = VgaShot("cloud_start", true);
            return s[670 * 1280 + 463] != s[600 * 1280 + 640];
        }, 30000)) << box_->out();
    }
    void ToSongList() {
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
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n + int(a.size() > b.size() ? a.size() - b.size() : b.size() - a.size());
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
    // The counter the bar's download-list button shows (its strip right of x 29,
    // 12 rows); the main screen shows the button, the song list covers it.
    static std::vector<uint32_t> Counter(const std::vector<uint32_t>& pic) {
        std::vector<uint32_t> strip;
        for (int y = 8; y < 8 + 12; ++y)
            for (int x = 842 + 29; x < 842 + 110; ++x) strip.push_back(At(pic, x, y));
        return strip;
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

// The queue of seven songs with both servers on loopback: the two lists are
// fetched first (the tab shows the queue only then). The FTP server cuts every
// song after 4 KB, so the first song stays at the head resuming; the pause
// button then stops the thread, and only the panel's edits change the queue.
TEST_F(CloudOrderE2e, SevenQueuedSongsPageAndADeleteRewritesTheQueueFile) {
    nettest::BoxPeers peers(root_, {"--cut-after", "4096"});
    ASSERT_TRUE(peers.ready());
    const std::string songs = boxtest::CatalogueLine8("30000001", "SERVER SONG");
    peers.server().Index(1, 5, songs.size(), peers.Serve("songs.txt", songs));
    peers.server().Index(2, 3, 9, peers.Serve("new.txt", "new songs"));
    const std::string url = peers.Serve("song.mpg", std::string(64 * 1024, 'm'));
    std::string queue;
    for (int n = 1; n <= 7; ++n) {
        queue += Record(20000 + n);
        peers.server().Song(uint32_t(20000 + n), 64 * 1024, url);
    }
    Start(queue, &peers);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(box_->WaitForOutput("cloud: the new-song list is in\n", 60000)) << box_->out();
    std::vector<uint32_t> s = OpenPanel("cloud_queue");
    const Box pause = Icon(8), paused = Icon(8, true);
    ASSERT_TRUE(Shows(s, pause, Block(16))) << "songs queued: the pause button shows";
    Tap(pause.x + pause.w / 2, pause.y + pause.h / 2);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        s = VgaShot("cloud_queue_paused");
        return Shows(s, paused, Block(17));
    }, 10000)) << "the pause button never turned";
    auto del = [](int row) { return Box{Icon(6).x, Row(row).y + 7, 44, 44}; };
    auto pri = [](int row) { return Box{Icon(7).x, Row(row).y + 7, 44, 44}; };
    for (int row = 0; row < 6; ++row) {
        EXPECT_TRUE(Shows(s, del(row), Block(12))) << "delete on row " << row;
        EXPECT_EQ(Shows(s, pri(row), Block(14)), row >= 2) << "priority on row " << row;
    }
    // Page two: one row, a priority button on it; up from page one wraps there,
    // down from page two wraps back.
    const Box up = Icon(3), down = Icon(4);
    auto page_two = [&](const char* shot) {
        return boxtest::WaitFor([&] {
            s = VgaShot(shot);
            return Shows(s, pri(0), Block(14)) && Shows(s, del(0), Block(12)) && !Shows(s, del(1), Block(12));
        }, 10000);
    };
    auto page_one = [&](const char* shot) {
        return boxtest::WaitFor([&] {
            s = VgaShot(shot);
            return Shows(s, del(5), Block(12)) && !Shows(s, pri(0), Block(14));
        }, 10000);
    };
    Tap(down.x + down.w / 2, down.y + down.h / 2);
    EXPECT_TRUE(page_two("cloud_queue_page2"));
    Tap(down.x + down.w / 2, down.y + down.h / 2);
    EXPECT_TRUE(page_one("cloud_queue_page1_wrapped"));
    Tap(up.x + up.w / 2, up.y + up.h / 2);
    EXPECT_TRUE(page_two("cloud_queue_page2_wrapped"));
    Tap(up.x + up.w / 2, up.y + up.h / 2);
    ASSERT_TRUE(page_one("cloud_queue_page1"));
    auto expect_queue = [&](std::initializer_list<int> order) {
        std::string want;
        for (int n : order) want += Record(20000 + n);
        EXPECT_TRUE(boxtest::WaitFor([&] { return root_.read("/mnt/vod_tarn/kx20_download_list.txt") == want; },
                                     10000))
            << ::testing::PrintToString(dltest::Numbers(root_.read("/mnt/vod_tarn/kx20_download_list.txt")));
    };
    // The fifth song first after the one being fetched, then the third row deleted.
    Tap(pri(4).x + 22, pri(4).y + 22);
    expect_queue({1, 5, 2, 3, 4, 6, 7});
    Tap(del(2).x + 22, del(2).y + 22);
    expect_queue({1, 5, 3, 4, 6, 7});
    // Six songs left: one page, no row on the second page.
    Tap(down.x + down.w / 2, down.y + down.h / 2);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = VgaShot("cloud_queue_after_edits");
        return Shows(s, del(5), Block(12)) && !Shows(s, pri(0), Block(14));
    }, 10000)) << "one page wraps onto itself";
}

// One song queued, held back while the directory names no server: the bar's
// counter shows it; once the server is found the song downloads, the counter
// goes to what an empty queue shows, and a tap on the song in the completed
// tab orders and plays it.
TEST_F(CloudOrderE2e, TheBarCounterFollowsADownloadAndACompletedSongIsOrdered) {
    nettest::BoxPeers peers(root_);
    ASSERT_TRUE(peers.ready());
    peers.server().OpenDirectory(false);
    const std::string songs = boxtest::CatalogueLine8("30000001", "SERVER SONG");
    peers.server().Index(1, 5, songs.size(), peers.Serve("songs.txt", songs));
    peers.server().Index(2, 3, 9, peers.Serve("new.txt", "new songs"));
    std::ifstream in(std::string(KX20_TV_FIXTURES_DIR) + "/song120s.mpg", std::ios::binary);
    const std::string mpg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(mpg.size(), 10000u);
    peers.server().Song(20001, mpg.size(), peers.Serve("20001.mpg", mpg));
    Start(Record(20001), &peers, {{"KX20_CLOCK_SPEED", "10"}}, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(box_->WaitForOutput("download queue: 1 songs\n", 10000)) << box_->out();
    ASSERT_TRUE(box_->WaitForOutput("cloud: no cloud server found", 10000)) << box_->out();
    WaitTurns(10);
    const std::vector<uint32_t> one = Counter(VgaShot("cloud_counter_1"));

    peers.server().OpenDirectory(true);
    ASSERT_TRUE(box_->WaitForOutput("cloud song 00020001 downloaded to disk 1\n", 60000)) << box_->out();
    std::vector<uint32_t> zero;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        zero = Counter(VgaShot("cloud_counter_0"));
        return Differ(zero, one) > 0;
    }, 10000)) << "the counter never changed";
    ToSongList();

    // The completed tab: the song on its first row; a tap orders it.
    OpenPanel("cloud_completed_open");
    const Box tab = Icon(2);
    Tap(tab.x + tab.w / 2, tab.y + tab.h / 2);
    std::vector<uint32_t> s;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = VgaShot("cloud_completed_tab");
        return Shows(s, Icon(2, true), Block(5));
    }, 10000)) << "the completed tab never showed";
    const Box row = Row(0);
    const std::string path = "/mnt/net1/song/2/00/20001.mpg";
    ASSERT_EQ(root_.read(path), mpg) << "the song is on disk 1 whole";
    EXPECT_EQ(box_->Control("media playing " + path), "ok 0") << "not playing before the tap";
    Tap(row.x + 40, row.y + row.h / 2);
    EXPECT_TRUE(boxtest::WaitFor([&] { return box_->Control("media playing " + path) == "ok 1"; }, 10000))
        << "the downloaded song never played";
    VgaShot("cloud_completed_ordered");

    // An empty queue's counter, as a box starting with it draws it.
    Restart();
    if (HasFatalFailure()) return;
    WaitForMainScreen();
    WaitTurns(10);
    const std::vector<uint32_t> empty = Counter(VgaShot("cloud_counter_restarted"));
    EXPECT_EQ(Differ(zero, empty), 0) << "after the download the counter reads as for an empty queue";
    EXPECT_GT(Differ(one, empty), 0) << "one song queued reads otherwise";
}

// The cloud-songs screen on the real program: the server's song list is
// fetched and compared with the catalogue, bar command 15 shows the songs the
// box lacks, a tap on a cell queues its song, a cell's queue-first button puts
// its song behind the one being fetched. Every song is cut after 4 KB, so the
// first one stays at the head.
TEST_F(CloudOrderE2e, ACloudCellQueuesItsSongAndItsButtonPutsItFirst) {
    nettest::BoxPeers peers(root_, {"--cut-after", "4096"});
    ASSERT_TRUE(peers.ready());
    const std::string songs = boxtest::CatalogueLine8("30000001", "CLOUD ONE") +
                              boxtest::CatalogueLine8("30000002", "CLOUD TWO") +
                              boxtest::CatalogueLine8("30000003", "CLOUD THREE");
    peers.server().Index(1, 5, songs.size(), peers.Serve("songs.txt", songs));
    peers.server().Index(2, 3, 9, peers.Serve("new.txt", "new songs"));
    const std::string url = peers.Serve("song.mpg", std::string(64 * 1024, 'm'));
    for (uint32_t n : {30000001u, 30000002u, 30000003u}) peers.server().Song(n, 64 * 1024, url);
    Start("", &peers, {}, false);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(box_->WaitForOutput("cloud: the new-song list is in\n", 60000)) << box_->out();
    // The difference list's records, as the cloud screen hands them to the queue.
    const std::string diff = root_.read("/mnt/vod_tarn/song_kx20_diff_app.txt");
    ASSERT_EQ(dltest::Numbers(diff), (std::vector<std::string>{"30000001", "30000002", "30000003"}));
    auto queued = [&](std::initializer_list<int> order) {
        std::string want;
        for (int i : order) {
            std::string r = diff.substr(size_t(i) * 68, 68);
            r[62] = 0;
            want += r;
        }
        return want;
    };
    auto expect_queue = [&](std::initializer_list<int> order) {
        const std::string want = queued(order);
        EXPECT_TRUE(boxtest::WaitFor([&] { return root_.read(kQueueFile) == want; }, 10000))
            << ::testing::PrintToString(dltest::Numbers(root_.read(kQueueFile)));
    };
    Tap(726 + 55, 8 + 23);  // bar command 15
    WaitTurns(40);
    std::vector<uint32_t> shown;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shown = VgaShot("cloud_songs");
        return At(shown, 820 + 200, 120 + 65) != At(shown, 820 + 200, 300);
    }, 10000)) << "the third cell never showed";
    // Cells of the first row, left to right; a point on the left of a cell is off its button.
    const Box cells[3] = {{20, 120, 380, 130}, {420, 120, 380, 130}, {820, 120, 380, 130}};
    Tap(cells[0].x + 20, cells[0].y + 65);
    expect_queue({0});
    VgaShot("cloud_songs_queued");
    Tap(cells[1].x + 20, cells[1].y + 65);
    expect_queue({0, 1});
    // The queue-first button, placed from the cell's corner.
    const kx20packs::Rect button = PackOf("cloud_down_icon.pcx").rects[12];
    Tap(cells[2].x + button.x + button.w / 2, cells[2].y + button.y + button.h / 2);
    expect_queue({0, 2, 1});
    VgaShot("cloud_songs_first");
}

}  // namespace
