// The Wi-Fi and IP items of basic-settings sub-page 5 and the screens over it.
#pragma once

#include <stdint.h>

extern int g_essid_toal;     // networks in the list
extern int8_t g_essid_index;  // selected entry, 0-based
extern uint8_t NetFlag;       // 0 list shown, 1 keyboard shown
extern uint8_t key_index;     // keyboard layout: 0 lower, 1 upper, 2 symbols
extern int pos_x, pos_y;      // keyboard cursor: key 0..39, row 0..3
extern int key_width;
extern char g_palm_Ip[16];    // the address being typed

void Show_ApNetSetting_Menu_Message(int flag);
void Show_ApSetting_Menu_Message(int flag);
void Search_Essid();
void Show_NetSetting_Menu_Message(int index);
int Link_Wifi();
int ShowPictrueInTv(int number, int width, int height, int x, int y);
void TV_DrawRectangle00(int x, int y, int width, int height, uint32_t colour);
// Enter on the network list; a cursor key on the keyboard.
void Wifi_List_Enter();
void Wifi_Keyboard_Move(uint8_t key);
// Sub-page 5 drawn with the item focused (1 Wi-Fi, 2 IP).
void Wifi_SubPage_Drawn(int focus);
// A key of sub-page 5 or of a screen over it: true when taken here.
bool Wifi_Page_Key(uint8_t key);
