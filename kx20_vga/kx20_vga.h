// Touch interfaces: the third-generation interface and the classic one.
#pragma once

void vga_3th_init(int mode);
void kx20_proc_mouse();
void KX20_VGA_Init_Main(int mode);
void KX20_Create_First(int mode);
void KX20_Create_Second(int mode);
void preview_tip_surface(int mode);
