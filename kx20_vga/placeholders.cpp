// Touch-interface operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "kx20_vga/kx20_vga.h"

// ---- Third-generation interface --------------------------------------------
void vga_3th_init(int) {}
void kx20_proc_mouse() {}

// ---- Screen model and order list -------------------------------------------
void (*KX20_CUR_PROC_MOUSE)();
Order_Song order_song;
void VGA_3th_Order_Proc() {}

// ---- Classic interface -----------------------------------------------------
void KX20_VGA_Init_Main(int) {}
void KX20_Create_First(int) {}
void KX20_Create_Second(int) {}
void preview_tip_surface(int) {}
