// Bitmap fonts, GBK/Big5 code tables and the text renderers of both displays.
// Font files live in /mnt/vod_tarn/font: cells of one byte per pixel (0 and
// 128 empty, 1..127 ink level, 129..255 edge level + 128).
#pragma once

#include <stdint.h>
#include <stdio.h>

#include "nexus_surface.h"

// ---- Fonts and code tables -------------------------------------------------
// Handles held open for the TV renderers and for the second display.
extern FILE* g_FNT32CHS;
extern FILE* g_FNT48CHS;
extern FILE* g_FNT32CHT;
extern FILE* g_FNT48CHT;
extern FILE* g_FNT64CHT;
extern FILE* g_FNT32KOR;
extern FILE* g_T_FNT32CHT;
extern FILE* g_T_FNT24CHT;
// 64 KB tables, entry (lead - 0x80) * 512 + trail * 2, high byte first.
extern uint8_t* g_GBKToBIG5Index;
extern uint8_t* g_BIG5ToGBKIndex;
extern uint8_t* g_vga_GBKToBIG5Index;
extern uint8_t* g_msg_GBKToBIG5Index;
extern uint8_t* g_bak_GBKToBIG5Index;
extern uint8_t g_Latin32_width[256];
extern uint8_t g_Latin48_width[256];
// Cell buffer of the TV renderers (the largest cell, 64 x 64).
extern uint8_t g_font_buff[4096];
// Set while the serial argument of DOSD_getpatt* is a user-defined index.
extern int userfont;

// The one font lock: every glyph fetch with its drawing, and every open,
// close and table reload, runs under it. Recursive.
void Font_Lock();
void Font_Unlock();

void Open_FNT();
void Close_FNT();
void Open_VGA_FNT();
void Close_VGA_FNT();
void OpenGBKToBIG5Index();
void OpenBIG5ToGBKIndex();
void VGA_OpenGBKToBIG5Index();
void VGA_msg_OpenGBKToBIG5Index();
void VGA_bak_OpenGBKToBIG5Index();
// Releases a table copy and empties its holder.
void Free_Code_Table(uint8_t** holder);

uint16_t GBKToBIG5(uint8_t lead, uint8_t trail);
uint16_t BIG5ToGBK(uint8_t lead, uint8_t trail);

uint16_t DOSD_change_big_ser(uint8_t lead, uint8_t trail);
uint16_t DOSD_change_big_ser_user(uint8_t lead, uint8_t trail);
long DOSD_getpatt32(uint16_t serial);
long DOSD_getpatt48(uint16_t serial);
long DOSD_getpatt64(uint16_t serial);
// Bytes read into g_font_buff, or -1 (file not open, seek failed).
int DOSD_fread_f32(long offset, int half);
int DOSD_fread_f48(long offset, int half);
int DOSD_fread_f64(long offset, int half);
// One traditional cell into g_font_buff: 0, or -1 when it could not be read whole.
int DOSD_getpat_f32(uint8_t lead, uint8_t trail);
int DOSD_getpat_f48(uint8_t lead, uint8_t trail);
int DOSD_getpat_f64(uint8_t lead, uint8_t trail);
// The same through g_T_FNT24CHT into buffer (288 or 576 bytes).
int DOSD_getpat_f24(uint8_t lead, uint8_t trail, uint8_t* buffer);

// ---- Text on the TV on-screen surface --------------------------------------
void show_str32(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text);
void show_str48(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text);
void show_str64(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text);
void show32_korea(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text);
// Proportional Latin text into any surface; size 0: 32 px, 1: 48 px.
void Show_Latin_Str(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                    NEXUS_SurfaceHandle surface);
// The same for the touch interface (mode as size); logs a missing font.
void Show_Latin_Str_VGA(uint16_t x, uint16_t y, uint32_t colour, uint32_t edge, const char* text, int mode,
                        NEXUS_SurfaceHandle surface);
// Width in pixels of a text in the 48-px (low byte of size non-zero) or 32-px font.
int Get_String_Length(int size, const char* text);
// Edge blending of the TV: alpha grows by the level, up to 0xFF.
uint32_t Get_Edge_Color(uint32_t existing, uint32_t bg, int level, int bg_red, int bg_green, int bg_blue);
// 32-px text into a strip of pixels (width x height, rows of pitch pixels),
// the pen from x on, with the TV's pixel composition: GBK text (traditional
// cells for the language bytes '1' and '2') or Korean text. Cells whose pen is
// at or past the width are not drawn; nothing is flushed.
enum class StripFont { kGbk, kKorean };
void Text_To_Strip(uint32_t* pixels, int width, int height, int pitch, int x, uint32_t fg, uint32_t bg,
                   const char* text, StripFont font);

// ---- Text into second-display pixel buffers --------------------------------
// Destinations hold 32 (24) rows of stride pixels; the string renderers refuse
// texts wider than the stride.
void show_str32v_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back, int stride);
void show_str32v_korea_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back,
                              int stride);
void show_str24v_string(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, const uint32_t* back, int stride);
void show_str32v_msg(uint32_t fg, uint32_t bg, const char* text, uint32_t* dest, int stride);
// Song-list row `row` (0..8) of the classic interface: 512 x 32 pixels.
void show_str32v_back(int row, uint32_t colour, const char* text, uint32_t* dest);
void show_str32v_korea_back(int row, uint32_t colour, const char* text, uint32_t* dest);
// Singer-name strip g_singer_name (132 x 24); trailing blanks are cut from text.
void show_str24v_back(uint32_t colour, char* text);
// Page-number buffer (132 x 24) over the background of g_show_page[1].
void show_str24v_page(int x, int y, int unused, uint32_t colour, const char* text, uint32_t* dest);
// Edge blending of the second display: alpha 0xFF.
uint32_t Get_Edge_Color(uint32_t existing, uint32_t edge, int level);

// The song-list rows read their background from the pictures g_song_list[27 + row]
// (512 x 32) of the classic interface; the singer strip from this tile
// (24 rows, the cell width per row). Missing pictures read as black.
extern const uint32_t* g_singer_name_tile;

// ---- Thai and Vietnamese on the TV -----------------------------------------
void show_thai_str(uint16_t x, uint16_t y, int size, const char* text);
void show_vietnam_str(uint16_t x, uint16_t y, int unused, const char* text);
int vin2ser(uint32_t code);
