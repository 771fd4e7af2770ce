// Song start (player thread) and the logo animation (main thread).
#pragma once

#include <atomic>

// Posted by a song start on the player thread; the main loop's next turn draws
// the start on the TV (TV_SongStart_Screen). The screen, the open page and its
// timer are the main loop's alone: drawn beside it, a song start could clear a
// page just opened or replace its timer with the info line's.
extern std::atomic<bool> g_songstart_screen;
// Main loop: the TV side of a posted song start; nothing when none is posted.
void TV_SongStart_Screen();
// Forgets the animation's clock, frame and open file (a new start of the box).
void TV_Reset_Logo_Animation();
