// The handwriting pad: pen points into the trace with their ink, the check
// that the character is complete, the recognition and the five candidates of
// the classic pad. The search panels of the third-generation interface use the
// same capture and recognition with their own writing box.
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "handwriting/hw_engine.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "vga/classic.h"
#include "vga/vga.h"

volatile int g_DataIndex;
int16_t g_HandDataStart[2048];
uint8_t g_stroke_flag;
int hand_x1 = 879, hand_y1 = 358, hand_x2 = 1264, hand_y2 = 585;
uint16_t g_wResult[21];
int32_t alDistance[11];
int64_t g_handwrite_timeout;
int g_save_back;
int oldx, oldy;
int g_handwrite_words_page_flag;

namespace {

constexpr int kTraceLimit = 2040;   // values pen input may fill; the closing pairs follow
constexpr int64_t kPauseMs = 1000;  // the pen must rest longer than this
constexpr int kMargin = 4;          // points on the pad's edge band are not taken
constexpr int kBlock = 4;           // ink block size
constexpr int kCandidates = 5;
constexpr int kAreaX = 930, kAreaY = 290, kAreaX1 = 1210, kAreaY1 = 343;  // the candidate strip

bool inside_pad(int x, int y) {
    return hand_x1 + kMargin < x && x < hand_x2 - kMargin && hand_y1 + kMargin < y && y < hand_y2 - kMargin;
}

void store(int16_t a, int16_t b) {
    if (g_DataIndex >= kTraceLimit) return;
    const int i = g_DataIndex;
    g_HandDataStart[i] = a;
    g_HandDataStart[i + 1] = b;
    g_DataIndex = i + 2;
}

// A block of white ink at (x, y), cut to the pad so a stroke never marks the
// screen around it.
void ink_block(int x, int y) {
    if (!g_tbuf) return;
    const int x0 = std::max({x, hand_x1, 0}), x1 = std::min({x + kBlock, hand_x2, 1280});
    const int y0 = std::max({y, hand_y1, 0}), y1 = std::min({y + kBlock, hand_y2, 720});
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx) g_tbuf[size_t(yy) * 1280 + size_t(xx)] = 0xFFFFFFFFu;
}

void ink_segment(int x, int y) {
    ink_block(oldx, oldy);
    const int d = std::max(abs(x - oldx), abs(y - oldy));
    if (d == 0) return;
    const float sx = float(x - oldx) / float(d), sy = float(y - oldy) / float(d);
    float fx = float(oldx), fy = float(oldy);
    for (int i = 0; i < d; ++i) {
        fx += sx;
        fy += sy;
        ink_block(int(fx), int(fy));
    }
}

void save_backgrounds() {
    const int w = hand_x2 - hand_x1, h = hand_y2 - hand_y1;
    if (g_handwrite_buf.surface && w > 0 && h > 0) {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetCreateSettings(g_handwrite_buf.surface, &cs);
        Classic_Copy(&g_surface_tbuf, hand_x1, hand_y1, std::min(w, int(cs.width)), std::min(h, int(cs.height)),
                     &g_handwrite_buf.surface, 0, 0);
    }
    if (g_handwrite_words_area.surface)
        Classic_Copy(&g_surface_tbuf, kAreaX, kAreaY, kAreaX1 - kAreaX, kAreaY1 - kAreaY,
                     &g_handwrite_words_area.surface, 0, 0);
    g_save_back = 1;
}

}  // namespace

bool Handwrite_Candidate_Shown(int i) {
    // The codes after the recogniser's closing 0 are left from earlier recognitions.
    if (i < 0 || i >= g_handwrite_words_count || i >= 10) return false;
    for (int k = 0; k <= i; ++k)
        if (g_wResult[k] == 0) return false;
    return true;
}

void Handwrite_Pen(int status) {
    if (g_slide_flag == 1) return;
    if (!g_save_back) save_backgrounds();
    const int x = g_cur_mousex, y = g_cur_mousey;
    if (status & 1) {
        if (!inside_pad(x, y)) {
            if (g_stroke_flag == 1) g_stroke_flag = 2;
        } else {
            if (g_stroke_flag == 2) {
                if (g_DataIndex < kTraceLimit) {
                    store(-1, 0);
                    g_stroke_flag = 0;
                }
                oldx = x;
                oldy = y;
            } else if (!inside_pad(oldx, oldy)) {
                oldx = x;
                oldy = y;
            }
            store(int16_t(x), int16_t(y));
            ink_segment(x, y);
            g_stroke_flag = 1;
            if (g_surface_tbuf) NEXUS_Surface_Flush(g_surface_tbuf);
            update_disp(hand_x1, hand_y1, hand_x2 - hand_x1, hand_y2 - hand_y1);
            g_handwrite_timeout = int64_t(Host_MonotonicMs());
        }
    }
    oldx = std::min(hand_x2, x > hand_x1 ? x : hand_x1 + 1);
    oldy = std::min(hand_y2, y > hand_y1 ? y : hand_y1 + 1);
}

void KX20_VGA_Proc_Handwrite_Mouse() { Handwrite_Pen(mdata[0]); }

bool Handwrite_Trace_Due() {
    if (g_DataIndex <= 0) return false;
    if (g_DataIndex >= kTraceLimit) return true;
    // The clock's milliseconds wrap at 32 bits: the difference of their low
    // words is the time since the last point; a time ahead of the clock
    // (negative) waits for the next point or the full trace.
    const uint32_t now = Host_MonotonicMs();
    const int64_t elapsed = int32_t(now - uint32_t(g_handwrite_timeout));
    return elapsed > kPauseMs;
}

void Handwrite_Erase_Ink() {
    if (!g_save_back || !g_handwrite_buf.surface || !g_surface_tbuf) return;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(g_handwrite_buf.surface, &cs);
    const int w = std::min(hand_x2 - hand_x1, int(cs.width)), h = std::min(hand_y2 - hand_y1, int(cs.height));
    if (w <= 0 || h <= 0) return;
    Classic_Copy(&g_handwrite_buf.surface, 0, 0, w, h, &g_surface_tbuf, hand_x1, hand_y1);
    update_disp(hand_x1, hand_y1, w, h);
}

void Handwrite_Recognise() {
    const int end = std::clamp(int(g_DataIndex), 0, kTraceLimit);
    g_HandDataStart[end] = -1;
    g_HandDataStart[end + 1] = 0;
    g_HandDataStart[end + 2] = -1;
    g_HandDataStart[end + 3] = -1;
    oldx = oldy = 0;
    g_stroke_flag = 0;
    g_DataIndex = 0;
    int found = 0;
    if (HSStartCharRecogEngine(g_hand_lib_buffer, 1) == 1) {
        found = HSCharRecognize(g_HandDataStart, g_wResult, alDistance, 0x11E7);
        HSEndCharRecogEngine();
    }
    g_handwrite_words_count = found;
}

int Handwrite_Candidate_Bytes(uint16_t code, char out[2]) {
    const uint8_t lead = uint8_t(code & 0xFF), trail = uint8_t(code >> 8);
    if (lead == 0xA3 && ((trail >= 0xB0 && trail <= 0xB9) || (trail >= 0xC1 && trail <= 0xDA) ||
                         (trail >= 0xE1 && trail <= 0xFA))) {
        out[0] = char(trail & 0x7F);
        return 1;
    }
    const uint16_t big5 = GBKToBIG5(lead, trail);
    const uint16_t back = BIG5ToGBK(uint8_t(big5 >> 8), uint8_t(big5 & 0xFF));
    if (back == 0) {
        if (lead == 0) return 0;
        out[0] = char(lead);
        if (trail == 0) return 1;
        out[1] = char(trail);
        return 2;
    }
    if (back < 0x100) return 0;  // a single byte is no character of the input
    out[0] = char(back >> 8);
    out[1] = char(back & 0xFF);
    return 2;
}

int Handwrite_Last_Char_Bytes(const char* s, int len) {
    int i = 0, last = 0;
    while (i < len) {
        last = (uint8_t(s[i]) & 0x80) && i + 1 < len ? 2 : 1;
        i += last;
    }
    return last;
}

void Classic_Show_Candidates(int first) {
    if (!g_handwrite_words_area.surface || !g_handwrite_words_area.mem.buffer) return;
    VGA_Surface cell{};
    VGA_Create_Surface(&cell, 32, 32, 0);
    if (!cell.surface) return;
    const auto* area = static_cast<const uint8_t*>(g_handwrite_words_area.mem.buffer);
    const size_t area_pitch = g_handwrite_words_area.mem.pitch;
    std::vector<uint32_t> back(32 * 32), pixels(32 * 32);
    for (int k = 0; k < kCandidates; ++k) {
        const int16_t* b = VGA_Handwrite_Words[k];
        const int cx = b[0] + (b[2] - b[0] - 32) / 2, cy = b[1] + (b[3] - b[1] - 32) / 2;
        for (int row = 0; row < 32; ++row)
            memcpy(&back[size_t(row) * 32], area + size_t(cy - kAreaY + row) * area_pitch + size_t(cx - kAreaX) * 4,
                   32 * 4);
        pixels = back;
        const int i = first + k;
        if (Handwrite_Candidate_Shown(i)) {
            const char text[3] = {char(g_wResult[i] & 0xFF), char(g_wResult[i] >> 8), 0};
            show_str32v_string(0xFFFFFF00, 0xFF0000FF, text, pixels.data(), back.data(), 32);
        }
        for (int row = 0; row < 32; ++row)
            memcpy(static_cast<uint8_t*>(cell.mem.buffer) + size_t(row) * cell.mem.pitch, &pixels[size_t(row) * 32],
                   32 * 4);
        NEXUS_Surface_Flush(cell.surface);
        Classic_Blend(&cell.surface, 0, 0, 32, 32, &g_surface_tbuf, cx, cy, &g_surface_tbuf, cx, cy);
    }
    VGA_Destroy_Surface(&cell);
    update_disp(kAreaX, kAreaY, kAreaX1 - kAreaX, kAreaY1 - kAreaY);
}

void KX20_Check_HandWrite_Time() {
    if (!Handwrite_Trace_Due()) return;
    Handwrite_Erase_Ink();
    Handwrite_Recognise();
    g_handwrite_words_page_flag = 0;
    Classic_Show_Candidates(0);
    KX20_VGA_Song_List_Page_Operation_Switch_Or_Search(0, g_current_search_type);
}
