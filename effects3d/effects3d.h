// 3D effects layer of the second display.
#pragma once

#include <stdint.h>

#include <atomic>

void init_OpenGL_ES20(int mode);
void Render_3D_ES20();
void Quit_3D_API();
void init_3D_API();
// Switches the 3D layer to a render mode.
void Change_Render_Mode(int mode);
// Hands the list area to the 3D layer (-10) or takes it back.
void Set_3D_Mode(int mode);
// Render mode of the 3D layer (0, 1 list slides, 2 singer page, 4 special
// page, 8 top disks, 9 top-song list, 10 main carousel, 255 release).
extern std::atomic<uint8_t> render_mode;  // the strip thread reads it too
// Recolours the names of the singer page's 3D view after its list changed.
void Update_SingerPage_NameColor(int, int);

// Effect state the touch lists consult: frame_count is -3 while no effect runs,
// render_3d_on 1 while one runs (writing 1 starts one).
extern std::atomic<int> frame_count;
extern std::atomic<uint8_t> render_3d_on;
// Direction of the next page turn: 0 right, 1 left, 2 down, 3 up (255 none).
void Set_Direction_Mode(int direction);
extern std::atomic<uint8_t> slide_direction;
// Touch main page of the third-generation interface: its background picture
// (0..3) and the auto slide of its 3D page, which the main-loop jobs start.
extern int Now_MainBG_Count;
extern int triggerFromTimer, autoSlideStep;
void Change_Main_Background(int mode);
// Main carousel: its rotation (slot k shows item (k + icon_pos_index) mod 6) and
// the item 0..5 under the pointer, -1 for none or while it turns.
extern int icon_pos_index;
int get_icon_index(int which);
