// Picture loaders of the USB media mode and the advert and dance pages.
#pragma once

#include <stdint.h>

// A JPEG file fitted into the TV on-screen surface, or (third-generation
// interface outside the USB media mode) centred in the advert area of the
// second display's work surface, which the caller shows. 1 shown, 0 not.
int TVShow_JPEG(const char* path);
// An uncompressed 24- or 32-bit BMP file fitted into the TV on-screen surface.
// 1 shown, 0 not.
int TVShow_BMP(const char* path);
// A headerless w x h A8R8G8B8 picture onto the second display at (x, y),
// through its work surface; a missing or short file shows white. 0, or -1 for a null
// path (or a place off the screen).
int Show_WUQU_Animation(const char* path, int x, int y, int w, int h);

// Where a w x h picture lands in a box of box_w x box_h (the TV 720 x 480, the
// advert area 960 x 540): the rectangle's size and its centred position.
struct Picture_Place {
    int x, y, w, h;
};
Picture_Place Picture_Fit(int w, int h, int box_w, int box_h);

// Packs decoded rows into the 4:2:2 surface format (two pixels a word, bytes
// Cr0, Y1, Cb0, Y0 from the lowest address) or A8R8G8B8, `pixels` pixels of one row.
void DecompressYCbCr(const uint8_t* row, uint8_t* out, int pixels);
void DecompressGrayscale(const uint8_t* row, uint8_t* out, int pixels);
void DecompressRGB(const uint8_t* row, uint8_t* out, int pixels);
