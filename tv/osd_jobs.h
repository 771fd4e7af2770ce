// One-shot OSD jobs and the timers of the main loop. Whoever draws a banner, a
// notice or a page arms a job (a flag and a period); QVCheck_Job and
// QVCheck_Timer, called at the start of every turn, run them out.
#pragma once

#include <stdint.h>

#include <atomic>

// The TV's millisecond clock: seconds x 1000 + milliseconds of the time of
// day. The 32-bit form wraps; periods are unsigned 32-bit differences.
uint32_t TV_Clock_Ms();
int64_t TV_Clock_Ms64();

// Multi_PublicPlayFlag_timeout (tv/tv.h) is on the 64-bit clock.

// Job starts (main thread only).
// Clean_Start (player/player.h) is atomic: the player's disc message timer shares it.
extern uint32_t Clean_StartEC, ChangeMainBG_Clean_Start, autoSlideMainPage_Start;

// Microphone use for the automatic vocal mode: 1 while microphones are used.
extern std::atomic<int> g_MIC_ON;
extern uint32_t MICStartTime;
// TVSelectSongTime (tv/tv.h) is on the same 64-bit clock.

// Multi-tap letter entry of the TV input fields: the letter being typed
// (NInput), its original key (OrgInput), the tap count (NStep), and TimeOut 1
// when the timer accepted the letter.
extern volatile int NInput, OrgInput, NStep, TimeOut;
extern volatile int MyLove_Collect;
// Redraws the favourites toggle of a song-list page.
void TVShow_MyLove_Collect(int collect);
