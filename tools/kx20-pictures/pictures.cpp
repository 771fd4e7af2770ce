/*
 * Computes the boot logo, pointers, skin backgrounds and QR frame in memory and writes them as
 * headerless pixel dumps. The picture functions depend on nothing but their arguments and
 * constants, and each Write function makes its folder first, then hands the finished buffer to
 * WriteBoxFile. Failures are gathered rather than thrown: a writer carries on with its remaining
 * files and returns false at the end. WriteBoxFile and MakeBoxDirs also serve the other picture
 * sources, and WriteAll joins the default sets.
 */
#include "pictures.h"

#include <stdio.h>

#include "host.h"

namespace kx20pictures {

const Block kLogoBlocks[4] = {
    {160, 120, 320, 200, 0xFFE02020u},
    {800, 120, 320, 200, 0xFF20C040u},
    {160, 400, 320, 200, 0xFF2040E0u},
    {800, 400, 320, 200, 0xFFF0F0F0u},
};

std::vector<uint32_t> BootLogo() {
    std::vector<uint32_t> p(1280 * 720);
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            // The divisors are the largest x, y and x + y (1279, 719 and 1998), so each channel
            // runs from 0 to exactly 255 and cannot spill into its neighbour. Pixel (640, 360)
            // gives 127 in all three.
            uint32_t r = uint32_t(x * 255 / 1279), g = uint32_t(y * 255 / 719), b = uint32_t((x + y) * 255 / 1998);
            p[size_t(y) * 1280 + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    // The blocks go on after the ramp and replace it; their rectangles must lie inside 1280 x 720,
    // as nothing clips them.
    for (const Block& b : kLogoBlocks)
        for (int y = b.y; y < b.y + b.h; ++y)
            for (int x = b.x; x < b.x + b.w; ++x) p[size_t(y) * 1280 + x] = b.colour;
    return p;
}

// Red goes from 40 at frame 0 to 247 at frame 69. From n = 72 it would pass 255 and no longer fit
// its byte, so a longer animation needs a smaller step.
uint32_t LogoFrameColour(int n) {
    // Red counts the frame, green and blue stay fixed: a probe reads n back as (red - 40) / 3.
    return 0xFF000000u | uint32_t(40 + 3 * n) << 16 | 0x6000u | 0xA0u;
}

std::vector<uint32_t> LogoAnimation() {
    std::vector<uint32_t> p(size_t(kLogoFrames) * kLogoFrameW * kLogoFrameH);
    for (int n = 0; n < kLogoFrames; ++n) {
        uint32_t* frame = &p[size_t(n) * kLogoFrameW * kLogoFrameH];
        // Using n + 1 gives the first frame a visible bar and the last a full one: 3 pixels at n =
        // 0, 128 at n = 34, 256 at n = 69.
        const int bar = (n + 1) * kLogoFrameW / kLogoFrames;
        for (int y = 0; y < kLogoFrameH; ++y)
            for (int x = 0; x < kLogoFrameW; ++x)
                frame[y * kLogoFrameW + x] = y >= kLogoFrameH - 8 && x < bar ? 0xFFFFFFFFu : LogoFrameColour(n);
    }
    return p;
}

std::vector<uint8_t> PointerFile(bool over_item) {
    std::vector<uint8_t> f(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            uint8_t* px = &f[size_t(y * 32 + x) * 4];
            // Arrow: the triangle x <= y / 2 + 1 in the top 22 rows, then a stem.
            bool inside = (y < 22 && x <= y / 2 + 1) || (y >= 22 && y < 30 && x >= 4 && x <= 8);
            // The outline lies inside the shape, on its outermost pixels. In row 10 the arrow
            // covers x 0..6, with black at 0 and 6 and the fill between.
            bool edge = inside && (x == 0 || (y < 22 && x == y / 2 + 1) || y == 29 || (y >= 22 && (x == 4 || x == 8)));
            px[0] = inside ? 0 : 127;  // t: 0 nearly opaque, 127 transparent
            uint32_t c = !inside ? 0 : edge ? 0x000000u : over_item ? 0xFFE000u : 0xFFFFFFu;
            px[1] = uint8_t(c >> 16);
            px[2] = uint8_t(c >> 8);
            px[3] = uint8_t(c);
        }
    return f;
}

// A skin outside 0..4 takes the grey hue 0. The value of which is not checked; it must stay small
// enough to keep the level positive.
std::vector<uint32_t> Background(int skin, int which) {
    static const uint32_t hues[5] = {0x808080u, 0x3060C0u, 0xC04060u, 0x40A060u, 0x6040C0u};
    uint32_t hue = hues[(skin >= 0 && skin < 5) ? skin : 0];
    std::vector<uint32_t> p(1280 * 720);
    for (int y = 0; y < 720; ++y) {
        // The top band has the same level 96 in every picture, since which lowers the ramp alone.
        // The ramp runs 160..254 for which 0 and 112..206 for which 2, so it stays brighter than
        // the band.
        int level = y < 80 ? 96 : 160 + (y - 80) * 95 / 640 - which * 24;
        for (int x = 0; x < 1280; ++x) {
            uint32_t out = 0xFF000000u;
            // Each channel is cut out before it is scaled, so no product carries into the next
            // one. For example 0xC0 at level 160 becomes 192 * 160 / 255 = 120.
            for (int shift = 0; shift <= 16; shift += 8)
                out |= uint32_t(((hue >> shift) & 0xFF) * uint32_t(level) / 255) << shift;
            p[size_t(y) * 1280 + x] = out;
        }
    }
    return p;
}

// Boxes are painted in order and later ones cover earlier ones. The helper does no clipping, so
// every rectangle must fit in 121 x 115.
std::vector<uint32_t> QrFrame() {
    std::vector<uint32_t> p(size_t(kQrFrameWidth) * kQrFrameHeight, 0xFF1E3C78u);
    auto box = [&](int x, int y, int w, int h, uint32_t c) {
        for (int yy = y; yy < y + h; ++yy)
            for (int xx = x; xx < x + w; ++xx) p[size_t(yy) * kQrFrameWidth + xx] = c;
    };
    box(0, 0, kQrFrameWidth, 3, 0xFFF0C040u);  // gold rim
    box(0, kQrFrameHeight - 3, kQrFrameWidth, 3, 0xFFF0C040u);
    box(0, 0, 3, kQrFrameHeight, 0xFFF0C040u);
    box(kQrFrameWidth - 3, 0, 3, kQrFrameHeight, 0xFFF0C040u);
    box(21, 11, 77, 77, 0xFFFFFFFFu);
    // A phone: white outline 14 x 20 with its screen, centred below the field.
    box(53, 91, 14, 20, 0xFFFFFFFFu);
    // The inset leaves a white border of 2 pixels at the top and sides and 4 at the bottom.
    box(55, 93, 10, 14, 0xFF1E3C78u);
    return p;
}

// Opening with "wb" replaces an existing file. The folder should be made beforehand with
// MakeBoxDirs, as the writers here do.
bool WriteBoxFile(const std::string& box_path, const void* data, size_t size) {
    FILE* f = Box_fopen(box_path.c_str(), "wb");
    if (!f) {
        fprintf(stderr, "kx20-pictures: cannot write %s\n", Box_Path(box_path).c_str());
        return false;
    }
    bool ok = fwrite(data, 1, size, f) == size;
    // fclose comes first so the file is closed even after a short write. Its result counts because
    // buffered bytes may fail only when they are flushed.
    return fclose(f) == 0 && ok;
}

// Creates one level per slash, then the whole path: "/mnt/vod_tarn" gives "/mnt", then
// "/mnt/vod_tarn". The path must be absolute, because the search skips the first two characters.
// Results of Box_mkdir are ignored, so a folder that exists does not stop the walk, and a real
// failure shows when a file in it is opened.
void MakeBoxDirs(const std::string& box_dir) {
    for (size_t pos = 1; pos != std::string::npos;) {
        pos = box_dir.find('/', pos + 1);
        Box_mkdir(box_dir.substr(0, pos).c_str(), 0755);
    }
}

namespace {

const std::string kBase = "/mnt/vod_tarn/kx20";
bool write(const std::string& box_path, const void* data, size_t size) { return WriteBoxFile(box_path, data, size); }
void make_dirs(const std::string& box_dir) { MakeBoxDirs(box_dir); }

}  // namespace

bool WriteLogo() {
    make_dirs(kBase + "/data");
    std::vector<uint32_t> logo = BootLogo();  // words in the host's byte order, as the box reads them
    bool ok = write(kBase + "/data/logo_norvo.raw", logo.data(), logo.size() * 4);
    std::vector<uint32_t> frames = LogoAnimation();
    return write(kBase + "/LOGO.pcx", frames.data(), frames.size() * 4) && ok;
}

bool WritePointers() {
    make_dirs(kBase + "/data");
    std::vector<uint8_t> normal = PointerFile(false), over = PointerFile(true);
    bool ok = write(kBase + "/data/mouse", normal.data(), normal.size());
    ok = write(kBase + "/data/mouse1", over.data(), over.size()) && ok;
    ok = write(kBase + "/data/mouse2", normal.data(), normal.size()) && ok;
    ok = write(kBase + "/data/mouse3", over.data(), over.size()) && ok;
    // The touch interface's pair: normal then over an item, 32 x 32 words each.
    std::vector<uint32_t> icon;
    // Turns the pointer bytes into colour words, so both forms come from the same drawing. The
    // order of the list fixes the order in the file: words 0..1023 are normal, 1024..2047 over an
    // item.
    for (const std::vector<uint8_t>* f : {&normal, &over})
        for (size_t i = 0; i < f->size(); i += 4) {
            // t = 0 gives alpha 254 and t = 127 gives 0, so a white arrow pixel becomes
            // 0xFEFFFFFF.
            const uint32_t alpha = uint32_t(254 - 2 * (*f)[i]);
            icon.push_back(alpha << 24 | uint32_t((*f)[i + 1]) << 16 | uint32_t((*f)[i + 2]) << 8 | (*f)[i + 3]);
        }
    for (int skin = 1; skin <= 4; ++skin) {
        const std::string dir = kBase + "/img" + std::to_string(skin);
        make_dirs(dir);
        ok = write(dir + "/mouse_icon.pcx", icon.data(), icon.size() * 4) && ok;
    }
    return ok;
}

bool WriteBackgrounds() {
    bool ok = true;
    const char* names[3] = {"one.pcx", "two.pcx", "three.pcx"};
    for (int skin = 1; skin <= 4; ++skin) {
        std::string dir = kBase + "/img" + std::to_string(skin);
        make_dirs(dir);
        // i picks both the file name and the darkness step, so the names must stay in the order
        // Background numbers them.
        for (int i = 0; i < 3; ++i) {
            std::vector<uint32_t> bg = Background(skin, i);
            ok = write(dir + "/" + names[i], bg.data(), bg.size() * 4) && ok;
        }
    }
    return ok;
}

bool WriteQrFrame() {
    make_dirs(kBase + "/img_norvo");
    std::vector<uint32_t> frame = QrFrame();
    return write(kBase + "/img_norvo/qr_code_base.pcx", frame.data(), frame.size() * 4);
}

bool WriteAll() {
    bool ok = WriteLogo();
    ok = WriteQrFrame() && ok;
    ok = WriteKeyPictures() && ok;
    ok = WritePointers() && ok;
    ok = WriteScreens() && ok;
    ok = WriteSongPictures({1, 2, 3, 4, 5}) && ok;
    return WriteBackgrounds() && ok;
}

}  // namespace kx20pictures
