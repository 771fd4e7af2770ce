// Singer pictures of the singer page: the picture files, the three page
// layers (previous, current, next), the names of a page, the picture
// requests the picture thread serves, the two-phase preparation while the
// singer search panel is open, and the finger slide that turns the page.
#include <ctype.h>
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/fonts.h"
#include "host_port.h"
#include "nexus_graphics2d.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "vga/vga.h"

// Fills the singer layers tile by tile and hands finished neighbour pages to the slide buffers. A
// request is a mode, page and limit followed by a state written to g_songlist_pic_flag; that flag
// is the only hand-over, so the three values must be set before it. Tiles are found through
// search_singer_result, read under g_query_result_muex and copied out before any slow file or
// drawing work. Neighbour pages are prepared one after the other, previous first and then next,
// each step started by the end state of the one before.
VGA_Surface g_SingerBase_Surface;
// Nonzero lets singer_page_pictures take photos from singer.photo instead of the files. It is
// rewritten with each request, so a neighbour page never inherits the permission of an earlier
// one.
std::atomic<int> g_singer_pic_cached;

// The three page layers of the singer page (previous, current, next), which the
// main carousel's effects also take.
VGA_Surface g_SingerPicture_Surface[3];

namespace {

constexpr int kPhotoW = 132, kPhotoH = 172;

// Tries the singer's own picture first and falls back to a default chosen by the first character
// of the code. The result may still be null when neither opens; the caller closes it.
FILE* open_singer_picture(const SingerData& record) {
    FILE* f = nullptr;
    // Only four letters or digits may enter the path, so a damaged code cannot put a slash or dot
    // into it. The precision in %.4s also means the code needs no terminator.
    if (plain_singer_code(record.code)) {
        char path[64];
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/singer/%.4s.pcx", record.code);
        f = Fopen_Regular_File(path);
    }
    if (!f) f = Fopen_Regular_File(singer_default_picture(record.code[0]));
    return f;
}

// Mode 1 is the previous layer, 2 the next, and any other value the current one in the middle.
NEXUS_SurfaceHandle* layer_of(int mode) {
    const int k = mode == 1 ? 0 : mode == 2 ? 2 : 1;
    return &g_SingerPicture_Surface[k].surface;
}

// Call with g_query_result_muex held and copy the record before unlocking: the pointer goes
// straight into the shared table. Null covers a missing table, a position outside the list and a
// result index outside the table.
const SingerData* singer_at(int position) {
    if (!g_SingerData || position < 0 || position >= VGA_SingerListCount || position >= SINGER_RESULT_MAX) return nullptr;
    const int at = search_singer_result[position];
    if (at < 0 || at >= MAX_SINGERS) return nullptr;
    return &g_SingerData[at];
}

}  // namespace

bool plain_singer_code(const char* code) {
    for (int i = 0; i < 4; ++i)
        if (!isalnum(static_cast<unsigned char>(code[i]))) return false;
    return true;
}

// An odd distance from '0' gives the male picture, except '9', which gives the group; the rest is
// female. So '1' is male and '2' female. Letters follow the same arithmetic: 'A' is 17 away and
// male, 'B' is 18 away and female.
const char* singer_default_picture(char c) {
    if (c >= '0' && (c - '0') % 2 == 1)
        return c == '9' ? "/mnt/vod_tarn/kx20/img_norvo/Group_Default.pcx" : "/mnt/vod_tarn/kx20/img_norvo/Male_Default.pcx";
    return "/mnt/vod_tarn/kx20/img_norvo/Female_Default.pcx";
}

// Writes the picture at its own size into rect; nothing is scaled. The file is read as bare rows
// of w x 4 bytes without a header, so w and h must match how it was stored: 132 x 172 needs 90816
// bytes. Returns 0 for an unusable surface or rect, and also when no file opens, though the area
// is then painted white.
int norvo_read_singer_pic_record(const SingerData& record, Rect_3th rect, VGA_Surface* s) {
    if (!s || !s->surface || !s->mem.buffer) return 0;
    const int w = rect.w, h = rect.h;
    int sw = 0, sh = 0;
    vga_surface_size(s, &sw, &sh);
    if (w <= 0 || h <= 0 || rect.x < 0 || rect.y < 0 || rect.x + w > sw || rect.y + h > sh) return 0;
    // Rows are addressed by the surface's pitch, which may be wider than the picture, so the
    // pixels cannot be copied in one block.
    auto row = [&](int y) { return static_cast<uint8_t*>(s->mem.buffer) + size_t(rect.y + y) * s->mem.pitch + rect.x * 4; };
    FILE* f = open_singer_picture(record);
    if (!f) {
        for (int y = 0; y < h; ++y) memset(row(y), 0xFF, size_t(w) * 4);
        NEXUS_Surface_Flush(s->surface);
        return 0;
    }
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    // A short file is not shown in part: the area becomes all zero bytes, and the result is still
    // 1 because a file was found.
    const bool whole = fread(pixels.data(), 1, pixels.size(), f) == pixels.size();
    fclose(f);
    for (int y = 0; y < h; ++y) {
        if (whole)
            memcpy(row(y), pixels.data() + size_t(y) * w * 4, size_t(w) * 4);
        else
            memset(row(y), 0, size_t(w) * 4);
    }
    // The pixels were written by the CPU; without the flush the graphics engine could read stale
    // memory.
    NEXUS_Surface_Flush(s->surface);
    return 1;
}

// The record is copied under the lock so the file is read without holding it. After the unlock the
// pointer is only tested for null, not followed.
int norvo_read_singer_pic(int index, VGA_Surface* photo, int w, int h) {
    pthread_mutex_lock(&g_query_result_muex);
    const SingerData* record = singer_at(index);
    SingerData copy{};
    if (record) copy = *record;
    pthread_mutex_unlock(&g_query_result_muex);
    if (!record) return 0;
    return norvo_read_singer_pic_record(copy, Rect_3th{0, 0, w, h}, photo);
}

// 0 makes the three layers anew and clears them; any other value only frees them. Existing layers
// are destroyed first, so repeated calls do not leak.
void norvo_vga_3th_SingerPicture_Surface(int a) {
    for (VGA_Surface& s : g_SingerPicture_Surface) {
        if (s.surface) VGA_Destroy_Surface(&s);
        if (a == 0) {
            VGA_Create_Surface(&s, 1280, 450, 0);
            if (s.surface)
                KX20_Fill2D(__FILE__, __LINE__, &s.surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
        }
    }
}

// Keeps a copy of the first tile's background for every tile to be drawn from. The tile layout and
// singer.image[0] must be loaded before the call with 0; without the image the surface is made but
// not filled.
void norvo_vga_3th_g_SingerBase_Surface(int a) {
    if (g_SingerBase_Surface.surface) VGA_Destroy_Surface(&g_SingerBase_Surface);
    if (a != 0 || singer.tiles <= 0) return;
    const Rect_3th r = singer.tile[0].b;
    VGA_Create_Surface(&g_SingerBase_Surface, r.w, r.h, 0);
    if (g_SingerBase_Surface.surface && singer.image[0].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &singer.image[0].surface, 0, 0, r.w, r.h, nullptr, 0, 0, 0, 0,
                         &g_SingerBase_Surface.surface, 0, 0, r.w, r.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// Tiles are placed in screen coordinates while a layer starts at the page's corner: with the page
// at y 116, a tile at y 126 lies at y 10 of the layer.
Rect_3th singer_tile_in_layer(int i) {
    const Rect_3th t = singer.tile[i].b;
    return Rect_3th{t.x - singer.page_rect.x, t.y - singer.page_rect.y, t.w, t.h};
}

// Draws the names of one page over what the layer already holds. The return value is the number of
// tiles on a page, not the number of names drawn.
int norvo_singer_list_get_new(int page, int count, VGA_Surface* layer) {
    const int n = singer.tiles;
    if (!layer || !layer->surface || !g_songname_surface.surface || !g_songname_surface.mem.buffer) return n;
    int tw = 0, th = 0;
    vga_surface_size(&g_songname_surface, &tw, &th);
    for (int i = 0; i < n && i < count; ++i) {
        pthread_mutex_lock(&g_query_result_muex);
        const SingerData* record = singer_at(page * n + i);
        // Ten name bytes are taken, and the zeroed eleventh ends the string even when the field is
        // full.
        char name[11] = {};
        if (record) memcpy(name, record->name, 10);
        pthread_mutex_unlock(&g_query_result_muex);
        char packed[11] = {};
        int len = 0;
        // Spaces are dropped, so len counts the bytes really drawn and the widths below follow
        // from it.
        for (int k = 0; k < 10 && name[k]; ++k)
            if (name[k] != ' ') packed[len++] = name[k];
        if (len == 0) continue;
        // The name surface is shared by all tiles; without clearing, the end of a longer name
        // would show behind a shorter one. Only the 32 rows copied below need it.
        for (int y = 0; y < th && y < 32; ++y)
            memset(static_cast<uint8_t*>(g_songname_surface.mem.buffer) + size_t(y) * g_songname_surface.mem.pitch, 0,
                   size_t(tw) * 4);
        show_str32v_string(0xFFFFFFFF, 0xFF000000, packed, static_cast<uint32_t*>(g_songname_surface.mem.buffer),
                           nullptr, int(g_songname_surface.mem.pitch / 4));
        NEXUS_Surface_Flush(g_songname_surface.surface);
        const Rect_3th t = singer_tile_in_layer(i);
        const Rect_3th off = singer.rect[1][i];
        // Each byte takes 16 pixels of the source and 12 of the layer, a scale of three quarters:
        // six bytes are read as 96 x 32 and drawn as 72 x 24.
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_songname_surface.surface, 0, 0, uint16_t(len * 16), 32, &layer->surface,
                         int16_t(t.x + off.x), int16_t(t.y + off.y), uint16_t(len * 12), 24, &layer->surface,
                         int16_t(t.x + off.x), int16_t(t.y + off.y), uint16_t(len * 12), 24, KX20_COLOUR_BLEND,
                         KX20_ALPHA_COPY);
    }
    return n;
}

// Draws backgrounds and photos but no names. A nonzero busy is the state g_songlist_pic_flag must
// keep while the page is drawn; 0 draws to the end regardless. False means the page was abandoned
// and its layer is only partly redrawn; a layer that does not exist counts as done.
bool singer_page_pictures(int mode, int page, int limit, int busy) {
    NEXUS_SurfaceHandle* layer = layer_of(mode);
    if (!*layer) return true;
    const int n = singer.tiles;
    const bool cached = busy == 0 && g_singer_pic_cached.load() != 0 && page == 0;
    VGA_Surface scratch{};
    if (g_basic_setting.SingerPixFlag == '1') VGA_Create_Surface(&scratch, kPhotoW, kPhotoH, 0);
    for (int i = 0; i < n; ++i) {
        // Checked before each tile, so a newer request waits for at most one picture. The scratch
        // surface must be released on this way out too.
        if (busy != 0 && g_songlist_pic_flag.load() != busy) {
            VGA_Destroy_Surface(&scratch);
            return false;
        }
        const Rect_3th t = singer_tile_in_layer(i);
        // The background goes first because layers are reused: it covers the tile's former photo.
        if (g_SingerBase_Surface.surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_SingerBase_Surface.surface, 0, 0, t.w, t.h, nullptr, 0, 0, 0, 0,
                             layer, t.x, t.y, t.w, t.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        // Tiles past the limit keep the bare background: with a limit of 3, tiles 0 to 2 get
        // photos and the others stay empty.
        if (g_basic_setting.SingerPixFlag != '1' || i >= limit) continue;
        NEXUS_SurfaceHandle* photo = nullptr;
        // A cached page with one photo missing still reads that photo from its file.
        if (cached && singer.photo[i].surface) {
            photo = &singer.photo[i].surface;
        } else if (scratch.surface) {
            pthread_mutex_lock(&g_query_result_muex);
            const SingerData* record = singer_at(page * n + i);
            SingerData copy{};
            if (record) copy = *record;
            pthread_mutex_unlock(&g_query_result_muex);
            if (!record) continue;
            norvo_read_singer_pic_record(copy, Rect_3th{0, 0, kPhotoW, kPhotoH}, &scratch);
            photo = &scratch.surface;
        }
        if (!photo) continue;
        const Rect_3th p = singer.rect[0][i];
        KX20_Graphics2Dx(__FILE__, __LINE__, photo, 0, 0, kPhotoW, kPhotoH, nullptr, 0, 0, 0, 0, layer, t.x + p.x,
                         t.y + p.y, p.w, p.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    VGA_Destroy_Surface(&scratch);
    return true;
}

// ---- Requests of the screen --------------------------------------------------------

int singer_page_limit(int page) {
    const int n = singer.tiles;
    if (n <= 0 || VGA_SingerTPage <= 0) return 0;
    return List_Page_Rows(VGA_SingerListCount, page, VGA_SingerTPage, n);
}

// Pages wrap around: with five pages, the one before 0 is 4 and the one after 4 is 0. A single
// page is its own neighbour on both sides.
int singer_page_prev(int page) { return VGA_SingerTPage <= 0 ? 0 : page - 1 < 0 ? VGA_SingerTPage - 1 : page - 1; }
int singer_page_next(int page) { return VGA_SingerTPage <= 0 ? 0 : page + 1 >= VGA_SingerTPage ? 0 : page + 1; }

int singer_request_pictures(int mode, int page, int limit, bool wait) {
    // The cache holds page 0 of all singers; only the page's own, unfiltered list may use it.
    const bool input_empty = g_vga_navigation_flag == 1 ? g_VGA_Bihua_Input[0] == 0 : g_VGA_Spare_Input[0] == 0;
    g_singer_pic_cached = page == 0 && g_VGA_Current_Singer_Type == '8' && input_empty &&
                          KX20_CUR_PROC_MOUSE == VGA_3th_Singer_Proc;
    g_singer_song_mode = mode;
    g_singer_song_page = page;
    g_singer_song_limit = limit;
    // Set last: the flag announces the request, so mode, page and limit must already be in place.
    g_songlist_pic_flag = SINGERLIST_PIC_READ;
    if (!wait) return 0;
    return wait_for_pic_thread_action_end(SINGERLIST_PIC_READ_eEnd);
}

// ---- Two-phase preparation -----------------------------------------------------------

namespace {
// Posts one neighbour page and, while its pictures are being read, clears the slide buffer and
// writes the names into it. The pictures join them later through norvo_Slide_buf_update, once the
// end state is seen.
void post_phase(int mode, int page, VGA_Surface* slide) {
    g_singer_pic_cached = 0;
    g_singer_song_mode = mode;
    g_singer_song_page = page;
    g_singer_song_limit = singer_page_limit(page);
    g_songlist_pic_flag = SINGERLIST_PIC_POST_READ;
    if (slide && slide->surface)
        KX20_Fill2D(__FILE__, __LINE__, &slide->surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    norvo_singer_list_get_new(page, singer_page_limit(page), slide);
}

// Polls for either state at most 99 times, 10 ms apart, so about one second. The flag is read once
// per round, so the value tested is the value returned; on a timeout got is left unchanged.
bool wait_for(int a, int b, int* got) {
    for (int i = 0; i < 99; ++i) {
        const int v = g_songlist_pic_flag;
        if (v == a || v == b) {
            *got = v;
            return true;
        }
        Host_SleepMs(10);
    }
    return false;
}
}  // namespace

void norvo_Ready_PHASE1_SingerList() { post_phase(1, singer_page_prev(VGA_SingerCurrent_Page), g_Slide_Up); }
void norvo_Ready_PHASE2_SingerList() { post_phase(2, singer_page_next(VGA_SingerCurrent_Page), g_Slide_Dn); }

// One step of the preparation, meant to be called repeatedly; it does not wait. The first end
// state takes over the previous page and posts the next one, the second takes over the next page
// and returns the flag to idle. Other states are left alone.
void norvo_Ready_SingerList() {
    const int v = g_songlist_pic_flag;
    if (v == SINGERLIST_PIC_POST_READ_PHASE_eEnd) {
        printf("SINGERLIST_PIC_POST_READ_PHASE_eEnd\n");
        norvo_Slide_buf_update(&g_SingerPicture_Surface[0], g_Slide_Up, 0);
        norvo_Ready_PHASE2_SingerList();
    } else if (v == SINGERLIST_PIC_POST_READ_eEnd) {
        printf("SINGERLIST_PIC_POST_READ_eEnd\n");
        norvo_Slide_buf_update(&g_SingerPicture_Surface[2], g_Slide_Dn, 0);
        g_songlist_pic_flag = SINGERLIST_PIC_IDLE;
    }
}

// The waiting form of norvo_Ready_SingerList: it finishes a preparation in progress before going
// on. Two waits are possible, so it can block for about two seconds; after a timeout it returns
// without touching the flag or the remaining slide.
void VGA_3th_Search_esc_wait_pic() {
    if (g_songlist_pic_flag != SINGERLIST_PIC_POST_READ_ing) return;
    int got = 0;
    if (!wait_for(SINGERLIST_PIC_POST_READ_PHASE_eEnd, SINGERLIST_PIC_POST_READ_eEnd, &got)) return;
    if (got == SINGERLIST_PIC_POST_READ_PHASE_eEnd) {
        printf("VGA_3th_Search_esc >> SINGERLIST_PIC_POST_READ_PHASE_eEnd\n");
        norvo_Slide_buf_update(&g_SingerPicture_Surface[0], g_Slide_Up, 0);
        norvo_Ready_PHASE2_SingerList();
        // Only the next page is outstanding here, so both accepted states are the same.
        if (!wait_for(SINGERLIST_PIC_POST_READ_eEnd, SINGERLIST_PIC_POST_READ_eEnd, &got)) return;
    }
    printf("VGA_3th_Search_esc >> SINGERLIST_PIC_POST_READ_eEnd\n");
    norvo_Slide_buf_update(&g_SingerPicture_Surface[2], g_Slide_Dn, 0);
    g_songlist_pic_flag = SINGERLIST_PIC_IDLE;
}

// ---- Names and pictures for other screens ----------------------------------------------

void Singer_list_disp_get(const char* path, char* name) {
    if (path) {
        FILE* f = g_basic_setting.SingerPixFlag == '1' ? Fopen_Regular_File(path) : nullptr;
        VGA_Surface& s = g_singer_picture;
        int sw = 0, sh = 0;
        vga_surface_size(&s, &sw, &sh);
        if (s.surface && s.mem.buffer) {
            const int w = sw < 132 ? sw : 132;
            // Reads the top 154 rows of a picture 132 pixels wide. Rows 154 to 159 are cleared,
            // and all 160 are when photos are switched off or the file is missing or short, so the
            // former singer's picture does not remain.
            std::vector<uint8_t> pixels(size_t(132) * 154 * 4);
            const bool whole = f && fread(pixels.data(), 1, pixels.size(), f) == pixels.size();
            for (int y = 0; y < sh && y < 160; ++y) {
                uint8_t* row = static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch;
                if (whole && y < 154)
                    memcpy(row, pixels.data() + size_t(y) * 132 * 4, size_t(w) * 4);
                else
                    memset(row, 0, size_t(sw) * 4);
            }
            NEXUS_Surface_Flush(s.surface);
        }
        if (f) fclose(f);
    }
    if (!name) return;
    // This skin draws the name by another routine and must return before the shared name surface
    // is touched.
    if (VGA_Skin_Number() == 2) {
        show_str24v_back(0xFFFF0000, name);
        return;
    }
    VGA_Surface& t = g_songname_surface;
    if (!t.surface || !t.mem.buffer) return;
    int tw = 0, th = 0;
    vga_surface_size(&t, &tw, &th);
    for (int y = 0; y < th; ++y)
        memset(static_cast<uint8_t*>(t.mem.buffer) + size_t(y) * t.mem.pitch, 0, size_t(tw) * 4);
    show_str32v_string(0xFFFFFFFF, 0xFF000000, name, static_cast<uint32_t*>(t.mem.buffer), nullptr,
                       int(t.mem.pitch / 4));
    NEXUS_Surface_Flush(t.surface);
}
