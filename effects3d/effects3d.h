// 3D effects layer of the second display.
#pragma once

#include <stdint.h>

void init_OpenGL_ES20(int mode);
void Render_3D_ES20();
void Quit_3D_API();
// Render mode of the 3D layer (0, 1 list slides, 2 singer page, 4 special
// page, 8 top disks, 9 top-song list, 10 main carousel, 255 release).
extern uint8_t render_mode;
