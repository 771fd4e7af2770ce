// Pictures of the third-generation screens and the calibration screen, and the
// layout coordinate file of every skin, made from simple shapes.
#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <string>

#include "host.h"
#include "pictures.h"

namespace kx20pictures {

namespace {

const std::string kBase = "/mnt/vod_tarn/kx20";
const char* const kFolders[3] = {"img_norvo", "img_norvo_cht", "img_norvo_eng"};

// Expects each channel in 0..255; a larger value would run into the neighbouring byte.
uint32_t rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

bool put(const std::string& box_path, const void* data, size_t size) { return WriteBoxFile(box_path, data, size); }
void dirs(const std::string& box_dir) { MakeBoxDirs(box_dir); }

bool put_pixels(const std::string& path, const std::vector<uint32_t>& p) { return put(path, p.data(), p.size() * 4); }

}  // namespace

// Eight hues serve two users: WriteScreens takes 0..6 for the screens, and MainBackground takes
// 4..7, so changing one of the rows 4..6 recolours a screen and a main page together. An index
// outside the table uses row 0.
std::vector<uint32_t> ScreenBackground(int language, int index) {
    static const int hues[8][3] = {{40, 90, 170}, {30, 130, 120}, {140, 60, 150}, {170, 80, 40},
                                   {120, 40, 60}, {40, 140, 60},  {150, 120, 30}, {70, 70, 160}};
    const int* h = hues[(index >= 0 && index < 8) ? index : 0];
    std::vector<uint32_t> p(1280 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            // Every 160 pixels a two-pixel column is 40 levels brighter. The ramp ends at 209, so
            // the brightest level is 249 and no channel passes its hue's own value.
            int level = 110 + y * 100 / 720 + (x % 160 < 2 ? 40 : 0);
            uint32_t c = rgb(h[0] * level / 255, h[1] * level / 255, h[2] * level / 255);
            if (y < 60) c = rgb(20, 20, 30);  // title band
            // Language stripe in the title band: its place tells the folder.
            if (y >= 20 && y < 40 && x >= 40 + language * 120 && x < 140 + language * 120) c = rgb(230, 230, 230);
            p[size_t(y) * 1280 + x] = c;
        }
    return p;
}

// Index 0..3 reaches hues 4..7; a higher one would fall back to hue 0. The stripe is that of
// language 0.
std::vector<uint32_t> MainBackground(int index) { return ScreenBackground(0, 4 + index); }

std::vector<uint32_t> LogoutIcon() {
    std::vector<uint32_t> p(85 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 85; ++x) {
            bool corner = (x < 3 || x > 81) && (y < 3 || y > 28);
            bool edge = x < 2 || x > 82 || y < 2 || y > 29;
            // The corner test must come before the edge test, because the 3 x 3 corners overlap
            // the two-pixel rim and have to be cut out of it.
            p[size_t(y) * 85 + x] = corner ? 0 : edge ? rgb(255, 255, 255) : rgb(200, 30, 30);
        }
    return p;
}

std::vector<uint32_t> CalibrationPicture(int language) {
    std::vector<uint32_t> p(1280 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            // The blue part tells the language: 60, 90 or 120. Grid and panel are laid over it in
            // that order, so no grid line crosses the panel.
            uint32_t c = rgb(10, 20 + y * 40 / 720, 60 + language * 30);
            if ((x % 80) == 0 || (y % 80) == 0) c = rgb(40, 60, 110);  // grid
            if (x >= 440 && x < 840 && y >= 320 && y < 400) c = rgb(20, 30, 50);  // message panel
            p[size_t(y) * 1280 + x] = c;
        }
    return p;
}

std::vector<uint32_t> StarFrame(int type, int frame) {
    static const int colours[8][3] = {{255, 255, 200}, {200, 230, 255}, {255, 210, 120}, {255, 170, 220},
                                      {180, 255, 200}, {255, 255, 255}, {220, 190, 255}, {255, 230, 150}};
    // The mask wraps any type into 0..7, so type 8 looks like type 0.
    const int* c = colours[type & 7];
    std::vector<uint32_t> p(size_t(kStarSide) * kStarSide);
    // Reach is 47.5 for frame 0 and 100 for frame 3, just beyond the 99.5 pixels from the centre
    // to the outermost row, so the longest rays fade out at the picture's edge.
    const double reach = 30.0 + 70.0 * (frame + 1) / kStarFrames;  // grows frame by frame
    for (int y = 0; y < kStarSide; ++y)
        for (int x = 0; x < kStarSide; ++x) {
            double dx = fabs(x - 99.5), dy = fabs(y - 99.5);
            // Four rays and a round core.
            double ray = std::max(0.0, 1.0 - std::min(dx, dy) / 6.0) * std::max(0.0, 1.0 - std::max(dx, dy) / reach);
            // The core ends at a third of the reach, about 33 pixels in the last frame. Taking the
            // larger of ray and core below, not their sum, keeps alpha within 255.
            double core = std::max(0.0, 1.0 - sqrt(dx * dx + dy * dy) / (reach / 3));
            int a = int(255 * std::min(1.0, std::max(ray, core)));
            // The colour is stored at full strength even where alpha is 0; the fading is in alpha
            // alone.
            p[size_t(y) * kStarSide + x] = uint32_t(a) << 24 | uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | uint32_t(c[2]);
        }
    return p;
}

// Builds a 14-byte file header, a 40-byte info header and 70200 pixel bytes, 70254 in all. Header
// fields not set here stay zero from the vector, which for compression means none. BMP rows must
// be padded to a multiple of 4 bytes, so another width may need padding added to row.
std::vector<uint8_t> LetterBarBmp() {
    const int w = 60, h = 390, row = w * 3;  // 180: a multiple of 4
    std::vector<uint8_t> f(54 + size_t(row) * h);
    // Writes byte by byte, lowest first, so the header is right whatever the host's byte order.
    auto le32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + i] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B', f[1] = 'M';
    le32(2, uint32_t(f.size()));
    le32(10, 54);
    le32(14, 40);
    le32(18, w);
    le32(22, h);
    f[26] = 1;
    f[28] = 24;
    le32(34, uint32_t(row) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A positive height means the bottom row is stored first, so y is turned into a
            // distance from the top before the keys are worked out.
            const int top = h - 1 - y;  // bottom-up rows
            // Two columns of 13 keys: the left holds 0..12, the right 13..25. Since 13 is odd,
            // neighbours differ in parity both across and down, which gives a checkerboard. At x
            // 35, top 65 the key is 2 + 13 = 15, the lighter shade.
            const int key = (top / 30) + (x >= 30 ? 13 : 0);
            const bool edge = top % 30 == 0 || x % 30 == 0;
            const int v = edge ? 40 : (key % 2 ? 200 : 150);
            uint8_t* px = &f[54 + size_t(y) * row + size_t(x) * 3];
            // BMP stores blue, green, red, so the lower third value reduces red.
            px[0] = uint8_t(v), px[1] = uint8_t(v), px[2] = uint8_t(edge ? 40 : 90);
        }
    return f;
}

std::string CoordinateFile(int skin) {
    static const struct {
        const char* name;
        int entries;
    } sections[] = {{"common", 10}, {"common1", 10}, {"main", 1250}, {"singer", 8},   {"spare", 26}, {"language", 9},
                    {"lang1", 3},   {"advance", 6},  {"number", 10}, {"songtype", 8}, {"dance", 8},  {"top", 7}};
    std::string out;
    for (const auto& s : sections) {
        out += "[" + std::string(s.name) + "]\r\n";
        for (int e = 0; e < s.entries; ++e) {
            char line[64];
            // Entries fill a grid of 10 columns and 6 rows and start over after 60, so the 1250 of
            // "main" share positions yet stay on the 1280 x 720 screen. Entry 37 of skin 2 becomes
            // 7 * 120 + 8 = 848 and 3 * 110 + 20 = 350, written as "848,350,100,80".
            snprintf(line, sizeof line, "%d,%d,%d,%d\r\n", (e % 10) * 120 + skin * 4, (e / 10 % 6) * 110 + 20, 100, 80);
            out += line;
        }
    }
    return out;
}

uint32_t CarouselColour(int n) {
    static const uint32_t kColours[6] = {0xFFD03030, 0xFF30C040, 0xFF3050D0, 0xFFD0C030, 0xFF30C0C0, 0xFFC030C0};
    // n counts from 1 and wraps after 6, so 7 gives the first colour. It must not be below 1, as 0
    // would index before the table.
    return kColours[(n - 1) % 6];
}

std::vector<uint32_t> CarouselPicture(int n) { return std::vector<uint32_t>(366u * 240u, CarouselColour(n)); }

// Every picture is tried even after a failure, and the result tells only whether all succeeded.
// Each folder is made before the first file that goes into it.
bool WriteScreens() {
    bool ok = true;
    static const char* const names[7] = {"main_bg.pcx",    "song_list_bg.pcx", "singer_list_bg.pcx", "wuqu_bg.pcx",
                                         "fancier_bg.pcx", "newsong_bg.pcx",   "top_bg.pcx"};
    std::vector<uint32_t> icon = LogoutIcon();
    for (int lang = 0; lang < 3; ++lang) {
        const std::string dir = kBase + "/" + kFolders[lang];
        dirs(dir);
        // The position in names is the index given to ScreenBackground, so reordering the names
        // would swap hues between screens.
        for (int i = 0; i < 7; ++i) ok = put_pixels(dir + "/" + names[i], ScreenBackground(lang, i)) && ok;
        ok = put_pixels(dir + "/zhuxiao.pcx", icon) && ok;
        for (int n = 1; n <= 6; ++n) ok = put_pixels(dir + "/main" + std::to_string(n) + ".pcx", CarouselPicture(n)) && ok;
    }
    {  // wuqu_bg_merge.pcx: clear, with a gold frame line above and below the dance icons
        // Alpha is 0 everywhere except on the lines. The dance animation paints the same rows and
        // colour onto background 3 directly, so a change here must be made there too.
        std::vector<uint32_t> merge(1280u * 720u, 0);
        for (int y : {108, 109, 110, 600, 601, 602})
            for (int x = 40; x < 1240; ++x) merge[size_t(y) * 1280 + size_t(x)] = kDanceMergeColour;
        ok = put_pixels(kBase + "/img_norvo/wuqu_bg_merge.pcx", merge) && ok;
    }
    for (int i = 0; i < 4; ++i)
        ok = put_pixels(kBase + "/img_norvo/main_bg0" + std::to_string(i + 1) + ".pcx", MainBackground(i)) && ok;
    // Listed in language order, matching the number passed to CalibrationPicture.
    static const char* const data_folders[3] = {"simp", "cht", "english"};
    for (int lang = 0; lang < 3; ++lang) {
        const std::string dir = kBase + "/data/" + data_folders[lang];
        dirs(dir);
        ok = put_pixels(dir + "/jiaoping.pcx", CalibrationPicture(lang)) && ok;
    }
    // One strip for all types, frames of a type together: frame f of type t starts at word (t * 4
    // + f) * 40000, so type 3 frame 2 starts at 560000. It is built once because the four skins
    // get identical copies.
    std::vector<uint32_t> stars;
    for (int type = 0; type < 8; ++type)
        for (int frame = 0; frame < kStarFrames; ++frame) {
            std::vector<uint32_t> f = StarFrame(type, frame);
            stars.insert(stars.end(), f.begin(), f.end());
        }
    for (int skin = 1; skin <= 4; ++skin) {
        const std::string dir = kBase + "/img" + std::to_string(skin);
        dirs(dir);
        dirs(dir + "_german");
        ok = put_pixels(dir + "_german/zhuxiao.pcx", icon) && ok;
        for (int n = 1; n <= 6; ++n)
            ok = put_pixels(dir + "_german/main" + std::to_string(n) + ".pcx", CarouselPicture(n)) && ok;
        ok = put_pixels(dir + "/xingxing.pcx", stars) && ok;
        // Built inside the loop because each skin's x values are shifted by 4 pixels times its
        // number.
        std::string text = CoordinateFile(skin);
        ok = put(dir + "/coordinate.txt", text.data(), text.size()) && ok;
    }
    std::vector<uint8_t> bar = LetterBarBmp();
    dirs(kBase + "/img3");
    return put(kBase + "/img3/search_letter.bmp", bar.data(), bar.size()) && ok;
}

}  // namespace kx20pictures
