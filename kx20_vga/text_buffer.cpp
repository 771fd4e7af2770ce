// The third-generation interface's text step: a text rendered into the shared
// text surface at (0, 0), transparent around the glyphs, for the caller to blend.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

VGA_Surface* g_text_scratch;
VGA_Surface g_songname_surface;

namespace {

// Stride and width come out in pixels of 4 bytes, the width never beyond the stride. The rows must
// fit both the surface's height and its mapped memory, since the glyphs are written there
// directly.
bool usable(const VGA_Surface* s, int rows, int* stride, int* width) {
    if (!s || !s->surface || !s->mem.buffer) return false;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s->surface, &cs);
    *stride = int(s->mem.pitch / 4);
    *width = cs.width < *stride ? cs.width : *stride;
    return cs.height >= rows && s->mem.bufferSize >= size_t(s->mem.pitch) * size_t(rows);
}

void clear_rows(const VGA_Surface* s, int width, int rows) {
    for (int r = 0; r < rows; ++r)
        memset(static_cast<uint8_t*>(s->mem.buffer) + size_t(r) * s->mem.pitch, 0, size_t(width) * 4);
}

}  // namespace

// Returns the text's width at half the size per byte, trailing spaces left out: "ABC  " at 24
// gives 36. The width comes back even when no surface could take the drawing, so callers also test
// g_text_scratch. Each call replaces the previous text, which must be blended before the next one.
int str_to_buf(int size, const char* text, uint32_t colour, uint32_t edge, char charset) {
    int stride = 0, width = 0;
    VGA_Surface* out = g_text_scratch;
    NEXUS_SurfaceCreateSettings cs{};
    if (out && out->surface) NEXUS_Surface_GetCreateSettings(out->surface, &cs);
    const bool have = usable(out, cs.height, &stride, &width);
    // Cleared before the text is checked, so a null or refused text leaves a blank surface, not
    // the last one.
    if (have) clear_rows(out, width, cs.height);
    if (!text) return 0;
    const size_t full = strlen(text);
    if (full > 255) return 0;  // longer texts are refused
    char line[256];
    memcpy(line, text, full + 1);
    size_t n = full;
    while (n > 0 && line[n - 1] == ' ') line[--n] = 0;
    const int result = size * int(n) / 2;
    if (!have || (size != 24 && size != 32) || cs.height < size) return result;
    uint32_t* pixels = static_cast<uint32_t*>(out->mem.buffer);
    if (charset == '6' && size == 24) {
        // Rendered at 32 px into the song-name surface, then scaled by 3/4
        // straight into the text surface.
        int name_stride = 0, name_width = 0;
        if (!usable(&g_songname_surface, 32, &name_stride, &name_width) || n == 0) return result;
        clear_rows(&g_songname_surface, name_width, 32);
        show_str32v_korea_string(colour, edge, line, static_cast<uint32_t*>(g_songname_surface.mem.buffer), nullptr,
                                 name_width);
        // The processor wrote these pixels, so they must reach memory before the graphics engine
        // reads them for the scaling.
        NEXUS_Surface_Flush(g_songname_surface.surface);
        // 16 px a byte becomes 12: 10 bytes shrink from 160 x 32 to 120 x 24, matching the
        // returned width. A text too wide for the song-name surface is not drawn.
        if (int(n) * 16 <= name_width)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_songname_surface.surface, 0, 0, uint16_t(n * 16), 32, nullptr, 0,
                             0, 0, 0, &out->surface, 0, 0, uint16_t(n * 12), 24, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    } else if (charset == '6') {
        show_str32v_korea_string(colour, edge, text, pixels, nullptr, width);
    } else if (size == 32) {
        show_str32v_string(colour, edge, line, pixels, nullptr, width);
    } else {
        show_str24v_string(colour, edge, line, pixels, nullptr, width);
    }
    NEXUS_Surface_Flush(out->surface);
    return result;
}

int Foreign_str_to_buf(int x, uint32_t colour, uint32_t edge, const char* text, int mode, NEXUS_SurfaceHandle surface) {
    int width = Get_String_Length(mode, text);
    // The drawing happens for one language setting only, but the measured width is returned for
    // every setting.
    if (g_SetupData.Language == '3') Show_Latin_Str_VGA(uint16_t(x), 0, colour, edge, text, mode, surface);
    return width;
}

int VGA_3th_Show_letter(char character, NEXUS_Rect rect) {
    const char text[2] = {character, 0};
    int w = str_to_buf(32, text, 0xFFFFFFFF, 0xff0000ff, '1');
    if (w > 0 && g_text_scratch && rect.width > 0 && rect.height > 0) {
        // The 16 x 32 glyph is stretched to fill the rectangle. A space is trimmed to width 0 and
        // draws nothing, yet the rectangle's width is still returned.
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(w), 32, &g_surface_tbuf, rect.x,
                         rect.y, rect.width, rect.height, &g_surface_tbuf, rect.x, rect.y, rect.width, rect.height,
                         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(rect.x, rect.y, rect.width, rect.height);
    }
    return rect.width;
}
