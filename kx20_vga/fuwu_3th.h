// The service pop-up: the box's IP address, its Wi-Fi state, a QR code of the
// serial number and address, the favourites button and return.
#pragma once

#include <stddef.h>

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

struct ServicePanelLayout {
    int count;                // buttons, 5
    Rect_3th panel;           // the panel rectangle
    Rect_3th first[5];        // where a button is hit and its pressed picture goes
    Rect_3th second[5];       // where its normal picture goes
    VGA_Surface panel_image;
    VGA_Surface normal[5];    // sized by the second rectangles
    VGA_Surface pressed[5];   // sized by the first rectangles
};
extern ServicePanelLayout g_fuwu_icon;

// fuwu_icon.pcx: 0 loads (true when read), 1 frees.
bool vga_3th_read_fuwu_icon(int mode);

int VGA_3th_FUWU_surface(int mode);
void VGA_3th_FUWU_proc();
void VGA_3th_FUWU_return();
void VGA_3th_FUWU_adv_back();
void VGA_3th_FUWU_myfavor();
// The panel's Wi-Fi line for the current network state.
void VGA_3th_FUWU_wifi_text(char* out, size_t size);

// Where the QR code goes in button 2's normal picture: the 77 x 77 area at (19, 12).
constexpr int kFuwuQrArea = 77, kFuwuQrLeft = 19, kFuwuQrTop = 12;
