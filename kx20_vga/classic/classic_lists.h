// Classic list pages: the song, ordered-list and singer pages with their
// off-screen neighbours, the page number and knob, the finger slide and the
// text slots. Drawing helpers shared by these pages.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "catalogue/catalogue.h"

#include "vga/vga.h"

// ---- Song pages -------------------------------------------------------------------
// Row pages 0..2 of g_song_list on show, next and previous (page 3 the row backgrounds).
extern int g_VGA_Page_Current, g_VGA_Page_Dn, g_VGA_Page_Up;
// Rows highlighted by ordering on the page on show (bit r = row r).
extern volatile int g_select_song_bit_nomal, g_select_song_bit_insert;
extern volatile int g_show_song_list_num_flag;  // 1: rows begin with the song number
// The ordered list's paging.
extern int VGA_Inquery_SongListCount, VGA_Inquery_SongTPage, VGA_Inquery_Current_Page, VGA_Inquery_SongCLimit;
extern int g_page_position_x, g_page_position_y;
// Row layout (x, y, w, h): left icon, lyric (ordered list), favourite and preview icons.
extern const int16_t VGA_SongInsertP[9][4], VGA_SongLyricP[9][4], VGA_SongCollectP[9][4], VGA_SongPreviewP[9][4];
// Row texts rendered since start: paging renders only the page that became adjacent.
extern int g_classic_rows_rendered;

void Show_SongList(int type);
// Row r of song page `page` of the list (nullptr: no song there).
const SongData* Classic_List_Song(int page, int r);
// The text of a song row as the page on show draws it.
void Classic_Song_Row_Text(const SongData& d, char* out, size_t size);
void Show_Inquery_SongList(int type);
void KX20_show24font_page(int x, int y, int reserved, const char* text);
// "page+1/pages" at the page box with the knob for that page.
void Classic_Show_Page_Number(int page, int pages);
void KX20_VGA_Proc_Collection_Slist();
// The fly-in of the page on show (195 frames, drawn back to back).
void Classic_Fly_In();

// ---- Singer pages -------------------------------------------------------------------
void Show_SingerList(int type);
// The singer page buffers g_singer_slide_area[0..2] on show, next and previous.
VGA_Surface* Classic_Singer_Page(int which);  // 0 current, 1 next, 2 previous
// Photos read since start (a page turn reads the eight of one page).
extern int g_classic_photos_read;

// ---- Finger slide -------------------------------------------------------------------
// What a drag of dx, dy taking t ms does: the page it turns to (1 previous, 2 next),
// the target offset, the glide's steps, the pause growth per step (us) and the overshoot.
struct Classic_Slide_Plan {
    int flag, tx, ty, steps, growth_us, overshoot;
};
Classic_Slide_Plan Classic_Plan_Slide(int dx, int dy, int t_ms, int page_w, int page_h);
void kx20_vga_slide_singer_song();
void kx20_vga_slide_inquery();

// ---- Drawing helpers ------------------------------------------------------------------
// One locked blit: source rectangle (scaled to the output's size), over an
// optional second source at (dx, dy) of the output's size, into the output.
void Classic_Blit(NEXUS_SurfaceHandle* src, int sx, int sy, int sw, int sh, NEXUS_SurfaceHandle* under, int dx,
                  int dy, NEXUS_SurfaceHandle* out, int ox, int oy, int ow, int oh, int colour_op, int alpha_op);
// A plain copy of w x h from src (sx, sy) to out (ox, oy).
void Classic_Copy(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* out, int ox, int oy);
// w x h of src blended by its alpha over the same place of `under` into out.
void Classic_Blend(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* under, int ux,
                   int uy, NEXUS_SurfaceHandle* out, int ox, int oy);
// Every byte of a surface zero (transparent), flushed.
void Classic_Clear(VGA_Surface* s);
// The slide buffers 0, 1, 2 as current, next and previous page, all cleared.
void Classic_Reset_Slides();

// Paging re-labels three page holders: back, the previous page comes on show
// (the next one takes the old page on show); else the next page does.
template <class T>
void Classic_Rotate(T& current, T& next, T& previous, bool back) {
    T& from = back ? previous : next;
    T& other = back ? next : previous;
    const T shown = current;
    current = from;
    from = other;
    other = shown;
}
