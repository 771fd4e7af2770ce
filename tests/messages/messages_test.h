// Helpers of the message-table and spelling-input tests.
#pragma once

#include <iconv.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "catalogue/roman_table.h"

namespace msgtest {

// A UTF-8 text as GBK bytes ("" marks a failed conversion with a non-empty input).
inline std::string Gbk(const std::string& utf8) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in = const_cast<char*>(utf8.data());
    char* op = out.data();
    size_t il = utf8.size(), ol = out.size();
    size_t r = iconv(cd, &in, &il, &op, &ol);
    iconv_close(cd);
    if (r == size_t(-1) || il != 0) return "";
    out.resize(size_t(op - out.data()));
    return out;
}

// True when the bytes are a whole GBK text (iconv from GBK takes every byte).
inline bool IsGbk(const char* text) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    std::string s(text);
    std::string out(s.size() * 3 + 4, '\0');
    char* in = s.data();
    char* op = out.data();
    size_t il = s.size(), ol = out.size();
    size_t r = iconv(cd, &in, &il, &op, &ol);
    iconv_close(cd);
    return r != size_t(-1) && il == 0;
}

// Bytes of a host file ("" when it cannot be read).
inline std::string ReadHostFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

// Record number of a syllable in ROMAN_TABLE, or -1.
inline int Syllable(const char* s) {
    for (int j = 0; j < ROMAN_SYLLABLES; ++j)
        if (std::string(ROMAN_TABLE[j]) == s) return j;
    return -1;
}

// dic.txt laid out by hand: big-endian count and start per syllable, then the
// characters of the syllables in table order.
inline std::string Dictionary(const std::map<std::string, std::string>& gbk_by_syllable) {
    std::string records(size_t(ROMAN_SYLLABLES) * 4, '\0'), chars;
    for (int j = 0; j < ROMAN_SYLLABLES; ++j) {
        auto it = gbk_by_syllable.find(ROMAN_TABLE[j]);
        size_t count = it == gbk_by_syllable.end() ? 0 : it->second.size() / 2, start = chars.size() / 2;
        records[4 * j] = char(count >> 8);
        records[4 * j + 1] = char(count);
        records[4 * j + 2] = char(start >> 8);
        records[4 * j + 3] = char(start);
        if (count) chars += it->second;
    }
    return records + chars;
}

// The n-th distinct GB2312 character from B0A1 on.
inline std::string NthChar(int n) {
    int lead = 0xB0 + n / 94, trail = 0xA1 + n % 94;
    return std::string{char(lead), char(trail)};
}

// The first `total` such characters.
inline std::string Candidates(int total) {
    std::string s;
    for (int i = 0; i < total; ++i) s += NthChar(i);
    return s;
}

}  // namespace msgtest
