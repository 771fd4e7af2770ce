// The path file of the main page's moving icons and the planets' track files
// on arbitrary bytes: the path keeps exactly the file's bytes; a track is kept
// only when the file holds all the points its count gives, and then exactly them.
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "kx20_vga/classic/classic_rotation.h"
#include "temp_root.h"
#include "vga/classic.h"

namespace {

using fuzz::Check;

const char kPath[] = "/mnt/vod_tarn/kx20/img1/rotation/firstpath.bin";
const char kTrack[] = "/mnt/vod_tarn/kx20/img1/data/data1.dat";

void set_up() {
    boxtest::UseMemoryRoot("classic-tracks-fuzz");
    for (const char* d : {"/mnt/vod_tarn/kx20", "/mnt/vod_tarn/kx20/img1",
                          "/mnt/vod_tarn/kx20/img1/rotation", "/mnt/vod_tarn/kx20/img1/data"})
        Check(mkdir(Box_Path(d).c_str(), 0755) == 0, "no folder");
}

void path(std::string_view bytes) {
    fuzz::WriteBoxFile(kPath, bytes);
    Check(Classic_Load_Path(kPath), "a readable path file not loaded");
    Check(First_path_size == int(bytes.size()), "the path's size is not the file's");
    Check(bytes.empty() ? First_Path == nullptr : memcmp(First_Path, bytes.data(), bytes.size()) == 0,
          "the path's bytes changed");
}

void track(std::string_view bytes) {
    fuzz::WriteBoxFile(kTrack, bytes);
    std::vector<int16_t> points{1, 2, 3};
    const int count = Classic_Load_Track(kTrack, &points, "%s missing\n");
    int16_t stated = 0;
    if (bytes.size() >= 2) memcpy(&stated, bytes.data(), 2);
    const bool whole = bytes.size() >= 2 && stated >= 0 && bytes.size() >= 2 + size_t(stated) * 4;
    Check(count == (whole ? stated : 0), "a track's count is not the one its file holds");
    Check(points.size() == size_t(count) * 2, "a track's points are not its count");
    Check(count == 0 || memcmp(points.data(), bytes.data() + 2, points.size() * 2) == 0, "a track's points changed");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    const std::vector<std::string_view> files = fuzz::Cut(fuzz::Bytes(data, size), 2);
    path(files[0]);
    track(files[1]);
    return 0;
}
