// The singer page, the songs of one singer, a top list and the order list end
// to end: the box on a third-generation root with pictures, thirty singers and
// a top list, touched through mcu-sim from the main page and looked at
// through screenshots of the second display.
#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"

namespace {

constexpr int kSingers = 30, kTopSongs = 17;
const kx20packs::Rect kListArea{0, 116, 1280, 450};

std::string singer_code(int i) { return std::string(1, "129"[i % 3]) + (i < 10 ? "00" : "0") + std::to_string(i); }
std::string singer_name(int i) { return "SINGER" + std::string(i < 10 ? "0" : "") + std::to_string(i); }
std::string top_number(int k) { return "200000" + std::string(k < 10 ? "0" : "") + std::to_string(k); }
// Songs of the top list alternate their first spelling letter: T, M, T, ...
char top_initial(int k) { return k % 2 == 0 ? 'T' : 'M'; }

// The picture a singer's tile shows: its own file for the even ones, else
// the default by the code's first character (odd digit: male, '9' group; even: female).
std::vector<uint32_t> tile_picture(int i) {
    const std::string code = singer_code(i);
    if (i % 2 == 0) return kx20pictures::SingerPicture(code);
    const int c = code[0] - '0';
    return kx20pictures::SingerPicture(c % 2 == 1 ? (code[0] == '9' ? "Group_Default" : "Male_Default") : "Female_Default");
}

class TouchSingerE2e : public tvtest::BoxRig {
  protected:
    // with_3d: the 3D layer draws the slides; without it the main page stands still,
    // so no carousel turn swallows a tap.
    void Start(char language = '0', bool with_3d = false) {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        // Thirty singers, the even ones with a picture file of their own.
        std::string desc = "sn 123456789\nbasicsetting 2='1'\nsetup 0='" + std::string(1, language) + "' 7=2\n";
        // The catalogue lists only singers with songs: one each beyond the two below.
        for (int i = 0; i < kSingers; ++i) {
            desc += "singer " + singer_code(i) + "|" + singer_name(i) + "\n";
            // Singers 2 to 6 are found by the spelling s, g, r.
            if (i >= 2)
                desc += "song 300000" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "|SONG|" + singer_name(i) +
                        (i <= 6 ? "|sspell=SGR" : "") + "\n";
            if (i % 2 == 0) {
                const std::vector<uint32_t> p = kx20pictures::SingerPicture(singer_code(i));
                root_.write("/mnt/vod_tarn/kx20/singer/" + singer_code(i) + ".pcx",
                            std::string(reinterpret_cast<const char*>(p.data()), p.size() * 4));
            }
        }
        for (const char* name : {"Group_Default", "Male_Default", "Female_Default"}) {
            const std::vector<uint32_t> p = kx20pictures::SingerPicture(name);
            root_.write(std::string("/mnt/vod_tarn/kx20/img_norvo/") + name + ".pcx",
                        std::string(reinterpret_cast<const char*>(p.data()), p.size() * 4));
        }
        // SINGER00 sings the 400 x 300 picture (key 1), the truncated stream (key 5) and an
        // 8-digit dance song of song type 3, which gets the dance picture; SINGER01 the top list.
        desc += "song 00001|PIC CROP|SINGER00\nsong 00005|PIC CUT|SINGER00\n"
                "song 10000001|PIC DANCE|SINGER00|dance=3 type=3\n";
        std::string top = "top top1_8.txt|";
        std::vector<std::string> media = {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"};
        for (int k = 0; k < kTopSongs; ++k) {
            char name[24];
            snprintf(name, sizeof name, "TOP SONG %02d", k);
            desc += "song " + top_number(k) + "|" + name + "|SINGER01|spell=" + top_initial(k) + "S\n";
            top += (k ? "," : "") + top_number(k);
            media.push_back("/mnt/net1/song/20/00/00/" + top_number(k) + ".mpg");
        }
        desc += top + "\norderpy\n";
        StartBox(desc, media, "logo pointers backgrounds screens songpics", LayerEnv(with_3d));
        ASSERT_TRUE(boxtest::WaitFor([&] { return atol(box_->Control("turns").c_str()) > 40; }, 20000));
    }
    long TurnCount() { return atol(box_->Control("turns").c_str()); }
    void Turns(int n) { WaitTurns(n); }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    void TapIn(const kx20packs::Rect& r) { Tap(r.x + r.w / 2, r.y + r.h / 2); }
    // A finger put down at x0, moved to x1 and lifted there.
    void Slide(int x0, int x1, int y) {
        TouchAt(x0, y, 0x81);
        TouchAt(x1, y, 0x81);
        TouchAt(x1, y, 0x84);
        WaitTurns(8);
    }
    std::vector<uint32_t> Vga(const std::string& name) { return VgaShot(name); }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, const kx20packs::Rect& r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) n += At(a, x, y) != At(b, x, y);
        return n;
    }
    // Singer tiles of `page` whose picture probes differ from the raw pictures (the
    // pack puts the 132 x 172 picture unscaled at its offset in the tile).
    static int WrongTiles(const std::vector<uint32_t>& shot, int page, std::string* why = nullptr) {
        std::vector<int> shown;
        for (int i = 0; i < 12 && page * 12 + i < kSingers; ++i) shown.push_back(page * 12 + i);
        return WrongTilesOf(shot, shown, why);
    }
    // The same for a list of singers shown from the first tile on.
    static int WrongTilesOf(const std::vector<uint32_t>& shot, const std::vector<int>& shown, std::string* why = nullptr) {
        const kx20packs::Pack& base = tvtest::BoxRig::PackOf("singer_base.pcx");
        int wrong = 0;
        for (int i = 0; i < 12 && i < int(shown.size()); ++i) {
            const std::vector<uint32_t> want = tile_picture(shown[size_t(i)]);
            const kx20packs::Rect t = base.rects[size_t(2 * i + 1)], p = base.rects[size_t(24 + i)];
            for (auto [px, py] : {std::pair{10, 10}, std::pair{66, 60}, std::pair{100, 150}, std::pair{40, 130}}) {
                const int x = t.x + p.x + px * p.w / 132, y = t.y + p.y + py * p.h / 172;
                if (At(shot, x, y) == want[size_t(py) * 132 + px]) continue;
                ++wrong;
                if (why) *why += " tile " + std::to_string(i);
                break;
            }
        }
        return wrong;
    }
};

// The row's picture area of a song page on the screen.
kx20packs::Rect song_pic_area(int row) {
    const kx20packs::Pack& sb = tvtest::BoxRig::PackOf("song_base.pcx");
    const kx20packs::Rect e = sb.rects[size_t(2 * row + 1)];
    return {e.x + 1, e.y + 3, 99, 112};
}

// Pixels of an area against the 84 x 86 crop of a picture of seed, scaled to 99 x 112,
// away from the row's texts: the probes that miss it by more than JPEG's steps.
int crop_misses(const std::vector<uint32_t>& shot, const kx20packs::Rect& a, int seed, int full_w, int full_h) {
    int misses = 0;
    for (auto [px, py] : {std::pair{30, 44}, std::pair{70, 44}, std::pair{49, 95}, std::pair{20, 100}, std::pair{85, 90}}) {
        const uint32_t got = shot[size_t(a.y + py) * 1280 + size_t(a.x + px)];
        const uint32_t want = kx20pictures::SongPictureColour(px * full_w / 99, py * full_h / 112, seed);
        bool near = got >> 24 == 0xFF;
        for (int k = 0; k < 3; ++k) near = near && std::abs(int((got >> (8 * k)) & 0xFF) - int((want >> (8 * k)) & 0xFF)) <= 12;
        misses += !near;
    }
    return misses;
}

// A finger held in the middle of a slide: the 3D frame shows both pages shifted;
// lifted, the slide completes on the next page. The box runs with its 3D layer,
// so the main page turns by itself and a tap may need repeating.
TEST_F(TouchSingerE2e, ASlideShowsItsMidFrameThenTheNextPage) {
    Start('0', true);
    std::vector<uint32_t> shot;
    bool opened = false;
    for (int tries = 0; tries < 3 && !opened; ++tries) {
        Tap(234, 306);
        opened = boxtest::WaitFor([&] {
            shot = Vga("singer_e2e_slide_from");
            return WrongTiles(shot, 0) == 0;
        }, 10000);
    }
    ASSERT_TRUE(opened) << "page 1";
    TouchAt(900, 300, 0x81);
    TouchAt(800, 300, 0x81);
    TouchAt(700, 300, 0x81);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_mid_slide");
        return WrongTiles(shot, 0) > 0 && WrongTiles(shot, 1) > 0;
    }, 10000)) << "a frame between the pages";
    TouchAt(700, 300, 0x84);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_slide_to");
        return WrongTiles(shot, 1) == 0;
    }, 10000)) << "page 2";
}

TEST_F(TouchSingerE2e, SingerPageSongsOfASingerTopListAndOrderList) {
    Start();
    const kx20packs::Pack& sb = tvtest::BoxRig::PackOf("song_base.pcx");
    const kx20packs::Pack& order = tvtest::BoxRig::PackOf("order_icon.pcx");
    const kx20packs::Pack& top = tvtest::BoxRig::PackOf("top_icon.pcx");
    const kx20packs::Pack& top_main = tvtest::BoxRig::PackOf("top_main_icon.pcx");
    const kx20packs::Rect goback = tvtest::BoxRig::PackOf("singer_other.pcx").rects[0];
    ASSERT_EQ(tvtest::BoxRig::PackOf("singer_base.pcx").rects.size(), 48u);

    // Main item 1: the singer page with the first twelve singers' pictures.
    Tap(234, 306);
    std::string why;
    std::vector<uint32_t> shot;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_page1");
        why.clear();
        return WrongTiles(shot, 0, &why) == 0;
    }, 10000)) << "page 1:" << why;

    // A 60-pixel slide to the left shows page 2, one to the right page 1 again.
    Slide(700, 640, 300);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_page2");
        why.clear();
        return WrongTiles(shot, 1, &why) == 0;
    }, 10000)) << "page 2:" << why;
    Slide(640, 700, 300);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_page1_again");
        why.clear();
        return WrongTiles(shot, 0, &why) == 0;
    }, 10000)) << "page 1 again:" << why;

    // The tile of SINGER00 lists that singer's three songs with their pictures.
    TapIn(tvtest::BoxRig::PackOf("singer_base.pcx").rects[0]);
    const long turns = TurnCount();
    std::vector<int> crop, fallback;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_e2e_songs");
        crop.clear();
        fallback.clear();
        for (int row = 0; row < 9; ++row) {
            const kx20packs::Rect a = song_pic_area(row);
            if (crop_misses(shot, a, 1, 84, 86) == 0) crop.push_back(row);
            else if (crop_misses(shot, a, 10, 99, 112) == 0) fallback.push_back(row);
        }
        return crop.size() == 1 && fallback.size() == 1;
    }, 15000)) << "one row with the 400 x 300 crop, one with the dance picture";
    ASSERT_EQ(crop.size(), 1u);
    ASSERT_EQ(fallback.size(), 1u);
    // Each picture inside the row's frame, whose inside lets it through.
    const uint32_t frame = kx20packs::BlockColour(sb.id, kx20packs::kSongFrameBlock);
    for (int row : {crop[0], fallback[0]}) {
        const kx20packs::Rect a = song_pic_area(row);
        EXPECT_EQ(At(shot, a.x + 1, a.y + 95), frame) << "left edge of row " << row;
        EXPECT_EQ(At(shot, a.x + a.w - 2, a.y + 95), frame) << "right edge of row " << row;
        EXPECT_NE(At(shot, a.x + 8, a.y + 95), frame) << "inside of row " << row;
    }
    // The truncated stream's row: its frame round nothing but the row's own empty colour.
    int bare_rows = 0;
    for (int row = 0; row < 3; ++row) {
        if (row == crop[0] || row == fallback[0]) continue;
        const kx20packs::Rect a = song_pic_area(row), e = sb.rects[size_t(2 * row + 1)];
        const uint32_t empty = At(shot, e.x + 200, e.y + 100);
        for (auto [px, py] : {std::pair{49, 95}, std::pair{20, 100}, std::pair{30, 44}})
            EXPECT_EQ(At(shot, a.x + px, a.y + py), empty) << "row " << row << " at " << px << "," << py;
        EXPECT_EQ(At(shot, a.x + 1, a.y + 95), frame) << "row " << row << " keeps its frame";
        ++bare_rows;
    }
    EXPECT_EQ(bare_rows, 1);
    EXPECT_TRUE(crop[0] < 3 && fallback[0] < 3) << "the three songs fill rows 0 to 2";
    Turns(20);
    EXPECT_GT(TurnCount(), turns + 20) << "the main loop goes on after the truncated picture";

    // Back to the singer page, back to the main page; item 5 and its first category: the top list.
    TapIn(goback);
    EXPECT_TRUE(boxtest::WaitFor([&] { return WrongTiles(Vga("singer_e2e_returned"), 0) == 0; }, 10000))
        << "the singer page again";
    TapIn(goback);
    Turns(10);
    Tap(1115, 420);
    Turns(10);
    const std::vector<uint32_t> top_page = Vga("singer_e2e_top_main");
    const kx20packs::Rect category = top_main.rects[2];  // entry 1, its icon rectangle
    EXPECT_EQ(At(top_page, top_main.rects[3].x + 1, top_main.rects[3].y + 1),
              kx20packs::BlockColour(top_main.id, 10 + 1))
        << "the category icons of the top main page";
    TapIn(category);
    Turns(10);
    const std::vector<uint32_t> list = Vga("singer_e2e_top_list");
    const std::vector<uint32_t> bg6 = kx20pictures::ScreenBackground(0, 6);
    for (int r = 0; r < 8; ++r) {
        const kx20packs::Rect row = top.rects[size_t(2 * (5 + r))];
        int ink = 0;
        for (int y = row.y; y < row.y + 28; ++y)
            for (int x = row.x; x < row.x + 200; ++x) ink += At(list, x, y) != bg6[size_t(y) * 1280 + size_t(x)];
        EXPECT_GT(ink, 50) << "top row " << r << " has its name";
    }

    // A tap on each of the first seven rows orders the song: TOP SONG 00 plays, six wait.
    const kx20packs::Rect counter{332, 627, 86, 93};
    for (int r = 0; r < 7; ++r) {
        const std::vector<uint32_t> before = Vga("singer_e2e_before_order");
        const kx20packs::Rect row = top.rects[size_t(2 * (5 + r))];
        Tap(row.x + 300, row.y + row.h / 2);
        EXPECT_TRUE(boxtest::WaitFor([&] { return Differ(before, Vga("singer_e2e_ordered"), counter) > 0; }, 10000))
            << "the bar's counter after row " << r;
    }

    // Bar command 13: the order list. Its rows' names, away from the number, as signatures.
    const std::vector<uint32_t> under = Vga("singer_e2e_under_order");
    Tap(375, 673);
    const kx20packs::Rect panel = order.rects[0];
    ASSERT_TRUE(boxtest::WaitFor([&] { return Differ(under, Vga("singer_e2e_order_open"), panel) > panel.w * panel.h / 2; },
                                 10000));
    auto name_box = [&](int row) {
        const kx20packs::Rect r = order.rects[size_t(2 * (11 + row))];
        return kx20packs::Rect{r.x + 18, r.y + 2, 245, 24};
    };
    auto names = [&](const std::vector<uint32_t>& pic) {
        std::vector<std::vector<uint32_t>> out;
        for (int row = 0; row < 6; ++row) {
            const kx20packs::Rect b = name_box(row);
            std::vector<uint32_t> px;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) px.push_back(At(pic, x, y));
            out.push_back(px);
        }
        return out;
    };
    auto settled = [&](const std::string& name) {
        // The panel redraws within a few turns; two equal shots in a row are its new state.
        std::vector<uint32_t> a = Vga(name), b;
        for (int i = 0; i < 20; ++i) {
            Turns(3);
            b = Vga(name);
            if (a == b) break;
            a = b;
        }
        return b;
    };
    const auto first = names(settled("singer_e2e_order"));
    for (int row = 0; row < 6; ++row)
        for (int other = 0; other < row; ++other) EXPECT_NE(first[size_t(row)], first[size_t(other)]) << row << " " << other;
    // Row k shows TOP SONG k: the playing one and five waiting.
    auto sig = [&](int song) { return first[size_t(song)]; };

    // Delete on row 1 takes TOP SONG 01 out; the rows move up.
    const kx20packs::Rect del1 = order.rects[size_t(2 * 12 + 1)];
    TapIn(del1);
    auto now = names(settled("singer_e2e_order_deleted"));
    EXPECT_EQ(now[0], sig(0)) << "the playing song stays";
    for (int row = 1; row <= 4; ++row) EXPECT_EQ(now[size_t(row)], sig(row + 1)) << "row " << row << " after the delete";
    const auto song06 = now[5];
    EXPECT_NE(song06, sig(5));
    // Priority on row 3 (TOP SONG 04) moves it next: 00, 04, 02, 03, 05, 06.
    const kx20packs::Rect d3 = order.rects[size_t(2 * 14 + 1)];
    Tap(d3.x - d3.w - 8 + d3.w / 2, d3.y + d3.h / 2);
    now = names(settled("singer_e2e_order_priority"));
    const std::vector<std::vector<uint32_t>> prioritised = {sig(0), sig(4), sig(2), sig(3), sig(5), song06};
    for (int row = 0; row < 6; ++row) EXPECT_EQ(now[size_t(row)], prioritised[size_t(row)]) << "row " << row << " after the priority";

    // Random shuffles the five waiting songs and lights its button; again puts them back.
    const kx20packs::Rect random = order.rects[size_t(2 * 5 + 1)];
    const std::vector<uint32_t> unlit = Vga("singer_e2e_order_unlit");
    TapIn(random);
    const std::vector<uint32_t> shuffled_pic = settled("singer_e2e_order_random");
    const uint32_t on = kx20packs::BlockColour(kx20packs::kOrderOnId + 5, 0);
    EXPECT_NE(At(unlit, random.x + 1, random.y + 1), on);
    EXPECT_EQ(At(shuffled_pic, random.x + 1, random.y + 1), on) << "the random button is on";
    now = names(shuffled_pic);
    EXPECT_EQ(now[0], sig(0));
    auto sorted = [](std::vector<std::vector<uint32_t>> v) {
        std::sort(v.begin() + 1, v.end());
        return v;
    };
    EXPECT_EQ(sorted(now), sorted(prioritised)) << "the same songs in some order";
    TapIn(random);
    const std::vector<uint32_t> undone = settled("singer_e2e_order_undone");
    EXPECT_NE(At(undone, random.x + 1, random.y + 1), on) << "and off again";
    now = names(undone);
    for (int row = 0; row < 6; ++row) EXPECT_EQ(now[size_t(row)], prioritised[size_t(row)]) << "row " << row << " after the undo";

    // Letter key 'm': only the songs spelt with M (TOP SONG 03 and 05), in ring order.
    Tap(720 + 12 * 20 + 9, 565);
    now = names(settled("singer_e2e_order_letter"));
    EXPECT_EQ(now[0], sig(3));
    EXPECT_EQ(now[1], sig(5));
    for (int row = 2; row < 6; ++row) EXPECT_NE(now[size_t(row)], prioritised[size_t(row)]) << "row " << row << " is empty";
    EXPECT_EQ(now[2], now[3]) << "empty rows show only the panel";

    // A tap outside the panel closes it and leaves the top list as it was.
    Tap(300, 300);
    const kx20packs::Rect inner{panel.x + 40, panel.y + 40, panel.w - 80, panel.h - 110};
    EXPECT_TRUE(boxtest::WaitFor([&] { return Differ(under, Vga("singer_e2e_order_closed"), inner) == 0; }, 10000))
        << "the panel slides out";
}

// The go-back icon of a top list returns to the top main page; a second tap
// there returns to the main page.
// The singer page's search end to end: the pinyin panel narrows the singers,
// the go-back icon closes it keeping the narrowed list; the type menu slides
// in with the current type lit, takes another type and closes on a touch
// beside it, giving the list back where it stood.
TEST_F(TouchSingerE2e, SingerPageSearchPanelAndTypeMenu) {
    Start();
    const kx20packs::Pack& strip = tvtest::BoxRig::PackOf("singer_search_icon.pcx");
    const kx20packs::Pack& pinyin = tvtest::BoxRig::PackOf("pinyin/pingyin_icon.pcx");
    const kx20packs::Pack& types = tvtest::BoxRig::PackOf("singer_class.pcx");
    const kx20packs::Rect goback = tvtest::BoxRig::PackOf("singer_other.pcx").rects[0];
    auto icon = [&](int i) { return strip.rects[size_t(2 * i + 1)]; };
    const kx20packs::Rect frame = pinyin.rects[0];
    auto key = [&](char letter) {
        const kx20packs::Rect d = pinyin.rects[size_t(2 * (4 + letter - 'a'))];
        return kx20packs::Rect{frame.x + d.x, frame.y + d.y, d.w, d.h};
    };
    const uint32_t frame_colour = kx20packs::PackBlock(pinyin, 0)[size_t(3 * frame.w + 3)];
    auto panel_shown = [&](const std::vector<uint32_t>& s) { return At(s, frame.x + 3, frame.y + 3) == frame_colour; };

    Tap(234, 306);
    std::vector<uint32_t> shot;
    std::string why;
    ASSERT_TRUE(boxtest::WaitFor([&] { return WrongTiles(shot = Vga("singer_search_e2e_page1"), 0) == 0; }, 10000));
    const std::vector<uint32_t> before = shot;

    // Word counts are not offered here: their icon opens nothing.
    TapIn(icon(2));
    Turns(20);
    shot = Vga("singer_search_e2e_icon2");
    int moved = 0;
    for (int y = kListArea.y; y < kListArea.y + kListArea.h; ++y)
        for (int x = 0; x < 1280; ++x) {
            if (x >= 230 && x < 280 && y >= 302 && y < 350) continue;  // the pointer of the main page's tap
            moved += At(shot, x, y) != At(before, x, y);
        }
    EXPECT_EQ(moved, 0) << "the singers as they were";
    EXPECT_EQ(WrongTiles(shot, 0), 0);

    // Pinyin s, g, r: singers 2 to 6.
    TapIn(icon(1));
    ASSERT_TRUE(boxtest::WaitFor([&] { return panel_shown(Vga("singer_search_e2e_pinyin")); }, 10000));
    Turns(20);  // the page under the panel is ready for keys
    for (char c : {'s', 'g', 'r'}) {
        TapIn(key(c));
        Turns(10);
    }
    const std::vector<int> sgr = {2, 3, 4, 5, 6};
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_search_e2e_sgr");
        why.clear();
        // The panel covers the tiles after the first.
        return panel_shown(shot) && WrongTilesOf(shot, {2}, &why) == 0;
    }, 10000)) << "s, g, r:" << why;

    // The go-back icon lies outside the panel: it closes the panel, the page stays with its five singers.
    TapIn(goback);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_search_e2e_closed");
        why.clear();
        return !panel_shown(shot) && WrongTilesOf(shot, sgr, &why) == 0;
    }, 10000)) << "closed:" << why;
    Turns(20);
    shot = Vga("singer_search_e2e_closed_later");
    EXPECT_EQ(WrongTilesOf(shot, sgr), 0) << "still the singer page";
    int differ = 0;
    for (int y = frame.y; y < frame.y + frame.h; ++y)
        for (int x = frame.x; x < frame.x + frame.w; ++x)
            if (y < kListArea.y || y >= kListArea.y + kListArea.h) differ += At(shot, x, y) != At(before, x, y);
    EXPECT_EQ(differ, 0) << "the panel's area outside the list given back";

    // The type menu: type 8 (all singers) lit, then type 1 taken.
    const kx20packs::Rect menu = types.rects[0];
    auto option_shows = [&](const std::vector<uint32_t>& s, int i, bool lit) {
        const kx20packs::Rect r = types.rects[size_t(2 * i)];
        return At(s, r.x + 2, r.y + 2) == kx20packs::BlockColour(types.id, 2 * i + (lit ? 1 : 0));
    };
    TapIn(icon(0));
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_search_e2e_menu");
        return At(shot, menu.x + 2, menu.y + menu.h - 4) == kx20packs::BlockColour(types.id, 0) &&
               option_shows(shot, 8, true) && option_shows(shot, 1, false);
    }, 10000)) << "the type menu with type 8 lit";
    TapIn(types.rects[3]);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_search_e2e_type1");
        return option_shows(shot, 1, true) && option_shows(shot, 8, false);
    }, 10000)) << "type 1 lit";
    // A touch beside the menu closes it: the singers of type 1, the list where it stood.
    Tap(300, 300);
    std::vector<int> type1;
    for (int i = 0; i < kSingers; i += 3) type1.push_back(i);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_search_e2e_menu_closed");
        why.clear();
        return At(shot, menu.x + 2, menu.y + menu.h - 4) != kx20packs::BlockColour(types.id, 0) &&
               WrongTilesOf(shot, type1, &why) == 0;
    }, 10000)) << "menu closed:" << why;
}

TEST_F(TouchSingerE2e, TopListGoBackShowsTheTopMainPage) {
    Start();
    const kx20packs::Pack& top = tvtest::BoxRig::PackOf("top_icon.pcx");
    const kx20packs::Pack& top_main = tvtest::BoxRig::PackOf("top_main_icon.pcx");
    const kx20packs::Rect goback = tvtest::BoxRig::PackOf("singer_other.pcx").rects[0];
    const kx20packs::Rect normal = top_main.rects[3];  // entry 1, its normal-icon rectangle
    const uint32_t category = kx20packs::BlockColour(top_main.id, 10 + 1);
    auto top_main_shown = [&](const std::vector<uint32_t>& pic) { return At(pic, normal.x + 1, normal.y + 1) == category; };
    Tap(1115, 420);
    ASSERT_TRUE(boxtest::WaitFor([&] { return top_main_shown(Vga("top_back_e2e_top_main")); }, 10000));
    TapIn(top_main.rects[2]);
    const std::vector<uint32_t> bg6 = kx20pictures::ScreenBackground(0, 6);
    const kx20packs::Rect row0 = top.rects[size_t(2 * 5)];
    auto list_shown = [&](const std::vector<uint32_t>& pic) {
        int ink = 0;
        for (int y = row0.y; y < row0.y + 28; ++y)
            for (int x = row0.x; x < row0.x + 200; ++x) ink += At(pic, x, y) != bg6[size_t(y) * 1280 + size_t(x)];
        return ink > 50 && !top_main_shown(pic);
    };
    ASSERT_TRUE(boxtest::WaitFor([&] { return list_shown(Vga("top_back_e2e_list")); }, 10000)) << "the top list";

    TapIn(goback);
    std::vector<uint32_t> pic;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        pic = Vga("top_back_e2e_returned");
        return top_main_shown(pic);
    }, 10000)) << "the top main page after the go-back icon";
    EXPECT_FALSE(list_shown(pic)) << "no row of the list left";
    TapIn(goback);
    EXPECT_TRUE(boxtest::WaitFor([&] { return !top_main_shown(Vga("top_back_e2e_main")); }, 10000))
        << "the main page after the second go-back";
}

// Around the tiles the list area shows the singer page's own background
// picture, in the Chinese folder and in the English one (which has no skin
// pictures of its own), on the first page and on the page a slide brings.
class SingerPageBackground : public TouchSingerE2e, public ::testing::WithParamInterface<char> {
  protected:
    // Pixels of the list area off every tile and away from the pointer at (px, py)
    // that differ from the background picture.
    static int OffBackground(const std::vector<uint32_t>& shot, const std::vector<uint32_t>& bg, int px, int py) {
        const kx20packs::Pack& base = tvtest::BoxRig::PackOf("singer_base.pcx");
        int n = 0;
        for (int y = kListArea.y; y < kListArea.y + kListArea.h; y += 2)
            for (int x = kListArea.x; x < kListArea.x + kListArea.w; x += 2) {
                bool on_tile = x >= px - 4 && x < px + 36 && y >= py - 4 && y < py + 36;
                for (int i = 0; i < 12 && !on_tile; ++i) {
                    const kx20packs::Rect t = base.rects[size_t(2 * i + 1)];
                    on_tile = x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
                }
                if (!on_tile) n += At(shot, x, y) != bg[size_t(y) * 1280 + size_t(x)];
            }
        return n;
    }
};

TEST_P(SingerPageBackground, ListAreaAroundTheTiles) {
    const char language = GetParam();
    Start(language);
    const std::vector<uint32_t> bg2 = kx20pictures::ScreenBackground(language == '2' ? 2 : 0, 2);
    const std::string tag = language == '2' ? "en" : "zh";
    Tap(234, 306);
    std::vector<uint32_t> shot;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_bg_e2e_" + tag + "_page1");
        return WrongTiles(shot, 0) == 0;
    }, 10000)) << "page 1 with its pictures";
    EXPECT_EQ(At(shot, 10, 300), bg2[300 * 1280 + 10]) << std::hex << At(shot, 10, 300);
    EXPECT_EQ(OffBackground(shot, bg2, 234, 306), 0);
    Slide(700, 640, 300);
    ASSERT_TRUE(boxtest::WaitFor([&] {
        shot = Vga("singer_bg_e2e_" + tag + "_page2");
        return WrongTiles(shot, 1) == 0;
    }, 10000)) << "page 2 with its pictures";
    EXPECT_EQ(OffBackground(shot, bg2, 640, 300), 0);
}

INSTANTIATE_TEST_SUITE_P(Languages, SingerPageBackground, ::testing::Values('0', '2'));

}  // namespace
