// The classic interface's skin set: bar icons and their tips, the base
// picture, one rotation frame, navigation lights, the input pads, the song-row
// icons, the pop-up pictures and the two alpha masks. Flat colours and simple
// shapes, so that a test can tell every picture by its colour.
#include <stdio.h>

#include <string>
#include <vector>

#include "pictures.h"

namespace kx20pictures {

uint32_t ClassicIconColour(int icon) { return 0xFF000000u | uint32_t(0x20 + icon * 0x10) << 16 | 0x4000u | 0x80u; }
uint32_t ClassicTipColour(int tip) { return 0xFF000000u | 0x300000u | uint32_t(0x20 + tip * 0x10) << 8 | 0x30u; }
uint32_t ClassicTipZoneColour(int zone) { return 0xFF000000u | uint32_t(0x60 + zone * 0x30) << 16 | 0x2020u; }
uint32_t ClassicPhotoColour(int n) { return 0xFF000000u | 0x200000u | uint32_t(0x40 + n * 0x08) << 8 | 0xA0u; }
uint32_t ClassicPadColour(uint32_t pad, int frame) { return (pad & 0xFFFFFF00u) | uint32_t(frame); }
const uint32_t kClassicPadLetters = 0xFF3060A0u, kClassicPadStrokes = 0xFF30A060u, kClassicPadKorean = 0xFFA03060u,
               kClassicPadWords = 0xFF6030A0u, kClassicPadDigits = 0xFF60A030u;
const uint32_t kClassicBaseColour = 0xFFC08040u;
const uint32_t kClassicRotationColour = 0xFF4080C0u;
const uint32_t kClassicOthersColour = 0xFF404060u;
uint32_t ClassicOtherIconColour(int page, int icon, bool lit) {
    return 0xFF000000u | uint32_t(0x30 + page * 0x20) << 16 | uint32_t(0x30 + icon * 0x18) << 8 | (lit ? 0xF0u : 0x50u);
}

namespace {

const std::string kBase = "/mnt/vod_tarn/kx20";

// A w x h picture: an opaque card with a one-pixel white frame on a transparent margin.
std::vector<uint32_t> card(int w, int h, uint32_t colour, int margin = 2) {
    std::vector<uint32_t> p(size_t(w) * h, 0);
    for (int y = margin; y < h - margin; ++y)
        for (int x = margin; x < w - margin; ++x) {
            const bool edge = y == margin || y == h - margin - 1 || x == margin || x == w - margin - 1;
            p[size_t(y) * w + x] = edge ? 0xFFFFFFFFu : colour;
        }
    return p;
}

bool put(const std::string& path, const std::vector<uint32_t>& p) { return WriteBoxFile(path, p.data(), p.size() * 4); }

// `count` cards of w x h back to back, frame-coded: frame i in ClassicPadColour(colour, i).
std::vector<uint32_t> cards(int count, int w, int h, uint32_t colour) {
    std::vector<uint32_t> all;
    for (int i = 0; i < count; ++i) {
        std::vector<uint32_t> one = card(w, h, ClassicPadColour(colour, i));
        all.insert(all.end(), one.begin(), one.end());
    }
    return all;
}

}  // namespace

bool WriteClassicSingerPhotos(int count) {
    MakeBoxDirs(kBase + "/singer");
    bool ok = true;
    for (int n = 0; n < count; ++n) {
        char name[32];
        snprintf(name, sizeof name, "/singer/%04d.pcx", n);
        // The file is shared with the touch pages' 132 x 172 photos; the classic list reads its top 154 rows.
        ok = put(kBase + name, card(kSingerPicW, kSingerPicH, ClassicPhotoColour(n), 0)) && ok;
    }
    return ok;
}

bool WriteClassicSkin(int skin) {
    const std::string dir = kBase + "/img" + std::to_string(skin);
    for (const char* sub : {"/common", "/data", "/rotation"}) MakeBoxDirs(dir + sub);
    bool ok = true;
    for (int i = 0; i < 10; ++i) {
        char name[32];
        snprintf(name, sizeof name, "/common/common%02d.png", i + 1);
        ok = put(dir + name, card(80, 80, ClassicIconColour(i), 4)) && ok;
    }
    ok = put(dir + "/common/common021.png", card(80, 80, ClassicIconColour(1) ^ 0x00FF00u, 4)) && ok;
    ok = put(dir + "/common/common041.png", card(80, 80, ClassicIconColour(3) ^ 0x00FF00u, 4)) && ok;
    // The base picture: opaque in its upper half, a soft lower half the alpha fix cuts.
    std::vector<uint32_t> base = card(606, 225, kClassicBaseColour, 0);
    for (size_t i = base.size() / 2; i < base.size(); ++i) base[i] = (base[i] & 0xFFFFFF) | (i % 2 ? 0x80000000u : 0xFF000000u);
    ok = put(dir + "/common/base.png", base) && ok;
    // One rotation frame (frame 1); the others are missing and show white.
    ok = put(dir + "/rotation/aa1_00001.png", card(535, 300, kClassicRotationColour, 10)) && ok;
    std::vector<uint32_t> tips;
    for (int k = 0; k < 10; ++k) {
        std::vector<uint32_t> t = card(53, 32, ClassicTipColour(k), 1);
        tips.insert(tips.end(), t.begin(), t.end());
    }
    ok = put(dir + "/data/tip9.dat", tips) && ok;
    for (int k = 1; k <= 3; ++k)
        ok = put(dir + "/data/tip9" + std::to_string(k) + ".dat", card(53, 32, ClassicTipColour(10 + k), 1)) && ok;
    static const int nav[5][2] = {{80, 51}, {76, 51}, {76, 51}, {76, 51}, {79, 51}};
    std::vector<uint32_t> lights;
    for (int i = 0; i < 10; ++i) {
        std::vector<uint32_t> l = card(nav[i % 5][0], nav[i % 5][1], 0xFFE0C000u, 0);
        lights.insert(lights.end(), l.begin(), l.end());
    }
    ok = put(dir + "/data/nav.dat", lights) && ok;
    // Pads: key sizes of the navigation icon table.
    ok = put(dir + "/data/spare.dat", cards(78, 53, 53, kClassicPadLetters)) && ok;
    ok = put(dir + "/data/spare_mask.dat", card(53, 53, 0xFFFFFFFFu, 3)) && ok;
    ok = put(dir + "/data/bihua.dat", cards(15, 58, 58, kClassicPadStrokes)) && ok;
    ok = put(dir + "/data/korea.dat", cards(42, 58, 58, kClassicPadKorean)) && ok;
    ok = put(dir + "/data/word.dat", cards(24, 108, 70, kClassicPadWords)) && ok;
    ok = put(dir + "/data/num.dat", cards(30, 87, 56, kClassicPadDigits)) && ok;
    ok = put(dir + "/shouxie.pcx", card(382, 310, 0xFF202830u, 0)) && ok;
    ok = put(dir + "/k.pcx", card(382, 50, 0xFF283020u, 0)) && ok;
    static const char* const rows[9] = {"insert.pcx", "shoucang.pcx", "geci.pcx",   "yulan.pcx",  "chongfu.pcx",
                                        "shanchu.pcx", "yibo.pcx",    "fancha.pcx", "zhuxiao.pcx"};
    static const int row_size[9][2] = {{70, 70}, {70, 70}, {70, 70}, {70, 70}, {70, 70},
                                       {70, 70}, {85, 32}, {70, 70}, {85, 32}};
    for (int i = 0; i < 9; ++i) ok = put(dir + "/" + rows[i], card(row_size[i][0], row_size[i][1], 0xFF808000u | uint32_t(i), 2)) && ok;
    // The strip with its close icon (an X at 924..972 x 421..461 of the screen) drawn in.
    std::vector<uint32_t> others = card(831, 120, kClassicOthersColour, 0);
    for (int y = 3; y < 43; ++y)
        for (int x = 772; x < 820; ++x) {
            const int dx = x - 772, dy = (y - 3) * 48 / 40;
            others[size_t(y) * 831 + x] = dx - dy < 4 && dy - dx < 4 ? 0xFFFFFFFFu : (47 - dx) - dy < 4 && dy - (47 - dx) < 4 ? 0xFFFFFFFFu : 0xFF602020u;
        }
    ok = put(dir + "/others.pcx", others) && ok;
    static const int other_icons[6] = {5, 5, 3, 5, 7, 5};
    for (int k = 1; k <= 6; ++k) {
        const int w = k == 1 ? 121 : 103, h = 133;
        std::vector<uint32_t> frames;
        for (int lit = 0; lit < 2; ++lit)
            for (int i = 0; i < other_icons[k - 1]; ++i) {
                std::vector<uint32_t> one = card(w, h, ClassicOtherIconColour(k, i, lit), 6);
                frames.insert(frames.end(), one.begin(), one.end());
            }
        ok = put(dir + "/data/others" + std::to_string(k) + ".dat", frames) && ok;
    }
    ok = put(dir + "/collection.pcx", card(617, 300, 0xFF604040u, 0)) && ok;
    ok = put(dir + "/singerbase.pcx", card(132, 178, 0xFF406040u, 0)) && ok;
    // The preview tip: three zones (priority, order, favourites), zone k coloured ClassicTipZoneColour(k).
    std::vector<uint32_t> tip(size_t(256) * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 256; ++x) tip[size_t(y) * 256 + x] = ClassicTipZoneColour(x <= 79 ? 0 : x <= 175 ? 1 : 2);
    ok = put(dir + "/preview_tip.pcx", tip) && ok;
    ok = put(dir + "/bar.pcx", card(30, 70, 0xFF909090u, 0)) && ok;
    // Masks: one_.pcx (1280 wide, read from img2) and two_.pcx (617 wide) of the
    // background video; 0 keeps the alpha, 255 makes the pixel opaque again.
    std::vector<uint8_t> one(size_t(1280) * 190, 0);
    for (int y = 0; y < 190; ++y)
        for (int x = 0; x < 1280; ++x) one[size_t(y) * 1280 + x] = (x / 64 + y / 64) % 2 ? 255 : 0;
    ok = WriteBoxFile(dir + "/one_.pcx", one.data(), one.size()) && ok;
    std::vector<uint8_t> two(size_t(617) * 300, 0);
    for (size_t i = 0; i < two.size(); ++i) two[i] = (i / 617) % 20 < 10 ? 255 : 0;
    ok = WriteBoxFile(dir + "/two_.pcx", two.data(), two.size()) && ok;
    return ok;
}

}  // namespace kx20pictures
