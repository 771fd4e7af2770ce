// The public-play and personal-message pages on the real box program, driven
// by IR codes and looked at through TV shots: a song typed into the list,
// a repeat refused with its notice, the saved 1002-byte file; a message line
// typed in digits, saved as five lines and shown again from the file.
#include <string>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00, kRed = 0xFFFF0000, kWhite = 0xFFFFFFFF;

class PublicMessagesBox : public tvtest::BoxRig {
  protected:
    void Start() {
        std::string desc = "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='2'\n";
        desc += "song 12345|Moon River|Andy\nsong 54321|Sun|Bee\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg", "/mnt/net1/song/5/43/54321.mpg"}, "", {},
                 [this] { root_.write("/mnt/vod_tarn/password123456789.dat", "246810"); });
        Key(75);
        Keys("246810");
        Key(10);
        Key(69);
        Key(69);
        Key(69);
        Key(10);  // basic settings, sub-page 1
    }
};

TEST_F(PublicMessagesBox, PublicPlayListTypedRefusedAndSaved) {
    Start();
    Key(69);
    Key(69);
    Key(10);  // public play
    auto pic = Shot("setup_public_play");
    EXPECT_GT(Count(pic, 110, 120, 100, 32, kBlue), 50) << "the switch item focused";
    EXPECT_GT(Count(pic, 460, 80, 80, 32, kBlue), 20) << "the list page";
    Key(69);  // public play is on from the seeded file
    Key(69);  // row 1
    Keys("00012345");
    Key(7);  // accompaniment
    Key(69);
    Keys("00012345");  // the same number: refused
    Keys("00054321");
    pic = Shot("setup_public_play_list");
    EXPECT_GT(Count(pic, 96, 240, 60, 32, kBlue), 20) << "row 2 focused";
    EXPECT_GT(Count(pic, 240, 205, 130, 32, kWhite), 50) << "row 1's number";
    EXPECT_GT(Count(pic, 240, 240, 130, 32, kWhite), 50) << "row 2's number";
    Key(12);
    const std::string file = root_.read("/mnt/vod_tarn/public123456789_8.dat");
    ASSERT_EQ(file.size(), 1002u);
    EXPECT_EQ(file[0], 1);
    EXPECT_EQ(file.substr(2, 10), std::string("00012345") + '\0' + '\1');
    EXPECT_EQ(file.substr(12, 10), std::string("00054321") + '\0' + '\0');
    EXPECT_EQ(file.substr(22, 10), std::string(10, '\0'));
}

TEST_F(PublicMessagesBox, MessageLinesTypedSavedAndShownAgain) {
    Start();
    Key(69);
    Key(69);
    Key(69);
    Key(10);  // personal messages
    auto pic = Shot("setup_messages");
    EXPECT_GT(Count(pic, 136, 125, 350, 35, kYellow), 5000) << "line 1's box";
    Key(93);
    Key(93);
    Key(93);  // digits
    Keys("2027");
    Key(12);
    EXPECT_EQ(root_.read("/mnt/vod_tarn/personalized123456789.txt"), "2027\n\n\n\n\n");
    Key(10);  // the page again (its item keeps the focus): the lines come from the reloaded marquee lines
    pic = Shot("setup_messages_again");
    EXPECT_GT(Count(pic, 136, 125, 70, 35, kWhite), 50) << "line 1's text";
}

}  // namespace
