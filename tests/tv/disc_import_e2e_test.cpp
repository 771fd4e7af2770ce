// The disc song import on the real box program: a disc image in the host
// drive, item 1 of the setup menu's add/delete page, the selection page and
// its pages, a fast record to the summary; the ripped files and list lines
// checked and the pages looked at. Also the ways the import does not open.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "disc_image.h"

namespace {

namespace fs = std::filesystem;

using tvtest::PageFoot;

const uint32_t kReviewFoot = PageFoot(30, 60, 140), kChoiceFoot = PageFoot(40, 110, 120),
               kListFoot = PageFoot(60, 60, 130);
constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kPanel = 0xFF0080C0;

// A cell of the selection page: three columns of six.
struct CellAt {
    int x, y;
};
CellAt Cell(int k) { return {70 + 95 * (k / 6), 118 + 45 * (k % 6)}; }

class DiscImportBox : public tvtest::BoxRig {
  protected:
    // Starts the box with the disc written by make_disc (none: an empty drive)
    // and opens the add/delete page, whose focus is on the disc item.
    void Start(const std::function<void()>& make_disc) {
        const std::string desc =
            "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='0'\n"
            "song 12345|Moon River|Andy\nsong 00500000|Taken|Kim\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "record", {},
                 [this, make_disc] {
                     root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
                     root_.write("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
                     root_.write("/dev/sr0", "");
                     if (make_disc) make_disc();
                     // An older file of the first free number, replaced by the import.
                     root_.write("/mnt/net1/song/00/50/00/00500001.mpg", "older");
                 });
        Key(75);
        Keys("246810");
        Key(10);
        Key(69);
        Key(10);  // item 2: the add/delete page, on item 1 with a drive
    }
    void MakeVcd(const std::vector<uint32_t>& tracks, bool sparse = false) {
        discimage::Vcd v;
        v.track_sectors = tracks;
        v.sparse_tracks = sparse;
        std::string err;
        ASSERT_TRUE(discimage::WriteVcd(v, root_.path("/dev/sr0.cue"), &err)) << err;
    }
    // A DVD of one title set whose cells all cover sectors 0..1099 of its one
    // VOB file (told apart by their cell ids): a list as long as one likes on
    // a small image. With two titles they are apart: 0..1099 and 1100..2299.
    discimage::TitleSet MakeDvd(int titles, bool apart) {
        discimage::TitleSet set;
        set.vob_sectors = {apart ? uint32_t(titles) * 1100 + 100 : 1200};
        discimage::Pgc pgc{{0, 5, 0}, {}};
        for (int c = 0; c < titles; ++c) {
            const uint32_t s = apart ? uint32_t(c) * 1100 : 0;
            discimage::Cell cell;
            cell.time = {0, 1, 0};
            cell.first_vobu = s;
            cell.last_vobu_start = s + 1000;
            cell.last_vobu_end = s + 1099;
            cell.vob_id = 1;
            cell.cell_id = uint8_t(c + 1);
            cell.first_ptm_s = apart ? uint32_t(c) * 40 : 0;
            cell.last_ptm_s = cell.first_ptm_s + 30;
            pgc.cells.push_back(cell);
        }
        set.pgcs = {pgc};
        discimage::Dvd dvd;
        dvd.sets = {set};
        std::string err;
        EXPECT_TRUE(discimage::WriteDvdIso(dvd, root_.path("/dev/sr0.iso"), &err)) << err;
        return set;
    }
    static int Foot(const std::vector<uint32_t>& pic, uint32_t colour) { return Count(pic, 20, 455, 680, 10, colour); }
    // Ink of the entry number in a cell (white, or red on white under the cursor).
    static int CellInk(const std::vector<uint32_t>& pic, int k) {
        const CellAt c = Cell(k);
        return Count(pic, c.x, c.y, 48, 32, kWhite) + Count(pic, c.x, c.y, 48, 32, kRed);
    }
    std::string ReadOr(const std::string& p) { return root_.exists(p) ? root_.read(p) : std::string(); }
    std::string Cdrom() { return box_->Control("cdrom state"); }
    // Opens the disc import and takes a shot while message `entry` is shown
    // (the entry holds there until the shot is taken).
    std::vector<uint32_t> MessageShot(int entry, const std::string& name) {
        EXPECT_EQ(box_->Control("hold " + std::to_string(entry) + " disc import message"), "ok");
        EXPECT_EQ(box_->Control(tvtest::Ir(10)), "ok");
        const std::string held = WaitHeld();
        std::vector<uint32_t> pic = TakeShot("shot tv", name, 720, 480);
        EXPECT_EQ(box_->Control("hold release"), "ok");
        EXPECT_EQ(held, "held " + std::to_string(entry) + " 0 0");
        return pic;
    }
    // Marks the first two entries and copies them by the fast record page.
    void FastRecordFirstTwo() {
        Key(10);  // mark entry 1
        Key(69);
        Key(10);  // mark entry 2
        Key(13);  // the choice page
        auto pic = ShotWhen("disc_import_choice", [&](const auto& p) { return Foot(p, kChoiceFoot) > 5000; });
        EXPECT_GT(Foot(pic, kChoiceFoot), 5000) << "record_select.pd";
        Key('1');  // fast record
        Key(13);   // copy
    }
    // The summary with its two rows, and both lists one line each longer.
    void ExpectSummaryAndLists(const std::string& name, const std::string& list0, const std::string& new0) {
        auto pic = ShotWhen(name, [&](const auto& p) {
            return Foot(p, kListFoot) > 5000 && Count(p, 75, 213, 240, 36, kWhite) > 50;
        });
        EXPECT_GT(Foot(pic, kListFoot), 5000) << "record_list.pd";
        EXPECT_GT(Count(pic, 75, 176, 240, 36, kWhite), 50) << "the first song's row";
        EXPECT_GT(Count(pic, 75, 213, 240, 36, kWhite), 50) << "the second song's row";
        EXPECT_LT(Count(pic, 75, 250, 240, 36, kWhite), 10) << "no third row";
        const std::string list = root_.read("/mnt/net1/vod_tarn/song_kx20_8.txt");
        ASSERT_EQ(list.size(), list0.size() + 2 * 173);
        EXPECT_EQ(list.substr(0, list0.size()), list0);
        EXPECT_EQ(list.substr(list0.size(), 8), "00500001");
        EXPECT_EQ(list.substr(list0.size() + 173, 8), "00500002");
        const std::string added = root_.read("/mnt/vod_tarn/NewAddSong_8.txt");
        ASSERT_EQ(added.size(), new0.size() + 2 * 68);
        EXPECT_EQ(added.substr(new0.size(), 8), "00500001");
        EXPECT_EQ(added.substr(new0.size() + 68, 8), "00500002");
    }
    // The names in the song folder of the new numbers.
    std::vector<std::string> SongFolder() {
        std::vector<std::string> names;
        for (auto& e : fs::directory_iterator(root_.path("/mnt/net1/song/00/50/00"))) names.push_back(e.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// The first LBA of each track of a cue sheet.
std::vector<uint32_t> CueStarts(const std::string& cue) {
    std::vector<uint32_t> out;
    std::istringstream in(cue);
    std::string line;
    while (std::getline(in, line)) {
        int m, s, f;
        if (sscanf(line.c_str(), " INDEX 01 %d:%d:%d", &m, &s, &f) == 3) out.push_back(uint32_t((m * 60 + s) * 75 + f));
    }
    return out;
}

TEST_F(DiscImportBox, VcdImportRipsTheTracksToTheSummary) {
    Start([this] { MakeVcd({4600, 4700}); });
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    Key(10);  // item 1: the disc import
    auto pic = ShotWhen("disc_import_vcd_selection", [&](const auto& p) { return Foot(p, kReviewFoot) > 5000; });
    EXPECT_GT(Foot(pic, kReviewFoot), 5000) << "review.pd";
    EXPECT_GT(Count(pic, 188, 55, 60, 32, kWhite), 30) << "the kind: VCD";
    EXPECT_GT(Count(pic, Cell(0).x, Cell(0).y, 48, 32, kRed), 100) << "entry 1 under the cursor, in red";
    EXPECT_EQ(Count(pic, Cell(1).x, Cell(1).y, 48, 32, kRed), 0) << "entry 2 not under it";
    EXPECT_GT(CellInk(pic, 1), 50) << "entry 2";
    EXPECT_LT(CellInk(pic, 2), 10) << "no third entry";
    EXPECT_EQ(Count(pic, 70, 83, 120, 32, kYellow), 0) << "one page: no page count";
    FastRecordFirstTwo();
    ExpectSummaryAndLists("disc_import_vcd_summary", list0, new0);
    // Each file is its track's form-2 payloads, from the track's first sector to the next track's.
    const std::string bin = root_.read("/dev/sr0.bin");
    const std::vector<uint32_t> starts = CueStarts(root_.read("/dev/sr0.cue"));
    ASSERT_EQ(starts.size(), 3u);
    for (int t = 0; t < 2; ++t) {
        const uint32_t first = starts[size_t(t) + 1];
        const uint32_t end = t == 0 ? starts[2] : uint32_t(bin.size() / 2352);
        std::string want;
        for (uint32_t s = first; s < end; ++s) want += bin.substr(size_t(s) * 2352 + 24, 2324);
        const std::string got = root_.read("/mnt/net1/song/00/50/00/0050000" + std::to_string(t + 1) + ".dat");
        EXPECT_EQ(got.size(), want.size()) << "track " << t + 2;
        EXPECT_TRUE(got == want) << "track " << t + 2;
    }
    EXPECT_EQ(SongFolder(), (std::vector<std::string>{"00500001.dat", "00500002.dat"})) << "the older file replaced";
}

TEST_F(DiscImportBox, DvdImportRipsTheTitlesToTheSummary) {
    discimage::TitleSet set;
    Start([&] { set = MakeDvd(2, true); });
    const std::string list0 = ReadOr("/mnt/net1/vod_tarn/song_kx20_8.txt");
    const std::string new0 = ReadOr("/mnt/vod_tarn/NewAddSong_8.txt");
    Key(10);
    auto pic = ShotWhen("disc_import_dvd_selection", [&](const auto& p) { return Foot(p, kReviewFoot) > 5000; });
    EXPECT_GT(Count(pic, 188, 55, 60, 32, kWhite), 30) << "the kind: DVD";
    EXPECT_GT(CellInk(pic, 1), 50);
    EXPECT_LT(CellInk(pic, 2), 10);
    FastRecordFirstTwo();
    // The ripped titles keep their marks: both are listed.
    ExpectSummaryAndLists("disc_import_dvd_summary", list0, new0);
    for (int t = 0; t < 2; ++t) {
        std::string want;
        for (uint32_t s = uint32_t(t) * 1100; s < uint32_t(t) * 1100 + 1100; ++s) {
            auto b = discimage::VobSector(set, s);
            want.append(b.begin(), b.end());
        }
        const std::string got = root_.read("/mnt/net1/song/00/50/00/0050000" + std::to_string(t + 1) + ".vob");
        EXPECT_EQ(got.size(), want.size()) << "title " << t;
        EXPECT_TRUE(got == want) << "title " << t;
    }
    EXPECT_EQ(SongFolder(), (std::vector<std::string>{"00500001.vob", "00500002.vob"}));
}

TEST_F(DiscImportBox, NoDiscShowsItsMessagesAndOpensTheTray) {
    Start(nullptr);
    const int w4 = 19 * 16;  // "Read Disc failed..."
    auto pic = MessageShot(4, "disc_import_no_disc");
    EXPECT_GT(Count(pic, 162, 184, w4, 32, kRed), 2000) << "entry 4's strip";
    EXPECT_GT(Count(pic, 162, 224, 200, 32, kRed), 2000) << "entry 5's strip";
    EXPECT_GT(Count(pic, 162, 184, w4, 32, kWhite), 100) << "entry 4's text";
    EXPECT_GT(Count(pic, 162 + w4 + 4, 184, 60, 32, kPanel), 1000) << "the panel beside the strip";
    ASSERT_TRUE(boxtest::WaitFor([&] { return Cdrom().find("tray open") != std::string::npos; }, 20000)) << Cdrom();
    EXPECT_LT(Foot(TakeShot("shot tv", "disc_import_no_disc_after", 720, 480), kReviewFoot), 100) << "no selection page";
}

TEST_F(DiscImportBox, NonStandardDiscIsEjected) {
    Start([this] {
        discimage::Dvd plain;
        plain.files.push_back({"docs/readme.txt", "hello"});
        std::string err;
        ASSERT_TRUE(discimage::WriteDvdIso(plain, root_.path("/dev/sr0.iso"), &err)) << err;
    });
    auto pic = MessageShot(2, "disc_import_nonstandard");
    EXPECT_GT(Count(pic, 152, 174, 356, 90, kRed), 10000) << "the red box of entries 2 and 3";
    EXPECT_GT(Count(pic, 162, 184, 300, 32, kWhite), 100) << "entry 2";
    EXPECT_GT(Count(pic, 162, 224, 200, 32, kWhite), 100) << "entry 3";
    ASSERT_TRUE(boxtest::WaitFor([&] { return Cdrom().find("tray open") != std::string::npos; }, 20000)) << Cdrom();
    EXPECT_NE(Cdrom().find("mounted 0"), std::string::npos);
}

TEST_F(DiscImportBox, DvdNeedsMoreThan300MegabytesFree) {
    Start([this] { MakeDvd(2, true); });
    ASSERT_EQ(box_->Control("space /mnt/net1 250 10000"), "ok");
    auto pic = MessageShot(11, "disc_import_250mb");
    EXPECT_GT(Count(pic, 170, 246, 292, 50, kRed), 5000) << "entry 11's box";
    EXPECT_GT(Count(pic, 180, 256, 270, 32, kWhite), 100) << "entry 11";
    EXPECT_LT(Foot(pic, kReviewFoot), 100) << "no selection page";
    EXPECT_NE(Cdrom().find("tray closed"), std::string::npos) << "the disc stays in";
    // The way out redraws the add/delete page, still on the disc item.
    ASSERT_EQ(box_->Control("space /mnt/net1 301 10000"), "ok");
    Key(10);
    pic = ShotWhen("disc_import_301mb", [&](const auto& p) { return Foot(p, kReviewFoot) > 5000; });
    EXPECT_GT(Foot(pic, kReviewFoot), 5000) << "the selection page opens";
}

// 18 entries a page; the page key goes on to the next page and from the last
// back to the first.
class DiscPagesBox : public DiscImportBox {
  protected:
    void ExpectPages(const std::string& name, int entries, int pages) {
        Key(10);
        auto pic = ShotWhen("disc_import_" + name + "_page1",
                            [&](const auto& p) { return Foot(p, kReviewFoot) > 5000 && CellInk(p, 17) > 50; });
        EXPECT_GT(Count(pic, 70, 83, 90, 32, kYellow), 50) << "the page count";
        for (int k = 0; k < 18; ++k) EXPECT_GT(CellInk(pic, k), 50) << "cell " << k;
        for (int page = 2; page <= pages; ++page) {
            Key(8);  // the next page
            const int on = page < pages ? 18 : entries - 18 * (pages - 1);
            pic = ShotWhen("disc_import_" + name + "_page" + std::to_string(page),
                           [&](const auto& p) { return CellInk(p, on - 1) > 50 && (on == 18 || CellInk(p, on) < 10); });
            for (int k = 0; k < on; ++k) EXPECT_GT(CellInk(pic, k), 50) << "page " << page << " cell " << k;
            for (int k = on; k < 18; ++k) EXPECT_LT(CellInk(pic, k), 10) << "page " << page << " cell " << k;
        }
        Key(8);  // from the last page to the first
        pic = ShotWhen("disc_import_" + name + "_again", [&](const auto& p) { return CellInk(p, 17) > 50; });
        EXPECT_GT(CellInk(pic, 17), 50) << "the first page again";
    }
};

TEST_F(DiscPagesBox, NineteenVcdEntriesTakeTwoPages) {
    Start([this] { MakeVcd(std::vector<uint32_t>(19, 4600), true); });
    ExpectPages("vcd19", 19, 2);
}

TEST_F(DiscPagesBox, ThirtySevenDvdEntriesTakeThreePages) {
    Start([this] { MakeDvd(37, false); });
    ExpectPages("dvd37", 37, 3);
}

}  // namespace
