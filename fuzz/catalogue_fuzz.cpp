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

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host.h"
#include "host_control.h"
#include "nexus_memory.h"
#include "temp_root.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "catalogue_fuzz: %s\n", what);
        abort();
    }
}

const char* const kFiles[] = {"/mnt/vod_tarn/song_kx20.txt", "/mnt/vod_tarn/song_kx20_8.txt",
                              "/mnt/vod_tarn/singer_kx20.txt", "/mnt/vod_tarn/font/sdic.dat"};

void write_file(const std::string& box_path, std::string_view bytes) {
    std::ofstream out(Box_Path(box_path), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    check(bool(out), "cannot write a list file");
}

std::string read_file(const char* box_path) {
    std::ifstream in(Box_Path(box_path), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void set_up() {
    boxtest::UseMemoryRoot("catalogue-fuzz");
    check(mkdir(Box_Path("/mnt/vod_tarn/font").c_str(), 0755) == 0, "no font folder");
    void* p = nullptr;
    NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
    g_SongData = static_cast<SongData*>(p);
    NEXUS_Memory_Allocate(size_t(MAX_SINGERS) * sizeof(SingerData), nullptr, &p);
    g_SingerData = static_cast<SingerData*>(p);
    check(g_SongData && g_SingerData, "no catalogue memory");
    strcpy(SN, "123456789");
    // One disk, mounted: the loads read the main disk's lists only.
    write_file("/proc/partitions", "major minor  #blocks  name\n\n   8 0 488386584 sda\n   8 1 488384001 sda1\n");
    write_file("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    write_file("/tmp/mount_count", "1");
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
    check(g_TotalSong >= 0 && size_t(g_TotalSong) <= most && g_TotalSong <= MAX_SONGS, "song count out of range");
    std::set<std::string_view> numbers;
    for (int i = 0; i < g_TotalSong; ++i) {
        const SongData& s = g_SongData[i];
        check(digits(s.number, 8), "a song number that is not 8 digits");
        check(numbers.insert(std::string_view(s.number, 8)).second, "a song number loaded twice");
        check(!(s.language >= 'a' && s.language <= 'z'), "a language left in lower case");
    }
    if (!with_pad) return;
    const std::string pad = read_file("/mnt/vod_tarn/pad_song_kx20.txt");
    check(pad.size() == size_t(g_TotalSong) * sizeof(SongData) &&
              memcmp(pad.data(), g_SongData, pad.size()) == 0,
          "the pad copy is not the catalogue");
}

void check_singers() {
    check(g_TotalSinger <= MAX_SINGERS, "singer count out of range");
    std::set<std::string_view> sung;
    for (int i = 0; i < g_TotalSong; ++i) sung.insert(std::string_view(g_SongData[i].singer, 10));
    std::set<std::string_view> names;
    for (int i = 0; i < g_TotalSinger; ++i) {
        const SingerData& s = g_SingerData[i];
        const std::string_view name(s.name, 10);
        check(names.insert(name).second, "a singer loaded twice");
        check(sung.count(name) == 1, "a singer without songs");
        check(memcmp(s.crlf, "\r\n", 2) == 0, "a singer record not closed by CR LF");
    }
    const std::string pad = read_file("/mnt/vod_tarn/pad_singer_kx20.txt");
    check(pad.size() == size_t(g_TotalSinger) * SINGER_TXT_LEN, "the pad copy of the singers is not the table");
    const int rows = g_TotalSong > g_TotalSinger ? g_TotalSong : g_TotalSinger;
    check(g_StrokeRows == rows && (rows == 0 || g_StrokeData), "the stroke index is not one row per entry");
}

void reverse_readers(size_t five_bytes) {
    std::vector<SongData> out(16);
    const int n = read_song_txt_5_reverse(kFiles[0], out.data(), int(out.size()));
    check(n >= -1 && n <= int(out.size()) && size_t(n < 0 ? 0 : n) <= five_bytes / (SONG_TXT5_LEN - 1),
          "reverse read of the 5-digit list out of range");
    for (int i = 0; i < n; ++i) check(memcmp(out[size_t(i)].number, "000", 3) == 0, "a reverse 5-digit record not completed");
    const int m = read_song_txt_reverse(kFiles[0], out.data(), int(out.size()));
    check(m >= -1 && m <= int(out.size()), "reverse read of the 68-byte list out of range");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    static bool quiet = freopen("/dev/null", "w", stdout) != nullptr;
    (void)quiet;
    std::string_view in(reinterpret_cast<const char*>(data), size);
    size_t sizes[4] = {0, 0, 0, 0};
    for (int part = 0; part < 4; ++part) {
        const size_t cut = part < 3 ? in.find("#@#") : std::string_view::npos;
        const std::string_view bytes = in.substr(0, cut);
        write_file(kFiles[part], bytes);
        sizes[part] = bytes.size();
        in = cut == std::string_view::npos ? std::string_view() : in.substr(cut + 3);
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
