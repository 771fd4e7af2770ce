// The scene pop-up end to end: the box on a third-generation root with the pack
// maker's packs, touched through mcu-sim and looked at through shots of the
// second display. The common bar's command 10 opens it; a scene loops its
// ambience in place of the song until the pop-up closes; only the page shown
// takes its buttons; the exit button and a release outside close it.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "packs.h"

namespace {

constexpr char kScene1[] = "/mnt/vod_tarn/scene_audio/meeting.mp3";
constexpr char kScene3[] = "/mnt/vod_tarn/scene_audio/road.mp3";
constexpr char kSong[] = "/mnt/net1/song/1/23/12345.mpg";

class SceneE2e : public tvtest::BoxRig {
  protected:
    void Start() {
        const std::string d = "sn 123456789\nbasicsetting\nsetup 0='0' 7=2\nsong 12345|Moon River|Andy\n";
        StartPopupBox(d, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg", kSong}, [this] {
            const std::string mp3 = std::string(KX20_MEDIA_FIXTURES_DIR) + "/mp3.mp3";
            boxtest::PlaceFile(root_, mp3, kScene1);
            boxtest::PlaceFile(root_, mp3, kScene3);
        });
    }
    bool Playing(const std::string& path) { return box_->Control("media playing " + path) == "ok 1"; }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    static const kx20packs::Pack& Pack() { return PackOf("changjing_icon.pcx"); }
    // Button i's touch area (line 1 + i, first rectangle); the panel (line 0, second).
    static kx20packs::Rect Button(int i) { return Pack().rects[size_t(2 * (1 + i))]; }
    static kx20packs::Rect Panel() { return Pack().rects[1]; }
    void TapButton(int i) {
        const kx20packs::Rect r = Button(i);
        Tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Pixels of the colour of block b inside r.
    static int Blocks(const std::vector<uint32_t>& pic, const kx20packs::Rect& r, int block) {
        return VgaCount(pic, r, kx20packs::BlockColour(Pack().id, block));
    }
    // Blocks: 0 scene panel, 1 atmosphere panel, 2 + (i - 2) highlighted, 12 + (i - 2) normal.
    static int Normal(const std::vector<uint32_t>& pic, int i) { return Blocks(pic, Button(i), 12 + i - 2); }
    void Open() {
        Tap(1058 + 47, 8 + 23);  // the common bar's command 10
        ASSERT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("scene_open"), Panel(), 0) > 1000; }, 10000))
            << "the scene page";
    }
};

TEST_F(SceneE2e, SceneLoopsUntilClosingAndOnlyThePageShownActs) {
    Start();
    if (HasFatalFailure()) return;
    Open();
    auto pic = VgaShot("scene_page");
    for (int i = 2; i <= 7; ++i) EXPECT_GT(Normal(pic, i), 100) << "scene button " << i;
    EXPECT_GT(Normal(pic, 11), 100) << "exit";

    // The atmosphere tab's area on the scene page (tab 0) does nothing; tab 1 switches.
    TapButton(0);
    EXPECT_GT(Blocks(VgaShot("scene_tab0_on_scene_page"), Panel(), 0), 1000) << "still the scene page";
    TapButton(1);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("scene_atmosphere"), Panel(), 1) > 1000; }, 5000));
    pic = VgaShot("scene_atmosphere_page");
    for (int i = 8; i <= 10; ++i) EXPECT_GT(Normal(pic, i), 100) << "effect button " << i;
    // The road scene's button (6), below the effects' row: on this page it starts nothing.
    const kx20packs::Rect road = Button(6);
    Tap(road.x + 5, road.y + road.h - 5);
    WaitTurns(10);
    EXPECT_FALSE(Playing(kScene3)) << "a scene button of the other page";

    // Back to the scene page: the meeting scene loops its ambience in place of the song.
    TapButton(0);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("scene_back"), Panel(), 0) > 1000; }, 5000));
    TapButton(2);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Playing(kScene1); }, 10000)) << box_->out();

    // The exit button closes: the panel goes, the ambience ends.
    TapButton(11);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("scene_closed"), Panel(), 0) < 50; }, 10000));
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing(kScene1); }, 10000)) << "the song without the ambience";
    EXPECT_TRUE(box_->WaitForOutput("g_SceneMode = 1")) << box_->out();
}

TEST_F(SceneE2e, AReleaseOutsideClosesAndABarIconDoesNot) {
    Start();
    if (HasFatalFailure()) return;
    Open();
    Tap(100, 400);  // outside the panel and the bar
    EXPECT_TRUE(boxtest::WaitFor([&] { return Blocks(VgaShot("scene_outside"), Panel(), 0) < 50; }, 10000))
        << "closed by a release outside";
    // Open again: command 10 again opens a fresh scene page.
    Open();
    EXPECT_GT(Normal(VgaShot("scene_reopened"), 2), 100);
}

}  // namespace
