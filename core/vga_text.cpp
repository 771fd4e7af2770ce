// Text rendered into the second display's pixel buffers. Unlike the TV, every
// pixel of a cell is written (transparent where the cell is empty), so the
// buffer can be blended over any picture afterwards.
#include <errno.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "core/fonts_internal.h"
#include "core/kx20.h"
#include "vga/vga.h"

// Renders text in 32- and 24-px cells into caller-supplied pixel buffers or the singer-name strip.
// Each public renderer checks its arguments, opens its font file for the length of the call,
// describes the destination in a Target and passes walk a function that loads one cell. walk then
// has put_cell write that cell under one of six blending rules, which differ in how ink, edges and
// empty pixels are treated. The font lock covers loading and writing together, since some
// renderers share static cell buffers. A cell that can't be loaded is written as a blank of the
// same width.
const uint32_t* g_singer_name_tile;

namespace {

uint8_t g_sfont_buff[1024];      // string renderers
uint8_t g_msg_font_buff[1024];   // message strip
uint8_t g_bak_sfont_buff[1024];  // song-list rows

// R1 draws opaque ink with edges over back; R2 has the same edges but ink whose alpha follows its
// strength. R3 keeps the ink of R1 and drops edges. R4 uses blue as the ink's backdrop and as the
// edge colour, over the row picture. R5 blends ink into the singer-name tile without edges, and R6
// blends ink into back and shows back everywhere else.
enum class Rule { R1, R2, R3, R4, R5, R6 };

// Where a cell goes and what it blends with.
struct Target {
    uint32_t* dest;
    int stride;         // pixels per destination row
    int width, height;  // writable area of the destination
    // Read at the same pixel position as the destination, so it must cover the whole writable
    // area; null reads as 0.
    const uint32_t* back = nullptr;  // background at the destination's geometry (R1, R2, R6)
    int back_stride = 0;
    const uint32_t* row_picture = nullptr;  // R4: rows of row_stride pixels, 32 rows
    int row_stride = 0;
};

// The result is always opaque. Full strength is 127, which turns a colour value of 255 into 255 *
// 127 >> 7 = 253.
uint32_t blend_ink(uint32_t fg, uint32_t bg, int v) {
    uint32_t r = uint32_t(int(fg >> 16 & 0xFF) * v + int(bg >> 16 & 0xFF) * (127 - v)) >> 7;
    uint32_t g = uint32_t(int(fg >> 8 & 0xFF) * v + int(bg >> 8 & 0xFF) * (127 - v)) >> 7;
    uint32_t b = uint32_t(int(fg & 0xFF) * v + int(bg & 0xFF) * (127 - v)) >> 7;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Writes a w x h cell (rows of w bytes; null: blank) with its top-left at (x, y).
template <Rule rule>
void put_cell_as(const Target& t, int x, int y, const uint8_t* cell, int w, int h, uint32_t fg, uint32_t bg) {
    for (int r = 0; r < h; ++r) {
        const int py = y + r;
        if (py < 0 || py >= t.height) continue;
        uint32_t* line = t.dest + size_t(py) * size_t(t.stride);
        for (int c = 0; c < w; ++c) {
            const int px = x + c;
            if (px < 0 || px >= t.width) continue;
            // A null cell yields 0 for every pixel, so a missing glyph goes through the same path
            // as an empty one and still overwrites its area.
            const int v = cell ? cell[r * w + c] : 0;
            uint32_t& d = line[px];
            auto back_at = [&]() -> uint32_t {
                // The tile is indexed by the position inside the cell, not in the destination, so
                // it starts again behind every character.
                if (rule == Rule::R5) return g_singer_name_tile ? g_singer_name_tile[r * w + c] : 0;
                if (rule == Rule::R4) return t.row_picture ? t.row_picture[py * t.row_stride + px] : 0;
                return t.back ? t.back[size_t(py) * size_t(t.back_stride) + size_t(px)] : 0;
            };
            if (v == 0 || v == 128) {
                // Except under R6, empty pixels become fully transparent, which also wipes
                // whatever the buffer held there before.
                d = rule == Rule::R6 ? back_at() : 0;
                continue;
            } else if (v < 128) {
                switch (rule) {
                    case Rule::R1:
                    case Rule::R3: d = blend_ink(fg, bg, v); break;
                    // The ink colour stays pure and only alpha carries the strength: v 64 gives
                    // alpha 128, v 127 gives 254.
                    case Rule::R2: d = uint32_t(2 * v) << 24 | (fg & 0xFFFFFF); break;
                    case Rule::R4: {
                        uint32_t red = uint32_t(int(fg >> 16 & 0xFF) * v) >> 7;
                        uint32_t green = uint32_t(int(fg >> 8 & 0xFF) * v) >> 7;
                        // This is the blend against pure blue written out: the backdrop adds
                        // nothing to red and green, and 255 * (127 - v) to blue.
                        uint32_t blue = uint32_t(int(fg & 0xFF) * v + 255 * (127 - v)) >> 7;
                        d = 0xFF000000u | red << 16 | green << 8 | blue;
                        break;
                    }
                    // Weak ink is raised to 95 of 127, so even the faintest ink pixel is mostly
                    // the text colour and stays readable on the tile.
                    case Rule::R5: d = Get_Edge_Color(back_at(), fg, v < 95 ? 95 : v); break;
                    case Rule::R6: d = Get_Edge_Color(back_at(), fg, v); break;
                }
            } else {
                const int level = v - 128;
                switch (rule) {
                    case Rule::R1:
                    // d still holds the buffer's earlier content here. A zero pixel gets a
                    // translucent edge with alpha 2 * level; any other value is replaced by the
                    // background blended with the edge colour, which is opaque.
                    case Rule::R2: d = d ? Get_Edge_Color(back_at(), bg, level) : uint32_t(2 * level) << 24 | (bg & 0xFFFFFF); break;
                    case Rule::R4: d = d ? Get_Edge_Color(back_at(), 0x0000FF, level) : uint32_t(2 * level) << 24 | 0x0000FF; break;
                    case Rule::R3:
                    case Rule::R5: d = 0; break;
                    case Rule::R6: d = back_at(); break;
                }
            }
        }
    }
}

void put_cell(const Target& t, int x, int y, const uint8_t* cell, int w, int h, Rule rule, uint32_t fg,
              uint32_t bg) {
    // The rule becomes a template argument here, so it is chosen once per cell and is a constant
    // inside the pixel loops.
    switch (rule) {
        case Rule::R1: put_cell_as<Rule::R1>(t, x, y, cell, w, h, fg, bg); break;
        case Rule::R2: put_cell_as<Rule::R2>(t, x, y, cell, w, h, fg, bg); break;
        case Rule::R3: put_cell_as<Rule::R3>(t, x, y, cell, w, h, fg, bg); break;
        case Rule::R4: put_cell_as<Rule::R4>(t, x, y, cell, w, h, fg, bg); break;
        case Rule::R5: put_cell_as<Rule::R5>(t, x, y, cell, w, h, fg, bg); break;
        case Rule::R6: put_cell_as<Rule::R6>(t, x, y, cell, w, h, fg, bg); break;
    }
}

// One GBK character's cell of a 32- or 24-px simplified file, or its
// traditional cell by the language and the renderer's table copy. Returns the
// cell width; *ok false leaves a blank cell.
int gbk_cell(FILE* chs, FILE* cht, const uint8_t* table, int height, const char* text, size_t i, TextPart part,
             bool traditional, uint8_t* buffer, bool* ok) {
    const long half = fontlayout::Half(height), full = fontlayout::Full(height);
    const uint8_t lead = uint8_t(text[i]);
    // Clearing the whole buffer keeps a short read from leaving parts of the previous character in
    // it.
    memset(buffer, 0, size_t(full));
    *ok = false;
    // Blanks report no cell but a real width, so walk clears their area instead of leaving old
    // pixels.
    if (part == TextPart::kBlank) return height / 2;
    if (part == TextPart::kHalf) {
        *ok = Font_Read_Cell(chs, fontlayout::GbkSingle(height, lead), size_t(half), buffer) == half;
        return height / 2;
    }
    const uint8_t trail = uint8_t(text[i + 1]);
    if (traditional) {
        // Without the table nothing can be converted, so the character stays a full-width blank
        // rather than turning up in simplified form.
        if (!table) return height;  // the renderer's own copy is missing
        // A zero lookup falls through to the simplified file.
        if (uint16_t big5 = Font_Table_Lookup(table, lead, trail)) {
            *ok = Font_Getpat(cht, height, uint8_t(big5 >> 8), uint8_t(big5), buffer) == 0;
            return (big5 >> 8) < 0x81 ? height / 2 : height;
        }
    }
    *ok = Font_Read_Cell(chs, fontlayout::GbkDouble(height, uint16_t(lead << 8 | trail)), size_t(full), buffer) ==
          full;
    return height;
}

int korean_cell(FILE* kor, const char* text, size_t i, TextPart part, uint8_t* buffer, bool* ok) {
    // 1024 bytes is a full 32 x 32 cell; a half-width one uses the first 512, as 32 rows of 16.
    memset(buffer, 0, 1024);
    *ok = false;
    if (part == TextPart::kBlank) return 16;
    const uint8_t lead = uint8_t(text[i]);
    if (part == TextPart::kHalf) {
        *ok = Font_Read_Cell(kor, fontlayout::KoreanSingle(lead), 512, buffer) == 512;
        return 16;
    }
    *ok = Font_Read_Cell(kor, fontlayout::KoreanDouble(uint16_t(lead << 8 | uint8_t(text[i + 1]))), 1024, buffer) ==
          1024;
    return 32;
}

FILE* open_reported(const char* name) {
    FILE* f = Font_Open_File(name);
    // The reason goes to stderr, and the caller gets null and has to return without drawing.
    if (!f) fprintf(stderr, "%s:%d: %s: %s\n", __FILE__, __LINE__, name, strerror(errno));
    return f;
}

bool traditional_language() { return g_SetupData.Language == '1' || g_SetupData.Language == '2'; }

// The walk shared by the renderers: cell(i, part, &ok) fills the buffer and
// gives the cell width; the pen moves by the walk's advance.
template <typename CellFn>
void walk(const Target& t, int x, int y, const char* text, int height, Rule rule, uint32_t fg, uint32_t bg,
          const uint8_t* buffer, CellFn cell) {
    int pen = x;
    for (size_t i = 0; text[i];) {
        size_t bytes;
        TextPart part = Text_Part(text, i, &bytes);
        // The lock must span both calls: another renderer could otherwise refill a shared buffer
        // between loading the cell and writing it.
        Font_Lock();
        bool ok = false;
        int w = cell(i, part, &ok);
        put_cell(t, pen, y, ok ? buffer : nullptr, w, height, rule, fg, bg);
        Font_Unlock();
        // The advance depends on the kind of character, at height 24 12 or 24 pixels. There is no
        // stop at the right border; put_cell clips what lies beyond it.
        pen += part == TextPart::kDouble ? height : height / 2;
        i += bytes;
    }
}

// One song-list row of the classic interface over its row picture.
Target row_target(int row, uint32_t* dest) {
    Target t{dest, 512, 512, 32};
    // Pages hold nine rows, so page 3 starts at entry 3 * 9 = 27 and row 4 uses entry 31. A row
    // outside 0 to 8 still gets its text, only without a picture.
    if (row >= 0 && row < 9) {
        const NEXUS_SurfaceMemory& m = g_song_list[27 + row].mem;  // row page 3: the screen under the row
        // The picture is accepted only if it covers 512 pixels by 32 rows, because put_cell_as
        // reads it without further checks.
        if (m.buffer && m.pitch >= 512 * 4 && m.bufferSize >= size_t(m.pitch) * 32) {
            t.row_picture = static_cast<const uint32_t*>(m.buffer);
            t.row_stride = int(m.pitch / 4);
        }
    }
    return t;
}

bool refused(const char* text, int stride, int per_byte) {
    // The text must fit the row as a whole, or nothing is drawn. At 16 pixels a byte, 20 bytes
    // need a stride of at least 320; double-byte characters fit the same sum with 2 * 16 = 32.
    return !text || !*text || stride < per_byte * int(strlen(text));
}

}  // namespace

// Unlike the six-argument overload used for the TV, this one ignores the existing alpha and
// returns an opaque pixel. R5 and R6 also use it for ink, passing the text colour as edge: over
// black, red 255 at level 95 gives 189.
uint32_t Get_Edge_Color(uint32_t existing, uint32_t edge, int level) {
    uint32_t r = uint32_t(int(existing >> 16 & 0xFF) * (127 - level) + int(edge >> 16 & 0xFF) * level) >> 7;
    uint32_t g = uint32_t(int(existing >> 8 & 0xFF) * (127 - level) + int(edge >> 8 & 0xFF) * level) >> 7;
    uint32_t b = uint32_t(int(existing & 0xFF) * (127 - level) + int(edge & 0xFF) * level) >> 7;
    return 0xFF000000u | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

void show_str32v_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back, int stride) {
    if (!dest || refused(text, stride, 16)) return;
    FILE* chs = open_reported("fnt32chs.txt");
    if (!chs) return;
    const bool traditional = traditional_language();
    // dest must hold stride * 32 pixels, and back, if given, must have the same layout.
    Target t{dest, stride, stride, 32, back, stride};
    walk(t, 0, 0, text, 32, Rule::R1, fg, bg, g_sfont_buff, [&](size_t i, TextPart part, bool* ok) {
        return gbk_cell(chs, g_T_FNT32CHT, g_vga_GBKToBIG5Index, 32, text, i, part, traditional, g_sfont_buff, ok);
    });
    fclose(chs);
}

void show_str32v_korea_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back,
                              int stride) {
    if (!dest || refused(text, stride, 16)) return;
    FILE* kor = open_reported("fnt32kor.txt");
    if (!kor) return;
    // The cell buffer is local, so only the walk's lock around the font access is shared with
    // other renderers.
    uint8_t buffer[1024];
    Target t{dest, stride, stride, 32, back, stride};
    walk(t, 0, 0, text, 32, Rule::R1, fg, bg, buffer,
         [&](size_t i, TextPart part, bool* ok) { return korean_cell(kor, text, i, part, buffer, ok); });
    fclose(kor);
}

void show_str24v_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back, int stride) {
    if (!dest || refused(text, stride, 12)) return;
    FILE* chs = open_reported("fnt24chs.txt");
    if (!chs) return;
    // Once a character has no traditional form, the rest of the text stays simplified.
    bool traditional = traditional_language();
    // One full cell, 24 * 24 bytes.
    uint8_t buffer[576];
    Target t{dest, stride, stride, 24, back, stride};
    walk(t, 0, 0, text, 24, Rule::R2, fg, bg, buffer, [&](size_t i, TextPart part, bool* ok) {
        // A missing table must not count as a character without a traditional form, so the flag
        // stays set and gbk_cell returns blanks.
        if (traditional && part == TextPart::kDouble && g_vga_GBKToBIG5Index &&
            !Font_Table_Lookup(g_vga_GBKToBIG5Index, uint8_t(text[i]), uint8_t(text[i + 1])))
            traditional = false;
        return gbk_cell(chs, g_T_FNT24CHT, g_vga_GBKToBIG5Index, 24, text, i, part, traditional, buffer, ok);
    });
    fclose(chs);
}

void show_str32v_msg(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, int stride) {
    if (!dest || refused(text, stride, 16)) return;
    FILE* chs = open_reported("fnt32chs.txt");
    if (!chs) return;
    const bool traditional = traditional_language();
    // No background is set, because R3 never reads one.
    Target t{dest, stride, stride, 32};
    walk(t, 0, 0, text, 32, Rule::R3, fg, bg, g_msg_font_buff, [&](size_t i, TextPart part, bool* ok) {
        return gbk_cell(chs, g_T_FNT32CHT, g_msg_GBKToBIG5Index, 32, text, i, part, traditional, g_msg_font_buff,
                        ok);
    });
    fclose(chs);
}

void show_str32v_back(int row, uint32_t colour, const char* text, uint32_t* dest) {
    // The length isn't checked against the row: text beyond 512 pixels, which is 32 bytes, is cut
    // at the right border.
    if (!dest || !text || !*text) return;
    FILE* chs = open_reported("fnt32chs.txt");
    if (!chs) return;
    const bool traditional = traditional_language();
    walk(row_target(row, dest), 0, 0, text, 32, Rule::R4, colour, 0x0000FF, g_bak_sfont_buff, [&](size_t i, TextPart part, bool* ok) {
        return gbk_cell(chs, g_T_FNT32CHT, g_bak_GBKToBIG5Index, 32, text, i, part, traditional, g_bak_sfont_buff,
                        ok);
    });
    fclose(chs);
}

void show_str32v_korea_back(int row, uint32_t colour, const char* text, uint32_t* dest) {
    if (!dest || !text || !*text) return;
    FILE* kor = open_reported("fnt32kor.txt");
    if (!kor) return;
    uint8_t buffer[1024];
    walk(row_target(row, dest), 0, 0, text, 32, Rule::R4, colour, 0x0000FF, buffer,
         [&](size_t i, TextPart part, bool* ok) { return korean_cell(kor, text, i, part, buffer, ok); });
    fclose(kor);
}

void show_str24v_back(uint32_t colour, char* text) {
    uint32_t* strip = static_cast<uint32_t*>(g_singer_name.mem.buffer);
    if (!strip || g_singer_name.mem.bufferSize < size_t(g_singer_name.mem.pitch) * 24) return;
    const int stride = int(g_singer_name.mem.pitch / 4);
    const int width = stride < 132 ? stride : 132;
    // The strip is cleared before the text is looked at, so null or all-blank text leaves it
    // empty.
    for (int r = 0; r < 24; ++r) memset(strip + size_t(r) * size_t(stride), 0, size_t(width) * 4);
    if (!text) return;
    size_t n = strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    if (n == 0) return;
    FILE* chs = open_reported("fnt24chs.txt");
    if (!chs) return;
    uint8_t buffer[576];
    // Centred on 12 pixels a byte; a text over 11 bytes starts left of the strip and is cut there.
    Target t{strip, stride, width, 24};
    // The strip is 132 pixels wide and 66 is its middle. Four bytes take 48 pixels and start at 66
    // - 24 = 42, leaving 42 on the right as well.
    walk(t, 66 - 6 * int(n), 0, text, 24, Rule::R5, colour, 0, buffer, [&](size_t i, TextPart part, bool* ok) {
        // The null file and table are never touched, since traditional is false: names are drawn
        // from the simplified font in every language.
        return gbk_cell(chs, nullptr, nullptr, 24, text, i, part, false, buffer, ok);
    });
    fclose(chs);
}

void show_str24v_page(int x, int y, int, uint32_t colour, const char* text, uint32_t* dest) {
    if (!dest) return;
    // dest must hold 132 * 24 pixels. It is cleared first, so missing text or a missing font
    // leaves it transparent, and so does any area that no cell covers.
    memset(dest, 0, 132 * 24 * sizeof(uint32_t));
    if (!text || !*text) return;
    FILE* chs = open_reported("fnt24chs.txt");
    if (!chs) return;
    uint8_t buffer[576];
    Target t{dest, 132, 132, 24};
    // The background is used only when it covers the whole 132 x 24 area; otherwise R6 blends over
    // 0.
    if (g_show_page[1].mem.buffer && g_show_page[1].mem.pitch >= 132 * 4 &&
        g_show_page[1].mem.bufferSize >= size_t(g_show_page[1].mem.pitch) * 24) {
        t.back = static_cast<const uint32_t*>(g_show_page[1].mem.buffer);
        t.back_stride = int(g_show_page[1].mem.pitch / 4);
    }
    walk(t, x, y, text, 24, Rule::R6, colour, 0, buffer, [&](size_t i, TextPart part, bool* ok) {
        return gbk_cell(chs, nullptr, nullptr, 24, text, i, part, false, buffer, ok);
    });
    fclose(chs);
}
