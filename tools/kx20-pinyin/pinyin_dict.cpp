/*
 * Converts a Rime pinyin dictionary into the bytes of the two lookup tables. FromRimeFile opens
 * the file for FromRime, which in one pass collects the characters of each syllable and the
 * heaviest reading of each character, then sorts them into a Dictionary. DicFile and NewTabFile
 * turn that Dictionary into file contents, so they come after a successful read. A syllable's
 * position in ROMAN_TABLE is its list index and its record number throughout.
 */
#include "pinyin_dict.h"

#include <errno.h>
#include <iconv.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <fstream>
#include <map>

#include "catalogue/roman_table.h"
#include "stroke_dict.h"

namespace pinyin {

namespace {

struct Entry {
    uint16_t code;
    long weight;
};

// Rime writes u-umlaut as v except in lue; the box's table spells it lve.
std::string box_syllable(const std::string& s) { return s == "lue" ? "lve" : s; }

}  // namespace

// 0xB0A1 gives 176 x 94 + 161 - 16703 = 2, and 0xF7FE gives 6769, the last valid offset. Codes
// below the range can turn negative, so FromRime checks lead and trail bytes first.
int NewTabOffset(unsigned gbk_code) { return int(gbk_code >> 8) * 94 + int(gbk_code & 0xFF) - 16703; }

int FromRime(std::istream& in, Dictionary& dict, std::string* error) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1)) {
        if (error) *error = std::string("iconv has no GBK: ") + strerror(errno);
        return -1;
    }
    std::map<std::string, int> syllable_index;
    for (int j = 0; j < ROMAN_SYLLABLES; ++j) syllable_index[ROMAN_TABLE[j]] = j;
    std::vector<std::vector<Entry>> lists(ROMAN_SYLLABLES);
    struct Best {
        // Starts below 0, so a line without a weight, which counts as 0, still sets the letter. On
        // equal weights the earlier line keeps it.
        long weight = -1;
        char letter = 0;
    };
    std::map<uint16_t, Best> heaviest;
    bool header = true;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (header) {
            header = line != "...";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        size_t tab1 = line.find('\t');
        if (tab1 == std::string::npos) continue;
        size_t tab2 = line.find('\t', tab1 + 1);
        std::string word = line.substr(0, tab1);
        std::string syllable = box_syllable(line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1));
        long weight = tab2 == std::string::npos ? 0 : strtol(line.c_str() + tab2 + 1, nullptr, 10);
        auto it = syllable_index.find(syllable);
        if (it == syllable_index.end()) continue;
        int code = stroke::Utf8ToGbk(cd, word);  // one double-byte character, or -1
        if (code < 0) continue;
        lists[size_t(it->second)].push_back(Entry{uint16_t(code), weight});
        Best& b = heaviest[uint16_t(code)];
        if (weight > b.weight) b = Best{weight, syllable[0]};
    }
    iconv_close(cd);
    if (header) {
        if (error) *error = "no dictionary body (no \"...\" line)";
        return -1;
    }
    // Both failure returns lie above this point, so a failed read leaves the caller's dict
    // untouched.
    dict.words.assign(ROMAN_SYLLABLES, {});
    int kept = 0;
    for (int j = 0; j < ROMAN_SYLLABLES; ++j) {
        auto& l = lists[size_t(j)];
        std::stable_sort(l.begin(), l.end(), [](const Entry& a, const Entry& b) { return a.weight > b.weight; });
        for (const Entry& e : l) {
            auto& w = dict.words[size_t(j)];
            // The list is already sorted, so a character repeated under one syllable keeps its
            // heaviest place.
            if (std::find(w.begin(), w.end(), e.code) == w.end()) w.push_back(e.code);
        }
        kept += int(dict.words[size_t(j)].size());
    }
    dict.first_letters.assign(kNewTabSize, '\0');
    for (const auto& [code, best] : heaviest) {
        unsigned lead = code >> 8, trail = code & 0xFF;
        if (lead < 0xB0 || lead > 0xF7 || trail < 0xA1 || trail > 0xFE) continue;  // GB2312 characters only
        dict.first_letters[size_t(NewTabOffset(code))] = best.letter;
    }
    return kept;
}

int FromRimeFile(const std::string& path, Dictionary& dict, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return -1;
    }
    return FromRime(in, dict, error);
}

// start counts characters, not bytes. If the first two syllables hold 2 and 1 characters, their
// records are 00 02 00 00 and 00 01 00 02. A syllable missing from dict.words becomes a record
// with count 0.
std::string DicFile(const Dictionary& dict) {
    std::string records, words;
    size_t start = 0;
    for (int j = 0; j < ROMAN_SYLLABLES; ++j) {
        const auto& w = j < int(dict.words.size()) ? dict.words[size_t(j)] : std::vector<uint16_t>{};
        if (w.size() > 0xFFFF || start > 0xFFFF) return std::string();
        records += char(w.size() >> 8);
        records += char(w.size() & 0xFF);
        records += char(start >> 8);
        records += char(start & 0xFF);
        for (uint16_t c : w) {
            words += char(c >> 8);
            words += char(c & 0xFF);
        }
        start += w.size();
    }
    return records + words;
}

std::string NewTabFile(const Dictionary& dict) { return dict.first_letters; }

}  // namespace pinyin
