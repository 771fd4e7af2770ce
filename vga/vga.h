// Second-display composition and touch input.
#pragma once

#include <stdint.h>

#include <atomic>

#include "nexus_surface.h"
#include "nexus_types.h"
#include "nexus_video_window.h"
#include <stddef.h>
#include <stdio.h>

struct VGA_Surface;

extern std::atomic<int> g_vga_msg_start_flag;
extern volatile int g_WaitForTouchScreenData;
extern std::atomic<int> g_needed_show_flag;  // what the second display redraws; the player and the TV set bits
extern std::atomic<int> g_pip_status;  // 0 main-screen window, 1 list window, 2 video full screen (any TV-drawing thread may set 2)
extern std::atomic<int> g_TVtoVGA_Fresh;

// ---------------------------------------------------------------------------
// Layout coordinate file of the classic skins (img<N>/coordinate.txt).
// 0 when read (also when it ends early), -1 when it cannot be read.
int ReadVGACoordinate();
// The parser over a whole file's bytes (text ends at size); stores into the tables.
void VGA_Parse_Coordinate(const char* text, size_t size);
extern int16_t VGA_FunctionButtons[10][4], VGA_FunctionButtons1[10][4], VGA_Main[1250][4], VGA_Singer[8][4];
extern int16_t VGA_Spare[26][4], VGA_Language[9][4], VGA_Lang1[3][4], VGA_Advance[4][4], VGA_Number[10][4];
extern int16_t VGA_Songtype[8][4], VGA_Dance[8][4], VGA_Top[7][4];
// Clock position (x, y) over background pictures other than 3, then over picture 3.
extern int16_t VGA_Time_Position[4];
// Kind of the classic screen composed last: 1 main, 2 category, 3 list.
extern std::atomic<int> g_vga_picture_index;  // the strip thread reads it
void KX20_Create_Mouse_Surface(int mode);
void KX20_Create_Tmp_Vga_Surface(int mode);
void KX20_Create_Vga_Rotation_Surface(int mode);
void KX20_Create_Vga_Common_Ico_Surface(int mode);
void KX20_Create_Song_List_Surface(int mode);
void KX20_Create_Singer_List_Surface(int mode);
void KX20_Create_Show_Strings_Surface(int mode);
void KX20_Create_Show_Page_Surface(int mode);
void KX20_Create_Vga_Handwrite_Surface(int mode);
// ---------------------------------------------------------------------------
// Touch calibration. Offsets and scales are 16.16 fixed point: a screen
// coordinate is ((raw << 16) - offset) / scale; type 0 normal, 1 mirrored,
// 2 uncalibrated (raw scaled from 0..4095).
extern volatile int Rs232_touch_x, Rs232_touch_x_x, Rs232_touch_y, Rs232_touch_y_y;
extern volatile int Rs232_touch_type1, Rs232_touch_type;  // x type, y type
extern volatile int g_WaitForTouchScreenData_flag;        // cleared when a calibration run ends
// Reads ts<SN>.txt; a missing or unusable file leaves both types 2.
void KX20_Read_Touch_Data();
// One modal calibration run, started by a touch in this turn's snapshot.
void KX20_Modifytouchsreen();
// The six values of a calibration line; false unless all parse and are usable.
struct Touch_Calibration {
    int x, x_scale, y, y_scale, x_type, y_type;
};
bool Touch_Parse_Calibration(const char* text, Touch_Calibration* out);
// Puts the six values into Rs232_touch_*.
void Touch_Apply_Calibration(const Touch_Calibration& c);
// Values from four raw samples (left X, right X, top Y, bottom Y); false when an axis has scale 0.
bool Touch_Compute_Calibration(int left, int right, int top, int bottom, Touch_Calibration* out);
int Disp_tv_vga();
void KX20_ReShow_Vga_Status();
// Now-playing strip thread of the second display (see g_control_msg for its pause).
void* kx20_vga_scolling(void* argument);
// Message areas {x, y, length, 0}: 0 classic main and category screens, 1 classic lists, 2 touch screens.
extern const int16_t VGA_Msg_Area[3][4];
// The strip's area (left edge, top, right edge, width) and the text's screen x.
extern std::atomic<int> g_vga_scoll_x_end, g_vga_scoll_y, g_vga_scoll_x_start, g_vga_scoll_width, g_vga_scoll_x;
// Non-zero ends the strip thread after its cycle; it answers 2.
extern std::atomic<int> g_msg_scolling_exit;
// Starts the link-status thread (real-time round-robin); 0, or -1.
int kx20_create_thread_check_link_status();
// ---------------------------------------------------------------------------
// Screen-framework helpers.
// Marks (record byte 66 = 0xFF) the cloud songs on the server's new-song list.
void mark_server_new_song();
// Drag drawing of a classic list page (kind 0 singers, 1 songs, 2).
void Singer_Song_slide(int kind, int dx, int dy, int left_margin, int right_margin);
// Finger slide of the third-generation song list: turns a page by the move.
void Song_slide_proc();
extern std::atomic<int> g_save_mousex, g_save_mousey;  // press point of a slide, -1 none
// Twinkling stars of the classic screens; one step at most every 100 ms.
void XingXing_disp();
// Random source of the stars (a fixed seed gives the same stars).
void XingXing_Seed(uint32_t seed);
// Pinyin letter bar of the singer page.
VGA_Surface* get_pinyin_bar_surface();
void get_pinyin_bar_rect(NEXUS_Rect* out);
void show_pinyin_bar();
// Singers on a singer page: the current singer screen's page size, the remainder on the last page.
int get_singer_limit(int page);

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
// Up to `limit` bytes of pixel rows from the file's position into the surface
// (one read when its rows lie back to back); stops at a short read. Bytes read;
// the surface is not flushed.
size_t VGA_Read_Rows(FILE* f, VGA_Surface* s, long limit);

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
extern int16_t VGA_Collection[12][2];            // favourites keys: '1'..'9', '0', confirm, cancel
extern int16_t VGA_Collection_P[13][4];          // their touch boxes x0, y0, x1, y1 (ends excluded), 12 delete
extern int16_t VGA_Song_List_Icon_Size[9][2];

// One A8R8G8B8 surface of the sets, its bytes set to fill_byte (a record with
// a null handle when it cannot be made); destroying clears the record.
void VGA_Create_Surface(VGA_Surface* s, int width, int height, uint8_t fill_byte);
void VGA_Destroy_Surface(VGA_Surface* s);
// Every surface of a set (empty records are skipped).
void VGA_Destroy_Surfaces(VGA_Surface* set, size_t count);
template <size_t N>
void VGA_Destroy_Surfaces(VGA_Surface (&set)[N]) {
    VGA_Destroy_Surfaces(set, N);
}
// Pictures into existing surfaces: a whole picture, consecutive pictures of one
// file, a pointer file (bytes t, R, G, B; alpha 254 - 2t). A short picture
// leaves the surface opaque white; a missing file leaves it as it was.
void VGA_Load_Picture(VGA_Surface* s, const char* path);
void VGA_Load_Blocks(VGA_Surface* set, int count, const char* path);
void VGA_Load_Pointer(VGA_Surface* s, const char* path);
// The next picture of an open file into a surface; a short one leaves it opaque white (false).
bool VGA_Read_Block(FILE* f, VGA_Surface* s);
// one.pcx, two.pcx, three.pcx of the skin and language into g_tmp_tbuf[2..4] (missing: white).
void VGA_Load_Backgrounds();

// Number N of the current skin's picture folder img<N> (VGA_BG at byte 7 of SetupData).
int VGA_Skin_Number();

// ---------------------------------------------------------------------------
// Screen update and pointer.
extern std::atomic<int> g_cur_mousex, g_cur_mousey;  // pointer position, inside 0..1248 x 0..688 (the strip thread reads it)
extern std::atomic<int> g_chang_mouse_flag;  // 1: the pointer is over an item
extern std::atomic<int> g_songlist_pic_flag;        // request and state word of the picture thread
extern int16_t VGA_Pip_Position[4][4];           // video-window rectangles x, y, w, h
// Pushes a rectangle of the work surface to the display with the pointer on top.
void update_disp(int x, int y, int w, int h);
// The same for the rectangle widened by 32 pixels on every side.
void update_mouse_disp(int x, int y, int w, int h);
// 0 once g_songlist_pic_flag equals state, -1 after about one second.
int wait_for_pic_thread_action_end(int state);
// ---------------------------------------------------------------------------
// Video windows. Mode 0 a window inside a screen, 1 and 4 the video full
// screen (4: the display mirrors the TV), 2 back from full screen with a
// window, 3 the song video hidden; other modes do nothing.
void KX20_Set_Pip_Position(int x, int y, int width, int height, int mode);
extern NEXUS_VideoWindowHandle g_window_VGA_Preview;  // opened on first use
extern std::atomic<int> pip_open_flag;                // 1 while the video windows hold the preview window open
// Scroller pause word: 1 pause request, answered by any other value; 2 go on.
extern std::atomic<int> g_control_msg;
// Starts (8-digit number) or stops (null) the preview of a classic list row.
int KX20_Set_Vga_Preview(const char* number, int unused, int row);
// Tip text of a three-column tip row (simplified, traditional, English) for the language.
const char* VGA_Tip_Text(int row_entry);
extern const char* g_VGA_String_Tip[204];
extern int16_t VGA_SongListP[11][4];  // classic list rows: anchors x, y of rows 0..8, page buttons
// Preview placement read by the classic list code.
extern volatile int g_align, g_preview_alpha, g_preview_width_step;
extern volatile int g_preview_song_index, g_preview_sindex_bak;
// The player thread reads these (defined with the player's second path).
extern std::atomic<int> g_proc_preview_flag, g_preview_x, g_preview_y;
extern volatile uint32_t g_preview_time_out;
extern volatile int g_tip_x, g_tip_y;
extern volatile uint32_t g_tip_time_out;
// "Song Full" (or its Chinese text) in the tip slot; the touch driver clears it 3 s later.
void VGA_Song_Full_Tip();
// Bounded hand-shake wait (500 x 2 ms): true once word != value; else resets it and logs.
bool VGA_Wait_Answer(std::atomic<int>& word, int value, int reset, const char* who);

// ---------------------------------------------------------------------------
// Background pictures of the third-generation screens (RawImage 1280 x 720).
int Load_BG_Image_To_Framebuffer(int index, void* buffer, VGA_Surface* surface);
int Load_MainBG_Image_To_Framebuffer(int index, void* buffer, VGA_Surface* surface);
void Change_Display_BG_Image();
// The logged-in member's number and log-out icon blended into the composition g_tmp_tbuf[0].
void VGA_Compose_Member_Line();
// A screen's background picture into the clean background copy g_tmp_tbuf[2]
// (what finished list pages and closed panels are laid over), then into the
// composition g_tmp_tbuf[0] (Change_Display_BG_Image); the load's result.
int Load_Screen_Background(int index);
int Merge_Image(const char* name);
// Locked fill of a rectangle (w and h 0: the whole surface) with the engine's
// fill operations (NEXUS_FillOp); 0, or -1 when the fill failed.
int KX20_Fill2D(const char* file, int line, NEXUS_SurfaceHandle* surface, int x, int y, int w, int h,
                uint32_t colour, int colour_op, int alpha_op);
// Tip texts of the status icons, three languages per item.
constexpr int kVGA_String_Tip1_Count = 54;
extern const char* const g_VGA_String_Tip1[kVGA_String_Tip1_Count];
// The text of a g_VGA_String_Tip1 entry in the language of g_Language_Index.
const char* VGA_Tip1_Text(int entry);
// String entry + the language column of a three-column table; null outside it.
const char* VGA_Tip_Entry(const char* const* table, int count, int entry);
