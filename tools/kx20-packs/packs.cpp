#include "packs.h"

#include <ft2build.h>
#include <stdio.h>
#include <string.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <set>

#include "host.h"

namespace kx20packs {

namespace {

const char kFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kBase = "/mnt/vod_tarn/kx20";

// Layout description helpers: each call adds header lines and keeps the
// rectangles for the block rules below.
struct Builder {
    Pack p;
    Builder(const char* file, char rule, int id) { p = Pack{file, rule, {}, {}, {}, {}, id}; }
    void n(int v) { p.header.push_back(std::to_string(v)); }
    void s(int v) { p.header.push_back(std::to_string(v)); }
    static std::string text(const Rect& r) {
        return std::to_string(r.x) + "," + std::to_string(r.y) + "," + std::to_string(r.w) + "," + std::to_string(r.h);
    }
    Rect r(Rect a, bool trailing_blank = false) {
        p.header.push_back(text(a) + (trailing_blank ? " " : ""));
        p.rects.push_back(a);
        return a;
    }
    std::pair<Rect, Rect> pr(Rect a, Rect b) {
        p.header.push_back(text(a) + "," + text(b));
        p.rects.push_back(a);
        p.rects.push_back(b);
        return {a, b};
    }
    void blk(const Rect& a) { p.blocks.push_back({a.w, a.h}); }
    void blk(int w, int h) { p.blocks.push_back({w, h}); }
};

// Distinct small rectangles: line k of pack id.
Rect shape(int id, int k, int w0 = 24, int h0 = 16) {
    return Rect{10 + (k * 37 + id * 11) % 1100, 20 + (k * 23 + id * 7) % 600, w0 + (k * 5 + id) % 29,
                h0 + (k * 3 + id) % 17};
}

// r with a margin of m on every side.
Rect grown(const Rect& r, int m) { return Rect{r.x - m, r.y - m, r.w + 2 * m, r.h + 2 * m}; }

// Counted option pack: N pairs; two blocks per option by the first rectangle.
// A menu pack's entry 0 is the menu with its picture, a column at the right
// edge of the list area, the options stacked inside it.
Pack options(const char* file, int id, int n, bool first_single = false, bool menu = false) {
    Builder b(file, 'E', id);
    b.n(n);
    std::vector<Rect> firsts;
    for (int i = 0; i < n; ++i) {
        if (menu) {
            const Rect r = i == 0 ? Rect{1135, 116, 145, 450} : Rect{1140, 120 + 37 * (i - 1), 135, 33};
            firsts.push_back(b.pr(r, r).first);
        } else {
            firsts.push_back(b.pr(shape(id, 2 * i), shape(id, 2 * i + 1)).first);
        }
    }
    for (int i = 0; i < n; ++i) {
        b.blk(firsts[size_t(i)]);
        if (!(first_single && i == 0)) b.blk(firsts[size_t(i)]);
    }
    return b.p;
}

// n pairs (after a count line when counted); two blocks per entry by its second rectangle.
Pack two_by_second(const char* file, char rule, int id, int n, bool counted) {
    Builder b(file, rule, id);
    if (counted) b.n(n);
    std::vector<Rect> seconds;
    for (int i = 0; i < n; ++i) seconds.push_back(b.pr(shape(id, i), shape(id, 10 + i)).second);
    for (const Rect& r : seconds) {
        b.blk(r);
        b.blk(r);
    }
    return b.p;
}

// One entry of a search panel: its display rectangle (the frame's on the screen,
// the others from the frame's corner), which is also its touch rectangle.
enum class Role { Frame, Key, Field, Mark };
struct Entry {
    Rect r;
    Role role;
    std::string label;
};

// The hue of c with its channels stretched over lo..hi: saturated whatever c is,
// so that no key in its own look passes for a greyed one.
uint32_t stretched(uint32_t c, uint32_t lo, uint32_t hi) {
    uint32_t v[3] = {c >> 16 & 0xFFu, c >> 8 & 0xFFu, c & 0xFFu};
    const uint32_t mn = std::min({v[0], v[1], v[2]}), mx = std::max({v[0], v[1], v[2]});
    if (mx == mn) v[2] = mx + 1;  // grey: blue
    const uint32_t top = std::max(mx, v[2]);
    for (uint32_t& x : v) x = lo + (x - mn) * (hi - lo) / (top - mn);
    return 0xFF000000u | v[0] << 16 | v[1] << 8 | v[2];
}

Pack panel(const char* file, int id, const std::vector<Entry>& entries) {
    Builder b(file, 'E', id);
    const int n = int(entries.size());
    b.n(n);
    for (const Entry& e : entries) b.pr(e.r, e.r);
    for (int look = 0; look < 3; ++look)
        for (int j = look == 0 ? 0 : 1; j < n; ++j) {
            const Entry& e = entries[size_t(j)];
            const uint32_t own = stretched(BlockColour(id, PanelBlock(n, look, j)), 0x20, 0xB0);
            b.blk(e.r);
            switch (e.role) {
            case Role::Frame: b.p.faces.push_back({stretched(BlockColour(id, 0), 0x10, 0x48), 0, ""}); break;
            case Role::Field: b.p.faces.push_back({stretched(BlockColour(id, j), 0x18, 0x60), 0, ""}); break;
            case Role::Mark: b.p.faces.push_back({own, kLabelInk, e.label}); break;
            case Role::Key:
                b.p.faces.push_back(look == 1 ? BlockFace{kGreyFill, kGreyInk, e.label} : BlockFace{own, kLabelInk, e.label});
                break;
            }
        }
    return b.p;
}

// A row of `count` keys of w x h, `pitch` apart, from (x, y); labels from `labels`.
void key_row(std::vector<Entry>& out, int count, int x, int y, int w, int h, int pitch,
             const std::vector<std::string>& labels) {
    for (int i = 0; i < count; ++i) out.push_back({{x + pitch * i, y, w, h}, Role::Key, labels[size_t(i)]});
}

// The four search panels over the song list (y 116..566), each keeping the
// place of its messages clear: pinyin (428, 413), word count (947, 472),
// handwriting (481, 390), strokes (413, 452).
std::vector<Pack> search_panels() {
    std::vector<Pack> out;
    {  // Pinyin: backspace, clear, close; the letters in three QWERTY rows; the input field; four marks.
        std::vector<Entry> e{{{240, 116, 800, 440}, Role::Frame, ""},
                             {{470, 14, 96, 48}, Role::Key, "DEL"},
                             {{580, 14, 96, 48}, Role::Key, "CLR"},
                             {{724, 10, 56, 56}, Role::Key, "X"}};
        const char* rows[3] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
        Rect letter[26];
        for (int r = 0; r < 3; ++r) {
            const int keys = int(strlen(rows[r])), x0 = (800 - (72 * keys - 8)) / 2;
            for (int i = 0; i < keys; ++i) letter[rows[r][i] - 'a'] = Rect{x0 + 72 * i, 76 + 72 * r, 64, 64};
        }
        for (int k = 0; k < 26; ++k) e.push_back({letter[k], Role::Key, std::string(1, char('A' + k))});
        e.push_back({{24, 14, 420, 48}, Role::Field, ""});
        const char* marks[4] = {"PINYIN", "INITIALS", "OF THE", "NAME"};
        for (int i = 0; i < 4; ++i) e.push_back({{24 + 192 * i, 384, 176, 40}, Role::Mark, marks[i]});
        out.push_back(panel("pinyin/pingyin_icon.pcx", kPinyinId, e));
    }
    {  // Word count: counts 1..10 in two rows of five, close.
        std::vector<Entry> e{{{700, 150, 520, 400}, Role::Frame, ""}};
        std::vector<std::string> counts;
        for (int k = 1; k <= 10; ++k) counts.push_back(std::to_string(k));
        key_row(e, 5, 36, 80, 80, 72, 92, {counts.begin(), counts.begin() + 5});
        key_row(e, 5, 36, 170, 80, 72, 92, {counts.begin() + 5, counts.end()});
        e.push_back({{452, 12, 56, 56}, Role::Key, "X"});
        out.push_back(panel("wordcount/wordcount_icon.pcx", kWordCountId, e));
    }
    {  // Handwriting: close, space, backspace, clear; eight candidate cells in a row
        // under the input field; the writing box on the right.
        std::vector<Entry> e{{{200, 120, 880, 440}, Role::Frame, ""}, {{808, 12, 56, 56}, Role::Key, "X"}};
        key_row(e, 3, 24, 356, 140, 56, 152, {"SPACE", "DEL", "CLR"});
        key_row(e, 8, 24, 136, 52, 60, 58, std::vector<std::string>(8));  // the candidates are their labels
        e.push_back({{500, 80, 356, 330}, Role::Field, ""});
        e.push_back({{24, 16, 456, 48}, Role::Field, ""});
        out.push_back(panel("handwrite/handwrite_icon.pcx", kHandwriteId, e));
    }
    {  // Strokes: the five classes, backspace, clear, close; the input field.
        std::vector<Entry> e{{{220, 150, 660, 370}, Role::Frame, ""}};
        key_row(e, 5, 30, 88, 104, 96, 124, {"1 H", "2 V", "3 LF", "4 DOT", "5 TURN"});
        key_row(e, 2, 360, 16, 96, 48, 108, {"DEL", "CLR"});
        e.push_back({{588, 12, 56, 56}, Role::Key, "X"});
        e.push_back({{24, 16, 320, 48}, Role::Field, ""});
        out.push_back(panel("stroke/stroke_icon.pcx", kStrokeId, e));
    }
    {  // Super search results over the main page: three areas side by side, a page bar and two
        // buttons under the singers and the songs; the entries without a role are small plain fields.
        const Entry spare{{0, 0, 4, 4}, Role::Field, ""};
        std::vector<Entry> e(16, spare);
        e[0] = {{80, 100, 1100, 500}, Role::Frame, ""};
        e[1] = {{216, 110, 124, 480}, Role::Field, ""};
        e[2] = {{356, 100, 400, 500}, Role::Field, ""};
        e[3] = {{780, 100, 400, 500}, Role::Field, ""};
        e[6] = {{406, 566, 300, 24}, Role::Field, ""};
        e[7] = {{830, 566, 300, 24}, Role::Field, ""};
        e[12] = {{362, 562, 40, 32}, Role::Key, "<"};
        e[13] = {{710, 562, 40, 32}, Role::Key, ">"};
        e[14] = {{786, 562, 40, 32}, Role::Key, "<"};
        e[15] = {{1134, 562, 40, 32}, Role::Key, ">"};
        out.push_back(panel("supersearch/super_result_icon.pcx", kSuperResultId, e));
    }
    return out;
}

// A ZSoft PCX picture of w x h pixels, three planes, run-length encoded.
std::vector<uint8_t> pcx(int w, int h, uint32_t colour) {
    std::vector<uint8_t> out(128, 0);
    out[0] = 10;
    out[1] = 5;
    out[2] = 1;
    out[3] = 8;
    out[8] = uint8_t(w - 1);
    out[9] = uint8_t((w - 1) >> 8);
    out[10] = uint8_t(h - 1);
    out[11] = uint8_t((h - 1) >> 8);
    out[65] = 3;
    out[66] = uint8_t(w);
    out[67] = uint8_t(w >> 8);
    const uint8_t plane[3] = {uint8_t(colour >> 16), uint8_t(colour >> 8), uint8_t(colour)};
    for (int y = 0; y < h; ++y)
        for (int p = 0; p < 3; ++p)
            for (int left = w; left > 0;) {
                const int run = left < 63 ? left : 63;
                out.push_back(uint8_t(0xC0 | run));
                out.push_back(plane[p]);
                left -= run;
            }
    return out;
}

const int kButtons[16][4] = {
    {84, 627, 116, 93}, {508, 627, 86, 93}, {860, 627, 86, 93}, {596, 627, 86, 93}, {684, 627, 86, 93},
    {420, 627, 86, 93}, {980, 625, 202, 93}, {980, 625, 202, 93}, {772, 627, 86, 93}, {1159, 8, 95, 47},
    {1058, 8, 95, 47},  {957, 8, 95, 47},   {250, 627, 91, 93}, {332, 627, 86, 93}, {842, 8, 110, 47},
    {726, 8, 110, 47},
};

}  // namespace

uint32_t BlockColour(int id, int index) {
    // Hue from the pack, level from the index: every (id, index) below 256 differs.
    const uint32_t r = uint32_t(id * 53 % 256), g = uint32_t(index * 7 % 256), b = uint32_t((id * 29 + index * 101) % 256);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

uint32_t FrameColour(bool favourites, int frame) {
    return 0xFF000000u | uint32_t(favourites ? 0x20 : 0xE0) << 16 | uint32_t(frame * 30) << 8 | 0x40u;
}

namespace {

FT_Face font() {
    static FT_Library lib = nullptr;
    static FT_Face face = nullptr;
    if (!lib && FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, kFont, 0, &face) != 0) face = nullptr;
    return face;
}

// Width in pixels of `label` at `size`.
int label_width(FT_Face face, const std::string& label, int size) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    int width = 0;
    for (char c : label)
        if (FT_Load_Char(face, FT_ULong(uint8_t(c)), FT_LOAD_DEFAULT) == 0) width += int(face->glyph->advance.x >> 6);
    return width;
}

// `label` at `size` in `ink`, from pen x and baseline y; the two-pixel edge is never written.
void draw_label(FT_Face face, std::vector<uint32_t>& px, int w, int h, const std::string& label, int size, int pen,
                int base, uint32_t ink) {
    FT_Set_Pixel_Sizes(face, 0, FT_UInt(size));
    for (char c : label) {
        if (FT_Load_Char(face, FT_ULong(uint8_t(c)), FT_LOAD_RENDER) != 0) continue;
        const FT_Bitmap& bm = face->glyph->bitmap;
        for (unsigned row = 0; row < bm.rows; ++row)
            for (unsigned col = 0; col < bm.width; ++col) {
                const int x = pen + face->glyph->bitmap_left + int(col), y = base - face->glyph->bitmap_top + int(row);
                // Corners and edges keep the block colour for the probes.
                if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) continue;
                const uint32_t a = bm.buffer[row * unsigned(bm.pitch) + col];
                if (a < 128) continue;
                px[size_t(y) * size_t(w) + size_t(x)] = ink;
            }
        pen += int(face->glyph->advance.x >> 6);
        if (pen >= w - 2) break;
    }
}

// A search panel block: its edge in its BlockColour, the face's fill inside and
// the label centred, as large as the block allows up to 28 pixels.
std::vector<uint32_t> panel_picture(int id, int index, int w, int h, const BlockFace& f) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), BlockColour(id, index));
    for (int y = 2; y < h - 2; ++y)
        for (int x = 2; x < w - 2; ++x) px[size_t(y) * size_t(w) + size_t(x)] = f.fill;
    FT_Face face = font();
    if (!face || f.ink == 0 || f.label.empty() || h < 12 || w < 12) return px;
    int size = h / 2 < 28 ? h / 2 : 28;
    while (size > 8 && label_width(face, f.label, size) > w - 8) --size;
    const int pen = (w - label_width(face, f.label, size)) / 2, base = (h + size * 7 / 10) / 2;
    draw_label(face, px, w, h, f.label, size, pen, base, f.ink);
    return px;
}

}  // namespace

std::vector<uint32_t> BlockPicture(int id, int index, int w, int h, const std::string& label) {
    std::vector<uint32_t> px(size_t(w) * size_t(h), BlockColour(id, index));
    if (h < 12 || w < 12) return px;
    FT_Face face = font();
    if (!face) return px;
    const int size = h - 4 < 14 ? h - 4 : 14;
    draw_label(face, px, w, h, label, size, 2, 3 + size * 4 / 5, 0xFFFFFFFFu);
    return px;
}

std::vector<uint32_t> PackBlock(const Pack& p, int index) {
    const auto [w, h] = p.blocks[size_t(index)];
    if (!p.faces.empty()) return panel_picture(p.id, index, w, h, p.faces[size_t(index)]);
    std::vector<uint32_t> px = BlockPicture(p.id, index, w, h, p.file + " #" + std::to_string(index));
    for (const auto& [block, in] : p.insides) {
        if (block != index) continue;
        // Only the border keeps the picture; the label would lie in the hole.
        for (uint32_t& c : px) c = BlockColour(p.id, index);
        for (int y = in.y; y < in.y + in.h && y < h; ++y)
            for (int x = in.x; x < in.x + in.w && x < w; ++x) px[size_t(y) * size_t(w) + size_t(x)] = 0;
    }
    return px;
}

namespace {

// The favourites screen (rule 'O'): the favourites side left, the order side
// right, a letter row under each list; the tab and letter packs are written
// 5 pixels lower than the screen shows them.
Rect favour_card(int r) { return Rect{15 + 307 * (r % 2), 115 + 115 * (r / 2), 300, 110}; }
Rect favour_letter(int k) {
    if (k < 26) return Rect{15 + 47 * (k % 13), 470 + 45 * (k / 13), 44, 40};
    if (k < 52) return Rect{660 + 45 * ((k - 26) % 13), 395 + 45 * ((k - 26) / 13), 42, 40};
    return Rect{1180, 485, 80, 40};
}
Rect favour_row(int j) { return Rect{665, 115 + 45 * j, 590, 42}; }
Rect lower(Rect r) { return Rect{r.x, r.y + 5, r.w, r.h}; }

// The scene pop-up: the panel line, then tabs 0 and 1, scenes 2..7 in three
// columns of two, effects 8..10 in one row, the exit at the top right; the two
// page panels, then the highlighted and the normal images of buttons 2..11.
Pack changjing_pack() {
    Builder b("changjing_icon.pcx", 'O', 240);
    const Rect panel{700, 110, 520, 420};
    b.pr(shape(240, 0), panel);
    std::vector<Rect> buttons = {{720, 120, 120, 50}, {860, 120, 120, 50}};
    for (int i = 0; i < 6; ++i) buttons.push_back({730 + 160 * (i % 3), 200 + 140 * (i / 3), 140, 110});
    for (int i = 0; i < 3; ++i) buttons.push_back({730 + 160 * i, 260, 140, 110});
    buttons.push_back({1150, 120, 50, 40});
    for (const Rect& r : buttons) b.pr(r, r);
    b.blk(panel);
    b.blk(panel);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 2; i < buttons.size(); ++i) b.blk(buttons[i]);
    return b.p;
}

// The service pop-up: the panel line, then the favourites button, an unused
// pair, the QR picture (its code area at 19,12 of its normal picture), another
// unused pair and return; the panel, the pressed pictures (first rectangles),
// then the normal ones (second rectangles).
Pack fuwu_pack() {
    Builder b("fuwu_icon.pcx", 'O', 250);
    const Rect panel{790, 50, 440, 470};
    b.r(panel);
    const std::pair<Rect, Rect> buttons[5] = {
        {{820, 430, 160, 60}, {820, 430, 160, 60}},
        {shape(250, 1), shape(250, 2)},
        {{1000, 280, 116, 110}, {1000, 280, 116, 110}},
        {shape(250, 3), shape(250, 4)},
        {{1040, 430, 160, 60}, {1040, 430, 160, 60}},
    };
    for (const auto& [a, c] : buttons) b.pr(a, c);
    b.blk(panel);
    for (const auto& pair : buttons) b.blk(pair.first);
    for (const auto& pair : buttons) b.blk(pair.second);
    return b.p;
}

// The sound-control panel (629 x 494 at 614,54): six rows of minus, bar and
// plus (microphone, volume, treble, bass, echo, delay), the three key buttons
// beside the first rows, the close button at the top right; the lower right is
// free for the password pad's keys. Lines "x,y,w,h,image"; images 0 minus,
// 1 plus, 2..4 the key buttons, 5 close.
constexpr Rect kSoundImage[6] = {{0, 0, 56, 44}, {0, 0, 56, 44}, {0, 0, 120, 44},
                                 {0, 0, 120, 44}, {0, 0, 120, 44}, {0, 0, 48, 40}};
constexpr Rect kSoundMarker = {0, 0, 71, 44};
Pack sound_base_pack(char language) {
    Builder b(language == '3' ? "sound_base0.pcx" : "sound_base.pcx", 'G', 260);
    // The row of each minus/plus button.
    const int row_of[15] = {0, 0, -1, -1, -1, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5};
    auto line = [&](const Rect& r, int image) {
        b.p.header.push_back(Builder::text(r) + "," + std::to_string(image));
        b.p.rects.push_back(r);
    };
    for (int j = 0; j < 16; ++j) {
        if (j >= 2 && j <= 4) line(Rect{940, 120 + 60 * (j - 2), 120, 44}, j);
        else if (j == 15) line(Rect{1180, 64, 48, 40}, 5);
        else {
            const bool minus = j < 2 ? j == 0 : j % 2 == 1;
            line(Rect{minus ? 640 : 858, 120 + 60 * row_of[j], 56, 44}, minus ? 0 : 1);
        }
    }
    for (int bar = 0; bar < 6; ++bar) line(Rect{706, 120 + 60 * bar, 142, 44}, 0);
    b.blk(629, 494);
    return b.p;
}

Pack sound_icon_pack() {
    Builder b("sound_icon.pcx", 'g', 261);
    for (const Rect& r : kSoundImage) b.r(r);
    b.r(kSoundMarker);
    for (int pass = 0; pass < 2; ++pass)
        for (const Rect& r : kSoundImage) b.blk(r);
    b.blk(kSoundMarker);
    b.blk(kSoundMarker);
    return b.p;
}

// The pad over the lower panel and left of it, its entry field at (442, 445);
// keys in the panel's free corner: 1..9, clear, 0, confirm, then close.
Pack sound_pw_pack() {
    Builder b("sound_pw_icon.pcx", 'E', 262);
    const int place_of[13] = {10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 9, 13};
    for (int k = 0; k < 13; ++k) b.r(Rect{950 + 90 * (place_of[k] % 3), 290 + 45 * (place_of[k] / 3), 80, 40});
    const Rect pad{420, 280, 800, 260};
    b.r(pad);
    for (int pass = 0; pass < 2; ++pass)
        for (int k = 0; k < 13; ++k) b.blk(80, 40);
    b.blk(pad);
    return b.p;
}

std::vector<Pack> favourites_packs() {
    std::vector<Pack> out;
    int id = 300;
    for (const char* file : {"favor_del.pcx", "favor_select.pcx", "favor_add.pcx"}) {
        Builder b(file, 'O', id++);
        const Rect card0{0, 0, 300, 110};
        const std::pair<Rect, Rect> lines[15] = {
            {{0, 110, 640, 350}, {0, 55, 640, 570}},  // list area, side background
            {card0, card0},                           // a card's pressed background
            {{560, 65, 70, 40}, {560, 65, 70, 40}},   // back
            {{300, 65, 60, 40}, {300, 65, 60, 40}},   // keys without action
            {{370, 65, 60, 40}, {370, 65, 60, 40}},
            {{440, 65, 60, 40}, {20, 65, 200, 40}},   // ... and the filter box
            {{200, 575, 60, 40}, {200, 575, 60, 40}},  // previous page
            {{380, 575, 60, 40}, {380, 575, 60, 40}},  // next page
            {{230, 65, 60, 40}, {230, 65, 60, 40}},    // clear the filter
            {favour_card(0), favour_card(0)}, {favour_card(1), favour_card(1)}, {favour_card(2), favour_card(2)},
            {favour_card(3), favour_card(3)}, {favour_card(4), favour_card(4)}, {favour_card(5), favour_card(5)},
        };
        for (const auto& l : lines) b.pr(l.first, l.second);
        for (int i = 0; i < 9; ++i) b.blk(lines[i].second);
        out.push_back(b.p);
    }
    for (const char* file : {"favor_order.pcx", "favor_played.pcx"}) {
        Builder b(file, 'O', id++);
        std::vector<std::pair<Rect, Rect>> lines = {
            {{640, 110, 640, 300}, {640, 55, 640, 570}},  // order list area, side background
            {{650, 0, 10, 40}, {650, 0, 10, 40}},          // row mark, pressed row mark
            {{650, 0, 10, 40}, {650, 0, 10, 40}},
            {{660, 575, 120, 40}, {660, 575, 120, 40}},    // add all, add page
            {{790, 575, 120, 40}, {790, 575, 120, 40}},
            {{1000, 575, 60, 40}, {1000, 575, 60, 40}},    // previous, next page
            {{1080, 575, 60, 40}, {1080, 575, 60, 40}},
            {{660, 65, 150, 40}, {660, 65, 150, 40}},      // the three tabs
            {{820, 65, 150, 40}, {820, 65, 150, 40}},
            {{980, 65, 150, 40}, {980, 65, 150, 40}},
        };
        for (int j = 0; j < 6; ++j) {
            const Rect r = favour_row(j);
            lines.push_back({r, Rect{650, r.y + 8, 10, 40}});
        }
        lines.push_back({shape(id, 1), shape(id, 2)});
        lines.push_back({shape(id, 3), shape(id, 4)});
        for (const auto& l : lines) b.pr(lower(l.first), lower(l.second));
        for (int i = 0; i < 7; ++i) b.blk(lines[size_t(i)].second);
        b.blk(favour_letter(52));  // the all key's light
        out.push_back(b.p);
    }
    {
        Builder b("favor_pingyin.pcx", 'O', id++);
        for (int k = 0; k < 53; ++k) b.pr(lower(favour_letter(k)), lower(favour_letter(k)));
        out.push_back(b.p);
    }
    {
        Builder b("favor_largepy.pcx", 'O', id++);
        for (int k = 0; k < 52; ++k) b.blk(55, 54);
        out.push_back(b.p);
    }
    {
        Builder b("favor_login.pcx", 'O', id++);
        std::vector<Rect> keys;
        keys.push_back({460, 490, 80, 60});  // '0'
        for (int d = 1; d <= 9; ++d) keys.push_back({460 + 100 * ((d - 1) % 3), 250 + 80 * ((d - 1) / 3), 80, 60});
        keys.push_back({400, 120, 480, 500});  // the panel
        keys.push_back({560, 490, 80, 60});    // delete
        keys.push_back({660, 490, 80, 60});    // enter
        keys.push_back({820, 130, 50, 40});    // close
        for (size_t i = 0; i < keys.size(); ++i) b.pr(shape(id, int(i)), keys[i]);
        for (const Rect& r : keys) b.blk(r);
        out.push_back(b.p);
    }
    return out;
}
}  // namespace

std::string Directory(char rule, char language, int skin) {
    const std::string img = "img" + std::to_string(skin);
    switch (rule) {
    case 'E': return language == '1' ? "img_norvo_cht" : language == '2' ? "img_norvo_eng" : "img_norvo";
    case 'e': return language == '1' ? "img_norvo_cht" : "img_norvo";
    case 'K': return img + (language == '2' ? "_english" : language == '3' ? "_german" : "");
    case 'O':
        return language == '1' ? "img_norvo_cht" : language == '2' ? "img_norvo_eng" : language == '3' ? img + "_german"
                                                                                                     : "img_norvo";
    case '3': return "img3";
    case 'G': return language == '3' ? "img_new/german" : Directory('E', language, skin);
    case 'g': return language == '3' ? "img_new/german" : "img_norvo";
    case 'H':
        return language == '2' ? "img_norvo_eng/hw_msg" : img + (language == '3' ? "_german" : "") + "/hw_msg";
    default: return "img_norvo";
    }
}

std::vector<Pack> Layout(char language) {
    std::vector<Pack> out;
    {  // song_base.pcx: N rows; two pair sections, four rectangle sections; 8 blocks.
        Builder b("song_base.pcx", 'E', 1);
        const int n = 9;
        b.n(n);
        Rect row{};
        for (int i = 0; i < n; ++i) {
            Rect a{20 + 140 * (i % 3), 130 + 140 * (i / 3), 400, 32}, t{20 + 400 * (i % 3), 120 + 140 * (i / 3), 380, 130};
            if (i == 0) row = a;
            b.pr(a, t);
        }
        for (int i = 0; i < n; ++i) b.pr(shape(1, 100 + i), shape(1, 110 + i));
        // Name, singer, priority and favourite boxes, relative to the row's entry.
        const Rect boxes[4] = {{12, 12, 240, 24}, {12, 52, 120, 24}, {250, 88, 40, 32}, {310, 88, 40, 32}};
        std::vector<std::vector<Rect>> sections(4);
        for (int s = 0; s < 4; ++s)
            for (int i = 0; i < n; ++i) sections[size_t(s)].push_back(b.r(boxes[s]));
        for (int i = 0; i < 4; ++i) b.blk(row);
        b.p.insides.push_back({kSongFrameBlock, Rect{kSongFrameSide, kSongFrameTop, row.w - 2 * kSongFrameSide,
                                                     row.h - 2 * kSongFrameTop}});
        b.blk(sections[2][0]);
        b.blk(sections[2][1]);
        b.blk(sections[3][0]);
        b.blk(sections[3][1]);
        out.push_back(b.p);
    }
    {  // singer_base.pcx
        // Twelve tiles in two rows of six: hit and tile rectangles, the
        // 132 x 172 picture inside the tile and the name below it.
        Builder b("singer_base.pcx", 'E', 2);
        b.n(12);
        std::vector<Rect> seconds;
        for (int i = 0; i < 12; ++i) {
            const Rect tile{30 + 205 * (i % 6), 130 + 215 * (i / 6), 180, 210};
            seconds.push_back(b.pr(tile, tile).second);
        }
        for (int i = 0; i < 12; ++i) b.r(Rect{24, 6, 132, 172});
        for (int i = 0; i < 12; ++i) b.r(Rect{30, 182, 0, 0});
        b.blk(seconds[0]);
        b.blk(seconds[1]);
        out.push_back(b.p);
    }
    out.push_back(options("singer_class.pcx", 3, 11, false, true));
    {  // page_hscroll.pcx: track, previous and next button under the song page
        Builder b("page_hscroll.pcx", 'E', 4);
        b.n(3);
        const Rect parts[3] = {{440, 585, 400, 20}, {380, 580, 40, 30}, {860, 580, 40, 30}};
        for (const Rect& r : parts) b.pr(r, r);
        for (const Rect& r : parts) {
            b.blk(r);
            b.blk(r);
        }
        out.push_back(b.p);
    }
    {  // singer_pingyin.pcx: bar X, Y; 26 letters
        Builder b("singer_pingyin.pcx", 'K', 5);
        const Rect y = b.pr(Rect{1180, 120, 10, 10}, Rect{1180, 120, 60, 440}).second;
        std::vector<Rect> letters;
        for (int k = 0; k < 26; ++k) letters.push_back(b.pr(shape(5, k), shape(5, 30 + k)).second);
        for (int i = 0; i < 5; ++i) b.blk(y);
        for (const Rect& r : letters) b.blk(r);
        out.push_back(b.p);
    }
    {  // pingyin_del.pcx
        Builder b("pingyin_del.pcx", 'K', 6);
        std::vector<Rect> seconds;
        for (int i = 0; i < 6; ++i) seconds.push_back(b.pr(shape(6, i), shape(6, 10 + i)).second);
        for (const Rect& r : seconds) b.blk(r);
        out.push_back(b.p);
    }
    {  // singer_other.pcx: the go-back icon, then the main page's entries
        // 1 the super-search key, under the top buttons beside the member area;
        // 2 and 3 are not on the main page; 4 above the bar on the right. Both
        // clear of the carousel's items, the light strip (y < 55) and the bar.
        // The go-back icon is drawn at its first rectangle from pictures sized by its
        // second, so both are one rectangle: at the right under the top buttons (its
        // touch reaches 15 pixels higher), clear of the tip line and every page's list.
        Builder b("singer_other.pcx", 'E', 7);
        const Rect goback{1150, 72, 110, 34};
        const Rect entries[5][2] = {{goback, goback},
                                    {{740, 62, 240, 40}, {740, 62, 240, 40}},
                                    {shape(7, 2), shape(7, 3)},
                                    {shape(7, 4), shape(7, 5)},
                                    {{1060, 556, 200, 32}, {1060, 556, 200, 32}}};
        b.n(5);
        for (const auto& e : entries) b.pr(e[0], e[1]);
        for (const auto& e : entries) {
            b.blk(e[1]);
            b.blk(e[1]);
        }
        out.push_back(b.p);
    }
    out.push_back(options("song_class.pcx", 8, 13, false, true));
    out.push_back(options("songmode_class.pcx", 9, 11, false, true));
    out.push_back(options("cloudmode_class_new.pcx", 10, 12, true, true));
    {  // top_main_icon.pcx: a title (entry 0), the eight categories in two rows of four
        // and a foot line (entry 9). The page touches the icon rectangle (first) and
        // draws the normal picture over the normal-icon rectangle (second), which holds
        // it with a margin: restoring the normal rectangle clears the highlight too.
        Builder b("top_main_icon.pcx", 'E', 11);
        std::vector<std::pair<Rect, Rect>> l;
        for (int i = 0; i < 10; ++i) {
            const Rect icon = i == 0   ? Rect{446, 72, 388, 52}
                              : i == 9 ? Rect{446, 576, 388, 36}
                                       : Rect{136 + 260 * ((i - 1) % 4), 156 + 210 * ((i - 1) / 4), 228, 188};
            l.push_back(b.pr(icon, grown(icon, 6)));
        }
        for (auto& p : l) b.blk(p.first);
        for (auto& p : l) b.blk(p.second);
        out.push_back(b.p);
    }
    {  // wuqu_icon.pcx: nine dances in three rows of three between the gold lines. The
        // page draws the first picture at the first rectangle and touches the second,
        // which holds it with a margin (its restore clears the picture).
        Builder b("wuqu_icon.pcx", 'E', 12);
        std::vector<std::pair<Rect, Rect>> l;
        for (int i = 0; i < 9; ++i) {
            const Rect picture{170 + 340 * (i % 3), 132 + 158 * (i / 3), 260, 134};
            l.push_back(b.pr(picture, grown(picture, 8)));
        }
        for (auto& p : l) b.blk(p.first);
        for (auto& p : l) b.blk(p.second);
        out.push_back(b.p);
    }
    {  // top_icon.pcx (edition): 13 pairs
        // Title frame, title, page bar, page up and down, then the eight rows
        // of the list band (y 187..513).
        Builder b("top_icon.pcx", 'E', 13);
        std::vector<std::pair<Rect, Rect>> l;
        l.push_back(b.pr(Rect{440, 120, 400, 60}, Rect{440, 120, 400, 60}));
        l.push_back(b.pr(Rect{480, 130, 320, 40}, Rect{480, 130, 320, 40}));
        l.push_back(b.pr(Rect{340, 520, 600, 24}, Rect{340, 520, 600, 24}));
        l.push_back(b.pr(Rect{260, 512, 60, 40}, Rect{260, 512, 60, 40}));
        l.push_back(b.pr(Rect{960, 512, 60, 40}, Rect{960, 512, 60, 40}));
        for (int r = 0; r < 8; ++r) l.push_back(b.pr(Rect{160, 192 + 40 * r, 960, 36}, Rect{160, 192 + 40 * r, 960, 36}));
        b.blk(l[0].first);
        b.blk(l[5].second);
        for (int i = 2; i <= 4; ++i) b.blk(l[size_t(i)].first);
        for (int i = 0; i < 8; ++i) b.blk(l[1].first);
        out.push_back(b.p);
    }
    {  // cloud_down_icon.pcx
        Builder b("cloud_down_icon.pcx", 'E', 14);
        Rect q[3], k[5];
        for (int i = 0; i < 3; ++i) q[i] = b.r(shape(14, i));
        for (int i = 0; i < 5; ++i) k[i] = b.r(shape(14, 10 + i), true);
        auto [q3, q4] = b.pr(shape(14, 20), shape(14, 21));
        b.pr(shape(14, 22), shape(14, 23));
        // The queue-first button lies inside a song cell (380 x 130): it is
        // placed from the cell's corner.
        const Rect q7 = b.r(Rect{300, 80, 64, 40});
        for (const Rect& r : q) b.blk(r);
        for (int i = 0; i < 5; ++i)
            for (int c = 0; c < (i == 2 ? 3 : 2); ++c) b.blk(k[i]);
        b.blk(q3);
        b.blk(q4);
        b.blk(q7);
        b.blk(q7);
        out.push_back(b.p);
    }
    {  // order_icon.pcx
        // The panel; its three tabs and four buttons in a row along the
        // bottom; the time and state header, then two further pictures;
        // then six rows (row, delete button) and two spare pairs.
        Builder b("order_icon.pcx", 'O', 15);
        std::vector<Rect> a;
        const Rect panel{720, 90, 540, 530};
        a.push_back(b.pr(panel, panel).first);
        for (int i = 0; i < 7; ++i) {
            const Rect button{730 + 75 * i, 576, 70, 40};
            a.push_back(b.pr(button, button).first);
        }
        a.push_back(b.pr(Rect{720, 140, 540, 130}, Rect{720, 140, 540, 130}).first);
        for (int i = 9; i < 11; ++i) a.push_back(b.pr(shape(15, i), shape(15, 20 + i)).first);
        for (int r = 0; r < 6; ++r) b.pr(Rect{740, 290 + 44 * r, 400, 40}, Rect{1160, 292 + 44 * r, 40, 36});
        for (int i = 6; i < 8; ++i) b.pr(shape(15, 40 + i), shape(15, 50 + i));
        b.blk(a[0]);
        b.blk(a[0]);
        b.blk(473, 370);
        b.blk(a[8]);
        b.blk(a[9]);
        for (int i = 0; i < 12; ++i) b.blk(a[size_t(4 + i % 4)]);
        out.push_back(b.p);
    }
    {
        Builder b("mtv_progress.pcx", 'e', 16);
        b.blk(337, 44);
        out.push_back(b.p);
    }
    {  // cloud_downlist_icon.pcx
        // The box reads every x 5 less than written: the layout below is the
        // screen's, written 5 to the right. The list draws a row's delete
        // button at the row's right end and its priority button 15 pixels
        // right of the panel's left edge, and touch and the pressed pictures
        // use the x of the icons' rectangles: the icons lie at those x.
        Builder b("cloud_downlist_icon.pcx", 'E', 17);
        auto at = [](Rect r) { return Rect{r.x + 5, r.y, r.w, r.h}; };
        const Rect panel{340, 66, 600, 554};
        const Rect first_row{405, 164, 395, 58};
        const int pitch = 62;
        const Rect button{0, first_row.y + 7, 44, 44};
        const Rect icons[9] = {
            panel,
            {360, 80, 160, 44},                                        // downloading tab
            {530, 80, 160, 44},                                        // completed tab
            {560, 562, 48, 40},                                        // page up
            {690, 562, 48, 40},                                        // page down
            {760, 90, 160, 16},                                        // usage bar
            {first_row.x + first_row.w, button.y, button.w, button.h},  // delete
            {panel.x + 15, button.y, button.w, button.h},               // priority
            {880, button.y, button.w, button.h},                       // pause/start
        };
        std::vector<std::pair<Rect, Rect>> l;
        for (const Rect& r : icons) l.push_back(b.pr(at(r), at(r)));
        for (int i = 0; i < 6; ++i) {
            const Rect row{first_row.x, first_row.y + pitch * i, first_row.w, first_row.h};
            b.pr(at(row), at(row));
        }
        for (const Rect& r : {Rect{360, 134, 100, 20}, Rect{480, 134, 100, 20}, Rect{600, 134, 80, 20},
                              Rect{780, 134, 100, 20}})
            b.r(at(r));
        for (auto& p : l) {
            b.blk(p.first);
            b.blk(p.second);
        }
        out.push_back(b.p);
    }
    for (auto [file, id, panel] : {std::tuple{"singer_search_icon.pcx", 18, false}, std::tuple{"search_icon.pcx", 19, true},
                                   std::tuple{"songmode_search_icon.pcx", 20, true}}) {
        Builder b(file, 'E', id);
        std::vector<Rect> a;
        // The method icons in a row across their strip (265, 0, 870, 111), clear
        // of the list below: the singer page's too, whose tiles lie under it.
        for (int i = 0; i < 5; ++i) {
            const Rect icon{300 + 166 * i, 60, 140, 46};
            a.push_back(b.pr(icon, icon).first);
        }
        for (int k = 0; k < 2; ++k)
            for (const Rect& r : a) b.blk(r);
        if (panel) {
            // Its top lies under the bar's light band, whose buttons show through.
            b.blk(870, 111);
            b.p.insides.push_back({10, Rect{2, 2, 866, 54}});
        }
        out.push_back(b.p);
    }
    for (int i = 0; i < 20; ++i) {
        static const int kAlternate[4] = {1, 2, 4, 4};
        const int from = i < 16 ? i : kAlternate[i - 16];
        int w = kButtons[from][2], h = kButtons[from][3];
        if (language == '2' && from == 9) w = 130;
        for (int state = 0; state < 2; ++state) {
            const std::string file = "button1/" + std::to_string(i) + "_" + std::to_string(state) + ".pcx";
            Builder b(file.c_str(), 'E', 100 + 2 * i + state);
            b.blk(w, h);
            out.push_back(b.p);
        }
    }
    for (auto [file, rule, id, w, h] : {std::tuple{"button1/listbar.pcx", 'e', 22, 1280, 95},
                                       std::tuple{"button1/light.pcx", 'N', 23, 1280, 55},
                                       std::tuple{"button1/volbar_end.pcx", 'N', 24, 22, 22}}) {
        Builder b(file, rule, id);
        b.blk(w, h);
        out.push_back(b.p);
    }
    {  // axx_icon.pcx: 9 arcs, blocks by the first rectangles
        Builder b("axx_icon.pcx", 'K', 25);
        std::vector<Rect> a;
        for (int i = 0; i < 9; ++i) a.push_back(b.pr(shape(25, i), shape(25, 10 + i)).first);
        for (const Rect& r : a) b.blk(r);
        out.push_back(b.p);
    }
    out.push_back(two_by_second("mode_select.pcx", 'K', 26, 4, false));
    {  // top_icon.pcx (skin): 20 pairs, 8 byte counts, 5 blocks, 8 PCX pictures
        Builder b("top_icon.pcx", 'K', 27);
        std::vector<Rect> a;
        for (int i = 0; i < 20; ++i) a.push_back(b.pr(shape(27, i), shape(27, 30 + i)).first);
        for (int i = 0; i < 8; ++i) {
            b.p.runs.push_back(pcx(16 + i, 8, BlockColour(27, 100 + i)));
            b.s(int(b.p.runs.back().size()));
        }
        for (int i : {0, 8, 9, 10, 11}) b.blk(a[size_t(i)]);
        out.push_back(b.p);
    }
    {  // fancier_icon.pcx: 3 pairs (button, label); 3 buttons, 3 pressed labels, 3 labels
        Builder b("fancier_icon.pcx", 'G', 28);
        std::vector<std::pair<Rect, Rect>> l;
        for (int i = 0; i < 3; ++i) l.push_back(b.pr(Rect{150 + 350 * i, 170, 280, 300}, Rect{160 + 350 * i, 490, 260, 50}));
        for (auto& p : l) b.blk(p.first);
        for (int k = 0; k < 2; ++k)
            for (auto& p : l) b.blk(p.second);
        out.push_back(b.p);
    }
    // Advert page pictures (headerless): buttons, background, group icons.
    for (auto [file, w, h] : {std::tuple{"prev", 46, 40}, std::tuple{"next", 46, 40}, std::tuple{"pause", 88, 53},
                              std::tuple{"auto", 88, 53}})
        for (int state = 0; state < 2; ++state) {
            const std::string name = std::string("adv/") + file + "_" + std::to_string(state) + ".raw";
            Builder b(name.c_str(), 'K', 29);
            b.blk(w, h);
            out.push_back(b.p);
        }
    {
        Builder b("adv/adv_bg.raw", 'K', 30);
        b.blk(1024, 576);
        out.push_back(b.p);
    }
    for (int kind = 0; kind < 4; ++kind)
        for (int state = 0; state < 2; ++state) {
            const std::string name = "adv/" + std::to_string(kind) + "_" + std::to_string(state) + ".raw";
            Builder b(name.c_str(), 'K', 31 + kind * 2 + state);
            b.blk(122, 185);
            out.push_back(b.p);
        }
    // Order list buttons: kinds 1..7 sized by the buttons of order_icon.pcx (70 x 40),
    // their on state (1) a colour of its own; kind 2 is expand.raw.
    for (int kind = 0; kind < 11; ++kind)
        for (int state = 0; state < (kind == 2 ? 1 : 2); ++state) {
            const std::string name =
                kind == 2 ? std::string("expand.raw") : "order_" + std::to_string(kind) + "_" + std::to_string(state) + ".raw";
            Builder b(name.c_str(), 'O', (state == 1 ? kOrderOnId : 40) + kind);
            const Rect r = shape(15, kind);
            if (kind == 2) b.blk(319, 44);
            else if (kind >= 1 && kind <= 7) b.blk(70, 40);
            else b.blk(r.w, r.h);
            out.push_back(b.p);
        }
    {  // message board: background, then 8 buttons in two states
        static const int kBoard[9][2] = {{649, 523}, {93, 40}, {93, 40}, {93, 40}, {93, 40},
                                         {46, 40},   {46, 40}, {40, 52}, {40, 52}};
        Builder bg("bg.raw", 'H', 51);
        bg.blk(kBoard[0][0], kBoard[0][1]);
        out.push_back(bg.p);
        for (int k = 1; k < 9; ++k)
            for (int state = 0; state < 2; ++state) {
                const std::string name = std::to_string(k - 1) + "_" + std::to_string(state) + ".raw";
                Builder b(name.c_str(), 'H', 52 + k);
                b.blk(kBoard[k][0], kBoard[k][1]);
                out.push_back(b.p);
            }
    }
    for (Pack& p : favourites_packs()) out.push_back(std::move(p));
    out.push_back(changjing_pack());
    out.push_back(fuwu_pack());
    out.push_back(sound_base_pack(language));
    out.push_back(sound_icon_pack());
    out.push_back(sound_pw_pack());
    for (Pack& p : search_panels()) out.push_back(std::move(p));
    for (int i = 1; i <= 20; ++i) {
        char name[32];
        snprintf(name, sizeof name, "special/%02d.raw", i);
        Builder b(name, '3', 200 + i);
        b.blk(200, 200);
        out.push_back(b.p);
    }
    return out;
}

namespace {

void make_dirs(const std::string& box_dir) {
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = box_dir.find('/', pos + 1);
        Box_mkdir(box_dir.substr(0, pos).c_str(), 0755);
    }
}

bool write_file(const std::string& path, const std::vector<uint8_t>& bytes) {
    make_dirs(path.substr(0, path.rfind('/')));
    FILE* f = Box_fopen(path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "kx20-packs: cannot write %s\n", Box_Path(path).c_str());
        return false;
    }
    const bool ok = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return fclose(f) == 0 && ok;
}

void append(std::vector<uint8_t>& out, const std::vector<uint32_t>& px) {
    const auto* p = reinterpret_cast<const uint8_t*>(px.data());
    out.insert(out.end(), p, p + px.size() * 4);
}

std::vector<uint8_t> bytes_of(const Pack& p) {
    std::vector<uint8_t> out;
    for (const std::string& line : p.header) {
        out.insert(out.end(), line.begin(), line.end());
        out.push_back('\n');
    }
    for (size_t i = 0; i < p.blocks.size(); ++i) append(out, PackBlock(p, int(i)));
    for (const auto& run : p.runs) out.insert(out.end(), run.begin(), run.end());
    return out;
}

}  // namespace

bool WriteAll() {
    bool ok = true;
    // Languages share folders (German reads img_norvo): each file is written
    // once, by the last language of 0..3 that names it.
    std::set<std::string> written;
    for (char language : {'3', '2', '1', '0'}) {
        for (const Pack& p : Layout(language)) {
            const bool per_skin = p.rule == 'K' || (p.rule == 'O' && language == '3') ||
                                  (p.rule == 'H' && language != '2');
            std::vector<uint8_t> bytes;
            for (int skin = 1; skin <= (per_skin ? 4 : 1); ++skin) {
                const std::string path = kBase + "/" + Directory(p.rule, language, skin) + "/" + p.file;
                if (!written.insert(path).second) continue;
                if (bytes.empty()) bytes = bytes_of(p);
                ok = write_file(path, bytes) && ok;
            }
        }
        // Pop-icon frames: the closing series of the lists and of the favourites, the favourites' opening one.
        const std::string dir = kBase + "/" + Directory('E', language, 1) + "/pop_animation";
        if (!written.insert(dir).second) continue;
        const struct {
            const char* name;
            int id;
            bool fav;
        } series[] = {{"pop_close", 30, false}, {"fpop_close", 31, true}, {"fpop", 32, true}};
        for (const auto& [series_name, id, fav] : series)
            for (int i = 0; i < kFrames; ++i) {
                char name[32];
                snprintf(name, sizeof name, "/%s%02d.pcx", series_name, i);
                std::vector<uint32_t> px = BlockPicture(id, i, kFrameW, kFrameH, name + 1);
                for (uint32_t& c : px)
                    if (c != 0xFFFFFFFFu) c = FrameColour(fav, i);
                std::vector<uint8_t> bytes;
                append(bytes, px);
                ok = write_file(dir + name, bytes) && ok;
            }
    }
    return ok;
}

}  // namespace kx20packs
