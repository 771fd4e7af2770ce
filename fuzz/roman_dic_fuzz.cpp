// The romanisation dictionary lookup on arbitrary dic.txt bytes: a lookup keeps
// at most 1024 candidates, never counts more than it read, and every candidate
// page stays within the kept ones. The same bytes as new_tab.txt: every
// spelling-letter lookup answers the byte at its offset, or -1 past the end.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "catalogue/roman_input.h"
#include "host.h"
#include "temp_root.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "roman_dic_fuzz: %s\n", what);
        abort();
    }
}

void put(const char* box_path, const uint8_t* data, size_t size) {
    std::ofstream out(Box_Path(box_path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    check(bool(out), "cannot write the dictionary");
}

void set_up() {
    boxtest::UseMemoryRoot("roman-fuzz");
    check(mkdir(Box_Path("/mnt/vod_tarn/font").c_str(), 0755) == 0, "no font folder");
}

void spelling_letters(const uint8_t* data, size_t size) {
    put("/mnt/vod_tarn/font/new_tab.txt", data, size);
    const int offsets[] = {-1, 0, 1, int(size / 2), int(size) - 1, int(size), 0x7FFFFFFF, int(size % 251) * 113};
    for (int at : offsets) {
        const int v = Analysis_Find_Index(at);
        const int want = at >= 0 && size_t(at) < size ? data[at] : -1;
        check(v == want, "spelling letter not the byte at its offset");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (set_up(), true);
    (void)ready;
    spelling_letters(data, size);
    // The dictionary opened as the box opens it, from the file.
    put("/mnt/vod_tarn/font/dic.txt", data, size);
    check(Roman_ReadDic() == 0 && g_ROMAN_FILE, "dictionary not opened");
    const char* syllables[] = {"a", "ai", "zhong", "zuo", ROMAN_TABLE[size % ROMAN_SYLLABLES]};
    for (const char* s : syllables) {
        int r = QVRoman_find_word(s);
        check(roman_word_total >= 0 && roman_word_total <= ROMAN_WORD_MAX, "candidate count out of range");
        check(r == 0 ? roman_word_total > 0 : roman_word_total == 0, "result and count disagree");
        long readable = long(size) - ROMAN_CHARACTERS_AT;
        check(2L * roman_word_total <= (readable > 0 ? readable : 0), "more candidates than the file holds");
        int kept = 0;
        for (int page = 0; page <= (roman_word_total + 7) / 8; ++page) {
            RomanPageItem items[ROMAN_PAGE_ITEMS_MAX];
            int words = 0;
            int k = Roman_Page_Items(page, items, &words);
            check(k >= 0 && k <= ROMAN_PAGE_ITEMS_MAX && words >= 0 && words <= ROMAN_PAGE_WORDS, "page out of range");
            kept += words;
        }
        check(kept == roman_word_total, "pages do not cover the candidates once");
    }
    return 0;
}
