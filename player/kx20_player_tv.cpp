// The player thread: turns the item the next-song thread prepared into running
// playback, runs it (playing loop, player_loop.cpp) and tears it down again.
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

NEXUS_VideoDecoderHandle videoDecoder;
NEXUS_StcChannelHandle stcChannel;
BKNI_EventHandle event, event_effect;
NEXUS_FilePlayHandle play_file;
NEXUS_PlaybackHandle playback;
NEXUS_PlaypumpHandle playpump;
NEXUS_PidChannelHandle videoPidChannel, audioPidChannel;
NEXUS_AudioDecoderHandle audioDecoder, audioDecoder2, compressedDecoder;
NEXUS_AudioPlaybackHandle audioPlayback, audioPlayback2;
NEXUS_AudioMixerHandle audioMixer;
NEXUS_StcChannelHandle stcChannel2;
NEXUS_PlaypumpHandle playpump2;
NEXUS_PlaybackHandle playback2;
NEXUS_FilePlayHandle file2;
NEXUS_PidChannelHandle audioPidChannel_second;
FILE* file_wav;
FILE* file_vob;
FILE* g_file_effect;
NEXUS_VideoDecoderStartSettings videoProgram;
NEXUS_AudioDecoderStartSettings audioProgram;

std::atomic<uint8_t> g_video_start, g_audio_start, g_playpump_start, g_second_decoder_start;
std::atomic<uint8_t> g_muted_flag;
std::atomic<int32_t> g_play_mp3_flag;
std::atomic<int8_t> song_restart;
std::atomic<uint8_t> g_update_playsong_flag;
std::atomic<int32_t> MICTotalTime;
std::atomic<int8_t> g_SceneMode;
std::atomic<uint8_t> g_YSS915_Key;
std::atomic<int32_t> play_count;
std::atomic<uint32_t> g_SongPlaySec;
std::atomic<uint32_t> g_DVD_cur_sec;

const char* const Scene_Audio_File[6] = {"meeting.mp3",    "station.mp3",           "road.mp3",
                                         "restaurant.mp3", "construction_site.mp3", "majiang.mp3"};

int8_t g_prev_scene;

NEXUS_AudioPlaybackStartSettings& Player_Pcm_Start_Settings() {
    static NEXUS_AudioPlaybackStartSettings settings;
    return settings;
}

void Player_Video_Trick_Rate(int rate) {
    NEXUS_VideoDecoderTrickState t;
    NEXUS_VideoDecoder_GetTrickState(videoDecoder, &t);
    t.rate = rate;
    NEXUS_VideoDecoder_SetTrickState(videoDecoder, &t);
}

void Player_Audio_Trick_Rate(unsigned rate) {
    if (!audioDecoder) return;
    NEXUS_AudioDecoderTrickState t;
    NEXUS_AudioDecoder_GetTrickState(audioDecoder, &t);
    t.rate = rate;
    NEXUS_AudioDecoder_SetTrickState(audioDecoder, &t);
}

// The presentation rate of 25 Hz streams is set to 24 frames a second.
void Player_Frame_Rate_Fix(NEXUS_VideoFrameRate code) {
    NEXUS_VideoDecoderStreamInformation info;
    if (NEXUS_VideoDecoder_GetStreamInformation(videoDecoder, &info) != NEXUS_SUCCESS || !info.valid) return;
    if (info.frameRate != code) return;
    NEXUS_VideoDecoderTrickState t;
    NEXUS_VideoDecoder_GetTrickState(videoDecoder, &t);
    t.frameRate = 24000;
    NEXUS_VideoDecoder_SetTrickState(videoDecoder, &t);
}

NEXUS_PidChannelHandle Player_Open_Audio_Pid(NEXUS_PlaybackHandle on, unsigned pid) {
    NEXUS_PlaybackPidChannelSettings ps;
    NEXUS_Playback_GetDefaultPidChannelSettings(&ps);
    ps.pidSettings.pidType = NEXUS_PidType_eAudio;
    ps.pidTypeSettings.audio.primary = audioDecoder;
    return NEXUS_Playback_OpenPidChannel(on, pid, &ps);
}

namespace player_item {

struct timeval g_thread_start;
NEXUS_PlaybackStartSettings g_scene_start_settings;  // mode 2: started without an index
bool g_first_item_done;                               // an item has started since the thread began
int16_t g_mp3bg_index;                                 // rotating saved background
bool g_item_filler;                                    // F9_Flag when the item started
bool g_item_started;                                   // the item got through its start
std::atomic<bool> g_item_failed{false};                // the last item played nothing; read by the next-song thread
bool g_mp3_second_path;                                // this item opened the second playback

void must(bool ok, const char* what, int line) {
    if (!ok) BDBG_P_AssertFailed(what, __FILE__, unsigned(line));
}
void must_rc(NEXUS_Error rc, int line) { must(rc == NEXUS_SUCCESS, "!rc", line); }


bool ends_with(const char* s, const char* tail) {
    size_t n = strlen(s), t = strlen(tail);
    return n >= t && strcmp(s + n - t, tail) == 0;
}

// A disc feeds this item through the playpump.
bool disc_item() { return copy_disc_flag || (g_DVD_Mode != 0 && g_USB_Mode <= 0); }
// The sound of an MP3 song of the catalogue comes from the second playback or a
// WAV twin; its background video loops.
bool catalogue_mp3() { return g_video_type == 4 && g_USB_Mode <= 0 && g_SceneMode == 0; }
bool wav_twin() { return g_wav_flag == 1 && g_SceneMode == 0; }

void window_visible(bool visible) {
    if (!g_window_TV) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_TV, &ws);
    ws.visible = visible;
    NEXUS_VideoWindow_SetSettings(g_window_TV, &ws);
}

void connect_to_outputs(NEXUS_AudioInput input, int line) {
    // DAC, I2S, S/PDIF and HDMI, in this order.
    for (NEXUS_AudioOutput out : {Player_Dac_Output(), Player_I2s_Output(), Player_Spdif_Output(), Player_Hdmi_Output()})
        if (out) must_rc(NEXUS_AudioOutput_AddInput(out, input), line);
}

// Detaches the outputs from whatever feeds them; HDMI only while it is in use
// unless every output is asked for (the clean-up).
void remove_output_inputs(int line, bool every_output) {
    NEXUS_AudioOutput dac = Player_Dac_Output();
    if (dac) must_rc(NEXUS_AudioOutput_RemoveAllInputs(dac), line);
    if (NEXUS_AudioOutput o = Player_Spdif_Output()) NEXUS_AudioOutput_RemoveAllInputs(o);
    if (hdmi_in_use || every_output)
        if (NEXUS_AudioOutput o = Player_Hdmi_Output()) NEXUS_AudioOutput_RemoveAllInputs(o);
    if (NEXUS_AudioOutput o = Player_I2s_Output()) NEXUS_AudioOutput_RemoveAllInputs(o);
}

// The mixer's output side is shut down before its inputs are closed; the mixer
// itself after them.
void shut_down_mixer_output() {
    if (audioMixer) NEXUS_AudioInput_Shutdown(NEXUS_AudioMixer_GetConnector(audioMixer));
}

void close_mixer() {
    if (!audioMixer) return;
    NEXUS_AudioMixer_RemoveAllInputs(audioMixer);
    NEXUS_AudioMixer_Close(audioMixer);
    audioMixer = nullptr;
}

void close_audio_playback(NEXUS_AudioPlaybackHandle* p) {
    if (!*p) return;
    NEXUS_AudioInput_Shutdown(NEXUS_AudioPlayback_GetConnector(*p));
    NEXUS_AudioPlayback_Close(*p);
    *p = nullptr;
}

void close_audio_decoder(NEXUS_AudioDecoderHandle* d) {
    if (!*d) return;
    NEXUS_AudioInput_Shutdown(NEXUS_AudioDecoder_GetConnector(*d, NEXUS_AudioDecoderConnectorType_eStereo));
    NEXUS_AudioDecoder_Close(*d);
    *d = nullptr;
}

// Each closes its object when open and clears the handle, so that neither the
// next item nor the clean-up touches a closed handle.
void close_play_file(NEXUS_FilePlayHandle* f) {
    if (!*f) return;
    NEXUS_FilePlay_Close(*f);
    *f = nullptr;
}

void destroy_playback(NEXUS_PlaybackHandle* p) {
    if (!*p) return;
    NEXUS_Playback_Destroy(*p);  // also closes the PID channels still open
    *p = nullptr;
}

void close_playpump(NEXUS_PlaypumpHandle* p) {
    if (!*p) return;
    NEXUS_Playpump_Close(*p);
    *p = nullptr;
}

void close_stc(NEXUS_StcChannelHandle* c) {
    if (!*c) return;
    NEXUS_StcChannel_Close(*c);
    *c = nullptr;
}

// STC channel 1 on timebase 1, the second path's clock.
void open_stc_channel2() {
    NEXUS_StcChannelSettings stc;
    NEXUS_StcChannel_GetDefaultSettings(1, &stc);
    stc.timebase = 1;
    stc.mode = NEXUS_StcChannelMode_eAuto;
    stcChannel2 = NEXUS_StcChannel_Open(1, &stc);
}

// The second playback (MP3 sound, mood sounds) and its STC channel.
void close_second_playback() {
    if (playback2) NEXUS_Playback_Stop(playback2);
    close_play_file(&file2);
    destroy_playback(&playback2);
    audioPidChannel_second = nullptr;
    close_playpump(&playpump2);
    close_stc(&stcChannel2);
}

void close_file(FILE** f) {
    if (*f) {
        fclose(*f);
        *f = nullptr;
    }
}

}  // namespace player_item

using namespace player_item;

void play() {
    thread_setup();
    for (;;) {
        if (start_item()) Player_Loop();
        end_item();
    }
}

void* kx20_player_tv(void*) {
    play();
    return nullptr;
}

namespace {
std::atomic<bool> g_eject_kept{false};
}

void Player_Keep_Eject() { g_eject_kept = true; }

bool Player_Take_Eject() {
    if (g_eject_kept.exchange(false)) return true;
    uint8_t key = KEY_EJECT;
    return g_ir_key_received.compare_exchange_strong(key, 0, std::memory_order_acq_rel);
}

bool Player_Wait_Key_Taken(int max_ms) {
    for (int i = 0; i < max_ms && g_ir_key_received != 0; ++i) Host_SleepMs(1);
    return g_ir_key_received == 0;
}

bool Player_Wait_Key_Served(uint32_t before, int max_ms) {
    for (int i = 0; i < max_ms && Player_Keys_Served() == before; ++i) Host_SleepMs(1);
    return Player_Keys_Served() != before;
}

bool Player_Item_Failed() { return g_item_failed; }

bool Player_Wait_Status(int8_t status, int max_ms) {
    for (int i = 0; i < max_ms && g_song_play_status != status; ++i) Host_SleepMs(1);
    return g_song_play_status == status;
}

bool Player_Hold() {
    for (int i = 0; i < 2000; ++i) {
        int8_t s = g_song_play_status;
        if (s == 3) {
            Host_StepSeen("player hold waits", s, i, 0);
            Host_SleepMs(1);
            continue;
        }
        if (g_song_play_status.compare_exchange_strong(s, 4)) return s == 0;
    }
    g_song_play_status = 4;
    return false;
}
