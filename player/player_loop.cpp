// The player thread's playing loop: PCM feeding, the posted key and the play
// time, about once a millisecond, until stop_flag ends the item.
#include <atomic>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "disc/disc.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "player/player.h"
#include "player/player_internal.h"
#include "tv/tv.h"
#include "vga/vga.h"

std::atomic<uint32_t> WAV_total_read_size;
std::atomic<uint32_t> g_DVD_TotalSec;
std::atomic<uint8_t> g_DVD_Show_Time;

namespace {

uint8_t g_draining;       // the PCM file is exhausted; the queue is being emptied
uint32_t g_last_shown;    // second last drawn on the TV

bool pcm_item() { return g_video_type == 5 || g_wav_flag == 1; }
bool disc_mode() { return g_DVD_Mode == 1 && g_USB_Mode == 0; }

void outputs_unmuted_volume(bool spdif_by_volume) {
    int level = g_BBEVolume / 5;
    AudioDac_AudioOutput_Control(level, 0);
    HDMI_AudioOutput_Control(level, 0);
    if (spdif_by_volume) SPDIF_Audio_Volume_Control(level);
    else SPDIF_AudioOutput_Control(level, 0);
}

void set_channel_mode(int mode) {
    AudioDac_AudioOutput_ChannelMode_Control(mode);
    SPDIF_AudioOutput_ChannelMode_Control(mode);
    HDMI_AudioOutput_ChannelMode_Control(mode);
}

void vocal_key() {
    if (audio_track_count < 2 || !g_audio_start) {
        if (g_song_type == 'J') g_audio_flag = 1;
        else if (g_audio_flag == 1) g_audio_flag = 2;
        else if (g_audio_flag == 2) g_audio_flag = 1;
        int mode;
        if (g_dance_flag == 1 || g_song_type == 'J' || audio_track_count >= 2)
            mode = 0;
        else if (g_audio_flag == 2)
            mode = g_current_vocal_type == 0 ? 1 : 2;
        else
            mode = g_current_vocal_type == 0 ? 2 : 1;
        set_channel_mode(mode);
    } else if (playback && audioDecoder) {
        // The next audio track in turn.
        player_BBE_Mute_On_Fade_Out_dummy_2();
        if (audioPidChannel) NEXUS_Playback_ClosePidChannel(playback, audioPidChannel);
        audioPidChannel = nullptr;
        debug_External_System_Mute_On(__func__, __LINE__);
        current_track_no = int8_t(current_track_no + 1 >= audio_track_count ? 0 : current_track_no + 1);
        audioPidChannel = Player_Open_Audio_Pid(playback, unsigned(audio_track_pid[current_track_no]));
        a_codec = audio_track_codec[current_track_no];
        audioProgram.codec = NEXUS_AudioCodec(a_codec);
        audioProgram.pidChannel = audioPidChannel;
        audioProgram.stcChannel = stcChannel;
        player_BBE_Mute_Off_Fade_In_dummy_2();
        debug_External_System_Mute_Off(__func__, __LINE__);
        debug_Set_DefaultAudioDacVolume(__func__, __LINE__, 1);
        g_audio_flag = current_track_no == int(g_current_vocal_type) ? 2 : 1;
    }
    g_needed_show_flag |= 1 | 2;
    outputs_unmuted_volume(true);
    g_muted_flag = 0;
    MuteFlag = 0;
    VGA_proc_KARAOKE_Audio(0, 3);
}

void pause_key() {
    if (g_video_type == 5) {
        g_paused_flag = g_paused_flag ? 0 : 1;
        if (audioPlayback) {
            NEXUS_AudioPlaybackSettings s;
            NEXUS_AudioPlayback_GetSettings(audioPlayback, &s);
            s.paused = g_paused_flag != 0;
            NEXUS_AudioPlayback_SetSettings(audioPlayback, &s);
        }
        return;
    }
    const bool mp3_sound = g_video_type == 4 && g_wav_flag == 0;
    if (!g_paused_flag) {
        if (g_playpump_start) {
            Player_Video_Trick_Rate(0);
            if (g_audio_start) Player_Audio_Trick_Rate(0);
            g_paused_flag = 1;
            NEXUS_Playpump_SetPause(playpump, true);
            return;
        }
        if (mp3_sound) Player_Audio_Trick_Rate(0);
        if (playback) NEXUS_Playback_Pause(playback);
        if (g_second_decoder_start && playback2) NEXUS_Playback_Pause(playback2);
        g_paused_flag = 1;
    } else {
        if (g_playpump_start) {
            Player_Video_Trick_Rate(NEXUS_NORMAL_DECODE_RATE);
            if (g_audio_start) Player_Audio_Trick_Rate(NEXUS_NORMAL_DECODE_RATE);
            NEXUS_Playpump_SetPause(playpump, false);
            g_paused_flag = 0;
            return;
        }
        if (mp3_sound) Player_Audio_Trick_Rate(NEXUS_NORMAL_DECODE_RATE);
        if (playback) NEXUS_Playback_Play(playback);
        if (g_second_decoder_start && playback2) NEXUS_Playback_Play(playback2);
        g_paused_flag = 0;
        Player_Frame_Rate_Fix(NEXUS_VideoFrameRate_e24);
    }
    g_needed_show_flag |= 4;
}

std::atomic<uint32_t> g_keys_served{0};

// Returns true when the key is kept for the tear-down (eject in disc mode).
bool handle_key(uint8_t key) {
    if (key == 122) {
        Change_PreviewSong();
        return false;
    }
    if (disc_mode()) {
        Proc_DVDModeIR(key);
        // Leaving the mode leaves 127 (stop) or the eject key in the mailbox.
        const uint8_t left = g_ir_key_received.load();
        if (left != KEY_EJECT && left != 127) return false;
        g_ir_key_received = 0;
        stop_flag = 1;
        return left == KEY_EJECT;
    }
    if (key == KEY_ORDERED_LIST) {
        stop_flag = 2;  // the item starts again (a scene sound was switched)
        return false;
    }
    if (g_prev_scene > 0 && key != KEY_VOLUME_UP && key != KEY_VOLUME_DOWN && key != KEY_MUTE) return false;
    if (g_show_score == 1) return false;
    switch (key) {
        case KEY_REPLAY: stop_flag = 2; break;
        case KEY_VOCAL: vocal_key(); break;
        case KEY_PAUSE: pause_key(); break;
        case KEY_MUTE: {
            g_muted_flag = g_muted_flag ? 0 : 1;
            g_needed_show_flag |= 1;
            int level = g_BBEVolume / 5;
            AudioDac_AudioOutput_Control(level, g_muted_flag);
            HDMI_AudioOutput_Control(level, g_muted_flag);
            SPDIF_AudioOutput_Control(level, g_muted_flag);
            break;
        }
        case KEY_VOLUME_UP:
        case KEY_VOLUME_DOWN:
            outputs_unmuted_volume(key == KEY_VOLUME_UP);
            g_muted_flag = 0;
            VGA_proc_KARAOKE_Audio(0, 3);
            break;
        case KEY_NEXT_SONG: stop_flag = 1; break;
        default: break;
    }
    return false;
}

void update_play_time() {
    if (!g_paused_flag && g_Marquee_exit == 0 && !g_playpump_start && g_video_type != 5 && g_wav_flag == 0) {
        if (g_video_type == 4) {
            NEXUS_AudioDecoderStatus st;
            if (audioDecoder && NEXUS_AudioDecoder_GetStatus(audioDecoder, &st) == NEXUS_SUCCESS)
                g_SongPlaySec = st.pts / 45000;
        } else if (g_first_pts != -1) {
            uint32_t stc = 0;
            NEXUS_StcChannel_GetStc(stcChannel, &stc);
            if (int32_t(stc) < 0 || g_first_pts < 0) g_SongPlaySec = 0;
            else g_SongPlaySec = (stc - uint32_t(g_first_pts)) / 45000;
        }
        if (g_SongPlaySec != g_DVD_cur_sec) {
            if (g_SongTotalSec == 0) g_SongTotalSec = 1;
            g_DVD_cur_sec = g_SongPlaySec.load();
        }
    } else {
        if (!pcm_item() && !g_paused_flag && g_playpump_start && disc_mode()) Get_Current_PlayTime();
        if (g_video_type == 5 && disc_mode() && g_DVD_Show_Time == 1 && g_DVD_cur_sec != g_last_shown) {
            char text[16];
            uint32_t t = g_DVD_cur_sec;
            snprintf(text, sizeof text, "%02u:%02u:%02u", t / 3600 % 100, t / 60 % 60, t % 60);
            TV_FillSurface(530, 50, 138, 38, 0x50000000);
            show_str32(535, 53, 0xffffffff, 0xff000000, text);
            g_last_shown = g_DVD_cur_sec;
        }
    }
    if (g_DVD_Mode != 0 && JOBFlag1 != 0 && g_USB_Mode == 0) DVDCheck_Job();
    Player_Serve_Second_Path();
}

}  // namespace

void Player_Reset_Feeder() { g_draining = 0; }

void FillDataForAudioPlayback() {
    if (!audioPlayback) return;
    if (!g_draining) {
        void* buffer = nullptr;
        size_t size = 0;
        if (NEXUS_AudioPlayback_GetBuffer(audioPlayback, &buffer, &size) != NEXUS_SUCCESS) {
            printf("Error getting playback buffer");
            WAV_total_read_size = 0;
            return;
        }
        if (size > 32768) size = 32768;
        size &= ~size_t(1);
        if (size == 0) {
            BKNI_WaitForEvent(event, 100);
            return;
        }
        size_t got = 0;
        if (g_DVD_Mode == 1) {
            int count = 0;
            copy_disc(static_cast<uint8_t*>(buffer), int(size), &count);
            got = count > 0 ? size_t(count) : 0;
        } else if (file_wav) {
            got = fread(buffer, 1, size, file_wav);
        }
        if (got > 0) {
            if (NEXUS_AudioPlayback_WriteComplete(audioPlayback, got) != NEXUS_SUCCESS) {
                printf("Error committing playback buffer");
                WAV_total_read_size = 0;
            }
            WAV_total_read_size = WAV_total_read_size + uint32_t(got);
            if (audio_channel_count != 0 && audio_sample_rate != 0) {
                uint32_t bytes_per_sample = audio_bps >= 8 ? audio_bps / 8u : 2u;
                g_DVD_cur_sec = WAV_total_read_size / audio_sample_rate / audio_channel_count / bytes_per_sample;
                g_SongPlaySec = g_DVD_cur_sec.load();
            }
            if (g_DVD_Mode == 1) {
                // The count starts again with the next track of the disc.
                if (g_DVD_TotalSec <= g_DVD_cur_sec) WAV_total_read_size = 0;
            } else if (g_SongTotalSec != 0 && g_SongTotalSec <= g_DVD_cur_sec) {
                // A file sung to its end holds its length as the time played.
                g_DVD_cur_sec = g_SongTotalSec.load();
                g_SongPlaySec = g_SongTotalSec.load();
            }
            return;
        }
    }
    // Nothing more to read.
    if (!Box_Exists(g_play_path)) {
        g_paused_flag = 1;
        g_SongPlaySec = 864000;  // tells the USB media mode the file is gone
        WAV_total_read_size = 0;
        return;
    }
    NEXUS_AudioPlaybackStatus st;
    if (NEXUS_AudioPlayback_GetStatus(audioPlayback, &st) == NEXUS_SUCCESS && st.queuedBytes > 0) {
        g_draining = 1;
        return;
    }
    g_draining = 0;
    stop_flag = 1;
    WAV_total_read_size = 0;
}

void Proc_PlayerIR() {
    uint8_t key = g_ir_key_received.exchange(0, std::memory_order_acq_rel);
    if (key != 0 && handle_key(key)) Player_Keep_Eject();
    if (key != 0) g_keys_served.fetch_add(1, std::memory_order_release);
}

uint32_t Player_Keys_Served() { return g_keys_served.load(std::memory_order_acquire); }

void Player_Key_Served() { g_keys_served.fetch_add(1, std::memory_order_release); }

void Player_Loop() {
    for (;;) {
        {
            // Only a due capture moves on; a clear by the main loop meanwhile stays.
            uint8_t due = 255;
            g_BG_save_flag.compare_exchange_strong(due, 1, std::memory_order_acq_rel);
        }
        if (g_playpump_start == 1 && !g_paused_flag)
            FillDataForPlaypump();
        else if (pcm_item() && !g_paused_flag && g_SceneMode == 0 && g_prev_scene == 0)
            FillDataForAudioPlayback();
        if (g_video_type != 4 && g_USB_Mode == 0) FillDataForAudioPlayback_Second();
        // Taken and cleared in one step: a key posted meanwhile waits its turn.
        if (uint8_t key = g_ir_key_received.exchange(0, std::memory_order_acq_rel)) {
            const bool keep = handle_key(key);
            g_keys_served.fetch_add(1, std::memory_order_release);
            if (keep) {
                Player_Keep_Eject();
                break;
            }
        }
        if (stop_flag != 0) break;
        Host_SleepMs(1);
        update_play_time();
    }
}
