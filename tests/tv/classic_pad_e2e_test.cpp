// The classic song-name list end to end, touched through mcu-sim: a pinyin
// key narrows the list and shows in the input line, the tabs switch pads, a
// character traced on the handwriting pad narrows the list once the pen has
// rested a second, and the page buttons and the page bar turn pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "../displays/written_trace.h"
#include "box_rig.h"
#include "classic_box.h"
#include "pictures.h"

namespace {

constexpr int kW = 1280;
// Row r of the list (text from x 120 to 615).
const int kRowTop[9] = {116, 164, 213, 260, 306, 352, 396, 446, 490};
const int kRowBottom[9] = {160, 210, 258, 302, 351, 393, 440, 486, 532};
// The pad below the pointer's tip on a tab (x, y, w, h), the tabs' centres, the input line.
constexpr int kPad[4] = {876, 288, 382, 300};
constexpr int kTabY = 250, kTabHandwriting = 913, kTabPinyin = 1060;
constexpr int kInput[4] = {244, 28, 300, 32};
constexpr int kPrevPage[2] = {820, 78}, kNextPage[2] = {820, 569};

// Centre of pinyin letter c on the layout of the classic box.
int LetterX(char c) { return 880 + 54 * ((c - 'a') % 7) + 26; }
int LetterY(char c) { return 290 + 55 * ((c - 'a') / 7) + 26; }

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class ClassicPadBox : public tvtest::ClassicBox {
  protected:
    // The song-name list from the main screen's first icon, once its rows are drawn.
    std::vector<uint32_t> OpenSongNames(int rows, const std::string& name) {
        WaitTurns(5);
        Click(446, 262);
        return ListWith(rows, name);
    }
    // A shot once exactly the first `rows` rows hold text.
    std::vector<uint32_t> ListWith(int rows, const std::string& name) {
        std::vector<uint32_t> shot;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            shot = VgaShot(name);
            return Listed(shot) == rows;
        }, 20000)) << name << ": " << Listed(shot) << " rows";
        return shot;
    }
    // Pixels of row r's text area that differ from the list background.
    static int RowInk(const std::vector<uint32_t>& shot, int r) {
        static const std::vector<uint32_t> back = kx20pictures::Background(1, 2);
        if (shot.size() != size_t(kW) * 720) return 0;
        int n = 0;
        for (int y = kRowTop[r] + 4; y < kRowBottom[r] - 4; ++y)
            for (int x = 124; x < 612; ++x) n += (shot[size_t(y) * kW + x] ^ back[size_t(y) * kW + x]) & 0xFFFFFF ? 1 : 0;
        return n;
    }
    // Rows listed: the first rows with text, -1 when a row with text follows an empty one.
    static int Listed(const std::vector<uint32_t>& shot) {
        int rows = 0;
        for (int r = 0; r < 9; ++r) {
            if (RowInk(shot, r) <= 40) continue;
            if (rows != r) return -1;
            ++rows;
        }
        return rows;
    }
    static std::vector<uint32_t> Area(const std::vector<uint32_t>& shot, const int* a) {
        std::vector<uint32_t> out;
        for (int y = a[1]; y < a[1] + a[3] && shot.size() == size_t(kW) * 720; ++y)
            for (int x = a[0]; x < a[0] + a[2]; ++x) out.push_back(shot[size_t(y) * kW + x] & 0xFFFFFF);
        return out;
    }
    // The text of the song part of row r: the pixels that differ from the
    // background (which is darker higher up), cut to their bounding box (rows
    // sit at uneven heights), its size first. The main screen's icon left the
    // pointer at x 446.
    static std::vector<uint32_t> Row(const std::vector<uint32_t>& shot, int r) {
        static const std::vector<uint32_t> back = kx20pictures::Background(1, 2);
        if (shot.size() != size_t(kW) * 720) return {};
        auto inked = [&](int x, int y) { return ((shot[size_t(y) * kW + x] ^ back[size_t(y) * kW + x]) & 0xFFFFFF) != 0; };
        int x0 = kW, y0 = 720, x1 = -1, y1 = -1;
        for (int y = kRowTop[r]; y < kRowBottom[r]; ++y)
            for (int x = 120; x < 436; ++x)
                if (inked(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        std::vector<uint32_t> out{uint32_t(x1 - x0), uint32_t(y1 - y0)};
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) out.push_back(inked(x, y));
        return out;
    }
    // Two rows hold the same text: boxes of one size, at most a tenth of the
    // ink on the edges, where the text blends with a background of its height.
    static bool SameText(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() < 3 || a.size() != b.size() || a[0] != b[0] || a[1] != b[1]) return false;
        int ink = 0;
        for (size_t i = 2; i < a.size(); ++i) ink += int(a[i]);
        return ink > 40 && Differ(a, b) * 10 <= ink;
    }
    static int Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
        return n + int(std::max(a.size(), b.size()) - std::min(a.size(), b.size()));
    }
};

// Four songs spelled from M (named Tune) among eight from S (named Star): on the pinyin pad the list
// opens with, the letter narrows the list to the four and shows in the input
// line; the tabs bring the handwriting pad with the whole list, then the
// letters again.
TEST_F(ClassicPadBox, APinyinKeyNarrowsTheListAndTheTabsSwitchPads) {
    std::string songs;
    for (int i = 0; i < 12; ++i) {
        const bool m = i % 3 == 0;
        songs += "song " + std::to_string(10000 + i) + "|" + (m ? "Tune " : "Star ") + std::to_string(i) +
                 "|Singer|spell=" + (m ? "MR" : "SR") + std::to_string(i) + "\n";
    }
    Start('0', songs, {}, {{"KX20_EGL", "off"}});
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> all = OpenSongNames(9, "classic_pad_names");
    if (HasFailure()) return;
    const std::vector<uint32_t> letters = Area(all, kPad);

    Click(LetterX('m'), LetterY('m'));
    const std::vector<uint32_t> narrowed = ListWith(4, "classic_pad_pinyin_m");
    EXPECT_GT(Differ(Area(narrowed, kInput), Area(all, kInput)), 30) << "the input line shows the key";
    // The whole list showed the M songs after the S songs: the first of them in its last row.
    EXPECT_TRUE(SameText(Row(narrowed, 0), Row(all, 8)));
    EXPECT_FALSE(SameText(Row(narrowed, 0), Row(all, 0)));

    Click(kTabHandwriting, kTabY);
    std::vector<uint32_t> hand;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        hand = VgaShot("classic_pad_handwriting");
        return Listed(hand) == 9 && Differ(Area(hand, kPad), letters) > 20000;
    }, 20000)) << "the handwriting pad and the whole list";
    EXPECT_EQ(Differ(Area(hand, kInput), Area(all, kInput)), 0) << "the input line emptied";
    for (char c : {'a', 'm', 'z'}) {
        const int key[4] = {LetterX(c) - 20, LetterY(c) - 20, 40, 40};
        EXPECT_GT(Differ(Area(hand, key), Area(all, key)), 800) << "no letter " << c;
    }

    Click(kTabPinyin, kTabY);
    std::vector<uint32_t> again;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        again = VgaShot("classic_pad_pinyin_again");
        return Differ(Area(again, kPad), letters) == 0;
    }, 20000)) << "the letters as the list opened with them: " << Differ(Area(again, kPad), letters);
}

// A character traced on the handwriting pad with the finger: nothing happens
// while the pen moves; a second after it rests the list holds the two names
// beginning with the character, and the ink is gone from the pad.
TEST_F(ClassicPadBox, ATraceWrittenThroughTouchesNarrowsTheListAfterASecond) {
    // GBK names: zhong guo, zhong wen, shi nian, men qian, wo men.
    const char* names[5] = {"\xD6\xD0\xB9\xFA", "\xD6\xD0\xCE\xC4", "\xCA\xAE\xC4\xEA", "\xC3\xC5\xC7\xB0",
                            "\xCE\xD2\xC3\xC7"};
    std::string songs;
    for (int i = 0; i < 5; ++i) songs += "song " + std::to_string(20000 + i) + "|" + names[i] + "|Singer|lang=1\n";
    // The box clock at a quarter of host time: the pauses between the touches
    // stay below a box second even on a slow (sanitised, loaded) machine.
    constexpr int kHostMsPerBoxSecond = 4000;
    Start('0', songs, {}, {{"KX20_EGL", "off"}, {"KX20_CLOCK_SPEED", "0.25"}});
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> letters = OpenSongNames(5, "classic_hand_names");
    if (HasFailure()) return;
    Click(kTabHandwriting, kTabY);
    std::vector<uint32_t> all;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        all = VgaShot("classic_hand_pad");
        return Differ(Area(all, kPad), Area(letters, kPad)) > 20000;
    }, 20000)) << "the handwriting pad";

    // The character for "middle" fitted into the writing area, points at least 6 px apart.
    const auto strokes = dtest::WrittenStrokes(0xD6, 0xD0, 0, 960, 375, 190, 6);
    ASSERT_GE(strokes.size(), 2u);

    int64_t last_point = 0;
    int last_x = 0, last_y = 0;
    for (const auto& s : strokes) {
        for (const auto& p : s) {
            last_point = NowMs();
            TouchAt(p.first, p.second, 0x81);
            last_x = p.first, last_y = p.second;
        }
        TouchAt(last_x, last_y, 0x84);
    }
    const std::vector<uint32_t> written = VgaShot("classic_hand_written");
    const int64_t shot_at = NowMs();
    const int ink[4] = {last_x - 1, last_y - 1, 6, 6};
    int white = 0;
    if (shot_at - last_point < kHostMsPerBoxSecond * 9 / 10) {
        EXPECT_EQ(Listed(written), 5) << "nothing recognised while the pen rests";
        for (uint32_t p : Area(written, ink)) white += p == 0xFFFFFF;
        EXPECT_GT(white, 8) << "the last point's ink";
    }

    const std::vector<uint32_t> narrowed = ListWith(2, "classic_hand_narrowed");
    EXPECT_GE(NowMs() - last_point, kHostMsPerBoxSecond) << "the pen rested a box second first";
    // The whole list showed the two in rows 3 and 4.
    EXPECT_TRUE(SameText(Row(narrowed, 0), Row(all, 3)));
    EXPECT_TRUE(SameText(Row(narrowed, 1), Row(all, 4)));
    EXPECT_GT(Differ(Area(narrowed, kInput), Area(all, kInput)), 30) << "the character in the input line";
    white = 0;
    for (uint32_t p : Area(narrowed, ink)) white += p == 0xFFFFFF;
    EXPECT_EQ(white, 0) << "the ink is gone";
}

// Twenty songs, three pages: the next button shows the next nine, the previous
// one goes back; a touch low on the page bar jumps to the last page.
TEST_F(ClassicPadBox, ThePageButtonsAndThePageBarTurnPages) {
    std::string songs;
    for (int i = 0; i < 20; ++i) {
        char line[96];
        // A word of its own for each page, so that rows of two pages never look alike.
        snprintf(line, sizeof line, "song %d|%s %02d|Singer %02d\n", 10000 + i, i < 9 ? "Apple" : i < 18 ? "Maple" : "Zebra",
                 i, i);
        songs += line;
    }
    Start('0', songs, {}, {{"KX20_EGL", "off"}});
    if (HasFatalFailure()) return;
    const std::vector<uint32_t> first = OpenSongNames(9, "classic_page_1");
    if (HasFailure()) return;

    Click(kNextPage[0], kNextPage[1]);
    std::vector<uint32_t> second;
    ASSERT_TRUE(boxtest::WaitFor([&] {
        second = VgaShot("classic_page_2");
        return Listed(second) == 9 && !SameText(Row(second, 0), Row(first, 0));
    }, 20000)) << "the next nine songs";
    for (int r = 0; r < 9; ++r) EXPECT_FALSE(SameText(Row(second, r), Row(first, r))) << r;

    Click(kPrevPage[0], kPrevPage[1]);
    std::vector<uint32_t> again;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        again = VgaShot("classic_page_1_again");
        return Listed(again) == 9 && Differ(Row(again, 0), Row(first, 0)) == 0;
    }, 20000)) << "back on the first page";
    for (int r = 0; r < 9; ++r) EXPECT_EQ(Differ(Row(again, r), Row(first, r)), 0) << r;

    // Low on the bar: the last page, Zebra 18 and 19.
    Click(833, 530);
    const std::vector<uint32_t> last = ListWith(2, "classic_page_3");
    EXPECT_FALSE(SameText(Row(last, 0), Row(second, 0)));
}

}  // namespace
