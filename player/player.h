// Song player: the player and next-song threads and the sound settings.
#pragma once

#include "player/next_song.h"
#include "player/playlist.h"

// The vocal choice 1 or 2.
extern volatile uint8_t g_audio_flag;

void* kx20_player_tv(void* argument);
void* kx20_proc_next_song(void* argument);
int Read_BBESetting();

// Master volume in force, 0..100 in steps of 5.
extern int g_BBEVolume;
// Volume hook of an external amplifier, level 0..20.
void Uart_Set_BBE_Volume_dummy(int level);
int Read_AudioEffect_Setting();

// Clean-up of the player's platform objects, in the order clean-up needs them.
void Close_Player_Objects();
void Close_Video_Decoder();
void Close_Audio();
void Close_Stc_Channel();
