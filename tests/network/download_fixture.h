// Records and list lines typed by the download tests.
#pragma once

#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_state.h"
#include "catalogue/catalogue.h"

namespace dltest {

// A 68-byte record: number, name, word count, the cloud mark at byte 62.
inline SongData Record(const std::string& number, const std::string& name, char mark = 'S') {
    SongData r;
    memset(&r, ' ', sizeof r);
    memcpy(r.number, number.data(), 8);
    r.mode = '1';
    r.language = '2';
    memcpy(r.name, name.data(), name.size());
    r.word_count = char('0' + name.size());
    r.background[2] = mark;
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

inline std::string Bytes(const SongData& r) { return std::string(reinterpret_cast<const char*>(&r), sizeof r); }
inline std::string Bytes(const std::vector<SongData>& rs) {
    std::string s;
    for (const auto& r : rs) s += Bytes(r);
    return s;
}

// One 8-digit line of the server's song list.
inline std::string Line8(const std::string& number, const std::string& name) {
    return boxtest::CatalogueLine8(number, name);
}

// The texts appear in this order in `text`.
inline void ExpectInOrder(const std::string& text, const std::vector<std::string>& parts) {
    size_t at = 0;
    for (const auto& p : parts) {
        const size_t found = text.find(p, at);
        ASSERT_NE(found, std::string::npos) << "missing or out of order: " << p << "\n" << text;
        at = found + p.size();
    }
}

// The numbers of a file of 68-byte records, in order.
inline std::vector<std::string> Numbers(const std::string& file) {
    std::vector<std::string> out;
    for (size_t at = 0; at + 68 <= file.size(); at += 68) out.push_back(file.substr(at, 8));
    return out;
}

// Byte-stable pattern content of a served file.
inline std::string Pattern(size_t size, uint32_t seed) {
    std::string s(size, 0);
    for (auto& c : s) {
        seed = seed * 1103515245u + 12345u;
        c = char(seed >> 23);
    }
    return s;
}

}  // namespace dltest
