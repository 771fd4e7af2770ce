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

// Page movement of a list held in chunks of 16 pages: type 1 next, 2 previous,
// with wrap; rebuild() is called when the chunk changes (and on every wrap).
inline void MovePage(int type, volatile int& page, volatile int& chunk, int pages, void (*rebuild)()) {
    if (type == 1) {
        page = page + 1;
        if (page >= pages) {
            page = 0;
            chunk = 0;
            rebuild();
            return;
        }
    } else if (type == 2) {
        page = page - 1;
        if (page < 0) {
            page = pages > 0 ? pages - 1 : 0;
            chunk = page / 16;
            rebuild();
            return;
        }
    } else {
        return;
    }
    if (chunk != page / 16) {
        chunk = page / 16;
        rebuild();
    }
}

// Rows on the page shown: 6, fewer on a last page, 0 for an empty list.
inline int RowsOnPage(int count, int page, int pages) {
    if (count <= 0) return 0;
    return List_Page_Rows(count, page, pages, TV_ROWS);
}

}  // namespace tvpages
