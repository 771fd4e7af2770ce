// Song pictures of the song and favourites pages, and the picture thread that
// prepares them off the main thread.
#pragma once

#include <stdio.h>
#include <stdint.h>

#include "catalogue/catalogue.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

// Decode the JPEG stream at the file's position into pixels (84 x 86, or 99 x
// 112 for the second), pitch width x 4, bytes blue, green, red, 255; larger
// pictures give their top-left corner. 0 drawn; -1 (pixels untouched) for a
// picture outside the size limits, not of 3 components, damaged or cut short.
int show_song_pic_jpeg(uint8_t* pixels, FILE* file);
int norvo_show_song_pic_jpeg(uint8_t* pixels, FILE* file);
// Width and height of a surface record (0 x 0 without a surface).
void vga_surface_size(const VGA_Surface* s, int* w, int* h);
// Index key of a 5-digit song (the five digits after "000"), -1 for others.
int song_pic_key(const SongData& song);
// Byte offset of the song's picture in the data file (data_size bytes), or -1
// when the default picture is to be taken.
long song_pic_offset(const SongData& song, FILE* index, long data_size);
// Default picture of the song's kind (box path).
const char* song_default_picture(const SongData& song);
// Picture area of song-page row `row`, relative to the list area.
Rect_3th song_pic_area(int row);
// The pictures of page `page` (rows a page, limit songs on it) of the song
// list into the page surface; the favourites form for its six rows.
void norvo_vga_3th_read_pic(int rows, int limit, int page, VGA_Surface* surface);
void vga_3th_read_pic(int rows, int limit, int page, VGA_Surface* surface);
void norvo_vga_3th_read_favor_pic(int rows, int limit, int page, VGA_Surface* surface);

// Neighbours of other modules.
// Language picture of a song (language byte, 0 the empty mark) at rect in dest.
void norvo_vga_3th_read_song_language_pic(char language, const Rect_3th* rect, VGA_Surface* dest);
// Favourites page row `row` and its slide area; 0, or -1 without a layout.
int vga_3th_favor_row_rect(int row, Rect_3th* out, Rect_3th* slide);

// ---- Picture thread ------------------------------------------------------------
// Request, busy and done codes of g_songlist_pic_flag.
enum {
    SONGLIST_PIC_READ = 1092,
    SONGLIST_PIC_READ_ing = 1365,
    SONGLIST_PIC_READ_eEnd = 102,
    FAVOR_PIC_READ = 81,
    FAVOR_PIC_READ_ing = 82,
    FAVOR_PIC_READ_eEnd = 83,
    FAVOR_PIC_READ_CUR_eEnd = 84,
    SINGERLIST_PIC_READ = 273,
    SINGERLIST_PIC_READ_ing = 546,
    SINGERLIST_PIC_READ_eEnd = 51,
    SINGERLIST_PIC_IDLE = 52,
    SINGERLIST_PIC_POST_READ = 1024,
    SINGERLIST_PIC_POST_READ_ing = 1025,
    SINGERLIST_PIC_POST_READ_PHASE_eEnd = 1026,
    SINGERLIST_PIC_POST_READ_eEnd = 1027,
};
// Parameters of a request: which page surface, the page word and the songs on it.
extern std::atomic<int> g_singer_song_mode, g_singer_song_page, g_singer_song_limit;
// Serves the request found in the mailbox, if any (one pass of the thread's loop).
void norvo_kx20_songlist_proc_pic_once();
// Singer pictures of one singer page into the layer of the mode (thread side).
// Stops after a tile when the mailbox no longer reads `busy`; false then.
bool singer_page_pictures(int mode, int page, int limit, int busy);
