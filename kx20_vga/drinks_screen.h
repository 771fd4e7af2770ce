// The drinks screen of the classic interface: the waiter's login page and the
// drink categories page, drawn over pictures of /mnt/vod_tarn/kx20/drinks/.
// No screen opens it; its Init is its only way in.
#pragma once

#include <stdint.h>
#include <stdio.h>

// Worker number and password (4 digits each, NUL-ended); 0 the number focused, 1 the password.
extern char g_work_number[5], g_work_passwd[5];
extern int g_drinks_input_index;
extern char category_buffer[8192];
extern int g_drinks_category_total_count, g_drinks_category_total_pages, g_drinks_category_current_page;
extern const int g_drinks_page_item;  // categories a page
extern int g_drinks_tip_x, g_drinks_tip_y;
// Tips 0 number missing, 3 password missing, 6 refused, 9 no categories; + the language.
extern const char* const g_drinks_tip[12];

void init_drinks_main(int mode);
void drinks_main_proc();
void drinks_main_proc_mouse();
void init_drinks_query(int mode);
void drinks_query_proc();
void drinks_query_proc_mouse();

// The page's picture ("main.pcx" reads main.jpg) as the screen's background, shown.
void show_drinks(const char* name);
// A JPEG stream into a w x h buffer of A8R8G8B8 pixels (pitch w), clipped to it:
// 0, or -1 when the stream is not a picture the decoder reads to its end (the
// rows decoded before stay).
int show_jpeg(FILE* file, uint32_t* pixels, int w, int h);
// A text of up to 20 bytes over the background at x, y with the text cursor after it.
void drinks_show32(int x, int y, const char* text);
void drinks_clean_show32();
void show_cursor(int x, int y);
void clean_cursor(int x, int y);
void show_input_status_bar(int y);
void clean_input_status_bar(int y);
void show_drinks_category(int page);
int recv_drinks_category();
