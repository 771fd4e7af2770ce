// Start of an item: its file, the PCM path, the decoders, mixer and playback.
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
#include "import/usb_media.h"
#include "player/player.h"
#include "player/player_internal.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"
#include "player/player_item.h"

namespace player_item {

// ---------------------------------------------------------------------------
// Start of an item: the file and the PCM path. False when it cannot be played.

bool open_item_file() {
    const char* path = g_play_path;
    char bg[512];
    if (g_video_type == 4 && g_USB_Mode == 0 && g_SceneMode == 0) {
        // The file opened is the song's background video.
        snprintf(bg, sizeof bg, "%s/%s.m2v", g_mp3bg_path, g_mp3_name);
        if (!Box_Exists(bg)) {
            if (g_mp3bg_count == 0) {
                snprintf(bg, sizeof bg, "%s", "/mnt/vod_tarn/conti0.mpg");
            } else {
                if (g_mp3bg_index < 0 || g_mp3bg_index >= int(g_mp3bg_count)) g_mp3bg_index = 0;
                snprintf(bg, sizeof bg, "%s/%.3s.m2v", g_mp3bg_path, &g_mp3_save_name[g_mp3bg_index * 3]);
                g_mp3bg_index = int16_t(g_mp3bg_index + 1 >= int(g_mp3bg_count) ? 0 : g_mp3bg_index + 1);
            }
        }
        transportType = Media_Probe(bg);
        play_file = NEXUS_FilePlay_OpenPosix(bg, nullptr);
        if (ends_with(g_play_path, "mp3")) {
            char twin[sizeof g_play_path];
            snprintf(twin, sizeof twin, "%s", g_play_path);
            memcpy(twin + strlen(twin) - 3, "wav", 3);
            if (Box_Exists(twin)) {
                memcpy(g_play_path + strlen(g_play_path) - 3, "wav", 3);
                g_wav_flag = 1;
            } else {
                g_play_mp3_flag = 1;
            }
        } else {
            g_play_mp3_flag = 1;
        }
    } else if (g_SceneMode <= 0) {
        if (disc_item() || g_video_type == 5) return true;  // disc and PCM paths below
        g_DVD_cur_sec = 0;
        g_SongTotalSec = 0;
        g_SongPlaySec = 0;
        transportType = Media_Probe(path);
        if (transportType == 0 || (v_pid == 0 && a_pid == 0) ||
            ((v_pid == 0) != (a_pid == 0) && transportType == NEXUS_TransportType_eMpeg1Ps))
            set_song_type_to_default();
        bool self_indexed = transportType == NEXUS_TransportType_eMp4 || transportType == NEXUS_TransportType_eMkv;
        play_file = NEXUS_FilePlay_OpenPosix(path, self_indexed ? path : nullptr);
    } else {
        snprintf(bg, sizeof bg, "/mnt/vod_tarn/scene_audio/%s", Scene_Audio_File[(g_SceneMode - 1) % 6]);
        transportType = Media_Probe(bg);
        play_file = NEXUS_FilePlay_OpenPosix(bg, nullptr);
    }
    if (!play_file) {
        fprintf(stderr, "can't open file:%s\n", g_play_path);
        return false;
    }
    return true;
}

bool setup_pcm() {
    if (g_DVD_Mode == 1 && g_USB_Mode == 0) {
        audio_sample_rate = 44100;
        audio_channel_count = 2;
        audio_bps = 16;  // CD audio
    } else {
        uint16_t vp = v_pid, ap = a_pid;
        int vc = v_codec, ac = a_codec;
        g_SongTotalSec = 0;
        g_DVD_cur_sec = 0;
        g_SongPlaySec = 0;
        Media_Probe(g_play_path);
        close_file(&file_wav);
        file_wav = Box_fopen(g_play_path, "rb");
        if (!file_wav) KX20_LOG(2, "can't open %s", g_play_path);
        if (g_wav_flag == 1) {  // the background video's stream stays in force
            v_pid = vp;
            a_pid = ap;
            v_codec = vc;
            a_codec = ac;
        }
    }
    // Samples the probe cannot describe cannot be played.
    if (audio_sample_rate == 0 || (audio_bps != 8 && audio_bps != 16 && audio_bps != 24 && audio_bps != 32)) {
        fprintf(stderr, "can't open file:%s\n", g_play_path);
        return false;
    }
    NEXUS_AudioPlaybackOpenSettings open;
    NEXUS_AudioPlayback_GetDefaultOpenSettings(&open);
    open.fifoSize = 65536;
    audioPlayback = NEXUS_AudioPlayback_Open(0, &open);
    if (!audioPlayback) {
        fprintf(stderr, "Unable to open audio playback\n");
        return false;
    }
    NEXUS_AudioPlaybackStartSettings& start = Player_Pcm_Start_Settings();
    NEXUS_AudioPlayback_GetDefaultStartSettings(&start);
    start.sampleRate = audio_sample_rate;
    start.bitsPerSample = audio_bps;
    start.signedData = audio_bps != 8;
    start.stereo = audio_channel_count >= 2;
    start.dataCallback = NEXUS_CallbackDesc{data_callback, event, 0};
    if (g_video_type == 5 && g_wav_flag == 0) {
        NEXUS_AudioInput in = NEXUS_AudioPlayback_GetConnector(audioPlayback);
        for (NEXUS_AudioOutput out :
             {Player_I2s_Output(), Player_Spdif_Output(), Player_Hdmi_Output(), Player_Dac_Output()})
            if (out) must_rc(NEXUS_AudioOutput_AddInput(out, in), __LINE__);
        must_rc(NEXUS_AudioPlayback_Start(audioPlayback, &start), __LINE__);
        Host_SleepMs(1);
        Host_SleepMs(2);
        Uart_Set_PT2259_Audio_Channel_Stereo_dummy();
    }
    if (file_wav) rewind(file_wav);
    WAV_total_read_size = 0;
    return true;
}

// The second playback carries the sound of an MP3 song; a preview of the
// second display that holds it is ended first.
bool start_mp3_sound() {
    std::lock_guard<std::recursive_mutex> second(g_second_path_mutex);
    g_mp3_second_path = true;
    if (g_vga_preview_flag == 3) {
        vga_BG_video_stop_();
        g_vga_preview_flag = 0;
        g_preview_playing = 0;
        g_BG_play_flag = 0;
    }
    open_stc_channel2();
    playpump2 = NEXUS_Playpump_Open(1, nullptr);
    must(playpump2 != nullptr, "playpump2", __LINE__);
    playback2 = NEXUS_Playback_Create();
    must(playback2 != nullptr, "playback2", __LINE__);
    g_SongTotalSec = 0;
    g_SongPlaySec = 0;
    g_DVD_cur_sec = 0;
    int transport = Media_Probe(g_play_path);
    file2 = NEXUS_FilePlay_OpenPosix(g_play_path, nullptr);
    if (!file2) {
        fprintf(stderr, "can't open file:%s\n", g_play_path);
        return false;
    }
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(playback2, &ps);
    ps.stcChannel = stcChannel2;
    ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
    ps.endOfStreamCallback = NEXUS_CallbackDesc{playend_callback, event, 0};
    ps.playpump = playpump2;
    ps.playpumpSettings.transportType = NEXUS_TransportType(transport);
    must_rc(NEXUS_Playback_SetSettings(playback2, &ps), __LINE__);
    audioPidChannel_second = Player_Open_Audio_Pid(playback2, a_pid);
    NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
    audioProgram.codec = NEXUS_AudioCodec(a_codec);
    audioProgram.pidChannel = audioPidChannel_second;
    audioProgram.stcChannel = stcChannel2;
    if (audioDecoder && NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram) == NEXUS_SUCCESS) g_audio_start = 1;
    NEXUS_Playback_Start(playback2, file2, nullptr);
    g_second_decoder_start = 1;
    return true;
}

// The disc path: the disc code feeds playpump 0 (FillDataForPlaypump).
void start_disc_playpump() {
    if (CD_Flag == 2) {
        close_file(&file_vob);
        file_vob = Box_fopen(g_play_path, "rb");
        if (!file_vob) KX20_LOG(2, "can't open %s", g_play_path);
        else if (fseeko(file_vob, off_t(cdrom_song_start_addr), SEEK_SET) != 0) KX20_LOG(2, "seek in %s failed", g_play_path);
    } else {
        g_video_type = 0;
        g_song_type = '1';
        set_song_type_to_default();
    }
    read_byte = 0;
    g_DVD_cur_sec = 0;
    Player_Reset_Disc_Time();
    NEXUS_PlaypumpSettings pps;
    NEXUS_Playpump_GetSettings(playpump, &pps);
    pps.dataCallback = NEXUS_CallbackDesc{play_callback, event, 0};
    pps.transportType = NEXUS_TransportType(transportType);
    must_rc(NEXUS_Playpump_SetSettings(playpump, &pps), __LINE__);
    must_rc(NEXUS_Playpump_Start(playpump), __LINE__);

    NEXUS_PlaypumpOpenPidChannelSettings pc;
    NEXUS_Playpump_GetDefaultOpenPidChannelSettings(&pc);
    pc.pidType = NEXUS_PidType_eVideo;
    videoPidChannel = NEXUS_Playpump_OpenPidChannel(playpump, v_pid, &pc);
    NEXUS_VideoDecoder_GetDefaultStartSettings(&videoProgram);
    videoProgram.codec = NEXUS_VideoCodec(v_codec);
    videoProgram.pidChannel = videoPidChannel;
    videoProgram.stcChannel = stcChannel;
    if (NEXUS_VideoDecoder_Start(videoDecoder, &videoProgram) == NEXUS_SUCCESS) g_video_start = 1;

    NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
    if (a_codec == 0 || !audioDecoder) {
        g_audio_start = 0;
    } else {
        unsigned pid = a_pid;
        int codec = a_codec;
        if (audio_track_count >= 2) {
            if (current_track_no < 0 || current_track_no >= audio_track_count) current_track_no = 0;
            pid = unsigned(audio_track_pid[current_track_no]);
            codec = audio_track_codec[current_track_no];
        }
        pc.pidType = NEXUS_PidType_eAudio;
        audioPidChannel = NEXUS_Playpump_OpenPidChannel(playpump, pid, &pc);
        audioProgram.codec = NEXUS_AudioCodec(codec);
        audioProgram.pidChannel = audioPidChannel;
        audioProgram.stcChannel = stcChannel;
        NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
        Host_SleepMs(1);
        g_audio_start = 1;
    }
    g_playpump_start = 1;
}

// ---------------------------------------------------------------------------
// Start of an item: decoders, mixer, playback.

namespace {

// The main audio decoder, with a small FIFO where tracks switch or the disc
// feeds it (else none for a WAV twin: its PCM playback is open already); and
// beside it the MP3 song's second decoder or the effect sounds' playback.
void open_audio_decoders(int kind) {
    if ((g_wav_flag == 0 && audio_track_count >= 2) || (disc_item() && g_USB_Mode == 0)) {
        NEXUS_AudioDecoderOpenSettings ds;
        NEXUS_AudioDecoder_GetDefaultOpenSettings(&ds);
        ds.fifoSize = 8192;
        audioDecoder = NEXUS_AudioDecoder_Open(0, &ds);
    } else if (!wav_twin()) {
        audioDecoder = NEXUS_AudioDecoder_Open(0, nullptr);
    }
    if (kind == 4) {
        audioDecoder2 = NEXUS_AudioDecoder_Open(1, nullptr);
    } else {
        NEXUS_AudioPlaybackOpenSettings ps;
        NEXUS_AudioPlayback_GetDefaultOpenSettings(&ps);
        ps.fifoSize = 524288;
        audioPlayback2 = NEXUS_AudioPlayback_Open(1, &ps);
    }
}

// The mixer of the song's sound and the second input, to the four outputs; a
// WAV twin's PCM starts as soon as it is connected.
void mix_to_outputs(int kind) {
    if (wav_twin()) {
        audioMixer = NEXUS_AudioMixer_Open(nullptr);
    } else {
        NEXUS_AudioMixerSettings ms;
        NEXUS_AudioMixer_GetDefaultSettings(&ms);
        ms.mixUsingDsp = mixUsingDsp_flag == 1;
        audioMixer = NEXUS_AudioMixer_Open(&ms);
    }
    must(audioMixer != nullptr, "audioMixer", __LINE__);
    NEXUS_AudioInput first = wav_twin() ? NEXUS_AudioPlayback_GetConnector(audioPlayback)
                                        : audioDecoder ? NEXUS_AudioDecoder_GetConnector(
                                                             audioDecoder, NEXUS_AudioDecoderConnectorType_eStereo)
                                                       : nullptr;
    if (first) must_rc(NEXUS_AudioMixer_AddInput(audioMixer, first), __LINE__);
    if (kind == 4) {
        if (audioDecoder2)
            must_rc(NEXUS_AudioMixer_AddInput(
                        audioMixer, NEXUS_AudioDecoder_GetConnector(audioDecoder2, NEXUS_AudioDecoderConnectorType_eStereo)),
                    __LINE__);
    } else if (audioPlayback2) {
        must_rc(NEXUS_AudioMixer_AddInput(audioMixer, NEXUS_AudioPlayback_GetConnector(audioPlayback2)), __LINE__);
        if (audioDecoder) {
            NEXUS_AudioMixerSettings ms;
            NEXUS_AudioMixer_GetSettings(audioMixer, &ms);
            ms.master = NEXUS_AudioDecoder_GetConnector(audioDecoder, NEXUS_AudioDecoderConnectorType_eStereo);
            NEXUS_AudioMixer_SetSettings(audioMixer, &ms);
        }
    }
    connect_to_outputs(NEXUS_AudioMixer_GetConnector(audioMixer), __LINE__);
    if (wav_twin()) {
        Host_SleepMs(1);
        must_rc(NEXUS_AudioPlayback_Start(audioPlayback, &Player_Pcm_Start_Settings()), __LINE__);
        Host_SleepMs(1);
        Host_SleepMs(2);
        Uart_Set_PT2259_Audio_Channel_Stereo_dummy();
    }
}

// The file playback on playpump 0. An MP3 song's background loops; any other
// file pauses at its end and tells the player, and a changed scene starts
// paused until it has been moved to its random start.
void create_file_playback(bool scene_changed) {
    g_first_pts = -1;
    playback = NEXUS_Playback_Create();
    must(playback != nullptr, "playback", __LINE__);
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(playback, &ps);
    ps.playpump = playpump;
    ps.stcChannel = stcChannel;
    ps.playpumpSettings.transportType = NEXUS_TransportType(transportType);
    if (catalogue_mp3()) {
        ps.endOfStreamAction = NEXUS_PlaybackLoopMode_eLoop;  // the background loops
        ps.endOfStreamCallback = NEXUS_CallbackDesc{nullptr, nullptr, 0};
    } else {
        ps.endOfStreamAction = NEXUS_PlaybackLoopMode_ePause;
        ps.endOfStreamCallback = NEXUS_CallbackDesc{playend_callback, event, 0};
        if (scene_changed) ps.startPaused = true;
    }
    must_rc(NEXUS_Playback_SetSettings(playback, &ps), __LINE__);
}

// A scene and a USB MP3 show no video of the file: no PID channel for it.
bool shows_file_video(int kind) { return !(kind == 4 && g_USB_Mode > 0) && g_SceneMode == 0; }

// The video PID channel and the video decoder's start settings.
void prepare_video(int kind) {
    NEXUS_VideoDecoder_GetDefaultStartSettings(&videoProgram);
    if (!shows_file_video(kind)) return;
    NEXUS_PlaybackPidChannelSettings pc;
    NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
    pc.pidSettings.pidType = NEXUS_PidType_eVideo;
    pc.pidTypeSettings.video.codec = NEXUS_VideoCodec(v_codec);
    pc.pidTypeSettings.video.decoder = videoDecoder;
    videoPidChannel = NEXUS_Playback_OpenPidChannel(playback, v_pid, &pc);
    videoProgram.codec = NEXUS_VideoCodec(v_codec);
    videoProgram.pidChannel = videoPidChannel;
    videoProgram.stcChannel = stcChannel;
}

// The audio PID channel and the audio decoder's start settings; of a file with
// several tracks, the one the vocal setting asks for (the outputs back to stereo).
// An MP3 song's sound comes from the second playback instead.
void prepare_audio() {
    NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
    if (catalogue_mp3() || !audioDecoder) return;
    unsigned pid = a_pid;
    int codec = a_codec;
    if (audio_track_count >= 2) {
        current_track_no =
            int8_t(QVVocal_Start_Track(audio_track_count, current_track_no, g_audio_flag, g_current_vocal_type));
        AudioDac_AudioOutput_ChannelMode_Control(0);
        SPDIF_AudioOutput_ChannelMode_Control(0);
        HDMI_AudioOutput_ChannelMode_Control(0);
        pid = unsigned(audio_track_pid[current_track_no]);
        codec = audio_track_codec[current_track_no];
        a_pid = uint16_t(pid);
        a_codec = codec;
        g_needed_show_flag |= 2;
    }
    audioPidChannel = Player_Open_Audio_Pid(playback, pid);
    audioProgram.codec = NEXUS_AudioCodec(codec);
    audioProgram.pidChannel = audioPidChannel;
    audioProgram.stcChannel = stcChannel;
}

// The video decoder drops fields; the song's first picture is reported except
// for an MP3 background or a scene.
void start_video(int kind) {
    NEXUS_VideoDecoderSettings vs;
    NEXUS_VideoDecoder_GetSettings(videoDecoder, &vs);
    if (kind == 4 || g_SceneMode > 0)
        vs.firstPts = NEXUS_CallbackDesc{nullptr, nullptr, 0};
    else
        vs.firstPts = NEXUS_CallbackDesc{first_pts, event, 0};
    vs.dropFieldMode = true;
    if (shows_file_video(kind) && videoPidChannel) {
        NEXUS_VideoDecoder_SetSettings(videoDecoder, &vs);
        if (NEXUS_VideoDecoder_Start(videoDecoder, &videoProgram) == NEXUS_SUCCESS) g_video_start = 1;
        Player_Frame_Rate_Fix(NEXUS_VideoFrameRate_e25);
    }
}

// The audio decoder (when the file has sound for it), then the file playback.
void start_audio_and_playback() {
    if (catalogue_mp3()) {
        NEXUS_Playback_Start(playback, play_file, nullptr);
        return;
    }
    if (a_codec != 0 && audioDecoder && audioPidChannel) {
        NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
        Host_SleepMs(1);
        if (audio_track_count >= 2) Uart_Set_PT2259_Audio_Channel_Stereo_dummy();
        NEXUS_AudioDecoderStatus st;
        NEXUS_AudioDecoder_GetStatus(audioDecoder, &st);
        g_audio_start = 1;
    }
    NEXUS_Playback_Start(playback, play_file, g_SceneMode > 0 ? &g_scene_start_settings : nullptr);
}

void show_video_window() {
    if (!g_first_item_done) {
        // The very first item opens hidden and held; it is ended at once and
        // started again (see the common start).
        Player_Video_Trick_Rate(0);
        Player_Audio_Trick_Rate(0);
        window_visible(false);
    } else {
        window_visible(true);
    }
}

// A changed scene plays on from a random point of its file.
void play_scene_from_random_point() {
    if (g_SongTotalSec != 0) NEXUS_Playback_Seek(playback, uint32_t(rand() % g_SongTotalSec) * 1000u);
    Host_SleepMs(1);
    NEXUS_Playback_Play(playback);
    Host_SleepMs(1);
}

// The effect sounds' PCM playback beside the song, fed by the data callback.
void start_effect_playback() {
    if (!audioPlayback2) return;
    NEXUS_AudioPlaybackStartSettings es;
    NEXUS_AudioPlayback_GetDefaultStartSettings(&es);
    es.sampleRate = audio_sample_rate;
    es.bitsPerSample = 16;
    es.signedData = true;
    es.stereo = true;
    es.dataCallback = NEXUS_CallbackDesc{data_callback, event_effect, 0};
    NEXUS_AudioPlayback_Start(audioPlayback2, &es);
}

// The item played from its file: video, audio, then what plays beside it.
bool start_file_playback(int kind, bool scene_changed) {
    create_file_playback(scene_changed);
    prepare_video(kind);
    prepare_audio();
    start_video(kind);
    start_audio_and_playback();
    show_video_window();
    if (scene_changed) play_scene_from_random_point();
    if (kind != 4) {
        start_effect_playback();
    } else if (g_USB_Mode == 0 && g_wav_flag == 0 && g_SceneMode == 0) {
        return start_mp3_sound();
    }
    return true;
}

}  // namespace

bool setup_decoders() {
    const int kind = g_video_type;
    const bool scene_changed = g_SceneMode > 0 && g_SceneMode != g_prev_scene;
    open_audio_decoders(kind);
    mix_to_outputs(kind);
    // Playpump 0 carries the file playback or the disc feed.
    playpump = NEXUS_Playpump_Open(0, nullptr);
    must(playpump != nullptr, "playpump", __LINE__);
    if (disc_item() && g_USB_Mode == 0) {
        start_disc_playpump();
        return true;
    }
    return start_file_playback(kind, scene_changed);
}

// ---------------------------------------------------------------------------
// Common start of every item.

void common_start() {
    g_prev_scene = g_SceneMode;
    if (g_song_type == 'J') g_audio_flag = 1;
    MICTotalTime = 0;
    if (g_video_type != 5 && g_wav_flag == 0 && g_SceneMode == 0) QVSwitch_Audio(0);

    if (g_BBEVolume != 0 && MuteFlag == 0) {
        debug_External_System_Mute_Off(__func__, __LINE__);
        int level = g_BBEVolume / 5;
        AudioDac_AudioOutput_Control(level, 0);
        HDMI_AudioOutput_Control(level, 0);
        SPDIF_AudioOutput_Control(level, 0);
    }

    if (g_SetupFlag == 0 && g_Preview_Flag == 0 && g_USB_Mode == 0 && g_SceneMode == 0 && g_DVD_Mode == 0)
        QVProc_SongStart();
    if (g_SceneMode > 0) {
        const char* name = SceneMsg[(g_SceneMode - 1) % 6];
        int n = name ? int(strlen(name)) : 0;
        TV_FillSurface(100, 250, Get_String_Length(1, msg[1]), 48, 0);
        TV_FillSurface((720 - 24 * n) / 2 - 10, 178, 24 * n + 20, 74, 0xff0000ff);
        if (name) show_str48(uint16_t(((720 - 24 * n) / 2) & ~3), 191, 0xffffffff, 0xff000000, name);
    }

    g_paused_flag = 0;
    g_item_filler = F9_Flag != 0;
    g_song_play_status = 0;
    song_restart = 0;
    g_update_playsong_flag = 1;
    if (!g_first_item_done) {
        g_first_item_done = true;
        stop_flag = 2;  // ended at once, started again visibly
    }
    if (audio_track_count >= 2 && g_playpump_start == 0 && playback) {
        NEXUS_Playback_Pause(playback);
        NEXUS_Playback_Play(playback);
    }
}

// Returns false when the item cannot be played; it then ends with stop_flag 1.
bool start_item() {
    transportType = 0;
    g_audio_start = 0;
    g_video_start = 0;
    g_playpump_start = 0;
    g_second_decoder_start = 0;
    if (g_SceneMode == 0) g_play_mp3_flag = 0;
    Player_Reset_Feeder();
    struct timeval now;
    Host_GetTimeOfDay(&now);
    KX20_LOG(3, "item %d at %ld s: %s kind %d", int(play_count), long(now.tv_sec - g_thread_start.tv_sec), g_play_path,
             int(g_video_type));

    // A picture chosen in the directory list is on the TV already: the item
    // plays nothing and lasts until the next-song key of the next choice.
    if (g_USB_Mode == 4 && USB_Is_Picture(g_play_path)) {
        g_item_started = false;
        g_SongPlaySec = 0;
        g_paused_flag = 0;
        g_song_play_status = 0;
        for (;;) {
            const uint8_t key = g_ir_key_received.exchange(0, std::memory_order_acq_rel);
            if (key != 0) Player_Key_Served();
            if (key == KEY_NEXT_SONG) break;
            Host_SleepMs(1);
        }
        stop_flag = 1;
        return false;
    }
    bool ok = open_item_file();
    if (ok && (copy_disc_flag || g_DVD_Mode == 1)) {
        if (CD_Flag == 2) transportType = Media_Probe(g_play_path);
        if (g_video_type == 6) {
            g_video_type = 5;
            g_DVD_Show_Time = 1;
        }
    }
    if (ok && (g_video_type == 5 || g_wav_flag == 1) && g_SceneMode == 0) ok = setup_pcm();
    if (ok && g_video_type != 5) ok = setup_decoders();
    g_item_started = ok;
    if (!ok) {
        g_SongPlaySec = 0;  // nothing of it was played
        stop_flag = 1;      // the next item is wanted
        return false;
    }
    common_start();
    return true;
}

}  // namespace player_item
