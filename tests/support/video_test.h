// Video decoder 0 decoding a file, built the way the player builds an item
// (file playback on playpump 0, STC channel 0, MPEG program stream, video PID
// 0xE0), for tests of what takes the decoder's pictures.
#pragma once

#include <memory>
#include <string>

#include "nexus_media.h"

namespace boxtest {

class DecodingVideo {
  public:
    // box_path: the file inside the current box root; loop: start again at its end.
    DecodingVideo(const std::string& box_path, bool loop);
    ~DecodingVideo();
    DecodingVideo(const DecodingVideo&) = delete;
    DecodingVideo& operator=(const DecodingVideo&) = delete;
    // Decoding started (every open and start succeeded).
    bool ok() const { return ok_; }
    // Pictures are being decoded (a coded time stamp is known).
    bool WaitDecoding(int timeout_ms = 5000) const;
    NEXUS_VideoDecoderHandle decoder() const { return video_; }

  private:
    struct Chain;  // the file, playpump, playback, STC and PID channel behind the decoder
    std::unique_ptr<Chain> chain_;
    NEXUS_VideoDecoderHandle video_ = nullptr;
    bool ok_ = false;
};

}  // namespace boxtest
