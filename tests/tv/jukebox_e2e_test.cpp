// The box program as a jukebox from the remote, with mcu-sim on its serial
// ports and IR codes through the control port: orders, the ordered-list page,
// the banners and notices in three languages, and the bytes to the sound box
// and the microcontroller.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "pictures.h"

namespace {

using tvtest::Ir;

class Jukebox : public tvtest::BoxRig {
  protected:
    // A box root: the language byte, the 24-entry list or not, three songs with media.
    // extra: songs 10001, 10002 ... named "Song 01", "Song 02" ..., with media too;
    // pictures: the box's raw pictures (the logo animation among them);
    // basic_extra: more "B=V" bytes of the basic settings.
    // speed: the box clock against real time.
    void Start(char language, bool list24, int extra = 0, bool pictures = false, const std::string& basic_extra = "",
               double speed = 1) {
        std::string desc = "sn 123456789\nbasicsetting 6=" + std::string(list24 ? "'1'" : "'2'") + basic_extra + "\n";
        desc += std::string("setup 0='") + language + "'\n";
        desc += "song 12345|Moon River|Andy\nsong 12345678|Yesterday|Beatles\nsong 23456|Summer|Kim\n";
        std::vector<std::string> media_paths = {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg",
                                                "/mnt/net1/song/12/34/56/12345678.mpg", "/mnt/net1/song/2/34/23456.mpg"};
        for (int i = 1; i <= extra; ++i) {
            char line[64], path[64];
            snprintf(line, sizeof line, "song %d|Song %02d|Singer\n", 10000 + i, i);
            snprintf(path, sizeof path, "/mnt/net1/song/1/00/%d.mpg", 10000 + i);
            desc += line;
            media_paths.push_back(path);
        }
        // The idle clip too, so that the first order cuts a playing filler.
        std::map<std::string, std::string> env;
        if (speed != 1) env["KX20_CLOCK_SPEED"] = std::to_string(speed);
        StartBox(desc, media_paths, pictures ? "logo" : "", env);
    }

    // Playbacks started so far (media record).
    long Plays() { return atol(box_->Control("media count Playback start").c_str() + 3); }
    void Order(const char* digits) {
        Keys(digits);
        Key(10);
    }
    // The name part of row d (after its "d." prefix) of the ordered-list page.
    static std::vector<uint32_t> RowName(const std::vector<uint32_t>& pic, int d) {
        std::vector<uint32_t> out;
        for (int y = 75 + 35 * (d - 1); y < 75 + 35 * (d - 1) + 32; ++y)
            out.insert(out.end(), pic.begin() + y * 720 + 115, pic.begin() + y * 720 + 460);
        return out;
    }
    static int RowInk(const std::vector<uint32_t>& pic, int d) {
        return Count(pic, 83, 75 + 35 * (d - 1), 380, 32, 0xFF0000FF);
    }
};

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FE00, kPanel = 0x50000000,
                   kYellow = 0xFFFFFF00;

class JukeboxLanguage : public Jukebox, public ::testing::WithParamInterface<char> {};

TEST_P(JukeboxLanguage, OrdersTheListPageAndTheBanners) {
    const char lang = GetParam();
    const std::string tag = lang == '0' ? "zh" : lang == '2' ? "en" : "de";
    // The microphone level starts at 4 (audio_effect.dat, first byte).
    root_.write("/mnt/vod_tarn/audio_effect.dat", std::string("\x04\x01\x01\x01\x01\x01", 6));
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
    // The ordered song may start only now (the idle clip is started twice
    // first); its song start redraws the open page from its first page and
    // drops the selection, so the row is selected again after such a redraw.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Key('2');
        pic = Shot(tag + "_list_selected");
        if (Count(pic, 83, 110, 300, 32, kYellow) > 50) break;
    }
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
    // Pause: the player takes the key, the banner shows; pause again plays on.
    Key(13);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(Shot(tag + "_pause"), 100, 250, 60, 48, kBlue) > 60 * 48 / 3; }))
        << "the pause banner";
    Key(13);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(Shot(tag + "_playing"), 100, 250, 144, 48, kBlue) == 0; }));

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

// The BBE page, opened through the control port (no key of the box opens it):
// its rows on the TV, the level bytes the microcontroller gets, and the
// setting stored when it closes.
TEST_F(Jukebox, BbePageSendsLevelsAndStoresTheSetting) {
    // Operator values, saved whole: BBE on, bass 7, treble -1.
    auto record = [](uint8_t sw, char def, uint8_t surround, int32_t bass, int32_t treble) {
        std::string r(12, '\0');
        r[0] = char(sw);
        r[1] = def;
        r[2] = char(surround);
        memcpy(&r[4], &bass, 4);
        memcpy(&r[8], &treble, 4);
        return r;
    };
    root_.write("/mnt/vod_tarn/BBE.dat", record(1, '1', 0, 7, -1));
    Start('2', false, 0, false, " 4='1'");
    ASSERT_EQ(box_->Control("bbe open"), "ok");
    WaitTurns(2);  // the main loop draws it at its next turn
    auto pic = Shot("bbe_page");
    EXPECT_GT(Count(pic, 140, 85, 64, 32, kBlue), 20) << "row 1 selected";
    EXPECT_EQ(Count(pic, 140, 145, 480, 32, kBlue), 0);
    EXPECT_EQ(Count(pic, 370, 281, 80, 8, kBlue), 80 * 8) << "bass 7 fills the bar";
    EXPECT_EQ(Count(pic, 360, 341, 10, 8, kRed), 10 * 8) << "treble -1";

    for (int i = 0; i < 3; ++i) Key(69);  // down to the bass row
    Key(7);                               // at 7: sent again
    for (int i = 0; i < 6; ++i) Key(68);
    Key(68);  // 1 -> 0
    Key(69);
    Key(68);  // treble -1 -> -2
    pic = Shot("bbe_levels");
    EXPECT_GT(Count(pic, 140, 325, 100, 32, kBlue), 20) << "row 5 selected";
    EXPECT_EQ(Count(pic, 370, 281, 10, 8, kBlue), 10 * 8) << "bass 0: the zero cell";
    EXPECT_EQ(Count(pic, 380, 281, 70, 8, kBlue), 0);
    EXPECT_EQ(Count(pic, 350, 341, 30, 8, kRed), 30 * 8) << "treble -2";

    // The last level byte sent; the serial line may still be carrying the others.
    EXPECT_TRUE(sim_->WaitLog("ttyS2 <- 0x14", 10000)) << sim_->Log();
    std::string log = sim_->Log();
    auto pair_at = [&](size_t from, const char* command, const char* level) {
        size_t at = log.find(std::string("ttyS2 <- ") + command, from);
        if (at == std::string::npos) return at;
        // The player's mute bytes (0x92/0x93) may land between the two writes.
        size_t next = log.find("ttyS2 <- ", at + 1);
        while (next != std::string::npos &&
               (log.compare(next, 13, "ttyS2 <- 0x92") == 0 || log.compare(next, 13, "ttyS2 <- 0x93") == 0))
            next = log.find("ttyS2 <- ", next + 1);
        return next != std::string::npos && log.compare(next, 13, std::string("ttyS2 <- ") + level) == 0 ? next
                                                                                                       : std::string::npos;
    };
    size_t at = pair_at(0, "0x82", "0x0E");
    ASSERT_NE(at, std::string::npos) << "bass 7 and right\n" << log;
    size_t zero = std::string::npos;
    for (size_t from = 0; (from = log.find("ttyS2 <- 0x82", from)) != std::string::npos; ++from)
        if (pair_at(from, "0x82", "0x00") != std::string::npos) zero = from;
    EXPECT_NE(zero, std::string::npos) << "bass 1 and left\n" << log;
    EXPECT_NE(pair_at(0, "0x83", "0x14"), std::string::npos) << "treble -1 and left\n" << log;

    // BBE off, then Return: the box keeps byte 3 of its basic settings at start-up
    // value, so only the switch is stored.
    Key(69);
    Key(7);
    pic = Shot("bbe_off");
    EXPECT_GT(Count(pic, 300, 85, 64, 32, kBlue), 20) << "OFF selected";
    Key(12);
    pic = Shot("bbe_closed");
    EXPECT_EQ(Count(pic, 80, 75, 560, 340, kPanel), 0) << "the page is gone";
    EXPECT_TRUE(boxtest::WaitFor([&] { return box_->out().find("Now must save bbe switch") != std::string::npos; }))
        << box_->out();
    EXPECT_EQ(root_.read("/mnt/vod_tarn/BBE.dat"), record(0, '1', 0, 7, -1));
}

// The marquee from the remote: after the info line of the song start has gone,
// the next-song strip scrolls across the band, and the logo plays beside it.
TEST_F(Jukebox, MarqueeStripAndLogoAnimation) {
    Start('2', false, 0, true);
    Keys("12345");
    Key(10);
    Keys("12345678");
    Key(10);
    // The info line clears after 5 s; the marquee then brings its text in from the right.
    std::vector<uint32_t> pic;
    auto marquee_shown = [&] {
        pic = Shot("marquee_band");
        return Count(pic, 60, 30, 110, 35, kBlue) == 0 && Count(pic, 170, 30, 520, 32, kBlue) > 300;
    };
    ASSERT_TRUE(boxtest::WaitFor(marquee_shown, 30000)) << box_->out();
    // Ink only inside the band (y 30 .. 61, x 170 .. 689).
    EXPECT_EQ(Count(pic, 170, 62, 520, 30, kBlue), 0);
    EXPECT_EQ(Count(pic, 690, 30, 30, 32, kBlue), 0);
    // The logo corner shows a frame of LOGO.pcx: its colour tells the frame.
    const uint32_t probe = pic[size_t(25 + 10) * 720 + 25 + 72];
    int frame = -1;
    for (int n = 0; n < kx20pictures::kLogoFrames; ++n)
        if (probe == kx20pictures::LogoFrameColour(n)) frame = n;
    EXPECT_GE(frame, 0) << std::hex << probe;
    // Mid-pass, once the text spans the whole band: "Playing : Moon River" on
    // the left, "Next Play:" entering on the right. The strip's 43 cells are
    // wider than the band, so the next name shows later, once the text has
    // moved left past its label.
    ASSERT_TRUE(boxtest::WaitFor([&] {
        pic = Shot("marquee_current");
        return Count(pic, 170, 30, 24, 32, kBlue) > 10 && Count(pic, 660, 30, 30, 32, kBlue) > 10;
    }, 30000));
    EXPECT_GT(Count(pic, 170, 30, 520, 32, kBlue), 1000) << "about thirty cells of text";
    ASSERT_TRUE(boxtest::WaitFor([&] {
        pic = Shot("marquee_next");
        return Count(pic, 640, 30, 50, 32, kBlue) == 0 && Count(pic, 400, 30, 240, 32, kBlue) > 300;
    }, 30000));
    // The logo still shows frames beside the running marquee.
    const uint32_t later = pic[size_t(25 + 10) * 720 + 25 + 72];
    bool a_frame = false;
    for (int n = 0; n < kx20pictures::kLogoFrames; ++n) a_frame = a_frame || later == kx20pictures::LogoFrameColour(n);
    EXPECT_TRUE(a_frame) << std::hex << later;
}


// Deleting the song that plays next from the ordered-list page refreshes the
// marquee's next-song text, which reads the list under its lock: the main loop
// goes on turning and takes the keys after it.
TEST_F(Jukebox, DeletingTheNextSongKeepsTheMainLoopTurning) {
    Start('2', false, 3);
    Order("10001");
    ASSERT_TRUE(boxtest::WaitFor([&] { return Plays() >= 2; })) << "the order cuts the idle clip";
    Order("10003");
    Key(1);
    // Row 2 selected and deleted; again if the start of the ordered song
    // redrew the page from its first page (dropping the selection) meanwhile.
    std::vector<uint32_t> pic;
    for (int attempt = 0; attempt < 4; ++attempt) {
        Key('2');
        pic = Shot("en_next_selected");
        if (Count(pic, 83, 110, 300, 32, kYellow) <= 50) continue;
        Key(79);
        WaitTurns(50);
        pic = Shot("en_next_deleted");
        if (RowInk(pic, 2) == 0) break;
    }
    EXPECT_GT(RowInk(pic, 1), 50) << "the playing song stays";
    EXPECT_EQ(RowInk(pic, 2), 0) << "the next song is gone";
    // Keys still reach the dispatcher: the page closes.
    Key(12);
    pic = Shot("en_next_deleted_closed");
    EXPECT_LT(Count(pic, 65, 35, 90, 5, kPanel), 100) << "the page closed";
}

// A TV page's life is its own 15 s timer: a 1.5 s idle clip that restarts
// again and again, each start showing its info line, neither clears a page
// opened just after a start nor closes one early.
TEST_F(Jukebox, PagesOutliveTheIdleClipsRestarts) {
    StartBox("sn 123456789\nbasicsetting\nsetup 0='2'\nsong 12345|Moon River|Andy\n", {}, "", {}, [&] {
        boxtest::PlaceFile(root_, std::string(KX20_MEDIA_FIXTURES_DIR) + "/mpeg1.mpg", "/mnt/vod_tarn/conti0.mpg");
    });
    // The lower part of the singer menu's panel (60, 30, 400, 270), away from
    // the info line's band and the public-play label.
    const int px = 60, py = 120, pw = 390, ph = 170;
    auto panel = [&](const std::vector<uint32_t>& pic) {
        int drawn = 0;
        for (int y = py; y < py + ph; y += 2)
            for (int x = px; x < px + pw; x += 2) drawn += pic[size_t(y) * 720 + x] >> 24 != 0;
        return drawn;
    };
    auto restarted = [&] {
        const long plays = Plays();
        return boxtest::WaitFor([&] { return Plays() > plays; }, 10000);
    };
    ASSERT_TRUE(restarted());
    Key(71);
    std::vector<uint32_t> pic = Shot("en_page_opened");
    const int full = panel(pic);
    ASSERT_GT(full, 1000) << "the singer menu";
    Key(2);  // closes it
    // Opened and closed again and again for 12 s, some openings meeting a start
    // of the clip: each time the page is there, whole.
    {
        const auto from = std::chrono::steady_clock::now();
        const long plays = Plays();
        int opened = 0, lost = 0;
        while (std::chrono::steady_clock::now() - from < std::chrono::seconds(12)) {
            Key(71);
            ++opened;
            if (panel(Shot("en_page_reopened")) < full * 9 / 10) ++lost;
            Key(2);
        }
        EXPECT_EQ(lost, 0) << "pages cleared of " << opened;
        EXPECT_GE(Plays() - plays, 5) << "the idle clip restarted meanwhile";
    }
    // Kept open through the restarts of 13 s: shown all along, closed by its timer at 15 s.
    ASSERT_TRUE(restarted());
    Key(71);
    const auto opened = std::chrono::steady_clock::now();
    auto seconds = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count(); };
    const long plays = Plays();
    while (seconds() < 13) {
        pic = Shot("en_page_kept");
        if (seconds() >= 13) break;
        ASSERT_GE(panel(pic), full * 9 / 10) << "shown at " << seconds() << " s";
    }
    EXPECT_GE(Plays() - plays, 5) << "the idle clip restarted meanwhile";
    EXPECT_TRUE(boxtest::WaitFor([&] { return panel(Shot("en_page_timed_out")) < 100; }, 10000)) << "closed by its timer";
    EXPECT_GE(seconds(), 14.5);
}

// The 24-entry list (after a system reset): full, the ListFull notice; then, with the playing entry
// moved on and the list wrapped past the ring's end, a delete just before the
// end and a move of the entry after it.
TEST_F(Jukebox, FullListAndEditsAcrossTheRingEnd) {
    Start('2', true, 26);
    // The list's limit follows the setting from a system reset on: the service
    // code, then "003" within its window.
    Order("73519864");
    Order("003");
    char number[8];
    for (int i = 1; i <= 24; ++i) {
        snprintf(number, sizeof number, "%d", 10000 + i);
        Order(number);
    }
    Key('1');
    auto pic = Shot("en_list_full");
    EXPECT_GT(Count(pic, 60, 250, 24 * 8, 48, kRed), 1000) << "the ListFull notice";
    Key(2);  // close what is shown
    Key(2);

    // Two songs on: the playing entry is the third slot; two more orders go to
    // the first two slots, past the end of the ring.
    for (int i = 0; i < 2; ++i) {
        long plays = Plays();
        Key(95);
        ASSERT_TRUE(boxtest::WaitFor([&] { return Plays() > plays; })) << "next song " << i;
    }
    Order("10025");
    Order("10026");
    Key('1');
    pic = Shot("en_list_full_again");
    EXPECT_GT(Count(pic, 60, 250, 24 * 8, 48, kRed), 1000) << "24 again";
    Key(2);
    Key(2);

    // The last page: 10021 .. 10024, then 10025 and 10026 from the ring's start.
    for (int i = 0; i < 4; ++i) Key(1);
    auto before = Shot("en_list_ring_end");
    EXPECT_GT(Count(before, 345, 43, 48, 32, kBlue), 20) << "the page number";
    for (int d = 1; d <= 6; ++d) EXPECT_GT(RowInk(before, d), 50) << "row " << d;
    for (int d = 1; d < 6; ++d) EXPECT_NE(RowName(before, d), RowName(before, d + 1)) << "names differ";

    // Row 4 (the ring's last slot) deleted: the two entries after the end move up.
    Key('4');
    Key(79);
    pic = Shot("en_list_ring_deleted");
    EXPECT_EQ(RowName(pic, 3), RowName(before, 3));
    EXPECT_EQ(RowName(pic, 4), RowName(before, 5));
    EXPECT_EQ(RowName(pic, 5), RowName(before, 6));
    EXPECT_EQ(RowInk(pic, 6), 0) << "one entry fewer";

    // The last entry (now in the ring's first slot) moved to play next.
    Key('5');
    Key(73);
    pic = Shot("en_list_ring_moved");
    EXPECT_EQ(Count(pic, 345, 43, 48, 32, kBlue) > 20, true);
    std::vector<uint32_t> moved = RowName(before, 6);
    // Row 2 of the first page: the same name at another height.
    std::vector<uint32_t> row2 = RowName(pic, 2);
    EXPECT_EQ(row2, moved) << "10026 plays next";
    Key(12);
}

// The service access code opens a 4-second window for "002": the sound reset
// notice, and only the playing song stays. After the window "002" does nothing.
TEST_F(Jukebox, ServiceCodeWindow) {
    // The box clock at half speed: the window is 8 s of real time, room for the keys
    // on a loaded machine.
    Start('2', false, 0, false, "", 0.5);
    Order("12345");
    Order("23456");
    Order("12345678");

    Order("73519864");
    Keys("002");
    ASSERT_EQ("ok", box_->Control(Ir(10)));
    bool shown = boxtest::WaitFor([&] {
        auto p = Shot("en_sound_reset");
        return Count(p, 200, 180, 220, 35, kRed) > 220 * 35 / 2;
    }, 10000);  // a loaded machine may take the Enter key late; the notice then stands 2 s
    EXPECT_TRUE(shown) << "the sound reset notice";
    // The notice stays a second; then the list holds the playing song only.
    ASSERT_TRUE(boxtest::WaitFor([&] { return Count(Shot("en_sound_reset_after"), 200, 180, 220, 35, kRed) == 0; }));
    Key(1);
    auto pic = Shot("en_list_after_reset");
    EXPECT_GT(RowInk(pic, 1), 50) << "the playing song";
    EXPECT_EQ(RowInk(pic, 2), 0) << "nothing after it";
    Key(12);

    // Outside the window: the code, more than 4 s, then "002" orders and resets nothing.
    Order("23456");
    Order("73519864");
    usleep(9000 * 1000);  // 4.5 s of box time
    Order("002");
    Key(1);
    pic = Shot("en_list_window_over");
    EXPECT_GT(RowInk(pic, 2), 50) << "23456 still listed";
    Key(12);
}

}  // namespace
