// Disc playback through the playpump: the feeding step, the play-time step
// with fast forward and rewind, the disc mode's message timer, and the audio
// track, pause and flush operations the disc mode's keys use.
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include "bdbg.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "disc/disc.h"
#include "host_port.h"
#include "player/player.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

// Feeds disc data to the playpump a block at a time and follows the playing position from the
// decoder's PTS. FillDataForPlaypump reads sectors for a VCD or bytes from file_vob, and at the
// end of the data moves to another VOB, restarts the range or ends the disc mode, depending on
// g_DVD_Mode. Get_Current_PlayTime works on the same position: it shows subtitles, keeps the clock
// and makes the trick jumps, flushing pump and decoder after a jump. read_byte counts what was fed
// and returns to 0 at restarts and jumps.
std::atomic<uint32_t> read_byte;
std::atomic<int64_t> cdrom_song_start_addr, cdrom_song_end_addr;
std::atomic<uint32_t> Clean_Start;

namespace {

constexpr size_t kMaxBlock = 32768;
constexpr off_t kSmallVob = 0x200000;  // shorter VOB files hold no programme
constexpr int kKeyUp = 72, kKeyDown = 69;

uint32_t g_trick_pts;      // PTS when the last trick step was taken, 0 none
int8_t g_last_trick_mode;  // trick mode at the previous time step
int g_song_vob = -1;       // VOB entry open for a title played as a song (-1: the title's own file)

void vob_path(int entry, char* out, size_t size) {
    snprintf(out, size, "%s/%s/%s", "/mnt/cdrom", "video_ts", strvob[entry].name);
}

// The -1 of a failed stat is below kSmallVob, so next_vob passes over an entry it cannot find.
off_t vob_size(int entry) {
    char path[192];
    vob_path(entry, path, sizeof path);
    struct stat st;
    if (Box_stat(path, &st) != 0) return -1;
    return st.st_size;
}

// The old file is closed first. If the new one does not open, file_vob is null and the feed reads
// 0 bytes from it.
void open_vob(int entry) {
    char path[192];
    vob_path(entry, path, sizeof path);
    if (file_vob) fclose(file_vob);
    file_vob = Box_fopen(path, "rb");
    if (!file_vob) printf("can't open file '%s'\n", path);
}

// The title played as a song starts its range again.
void restart_range() {
    if (CD_Flag == 1) {
        CurrentSector = CellSector[CurrentCell][0];
    } else {
        // The range may have run on into a later VOB, so the title's own file is opened again
        // rather than just rewound.
        if (file_vob) fclose(file_vob);
        file_vob = Box_fopen(g_play_path, "rb");
        if (file_vob) fseeko(file_vob, off_t(cdrom_song_start_addr.load()), SEEK_SET);
        g_song_vob = -1;
    }
    NEXUS_Playpump_Flush(playpump);
    read_byte = 0;
}

// End of a VOB file in disc mode: the next file of 2 MiB or more, in one pass
// over the table. False when none qualifies.
bool next_vob() {
    if (vob_num <= 0) return false;
    // Kept from before vob_no changes, to see further down whether the new file belongs to another
    // title.
    const int32_t title = strvob[vob_no].title;
    int chosen = -1;
    // Goes round the table once from the entry after the current one, with the current one last:
    // with 4 entries and vob_no 2 the order is 3, 0, 1, 2. A single large file is therefore
    // followed by itself.
    for (int i = 1; i <= vob_num && chosen < 0; ++i) {
        int n = (vob_no + i) % vob_num;
        if (vob_size(n) >= kSmallVob) chosen = n;
    }
    if (chosen < 0) return false;
    vob_no = chosen;
    open_vob(vob_no);
    char path[192];
    vob_path(vob_no, path, sizeof path);
    // The new file can carry other audio tracks and subtitles, so both are looked up again before
    // feeding goes on.
    Player_Check_AudioCodec(path);
    Get_SPUInfo();
    // Fast forward that runs into another title stops there: the time returns to 0 and play goes
    // on at normal speed.
    if (strvob[vob_no].title != title && g_DVD_Trick_Mode == 2) {
        g_DVD_cur_sec = 0;
        Player_Flush();
        g_DVD_Trick_Mode = 0;
    }
    return true;
}

void short_read_in_disc_mode() {
    char path[192];
    vob_path(vob_no, path, sizeof path);
    struct stat st;
    if (Box_stat(path, &st) != 0) {
        perror("stat ERROR ==> ");
        return;
    }
    const off_t pos = file_vob ? ftello(file_vob) : 0;
    // A short read before the end of the file means reading failed, and at the end it means a next
    // file is needed. The first case, or no next file, ends the mode; next_vob is not even called
    // in the first.
    if (pos < st.st_size || !next_vob()) g_ir_key_received = KEY_DISC_MODE;  // ends the disc mode
    read_byte = 0;
}

// Polls until the decoder has shown its queued pictures. A stop, a key or a failed status ends the
// wait early.
void wait_queue_empty() {
    while (stop_flag == 0 && g_ir_key_received == 0) {
        NEXUS_VideoDecoderStatus vs;
        if (NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs) != NEXUS_SUCCESS || vs.queueDepth == 0) return;
        Host_SleepMs(5);
    }
}

// A null text leaves the empty box, which wipes what stood there before.
void show_box(const char* text) {
    TV_FillSurface(100, 200, 192, 48, 0xff0000ff);
    if (text) show_str48(124, 200, 0xffffffff, 0xff000000, text);
}

// DVDCheck_Job takes over from here: step 0 makes it start the 3000 ms at its next run, and flag 1
// makes it erase the box of show_box.
void arm_message() {
    Clean_Sec = 3000;
    JOBStep1 = 0;
    JOBFlag1 = 1;
}

// The decoder must not be running on the old channel, which is closed here; both callers stop it
// first.
NEXUS_PidChannelHandle open_audio_pid(unsigned pid) {
    if (audioPidChannel) NEXUS_Playpump_ClosePidChannel(playpump, audioPidChannel);
    NEXUS_PlaypumpOpenPidChannelSettings pc;
    NEXUS_Playpump_GetDefaultOpenPidChannelSettings(&pc);
    pc.pidType = NEXUS_PidType_eAudio;
    audioPidChannel = NEXUS_Playpump_OpenPidChannel(playpump, pid, &pc);
    return audioPidChannel;
}

// Starts again with the settings last left in audioProgram, so the pid and codec stay the same.
void restart_audio() {
    NEXUS_AudioDecoderStatus st;
    if (NEXUS_AudioDecoder_GetStatus(audioDecoder, &st) == NEXUS_SUCCESS && st.started)
        NEXUS_AudioDecoder_Stop(audioDecoder);
    NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
}

}  // namespace

void Player_Reset_Disc_Time() {
    g_trick_pts = 0;
    // Taking the current mode as the previous one keeps the first time step from seeing a change
    // and stopping or restarting the sound.
    g_last_trick_mode = g_DVD_Trick_Mode;
    g_song_vob = -1;
}

void FillDataForPlaypump() {
    if (!playpump) return;
    void* buffer = nullptr;
    size_t size = 0;
    if (NEXUS_Playpump_GetBuffer(playpump, &buffer, &size) != NEXUS_SUCCESS) {
        printf("NEXUS_Playpump_GetBuffer failed\n");
        return;
    }
    // Rounds down to an even count: 7 becomes 6, and a single free byte counts as a full buffer.
    size &= ~size_t(1);
    if (size == 0) {
        // With no room the thread rests on the event for up to 100 ms instead of spinning.
        BKNI_WaitForEvent(event, 100);
        return;
    }
    if (size > kMaxBlock) size = kMaxBlock;
    uint8_t* block = static_cast<uint8_t*>(buffer);
    const bool disc_mode = g_DVD_Mode == 1;
    const bool vcd = CD_Flag == 1;
    int copied = 0, copy_rc = 0;
    size_t got = 0;
    if (vcd) {
        copy_rc = copy_disc(block, int(size), &copied);
    } else {
        got = file_vob ? fread(block, 1, size, file_vob) : 0;
        read_byte = read_byte + uint32_t(got);
        // Packs are parsed at normal speed only; during a trick mode the blocks go to the pump
        // unparsed.
        if (disc_mode && g_DVD_Trick_Mode == 0 && got > 0) Parse_DVD_pack(block, uint32_t(got));
    }
    size_t length;
    // In disc mode even a read of 0 bytes is completed, and short_read_in_disc_mode then decides
    // what follows.
    if (disc_mode) length = vcd ? size : got;
    else if (vcd ? copy_rc == 1 : got > 0) length = vcd ? size : got;
    else {
        // The end of a title played as a song: it plays again once shown.
        wait_queue_empty();
        restart_range();
        return;
    }
    NEXUS_Error rc = NEXUS_Playpump_WriteComplete(playpump, 0, length);
    if (rc != NEXUS_SUCCESS) {
        printf("rc = %d, played %d bytes\n", int(rc), int(length));
        BDBG_ASSERT(!rc);
    }
    if (vcd) return;
    if (disc_mode) {
        if (got < size) short_read_in_disc_mode();
        return;
    }
    // With a range from 1000000 to 5000000 the restart comes once 4000000 bytes are counted. The
    // block is not cut at the end, so slightly more than the range may have been fed.
    if (int64_t(read_byte.load()) >= cdrom_song_end_addr - cdrom_song_start_addr) {
        restart_range();
    } else if (got < size && vob_num > 0) {
        // The range goes on in the next VOB file.
        g_song_vob = ((g_song_vob < 0 ? vob_no : g_song_vob) + 1) % vob_num;
        open_vob(g_song_vob);
    }
}

void Get_Current_PlayTime() {
    NEXUS_PlaypumpStatus ps;
    if (NEXUS_Playpump_GetStatus(playpump, &ps) != NEXUS_SUCCESS) return;
    NEXUS_VideoDecoderStatus vs;
    if (NEXUS_VideoDecoder_GetStatus(videoDecoder, &vs) != NEXUS_SUCCESS) return;
    const uint32_t pts = vs.pts;
    // The decoder's PTS runs at 45 kHz, so 459000 is second 10.
    g_SongPlaySec = pts / 45000;
    const uint32_t play_sec = g_SongPlaySec;

    // Subtitles: PTS in 90 kHz units, delays in ms.
    const SpuUnit& shown = spu_data[spu_diaplay_index];
    const SpuUnit& clear = spu_data[spu_clear_index];
    // Each show and clear is seen with the decoder time (ms) it was due at.
    if (spu_diaplay_index != spu_save_index && pts >= shown.PTS / 2 + shown.start * 45) {
        Show_DVD_Subtitle();
        Host_StepSeen("disc subtitle", 1, int(pts / 45), spu_clear_index);
    } else if (spu_clear_index != spu_diaplay_index && clear.stop != 0 && pts >= clear.PTS / 2 + clear.stop * 45) {
        Clear_DVD_Subtitle();
        Host_StepSeen("disc subtitle", 2, int(pts / 45), spu_clear_index);
    }

    // The timebase turns the decoder's second into the time shown. Second 0 is passed over.
    const uint32_t t = play_sec + g_DVD_cur_Timebase;
    if (t != g_DVD_cur_sec && play_sec != 0) {
        const uint32_t total = g_DVD_TotalSec, end = g_DVD_cell_end_time;
        // A decoder second that went back also counts as the end of the cell. With a cell end of
        // 180 play ends at 180, and in repeat mode at 179.
        const bool ended = play_sec < g_DVD_prev_sec || t > total || t >= end ||
                           (g_DVD_RepeatMode == 1 && (t + 1 >= total || t + 1 >= end));
        if (ended) {
            DVD_CellChanged();
        } else {
            g_DVD_cur_sec = t;
            g_DVD_prev_sec = play_sec;
        }
        if (g_DVD_Show_Time == 1) {
            const uint32_t s = g_DVD_cur_sec;
            char text[16];
            snprintf(text, sizeof text, "%02u:%02u:%02u", s / 3600 % 100, s / 60 % 60, s % 60);
            TV_FillSurface(530, 50, 138, 38, 0x50000000);
            show_str32(535, 53, 0xffffffff, 0xff000000, text);
        }
    }
    // 0 asks for a new reference. A jump is made once the PTS has moved from it, so after each
    // jump the decoder must report a new time before the next.
    if (g_trick_pts == 0) g_trick_pts = pts;

    const int8_t mode = g_DVD_Trick_Mode;
    if (mode != 0 && pts != g_trick_pts && play_sec != 0) {
        const bool vcd = CD_Flag == 1;
        uint32_t cur = g_DVD_cur_sec;
        const int first = CellSector[CurrentCell][0];
        if (mode == 1) {
            // The limits keep cur above 0 after the jump: 11 - 10 and 3 - 2 both leave 1. Closer
            // to the start the key handler takes the move, and cur 0 records that.
            if (cur < (vcd ? 3u : 11u)) {
                Proc_DVDModeIR(kKeyUp);
                cur = 0;
            } else if (vcd) {
                // A second is 75 sectors, so 150 is a jump of two. With first 1000 and cur 20 the
                // new sector is 1000 + 1500 - 150 = 2350, which is second 18.
                CurrentSector = first + 75 * int(cur) - 150;
                cur -= 2;
            } else {
                cur -= 10;
                g_DVD_prev_sec = cur;
            }
        } else if (mode == 2) {
            const uint32_t next = cur + (vcd ? 2 : 10);
            if (next >= g_DVD_TotalSec) {
                Proc_DVDModeIR(kKeyDown);
                cur = 0;
            } else if (vcd) {
                CurrentSector = first + 75 * int(cur) + 150;
                g_DVD_prev_sec = next;
            } else {
                cur = next;
                g_DVD_prev_sec = cur;
            }
        }
        g_DVD_cur_sec = cur;
        // With cur at 0 there is no seek or flush here.
        if (cur != 0) {
            if (vcd) {
                // A jump that leaves the sector range of the cell is passed on as a key for the
                // neighbouring one.
                if (CurrentSector > CellSector[g_DVD_cur_cell][1]) Proc_DVDModeIR(kKeyDown);
                else if (CurrentSector < CellSector[g_DVD_cur_cell][0]) Proc_DVDModeIR(kKeyUp);
            } else {
                DVD_SeekToSecond(cur);
            }
            // Pump and decoder still hold data from before the jump; without both flushes it would
            // be played first.
            NEXUS_Playpump_Flush(playpump);
            NEXUS_VideoDecoder_Flush(videoDecoder);
            // 0 makes the next time step see a changed second and work out the time again.
            g_DVD_cur_sec = 0;
        }
        g_trick_pts = 0;
        read_byte = 0;
    }

    // The sound rests while pictures are skipped.
    if (mode != g_last_trick_mode && g_audio_start && audioDecoder) {
        if (mode != 0) {
            NEXUS_AudioDecoder_Flush(audioDecoder);
            NEXUS_AudioDecoder_Stop(audioDecoder);
        } else {
            restart_audio();
        }
    }
    g_last_trick_mode = mode;
}

// Runs in two stages: the first call notes the time, and later calls return until Clean_Sec ms
// have passed, then erase the message.
void DVDCheck_Job() {
    if (JOBStep1 == 0) {
        Clean_Start = TV_Clock_Ms();  // the TV's jobs share this timer and its clock
        JOBStep1 = 1;
        return;
    }
    if (JOBStep1 != 1 || int(TV_Clock_Ms() - Clean_Start.load()) < Clean_Sec) return;
    int width = -1;
    if (JOBFlag1 == 1) {
        width = 192;
    } else if (JOBFlag1 == 2) {
        // Erases 24 pixels per character, so a name of 5 takes 120. strnlen stops at the array's
        // size, and a subtitle_no past the table uses entry 0.
        width = 24 * int(strnlen(subtitle_Language[subtitle_no < MAX_SUBTITLES ? subtitle_no : 0], sizeof subtitle_Language[0]));
    } else if (JOBFlag1 == 3) {
        const char* text = DVDMode_Msg[g_DVD_RepeatMode ? 7 : 6];
        width = 24 * int(text ? strlen(text) : 0);
    }
    // An unknown flag or an empty text erases nothing, but the job still ends.
    if (width > 0) TV_FillSurface(100, 200, width, 48, 0);
    JOBStep1 = 0;
    JOBFlag1 = 0;
}

void DVDSwitch_Audio() {
    if (g_video_type == 5) {
        printf("DVDSwitch_Audio: PCM disc, no track to switch\n");
        return;
    }
    if (audio_track_count > 1 && g_audio_start && audioDecoder) {
        NEXUS_AudioDecoder_Stop(audioDecoder);
        const int n = audio_track_count;
        int t = (current_track_no + 1) % n;
        // Passes over DTS tracks: with 3 tracks, current 0 and DTS in 1, it takes 2. If the others
        // are all DTS it comes back to the current one.
        for (int i = 0; i < n - 1 && audio_track_codec[t] == NEXUS_AudioCodec_eDts; ++i) t = (t + 1) % n;
        current_track_no = int8_t(t);
        const int codec = audio_track_codec[t];
        NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
        audioProgram.pidChannel = open_audio_pid(unsigned(audio_track_pid[t]));
        audioProgram.codec = NEXUS_AudioCodec(codec);
        audioProgram.stcChannel = stcChannel;
        NEXUS_AudioOutput_RemoveAllInputs(Player_Spdif_Output());
        if (hdmi_in_use) NEXUS_AudioOutput_RemoveAllInputs(Player_Hdmi_Output());
        a_codec = codec;
        if (codec != NEXUS_AudioCodec_eAc3 && audioMixer) {
            NEXUS_AudioOutput_AddInput(Player_Spdif_Output(), NEXUS_AudioMixer_GetConnector(audioMixer));
            if (hdmi_in_use) NEXUS_AudioOutput_AddInput(Player_Hdmi_Output(), NEXUS_AudioMixer_GetConnector(audioMixer));
        }
        NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
        char text[8];
        // Tracks count from 0 inside and from 1 on the screen.
        snprintf(text, sizeof text, "%s%d", Track_Msg[0] ? Track_Msg[0] : "", t + 1);
        show_box(text);
    } else {
        show_box(nullptr);
        Host_SleepMs(10);
        // Without a second track to switch to, the key swaps g_audio_flag between 1 and 2 and
        // shows the matching message. Another value leaves just the empty box.
        if (g_audio_flag == 1) {
            g_audio_flag = 2;
            Uart_Set_PT2259_Audio_Channel_RR_dummy();
            show_box(DVDMode_Msg[2]);
        } else if (g_audio_flag == 2) {
            g_audio_flag = 1;
            Uart_Set_PT2259_Audio_Channel_LL_dummy();
            show_box(DVDMode_Msg[3]);
        }
        Host_SleepMs(10);
    }
    arm_message();
}

void Player_Check_AudioCodec(const char* path) {
    const int count_before = audio_track_count;
    const int track = current_track_no;
    // The codec in use is noted before Media_Probe, since a_codec and the track table are read
    // again afterwards as the new file's.
    const int old = count_before < 2 ? a_codec : audio_track_codec[track < 0 || track >= count_before ? 0 : track];
    Media_Probe(path);
    // No codec found: the running decoder is left alone.
    if (a_codec == 0) return;
    const int n = audio_track_count;
    if (n < 2) {
        if (a_codec == old) return;
    } else {
        int cur = current_track_no;
        // The current track still exists with the same codec, so the sound goes on without a
        // break.
        if (cur >= 0 && cur < n && audio_track_codec[cur] == old && old != NEXUS_AudioCodec_eDts) return;
        int dts = 0;
        for (int i = 0; i < n; ++i) dts += audio_track_codec[i] == NEXUS_AudioCodec_eDts;
        // With nothing but DTS tracks there is none to change to, so a running decoder is kept.
        if (g_audio_start && dts == n) return;
    }
    if (!audioDecoder || !playpump) return;
    if (g_audio_start) NEXUS_AudioDecoder_Stop(audioDecoder);
    NEXUS_AudioDecoder_GetDefaultStartSettings(&audioProgram);
    unsigned pid = a_pid;
    int codec = a_codec;
    if (n >= 2) {
        int cur = current_track_no;
        if (cur < 0 || cur >= n) cur = 0;
        for (int i = 0; i < n - 1 && audio_track_codec[cur] == NEXUS_AudioCodec_eDts; ++i) cur = (cur + 1) % n;
        current_track_no = int8_t(cur);
        pid = unsigned(audio_track_pid[cur]);
        codec = audio_track_codec[cur];
    }
    audioProgram.pidChannel = open_audio_pid(pid);
    audioProgram.codec = NEXUS_AudioCodec(codec);
    audioProgram.stcChannel = stcChannel;
    NEXUS_AudioDecoder_Start(audioDecoder, &audioProgram);
    Host_SleepMs(1);
    g_audio_start = 1;
}

namespace {
void pcm_muted(bool muted) {
    if (!audioPlayback) return;
    NEXUS_AudioPlaybackSettings s;
    NEXUS_AudioPlayback_GetSettings(audioPlayback, &s);
    s.muted = muted;
    NEXUS_AudioPlayback_SetSettings(audioPlayback, &s);
}
// Picture and sound get the same rate, so they halt and resume together; the sound is touched only
// if it was started.
void trick_states(int rate, bool paused) {
    NEXUS_VideoDecoderTrickState v;
    NEXUS_VideoDecoder_GetTrickState(videoDecoder, &v);
    v.rate = rate;
    v.forceStopMode = paused;
    NEXUS_VideoDecoder_SetTrickState(videoDecoder, &v);
    if (g_audio_start && audioDecoder) {
        NEXUS_AudioDecoderTrickState a;
        NEXUS_AudioDecoder_GetTrickState(audioDecoder, &a);
        a.rate = unsigned(rate);
        NEXUS_AudioDecoder_SetTrickState(audioDecoder, &a);
    }
}
}  // namespace

void Player_Pause() {
    // A PCM disc is muted and flagged here, without using the playpump or the decoders' trick
    // states.
    if (g_video_type == 5) {
        g_paused_flag = 1;
        pcm_muted(true);
        return;
    }
    // A second pause does nothing, and Player_Start has the matching guard, so the calls need not
    // be paired.
    if (!g_playpump_start || g_paused_flag) return;
    // The decoders are halted before the pump; Player_Start releases them in the same order.
    trick_states(0, true);
    g_paused_flag = 1;
    NEXUS_Playpump_SetPause(playpump, true);
}

void Player_Start() {
    if (g_video_type == 5) {
        g_paused_flag = 0;
        pcm_muted(false);
        return;
    }
    if (!g_playpump_start || !g_paused_flag) return;
    trick_states(NEXUS_NORMAL_DECODE_RATE, false);
    g_paused_flag = 0;
    NEXUS_Playpump_SetPause(playpump, false);
}

void Player_Flush() {
    if (g_video_type == 5) {
        WAV_total_read_size = 0;
        return;
    }
    // The pump is emptied before the decoders, so they are not filled again with its old data.
    if (playpump) NEXUS_Playpump_Flush(playpump);
    NEXUS_VideoDecoder_Flush(videoDecoder);
    if (g_audio_start && audioDecoder) restart_audio();
}
