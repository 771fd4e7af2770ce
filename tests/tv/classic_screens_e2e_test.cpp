// The box program on the classic skin with a layout file of its own: touches
// through mcu-sim walk the main screen's icons into the category screens and
// back, each screen told apart by its background picture and its title; the
// ordered list's rows are dragged while the next-song thread moves the list.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include <string>

#include "box_rig.h"
#include "classic_box.h"
#include "pictures.h"

namespace {

using ClassicScreensBox = tvtest::ClassicBox;

constexpr int kBack[2] = {595, 398};
int IconX(int i) { return 446 + 100 * i; }

TEST_F(ClassicScreensBox, MainCategoriesAndBackInSimplifiedChinese) {
    // Box time at its own pace: a touch holds the planets for 2 s, long enough to find one and touch it.
    Start('0', "", {}, {{"KX20_CLOCK_SPEED", "1"}});
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> main = Screen(0, "classic_cat_main");
    EXPECT_EQ(Inked(main, 0), 0) << "no title on the main screen";

    Click(IconX(1), 262);
    const std::vector<uint32_t> singer = Screen(1, "classic_cat_singer");
    EXPECT_GT(Inked(singer, 1), 100) << "the singer title";
    Click(kBack[0], kBack[1]);
    Screen(0, "classic_cat_main_again");

    Click(IconX(2), 262);
    const std::vector<uint32_t> language = Screen(1, "classic_cat_language");
    EXPECT_GT(Inked(language, 1), 100);
    EXPECT_NE(language, singer);
    ClickPlanet(2, 8, "classic_cat_language_item");
    std::vector<uint32_t> other;
    ASSERT_TRUE(boxtest::WaitFor([&] { return (other = Screen(1, "classic_cat_other_language")) != language; }, 20000));
    EXPECT_GT(Inked(other, 1), 100);
    Click(kBack[0], kBack[1]);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Screen(1, "classic_cat_language_again") == language; }, 20000));
    Click(kBack[0], kBack[1]);
    Screen(0, "classic_cat_main_3");

    Click(IconX(3), 262);
    const std::vector<uint32_t> advanced = Screen(1, "classic_cat_advanced");
    ClickPlanet(4, 1, "classic_cat_advanced_item");
    std::vector<uint32_t> songtype;
    ASSERT_TRUE(boxtest::WaitFor([&] { return (songtype = Screen(1, "classic_cat_songtype")) != advanced; }, 20000));
    Click(kBack[0], kBack[1]);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Screen(1, "classic_cat_advanced_again") == advanced; }, 20000));
    ClickPlanet(4, 3, "classic_cat_advanced_item");
    std::vector<uint32_t> dance;
    ASSERT_TRUE(boxtest::WaitFor([&] { return (dance = Screen(1, "classic_cat_dance")) != advanced; }, 20000));
    EXPECT_NE(dance, songtype);
    Click(kBack[0], kBack[1]);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Screen(1, "classic_cat_advanced_3") == advanced; }, 20000));
    Click(kBack[0], kBack[1]);
    Screen(0, "classic_cat_main_4");

    Click(IconX(4), 262);
    const std::vector<uint32_t> top = Screen(1, "classic_cat_top");
    EXPECT_GT(Inked(top, 1), 100);
    const std::vector<uint32_t>* others[] = {&singer, &language, &other, &advanced, &songtype, &dance};
    for (const std::vector<uint32_t>* t : others) EXPECT_NE(*t, top);
}

// The bar's third button is the TV's next-song key: the ordered song playing
// is cut and the player goes on (here to the idle clip).
TEST_F(ClassicScreensBox, TheBarsNextSongButtonSkipsThePlayingSong) {
    const std::string song = "/mnt/net1/song/1/23/12345.mpg";
    Start('2', "song 12345|Moon River|Andy\n", {song});
    if (HasFatalFailure()) return;
    auto playing = [&] { return box_->Control("media playing " + song) == "ok 1"; };
    auto starts = [&] { return atol(box_->Control("media count Playback start").c_str() + 3); };
    Keys("12345");
    Key(10);
    ASSERT_TRUE(boxtest::WaitFor(playing, 20000)) << "the ordered song plays";
    const long before = starts();
    Click(52 + 120 * 2 + 40, 650);
    EXPECT_TRUE(boxtest::WaitFor([&] { return !playing() && starts() > before; }, 20000))
        << "the song was cut and the next playback started";
}

// The singer title in the other two languages: traditional Chinese draws other
// cells than simplified, English Latin letters.
TEST_F(ClassicScreensBox, TheSingerTitleInTraditionalChineseAndEnglish) {
    std::vector<uint32_t> titles[3];
    const char languages[3] = {'0', '1', '2'};
    Start('0');
    if (HasFatalFailure()) return;
    for (int l = 0; l < 3; ++l) {
        SCOPED_TRACE(languages[l]);
        if (l > 0) {
            // The same root again with another interface language (byte 0 of SetupData).
            box_->Signal(SIGTERM);
            ASSERT_EQ(0, box_->Wait(20000)) << box_->out() << box_->err();
            box_.reset();
            sim_.reset();
            std::string setup = root_.read("/mnt/vod_tarn/setup123456789.dat");
            ASSERT_FALSE(setup.empty());
            setup[0] = languages[l];
            root_.write("/mnt/vod_tarn/setup123456789.dat", setup);
            Launch();
            if (HasFatalFailure()) return;
        }
        // The pictures of these languages are not in the set: the title is told
        // from the main screen's empty title field.
        auto field = [&](const std::string& name) {
            const std::vector<uint32_t> shot = VgaShot(name);
            std::vector<uint32_t> out;
            for (int y = 30; y < 62 && shot.size() == 1280u * 720u; ++y)
                for (int x = 52; x < 52 + 192; ++x) out.push_back(shot[size_t(y) * 1280 + x] & 0xFFFFFF);
            return out;
        };
        WaitTurns(5);
        const std::vector<uint32_t> empty = field(std::string("classic_title_main_") + languages[l]);
        Click(IconX(1), 262);
        ASSERT_TRUE(boxtest::WaitFor([&] {
            titles[l] = field(std::string("classic_title_singer_") + languages[l]);
            int n = 0;
            for (size_t i = 0; i < titles[l].size() && i < empty.size(); ++i) n += titles[l][i] != empty[i];
            return n > 100;
        }, 20000));
    }
    EXPECT_NE(titles[0], titles[1]);
    EXPECT_NE(titles[0], titles[2]);
    EXPECT_NE(titles[1], titles[2]);
}

// The ordered list from the bar: a row dragged with the finger while the
// playing song ends (the next-song thread removes the playing entry under the
// drag) lands with the song it was pressed on; the songs then play in the new
// order.
TEST_F(ClassicScreensBox, ADraggedOrderedRowKeepsItsSongWhenTheNextSongStarts) {
    std::string songs;
    std::vector<std::string> media;
    auto path = [](int i) { return "/mnt/net1/song/1/00/" + std::to_string(10000 + i) + ".mpg"; };
    for (int i = 1; i <= 6; ++i) {
        songs += "song " + std::to_string(10000 + i) + "|Song 0" + std::to_string(i) + "|Singer\n";
        media.push_back(path(i));
    }
    Start('2', songs, media, {{"KX20_EGL", "off"}});
    if (HasFatalFailure()) return;
    auto playing = [&](int i) { return box_->Control("media playing " + path(i)) == "ok 1"; };
    for (int i = 1; i <= 6; ++i) {
        Keys(std::to_string(10000 + i).c_str());
        Key(10);
    }
    ASSERT_TRUE(boxtest::WaitFor([&] { return playing(1); }, 20000)) << "the first order plays";

    // Bar button 5 (the sixth): the ordered list.
    Click(52 + 120 * 5 + 40, 650);
    // Row r's text area: the rows' blue ink where an entry is listed.
    auto row_ink = [&](const std::vector<uint32_t>& shot, int r) {
        static const int top[9] = {125, 172, 218, 265, 311, 358, 403, 451, 496};
        int n = 0;
        for (int y = top[r]; y < top[r] + 32; ++y)
            for (int x = 120; x < 616; ++x) n += tvtest::NearColour(shot[size_t(y) * 1280 + x], 0xFF0000FF);
        return n;
    };
    std::vector<uint32_t> shot;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        shot = VgaShot("classic_inquery_six");
        return shot.size() == 1280u * 720u && row_ink(shot, 5) > 50 && row_ink(shot, 6) == 0;
    }, 20000)) << "six rows listed";

    // Row 3 (Song 04) pressed and dragged down past the slide threshold.
    const int x = 300, rows[9] = {126, 174, 223, 270, 316, 362, 406, 456, 500};
    TouchAt(x, rows[3], 0x81);
    for (int y = rows[3] + 15; y <= rows[3] + 60; y += 15) TouchAt(x, y, 0x81);
    // The playing song ends while the finger holds the row.
    Key(95);
    ASSERT_TRUE(boxtest::WaitFor([&] { return playing(2); }, 20000)) << "the next song starts";
    ASSERT_TRUE(boxtest::WaitFor([&] {
        shot = VgaShot("classic_inquery_advanced");
        return shot.size() == 1280u * 720u && row_ink(shot, 5) == 0 && row_ink(shot, 4) > 50;
    }, 20000)) << "the main thread drew the shorter list";
    // Dropped on row 3: Song 04, now at position 2, goes to position 3.
    TouchAt(x, rows[3], 0x81);
    TouchAt(x, rows[3], 0x84);
    WaitTurns(5);
    VgaShot("classic_inquery_dropped");
    // The songs play in the new order: 3, 5, 4, 6.
    for (int next : {3, 5, 4, 6}) {
        SCOPED_TRACE(next);
        Key(95);
        ASSERT_TRUE(boxtest::WaitFor([&] { return playing(next); }, 20000)) << box_->out().substr(
            box_->out().size() > 3000 ? box_->out().size() - 3000 : 0);
    }
}

}  // namespace
