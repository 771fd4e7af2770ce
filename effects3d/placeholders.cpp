// 3D operations whose own module is not built yet.
#include "core/kx20.h"
#include "effects3d/effects3d.h"

uint8_t render_mode = 1;
void init_OpenGL_ES20(int) {}
// No 3D layer draws yet: an effect asked for (a page slide of the main page) ends
// at once, so the interface does not wait for it for ever.
void Render_3D_ES20() { render_3d_on = 0; }
// The 3D layer keeps nothing that must be released at exit.
void Quit_3D_API() { KX20_LOG(3, "Quit_3D_API"); }

std::atomic<int> frame_count{-3};
std::atomic<uint8_t> render_3d_on;
std::atomic<uint8_t> slide_direction{255};
// Only the direction is kept: no effect runs to turn the page.
void Set_Direction_Mode(int direction) {
    if (frame_count == -3) slide_direction = uint8_t(direction);
}
// No 3D main page yet: the background stays.
int Now_MainBG_Count;
int triggerFromTimer, autoSlideStep;
void Change_Main_Background(int) {}
// No 3D layer draws yet: a mode change only records the mode.
void Change_Render_Mode(int mode) { render_mode = uint8_t(mode); }
void init_3D_API() {}
void Set_3D_Mode(int) {}
