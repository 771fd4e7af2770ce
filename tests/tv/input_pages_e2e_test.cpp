// The input pages, favourites, letter grids and the setup password page of the
// box program from the remote, with mcu-sim, in Chinese, English and German:
// initials typed with multi-tap pauses order a song, a member logs in from a
// song list, collects, logs off and finds the favourites after a restart.
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "core/kx20.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kPanel = 0x50000000,
                   kGreen = 0xFF00FE00;

class InputPagesBox : public tvtest::BoxRig, public ::testing::WithParamInterface<char> {
  protected:
    void Start(char language) {
        std::string desc = "sn 123456789\nbasicsetting 6='2'\n";
        desc += std::string("setup 0='") + language + "'\n";
        desc += "song 12345678|Moon River|Beatles|lang=4 spell=MR\n"
                "song 23456789|Apple Tree|Beatles|lang=4 spell=AT\n"
                "song 34567890|Angel|Beatles|lang=4 spell=A\n"
                "song 45678901|\xb0\xa1Song|Kim|lang=6 spell=GS\n";
        // The disk's favourites folder.
        desc += "file /mnt/vod_tarn/collection/README|favourites\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg"});
    }
    std::string Tag() const {
        char lang = GetParam();
        return lang == '0' ? "zh" : lang == '2' ? "en" : "de";
    }
    // The multi-tap timer fixes the pending letter after 1.5 s.
    static void Pause() { usleep(1700 * 1000); }
};

TEST_P(InputPagesBox, SpellingFavouritesGridsAndPassword) {
    Start(GetParam());
    const std::string tag = "input_" + Tag();

    // Spelling page: "mr" with the timer's pauses, then the list and an order.
    Key(KEY_MAIN_MENU);
    Key('2');
    Key('1');
    auto pic = Shot(tag + "_spelling_page");
    EXPECT_GT(Count(pic, 169, 219, 210, 30, kYellow), 5000) << "the letter field";
    EXPECT_GT(Count(pic, 169, 250, 16, 4, kRed), 40) << "the cursor at the first cell";
    Key('6');
    Pause();
    Keys("777");
    Pause();
    pic = Shot(tag + "_spelling_typed");
    EXPECT_GT(Count(pic, 169, 219, 32, 32, kBlue), 20) << "two letters";
    EXPECT_GT(Count(pic, 201, 250, 16, 4, kRed), 40) << "the cursor after them";
    Key(KEY_ENTER);
    pic = Shot(tag + "_spelling_list");
    EXPECT_GT(Count(pic, 83, 75, 200, 32, kBlue), 50) << "Moon River listed";
    EXPECT_EQ(0, Count(pic, 83, 110, 200, 32, kBlue)) << "one song only";
    Key('1');
    pic = Shot(tag + "_spelling_ordered");
    EXPECT_GT(Count(pic, 83, 75, 200, 32, kYellow), 50) << "the ordered row";

    // Back to the spelling page, then the first-letter page and its list.
    Key(KEY_RETURN);
    Key(KEY_RETURN);
    Key('2');
    pic = Shot(tag + "_first_letter");
    EXPECT_GT(Count(pic, 100, 80, 300, 210, kBlue), 300) << "the nine letter groups";
    Key('1');  // ABC
    pic = Shot(tag + "_first_letter_list");
    EXPECT_GT(Count(pic, 83, 110, 200, 32, kBlue), 50) << "two A songs";
    Key(KEY_RETURN);
    Key(KEY_RETURN);
    Key(KEY_RETURN);

    // Stroke page from the main menu.
    Key('6');
    Keys("12");
    pic = Shot(tag + "_strokes");
    EXPECT_GT(Count(pic, 290, 80, 100, 175, kBlue), 200) << "the stroke legend";
    EXPECT_GT(Count(pic, 124, 264, 64, 32, kBlue), 20) << "two strokes";
    Key(KEY_RETURN);

    // English grid; Enter on A lists the A songs.
    Key('3');
    Key('4');
    pic = Shot(tag + "_letter_grid");
    EXPECT_GT(Count(pic, 128, 84, 20, 36, kYellow), 300) << "the cursor on A";
    Key(KEY_DOWN);
    pic = Shot(tag + "_letter_grid_down");
    EXPECT_GT(Count(pic, 128, 124, 20, 36, kYellow), 300) << "the cursor on G";
    Key(KEY_UP);
    Key(KEY_ENTER);
    pic = Shot(tag + "_letter_grid_list");
    EXPECT_GT(Count(pic, 83, 110, 200, 32, kBlue), 50) << "Apple Tree and Angel";

    // The collect toggle asks for a login: 1234 is refused, 12345 logs in and
    // the list comes back with collecting on.
    Key(KEY_RIGHT);
    pic = Shot(tag + "_login");
    EXPECT_GT(Count(pic, 169, 159, 210, 35, kYellow), 5000) << "the number field";
    Keys("1234");
    Key(KEY_RIGHT);
    Key(KEY_ENTER);  // the 2-second message holds the loop
    pic = Shot(tag + "_login_refused");
    EXPECT_GT(Count(pic, 160, 230, 96, 32, kYellow), 500) << "Enter still chosen";
    Key('5');
    Key(KEY_ENTER);
    pic = Shot(tag + "_collecting");
    EXPECT_GT(Count(pic, 70, 300, 60, 32, kYellow), 500) << "Col. active";
    Key('1');
    Key('2');
    pic = Shot(tag + "_collected");
    EXPECT_GT(Count(pic, 83, 75, 200, 70, kYellow), 80) << "collected rows";
    Key(KEY_RETURN);
    Key(KEY_RETURN);
    Key(KEY_RETURN);  // the main menu
    Key('7');
    pic = Shot(tag + "_favourites");
    EXPECT_GT(Count(pic, 83, 75, 200, 32, kBlue), 50);
    EXPECT_GT(Count(pic, 83, 110, 200, 32, kBlue), 50) << "two favourites";
    Key(KEY_RIGHT);
    Key(KEY_ENTER);  // Log Off
    Key(KEY_RETURN);

    // Korean grid.
    Key(KEY_MAIN_MENU);
    Key('3');
    Key('6');
    pic = Shot(tag + "_korean_grid");
    EXPECT_GT(Count(pic, 98, 114, 36, 36, kYellow), 600) << "the cursor on the first syllable";
    EXPECT_GT(Count(pic, 98, 160, 250, 130, kBlue), 200) << "the other syllables";
    Key(KEY_RETURN);
    Key(KEY_RETURN);

    // After a restart the member finds the favourites again.
    Restart();
    Key(KEY_MAIN_MENU);
    Key('7');
    Keys("12345");
    Key(KEY_RIGHT);
    Key(KEY_ENTER);
    pic = Shot(tag + "_favourites_restart");
    EXPECT_GT(Count(pic, 83, 75, 200, 32, kBlue), 50);
    EXPECT_GT(Count(pic, 83, 110, 200, 32, kBlue), 50) << "both favourites kept";
    Key(KEY_PRIORITY);
    Key('1');
    Key('2');
    pic = Shot(tag + "_favourites_ordered");
    EXPECT_GT(Count(pic, 83, 75, 200, 70, kGreen), 80) << "played next";
    Key(KEY_RETURN);
    Key(KEY_RETURN);

    // The setup password page.
    Key(KEY_SETUP_PASSWORD);
    pic = Shot(tag + "_password");
    EXPECT_GT(Count(pic, 92, 135, 536, 30, 0xFF0080C0), 536 * 30 - 10) << "the setup panel";
    EXPECT_GT(Count(pic, 252, 215, 170, 4, kRed), 300) << "the input frame";
    EXPECT_EQ(0, Count(pic, 0, 0, 90, 480, kPanel));
    (void)kPanel;
}

INSTANTIATE_TEST_SUITE_P(Languages, InputPagesBox, ::testing::Values('0', '2', '3'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
