// The singer working copy's load over hostile singer_kx20.txt files: the
// bytes split between the main disk's list and the second disk's. The copy
// holds at most 19000 records, each a valid one, with no code and no name
// (one not beginning with a NUL) held twice.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <unordered_set>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "host.h"
#include "setup/singer_list.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void set_up() {
    boxtest::UseMemoryRoot("singer-copy-fuzz");
    for (const char* d : {"/mnt", "/mnt/vod_tarn", "/mnt/net2", "/mnt/net2/vod_tarn", "/tmp"})
        Check(mkdir(Box_Path(d).c_str(), 0755) == 0 || errno == EEXIST, "no folder");
    fuzz::WriteBoxFile("/tmp/mount_count", "2");
}

bool valid(const char* r) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return (digit(r[0]) || (r[0] >= 'r' && r[0] <= 'z')) && digit(r[1]) && digit(r[2]) && digit(r[3]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const size_t half = size / 2;
    fuzz::WriteBoxFile("/mnt/vod_tarn/singer_kx20.txt", fuzz::Bytes(data, half));
    fuzz::WriteBoxFile("/mnt/net2/vod_tarn/singer_kx20.txt", fuzz::Bytes(data + half, size - half));
    Singer_Copy_Load();
    Check(g_TotalSinger <= kSingerCopyMax, "too many records");
    Check(size_t(g_TotalSinger) * kSingerRecordLen <= size, "more records than the files hold");
    std::unordered_set<std::string> codes, names;
    for (int i = 0; i < g_TotalSinger; ++i) {
        const char* r = TVSetup_SingerArray[i];
        Check(valid(r), "an invalid record kept");
        Check(codes.insert(std::string(r, 4)).second, "a code held twice");
        if (r[4] != 0) Check(names.insert(std::string(r + 4, 10)).second, "a name held twice");
    }
    return 0;
}
