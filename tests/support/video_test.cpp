/*
 * Builds the playback chain in the constructor and takes it down in the destructor. The pump and
 * STC channel are tied to the playback, the PID channel joins playback and decoder, and the
 * decoder starts before the playback that feeds it. A failed step returns early with ok_ still
 * false.
 */
#include "video_test.h"

#include "box_test.h"

namespace boxtest {

// A null handle means never opened; the destructor tests for it, so a half-built chain can be
// taken down.
struct DecodingVideo::Chain {
    NEXUS_FilePlayHandle file = nullptr;
    NEXUS_PlaypumpHandle pump = nullptr;
    NEXUS_PlaybackHandle playback = nullptr;
    NEXUS_StcChannelHandle stc = nullptr;
    NEXUS_PidChannelHandle pid = nullptr;
};

DecodingVideo::DecodingVideo(const std::string& box_path, bool loop) : chain_(std::make_unique<Chain>()) {
    // References, not copies: each handle lands in chain_ at once, where the destructor finds it
    // even after an early return.
    NEXUS_FilePlayHandle& file_ = chain_->file;
    NEXUS_PlaypumpHandle& pump_ = chain_->pump;
    NEXUS_PlaybackHandle& playback_ = chain_->playback;
    NEXUS_StcChannelHandle& stc_ = chain_->stc;
    NEXUS_PidChannelHandle& pid_ = chain_->pid;
    file_ = NEXUS_FilePlay_OpenPosix(box_path.c_str(), nullptr);
    pump_ = NEXUS_Playpump_Open(0, nullptr);
    NEXUS_StcChannelSettings stc_settings;
    NEXUS_StcChannel_GetDefaultSettings(0, &stc_settings);
    stc_ = NEXUS_StcChannel_Open(0, &stc_settings);
    playback_ = NEXUS_Playback_Create();
    video_ = NEXUS_VideoDecoder_Open(0, nullptr);
    if (!file_ || !pump_ || !stc_ || !playback_ || !video_) return;
    NEXUS_PlaybackSettings ps;
    NEXUS_Playback_GetSettings(playback_, &ps);
    ps.playpump = pump_;
    ps.stcChannel = stc_;
    ps.playpumpSettings.transportType = NEXUS_TransportType_eMpeg1Ps;
    ps.endOfStreamAction = loop ? NEXUS_PlaybackLoopMode_eLoop : NEXUS_PlaybackLoopMode_ePause;
    if (NEXUS_Playback_SetSettings(playback_, &ps) != NEXUS_SUCCESS) return;
    NEXUS_PlaybackPidChannelSettings pc;
    NEXUS_Playback_GetDefaultPidChannelSettings(&pc);
    pc.pidSettings.pidType = NEXUS_PidType_eVideo;
    pc.pidTypeSettings.video.decoder = video_;
    pid_ = NEXUS_Playback_OpenPidChannel(playback_, 0xE0, &pc);
    if (!pid_) return;
    NEXUS_VideoDecoderStartSettings start;
    NEXUS_VideoDecoder_GetDefaultStartSettings(&start);
    start.codec = NEXUS_VideoCodec_eMpeg1;
    start.pidChannel = pid_;
    start.stcChannel = stc_;
    if (NEXUS_VideoDecoder_Start(video_, &start) != NEXUS_SUCCESS) return;
    ok_ = NEXUS_Playback_Start(playback_, file_, nullptr) == NEXUS_SUCCESS;
}

DecodingVideo::~DecodingVideo() {
    // Decoder and playback stop before the file closes, and the playback goes before the pump and
    // STC channel its settings name.
    const Chain& c = *chain_;
    if (video_) NEXUS_VideoDecoder_Stop(video_);
    if (c.playback) NEXUS_Playback_Stop(c.playback);
    if (c.file) NEXUS_FilePlay_Close(c.file);
    if (c.playback) NEXUS_Playback_Destroy(c.playback);
    if (c.pump) NEXUS_Playpump_Close(c.pump);
    if (video_) NEXUS_VideoDecoder_Close(video_);
    if (c.stc) NEXUS_StcChannel_Close(c.stc);
}

bool DecodingVideo::WaitDecoding(int timeout_ms) const {
    // A failed setup gives false at once instead of using up the timeout; a failed status call
    // only counts as not decoding yet.
    return ok_ && WaitFor([&] {
        NEXUS_VideoDecoderStatus s;
        return NEXUS_VideoDecoder_GetStatus(video_, &s) == NEXUS_SUCCESS && s.ptsType == NEXUS_PtsType_eCoded;
    }, timeout_ms);
}

}  // namespace boxtest
