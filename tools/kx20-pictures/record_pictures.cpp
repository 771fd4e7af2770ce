// Page pictures of the song import: 640 x 480 opaque A8R8G8B8 raw pictures,
// one hue per page, the language told by a white stripe in the title band.
#include <string>

#include "pictures.h"

namespace kx20pictures {

namespace {

// Channels are not masked: each must be 0..255, or it changes the channels above it.
uint32_t rgb(int r, int g, int b) { return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b); }

}  // namespace

const char* const kRecordPictures[kRecordPictureCount] = {"review",      "record_select", "fast_record", "detail_input",
                                                          "fast_status", "detail_status", "record_list"};

// An unknown page takes the first page's hue, while language is used as given; 0..2 keeps the
// stripe inside the picture.
std::vector<uint32_t> RecordPicture(int page, int language) {
    static const int hues[kRecordPictureCount][3] = {{30, 60, 140}, {40, 110, 120}, {110, 50, 130}, {50, 90, 60},
                                                     {130, 80, 30}, {120, 40, 50},  {60, 60, 130}};
    const int* h = hues[page >= 0 && page < kRecordPictureCount ? page : 0];
    std::vector<uint32_t> p(size_t(kRecordW) * kRecordH);
    for (int y = 0; y < kRecordH; ++y)
        for (int x = 0; x < kRecordW; ++x) {
            // The level runs from 120 at the top to 199 in the last row. Staying below 255, it
            // only darkens the hue, so no channel can overflow.
            const int level = 120 + y * 80 / kRecordH;
            uint32_t c = rgb(h[0] * level / 255, h[1] * level / 255, h[2] * level / 255);
            // The later tests win, so the stripe must follow the title band or it would be painted
            // over. For language 2 it covers x 540..599.
            if (y < 48) c = rgb(20, 20, 40);  // title band
            if (y >= 16 && y < 32 && x >= 400 + language * 70 && x < 460 + language * 70) c = rgb(235, 235, 235);
            // A lighter frame round the page's working area.
            if ((y == 70 || y == 420) && x >= 40 && x < 600) c = rgb(200, 200, 220);
            p[size_t(y) * kRecordW + x] = c;
        }
    return p;
}

bool WriteRecordPictures() {
    // The suffixes are indexed by the same language number that places the stripe, so the two
    // orders must agree: page 0 in language 1 is review_cht.pd.
    static const char* const kTwins[3] = {"", "_cht", "_e"};
    MakeBoxDirs("/mnt/net1/vod_tarn/record");
    bool ok = true;
    for (int page = 0; page < kRecordPictureCount; ++page)
        for (int language = 0; language < 3; ++language) {
            const std::vector<uint32_t> p = RecordPicture(page, language);
            const std::string path =
                std::string("/mnt/net1/vod_tarn/record/") + kRecordPictures[page] + kTwins[language] + ".pd";
            // The write comes before ok, so one failed file does not stop the others.
            ok = WriteBoxFile(path, p.data(), p.size() * 4) && ok;
        }
    return ok;
}

}  // namespace kx20pictures
