// Song player: the player and next-song threads and the sound settings.
#pragma once

#include <stdint.h>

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

// ---------------------------------------------------------------------------
// Media probe and stream defaults. The stream globals describe the current
// media file: the song, or for PIDs and codecs also a preview clip or effect.
#define MAX_AUDIO_TRACKS 8
extern int transportType;                       // NEXUS_TransportType of the file
extern uint16_t v_pid, a_pid;                   // video track and audio track in use
extern int v_codec, a_codec;                    // NEXUS_VideoCodec, NEXUS_AudioCodec
extern int32_t audio_track_pid[MAX_AUDIO_TRACKS];    // the song's audio tracks, by PID
extern int32_t audio_track_codec[MAX_AUDIO_TRACKS];
extern int8_t audio_track_count;
extern uint32_t audio_sample_rate;              // Hz of the last audio track reported
extern uint8_t audio_channel_count;
extern uint16_t audio_bps;                      // bits per sample
extern volatile uint32_t g_SongTotalSec;        // length of the song in seconds
extern uint8_t g_hd_flag;                       // a video track of 720 lines or more
extern uint8_t mixUsingDsp_flag;                // MPEG-1 program stream with 44100 Hz audio

// Returns the file's transport type (0 when it cannot be opened or parsed)
// and sets the stream globals; the caller stores the result in transportType.
int Media_Probe(const char* path);
// Stream globals for the media kind g_video_type when the probe gives nothing usable.
void set_song_type_to_default();
// Order of (PID, codec) pairs by PID.
int cmp_audio_pid(const void* a, const void* b);
// 1 when the file has a video track of 720 lines or more; changes no global.
int Probe_Movie_Quality(const char* path);

// Play time of the item (player thread).
extern volatile uint32_t g_SongPlaySec;         // seconds played
extern volatile uint32_t g_DVD_cur_sec;         // last second shown
// The item the next-song thread prepared (g_video_type, g_song_type) and the
// effect-clip request (Device_Effect_Flag) are declared with the play list and
// the next-song thread. Preview requests:
extern volatile int g_vga_preview_flag;
