// The touch interface end to end: the box on a third-generation root with the
// packs and pictures of the tools, touched through mcu-sim and looked at
// through screenshots of the second display.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"

namespace {

class TouchPagesE2e : public tvtest::BoxRig {
  protected:
    void Start() {
        std::string tool = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-packs/kx20-packs")) + " " +
                           Box_ShellQuote(root_.dir());
        ASSERT_EQ(0, system(tool.c_str()));
        // The last frame of the dance page's opening animation (the others are missing).
        std::vector<uint32_t> frame(1280u * 720u, 0xFF00C000u);
        root_.write("/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/wuqu_ani23.pcx",
                    std::string(reinterpret_cast<const char*>(frame.data()), frame.size() * 4));
        StartBox("sn 123456789\nbasicsetting\nsetup 0='0' 7=2\nsong 12345|Moon River|Andy\n",
                 {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"}, "logo pointers backgrounds screens");
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
    }
    void Turns(int n) {
        const long t = atol(box_->Control("turns").c_str());
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > t + n; }, 10000));
    }
    // A touch sample at screen (x, y), uncalibrated; flag 0x81 press, 0x84 release.
    void Touch(int x, int y, int flag) {
        char line[64];
        snprintf(line, sizeof line, "touch %d %d 0x%02X", x * 4096 / 1280 + 1, y * 4096 / 720 + 1, flag);
        sim_->Send(line);
        Turns(4);
    }
    void Tap(int x, int y) {
        Touch(x, y, 0x81);
        Touch(x, y, 0x84);
        Turns(4);
    }
    std::vector<uint32_t> Vga(const std::string& name, bool composed = false) { return VgaShot(name, composed); }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
};

TEST_F(TouchPagesE2e, MainFancyAndDancePages) {
    Start();
    const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
    const kx20packs::Pack& dance = PackOf("wuqu_icon.pcx");
    const kx20packs::Pack& back = PackOf("singer_other.pcx");
    ASSERT_EQ(fancy.rects.size(), 6u);
    ASSERT_EQ(dance.rects.size(), 18u);
    ASSERT_EQ(back.rects.size(), 2u);

    // Main page: the bar over the main background, the bar's video window clear, video there.
    std::vector<uint32_t> main = Vga("touch_e2e_main");
    EXPECT_EQ(At(main, 1, 626), kx20packs::BlockColour(22, 0)) << "the bar background";
    EXPECT_EQ(At(main, 140, 670) >> 24, 0u) << "the bar's video window is transparent";
    EXPECT_EQ(At(main, 640, 300) >> 24, 0xFFu) << "the main background";
    std::vector<uint32_t> composed = Vga("touch_e2e_main_composed", true);
    EXPECT_NE(At(composed, 140, 670), At(main, 140, 670)) << "video in the window";

    // Item 0: the Fancy page with its three buttons over background 4.
    Tap(153, 464);
    std::vector<uint32_t> page = Vga("touch_e2e_fancy");
    const std::vector<uint32_t> bg4 = kx20pictures::ScreenBackground(0, 4);
    EXPECT_EQ(At(page, 640, 580), bg4[580 * 1280 + 640]) << "background 4";
    for (int i = 0; i < 3; ++i) {
        const kx20packs::Rect b = fancy.rects[size_t(2 * i)], l = fancy.rects[size_t(2 * i + 1)];
        EXPECT_EQ(At(page, b.x + b.w - 2, b.y + b.h - 2), kx20packs::BlockColour(28, i)) << "button " << i;
        EXPECT_EQ(At(page, l.x + l.w - 2, l.y + l.h - 2), kx20packs::BlockColour(28, 6 + i)) << "label " << i;
    }
    // Button 1 pressed, moved off and lifted outside: nothing changes.
    const kx20packs::Rect b1 = fancy.rects[2], l1 = fancy.rects[3];
    Touch(b1.x + b1.w / 2, b1.y + b1.h / 2, 0x81);
    EXPECT_EQ(At(Vga("touch_e2e_fancy_pressed"), l1.x + l1.w - 2, l1.y + l1.h - 2), kx20packs::BlockColour(28, 4)) << "pressed label";
    Touch(40, 400, 0x81);
    Touch(40, 400, 0x84);
    Turns(4);
    std::vector<uint32_t> after = Vga("touch_e2e_fancy_after");
    EXPECT_EQ(At(after, l1.x + l1.w - 2, l1.y + l1.h - 2), kx20packs::BlockColour(28, 7));
    EXPECT_EQ(At(after, b1.x + b1.w - 2, b1.y + b1.h - 2), kx20packs::BlockColour(28, 1)) << "still the Fancy page";

    // The go-back icon returns to the main page.
    const kx20packs::Rect goback = back.rects[0];
    Tap(goback.x + goback.w / 2, goback.y + goback.h / 2);
    main = Vga("touch_e2e_main_again");
    EXPECT_NE(At(main, b1.x + b1.w - 2, b1.y + b1.h - 2), kx20packs::BlockColour(28, 1));
    EXPECT_EQ(At(main, 1, 626), kx20packs::BlockColour(22, 0));

    // Item 3: the dance page, its animation first.
    Tap(774, 272);
    page = Vga("touch_e2e_dance_first");
    EXPECT_EQ(At(page, 640, 300), 0xFF00C000u) << "the animation's last frame";
    Tap(goback.x + goback.w / 2, goback.y + goback.h / 2);
    Tap(774, 272);
    page = Vga("touch_e2e_dance");
    EXPECT_NE(At(page, 640, 300), 0xFF00C000u) << "no animation the second time";
    for (int i = 0; i < 9; ++i) {
        const kx20packs::Rect a = dance.rects[size_t(2 * i)];
        EXPECT_EQ(At(page, a.x + 1, a.y + 1), kx20packs::BlockColour(12, i)) << "dance icon " << i;
    }
}

}  // namespace
