// Thai (marks stacked on their base consonants from metrics stored in each
// cell's header row) and Vietnamese (precomposed letters, proportional) on the
// TV surface, in fixed colours: grey ink, blue edge.
#include <string.h>

#include "core/core_services.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "core/fonts_internal.h"

namespace {

constexpr int kTvWidth = 720;
constexpr int kTvHeight = 480;

// Rows of w pixels from cell rows (row_len bytes each) at (x, y), clipped to the TV.
void draw_fixed(int x, int y, const uint8_t* rows, int row_len, int w, int h) {
    uint32_t* tv = g_TV_surface_addr;
    if (!tv) return;
    for (int r = 0; r < h; ++r) {
        const int py = y + r;
        if (py < 0 || py >= kTvHeight) continue;
        for (int c = 0; c < w; ++c) {
            const int px = x + c;
            if (px < 0 || px >= kTvWidth) continue;
            const int v = rows[r * row_len + c];
            if (v == 0) continue;
            uint32_t& p = tv[py * kTvWidth + px];
            if (v < 128)
                p = 0xFF000000u | uint32_t(2 * v) * 0x010101u;
            else
                p = 0xFF000000u | (uint32_t(2 * (v - 127)) & 0xFF);
        }
    }
}

void finish(FILE* f) {
    fclose(f);
    if (g_surface_TV) NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
}

}  // namespace

int vin2ser(uint32_t code) { return fontlayout::VietnamSerial(code); }

void show_thai_str(uint16_t x, uint16_t y, int size, const char* text) {
    const fontlayout::ThaiGeometry g = fontlayout::ThaiSize(size);
    if (!g.width || !text) return;
    FILE* f = Font_Open_File("fnt48tha.txt");
    if (!f) return;
    const int cell = g.width * g.rows;
    int left_x = x, right_x = x, top_y = y, down_y = y;
    int prev_x = x, prev_y = y, prev_h = 0;
    bool first = true;
    for (size_t i = 0; text[i]; ++i) {
        int code = uint8_t(text[i]);
        if (code == 0x0E) {
            const int n = uint8_t(text[i + 1]);
            if (n != 0) ++i;
            if (n < 1 || n > 89 || (n >= 59 && n <= 62)) {
                right_x += g.space;
                first = false;
                continue;
            }
            code = n + 0xA0;
        }
        if (code == 0x20) {
            right_x += g.space;
            first = false;
            continue;
        }
        Font_Lock();
        if (Font_Read_Cell(f, long(code) * cell, size_t(cell), g_font_buff) != cell) {
            Font_Unlock();
            right_x += g.space;  // no cell: the pen still moves
            first = false;
            continue;
        }
        // Header row, clamped to the cell.
        const int w = g_font_buff[0] < g.width ? g_font_buff[0] : g.width;
        const int h = g_font_buff[1] < g.max_rows ? g_font_buff[1] : g.max_rows;
        const int k = g_font_buff[2], r = g_font_buff[3], d = g_font_buff[4];
        int gx, gy;
        if (first) {
            left_x = x;
            right_x = x + w;
            top_y = k == 1 ? y - d : y;
            down_y = top_y + h;
            gx = x;
            gy = top_y;
        } else if (k == 0 || k == 1 || k == 2) {
            gx = right_x;
            left_x = gx;
            right_x = gx + w;
            top_y = k == 1 ? y - d : y;
            down_y = top_y + h;
            gy = top_y;
        } else if (k == 3) {
            top_y -= d;
            gx = left_x;
            gy = top_y;
        } else if (k == 4) {
            gx = left_x;
            gy = down_y;
            down_y += h;
        } else if (k == 5) {
            gx = right_x - r;
            left_x = gx;
            right_x = gx + w;
            top_y -= d;
            gy = top_y;
        } else {
            gx = prev_x;
            gy = prev_y + prev_h;
        }
        if (code >= 0xA1) gy += g.lowering;
        draw_fixed(gx, gy, g_font_buff + g.width, g.width, w, h);
        Font_Unlock();
        prev_x = gx;
        prev_y = gy;
        prev_h = h;
        first = false;
        if (g_surface_TV) NEXUS_Surface_Flush(g_surface_TV);
    }
    finish(f);
}

void show_vietnam_str(uint16_t x, uint16_t y, int, const char* text) {
    if (!text) return;
    FILE* f = Font_Open_File("fnt48vie.txt");
    if (!f) return;
    int pen = x;
    for (size_t i = 0; text[i]; ++i) {
        uint32_t code = uint8_t(text[i]);
        const uint8_t next = uint8_t(text[i + 1]);
        if (code == 0x1E && next >= 0xA0) {
            code = 0x1E00u + next;
            ++i;
        } else if (code == 0x01 && next != 0) {
            code = 0x0100u + next;
            ++i;
        }
        const int s = vin2ser(code);
        if (s == 32) {
            pen += 12;
            continue;
        }
        Font_Lock();
        int w = 12;
        if (Font_Read_Cell(f, long(s) * 1152, 1152, g_font_buff) == 1152) {
            w = g_font_buff[23] > 24 ? 24 : g_font_buff[23];
            g_font_buff[23] = 0;
            draw_fixed(pen, y, g_font_buff, 24, w, 47);
        }
        Font_Unlock();
        pen += w;
    }
    finish(f);
}
