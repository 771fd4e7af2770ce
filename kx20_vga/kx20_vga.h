// Touch interfaces: the third-generation interface and the classic one.
#pragma once

struct SongData;

void vga_3th_init(int mode);
void kx20_proc_mouse();
void KX20_VGA_Init_Main(int mode);
void KX20_Create_First(int mode);
void KX20_Create_Second(int mode);
void preview_tip_surface(int mode);

// Play-list displays of the touch interfaces, refreshed after every edit.
void KX20_VGA_Update_Inquery();
void Inquery_Slid(int op, int index);
void VGA_3th_Add_PlayList_BackupData(int slot);
void VGA_3th_Reset_PlayList_BackupData();
void VGA_3th_Reload_PlayList_BackupData(const SongData* record);

// Screen model: the current screen's touch handler.
extern void (*KX20_CUR_PROC_MOUSE)();
// Order list screen: its touch handler and state (state 2: the video window is shown).
void VGA_3th_Order_Proc();
struct Order_Song {
    int state;
};
extern Order_Song order_song;
