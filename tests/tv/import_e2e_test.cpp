// The USB song import on the real box program: a stick mounted by the disk
// simulation, opened from item 5 of the setup menu's add/delete page, its
// folders walked, two songs selected and copied by the fast and the detail
// record pages; the files and list lines checked and the pages looked at.
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

namespace fs = std::filesystem;

using tvtest::PageFoot;

const uint32_t kReviewFoot = PageFoot(30, 60, 140), kChoiceFoot = PageFoot(40, 110, 120),
               kDetailFoot = PageFoot(50, 90, 60), kListFoot = PageFoot(60, 60, 130),
               kFastStatusFoot = PageFoot(130, 80, 30);
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

class ImportBox : public tvtest::BoxRig {
  protected:
    std::string a_, b_;

    // tail: the bytes the second song has beyond the first.
    void Start(int tail = 4099) {
        const std::string desc =
            "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='0'\n"
            "song 12345|Moon River|Andy\nsong 00500000|Taken|Kim\n";
        StartBox(desc,
                 {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg", "/dev/sdb1.d/songs/a.mpg",
                  "/dev/sdb1.d/songs/b.MPG"},
                 "record", {}, [this, tail] {
                     root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
                     WriteStickDisk();
                     // The second song differs from the first by a tail.
                     std::string b = root_.read("/dev/sdb1.d/songs/b.MPG");
                     for (int i = 0; i < tail; ++i) b += char(i * 7);
                     root_.write("/dev/sdb1.d/songs/b.MPG", b);
                     root_.write("/dev/sdb1.d/songs/notes.txt", "not a song");
                     // An older file of the first free number, replaced by the import.
                     root_.write("/mnt/net1/song/00/50/00/00500001.avi", "older");
                 });
        a_ = root_.read("/dev/sdb1.d/songs/a.mpg");
        b_ = root_.read("/dev/sdb1.d/songs/b.MPG");
        ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/net2/songs/a.mpg"); }, 20000))
            << "the stick mounted";
        Key(75);
        Keys("246810");
        Key(10);
        Key(69);
        Key(10);  // item 2: the add/delete page
        for (int i = 0; i < 4; ++i) Key(69);
    }
    int Foot(const std::vector<uint32_t>& pic, uint32_t colour) { return Count(pic, 20, 455, 680, 10, colour); }
    // Walks into the stick's song folder and selects both songs.
    void SelectBoth() {
        Key(10);  // item 5: the selection page with the stick
        auto pic = ShotWhen("import_sticks", [&](const auto& p) { return Foot(p, kReviewFoot) > 5000; });
        EXPECT_GT(Foot(pic, kReviewFoot), 5000) << "review.pd";
        EXPECT_GT(Count(pic, 60, 118, 300, 36, kBlue), 50) << "the cursor row: the stick";
        Key(10);  // into the stick: its folder
        Key(10);  // into the folder: two songs, the text file not listed
        Key(12);  // back up, the cursor on the folder
        Key(10);  // and in again
        pic = ShotWhen("import_selection", [&](const auto& p) {
            return Count(p, 60, 118 + 45, 300, 36, kWhite) > 50 && Count(p, 60, 118 + 90, 300, 36, kWhite) < 10;
        });
        EXPECT_GT(Count(pic, 60, 118, 300, 36, kBlue), 50) << "the first song under the cursor";
        EXPECT_GT(Count(pic, 60, 163, 300, 36, kWhite), 50) << "the second song";
        EXPECT_LT(Count(pic, 60, 208, 300, 36, kWhite), 10) << "no third row: the text file is not listed";
        Key(10);
        Key(69);
        Key(10);
        Key(13);  // the choice page
        pic = ShotWhen("import_choice", [&](const auto& p) { return Foot(p, kChoiceFoot) > 5000; });
        EXPECT_GT(Foot(pic, kChoiceFoot), 5000) << "record_select.pd";
    }
    void ExpectImported(const std::string& list0, const std::string& new0) {
        const std::string d = "/mnt/net1/song/00/50/00/";
        ASSERT_TRUE(boxtest::WaitFor([&] { return root_.exists(d + "00500002.mpg"); }, 20000));
        // Both songs byte-identical at their numbers (list order decides which gets which).
        std::set<std::string> got = {root_.read(d + "00500001.mpg"), root_.read(d + "00500002.mpg")};
        EXPECT_EQ(got, (std::set<std::string>{a_, b_}));
        EXPECT_FALSE(root_.exists(d + "00500001.avi")) << "the older file replaced";
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(root_.path(d))) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"00500001.mpg", "00500002.mpg"}));
        const std::string list = root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
        ASSERT_EQ(list.size(), list0.size() + 2 * 173);
        EXPECT_EQ(list.substr(0, list0.size()), list0);
        EXPECT_EQ(list.substr(list0.size(), 8), "00500001");
        EXPECT_EQ(list.substr(list0.size() + 173, 8), "00500002");
        EXPECT_EQ(list.substr(list0.size() + 171, 2), "\r\n");
        const std::string added = root_.read("/mnt/vod_tarn/NewAddSong_8.txt");
        ASSERT_EQ(added.size(), new0.size() + 2 * 68);
        EXPECT_EQ(added.substr(0, new0.size()), new0);
        EXPECT_EQ(added.substr(new0.size(), 8), "00500001");
    }
    std::string ReadOr(const std::string& p) { return root_.exists(p) ? root_.read(p) : std::string(); }
};

TEST_F(ImportBox, FastRecordCopiesTheSelectedSongs) {
    Start();
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    SelectBoth();
    Key('1');  // fast record
    Key(13);   // copy
    auto pic = ShotWhen("import_summary_fast", [&](const auto& p) { return Foot(p, kListFoot) > 5000; });
    EXPECT_GT(Foot(pic, kListFoot), 5000) << "record_list.pd";
    EXPECT_GT(Count(pic, 75, 176, 240, 36, kWhite), 50) << "the first song's row";
    EXPECT_GT(Count(pic, 75, 213, 240, 36, kWhite), 50) << "the second song's row";
    EXPECT_LT(Count(pic, 75, 250, 240, 36, kWhite), 10) << "no third row";
    ExpectImported(list0, new0);
    Key(12);  // leaves: the catalogue is read again
    pic = ShotWhen("import_left", [&](const auto& p) { return Foot(p, kListFoot) < 100; });
    EXPECT_LT(Foot(pic, kListFoot), 100) << "the add/delete page again";
}

TEST_F(ImportBox, DetailRecordPageAndItsCopy) {
    Start();
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    SelectBoth();
    Key('2');  // detail record
    auto pic = ShotWhen("import_detail", [&](const auto& p) { return Foot(p, kDetailFoot) > 5000; });
    EXPECT_GT(Foot(pic, kDetailFoot), 5000) << "detail_input.pd";
    EXPECT_GT(Count(pic, 195, 115, 130, 36, 0xFFFFFF00), 30) << "the number field focused, in yellow";
    Key(13);  // every song named by its number and copied
    pic = ShotWhen("import_summary_detail", [&](const auto& p) { return Foot(p, kListFoot) > 5000; });
    EXPECT_GT(Count(pic, 325, 176, 300, 36, kWhite), 50) << "the name column: the number";
    ExpectImported(list0, new0);
    const std::string list = root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
    EXPECT_EQ(list.substr(list0.size() + 10, 8), "00500001") << "the number as the name";
}

TEST_F(ImportBox, FailingWritesLoseNoSongAndNoListLine) {
    Start();
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    SelectBoth();
    ASSERT_EQ(box_->Control("fault write /mnt/net1/song 5 1"), "ok");  // each song fails after its first block
    Key('1');
    Key(13);
    auto pic = ShotWhen("import_summary_failed", [&](const auto& p) { return Foot(p, kListFoot) > 5000; });
    EXPECT_GT(Foot(pic, kListFoot), 5000) << "the summary";
    EXPECT_LT(Count(pic, 75, 176, 240, 36, kWhite), 10) << "no song listed";
    ASSERT_EQ(box_->Control("fault clear"), "ok");
    EXPECT_EQ(ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt"), list0);
    EXPECT_EQ(ReadOr("/mnt/vod_tarn/NewAddSong_8.txt"), new0);
    EXPECT_EQ(root_.read("/mnt/net1/song/00/50/00/00500001.avi"), "older");
    std::vector<std::string> names;
    for (auto& e : fs::directory_iterator(root_.path("/mnt/net1/song/00/50/00"))) names.push_back(e.path().filename());
    EXPECT_EQ(names, (std::vector<std::string>{"00500001.avi"})) << "no partial file left";
}

TEST_F(ImportBox, ProgressPageHeldInTheMiddleOfACopy) {
    // b.MPG takes some 200 blocks of 128 KB; the box stops at its 100th.
    Start(25 << 20);
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    // A known free space: four digits in the field of eight.
    ASSERT_EQ(box_->Control("space /mnt/net1 5000 10000"), "ok");
    SelectBoth();
    ASSERT_EQ(box_->Control("hold 100 copy block"), "ok");
    Key('1');
    // The copy runs inside this key's turn: no further turn to wait for.
    ASSERT_EQ(box_->Control(tvtest::Ir(13)), "ok");
    const std::string held = WaitHeld();
    ASSERT_EQ(held.rfind("held", 0), 0u) << held;
    const std::vector<uint32_t> pic = TakeShot("shot tv", "import_progress", 720, 480);
    ASSERT_EQ(box_->Control("hold release"), "ok");
    ASSERT_EQ(pic.size(), size_t(720 * 480));
    EXPECT_GT(Foot(pic, kFastStatusFoot), 5000) << "fast_status.pd";
    EXPECT_GT(Count(pic, 188, 55, 200, 32, kWhite), 30) << "the kind of record";
    EXPECT_GT(Count(pic, 426, 122, 40, 32, kRed), 20) << "the song counter";
    EXPECT_GT(Count(pic, 536, 122, 40, 32, kRed), 20) << "the count of songs";
    EXPECT_GT(Count(pic, 204, 184, 140, 32, kWhite), 80) << "the song's number";
    EXPECT_EQ(Count(pic, 287, 363, 4 * 16, 32, kWhite), 0) << "the free space's leading blanks";
    EXPECT_GT(Count(pic, 287 + 4 * 16, 363, 4 * 16, 32, kWhite), 40) << "the free space's four digits";
    // The bar has grown to 100 of its blocks, the rest of its 404 pixels still empty.
    const int blocks = int(b_.size() / (128 * 1024));
    const int bar = 404 * 100 / blocks;
    EXPECT_EQ(Count(pic, 170, 239, bar - 2, 12, kRed), (bar - 2) * 12) << held;
    EXPECT_EQ(Count(pic, 170 + bar + 2, 239, 404 - bar - 2, 12, kRed), 0) << held;
    // The speed line of every 100th block: white text on its blue band.
    EXPECT_GT(Count(pic, 60, 282, 620, 32, kBlue), 5000) << "the speed line's band";
    EXPECT_GT(Count(pic, 70, 282, 600, 32, kWhite), 100) << "the speed line's text";
    // No turn of the main loop marks the end of this copy: the summary is taken
    // once its rows are drawn over its picture.
    auto done = ShotWhen("import_summary_held", [&](const auto& p) {
        return Foot(p, kListFoot) > 5000 && Count(p, 75, 213, 240, 36, kWhite) > 50;
    });
    EXPECT_GT(Count(done, 75, 213, 240, 36, kWhite), 50) << "the second song recorded after the hold";
    ExpectImported(list0, new0);
    // The counter and the total ("02") look alike only while the second song copies.
    const bool long_song_first = root_.read("/mnt/net1/song/00/50/00/00500001.mpg") == b_;
    bool alike = true;
    for (int y = 122; y < 154; ++y)
        for (int x = 0; x < 40; ++x) alike = alike && pic[size_t(y) * 720 + 426 + x] == pic[size_t(y) * 720 + 536 + x];
    EXPECT_EQ(alike, !long_song_first) << "the counter of the song held";
}

}  // namespace
