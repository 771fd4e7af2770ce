// The media probe over libavformat: the container, its tracks and the length
// of a file, reported in the probe's own codes.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

#include "bfile_stdio.h"
#include "bmedia_probe.h"
#include "probe_host.h"

// Describes media files by running libavformat over a stdio file and translating what it finds
// into the probe's codes. Both entry points, bmedia_probe_parse and ProbeHost_Describe, go through
// describe, which reads the file by way of read_cb and seek_cb. bmedia_probe_parse then moves the
// result into a block that the probe owns until the stream is freed or the probe destroyed, while
// ProbeHost_Describe copies out only the host part. The probe's mutex guards just its map of
// blocks; the file position is moved freely, so one FILE must not be probed by two threads at
// once.
struct bfile_io_read {
    FILE* file;
};

namespace {

// The stream's list pointers lead into the tracks vector, so the vector must not grow or be
// reallocated once they are linked.
struct StreamBlock {
    bmedia_probe_stream stream{};
    std::vector<bmedia_probe_track> tracks;
};

}  // namespace

// Keyed by the address handed to the caller, which lies inside the block. The unique_ptr keeps
// that address fixed while the map changes, and deleting the probe releases every description
// still in it.
struct bmedia_probe {
    std::mutex mutex;
    std::map<const bmedia_probe_stream*, std::unique_ptr<StreamBlock>> streams;
};

namespace {

std::once_flag g_av_once;

// The log level is global to libavutil, so this silences its messages for the whole process, not
// just for the probe.
void quiet_libav() {
    std::call_once(g_av_once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// libavformat reads through the caller's stdio file.
int read_cb(void* opaque, uint8_t* buf, int size) {
    FILE* f = static_cast<FILE*>(opaque);
    size_t n = fread(buf, 1, size_t(size), f);
    // Zero bytes end the input, whether at the end of the file or after a read error. libavformat
    // wants AVERROR_EOF here, not 0.
    if (n == 0) return AVERROR_EOF;
    return int(n);
}

int64_t seek_cb(void* opaque, int64_t offset, int whence) {
    FILE* f = static_cast<FILE*>(opaque);
    // AVSEEK_SIZE asks for the length of the file and must leave the position alone, so the answer
    // comes from fstat.
    if (whence & AVSEEK_SIZE) {
        struct stat st;
        if (fstat(fileno(f), &st) != 0) return AVERROR(errno);
        return int64_t(st.st_size);
    }
    // AVSEEK_FORCE is only a hint from libavformat; fseeko accepts nothing but the plain SEEK_
    // values.
    whence &= ~AVSEEK_FORCE;
    if (fseeko(f, off_t(offset), whence) != 0) return AVERROR(errno);
    return int64_t(ftello(f));
}

// MPEG program streams: the pack header tells MPEG-1 from MPEG-2.
enum class PackKind { None, Mpeg1, Mpeg2 };

// Searches the first 64 KiB for the pack start code 00 00 01 BA and lets the first one found
// decide. The file position is left wherever the read ended, so the caller has to rewind.
PackKind first_pack_kind(FILE* f) {
    unsigned char buf[65536];
    if (fseeko(f, 0, SEEK_SET) != 0) return PackKind::None;
    size_t n = fread(buf, 1, sizeof buf, f);
    // The bound keeps buf[i + 4], the byte after the start code, inside what was read; with fewer
    // than 5 bytes the loop does not run.
    for (size_t i = 0; i + 4 < n; ++i) {
        if (buf[i] == 0 && buf[i + 1] == 0 && buf[i + 2] == 1 && buf[i + 3] == 0xBA) {
            unsigned char b = buf[i + 4];
            // MPEG-2 packs continue with the bits 01 and MPEG-1 packs with 0010: 0x44 & 0xC0 is
            // 0x40, while 0x21 & 0xF0 is 0x20.
            if ((b & 0xC0) == 0x40) return PackKind::Mpeg2;
            if ((b & 0xF0) == 0x20) return PackKind::Mpeg1;
            return PackKind::None;
        }
    }
    return PackKind::None;
}

bool name_in(const char* name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (strcmp(name, n) == 0) return true;
    return false;
}

// A codec without a code here gives unknown, yet describe still lists its track.
bvideo_codec video_code(const AVCodecParameters* p) {
    switch (p->codec_id) {
        case AV_CODEC_ID_MPEG1VIDEO: return bvideo_codec_mpeg1;
        case AV_CODEC_ID_MPEG2VIDEO: return bvideo_codec_mpeg2;
        case AV_CODEC_ID_MPEG4: return bvideo_codec_mpeg4_part2;
        case AV_CODEC_ID_H263:
        case AV_CODEC_ID_H263P: return bvideo_codec_h263;
        case AV_CODEC_ID_H264: return bvideo_codec_h264;
        case AV_CODEC_ID_HEVC: return bvideo_codec_h265;
        case AV_CODEC_ID_CAVS: return bvideo_codec_avs;
        case AV_CODEC_ID_VC1: return bvideo_codec_vc1;
        case AV_CODEC_ID_WMV3: return bvideo_codec_vc1_sm;
        case AV_CODEC_ID_MSMPEG4V3: return bvideo_codec_divx_311;
        default: return bvideo_codec_unknown;
    }
}

baudio_format audio_code(const AVCodecParameters* p) {
    switch (p->codec_id) {
        case AV_CODEC_ID_MP3: return baudio_format_mp3;
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2: return baudio_format_mpeg;
        case AV_CODEC_ID_EAC3: return baudio_format_ac3_plus;
        case AV_CODEC_ID_AAC: return baudio_format_aac;
        case AV_CODEC_ID_AAC_LATM: return baudio_format_aac_plus;
        case AV_CODEC_ID_AC3: return baudio_format_ac3;
        case AV_CODEC_ID_DTS:
            // Both kinds of DTS share one codec id and differ only in the profile. Any other
            // profile, an undetermined one included, counts as plain DTS.
            return p->profile == FF_PROFILE_DTS_HD_HRA || p->profile == FF_PROFILE_DTS_HD_MA ? baudio_format_dts_hd
                                                                                              : baudio_format_dts;
        case AV_CODEC_ID_PCM_DVD: return baudio_format_lpcm_dvd;
        case AV_CODEC_ID_PCM_BLURAY: return baudio_format_lpcm_bluray;
        case AV_CODEC_ID_WMAV1:
        case AV_CODEC_ID_WMAV2: return baudio_format_wma_std;
        case AV_CODEC_ID_WMAPRO: return baudio_format_wma_pro;
        case AV_CODEC_ID_PCM_S16LE:
        case AV_CODEC_ID_PCM_S16BE:
        case AV_CODEC_ID_PCM_U8:
        case AV_CODEC_ID_PCM_S24LE:
        case AV_CODEC_ID_PCM_S32LE:
        case AV_CODEC_ID_PCM_ALAW:
        case AV_CODEC_ID_PCM_MULAW: return baudio_format_pcm;
        default: return baudio_format_unknown;
    }
}

// Matches the rate against the table within 0.01 frames per second, which is narrow enough to keep
// 23.976 and 24 apart. For example, 2997/100 lies about 0.00003 from 30000/1001 and gives 4, while
// 15/1 matches nothing and gives 0.
unsigned frame_rate_code(AVRational r) {
    if (r.num <= 0 || r.den <= 0) return 0;
    double fps = double(r.num) / double(r.den);
    static const struct {
        double fps;
        unsigned code;
    } table[] = {{24000.0 / 1001, 1}, {24, 2}, {25, 3}, {30000.0 / 1001, 4}, {30, 5},
                 {50, 6},             {60000.0 / 1001, 7}, {60, 8}};
    for (const auto& e : table)
        if (std::fabs(fps - e.fps) < 0.01) return e.code;
    return 0;
}

// What describe fills in. It is meaningful only after a true return: on failure the picture size
// in host may already be set while the rest is not.
struct Described {
    bmedia_probe_stream stream{};
    std::vector<bmedia_probe_track> tracks;
    ProbeHost_Info host;
};

// Reads the file behind f; false when libavformat cannot make sense of it or
// it holds neither a video nor an audio track.
bool describe(FILE* f, const char* name, Described* out) {
    quiet_libav();
    // This scan moves the file position, so it runs before libavformat starts and the seek below
    // returns to the beginning.
    PackKind pack = first_pack_kind(f);
    if (fseeko(f, 0, SEEK_SET) != 0) return false;

    AVFormatContext* ctx = avformat_alloc_context();
    if (!ctx) return false;
    const int buf_size = 32768;
    // The buffer must come from av_malloc, because libavformat may free it and put another in its
    // place.
    unsigned char* buf = static_cast<unsigned char*>(av_malloc(buf_size));
    AVIOContext* io = buf ? avio_alloc_context(buf, buf_size, 0, f, read_cb, nullptr, seek_cb) : nullptr;
    if (!io) {
        // Reached when either allocation failed; av_free accepts null.
        av_free(buf);
        avformat_free_context(ctx);
        return false;
    }
    ctx->pb = io;
    // Marks the I/O context as the caller's own, so avformat_close_input leaves it for the release
    // at the end.
    ctx->flags |= AVFMT_FLAG_CUSTOM_IO;

    bool ok = false;
    // avformat_open_input frees ctx on failure.
    if (avformat_open_input(&ctx, name && *name ? name : "", nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(ctx, nullptr) >= 0) {
            const char* fmt = ctx->iformat->name;
            bool has_nav = false;
            for (unsigned i = 0; i < ctx->nb_streams; ++i) {
                const AVStream* st = ctx->streams[i];
                // DVD navigation data travels in private stream 2, id 0x1BF. Its presence is what
                // marks a program stream as a VOB.
                if (st->id == 0x1BF || st->codecpar->codec_id == AV_CODEC_ID_DVD_NAV) has_nav = true;
            }
            bstream_mpeg_type type = bstream_mpeg_type_unknown;
            bool ids_from_container = false;
            if (strcmp(fmt, "mpeg") == 0) {
                // libavformat has one demuxer for all program streams, so navigation data is
                // tested first and then the pack header. A file in which no pack header was
                // recognised counts as MPEG-2.
                type = has_nav ? bstream_mpeg_type_vob
                       : pack == PackKind::Mpeg1 ? bstream_mpeg_type_mpeg1
                                                 : bstream_mpeg_type_pes;
                ids_from_container = true;
            } else if (strcmp(fmt, "mpegts") == 0) {
                type = bstream_mpeg_type_ts;
                ids_from_container = true;
            } else if (strcmp(fmt, "avi") == 0) {
                type = bstream_mpeg_type_avi;
            } else if (strcmp(fmt, "asf") == 0) {
                type = bstream_mpeg_type_asf;
            } else if (strncmp(fmt, "mov,mp4", 7) == 0) {
                // This demuxer's name is a comma-separated list of formats, so only its beginning
                // is compared.
                type = bstream_mpeg_type_mp4;
                ids_from_container = true;
            } else if (strcmp(fmt, "flv") == 0) {
                type = bstream_mpeg_type_flv;
            } else if (strncmp(fmt, "matroska", 8) == 0) {
                type = bstream_mpeg_type_mkv;
            } else if (strcmp(fmt, "wav") == 0) {
                type = bstream_mpeg_type_wav;
            } else if (name_in(fmt, {"mp3", "mpegvideo", "m4v", "h264", "hevc", "aac", "ac3", "eac3", "dts",
                                     "cavsvideo", "vc1", "h263", "loas"})) {
                // These are demuxers for bare codec streams. A format matched by no branch leaves
                // the type unknown, and the file is then refused below.
                type = bstream_mpeg_type_es;
            }

            std::vector<bmedia_probe_track> tracks;
            unsigned position = 0;
            for (unsigned i = 0; i < ctx->nb_streams; ++i) {
                const AVStream* st = ctx->streams[i];
                const AVCodecParameters* p = st->codecpar;
                // Cover art appears as a video stream flagged as an attached picture; counting it
                // would make a music file look like a film.
                bool video = p->codec_type == AVMEDIA_TYPE_VIDEO && !(st->disposition & AV_DISPOSITION_ATTACHED_PIC);
                bool audio = p->codec_type == AVMEDIA_TYPE_AUDIO;
                if (!video && !audio) continue;
                // Counts only audio and video tracks, so a skipped subtitle stream leaves no gap
                // in the numbers.
                ++position;
                bmedia_probe_track t{};
                // A transport stream or MP4 id is kept whole, since a PID such as 0x100 would
                // become 0 if cut to its low byte. A missing or zero id falls back to the
                // position.
                if (ids_from_container && st->id > 0) {
                    // Program streams: the stream id byte (0x1E0 -> 0xE0); private
                    // stream 1 carries its sub-stream id (0x80..) already.
                    t.number = type == bstream_mpeg_type_ts || type == bstream_mpeg_type_mp4 ? unsigned(st->id)
                                                                                            : unsigned(st->id) & 0xFF;
                } else {
                    t.number = position;
                }
                if (video) {
                    t.type = bmedia_track_type_video;
                    t.info.video.codec = video_code(p);
                    t.info.video.width = unsigned(p->width);
                    t.info.video.height = unsigned(p->height);
                    t.info.video.bitrate = p->bit_rate > 0 ? unsigned(p->bit_rate) : 0;
                    // The first video track with a nonzero width supplies the size and frame rate
                    // for the host; later ones leave them alone.
                    if (out->host.width == 0) {
                        out->host.width = t.info.video.width;
                        out->host.height = t.info.video.height;
                        // The average rate is preferred; r_frame_rate stands in when the average
                        // has a zero numerator.
                        out->host.frame_rate_code = frame_rate_code(st->avg_frame_rate.num ? st->avg_frame_rate
                                                                                           : st->r_frame_rate);
                    }
                } else {
                    t.type = bmedia_track_type_audio;
                    t.info.audio.codec = audio_code(p);
                    t.info.audio.channel_count = unsigned(p->ch_layout.nb_channels);
                    int bits = av_get_bits_per_sample(p->codec_id);
                    // Only tracks reported as baudio_format_pcm take their size from the codec, so
                    // 24-bit WAV gives 24. Compressed sound and the DVD and Blu-ray LPCM formats
                    // report 16.
                    t.info.audio.sample_size = t.info.audio.codec == baudio_format_pcm && bits > 0 ? unsigned(bits) : 16;
                    t.info.audio.bitrate = p->bit_rate > 0 ? unsigned(p->bit_rate) : 0;
                    t.info.audio.sample_rate = unsigned(p->sample_rate);
                }
                tracks.push_back(t);
            }

            if (type != bstream_mpeg_type_unknown && !tracks.empty()) {
                out->stream.type = type;
                // libavformat counts the duration in microseconds, so 5000000 becomes 5000 ms. An
                // unknown duration is negative and becomes 0.
                out->stream.duration = ctx->duration > 0 ? unsigned(ctx->duration / 1000) : 0;
                out->stream.max_bitrate = ctx->bit_rate > 0 ? unsigned(ctx->bit_rate) : 0;
                // The local vector is empty after this move, so the loop below reads out->tracks.
                out->tracks = std::move(tracks);
                out->host.type = type;
                out->host.duration_ms = out->stream.duration;
                // Converts microseconds to 45 kHz ticks, 45000/1000000 being 9/200: a start at
                // 1400000 gives 63000. Multiplying first keeps the fraction from being lost early.
                out->host.first_pts_45k =
                    ctx->start_time != AV_NOPTS_VALUE && ctx->start_time > 0 ? ctx->start_time * 9 / 200 : 0;
                for (const auto& t : out->tracks)
                    out->host.tracks.push_back({t.type, t.number,
                                                t.type == bmedia_track_type_video ? unsigned(t.info.video.codec)
                                                                                   : unsigned(t.info.audio.codec),
                                                t.type == bmedia_track_type_audio ? t.info.audio.sample_rate : 0});
                ok = true;
            }
        }
        avformat_close_input(&ctx);
    }
    if (ctx) avformat_free_context(ctx);
    // Freed through io because libavformat may have replaced the first buffer, and separately
    // because avio_context_free does not release it. Both wait until the format context that reads
    // through them is closed.
    av_freep(&io->buffer);
    avio_context_free(&io);
    return ok;
}

const char* type_name(bstream_mpeg_type t) {
    switch (t) {
        case bstream_mpeg_type_es: return "ES";
        case bstream_mpeg_type_bes: return "BES";
        case bstream_mpeg_type_pes: return "PES";
        case bstream_mpeg_type_ts: return "TS";
        case bstream_mpeg_type_dss_es: return "DSS-ES";
        case bstream_mpeg_type_dss_pes: return "DSS-PES";
        case bstream_mpeg_type_vob: return "VOB";
        case bstream_mpeg_type_asf: return "ASF";
        case bstream_mpeg_type_avi: return "AVI";
        case bstream_mpeg_type_mpeg1: return "MPEG1";
        case bstream_mpeg_type_mp4: return "MP4";
        case bstream_mpeg_type_flv: return "FLV";
        case bstream_mpeg_type_mkv: return "MKV";
        case bstream_mpeg_type_wav: return "WAV";
        default: return "unknown";
    }
}

}  // namespace

bfile_io_read_t bfile_stdio_read_attach(FILE* file) {
    if (!file) return nullptr;
    return new bfile_io_read{file};
}

// Deletes only the wrapper; the FILE stays open and belongs to the caller.
void bfile_stdio_read_detach(bfile_io_read_t fd) { delete fd; }

bmedia_probe_t bmedia_probe_create(void) { return new bmedia_probe; }

void bmedia_probe_destroy(bmedia_probe_t probe) { delete probe; }

void bmedia_probe_default_cfg(bmedia_probe_config* config) {
    if (!config) return;
    memset(config, 0, sizeof *config);
    config->type = bstream_mpeg_type_unknown;
    config->probe_es = true;
    config->probe_payload = true;
}

// Runs describe, then moves the tracks to their final place before linking them. The returned
// pointer is valid until bmedia_probe_stream_free or the end of the probe, whichever comes first.
const bmedia_probe_stream* bmedia_probe_parse(bmedia_probe_t probe, bfile_io_read_t fd,
                                              const bmedia_probe_config* config) {
    if (!probe || !fd || !fd->file) return nullptr;
    Described d;
    if (!describe(fd->file, config ? config->file_name : nullptr, &d)) return nullptr;
    auto block = std::make_unique<StreamBlock>();
    block->tracks = std::move(d.tracks);
    block->stream = d.stream;
    block->stream.ntracks = unsigned(block->tracks.size());
    // Links each track to its neighbour: with three tracks, 0 points to 1 and 1 to 2, and the last
    // gets null below. Writing the bound as i + 1 avoids the wrap that size() - 1 would have on an
    // empty vector.
    for (size_t i = 0; i + 1 < block->tracks.size(); ++i) block->tracks[i].link.next = &block->tracks[i + 1];
    if (!block->tracks.empty()) {
        block->tracks.back().link.next = nullptr;
        block->stream.tracks.first = &block->tracks[0];
    }
    // Taken before the move into the map, after which block is null.
    const bmedia_probe_stream* s = &block->stream;
    std::lock_guard<std::mutex> lock(probe->mutex);
    probe->streams[s] = std::move(block);
    return s;
}

void bmedia_probe_stream_free(bmedia_probe_t probe, const bmedia_probe_stream* stream) {
    if (!probe || !stream) return;
    std::lock_guard<std::mutex> lock(probe->mutex);
    // Destroys the block with its tracks. A pointer this probe does not hold is simply not found,
    // and nothing happens.
    probe->streams.erase(stream);
}

int bmedia_stream_to_string(const bmedia_probe_stream* stream, char* dest, size_t size) {
    if (!dest || size == 0) return 0;
    dest[0] = 0;
    if (!stream) return 0;
    std::string s = std::string(type_name(stream->type)) + " " + std::to_string(stream->duration) + "ms";
    if (stream->max_bitrate) s += " " + std::to_string(stream->max_bitrate / 1000) + "kbps";
    for (const bmedia_probe_track* t = BLST_SQ_FIRST(&stream->tracks); t; t = BLST_SQ_NEXT(t, link)) {
        char part[128];
        if (t->type == bmedia_track_type_video)
            snprintf(part, sizeof part, " video:0x%x codec %u %ux%u", t->number, unsigned(t->info.video.codec),
                     t->info.video.width, t->info.video.height);
        else
            snprintf(part, sizeof part, " audio:0x%x codec %u %uHz %uch %ubit", t->number,
                     unsigned(t->info.audio.codec), t->info.audio.sample_rate, t->info.audio.channel_count,
                     t->info.audio.sample_size);
        s += part;
    }
    // Leaves room for the terminating zero: a size of 10 takes at most 9 characters, and a longer
    // text is cut there.
    size_t n = s.size() < size - 1 ? s.size() : size - 1;
    memcpy(dest, s.data(), n);
    dest[n] = 0;
    return int(n);
}

// Opens and closes the file itself and needs no probe object. On failure *out keeps its earlier
// contents.
bool ProbeHost_Describe(const char* host_path, ProbeHost_Info* out) {
    if (!host_path || !out) return false;
    FILE* f = fopen(host_path, "rb");
    if (!f) return false;
    Described d;
    bool ok = describe(f, host_path, &d);
    fclose(f);
    if (ok) *out = d.host;
    return ok;
}
