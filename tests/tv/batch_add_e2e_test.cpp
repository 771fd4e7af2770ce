// The batch add on the real box program: item 2 of the setup menu's
// add/delete page, the stick's directory browser walked by keys, the list's
// songs copied onto the first disk; the question about a known number given up
// by Return; and the same batch from a list on a disc image. Files, lists and
// pages checked.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "disc_image.h"
#include "list_records.h"

namespace {

namespace fs = std::filesystem;

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kPanel = 0xFF0080C0;

using boxtest::Pattern;
using boxtest::Rec5;

class BatchAddBox : public tvtest::BoxRig {
  protected:
    const std::string a_ = Pattern(3 * 131072 + 500, 1), b_ = Pattern(2000, 2);

    // Starts the box with a stick (sdb1, /mnt/net2) holding `list` in dl/ and
    // the two songs' files, and opens the add/delete page.
    void Start(const std::string& list, const std::function<void()>& more = {}) {
        Boot([&] {
            WriteStick();
            root_.write("/dev/sdb1.d/dl/add_song.txt", list);
            root_.write("/dev/sdb1.d/dl/20001.MP4", a_);
            root_.write("/dev/sdb1.d/dl/20002.mpg", b_);
            root_.write("/dev/sdb1.d/other/notes.txt", "not a song");
            if (more) more();
        });
        ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/net2/dl/add_song.txt"); }, 20000))
            << "the stick mounted";
        OpenAddDelPage();  // on item 2 without a drive
    }
    // The box with its first disk, 4 GB free on it; disks() adds the other sources.
    void Boot(const std::function<void()>& disks) {
        const std::string desc =
            "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='0'\n"
            "song 12345|Moon River|Andy\nsong 00500000|Taken|Kim\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "record", {}, [&] {
            root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
            root_.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
            disks();
        });
        ASSERT_EQ(box_->Control("space /mnt/net1 4096 8192"), "ok");
    }
    void OpenAddDelPage() {
        Key(75);
        Keys("246810");
        Key(10);
        Key(69);
        Key(10);
    }
    // A key inside a modal loop: the main loop does not turn, the key is counted when polled.
    void LoopKey(int key) {
        const long n = atol(box_->Control("keys").c_str());
        ASSERT_EQ("ok", box_->Control(tvtest::Ir(key)));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    }
    // Ink of browser row r: white, or blue for the highlighted one.
    static int RowInk(const std::vector<uint32_t>& pic, int r, uint32_t colour) {
        return Count(pic, 192, 175 + 35 * r, 280, 32, colour);
    }
    std::string ReadOr(const std::string& p) { return root_.exists(p) ? root_.read(p) : std::string(); }
    std::vector<std::string> Temporaries() {
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(root_.path("/mnt/net1/song")))
            if (e.path().filename().string().rfind("s-", 0) == 0) out.push_back(e.path().string());
        return out;
    }
    // The browser on the stick's directories with dl highlighted.
    void BrowseToStick() {
        ASSERT_EQ(box_->Control("hold 1 batch add keys"), "ok");
        ASSERT_EQ(box_->Control(tvtest::Ir(10)), "ok");
        ASSERT_EQ(WaitHeld().rfind("held 1", 0), 0u);
        auto pic = TakeShot("shot tv", "batch_add_browser_disks", 720, 480);
        ASSERT_EQ(box_->Control("hold release"), "ok");
        EXPECT_GT(Count(pic, 80, 120, 560, 50, kPanel), 15000) << "the page";
        EXPECT_GT(Count(pic, 80, 415, 560, 48, kBlue), 10000) << "the key-help bar";
        EXPECT_GT(Count(pic, 192, 420, 300, 32, kWhite), 100) << "its text";
        EXPECT_GT(RowInk(pic, 0, kBlue), 50) << "the stick's row, highlighted";
        EXPECT_LT(RowInk(pic, 1, kWhite) + RowInk(pic, 1, kBlue), 10) << "one disk only";
        LoopKey(10);  // into the stick
        // Directory order decides where dl is.
        int dl = 0;
        for (auto& e : fs::directory_iterator(root_.path("/mnt/net2"))) {
            if (e.path().filename() == "dl") break;
            if (e.is_directory()) ++dl;
        }
        for (int i = 0; i < dl; ++i) LoopKey(69);
        pic = ShotWhen("batch_add_browser_stick", [&](const auto& p) {
            return RowInk(p, dl, kBlue) > 50 && RowInk(p, 1 - dl, kWhite) > 50;
        });
        EXPECT_GT(RowInk(pic, dl, kBlue), 50) << "dl highlighted";
        EXPECT_GT(RowInk(pic, 1 - dl, kWhite), 50) << "the other directory";
        EXPECT_LT(RowInk(pic, 2, kWhite) + RowInk(pic, 2, kBlue), 10) << "no third row: the stick has two";
    }
};

TEST_F(BatchAddBox, StickBatchCopiesTheListedSongs) {
    const std::string list = Rec5("20001", "FIRST") + Rec5("20002", "SECOND") + Rec5("20003", "NO FILE");
    Start(list);
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20.txt");
    const std::string new0 = ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt");
    BrowseToStick();
    // The copy page while the first song's second block is written.
    ASSERT_EQ(box_->Control("hold 2 batch add block"), "ok");
    LoopKey(13);  // Start: the batch on dl
    EXPECT_EQ(WaitHeld(), "held 2 1 0");
    auto pic = TakeShot("shot tv", "batch_add_copy", 720, 480);
    ASSERT_EQ(box_->Control("hold release"), "ok");
    EXPECT_GT(Count(pic, 80, 75, 560, 35, kRed), 10000) << "the free-space band";
    EXPECT_GT(Count(pic, 154, 355, 117, 12, kRed), 1000) << "a third of the bar after one of three blocks";
    EXPECT_GT(Count(pic, 280, 355, 226, 12, kWhite), 2000) << "the rest of the bar still empty";
    EXPECT_GT(Count(pic, 112, 115, 300, 32, kBlue), 100) << "the cancel help";
    EXPECT_GT(Count(pic, 112, 220, 200, 32, kBlue) + Count(pic, 350, 220, 200, 32, kBlue), 100) << "the song's number";
    ASSERT_TRUE(boxtest::WaitFor([&] { return ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt").size() == new0.size() + 130; },
                                 30000));
    EXPECT_EQ(root_.read("/mnt/net1/song/2/00/20001.MP4"), a_) << "the source's extension kept";
    EXPECT_EQ(root_.read("/mnt/net1/song/2/00/20002.mpg"), b_);
    EXPECT_FALSE(root_.exists("/mnt/net1/song/2/00/20003.mpg"));
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/song_kx20.txt"), list0 + Rec5("20001", "FIRST") + Rec5("20002", "SECOND"));
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/NewAddSong.txt"), new0 + Rec5("20001", "FIRST") + Rec5("20002", "SECOND"));
    EXPECT_TRUE(Temporaries().empty());
    // The catalogue was read again from the lists: its new-song list for the pads holds both.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        const std::string pad = ReadOr("/mnt/vod_tarn/pad_NewAddSong.txt");
        return pad.find("00020001") != std::string::npos && pad.find("00020002") != std::string::npos;
    }, 20000)) << "pad_NewAddSong.txt";
    // Back on the add/delete page with its main loop turning.
    WaitTurns(3);
}

TEST_F(BatchAddBox, StickFailingMidCopyCostsOnlyThatSong) {
    Start(Rec5("20001", "FIRST") + Rec5("20002", "SECOND"));
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20.txt");
    const std::string new0 = ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt");
    BrowseToStick();
    ASSERT_EQ(box_->Control("hold 2 batch add block"), "ok");
    LoopKey(13);
    EXPECT_EQ(WaitHeld(), "held 2 1 0");
    // The first song's file stops reading after its second block.
    ASSERT_EQ(box_->Control("fault read /mnt/net2/dl/20001.MP4 5"), "ok");
    ASSERT_EQ(box_->Control("hold release"), "ok");
    ASSERT_TRUE(boxtest::WaitFor([&] { return ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt").size() == new0.size() + 65; },
                                 30000));
    EXPECT_EQ(box_->Control("fault clear"), "ok");
    EXPECT_FALSE(root_.exists("/mnt/net1/song/2/00/20001.MP4"));
    EXPECT_EQ(root_.read("/mnt/net1/song/2/00/20002.mpg"), b_);
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/song_kx20.txt"), list0 + Rec5("20002", "SECOND"));
    EXPECT_TRUE(Temporaries().empty());
    WaitTurns(3);
}

TEST_F(BatchAddBox, QuestionAboutAKnownNumberAndReturnGivesUp) {
    Start(Rec5("12345", "KNOWN") + Rec5("20001", "FIRST"), [&] { root_.write("/dev/sdb1.d/dl/12345.mpg", "new"); });
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20.txt");
    const std::string old = root_.read("/mnt/net1/song/1/23/12345.mpg");
    BrowseToStick();
    ASSERT_EQ(box_->Control("hold 2 batch add keys"), "ok");
    ASSERT_EQ(box_->Control(tvtest::Ir(13)), "ok");
    EXPECT_EQ(WaitHeld(), "held 2 10 0") << "the count starts at 10";
    auto pic = TakeShot("shot tv", "batch_add_question", 720, 480);
    ASSERT_EQ(box_->Control("hold release"), "ok");
    EXPECT_GT(Count(pic, 80, 175, 560, 140, kRed), 40000) << "the question's red box";
    EXPECT_GT(Count(pic, 90, 210, 450, 105, kWhite), 300) << "its three lines";
    EXPECT_GT(Count(pic, 80, 75, 560, 35, kRed), 10000) << "the free-space band";
    LoopKey(12);  // Return: no song is copied
    WaitTurns(3);
    EXPECT_EQ(ReadOr("/mnt/net1/vod_tarn/song_kx20.txt"), list0);
    EXPECT_EQ(root_.read("/mnt/net1/song/1/23/12345.mpg"), old);
    EXPECT_FALSE(root_.exists("/mnt/net1/song/2/00/20001.MP4"));
    EXPECT_TRUE(Temporaries().empty());
}

TEST_F(BatchAddBox, DiscBatchCopiesTheDiscsSongs) {
    const std::string song = Pattern(200000, 3);
    Boot([&] {
        root_.write("/dev/sr0", "");
        // A disc's names are 8.3: the 5-digit list.
        discimage::Dvd disc;
        disc.files.push_back({"add_song.txt", Rec5("54321", "FROM DISC")});
        disc.files.push_back({"54321.mpg", song});
        std::string err;
        ASSERT_TRUE(discimage::WriteDvdIso(disc, root_.path("/dev/sr0.iso"), &err)) << err;
    });
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20.txt");
    const std::string new0 = ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt");
    OpenAddDelPage();  // on item 1 with a drive
    Key(69);
    ASSERT_EQ(box_->Control(tvtest::Ir(10)), "ok");  // item 2: no stick, the disc's list
    ASSERT_TRUE(boxtest::WaitFor([&] { return ReadOr("/mnt/net1/vod_tarn/NewAddSong.txt").size() == new0.size() + 65; },
                                 40000));
    EXPECT_EQ(root_.read("/mnt/net1/song/5/43/54321.mpg"), song);
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/song_kx20.txt"), list0 + Rec5("54321", "FROM DISC"));
    EXPECT_EQ(root_.read("/mnt/net1/vod_tarn/NewAddSong.txt"), new0 + Rec5("54321", "FROM DISC"));
    EXPECT_TRUE(Temporaries().empty());
    ASSERT_TRUE(boxtest::WaitFor([&] { return ReadOr("/mnt/vod_tarn/pad_NewAddSong.txt").find("00054321") != std::string::npos; },
                                 20000)) << "the catalogue read again";
    WaitTurns(3);
}

}  // namespace
