// Icon packs of the third-generation touch interface: text headers of
// rectangles followed by raw A8R8G8B8 pixel blocks, read into the surfaces of
// the records below. Every loader takes 0 (load) or 1 (free).
#pragma once

#include <stdint.h>

#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/search_panel.h"
#include "vga/vga.h"

// The largest block a pack may hold; a larger one marks the pack as damaged.
constexpr int kPackMaxWidth = 1280, kPackMaxHeight = 720;

struct Comm_Icons {
    int count;  // 16 buttons (the loader handles count + 4 images pairs)
    struct Button {
        Rect_3th rect;
        Rect_3th state_rect[2];
        VGA_Surface image[2];  // state 0, state 1
    } button[20];
    Rect_3th listbar_rect;
    VGA_Surface listbar;
    Rect_3th light_rect;
    VGA_Surface light;
    VGA_Surface volbar_end;
    Rect_3th knob_rect;  // (1180, 642, 58, 32)
    Pair_3th arc[9];
    VGA_Surface arc_image[9];
    uint8_t arc_lit[8];
};
extern Comm_Icons comm;

struct Song_Icons {
    int count;  // rows, at most 9
    Pair_3th pair[2][9];
    Rect_3th rect[4][9];
    Rect_3th page_rect;
    // [0] the text scratch surface (twice as wide as a row), [1..3] row
    // images, [4..7] two pairs of further images.
    VGA_Surface image[8];
    int opt_count;  // at most 13
    Pair_3th opt[13];
    VGA_Surface opt_image[13][2];
    // List screen state: rows 0 normal, 2 pressed, 1 to be shown normal again;
    // the pressed part (-1 none); the class option (1..13, 13 all songs), the
    // option page, the options under the pointer, drawn lit and pressed, and
    // the menu (1 open, below 0 closed).
    int state[9];
    int pressed;
    int cur_class;
    int opt_page, opt_hover, opt_drawn, opt_pressed;
    int menu_open;
};
extern Song_Icons song;

struct Slide_Buffers {
    VGA_Surface page[3];  // 1280 x 450
};
extern Slide_Buffers Slide_buf;

// singer (Singer_Layout, kx20_vga.h) holds the singer page's packs.

struct HBar_Icons {
    int count;  // at most 5
    Pair_3th pair[5];
    VGA_Surface image[5][2];
};
extern HBar_Icons h_bar;

struct Pingyin_Keys {
    Pair_3th key[6];
    VGA_Surface image[6];
};
extern Pingyin_Keys pingyin;

struct Option_Icons {
    int count;
    Pair_3th pair[12];
    VGA_Surface image[12][2];
};
extern Option_Icons songmode;   // at most 11
extern Option_Icons cloudmode;  // at most 12; option 1 has one image

struct Pair_Icons10 {
    Pair_3th pair[10];
    VGA_Surface image[10][2];
};
extern Pair_Icons10 top_main;  // 10 entries
extern Pair_Icons10 wuqu;      // 9 entries

struct Norvo_Top_Icons {
    int count;  // 8
    Pair_3th pair[13];
    VGA_Surface image[13];
};
extern Norvo_Top_Icons norvo_top_song;

struct Top_Song_Icons {
    int count;  // 8
    Pair_3th pair[20];
    int size[9];  // byte counts of the 8 pictures; the entry after them 0
    VGA_Surface image[5];
    uint8_t* picture[8];  // ZSoft PCX pictures, decoded when a top page is drawn
    char name[8][8][21];
    char lang[8][8];
};
extern Top_Song_Icons top_song;

extern Rect_3th MTV_progress_r;
extern VGA_Surface MTV_progress_s;
extern int MTV_base_width, MTV_base_height;  // the order page's video base (473 x 370)

// The download list panel: its state, then the layout of cloud_downlist_icon.pcx.
struct DownloadPageLayout {
    int tab;    // 0 downloading, 1 completed
    int rows;   // rows shown on the current page (0..6)
    int page;   // current page, from 0
    int pages;  // count / 6 rounded up; 0 for an empty list
    int count;  // items of the tab shown
    // Icons 0..8 (panel, the two tabs, page up and down, usage bar, a row's
    // delete and priority buttons, pause/start): a = first rectangle, b = second.
    Pair_3th icon[9];
    Pair_3th row[6];  // a = list row 0..5; b is in the pack but unused
    Rect_3th info[4];  // library version, songs on the disks, capacity, free space
    VGA_Surface image[9][2];  // per icon: first picture, second picture
};
extern DownloadPageLayout order_cloud;

struct Cloud_Down_Icons {
    int status;          // 0 loaded, -1 file missing
    Rect_3th rect[13];   // Q0 Q1 Q2 K1..K5 Q3 Q4 Q5 Q6 Q7
    VGA_Surface image[18];
};
extern Cloud_Down_Icons cloud_down;

// search (SearchPanelState, search_panel.h) holds the method strip and the open panel.

struct Mode_Select_Icons {
    int count;  // 4
    Pair_3th pair[4];
    VGA_Surface image[4][2];
};
extern Mode_Select_Icons mode_select;

struct Tese_Icons {
    int count;  // 20
    Rect_3th rect[20];
    int size1[20][2], size2[20][2];
    int state[20];
    VGA_Surface picture[20];
};
extern Tese_Icons tese;

// Top-list characters in the order of the top pages.
extern const char top_3th_index[9];

// Start-up set, in the order the interface start-up calls them.
void vga_3th_read_comm_icon(int mode);
void norvo_vga_3th_read_song_baseicon(int mode);
void norvo_vga_3th_read_singer_baseicon(int mode);
void norvo_vga_3th_read_singer_opticon(int mode);
void norvo_vga_3th_read_scrollbar(int mode);
void vga_3th_read_pybar(int mode);
void norvo_vga_3th_read_backicon(int mode);
void vga_3gh_read_song_opticon(int mode);
void vga_3gh_read_songmode_opticon(int mode);
void vga_3gh_read_top_main_icon(int mode);
void vga_3gh_read_norvo_top_icon(int mode);
void vga_3gh_read_cloudmode_opticon(int mode);
void vga_3th_read_cloud_down_icon(int mode);
void vga_3th_read_dance_opticon(int mode);
// The start-up set as a table, in that order.
extern void (*const kStartUpIconPacks[14])(int mode);
// Plain names of the edition bodies.
void vga_3th_read_song_baseicon(int mode);
void vga_3th_read_singer_baseicon(int mode);
void vga_3th_read_singer_opticon(int mode);
void vga_3th_read_scrollbar(int mode);
void vga_3th_read_backicon(int mode);
// On demand.
void vga_3th_read_order_icon(int mode);
void vga_3th_read_cloud_downlist_order_icon(int mode);
void norvo_vga_3th_read_search_icon(int mode);
void vga_3th_read_search_icon(int mode);
void norvo_vga_3th_read_singer_search_icon(int mode);
// The favourites screen's packs, in this order: the button packs of modes 0..2,
// the tab packs of tabs 0 and 1, the letter keys, the enlarged letters, the
// login pop-up. 0 loads (true when read), 1 frees.
enum Favor_Pack { kFavorButtonsOfMode0, kFavorTabOf0 = 3, kFavorKeys = 5, kFavorLetters, kFavorLoginPack };
bool vga_3th_read_favor_pack(Favor_Pack pack, int mode);
// Loaders no screen calls.
void vga_3th_read_arc_icon(int mode);
void vga_3th_read_mode_icon(int mode);
void vga_3gh_read_top_icon(int mode);
void vga_3th_read_tese_icon(int mode);
void vga_3th_read_main_icon(int mode);

// Directory of an edition pack for the language byte of SetupData:
// rule 'E', 'e' (E without English), 'K' (skin), 'O' (order list), 'G' (E,
// but German in img_new/german: the Fancy page), 'g' (img_norvo, German in
// img_new/german) or '3' (always img3).
// Writes "/mnt/vod_tarn/kx20/<dir>/<file>" into out (256 bytes).
void icon_pack_path(char rule, const char* file, char* out, size_t size);

// Letter-bar rectangle of the singer page (get_pinyin_bar_rect) in the packs' form.
Rect_3th pinyin_bar_rect_3th();
