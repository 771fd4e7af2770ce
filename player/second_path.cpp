// The second playback path: effect sounds over a song (PCM playback 1, or a
// compressed file on playback 2 and audio decoder 1) and the second display's
// own clip (preview, advert or background video on video decoder 1).
#include <stdio.h>
#include <string.h>

#include <atomic>
#include <mutex>

#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "player/player.h"
#include "player/player_item.h"

using namespace player_item;

// Plays what runs beside the song: an effect sound, or a clip in its own window. A PCM effect is
// fed to audioPlayback2 one buffer per call; a compressed effect and the clip both use file2,
// playpump2, playback2 and stcChannel2, so one must be gone before the other starts. Requests and
// answers travel through Device_Effect_Flag for effects and g_vga_preview_flag for clips. The
// recursive lock guards the shared handles, and lets a function that holds it call another that
// takes it.
std::recursive_mutex g_second_path_mutex;
std::mutex g_effect_path_mutex;
char g_file_effect_path[256];

NEXUS_VideoDecoderHandle videoDecoder1;
NEXUS_PidChannelHandle videoPidChannel_preview;
// 1 asks for a clip and 2 asks for its end; the answers are 3 playing, 4 given up, 5 second path
// taken by a sound, and 0 stopped.
std::atomic<int> g_vga_preview_flag;
std::atomic<int> g_BG_play_flag;
// -1 selects a 720x480 clip that plays once and reports its end; with other values the clip loops.
std::atomic<int> g_proc_preview_flag;
std::atomic<int> g_preview_x, g_preview_y;
std::atomic<uint8_t> g_BG_paused_flag;
char g_play_preview_path[256];

// ---------------------------------------------------------------------------
// Effect sounds.

void FillDataForAudioPlayback_Second() {
    // One step per call: open a requested file, or pass on one buffer of the open one. A file
    // already open is played out before a new request is looked at.
    if (!g_file_effect) {
        if (Device_Effect_Flag != 1) return;
        {
            std::lock_guard<std::mutex> hold(g_effect_path_mutex);
            g_file_effect = Box_fopen(g_file_effect_path, "rb");
        }
        if (g_file_effect) fseek(g_file_effect, 44, SEEK_SET);  // the WAV header
        // Only a 1 becomes 0, so a value stored by another thread meanwhile survives. The request
        // is used up even when the open failed, so a missing file is not tried again and again.
        int taken = 1;
        Device_Effect_Flag.compare_exchange_strong(taken, 0);
        return;
    }
    std::unique_lock<std::recursive_mutex> second(g_second_path_mutex);
    if (!audioPlayback2) return;
    void* buffer = nullptr;
    size_t size = 0;
    if (NEXUS_AudioPlayback_GetBuffer(audioPlayback2, &buffer, &size) != NEXUS_SUCCESS) {
        printf("Error getting playback buffer");
        return;
    }
    if (size == 0) {
        second.unlock();  // never held across a wait
        BKNI_WaitForEvent(event_effect, 1);
        return;
    }
    // Reads straight into the playback's buffer and commits just the bytes read, so a short last
    // block carries no stale bytes. Zero bytes, at the end or on a read error, lead to the close
    // below.
    size_t got = fread(buffer, 1, size, g_file_effect);
    if (got > 0) {
        if (NEXUS_AudioPlayback_WriteComplete(audioPlayback2, got) != NEXUS_SUCCESS)
            printf("Error committing playback buffer");
        return;
    }
    fclose(g_file_effect);
    g_file_effect = nullptr;
    int8_t running = 1;
    g_qifen_running_flag.compare_exchange_strong(running, 2);
}

// Device_Effect_Flag comes in as the number of the sound and leaves as 15, the mark of a running
// effect that Stop_Second_AudioDecoder looks for. With the flag at 3, a 44100 Hz song gets
// effect03.mp3 and a 48000 Hz one effect13.mp3; at other rates nothing starts.
void Start_Second_AudioDecoder() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    if (g_second_decoder_start == 1) {
        Device_Effect_Flag = 0;
        return;
    }
    const char* form = audio_sample_rate == 44100   ? "/mnt/vod_tarn/effect/effect0%d.mp3"
                       : audio_sample_rate == 48000 ? "/mnt/vod_tarn/effect/effect1%d.mp3"
                                                    : nullptr;
    if (!form) return;
    char path[256];
    snprintf(path, sizeof path, form, int(Device_Effect_Flag));
    file2 = NEXUS_FilePlay_OpenPosix(path, nullptr);
    if (!file2) {
        printf("can't open file:%s\n", path);
        return;
    }
    open_stc_channel2();
    playpump2 = NEXUS_Playpump_Open(1, nullptr);
    playback2 = NEXUS_Playback_Create();
    if (!playpump2 || !playback2) {
        close_second_playback();
        return;
    }
    int transport = Media_Probe(path);
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(playback2, &ps);
    ps.playpump = playpump2;
    ps.stcChannel = stcChannel2;
    ps.playpumpSettings.transportType = NEXUS_TransportType(transport);
    ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
    ps.endOfStreamCallback = NEXUS_CallbackDesc{playend_callback2, event, 0};
    NEXUS_Playback_SetSettings(playback2, &ps);
    NEXUS_PlaybackPidChannelSettings pc;
    NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
    pc.pidSettings.pidType = NEXUS_PidType_eAudio;
    pc.pidTypeSettings.audio.primary = audioDecoder2;
    audioPidChannel_second = NEXUS_Playback_OpenPidChannel(playback2, a_pid, &pc);
    NEXUS_AudioDecoderStartSettings program;
    NEXUS_AudioDecoder_GetDefaultStartSettings(&program);
    program.pidChannel = audioPidChannel_second;
    program.codec = NEXUS_AudioCodec(a_codec);
    program.stcChannel = stcChannel2;
    NEXUS_Playback_Start(playback2, file2, nullptr);
    // Marks the shared handles as taken: start_clip answers 5 while it stands, and
    // vga_BG_video_stop_ leaves them alone.
    g_second_decoder_start = 1;
    Device_Effect_Flag = 15;
    if (audioDecoder2) NEXUS_AudioDecoder_Start(audioDecoder2, &program);
}

namespace {
std::atomic<bool> g_effect_stop_pending{false};
}

void Stop_Second_AudioDecoder_From_Callback() {
    // Does not wait for the lock, whose holder may be busy opening or closing. When it is taken
    // the stop is only noted, and Player_Serve_Second_Path carries it out.
    std::unique_lock<std::recursive_mutex> hold(g_second_path_mutex, std::try_to_lock);
    if (!hold.owns_lock()) {
        g_effect_stop_pending = true;
        return;
    }
    Stop_Second_AudioDecoder();
}

// Acts on the state of the effect: 1 is withdrawn, 15 is torn down, and other values return with
// nothing touched. The flag is 0 before the teardown, so a second call finds nothing to do.
void Stop_Second_AudioDecoder() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    int flag = Device_Effect_Flag;
    if (flag == 1) {
        Device_Effect_Flag.compare_exchange_strong(flag, 0);  // a request not yet taken
        return;
    }
    if (flag != 15) return;
    Device_Effect_Flag = 0;
    if (g_video_type == 4) {
        if (audioDecoder2) NEXUS_AudioDecoder_Stop(audioDecoder2);
    } else if (audioPlayback2) {
        // The effect replaced the song's PCM input; the mixer lets go of it first.
        if (audioMixer) NEXUS_AudioMixer_RemoveInput(audioMixer, NEXUS_AudioPlayback_GetConnector(audioPlayback2));
        close_audio_playback(&audioPlayback2);
    }
    if (playback2 && audioPidChannel_second) NEXUS_Playback_ClosePidChannel(playback2, audioPidChannel_second);
    audioPidChannel_second = nullptr;
    close_second_playback();
    g_second_decoder_start = 0;
}

// ---------------------------------------------------------------------------
// The second display's clip.

namespace {

// Everything of the clip, in the order the platform needs; nothing when no clip is open.
void release_clip() {
    // An open clip is known by videoDecoder1 alone. Without it the other handles may belong to an
    // effect, and are not touched.
    if (!videoDecoder1) return;
    // The consumer stops first, then the playback that feeds it, and the file is closed after its
    // reader has stopped.
    NEXUS_VideoDecoder_Stop(videoDecoder1);
    if (playback2 && videoPidChannel_preview) NEXUS_Playback_ClosePidChannel(playback2, videoPidChannel_preview);
    videoPidChannel_preview = nullptr;
    if (playback2) NEXUS_Playback_Stop(playback2);
    close_play_file(&file2);
    destroy_playback(&playback2);
    close_playpump(&playpump2);
    NEXUS_VideoInput_Shutdown(NEXUS_VideoDecoder_GetConnector(videoDecoder1));
    NEXUS_VideoDecoder_Close(videoDecoder1);
    if (g_window_VGA_Preview) {
        NEXUS_VideoWindow_RemoveAllInputs(g_window_VGA_Preview);
        NEXUS_VideoWindow_Close(g_window_VGA_Preview);
        g_window_VGA_Preview = nullptr;
    }
    close_stc(&stcChannel2);
    videoDecoder1 = nullptr;
}

bool mp3_song_playing() { return g_video_type == 4 && g_wav_flag == 0; }

// Runs with g_second_path_mutex held by Proc_PlayerPreview. Each way out stores an answer in
// g_vga_preview_flag, so the requester is not left waiting on 1.
void start_clip() {
    if (g_second_decoder_start == 1) {
        g_vga_preview_flag = 5;
        return;
    }
    if (g_preview_playing == 1) {
        release_clip();
        g_preview_playing = 0;
    }
    // Cleared before the probe, so a value left by an earlier clip cannot refuse this one at the
    // test below.
    g_hd_flag = 0;
    char path[256];
    memcpy(path, g_play_preview_path, sizeof path);
    path[sizeof path - 1] = 0;
    transportType = Media_Probe(path);
    const bool background = g_BG_play_flag > 0;
    if (g_hd_flag && !background) {
        g_vga_preview_flag = 4;
        return;
    }
    // MP4 and MKV clips, and the ASF background clip, seek through the file itself.
    const bool own_index = transportType == NEXUS_TransportType_eMp4 || transportType == NEXUS_TransportType_eMkv ||
                           (transportType == NEXUS_TransportType_eAsf && strstr(path, "BG.mpg"));
    file2 = NEXUS_FilePlay_OpenPosix(path, own_index ? path : nullptr);
    if (!file2) {
        printf("can't open file:%s\n", path);
        g_vga_preview_flag = 4;  // nothing opened: the requester gives up
        return;
    }
    open_stc_channel2();
    videoDecoder1 = NEXUS_VideoDecoder_Open(1, nullptr);
    playpump2 = NEXUS_Playpump_Open(1, nullptr);
    playback2 = NEXUS_Playback_Create();
    // A partial open is undone in two steps: release_clip works only with a decoder, so
    // close_second_playback takes care of what was opened without one.
    if (!videoDecoder1 || !playpump2 || !playback2) {
        if (videoDecoder1) release_clip();
        close_second_playback();
        g_vga_preview_flag = 4;
        return;
    }
    g_window_VGA_Preview = NEXUS_VideoWindow_Open(g_display_VGA, 0);
    if (g_window_VGA_Preview) {
        NEXUS_VideoWindowSettings ws;
        NEXUS_VideoWindow_GetSettings(g_window_VGA_Preview, &ws);
        if (g_proc_preview_flag == -1) {
            ws.position = NEXUS_Rect{int16_t(g_preview_x.load()), int16_t(g_preview_y.load()), 720, 480};
            ws.zorder = 3;
        } else if (background) {
            g_preview_x = 0;
            g_preview_y = 0;
            ws.position = NEXUS_Rect{0, 0, 1280, 720};
            ws.zorder = 0;
        } else {
            ws.position = NEXUS_Rect{int16_t(g_preview_x.load()), int16_t(g_preview_y.load()), 320, 180};
            ws.zorder = 3;
        }
        ws.visible = true;
        NEXUS_VideoWindow_SetSettings(g_window_VGA_Preview, &ws);
        NEXUS_VideoWindow_AddInput(g_window_VGA_Preview, NEXUS_VideoDecoder_GetConnector(videoDecoder1));
    }
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(playback2, &ps);
    ps.playpump = playpump2;
    ps.stcChannel = stcChannel2;
    ps.playpumpSettings.transportType = NEXUS_TransportType(transportType);
    // The same test that chose the window: a clip that plays once pauses on its end and calls
    // back, the others start again.
    if (g_proc_preview_flag == -1) {
        ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
        ps.endOfStreamCallback = NEXUS_CallbackDesc{playend_callback3, event, 0};
    } else {
        ps.endOfStreamAction = NEXUS_PlaybackLoopMode_eLoop;
    }
    NEXUS_Playback_SetSettings(playback2, &ps);
    NEXUS_PlaybackPidChannelSettings pc;
    NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
    pc.pidSettings.pidType = NEXUS_PidType_eVideo;
    pc.pidTypeSettings.video.codec = NEXUS_VideoCodec(v_codec);
    pc.pidTypeSettings.video.decoder = videoDecoder1;
    pc.pidTypeSettings.video.index = true;
    videoPidChannel_preview = NEXUS_Playback_OpenPidChannel(playback2, v_pid, &pc);
    NEXUS_VideoDecoderStartSettings program;
    NEXUS_VideoDecoder_GetDefaultStartSettings(&program);
    program.codec = NEXUS_VideoCodec(v_codec);
    program.pidChannel = videoPidChannel_preview;
    program.stcChannel = stcChannel2;
    // The decoder is started before the playback, so it is ready when the first data comes.
    NEXUS_VideoDecoder_Start(videoDecoder1, &program);
    NEXUS_Playback_Start(playback2, file2, nullptr);
    g_BG_paused_flag = 0;
    // The answer last: a requester that sees 3 sees the clip's state too.
    g_preview_playing = 1;
    g_vga_preview_flag = 3;
}

// Stops or restarts the decoder and its data feed together: rate 0 with true holds both, the
// normal rate with false lets both run.
void trick(int rate, bool paused) {
    if (videoDecoder1) {
        NEXUS_VideoDecoderTrickState t;
        NEXUS_VideoDecoder_GetTrickState(videoDecoder1, &t);
        t.rate = rate;
        t.forceStopMode = paused;
        NEXUS_VideoDecoder_SetTrickState(videoDecoder1, &t);
    }
    if (playpump2) NEXUS_Playpump_SetPause(playpump2, paused);
    g_BG_paused_flag = paused ? 1 : 0;
}

}  // namespace

void Proc_PlayerPreview() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    // A compressed effect holds the file, pump and playback the clip needs, so it goes first;
    // start_clip would otherwise answer 5.
    if (Device_Effect_Flag != 0) Stop_Second_AudioDecoder();
    const int request = g_vga_preview_flag;
    if (request == 2) {
        if (!mp3_song_playing()) release_clip();
        g_preview_playing = 0;
        g_vga_preview_flag = 0;
    } else if (request == 1) {
        start_clip();
    }
}

// Does what others left to do: a stop noted by the callback, and clip requests 1 and 2. The cheap
// load filters the idle case, and the exchange takes the note once.
void Player_Serve_Second_Path() {
    // Only the effect whose end was seen: a newer request (1) is not dropped.
    if (g_effect_stop_pending.load(std::memory_order_relaxed) && g_effect_stop_pending.exchange(false) &&
        Device_Effect_Flag == 15)
        Stop_Second_AudioDecoder();
    if (g_vga_preview_flag == 1 || g_vga_preview_flag == 2) Proc_PlayerPreview();
}

void vga_BG_video_stop_() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    // The sound of an MP3 song owns the second path: only the clip's words go.
    if (g_second_decoder_start == 0) release_clip();
    g_vga_preview_flag = 0;
    g_preview_playing = 0;
}

void vga_3th_pause_BG() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    // Only a running background clip is paused; a second call, or an MP3 song in play, changes
    // nothing.
    if (g_BG_play_flag > 0 && g_play_mp3_flag == 0 && !g_BG_paused_flag && videoDecoder1) trick(0, true);
}

void vga_3th_resume_BG() {
    std::lock_guard<std::recursive_mutex> hold(g_second_path_mutex);
    if (g_BG_play_flag > 0 && g_play_mp3_flag == 0 && g_BG_paused_flag && videoDecoder1)
        trick(NEXUS_NORMAL_DECODE_RATE, false);
}
