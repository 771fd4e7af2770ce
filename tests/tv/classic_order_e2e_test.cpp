// Ordering from the classic song-name list end to end: touches through mcu-sim
// on a row order its song (the idle clip is cut and the song plays, the TV's
// ordered-songs page is redrawn), a row's play-next icon puts its song right
// after the playing one, and a full play list refuses the next order. (The
// 24-entry limit of the basic settings takes effect on leaving the setup menu.)
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "box_rig.h"
#include "classic_box.h"

namespace {

std::string Path(int number) {
    char p[64];
    snprintf(p, sizeof p, "/mnt/net1/song/1/00/%d.mpg", number);
    return p;
}

// Row r of the list: its song part and its play-next icon.
constexpr int kRowX = 200, kNextX = 70;
const int kRowTop[9] = {125, 172, 218, 265, 311, 358, 403, 451, 496};
int RowY(int r) { return kRowTop[r] + 16; }

class ClassicOrderBox : public tvtest::ClassicBox {
  protected:
    void StartWithSongs() {
        std::string songs;
        std::vector<std::string> media;
        for (int i = 0; i < 12; ++i) {
            char line[96];
            snprintf(line, sizeof line, "song %d|Song %02d|Singer %02d\n", 10000 + i, i, i);
            songs += line;
            media.push_back(Path(10000 + i));
        }
        Start('2', songs, media);
    }
    bool Playing(int number) { return box_->Control("media playing " + Path(number)) == "ok 1"; }
    long Plays() { return atol(box_->Control("media count Playback start").c_str() + 3); }
    // The main screen's first icon: the song-name list.
    void OpenSongNames() {
        WaitTurns(5);
        Click(446, 262);
        WaitTurns(20);
    }
};

TEST_F(ClassicOrderBox, ARowOrdersItsSongAndPlayNextGoesAfterThePlayingOne) {
    StartWithSongs();
    if (HasFatalFailure()) return;
    Key(1);  // the TV's ordered-songs page
    const std::vector<uint32_t> tv_empty = Shot("classic_order_tv_empty");
    OpenSongNames();
    const std::vector<uint32_t> list = VgaShot("classic_order_list");
    const long idle = Plays();

    Click(kRowX, RowY(0));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing(10000); }, 20000))
        << "the idle clip was cut and the ordered song plays\n" << box_->out().substr(box_->out().size() > 3000 ? box_->out().size() - 3000 : 0);
    EXPECT_GT(Plays(), idle);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Shot("classic_order_tv_one") != tv_empty; }, 20000))
        << "the TV's ordered page shows the song";
    const std::vector<uint32_t> ordered = VgaShot("classic_order_row0");
    // The highlighted row differs from the list as it was.
    int changed = 0;
    for (int y = 125; y < 157; ++y)
        for (int x = 120; x < 632; ++x) changed += ordered[size_t(y) * 1280 + x] != list[size_t(y) * 1280 + x];
    EXPECT_GT(changed, 50) << "row 0 highlighted";

    // Song 10002 appended, then song 10001 put next: 10001 follows the playing song.
    Click(kRowX, RowY(2));
    WaitTurns(10);
    Click(kNextX, kRowTop[1] + 12);
    WaitTurns(10);
    VgaShot("classic_order_next");
    const long before = Plays();
    ASSERT_EQ(box_->Control("media pull " + Path(10000)), "ok 1");
    ASSERT_TRUE(boxtest::WaitFor([&] { return Plays() > before; }, 20000));
    EXPECT_TRUE(boxtest::WaitFor([&] { return Playing(10001); }, 20000)) << "the song put next plays";
    EXPECT_FALSE(Playing(10002));
}

// The ring holds 200 entries, the playing song among them: once they are
// listed the next order is refused with the tip and the song stays listed as it was.
TEST_F(ClassicOrderBox, AFullListShowsSongFull) {
    StartWithSongs();
    if (HasFatalFailure()) return;
    OpenSongNames();
    for (int i = 0; i < 200; ++i) Click(kRowX, RowY(i % 9));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing(10000); }, 20000));
    WaitTurns(5);
    EXPECT_EQ(box_->out().find("song full"), std::string::npos) << "200 orders fit";
    const std::vector<uint32_t> before = VgaShot("classic_order_200");
    Click(kRowX, RowY(3));
    EXPECT_TRUE(box_->WaitForOutput("song full !!!!!!!!!!!!!!!", 20000));
    WaitTurns(5);
    const std::vector<uint32_t> full = VgaShot("classic_order_song_full");
    int tip = 0;
    for (int y = 77; y < 77 + 32; ++y)
        for (int x = 100; x < 100 + 16 * 9; ++x) tip += full[size_t(y) * 1280 + x] != before[size_t(y) * 1280 + x];
    EXPECT_GT(tip, 100) << "\"Song Full\" at the tip's place";
}

}  // namespace
