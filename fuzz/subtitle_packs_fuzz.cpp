// The subtitle path on arbitrary bytes: byte 0 picks the picture lines and
// whether the rest is a run of 2048-byte packs for the pack parser or one
// sub-picture unit for the decoder; byte 1 the listed streams. Every queued
// unit stays inside the picture area and the OSD, is drawn and cleared, and
// nothing is read or written outside the unit buffer, the bitmaps or the OSD.
#include <string.h>

#include <vector>

#include "core/core_services.h"
#include "disc/disc.h"
#include "box_state.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("subtitle-packs-fuzz");
    Check(boxtest::InstallTvSurface() != nullptr, "no OSD surface");
}

void check_queue() {
    Check(spu_save_index < SPU_QUEUE && spu_diaplay_index < SPU_QUEUE && spu_clear_index < SPU_QUEUE,
          "a queue index past the queue");
    for (const SpuUnit& u : spu_data) {
        if (!u.subtitle_data) continue;
        Check(u.left <= u.right && u.right < 720, "a bitmap outside the OSD's columns");
        Check(u.top <= u.bottom && u.bottom < 480, "a bitmap outside the OSD's rows");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size < 2) return 0;
    static const uint16_t kLines[4] = {480, 576, 240, 288};
    TV_picture_line = kLines[data[0] & 3];
    subtitle_count = uint8_t(1 + (data[1] & 3));
    for (int i = 0; i < subtitle_count; ++i) subtitle_ID[i] = uint8_t(0x20 + ((data[1] >> 2) + i * 5) % 32);
    subtitle_no = uint8_t((data[1] >> 6) % subtitle_count);
    const uint8_t* rest = data + 2;
    const size_t n = size - 2;
    if (data[0] & 4) {
        // One unit as the decoder gets it: its own size and table offset fields.
        const size_t unit = n < SPU_BUFFER ? n : SPU_BUFFER;
        memcpy(spu_buffer, rest, unit);
        const uint32_t a = unit >= 4 ? uint32_t(rest[2] << 8 | rest[3]) : 0;
        prase_SPU_data(a, uint32_t(unit));
    } else {
        // The parser reads whole packs only: the input in a block of exactly its size.
        std::vector<uint8_t> packs(rest, rest + n);
        Parse_DVD_pack(packs.data(), uint32_t(packs.size()));
    }
    check_queue();
    for (int i = 0; i < SPU_QUEUE && spu_diaplay_index != spu_save_index; ++i) {
        Show_DVD_Subtitle();
        Clear_DVD_Subtitle();
        check_queue();
    }
    Empty_DVD_Subtitles(true);
    return 0;
}
