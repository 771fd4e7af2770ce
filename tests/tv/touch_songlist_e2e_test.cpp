// The touch song lists end to end: a third-generation root with the packs,
// pictures and 40 songs with their media, touched through mcu-sim and looked
// at through screenshots of the second display. The main page's song item, a
// finger slide and the page bar's arrow, ordering by a row and by its priority
// icon (the player starts the song), and the lists of the Fancy and dance pages.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "core/font_layout.h"
#include "host.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "tv_rig.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kListed = 0xFFF40775u;  // name of a song in the play list
constexpr uint32_t kCounterInk = 0xFF0000FFu;

// Layout of the pack maker's song_base.pcx and page_hscroll.pcx.
struct Box {
    int x, y, w, h;
};
Box Entry(int k) { return Box{20 + 400 * (k % 3), 120 + 140 * (k / 3), 380, 130}; }
Box NameBox(int k) { return Box{Entry(k).x + 12, Entry(k).y + 12, 240, 24}; }
Box PriorityBox(int k) { return Box{Entry(k).x + 250, Entry(k).y + 88, 40, 32}; }
constexpr Box kTrack{440, 585, 400, 20};
constexpr Box kPrevious{380, 580, 40, 30};
constexpr int kKnob = 20;  // the knob is as wide as the track is high

std::string Path(int number) {
    char p[64];
    snprintf(p, sizeof p, "/mnt/net1/song/1/00/%d.mpg", number);
    return p;
}

// Songs 10001..10040 "Song 01".."Song 40"; 31..35 are opera songs (type 5),
// 36..40 dance songs of the third dance; none is a movie song (type 3).
std::string Description(std::vector<std::string>* media) {
    std::string d = "sn 123456789\nbasicsetting\nsetup 7=2\n";
    media->push_back("/mnt/vod_tarn/conti0.mpg");
    media->push_back("/mnt/net_bs/img4/BG.mpg");
    for (int i = 1; i <= 40; ++i) {
        char line[96];
        snprintf(line, sizeof line, "song %d|Song %02d|Singer %02d|type=%c dance=%c\n", 10000 + i, i, i,
                 i >= 31 && i <= 35 ? '5' : '0', i >= 36 ? '3' : '0');
        d += line;
        media->push_back(Path(10000 + i));
    }
    return d;
}

class TouchSongListE2e : public tvtest::BoxRig {
  protected:
    // with_3d: the 3D layer runs the main page's carousel; without it the main
    // page stands still, so no carousel turn swallows a tap.
    void Start(bool with_3d = false) {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::vector<std::string> media;
        const std::string desc = Description(&media);
        StartBox(desc, media, "logo pointers backgrounds screens songpics", LayerEnv(with_3d));
        ASSERT_TRUE(boxtest::WaitFor([&] {
            std::vector<uint32_t> s = Vga("songlist_start", true);
            return s[670 * 1280 + 463] != s[600 * 1280 + 640];
        }, 30000)) << box_->out();
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    void TapIn(Box b) { Tap(b.x + b.w / 2, b.y + b.h / 2); }
    // A finger pressed at (x, y), moved by dx in three steps, lifted there.
    void Slide(int x, int y, int dx) {
        TouchAt(x, y, 0x81);
        for (int i = 1; i <= 3; ++i) TouchAt(x + dx * i / 3, y, 0x81);
        TouchAt(x + dx, y, 0x84);
        WaitTurns(6);
    }
    std::vector<uint32_t> Vga(const std::string& name, bool composed = false) { return VgaShot(name, composed); }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    static int Near(const std::vector<uint32_t>& pic, Box b, uint32_t colour) {
        int n = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) n += tvtest::NearColour(At(pic, x, y), colour);
        return n;
    }
    // Pixels of the box drawn in `from` before and in `to` after (the song
    // pictures under the names stay as they were).
    static int Turned(const std::vector<uint32_t>& before, const std::vector<uint32_t>& after, Box b, uint32_t from,
                      uint32_t to) {
        int n = 0;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x)
                n += tvtest::NearColour(At(before, x, y), from) && tvtest::NearColour(At(after, x, y), to);
        return n;
    }
    // Sampled pixels of the box other than the background's, leaving out the
    // pointer, which stays where the last touch was.
    static int Unlike(const std::vector<uint32_t>& pic, const std::vector<uint32_t>& bg, Box b, Box last_touch) {
        const int px = last_touch.x + last_touch.w / 2, py = last_touch.y + last_touch.h / 2;
        int n = 0;
        for (int y = b.y; y < b.y + b.h; y += 2)
            for (int x = b.x; x < b.x + b.w; x += 2)
                if (x < px - 2 || x > px + 34 || y < py - 2 || y > py + 34)
                    n += At(pic, x, y) != bg[size_t(y) * 1280 + size_t(x)];
        return n;
    }
    // The white text pixels of a box (the song pictures under the names hold none).
    static std::vector<bool> Text(const std::vector<uint32_t>& pic, Box b) {
        std::vector<bool> out;
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) out.push_back(tvtest::NearColour(At(pic, x, y), kWhite));
        return out;
    }
    static std::vector<uint32_t> Cut(const std::vector<uint32_t>& pic, Box b) {
        std::vector<uint32_t> out;
        for (int y = b.y; y < b.y + b.h; ++y)
            out.insert(out.end(), pic.begin() + y * 1280 + b.x, pic.begin() + y * 1280 + b.x + b.w);
        return out;
    }
    // Name boxes of the page that hold text.
    static int Named(const std::vector<uint32_t>& pic) {
        int n = 0;
        for (int k = 0; k < 9; ++k) n += Near(pic, NameBox(k), kWhite) + Near(pic, NameBox(k), kListed) > 40;
        return n;
    }
    // The knob (a white square on the track) stands at x.
    static bool KnobAt(const std::vector<uint32_t>& pic, int x) {
        return Near(pic, Box{x + 2, kTrack.y + 2, kKnob - 4, kTrack.h - 4}, kWhite) == (kKnob - 4) * (kTrack.h - 4);
    }
    static int KnobX(int page, int pages) { return pages > 0 ? kTrack.x + (kTrack.w - kKnob) * page / pages : kTrack.x; }
    // The order counter on the bar's order icon shows `count` ("%3d" in the
    // 32-px font at (352, 655)): the last cell's ink is that digit's glyph.
    bool CounterShows(const std::vector<uint32_t>& pic, char digit) {
        FILE* f = fopen((tvtest::FontCache() + "/fnt32chs.txt").c_str(), "rb");
        if (!f) return false;
        uint8_t cell[16 * 32];
        const bool read = fseek(f, fontlayout::GbkSingle(32, uint8_t(digit)), SEEK_SET) == 0 &&
                          fread(cell, 1, sizeof cell, f) == sizeof cell;
        fclose(f);
        if (!read) return false;
        // Ink levels 1..127 blend the blue body toward the white edge colour.
        auto ink_colour = [](int v) {
            const uint32_t rg = uint32_t(255 * (127 - v)) >> 7, b = uint32_t(255 * v + 255 * (127 - v)) >> 7;
            return 0xFF000000u | rg << 16 | rg << 8 | b;
        };
        int ink = 0, wrong = 0;
        for (int r = 0; r < 32; ++r)
            for (int c = 0; c < 16; ++c) {
                const int v = cell[r * 16 + c];
                const uint32_t p = At(pic, 352 + 32 + c, 655 + r);
                if (v > 0 && v < 128) {
                    ++ink;
                    wrong += !tvtest::NearColour(p, ink_colour(v));
                } else if (v == 0 || v == 128) {
                    wrong += tvtest::NearColour(p, kCounterInk);
                }
            }
        // The cells before it are blank ("%3d" of one digit).
        return ink > 20 && wrong == 0 && Near(pic, Box{352, 655, 32, 32}, kCounterInk) == 0;
    }
    long Plays() { return atol(box_->Control("media count Playback start").c_str() + 3); }
    // Once the song's file plays, it is pulled: the play ends with a read error.
    // (A pull before the playback started would only take the file away.)
    bool PullPlaying(int number) {
        return boxtest::WaitFor([&] { return box_->Control("media playing " + Path(number)) == "ok 1"; }, 10000) &&
               box_->Control("media pull " + Path(number)) == "ok 1";
    }
    static Box Of(const kx20packs::Rect& r) { return Box{r.x, r.y, r.w, r.h}; }
};

TEST_F(TouchSongListE2e, PagesOrderingAndCategoryLists) {
    Start();
    const kx20packs::Pack& back = PackOf("singer_other.pcx");
    const kx20packs::Pack& fancy = PackOf("fancier_icon.pcx");
    const kx20packs::Pack& dance = PackOf("wuqu_icon.pcx");
    ASSERT_TRUE(back.rects.size() >= 2 && fancy.rects.size() == 6 && dance.rects.size() == 18)
        << "the pack maker's go-back, Fancy and dance layouts";
    const Box goback = Of(back.rects[0]);
    const long idle_plays = Plays();
    EXPECT_TRUE(CounterShows(Vga("songlist_main"), '0')) << "nothing ordered yet";

    // Main item 2: the song list on its first page of five.
    Tap(510, 190);
    WaitTurns(10);
    const std::vector<uint32_t> page1 = Vga("songlist_page1");
    EXPECT_EQ(Named(page1), 9) << "a name in each of the nine boxes";
    EXPECT_EQ(At(page1, kTrack.x + kTrack.w - 2, kTrack.y + kTrack.h - 1), kx20packs::BlockColour(4, 0))
        << "the track";
    EXPECT_EQ(At(page1, kTrack.x + 2, kTrack.y + kTrack.h - 1), kx20packs::BlockColour(4, 1)) << "filled part";
    EXPECT_NE(At(page1, kTrack.x + kTrack.w / 5 + 2, kTrack.y + kTrack.h - 1), kx20packs::BlockColour(4, 1))
        << "a fifth of the track filled";
    EXPECT_TRUE(KnobAt(page1, KnobX(1, 5)));
    EXPECT_EQ(At(page1, kPrevious.x + 1, kPrevious.y + kPrevious.h - 1), kx20packs::BlockColour(4, 2))
        << "the previous arrow";
    // The screen's background between the rows, not a hole to the video plane.
    const std::vector<uint32_t> bg1 = kx20pictures::ScreenBackground(0, 1);
    for (auto [x, y] : {std::pair{1240, 300}, std::pair{640, 255}, std::pair{640, 550}})
        EXPECT_EQ(At(page1, x, y), bg1[size_t(y) * 1280 + size_t(x)]) << x << "," << y;

    // A 60 px slide to the left: page 2.
    Slide(700, 330, -60);
    // The page bar is drawn after the rows: wait for the knob to reach page 2.
    std::vector<uint32_t> page2;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        page2 = Vga("songlist_page2");
        return KnobAt(page2, KnobX(2, 5));
    }, 10000));
    EXPECT_EQ(Named(page2), 9);
    for (int k = 0; k < 9; ++k)
        EXPECT_NE(Text(page2, NameBox(k)), Text(page1, NameBox(k))) << "another song in box " << k;
    EXPECT_EQ(Plays(), idle_plays) << "the slide ordered nothing";

    // The bar's previous arrow: page 1 again.
    TapIn(kPrevious);
    WaitTurns(6);
    std::vector<uint32_t> again = Vga("songlist_page1_again");
    for (int k = 0; k < 9; ++k) EXPECT_EQ(Text(again, NameBox(k)), Text(page1, NameBox(k))) << "box " << k;
    EXPECT_TRUE(KnobAt(again, KnobX(1, 5)));

    // A tap on row 1 appends song 10002; the player cuts the idle clip and starts it.
    Tap(Entry(1).x + 340, Entry(1).y + 30);
    ASSERT_TRUE(boxtest::WaitFor([&] { return Plays() > idle_plays; }, 20000)) << "the song starts";
    WaitTurns(10);
    std::vector<uint32_t> ordered = Vga("songlist_ordered");
    EXPECT_TRUE(CounterShows(ordered, '1'));
    // Row 5's priority icon puts song 10006 next, after the playing song.
    TapIn(PriorityBox(5));
    WaitTurns(10);
    ordered = Vga("songlist_next");
    EXPECT_TRUE(CounterShows(ordered, '2'));
    EXPECT_EQ(Turned(again, ordered, NameBox(1), kWhite, kListed), 0) << "the page is not drawn again yet";

    // A tap on the track's first page draws the page again: both names in the listed colour.
    Tap(kTrack.x + 10, kTrack.y + kTrack.h / 2);
    WaitTurns(10);
    std::vector<uint32_t> redrawn = Vga("songlist_listed");
    EXPECT_GT(Turned(again, redrawn, NameBox(1), kWhite, kListed), 40) << "ordered song";
    EXPECT_GT(Turned(again, redrawn, NameBox(5), kWhite, kListed), 40) << "song put next";
    EXPECT_EQ(Turned(again, redrawn, NameBox(0), kWhite, kListed), 0);
    EXPECT_GT(Near(redrawn, NameBox(0), kWhite), 40);
    EXPECT_TRUE(KnobAt(redrawn, KnobX(1, 5)));

    // The playing song is 10002; when it ends the song put next plays.
    const long before_pull = Plays();
    EXPECT_TRUE(PullPlaying(10002));
    ASSERT_TRUE(boxtest::WaitFor([&] { return Plays() > before_pull; }, 20000));
    EXPECT_TRUE(boxtest::WaitFor([&] { return box_->Control("media playing " + Path(10006)) == "ok 1"; }, 10000))
        << "song 10006 plays next";

    // Back to the main page; item 0, the Fancy page: its opera list holds songs 31..35, one page.
    TapIn(goback);
    Tap(153, 464);
    const Box opera_button = Of(fancy.rects[4]);
    TapIn(opera_button);
    WaitTurns(10);
    const std::vector<uint32_t> opera = Vga("songlist_opera");
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(Near(opera, NameBox(k), kWhite) > 40, k < 5) << "opera row " << k;
    EXPECT_TRUE(KnobAt(opera, KnobX(1, 1)));
    // The rows the page lacks show the background, nothing of the list shown before.
    const std::vector<uint32_t> bg4 = kx20pictures::ScreenBackground(0, 4);
    for (int k = 5; k < 9; ++k) EXPECT_EQ(Unlike(opera, bg4, Entry(k), opera_button), 0) << "empty row " << k;
    EXPECT_EQ(At(opera, kTrack.x + kTrack.w - kKnob - 2, kTrack.y + kTrack.h - 1), kx20packs::BlockColour(4, 1))
        << "the whole track filled";

    // Its movie list has no songs: the background in the list area and a bar of no pages.
    TapIn(goback);
    const Box movie_button = Of(fancy.rects[2]);
    TapIn(movie_button);
    WaitTurns(10);
    const std::vector<uint32_t> movie = Vga("songlist_movie");
    EXPECT_EQ(Unlike(movie, bg4, Box{0, 116, 1280, 450}, movie_button), 0) << "the list area shows the background";
    EXPECT_TRUE(KnobAt(movie, kTrack.x));
    EXPECT_NE(At(movie, kTrack.x + kKnob + 2, kTrack.y + kTrack.h - 1), kx20packs::BlockColour(4, 1))
        << "nothing filled";
    // "0/0": three 8-px cells centred over the track (the 32-px text at half
    // size). The slash is page 1's ("1/5", over the same empty track), the
    // first figure is the last one and neither page 1's "1" nor page 2's "2".
    auto cell = [](const std::vector<uint32_t>& pic, int i) { return Cut(pic, Box{628 + 8 * i, 587, 8, 16}); };
    EXPECT_EQ(cell(movie, 1), cell(page1, 1)) << "the slash";
    EXPECT_EQ(cell(movie, 0), cell(movie, 2)) << "the same figure either side";
    EXPECT_NE(cell(movie, 0), cell(page1, 0));
    EXPECT_NE(cell(movie, 0), cell(page2, 0));
    EXPECT_NE(cell(movie, 0), cell(movie, 1));

    // The dance page's third dance lists songs 36..40.
    TapIn(goback);
    TapIn(goback);
    Tap(774, 272);
    WaitTurns(10);
    TapIn(Of(dance.rects[5]));
    WaitTurns(10);
    const std::vector<uint32_t> dances = Vga("songlist_dance");
    for (int k = 0; k < 9; ++k)
        EXPECT_EQ(Near(dances, NameBox(k), kWhite) > 40, k < 5) << "dance row " << k;
    EXPECT_TRUE(KnobAt(dances, KnobX(1, 1)));
}

// The now-playing strip over the main page is opaque, its green text on it;
// the song list and the new songs show the bar's volume value and volume bar
// as the main page does.
// A finger held in the middle of a slide: the list shows the first page moved
// by the finger's distance and the next page coming in from the right, 40 px
// behind; lifted, the slide completes on the next page. The box runs with its
// 3D layer, so the main page turns by itself and a tap may need repeating.
TEST_F(TouchSongListE2e, ASlideShowsItsMidFrameThenTheNextPage) {
    Start(true);
    std::vector<uint32_t> page1;
    bool opened = false;
    for (int tries = 0; tries < 3 && !opened; ++tries) {
        Tap(510, 190);
        opened = boxtest::WaitFor([&] {
            page1 = Vga("songlist_3d_page1");
            return Named(page1) == 9 && KnobAt(page1, KnobX(1, 5));
        }, 10000);
    }
    ASSERT_TRUE(opened) << "the song list on its first page";

    constexpr int kDx = -200;
    TouchAt(700, 330, 0x81);
    TouchAt(600, 330, 0x81);
    TouchAt(700 + kDx, 330, 0x81);
    // Boxes of the second and third columns stay on the screen when moved 200 px left.
    auto moved = [](Box b, int dx) { return Box{b.x + dx, b.y, b.w, b.h}; };
    std::vector<uint32_t> mid;
    int at_old_place = 0, at_moved_place = 0;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        mid = Vga("songlist_3d_mid_slide");
        at_old_place = at_moved_place = 0;
        for (int k = 0; k < 9; ++k) {
            if (k % 3 == 0) continue;
            at_old_place += Text(mid, NameBox(k)) == Text(page1, NameBox(k));
            at_moved_place += Text(mid, moved(NameBox(k), kDx)) == Text(page1, NameBox(k));
        }
        return at_moved_place == 6 && at_old_place == 0;
    }, 10000)) << "page 1 moved by the finger: " << at_moved_place << " of 6 names moved, " << at_old_place
               << " still in place";
    TouchAt(700 + kDx, 330, 0x84);
    std::vector<uint32_t> page2;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        page2 = Vga("songlist_3d_page2");
        return KnobAt(page2, KnobX(2, 5)) && Named(page2) == 9;
    }, 10000)) << "page 2";
    for (int k = 0; k < 9; ++k)
        EXPECT_NE(Text(page2, NameBox(k)), Text(page1, NameBox(k))) << "another song in box " << k;

    // The incoming page stood in the mid frame at the right edge: the start of
    // page 2's first name, somewhere between 1000 and 1240 px to its right
    // (the list's width plus the finger's distance and the 40 px gap).
    const Box first = NameBox(0);
    bool came_in = false;
    for (int shift = 1000; shift <= 1240 && !came_in; ++shift) {
        const int w = std::min(first.w, 1280 - (first.x + shift));
        if (w < 24) break;
        const Box from{first.x, first.y, w, first.h};
        const std::vector<bool> want = Text(page2, from);
        if (std::count(want.begin(), want.end(), true) < 20) continue;
        came_in = Text(mid, moved(from, shift)) == want;
    }
    EXPECT_TRUE(came_in) << "the mid frame shows the start of page 2 at the right";
}

TEST_F(TouchSongListE2e, MainPageStripAndTheVolumeOfTheListScreens) {
    Start();
    const Box strip{300, 20, 400, 32};
    constexpr uint32_t kGreen = 0xFF00FE00u;
    std::vector<uint32_t> main;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        main = Vga("strip_main");
        return Near(main, strip, kGreen) > 40;
    }, 20000)) << "text of the strip on the main page";
    int clear = 0;
    for (int y = strip.y; y < strip.y + strip.h; ++y)
        for (int x = strip.x; x < strip.x + strip.w; ++x) clear += At(main, x, y) >> 24 != 0xFF;
    EXPECT_EQ(clear, 0) << "the strip's pixels are opaque";

    const Box value{1180, 642, 58, 32}, bar{980, 625, 202, 93};
    EXPECT_GT(Near(main, value, kWhite), 30) << "the main page's volume value";
    auto same = [&](const std::vector<uint32_t>& pic, Box b) { return Cut(pic, b) == Cut(main, b); };
    Tap(510, 190);
    WaitTurns(10);
    const std::vector<uint32_t> songs = Vga("strip_song_list");
    EXPECT_TRUE(same(songs, value)) << "the song list's volume value";
    EXPECT_TRUE(same(songs, bar)) << "the song list's volume bar";
    TapIn(Of(PackOf("singer_other.pcx").rects[0]));
    WaitTurns(10);
    Tap(957, 400);  // main item 4
    WaitTurns(10);
    const std::vector<uint32_t> news = Vga("strip_new_songs");
    EXPECT_FALSE(same(news, Box{0, 116, 1280, 450})) << "the new songs replaced the main page";
    EXPECT_TRUE(same(news, value)) << "the new songs' volume value";
    EXPECT_TRUE(same(news, bar)) << "the new songs' volume bar";
}

}  // namespace
