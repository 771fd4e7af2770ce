// The romanisation dictionary lookup on arbitrary dic.txt bytes: a lookup keeps
// at most 1024 candidates, never counts more than it read, and every candidate
// page stays within the kept ones.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/roman_input.h"
#include "host.h"

namespace {

void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "roman_dic_fuzz: %s\n", what);
        abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A refused seek waits 300 ms for a key; let that pass quickly.
    static bool fast = (Host_SetClockSpeed(1000), true);
    (void)fast;
    FILE* f = size ? fmemopen(const_cast<uint8_t*>(data), size, "rb") : nullptr;
    if (!f) return 0;
    g_ROMAN_FILE = f;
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
    fclose(f);
    g_ROMAN_FILE = nullptr;
    return 0;
}
