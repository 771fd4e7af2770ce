// Text on the TV on-screen surface: GBK (simplified or traditional by the
// language byte), Big5, Korean and proportional Latin text, and the entry for
// message texts of the German interface.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "core/fonts_internal.h"
#include "core/kx20.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

constexpr int kTvWidth = 720;
constexpr int kTvHeight = 480;

// Pixel composition of a cell (rows of row_len bytes, w columns drawn) at
// (x, y) of a surface of sw x sh pixels with rows of pitch pixels.
void compose(uint32_t* pixels, int sw, int sh, int pitch, int x, int y, const uint8_t* cell, int w, int h,
             int row_len, uint32_t fg, uint32_t bg) {
    if (!pixels) return;
    const int fr = fg >> 16 & 0xFF, fgr = fg >> 8 & 0xFF, fb = fg & 0xFF;
    const int br = bg >> 16 & 0xFF, bgg = bg >> 8 & 0xFF, bb = bg & 0xFF;
    for (int r = 0; r < h; ++r) {
        int py = y + r;
        if (py < 0 || py >= sh) continue;
        uint32_t* line = pixels + size_t(py) * size_t(pitch);
        const uint8_t* src = cell + size_t(r) * size_t(row_len);
        for (int c = 0; c < w; ++c) {
            int px = x + c;
            if (px < 0 || px >= sw) continue;
            int v = src[c];
            if (v == 0 || v == 128) continue;
            uint32_t& p = line[px];
            if (v < 128) {
                uint32_t red = uint32_t(fr * v + br * (127 - v)) >> 7;
                uint32_t green = uint32_t(fgr * v + bgg * (127 - v)) >> 7;
                uint32_t blue = uint32_t(fb * v + bb * (127 - v)) >> 7;
                p = 0xFF000000u | red << 16 | green << 8 | blue;
            } else {
                int level = v - 128;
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

void compose_tv(int x, int y, const uint8_t* cell, int w, int h, uint32_t fg, uint32_t bg) {
    compose_locked(g_surface_TV, g_TV_surface_addr, kTvWidth, kTvHeight, kTvWidth, x, y, cell, w, h, w, fg, bg);
}

void finish_tv() {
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
    if (part == TextPart::kHalf)
        return Font_Read_Cell(chs, fontlayout::GbkSingle(height, lead), size_t(half), g_font_buff) == half ? height / 2
                                                                                                            : 0;
    uint8_t trail = uint8_t(text[i + 1]);
    if (traditional) {
        uint16_t big5 = Font_Table_Lookup(g_GBKToBIG5Index, lead, trail);
        if (big5) {
            if (Font_Getpat(cht, height, uint8_t(big5 >> 8), uint8_t(big5), g_font_buff) != 0) return 0;
            return (big5 >> 8) < 0x81 ? height / 2 : height;
        }
    }
    uint16_t code = uint16_t(lead << 8 | trail);
    return Font_Read_Cell(chs, fontlayout::GbkDouble(height, code), size_t(full), g_font_buff) == full ? height : 0;
}

// The string walk of the TV renderers.
template <typename F>
void walk(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int height, F fetch) {
    if (!text) return;
    int pen = x;
    for (size_t i = 0; text[i];) {
        size_t bytes;
        TextPart part = Text_Part(text, i, &bytes);
        if (part != TextPart::kBlank) {
            Font_Lock();
            int w = fetch(i, part);
            if (w > 0) compose_tv(pen, y, g_font_buff, w, height, fg, bg);
            Font_Unlock();
        }
        pen += part == TextPart::kDouble ? height : height / 2;
        i += bytes;
    }
    finish_tv();
}

}  // namespace

uint32_t Get_Edge_Color(uint32_t existing, uint32_t, int level, int bg_red, int bg_green, int bg_blue) {
    uint32_t red = uint32_t(int(existing >> 16 & 0xFF) * (127 - level) + bg_red * level) >> 7;
    uint32_t green = uint32_t(int(existing >> 8 & 0xFF) * (127 - level) + bg_green * level) >> 7;
    uint32_t blue = uint32_t(int(existing & 0xFF) * (127 - level) + bg_blue * level) >> 7;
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
        if (traditional && part == TextPart::kDouble &&
            !Font_Table_Lookup(g_GBKToBIG5Index, uint8_t(text[i]), uint8_t(text[i + 1])))
            traditional = false;
        return fetch_gbk(g_FNT48CHS, g_FNT48CHT, 48, text, i, part, traditional);
    });
}

void show_str64(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    walk(x, y, fg, bg, text, 64, [&](size_t i, TextPart part) {
        uint8_t lead = uint8_t(text[i]);
        uint8_t trail = part == TextPart::kDouble ? uint8_t(text[i + 1]) : 0;
        if (Font_Getpat(g_FNT64CHT, 64, lead, trail, g_font_buff) != 0) return 0;
        return lead < 0x81 ? 32 : 64;
    });
}

void show32_korea(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text) {
    walk(x, y, fg, bg, text, 32, [&](size_t i, TextPart part) {
        uint8_t lead = uint8_t(text[i]);
        if (part == TextPart::kHalf)
            return Font_Read_Cell(g_FNT32KOR, fontlayout::KoreanSingle(lead), 512, g_font_buff) == 512 ? 16 : 0;
        uint16_t code = uint16_t(lead << 8 | uint8_t(text[i + 1]));
        return Font_Read_Cell(g_FNT32KOR, fontlayout::KoreanDouble(code), 1024, g_font_buff) == 1024 ? 32 : 0;
    });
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
    int pitch = int(mem.pitch / 4);
    int pen = x;
    for (size_t i = 0; text && text[i]; ++i) {
        uint8_t c = uint8_t(text[i]);
        if (c == 0x20) {
            pen += size == 0 ? 8 : 12;
            continue;
        }
        Font_Lock();
        memset(g_font_buff, 0, size_t(cell));
        int w = 0;
        if (Font_Read_Cell(f, long(c) * cell, size_t(cell), g_font_buff) == cell) {
            w = g_font_buff[cw - 1];
            g_font_buff[cw - 1] = 0;
            if (w > cw) {
                KX20_LOG(2, "0x%02x : width = %d > x_byte = %d", c, w, cw);
                w = cw;
            }
            compose_locked(surface, pixels, cs.width, cs.height, pitch, pen, y, g_font_buff, w, ch, cw, fg, bg);
        }
        Font_Unlock();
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
    bool big = (size & 0xFF) != 0;
    char language = g_SetupData.Language;
    if (language < '3') return int(strlen(text)) * (big ? 24 : 16);
    if (language != '3') return 0;
    int sum = 0;
    Font_Lock();  // the widths are reloaded with the fonts
    for (const char* p = text; *p; ++p) sum += (big ? g_Latin48_width : g_Latin32_width)[uint8_t(*p)];
    Font_Unlock();
    return sum;
}

namespace {

// Entries are switched by the language change on another thread, one pointer at a time.
const char* entry(const char* const* table, int i) { return __atomic_load_n(&table[i], __ATOMIC_RELAXED); }

int entry_of(const char* const* table, int count, const char* text, int offset = 0) {
    for (int i = 0; i < count; ++i) {
        const char* e = entry(table, i);
        if (e && e + offset == text) return i;
    }
    return -1;
}

const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

void Show_System_Message(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                         const char* file, int line, const char* function) {
    if (!text || g_SetupData.Language != '3') return;
    KX20_LOG(4, "message from %s:%d %s", file ? file : "?", line, function ? function : "?");
    const int menu = TVMenu;
    const bool picker = SetupPageFlag == 35;
    int i;
    if (menu == 1 && picker && (i = entry_of(SingerMenu, 8, text)) >= 0) {
        if (i < 4)
            x = 130;
        else
            x = uint16_t(x + 50);
    } else if (menu == 1 && !picker && (i = entry_of(SingerMenu, 8, text)) >= 0 && (x == 90 || x == 232)) {
        x = 140;
        y = uint16_t(70 + 29 * i);
    } else if (menu == 3 && !picker && (i = entry_of(LangMenu, 12, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 20);
    } else if (menu == 4 && (i = entry_of(SongTypeMenu, 9, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 60);
    } else if (menu == 5 && (i = entry_of(DanceMenu, 8, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 30);
    } else if (menu >= 31 && menu <= 33 && (i = entry_of(ChineseMenu, 9, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 50);
    } else if (menu >= 10 && menu <= 19 && !picker && entry_of(SingerMenu, 8, text, 2) >= 0) {
        x = 64;
        y = 35;
    }
    // Pages without a correction of their own place the common words.
    const bool other_page = menu != 1 && menu != 3 && menu != 4 && menu != 5 && !(menu >= 10 && menu <= 19) &&
                            !(menu >= 31 && menu <= 33);
    if (other_page && entry(msg, 7) && text == entry(msg, 7) && x == 60 && y == 250) {
        x = uint16_t(60 + (int(strlen(text)) * 24 - Get_String_Length(size, text)) / 2);
    } else if (other_page && entry(msg, 7) && text == entry(msg, 7) && x == 140 && y == 150) {
        x = uint16_t(130 + (148 - Get_String_Length(size, text)) / 2);
    } else if (other_page && entry(msg, 8) && text == entry(msg, 8) && x == 63 && y == 32) {
        // The information line: tone word, then the vocal word ending at x 620.
        const char* tone = entry(msg, 5);
        if (F9_Flag != 1 && OrderSongCount != 0) {
            char kind = g_Play_List[(g_cur_point % PLAY_LIST_SLOTS + PLAY_LIST_SLOTS) % PLAY_LIST_SLOTS].singer_kind;
            tone = kind == 'F' ? entry(msg, 4) : kind == 'M' ? entry(msg, 3) : entry(msg, 5);
        }
        char info[128];
        snprintf(info, sizeof info, "%s:%s", text, or_empty(tone));
        Show_Latin_Str(63, 32, fg, bg, info, size, g_surface_TV);
        const char* vocal = OrderSongCount == 0 || g_audio_flag == 1 ? entry(msg, 28) : g_audio_flag == 2 ? entry(msg, 29) : entry(msg, 30);
        if (vocal) Show_Latin_Str(uint16_t(620 - Get_String_Length(size, vocal)), 32, fg, bg, vocal, size, g_surface_TV);
        return;
    }
    Show_Latin_Str(x, y, fg, bg, text, size, g_surface_TV);
}
