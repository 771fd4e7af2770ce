// The delete history on arbitrary bytes: the first two bytes split the rest
// into del_historylist.txt (65-byte records) and del_historylist_8.txt
// (173-byte records); bit 0 of the first byte leaves the 8-digit file out.
// The entry count, the TV list of the history (5-digit entries first, one
// chunk of 96 at a time) and the delete lines made from it hold exactly the
// whole records of both files.
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "fuzz_support.h"
#include "host_control.h"
#include "host_port.h"
#include "import/smart_delete.h"
#include "temp_root.h"
#include "tv/tv.h"

namespace {

std::vector<uint32_t> g_tv(720 * 480);

void set_up() {
    boxtest::UseMemoryRoot("delete-history-fuzz");
    Host_SetClockSpeed(1000000);
    g_TV_surface_addr = g_tv.data();
}

// The number of history entry n as the list shows it.
std::string number_of(std::string_view five, std::string_view eight, long n) {
    const long m = long(five.size() / 65);
    if (n < m) return "000" + std::string(five.substr(size_t(n) * 65, 5));
    return std::string(eight.substr(size_t(n - m) * 173, 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size < 2) return 0;
    const bool no_eight = data[0] & 1;
    const std::string_view rest = fuzz::Bytes(data + 2, size - 2);
    const size_t split = std::min(rest.size(), size_t(data[1]) * 8);
    const std::string_view five = rest.substr(0, split);
    const std::string_view eight = no_eight ? std::string_view() : rest.substr(split);
    fuzz::WriteBoxFile(kDeleteHistory5, five);
    if (no_eight) Box_unlink(kDeleteHistory8);
    else fuzz::WriteBoxFile(kDeleteHistory8, eight);

    const long m = long(five.size() / 65), total = m + long(eight.size() / 173);
    fuzz::Check(QVDelete_History_Count() == total, "entry count differs from the whole records");

    std::string lines5, lines8, want5, want8;
    QVDelete_History_Lines(lines5, lines8);
    for (long n = 0; n < total; ++n) {
        const std::string number = number_of(five, eight, n);
        (n < m ? want5 : want8) += (n < m ? number.substr(3) : number) + "\r\n";
    }
    fuzz::Check(lines5 == want5, "5-digit delete lines differ");
    fuzz::Check(lines8 == want8, "8-digit delete lines differ");

    for (int chunk = 0; chunk <= 2 && long(chunk) * TV_CHUNK <= total; ++chunk) {
        SongAPage = chunk;
        Make_SongList(9, ' ');
        fuzz::Check(SongListCount == total, "list total differs");
        const long first = long(chunk) * TV_CHUNK;
        for (long n = first; n < total && n < first + TV_CHUNK; ++n)
            fuzz::Check(std::string(g_SongList[n - first].number, 8) == number_of(five, eight, n),
                        "history entry out of place");
    }
    return 0;
}
