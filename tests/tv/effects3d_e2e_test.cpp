// The 3D effects end to end: the box on a third-generation root draws its main
// page's carousel with Mesa's software renderer, turns it under a finger and
// ends cleanly in the middle of a turn.
#include <signal.h>
#include <stdlib.h>

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host.h"
#include "pictures.h"

namespace {

// Where the view puts the centres of carousel slots 0..5 on the screen.
const int kSlotCentre[6][2] = {{158, 469}, {240, 312}, {517, 195}, {778, 277}, {961, 360}, {1120, 425}};

class Effects3DE2e : public tvtest::BoxRig {
  protected:
    void Start(const std::map<std::string, std::string>& env = {}) {
        StartBox("sn 123456789\nbasicsetting\nsetup 0='0' 7=2\nsong 12345|Moon River|Andy\n",
                 {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"}, "logo pointers backgrounds screens", env);
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
    }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    // The carousel's rotation when the six pictures stand at their slots, -1 when not.
    static int Rotation(const std::vector<uint32_t>& shot) {
        for (int r = 0; r < 6; ++r) {
            bool all = true;
            for (int k = 0; k < 6 && all; ++k)
                all = At(shot, kSlotCentre[k][0], kSlotCentre[k][1]) == kx20pictures::CarouselColour((k + r) % 6 + 1);
            if (all) return r;
        }
        return -1;
    }
    void Touch(int x, int y, int flag) { TouchAt(x, y, flag); }
    // Shots until one shows the six pictures at their slots (bounded).
    std::vector<uint32_t> AtRest(const std::string& name) {
        std::vector<uint32_t> shot;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            shot = VgaShot(name);
            return Rotation(shot) >= 0;
        }, 30000)) << "the six pictures at their slots";
        return shot;
    }
};

TEST_F(Effects3DE2e, TheMainPageShowsTheCarouselOverItsBackground) {
    Start();
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> shot = AtRest("effects3d_carousel");
    ASSERT_GE(Rotation(shot), 0);
    // Between the pictures the main page's background, opaque.
    const uint32_t between = At(shot, 640, 580);
    EXPECT_EQ(between >> 24, 0xFFu);
    for (int n = 1; n <= 6; ++n) EXPECT_NE(between, kx20pictures::CarouselColour(n));
    VgaShot("effects3d_carousel_composed", true);
}

TEST_F(Effects3DE2e, AFingerTurnsTheCarouselAndSigtermDuringTheTurnExitsZero) {
    Start();
    if (HasFatalFailure()) return;
    std::vector<uint32_t> shot = AtRest("effects3d_before_turn");
    ASSERT_GE(Rotation(shot), 0);
    // A drag of 400 px to the right that stays down: the pictures leave their slots.
    Touch(300, 330, 0x81);
    Touch(500, 330, 0x81);
    Touch(700, 330, 0x81);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        shot = VgaShot("effects3d_mid_turn");
        return Rotation(shot) < 0;
    }, 30000)) << "a frame of the turn";
    box_->Signal(SIGTERM);
    EXPECT_EQ(0, box_->Wait(20000)) << box_->out() << box_->err();
    box_.reset();
}

// A box without a display driver starts all the same, with the main page and
// no carousel on it.
TEST_F(Effects3DE2e, WithoutEglTheBoxStartsAndTheMainPageHasNoCarousel) {
    Start({{"KX20_EGL", "off"}});
    if (HasFatalFailure()) return;
    ASSERT_TRUE(boxtest::WaitFor([&] { return box_->out().find("eglInitialize() failed") != std::string::npos; }, 20000));
    std::vector<uint32_t> shot = VgaShot("effects3d_no_egl");
    EXPECT_LT(Rotation(shot), 0);
    for (int n = 1; n <= 6; ++n)
        EXPECT_NE(At(shot, kSlotCentre[2][0], kSlotCentre[2][1]), kx20pictures::CarouselColour(n)) << n;
}

}  // namespace
