// The dance page's opening animation: 24 full-screen raw frames per language
// folder. The nine dance icons of the icon pack grow out of the middle of the
// page and land on their places, so the last frame is the page with its icons
// at rest, as the page itself draws them on later visits.
#include <stdio.h>

#include <string>

#include "packs.h"
#include "pictures.h"

namespace kx20pictures {

namespace {

const std::string kBase = "/mnt/vod_tarn/kx20";
const char* const kFolders[3] = {"img_norvo", "img_norvo_cht", "img_norvo_eng"};

// The dance page beneath its icons: background 3 with the merge picture's gold lines.
std::vector<uint32_t> dance_page(int language) {
    std::vector<uint32_t> p = ScreenBackground(language, 3);
    for (int y : {108, 109, 110, 600, 601, 602})
        for (int x = 40; x < 1240; ++x) p[size_t(y) * 1280 + size_t(x)] = kDanceMergeColour;
    return p;
}

struct Icon {
    kx20packs::Rect at;
    std::vector<uint32_t> picture;
};

// The first pictures of wuqu_icon.pcx (blocks 0..8) at their first rectangles.
std::vector<Icon> dance_icons(int language) {
    std::vector<Icon> icons;
    for (const kx20packs::Pack& p : kx20packs::Layout(char('0' + language))) {
        if (p.file != "wuqu_icon.pcx") continue;
        for (int i = 0; i < 9 && size_t(2 * i) < p.rects.size(); ++i) {
            const kx20packs::Rect a = p.rects[size_t(2 * i)];
            icons.push_back({a, kx20packs::BlockPicture(p.id, i, a.w, a.h, p.file + " #" + std::to_string(i))});
        }
    }
    return icons;
}

std::vector<uint32_t> frame_of(const std::vector<uint32_t>& page, const std::vector<Icon>& icons, int n) {
    std::vector<uint32_t> f = page;
    const int step = n + 1;  // 1..kDanceFrames: the icon's size and way in 24ths
    for (const Icon& icon : icons) {
        const kx20packs::Rect& a = icon.at;
        const int w = a.w * step / kDanceFrames, h = a.h * step / kDanceFrames;
        if (w <= 0 || h <= 0) continue;
        // Centre moves from the middle of the screen to the icon's centre.
        const int cx = 640 + (a.x + a.w / 2 - 640) * step / kDanceFrames;
        const int cy = 360 + (a.y + a.h / 2 - 360) * step / kDanceFrames;
        const int x0 = step == kDanceFrames ? a.x : cx - w / 2, y0 = step == kDanceFrames ? a.y : cy - h / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int sx = x0 + x, sy = y0 + y;
                if (sx < 0 || sy < 0 || sx >= 1280 || sy >= 720) continue;
                f[size_t(sy) * 1280 + size_t(sx)] = icon.picture[size_t(y * a.h / h) * size_t(a.w) + size_t(x * a.w / w)];
            }
    }
    return f;
}

}  // namespace

std::vector<uint32_t> DanceFrame(int language, int n) {
    return frame_of(dance_page(language), dance_icons(language), n);
}

bool WriteDanceAnimation() {
    bool ok = true;
    for (int lang = 0; lang < 3; ++lang) {
        const std::string dir = kBase + "/" + kFolders[lang] + "/wuqu_animation";
        MakeBoxDirs(dir);
        const std::vector<uint32_t> page = dance_page(lang);
        const std::vector<Icon> icons = dance_icons(lang);
        for (int n = 0; n < kDanceFrames; ++n) {
            char name[32];
            snprintf(name, sizeof name, "/wuqu_ani%02d.pcx", n);
            const std::vector<uint32_t> f = frame_of(page, icons, n);
            ok = WriteBoxFile(dir + name, f.data(), f.size() * 4) && ok;
        }
    }
    return ok;
}

}  // namespace kx20pictures
