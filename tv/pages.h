// Drawing helpers the song-selection pages share.
#pragma once

#include <stdint.h>

#include "core/fonts.h"
#include "tv/tv.h"

namespace tvpages {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF, kRed = 0xFFFF0000,
                   kYellow = 0xFFFFFF00, kGreen = 0xFF00FE00, kPanel = 0x50000000, kSetup = 0xFF0080C0;

// A message text in the 32-px font of the language (proportional from '3' on).
inline void Text(int x, int y, uint32_t fg, uint32_t bg, const char* text) {
    if (!text) return;
    if (TV_Proportional())
        Show_System_Message(uint16_t(x), uint16_t(y), fg, bg, text, 0, __FILE__, __LINE__, __func__);
    else
        show_str32(uint16_t(x), uint16_t(y), fg, bg, text);
}

// A menu entry without its "n." prefix.
inline const char* Title(const char* entry) {
    if (!entry) return "";
    return entry[0] && entry[1] ? entry + 2 : "";
}

// Width of a 32-px message text as drawn.
inline int Width(const char* text) {
    if (!text) return 0;
    int n = 0;
    while (text[n]) ++n;
    return TV_Proportional() ? Get_String_Length(0, text) : 16 * n;
}

}  // namespace tvpages
