// 3D effects layer of the second display.
#pragma once

#include <stdint.h>

#include <atomic>

#include "host_port.h"

// Starts the layer and its render thread (mode 0).
void init_OpenGL_ES20(int mode);
// The main loop's turn: composes a finished 3D frame and draws the final page
// of an ended slide.
void Render_3D_ES20();
void Quit_3D_API();
void init_3D_API();
void release_resource();
void SingerPage_TransitionEffect(int mode);
struct NEXUS_Surface;
// Draws on the 3D layer's finished frame, while one waits to be composed (under
// the frame lock); false when none is held.
bool Effects3D_DrawOnFrame(void (*draw)(struct NEXUS_Surface** frame, void* arg), void* arg);
void save_VGA_screen();
// Selects the effect of the screen that opens and stops a running one.
void Change_Render_Mode(int mode);
void Set_3D_Mode(int mode);
// Render mode of the 3D layer (0 song-list slides, 1 singer page, 9 top-song
// list, 10 main carousel, 255 none; 2, 4, 8 named by other pages).
extern std::atomic<uint8_t> render_mode;  // the strip thread reads it too
// Recolours the names of the singer page's 3D view after its list changed.
void Update_SingerPage_NameColor(int, int);

// Effect state the touch lists consult: frame_count is -3 while no effect runs,
// render_3d_on 1 while one wants frames (writing 1 starts one; the render
// thread sleeps on its notice).
extern std::atomic<int> frame_count;
extern Host_Watched<uint8_t> render_3d_on;
// Starts a page slide: 0 right, 1 left, 2 down, 3 up; the carousel's 1 turns it.
void Set_Direction_Mode(int direction);
// The direction of an ended slide whose final page is still to be drawn (255 none).
extern std::atomic<uint8_t> slide_direction;
// Touch main page of the third-generation interface: its background picture
// (0..3) and the auto slide of its 3D page, which the main-loop jobs start.
extern int Now_MainBG_Count;
extern std::atomic<int> triggerFromTimer;
extern std::atomic<unsigned> autoSlideStep;
void Change_Main_Background(int mode);
// Main carousel: its rotation (slot k shows item (k + icon_pos_index) mod 6) and
// the item 0..5 under the pointer, -1 for none or while it turns.
extern std::atomic<int> icon_pos_index;
int get_icon_index(int which);
