// The title set's sub-picture streams and palette from arbitrary IFO bytes:
// at most 32 streams of ids 0x20..0x3F, the chosen one among them, names that
// end inside their 20 bytes, and picture lines of 480, 576, 240 or 288.
#include <string.h>

#include "disc/disc.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("subtitle-ifo-fuzz");
    Box_mkdir("/mnt/cdrom", 0777);
    Box_mkdir("/mnt/cdrom/video_ts", 0777);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    fuzz::WriteBoxFile("/mnt/cdrom/video_ts/vts_01_0.ifo", fuzz::Bytes(data, size));
    g_DVD_cur_cell = 0;
    tmaps[0].ifoflag = 0;
    subtitle_count = 0;
    subtitle_no = 0;
    TV_picture_line = 480;
    memset(subtitle_Language, 0, sizeof subtitle_Language);
    Get_SPUInfo();
    Check(subtitle_count <= MAX_SUBTITLES, "more than 32 streams");
    Check(subtitle_no == 0 || subtitle_no < subtitle_count, "the chosen stream past the list");
    for (int i = 0; i < subtitle_count; ++i)
        Check(subtitle_ID[i] >= 0x20 && subtitle_ID[i] <= 0x3F, "a stream id outside the sub-picture ids");
    for (auto& name : subtitle_Language) Check(memchr(name, 0, sizeof name) != nullptr, "a name without its end");
    Check(TV_picture_line == 480 || TV_picture_line == 576 || TV_picture_line == 240 || TV_picture_line == 288,
          "picture lines of no format");
    return 0;
}
