// The batch delete on the real box program: a disc image holding a delete
// list in the host drive, a stick as the second disk, item 4 of the setup
// menu's add/delete page; the songs' files and list records checked against
// the lists written here, the closing message looked at, the catalogue read
// again. Then the delete by number through the setup keys and its history.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "disc_image.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kBlue = 0xFF0000FF;

// Records typed from the list layouts: the number, audio mode and language,
// the name and the singer at their offsets, spaces, CR LF.
std::string Record(size_t length, const std::string& number, size_t name_at, size_t singer_at,
                   const std::string& name, const std::string& singer) {
    std::string r(length, ' ');
    r.replace(0, number.size(), number);
    r[number.size()] = '1';
    r[number.size() + 1] = '1';
    r.replace(name_at, name.size(), name);
    r.replace(singer_at, singer.size(), singer);
    r[length - 2] = '\r';
    r[length - 1] = '\n';
    return r;
}
// song_kx20.txt and NewAddSong.txt: 65 bytes, the 5 digits first.
std::string Line5(const std::string& five, const std::string& name = "Song", const std::string& singer = "Amy") {
    return Record(65, five, 7, 27, name, singer);
}
// song_kx20_8.txt: 173 bytes.
std::string Line8(const std::string& eight, const std::string& name = "Song", const std::string& singer = "Amy") {
    return Record(173, eight, 10, 70, name, singer);
}
// NewAddSong_8.txt and the top lists: 68 bytes.
std::string Record68(const std::string& eight) { return Record(68, eight, 10, 30, "Song", "Amy"); }

class BatchDeleteBox : public tvtest::BoxRig {
  protected:
    // The box on two disks (the hard disk and a stick at /mnt/net2) with the
    // lists below and a data disc of `disc` files in the drive; then the
    // setup menu's add/delete page.
    void Start(const std::vector<std::pair<std::string, std::string>>& disc) {
        StartBox("sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='0'\nsong 12345|Moon River|Andy\n",
                 {"/mnt/vod_tarn/conti0.mpg"}, "", {}, [this, disc] {
                     root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
                     WriteStick();
                     root_.write("/dev/sdb1.d/vod_tarn/.keep", "");
                     for (auto& [path, bytes] : Lists()) root_.write(Host(path), bytes);
                     for (auto& path : files_) root_.write(Host(path), "media of " + path);
                     root_.write("/dev/sr0", "");
                     discimage::Dvd d;
                     d.files = disc;
                     d.long_names = true;
                     std::string err;
                     ASSERT_TRUE(discimage::WriteDvdIso(d, root_.path("/dev/sr0.iso"), &err)) << err;
                 });
        ASSERT_TRUE(boxtest::WaitFor([this] { return root_.exists("/mnt/net2/vod_tarn/.keep"); }, 20000))
            << "the stick mounted";
        Key(75);
        Keys("246810");
        Key(10);
        Key(69);
        Key(10);  // item 2: the add/delete page, on item 1 with a drive
    }
    // The stick's files are written into its device tree.
    static std::string Host(const std::string& box) {
        const std::string stick = "/mnt/net2/";
        return box.compare(0, stick.size(), stick) == 0 ? "/dev/sdb1.d/" + box.substr(stick.size()) : box;
    }
    // The lists before the delete: box path, bytes.
    std::vector<std::pair<std::string, std::string>> Lists() const {
        return {
            {"/mnt/net1/vod_tarn/song_kx20.txt", Line5("12345") + Line5("34567", "Kept", "Bo") + Line5("23456")},
            {"/mnt/net1/vod_tarn/song_kx20_8.txt",
             Line8("20000001") + Line8("20000003", "Stays", "Cy") + Line8("20000002")},
            {"/mnt/net1/vod_tarn/NewAddSong.txt", Line5("23456") + Line5("34567", "Kept", "Bo")},
            {"/mnt/net1/vod_tarn/NewAddSong_8.txt", Record68("20000002") + Record68("20000003")},
            {"/mnt/net2/vod_tarn/song_kx20.txt", Line5("23456") + Line5("45678")},
            {"/mnt/net2/vod_tarn/song_kx20_8.txt", Line8("20000002") + Line8("20000004")},
            {"/mnt/net2/vod_tarn/NewAddSong.txt", Line5("12345")},
            {"/mnt/vod_tarn/top1_8.txt", Record68("00012345") + Record68("20000001") + Record68("00034567")},
            {"/mnt/vod_tarn/top_8.txt", Record68("20000002") + Record68("00023456")},
            // Not among the lists a delete edits.
            {"/mnt/vod_tarn/top6_8.txt", Record68("00012345") + Record68("20000001")},
        };
    }
    std::string Before(const std::string& path) const {
        for (auto& [p, bytes] : Lists())
            if (p == path) return bytes;
        return "";
    }
    std::string Read(const std::string& path) { return root_.exists(path) ? root_.read(path) : "(none)"; }
    // The numbers of the catalogue copy the box writes at every load.
    std::set<std::string> LoadedNumbers() {
        std::set<std::string> out;
        const std::string pad = Read("/mnt/vod_tarn/pad_song_kx20.txt");
        for (size_t at = 0; at + 68 <= pad.size(); at += 68) out.insert(pad.substr(at, 8));
        return out;
    }
    // Item 4 (delete) from item 1: a stick is there, so the stick's browser
    // opens first; Return leaves it and the disc's list is read.
    // Holds on the batch page's closing message and returns its shot and step.
    std::vector<uint32_t> RunDelete(const std::string& shot, std::string* step) {
        for (int i = 0; i < 3; ++i) Key(69);
        EXPECT_EQ(box_->Control("hold 1 batch add keys"), "ok");
        EXPECT_EQ(box_->Control(tvtest::Ir(10)), "ok");
        EXPECT_EQ(WaitHeld().rfind("held 1", 0), 0u) << "the browser";
        EXPECT_EQ(box_->Control("hold release"), "ok");
        EXPECT_EQ(box_->Control("hold 1 batch delete message"), "ok");
        EXPECT_EQ(box_->Control(tvtest::Ir(12)), "ok");
        *step = WaitHeld();
        std::vector<uint32_t> pic = TakeShot("shot tv", shot, 720, 480);
        EXPECT_EQ(box_->Control("hold release"), "ok");
        return pic;
    }
    // The success box (80,175)-(640,225) with "USB删歌完成" centred in 24-px
    // cells (its ink from x 231 to 490); the disc's own text "光盘删歌完成" is a
    // cell wider on each side.
    static void ExpectStickSuccessText(const std::vector<uint32_t>& pic) {
        EXPECT_GT(Count(pic, 80, 175, 560, 50, kRed), 20000) << "the red box";
        const struct {
            const char* what;
            int x, w;
            int more_than, at_most;  // white pixels in the band x .. x + w of the box
        } bands[] = {
            {"its text", 226, 270, 2000, 560 * 50},     {"the first letter", 226, 12, 20, 600},
            {"the last character", 484, 12, 20, 600},   {"nothing left of the text", 80, 146, -1, 0},
            {"nothing right of the text", 496, 144, -1, 0},
        };
        for (const auto& b : bands) {
            const int n = Count(pic, b.x, 175, b.w, 50, kWhite);
            EXPECT_GT(n, b.more_than) << b.what;
            EXPECT_LE(n, b.at_most) << b.what;
        }
    }
    std::vector<std::string> files_;
};

// The 5-digit list on a disc: 12345 and 23456 go from every disk and list,
// 99999 is not a song, "1234x" not a number.
TEST_F(BatchDeleteBox, DiscListOfFiveDigitsDeletesFromEveryDiskAndList) {
    files_ = {"/mnt/net1/song/1/23/12345.MPG",  "/mnt/net1/song/2/34/23456.mpg", "/mnt/net2/song/2/34/23456.Dat",
              "/mnt/net2/song/1/23/12345.mkv",  "/mnt/net1/song/3/45/34567.mpg", "/mnt/net2/song/4/56/45678.mpg",
              "/mnt/net1/song/1/23/12345.txt"};
    Start({{"del_song.txt", "12345\r\n1234x\r\n99999\r\n23456\r\n"}});
    const std::set<std::string> loaded0 = LoadedNumbers();
    ASSERT_TRUE(loaded0.count("00012345") && loaded0.count("00023456")) << "both songs in the catalogue at start";
    std::string step;
    auto pic = RunDelete("batch_delete_disc5_done", &step);
    EXPECT_EQ(step, "held 3 2 0") << "the success message after two songs";
    ExpectStickSuccessText(pic);
    for (const char* gone : {"/mnt/net1/song/1/23/12345.MPG", "/mnt/net1/song/2/34/23456.mpg",
                             "/mnt/net2/song/2/34/23456.Dat", "/mnt/net2/song/1/23/12345.mkv"})
        EXPECT_FALSE(root_.exists(gone)) << gone;
    for (const char* kept : {"/mnt/net1/song/3/45/34567.mpg", "/mnt/net2/song/4/56/45678.mpg",
                             "/mnt/net1/song/1/23/12345.txt"})
        EXPECT_TRUE(root_.exists(kept)) << kept;
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/song_kx20.txt"), Line5("34567", "Kept", "Bo"));
    EXPECT_EQ(Read("/mnt/net2/vod_tarn/song_kx20.txt"), Line5("45678"));
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/NewAddSong.txt"), Line5("34567", "Kept", "Bo"));
    EXPECT_EQ(Read("/mnt/net2/vod_tarn/NewAddSong.txt"), "");
    // Matched on "000" and the five digits in the 8-digit top lists.
    EXPECT_EQ(Read("/mnt/vod_tarn/top1_8.txt"), Record68("20000001") + Record68("00034567"));
    EXPECT_EQ(Read("/mnt/vod_tarn/top_8.txt"), Record68("20000002"));
    for (const char* same : {"/mnt/net1/vod_tarn/song_kx20_8.txt", "/mnt/net2/vod_tarn/song_kx20_8.txt",
                             "/mnt/net1/vod_tarn/NewAddSong_8.txt", "/mnt/vod_tarn/top6_8.txt"})
        EXPECT_EQ(Read(same), Before(same)) << same;
    // A batch writes no history.
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/del_historylist.txt"));
    // The catalogue is read again from the shorter lists.
    ASSERT_TRUE(boxtest::WaitFor([&] { return !LoadedNumbers().count("00012345"); }, 20000)) << "read again";
    std::set<std::string> want = loaded0;
    want.erase("00012345");
    want.erase("00023456");
    EXPECT_EQ(LoadedNumbers(), want);
}

// With both lists on the disc the 8-digit one is read; its last line has no
// CR LF and a number listed twice counts twice.
TEST_F(BatchDeleteBox, DiscEightDigitListGoesFirstAndCountsRepeats) {
    files_ = {"/mnt/net1/song/20/00/00/20000001.avi", "/mnt/net2/song/20/00/00/20000002.VOB",
              "/mnt/net1/song/20/00/00/20000003.mpg", "/mnt/net1/song/3/45/34567.mpg"};
    Start({{"del_song_8.txt", "20000001\r\n20000002\r\n20000001\r\n20000002"}, {"del_song.txt", "34567\r\n"}});
    std::string step;
    auto pic = RunDelete("batch_delete_disc8_done", &step);
    EXPECT_EQ(step, "held 3 4 0") << "four lines of the catalogue's songs";
    ExpectStickSuccessText(pic);
    EXPECT_FALSE(root_.exists("/mnt/net1/song/20/00/00/20000001.avi"));
    EXPECT_FALSE(root_.exists("/mnt/net2/song/20/00/00/20000002.VOB"));
    EXPECT_TRUE(root_.exists("/mnt/net1/song/20/00/00/20000003.mpg"));
    EXPECT_TRUE(root_.exists("/mnt/net1/song/3/45/34567.mpg")) << "the 5-digit list is not read";
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/song_kx20_8.txt"), Line8("20000003", "Stays", "Cy"));
    EXPECT_EQ(Read("/mnt/net2/vod_tarn/song_kx20_8.txt"), Line8("20000004"));
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/NewAddSong_8.txt"), Record68("20000003"));
    EXPECT_EQ(Read("/mnt/vod_tarn/top1_8.txt"), Record68("00012345") + Record68("00034567"));
    EXPECT_EQ(Read("/mnt/vod_tarn/top_8.txt"), Record68("00023456"));
    for (const char* same : {"/mnt/net1/vod_tarn/song_kx20.txt", "/mnt/net2/vod_tarn/song_kx20.txt",
                             "/mnt/net1/vod_tarn/NewAddSong.txt", "/mnt/vod_tarn/top6_8.txt"})
        EXPECT_EQ(Read(same), Before(same)) << same;
    ASSERT_TRUE(boxtest::WaitFor([&] { return !LoadedNumbers().count("20000001"); }, 20000)) << "read again";
    EXPECT_FALSE(LoadedNumbers().count("20000002"));
    EXPECT_TRUE(LoadedNumbers().count("20000003"));
}

// A disc list without a song of the catalogue deletes nothing.
TEST_F(BatchDeleteBox, DiscListWithoutCatalogueSongsShowsNoSong) {
    files_ = {"/mnt/net1/song/3/45/34567.mpg"};
    Start({{"del_song.txt", "99999\r\n"}});
    std::string step;
    auto pic = RunDelete("batch_delete_disc_no_song", &step);
    EXPECT_EQ(step, "held 2 0 0");
    EXPECT_GT(Count(pic, 160, 225, 9 * 24, 50, kRed), 300) << "\"No song!!\" in red at (160,225)";
    EXPECT_TRUE(root_.exists("/mnt/net1/song/3/45/34567.mpg"));
    for (auto& [path, bytes] : Lists()) EXPECT_EQ(Read(path), bytes) << path;
}

// Page 565 takes the digits, 560 shows the song, Enter deletes it and writes
// its record to the delete history; the number page comes back.
TEST_F(BatchDeleteBox, DeleteByNumberThroughTheSetupKeysWritesTheHistory) {
    files_ = {"/mnt/net1/song/20/00/00/20000003.mpg", "/mnt/net1/song/3/45/34567.mpg"};
    Start({{"readme.txt", "no list"}});
    Key(69);
    Key(69);
    const std::vector<uint32_t> page2 = Shot("number_delete_page2");
    Key(10);  // item 3: the smart-delete page
    ASSERT_NE(Shot("number_delete_smart_page"), page2) << "item 3 opens the smart-delete page";
    Key('5');
    auto pic = ShotWhen("number_delete_entry", [&](const auto& p) { return Count(p, 315, 170, 200, 55, kYellow) > 9000; });
    ASSERT_GT(Count(pic, 315, 170, 200, 55, kYellow), 9000) << "the yellow input box of page 565";
    Keys("20000003");
    // The confirmation: the song's singer, name and number at x 240 in blue.
    const auto sure = [&](const std::vector<uint32_t>& p) {
        return Count(p, 315, 170, 200, 55, kYellow) < 1000 && Count(p, 240, 255, 8 * 16, 32, kBlue) > 100;
    };
    pic = ShotWhen("number_delete_sure", sure);
    ASSERT_TRUE(sure(pic)) << "page 560";
    EXPECT_GT(Count(pic, 240, 135, 2 * 16, 32, kBlue), 50) << "the singer";
    EXPECT_GT(Count(pic, 240, 195, 5 * 16, 32, kBlue), 100) << "the name";
    EXPECT_LT(Count(pic, 240 + 5 * 16, 195, 200, 32, kBlue), 10) << "nothing after the name";
    Key(10);  // Enter: deleted
    ASSERT_TRUE(boxtest::WaitFor([&] { return root_.exists("/mnt/net1/vod_tarn/del_historylist_8.txt"); }, 20000));
    pic = ShotWhen("number_delete_again", [&](const auto& p) { return Count(p, 315, 170, 200, 55, kYellow) > 9000; });
    EXPECT_GT(Count(pic, 315, 170, 200, 55, kYellow), 9000) << "back on the number page";
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/del_historylist_8.txt"), Line8("20000003", "Stays", "Cy"));
    EXPECT_FALSE(root_.exists("/mnt/net1/vod_tarn/del_historylist.txt"));
    EXPECT_FALSE(root_.exists("/mnt/net1/song/20/00/00/20000003.mpg"));
    EXPECT_TRUE(root_.exists("/mnt/net1/song/3/45/34567.mpg"));
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/song_kx20_8.txt"), Line8("20000001") + Line8("20000002"));
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/song_kx20_8.txt1.txt"), Before("/mnt/net1/vod_tarn/song_kx20_8.txt"))
        << "the list before the deletion kept";
    EXPECT_EQ(Read("/mnt/net1/vod_tarn/NewAddSong_8.txt"), Record68("20000002"));
    EXPECT_EQ(Read("/mnt/net2/vod_tarn/song_kx20_8.txt"), Before("/mnt/net2/vod_tarn/song_kx20_8.txt"));
}

}  // namespace
