// Song player: the player and next-song threads and the sound settings.
#pragma once

#include <atomic>
#include <mutex>
#include <stdint.h>
#include <stdio.h>

#include "bkni.h"
#include "nexus_media.h"
#include "nexus_video_window.h"
#include "player/bbe.h"
#include "player/next_song.h"
#include "player/playlist.h"

void* kx20_player_tv(void* argument);
void* kx20_proc_next_song(void* argument);

// ---------------------------------------------------------------------------
// The player thread. Thread-wide objects live as long as the thread; the
// others belong to one item and are closed (and cleared) by its tear-down.
extern NEXUS_VideoDecoderHandle videoDecoder;          // decoder 0, on g_window_TV
extern NEXUS_StcChannelHandle stcChannel;              // STC channel 0
extern BKNI_EventHandle event, event_effect;           // signalled by the callbacks
extern NEXUS_FilePlayHandle play_file;
extern NEXUS_PlaybackHandle playback;
extern NEXUS_PlaypumpHandle playpump;
extern NEXUS_PidChannelHandle videoPidChannel, audioPidChannel;
extern NEXUS_AudioDecoderHandle audioDecoder;          // decoder 0: the song's sound
extern NEXUS_AudioDecoderHandle audioDecoder2;         // decoder 1: second sound of MP3 items
extern NEXUS_AudioDecoderHandle compressedDecoder;     // pass-through decoder (never opened here)
extern NEXUS_AudioPlaybackHandle audioPlayback;        // PCM 0: WAV sound
extern NEXUS_AudioPlaybackHandle audioPlayback2;       // PCM 1: effect sounds
extern NEXUS_AudioMixerHandle audioMixer;
// Second playback: the sound of an MP3 song (also the effect and preview path).
extern NEXUS_StcChannelHandle stcChannel2;
extern NEXUS_PlaypumpHandle playpump2;
extern NEXUS_PlaybackHandle playback2;
extern NEXUS_FilePlayHandle file2;
extern NEXUS_PidChannelHandle audioPidChannel_second;
extern FILE* file_wav;                                 // PCM file being fed
extern FILE* file_vob;                                 // disc file fed through the playpump
extern FILE* g_file_effect;                            // effect sound being fed
extern NEXUS_VideoDecoderStartSettings videoProgram;
extern NEXUS_AudioDecoderStartSettings audioProgram;

// Flags of the item.
extern std::atomic<uint8_t> g_video_start, g_audio_start, g_playpump_start, g_second_decoder_start;
extern std::atomic<uint8_t> g_muted_flag;
extern std::atomic<int32_t> g_play_mp3_flag;       // an MP3 song plays without a WAV twin
extern std::atomic<int8_t> song_restart;           // 0 while an item plays, 1 after it ended
extern std::atomic<uint8_t> g_update_playsong_flag;
extern std::atomic<int32_t> MICTotalTime;
extern std::atomic<int8_t> g_SceneMode;            // scene sound 1..6, 0 off
extern std::atomic<int32_t> g_first_pts;           // 45 kHz, -1 until known
extern std::atomic<int32_t> g_show_score;          // the score is to be shown after this item
extern std::atomic<uint8_t> hdmi_in_use;           // the HDMI output is attached to the TV display
extern std::atomic<uint8_t> g_YSS915_Key;          // key shift in force
extern std::atomic<int32_t> play_count;            // items played since start
extern std::atomic<uint32_t> WAV_total_read_size;  // PCM bytes fed since the item started
extern std::atomic<uint32_t> g_DVD_TotalSec;       // length of a disc item
extern std::atomic<uint8_t> g_DVD_Show_Time;       // show the elapsed time of a disc PCM item
extern std::atomic<int32_t> g_preview_playing;     // 2: the preview clip reached its end
extern std::atomic<int8_t> g_qifen_running_flag;   // effect sound state (2: its file has ended)

// Scene sound files, by g_SceneMode - 1.
extern const char* const Scene_Audio_File[6];

// The thread's body; never returns in normal operation.
void play();
// One step of feeding the PCM playback of a WAV item.
void FillDataForAudioPlayback();
// Acts on the key in g_ir_key_received (the playing loop clears it afterwards).
void Proc_PlayerIR();

// Callbacks of the platform (context: the event to signal, or the HDMI output).
void playend_callback(void* context, int param);
void playend_callback2(void* context, int param);
void playend_callback3(void* context, int param);
void first_pts(void* context, int param);
void play_callback(void* context, int param);
void data_callback(void* context, int param);
void hotplug_callback(void* context, int param);

// Bounded waits of other threads on the player: true once the key mailbox is
// empty / PlayStatus has the value, false when max_ms (box time) passed first.
bool Player_Wait_Key_Taken(int max_ms);
// Keys the player has taken from the mailbox and acted on, since the start.
uint32_t Player_Keys_Served();
// True once the count of keys served passed before, false when max_ms (box time) passed first.
bool Player_Wait_Key_Served(uint32_t before, int max_ms);
bool Player_Wait_Status(int8_t status, int max_ms);
// Sets PlayStatus 4 (hold). While it is 3 the player is taking the item handed
// over and still reads its path, so the hold first waits (about 2 s) for the
// start. True when the player was playing (0): the caller stops the item.
bool Player_Hold();
// True when the last item ended without a second played: it could not be
// started, or its file held nothing playable.
bool Player_Item_Failed();

// ---------------------------------------------------------------------------
// Audio outputs, volume and mute. Every operation is one read-change-write of
// an output's settings; levels are 0..20 (g_BBEVolume / 5), others are clamped.
extern std::atomic<int> g_BBEVolume;           // master volume (the main loop sets it, the player reads it) 0..100 in steps of 5
extern const int32_t Norvo_Vol_Table[21];      // hundredths of a dB by level
void Nexus_AudioOutput_ChannelMode_Control(NEXUS_AudioOutput output, int mode);
void Nexus_Volume_Control(NEXUS_AudioOutput output, int32_t volume);
void Nexus_AudioOutput_Control(NEXUS_AudioOutput output, int32_t volume, int muted);
void Nexus_Mute_Control(NEXUS_AudioOutput output, int muted);
void AudioDac_AudioOutput_ChannelMode_Control(int mode);
void SPDIF_AudioOutput_ChannelMode_Control(int mode);
void HDMI_AudioOutput_ChannelMode_Control(int mode);
void AudioDac_Volume_Control(int level);
void SPDIF_Audio_Volume_Control(int level);
void HDMI_Audio_Volume_Control(int level);
void AudioDac_AudioOutput_Control(int level, int muted);
void SPDIF_AudioOutput_Control(int level, int muted);
void HDMI_AudioOutput_Control(int level, int muted);
// on 0: channel mode 2 at -90 dB; on 1: channel mode 2 at 0 dB; else nothing.
void debug_Set_DefaultAudioDacVolume(const char* caller, int line, int on);
// Stop / start the song's audio decoder around a track switch.
void player_BBE_Mute_On_Fade_Out_dummy_2();
void player_BBE_Mute_Off_Fade_In_dummy_2();
void player_BBE_Mute_On_Fade_Out_dummy_1();
void player_BBE_Mute_Off_Fade_In_dummy_1();
// Volume hook of an external amplifier, level 0..20.
void Uart_Set_BBE_Volume_dummy(int level);
// Connectors of the platform's outputs.
NEXUS_AudioOutput Player_Dac_Output();
NEXUS_AudioOutput Player_Spdif_Output();
NEXUS_AudioOutput Player_Hdmi_Output();
NEXUS_AudioOutput Player_I2s_Output();

// ---------------------------------------------------------------------------
// Vocal channel. g_audio_flag is the choice 1 or 2 (any other value acts as 1).
extern std::atomic<int32_t> g_audio_flag;
extern std::atomic<int8_t> current_track_no;       // track in use of a multi-track file
// Applies the choice to the outputs of a single-track item; show 1 also shows
// the information banner.
void QVSwitch_Audio(int8_t show);
// Track a multi-track item starts on, from the track in use on entry.
int QVVocal_Start_Track(int track_count, int track, int audio_flag, int vocal_type);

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
extern std::atomic<uint32_t> audio_sample_rate;  // Hz of the last audio track reported (the mood-sound requester reads it)
extern uint8_t audio_channel_count;
extern uint16_t audio_bps;                      // bits per sample
extern std::atomic<uint32_t> g_SongTotalSec;        // length of the song in seconds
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

// ---------------------------------------------------------------------------
// Score, second audio path, preview and disc feeding (called by the player).
void CalculateScore(const char* file, int line, const char* function, int level);
// One step of feeding an effect sound into PCM playback 1.
void FillDataForAudioPlayback_Second();
// Ends an effect sound and releases the second playback path.
void Stop_Second_AudioDecoder();
// The same from a media callback, which runs holding the media layer's callback
// lock: when another thread holds the second path (and may be closing one of its
// objects, which waits for that lock) the stop is left to the player thread.
void Stop_Second_AudioDecoder_From_Callback();
// Starts a compressed effect (effect0<n>.mp3 / effect1<n>.mp3, n = Device_Effect_Flag)
// on the second playback path.
void Start_Second_AudioDecoder();
// Effect file the requester asks for; written and read under g_effect_path_mutex.
extern char g_file_effect_path[256];
extern std::mutex g_effect_path_mutex;
// One lock over the second path's objects (playback2, playpump2, file2,
// stcChannel2, videoDecoder1, the preview window) for the player thread, the
// main loop and the callbacks.
extern std::recursive_mutex g_second_path_mutex;
// Serves g_vga_preview_flag 1 (start) and 2 (stop) of the second display's clip.
void Proc_PlayerPreview();
// The player thread's turn on the second path: a pending start (1) or stop (2)
// of the clip, and an effect end a callback left to it.
void Player_Serve_Second_Path();
// Stops and releases the second display's clip at once.
void vga_BG_video_stop_();
// Pause and resume the background video while a touch page covers it.
void vga_3th_pause_BG();
void vga_3th_resume_BG();
extern NEXUS_VideoDecoderHandle videoDecoder1;         // the second display's clip
extern NEXUS_PidChannelHandle videoPidChannel_preview;
extern NEXUS_VideoWindowHandle g_window_VGA_Preview;   // its window on the second display
extern std::atomic<int> g_BG_play_flag;            // the background video plays on the second display
extern std::atomic<int> g_proc_preview_flag;       // -1: the full-size advert clip
extern std::atomic<int> g_preview_x, g_preview_y;  // top-left corner of the clip's window
extern std::atomic<uint8_t> g_BG_paused_flag;
// The clip to play; written by the requester before it sets the request word to 1.
extern char g_play_preview_path[256];
// Disc path: one feeding step of the playpump, one play-time step, the message timer.
void FillDataForPlaypump();
void Get_Current_PlayTime();
void DVDCheck_Job();
// A new disc item: no picture time noted for the trick steps, no VOB file continued.
void Player_Reset_Disc_Time();
extern std::atomic<uint32_t> read_byte;            // bytes of the disc item fed
extern std::atomic<uint32_t> Clean_Start;          // ms (TV jobs' clock): start of the info line or disc message
// Disc mode's audio key: the next non-DTS track, or on one track the vocal side.
void DVDSwitch_Audio();
// Re-probes path and restarts the audio decoder when its codec or track needs it.
void Player_Check_AudioCodec(const char* path);
// Pause, resume and flush of the playpump playback (and of a PCM disc item).
void Player_Pause();
void Player_Start();
void Player_Flush();
extern std::atomic<int64_t> cdrom_song_start_addr, cdrom_song_end_addr;  // byte range of a disc title played as a song

// Play time of the item (player thread).
extern std::atomic<uint32_t> g_SongPlaySec;         // seconds played
extern std::atomic<uint32_t> g_DVD_cur_sec;         // last second shown
// The item the next-song thread prepared (g_video_type, g_song_type) and the
// effect-clip request (Device_Effect_Flag) are declared with the play list and
// the next-song thread. Preview requests:
extern std::atomic<int> g_vga_preview_flag;
extern char g_play_preview_path[256];  // the clip of a start request (written before the request)
