// The DVD title-set analysis on arbitrary IFO and VOB bytes: the input is the
// IFO file and, after "#@#", the title set's one VOB file. The title map stays
// inside its 299 entries and every entry is a cell of at least 1025 sectors
// whose VOBU times are whole seconds of a 32-bit 90 kHz clock. The same IFO's
// sub-picture streams: at most 32 of ids 0x20..0x3F (or none read), the chosen one among
// them, names that end inside their 20 bytes, picture lines of 480, 576, 240
// or 288.
#include <string.h>

#include "disc/disc.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("disc-ifo-fuzz");
    Box_mkdir("/mnt/cdrom", 0777);
    Box_mkdir("/mnt/cdrom/video_ts", 0777);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    auto parts = fuzz::Cut(fuzz::Bytes(data, size), 2);
    fuzz::WriteBoxFile("/mnt/net1/vts_01_0.ifo", parts[0]);
    fuzz::WriteBoxFile("/mnt/cdrom/video_ts/vts_01_1.vob", parts[1]);
    memset(strvob, 0, sizeof strvob);
    snprintf(strvob[0].name, sizeof strvob[0].name, "vts_01_1.vob");
    strvob[0].title = 0;  // its size is taken when a time is first read
    vob_num = 1;
    tmaps_index = 0;
    QVRecordDVD_Analysis_Ifo("/mnt/net1/vts_01_0.ifo", 0);
    Check(tmaps_index >= 0 && tmaps_index <= MAX_TITLE_MAP, "the title map past its entries");
    for (int i = 0; i < tmaps_index; ++i) {
        const TitleMapEntry& t = tmaps[i];
        Check(int64_t(t.e_add) - t.s_add >= 1024 || uint32_t(t.e_add) - uint32_t(t.s_add) >= 1024u,
              "a cell of fewer than 1025 sectors kept");
        Check(t.cycle == int32_t(uint32_t(t.e_add) - uint32_t(t.s_add) + 1), "a cycle not the cell's sectors");
        Check(t.pgc_no >= 0 && t.pgc_no < 299 && t.ifoflag == 0, "an entry of no PGC of the file");
        Check(t.times >= -47722 && t.times <= 47722, "a time past the 90 kHz clock");
    }
    const uint32_t sector = size >= 4 ? uint32_t(data[0]) | uint32_t(data[1]) << 8 : 0;
    const int ptm = Get_VOBU_PTM(0, sector);
    Check(ptm >= 0 && ptm <= 47722, "a VOBU time past the 90 kHz clock");
    Check(QVRecordDVD_Fvob_Find(sector, 0) <= vob_num, "a VOB file past the list");

    fuzz::WriteBoxFile("/mnt/cdrom/video_ts/vts_01_0.ifo", parts[0]);
    g_DVD_cur_cell = 0;
    tmaps[0].ifoflag = 0;
    subtitle_count = subtitle_no = 0;
    TV_picture_line = 480;
    memset(subtitle_Language, 0, sizeof subtitle_Language);
    memset(subtitle_ID, 0, sizeof subtitle_ID);
    Get_SPUInfo();
    Check(subtitle_count <= MAX_SUBTITLES, "more than 32 streams");
    Check(subtitle_no == 0 || subtitle_no < subtitle_count, "the chosen stream past the list");
    for (int i = 0; i < subtitle_count; ++i)
        // Without a PGC read the list keeps the ids it had.
        Check(subtitle_ID[i] == 0 || (subtitle_ID[i] >= 0x20 && subtitle_ID[i] <= 0x3F),
              "a stream id outside the sub-picture ids");
    for (auto& name : subtitle_Language) Check(memchr(name, 0, sizeof name) != nullptr, "a name without its end");
    Check(TV_picture_line == 480 || TV_picture_line == 576 || TV_picture_line == 240 || TV_picture_line == 288,
          "picture lines of no format");
    return 0;
}
