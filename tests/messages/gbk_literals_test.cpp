// The converter clang builds use for the GBK text sources: literals become GBK
// octal escapes, everything else is copied byte for byte.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Converted {
    int status;
    std::string text;
};

Converted Convert(const std::string& source) {
    char dir[] = "/tmp/kx20-gbk-XXXXXX";
    EXPECT_NE(mkdtemp(dir), nullptr);
    std::string in = std::string(dir) + "/in.cpp", out = std::string(dir) + "/out.cpp";
    std::ofstream(in, std::ios::binary) << source;
    std::string cmd = std::string(KX20_BINARY_DIR) + "/tools/kx20-gbk/kx20-gbk " + in + " " + out + " 2>/dev/null";
    Converted c{system(cmd.c_str()), ""};
    std::ifstream f(out, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    c.text = ss.str();
    unlink(in.c_str());
    unlink(out.c_str());
    rmdir(dir);
    return c;
}

TEST(GbkLiterals, LiteralsBecomeOctalEscapesAndTheRestIsCopied) {
    struct Case {
        const char* source;
        const char* expected;
    } cases[] = {
        // 中 D6D0, 文 CEC4; an escaped quote does not end the literal; a digit after
        // the text stays a digit.
        {"const char* a = \"中\\\"文1\";\n", "const char* a = \"\\326\\320\\\"\\316\\3041\";\n"},
        // 誠 is D5 5C: its trail byte must not become a backslash in the literal.
        {"\"誠x\"", "\"\\325\\134x\""},
        // Full-width colon A3BA inside an English text.
        {"\"Playing：\"", "\"Playing\\243\\272\""},
        // Comments keep their UTF-8; a quote inside a comment opens no literal.
        {"// 注释 \"\n/* 块 ' */ \"中\"", "// 注释 \"\n/* 块 ' */ \"\\326\\320\""},
        // A character literal.
        {"char c[] = {'中'};", "char c[] = {'\\326\\320'};"},
    };
    for (const Case& c : cases) {
        Converted r = Convert(c.source);
        EXPECT_EQ(r.status, 0) << c.source;
        EXPECT_EQ(r.text, c.expected) << c.source;
    }
}

TEST(GbkLiterals, TextWithoutGbkFormIsRefused) {
    // U+1F600 has no GBK form: the build must stop rather than store junk.
    EXPECT_NE(Convert("\"\xF0\x9F\x98\x80\"").status, 0);
}

}  // namespace
