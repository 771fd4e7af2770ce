// Text on the TV on-screen surface: GBK (simplified or traditional by the
// language byte), Big5, Korean and proportional Latin text; and 32-px text into
// the off-screen strips the TV scrolls.
#include <limits.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "core/fonts_internal.h"
#include "core/kx20.h"

namespace {

// Draws text one character at a time onto 32-bit pixels, leaving the picture visible wherever a
// glyph cell is empty. A shared walk splits the text into parts, a fetch function loads each cell
// into g_font_buff, and compose blends it in; the Latin renderer has its own loop because its
// glyphs vary in width. g_font_buff is shared, so the font lock is held from the fetch until the
// cell has been composed, and the surface lock is taken inside it. TV output ends with a flush and
// then the copy to the HD surface, while strips get neither.
constexpr int kTvWidth = 720;
constexpr int kTvHeight = 480;

// Pixel composition of a cell (rows of row_len bytes, w columns drawn) at
// (x, y) of a surface of sw x sh pixels with rows of pitch pixels.
void compose(uint32_t* pixels, int sw, int sh, int pitch, int x, int y, const uint8_t* cell, int w, int h,
             int row_len, uint32_t fg, uint32_t bg) {
    // A null buffer draws nothing; Latin_Draw relies on this when it is called without a surface.
    if (!pixels) return;
    const int fr = fg >> 16 & 0xFF, fgr = fg >> 8 & 0xFF, fb = fg & 0xFF;
    const int br = bg >> 16 & 0xFF, bgg = bg >> 8 & 0xFF, bb = bg & 0xFF;
    for (int r = 0; r < h; ++r) {
        int py = y + r;
        // Clipping is done per row and per pixel, so a cell may hang over any border, and x and y
        // may be negative.
        if (py < 0 || py >= sh) continue;
        uint32_t* line = pixels + size_t(py) * size_t(pitch);
        const uint8_t* src = cell + size_t(r) * size_t(row_len);
        for (int c = 0; c < w; ++c) {
            int px = x + c;
            if (px < 0 || px >= sw) continue;
            // A cell byte holds two scales: 1 to 127 is ink strength, 129 to 255 is edge strength
            // plus 128. Both 0 and 128 mean zero strength and leave the pixel untouched.
            int v = src[c];
            if (v == 0 || v == 128) continue;
            uint32_t& p = line[px];
            if (v < 128) {
                // Ink is mixed with the bg colour, not with the picture, and comes out opaque.
                // With fg 255, bg 0 and v 64 this gives 255 * 64 >> 7 = 127. Dividing by 128 while
                // the weights add up to 127 keeps the result within a byte.
                uint32_t red = uint32_t(fr * v + br * (127 - v)) >> 7;
                uint32_t green = uint32_t(fgr * v + bgg * (127 - v)) >> 7;
                uint32_t blue = uint32_t(fb * v + bb * (127 - v)) >> 7;
                p = 0xFF000000u | red << 16 | green << 8 | blue;
            } else {
                int level = v - 128;
                // An edge over an existing pixel is blended into it. On a wholly zero pixel there
                // is nothing to blend with, so the edge colour is stored with alpha 2 * level, for
                // instance 128 for level 64.
                p = p ? Get_Edge_Color(p, bg, level, br, bgg, bb) : (uint32_t(2 * level) << 24 | (bg & 0xFFFFFF));
            }
        }
    }
}

// Cell writes hold the surface's pixel lock: the TV may be captured while text is drawn.
void compose_locked(NEXUS_SurfaceHandle surface, uint32_t* pixels, int sw, int sh, int pitch, int x, int y,
                    const uint8_t* cell, int w, int h, int row_len, uint32_t fg, uint32_t bg) {
    if (!surface) return compose(pixels, sw, sh, pitch, x, y, cell, w, h, row_len, fg, bg);
    NEXUS_Surface_Lock(surface, nullptr);
    compose(pixels, sw, sh, pitch, x, y, cell, w, h, row_len, fg, bg);
    NEXUS_Surface_Unlock(surface);
}

// Where a string walk draws: pixels of width x height with rows of pitch
// pixels, the surface (if any) locked around each cell. Cells whose pen is at
// or past fetch_limit are not fetched.
struct Target {
    NEXUS_SurfaceHandle surface;
    uint32_t* pixels;
    int width, height, pitch;
    // Only the fetch is skipped past this limit; the walk still runs to the end of the text.
    int fetch_limit;
};

// INT_MAX means that every non-blank cell is fetched, even right of the screen. show_str48 needs
// this, because its fetch also tracks whether the text is still traditional.
Target tv_target() { return {g_surface_TV, g_TV_surface_addr, kTvWidth, kTvHeight, kTvWidth, INT_MAX}; }

void finish_tv() {
    // The flush comes first so that the copy to the HD surface sees the finished pixels.
    if (g_surface_TV) NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
}

bool traditional_language() { return g_SetupData.Language == '1' || g_SetupData.Language == '2'; }

// Fetches one cell into g_font_buff (under the font lock); its width, or 0
// when nothing is to be drawn.
using Fetch = int (*)(const char* text, size_t i, TextPart part, bool* keep_simplified);

int fetch_gbk(FILE* chs, FILE* cht, int height, const char* text, size_t i, TextPart part, bool traditional) {
    const long half = fontlayout::Half(height), full = fontlayout::Full(height);
    uint8_t lead = uint8_t(text[i]);
    // The returned width also serves as the cell's row length in walk_into, so cells are packed
    // without padding. A short read returns 0 and nothing is drawn.
    if (part == TextPart::kHalf)
        return Font_Read_Cell(chs, fontlayout::GbkSingle(height, lead), size_t(half), g_font_buff) == half ? height / 2
                                                                                                            : 0;
    uint8_t trail = uint8_t(text[i + 1]);
    if (traditional) {
        uint16_t big5 = Font_Table_Lookup(g_GBKToBIG5Index, lead, trail);
        // A zero entry means the character has no traditional form, and the simplified cell below
        // is used instead.
        if (big5) {
            if (Font_Getpat(cht, height, uint8_t(big5 >> 8), uint8_t(big5), g_font_buff) != 0) return 0;
            // A lead byte below 0x81 selects a half-width cell, although the source character took
            // two bytes and the pen still moves a full width.
            return (big5 >> 8) < 0x81 ? height / 2 : height;
        }
    }
    uint16_t code = uint16_t(lead << 8 | trail);
    return Font_Read_Cell(chs, fontlayout::GbkDouble(height, code), size_t(full), g_font_buff) == full ? height : 0;
}

// Korean layout of fnt32kor.
int fetch_korean(const char* text, size_t i, TextPart part) {
    uint8_t lead = uint8_t(text[i]);
    if (part == TextPart::kHalf)
        return Font_Read_Cell(g_FNT32KOR, fontlayout::KoreanSingle(lead), 512, g_font_buff) == 512 ? 16 : 0;
    uint16_t code = uint16_t(lead << 8 | uint8_t(text[i + 1]));
    return Font_Read_Cell(g_FNT32KOR, fontlayout::KoreanDouble(code), 1024, g_font_buff) == 1024 ? 32 : 0;
}

// The strips' GBK cells: a double-byte cell counts from 0x8110, and a
// traditional cell is always a full one.
int fetch_strip_gbk(const char* text, size_t i, TextPart part, bool traditional) {
    uint8_t lead = uint8_t(text[i]);
    if (part == TextPart::kHalf)
        return Font_Read_Cell(g_FNT32CHS, fontlayout::GbkSingle(32, lead), 512, g_font_buff) == 512 ? 16 : 0;
    uint8_t trail = uint8_t(text[i + 1]);
    if (traditional) {
        uint16_t big5 = Font_Table_Lookup(g_GBKToBIG5Index, lead, trail);
        if (big5) return Font_Getpat(g_FNT32CHT, 32, uint8_t(big5 >> 8), uint8_t(big5), g_font_buff) == 0 ? 32 : 0;
    }
    long code = long(lead) << 8 | trail;
    // One cell is 32 * 32 = 1024 bytes, so code 0x8111 is read at offset 1024 and code 0x8210 at
    // 256 * 1024.
    return Font_Read_Cell(g_FNT32CHS, (code - 0x8110) * 1024, 1024, g_font_buff) == 1024 ? 32 : 0;
}

// The string walk: fetch puts a cell into g_font_buff and returns its width.
template <typename F>
void walk_into(const Target& t, int x, int y, uint32_t fg, uint32_t bg, const char* text, int height, F fetch) {
    int pen = x;
    for (size_t i = 0; text[i];) {
        size_t bytes;
        TextPart part = Text_Part(text, i, &bytes);
        if (part != TextPart::kBlank && pen < t.fetch_limit) {
            // Locking per cell rather than per string lets other users of the fonts in between
            // characters.
            Font_Lock();
            int w = fetch(i, part);
            if (w > 0)
                compose_locked(t.surface, t.pixels, t.width, t.height, t.pitch, pen, y, g_font_buff, w, height, w, fg,
                               bg);
            Font_Unlock();
        }
        // The pen follows the kind of character, not the fetched width, so a missing glyph leaves
        // a gap and later text keeps its place. At height 32, a half-width character at x = 100
        // puts the next one at 116, and a double one there puts its successor at 148.
        pen += part == TextPart::kDouble ? height : height / 2;
        i += bytes;
    }
}

// The string walk of the TV renderers.
template <typename F>
void walk(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int height, F fetch) {
    if (!text) return;
    // Empty text draws no cell but still reaches finish_tv; only null text skips it.
    walk_into(tv_target(), x, y, fg, bg, text, height, fetch);
    finish_tv();
}

}  // namespace

uint32_t Get_Edge_Color(uint32_t existing, uint32_t, int level, int bg_red, int bg_green, int bg_blue) {
    uint32_t red = uint32_t(int(existing >> 16 & 0xFF) * (127 - level) + bg_red * level) >> 7;
    uint32_t green = uint32_t(int(existing >> 8 & 0xFF) * (127 - level) + bg_green * level) >> 7;
    uint32_t blue = uint32_t(int(existing & 0xFF) * (127 - level) + bg_blue * level) >> 7;
    // Alpha accumulates over the existing value and is capped at 0xFF, so edges drawn over a
    // translucent pixel make it denser: alpha 64 with level 64 becomes 128.
    uint32_t alpha = (existing >> 24) + uint32_t(level);
    if (alpha > 0xFF) alpha = 0xFF;
    return alpha << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

void show_str32(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    bool traditional = traditional_language();
    walk(x, y, fg, bg, text, 32, [&](size_t i, TextPart part) {
        return fetch_gbk(g_FNT32CHS, g_FNT32CHT, 32, text, i, part, traditional);
    });
}

void show_str48(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    // Once a character has no traditional form, the rest of the text stays simplified.
    bool traditional = traditional_language();
    walk(x, y, fg, bg, text, 48, [&](size_t i, TextPart part) {
        // Only double-byte characters can end traditional mode. The captured flag is changed
        // before the fetch, so the character that lacks a form is itself already drawn as
        // simplified.
        if (traditional && part == TextPart::kDouble &&
            !Font_Table_Lookup(g_GBKToBIG5Index, uint8_t(text[i]), uint8_t(text[i + 1])))
            traditional = false;
        return fetch_gbk(g_FNT48CHS, g_FNT48CHT, 48, text, i, part, traditional);
    });
}

void show_str64(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    walk(x, y, fg, bg, text, 64, [&](size_t i, TextPart part) {
        // The text's bytes go to the traditional file as they are, with no table lookup and no
        // regard to the language setting; a half-width character passes 0 as its trail byte.
        uint8_t lead = uint8_t(text[i]);
        uint8_t trail = part == TextPart::kDouble ? uint8_t(text[i + 1]) : 0;
        if (Font_Getpat(g_FNT64CHT, 64, lead, trail, g_font_buff) != 0) return 0;
        return lead < 0x81 ? 32 : 64;
    });
}

void show32_korea(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    walk(x, y, fg, bg, text, 32, [&](size_t i, TextPart part) { return fetch_korean(text, i, part); });
}

void Text_To_Strip(uint32_t* pixels, int width, int height, int pitch, int x, uint32_t fg, uint32_t bg,
                   const char* text, StripFont font) {
    if (!pixels || !text) return;
    // The strip has no surface, so cells are composed without a surface lock. Using width as the
    // fetch limit saves reading glyphs right of the strip; x may be negative for text scrolled out
    // on the left.
    const Target strip{nullptr, pixels, width, height, pitch, width};
    if (font == StripFont::kKorean) {
        walk_into(strip, x, 0, fg, bg, text, 32, [&](size_t i, TextPart part) { return fetch_korean(text, i, part); });
        return;
    }
    const bool traditional = traditional_language();
    walk_into(strip, x, 0, fg, bg, text, 32,
              [&](size_t i, TextPart part) { return fetch_strip_gbk(text, i, part, traditional); });
}

// Draws through the Latin font of size (0: 32 px, 1: 48 px); false without it.
bool Latin_Draw(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                NEXUS_SurfaceHandle surface) {
    if (size != 0 && size != 1) return false;
    FILE* f = Font_Open_File(size == 0 ? "fnt32latin.txt" : "fnt48latin.txt");
    if (!f) return false;
    const int cw = size == 0 ? 16 : 24, ch = size == 0 ? 32 : 48, cell = cw * ch;
    NEXUS_SurfaceMemory mem{};
    NEXUS_SurfaceCreateSettings cs{};
    if (surface) {
        NEXUS_Surface_GetMemory(surface, &mem);
        NEXUS_Surface_GetCreateSettings(surface, &cs);
    }
    uint32_t* pixels = static_cast<uint32_t*>(mem.buffer);
    // The surface's pitch is in bytes, compose counts 4-byte pixels.
    int pitch = int(mem.pitch / 4);
    int pen = x;
    for (size_t i = 0; text && text[i]; ++i) {
        uint8_t c = uint8_t(text[i]);
        // A space has no cell read for it; it just moves the pen by half a cell, 8 or 12 pixels.
        if (c == 0x20) {
            pen += size == 0 ? 8 : 12;
            continue;
        }
        Font_Lock();
        memset(g_font_buff, 0, size_t(cell));
        int w = 0;
        if (Font_Read_Cell(f, long(c) * cell, size_t(cell), g_font_buff) == cell) {
            // The last byte of the cell's first row stores the glyph's width. It is cleared before
            // drawing, or it would show up as a pixel.
            w = g_font_buff[cw - 1];
            g_font_buff[cw - 1] = 0;
            if (w > cw) {
                KX20_LOG(2, "0x%02x : width = %d > x_byte = %d", c, w, cw);
                w = cw;
            }
            // Only the left w columns are drawn, but rows stay cw bytes apart in the cell.
            compose_locked(surface, pixels, cs.width, cs.height, pitch, pen, y, g_font_buff, w, ch, cw, fg, bg);
        }
        Font_Unlock();
        // An unreadable cell leaves w at 0, so the character takes no room at all, unlike in the
        // fixed-width walk.
        pen += w;
    }
    fclose(f);
    if (surface) {
        NEXUS_Surface_Flush(surface);
        if (surface == g_surface_TV) Shwo_TVContentOnHDSurface();
    }
    return true;
}

void Show_Latin_Str(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                    NEXUS_SurfaceHandle surface) {
    if (text) Latin_Draw(x, y, fg, bg, text, size, surface);
}

void Show_Latin_Str_VGA(uint16_t x, uint16_t y, uint32_t colour, uint32_t edge, const char* text, int mode,
                        NEXUS_SurfaceHandle surface) {
    if (text && !Latin_Draw(x, y, colour, edge, text, mode, surface)) KX20_LOG(1, "font_fp == NULL, f_mode = %d", mode);
}

int Get_String_Length(int size, const char* text) {
    if (!text) return 0;
    // Only the low byte of size chooses between the 48-px and the 32-px widths.
    bool big = (size & 0xFF) != 0;
    char language = g_SetupData.Language;
    // Below '3' each byte counts as half a cell, which fits both kinds of character: a double-byte
    // one is 2 * 16 = 32 pixels at the small size. Languages above '3' report 0.
    if (language < '3') return int(strlen(text)) * (big ? 24 : 16);
    if (language != '3') return 0;
    int sum = 0;
    Font_Lock();  // the widths are reloaded with the fonts
    for (const char* p = text; *p; ++p) sum += (big ? g_Latin48_width : g_Latin32_width)[uint8_t(*p)];
    Font_Unlock();
    return sum;
}
