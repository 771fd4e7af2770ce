// Touch-interface operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_graphics2d.h"
#include "player/player.h"
#include "vga/vga.h"

// ---- Third-generation interface --------------------------------------------
void vga_3th_init(int) {}
void kx20_proc_mouse() {}

void VGA_3th_Add_PlayList_BackupData(int) {}
void VGA_3th_Reset_PlayList_BackupData() {}
void VGA_3th_Reload_PlayList_BackupData(const SongData*) {}

// ---- Screen model and order list -------------------------------------------
void (*KX20_CUR_PROC_MOUSE)();
void (*KX20_CUR_INIT_PROC)(int);
void vga_3th_init_main(int) {}
// The singer page is not built: its button has no place yet.
NEXUS_Rect g_singer_search_button_rect;
void VGA_3th_Order_Proc() {}
void (*KX20_CUR_PROC_MOUSE_bak)();
// Touch handlers of screens not built yet; compared by address only.
void VGA_3th_XiQu_Proc() {}
void VGA_3th_Favor_Proc() {}
void VGA_3th_Singer_Song_Proc() {}
void VGA_3th_Cloud_Song_Proc() {}
// The list area's logo comes with the list-area refresh.
void Show_Logo_impl() {}

// ---- Singer page -------------------------------------------------------------
// No search button is laid out yet: an empty letter-bar rectangle.
void get_pinyin_bar_rect(Rect_3th* out) { *out = Rect_3th{}; }
// Page surfaces of the song list, the singer page and the main carousel; their
// screens make them.
VGA_Surface* g_Song_Page_Current;
VGA_Surface* g_Song_Page_Up;
VGA_Surface* g_Song_Page_Dn;
VGA_Surface g_SingerPicture_Surface[3];
Main_3th main_3th;

// ---- Classic interface -----------------------------------------------------
void KX20_show_mouse() {}
// The classic lists make no slide pages yet.
VGA_Surface* g_slide_Page_Current;
VGA_Surface* g_slide_Page_UP;
VGA_Surface* g_slide_Page_DN;
void KX20_show32font_strings(int, int, const char*, int, int) {}
void Disp_preview_tip(int) {}
void Song_Select_Move_Proc(int) {}
// No classic preview window opens yet; ending one only makes the stop request.
void Preview_Exit() {
    g_vga_preview_flag = 2;
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}
void KX20_VGA_Init_Main(int) {}
void KX20_Create_First(int) {}
void KX20_Create_Second(int) {}
void preview_tip_surface(int) {}
void KX20_VGA_Update_Inquery() {}
void Inquery_Slid(int, int) {}
int g_old_light_index = -1;
int g_old_other_light_index = -1;
// Nothing is drawn yet; putting the lit key back leaves no key lit.
void KX20_Show_Light_Ico(int, int index) {
    if (index < 0) g_old_light_index = -1;
}

// ---- Sound-control pop-up --------------------------------------------------
void VGA_proc_KARAOKE_Audio(int, int) {}

// ---- Background pictures ---------------------------------------------------
volatile uint8_t g_BG_save_flag;
