// 3D operations whose own module is not built yet.
#include "effects3d/effects3d.h"

void init_OpenGL_ES20(int) {}
void Render_3D_ES20() {}
void Quit_3D_API() {}
