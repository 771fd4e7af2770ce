// The romanisation dictionary lookup on arbitrary dic.txt bytes: a lookup keeps
// at most 1024 candidates, never counts more than it read, and every candidate
// page stays within the kept ones. The same bytes as new_tab.txt: every
// spelling-letter lookup answers the byte at its offset, or -1 past the end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>

#include "catalogue/roman_input.h"
#include "host.h"
#include "fuzz_support.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

void put(const char* box_path, const uint8_t* data, size_t size) { fuzz::WriteBoxFile(box_path, fuzz::Bytes(data, size)); }

void set_up() {
    boxtest::UseMemoryRoot("roman-fuzz");
    Check(mkdir(Box_Path("/mnt/vod_tarn/font").c_str(), 0755) == 0, "no font folder");
}

void spelling_letters(const uint8_t* data, size_t size) {
    put("/mnt/vod_tarn/font/new_tab.txt", data, size);
    const int offsets[] = {-1, 0, 1, int(size / 2), int(size) - 1, int(size), 0x7FFFFFFF, int(size % 251) * 113};
    for (int at : offsets) {
        const int v = Analysis_Find_Index(at);
        const int want = at >= 0 && size_t(at) < size ? data[at] : -1;
        Check(v == want, "spelling letter not the byte at its offset");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    spelling_letters(data, size);
    // The dictionary opened as the box opens it, from the file.
    put("/mnt/vod_tarn/font/dic.txt", data, size);
    Check(Roman_ReadDic() == 0 && g_ROMAN_FILE, "dictionary not opened");
    const char* syllables[] = {"a", "ai", "zhong", "zuo", ROMAN_TABLE[size % ROMAN_SYLLABLES]};
    for (const char* s : syllables) {
        int r = QVRoman_find_word(s);
        Check(roman_word_total >= 0 && roman_word_total <= ROMAN_WORD_MAX, "candidate count out of range");
        Check(r == 0 ? roman_word_total > 0 : roman_word_total == 0, "result and count disagree");
        long readable = long(size) - ROMAN_CHARACTERS_AT;
        Check(2L * roman_word_total <= (readable > 0 ? readable : 0), "more candidates than the file holds");
        int kept = 0;
        for (int page = 0; page <= (roman_word_total + 7) / 8; ++page) {
            RomanPageItem items[ROMAN_PAGE_ITEMS_MAX];
            int words = 0;
            int k = Roman_Page_Items(page, items, &words);
            Check(k >= 0 && k <= ROMAN_PAGE_ITEMS_MAX && words >= 0 && words <= ROMAN_PAGE_WORDS, "page out of range");
            kept += words;
        }
        Check(kept == roman_word_total, "pages do not cover the candidates once");
    }
    return 0;
}
