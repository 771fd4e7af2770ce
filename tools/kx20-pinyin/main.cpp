// kx20-pinyin DICTIONARY DIC_OUT NEW_TAB_OUT: the box's romanisation dictionary
// dic.txt and first-letter table new_tab.txt from a Rime pinyin dictionary
// (/usr/share/rime-data/pinyin_simp.dict.yaml of Debian's rime-data-pinyin-simp).
#include <stdio.h>

#include <string>

#include "pinyin_dict.h"
#include "stroke_dict.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: kx20-pinyin DICTIONARY DIC_OUT NEW_TAB_OUT\n");
        return 2;
    }
    pinyin::Dictionary dict;
    std::string error;
    int n = pinyin::FromRimeFile(argv[1], dict, &error);
    if (n < 0) {
        fprintf(stderr, "kx20-pinyin: %s\n", error.c_str());
        return 1;
    }
    std::string dic = pinyin::DicFile(dict);
    if (dic.empty()) {
        fprintf(stderr, "kx20-pinyin: too many characters for 16-bit record starts\n");
        return 1;
    }
    if (!stroke::WriteReplacing(argv[2], dic) || !stroke::WriteReplacing(argv[3], pinyin::NewTabFile(dict))) {
        fprintf(stderr, "kx20-pinyin: cannot write the output files\n");
        return 1;
    }
    printf("kx20-pinyin: %d characters under %d syllables\n", n, 417);
    return 0;
}
