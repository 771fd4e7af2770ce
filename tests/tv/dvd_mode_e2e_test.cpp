// The disc playback mode on the real box program: a disc image in the host
// drive, the disc key from the jukebox, the mode's keys through mcu-sim, the
// time and chapter boxes read off TV screenshots, the titles the player opens
// from the box's log, and the way back to the jukebox. Also a data disc
// browsed through the media mode without a stick.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "disc_image.h"

namespace {

constexpr int kDiscKey = 215, kPlayTime = 3, kLeave = 16, kEject = 77, kTimeBox = 93, kChapterBox = 71, kEnter = 10,
              kPrevious = 72, kRepeat = 17,
              kLeaveFile = 12, kDown = 69;
constexpr uint32_t kWhite = 0xFFFFFFFF, kYellow = 0xFFFFFF00, kBoxBlue = 0xFF0080C0, kBlue = 0xFF0000FF;
constexpr int kDigitX = 155, kDigitY = 55;  // the boxes' cursor cells and text line

std::string Fixture(const char* name) { return std::string(KX20_MEDIA_FIXTURES_DIR) + "/" + name; }
std::string HostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The white ink of the 16 x 32 glyph cell at x of the boxes' text line.
using Glyph = std::vector<bool>;
Glyph GlyphAt(const std::vector<uint32_t>& pic, int x, int top = kDigitY) {
    Glyph g;
    for (int y = top; y < top + 32; ++y)
        for (int i = x; i < x + 16; ++i) g.push_back(tvtest::NearColour(pic[size_t(y) * 720 + size_t(i)], kWhite));
    return g;
}
int Ink(const Glyph& g) { return int(std::count(g.begin(), g.end(), true)); }
// The time box's text: "Time" and a full-width colon (the English label, six
// cells from x 59), the position HH:MM:SS, a slash and the total. Cell k of the
// position and of the total.
constexpr int kTextX = 59 + 6 * 16;
Glyph NowCell(const std::vector<uint32_t>& pic, int k) { return GlyphAt(pic, kTextX + 16 * k); }
Glyph TotalCell(const std::vector<uint32_t>& pic, int k) { return GlyphAt(pic, kTextX + 16 * (9 + k)); }
// Cell k of the play time "HH:MM:SS" at the top right.
Glyph PlayTimeCell(const std::vector<uint32_t>& pic, int k) { return GlyphAt(pic, 535 + 16 * k, 53); }

// Title 0: a 95-minute chain whose one cell starts 1500 sectors into the VOB
// file, its navigation packs at 100 s and 5800 s. Title 1: a one-minute chain
// at the head of the same file. The pump drains a sector in about 2 ms: title
// 0 plays for more than 45 s before its last pack.
constexpr uint32_t kTitle0Offset = 1500 * 2048;
// A cell of the one VOB file: its time, first and last VOBU, id and the times of those two VOBUs.
discimage::Cell VobCell(discimage::Time time, uint32_t first, uint32_t last_start, uint32_t last_end, uint8_t id,
                        uint32_t first_s, uint32_t last_s) {
    discimage::Cell c;
    c.time = time;
    c.first_vobu = first, c.last_vobu_start = last_start, c.last_vobu_end = last_end;
    c.cell_id = id, c.first_ptm_s = first_s, c.last_ptm_s = last_s;
    return c;
}
discimage::Dvd TwoTitles() {
    discimage::TitleSet set;
    set.vob_sectors = {26000};
    const discimage::Cell c0 = VobCell({1, 35, 0}, 1500, 25000, 25999, 1, 100, 5800);
    const discimage::Cell c1 = VobCell({0, 1, 0}, 0, 1400, 1499, 2, 0, 60);
    set.pgcs = {discimage::Pgc{{1, 35, 0}, {c0}}, discimage::Pgc{{0, 1, 0}, {c1}}};
    discimage::Dvd dvd;
    dvd.sets = {set};
    return dvd;
}

class DiscModeBox : public tvtest::BoxRig {
  protected:
    // Starts the jukebox with a drive and the disc make_disc writes, no stick.
    void Start(const std::function<void()>& make_disc) {
        const std::string desc = "sn 123456789\nsetup 0='2'\nsong 12345|Moon River|Andy\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "", {},
                 [this, make_disc] {
                     root_.write("/dev/sr0", "");
                     root_.write("/tmp/mount_count", "1");
                     make_disc();
                 });
    }
    void WriteDvd(const discimage::Dvd& dvd) {
        std::string err;
        ASSERT_TRUE(discimage::WriteDvdIso(dvd, root_.path("/dev/sr0.iso"), &err)) << err;
    }
    // One key, waiting until the loop took it.
    void Press(int key) {
        const long n = atol(box_->Control("keys").c_str());
        ASSERT_EQ("ok", box_->Control(tvtest::Ir(key)));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > n; })) << key;
    }
    // A key of the disc mode, sent once the player's mailbox is empty (the
    // main loop drops a key while it is not) and waited for until the player
    // thread took it.
    void ModeKey(int key) {
        long waiting = -1, served = 0;
        auto read = [&] {
            std::istringstream in(box_->Control("player keys"));
            in >> waiting >> served;
        };
        ASSERT_TRUE(boxtest::WaitFor([&] { return read(), waiting == 0; })) << key;
        const long before = served;
        Press(key);
        ASSERT_TRUE(boxtest::WaitFor([&] { return read(), served > before; })) << key;
    }
    bool Playing(const std::string& box_path) { return box_->Control("media playing " + box_path) == "ok 1"; }
    bool PublicPlay() { return Playing("/mnt/vod_tarn/conti0.mpg") || Playing("/mnt/net1/song/1/23/12345.mpg"); }
    // The box's log lines after the first `from` characters holding text.
    int LogCount(const std::string& text, size_t from = 0) {
        const std::string out = box_->out();
        int n = 0;
        for (size_t p = out.find(text, from); p != std::string::npos; p = out.find(text, p + 1)) ++n;
        return n;
    }
    bool WaitLog(const std::string& text, size_t from, int ms = 15000) {
        return boxtest::WaitFor([&] { return LogCount(text, from) > 0; }, ms);
    }
    // A box (time or chapter) drawn: its blue strip at (54, 50).
    static bool BoxShown(const std::vector<uint32_t>& s, int w) { return Count(s, 54, 50, w, 4, kBoxBlue) == w * 4; }
    static bool CursorAt(const std::vector<uint32_t>& s, int k) { return Count(s, kDigitX + 16 * k, 87, 16, 3, kYellow) == 48; }
    // The time box opened, its shot once drawn with its cursor.
    std::vector<uint32_t> OpenTimeBox(const std::string& name, int cursor) {
        ModeKey(kTimeBox);
        std::vector<uint32_t> s;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            s = Shot(name);
            return BoxShown(s, 378) && CursorAt(s, cursor) && Ink(TotalCell(s, 7)) > 20;
        })) << name;
        return s;
    }
    bool BoxGone(const std::string& name) {
        return boxtest::WaitFor([&] { return Count(Shot(name), 54, 50, 378, 42, kBoxBlue) == 0; });
    }
    long PumpStarts() { return atol(box_->Control("media count Playpump start").substr(3).c_str()); }
    // Into the disc mode: the disc read, the jukebox's item ended and the
    // title's feed started on the playpump.
    void EnterMode() {
        ASSERT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
        const size_t from = box_->out().size();
        const long starts = PumpStarts();
        Press(kDiscKey);
        ASSERT_TRUE(WaitLog("PGC_TOTAL_SEC", from, 20000)) << box_->out().substr(from);
        ASSERT_TRUE(boxtest::WaitFor([&] { return PumpStarts() > starts && !PublicPlay(); }, 20000))
            << "the disc plays in place of the jukebox's item";
        WaitTurns(3);  // the disc key's turn is over, with its flush of the keys read meanwhile
    }
    // The list row (0..9) under the highlight box, -1 when none.
    static int HighlightedRow(const std::vector<uint32_t>& s) {
        for (int r = 0; r < 10; ++r)
            if (tvtest::NearColour(s[size_t(63 + 35 * r + 1) * 720 + 75], kBoxBlue)) return r;
        return -1;
    }
    // The numbers of the step the box is held at ("held A B C").
    std::vector<long> HeldAt(const std::string& point, int at) {
        EXPECT_EQ(box_->Control("hold " + std::to_string(at) + " " + point), "ok");
        std::istringstream in(WaitHeld(20000));
        std::string word;
        in >> word;
        std::vector<long> n(3, -1);
        if (word == "held") in >> n[0] >> n[1] >> n[2];
        return n;
    }
    void Release() { ASSERT_EQ(box_->Control("hold release"), "ok"); }
    static const char* kVob;
};
const char* DiscModeBox::kVob = "tmp_path_dvd = /mnt/cdrom/video_ts/vts_01_1.vob";

// The disc key enters the mode and title 0 plays from its offset (its first
// navigation pack's 30 s shows in the time box); the box opens on the hours'
// units digit of a 95-minute title, 7 at a minutes' tens position is ignored,
// one second past the total is refused, exactly the total taken (on to title
// 1); chapter 000 is 1 (title 0 again, from its offset); leaving gives the
// jukebox back its full windows and public play.
TEST_F(DiscModeBox, TimeAndChapterBoxesAndTitleKeys) {
    Start([this] { WriteDvd(TwoTitles()); });
    EnterMode();
    std::vector<uint32_t> s = OpenTimeBox("dvd_time_box", 1);  // 95 minutes: on the hours' units
    const Glyph zero = TotalCell(s, 0), one = TotalCell(s, 1);
    ASSERT_GT(Ink(zero), 20);
    ASSERT_NE(zero, one);
    for (int k : {0, 1, 3, 4, 6})
        EXPECT_EQ(NowCell(s, k), zero) << "cell " << k << ": title 0's first seconds, from its own first pack";

    // 1, then 7 at the minutes' tens: ignored, the cursor stays there.
    ModeKey('1');
    ASSERT_TRUE(boxtest::WaitFor([&] { return CursorAt(Shot("dvd_time_one"), 3); }));
    ModeKey('7');
    ModeKey('3');  // taken at the minutes' tens: the cursor moves to the units
    EXPECT_TRUE(boxtest::WaitFor([&] { return CursorAt(Shot("dvd_time_seven"), 4); })) << "7 moved nothing";
    // 1:35:01, one second past the total: refused, the title plays on.
    size_t from = box_->out().size();
    for (char c : std::string("501")) ModeKey(c);
    ModeKey(kEnter);
    ASSERT_TRUE(BoxGone("dvd_time_over_closed"));
    s = OpenTimeBox("dvd_time_after_refusal", 1);
    EXPECT_EQ(NowCell(s, 6), zero) << "still in title 0's first seconds";
    EXPECT_EQ(LogCount("tmp_path_dvd", from), 0) << "no seek";
    // Exactly the total: on to title 1, at the head of the file.
    for (char c : std::string("13500")) ModeKey(c);
    ModeKey(kEnter);
    ASSERT_TRUE(WaitLog("cdrom_song_start_addr = 0, " + std::string(kVob), from)) << box_->out().substr(from);

    // The chapter box on title 1 (002 of 002) opens on the units; 0 there makes 000, taken as 1.
    ModeKey(kChapterBox);
    ASSERT_TRUE(boxtest::WaitFor([&] { return BoxShown(s = Shot("dvd_chapter_box"), 218) && CursorAt(s, 2); }));
    EXPECT_GT(Ink(GlyphAt(s, kTextX + 16 * 2)), 20);
    EXPECT_EQ(GlyphAt(s, kTextX + 16 * 2), GlyphAt(s, kTextX + 16 * 6))
        << "the box opens on title 1 (002/002): the old title's time did not move it on";
    ModeKey('0');
    from = box_->out().size();
    ModeKey(kEnter);
    ASSERT_TRUE(WaitLog("cdrom_song_start_addr = " + std::to_string(kTitle0Offset) + ", " + kVob, from))
        << "title 0 from its offset" << box_->out().substr(from);

    // Next and previous after the jumps: each title from its own start, once.
    from = box_->out().size();
    ModeKey(kDown);
    ASSERT_TRUE(WaitLog("cdrom_song_start_addr = 0, " + std::string(kVob), from)) << box_->out().substr(from);
    from = box_->out().size();
    ModeKey(kPrevious);
    ASSERT_TRUE(WaitLog("cdrom_song_start_addr = " + std::to_string(kTitle0Offset) + ", " + kVob, from))
        << "previous: title 0 from its offset" << box_->out().substr(from);
    ModeKey(kChapterBox);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = Shot("dvd_chapter_after_previous");
        return BoxShown(s, 218) && CursorAt(s, 2) && Ink(GlyphAt(s, kTextX + 16 * 2)) > 20 &&
               GlyphAt(s, kTextX + 16 * 2) != GlyphAt(s, kTextX + 16 * 6);
    })) << "title 0 (001/002) still current";
    EXPECT_EQ(LogCount("cdrom_song_start_addr", from), 1) << "no further title change";
    ModeKey(kChapterBox);

    // Leaving: the jukebox's windows, public play again.
    ModeKey(kLeave);
    EXPECT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000)) << box_->out();
    // Both video windows full: the TV's at the 720p sink's size, the second display's 1280 x 720.
    EXPECT_EQ(box_->Control("windows tv"), "ok 0:0,0,1280,720");
    EXPECT_NE(box_->Control("windows vga").find("0:0,0,1280,720"), std::string::npos);
    EXPECT_NE(box_->Control("cdrom state").find("tray closed"), std::string::npos);
}

// A title whose sub-picture unit, over several packs, is due 3 s into the
// title and stops 2 s later: a 625/50 set, so the unit's rows 420.. are drawn
// from OSD row 350, in the palette's red (studio-range Y 81, Cr 240, Cb 90),
// the hole of background code 0 left transparent.
constexpr uint32_t kSubPts = 3 * 90000, kSubStopMs = 2000;
constexpr int kSubX = 300, kSubRow = 420, kSubOsdRow = 350;
const std::vector<std::string> kSubRows = {
    std::string(40, '1'), "11" + std::string(36, '.') + "11", "11" + std::string(36, '.') + "11",
    "11" + std::string(36, '.') + "11", std::string(40, '1'),
};
discimage::Dvd SubtitledTitle() {
    discimage::TitleSet set;
    set.vob_sectors = {26000};
    set.pgcs = {discimage::Pgc{{0, 1, 0}, {VobCell({0, 1, 0}, 0, 25000, 25999, 1, 0, 50)}}};
    set.has_spu_ifo = true;
    set.spu_ifo.tv_standard = 1;
    set.spu_ifo.streams = {discimage::SpuStream{"zh", 0, 0, true}};
    set.spu_ifo.palette.assign(16, 0x00108080);  // black
    set.spu_ifo.palette[1] = 0x0051F05A;
    discimage::SpuBitmap u;
    u.sector = 40;
    u.pts = kSubPts;
    u.x = kSubX, u.y = kSubRow;
    u.rows = kSubRows;
    u.colour[1] = 1;
    u.contrast[0] = 0, u.contrast[1] = 15;
    u.stop_delay = uint16_t(kSubStopMs * 87 / 1000);
    u.pack_payload = 60;
    set.spu_units = {u};
    discimage::Dvd dvd;
    dvd.sets = {set};
    return dvd;
}

// The subtitle's band on a TV shot: how many red pixels each of its rows holds
// and whether its hole stays clear.
int RedIn(const std::vector<uint32_t>& s, int x, int y, int w, int h) {
    int n = 0;
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i) n += tvtest::NearColour(s[size_t(j) * 720 + size_t(i)], 0xFFFF0000);
    return n;
}

TEST_F(DiscModeBox, SubtitleAppearsAtItsTimeAndClearsAtItsEnd) {
    Start([this] { WriteDvd(SubtitledTitle()); });
    EnterMode();
    // Shown: the player stops right after drawing, at the decoder time it did so.
    const std::vector<long> shown = HeldAt("disc subtitle", 1);
    ASSERT_EQ(shown[0], 1) << box_->out();
    EXPECT_GE(shown[1], long(kSubPts / 90));
    EXPECT_LT(shown[1], long(kSubPts / 90) + 500) << "shown late";
    std::vector<uint32_t> s = Shot("dvd_subtitle_shown");
    const int w = 40, h = int(kSubRows.size());
    EXPECT_EQ(RedIn(s, kSubX, kSubOsdRow, w, 1), w) << "top row";
    EXPECT_EQ(RedIn(s, kSubX, kSubOsdRow + h - 1, w, 1), w) << "bottom row";
    EXPECT_EQ(RedIn(s, kSubX, kSubOsdRow + 1, 2, h - 2), 2 * (h - 2)) << "left edge";
    EXPECT_EQ(RedIn(s, kSubX + 38, kSubOsdRow + 1, 2, h - 2), 2 * (h - 2)) << "right edge";
    EXPECT_EQ(Count(s, kSubX + 2, kSubOsdRow + 1, 36, h - 2, 0), 36 * (h - 2)) << "the hole shows the video";
    EXPECT_EQ(RedIn(s, 0, 0, 720, kSubOsdRow) + RedIn(s, 0, kSubOsdRow + h, 720, 480 - kSubOsdRow - h), 0)
        << "nothing beside the placed band (none at the picture's own rows)";
    EXPECT_EQ(RedIn(s, 0, kSubOsdRow, kSubX, h) + RedIn(s, kSubX + w, kSubOsdRow, 720 - kSubX - w, h), 0);
    Release();

    // Cleared at its stop: the band is transparent again.
    const std::vector<long> cleared = HeldAt("disc subtitle", 2);
    ASSERT_EQ(cleared[0], 2) << box_->out();
    EXPECT_GE(cleared[1], long(kSubPts / 90 + kSubStopMs));
    EXPECT_LT(cleared[1], long(kSubPts / 90 + kSubStopMs) + 500) << "cleared late";
    s = Shot("dvd_subtitle_cleared");
    EXPECT_EQ(Count(s, 0, kSubOsdRow, 720, h, 0), 720 * h);
    Release();
}

// An audio CD (its first track, as on a video CD, is not played; the second
// lasts 102 s): the disc key enters the mode, the track's play time shows, the
// trick keys are refused (no label, the box's cursor where the track's length
// puts it), and going to 1:30 moves the PCM count there: the play time, taken
// from that count, reads 00:01:3x.
TEST_F(DiscModeBox, AudioCdTakesNoTrickPlayAndGoesToATimeByItsPcmCount) {
    Start([this] {
        std::string err;
        ASSERT_TRUE(discimage::WriteAudioCd({7575, 7575}, root_.path("/dev/sr0.cue"), &err)) << err;
    });
    ASSERT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
    const size_t from = box_->out().size();
    Press(kDiscKey);
    ASSERT_TRUE(WaitLog("Track 2 => ", from, 20000)) << box_->out().substr(from);
    ASSERT_TRUE(boxtest::WaitFor([&] { return !PublicPlay(); }, 20000));
    WaitTurns(3);  // the disc key's turn is over, with its flush of the keys read meanwhile
    // A track played as PCM shows its time from the start.
    ASSERT_TRUE(boxtest::WaitFor([&] { return Ink(PlayTimeCell(Shot("cd_play_time"), 7)) > 20; }))
        << "the play time is shown";
    for (int key : {7, 132, 68, 200}) ModeKey(key);
    // 102 s: the box opens on the minutes' units.
    std::vector<uint32_t> s = OpenTimeBox("cd_time_box", 4);
    EXPECT_EQ(Count(s, 100, 250, 96, 48, kBlue), 0) << "no trick label";
    for (char c : std::string("130")) ModeKey(c);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        s = Shot("cd_time_typed");
        return CursorAt(s, 7) && Ink(NowCell(s, 7)) > 20 && NowCell(s, 6) != NowCell(s, 7);
    }));
    std::vector<Glyph> typed;  // "00:01:30" in the box's font
    for (int k = 0; k < 8; ++k) typed.push_back(NowCell(s, k));
    ASSERT_NE(typed[4], typed[0]);
    ModeKey(kEnter);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = Shot("cd_after_go_to");
        for (int k = 0; k < 7; ++k)
            if (PlayTimeCell(s, k) != typed[k]) return false;
        return true;
    })) << "the play time from the PCM count of 1:30";
    EXPECT_EQ(Count(s, 54, 50, 378, 42, kBoxBlue), 0) << "the box closed";
}

// Video CDs of two tracks (track 1 is the file system), each starting the MPEG
// stream anew, entered by the disc key; the tracks' sectors as the box listed them.
class VideoCdBox : public DiscModeBox {
  protected:
    void EnterVcd(std::vector<uint32_t> sectors) {
        Start([this, sectors] {
            discimage::Vcd vcd;
            vcd.track_sectors = sectors;
            vcd.mpeg_file = Fixture("mpeg1.mpg");
            vcd.mpeg_per_track = true;
            std::string err;
            ASSERT_TRUE(discimage::WriteVcd(vcd, root_.path("/dev/sr0.cue"), &err)) << err;
        });
        ASSERT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
        const size_t from = box_->out().size();
        Press(kDiscKey);
        ASSERT_TRUE(WaitLog("Track 3 => ", from, 20000)) << box_->out().substr(from);
        ASSERT_TRUE(boxtest::WaitFor([&] { return !PublicPlay(); }, 20000));
        WaitTurns(3);
        const std::string out = box_->out().substr(from);
        for (int i = 0; i < 2; ++i) {
            const size_t at = out.find("i = " + std::to_string(i) + ", StartSector: ");
            ASSERT_NE(at, std::string::npos) << out;
            ASSERT_EQ(sscanf(out.c_str() + at, "i = %*d, StartSector: %ld, EndSector: %ld", &first_[i], &last_[i]), 2);
            ASSERT_EQ(last_[i] - first_[i] + 1, long(sectors[size_t(i)]));
        }
    }
    // The drive reads in the track now.
    bool Reading(int track) {
        const long lba = atol(box_->Control("cdrom last").substr(3).c_str());
        return lba >= first_[track] && lba <= last_[track];
    }
    long first_[2] = {-1, -1}, last_[2] = {-1, -1};
};

// The first track (about 11 s to read) runs into the second, and the player's
// time line takes the second's length (the time box's total); the next key
// from the long second track goes on to the first at once.
TEST_F(VideoCdBox, PlaysTrackByTrackAndTheNextKeyMovesOn) {
    EnterVcd({4600, 15000});
    // The time box's total: track 0 lasts 1:03, track 1 3:21 (the minutes' units differ).
    auto total_minutes = [&](const std::string& name) {
        const std::vector<uint32_t> s = OpenTimeBox(name, 4);
        ModeKey(kTimeBox);
        EXPECT_TRUE(BoxGone(name + "_closed"));
        return TotalCell(s, 4);
    };
    ASSERT_TRUE(boxtest::WaitFor([&] { return Reading(0); })) << box_->Control("cdrom last");
    const Glyph track0 = total_minutes("vcd_track0_box");
    ASSERT_GT(Ink(track0), 20);

    // Track 0 read to its end: the reader goes on with track 1, and the time line follows.
    ASSERT_TRUE(boxtest::WaitFor([&] { return Reading(1); }, 30000)) << box_->Control("cdrom last");
    Glyph now = track0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (now == track0 && std::chrono::steady_clock::now() < until) now = total_minutes("vcd_track1_box");
    EXPECT_NE(now, track0) << "the player's time line took track 1's length";
    EXPECT_TRUE(Reading(1)) << "still early in the long track 1";

    // Next from the last track: the first again, from its start.
    ModeKey(kDown);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Reading(0); })) << box_->Control("cdrom last");
    EXPECT_EQ(total_minutes("vcd_next_box"), track0);
}

// The whole disc plays on: after the last track the first comes again (the
// reader wraps only once the time line has moved on to the last track).
TEST_F(VideoCdBox, TheFirstTrackFollowsTheLast) {
    EnterVcd({4600, 4600});
    ASSERT_TRUE(boxtest::WaitFor([&] { return Reading(0); })) << box_->Control("cdrom last");
    ASSERT_TRUE(boxtest::WaitFor([&] { return Reading(1); }, 30000)) << box_->Control("cdrom last");
    EXPECT_TRUE(boxtest::WaitFor([&] { return Reading(0); }, 30000))
        << "read at " << box_->Control("cdrom last") << ", track 1 ends at " << last_[1];
}

// Previous from title 0 wraps to the last title; repeat shows its label.
TEST_F(DiscModeBox, PreviousFromTitleZeroWrapsAndRepeatShowsItsLabel) {
    Start([this] { WriteDvd(TwoTitles()); });
    EnterMode();
    const size_t from = box_->out().size();
    ModeKey(kPrevious);
    ASSERT_TRUE(WaitLog("cdrom_song_start_addr = 0, " + std::string(kVob), from)) << box_->out().substr(from);
    ModeKey(kRepeat);
    EXPECT_TRUE(boxtest::WaitFor([&] { return Count(Shot("dvd_repeat_on"), 100, 200, 48, 48, kBlue) > 500; }));
    // The title plays full screen: turns of the loop copy no small picture onto the OSD.
    EXPECT_EQ(box_->Control("windows tv"), "ok 0:0,0,1280,720");
    WaitTurns(10);
    EXPECT_EQ(Count(Shot("dvd_full_screen"), 435, 123, 216, 162, 0), 216 * 162) << "no preview copy";
}

// The marquee, stopped while the disc plays, runs again once the mode is left:
// its first step, a piece of the strip drawn into its band, comes after the
// leaving's drive stop (the disc unmounted).
TEST_F(DiscModeBox, LeavingRunsTheMarqueeAgain) {
    Start([this] { WriteDvd(TwoTitles()); });
    EnterMode();
    ModeKey(kPlayTime);
    ASSERT_NE(box_->Control("cdrom state").find("mounted 1"), std::string::npos);
    ASSERT_EQ(box_->Control("hold -1000000 marquee step"), "ok");
    ModeKey(kLeave);
    std::istringstream in(WaitHeld(30000));
    std::string word;
    long x = -1, k = -1, w = -1;
    in >> word >> x >> k >> w;
    EXPECT_EQ(word, "held") << "the marquee steps again after the mode";
    EXPECT_NE(box_->Control("cdrom state").find("mounted 0"), std::string::npos)
        << "no marquee step while the disc played";
    Release();
    EXPECT_GE(x, 170) << "inside the band (170..689)";
    EXPECT_LT(x, 690);
    EXPECT_GT(w, 0) << "a piece of the strip drawn";
    EXPECT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
}

// Leave with eject: the player leaves the disc, then the tray opens.
TEST_F(DiscModeBox, EjectFollowsThePlayersTeardown) {
    Start([this] { WriteDvd(TwoTitles()); });
    EnterMode();
    ModeKey(kEject);
    ASSERT_TRUE(boxtest::WaitFor([&] { return box_->Control("cdrom state").find("tray open") != std::string::npos; },
                                 20000))
        << box_->Control("cdrom state");
    EXPECT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
}

// A data disc (an ISO of media files) is browsed through the disc key; a
// video played and left, the list browses on, without a stick all along.
TEST_F(DiscModeBox, DataDiscBrowsesOnAfterLeavingAFile) {
    Start([this] {
        discimage::Dvd data;
        data.files.push_back({"a.mpg", HostFile(Fixture("mpeg1.mpg"))});
        data.files.push_back({"b.mpg", HostFile(Fixture("mpeg2.mpg"))});
        WriteDvd(data);
    });
    ASSERT_TRUE(boxtest::WaitFor([&] { return PublicPlay(); }, 20000));
    Press(kDiscKey);
    // The media mode's menu: the white page with its yellow lines.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        const std::vector<uint32_t> s = Shot("data_disc_menu");
        return Count(s, 0, 0, 720, 60, kWhite) == 720 * 60 && Count(s, 220, 80, 400, 48, kYellow) > 200;
    }, 20000)) << box_->out();
    Press('1');  // the videos in turn
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing("/mnt/cdrom/a.mpg"); }, 15000)) << box_->out();
    Press(kLeaveFile);
    // The list of the disc's videos, its first row highlighted, and nothing playing.
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(Shot("data_disc_list")) == 0; })) << box_->out();
    EXPECT_TRUE(boxtest::WaitFor([&] { return !Playing("/mnt/cdrom/a.mpg") && !Playing("/mnt/cdrom/b.mpg"); }));
    // The list browses on without a stick: down to the second row, and its file plays.
    Press(kDown);
    ASSERT_TRUE(boxtest::WaitFor([&] { return HighlightedRow(Shot("data_disc_row2")) == 1; })) << box_->out();
    Press(kEnter);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Playing("/mnt/cdrom/b.mpg"); }, 15000)) << box_->out();
}

}  // namespace
