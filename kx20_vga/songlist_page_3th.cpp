// Song list pages: one song entry into a page buffer, a page with its two
// neighbours and the picture requests that go with it. A page turn reuses the
// neighbour prepared earlier and prepares only the new neighbour.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_surface.h"
#include "player/playlist.h"

int VGA_SongCLimit;
int g_show_song_list_type;
VGA_Surface* g_Song_Page_Current;
VGA_Surface* g_Song_Page_Up;
VGA_Surface* g_Song_Page_Dn;
VGA_Surface* g_Slide_Current;
VGA_Surface* g_Slide_Up;
VGA_Surface* g_Slide_Dn;
int g_songlist_page_up, g_songlist_page_dn, g_songlist_up_limit, g_songlist_dn_limit;
int g_show_bar_page_all, g_show_bar_page_each;

using list_draw::H;
using list_draw::list_area;

namespace {

constexpr uint32_t kListedColour = 0xFFF40775;
constexpr uint32_t kColours[8][2] = {{0xFFFFFFFF, 0xFF000060}, {0xFFFFFF00, 0xFFFFFF00}, {0xFFFFFF00, 0xFFFFFF00},
                                     {0xFFFFFF00, 0xFFFFFF00}, {0xFFFFFF00, 0xFFFFFF00}, {0xFFFFFF00, 0xFFFFFF00},
                                     {0xFFFFFF00, 0xFFFFFF00}, {0xFFFFFF00, 0xFFFFFF00}};

bool cloud_list() { return KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong; }
bool panel_open() { return KX20_CUR_PROC_MOUSE == VGA_3th_Search_proc; }

// Source rectangle s into d of out; with dst, blended over the same rectangle of dst.
void blit(NEXUS_SurfaceHandle* src, Rect_3th s, NEXUS_SurfaceHandle* dst, NEXUS_SurfaceHandle* out, Rect_3th d,
          int colour, int alpha) {
    list_draw::blit(src, s, dst, d, out, d, colour, alpha);
}
void copy(VGA_Surface* src, Rect_3th s, VGA_Surface* out, Rect_3th d) {
    blit(H(src), s, nullptr, H(out), d, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void flush(VGA_Surface* s) {
    if (s && s->surface) NEXUS_Surface_Flush(s->surface);
}

// One text into the song-name surface: 24 px (region w24 x 24), Korean 32 px (w32 x 32).
Rect_3th render(const char* text, uint32_t body, uint32_t edge, char language, int w24, int w32) {
    VGA_Surface& t = g_songname_surface;
    if (!t.surface || !t.mem.buffer) return Rect_3th{};
    const int stride = int(t.mem.pitch / 4);
    if (stride < 640) return Rect_3th{};
    memset(t.mem.buffer, 0, size_t(t.mem.pitch) * 32);
    uint32_t* px = static_cast<uint32_t*>(t.mem.buffer);
    if (language == '6') {
        show_str32v_korea_string(body, edge, text, px, nullptr, 640);
        flush(&t);
        return Rect_3th{0, 0, w32, 32};
    }
    show_str24v_string(body, edge, text, px, nullptr, 640);
    flush(&t);
    return Rect_3th{0, 0, w24, 24};
}

// Trailing blanks off a fixed field.
void field(char* out, const char* in, size_t width) {
    memcpy(out, in, width);
    out[width] = 0;
    remove_str_space(out);
}

void draw_page(int page, VGA_Surface* s) {
    if (!s) return;
    const Rect_3th area = list_area();
    const int rows = VGA_3th_Page_Rows(page);
    for (int k = 0; k < 9; ++k) {
        const Rect_3th e = song.pair[0][k].b;
        vga_3th_surface_fill(s, e.x - area.x, e.y - area.y, e.w, e.h, 0);
        flush(s);
        if (k >= rows || !g_SongBuffer) continue;
        const int at = page * SONGS_PER_PAGE + k;
        if (at < 0 || at >= VGA_SongListCount || at >= SEARCH_RESULT_MAX) continue;
        const SongData& r = g_SongBuffer[search_song_result[at]];
        char name[21], singer_text[11], number[9];
        field(name, r.name, 20);
        field(singer_text, r.singer, 10);
        field(number, r.number, 8);
        const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&r);
        norvo_Show_song_list_set(s, k + 20, name, singer_text, number, char(bytes[9]), 0, bytes[62] == 'S');
    }
}

void fill_all(VGA_Surface* s) {
    if (s && s->surface) vga_3th_surface_fill(s, 0, 0, 0, 0, 0);
}


// Back: the previous page becomes the current one, the current the next, and
// the next page's buffers take the new previous page; on, the other way round.
void rotate_set(bool back, VGA_Surface** up, VGA_Surface** cur, VGA_Surface** dn) {
    VGA_Surface* const u = *up;
    VGA_Surface* const c = *cur;
    VGA_Surface* const d = *dn;
    *up = back ? d : c;
    *cur = back ? u : d;
    *dn = back ? c : u;
}
void rotate_pages(bool back) { rotate_set(back, &g_Song_Page_Up, &g_Song_Page_Current, &g_Song_Page_Dn); }
void rotate_slides(bool back) { rotate_set(back, &g_Slide_Up, &g_Slide_Current, &g_Slide_Dn); }
void rotate(bool back) {
    rotate_pages(back);
    rotate_slides(back);
}

// Posts a picture request of the picture thread; the caller then waits for 0x66.
void post(int mode, int page, int limit) {
    g_singer_song_mode = mode;
    g_singer_song_page = page;
    g_singer_song_limit = limit;
    g_songlist_pic_flag = 0x444;
}

void remove_tip() {
    if (g_time_out_3th <= 0) return;
    g_time_out_3th = -1;
    const Rect_3th r = g_tip_rect_3th;
    blit(H(&g_tmp_tbuf[0]), r, nullptr, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(r.x, r.y, r.w, r.h);
}

// A page surface is reused for another page (or list) with only its picture
// areas redrawn: the rest of each row still holds the texts stamped before,
// which would show through the new texts, and a row the page lacks would show
// the old row whole.
void clear_stale_rows(VGA_Surface* page_surface, int rows) {
    if (!page_surface || !page_surface->surface) return;
    const Rect_3th area = list_area();
    for (int k = 0; k < 9; ++k) {
        const Rect_3th e = song.pair[0][k].b;
        const Rect_3th r{e.x - area.x, e.y - area.y, e.w, e.h};
        if (r.w <= 0 || r.h <= 0) continue;
        if (k >= rows) {
            vga_3th_surface_fill(page_surface, r.x, r.y, r.w, r.h, 0);
            continue;
        }
        // Around the picture, which the picture reader has just drawn.
        Rect_3th p = song_pic_area(k);
        const int px0 = p.x > r.x ? p.x : r.x, py0 = p.y > r.y ? p.y : r.y;
        const int px1 = p.x + p.w < r.x + r.w ? p.x + p.w : r.x + r.w;
        const int py1 = p.y + p.h < r.y + r.h ? p.y + p.h : r.y + r.h;
        if (px0 >= px1 || py0 >= py1) {
            vga_3th_surface_fill(page_surface, r.x, r.y, r.w, r.h, 0);
            continue;
        }
        const Rect_3th parts[4] = {{r.x, r.y, r.w, py0 - r.y},
                                   {r.x, py1, r.w, r.y + r.h - py1},
                                   {r.x, py0, px0 - r.x, py1 - py0},
                                   {px1, py0, r.x + r.w - px1, py1 - py0}};
        for (const Rect_3th& f : parts)
            if (f.w > 0 && f.h > 0) vga_3th_surface_fill(page_surface, f.x, f.y, f.w, f.h, 0);
    }
    flush(page_surface);
}

// Stamps the page's own rows: stamping the empty rows of a short last page
// would make them opaque.
void merge(VGA_Surface* page_surface, VGA_Surface* slide, bool cloud, int rows) {
    if (!cloud) clear_stale_rows(page_surface, rows);
    VGA_3th_Slide_Stamp(page_surface, slide, 1, rows);
    if (cloud || !page_surface || !slide) return;
    const Rect_3th all{0, 0, 1280, 450};
    copy(page_surface, all, slide, all);
    flush(slide);
}

}  // namespace

int VGA_3th_Page_Rows(int page) { return List_Rows_Of_Page(VGA_SongListCount, page, SONGS_PER_PAGE); }

// Walks the waiting entries from the playing one in ring order under the lock:
// a full ring has g_save_point equal to g_cur_point, so the count bounds the walk.
bool VGA_3th_Song_Listed(const char* number) {
    bool found = false;
    PlayList_Lock();
    int slot = g_cur_point;
    const int entries = OrderSongCount;
    for (int k = 0; k < entries && slot >= 0 && slot < PLAY_LIST_SLOTS; ++k, slot = PlayList_Next(slot)) {
        const SongData& r = g_Play_List[slot];
        if (r.name[0] == 0) break;
        if (memcmp(r.number, number, 8) == 0) {
            found = true;
            break;
        }
    }
    PlayList_Unlock();
    return found;
}

void norvo_Show_song_list_set(VGA_Surface* s, int id, const char* name, const char* singer_text, const char* number,
                              char language, int colour, int cloud) {
    if (!s || !s->surface) return;
    const int k = id % 10;
    if (k < 0 || k > 8) return;
    if (colour < 0 || colour > 7) colour = 0;
    const Rect_3th area = list_area();
    const Rect_3th e = song.pair[0][k].b;
    const int ox = e.x - area.x, oy = e.y - area.y;
    const bool cloud_screen = cloud_list();
    const Rect_3th name_box = cloud_screen ? cloud_down.rect[0] : song.rect[0][0];
    const Rect_3th singer_box = cloud_screen ? cloud_down.rect[1] : song.rect[1][0];
    auto at = [ox, oy](Rect_3th b) { return Rect_3th{ox + b.x, oy + b.y, b.w, b.h}; };

    const char* text = name && name[0] ? name : number;
    if (text && text[0]) {
        uint32_t body = kColours[colour][0];
        if (number && number[0] && VGA_3th_Song_Listed(number)) body = kListedColour;
        const Rect_3th region = render(text, body, kColours[colour][1], language, 240, 320);
        copy(&g_songname_surface, region, s, at(name_box));
    }
    if (singer_text && singer_text[0]) {
        const Rect_3th region = render(singer_text, kColours[colour][0], kColours[colour][1], language, 120, 160);
        copy(&g_songname_surface, region, s, at(singer_box));
    }
    auto icon = [&](VGA_Surface* image, Rect_3th box, Rect_3th size) {
        blit(H(image), Rect_3th{0, 0, size.w, size.h}, nullptr, H(s), Rect_3th{ox + box.x, oy + box.y, size.w, size.h},
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    };
    if (cloud_screen) {
        icon(&cloud_down.image[0], cloud_down.rect[2], cloud_down.rect[2]);
    } else {
        icon(&song.image[4], song.rect[2][0], song.rect[2][0]);
        if (!cloud) icon(&song.image[6], song.rect[3][0], song.rect[2][0]);
    }
    flush(s);
}

void Show_song_list_set(VGA_Surface* s, int id, const char* name, const char* singer_text, const char* number,
                        char language, int colour, int cloud) {
    norvo_Show_song_list_set(s, id, name, singer_text, number, language, colour, cloud);
}

void norvo_Show_SongList_3th(int mode) {
    if (g_songlist_pic_flag != 0x66 && g_songlist_pic_flag != 0x33) VGA_SongCLimit = 0;
    if (mode == -1) mode = 0;
    remove_tip();
    const Rect_3th area = list_area();
    const bool cloud = cloud_list(), panel = panel_open();

    if (VGA_SongListCount <= 0) {
        g_show_bar_page_all = g_show_bar_page_each = 0;
        VGA_3th_Default_Page_Buffers();
        VGA_SongCLimit = 0;
        if (mode < 3 && !panel) blit(H(&g_tmp_tbuf[2]), area, nullptr, &g_surface_tbuf, area, 0, 0);
        if (!(panel && search.cur_index != 0)) show_page_bar(1);
        update_disp(area.x, area.y, area.w, area.h);
        return;
    }
    const int pages = List_Page_Count(VGA_SongListCount, SONGS_PER_PAGE);
    auto back = [pages](int p) { return List_Page_Prev(p, pages); };
    auto on = [pages](int p) { return List_Page_Next(p, pages); };
    int cur = VGA_Current_Page;
    if (cur < 0 || cur >= pages) cur = 0;
    if (mode == 1 || mode == 48) cur = back(cur);
    if (mode == 2 || mode == 64) cur = on(cur);
    const int up = back(cur), dn = on(cur);
    VGA_Current_Page = cur;
    VGA_SongCLimit = VGA_3th_Page_Rows(cur);
    const int up_rows = VGA_3th_Page_Rows(up), dn_rows = VGA_3th_Page_Rows(dn);

    if (mode == 0) {
        fill_all(&Slide_buf.page[0]);
        fill_all(&Slide_buf.page[1]);
        fill_all(&Slide_buf.page[2]);
        VGA_3th_Default_Page_Buffers();
        if (!cloud) post(0, VGA_SongTPage * 65536 + VGA_Current_Page, VGA_SongListCount);
        draw_page(cur, g_Slide_Current);
        if (!cloud) wait_for_pic_thread_action_end(0x66);
        merge(g_Song_Page_Current, g_Slide_Current, cloud, VGA_SongCLimit);
    } else if (mode == 1 || mode == 48) {
        rotate(true);
    } else if (mode == 2 || mode == 64) {
        rotate(false);
    }
    if (mode == 48 || mode == 64) {
        if (!cloud) {
            if (mode == 48)
                post(1, up, up_rows);
            else
                post(2, dn, dn_rows);
        }
        return;
    }
    if (mode <= 2) {
        if (!panel) {
            blit(H(g_Song_Page_Current), Rect_3th{0, 0, area.w, area.h}, H(&g_tmp_tbuf[0]), &g_surface_tbuf, area,
                 KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
            update_disp(area.x, area.y, area.w, area.h);
        }
        if (!cloud && mode == 1) post(1, up, up_rows);
        if (!cloud && mode == 2) post(2, dn, dn_rows);
    }
    const bool draw_up = mode == 0 || mode == 1 || mode == 3;
    const bool draw_dn = mode == 0 || mode == 2 || mode == 4;
    if (draw_up) draw_page(up, g_Slide_Up);
    if (draw_dn) draw_page(dn, g_Slide_Dn);
    if (!panel) show_page_bar(1);
    if (!cloud) {
        wait_for_pic_thread_action_end(0x66);
        if (mode == 0) {
            post(2, dn, dn_rows);
            wait_for_pic_thread_action_end(0x66);
            post(1, up, up_rows);
            wait_for_pic_thread_action_end(0x66);
        }
    } else {
        g_songlist_pic_flag = 0x66;
    }
    if (draw_up) merge(g_Song_Page_Up, g_Slide_Up, cloud, up_rows);
    if (draw_dn) merge(g_Song_Page_Dn, g_Slide_Dn, cloud, dn_rows);
    for (int& w : song.state) w = 0;
    Set_3D_Mode(mode);
    if (g_songlist_pic_flag != 0x66 || panel) song_list_prog(mode, up, up_rows, dn, dn_rows);
}

void Show_SongList_3th(int mode) { norvo_Show_SongList_3th(mode); }

void norvo_get_song_page(int page, VGA_Surface* slide, VGA_Surface* page_surface) {
    if (page < 0) return;
    const bool cloud = cloud_list();
    draw_page(page, slide);
    if (!cloud) norvo_vga_3th_read_pic(9, VGA_3th_Page_Rows(page), page, page_surface);
    merge(page_surface, slide, cloud, VGA_3th_Page_Rows(page));
}

void get_up_down_song_page() {
    const int pages = List_Page_Count(VGA_SongListCount, SONGS_PER_PAGE);
    int up = VGA_Current_Page - 1;
    if (up < 0) up = pages - 1;
    int dn = VGA_Current_Page + 1;
    if (dn >= pages) dn = 0;
    norvo_get_song_page(up, g_Slide_Up, g_Song_Page_Up);
    norvo_get_song_page(dn, g_Slide_Dn, g_Song_Page_Dn);
}

void norvo_vga_3th_read_song_language_pic(char language, const Rect_3th* rect, VGA_Surface* dest) {
    if (!rect || !dest || !dest->surface) {
        printf("bad pointer: p_surface_rect\n");
        return;
    }
    static const struct {
        char byte;
        const char* file;
    } kFiles[] = {{'1', "song_icon_lang_chinese.pcx"},   {'2', "song_icon_lang_cantonese.pcx"},
                  {'3', "song_icon_lang_hokkien.pcx"},   {'4', "song_icon_lang_english.pcx"},
                  {'5', "song_icon_lang_japanese.pcx"},  {'6', "song_icon_lang_korean.pcx"},
                  {'8', "song_icon_lang_cambodian.pcx"}, {'9', "song_icon_lang_indian.pcx"},
                  {'a', "song_icon_lang_malay.pcx"},     {'b', "song_icon_lang_indonesian.pcx"}};
    const char* file = "song_icon_lang_default.pcx";
    for (const auto& f : kFiles)
        if (f.byte == language) file = f.file;
    if (rect->w <= 0 || rect->h <= 0 || rect->w > 1280 || rect->h > 720) return;
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img_norvo/%s", file);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("open file: < %s > fail, err: < %s >\n", path, strerror(errno));
        return;
    }
    VGA_Surface* picture = vga_3th_new_surface(rect->w, rect->h);
    if (picture && picture->mem.buffer) {
        const size_t row = size_t(rect->w) * 4;
        bool whole = true;
        for (int y = 0; y < rect->h && whole; ++y)
            whole = fread(static_cast<uint8_t*>(picture->mem.buffer) + size_t(y) * picture->mem.pitch, 1, row, f) == row;
        if (whole) {
            flush(picture);
            blit(H(picture), Rect_3th{0, 0, rect->w, rect->h}, nullptr, H(dest), *rect, KX20_COLOUR_COPY,
                 KX20_ALPHA_COPY);
        }
    }
    vga_3th_free_surface(&picture);
    fclose(f);
}

void norvo_show_song_class_icon(const char* file, int line, const char* caller) {
    printf("\33[1;30mCALLEE: < %s > => CALLER [File: %s] [L: %d] => (%s)\33[0m\n", __func__, file, line, caller);
}

// The finger slide's page turn. The page number and the page surfaces move
// first, so that the picture thread prepares the new neighbour into the right
// surface while the animation still shows the old pages from the slide buffers.
Song_Page_Turn VGA_3th_Song_Turn_Begin(bool back) {
    const int pages = List_Page_Count(VGA_SongListCount, SONGS_PER_PAGE);
    auto step = [pages, back](int p) {
        if (back) return p - 1 < 0 ? pages - 1 : p - 1;
        return p + 1 >= pages ? 0 : p + 1;
    };
    int cur = VGA_Current_Page;
    if (cur < 0 || cur >= pages) cur = 0;
    cur = pages > 0 ? step(cur) : 0;
    VGA_Current_Page = cur;
    VGA_SongCLimit = VGA_3th_Page_Rows(cur);
    Song_Page_Turn t{back, pages > 0 ? step(cur) : 0, 0};
    t.rows = VGA_3th_Page_Rows(t.neighbour);
    rotate_pages(back);
    return t;
}

void VGA_3th_Song_Turn_Request(const Song_Page_Turn& t) {
    if (!cloud_list()) post(t.back ? 1 : 2, t.neighbour, t.rows);
}

void VGA_3th_Song_Turn_End(const Song_Page_Turn& t) {
    if (wait_for_pic_thread_action_end(0x66) != 0) printf("TIME OUT\n");
    rotate_slides(t.back);
    const Rect_3th area = list_area();
    blit(H(g_Song_Page_Current), Rect_3th{0, 0, area.w, area.h}, H(&g_tmp_tbuf[0]), &g_surface_tbuf, area,
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(area.x, area.y, area.w, area.h);
    VGA_Surface* const slide = t.back ? g_Slide_Up : g_Slide_Dn;
    VGA_Surface* const page = t.back ? g_Song_Page_Up : g_Song_Page_Dn;
    draw_page(t.neighbour, slide);
    show_page_bar(1);
    merge(page, slide, false, t.rows);
    for (int& w : song.state) w = 0;
    // Pictures not ready yet: the list-area step completes the page.
    if (g_songlist_pic_flag != 0x66) {
        const int pages = List_Page_Count(VGA_SongListCount, SONGS_PER_PAGE);
        const int up = VGA_Current_Page - 1 < 0 ? pages - 1 : VGA_Current_Page - 1;
        const int dn = VGA_Current_Page + 1 >= pages ? 0 : VGA_Current_Page + 1;
        song_list_prog(t.back ? 1 : 2, up, VGA_3th_Page_Rows(up), dn, VGA_3th_Page_Rows(dn));
    }
}

void VGA_3th_Default_Page_Buffers() {
    g_Song_Page_Current = &singer.page[0];
    g_Song_Page_Up = &singer.page[1];
    g_Song_Page_Dn = &singer.page[2];
    g_Slide_Current = &Slide_buf.page[0];
    g_Slide_Up = &Slide_buf.page[1];
    g_Slide_Dn = &Slide_buf.page[2];
}
