#include "stroke_dict.h"

#include <errno.h>
#include <iconv.h>
#include <stdio.h>
#include <string.h>

#include <fstream>

namespace stroke {

namespace {

char class_of(char letter) {
    switch (letter) {
        case 'h': return '1';
        case 's': return '2';
        case 'p': return '3';
        case 'n': return '4';
        case 'z': return '5';
        default: return 0;
    }
}

}  // namespace

int Utf8ToGbk(iconv_t cd, const std::string& utf8) {
    char in[16], out[16];
    if (utf8.empty() || utf8.size() >= sizeof in) return -1;
    memcpy(in, utf8.data(), utf8.size());
    char* ip = in;
    char* op = out;
    size_t il = utf8.size(), ol = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return -1;
    if (op - out != 2 || uint8_t(out[0]) < 0x81) return -1;
    return uint8_t(out[0]) << 8 | uint8_t(out[1]);
}

bool WriteReplacing(const std::string& path, const std::string& bytes) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), std::streamsize(bytes.size()));
        if (!f.flush()) return false;
    }
    return rename(tmp.c_str(), path.c_str()) == 0;
}

int TableFromRime(std::istream& in, std::vector<uint8_t>& table, std::string* error) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1)) {
        if (error) *error = std::string("iconv has no GBK: ") + strerror(errno);
        return -1;
    }
    table.assign(kTableSize, '0');
    std::vector<bool> seen(kTableSize, false);
    int classified = 0;
    bool body = false;  // entries follow the "..." that ends the header
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!body) {
            body = line == "...";
            continue;
        }
        if (line.empty() || line[0] == '#') continue;
        size_t tab = line.find('\t');
        if (tab == std::string::npos || tab + 1 >= line.size()) continue;
        char c = class_of(line[tab + 1]);
        if (!c) continue;
        int code = Utf8ToGbk(cd, line.substr(0, tab));
        if (code < 0) continue;
        int index = (code >> 8) + 256 * (code & 0xFF);
        if (!seen[size_t(index)]) {
            seen[size_t(index)] = true;
            ++classified;
        }
        table[size_t(index)] = uint8_t(c);
    }
    iconv_close(cd);
    if (!body) {
        if (error) *error = "no dictionary body (no \"...\" line)";
        return -1;
    }
    return classified;
}

int TableFromRimeFile(const std::string& path, std::vector<uint8_t>& table, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read " + path;
        return -1;
    }
    return TableFromRime(in, table, error);
}

std::string SdicFromTable(const uint8_t* table) {
    std::string out(kSdicLast - kSdicFirst + 1, '\0');
    for (unsigned code = kSdicFirst; code <= kSdicLast; ++code) {
        uint8_t c = table[(code >> 8) + 256 * (code & 0xFF)];
        out[code - kSdicFirst] = char(c >= '1' && c <= '5' ? c - '0' : 0);
    }
    return out;
}

std::string TableSource(const uint8_t* table, const std::string& origin) {
    std::string s;
    s.reserve(kTableSize * 3 + 512);
    s += "// Made by tools/kx20-stroke from " + origin + "; do not edit.\n";
    s += "#include <stdint.h>\n\n";
    s += "extern const uint8_t g_stroke[65536];\n";
    s += "const uint8_t g_stroke[65536] = {\n";
    for (int i = 0; i < kTableSize; ++i) {
        s += std::to_string(table[i]);
        s += (i % 32 == 31) ? ",\n" : ",";
    }
    s += "};\n";
    return s;
}

}  // namespace stroke
