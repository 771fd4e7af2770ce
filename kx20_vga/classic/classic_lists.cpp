// Classic song pages: nine rows a page in the list area, each row's text
// rendered once into a row surface; paging re-labels the row pages and renders
// only the page that became adjacent. The slide buffers hold pictures of the
// list area of the page on show and of its neighbours for the finger slide.
#include "kx20_vga/classic/classic_lists.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/list_pages.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "player/playlist.h"
#include "vga/classic.h"
#include "vga/vga.h"

int g_VGA_Page_Current = 0, g_VGA_Page_Dn = 1, g_VGA_Page_Up = 2;
VGA_Surface* g_slide_Page_Current = &g_slide_area[0];
VGA_Surface* g_slide_Page_DN = &g_slide_area[1];
VGA_Surface* g_slide_Page_UP = &g_slide_area[2];
volatile int g_select_song_bit_nomal, g_select_song_bit_insert;
volatile int g_show_song_list_num_flag;
int VGA_Inquery_SongListCount, VGA_Inquery_SongTPage, VGA_Inquery_Current_Page, VGA_Inquery_SongCLimit;
int g_page_position_x = 432, g_page_position_y = 86;
int g_classic_rows_rendered;

const int16_t VGA_SongInsertP[9][4] = {{50, 117, 40, 40}, {50, 164, 40, 40}, {50, 210, 40, 40},
                                       {50, 257, 40, 40}, {50, 303, 40, 40}, {50, 350, 40, 40},
                                       {50, 395, 40, 40}, {50, 443, 40, 40}, {50, 488, 40, 40}};
const int16_t VGA_SongLyricP[9][4] = {{620, 121, 40, 40}, {620, 168, 40, 40}, {620, 214, 40, 40},
                                      {620, 261, 40, 40}, {620, 307, 40, 40}, {620, 354, 40, 40},
                                      {620, 399, 40, 40}, {620, 447, 40, 40}, {620, 492, 40, 40}};
const int16_t VGA_SongCollectP[9][4] = {{675, 121, 40, 40}, {675, 168, 40, 40}, {675, 214, 40, 40},
                                        {675, 261, 40, 40}, {675, 307, 40, 40}, {675, 354, 40, 40},
                                        {675, 399, 40, 40}, {675, 447, 40, 40}, {675, 492, 40, 40}};
const int16_t VGA_SongPreviewP[9][4] = {{730, 121, 40, 40}, {730, 168, 40, 40}, {730, 214, 40, 40},
                                        {730, 261, 40, 40}, {730, 307, 40, 40}, {730, 354, 40, 40},
                                        {730, 399, 40, 40}, {730, 447, 40, 40}, {730, 492, 40, 40}};

void Classic_Blit(NEXUS_SurfaceHandle* src, int sx, int sy, int sw, int sh, NEXUS_SurfaceHandle* under, int dx,
                  int dy, NEXUS_SurfaceHandle* out, int ox, int oy, int ow, int oh, int colour_op, int alpha_op) {
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(sw), uint16_t(sh), under,
                     int16_t(dx), int16_t(dy), under ? uint16_t(ow) : 0, under ? uint16_t(oh) : 0, out, int16_t(ox),
                     int16_t(oy), uint16_t(ow), uint16_t(oh), colour_op, alpha_op);
}

void Classic_Copy(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* out, int ox, int oy) {
    Classic_Blit(src, sx, sy, w, h, nullptr, 0, 0, out, ox, oy, w, h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void Classic_Blend(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* under, int ux,
                   int uy, NEXUS_SurfaceHandle* out, int ox, int oy) {
    Classic_Blit(src, sx, sy, w, h, under, ux, uy, out, ox, oy, w, h, KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
}

void Classic_Clear(VGA_Surface* s) {
    if (!s->surface || !s->mem.buffer) return;
    memset(s->mem.buffer, 0, s->mem.bufferSize);
    NEXUS_Surface_Flush(s->surface);
}

void Classic_Reset_Slides() {
    g_slide_Page_Current = &g_slide_area[0];
    g_slide_Page_DN = &g_slide_area[1];
    g_slide_Page_UP = &g_slide_area[2];
    for (VGA_Surface& s : g_slide_area) Classic_Clear(&s);
}

namespace {

constexpr int kRows = 9, kAreaX = 40, kAreaY = 107, kAreaW = 760, kAreaH = 438;
enum Icon { kInsert = 0, kFavourite = 1, kPreview = 3, kAgain = 4, kDelete = 5, kSinger = 7 };

VGA_Surface* row(int page, int r) { return &g_song_list[9 * page + r]; }
VGA_Surface* background(int r) { return row(3, r); }
int anchor_x(int r) { return VGA_SongListP[r][0]; }
int anchor_y(int r) { return VGA_SongListP[r][1]; }

// The icon picture scaled into a 40 x 40 rectangle over the list background into the work surface.
VGA_Surface g_icon_column;
bool g_icon_column_ready;  // made from the icons of the list on show

// The icon the icon column holds at rect, -1 none.
int column_icon(const int16_t* rect) {
    if (!g_icon_column_ready) return -1;
    for (int r = 0; r < 9; ++r) {
        if (rect == VGA_SongInsertP[r]) return 0;
        if (rect == VGA_SongCollectP[r]) return 1;
        if (rect == VGA_SongPreviewP[r]) return 3;
    }
    return -1;
}

// The song lists take the icons the column holds from it (made with their last fresh draw).
void draw_icon(int icon, const int16_t* rect, bool song_list = false) {
    if (song_list && column_icon(rect) == icon) {  // already scaled there
        Classic_Blend(&g_icon_column.surface, rect[0] - kAreaX, rect[1] - kAreaY, rect[2], rect[3], &g_tmp_tbuf[4].surface,
                      rect[0], rect[1], &g_surface_tbuf, rect[0], rect[1]);
        return;
    }
    VGA_Surface& pic = g_surface_song_list_ico[icon];
    Classic_Blit(&pic.surface, 0, 0, VGA_Song_List_Icon_Size[icon][0], VGA_Song_List_Icon_Size[icon][1],
                 &g_tmp_tbuf[4].surface, rect[0], rect[1], &g_surface_tbuf, rect[0], rect[1], rect[2], rect[3],
                 KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
}

void erase_icon(const int16_t* rect) {
    Classic_Copy(&g_tmp_tbuf[4].surface, rect[0], rect[1], rect[2], rect[3], &g_surface_tbuf, rect[0], rect[1]);
}

// The icon copied, scaled into its rectangle moved into the slide buffer.
void slide_icon(int icon, const int16_t* rect, VGA_Surface* slide) {
    VGA_Surface& pic = g_surface_song_list_ico[icon];
    Classic_Blit(&pic.surface, 0, 0, VGA_Song_List_Icon_Size[icon][0], VGA_Song_List_Icon_Size[icon][1], nullptr, 0,
                 0, &slide->surface, rect[0] - kAreaX, rect[1] - kAreaY, rect[2], rect[3], KX20_COLOUR_COPY,
                 KX20_ALPHA_COPY);
}

// The bottom of row r with its icons, on the screen.
int row_bottom(int r) {
    int bottom = anchor_y(r) + 32;
    for (const int16_t* rect : {VGA_SongInsertP[r], VGA_SongLyricP[r], VGA_SongCollectP[r], VGA_SongPreviewP[r]})
        bottom = std::max(bottom, rect[1] + rect[3]);
    return bottom;
}

// The pointer step over the rows and, with_icons, their icon rectangles: one
// rectangle that holds them all (between them the work surface is what the
// screen already shows).
void push_rows(bool with_icons, int row_width) {
    int x0 = anchor_x(0), x1 = anchor_x(0) + row_width, y0 = anchor_y(0), y1 = anchor_y(kRows - 1) + 32;
    if (with_icons) {
        for (int r = 0; r < kRows; ++r)
            for (const int16_t* rect : {VGA_SongInsertP[r], VGA_SongLyricP[r], VGA_SongCollectP[r], VGA_SongPreviewP[r]}) {
                x0 = std::min(x0, int(rect[0]));
                y0 = std::min(y0, int(rect[1]));
                x1 = std::max(x1, rect[0] + rect[2]);
                y1 = std::max(y1, rect[1] + rect[3]);
            }
    }
    update_disp(x0, y0, x1 - x0, y1 - y0);
}

// The slide buffers' icons of all nine rows on a transparent ground, made on
// every fresh draw of a song list: a page's buffer takes its part down to its
// last row in one copy, and is cleared below it; the rows on the screen take
// their icons from it already scaled.
void make_icon_column() {
    g_icon_column_ready = false;
    if (!g_icon_column.surface) VGA_Create_Surface(&g_icon_column, kAreaW, kAreaH, 0);
    Classic_Clear(&g_icon_column);
    if (!g_icon_column.surface) return;
    for (int r = 0; r < kRows; ++r) {
        slide_icon(kInsert, VGA_SongInsertP[r], &g_icon_column);
        slide_icon(kFavourite, VGA_SongCollectP[r], &g_icon_column);
        slide_icon(kPreview, VGA_SongPreviewP[r], &g_icon_column);
    }
    NEXUS_Surface_Flush(g_icon_column.surface);
    g_icon_column_ready = true;
}

void stamp_icons(VGA_Surface* slide, int rows) {
    if (!slide->surface || !slide->mem.buffer) return;
    const int h = rows <= 0 ? 0 : rows >= kRows ? kAreaH : std::min(kAreaH, row_bottom(rows - 1) - kAreaY);
    if (h > 0 && g_icon_column.surface) Classic_Copy(&g_icon_column.surface, 0, 0, kAreaW, h, &slide->surface, 0, 0);
    const int from = g_icon_column.surface ? h : 0;
    if (from < kAreaH) {
        memset(static_cast<uint8_t*>(slide->mem.buffer) + size_t(from) * slide->mem.pitch, 0,
               size_t(kAreaH - from) * slide->mem.pitch);
        NEXUS_Surface_Flush(slide->surface);
    }
}

void clear_row(VGA_Surface* s) {
    if (!s->surface || !s->mem.buffer) return;
    memset(s->mem.buffer, 0, size_t(s->mem.pitch) * 32);
    NEXUS_Surface_Flush(s->surface);
}

// The row's text rendered white into a cleared row surface, Korean records in the Korean font.
void render_text(VGA_Surface* s, int r, const char* text, char language) {
    clear_row(s);
    ++g_classic_rows_rendered;
    if (!s->mem.buffer) return;
    uint32_t* pixels = static_cast<uint32_t*>(s->mem.buffer);
    if (language == '6') show_str32v_korea_back(r, 0xFFFFFFFFu, text, pixels);
    else show_str32v_back(r, 0xFFFFFFFFu, text, pixels);
    NEXUS_Surface_Flush(s->surface);
}

// The row text of a catalogue record; `next` is the next-page buffer's shorter form.
void song_text(const SongData& d, bool next, char* out, size_t size) {
    if (g_show_song_list_type == 1) {
        if (g_show_song_list_num_flag) snprintf(out, size, next ? "%.*s %.16s" : "%.*s %.20s", 8, d.number, d.name);
        else snprintf(out, size, "%.20s", d.name);
    } else if (g_show_song_list_num_flag) {
        snprintf(out, size, "%.*s %.14s %.8s", 8, d.number, d.name, d.singer);
    } else {
        snprintf(out, size, "%.20s %.10s", d.name, d.singer);
    }
}

}  // namespace

void Classic_Song_Row_Text(const SongData& d, char* out, size_t size) { song_text(d, false, out, size); }

const SongData* Classic_List_Song(int page, int r) {
    const int k = page * kRows + r;
    if (!g_SongBuffer || k < 0 || k >= VGA_SongListCount || k >= SEARCH_RESULT_MAX) return nullptr;
    const int index = search_song_result[k];
    if (index < 0 || index >= MAX_SONGS) return nullptr;
    return &g_SongBuffer[index];
}

namespace {

bool favourites_list() { return KX20_CUR_PROC == KX20_VGA_Proc_Collection_Slist; }

// Row r of a list page rendered into row page `into` and stamped into its slide buffer.
enum class Stamp { kCurrent, kPrevious, kNext };
void render_song_row(int page, int r, int rows, int into, VGA_Surface* slide, Stamp how) {
    VGA_Surface* s = row(into, r);
    const SongData* d = r < rows ? Classic_List_Song(page, r) : nullptr;
    if (!d) {
        clear_row(s);
        return;
    }
    char text[40];
    song_text(*d, how == Stamp::kNext, text, sizeof text);
    render_text(s, r, text, d->language);
    if (!slide || !slide->surface) return;
    const int y = anchor_y(r) - kAreaY;
    if (how == Stamp::kPrevious)
        Classic_Blit(&s->surface, 0, 0, 512, 32, nullptr, 0, 0, &slide->surface, anchor_x(r) - kAreaX, y, 496, 32,
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    else Classic_Copy(&s->surface, 0, 0, how == Stamp::kNext ? 512 : 496, 32, &slide->surface, anchor_x(r) - kAreaX, y);
}

// A page's rows into a row page and, with their icons, into its slide buffer
// (which holds nothing else afterwards).
void render_song_page(int page, int into, VGA_Surface* slide, Stamp how) {
    const int rows = List_Rows_Of_Page(VGA_SongListCount, page, kRows);
    if (slide) stamp_icons(slide, rows);
    for (int r = 0; r < kRows; ++r) render_song_row(page, r, rows, into, slide, how);
    if (slide && slide->surface) NEXUS_Surface_Flush(slide->surface);
}

void song_icons(int r, bool shown) {
    if (!shown) {
        erase_icon(VGA_SongInsertP[r]);
        erase_icon(VGA_SongCollectP[r]);
        erase_icon(VGA_SongPreviewP[r]);
        return;
    }
    draw_icon(kInsert, VGA_SongInsertP[r], true);
    draw_icon(favourites_list() ? kDelete : kFavourite, VGA_SongCollectP[r], true);
    draw_icon(kPreview, VGA_SongPreviewP[r], true);
}


// Row r of the page on show (or a part of it) blended over its background into the work surface.
void compose_row(int r, int sx, int width, int at) {
    Classic_Blend(&row(g_VGA_Page_Current, r)->surface, sx, 0, width, 32, &background(r)->surface, at, 0,
                  &g_surface_tbuf, anchor_x(r) + at, anchor_y(r));
}

void reset_row_pages() {
    g_VGA_Page_Current = 0;
    g_VGA_Page_Dn = 1;
    g_VGA_Page_Up = 2;
}

void reset_pages() {
    reset_row_pages();
    Classic_Reset_Slides();
}

void rotate_pages(bool back) { Classic_Rotate(g_VGA_Page_Current, g_VGA_Page_Dn, g_VGA_Page_Up, back); }

// The slide buffers follow the row pages; the one now standing for the newly
// adjacent page is cleared when that page is drawn into it.
void rotate_slides(bool back) { Classic_Rotate(g_slide_Page_Current, g_slide_Page_DN, g_slide_Page_UP, back); }

void show_song_rows() {
    for (int r = 0; r < kRows; ++r) {
        compose_row(r, 0, 512, 0);
        song_icons(r, r < VGA_SongCLimit);
    }
    push_rows(true, 512);
}

}  // namespace

// The first page after the screen opened flies in row by row, each row on its own clock.
void Classic_Fly_In() {
    for (int i = 1; i <= 195; ++i) {
        int first = kRows, last = -1;  // rows moved in this frame
        for (int r = 0; r < kRows; ++r) {
            const int v = i - 6 * r;
            if (i == 1) {
                Classic_Copy(&background(r)->surface, 0, 0, 512, 32, &g_surface_tbuf, anchor_x(r), anchor_y(r));
                song_icons(r, r < VGA_SongCLimit);
            }
            if (v >= 61 && v <= 123) compose_row(r, 0, (v + 5) * 4, (123 - v) * 4);
            if (v >= 124 && v <= 135) compose_row(r, (v - 124) * 4, (128 - (v - 124)) * 4, 0);
            if (v >= 134 && v <= 145) compose_row(r, (145 - v) * 4, (128 - (145 - v)) * 4, 0);
            if (v >= 61 && v <= 145) {
                first = std::min(first, r);
                last = std::max(last, r);
            }
        }
        if (i == 1) push_rows(true, 512);
        // Frames 2..32 are composed, not shown; later ones show the rows that moved
        // (the others are on the screen as they are in the work surface).
        else if (i > 32 && last >= 0)
            update_disp(anchor_x(first), anchor_y(first), 512, anchor_y(last) + 32 - anchor_y(first));
    }
}

namespace {

void empty_song_list() {
    VGA_SongCLimit = 0;
    g_show_bar_page_all = g_show_bar_page_each = 0;
    g_VGA_Page_Current = 0;
    for (int r = 0; r < kRows; ++r) {
        clear_row(row(0, r));
        compose_row(r, 0, 512, 0);
        song_icons(r, false);
    }
    push_rows(true, 496);
    KX20_show24font_page(g_page_position_x, g_page_position_y, 0, "");
    reset_pages();
}

// ---- The ordered list --------------------------------------------------------------

// The ring wraps where the next-song thread wraps it (24 slots by the basic setting).
const SongData& play_list_entry(int page, int r) {
    const int slot = PlayList_Slot(page * kRows + r);
    return g_Play_List[slot < 0 ? 0 : slot];
}

void render_order_page(int page, int into) {
    const int rows = List_Rows_Of_Page(VGA_Inquery_SongListCount, page, kRows);
    for (int r = 0; r < kRows; ++r) {
        if (r >= rows) {
            clear_row(row(into, r));
            continue;
        }
        const SongData& d = play_list_entry(page, r);
        char text[40];
        snprintf(text, sizeof text, "%.20s %.10s", d.name, d.singer);
        render_text(row(into, r), r, text, d.language);
    }
}

void order_rows() {
    for (int r = 0; r < kRows; ++r) {
        compose_row(r, 0, 496, 0);
        if (r < VGA_Inquery_SongCLimit) {
            draw_icon(kDelete, VGA_SongInsertP[r]);
            draw_icon(kSinger, VGA_SongCollectP[r]);
            draw_icon(kAgain, VGA_SongLyricP[r]);
            draw_icon(kPreview, VGA_SongPreviewP[r]);
        } else {
            for (const int16_t* rect : {VGA_SongInsertP[r], VGA_SongCollectP[r], VGA_SongLyricP[r], VGA_SongPreviewP[r]})
                erase_icon(rect);
        }
    }
    if (g_pip_status == 2) return;  // the video covers the screen: nothing reaches it
    push_rows(true, 496);
}

void show_order_list(int type) {
    VGA_Inquery_SongListCount = OrderSongCount;
    const int pages = List_Page_Count(VGA_Inquery_SongListCount, kRows);
    VGA_Inquery_SongTPage = pages;
    if (VGA_Inquery_SongListCount == 0) {
        VGA_Inquery_SongCLimit = 0;
        reset_row_pages();
        for (int r = 0; r < kRows; ++r) clear_row(row(0, r));
        order_rows();
        g_show_bar_page_all = g_show_bar_page_each = 0;
        KX20_show24font_page(g_page_position_x, g_page_position_y, 0, "");
        return;
    }
    if (pages == 1 && (type == 1 || type == 2)) return;
    const int page = VGA_Inquery_Current_Page = List_Page_Turn(VGA_Inquery_Current_Page, pages, type);
    VGA_Inquery_SongCLimit = List_Rows_Of_Page(VGA_Inquery_SongListCount, page, kRows);
    if (type == 1 || type == 2) {
        rotate_pages(type == 1);
    } else {
        reset_row_pages();
        render_order_page(page, g_VGA_Page_Current);
    }
    order_rows();
    Classic_Show_Page_Number(page, pages);
    if (type != 2) render_order_page(List_Page_Prev(page, pages), g_VGA_Page_Up);
    if (type != 1) render_order_page(List_Page_Next(page, pages), g_VGA_Page_Dn);
}

}  // namespace

void Classic_Show_Page_Number(int page, int pages) {
    char text[24];
    snprintf(text, sizeof text, "%d/%d", page + 1, pages);
    g_show_bar_page_all = pages;
    g_show_bar_page_each = page;
    KX20_show24font_page(g_page_position_x, g_page_position_y, 0, text);
}

void Show_SongList(int type) {
    g_select_song_bit_nomal = 0;
    g_select_song_bit_insert = 0;
    if (VGA_SongListCount <= 0) {
        empty_song_list();
        return;
    }
    const int pages = VGA_SongTPage > 0 ? VGA_SongTPage : List_Page_Count(VGA_SongListCount, kRows);
    const int page = VGA_Current_Page = List_Page_Turn(VGA_Current_Page, pages, type);
    VGA_SongCLimit = List_Rows_Of_Page(VGA_SongListCount, page, kRows);
    if (type == 1 || type == 2) {
        rotate_pages(type == 1);
        rotate_slides(type == 1);
    } else {
        reset_pages();
        make_icon_column();
        render_song_page(page, g_VGA_Page_Current, g_slide_Page_Current, Stamp::kCurrent);
    }
    if (type == 0 && g_first_show_song_list_effect_flag == 1) {
        g_first_show_song_list_effect_flag = 0;
        Classic_Fly_In();
    } else {
        show_song_rows();
    }
    Classic_Show_Page_Number(page, pages);
    if (type != 2) render_song_page(List_Page_Prev(page, pages), g_VGA_Page_Up, g_slide_Page_UP, Stamp::kPrevious);
    if (type != 1) render_song_page(List_Page_Next(page, pages), g_VGA_Page_Dn, g_slide_Page_DN, Stamp::kNext);
}

void Show_Inquery_SongList(int type) {
    PlayList_Lock();
    show_order_list(type);
    PlayList_Unlock();
}

void KX20_show24font_page(int x, int y, int, const char* text) {
    const int16_t* bar = g_page_bar_range;
    const int bw = bar[2] - bar[0], bh = bar[3] - bar[1];
    if (g_show_page_save_background_flag == 0) {
        Classic_Copy(&g_surface_tbuf, x, y, 132, 24, &g_show_page[1].surface, 0, 0);
        g_show_page_save_background_flag = 1;
    }
    if (save_bar_rang_flag == 0) {
        Classic_Copy(&g_surface_tbuf, bar[0], bar[1], bw, bh, &g_page_range.surface, 0, 0);
        save_bar_rang_flag = 1;
    }
    if (!text) text = "";
    if (g_show_page[0].mem.buffer) {
        show_str24v_page(0, 0, 0, 0xFFFFFFFFu, text, static_cast<uint32_t*>(g_show_page[0].mem.buffer));
        NEXUS_Surface_Flush(g_show_page[0].surface);
    }
    Classic_Copy(&g_page_range.surface, 0, 0, bw, bh, &g_surface_tbuf, bar[0], bar[1]);
    int w = 12 * int(strlen(text));
    if (w > 132) w = 132;
    if (w > 0) Classic_Copy(&g_show_page[0].surface, 0, 0, w, 24, &g_surface_tbuf, x, y);
    if (w != 132) Classic_Copy(&g_show_page[1].surface, w, 0, 132 - w, 24, &g_surface_tbuf, x + w, y);
    const int pages = g_show_bar_page_all;
    if (pages > 0 && *text) {
        const int step = (bar[3] - 70 - bar[1]) * 10000 / pages;
        const int offset = step * (g_show_bar_page_each + 1) / 10000 - step / 20000;
        Classic_Blend(&g_page_bar.surface, 0, 0, 30, 70, &g_page_range.surface, 16, offset, &g_surface_tbuf,
                      bar[0] + 16, bar[1] + offset);
    }
    if (g_pip_status == 2) return;
    if (w > 0) update_disp(x, y, w, 24);
    if (w != 132) update_disp(x + w, y, 132 - w, 24);
    update_disp(bar[0], bar[1], bw, bh);
}
