// Player operations whose own modules are not built yet; the module that builds
// the real operation deletes its entry here.
#include "core/kx20.h"
#include "player/player.h"

// ---- Player and next-song threads ------------------------------------------
volatile uint32_t g_SongPlaySec;
volatile uint32_t g_DVD_cur_sec;
void* kx20_player_tv(void*) {
    for (;;) Host_SleepMs(1);
    return nullptr;
}
void Close_Player_Objects() {}
void Close_Video_Decoder() {}
void Close_Audio() {}
void Close_Stc_Channel() {}

// ---- Vocal channel ---------------------------------------------------------
volatile uint8_t g_audio_flag = 1;

// ---- Audio outputs and volume ----------------------------------------------
int g_BBEVolume = 85;
void Uart_Set_BBE_Volume_dummy(int) {}

// ---- BBE and audio-effect settings -----------------------------------------
int Read_BBESetting() { return 0; }
int Read_AudioEffect_Setting() { return 0; }

// ---- Preview and background video on the second display ---------------------
volatile int g_vga_preview_flag;
