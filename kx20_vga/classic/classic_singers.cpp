// Classic singer pages: eight singers a page, a photo with the name below,
// the page on show and its two neighbours kept as pictures so that paging
// only re-labels them and draws the one page that became adjacent.
#include <ctype.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_pages.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/singer_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

int g_classic_photos_read;

namespace {

constexpr int kSlots = 8, kOriginX = 70, kOriginY = 130, kSlideY = 110;
constexpr int kPhotoW = 132, kPhotoH = 154, kPhotoBytes = kPhotoW * kPhotoH * 4;

// Which of g_singer_slide_area[0..2] is on show, next and previous. The
// third-generation singer page keeps its own page pointers; these stay apart
// so that neither interface draws into the other's buffers.
int g_current = 0, g_next = 1, g_previous = 2;

VGA_Surface* empty_page() { return &g_singer_slide_area[3]; }
int slide_w() { return VGA_SingerListP[3][0] - VGA_SingerListP[0][0] + 180; }
int slide_h() { return VGA_SingerListP[4][1] - VGA_SingerListP[0][1] + 178; }

// A photo file is named only by a code of letters and digits; any other code has no photo.
bool photo_code(const char* code) {
    for (int i = 0; i < 4; ++i)
        if (!isalnum(static_cast<unsigned char>(code[i]))) return false;
    return true;
}

void read_photo(const SingerData& s) {
    Classic_Clear(&g_singer_picture);
    if (g_basic_setting.SingerPixFlag != '1') return;
    if (!photo_code(s.code)) {
        printf("singer %.4s: no photo for this code\n", s.code);
        return;
    }
    char path[64];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/singer/%.4s.pcx", s.code);
    ++g_classic_photos_read;
    // A missing file is reported by the reader with the system's error text.
    if (VGA_Read_Raw(&g_singer_picture, path, kPhotoBytes) < 0) Classic_Clear(&g_singer_picture);
}

void render_name(const SingerData* s) {
    char name[11] = {};
    if (s) snprintf(name, sizeof name, "%.10s", s->name);
    show_str24v_back(VGA_Skin_Number() == 2 ? 0xFFFF0000u : 0xFFFFFFFFu, name);
    if (g_singer_name.surface) NEXUS_Surface_Flush(g_singer_name.surface);
}

// Slot i of `page` into the singer page P and the slide buffer B.
void draw_slot(int page, int i, int rows, VGA_Surface* p, VGA_Surface* b) {
    const int k = page * kSlots + i;
    const SingerData* s = nullptr;
    if (i < rows && g_SingerData && k < SINGER_RESULT_MAX) {
        const int index = search_singer_result[k];
        if (index >= 0 && index < MAX_SINGERS) s = &g_SingerData[index];
    }
    if (s) read_photo(*s);
    else Classic_Clear(&g_singer_picture);
    render_name(s);
    const int x = VGA_SingerListP[i][0] - kOriginX, y = VGA_SingerListP[i][1] - kOriginY;
    Classic_Copy(&g_singer_picture.surface, 0, 0, kPhotoW, kPhotoH, &p->surface, x, y);
    Classic_Copy(&g_singer_name.surface, 0, 0, kPhotoW, 24, &p->surface, x, y + kPhotoH);
    Classic_Blend(&p->surface, x, y, kPhotoW, 178, &empty_page()->surface, x, y, &b->surface, x,
                  VGA_SingerListP[i][1] - kSlideY);
}

void draw_page(int page, VGA_Surface* p, VGA_Surface* b) {
    const int rows = List_Rows_Of_Page(VGA_SingerListCount, page, kSlots);
    for (int i = 0; i < kSlots; ++i) draw_slot(page, i, rows, p, b);
    if (p->surface) NEXUS_Surface_Flush(p->surface);
    if (b->surface) NEXUS_Surface_Flush(b->surface);
}

void rotate(bool back) {
    Classic_Rotate(g_current, g_next, g_previous, back);
    Classic_Rotate(g_slide_Page_Current, g_slide_Page_DN, g_slide_Page_UP, back);
}

}  // namespace

VGA_Surface* Classic_Singer_Page(int which) {
    return &g_singer_slide_area[which == 0 ? g_current : which == 1 ? g_next : g_previous];
}

void Show_SingerList(int type) {
    const int w = slide_w(), h = slide_h();
    if (VGA_SingerListCount < 1) {
        VGA_SingerCLimit = 0;
        g_show_bar_page_all = g_show_bar_page_each = 0;
        Classic_Copy(&empty_page()->surface, 0, 0, w, h, &g_surface_tbuf, kOriginX, kOriginY);
        update_disp(kOriginX, kOriginY, w, h);
        KX20_show24font_page(g_page_position_x, g_page_position_y, 0, "");
        g_current = 0, g_next = 1, g_previous = 2;
        Classic_Reset_Slides();
        return;
    }
    const int pages = List_Page_Count(VGA_SingerListCount, kSlots);
    VGA_SingerTPage = pages;
    const int page = VGA_SingerCurrent_Page = List_Page_Turn(VGA_SingerCurrent_Page, pages, type);
    VGA_SingerCLimit = List_Rows_Of_Page(VGA_SingerListCount, page, kSlots);
    if (type == 1 || type == 2) {
        rotate(type == 1);
    } else {
        g_current = 0, g_next = 1, g_previous = 2;
        Classic_Reset_Slides();
        draw_page(page, Classic_Singer_Page(0), g_slide_Page_Current);
    }
    Classic_Blend(&Classic_Singer_Page(0)->surface, 0, 0, w, h, &empty_page()->surface, 0, 0, &g_surface_tbuf,
                  kOriginX, kOriginY);
    update_disp(kOriginX, kOriginY, w, h);
    Classic_Show_Page_Number(page, pages);
    if (type != 2) {
        Classic_Clear(g_slide_Page_UP);
        draw_page(List_Page_Prev(page, pages), Classic_Singer_Page(2), g_slide_Page_UP);
    }
    if (type != 1) {
        Classic_Clear(g_slide_Page_DN);
        draw_page(List_Page_Next(page, pages), Classic_Singer_Page(1), g_slide_Page_DN);
    }
}
