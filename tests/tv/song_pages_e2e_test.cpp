// The song-selection pages of the box program from the remote, with mcu-sim:
// every menu, a singer list and song lists in Chinese, English and German,
// ordering from a list, the other-language path and the no-data notice.
#include <stdlib.h>

#include <array>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "core/kx20.h"

namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kYellow = 0xFFFFFF00, kPanel = 0x50000000;
// The QR frame's blue card blended over the panel (its alpha kept).
constexpr uint32_t kCard = 0x501E3C78;

class SongPagesBox : public tvtest::BoxRig, public ::testing::WithParamInterface<char> {
  protected:
    void Start(char language) {
        std::string desc = "sn 123456789\nbasicsetting 6='2'\n";
        desc += std::string("setup 0='") + language + "'\n";
        // 邓丽君 (category 4), 张学友 (3), 黄家驹 (group, 7), and two Latin singers.
        desc += "singer 4001|\xb5\xcb\xc0\xf6\xbe\xfd\nsinger 3002|\xd5\xc5\xd1\xa7\xd3\xd1\n"
                "singer 9003|\xbb\xc6\xbc\xd2\xbe\xd4\nsinger 7004|Beatles\nsinger 7005|Bird\n";
        // 月亮代表我的心, 甜蜜蜜, 吻别, 海阔天空; English, Thai and Korean songs.
        desc += "song 12345|\xd4\xc2\xc1\xc1\xb4\xfa\xb1\xed\xce\xd2\xb5\xc4\xd0\xc4|\xb5\xcb\xc0\xf6\xbe\xfd|lang=1 "
                "cat=4 type=6 dance=2\n"
                "song 23456|\xcc\xf0\xc3\xdb\xc3\xdb|\xb5\xcb\xc0\xf6\xbe\xfd|lang=1 cat=4 type=6 dance=6\n"
                "song 34567|\xce\xc7\xb1\xf0|\xd5\xc5\xd1\xa7\xd3\xd1|lang=2 cat=3 type=1 dance=4\n"
                "song 45678|\xba\xa3\xc0\xab\xcc\xec\xbf\xd5|\xbb\xc6\xbc\xd2\xbe\xd4|lang=2 cat=9 type=6\n"
                "song 12345678|Yesterday|Beatles|lang=4 cat=7 type=7\n"
                "song 56789|Sawasdee Pee Mai|Bird|lang=7 cat=7 type=7 words=8\n"
                "song 67890|Moon River|Beatles|lang=4 cat=7 type=7\n";
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/2/34/23456.mpg",
                        "/mnt/net1/song/1/23/12345.mpg"});
        std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-pictures/kx20-pictures")) + " " +
                          Box_ShellQuote(root_.dir()) + " qr";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string Tag() const {
        char lang = GetParam();
        return lang == '0' ? "zh" : lang == '2' ? "en" : "de";
    }
    // A menu page: the panel, blue entries in the given boxes, nothing blue in `empty`.
    void ExpectMenu(const std::vector<uint32_t>& pic, std::vector<std::array<int, 4>> entries, bool title,
                    const char* what) {
        EXPECT_GT(Count(pic, 65, 35, 60, 5, kPanel), 200) << what << ": the panel";
        // The proportional font of German places titles by its own corrections.
        if (title) {
            EXPECT_GT(Count(pic, GetParam() == '3' ? 60 : 160, 30, 300, 45, kRed), 20) << what << ": the title";
        }
        for (auto& e : entries) EXPECT_GT(Count(pic, e[0], e[1], e[2], e[3], kBlue), 20) << what << " at " << e[1];
        EXPECT_EQ(0, Count(pic, 470, 30, 250, 300, kBlue)) << what << ": nothing right of the panel";
    }
};

TEST_P(SongPagesBox, MenusListsAndOrdering) {
    Start(GetParam());
    const std::string tag = "songs_" + Tag();

    Key(KEY_MAIN_MENU);
    auto pic = Shot(tag + "_main");
    ExpectMenu(pic, {{130, 44, 100, 32}, {130, 260, 100, 32}}, false, "main menu");
    EXPECT_GT(Count(pic, 64, 192, 60, 50, kCard), 300) << "the QR panel's frame";

    Key('1');
    pic = Shot(tag + "_singer_menu");
    ExpectMenu(pic, {{90, 85, 100, 32}, {90, 193, 100, 32}, {232, 85, 100, 32}, {232, 193, 90, 32}}, true,
               "singer menu");
    Key('8');
    pic = Shot(tag + "_singer_list");
    ExpectMenu(pic, {{90, 70, 120, 32}, {90, 210, 120, 32}}, true, "singer list");
    EXPECT_GT(Count(pic, 330, 43, 48, 32, kBlue), 20) << "the page number";
    EXPECT_EQ(0, Count(pic, 90, 245, 200, 32, kBlue)) << "five singers with songs: no row 6";

    // The first singer's songs, in catalogue order (word count, then name).
    Key('1');
    pic = Shot(tag + "_singer_songs");
    EXPECT_GT(Count(pic, 64, 30, 100, 32, kRed), 20) << "the singer as the title";
    EXPECT_GT(Count(pic, 83, 75, 100, 32, kBlue), 50) << "row 1";
    EXPECT_GT(Count(pic, 83, 110, 200, 32, kBlue), 50) << "row 2";
    EXPECT_EQ(0, Count(pic, 83, 145, 300, 32, kBlue)) << "two songs";
    EXPECT_GT(Count(pic, 412, 43, 48, 32, kBlue), 20) << "1/1";

    // Its digit orders it: the idle clip is cut, the song plays and is listed.
    Key('1');
    pic = Shot(tag + "_ordered_from_list");
    EXPECT_GT(Count(pic, 83, 75, 100, 32, kYellow), 50) << "the ordered row";
    EXPECT_GT(Count(pic, 60, 300, 400, 32, kYellow), 30) << "the message line";
    EXPECT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("media count Playback start").c_str() + 3) >= 2; }))
        << box_->Control("media count Playback start");
    Key(KEY_ORDERED_LIST);
    pic = Shot(tag + "_ordered_list");
    EXPECT_GT(Count(pic, 83, 75, 100, 32, kBlue), 50) << "the ordered song";
    EXPECT_EQ(0, Count(pic, 83, 110, 300, 32, kBlue)) << "one entry";

    // Language 9, then 1: all Thai songs as page 390; Return leads to the language menu.
    Key(KEY_MAIN_MENU);
    Key('3');
    pic = Shot(tag + "_language_menu");
    ExpectMenu(pic, {{75, 85, 100, 32}, {240, 196, 100, 32}, {145, 233, 100, 32}}, true, "language menu");
    Key('9');
    pic = Shot(tag + "_other_language");
    ExpectMenu(pic, {{144, 120, 80, 32}, {144, 194, 80, 32}}, true, "other languages");
    Key('1');
    pic = Shot(tag + "_thai_songs");
    EXPECT_GT(Count(pic, 64, 35, 100, 32, kRed), 20) << "THAI";
    EXPECT_GT(Count(pic, 83, 75, 200, 32, kBlue), 50) << "the Thai song";
    EXPECT_EQ(0, Count(pic, 83, 110, 300, 32, kBlue)) << "one Thai song";
    Key(KEY_RETURN);
    pic = Shot(tag + "_language_again");
    ExpectMenu(pic, {{75, 85, 100, 32}, {145, 233, 100, 32}}, true, "back on the language menu");

    // The word-count menu, and the songs of Cantonese by word count.
    Key('2');
    pic = Shot(tag + "_word_count");
    ExpectMenu(pic, {{85, 90, 100, 32}, {230, 210, 100, 32}, {140, 245, 100, 32}}, true, "word-count menu");
    Key('2');
    pic = Shot(tag + "_two_words");
    EXPECT_GT(Count(pic, 83, 75, 100, 32, kBlue), 50) << "吻别";
    EXPECT_EQ(0, Count(pic, 83, 110, 300, 32, kBlue));
    Key(KEY_RETURN);
    Key(KEY_RETURN);

    // No Cambodian songs: the notice; Return right after it is swallowed.
    long keys = atol(box_->Control("keys").c_str());
    auto start = std::chrono::steady_clock::now();
    ASSERT_EQ("ok", box_->Control(tvtest::Ir('8')));
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > keys; }));
    ASSERT_EQ("ok", box_->Control(tvtest::Ir(KEY_RETURN)));
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > keys + 1; }));
    long turns = atol(box_->Control("turns").c_str());
    ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > turns + 2; }));
    pic = Shot(tag + "_after_notice");
    ExpectMenu(pic, {{75, 85, 100, 32}, {145, 233, 100, 32}}, true, "the key had no other effect");
    EXPECT_EQ(0, Count(pic, 130, 150, 170, 32, kRed)) << "the notice is gone";
    // Without a key it goes by itself after about 300 ms. The screenshot is
    // taken while it shows (a loaded host may need another try). It reads the
    // surface while the main loop, inside the notice, has not finished a turn:
    // the thread sanitizer takes that read beside the drawing for a race, so
    // that build only times the notice.
#if defined(__SANITIZE_THREAD__)
    const bool shoot = false;
#else
    const bool shoot = true;
#endif
    bool seen = false;
    for (int attempt = 0; attempt < 4 && !seen; ++attempt) {
        keys = atol(box_->Control("keys").c_str());
        start = std::chrono::steady_clock::now();
        ASSERT_EQ("ok", box_->Control(tvtest::Ir('8')));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("keys").c_str()) > keys; }));
        if (shoot) {
            pic = Shot(tag + "_notice");
            seen = Count(pic, 130, 150, 170, 32, kRed) > 170 * 32 / 4;
        }
        turns = atol(box_->Control("turns").c_str());
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > turns; }));
        auto held = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        EXPECT_GE(held.count(), 250) << "the main loop waited for the notice";
        EXPECT_LT(held.count(), 3000);
        EXPECT_EQ(keys + 1, atol(box_->Control("keys").c_str()));
        if (!shoot) break;
    }
    if (shoot) {
        EXPECT_TRUE(seen) << "the red notice box";
    }

    // Song type, dance and spelling menus; Return on the main menu closes them.
    Key(KEY_RETURN);
    Key('4');
    pic = Shot(tag + "_song_type");
    ExpectMenu(pic, {{75, 108, 100, 32}, {243, 219, 100, 32}, {146, 256, 100, 32}}, true, "song-type menu");
    Key('7');
    pic = Shot(tag + "_celebration_songs");
    EXPECT_GT(Count(pic, 83, 75, 100, 32, kBlue), 50);
    EXPECT_GT(Count(pic, 83, 145, 100, 32, kBlue), 50) << "three songs of type 7";
    Key(KEY_RETURN);
    Key(KEY_RETURN);
    Key('5');
    pic = Shot(tag + "_dance");
    ExpectMenu(pic, {{90, 120, 100, 32}, {230, 231, 100, 32}}, true, "dance menu");
    if (GetParam() != '3') {
        // The fixed-width font: each entry cut to the 8 characters of its column
        // ("1.Hit Da", "8.Slow D"), so no text runs into the next column.
        EXPECT_EQ(0, Count(pic, 90 + 8 * 16, 120, 230 - 90 - 8 * 16, 4 * 37, kBlue)) << "left column ends at 8";
        EXPECT_EQ(0, Count(pic, 230 + 8 * 16, 120, 460 - 230 - 8 * 16, 4 * 37, kBlue)) << "right column ends at 8";
        EXPECT_GT(Count(pic, 90 + 6 * 16, 120, 2 * 16, 32, kBlue), 20) << "the 7th and 8th characters of entry 1";
    }
    Key(KEY_RETURN);
    Key('2');
    pic = Shot(tag + "_spelling");
    ExpectMenu(pic, {{125, 134, 100, 32}, {125, 176, 100, 32}}, true, "spelling menu");
    Key(KEY_RETURN);
    Key(KEY_RETURN);
    pic = Shot(tag + "_closed");
    EXPECT_EQ(0, Count(pic, 60, 30, 400, 270, kPanel)) << "the menus closed";
}

INSTANTIATE_TEST_SUITE_P(Languages, SongPagesBox, ::testing::Values('0', '2', '3'),
                         [](const auto& info) { return std::string(1, info.param); });

}  // namespace
