// What a media file holds, as the player needs it to open its decoders: the
// probe's answer turned into the stream globals, and the stream defaults for
// files the probe cannot describe.
#include <atomic>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "bfile_stdio.h"
#include "bmedia_probe.h"
#include "core/kx20.h"
#include "nexus_media_types.h"
#include "player/player.h"
#include "setup/setup.h"

int transportType;
uint16_t v_pid, a_pid;
int v_codec, a_codec;
int32_t audio_track_pid[MAX_AUDIO_TRACKS];
int32_t audio_track_codec[MAX_AUDIO_TRACKS];
int8_t audio_track_count;
std::atomic<uint32_t> audio_sample_rate;
uint8_t audio_channel_count;
uint16_t audio_bps;
std::atomic<uint32_t> g_SongTotalSec;
uint8_t g_hd_flag;
uint8_t mixUsingDsp_flag;

namespace {

// A code the table does not know leaves the codec as it was.
void map_video_codec(unsigned code, int* codec) {
    switch (code) {
        case 0: *codec = NEXUS_VideoCodec_eUnknown; break;
        case 1: *codec = NEXUS_VideoCodec_eMpeg1; break;
        case 2: *codec = NEXUS_VideoCodec_eMpeg2; break;
        case 16: *codec = NEXUS_VideoCodec_eMpeg4Part2; break;
        case 26: *codec = NEXUS_VideoCodec_eH263; break;
        case 27: *codec = NEXUS_VideoCodec_eH264; break;
        case 66: *codec = NEXUS_VideoCodec_eAvs; break;
        case 234: *codec = NEXUS_VideoCodec_eVc1; break;
        case 235: *codec = NEXUS_VideoCodec_eVc1SimpleMain; break;
        case 241: *codec = NEXUS_VideoCodec_eUnknown; break;
        case 785: *codec = NEXUS_VideoCodec_eDivx311; break;
        default: break;
    }
}

void map_audio_codec(unsigned code, int* codec) {
    switch (code) {
        case 0: *codec = NEXUS_AudioCodec_eUnknown; break;
        case 1: *codec = NEXUS_AudioCodec_eMp3; break;
        case 3: *codec = NEXUS_AudioCodec_eMpeg; break;
        case 6: *codec = NEXUS_AudioCodec_eAc3Plus; break;
        case 15: *codec = NEXUS_AudioCodec_eAac; break;
        case 17: *codec = NEXUS_AudioCodec_eAacPlus; break;
        case 18: *codec = NEXUS_AudioCodec_eAacPlusAdts; break;
        case 67: *codec = NEXUS_AudioCodec_eAvs; break;
        case 68: *codec = NEXUS_AudioCodec_ePcmWav; break;
        case 129: *codec = NEXUS_AudioCodec_eAc3; break;
        case 130: *codec = NEXUS_AudioCodec_eDts; break;
        case 131: *codec = NEXUS_AudioCodec_eLpcmHdDvd; break;
        case 132: *codec = NEXUS_AudioCodec_eLpcmBluRay; break;
        case 133: *codec = NEXUS_AudioCodec_eDtsHd; break;
        case 134: *codec = NEXUS_AudioCodec_eWmaStd; break;
        case 135: *codec = NEXUS_AudioCodec_eWmaPro; break;
        case 136: *codec = NEXUS_AudioCodec_eLpcmDvd; break;
        case 218: *codec = NEXUS_AudioCodec_eUnknown; break;
        default: break;
    }
}

void clear_track_list() {
    memset(audio_track_pid, 0, sizeof audio_track_pid);
    memset(audio_track_codec, 0, sizeof audio_track_codec);
    audio_track_count = 0;
    audio_sample_rate = 0;
    audio_channel_count = 0;
}

// Opens and parses path; null when it cannot be opened or parsed (the probe is
// then destroyed already).
const bmedia_probe_stream* parse_file(const char* path, bmedia_probe_t* probe_out) {
    bmedia_probe_t probe = bmedia_probe_create();
    FILE* f = path ? Box_fopen(path, "rb") : nullptr;
    if (!f) {
        bmedia_probe_destroy(probe);
        return nullptr;
    }
    bfile_io_read_t fd = bfile_stdio_read_attach(f);
    bmedia_probe_config config;
    bmedia_probe_default_cfg(&config);
    config.file_name = path;
    const bmedia_probe_stream* stream = bmedia_probe_parse(probe, fd, &config);
    bfile_stdio_read_detach(fd);
    fclose(f);
    if (!stream) {
        bmedia_probe_destroy(probe);
        return nullptr;
    }
    *probe_out = probe;
    return stream;
}

}  // namespace

int cmp_audio_pid(const void* a, const void* b) {
    int32_t pa = static_cast<const int32_t*>(a)[0];
    int32_t pb = static_cast<const int32_t*>(b)[0];
    return pa > pb ? 1 : pa < pb ? -1 : 0;
}

int Media_Probe(const char* path) {
    bmedia_probe_t probe = nullptr;
    const bmedia_probe_stream* stream = parse_file(path, &probe);
    if (!stream) {
        mixUsingDsp_flag = 0;
        return 0;
    }
    char text[512];
    bmedia_stream_to_string(stream, text, sizeof text);
    KX20_LOG(3, "probe %s: %s\n", path, text);

    // A probe during playback (a preview, an effect, a disc check) leaves the
    // song's length alone.
    if (g_SongTotalSec == 0 && g_DVD_cur_sec == 0 && g_SongPlaySec == 0) g_SongTotalSec = stream->duration / 1000;

    v_codec = 0;
    a_codec = 0;
    a_pid = 0;
    v_pid = 0;
    // The track list always describes the song, never a preview clip or an effect.
    bool song_tracks = Device_Effect_Flag == 0 && g_vga_preview_flag != 1;
    if (song_tracks) {
        clear_track_list();
        audio_bps = 0;
    }

    int transport = bmedia_transport_type(stream->type);
    g_hd_flag = 0;
    unsigned last_rate = 0;
    for (const bmedia_probe_track* t = BLST_SQ_FIRST(&stream->tracks); t; t = BLST_SQ_NEXT(t, link)) {
        if (t->type == bmedia_track_type_video) {
            v_pid = uint16_t(t->number);
            if (t->info.video.height >= 720) g_hd_flag = 1;
            map_video_codec(unsigned(t->info.video.codec), &v_codec);
        } else if (t->type == bmedia_track_type_audio) {
            a_pid = uint16_t(t->number);
            map_audio_codec(unsigned(t->info.audio.codec), &a_codec);
            last_rate = t->info.audio.sample_rate;
            if (!song_tracks) continue;
            audio_bps = uint16_t(t->info.audio.sample_size);
            audio_sample_rate = t->info.audio.sample_rate;
            audio_channel_count = uint8_t(t->info.audio.channel_count);
            if (audio_track_count < MAX_AUDIO_TRACKS) {
                audio_track_pid[audio_track_count] = a_pid;
                audio_track_codec[audio_track_count] = a_codec;
                ++audio_track_count;
            }
            // MPEG-1 program streams play their first audio stream only.
            if (transport == NEXUS_TransportType_eMpeg1Ps && v_pid == 0xE0 && audio_track_count > 1 &&
                audio_track_pid[0] == 0xC0) {
                for (int i = 1; i < MAX_AUDIO_TRACKS; ++i) audio_track_pid[i] = audio_track_codec[i] = 0;
                audio_track_count = 1;
                a_pid = 0xC0;
                a_codec = NEXUS_AudioCodec_eMpeg;
            }
        }
    }
    bmedia_probe_stream_free(probe, stream);

    if (audio_track_count >= 2) {
        int32_t pairs[MAX_AUDIO_TRACKS][2];
        for (int i = 0; i < audio_track_count; ++i) {
            pairs[i][0] = audio_track_pid[i];
            pairs[i][1] = audio_track_codec[i];
        }
        qsort(pairs, size_t(audio_track_count), sizeof pairs[0], cmp_audio_pid);
        for (int i = 0; i < audio_track_count; ++i) {
            audio_track_pid[i] = pairs[i][0];
            audio_track_codec[i] = pairs[i][1];
        }
    }
    mixUsingDsp_flag = transport == NEXUS_TransportType_eMpeg1Ps && last_rate == 44100 ? 1 : 0;
    bmedia_probe_destroy(probe);
    return transport;
}

void set_song_type_to_default() {
    switch (g_video_type) {
        case 2:  // AVI
            transportType = NEXUS_TransportType_eAvi;
            v_codec = NEXUS_VideoCodec_eMpeg4Part2;
            a_codec = NEXUS_AudioCodec_eMpeg;
            v_pid = 1;
            a_pid = 2;
            break;
        case 3:  // WMV
            transportType = NEXUS_TransportType_eAsf;
            v_codec = NEXUS_VideoCodec_eVc1SimpleMain;
            a_codec = NEXUS_AudioCodec_eWmaStd;
            v_pid = 1;
            a_pid = 2;
            break;
        case 0:  // video file
        case 1:  // built-in clip
            if (transportType != NEXUS_TransportType_eMpeg2Pes &&
                (g_song_type == '1' || g_song_type == '2' || (g_Preview_Flag && g_video_type == 0))) {
                transportType = NEXUS_TransportType_eMpeg1Ps;
                v_codec = NEXUS_VideoCodec_eMpeg1;
            } else {
                transportType = NEXUS_TransportType_eMpeg2Pes;
                v_codec = NEXUS_VideoCodec_eMpeg2;
            }
            a_codec = NEXUS_AudioCodec_eMpeg;
            v_pid = 0xE0;
            a_pid = 0xC0;
            break;
        default: break;
    }
    clear_track_list();
}

int Probe_Movie_Quality(const char* path) {
    bmedia_probe_t probe = nullptr;
    const bmedia_probe_stream* stream = parse_file(path, &probe);
    if (!stream) return 0;
    int hd = 0;
    for (const bmedia_probe_track* t = BLST_SQ_FIRST(&stream->tracks); t && !hd; t = BLST_SQ_NEXT(t, link))
        if (t->type == bmedia_track_type_video && t->info.video.height >= 720) hd = 1;
    bmedia_probe_stream_free(probe, stream);
    bmedia_probe_destroy(probe);
    return hd;
}
