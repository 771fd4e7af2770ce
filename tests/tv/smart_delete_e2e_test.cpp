// Smart delete on the real box program: the setup menu's add/delete page,
// the smart-delete page, one singer's songs picked on the TV song pages, the
// function menu, the deletion, the export to a stick and the return that
// records the history; the disks' files and lists checked and the pages looked at.
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "core/kx20.h"

namespace {

constexpr uint32_t kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kBlack = 0xFF000000;

class SmartDeleteBox : public tvtest::BoxRig {
  protected:
    // A key for a modal loop: sent, and taken by the box.
    void Press(int key) {
        const long n = atol(box_->Control("keys").c_str());
        ASSERT_EQ("ok", box_->Control(tvtest::Ir(key)));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    }
};

TEST_F(SmartDeleteBox, PickDeleteExportAndRecord) {
    // Andy's three songs sort after the two others (word count), so none of
    // them is one of the first two catalogue records.
    const std::string desc =
        "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='0'\n"
        "song 11111|A|BEA|words=1 flag=0x30\nsong 11112|B|BEA|words=1 flag=0x30\n"
        "song 12345|Moon River|ANDY|words=5 flag=0x30\nsong 23456|Blue Moon|ANDY|words=5 flag=0x30\n"
        "song 12345678|Yesterday|ANDY|words=5 flag=0x30\nsinger 7001|ANDY\nsinger 7002|BEA\n";
    StartBox(desc,
             {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg", "/mnt/net1/song/2/34/23456.MP4",
              "/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net1/song/1/11/11111.mpg"},
             "", {}, [this] {
                 root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
                 // The stick, without a song list.
                 WriteStick();
                 root_.write("/dev/sdb1.d/notes.txt", "a stick");
             });
    ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/net2/notes.txt"); }, 20000)) << "the stick";
    const std::string list5 = root_.read("/mnt/net1/vod_tarn/song_kx20.txt");
    const std::string list8 = root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
    ASSERT_EQ(list5.size(), 4u * 65);
    ASSERT_EQ(list8.size(), 173u);

    Key(75);
    Keys("246810");
    Key(10);
    Key(69);
    Key(10);  // item 2: the add/delete page
    Key(69);  // the first item is grey without a drive: the cursor starts on item 2
    Key(10);  // item 3: smart delete
    // Its key-help bar is cleared black; the add/delete page's is blue.
    auto pic = ShotWhen("smart_delete_page", [&](const auto& p) { return Count(p, 80, 420, 560, 40, kBlack) > 20000; });
    EXPECT_GT(Count(pic, 80, 420, 560, 40, kBlack), 20000) << "the cleared help bar";
    EXPECT_GT(Count(pic, 232, 215, 150, 32, 0xFFFFFFFF), 50) << "the first choice";
    EXPECT_GT(Count(pic, 232, 375, 150, 32, 0xFFFFFFFF), 50) << "the fifth choice";

    Key('1');  // all songs: the TV main menu in the page
    Key('1');  // singer menu
    Key('8');  // every singer
    Key('1');  // the first singer with songs: Andy
    Key(KEY_PRIORITY);  // the whole page
    pic = ShotWhen("smart_delete_selected",
                   [&](const auto& p) { return Count(p, 197, 139, 280, 10, kRed) > 500; });
    for (int row = 0; row < 3; ++row)
        EXPECT_GT(Count(pic, 197, 139 + 35 * row, 280, 10, kRed), 500) << "the double line of row " << row + 1;
    EXPECT_GT(Count(pic, 80, 335, 560, 39, kRed), 10000) << "the count line";

    Key(KEY_NEXT_SONG);  // the function menu
    pic = ShotWhen("smart_delete_menu", [&](const auto& p) { return Count(p, 330, 83, 100, 32, kYellow) > 50; });
    EXPECT_GT(Count(pic, 330, 83, 100, 32, kYellow), 50) << "Select Item";
    EXPECT_GT(Count(pic, 80, 375, 560, 40, kYellow), 12000) << "the hint bar";

    Press('2');  // the deletion: its confirmation
    Press(13);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        return !root_.exists("/mnt/net1/song/1/23/12345.mpg") && !root_.exists("/mnt/net1/song/2/34/23456.MP4") &&
               !root_.exists("/mnt/net1/song/12/34/56/12345678.mpg");
    })) << "every file of the selection removed";
    EXPECT_TRUE(root_.exists("/mnt/net1/song/1/11/11111.mpg")) << "an unselected song stays";
    Press(12);  // back to the function menu, after the deletion

    Press('2');  // the export
    // The 8-digit list is written first; each list appears whole.
    ASSERT_TRUE(boxtest::WaitFor([&] { return root_.exists("/mnt/net2/del_song.txt"); })) << "exported";
    // The finished export box: the count of songs in blue, the warning not to
    // pull the stick in yellow, the finish line (longer than the one before it)
    // and "press [Back]" (starting left of the busy text) on the yellow bar.
    pic = ShotWhen("smart_delete_export", [&](const auto& p) {
        return Count(p, 512, 339, 36, 32, 0xFFFFFFFF) > 20 && Count(p, 248, 379, 14, 32, 0xFFFFFFFF) > 10;
    });
    EXPECT_GT(Count(pic, 512, 339, 36, 32, 0xFFFFFFFF), 20) << "the finish line";
    EXPECT_GT(Count(pic, 248, 379, 14, 32, 0xFFFFFFFF), 10) << "press [Back]";
    EXPECT_GT(Count(pic, 150, 175, 420, 5, kRed), 1500) << "the red line of the export box";
    EXPECT_GT(Count(pic, 432, 195, 40, 32, 0xFF0000FF), 10) << "the count";
    EXPECT_GT(Count(pic, 240, 235, 250, 32, kYellow), 50) << "do not remove the stick";
    EXPECT_EQ(root_.read("/mnt/net2/del_song.txt"), "23456\r\n12345\r\n");
    EXPECT_EQ(root_.read("/mnt/net2/del_song_8.txt"), "12345678\r\n");
    Press(12);  // leaves the finished export
    Press(12);  // leaves the function menu: the lists rewritten and the history written
    ASSERT_TRUE(boxtest::WaitFor([&] { return root_.exists("/mnt/net1/vod_tarn/del_historylist_8.txt"); }));
    // The history is written first, then each list is replaced whole.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        return root_.read("/mnt/net1/vod_tarn/song_kx20.txt").size() == 2 * 65 &&
               root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt").empty();
    }));
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/song_kx20.txt"), list5.substr(0, 2 * 65)) << "Bea's songs stay";
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt"), "");
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/del_historylist_8.txt"), list8);
    const std::string history5 = root_.read("/mnt/net1/vod_tarn/del_historylist.txt");
    EXPECT_EQ(history5.size(), 2u * 65);
    EXPECT_NE(history5.find(list5.substr(2 * 65, 65)), std::string::npos) << "12345 as it was listed";
    EXPECT_NE(history5.find(list5.substr(3 * 65, 65)), std::string::npos) << "23456 as it was listed";
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/del_song.txt")) << "no staging list left";
}

}  // namespace
