// Raw pictures the box reads at start-up, made from simple shapes: the boot
// logo, the pointer files and the second display's background pictures.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

namespace kx20pictures {

// Boot logo, 1280 x 720 0xAARRGGBB pixels, top row first: a smooth colour ramp
// (red across, green down, blue along the diagonal) with four solid blocks.
std::vector<uint32_t> BootLogo();
// The four solid blocks of the logo: x, y, width, height and colour.
struct Block {
    int x, y, w, h;
    uint32_t colour;
};
extern const Block kLogoBlocks[4];

// PointerFile bytes (32 x 32 pixels of t, R, G, B; alpha = 254 - 2t): a white
// arrow with a black edge; over_item gives the yellow one.
std::vector<uint8_t> PointerFile(bool over_item);

// Background picture `which` (0 one.pcx, 1 two.pcx, 2 three.pcx) of skin folder
// img<skin>: 1280 x 720, opaque, a vertical ramp in the skin's hue with a
// darker band at the top.
std::vector<uint32_t> Background(int skin, int which);

// Logo animation LOGO.pcx: 70 frames of 256 x 50 pixels, headerless, frame
// after frame. Frame n (0..69) is LogoFrameColour(n) with a white bar along
// the bottom 8 rows whose length grows with n.
constexpr int kLogoFrames = 70, kLogoFrameW = 256, kLogoFrameH = 50;
uint32_t LogoFrameColour(int n);
std::vector<uint32_t> LogoAnimation();

// Writes the pictures into the current box root (Box_SetRoot) under
// /mnt/vod_tarn/kx20: data/logo_norvo.raw and LOGO.pcx (logo), data/mouse..mouse3 and
// img1..img4/one.pcx, two.pcx, three.pcx. Returns false when a file fails.
bool WriteLogo();
bool WritePointers();
bool WriteBackgrounds();
bool WriteAll();

}  // namespace kx20pictures
