// Small helpers shared by the touch screens: the drag drawing of a classic list
// page, the finger slide of the third-generation song list, the twinkling stars
// of the classic screens, the pinyin letter bar, the singer count of a page and
// the new-song marks of the cloud list.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/kx20_vga.h"
#include "network/network.h"
#include "vga/vga.h"

std::atomic<int> g_save_mousex{-1}, g_save_mousey{-1};

namespace {

void blit_blend_const(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, int ox, int oy) {
    if (w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), &g_surface_tbuf,
                     int16_t(ox), int16_t(oy), uint16_t(w), uint16_t(h), &g_surface_tbuf, int16_t(ox), int16_t(oy),
                     uint16_t(w), uint16_t(h), KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
}

// The third-generation song list area.
constexpr int kListX = 0, kListY = 116, kListW = 1280, kListH = 450;

// Stars: a small seedable generator, so a seed gives the same stars.
uint32_t g_star_seed = 1;
int star_random(int n) {
    g_star_seed = g_star_seed * 1103515245u + 12345u;
    return int((g_star_seed >> 16) % uint32_t(n));
}

constexpr int kStarTypes = 8, kFramesPerType = 4, kFrameSide = 200;
constexpr long kFrameBytes = long(kFrameSide) * kFrameSide * 4;

struct Star {
    bool active = false;
    int delay = 0;
    int size = 0, x = 0, y = 0, type = -1, frame = 0;
};
Star g_stars[2];
uint32_t g_last_star_ms;
bool g_star_started;
VGA_Surface g_star_frame;

bool frame_surface() {
    if (!g_star_frame.surface) VGA_Create_Surface(&g_star_frame, kFrameSide, kFrameSide, 0);
    return g_star_frame.surface != nullptr;
}

void new_star(int slot, Star& s) {
    s.active = true;
    s.size = 50 + star_random(151);
    s.x = star_random(512);
    s.y = star_random(512);
    if (slot == 0) {
        s.x = std::min(s.x, 260 - s.size);
        s.y = std::min(s.y, 500 - s.size);
    } else {
        s.x = std::min(s.x + 1000, 1247 - s.size);
        s.y = std::min(s.y + 130, 500 - s.size);
    }
    s.type = (s.type + 1) % kStarTypes;
    s.frame = 0;
}

void restore_area(int x, int y, int w, int h) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// One frame of a star; false when the picture file is missing.
bool draw_star(FILE* f, Star& s) {
    const long frame = long(s.type) * kFramesPerType + s.frame;
    bool whole = fseek(f, frame * kFrameBytes, SEEK_SET) == 0;
    for (int row = 0; row < kFrameSide && whole; ++row)
        whole = fread(static_cast<uint8_t*>(g_star_frame.mem.buffer) + size_t(row) * g_star_frame.mem.pitch, 4,
                      kFrameSide, f) == size_t(kFrameSide);
    if (!whole) memset(g_star_frame.mem.buffer, 0xFF, g_star_frame.mem.bufferSize);
    NEXUS_Surface_Flush(g_star_frame.surface);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_star_frame.surface, 0, 0, kFrameSide, kFrameSide, &g_tmp_tbuf[0].surface,
                     int16_t(s.x), int16_t(s.y), uint16_t(s.size), uint16_t(s.size), &g_surface_tbuf, int16_t(s.x),
                     int16_t(s.y), uint16_t(s.size), uint16_t(s.size), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_mouse_disp(s.x, s.y, s.size, s.size);
    return true;
}

VGA_Surface g_pinyin_bar;
bool g_pinyin_bar_tried;

}  // namespace

void Singer_Song_slide(int kind, int dx, int dy, int left_margin, int right_margin) {
    Song_Select_Move_Proc(1);  // the rows in flight would be left on the moving page
    int x = 70, y = 110, w = 744, h = 408;
    if (kind == 1) x = 40, y = 107, w = 760, h = 438;
    if (kind == 0 && VGA_SingerListCount == 0) return;
    if (kind == 1 && VGA_SongListCount == 0) return;
    if (abs(dx) > w || abs(dy) > h) return;
    if (!g_slide_Page_Current || !g_slide_Page_Current->surface) return;
    restore_area(x, y, w, h);
    // The current page moved by the offset, clipped to the area.
    blit_blend_const(&g_slide_Page_Current->surface, std::max(0, -dx), std::max(0, -dy), w - abs(dx), h - abs(dy),
                     x + std::max(0, dx), y + std::max(0, dy));
    // The page that comes in fills the uncovered side, widened by that side's margin.
    VGA_Surface* in = (dx > 0 || dy > 0) ? g_slide_Page_UP : g_slide_Page_DN;
    if (in && in->surface) {
        if (dx > 0) {
            const int m = std::min(left_margin, x), vis = std::min(dx + m, w);
            blit_blend_const(&in->surface, w - vis, 0, vis, h, x - m, y);
        } else if (dx < 0) {
            const int m = std::min(right_margin, 1280 - x - w), vis = std::min(-dx + m, w);
            blit_blend_const(&in->surface, 0, 0, vis, h, x + w + dx, y);
        } else if (dy > 0) {
            blit_blend_const(&in->surface, 0, h - dy, w, dy, x, y);
        } else if (dy < 0) {
            blit_blend_const(&in->surface, 0, 0, w, -dy, x, y + h + dy);
        }
    }
    const int from = x - (dx > 0 ? std::min(left_margin, x) : 0);
    const int to = x + w + (dx < 0 ? std::min(right_margin, 1280 - x - w) : 0);
    update_disp(from, y, to - from, h);
}

void Song_slide_proc() {
    const int status = g_msflag & 0x0F;
    if (status == 8) {
        g_save_mousex = -1;
        g_save_mousey = -1;
        return;
    }
    if (status != 9) return;
    const int mx = g_cur_mousex, my = g_cur_mousey;
    if (g_save_mousex == -1) {
        if (mx > kListX && mx < kListX + kListW && my > kListY && my < kListY + kListH) {
            g_save_mousex = mx;
            g_save_mousey = my;
        }
        return;
    }
    if (frame_count != -3 || render_3d_on == 1 || VGA_SongTPage < 2) return;
    const int dx = mx - g_save_mousex, dy = my - g_save_mousey;
    if (abs(dx) <= 10 && abs(dy) <= 10) return;
    int direction;
    if (abs(dx) >= abs(dy)) direction = dx > 0 ? 0 : 1;
    else direction = dy > 0 ? 2 : 3;
    Set_Direction_Mode(direction);
    render_3d_on = 1;
}

void XingXing_Seed(uint32_t seed) {
    g_star_seed = seed;
    for (Star& s : g_stars) s = Star{};
    g_star_started = false;
}

void XingXing_disp() {
    const uint32_t now = Host_MonotonicMs();
    if (g_star_started && now - g_last_star_ms < 100) return;
    if (g_vga_picture_index == 3 || g_pip_status == 2) return;
    g_star_started = true;
    g_last_star_ms = now;
    if (!frame_surface()) return;
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/xingxing.pcx", VGA_Skin_Number());
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return;
    }
    for (int slot = 0; slot < 2; ++slot) {
        Star& s = g_stars[slot];
        if (!s.active) {
            if (s.delay > 0) {
                --s.delay;
                continue;
            }
            new_star(slot, s);
        }
        if (s.frame < kFramesPerType) {
            draw_star(f, s);
            ++s.frame;
            continue;
        }
        restore_area(s.x, s.y, s.size, s.size);
        update_mouse_disp(s.x, s.y, s.size, s.size);
        s.active = false;
        s.delay = star_random(16);
    }
    fclose(f);
}

VGA_Surface* get_pinyin_bar_surface() {
    if (!g_pinyin_bar_tried) {
        g_pinyin_bar_tried = true;
        g_pinyin_bar.surface = bmp_to_surface("/mnt/vod_tarn/kx20/img3/search_letter.bmp");
        if (g_pinyin_bar.surface) NEXUS_Surface_GetMemory(g_pinyin_bar.surface, &g_pinyin_bar.mem);
    }
    return g_pinyin_bar.surface ? &g_pinyin_bar : nullptr;
}

void get_pinyin_bar_rect(NEXUS_Rect* out) {
    if (!out) return;
    NEXUS_Rect r = g_singer_search_button_rect;
    r.x = int16_t(r.x - 60);
    r.y = int16_t(r.y + 15);
    r.width = r.height = 0;
    if (VGA_Surface* bar = get_pinyin_bar_surface()) {
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetCreateSettings(bar->surface, &cs);
        r.width = cs.width;
        r.height = cs.height;
    }
    *out = r;
}

void show_pinyin_bar() {}

int get_singer_limit(int page) {
    const int size = g_SetupData.VGA_BG == 2 ? singer.tiles : 8;
    if (size <= 0) return 0;
    return List_Page_Rows(VGA_SingerListCount, page, VGA_SingerTPage, size);
}

void mark_server_new_song() {
    SongData* list = reinterpret_cast<SongData*>(g_SongData_For_Top_Or_Other);
    if (!list) return;
    const int n = read_song_txt_8("/mnt/vod_tarn/newsong_server.txt", list, 1000);
    if (n <= 0) return;
    const int count = sort_song_no(list, n, int(sizeof(SongData)), 8, 0);
    pthread_mutex_lock(&cloud_buffer_muex);
    for (int i = 0; i < g_CloudSong && g_SongData_For_Server; ++i) {
        SongData& cloud = g_SongData_For_Server[i];
        int lo = 0, hi = count - 1;
        while (lo <= hi) {
            const int mid = (lo + hi) / 2;
            const int c = memcmp(list[mid].number, cloud.number, 8);
            if (c == 0) {
                reinterpret_cast<uint8_t*>(&cloud)[66] = 255;
                break;
            }
            if (c < 0) lo = mid + 1;
            else hi = mid - 1;
        }
    }
    pthread_mutex_unlock(&cloud_buffer_muex);
}
