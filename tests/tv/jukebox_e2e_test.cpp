// The box program as a jukebox from the remote, with mcu-sim on its serial
// ports and IR codes through the control port: orders, the ordered-list page,
// the banners and notices in three languages, and the bytes to the sound box
// and the microcontroller.
#include <stdlib.h>

#include <string>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

class Jukebox : public tvtest::BoxRig {
  protected:
    // A box root: the language byte, the 24-entry list or not, three songs with media.
    void Start(char language, bool list24) {
        std::string desc = "sn 123456789\nbasicsetting 6=" + std::string(list24 ? "'1'" : "'2'") + "\n";
        desc += std::string("setup 0='") + language + "'\n";
        desc += "song 12345|Moon River|Andy\nsong 12345678|Yesterday|Beatles\nsong 23456|Summer|Kim\n";
        // The idle clip too, so that the first order cuts a playing filler.
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg",
                        "/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net1/song/2/34/23456.mpg"});
    }
};

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FE00, kPanel = 0x50000000,
                   kYellow = 0xFFFFFF00;

class JukeboxLanguage : public Jukebox, public ::testing::WithParamInterface<char> {};

TEST_P(JukeboxLanguage, OrdersTheListPageAndTheBanners) {
    const char lang = GetParam();
    const std::string tag = lang == '0' ? "zh" : lang == '2' ? "en" : "de";
    Start(lang, false);

    // The entry field while typing.
    Keys("123");
    auto pic = Shot(tag + "_entry");
    EXPECT_GT(Count(pic, 430, 250, 192, 48, kBlue), 192 * 48 / 2) << "entry field";
    EXPECT_GT(Count(pic, 430, 200, 192, 48, kBlue), 30) << "the Input label";
    Keys("45");
    Key(10);
    pic = Shot(tag + "_order");
    EXPECT_GT(Count(pic, 60, 30, 560, 35, kBlue), 560 * 35 / 2) << "the order line";
    EXPECT_EQ(Count(pic, 430, 250, 192, 48, kBlue), 0) << "the entry panel cleared";
    // The idle clip is cut and the one entry plays: a second playback started.
    EXPECT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("media count Playback start").c_str() + 3) >= 2; }))
        << box_->Control("media count Playback start");

    // Four digits order nothing; 8 digits and priority put a song next.
    Keys("1234");
    Key(10);
    Keys("23456");
    Key(73);
    pic = Shot(tag + "_next");
    EXPECT_GT(Count(pic, 60, 30, 560, 35, kBlue), 560 * 35 / 2) << "the play-next line";

    // The ordered-list page: the playing row and the song put next, nothing more.
    Key(1);
    pic = Shot(tag + "_list");
    EXPECT_GT(Count(pic, 65, 35, 90, 5, kPanel), 400) << "the panel";
    EXPECT_GT(Count(pic, 160, 40, 150, 32, kRed), 20) << "the title";
    EXPECT_GT(Count(pic, 345, 43, 48, 32, kBlue), 20) << "the page number";
    EXPECT_GT(Count(pic, 83, 75, 300, 32, kBlue), 50) << "row 1";
    EXPECT_GT(Count(pic, 83, 110, 300, 32, kBlue), 50) << "row 2";
    EXPECT_EQ(Count(pic, 83, 145, 300, 32, kBlue), 0) << "no row 3: 1234 ordered nothing";
    Key('2');
    pic = Shot(tag + "_list_selected");
    EXPECT_GT(Count(pic, 83, 110, 300, 32, kYellow), 50) << "the selected row";
    Key(12);

    // A number not in the catalogue.
    Keys("99998");
    Key(10);
    pic = Shot(tag + "_not_found");
    EXPECT_GT(Count(pic, 60, 30, 560, 35, kBlue), 560 * 35 / 2);

    // Mute banner, volume read-out, light-mode and microphone notices.
    Key(4);
    pic = Shot(tag + "_mute");
    EXPECT_GT(Count(pic, 100, 250, 60, 48, kBlue), 60 * 48 / 3) << "the mute banner";
    Key(4);
    Key(74);
    pic = Shot(tag + "_volume");
    EXPECT_GT(Count(pic, 550, 300, 130, 40, kPanel), 1000) << "the volume panel";
    EXPECT_GT(Count(pic, 630, 300, 48, 32, kGreen), 20) << "the volume digits";
    Key(114);
    pic = Shot(tag + "_light");
    EXPECT_GT(Count(pic, 470, 110, 154, 38, kGreen), 154 * 38 / 2);
    Key(120);
    pic = Shot(tag + "_mic");
    EXPECT_GT(Count(pic, 470, 110, 138, 38, kYellow), 138 * 38 / 2) << "step 3 of 0..8";
    Key(39);

    // The sound box and the microcontroller got their bytes.
    EXPECT_TRUE(sim_->WaitLog("ttyS1 <- 0xD5")) << sim_->Log();
    std::string log = sim_->Log();
    size_t at = log.find("ttyS1 <- 0xD8");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("ttyS1 <- 0x01", at), std::string::npos) << "light mode 2";
    at = log.find("ttyS2 <- 0xAE");
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_NE(log.find("ttyS2 <- 0xE5", at), std::string::npos) << "232 - 3";
    at = log.find("ttyS1 <- 0xD5");
    EXPECT_NE(log.find("ttyS1 <- 0x01", at), std::string::npos) << "service done";
}

INSTANTIATE_TEST_SUITE_P(Languages, JukeboxLanguage, ::testing::Values('0', '2', '3'),
                         [](const auto& info) { return std::string(1, info.param); });


}  // namespace
