// The arithmetic of the host 2D engine, fixed in this one place. The engine
// (graphics2d.cpp, over pixman) gives exactly these results for every blend and
// blended fill, and the tests hold it to them.
#pragma once

#include <stdint.h>

namespace g2d_rounding {

// x / 255 rounded to the nearest integer; exact for 0 <= x <= 255 * 255, where
// no ties occur.
constexpr uint32_t Div255(uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// One colour channel of "source over destination by alpha a" (colour op 2,
// blended fills): each product is rounded on its own, then the two are added.
// a = 0 keeps d, a = 255 gives s, both exactly.
constexpr uint8_t BlendChannel(uint8_t s, uint8_t d, uint8_t a) {
    return uint8_t(Div255(uint32_t(s) * a) + Div255(uint32_t(d) * (255u - a)));
}

// The colour of a 0xAARRGGBB source pixel blended over a destination pixel by
// the source's own alpha; the alpha byte of the result is the caller's (it
// depends on the alpha operation).
constexpr uint32_t BlendColour(uint32_t src, uint32_t dst) {
    uint8_t a = uint8_t(src >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8)
        out |= uint32_t(BlendChannel(uint8_t(src >> shift), uint8_t(dst >> shift), a)) << shift;
    return out;
}

// Scaling (source and output rectangles of different sizes) samples bilinearly
// at pixel centres, the edges of the source rectangle repeated outwards, with
// the sample position cut to 1/128 pixel in each direction. That cut moves a
// channel by less than 255/128 per direction, the final cut to an integer by
// less than 1 more: a scaled channel lies within this many levels of the exact
// bilinear value computed in real numbers (on smooth pictures within 1). Copies
// of equal size are exact.
constexpr int kScaleTolerance = 5;

}  // namespace g2d_rounding
