// kx20-gbk IN OUT: copies a C++ source whose string and character literals hold
// UTF-8 text, writing every non-ASCII run inside a literal as GBK octal escapes.
// gcc stores such texts as GBK by itself (-fexec-charset=GBK); clang knows only
// UTF-8, so its builds compile the converted copy instead. Octal escapes stop after
// three digits, so a following letter or digit is never taken into the escape, and a
// GBK trail byte of 0x5C can never end up as a backslash inside the literal.
#include <iconv.h>
#include <stdio.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

bool ToGbk(const std::string& utf8, std::string* gbk) {
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == (iconv_t)-1) return false;
    std::string in = utf8;
    std::string out(in.size() * 2 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == (size_t)-1) return false;
    out.resize(out.size() - ol);
    *gbk = out;
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: kx20-gbk IN OUT\n");
        return 2;
    }
    std::ifstream f(argv[1], std::ios::binary);
    if (!f) {
        fprintf(stderr, "kx20-gbk: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string src = ss.str();
    std::string out;
    out.reserve(src.size() * 2);
    enum { kCode, kLineComment, kBlockComment, kString, kChar } state = kCode;
    for (size_t i = 0; i < src.size();) {
        char c = src[i];
        switch (state) {
            case kCode:
                if (c == '/' && i + 1 < src.size() && src[i + 1] == '/') state = kLineComment;
                else if (c == '/' && i + 1 < src.size() && src[i + 1] == '*') state = kBlockComment;
                else if (c == '"') state = kString;
                else if (c == '\'') state = kChar;
                out += c;
                ++i;
                break;
            case kLineComment:
                if (c == '\n') state = kCode;
                out += c;
                ++i;
                break;
            case kBlockComment:
                if (c == '*' && i + 1 < src.size() && src[i + 1] == '/') {
                    out += "*/";
                    i += 2;
                    state = kCode;
                } else {
                    out += c;
                    ++i;
                }
                break;
            case kString:
            case kChar: {
                const char quote = state == kString ? '"' : '\'';
                if (c == '\\' && i + 1 < src.size()) {
                    out += c;
                    out += src[i + 1];
                    i += 2;
                } else if (c == quote) {
                    state = kCode;
                    out += c;
                    ++i;
                } else if (static_cast<unsigned char>(c) >= 0x80) {
                    size_t j = i;
                    while (j < src.size() && static_cast<unsigned char>(src[j]) >= 0x80) ++j;
                    std::string gbk;
                    if (!ToGbk(src.substr(i, j - i), &gbk)) {
                        fprintf(stderr, "kx20-gbk: %s: text at byte %zu has no GBK form\n", argv[1], i);
                        return 1;
                    }
                    char esc[8];
                    for (unsigned char b : gbk) {
                        snprintf(esc, sizeof esc, "\\%03o", b);
                        out += esc;
                    }
                    i = j;
                } else {
                    out += c;
                    ++i;
                }
                break;
            }
        }
    }
    std::ofstream o(argv[2], std::ios::binary | std::ios::trunc);
    o << out;
    if (!o.good()) {
        fprintf(stderr, "kx20-gbk: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
