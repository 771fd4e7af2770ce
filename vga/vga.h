// Second-display composition and touch input.
#pragma once

#include <stdint.h>

#include <atomic>

#include "nexus_surface.h"

extern std::atomic<int> g_vga_msg_start_flag;
extern volatile int g_WaitForTouchScreenData;
extern std::atomic<int> g_needed_show_flag;  // what the second display redraws; the player and the TV set bits
extern std::atomic<int> g_pip_status;  // every thread that draws on the TV may set 2 (full-screen mirror)
extern std::atomic<int> g_TVtoVGA_Fresh;

void ReadVGACoordinate();
// Clock position (x, y) over background pictures other than 3, then over picture 3.
extern int16_t VGA_Time_Position[4];
// Kind of the classic screen composed last: 1 main, 2 category, 3 list.
extern volatile int g_vga_picture_index;
void KX20_Create_Mouse_Surface(int mode);
void KX20_Create_Tmp_Vga_Surface(int mode);
void KX20_Create_Vga_Rotation_Surface(int mode);
void KX20_Create_Vga_Common_Ico_Surface(int mode);
void KX20_Create_Song_List_Surface(int mode);
void KX20_Create_Singer_List_Surface(int mode);
void KX20_Create_Show_Strings_Surface(int mode);
void KX20_Create_Show_Page_Surface(int mode);
void KX20_Create_Vga_Handwrite_Surface(int mode);
void KX20_Read_Touch_Data();
void KX20_Modifytouchsreen();
int Disp_tv_vga();
void KX20_ReShow_Vga_Status();
void* kx20_vga_scolling(void* argument);
// Starts the link-status thread (real-time round-robin); 0, or -1.
int kx20_create_thread_check_link_status();
// Marks (record byte 66 = 0xFF) the cloud songs on the server's new-song list.
void mark_server_new_song();

// ---------------------------------------------------------------------------
// The locked blit. Every drawing on both displays goes through it: source
// rectangle (scaled to the output rectangle when the sizes differ), combined
// with an optional destination, written to the output, with the engine's own
// colour and alpha operation codes. Surfaces are passed by the address of the
// variable that holds the handle. Returns when the engine has finished.
enum KX20_Colour_Op { KX20_COLOUR_COPY = 0, KX20_COLOUR_BLEND = 2 };  // blend: by source alpha
enum KX20_Alpha_Op { KX20_ALPHA_COPY = 0, KX20_ALPHA_CONSTANT = 1, KX20_ALPHA_KEEP_DEST = 3 };
// The combinations in use: copy (0, 0); blend keeping the destination alpha
// (2, 3); blend to constant alpha (2, 1); blend taking the source alpha (2, 0);
// copy colour with constant alpha (0, 1).
void KX20_Graphics2Dx(const char* file, int line, NEXUS_SurfaceHandle* source, int16_t sx, int16_t sy, uint16_t sw,
                      uint16_t sh, NEXUS_SurfaceHandle* dest, int16_t dx, int16_t dy, uint16_t dw, uint16_t dh,
                      NEXUS_SurfaceHandle* output, int16_t ox, int16_t oy, uint16_t ow, uint16_t oh, int colour_op,
                      int alpha_op);

// A surface of the second display's sets: its handle and its memory.
struct VGA_Surface {
    NEXUS_SurfaceHandle surface;
    NEXUS_SurfaceMemory mem;
};

// Pointer (32 x 32): normal, over an item, and the work-surface pixels under it.
extern VGA_Surface g_mouse_surface, g_mouse_surface1, g_mouse_surface_bak;
// [0] composed background of the screen, [1] spare, [2..4] one.pcx, two.pcx, three.pcx.
extern VGA_Surface g_tmp_tbuf[5];
extern VGA_Surface g_rotation_tbuf[2];
extern VGA_Surface g_song_list[36];  // 4 pages x 9 rows of 512 x 32
extern VGA_Surface g_surface_select_song;
extern VGA_Surface g_singer_picture, g_singer_picture_base, g_page_bar, g_page_range, g_singer_name;
extern VGA_Surface g_singer_slide_area[4], g_slide_area[3];
extern VGA_Surface g_show_strings[10];
extern VGA_Surface g_show_page[2];
extern VGA_Surface g_handwrite_buf, g_handwrite_words_area;
extern VGA_Surface g_common_ico[10], g_vga_msg_scoll[3], g_common_ico_tip[10], g_others_nav_light[10];
extern VGA_Surface g_base[2], g_earth[2], g_earth1[2], g_ico1, g_others[3], g_surface_others_ico[6];
extern VGA_Surface g_collection[3], g_navagation, g_korea, g_surface_tmp[7], g_surface_song_list_ico[9];
// Platform memory blocks of the classic input pads and pop-ups (freed with the common icons).
extern void* g_malloc_point;
extern void* g_malloc_point1;
extern void* g_malloc_point2;

// Built-in layout tables the surface sets are sized by (int16: boxes x0, y0,
// x1, y1 or rects x, y, w, h; sizes w, h).
extern int g_rotation_range[4];                  // rect
extern int16_t g_page_bar_range[4];              // box
extern int16_t VGA_SingerListP[10][4];           // boxes: 8 photo cells, 2 page buttons
extern int16_t VGA_Handwrite_Words[7][4];        // boxes: 5 candidates, 2 page arrows
extern int16_t VGA_Navigation_Light[5][4];       // rects
extern int16_t VGA_Others_Position[4];           // rect
extern int16_t VGA_Other_Icon_Size[6][2];
extern int16_t VGA_Collection_Position[4];       // rect
extern int16_t VGA_Navigation_Position[2][4];    // rects
extern int16_t VGA_Navigation_Icon_Size[5][2];
extern int16_t VGA_Collection_Icon_Size[2][2];
extern int16_t VGA_Song_List_Icon_Size[9][2];

// Number N of the current skin's picture folder img<N> (VGA_BG at byte 7 of SetupData).
int VGA_Skin_Number();

// ---------------------------------------------------------------------------
// Screen update and pointer.
extern volatile int g_cur_mousex, g_cur_mousey;  // pointer position, inside 0..1248 x 0..688
extern volatile int g_chang_mouse_flag;          // 1: the pointer is over an item
extern std::atomic<int> g_songlist_pic_flag;        // request and state word of the picture thread
extern int16_t VGA_Pip_Position[4][4];           // video-window rectangles x, y, w, h
// Pushes a rectangle of the work surface to the display with the pointer on top.
void update_disp(int x, int y, int w, int h);
// The same for the rectangle widened by 32 pixels on every side.
void update_mouse_disp(int x, int y, int w, int h);
// 0 once g_songlist_pic_flag equals state, -1 after about one second.
int wait_for_pic_thread_action_end(int state);
// Places the TV video window on the second display (mode 4: the TV full screen).
void KX20_Set_Pip_Position(int x, int y, int width, int height, int mode);
// Tip texts of the status icons, three languages per item.
extern const char* g_VGA_String_Tip1[24];
