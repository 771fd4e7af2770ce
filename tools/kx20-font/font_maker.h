// The box's bitmap font files and GBK/Big5 code tables, rendered from Debian's
// TrueType fonts with FreeType; character codes reach Unicode through iconv.
#pragma once

#include <stdint.h>

#include <set>
#include <string>
#include <vector>

namespace kx20font {

struct Options {
    std::string dir;  // host folder that receives the files
    // Sparse files: only the cells of the characters of these UTF-8 texts are
    // written; every file keeps its full size (the rest reads as empty cells).
    bool sparse = false;
    std::vector<std::string> texts;
    int thai_size = 3;  // cell geometry of fnt48tha.txt (1, 2 or 3)
};

// Writes every font file and both code tables into options.dir. 0, or -1 with
// a message in *error.
int WriteAll(const Options& options, std::string* error);

// Unicode code points of a UTF-8 text (invalid bytes are skipped).
std::set<uint32_t> CodePoints(const std::string& utf8);

// A text converted from UTF-8 into a box code ("GBK", "BIG5", "CP949",
// "TIS-620", "ISO-8859-1"); empty when a character has no code there.
std::string Encode(const std::string& utf8, const char* code);

// Sizes of the files in bytes.
long FileSize(const std::string& name);

}  // namespace kx20font
