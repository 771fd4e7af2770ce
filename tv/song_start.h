// Song start (player thread) and the logo animation (main thread).
#pragma once

#include <atomic>

// Set by a song start while the ordered-list page is open; the main thread's
// next turn redraws the page (the page state is the main thread's).
extern std::atomic<bool> g_songstart_list_redraw;
// Forgets the animation's clock, frame and open file (a new start of the box).
void TV_Reset_Logo_Animation();
