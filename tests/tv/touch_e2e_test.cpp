// The touch interface of the real program, with mcu-sim sending the touch
// samples and a FIFO standing in for the USB mouse: icon 0 of the command bar
// and the full-screen video, a press released elsewhere, the volume half of the
// bar, a mirrored calibration, the pointer and the logo animation, all looked at
// through screenshots of the second display.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host.h"
#include "nexus_host.h"

namespace {

constexpr int kSpeed = 5;  // box clock against real time
// Raw samples (0..4095 on both axes) of screen points under the uncalibrated mapping.
int raw_x(int x) { return x * 4096 / 1280 + 1; }
int raw_y(int y) { return y * 4096 / 720 + 1; }

class TouchBox : public tvtest::BoxRig {
  protected:
    // calibration: the text of ts<SN>.txt, none when empty.
    void Start(const std::string& calibration = "") {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        if (!calibration.empty()) root_.write("/mnt/vod_tarn/ts/ts123456789.txt", calibration);
        // The USB mouse is plugged in from the start.
        root_.write("/sys/class/input/mouse0/dev", "13:32\n");
        std::string desc = "sn 123456789\nbasicsetting\nsetup 7=2\nsong 12345|Moon River|Andy\n";
        // Without the 3D layer the main page stands still: no carousel turn swallows a tap.
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"},
                 "logo pointers backgrounds screens", {{"KX20_CLOCK_SPEED", std::to_string(kSpeed)}, {"KX20_EGL", "off"}});
        // The interface is up once the bar is on the screen.
        ASSERT_TRUE(boxtest::WaitFor([&] {
            std::vector<uint32_t> s = Composed("touch_start");
            return s[670 * 1280 + 463] != s[600 * 1280 + 640];
        }, 30000)) << box_->out();
    }
    void TearDown() override {
        if (mouse_ >= 0) close(mouse_);
        BoxRig::TearDown();
    }
    // Waits for n more turns of the main loop.
    void Turns(int n) {
        long t = atol(box_->Control("turns").c_str());
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) >= t + n; }, 20000));
    }
    // One touch sample (flag 0x81 a finger down, 0x84 its release), then turns for the box to take it.
    void Touch(int rx, int ry, int flag = 0x81) {
        char line[64];
        snprintf(line, sizeof line, "touch %d %d 0x%02X", rx, ry, flag);
        const size_t sent = Sent();
        sim_->Send(line);
        ASSERT_TRUE(boxtest::WaitFor([&] { return Sent() > sent; }, 5000)) << sim_->Log();
        Turns(6);
    }
    // Touch samples mcu-sim has sent so far.
    size_t Sent() const {
        const std::string log = sim_->Log();
        size_t n = 0;
        for (size_t at = log.find("(touch)"); at != std::string::npos; at = log.find("(touch)", at + 1)) ++n;
        return n;
    }
    void Tap(int rx, int ry) {
        Touch(rx, ry);
        Touch(rx, ry, 0x84);
    }
    std::vector<uint32_t> Shot(const std::string& name, bool composed) {
        std::string file = "/tmp/" + name;
        std::string reply = box_->Control(std::string("shot vga ") + (composed ? "composed " : "") + file);
        EXPECT_EQ(reply, "ok " + root_.path(file + ".png"));
        std::vector<uint32_t> pic;
        int w = 0, h = 0;
        EXPECT_TRUE(NexusHost_ReadPng(root_.path(file + ".png"), &pic, &w, &h));
        KeepShot(root_.path(file + ".png"), "touch_shots", name);
        return pic.size() == 1280u * 720u ? pic : std::vector<uint32_t>(1280 * 720, 0);
    }
    std::vector<uint32_t> Composed(const std::string& name) { return Shot(name, true); }
    static int Opaque(const std::vector<uint32_t>& pic) {
        return int(std::count_if(pic.begin(), pic.end(), [](uint32_t p) { return (p >> 24) != 0; }));
    }
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int x, int y, int w, int h) {
        int n = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) n += a[size_t(yy) * 1280 + xx] != b[size_t(yy) * 1280 + xx];
        return n;
    }
    // The composed picture marks the main video window with a green frame and a grey inside.
    static bool WindowFrame(const std::vector<uint32_t>& pic, int x, int y) {
        return pic[size_t(y) * 1280 + x] == 0xFF00C000u;
    }
    static bool WindowInside(const std::vector<uint32_t>& pic, int x, int y) {
        return pic[size_t(y) * 1280 + x] == 0xFF404040u;
    }
    bool FullScreen() {
        std::vector<uint32_t> s = Composed("touch_probe");
        return WindowFrame(s, 0, 0) && WindowInside(s, 640, 360);
    }
    // The mouse FIFO open for writing once the box's mouse thread has read its set-up bytes back.
    bool MouseOpened() {
        return boxtest::WaitFor([&] {
            if (mouse_ < 0) mouse_ = open(root_.path("/dev/mouse0").c_str(), O_WRONLY | O_NONBLOCK);
            int queued = -1;
            return mouse_ >= 0 && ioctl(mouse_, FIONREAD, &queued) == 0 && queued == 0;
        }, 20000);
    }
    // A USB mouse packet moves the pointer at (600, y) 40 px to the right: both places change on the display.
    void PointerMoves40(const std::string& name, int y) {
        std::vector<uint32_t> at_600 = Composed(name + "_600");
        const uint8_t packet[4] = {0x08, 40, 0, 0};
        ASSERT_EQ(4, write(mouse_, packet, 4));
        std::vector<uint32_t> at_640;
        boxtest::WaitFor([&] {
            at_640 = Composed(name + "_640");
            return Differ(at_600, at_640, 640, y, 32, 32) > 20 && Differ(at_600, at_640, 600, y, 32, 32) > 20;
        }, 10000);
        EXPECT_GT(Differ(at_600, at_640, 640, y, 32, 32), 20) << "the pointer is drawn at its new place";
        EXPECT_GT(Differ(at_600, at_640, 600, y, 32, 32), 20) << "and taken away from the old one";
    }
    int mouse_ = -1;
};

TEST_F(TouchBox, IconZeroFullScreenVolumePointerAndLogo) {
    Start();
    const std::vector<uint32_t> start = Composed("touch_main");
    EXPECT_FALSE(FullScreen());

    // A press on icon 0 released elsewhere changes nothing.
    Touch(raw_x(142), raw_y(670));
    Touch(raw_x(640), raw_y(300), 0x84);
    Turns(6);
    EXPECT_FALSE(FullScreen()) << "released away from the icon";

    // Press and release on icon 0: the video takes the whole display.
    Tap(raw_x(142), raw_y(670));
    ASSERT_TRUE(boxtest::WaitFor([&] { return FullScreen(); }, 10000));
    std::vector<uint32_t> plain = Shot("touch_full_plain", false);
    // Only the player's status lines at the top stay over the video.
    EXPECT_EQ(Opaque(std::vector<uint32_t>(plain.begin() + 200 * 1280, plain.end())), 0)
        << "the graphics plane is transparent over the video";
    EXPECT_EQ(box_->Control("windows vga"), "ok 0:0,0,1280,720");
    std::vector<uint32_t> full = Composed("touch_full");
    EXPECT_TRUE(WindowFrame(full, 1279, 719));

    // The next touch brings the interface back with the bar's small window, and does nothing else:
    // it lies on the volume-up half, whose key would otherwise be sent.
    Tap(raw_x(1129), raw_y(655));
    ASSERT_TRUE(boxtest::WaitFor([&] { return !FullScreen(); }, 10000));
    std::vector<uint32_t> back = Composed("touch_back");
    EXPECT_GT(Opaque(Shot("touch_back_plain", false)), 1280 * 600) << "the interface is drawn again";
    EXPECT_NE(back[670 * 1280 + 463], back[600 * 1280 + 640]) << "the bar is back";
    EXPECT_FALSE(WindowInside(back, 640, 360));
    const std::string windows = box_->Control("windows vga");
    EXPECT_TRUE(windows.size() > 14 && windows.find(' ', 3) == std::string::npos &&
                windows.compare(windows.size() - 14, 14, ":89,633,106,80") == 0)
        << "one window, the bar's small one: " << windows;
    Turns(20);
    std::vector<uint32_t> before_volume = Composed("touch_before_volume");
    // The volume figure right of the pointer: unchanged, so no volume key went out.
    EXPECT_EQ(Differ(start, before_volume, 1170, 630, 110, 60), 0) << "the returning touch acted on the bar";

    // The volume-up half redraws the volume bar.
    Tap(raw_x(1129), raw_y(655));
    std::vector<uint32_t> volume;
    boxtest::WaitFor([&] {
        volume = Composed("touch_volume");
        return Differ(before_volume, volume, 900, 560, 380, 160) > 200 &&
               Differ(before_volume, volume, 1170, 630, 110, 60) > 20;
    }, 10000);
    EXPECT_GT(Differ(before_volume, volume, 900, 560, 380, 160), 200) << "the volume bar is drawn";
    EXPECT_GT(Differ(before_volume, volume, 1170, 630, 110, 60), 20) << "with the new volume";

    // A USB mouse packet in the FIFO moves the pointer 40 px to the right.
    ASSERT_TRUE(MouseOpened()) << "the mouse thread opens the FIFO and reads its own set-up bytes back";
    // Between the carousel's pictures, so the tap opens no screen.
    Tap(raw_x(600), raw_y(560));
    Turns(10);
    PointerMoves40("touch_pointer", 560);

    // The logo: frame n shows red 40 + 3 (n - 1) at (20, 20); the still frame (30) is held 10 s.
    struct Seen {
        double box_s;
        int frame;
    };
    std::vector<Seen> seen;
    // Runs of the still frame that lasted more than 7 s, each followed by another frame.
    auto holds = [&] {
        std::vector<double> out;
        for (size_t i = 0; i + 1 < seen.size(); ++i)
            if (seen[i].frame == 30 && seen[i + 1].box_s - seen[i].box_s > 7)
                out.push_back(seen[i + 1].box_s - seen[i].box_s);
        return out;
    };
    auto moving = [&] {
        return std::count_if(seen.begin(), seen.end(), [](const Seen& v) { return v.frame != 30; });
    };
    const auto t0 = std::chrono::steady_clock::now();
    // Shots until a whole hold and animation frames were seen, however slowly they come (bounded).
    for (double box_s = 0; box_s < 80 && (holds().empty() || moving() < 2);) {
        std::vector<uint32_t> s = Shot("touch_logo", false);
        box_s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() * kSpeed;
        const int frame = int(((s[20 * 1280 + 20] >> 16) & 0xFF) - 40) / 3 + 1;
        if (seen.empty() || seen.back().frame != frame) seen.push_back({box_s, frame});
    }
    const std::vector<double> held = holds();
    ASSERT_FALSE(held.empty()) << "the still frame holds 10 s";
    // A shot takes a while: the measured hold is 10 s give or take the time between shots.
    for (double h : held) EXPECT_LT(h, 15) << "held about 10 s";
    EXPECT_GE(moving(), 2) << "the frames change between the holds";
}

// A calibration that mirrors X: the mirrored raw value hits icon 0, the plain one does not.
TEST_F(TouchBox, MirroredCalibration) {
    // Offsets 0; 3.2 and 5.69 raw units per pixel in 16.16; X mirrored, Y not.
    Start("0 209715 0 372827 1 0\n");
    Tap(raw_x(142), raw_y(670));
    Turns(10);
    EXPECT_FALSE(FullScreen()) << "the unmirrored value lands at the other side";
    Tap(3642, raw_y(670));
    EXPECT_TRUE(boxtest::WaitFor([&] { return FullScreen(); }, 10000));
}

// Bar icon 13 opens the order list panel over the screen; a tap outside it closes it.
TEST_F(TouchBox, OrderListOpensFromTheBarAndClosesOnATapOutside) {
    Start();
    const std::vector<uint32_t> main = Composed("order_main");
    // The panel of the pack maker's order_icon.pcx: (720, 90) 540 x 530.
    Tap(raw_x(375), raw_y(673));
    std::vector<uint32_t> open;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        open = Composed("order_open");
        return Differ(main, open, 720, 90, 540, 530) > 540 * 530 / 2;
    }, 10000)) << "the panel slides in";
    EXPECT_EQ(Differ(main, open, 0, 200, 600, 400), 0) << "the screen beside the panel is untouched";
    Tap(raw_x(300), raw_y(300));
    std::vector<uint32_t> closed;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        closed = Composed("order_closed");
        return Differ(main, closed, 760, 130, 460, 420) == 0;
    }, 10000)) << "the panel slides out and leaves the screen as it was";
}

// The song list opened from the carousel keeps the background's alpha in its
// list area, so the pointer drawn over it shows on the display.
TEST_F(TouchBox, PointerOverTheSongList) {
    Start();
    ASSERT_TRUE(MouseOpened());
    const std::vector<uint32_t> main_page = Composed("touch_list_main");
    // The carousel's front picture: the song list. The main page slides by itself every
    // 5 s of box time, and a tap that lands in a slide is not taken: tap again then.
    bool opened = false;
    for (int tries = 0; tries < 3 && !opened; ++tries) {
        Tap(raw_x(600), raw_y(300));
        opened = boxtest::WaitFor([&] {
            return Differ(main_page, Composed("touch_list"), 0, 116, 1280, 450) > 1280 * 100;
        }, 10000);
    }
    EXPECT_TRUE(opened) << "another screen is open";
    PointerMoves40("touch_list_pointer", 300);
    const std::vector<uint32_t> plain = Shot("touch_list_plain", false);
    EXPECT_EQ(plain[450 * 1280 + 900] >> 24, 0xFFu) << "the list area away from the rows is the opaque background";
}

}  // namespace
