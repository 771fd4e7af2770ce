// The box program on the classic skin with a layout file of its own (main
// icons, category items and the bar at known places), touched through mcu-sim.
#pragma once

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "box_rig.h"
#include "pictures.h"

namespace tvtest {

// Main icon i (every rotation frame alike) around (446 + 100 i, 262); category
// item i around (80 + 125 i, 520) until its planet carries it; the bar along the bottom; the back button;
// the pinyin letters at (880 + 54 (k % 7), 290 + 55 (k / 7)), 53 x 53.
inline std::string ClassicLayout() {
    std::string out = "[common1]\r\n";
    for (int i = 0; i < 10; ++i)
        out += std::to_string(52 + 120 * i) + "," + "610," + std::to_string(132 + 120 * i) + ",690\r\n";
    // The pinyin pad's letters, seven a row at the pad's top left.
    out += "[spare]\r\n";
    for (int k = 0; k < 26; ++k) {
        const int x = 880 + 54 * (k % 7), y = 290 + 55 * (k / 7);
        out += std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(x + 53) + "," + std::to_string(y + 53) + "\r\n";
    }
    out += "[main]\r\n";
    for (int e = 0; e < 1250; ++e) {
        const int i = e % 5;
        out += std::to_string(10 + 100 * i) + ",10," + std::to_string(90 + 100 * i) + ",90\r\n";
    }
    for (const char* section : {"singer", "language", "lang1", "advance", "songtype", "dance", "top"}) {
        out += "[" + std::string(section) + "]\r\n";
        for (int i = 0; i < 9; ++i) out += std::to_string(80 + 125 * i) + ",520,0,0\r\n";
    }
    return out;
}

struct ScreenRect {
    int x, y, w, h;
    bool in(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// What moves on the main screen: the mode-0 frame at the rotation range (its
// place in the built-in table, its size that of the set's frames).
inline std::vector<ScreenRect> MainMotionAreas() {
    return {{396, 212, kx20pictures::kClassicRotationW, kx20pictures::kClassicRotationH}};
}

// What moves on a category screen, from the set's tracks: every place a
// planet (80 px and its size change, entry and circling), its 100 x 25 label
// or the animated back button (80 x 80 at 555, 358, its label at 545, 386) is drawn.
inline std::vector<ScreenRect> CategoryMotionAreas() {
    std::vector<ScreenRect> out{{555, 358, 80, 80}, {545, 386, 100, 25}};
    auto cover = [&](const std::vector<int16_t>& track, int above, int below) {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
        for (size_t i = 0; i + 1 < track.size(); i += 2) {
            x0 = std::min<int>(x0, track[i]);
            x1 = std::max<int>(x1, track[i]);
            y0 = std::min<int>(y0, track[i + 1]);
            y1 = std::max<int>(y1, track[i + 1]);
        }
        out.push_back({x0 - 50, y0 - above, x1 - x0 + 100, y1 - y0 + above + below});
    };
    // Circling planets from (x - 50, y - 70) to (x + 50, y + 10), their labels down to y + 35;
    // entering ones from (x - 40, y - 80) to (x + 40, y), without labels.
    cover(kx20pictures::ClassicCirclingTrack(), 70, 35);
    cover(kx20pictures::ClassicEntryTrack(), 80, 0);
    return out;
}

inline bool InAny(const std::vector<ScreenRect>& areas, int x, int y) {
    for (const ScreenRect& r : areas)
        if (r.in(x, y)) return true;
    return false;
}

class ClassicBox : public BoxRig {
  protected:
    // songs: more description lines; media: their files beside the idle clip.
    // env: more of the box's environment; more: a last change of the root.
    void Start(char language, const std::string& songs = "", std::vector<std::string> media = {},
               std::map<std::string, std::string> env = {}, const std::function<void()>& more = {}) {
        media.insert(media.begin(), "/mnt/vod_tarn/conti0.mpg");
        env.emplace("KX20_CLOCK_SPEED", "5");
        StartBox(std::string("sn 123456789\nbasicsetting 20=0\nsetup 0='") + language + "' 7=1\n" + songs, media,
                 "logo pointers backgrounds screens classic", env,
                 [&] {
                     std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img3"));
                     std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img4"));
                     root_.write("/mnt/net1/vod_tarn/kx20/img1/coordinate.txt", ClassicLayout());
                     // No twinkling stars: a star's ray can cross the title field the screens are told apart by.
                     std::filesystem::remove(root_.path("/mnt/net1/vod_tarn/kx20/img1/xingxing.pcx"));
                     if (more) more();
                 });
    }
    void Click(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
    }
    // Waits for the background picture `which` at a probe left of the video
    // window and returns the shot's title field (52, 30, 192 x 32).
    std::vector<uint32_t> Screen(int which, const std::string& name) {
        const std::vector<uint32_t> want = kx20pictures::Background(1, which);
        const size_t probe = size_t(300) * 1280 + 20;
        std::vector<uint32_t> shot;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            shot = VgaShot(name);
            return shot.size() == 1280u * 720u && (shot[probe] & 0xFFFFFF) == (want[probe] & 0xFFFFFF);
        }, 20000)) << name << "\n" << box_->out().substr(box_->out().size() > 4000 ? box_->out().size() - 4000 : 0);
        std::vector<uint32_t> title;
        if (shot.size() != 1280u * 720u) return title;
        const std::vector<ScreenRect> moving = which == 0 ? MainMotionAreas() : CategoryMotionAreas();
        const std::vector<uint32_t> back = kx20pictures::Background(1, which);
        for (int y = 30; y < 62; ++y)
            for (int x = 52; x < 52 + 192; ++x) {
                // Where something moves the plain background stands in.
                const size_t i = size_t(y) * 1280 + x;
                title.push_back((InAny(moving, x, y) ? back[i] : shot[i]) & 0xFFFFFF);
            }
        return title;
    }
    // Item `item` of a category screen whose planets are set `set`: the item's
    // hit box follows its planet, which circles while no touch came for 2 s.
    // A touch on a dead spot holds the planets; two shots that agree show them
    // held, the item is found by its label's colour and touched at its centre
    // (the label lies 40 px under the planet's place, give or take half the
    // planet's size change).
    void ClickPlanet(int set, int item, const std::string& name) {
        const uint32_t colour = kx20pictures::ClassicPlanetLabelColour(set, item) & 0xFFFFFF;
        const std::vector<ScreenRect> moving = CategoryMotionAreas();
        int at_x = -1, at_y = -1;
        EXPECT_TRUE(boxtest::WaitFor([&] {
            Click(1230, 150);
            WaitTurns(2);
            const std::vector<uint32_t> a = VgaShot(name + "_a"), b = VgaShot(name + "_b");
            if (a.size() != 1280u * 720u || b.size() != a.size()) return false;
            int x0 = 1280, y0 = 720, x1 = -1, y1 = -1;
            for (int y = 0; y < 720; ++y)
                for (int x = 0; x < 1280; ++x) {
                    const size_t i = size_t(y) * 1280 + x;
                    if (InAny(moving, x, y) && a[i] != b[i]) return false;  // still circling
                    if ((b[i] & 0xFFFFFF) != colour) continue;
                    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
                }
            if (x1 < 0 || x1 - x0 > 98 || y1 - y0 > 23) return false;
            at_x = (x0 + x1 + 1) / 2;
            at_y = y1 - 58;
            Click(at_x, at_y);
            return true;
        }, 20000)) << "label " << item << " of set " << set << " found on a held screen";
    }
    // Pixels of a title field that differ from the plain background there.
    static int Inked(const std::vector<uint32_t>& title, int which) {
        const std::vector<uint32_t> back = kx20pictures::Background(1, which);
        int n = 0;
        for (size_t i = 0; i < title.size(); ++i)
            n += title[i] != (back[size_t(30 + i / 192) * 1280 + 52 + i % 192] & 0xFFFFFF);
        return n;
    }
};

}  // namespace tvtest
