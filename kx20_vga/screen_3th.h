// Third-generation touch interface: the per-turn touch driver, the screen
// model (four procedure pointers), the dispatcher, the command bar and the
// ordered-songs counter.
#pragma once

#include <atomic>
#include <stdint.h>

#include "kx20_vga/draw_3th.h"
#include "kx20_vga/kx20_vga.h"

// ---- Touch driver ---------------------------------------------------------------
extern uint8_t mdata[3];                         // this turn's mouse packet
extern volatile int g_old_cur_mousex, g_old_cur_mousey;
extern uint64_t g_time_mouse_auto_chang_to_fullscreen, g_time_bg_to;
extern volatile int g_item_range, g_slide_area_flag;
// Another editor changed the play list; the driver refreshes the lists on a quiet turn.
extern std::atomic<int> g_needed_reshow_inquery;
// Wall-clock milliseconds (seconds x 1000 + milliseconds) and the last-input time.
uint64_t VGA_3th_Now_Ms();
uint64_t Get_Time_Mouse();
void Set_Time_Mouse(uint64_t ms);
// Maps one raw touch sample (0..4095 per axis) by the calibration values; a
// coordinate that cannot be mapped keeps its value in *x / *y. Not clamped.
void Touch_Map_Sample(int raw_x, int raw_y, int* x, int* y);
// After the touch that ends full screen: this turn's packet dropped, both input
// times now, the preview window closed when it is open.
void Touch_Forget_Full_Screen_Input();

// ---- Screen model -------------------------------------------------------------
extern void (*KX20_CUR_PROC)();
extern void (*KX20_ESC_PROC)(int);
extern void (*KX20_CUR_INIT_PROC_bak)(int);
extern void (*KX20_ESC_PROC_bak)(int);
extern void (*KX20_ESC_PROC_bak_favor)(int);
extern volatile int g_tpflag, g_keyflag;
bool IsMouse_Left_Button_Press(int s);
bool IsMouse_Left_Button_Release(int s);
bool IsMouse_Right_Button_Press(int s);
bool IsMouse_Move(int s);
void Proc_VGA_3th(int tpflag, int msflag, int key);
void Singer_other_proc();
void norvo_show_goback_icon(int state);
void vga_3th_void();
// Forgets the dispatcher's and the go-back icon's turn state (a new start).
void VGA_3th_Reset_Dispatch_State();
void vga_3th_proc_main_mouse();

// ---- Command bar ------------------------------------------------------------------
struct Comm_State {
    uint8_t paused_shown, muted_shown;
    int vocal_shown;
    int volume_shown;
    int pressed;     // icon held since the press, -1 none, 16 outside every icon
    int press_icon;  // icon the press began on
    uint8_t state[20];  // 0 plain, 1 pressed, 2 highlighted, 3 to be restored
    int vol_bar_shown;
    int vol_bar_turns;
};
extern Comm_State comm_state;
void vga_3th_common();
void vga_3th_comm_cmd(int command);
void vga_3th_comm_vol(int type);
void Show_VGA_Vol_Bar(int level);
void show_comm_icon(int icon);

// ---- Order counter and play-list backup -------------------------------------------
extern SongData g_Play_List_bak[200];
void VGA_3th_Update_SongCount();
// The random button drawn plain once an edit ended the shuffle (quiet turn, main thread).
void VGA_3th_Serve_Random_Button();
void VGA_3th_Update_PlayList();

// ---- Neighbours the dispatcher calls (their screens come with their own modules) ----
void vga_3th_reset_pip(int mode);
void vga_3th_play_BG_video();
void vga_3th_preview_proc();
// Shows or hides the preview's video window when it exists.
void VGA_3th_Preview_Window_Visible(bool visible);
void vga_3th_timer_main();
void kx20_songlist_proc();
void VGA_DrawLogoAnimation();
void VGA_3th_Tese_Proc();
void VGA_3th_Init_Tese(int mode);
void VGA_3th_CHANGJING_init(int mode);
// Plays scene `scene` (1..5) of the scene pop-up.
void VGA_3th_ChangJing_deal(int scene);
extern uint8_t g_SpecialPage_3Dflag;
extern uint8_t g_fuwu_adv_disp;          // the service page's advert is shown
extern uint8_t g_registration_flag_prev;  // member-login state before the login pop-up
extern uint8_t g_song_change;
// Order list screen: builds its tab's list, draws its page and its random button (0 normal).
void VGA_Make_SongList_3th();
void Show_OrderSong_list_3th(int mode);
void VGA_3th_Show_Random_Button(int state);
// Pop-ups and lists the bar opens and closes (Init with 0 opens or toggles; esc closes).
void VGA_3th_SoundCTL_init(int mode);
void VGA_3th_SoundCTL_esc(int mode);
void VGA_3th_CHANGJING_esc(int mode);
void VGA_3th_FUWU_init(int mode);
void VGA_3th_FUWU_esc(int mode);
void VGA_3th_Iint_order(int mode);
void VGA_3th_Cloud_Iint_order(int mode);
void VGA_3th_Init_FavorLogin(int mode);
void VGA_3th_FavorLogin_esc(int mode);
void VGA_3th_Init_Favor(int mode);
void VGA_3th_Init_ServerSong(int mode);
extern uint8_t g_stroke_flag;  // a handwriting stroke is being entered
// Singer page: the songs of one singer, the tile frame and the picture layers (0 makes, 1 frees).
void VGA_3th_Init_Singer_Song_List(int mode);
extern VGA_Surface g_SingerBase_Surface;
void norvo_vga_3th_SingerPicture_Surface(int a);
void norvo_vga_3th_g_SingerBase_Surface(int a);

// ---- Start-up ------------------------------------------------------------------------
extern VGA_Surface g_singername_surface, g_songnumber_surface, g_songpic_surface, g_norvo_songpic_surface;
extern uint8_t Language_Flag;  // a language change restarts the interface; its caller opens the page
extern std::atomic<int> g_picture_thread_starts;  // times the picture thread was started
void vga_3th_songdisp_surface(int mode);
void vga_3th_read_mouse_buf(int mode);
void disp_icon_only();
// Picture thread of the song lists.
void* kx20_songlist_proc_pic(void* argument);
// Singer photo of entry `index` of the singer list into photo (w x h); 0 when none.
int norvo_read_singer_pic(int index, VGA_Surface* photo, int w, int h);
// Download counter of the bar.
void VGA_3th_Update_Cloud_Downlist_Count(int mode);
// Message state of the scroller strip.
extern std::atomic<int> g_need_chang_msg, g_chang_msg_index, g_msg_back_index;

// ---- List-area refresh and logo ---------------------------------------------------------
extern int g_reset_data;  // a list screen asked for a page and wants it shown when ready
extern void (*Songlist_CUR_INIT_PROC_bak)(int);
extern int g_songlist_mode;  // -10 once the list area is handed back to the 3D layer
extern uint8_t g_songlist_update_pending;
void norvo_VGA_update_Logo();
void norvo_VGA_3th_clean_touch_data();
// Reads input snapshots until no touch sample is pending; true when one of the
// samples read was a release.
bool VGA_3th_Drain_Touch();
// Drains queued touch samples after a page change, so they do not act on the new page.
void Flush_uart_data();
// Puts the page the picture thread finished into the list area of the current screen.
void VGA_3th_Show_Ready_Page();
// The search panel's parts around a finished page: the strip (singer form), the
// masked methods, the input line, the handwriting candidates; the panel is ready for input.
// The singer page's strip and panels (modes as the song lists'); the caller named for the log.
void norvo_show_singer_search_icon_impl(const char* file, int line, const char* function, int mode);
#define norvo_show_singer_search_icon(mode) norvo_show_singer_search_icon_impl(__FILE__, __LINE__, __func__, (mode))
extern int g_pingyin_input_ready;
