// The stages of an item in the player thread (set-up, start, end; clean-up is
// public) and what they share; only for the player thread's own files.
#pragma once

#include <stdint.h>
#include <stdio.h>
#include <sys/time.h>

#include <atomic>

#include "nexus_media.h"

namespace player_item {

extern struct timeval g_thread_start;
extern NEXUS_PlaybackStartSettings g_scene_start_settings;  // mode 2: started without an index
extern bool g_first_item_done;                               // an item has started since the thread began
extern int16_t g_mp3bg_index;                                // rotating saved background
extern bool g_item_filler;                                   // F9_Flag when the item started
extern bool g_item_started;                                  // the item got through its start
extern std::atomic<bool> g_item_failed;                      // the last item played nothing
extern bool g_mp3_second_path;                               // this item opened the second playback

// Stages.
void thread_setup();
// Returns false when the item cannot be played; it then ends with stop_flag 1.
bool start_item();
void end_item();
// Waits for the next-song thread to hand over an item (PlayStatus 3).
void wait_for_next_item();

// Shared steps.
void must(bool ok, const char* what, int line);
void must_rc(NEXUS_Error rc, int line);
bool ends_with(const char* s, const char* tail);
bool disc_item();
bool catalogue_mp3();
bool wav_twin();
void window_visible(bool visible);
void connect_to_outputs(NEXUS_AudioInput input, int line);
void remove_output_inputs(int line, bool every_output = false);
void shut_down_mixer_output();
void close_mixer();
void close_audio_playback(NEXUS_AudioPlaybackHandle* p);
void close_audio_decoder(NEXUS_AudioDecoderHandle* d);
void close_play_file(NEXUS_FilePlayHandle* f);
void destroy_playback(NEXUS_PlaybackHandle* p);
void close_playpump(NEXUS_PlaypumpHandle* p);
void close_stc(NEXUS_StcChannelHandle* c);
void open_stc_channel2();
void close_second_playback();
void close_file(FILE** f);

}  // namespace player_item
