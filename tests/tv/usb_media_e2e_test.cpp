// The USB media mode end to end: the box program with mcu-sim, a stick of
// generated media under the box root, the remote's keys and TV screenshots.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "core/core_services.h"
#include "pictures.h"

namespace {

constexpr int kUsbKey = 16, kLeave = 12, kNext = 95, kUp = 72, kDown = 69, kPageOn = 7;
constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00, kRowBox = 0xFF0080C0, kRed = 0xFFFF0000,
                   kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

std::string Fixture(const char* name) { return std::string(KX20_MEDIA_FIXTURES_DIR) + "/" + name; }

// A w x h JPEG of one colour (0xRRGGBB).
template <uint32_t kRgb>
uint32_t solid(int, int, int) { return kRgb; }
template <uint32_t kRgb>
std::string SolidJpeg(int w, int h) { return kx20pictures::EncodeJpegWith(w, h, solid<kRgb>, {}); }

// A 24-bit BMP of one colour, typed from the layout.
std::string SolidBmp(int w, int h, uint32_t rgb) {
    const int stride = (w * 3 + 3) & ~3;
    std::string rows(size_t(stride) * h, '\0');
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            char* p = &rows[size_t(y) * stride + size_t(x) * 3];
            p[0] = char(rgb), p[1] = char(rgb >> 8), p[2] = char(rgb >> 16);
        }
    BMP_Header hd{};
    hd.type = 0x4D42;
    hd.file_size = uint32_t(54 + rows.size());
    hd.offset = 54;
    hd.info_size = 40;
    hd.width = w;
    hd.height = h;
    hd.planes = 1;
    hd.bits = 24;
    return std::string(reinterpret_cast<const char*>(&hd), 54) + rows;
}

class UsbMedia : public tvtest::BoxRig {
  protected:
    void Start(double speed = 1) {
        std::string desc = "sn 123456789\nsetup 0='2'\nsong 12345|Moon River|Andy\n";
        std::map<std::string, std::string> env;
        if (speed != 1) env["KX20_CLOCK_SPEED"] = std::to_string(speed);
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "", env);
        Stick(true);
    }
    // One key, waiting only until the loop took it: the mode may then work
    // (scan, hand-off, notice) for a while without turning.
    void Press(int key) {
        const long n = atol(box_->Control("keys").c_str());
        ASSERT_EQ("ok", box_->Control(tvtest::Ir(key)));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    }
    // count files of the stick named by the pattern with the number.
    void Files(const char* pattern, int count, const std::string& bytes) {
        for (int i = 0; i < count; ++i) {
            char name[64];
            snprintf(name, sizeof name, pattern, i);
            root_.write(name, bytes);
        }
    }
    // The stick in or pulled: the mount count the box reads.
    void Stick(bool in) { root_.write("/tmp/mount_count", in ? "2" : "1"); }
    void Put(const std::string& name, const std::string& host_file) {
        boxtest::PlaceFile(root_, host_file, "/mnt/net2/" + name);
    }
    bool Playing(const std::string& box_path) { return box_->Control("media playing " + box_path) == "ok 1"; }
    bool WaitPlaying(const std::string& box_path, int ms = 15000) {
        return boxtest::WaitFor([&] { return Playing(box_path); }, ms);
    }
    // The mode menu: the white page with its five yellow lines.
    bool MenuShown(const std::string& name) {
        return boxtest::WaitFor([&] {
            const std::vector<uint32_t> s = Shot(name);
            return Count(s, 0, 0, 720, 60, kWhite) == 720 * 60 && Count(s, 220, 80, 400, 48, kYellow) > 200 &&
                   Count(s, 220, 400, 400, 48, kYellow) > 200;
        });
    }
    // The picture's colour at the centre of the TV.
    bool CentreIs(uint32_t colour, const std::string& name) {
        const std::vector<uint32_t> s = Shot(name);
        return Count(s, 340, 220, 40, 40, colour) == 1600;
    }
    // The right end of the highlighted row's box, -1 when row r has none.
    int RowBoxRight(const std::vector<uint32_t>& s, int row) {
        const int y = 63 + 35 * row + 1;
        int right = -1;
        for (int x = 0; x < 720; ++x)
            if (tvtest::NearColour(s[size_t(y) * 720 + size_t(x)], kRowBox)) right = x;
        return right;
    }
    int HighlightedRow(const std::vector<uint32_t>& s) {
        for (int r = 0; r < 10; ++r)
            if (RowBoxRight(s, r) >= 0) return r;
        return -1;
    }
    bool WaitRow(int row, const std::string& name) {
        return boxtest::WaitFor([&] { return HighlightedRow(Shot(name)) == row; }, 5000);
    }
    // The mode's pages gone (the public-play label above them may be back).
    bool TvClear(const std::string& name) {
        return boxtest::WaitFor([&] {
            const std::vector<uint32_t> s = Shot(name);
            return Count(s, 0, 120, 720, 300, kWhite) == 0 && Count(s, 0, 120, 720, 300, kYellow) == 0;
        });
    }
};

// The USB key opens the menu; video mode plays the videos in turn, skipping a
// file that does not probe as video and wrapping to the first; leave shows the
// list, leave again the menu, and leave there ends the mode.
TEST_F(UsbMedia, VideoModePlaysTheVideosInTurnAndLeavesThroughTheListAndTheMenu) {
    Start();
    Put("a.mpg", Fixture("mpeg1.mpg"));
    root_.write("/mnt/net2/b_not_video.mpg", std::string(4000, 'x'));
    Put("c.ts", Fixture("ts.ts"));
    Put("song.mp3", Fixture("mp3.mp3"));  // not of the mode
    ASSERT_TRUE(WaitPlaying("/mnt/vod_tarn/conti0.mpg") || WaitPlaying("/mnt/net1/song/1/23/12345.mpg"));
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_menu"));
    Press('1');
    ASSERT_TRUE(WaitPlaying("/mnt/net2/a.mpg")) << box_->out();
    ASSERT_TRUE(WaitPlaying("/mnt/net2/c.ts")) << box_->out();
    ASSERT_TRUE(WaitPlaying("/mnt/net2/a.mpg")) << "the list wraps";
    EXPECT_FALSE(Playing("/mnt/net2/b_not_video.mpg"));
    EXPECT_NE(box_->out().find("g_USB_file_count = 3"), std::string::npos) << "three of the mode's kinds";
    Press(kLeave);
    // The directory list of the mode's files: a white page with a highlighted row.
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(Shot("usb_video_list")) >= 0; }));
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing("/mnt/net2/a.mpg") && !Playing("/mnt/net2/c.ts"); }));
    Press(kLeave);
    ASSERT_TRUE(MenuShown("usb_menu_again"));
    Press(kLeave);
    ASSERT_TRUE(TvClear("usb_left"));
    // The marquee, stopped for the mode, runs again: its thread reaches a step.
    ASSERT_EQ(box_->Control("hold -1000000 marquee step"), "ok");
    EXPECT_EQ(WaitHeld(20000).rfind("held", 0), 0u) << "the marquee steps again after the mode";
    ASSERT_EQ(box_->Control("hold release"), "ok");
    // Back in the jukebox: the key reaches the TV dispatcher again.
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_menu_third"));
}

TEST_F(UsbMedia, NoFileWhenNothingOfTheKindIsThereThenTheModeEnds) {
    Start();
    root_.write("/mnt/net2/notes.txt", "text");
    root_.write("/mnt/net2/fake.avi", std::string(3000, 'z'));
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_nofile_menu"));
    Press('1');
    // "No file" in yellow at y 216 over the red loading box.
    EXPECT_TRUE(boxtest::WaitFor([&] { return Count(Shot("usb_nofile"), 100, 216, 520, 48, kYellow) > 100; }, 5000))
        << box_->out();
    ASSERT_TRUE(TvClear("usb_nofile_left"));
    EXPECT_NE(box_->out().find("g_USB_file_count = 1"), std::string::npos);
    ASSERT_EQ(box_->Control("hold -1000000 marquee step"), "ok");
    EXPECT_EQ(WaitHeld(20000).rfind("held", 0), 0u) << "the marquee steps again after the mode";
    ASSERT_EQ(box_->Control("hold release"), "ok");
}

// Each picture stays 5 s (the box clock at twice real time: 2.5 s), the next
// key skips at once, the show wraps from the last picture to the first.
TEST_F(UsbMedia, TheSlideshowMovesEveryFiveSecondsAndWraps) {
    Start(2);
    root_.write("/mnt/net2/1.jpg", SolidJpeg<0xFF0000>(320, 240));
    root_.write("/mnt/net2/2.bmp", SolidBmp(160, 120, 0x00FF00));
    root_.write("/mnt/net2/3.jpg", SolidJpeg<0x0000FF>(640, 480));
    root_.write("/mnt/net2/4.jpg", "not a picture");
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_pic_menu"));
    Press('2');
    using Clock = std::chrono::steady_clock;
    ASSERT_TRUE(boxtest::WaitFor([&] { return CentreIs(kRed, "usb_pic_1"); }));
    const Clock::time_point red = Clock::now();
    ASSERT_TRUE(boxtest::WaitFor([&] { return CentreIs(kGreen, "usb_pic_2"); }, 10000));
    const Clock::time_point green = Clock::now();
    ASSERT_TRUE(boxtest::WaitFor([&] { return CentreIs(kBlue, "usb_pic_3"); }, 10000));
    const Clock::time_point blue = Clock::now();
    ASSERT_TRUE(boxtest::WaitFor([&] { return CentreIs(kRed, "usb_pic_wrapped"); }, 10000)) << "the damaged file is skipped";
    const Clock::time_point wrapped = Clock::now();
    for (auto [from, to] : {std::pair{red, green}, std::pair{green, blue}, std::pair{blue, wrapped}}) {
        const double s = std::chrono::duration<double>(to - from).count();
        EXPECT_GT(s, 2.0) << "a picture stays 5 box seconds";
        EXPECT_LT(s, 5.0);
    }
    const Clock::time_point before = Clock::now();
    Press(kNext);
    ASSERT_TRUE(boxtest::WaitFor([&] { return CentreIs(kGreen, "usb_pic_skipped"); }, 10000));
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - before).count(), 2.0) << "the next key skips at once";
    Press(kLeave);  // to the list of pictures
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(Shot("usb_pic_list")) >= 0; }));
}

// Music shows "Playing : <path>" and the time line; leaving the file shows the list.
TEST_F(UsbMedia, MusicShowsItsLinesAndLeavingTheFileShowsTheList) {
    Start();
    Put("m.mp3", Fixture("mp3.mp3"));
    Put("w.wav", Fixture("wav.wav"));
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_music_menu"));
    Press('3');
    ASSERT_TRUE(WaitPlaying("/mnt/net2/m.mp3")) << box_->out();
    EXPECT_TRUE(boxtest::WaitFor([&] {
        const std::vector<uint32_t> s = Shot("usb_music_lines");
        return Count(s, 0, 124, 720, 32, kYellow) > 100 && Count(s, 200, 224, 320, 32, kYellow) > 50 &&
               Count(s, 300, 219, 120, 4, 0xFF000000) > 400;
    })) << "the now-playing and time lines";
    Press(kLeave);
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(Shot("usb_music_list")) >= 0; }));
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing("/mnt/net2/m.mp3") && !Playing("/mnt/net2/w.wav"); }));
}

// Directory mode: paths of 49 and 50 characters keep 39 and 30 characters
// after the mount prefix; down on row 9 turns the page, up on row 0 goes to
// the previous page's last filled row, page keys turn the page.
TEST_F(UsbMedia, DirectoryModePagesAndCutsLongPaths) {
    Start();
    // /mnt/net2/ + 39 = 49 characters, + 40 = 50.
    const std::string p49 = "/mnt/net2/" + std::string(35, 'a') + ".mp3";
    const std::string p50 = "/mnt/net2/" + std::string(35, 'b') + "b.mp3";
    ASSERT_EQ(p49.size(), 49u);
    ASSERT_EQ(p50.size(), 50u);
    root_.write(p49, "x");
    root_.write(p50, "x");
    Files("/mnt/net2/c%02d.jpg", 23, "x");
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_dir_menu"));
    Press('4');
    std::vector<uint32_t> s;
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(s = Shot("usb_dir_page1")) == 0; }));
    EXPECT_EQ(RowBoxRight(s, 0), 70 + 16 * 39 + 20 - 1) << "49 characters show 39";
    Key(kDown);
    ASSERT_TRUE(WaitRow(1, "usb_dir_row1"));
    EXPECT_EQ(RowBoxRight(Shot("usb_dir_row1b"), 1), 70 + 16 * 30 + 20 - 1) << "50 characters show 30";
    for (int i = 0; i < 8; ++i) Key(kDown);
    ASSERT_TRUE(WaitRow(9, "usb_dir_row9"));
    Key(kDown);
    ASSERT_TRUE(WaitRow(0, "usb_dir_page2"));  // 25 files: pages 10, 10, 5
    Key(kPageOn);  // page 3
    Key(kPageOn);  // past the last page: the first
    Key(kUp);
    ASSERT_TRUE(WaitRow(4, "usb_dir_back_to_last")) << "row 9 of the last page, corrected to its last row";
    // A file that does not play: the notice, and the list stays.
    Press(10);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Count(Shot("usb_dir_nosupport"), 200, 219, 320, 4, kRed) > 1000; }, 5000));
    ASSERT_TRUE(WaitRow(4, "usb_dir_after_notice"));
}

TEST_F(UsbMedia, AThousandAndFiveFilesListAThousandOnAHundredPages) {
    Start();
    Files("/mnt/net2/d/%04d.mp3", 1005, "");
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_many_menu"));
    Press('4');
    ASSERT_TRUE(WaitRow(0, "usb_many_first"));
    EXPECT_NE(box_->out().find("***** Too much files ******"), std::string::npos);
    EXPECT_NE(box_->out().find("g_USB_file_count = 1000"), std::string::npos);
    Key(kUp);  // to the last page: full (100 pages of 10), so row 9
    ASSERT_TRUE(WaitRow(9, "usb_many_last"));
}

// A pulled stick: the next key ends the mode and the player leaves the file.
TEST_F(UsbMedia, APulledStickEndsTheMode) {
    Start();
    Put("a.mpg", std::string(KX20_TV_FIXTURES_DIR) + "/song120s.mpg");
    Put("b.mpg", Fixture("mpeg2.mpg"));
    Key(kUsbKey);
    ASSERT_TRUE(MenuShown("usb_pull_menu"));
    Press('1');
    ASSERT_TRUE(WaitPlaying("/mnt/net2/a.mpg"));
    Stick(false);
    Key(kDown);
    ASSERT_TRUE(TvClear("usb_pulled"));
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing("/mnt/net2/a.mpg") && !Playing("/mnt/net2/b.mpg"); }));
}

}  // namespace
