// The search panels of the song list end to end: the box on a third-generation
// root with the pack maker's packs, touched through mcu-sim and looked at
// through screenshots of the second display. Each panel opens over the song
// list with exactly the keys grey that lead to no song, a key narrows the
// list, and closing gives back the screen as it was before the panel opened.
#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "host.h"
#include "packs.h"
#include "tv_rig.h"

namespace {

struct Box {
    int x, y, w, h;
};
Box NameBox(int k) { return Box{20 + 400 * (k % 3) + 12, 120 + 140 * (k / 3) + 12, 240, 24}; }

std::string Path(int number) {
    char p[64];
    snprintf(p, sizeof p, "/mnt/net1/song/1/00/%d.mpg", number);
    return p;
}

// 24 songs "Song 01".."Song 24": initials ZGA.., GZA.., BCA.. in turn, so the
// first letters z, g and b lead somewhere; word counts 2, 3 and 5 in turn. The
// names are Latin, so no stroke class leads anywhere.
constexpr int kSongs = 24;
const char* const kSpell[3] = {"ZGA", "GZA", "BCA"};
const char kWords[3] = {'2', '3', '5'};

std::string Description(std::vector<std::string>* media) {
    std::string d = "sn 123456789\nbasicsetting\nsetup 7=2\n";
    media->push_back("/mnt/vod_tarn/conti0.mpg");
    media->push_back("/mnt/net_bs/img4/BG.mpg");
    for (int i = 1; i <= kSongs; ++i) {
        char line[128];
        snprintf(line, sizeof line, "song %d|Song %02d|Singer %02d|spell=%s words=%c\n", 10000 + i, i, i,
                 kSpell[(i - 1) % 3], kWords[(i - 1) % 3]);
        d += line;
        media->push_back(Path(10000 + i));
    }
    return d;
}

// One panel: the method strip's icon, its pack, which keys the songs enable
// (entry, enabled) and the key that closes it.
struct Panel {
    int icon;
    const char* file;
    int close;
};
const Panel kPinyin{1, "pinyin/pingyin_icon.pcx", 3};
const Panel kWordCount{2, "wordcount/wordcount_icon.pcx", 11};
const Panel kHandwrite{3, "handwrite/handwrite_icon.pcx", 1};
const Panel kStrokes{4, "stroke/stroke_icon.pcx", 8};
// Right of the list rows: a touch there does nothing on the song screen.
constexpr Box kRest{1250, 400, 1, 1};

class TouchSearchE2e : public tvtest::BoxRig {
  protected:
    void Start() {
        WritePackMakerPacks();
        if (HasFatalFailure()) return;
        std::vector<std::string> media;
        // Without the 3D layer the main page stands still: no carousel turn swallows a tap.
        StartBox(Description(&media), media, "logo pointers backgrounds screens songpics", {{"KX20_EGL", "off"}});
        ASSERT_TRUE(boxtest::WaitFor([&] {
            std::vector<uint32_t> s = VgaShot("search_start", true);
            return s[670 * 1280 + 463] != s[600 * 1280 + 640];
        }, 30000)) << box_->out();
        // Main item 2: the song list.
        Tap(510, 190);
        ASSERT_TRUE(boxtest::WaitFor([&] { return Named(VgaShot("search_list")) == 9; }, 20000)) << box_->out();
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
        last_x_ = x;
        last_y_ = y;
    }
    static uint32_t At(const std::vector<uint32_t>& pic, int x, int y) { return pic[size_t(y) * 1280 + size_t(x)]; }
    static int Named(const std::vector<uint32_t>& pic) {
        int n = 0;
        for (int k = 0; k < 9; ++k) {
            const Box b = NameBox(k);
            int white = 0;
            for (int y = b.y; y < b.y + b.h; ++y)
                for (int x = b.x; x < b.x + b.w; ++x) white += tvtest::NearColour(At(pic, x, y), 0xFFFFFFFFu);
            n += white > 40;
        }
        return n;
    }
    // The strip icon's touch rect (the second rect of its line).
    static Box StripIcon(int icon) {
        const kx20packs::Pack& strip = PackOf("search_icon.pcx");
        const kx20packs::Rect r = strip.rects[size_t(2 * icon + 1)];
        return Box{r.x, r.y, r.w, r.h};
    }
    void TapIn(Box b) { Tap(b.x + b.w / 2, b.y + b.h / 2); }
    // Where entry j of a panel's pack shows on the screen, and the colour its
    // block `block` has at (3, 3) of the entry (inside the label's margin).
    static Box Placed(const kx20packs::Pack& p, int j) {
        const kx20packs::Rect f = p.rects[0], d = p.rects[size_t(2 * j)];
        return j == 0 ? Box{f.x, f.y, f.w, f.h} : Box{f.x + d.x, f.y + d.y, d.w, d.h};
    }
    static uint32_t LookColour(const kx20packs::Pack& p, int j, int look) {
        const int n = int(p.rects.size() / 2);
        const int block = look == 0 ? j : look * n + j - look;  // frame blocks of looks 1, 2 are absent
        const std::vector<uint32_t> px = kx20packs::PackBlock(p, block);
        return px[size_t(3 * p.rects[size_t(2 * j)].w + 3)];
    }
    // Every key of the panel shows the look its mask gives.
    bool KeysShow(const std::vector<uint32_t>& shot, const kx20packs::Pack& p, const std::vector<std::pair<int, bool>>& keys,
                  std::string* why) {
        for (auto [j, enabled] : keys) {
            const Box b = Placed(p, j);
            const uint32_t want = LookColour(p, j, enabled ? 0 : 1);
            if (At(shot, b.x + 3, b.y + 3) != want) {
                char line[96];
                snprintf(line, sizeof line, "entry %d shows %08X, not %08X", j, At(shot, b.x + 3, b.y + 3), want);
                *why = line;
                return false;
            }
        }
        return true;
    }
    // Pixels that differ from the shot before, leaving out the pointer at the
    // last touch and the top band whose text scrolls and logo turns.
    int ChangedSince(const std::vector<uint32_t>& before, const std::vector<uint32_t>& now) const {
        int n = 0;
        for (int y = 61; y < 720; ++y)
            for (int x = 0; x < 1280; ++x) {
                if (x >= last_x_ - 4 && x <= last_x_ + 40 && y >= last_y_ - 4 && y <= last_y_ + 40) continue;
                n += At(before, x, y) != At(now, x, y);
            }
        return n;
    }
    // The panel of the pack is gone from the screen.
    bool Gone(const kx20packs::Pack& p, const char* shot) {
        return boxtest::WaitFor([&] {
            const std::vector<uint32_t> s = VgaShot(shot);
            return At(s, Placed(p, 0).x + 3, Placed(p, 0).y + 3) != LookColour(p, 0, 0);
        }, 10000);
    }
    void ExpectGivenBack(const std::vector<uint32_t>& before, const char* how) {
        Tap(kRest.x, kRest.y);  // the pointer back where it stood in the shot before
        std::vector<uint32_t> now;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            now = VgaShot(std::string("search_closed_") + how);
            return ChangedSince(before, now) == 0;
        }, 10000)) << how << ": " << ChangedSince(before, now) << " pixels differ";
    }
    // Opens the panel and waits for its keys to show their looks.
    std::vector<uint32_t> Open(const Panel& panel, const std::vector<std::pair<int, bool>>& keys, const char* shot) {
        TapIn(StripIcon(panel.icon));
        const kx20packs::Pack& p = PackOf(panel.file);
        std::vector<uint32_t> s;
        std::string why = "the panel never showed";
        EXPECT_TRUE(boxtest::WaitFor([&] {
            s = VgaShot(shot);
            return At(s, Placed(p, 0).x + 3, Placed(p, 0).y + 3) == LookColour(p, 0, 0) && KeysShow(s, p, keys, &why);
        }, 10000)) << panel.file << ": " << why;
        return s;
    }
    int last_x_ = 0, last_y_ = 0;
};

TEST_F(TouchSearchE2e, PanelsGreyTheirDeadKeysNarrowTheListAndCloseCleanly) {
    Start();
    const kx20packs::Pack& pinyin = PackOf(kPinyin.file);
    const kx20packs::Pack& words = PackOf(kWordCount.file);
    const kx20packs::Pack& strokes = PackOf(kStrokes.file);
    const kx20packs::Pack& hand = PackOf(kHandwrite.file);
    ASSERT_EQ(pinyin.rects.size(), 70u) << "the pack maker's pinyin panel";
    ASSERT_EQ(words.rects.size(), 24u);
    ASSERT_EQ(strokes.rects.size(), 20u);
    ASSERT_EQ(hand.rects.size(), 30u);
    // Move the pointer out of the list first so that no row is lit in the shots.
    Tap(kRest.x, kRest.y);
    WaitTurns(10);
    const std::vector<uint32_t> before = VgaShot("search_before");

    // Pinyin: only z, g and b lead to songs; the go-back icon (outside the panel) closes it.
    std::vector<std::pair<int, bool>> letters;
    for (int k = 0; k < 26; ++k) letters.push_back({4 + k, k == 'z' - 'a' || k == 'g' - 'a' || k == 'b' - 'a'});
    Open(kPinyin, letters, "search_pinyin");
    const kx20packs::Rect back = PackOf("singer_other.pcx").rects[0];
    TouchAt(back.x + back.w / 2, back.y + back.h / 2, 0x81);
    TouchAt(back.x + back.w / 2, back.y + back.h / 2, 0x84);
    WaitTurns(4);
    EXPECT_TRUE(Gone(pinyin, "search_pinyin_closed")) << "the go-back icon";
    ExpectGivenBack(before, "goback");  // the go-back icon, lit under the pointer, goes back too
    EXPECT_EQ(Named(VgaShot("search_after_goback")), 9) << "still the song list, not the main page";

    // Word counts 2, 3 and 5 only; the close key closes.
    std::vector<std::pair<int, bool>> counts;
    for (int k = 1; k <= 10; ++k) counts.push_back({k, k == 2 || k == 3 || k == 5});
    counts.push_back({11, true});
    Open(kWordCount, counts, "search_wordcount");
    TapIn(Placed(words, kWordCount.close));
    EXPECT_TRUE(Gone(words, "search_wordcount_closed")) << "the close key";
    ExpectGivenBack(before, "close_key");

    // Strokes: Latin names have no stroke class, so every class key is grey;
    // backspace, clear and close are not.
    Open(kStrokes, {{1, false}, {2, false}, {3, false}, {4, false}, {5, false}, {6, true}, {7, true}, {8, true}},
         "search_strokes");
    Tap(kRest.x, kRest.y);  // a press outside the panel
    EXPECT_TRUE(Gone(strokes, "search_strokes_closed")) << "a press outside";
    ExpectGivenBack(before, "outside");

    // Handwriting has no mask: its keys show normal; its close key closes.
    Open(kHandwrite, {{1, true}, {2, true}, {3, true}, {4, true}}, "search_handwrite");
    TapIn(Placed(hand, kHandwrite.close));
    EXPECT_TRUE(Gone(hand, "search_handwrite_closed")) << "the close key";
    ExpectGivenBack(before, "handwrite_close");

    // A letter narrows the list at once: after z, only the ZGA songs (8 of 24)
    // are listed and only g leads further.
    std::vector<std::pair<int, bool>> after_z;
    for (int k = 0; k < 26; ++k) after_z.push_back({4 + k, k == 'g' - 'a'});
    Open(kPinyin, letters, "search_pinyin_again");
    TapIn(Placed(pinyin, 4 + ('z' - 'a')));
    std::vector<uint32_t> s;
    std::string why;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        s = VgaShot("search_pinyin_z");
        return KeysShow(s, pinyin, after_z, &why);
    }, 10000)) << why;
    // Closed, the filtered list stays: one page of eight.
    TapIn(Placed(pinyin, kPinyin.close));
    EXPECT_TRUE(boxtest::WaitFor([&] { return Named(VgaShot("search_pinyin_z_closed")) == 8; }, 10000));
}

}  // namespace
