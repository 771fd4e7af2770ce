// The touch interface end to end: the box on a third-generation root with the
// packs and pictures of the tools, touched through mcu-sim and looked at
// through screenshots of the second display.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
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
    // hold: the dance animation's frames after that one are replaced by it, so
    // it stays on the screen when the animation ends (-1: the frames as made).
    void Start(int hold = -1) {
        std::string tool = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-packs/kx20-packs")) + " " +
                           Box_ShellQuote(root_.dir());
        ASSERT_EQ(0, system(tool.c_str()));
        StartBox("sn 123456789\nbasicsetting\nsetup 0='0' 7=2\nsong 12345|Moon River|Andy\n",
                 // Without the 3D layer the main page stands still: no carousel turn swallows a tap.
                 {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"}, "logo pointers backgrounds screens dance",
                 {{"KX20_EGL", "off"}},
                 [&] {
                     for (int n = hold + 1; hold >= 0 && n < kx20pictures::kDanceFrames; ++n) {
                         const std::string from = root_.path(Frame(hold)), to = root_.path(Frame(n));
                         ASSERT_EQ(0, system(("cp '" + from + "' '" + to + "'").c_str()));
                     }
                 });
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
    }
    static std::string Frame(int n) {
        char path[96];
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_norvo/wuqu_animation/wuqu_ani%02d.pcx", n);
        return path;
    }
    // Samples of the page band (below the logo, above the bar) that differ from the picture.
    static int Differ(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& want, int* samples) {
        int differ = 0;
        *samples = 0;
        for (int y = 112; y < 598; y += 3)
            for (int x = 0; x < 1280; x += 3, ++*samples) differ += At(shot, x, y) != want[size_t(y) * 1280 + size_t(x)];
        return differ;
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
    // Shots until the screen shows what a tap should lead to (bounded; the last shot either way):
    // a loaded host may take many turns to draw a page or finish its opening animation.
    template <typename Pred>
    std::vector<uint32_t> VgaWhen(const std::string& name, Pred shows) {
        std::vector<uint32_t> shot;
        boxtest::WaitFor([&] {
            shot = Vga(name);
            return shows(shot);
        }, 20000);
        return shot;
    }
    // A tap on the main page, again when the page did not open: the main page slides by
    // itself every 5 s of box time, and a tap that lands in a slide is not taken.
    template <typename Pred>
    std::vector<uint32_t> TapMainUntil(int x, int y, const std::string& name, Pred shows) {
        std::vector<uint32_t> shot;
        for (int tries = 0; tries < 3; ++tries) {
            Tap(x, y);
            if (boxtest::WaitFor([&] {
                    shot = Vga(name);
                    return shows(shot);
                }, 10000))
                break;
        }
        return shot;
    }
    // Where a picture of one colour shows on the second display: the bounding box of
    // its pixels (w 0 when none).
    static kx20packs::Rect Drawn(const std::vector<uint32_t>& shot, uint32_t colour) {
        int x0 = 1280, y0 = 720, x1 = -1, y1 = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                if (At(shot, x, y) == colour) {
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                }
        return x1 < 0 ? kx20packs::Rect{0, 0, 0, 0} : kx20packs::Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }
    // A tap in the middle of the picture of that colour, as a user aims.
    void TapDrawn(const std::vector<uint32_t>& shot, uint32_t colour, const char* what) {
        const kx20packs::Rect r = Drawn(shot, colour);
        ASSERT_GT(r.w, 0) << what << " is on the screen";
        Tap(r.x + r.w / 2, r.y + r.h / 2);
    }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
};

TEST_F(TouchPagesE2e, MainFancyAndDancePages) {
    Start(11);
    const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
    const kx20packs::Pack& dance = PackOf("wuqu_icon.pcx");
    const kx20packs::Pack& back = PackOf("singer_other.pcx");
    ASSERT_EQ(fancy.rects.size(), 6u);
    ASSERT_EQ(dance.rects.size(), 18u);
    ASSERT_EQ(back.rects.size(), 10u);

    // Main page: the bar over the main background, the bar's video window clear, video there.
    std::vector<uint32_t> main = Vga("touch_e2e_main");
    // The back-icon entries of the main page: the super-search key (entry 1, its
    // second picture) and entry 4 (its first), each at its second rectangle.
    for (auto [entry, block] : {std::pair{1, 3}, std::pair{4, 8}}) {
        const kx20packs::Rect r = back.rects[size_t(2 * entry + 1)];
        EXPECT_EQ(At(main, r.x + 1, r.y + 1), kx20packs::BlockColour(7, block)) << "entry " << entry;
        EXPECT_EQ(At(main, r.x + r.w - 2, r.y + r.h - 2), kx20packs::BlockColour(7, block)) << "entry " << entry;
    }
    const kx20packs::Rect hidden = back.rects[1];
    EXPECT_NE(At(main, hidden.x + 1, hidden.y + 1), kx20packs::BlockColour(7, 0)) << "no go-back icon";
    EXPECT_EQ(At(main, 1, 626), kx20packs::BlockColour(22, 0)) << "the bar background";
    EXPECT_EQ(At(main, 140, 670) >> 24, 0u) << "the bar's video window is transparent";
    EXPECT_EQ(At(main, 640, 300) >> 24, 0xFFu) << "the main background";
    std::vector<uint32_t> composed = Vga("touch_e2e_main_composed", true);
    EXPECT_NE(At(composed, 140, 670), At(main, 140, 670)) << "video in the window";

    // The main page again: the super-search key at its second rectangle.
    const kx20packs::Rect key = back.rects[3];
    auto on_main = [&](const std::vector<uint32_t>& shot) {
        return At(shot, key.x + 1, key.y + 1) == kx20packs::BlockColour(7, 3);
    };
    auto frame_shown = [](int frame) {
        return [frame](const std::vector<uint32_t>& shot) {
            int n = 0;
            return Differ(shot, kx20pictures::DanceFrame(0, frame), &n) * 100 < n;
        };
    };

    // Item 0: the Fancy page with its three buttons over background 4.
    const kx20packs::Rect b0 = fancy.rects[0];
    std::vector<uint32_t> page = TapMainUntil(153, 464, "touch_e2e_fancy", [&](const std::vector<uint32_t>& shot) {
        return At(shot, b0.x + b0.w - 2, b0.y + b0.h - 2) == kx20packs::BlockColour(28, 0);
    });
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
    EXPECT_EQ(At(VgaWhen("touch_e2e_fancy_pressed",
                         [&](const std::vector<uint32_t>& shot) {
                             return At(shot, l1.x + l1.w - 2, l1.y + l1.h - 2) == kx20packs::BlockColour(28, 4);
                         }),
                 l1.x + l1.w - 2, l1.y + l1.h - 2),
              kx20packs::BlockColour(28, 4))
        << "pressed label";
    Touch(40, 400, 0x81);
    Touch(40, 400, 0x84);
    Turns(4);
    std::vector<uint32_t> after = Vga("touch_e2e_fancy_after");
    EXPECT_EQ(At(after, l1.x + l1.w - 2, l1.y + l1.h - 2), kx20packs::BlockColour(28, 7));
    EXPECT_EQ(At(after, b1.x + b1.w - 2, b1.y + b1.h - 2), kx20packs::BlockColour(28, 1)) << "still the Fancy page";

    // The go-back icon returns to the main page.
    const kx20packs::Rect goback = back.rects[0];
    Tap(goback.x + goback.w / 2, goback.y + goback.h / 2);
    main = VgaWhen("touch_e2e_main_again", on_main);
    EXPECT_NE(At(main, b1.x + b1.w - 2, b1.y + b1.h - 2), kx20packs::BlockColour(28, 1));
    EXPECT_EQ(At(main, 1, 626), kx20packs::BlockColour(22, 0));

    // Item 3: the dance page, its animation first (held at frame 11, the icons on their way).
    page = TapMainUntil(774, 272, "touch_e2e_dance_frame", frame_shown(11));
    int samples = 0;
    EXPECT_LT(Differ(page, kx20pictures::DanceFrame(0, 11), &samples) * 100, samples) << "frame 11 on the screen";
    const int moved = Differ(page, kx20pictures::DanceFrame(0, 23), &samples);
    EXPECT_GT(moved, 50) << "not the icons at rest";
    Tap(goback.x + goback.w / 2, goback.y + goback.h / 2);
    VgaWhen("touch_e2e_main_from_dance", on_main);
    auto icons_at_rest = [&](const std::vector<uint32_t>& shot) {
        for (int i = 0; i < 9; ++i) {
            const kx20packs::Rect a = dance.rects[size_t(2 * i)];
            if (At(shot, a.x + 1, a.y + 1) != kx20packs::BlockColour(12, i)) return false;
        }
        return true;
    };
    page = TapMainUntil(774, 272, "touch_e2e_dance", icons_at_rest);
    for (int i = 0; i < 9; ++i) {
        const kx20packs::Rect a = dance.rects[size_t(2 * i)];
        EXPECT_EQ(At(page, a.x + 1, a.y + 1), kx20packs::BlockColour(12, i)) << "dance icon " << i;
    }
}

// A user touches what is drawn: the middle of the go-back icon, of a dance, of a top-list
// category, found on the screen by its colour, does what the icon says.
TEST_F(TouchPagesE2e, ATouchOnADrawnIconDoesWhatTheIconSays) {
    Start();
    const kx20packs::Pack& back = PackOf("singer_other.pcx");
    const kx20packs::Pack& top_main = PackOf("top_main_icon.pcx");
    const kx20packs::Pack& top = PackOf("top_icon.pcx");
    const kx20packs::Pack& dance = PackOf("wuqu_icon.pcx");
    const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
    ASSERT_EQ(top_main.rects.size(), 20u);
    ASSERT_EQ(top.rects.size(), 26u);
    const uint32_t search_key = kx20packs::BlockColour(back.id, 3);
    // The go-back icon in either picture: the pointer left over it highlights it.
    auto go_back = [&](const std::vector<uint32_t>& shot) {
        const bool plain = Drawn(shot, kx20packs::BlockColour(back.id, 0)).w > 0;
        TapDrawn(shot, kx20packs::BlockColour(back.id, plain ? 0 : 1), "the go-back icon");
    };
    auto on_main = [&](const std::vector<uint32_t>& shot) { return Drawn(shot, search_key).w > 0; };
    EXPECT_TRUE(on_main(VgaWhen("drawn_main", on_main))) << "the main page";

    // The Fancy page's go-back icon shows whole: every pixel of its picture.
    std::vector<uint32_t> page = TapMainUntil(153, 464, "drawn_fancy", [&](const std::vector<uint32_t>& shot) {
        return Drawn(shot, kx20packs::BlockColour(fancy.id, 0)).w > 0;
    });
    const kx20packs::Rect at = back.rects[0];
    const std::vector<uint32_t> picture = kx20packs::PackBlock(back, 0);
    const auto [pw, ph] = back.blocks[0];
    int wrong = 0;
    for (int y = 0; y < ph; ++y)
        for (int x = 0; x < pw; ++x) wrong += At(page, at.x + x, at.y + y) != picture[size_t(y * pw + x)];
    EXPECT_EQ(wrong, 0) << "of " << pw * ph << " pixels of the go-back icon";
    go_back(page);
    page = VgaWhen("drawn_fancy_back", on_main);
    EXPECT_GT(Drawn(page, search_key).w, 0) << "the main page again";
    EXPECT_EQ(Drawn(page, kx20packs::BlockColour(fancy.id, 0)).w, 0) << "the Fancy page is gone";

    // The dance page: the middle of the fifth dance's picture lists its songs (the page bar shows).
    auto on_dance = [&](const std::vector<uint32_t>& shot) {
        return Drawn(shot, kx20packs::BlockColour(dance.id, 4)).w > 0;
    };
    auto on_list = [&](const std::vector<uint32_t>& shot) { return Drawn(shot, kx20packs::BlockColour(4, 0)).w > 0; };
    page = TapMainUntil(774, 272, "drawn_dance", on_dance);
    EXPECT_EQ(Drawn(page, kx20packs::BlockColour(4, 0)).w, 0) << "no list yet";
    TapDrawn(page, kx20packs::BlockColour(dance.id, 4), "dance 5");
    page = VgaWhen("drawn_dance_list", on_list);
    EXPECT_GT(Drawn(page, kx20packs::BlockColour(4, 0)).w, 0) << "the song list of dance 5, its page bar";
    EXPECT_EQ(Drawn(page, kx20packs::BlockColour(dance.id, 4)).w, 0) << "the dance page is gone";
    go_back(page);
    page = VgaWhen("drawn_dance_again", on_dance);
    EXPECT_GT(Drawn(page, kx20packs::BlockColour(dance.id, 4)).w, 0) << "back on the dance page";
    go_back(page);

    // The top main page: the middle of the third category's picture opens its top list,
    // whose title is the third of the list titles (blocks 5..12 of top_icon.pcx).
    page = TapMainUntil(1115, 420, "drawn_top_main", [&](const std::vector<uint32_t>& shot) {
        return Drawn(shot, kx20packs::BlockColour(top_main.id, 10 + 3)).w > 0;
    });
    TapDrawn(page, kx20packs::BlockColour(top_main.id, 10 + 3), "category 3");
    const kx20packs::Rect title = top.rects[2];
    page = VgaWhen("drawn_top_list", [&](const std::vector<uint32_t>& shot) {
        return At(shot, title.x + 1, title.y + 1) == kx20packs::BlockColour(top.id, 5 + 2);
    });
    EXPECT_EQ(At(page, title.x + 1, title.y + 1), kx20packs::BlockColour(top.id, 5 + 2)) << "the third list";
    EXPECT_EQ(Drawn(page, kx20packs::BlockColour(top_main.id, 10 + 3)).w, 0) << "the top main page is gone";
}

// The whole animation: its last frame is the page with the nine icons at rest,
// as the page draws them itself on the next visit.
TEST_F(TouchPagesE2e, DanceAnimationEndsOnItsIcons) {
    Start();
    const kx20packs::Pack& dance = PackOf("wuqu_icon.pcx");
    const kx20packs::Pack& back = PackOf("singer_other.pcx");
    ASSERT_EQ(dance.rects.size(), 18u);
    const kx20packs::Rect key = back.rects[3];
    auto on_main = [&](const std::vector<uint32_t>& shot) {
        return At(shot, key.x + 1, key.y + 1) == kx20packs::BlockColour(7, 3);
    };
    const std::vector<uint32_t> first =
        TapMainUntil(774, 272, "touch_e2e_dance_animated", [](const std::vector<uint32_t>& shot) {
            int n = 0;
            return Differ(shot, kx20pictures::DanceFrame(0, 23), &n) * 100 < n;
        });
    int samples = 0;
    EXPECT_LT(Differ(first, kx20pictures::DanceFrame(0, 23), &samples) * 100, samples) << "the last frame";
    for (int i = 0; i < 9; ++i) {
        const kx20packs::Rect a = dance.rects[size_t(2 * i)];
        // The top left corner: a later icon may cover the others.
        EXPECT_EQ(At(first, a.x + 1, a.y + 1), kx20packs::BlockColour(12, i)) << "dance icon " << i;
    }
    const kx20packs::Rect goback = back.rects[0];
    Tap(goback.x + goback.w / 2, goback.y + goback.h / 2);
    VgaWhen("touch_e2e_main_from_dance", on_main);
    auto same_icons = [&](const std::vector<uint32_t>& shot) {
        for (int i = 0; i < 9; ++i) {
            const kx20packs::Rect a = dance.rects[size_t(2 * i)];
            if (At(shot, a.x + 1, a.y + 1) != At(first, a.x + 1, a.y + 1)) return false;
        }
        return true;
    };
    const std::vector<uint32_t> again = TapMainUntil(774, 272, "touch_e2e_dance_again", same_icons);
    for (int i = 0; i < 9; ++i) {
        const kx20packs::Rect a = dance.rects[size_t(2 * i)];
        int differ = 0;
        for (int y = a.y; y < a.y + a.h; ++y)
            for (int x = a.x; x < a.x + a.w; ++x) differ += At(again, x, y) != At(first, x, y);
        EXPECT_EQ(differ, 0) << "dance icon " << i << " as the animation left it";
    }
}

}  // namespace
