// The box program on the classic skin with a layout file of its own (main
// icons, category items and the bar at known places), touched through mcu-sim.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "box_rig.h"
#include "pictures.h"

namespace tvtest {

// Main icon i (every rotation frame alike) around (446 + 100 i, 262); category
// item i around (80 + 125 i, 520); the bar along the bottom; the back button;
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
        for (int y = 30; y < 62; ++y)
            for (int x = 52; x < 52 + 192; ++x) title.push_back(shot[size_t(y) * 1280 + x] & 0xFFFFFF);
        return title;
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
