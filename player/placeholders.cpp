// Player operations whose own modules are not built yet; the module that builds
// the real operation deletes its entry here.
#include "core/kx20.h"
#include "player/player.h"

// ---- Play list -------------------------------------------------------------
volatile int F9_Flag;

// ---- Player and next-song threads ------------------------------------------
volatile uint32_t g_SongPlaySec;
volatile uint32_t g_DVD_cur_sec;
uint8_t g_video_type;
int8_t g_song_type;
void* kx20_player_tv(void*) {
    for (;;) Host_SleepMs(1);
    return nullptr;
}
void* kx20_proc_next_song(void*) {
    for (;;) Host_SleepMs(10);
    return nullptr;
}
void Close_Player_Objects() {}
void Close_Video_Decoder() {}
void Close_Audio() {}
void Close_Stc_Channel() {}

// ---- BBE and audio-effect settings -----------------------------------------
int Read_BBESetting() { return 0; }
int Read_AudioEffect_Setting() { return 0; }

// ---- Second audio path -------------------------------------------------------
volatile int Device_Effect_Flag;

// ---- Preview and background video on the second display ---------------------
volatile int g_vga_preview_flag;
