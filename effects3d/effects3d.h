// 3D effects layer of the second display.
#pragma once

void init_OpenGL_ES20(int mode);
void Render_3D_ES20();
void Quit_3D_API();
