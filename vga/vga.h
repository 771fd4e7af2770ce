// Second-display composition and touch input.
#pragma once

extern volatile int g_vga_msg_start_flag;
extern volatile int g_WaitForTouchScreenData;
extern volatile int g_needed_show_flag;
extern volatile int g_pip_status;
extern volatile int g_TVtoVGA_Fresh;

void ReadVGACoordinate();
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
void Disp_tv_vga();
void KX20_ReShow_Vga_Status();
void* kx20_vga_scolling(void* argument);
// Starts the link-status thread (real-time round-robin); 0, or -1.
int kx20_create_thread_check_link_status();
