// End of an item: its objects torn down, the next item asked for.
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "disc/disc.h"
#include "import/import.h"
#include "player/player.h"
#include "player/player_internal.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"
#include "player/player_item.h"

namespace player_item {

// ---------------------------------------------------------------------------
// End of an item. stop_flag tells why it ends: 1 the next item is wanted, 2 the
// item starts again.

namespace {
// Between items (none chosen yet, or none to play) the touch screen still asks
// for its background clip on every main-loop turn and waits for the answer.
void serve_second_path_and_sleep() {
    Player_Serve_Second_Path();
    Host_SleepMs(1);
}

// The song's score, a pause notice and the play count; a song left for the
// next one is recorded as sung when more than half of it played.
void count_the_song(bool scene) {
    if (g_show_score != 0) {
        CalculateScore(__FILE__, __LINE__, __func__, 1);
        g_show_score = 0;
    }
    if (Device_Effect_Flag == 15) Stop_Second_AudioDecoder();
    if (g_paused_flag) {
        g_needed_show_flag |= 4;
        g_paused_flag = 0;
    }
    play_count = play_count + 1;
    song_restart = 1;

    // A filler counts as a filler even when an order cut it (F9_Flag is then 0).
    if (F9_Flag == 0 && !g_item_filler && stop_flag == 1 && g_SetupFlag == 0 && g_USB_Mode == 0 && g_DVD_Mode == 0 &&
        !scene && (g_SongTotalSec >> 1) < g_SongPlaySec)
        QVRec_Song();
}

// The outputs go quiet. The key change is kept when the song starts again.
void quiet_the_outputs(bool scene) {
    debug_Set_DefaultAudioDacVolume(__func__, __LINE__, 0);
    debug_External_System_Mute_On(__func__, __LINE__);

    if (g_YSS915_Key != 0 && (stop_flag == 1 || scene)) {
        g_YSS915_Key = 0;
        Uart_Set_YSS951_Key_dummy(0);
    }
}

// The PCM playback of a PCM item or a WAV twin stops. A PCM item's playback
// is closed here (a twin's with the decoders), and the disc ejected when that
// was asked during the item.
void stop_pcm_playback() {
    close_file(&file_wav);
    printf("Stopping AudioPlayback");
    if (audioPlayback) NEXUS_AudioPlayback_Stop(audioPlayback);
    if (g_video_type == 5) {
        remove_output_inputs(__LINE__);
        close_audio_playback(&audioPlayback);
        if (Player_Take_Eject()) eject_cdrom();
    }
}

// The second path's objects are reached by the callbacks and the main loop
// too: each step on them holds its lock (never across a sleep).
void stop_effect_playback() {
    std::lock_guard<std::recursive_mutex> second(g_second_path_mutex);
    if (!audioPlayback2) return;
    NEXUS_AudioPlaybackStatus st;
    if (NEXUS_AudioPlayback_GetStatus(audioPlayback2, &st) == NEXUS_SUCCESS && st.started)
        NEXUS_AudioPlayback_Stop(audioPlayback2);
}

// The video decoder (the disc feed paused first, at normal rate) and the main
// audio decoder stop.
void stop_decoders(bool scene) {
    if (g_video_start || g_playpump_start) {
        if (g_playpump_start) {
            Player_Video_Trick_Rate(NEXUS_NORMAL_DECODE_RATE);
            if (g_audio_start) Player_Audio_Trick_Rate(NEXUS_NORMAL_DECODE_RATE);
            g_paused_flag = 0;
            NEXUS_Playpump_SetPause(playpump, true);
        }
        NEXUS_VideoDecoder_Stop(videoDecoder);
        g_video_start = 0;
        close_file(&file_vob);
    }
    if ((g_wav_flag == 0 || scene) && audioDecoder) {
        NEXUS_AudioDecoderStatus st;
        if (NEXUS_AudioDecoder_GetStatus(audioDecoder, &st) == NEXUS_SUCCESS && st.started)
            NEXUS_AudioDecoder_Stop(audioDecoder);
    }
}

// The file playback: its PID channels, the playback and its file.
void close_file_playback(bool scene) {
    if (playback) {
        NEXUS_VideoDecoderStatus vs;
        if (!scene && videoPidChannel && NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs) == NEXUS_SUCCESS && vs.started)
            NEXUS_Playback_ClosePidChannel(playback, videoPidChannel);
        if (audioPidChannel && ((!g_second_decoder_start && g_wav_flag == 0) || scene)) {
            NEXUS_Playback_ClosePidChannel(playback, audioPidChannel);
            audioPidChannel = nullptr;
        }
        NEXUS_Playback_Stop(playback);
    }
    close_play_file(&play_file);
    destroy_playback(&playback);
}

// The disc feed: flushed, the disc ejected when that was asked, its PID channels closed.
void close_disc_feed() {
    g_playpump_start = 0;
    if (playpump) NEXUS_Playpump_Flush(playpump);
    if (Player_Take_Eject()) eject_cdrom();
    if (playpump) {
        if (audioPidChannel) NEXUS_Playpump_ClosePidChannel(playpump, audioPidChannel);
        if (videoPidChannel) NEXUS_Playpump_ClosePidChannel(playpump, videoPidChannel);
    }
}

// Under the second path's lock: the MP3 song's second playback, the outputs'
// inputs and the mixer's output, and the audio decoders and playbacks.
void close_second_path_and_sound(bool scene) {
    std::lock_guard<std::recursive_mutex> second(g_second_path_mutex);
    if (g_second_decoder_start || g_mp3_second_path) {
        g_mp3_second_path = false;
        if (playback2 && audioPidChannel_second) NEXUS_Playback_ClosePidChannel(playback2, audioPidChannel_second);
        audioPidChannel_second = nullptr;
        close_second_playback();
        g_second_decoder_start = 0;
    }

    remove_output_inputs(__LINE__);
    shut_down_mixer_output();
    if (g_wav_flag == 1 && !scene) close_audio_playback(&audioPlayback);
    else close_audio_decoder(&audioDecoder);
    if (g_video_type == 4) {
        close_audio_decoder(&audioDecoder2);
    } else {
        close_audio_playback(&audioPlayback2);
        close_file(&g_file_effect);
    }
}

// Everything setup_decoders opened: the decoders stopped, then the file
// playback or the disc feed, the playpump, the second path and the mixer closed.
void tear_down_decoders(bool scene) {
    stop_decoders(scene);
    if (!g_playpump_start) close_file_playback(scene);
    else close_disc_feed();
    videoPidChannel = nullptr;
    audioPidChannel = nullptr;
    close_playpump(&playpump);
    Host_SleepMs(1);
    close_second_path_and_sound(scene);
    close_mixer();
}

// Whatever an item that failed half-way left open.
void close_what_a_failed_start_left() {
    std::lock_guard<std::recursive_mutex> second(g_second_path_mutex);
    if (g_item_started) return;
    close_audio_playback(&audioPlayback);
    close_audio_playback(&audioPlayback2);
    close_audio_decoder(&audioDecoder);
    close_audio_decoder(&audioDecoder2);
    close_file(&file_wav);
}

// The next item is wanted: the player waits for the next-song thread's hand-over.
void hand_over_to_next_item() {
    while (g_song_play_status == 4) serve_second_path_and_sleep();
    g_song_play_status = 1;
    wait_for_next_item();
}
}  // namespace

void end_item() {
    const bool scene = g_prev_scene > 0;
    count_the_song(scene);
    quiet_the_outputs(scene);
    const bool pcm = g_video_type == 5 || g_wav_flag == 1;
    if (pcm && !scene) stop_pcm_playback();
    stop_effect_playback();
    if (g_video_type != 5) tear_down_decoders(scene);
    close_what_a_failed_start_left();
    Host_SleepMs(1);

    // Not a second of it played: it could not start, or its file holds nothing
    // playable (a corrupt file ends at once).
    g_item_failed = !g_item_started || g_SongPlaySec == 0;
    if (stop_flag == 1) hand_over_to_next_item();
    stop_flag = 0;
}

void wait_for_next_item() {
    while (g_song_play_status != 3) serve_second_path_and_sleep();
}

}  // namespace player_item
