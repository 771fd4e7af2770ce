// Box data made from a small text description: settings files, catalogue and
// singer list files, and synthetic catalogues of any size. Written into the
// current box root (Box_SetRoot), byte for byte in the box's formats.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace fixture {

struct Song {
    std::string number;  // 8 digits; "000" + 5 digits for a 5-digit song (5 digits alone are prefixed)
    char mode = '1';
    char language = '1';
    std::string name;
    std::string singer;
    char category = '1';
    std::string singer_spelling;
    char word_count = 0;  // 0: counted from the name (GBK pairs as one character)
    char kind = 'M';
    char dance = '1';
    char type = '1';
    std::string spelling;
    uint8_t volume = ' ';
    uint8_t flag = ' ';
    uint8_t flag2 = ' ';
    char background = ' ';  // byte 168 of an 8-digit line
};

struct Singer {
    std::string code;  // 4 characters, the first the category
    std::string name;
};

// One song as a 173-byte line, a 65-byte line, a 68-byte record; a singer as a
// 17-byte line. Fields are blank-padded and cut at their widths.
std::string Line8(const Song& s);
std::string Line5(const Song& s);
std::string Record68(const Song& s);
std::string SingerLine(const Singer& s);

// The records a new box writes.
BasicSetting DefaultBasicSetting();
SetupData DefaultSetup();

// A deterministic catalogue: songs (a fifth of them 5-digit) and singers.
void Synthetic(int songs, int singers, unsigned seed, std::vector<Song>& out_songs, std::vector<Singer>& out_singers);

// Writes song_kx20.txt (5-digit songs), song_kx20_8.txt and singer_kx20.txt of
// disk n under /mnt/net<n>/vod_tarn. 0, or -1 with a message.
int WriteCatalogue(int disk, const std::vector<Song>& songs, const std::vector<Singer>& singers, std::string* error);

// Carries out a description (see kx20-fixture's usage). 0, or -1 with a message.
int Apply(const std::string& description, std::string* error);

}  // namespace fixture
