// The catalogue loaders on arbitrary list files, as every disk and USB stick
// brings them: song_kx20.txt, song_kx20_8.txt, singer_kx20.txt and the stroke
// dictionary sdic.dat, cut from the input at each "#@#" in that order. The
// catalogue keeps one record of each 8-digit number, the singers are the
// named ones with songs, the stroke index has a row for each, and the pad
// copies hold exactly what was loaded. The reverse readers of the same lists
// stay within their count.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host.h"
#include "host_control.h"
#include "nexus_memory.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

const char* const kFiles[] = {"/mnt/vod_tarn/song_kx20.txt", "/mnt/vod_tarn/song_kx20_8.txt",
                              "/mnt/vod_tarn/singer_kx20.txt", "/mnt/vod_tarn/font/sdic.dat"};

void set_up() {
    boxtest::UseMemoryRoot("catalogue-fuzz");
    Check(mkdir(Box_Path("/mnt/vod_tarn/font").c_str(), 0755) == 0, "no font folder");
    void* p = nullptr;
    NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
    g_SongData = static_cast<SongData*>(p);
    NEXUS_Memory_Allocate(size_t(MAX_SINGERS) * sizeof(SingerData), nullptr, &p);
    g_SingerData = static_cast<SingerData*>(p);
    Check(g_SongData && g_SingerData, "no catalogue memory");
    strcpy(SN, "123456789");
    // One disk, mounted: the loads read the main disk's lists only.
    fuzz::WriteBoxFile("/proc/partitions", "major minor  #blocks  name\n\n   8 0 488386584 sda\n   8 1 488384001 sda1\n");
    fuzz::WriteBoxFile("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    fuzz::WriteBoxFile("/tmp/mount_count", "1");
    // The first load of a boot waits two seconds for disks coming up.
    Host_SetClockSpeed(100000);
}

bool digits(const char* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

void check_songs(size_t five_bytes, size_t eight_bytes, bool with_pad) {
    // A record line is its length, or one byte less ending in LF alone.
    const size_t most = five_bytes / (SONG_TXT5_LEN - 1) + eight_bytes / (SONG_TXT8_LEN - 1);
    Check(g_TotalSong >= 0 && size_t(g_TotalSong) <= most && g_TotalSong <= MAX_SONGS, "song count out of range");
    std::set<std::string_view> numbers;
    for (int i = 0; i < g_TotalSong; ++i) {
        const SongData& s = g_SongData[i];
        Check(digits(s.number, 8), "a song number that is not 8 digits");
        Check(numbers.insert(std::string_view(s.number, 8)).second, "a song number loaded twice");
        Check(!(s.language >= 'a' && s.language <= 'z'), "a language left in lower case");
    }
    if (!with_pad) return;
    const std::string pad = fuzz::ReadBoxFile("/mnt/vod_tarn/pad_song_kx20.txt");
    Check(pad.size() == size_t(g_TotalSong) * sizeof(SongData) &&
              memcmp(pad.data(), g_SongData, pad.size()) == 0,
          "the pad copy is not the catalogue");
}

void check_singers() {
    Check(g_TotalSinger <= MAX_SINGERS, "singer count out of range");
    std::set<std::string_view> sung;
    for (int i = 0; i < g_TotalSong; ++i) sung.insert(std::string_view(g_SongData[i].singer, 10));
    std::set<std::string_view> names;
    for (int i = 0; i < g_TotalSinger; ++i) {
        const SingerData& s = g_SingerData[i];
        const std::string_view name(s.name, 10);
        Check(names.insert(name).second, "a singer loaded twice");
        Check(sung.count(name) == 1, "a singer without songs");
        Check(memcmp(s.crlf, "\r\n", 2) == 0, "a singer record not closed by CR LF");
    }
    const std::string pad = fuzz::ReadBoxFile("/mnt/vod_tarn/pad_singer_kx20.txt");
    Check(pad.size() == size_t(g_TotalSinger) * SINGER_TXT_LEN, "the pad copy of the singers is not the table");
    const int rows = g_TotalSong > g_TotalSinger ? g_TotalSong : g_TotalSinger;
    Check(g_StrokeRows == rows && (rows == 0 || g_StrokeData), "the stroke index is not one row per entry");
}

void reverse_readers(size_t five_bytes) {
    std::vector<SongData> out(16);
    const int n = read_song_txt_5_reverse(kFiles[0], out.data(), int(out.size()));
    Check(n >= -1 && n <= int(out.size()) && size_t(n < 0 ? 0 : n) <= five_bytes / (SONG_TXT5_LEN - 1),
          "reverse read of the 5-digit list out of range");
    for (int i = 0; i < n; ++i) Check(memcmp(out[size_t(i)].number, "000", 3) == 0, "a reverse 5-digit record not completed");
    const int m = read_song_txt_reverse(kFiles[0], out.data(), int(out.size()));
    Check(m >= -1 && m <= int(out.size()), "reverse read of the 68-byte list out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const auto files = fuzz::Cut(fuzz::Bytes(data, size), 4);
    size_t sizes[4];
    for (int part = 0; part < 4; ++part) {
        fuzz::WriteBoxFile(kFiles[part], files[size_t(part)]);
        sizes[part] = files[size_t(part)].size();
    }
    g_TotalSinger = 0;
    Open_Song();
    check_songs(sizes[0], sizes[1], true);
    Open_Singer();
    check_singers();
    check_songs(sizes[0], sizes[1], false);  // a resort keeps every song
    reverse_readers(sizes[0]);
    return 0;
}
