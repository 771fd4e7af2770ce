// The scene pop-up: six ambience scenes on its scene page, three crowd effects
// on its atmosphere page, two tabs and an exit button.
#pragma once

#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

struct ChangJing_Icons {
    int count;              // buttons, 12
    Pair_3th panel;         // b: the panel rectangle (a carries no meaning)
    Pair_3th button[12];    // a: the touch area and highlighted image, b: the normal image
    VGA_Surface panel_image[2];  // scene page, atmosphere page
    VGA_Surface image[20];  // highlighted images of buttons 2..11, then their normal images
    int page;               // 0 scene page, 1 atmosphere page
};
extern ChangJing_Icons g_changjing_icon;

// changjing_icon.pcx: 0 loads (true when read), 1 frees.
bool vga_3th_read_changjing_icon(int mode);

int VGA_3th_CHANGJING_surface(int mode);
void VGA_3th_CHANGJING_proc();
void proc_qifen_3th(int effect);
void VGA_3th_ChangJing_hangwrite();
