// What the rest of the host platform learns of a media file, beyond the probe's
// description: the timing the simulated decoders run on. Never included by the
// program.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "bmedia_probe.h"

struct ProbeHost_Track {
    bmedia_track_type type;
    unsigned number;  // as bmedia_probe_track::number
    unsigned codec;   // bvideo_codec or baudio_format
    unsigned sample_rate;  // audio tracks
};

struct ProbeHost_Info {
    bstream_mpeg_type type = bstream_mpeg_type_unknown;
    int64_t duration_ms = 0;
    int64_t first_pts_45k = 0;   // presentation time of the first frame, 45 kHz
    unsigned frame_rate_code = 0;  // 1 23.976, 2 24, 3 25, 4 29.97, 5 30, 6 50, 7 59.94, 8 60, 0 unknown
    unsigned width = 0, height = 0;
    std::vector<ProbeHost_Track> tracks;
};

// Probes a file by its host path. False when it cannot be opened or parsed.
bool ProbeHost_Describe(const char* host_path, ProbeHost_Info* out);
