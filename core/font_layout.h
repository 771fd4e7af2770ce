// Where a character's glyph cell lies in a bitmap font file. Pure arithmetic,
// shared by the text renderers and the font maker (tools/kx20-font).
#pragma once

#include <stdint.h>

namespace fontlayout {

constexpr long Half(int height) { return long(height) * height / 2; }
constexpr long Full(int height) { return long(height) * height; }

// GBK layout ("chs" files): 96 half cells for 0x20..0x7F, then 256 full-cell
// slots per lead byte from 0x8140. Negative for codes before either block.
constexpr long GbkSingle(int height, uint8_t c) { return (long(c) - 0x20) * Half(height); }
constexpr long GbkDouble(int height, uint16_t code) {
    return code < 0x8140 ? -1 : 96 * Half(height) + (long(code) - 0x8140) * Full(height);
}

// Korean layout (fnt32kor.txt): 95 half cells from 0x20, then slots from 0x8141.
constexpr long KoreanSingle(uint8_t c) { return (long(c) - 0x20) * 512; }
constexpr long KoreanDouble(uint16_t code) { return code < 0x8141 ? -1 : 48640 + (long(code) - 0x8141) * 1024; }

// Big5 serial of a pair with lead 0x81..0xF9; 0x8801 for what has none.
constexpr uint16_t Big5Serial(uint8_t lead, uint8_t trail) {
    int t;
    if (trail >= 0x40 && trail <= 0x7E)
        t = trail - 0x40;
    else if (trail >= 0xA1 && trail <= 0xFE)
        t = trail - 0x62;
    else
        return 0x8801;
    if (lead >= 0xA1 && lead <= 0xA3) return uint16_t(0x8400 + (lead - 0xA1) * 157 + t);
    if (lead >= 0xA4 && lead <= 0xC5) return uint16_t(0x8800 + (lead - 0xA4) * 157 + t);
    if (lead == 0xC6) return uint16_t(trail >= 0xA1 ? 0x8001 + (trail - 0xA1) : 0x8800 + 34 * 157 + t);
    if (lead >= 0xC7 && lead <= 0xC8) return uint16_t(0x805F + (lead - 0xC7) * 157 + t);
    if (lead >= 0xC9 && lead <= 0xF9) return uint16_t(0x9D19 + (lead - 0xC9) * 157 + t);
    return 0x8801;
}

// Index of a user-defined pair (lead 0xFA..0xFF) among the user cells.
constexpr int Big5UserIndex(uint8_t lead, uint8_t trail) {
    int c = lead * 256 + trail;
    return c < 0xFAA1 ? c - 0xFA40 : c - 0xFA62;
}

// Block starts of the Big5 serial layout ("cht" files).
constexpr long Big5SymbolBase(int height) { return 127 * Half(height); }
constexpr long Big5MainBase(int height) { return Big5SymbolBase(height) + 408 * Full(height); }
constexpr long Big5ExtBase(int height) { return Big5MainBase(height) + 13094 * Full(height); }
constexpr long Big5UserBase(int height) { return Big5ExtBase(height) + 365 * Full(height); }

// Byte offset of a serial's cell; 0 for a serial outside every block.
constexpr long Big5SerialOffset(int height, uint16_t s) {
    if (s <= 0x8000) return long(s) * Half(height);
    if (s >= 0x8400 && s <= 0x8597) return Big5SymbolBase(height) + (long(s) - 0x8400) * Full(height);
    if (s >= 0x8800 && s <= 0xBB25) return Big5MainBase(height) + (long(s) - 0x8800) * Full(height);
    if (s >= 0x8001 && s <= 0x816D) return Big5ExtBase(height) + (long(s) - 0x8001) * Full(height);
    return 0;
}
constexpr long Big5UserOffset(int height, int k) { return Big5UserBase(height) + long(k) * Full(height); }

// Glyph serial of a Vietnamese code point in fnt48vie.txt; 32 (space) for none.
constexpr int VietnamSerial(uint32_t code) {
    if (code < 256) return int(code);
    switch (code) {
        case 0x0102: return 256;
        case 0x0103: return 257;
        case 0x0110: return 258;
        case 0x0111: return 259;
        case 0x0128: return 260;
        case 0x0129: return 261;
        case 0x0168: return 262;
        case 0x0169: return 263;
        case 0x01A0: return 264;
        case 0x01A1: return 265;
        case 0x01AF: return 266;
        case 0x01B0: return 267;
        default: break;
    }
    if (code >= 0x1EA0 && code <= 0x1EF9) return int(code - 0x1EA0) + 268;
    return 32;
}
constexpr int kVietnamSerials = 358;

// Thai font cell geometry by the renderer's size argument (1, 2, 3).
struct ThaiGeometry {
    int width, rows, max_rows, lowering, space;
};
constexpr ThaiGeometry ThaiSize(int size) {
    switch (size) {
        case 1: return {16, 24, 23, 6, 6};
        case 2: return {32, 32, 31, 9, 8};
        case 3: return {48, 48, 47, 13, 12};
        default: return {0, 0, 0, 0, 0};
    }
}

}  // namespace fontlayout
