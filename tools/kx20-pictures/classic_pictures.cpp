// The classic interface's skin set: bar icons and their tips, the base
// picture, the main page's motion files (a few rotation frames, the earth
// frames, the icon path) and the category screens' planets, navigation lights,
// the input pads, the song-row icons, the pop-up pictures and the two alpha
// masks. Flat colours and simple shapes, so that a test can tell every picture
// (and every frame of an animation) by its colour.
#include <math.h>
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
uint32_t ClassicRotationColour(int frame) { return 0xFF408000u | uint32_t(frame & 0xFF); }
uint32_t ClassicEarthColour(int frame) { return 0xFF206000u | uint32_t(0x10 + frame); }
uint32_t ClassicPlanetColour(int planet, int frame) {
    return 0xFF000000u | uint32_t(0x80 + planet) << 16 | 0x3000u | uint32_t(frame);
}
uint32_t ClassicPlanetLabelColour(int set, int label) {
    return 0xFF000000u | uint32_t(0x10 * set) << 16 | uint32_t(0xA0 + label) << 8 | 0x50u;
}
uint32_t ClassicBackButtonColour(int frame) { return 0xFF70A000u | uint32_t(frame); }
const int kClassicRotationFrames[kClassicRotationFrameCount] = {0, 1, 2, 50, 100, 150, 200, 247, 248, 249};
const int kClassicPlanetsPerSet[7] = {8, 9, 3, 4, 8, 8, 7};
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

// int16 words as the box reads them.
bool put16(const std::string& path, const std::vector<int16_t>& words) {
    return WriteBoxFile(path, words.data(), words.size() * 2);
}

// A track file: the point count, then the points.
std::vector<int16_t> track_file(const std::vector<int16_t>& points) {
    std::vector<int16_t> words{int16_t(points.size() / 2)};
    words.insert(words.end(), points.begin(), points.end());
    return words;
}

// Language variants: the base folder, cht/ and english/.
const char* const kLanguageFolders[3] = {"", "/cht", "/english"};

// The main page's and the category screens' motion files of one skin folder.
// Frames are cards in their frame's colour, so that a shot tells which frame
// is shown; only a few mode-0 frames are written (the others read as missing,
// white), and only img1.dat's planets (the other sets show their labels).
bool WriteClassicMotion(const std::string& dir) {
    for (const char* sub : {"/earth1", "/cht/data", "/english/data"}) MakeBoxDirs(dir + sub);
    bool ok = true;
    for (int n : kClassicRotationFrames) {
        char name[40];
        snprintf(name, sizeof name, "/rotation/aa1_00%03d.png", n);
        ok = put(dir + name, card(kClassicRotationW, kClassicRotationH, ClassicRotationColour(n), 10)) && ok;
    }
    for (int n = 0; n < 10; ++n) {
        char name[32];
        snprintf(name, sizeof name, "/earth1/earth%02d.png", n);
        ok = put(dir + name, card(107, 111, ClassicEarthColour(n), 0)) && ok;
    }
    ok = put16(dir + "/rotation/firstpath.bin", ClassicIconPath()) && ok;
    ok = put16(dir + "/data/data1.dat", track_file(ClassicCirclingTrack())) && ok;
    ok = put16(dir + "/data/data2.dat", track_file(ClassicEntryTrack())) && ok;
    std::vector<uint32_t> planets;
    for (int p = 0; p < 8; ++p)
        for (int f = 0; f < 26; ++f) {
            std::vector<uint32_t> one = card(80, 80, ClassicPlanetColour(p, f), 4);
            planets.insert(planets.end(), one.begin(), one.end());
        }
    ok = put(dir + "/data/img1.dat", planets) && ok;
    std::vector<uint32_t> back;
    for (int f = 0; f < 50; ++f) {
        std::vector<uint32_t> one = card(60, 60, ClassicBackButtonColour(f), 2);
        back.insert(back.end(), one.begin(), one.end());
    }
    ok = put(dir + "/data/fanhui.dat", back) && ok;
    for (const char* language : kLanguageFolders) {
        for (int k = 1; k <= 7; ++k) {
            std::vector<uint32_t> labels;
            for (int i = 0; i < kClassicPlanetsPerSet[k - 1]; ++i) {
                std::vector<uint32_t> one = card(100, 25, ClassicPlanetLabelColour(k, i), 0);
                labels.insert(labels.end(), one.begin(), one.end());
            }
            ok = put(dir + language + "/data/tip" + std::to_string(k) + ".dat", labels) && ok;
        }
        ok = put(dir + language + "/data/tip8.dat", card(100, 25, ClassicPlanetLabelColour(8, 0), 0)) && ok;
    }
    return ok;
}

}  // namespace

// A racetrack: two straight runs (y 310 above, 500 below, x 395..855) joined
// by half circles, points 8 px apart. Planets spaced along it do not cover
// each other's labels, stay inside the band the circling step shows (x 250..999,
// below the video window) and away from the back button's hit box.
std::vector<int16_t> ClassicCirclingTrack() {
    constexpr int kLeft = 395, kRight = 855, kTop = 310, kBottom = 500, kStep = 8;
    constexpr double kRadius = (kBottom - kTop) / 2.0, kPi = 3.14159265358979;
    std::vector<int16_t> points;
    auto add = [&](double x, double y) {
        points.push_back(int16_t(x + 0.5));
        points.push_back(int16_t(y + 0.5));
    };
    for (int x = kLeft; x < kRight; x += kStep) add(x, kTop);
    const int arc = int(kPi * kRadius / kStep);
    for (int k = 0; k < arc; ++k) {
        const double a = kPi * k / arc;
        add(kRight + kRadius * sin(a), kTop + kRadius - kRadius * cos(a));
    }
    for (int x = kRight; x > kLeft; x -= kStep) add(x, kBottom);
    for (int k = 0; k < arc; ++k) {
        const double a = kPi * k / arc;
        add(kLeft - kRadius * sin(a), kBottom - kRadius + kRadius * cos(a));
    }
    return points;
}

// The entry: from the lower right up to the track's first point, 96 points.
std::vector<int16_t> ClassicEntryTrack() {
    std::vector<int16_t> points;
    for (int k = 0; k < 96; ++k) {
        points.push_back(int16_t(950 - (950 - 395) * k / 95));
        points.push_back(int16_t(540 - (540 - 310) * k / 95));
    }
    return points;
}

// The icons' path of modes 1 and 2: an ellipse of 100 points round (660, 380).
std::vector<int16_t> ClassicIconPath() {
    std::vector<int16_t> points;
    for (int k = 0; k < 100; ++k) {
        const double a = 2 * 3.14159265358979 * k / 100;
        points.push_back(int16_t(660 + 220 * cos(a)));
        points.push_back(int16_t(380 + 60 * sin(a)));
    }
    return points;
}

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
    ok = WriteClassicMotion(dir) && ok;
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
