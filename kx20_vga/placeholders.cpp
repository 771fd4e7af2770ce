// Touch-interface operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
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
volatile uint8_t g_registration_flag;
volatile int g_msflag;
// The singer page is not built: its button has no place yet.
NEXUS_Rect g_singer_search_button_rect;
Order_Song order_song;
void VGA_3th_Order_Proc() {}
Singer_Layout singer;

// ---- Drawing kit ---------------------------------------------------------------
// Least form until the drawing kit is built: the plain locked fill.
void vga_3th_surface_fill(VGA_Surface* s, int x, int y, int w, int h, uint32_t colour) {
    if (s) KX20_Fill2D(__FILE__, __LINE__, &s->surface, x, y, w, h, colour, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
}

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

// ---- Mood sounds -------------------------------------------------------------
// No mood sound is requested until the classic interface is built.
void proc_qifen(int) {}
