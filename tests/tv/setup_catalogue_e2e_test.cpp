// The catalogue editors of the setup menu on the real box program, driven by
// IR codes and looked at through TV shots: the data maintenance page, the
// singer category menu and a category's list, a name typed by pinyin with
// its candidates, the save question, the volume page and the add/delete page,
// in Chinese and English.
#include <ctype.h>

#include <string>

#include <gtest/gtest.h>

#include "../messages/messages_test.h"
#include "box_rig.h"

namespace {

constexpr uint32_t kPanel = 0xFF0080C0, kBlue = 0xFF0000FF, kYellow = 0xFFFFFF00, kRed = 0xFFFF0000;
constexpr char kList[] = "/mnt/vod_tarn/singer_kx20.txt";

std::string Rec(const std::string& code, const std::string& name) {
    return code + (name + std::string(10, ' ')).substr(0, 10) + "A\r\n";
}

class SetupCatalogueBox : public tvtest::BoxRig, public ::testing::WithParamInterface<char> {
  protected:
    void Start(char language) {
        std::string desc = "sn 123456789\nbasicsetting 6='2' 9='1'\n";
        desc += std::string("setup 0='") + language + "'\n";
        desc += "song 12345|Moon River|Andy\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "", {}, [this] {
            root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
            std::string list;
            for (int i = 1; i <= 10; ++i) list += Rec("1" + std::string(i < 10 ? "00" : "0") + std::to_string(i), "Singer" + std::to_string(i));
            list += Rec("2001", "\xD5\xC5\xD1\xA7\xD3\xD1");
            root_.write(kList, list);
            root_.write("/mnt/vod_tarn/font/dic.txt", msgtest::Dictionary({{"zhang", "\xD5\xC5\xD5\xC6\xD5\xC7"}}));
        });
        Key(75);
        Keys("246810");
        Key(10);
    }
};

TEST_P(SetupCatalogueBox, MaintenancePagesSingerListsAndTheVolumePage) {
    const char lang = GetParam();
    const std::string tag = lang == '0' ? "zh" : "en";
    Start(lang);
    Key(69);
    Key(69);
    Key(10);  // Data Maintain
    auto pic = Shot("setup_data_maintain_" + tag);
    EXPECT_GT(Count(pic, 140, 140, 300, 48, kBlue), 100) << "item 1 focused";

    Key(69);
    Key(10);  // Maintain Singer: page 50
    pic = Shot("setup_singer_menu_" + tag);
    EXPECT_GT(Count(pic, 100, 145, 200, 48, kBlue), 100) << "category 1 focused";
    EXPECT_EQ(root_.read("/mnt/vod_tarn/singer_kx20_backup.txt"), root_.read(kList)) << "the backup taken";

    Key(10);  // the list of category 1: 10 singers, 2 pages
    pic = Shot("setup_singer_list_" + tag);
    EXPECT_GT(Count(pic, 100, 125, 200, 32, kBlue), 50) << "row 1 highlighted";
    EXPECT_GT(Count(pic, 440, 91, 60, 32, kBlue), 20) << "the page number";

    Key('3');  // add: the last page has a free row 3
    Keys("9999442664");  // z h a n g
    pic = Shot("setup_singer_pinyin_" + tag);
    EXPECT_GT(Count(pic, 190, 355, 210, 35, kYellow), 1000) << "the letter box";
    Key(10);
    pic = Shot("setup_singer_candidates_" + tag);
    EXPECT_GT(Count(pic, 230, 382, 120, 32, kBlue), 100) << "three candidates";
    Key('1');
    Key(10);  // confirmed
    Key(12);  // the save question
    pic = Shot("setup_singer_save_" + tag);
    EXPECT_GT(Count(pic, 80, 175, 560, 70, kRed), 10000) << "the question's red box";
    Key(10);  // saved
    const std::string saved = root_.read(kList);
    EXPECT_EQ(saved.size(), 12u * 17) << "one record more";
    EXPECT_EQ(saved.substr(10 * 17, 6), "1011\xD5\xC5");

    Key(12);  // page 3 again, item 2
    Key(72);
    Key(10);  // the volume page
    Keys("00012345");
    pic = Shot("setup_volume_" + tag);
    EXPECT_GT(Count(pic, 140, 195, 200, 48, kBlue), 100) << "the volume field focused";
    Key(12);
    Key(12);
    Key(12);  // the main menu
    Key(72);
    Key(10);  // Add/Del Song
    pic = Shot("setup_add_del_" + tag);
    EXPECT_GT(Count(pic, 80, 415, 560, 48, kBlue), 10000) << "the video hint line";
    EXPECT_GT(Count(pic, 150, 140, 300, 48, kPanel), 1000);
}

TEST_P(SetupCatalogueBox, SongInformationChangedIsInTheListsAfterNext) {
    const char lang = GetParam();
    const std::string tag = lang == '0' ? "zh" : "en";
    Start(lang);
    const std::string before = root_.read("/mnt/vod_tarn/song_kx20.txt");
    ASSERT_GE(before.size(), 65u) << "the 5-digit list";
    Key(69);
    Key(69);
    Key(10);  // Data Maintain
    Key(69);
    Key(69);
    Key(10);  // Maintain Song: page 51
    auto pic = Shot("setup_song_number_" + tag);
    EXPECT_GT(Count(pic, 315, 170, 200, 55, kYellow), 5000) << "the number box";
    Keys("00012345");
    pic = Shot("setup_song_info1_" + tag);
    EXPECT_GT(Count(pic, 165, 145, 100, 35, kYellow), 500) << "the audio mode focused";
    Key(8);  // sub-page 2, the language focused
    Key(7);
    pic = Shot("setup_song_info2_" + tag);
    Key(8);
    Key(69);
    Key(7);  // song type ' ' -> '1'
    pic = Shot("setup_song_info3_" + tag);
    Key(95);
    const bool saved = boxtest::WaitFor([&] { return root_.read("/mnt/vod_tarn/song_kx20.txt") != before; }, 5000);
    ASSERT_TRUE(saved) << "the list rewritten";
    const std::string after = root_.read("/mnt/vod_tarn/song_kx20.txt");
    ASSERT_EQ(after.size(), before.size());
    EXPECT_NE(after[6], before[6]) << "the language byte";
    EXPECT_NE(after[46], before[46]) << "the song type byte";
    for (size_t i = 0; i < after.size(); ++i) {
        // The record comes from the catalogue: texts upper-cased as loaded,
        // a word count of 10 (':') written as '9'.
        if (i == 6 || i == 46 || (i == 43 && before[i] == ':')) continue;
        EXPECT_EQ(toupper(after[i]), toupper(before[i])) << "byte " << i << " unchanged";
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, SetupCatalogueBox, ::testing::Values('0', '2'));

}  // namespace
