// The setup menu on the real box program, driven by IR codes and looked at
// through TV and second-display shots: the password prompt's keys, the main
// menu mirrored on the second display, every page of the menu in Chinese,
// English and German, the values Left and Right change, and what leaving saves.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

using tvtest::Ir;

constexpr uint32_t kPanel = 0xFF0080C0, kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF,
                   kGrey = 0xFF7F7F7F, kYellow = 0xFFFFFF00;
constexpr char kPasswordFile[] = "/mnt/vod_tarn/password123456789.dat";

class SetupMenuBox : public tvtest::BoxRig {
  protected:
    void Start(char language, const std::string& basic = "") {
        std::string desc = "sn 123456789\nbasicsetting 6='2' 9='1'" + basic + "\n";
        desc += std::string("setup 0='") + language + "'\n";
        desc += "song 12345|Moon River|Andy\nsong 23456|Summer|Kim\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg", "/mnt/net1/song/2/34/23456.mpg"},
                 "", {}, [this] {
                     root_.write(kPasswordFile, "246810");
                     root_.write("/mnt/vod_tarn/volume123456789.txt", "100");
                 });
    }
    long Media(const char* op) {
        return atol(box_->Control(std::string("media count Playback ") + op).c_str() + 3);
    }
    // The prompt, then the right password: the main menu.
    void Open() {
        Key(75);
        Keys("246810");
        Key(10);
    }
    // Count over a second-display shot (1280 wide).
    static int VgaCount(const std::vector<uint32_t>& pic, int x, int y, int w, int h, uint32_t colour) {
        int n = 0;
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) n += tvtest::NearColour(pic[size_t(yy) * 1280 + xx], colour);
        return n;
    }
    // Focus colours on a 48-px row at x 120 / 140 (blue ink).
    static int RowInk(const std::vector<uint32_t>& pic, int x, int row, uint32_t colour) {
        return Count(pic, x, 140 + 55 * (row - 1), 300, 48, colour);
    }
};

// ---- The prompt ----------------------------------------------------------------

TEST_F(SetupMenuBox, PromptDigitsErrorAndTheRightPassword) {
    Start('2');
    const long pauses = Media("pause");
    Key(75);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Media("pause") > pauses; })) << "the song is paused";
    auto pic = Shot("setup_prompt_en");
    EXPECT_EQ(Count(pic, 92, 135, 536, 30, kPanel), 536 * 30) << "the prompt panel";

    // Six wrong digits and Enter: "Error" shows, then it and the asterisks go.
    Keys("135790");
    pic = Shot("setup_prompt_six");
    const int six = Count(pic, 262, 215, 144, 48, kWhite);
    EXPECT_GT(six, 100) << "six asterisks";
    ASSERT_EQ("ok", box_->Control(Ir(10)));
    bool seen = boxtest::WaitFor([&] {
        auto p = TakeShot("shot tv", "setup_prompt_error_en", 720, 480);
        return Count(p, 312, 270, 96, 32, kRed) > 30;
    }, 5000);
    EXPECT_TRUE(seen) << "the error text in red";
    WaitTurns(3);
    pic = Shot("setup_prompt_cleared");
    EXPECT_EQ(Count(pic, 312, 270, 96, 32, kRed), 0) << "the error text cleared";
    EXPECT_EQ(Count(pic, 262, 221, 144, 37, kPanel), 144 * 37) << "the asterisks cleared";

    // Five digits and Enter do nothing; a seventh digit is not taken.
    Keys("24681");
    pic = Shot("setup_prompt_five");
    const int five = Count(pic, 262, 215, 144, 48, kWhite);
    EXPECT_GT(five, 50);
    EXPECT_LT(five, six);
    Key(10);
    pic = Shot("setup_prompt_five_enter");
    EXPECT_EQ(Count(pic, 262, 215, 144, 48, kWhite), five) << "Enter with five digits changes nothing";
    Keys("0");
    Keys("9");
    pic = Shot("setup_prompt_seven");
    EXPECT_EQ(Count(pic, 262, 215, 144, 48, kWhite), six) << "the seventh digit is not drawn";
    Key(10);  // 246810 was typed before the 9

    pic = Shot("setup_main_en");
    EXPECT_GT(RowInk(pic, 140, 1, kBlue), 200) << "item 1 focused";
    EXPECT_GT(RowInk(pic, 140, 4, kWhite), 200) << "item 4 normal";
    EXPECT_EQ(RowInk(pic, 140, 4, kBlue), 0);
    // The second display shows the TV picture scaled to 1280 x 720.
    auto vga = VgaShot("setup_main_vga_en");
    // TV (80, 75) 560 x 340 is (142, 112) 996 x 510 there.
    EXPECT_GT(VgaCount(vga, 150, 540, 980, 70, kPanel), 980 * 70 * 9 / 10) << "the panel's foot, scaled";
    EXPECT_EQ(VgaCount(vga, 150, 630, 980, 60, kPanel), 0) << "below the panel: the black of the page";
    EXPECT_GT(VgaCount(vga, 250, 225, 600, 60, kBlue), 1000) << "the focused item, scaled";
}

TEST_F(SetupMenuBox, ReturnAtThePromptResumesTheSong) {
    Start('0');
    const long pauses = Media("pause");
    Key(75);
    // Return only once the prompt's pause has reached the song: a Return before
    // it finds the song still playing and has nothing to resume.
    ASSERT_TRUE(boxtest::WaitFor([&] { return Media("pause") > pauses; })) << "the prompt paused the song";
    const long plays = Media("play");
    Key(12);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Media("play") > plays; })) << "the pause ended";
    auto pic = Shot("setup_prompt_closed");
    EXPECT_EQ(Count(pic, 92, 135, 536, 30, kPanel), 0) << "the prompt is gone";
}

// ---- Every page in three languages --------------------------------------------

class SetupMenuPages : public SetupMenuBox, public ::testing::WithParamInterface<char> {};

TEST_P(SetupMenuPages, EveryPageShotAndTheValuesTheKeysChange) {
    const char lang = GetParam();
    const std::string tag = lang == '0' ? "zh" : lang == '2' ? "en" : "de";
    Start(lang, " 22=0 24=0");
    Open();
    auto pic = Shot("setup_main_" + tag);
    EXPECT_GT(Count(pic, 80, 75, 560, 340, kPanel), 100000) << "the panel";
    EXPECT_GT(Count(pic, 140, 85, 440, 48, kRed), 50) << "the title";

    // Page 1: the password page with the old-password row focused.
    Key(10);
    pic = Shot("setup_password_" + tag);
    // German places the slots after the measured label.
    EXPECT_GT(Count(pic, 80, 187, 560, 3, kYellow), 6 * 16 * 3 * 3 / 4) << "the underlines";
    EXPECT_GT(Count(pic, 100, 155, 200, 32, kBlue), 20) << "the old-password row focused";
    Key(12);

    // Page 4: the five sub-pages by the page key.
    Key(69);
    Key(69);
    Key(69);
    Key(10);
    for (int p = 1; p <= 5; ++p) {
        pic = Shot("setup_basic" + std::to_string(p) + "_" + tag);
        EXPECT_GT(Count(pic, 580, 95, 60, 32, kBlue), 20) << "the page number " << p;
        const int ink = Count(pic, 120, 140, 300, 48, kWhite) + Count(pic, 120, 140, 300, 48, kBlue) +
                        Count(pic, 120, 140, 300, 48, kGrey);
        EXPECT_GT(ink, 100) << "row 1 of " << p;
        if (p == 2) {
            EXPECT_GT(Count(pic, 120, 195, 300, 160, kGrey), 200) << "rows 2-4 grey";
        }
        Key(8);
    }
    // Back on sub-page 1 at row 1: the format row of sub-page 4 from Auto.
    Key(26);
    Key(26);  // sub-page 4, last row
    pic = Shot("setup_basic4_format_" + tag);
    EXPECT_GT(Count(pic, 80, 415, 560, 48, kBlue), 560 * 48 / 2) << "the restart hint";
    EXPECT_GT(Count(pic, 80, 415, 560, 48, kYellow), 20);
    Key(7);
    pic = Shot("setup_basic4_720p_" + tag);

    // The score page and back.
    Key(72);
    Key(10);
    pic = Shot("setup_score_" + tag);
    EXPECT_GT(Count(pic, 120, 140, 200, 48, kBlue), 50) << "the on/off row focused";
    Key(12);
    // The machine information page (row 2) and back.
    Key(69);
    Key(10);
    pic = Shot("setup_machine_" + tag);
    EXPECT_GT(Count(pic, 280, 145, 200, 32, kWhite), 20) << "the song total";
    Key(12);
    pic = Shot("setup_basic4_back_" + tag);
    EXPECT_GT(Count(pic, 120, 140, 300, 48, kBlue), 100) << "row 1 focused again";

    // The volume: 100 + 5 wraps to 0, then 5.
    Key(7);
    Key(7);
    Key(12);  // Save_BasicSetting, main menu
    Key(12);  // leave
    EXPECT_TRUE(boxtest::WaitFor([&] { return root_.read("/mnt/vod_tarn/volume123456789.txt") == "005"; }))
        << root_.read("/mnt/vod_tarn/volume123456789.txt");
    const std::string basic = root_.read("/mnt/vod_tarn/basicsetting123456789.dat");
    ASSERT_EQ(basic.size(), 25u);
    EXPECT_EQ(uint8_t(basic[22]), 4) << "Auto, Right: HDMI(720p)";
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupMenuPages, ::testing::Values('0', '2', '3'));

// ---- The touch line's speed and the prompt after a password change ------------

TEST_F(SetupMenuBox, OtherDeviceSetsTheTouchLineSpeed) {
    Start('2', " 9='1'");
    Open();
    Key(69);
    Key(69);
    Key(69);
    Key(10);
    Key(8);
    Key(8);  // sub-page 3, row 3: Other Dev
    auto speed = [&] {
        int fd = open(root_.path("/dev/ttyS2").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) return speed_t(0);
        struct termios t;
        speed_t s = tcgetattr(fd, &t) == 0 ? cfgetispeed(&t) : speed_t(0);
        close(fd);
        return s;
    };
    Key(7);  // '1' -> '2': 9600
    EXPECT_TRUE(boxtest::WaitFor([&] { return speed() == B9600; }));
    auto pic = Shot("setup_basic3_9600");
    Key(7);  // '2' -> '0': OFF, 19200
    EXPECT_TRUE(boxtest::WaitFor([&] { return speed() == B19200; }));
    pic = Shot("setup_basic3_off");
    EXPECT_GT(Count(pic, 410, 250, 120, 48, kWhite), 50) << "OFF in 48-px text";
}

TEST_F(SetupMenuBox, ChangedPasswordIsTheOnlyOneThePromptTakes) {
    Start('2');
    Open();
    Key(10);
    Keys("246810");
    Key(10);
    Keys("112233");
    Key(10);
    Keys("112233");
    Key(10);
    Key(7);
    Key(10);  // Ok
    EXPECT_EQ(root_.read(kPasswordFile), "112233");
    struct stat st;
    ASSERT_EQ(0, stat(root_.path(kPasswordFile).c_str(), &st));
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    Key(12);  // leave
    Key(75);
    Keys("246810");
    Key(10);
    auto pic = Shot("setup_prompt_old_refused");
    EXPECT_EQ(Count(pic, 140, 140, 300, 48, kBlue), 0) << "the old password opens nothing";
    Keys("112233");
    Key(10);
    pic = Shot("setup_main_new_password");
    EXPECT_GT(Count(pic, 140, 140, 300, 48, kBlue), 200) << "the new password opens the menu";
}

}  // namespace

namespace {

// ---- The touch interface after a language change --------------------------------

class SetupMenuTouch : public SetupMenuBox {
  protected:
    void Start() {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::string desc = "sn 123456789\nbasicsetting 6='2'\nsetup 0='2' 7=2\nsong 12345|Moon River|Andy\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"},
                 "logo pointers backgrounds screens", {},
                 [this] { root_.write(kPasswordFile, "246810"); });
    }
    // Rebuilds of the touch interface so far (each runs both halves of its set-up).
    size_t Rebuilds() {
        const std::string out = box_->out();
        size_t n = 0;
        for (size_t at = out.find("switch to 3th vga"); at != std::string::npos; at = out.find("switch to 3th vga", at + 1))
            ++n;
        return n;
    }
    void ToLanguageRow() {
        Open();
        Key(69);
        Key(69);
        Key(69);
        Key(10);
    }
};

TEST_F(SetupMenuTouch, RebuiltOnceAfterALanguageChangeAndNotAfterChangingBack) {
    Start();
    ASSERT_TRUE(boxtest::WaitFor([&] { return Rebuilds() >= 1; }, 30000)) << box_->out();
    WaitTurns(10);
    const size_t at_start = Rebuilds();

    ToLanguageRow();
    Key(7);  // English -> Chinese
    auto pic = Shot("setup_basic1_switched_zh");
    Key(12);
    Key(12);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Rebuilds() == at_start + 2; })) << "freed and loaded once";
    WaitTurns(10);
    EXPECT_EQ(Rebuilds(), at_start + 2);

    ToLanguageRow();
    Key(7);  // Chinese -> traditional
    Key(7);  // -> English
    Key(7);  // -> Chinese again
    Key(12);
    Key(12);
    WaitTurns(10);
    EXPECT_EQ(Rebuilds(), at_start + 2) << "back to the language it had: nothing rebuilt";
}

}  // namespace
