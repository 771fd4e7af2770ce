// 3D operations whose own module is not built yet.
#include "core/kx20.h"
#include "effects3d/effects3d.h"

uint8_t render_mode = 1;
void init_OpenGL_ES20(int) {}
void Render_3D_ES20() {}
// The 3D layer keeps nothing that must be released at exit.
void Quit_3D_API() { KX20_LOG(3, "Quit_3D_API"); }
