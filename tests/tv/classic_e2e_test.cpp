// The box program on a root with two classic skins (so it starts the classic
// interface), touches through mcu-sim: the main screen as composed, the
// now-playing strip moving inside its area only, the automatic full screen
// after two minutes without input and the touch that ends it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <map>

#include "box_rig.h"
#include "classic_box.h"
#include "host.h"
#include "nexus_host.h"
#include "pictures.h"

namespace {

struct Rect {
    int x, y, w, h;
    bool in(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Layout of the built-in tables (skin folder 1).
const Rect kBar[10] = {{52, 610, 80, 80},  {172, 610, 80, 80},  {292, 610, 80, 80}, {412, 610, 80, 80},
                       {532, 610, 80, 80}, {652, 610, 80, 80},  {772, 610, 80, 80}, {892, 610, 80, 80},
                       {1012, 610, 80, 80}, {1132, 610, 80, 80}};
const Rect kTips[10] = {{65, 686, 53, 32},  {185, 686, 53, 32}, {305, 686, 53, 32}, {425, 686, 53, 32},
                        {545, 686, 53, 32}, {665, 686, 53, 32}, {785, 686, 53, 32}, {905, 686, 53, 32},
                        {1025, 686, 53, 32}, {1145, 686, 53, 32}};
const Rect kBase{348, 327, 606, 225}, kRotation{396, 212, 535, 300}, kHole{425, 7, 400, 225};
const Rect kStrip{432, 564, 468, 32}, kClock{1032, 26, 128, 32}, kPointer{623, 343, 32, 32};

uint32_t over(uint32_t top, uint32_t under) {
    const uint32_t a = top >> 24;
    if (a == 0xFF) return top;
    if (a == 0) return under;
    uint32_t out = 0xFF000000u;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t t = top >> s & 0xFF, u = under >> s & 0xFF;
        out |= ((t * a + u * (255 - a)) / 255) << s;
    }
    return out;
}

// The main screen the test expects: one.pcx, the bar icons and tips, the base
// picture after its alpha fix and, over it, mode-0 frame `frame` of the set
// (a card with a transparent margin; -1: a missing frame, white).
std::vector<uint32_t> expected_main(int frame = -1) {
    std::vector<uint32_t> p = kx20pictures::Background(1, 0);
    auto card = [](int w, int h, int margin, uint32_t colour, int x, int y) {
        const bool inside = x >= margin && x < w - margin && y >= margin && y < h - margin;
        if (!inside) return 0u;
        const bool edge = y == margin || y == h - margin - 1 || x == margin || x == w - margin - 1;
        return edge ? 0xFFFFFFFFu : colour;
    };
    for (int i = 0; i < 10; ++i) {
        uint32_t colour = kx20pictures::ClassicIconColour(i);
        if (i == 1 || i == 3) colour ^= 0x00FF00u;  // the replacement icons
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) {
                uint32_t& d = p[size_t(kBar[i].y + y) * 1280 + kBar[i].x + x];
                d = over(card(80, 80, 4, colour, x, y), d);
            }
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 53; ++x) {
                uint32_t& d = p[size_t(kTips[i].y + y) * 1280 + kTips[i].x + x];
                // Tip 1 comes from tip91.dat.
                d = over(card(53, 32, 1, kx20pictures::ClassicTipColour(i == 1 ? 11 : i), x, y), d);
            }
    }
    for (int y = 0; y < 225; ++y)
        for (int x = 0; x < 606; ++x) {
            const size_t i = size_t(y) * 606 + x;
            uint32_t b = card(606, 225, 0, kx20pictures::kClassicBaseColour, x, y);
            if (i >= 606 * 225 / 2 && i % 2) b = 0;  // alpha 0x80 is cut to 0
            uint32_t& d = p[size_t(kBase.y + y) * 1280 + kBase.x + x];
            d = over(b, d);
        }
    for (int y = 0; y < kRotation.h; ++y)
        for (int x = 0; x < kRotation.w; ++x) {
            uint32_t& d = p[size_t(kRotation.y + y) * 1280 + kRotation.x + x];
            d = frame < 0 ? 0xFFFFFFFFu
                          : over(card(kRotation.w, kRotation.h, 10, kx20pictures::ClassicRotationColour(frame), x, y), d);
        }
    return p;
}

// The mode-0 frame a shot shows, told by its colour inside the range; -1 for
// none of the set's frames.
int shown_frame(const std::vector<uint32_t>& shot) {
    const uint32_t c = shot[size_t(kRotation.y + 150) * 1280 + kRotation.x + 100];
    for (int n : kx20pictures::kClassicRotationFrames)
        if ((c & 0xFFFFFF) == (kx20pictures::ClassicRotationColour(n) & 0xFFFFFF)) return n;
    return -1;
}

class ClassicBox : public tvtest::BoxRig {
  protected:
    std::vector<uint32_t> Vga(const std::string& name, bool composed = false) {
        const std::string file = "/tmp/" + name;
        std::string reply = box_->Control(std::string("shot vga ") + (composed ? "composed " : "") + file);
        EXPECT_EQ(reply, "ok " + root_.path(file + ".png"));
        std::vector<uint32_t> pic;
        int w = 0, h = 0;
        EXPECT_TRUE(NexusHost_ReadPng(root_.path(file + ".png"), &pic, &w, &h));
        const std::string keep = std::string(KX20_BINARY_DIR) + "/screenshots";
        std::filesystem::create_directories(keep);
        std::filesystem::copy_file(root_.path(file + ".png"), keep + "/" + name + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        return pic.size() == 1280u * 720u ? pic : std::vector<uint32_t>(1280 * 720, 0);
    }
    // Two skin folders only: the start-up's skin scan then keeps the classic interface. No stars.
    // Two minutes in 24 s, with room for a slow start.
    void StartOnTwoSkins() {
        StartBox("sn 123456789\nbasicsetting 20=0\nsetup 0='0' 7=1\n", {"/mnt/vod_tarn/conti0.mpg"},
                 "logo pointers backgrounds screens classic", {{"KX20_CLOCK_SPEED", "5"}}, [&] {
            std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img3"));
            std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img4"));
            std::filesystem::remove(root_.path("/mnt/net1/vod_tarn/kx20/img1/xingxing.pcx"));
            std::filesystem::remove(root_.path("/mnt/net1/vod_tarn/kx20/img2/xingxing.pcx"));
        });
    }
    void WaitTurns(int n) {
        const long turns = atol(box_->Control("turns").c_str());
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > turns + n; }));
    }
};

TEST_F(ClassicBox, MainScreenStripFullScreenAndBack) {
    StartOnTwoSkins();
    if (HasFatalFailure()) return;
    WaitTurns(3);
    const std::vector<uint32_t> want = expected_main();
    // The rotating menu turns through its frames: compared apart (TheMainPageTurnsThroughItsFrames).
    const std::vector<tvtest::ScreenRect> moving = tvtest::MainMotionAreas();
    std::vector<uint32_t> got;
    int wrong = 0, first = -1;
    // A loaded host may still be composing the first screen: shots until it stands (bounded).
    boxtest::WaitFor([&] {
        got = Vga("classic_main");
        wrong = 0;
        first = -1;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                if (kStrip.in(x, y) || kClock.in(x, y) || kHole.in(x, y) || kPointer.in(x, y) ||
                    tvtest::InAny(moving, x, y))
                    continue;
                if ((got[size_t(y) * 1280 + x] & 0xFFFFFF) != (want[size_t(y) * 1280 + x] & 0xFFFFFF)) {
                    if (first < 0) first = y * 1280 + x;
                    ++wrong;
                }
            }
        return wrong == 0;
    }, 10000);
    EXPECT_EQ(wrong, 0) << "first at " << first % 1280 << "," << first / 1280 << std::hex << " got "
                        << got[size_t(std::max(first, 0))] << " want " << want[size_t(std::max(first, 0))];

    // The strip moves; nothing else changes (the clock, the video window and the rotating menu aside).
    std::vector<uint32_t> a = Vga("classic_strip_a");
    usleep(40000);  // 200 ms of box time
    std::vector<uint32_t> b = Vga("classic_strip_b");
    int inside = 0, outside = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (a[size_t(y) * 1280 + x] == b[size_t(y) * 1280 + x] || kClock.in(x, y) || kHole.in(x, y) ||
                tvtest::InAny(moving, x, y))
                continue;
            (kStrip.in(x, y) ? inside : outside)++;
        }
    EXPECT_GT(inside, 0) << "the strip moved";
    EXPECT_EQ(outside, 0);

    // Two minutes without input: the video fills the screen.
    const size_t probe = size_t(kBar[5].y + 40) * 1280 + kBar[5].x + 40;
    ASSERT_TRUE(boxtest::WaitFor([&] { return Vga("classic_full", true)[probe] != got[probe]; }, 60000)) << box_->out();
    std::vector<uint32_t> full = Vga("classic_full", true);
    EXPECT_NE(full[probe], got[probe]);
    // One touch brings the screen back and is swallowed: the pointer stays where it was.
    sim_->Send("touch 3200 400");
    ASSERT_TRUE(boxtest::WaitFor([&] {
        std::vector<uint32_t> back = Vga("classic_back");
        return back[probe] == got[probe];
    }, 20000)) << box_->out();
    WaitTurns(3);
    std::vector<uint32_t> back = Vga("classic_back");
    // The touch point (1000, 70) shows no pointer; the old pointer place still does.
    EXPECT_EQ(back[size_t(72) * 1280 + 1002] & 0xFFFFFF, want[size_t(72) * 1280 + 1002] & 0xFFFFFF);
}

// With no touch the main page turns through its mode-0 frames: shots until two
// of them show two different frames of the set, each read at the rotation
// range over the composed screen, everything else as composed. The band the
// step does not refresh (the range's top 20 rows, drawn with the screen) and
// the pointer aside.
TEST_F(ClassicBox, TheMainPageTurnsThroughItsFrames) {
    StartOnTwoSkins();
    if (HasFatalFailure()) return;
    WaitTurns(3);
    const Rect unrefreshed{kRotation.x, kRotation.y, kRotation.w, 20};
    std::map<int, std::vector<uint32_t>> wants;
    std::vector<int> frames;
    int last_wrong = -1, last_frame = -1;
    const bool turned = boxtest::WaitFor([&] {
        const std::vector<uint32_t> got = Vga("classic_turning");
        const int n = shown_frame(got);
        if (n < 0 || (!frames.empty() && frames.back() == n)) return false;
        if (!wants.count(n)) wants[n] = expected_main(n);
        const std::vector<uint32_t>& want = wants[n];
        int wrong = 0;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                if (kStrip.in(x, y) || kClock.in(x, y) || kHole.in(x, y) || kPointer.in(x, y) || unrefreshed.in(x, y))
                    continue;
                wrong += (got[size_t(y) * 1280 + x] & 0xFFFFFF) != (want[size_t(y) * 1280 + x] & 0xFFFFFF);
            }
        last_wrong = wrong;
        last_frame = n;
        if (wrong) return false;  // a shot taken while the step drew
        const std::string kept = std::string(KX20_BINARY_DIR) + "/screenshots/classic_turning";
        std::filesystem::copy_file(kept + ".png", kept + "_" + std::to_string(n) + ".png",
                                   std::filesystem::copy_options::overwrite_existing);
        frames.push_back(n);
        return frames.size() >= 2;
    }, 60000);
    EXPECT_TRUE(turned) << "frames shown whole: " << frames.size() << "; last frame " << last_frame << " with "
                        << last_wrong << " pixels off";
}

TEST_F(ClassicBox, BackgroundVideoPlaysBehindTheMainScreen) {
    StartBox("sn 123456789\nbasicsetting 20=1\nsetup 0='0' 7=1\n",
             {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img1/BG.mpg"}, "logo pointers backgrounds screens classic", {}, [&] {
                 std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img3"));
                 std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img4"));
             });
    if (HasFatalFailure()) return;
    // The player is asked for the skin's video once the screen has been quiet for 20 ms.
    ASSERT_TRUE(box_->WaitForOutput("play file: /mnt/net_bs/img1/BG.mpg", 20000)) << box_->out();
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("media count Playback start").c_str() + 3) >= 2; }))
        << box_->Control("media count Playback start");
    WaitTurns(5);
    // Where the transparency fill left alpha 0 the video shows; the bar below it stays.
    const std::vector<uint32_t> plain = Vga("classic_bg_plain");
    const std::vector<uint32_t> composed = Vga("classic_bg_composed", true);
    EXPECT_EQ(plain[size_t(300) * 1280 + 100] >> 24, 0u);
    int video = 0;
    for (int y = 250; y < 320; ++y)
        for (int x = 20; x < 320; ++x) video += composed[size_t(y) * 1280 + x] != (plain[size_t(y) * 1280 + x] | 0xFF000000u);
    EXPECT_GT(video, 300 * 70 / 2);
    const size_t bar = size_t(kBar[5].y + 40) * 1280 + kBar[5].x + 40;
    EXPECT_EQ(composed[bar], plain[bar]);
}

}  // namespace
