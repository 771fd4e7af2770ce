// Touch-interface operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "kx20_vga/kx20_vga.h"

// ---- Third-generation interface --------------------------------------------
void vga_3th_init(int) {}
void kx20_proc_mouse() {}

void VGA_3th_Add_PlayList_BackupData(int) {}
void VGA_3th_Reset_PlayList_BackupData() {}
void VGA_3th_Reload_PlayList_BackupData(const SongData*) {}

// ---- Screen model and order list -------------------------------------------
void (*KX20_CUR_PROC_MOUSE)();
Order_Song order_song;
void VGA_3th_Order_Proc() {}
Singer_Layout singer;

// ---- Classic interface -----------------------------------------------------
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
