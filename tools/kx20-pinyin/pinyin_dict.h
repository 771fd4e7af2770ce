// The box's romanisation dictionary dic.txt and first-letter table new_tab.txt
// from a Rime pinyin dictionary (pinyin_simp.dict.yaml of Debian's
// rime-data-pinyin-simp).
#pragma once

#include <stdint.h>

#include <istream>
#include <string>
#include <vector>

namespace pinyin {

// new_tab.txt: one byte per GB2312 character at lead x 94 + trail - 16703.
constexpr int kNewTabSize = 0xF7 * 94 + 0xFE - 16703 + 1;
int NewTabOffset(unsigned gbk_code);

struct Dictionary {
    // GBK codes (lead << 8 | trail) per syllable of ROMAN_TABLE, heaviest first.
    std::vector<std::vector<uint16_t>> words;
    // Spelling letter per new_tab.txt offset (0 where none is known).
    std::string first_letters;
};

// Reads the single-character lines "character<TAB>syllable<TAB>weight" after
// the "..." that ends the header. A character listed under several syllables
// is kept under each; each syllable's characters are ordered by weight, ties
// in file order. Characters GBK lacks and syllables outside ROMAN_TABLE are
// skipped (Rime's "lue" is the table's "lve"). A GB2312 character's letter is
// the first of its heaviest syllable. Returns the number of characters kept
// over all syllables, or -1 with a message.
int FromRime(std::istream& in, Dictionary& dict, std::string* error);
int FromRimeFile(const std::string& path, Dictionary& dict, std::string* error);

// The bytes of dic.txt: 417 big-endian records (count, start), then the
// characters, lead byte first. Empty when the characters exceed the 16-bit start.
std::string DicFile(const Dictionary& dict);
std::string NewTabFile(const Dictionary& dict);

}  // namespace pinyin
