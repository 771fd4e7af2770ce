// Shared between the files of the player thread; not for other modules.
#pragma once

#include <stdint.h>

#include "nexus_media.h"

// Scene of the item now playing (the previous item's while a new one is set up).
extern int8_t g_prev_scene;

// Start settings of PCM playback 0 for the item.
NEXUS_AudioPlaybackStartSettings& Player_Pcm_Start_Settings();
// The PCM feeder forgets a drain left over from the previous item.
void Player_Reset_Feeder();
// The playing loop; returns once stop_flag is set.
void Player_Loop();
// An eject key taken by the playing loop, kept for the tear-down; the take also
// accepts one still in the mailbox, clearing it in the same step.
void Player_Keep_Eject();
bool Player_Take_Eject();
// Counts a key taken from the mailbox outside the playing loop (end of an item).
void Player_Key_Served();

void Player_Video_Trick_Rate(int rate);
void Player_Audio_Trick_Rate(unsigned rate);
// A stream reporting frame-rate code `code` is presented at 24 frames a second.
void Player_Frame_Rate_Fix(NEXUS_VideoFrameRate code);
// An audio PID channel of a playback for the song's audio decoder.
NEXUS_PidChannelHandle Player_Open_Audio_Pid(NEXUS_PlaybackHandle on, unsigned pid);
