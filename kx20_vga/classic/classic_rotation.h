// The animated centre of the classic main screen (a rotating picture, or five
// icons along a path) and the planets that fly in and circle on the category
// screens. Everything is drawn on the main thread.
#pragma once

#include <stdint.h>

#include <vector>

#include "vga/classic.h"
#include "vga/vga.h"

// ---- Main page -------------------------------------------------------------------
extern VGA_Surface g_First_Mode_Surface;  // the 207 x 59 mode picture
extern volatile int First_self_delay;     // calls since the icons' frame last advanced
extern volatile int g_pic_earth_index, g_pic_earth1_index;
extern uint64_t g_time;  // ms of the last animation step

// ---- Planets ---------------------------------------------------------------------
constexpr int kPlanets = 32, kPlanetFrames = 26, kPlanetSlots = 48, kFanhuiFrames = 50, kPlanetLabels = 10;
constexpr int kSetCount = 7;
extern VGA_Surface g_Element_Surface[kPlanets][kPlanetFrames];
extern VGA_Surface (*g_Element_Surface_Point[kPlanetSlots])[kPlanetFrames];
extern VGA_Surface g_Element_Surface_Fanhui[kFanhuiFrames];
extern VGA_Surface g_Element_Tip_Surface[kPlanetLabels];  // [0..n-1] the set's planets, [9] the back button
extern VGA_Surface g_Element_Work[2];                     // 180 x 102 and 80 x 80
// Tracks: x, y pairs; point p at [2p].
extern std::vector<int16_t> g_Coordinate, g_Track1;
extern int g_Total_Coordinate, g_Total_Coordinate0;  // points of the circling and entry tracks
constexpr int kMaxPlanetsShown = 9;
extern int g_Coordinate_Index[kMaxPlanetsShown], g_Create_Rotate[kMaxPlanetsShown], g_Scale[kMaxPlanetsShown],
    g_Y_Old[kMaxPlanetsShown], g_Step[kMaxPlanetsShown], g_Interface_Startxy[kMaxPlanetsShown][2];
extern int g_Top_Coordinate_Index, g_Buttom_Coordinate_Index, g_Buffer_Index, g_fanhui_index;
// First slot and number of slots of sets 1..7.
extern const int kSetSlots[kSetCount][2];

// Whole path file into platform memory (First_Path, First_path_size); false when it cannot be read.
bool Classic_Load_Path(const char* path);
// A track file (int16 count, then count int16 x, y points) into points; the
// point count, 0 when the file is short or missing (missing_message then printed).
int Classic_Load_Track(const char* path, std::vector<int16_t>* points, const char* missing_message);

void KX20_Read_Second();
