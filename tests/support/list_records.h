// Song list records typed from their layouts, and file bytes of a pattern,
// for the tests of the list readers and the batch add.
#pragma once

#include <stddef.h>

#include <string>

namespace boxtest {

// A 65-byte record: number 0-4, language 6, name 7-26, dance type 45, CR LF 63-64.
inline std::string Rec5(const std::string& number, const std::string& name = "SONG", char dance = ' ',
                        char language = '1') {
    std::string r(65, ' ');
    r.replace(0, number.size(), number);
    r[6] = language;
    r.replace(7, name.size(), name);
    r[45] = dance;
    r[63] = '\r';
    r[64] = '\n';
    return r;
}
// A 173-byte record: number 0-7, mode 8, language 9, name 10-29, dance type 133, CR LF 171-172.
inline std::string Rec8(const std::string& number, const std::string& name = "SONG", char dance = ' ') {
    std::string r(173, ' ');
    r.replace(0, number.size(), number);
    r[8] = '6';
    r[9] = '1';
    r.replace(10, name.size(), name);
    r[133] = dance;
    r[171] = '\r';
    r[172] = '\n';
    return r;
}
// n bytes that differ from a shifted copy (seed) of themselves.
inline std::string Pattern(size_t n, int seed) {
    std::string s(n, 0);
    for (size_t i = 0; i < n; ++i) s[i] = char((i * 131 + i / 7 + size_t(seed)) & 0xff);
    return s;
}

}  // namespace boxtest
