// Media probe: what a media file holds (container, tracks, codecs, length),
// as the player asks before it opens a file. The codes are the probe's own;
// the program maps the codecs to the decoder's enumerations itself, the
// container to the playback's transport with bmedia_transport_type.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "bfile_stdio.h"
#include "nexus_media_types.h"

// Container kinds.
typedef enum bstream_mpeg_type {
    bstream_mpeg_type_unknown = 0,
    bstream_mpeg_type_es = 1,       // elementary stream
    bstream_mpeg_type_bes = 2,      // elementary stream with a private header
    bstream_mpeg_type_pes = 3,      // MPEG-2 program / PES stream
    bstream_mpeg_type_ts = 4,       // MPEG-2 transport stream
    bstream_mpeg_type_dss_es = 5,
    bstream_mpeg_type_dss_pes = 6,
    bstream_mpeg_type_vob = 7,      // DVD video object
    bstream_mpeg_type_asf = 8,
    bstream_mpeg_type_avi = 9,
    bstream_mpeg_type_mpeg1 = 10,   // MPEG-1 system stream
    bstream_mpeg_type_mp4 = 11,
    bstream_mpeg_type_flv = 12,
    bstream_mpeg_type_mkv = 13,
    bstream_mpeg_type_wav = 14
} bstream_mpeg_type;

// The playback transport that reads a container of this kind; unknown for a
// container no transport reads.
inline NEXUS_TransportType bmedia_transport_type(bstream_mpeg_type type) {
    switch (type) {
        case bstream_mpeg_type_es:
        case bstream_mpeg_type_bes: return NEXUS_TransportType_eEs;
        case bstream_mpeg_type_pes: return NEXUS_TransportType_eMpeg2Pes;
        case bstream_mpeg_type_ts: return NEXUS_TransportType_eTs;
        case bstream_mpeg_type_dss_es: return NEXUS_TransportType_eDssEs;
        case bstream_mpeg_type_dss_pes: return NEXUS_TransportType_eDssPes;
        case bstream_mpeg_type_vob: return NEXUS_TransportType_eVob;
        case bstream_mpeg_type_asf: return NEXUS_TransportType_eAsf;
        case bstream_mpeg_type_avi: return NEXUS_TransportType_eAvi;
        case bstream_mpeg_type_mpeg1: return NEXUS_TransportType_eMpeg1Ps;
        case bstream_mpeg_type_mp4: return NEXUS_TransportType_eMp4;
        case bstream_mpeg_type_flv: return NEXUS_TransportType_eFlv;
        case bstream_mpeg_type_mkv: return NEXUS_TransportType_eMkv;
        case bstream_mpeg_type_wav: return NEXUS_TransportType_eWav;
        default: return NEXUS_TransportType_eUnknown;
    }
}

// Video codecs (MPEG stream-type numbering where one exists).
typedef enum bvideo_codec {
    bvideo_codec_unknown = 0,
    bvideo_codec_mpeg1 = 1,
    bvideo_codec_mpeg2 = 2,
    bvideo_codec_mpeg4_part2 = 16,
    bvideo_codec_h263 = 26,
    bvideo_codec_h264 = 27,
    bvideo_codec_h265 = 36,
    bvideo_codec_avs = 66,
    bvideo_codec_vc1 = 234,
    bvideo_codec_vc1_sm = 235,
    bvideo_codec_divx_311 = 785
} bvideo_codec;

// Audio formats.
typedef enum baudio_format {
    baudio_format_unknown = 0,
    baudio_format_mp3 = 1,          // MPEG-1 layer 3
    baudio_format_mpeg = 3,         // MPEG-1 layers 1 and 2
    baudio_format_ac3_plus = 6,
    baudio_format_aac = 15,
    baudio_format_aac_plus = 17,    // AAC in LOAS/LATM
    baudio_format_aac_plus_adts = 18,
    baudio_format_avs = 67,
    baudio_format_pcm = 68,         // WAV PCM
    baudio_format_ac3 = 129,
    baudio_format_dts = 130,
    baudio_format_lpcm_hddvd = 131,
    baudio_format_lpcm_bluray = 132,
    baudio_format_dts_hd = 133,
    baudio_format_wma_std = 134,
    baudio_format_wma_pro = 135,
    baudio_format_lpcm_dvd = 136
} baudio_format;

typedef enum bmedia_track_type {
    bmedia_track_type_video = 0,
    bmedia_track_type_audio = 1,
    bmedia_track_type_other = 3
} bmedia_track_type;

typedef struct bmedia_probe_video {
    bvideo_codec codec;
    unsigned width;
    unsigned height;
    unsigned bitrate;  // bits per second, 0 when unknown
} bmedia_probe_video;

typedef struct bmedia_probe_audio {
    baudio_format codec;
    unsigned channel_count;
    unsigned sample_size;  // bits per sample of the decoded sound
    unsigned bitrate;      // bits per second, 0 when unknown
    unsigned sample_rate;  // Hz
} bmedia_probe_audio;

typedef struct bmedia_probe_track {
    struct {
        struct bmedia_probe_track* next;
    } link;
    bmedia_track_type type;
    // Track number: the PID of a transport stream, the stream id of a program
    // stream (0xE0.., 0xC0.., 0x80.. for private streams), the track id of MP4,
    // the position from 1 for the other containers.
    unsigned number;
    union {
        bmedia_probe_video video;
        bmedia_probe_audio audio;
    } info;
} bmedia_probe_track;

typedef struct bmedia_probe_stream {
    bstream_mpeg_type type;
    unsigned duration;     // ms, 0 when unknown
    unsigned max_bitrate;  // bits per second, 0 when unknown
    unsigned ntracks;
    struct {
        bmedia_probe_track* first;
    } tracks;              // in the order the container lists them
} bmedia_probe_stream;

#define BLST_SQ_FIRST(head) ((head)->first)
#define BLST_SQ_NEXT(elm, field) ((elm)->field.next)

typedef struct bmedia_probe_config {
    bstream_mpeg_type type;  // container to assume; unknown: find it out
    const char* file_name;   // name of the file (a hint for the container)
    bool probe_es;           // also look for elementary streams
    bool probe_payload;      // also look into the payload for codec details
} bmedia_probe_config;

typedef struct bmedia_probe* bmedia_probe_t;

bmedia_probe_t bmedia_probe_create(void);
void bmedia_probe_destroy(bmedia_probe_t probe);
void bmedia_probe_default_cfg(bmedia_probe_config* config);
// The description of the file behind fd, or null when it cannot be parsed.
// Released with bmedia_probe_stream_free on the same probe.
const bmedia_probe_stream* bmedia_probe_parse(bmedia_probe_t probe, bfile_io_read_t fd,
                                              const bmedia_probe_config* config);
void bmedia_probe_stream_free(bmedia_probe_t probe, const bmedia_probe_stream* stream);
// One line describing the stream; returns the length written (at most size - 1).
int bmedia_stream_to_string(const bmedia_probe_stream* stream, char* dest, size_t size);
