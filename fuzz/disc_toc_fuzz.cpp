// open_disc over arbitrary tables of contents: the input's bytes become the
// drive's disc (a cue sheet of up to 120 tracks, each a track number byte and a
// 3-byte start, and a lead-out from the first two bytes). Whatever the drive
// answers, the track table stays inside its entries, holds no track 1 and no
// track of fewer than 4513 sectors, and the reading position is its first entry.
#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "disc/disc.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "player/playlist.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("disc-toc-fuzz");
    Host_SetClockSpeed(1e6);  // the drive's fixed pauses
    fuzz::WriteBoxFile("/dev/sr0", "");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size < 2) return 0;
    const uint32_t leadout = (uint32_t(data[0]) << 8 | data[1]) * 8;
    std::string cue = "FILE \"sr0.bin\" BINARY\n";
    for (size_t i = 2; i + 4 <= size && i < 2 + 4 * 120; i += 4) {
        const uint32_t lba = uint32_t(data[i + 1]) << 16 | uint32_t(data[i + 2]) << 8 | data[i + 3];
        char line[96];
        snprintf(line, sizeof line, "TRACK %02u AUDIO\nINDEX 01 %02u:%02u:%02u\n", data[i], lba / 4500, (lba / 75) % 60,
                 lba % 75);
        cue += line;
    }
    fuzz::WriteBoxFile("/dev/sr0.cue", cue);
    int fd = Box_open("/dev/sr0.bin", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    Check(fd >= 0 && ftruncate(fd, off_t(leadout) * 2352) == 0, "cannot size the disc");
    close(fd);
    g_video_type = 6;  // read as an audio CD: no file system to mount
    const int rc = open_disc();
    Check(CellCount >= 0 && CellCount <= MAX_DISC_CELLS, "the track table past its entries");
    if (rc == 0) {
        for (int k = 0; k < CellCount; ++k) {
            Check(Cell[k][0] >= 2, "track 1 in the table");
            Check(int64_t(CellSector[k][1]) - CellSector[k][0] >= 4512, "a short track kept");
        }
        if (CellCount > 0) Check(CurrentCell == 0 && CurrentSector == CellSector[0][0], "reading not at the first track");
    }
    close_disc();
    return 0;
}
