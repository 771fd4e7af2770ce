// The delete list on arbitrary bytes: the first byte picks 5 (even) or 8 (odd)
// digits a line, the rest is the list. The songs deleted are exactly the
// fixed-width lines whose number is in the catalogue, and the disk's song
// list loses exactly their records.
#include <string.h>

#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "import/batch_delete.h"
#include "temp_root.h"

namespace {

SongData g_songs[4];
std::vector<uint32_t> g_tv(720 * 480);
const char* const kNumbers[] = {"00012345", "12345678", "00000000", "99999999"};

void set_up() {
    boxtest::UseMemoryRoot("delete-list-fuzz");
    Host_SetClockSpeed(1000000);
    g_TV_surface_addr = g_tv.data();
    // One disk, as the rescans of the deletion find it.
    fuzz::WriteBoxFile("/etc/mtab", "/dev/sda1 /mnt/net1 ext3 rw,relatime 0 0\n");
    fuzz::WriteBoxFile("/proc/partitions", "major minor  #blocks  name\n\n   8 0 488386584 sda\n   8 1 488384001 sda1\n");
}

std::string record(const std::string& key, size_t length) {
    return key + std::string(length - 2 - key.size(), 'x') + "\r\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const int digits = data[0] % 2 ? 8 : 5;
    const std::string_view list = fuzz::Bytes(data + 1, size - 1);
    for (int i = 0; i < 4; ++i) {
        memset(&g_songs[i], ' ', sizeof g_songs[i]);
        memcpy(g_songs[i].number, kNumbers[i], 8);
    }
    g_SongData = g_songs;
    g_TotalSong = 4;
    const char* name = digits == 5 ? "song_kx20.txt" : "song_kx20_8.txt";
    const size_t length = digits == 5 ? 65 : 173;
    std::string songs;
    for (const char* n : kNumbers)
        if (digits == 8 || memcmp(n, "000", 3) == 0) songs += record(std::string(n).substr(size_t(8 - digits)), length);
    fuzz::WriteBoxFile(std::string("/mnt/net1/vod_tarn/") + name, songs);
    fuzz::WriteBoxFile("/mnt/net1/del.txt", list);

    // Lines of digits + 2 bytes; a last piece of at least the digits counts.
    int expected = 0;
    std::set<std::string> gone;
    for (size_t at = 0; at + size_t(digits) <= list.size(); at += size_t(digits) + 2) {
        const std::string number = std::string(size_t(8 - digits), '0') + std::string(list.substr(at, size_t(digits)));
        for (const char* n : kNumbers)
            if (number == n) {
                ++expected;
                gone.insert(number.substr(size_t(8 - digits)));
            }
    }
    fuzz::Check(ReadDelSongTxt("/mnt/net1/del.txt", digits) == 1, "list not read");
    fuzz::Check(g_TotalSong == 4 - expected, "deleted count differs from the list");
    fuzz::Check(g_MountCount == 1, "the disk is not found");
    {
        std::string left;
        for (size_t at = 0; at + length <= songs.size(); at += length)
            if (!gone.count(songs.substr(at, size_t(digits)))) left += songs.substr(at, length);
        fuzz::Check(fuzz::ReadBoxFile(std::string("/mnt/net1/vod_tarn/") + name) == left, "song list differs");
    }
    return 0;
}
