// tools/kx20-pinyin: its conversion rules on a small dictionary, and the files
// it built from Debian's dictionary read through the box's own lookup.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "messages_test.h"
#include "pinyin_dict.h"

namespace {

using msgtest::Gbk;
using msgtest::Syllable;

std::string codes(const std::vector<uint16_t>& w) {
    std::string s;
    for (uint16_t c : w) s += {char(c >> 8), char(c & 0xFF)};
    return s;
}

TEST(PinyinTool, ReadingsWeightsAndSkippedLines) {
    std::istringstream in(
        "# Rime dictionary\n---\nname: pinyin_simp\n...\n\n"
        "长\tzhang\t9175\n"
        "中\tzhong\t243213\n"
        "种\tzhong\t300000\n"      // heavier: first under zhong
        "钟\tzhong\t300000\n"      // same weight: file order
        "长\tchang\t13911\n"
        "中国\tzhong guo\t99999\n"  // a phrase
        "绿\tlv\t4675\n"
        "绿\tlu\t35\n"
        "略\tlue\t900\n"           // the table spells it lve
        "哼\thm\t10\n"             // not a syllable of the table
        "\xF0\x9F\x98\x80\ta\t5\n"  // no GBK code
        "啊\ta\n"                   // no weight: 0
        "乐\tle\t6513\n"
        "乐\tyue\t343\n"
        "了\tle\t6513\n"
        "了\tliao\t16750\n");
    pinyin::Dictionary d;
    std::string error;
    ASSERT_EQ(pinyin::FromRime(in, d, &error), 13) << error;
    ASSERT_EQ(d.words.size(), size_t(ROMAN_SYLLABLES));
    EXPECT_EQ(codes(d.words[size_t(Syllable("zhong"))]), Gbk("种钟中"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("zhang"))]), Gbk("长"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("chang"))]), Gbk("长"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("lv"))]), Gbk("绿"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("lu"))]), Gbk("绿"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("lve"))]), Gbk("略"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("a"))]), Gbk("啊"));
    EXPECT_EQ(codes(d.words[size_t(Syllable("le"))]), Gbk("乐了"));

    ASSERT_EQ(d.first_letters.size(), size_t(pinyin::kNewTabSize));
    auto letter = [&](const char* utf8) {
        std::string g = Gbk(utf8);
        return d.first_letters[size_t(uint8_t(g[0]) * 94 + uint8_t(g[1]) - 16703)];
    };
    EXPECT_EQ(letter("中"), 'z');
    EXPECT_EQ(letter("长"), 'c');  // chang is heavier than zhang
    EXPECT_EQ(letter("了"), 'l');  // liao
    EXPECT_EQ(letter("乐"), 'l');  // le
    EXPECT_EQ(letter("略"), 'l');
    EXPECT_EQ(letter("国"), 0);    // only in a phrase
    EXPECT_EQ(pinyin::NewTabOffset(0xB0A1), 2);

    // dic.txt: records in table order, characters after them.
    std::string dic = pinyin::DicFile(d);
    ASSERT_EQ(dic.size(), size_t(ROMAN_CHARACTERS_AT + 2 * 13));
    int zh = Syllable("zhong");
    int count = uint8_t(dic[4 * zh]) << 8 | uint8_t(dic[4 * zh + 1]);
    int start = uint8_t(dic[4 * zh + 2]) << 8 | uint8_t(dic[4 * zh + 3]);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(dic.substr(size_t(ROMAN_CHARACTERS_AT + 2 * start), 6), Gbk("种钟中"));

    std::istringstream no_body("# only a header\nname: x\n");
    EXPECT_EQ(pinyin::FromRime(no_body, d, &error), -1);
}

// The files of the build, from /usr/share/rime-data/pinyin_simp.dict.yaml.
class BuiltDictionary : public ::testing::Test {
  protected:
    void SetUp() override {
        dic_ = msgtest::ReadHostFile(std::string(KX20_BINARY_DIR) + "/data/dic.txt");
        new_tab_ = msgtest::ReadHostFile(std::string(KX20_BINARY_DIR) + "/data/new_tab.txt");
        ASSERT_GT(dic_.size(), size_t(ROMAN_CHARACTERS_AT));
        root_.write("/mnt/vod_tarn/font/dic.txt", dic_);
        root_.write("/mnt/vod_tarn/font/new_tab.txt", new_tab_);
        ASSERT_EQ(Roman_ReadDic(), 0);
    }
    void TearDown() override {
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
    }
    bool listed(const char* syllable, const char* utf8) {
        if (QVRoman_find_word(syllable) != 0) return false;
        std::string want = Gbk(utf8);
        for (int i = 0; i < roman_word_total; ++i)
            if (std::string(roman_word_temp[i], 2) == want) return true;
        return false;
    }
    boxtest::TempRoot root_;
    std::string dic_, new_tab_;
};

TEST_F(BuiltDictionary, CharactersUnderTheirReadings) {
    EXPECT_TRUE(listed("zhong", "中"));
    EXPECT_TRUE(listed("chang", "长"));
    EXPECT_TRUE(listed("zhang", "长"));
    EXPECT_TRUE(listed("lv", "绿"));
    EXPECT_FALSE(listed("zhong", "长"));
    ASSERT_EQ(QVRoman_find_word("zhong"), 0);
    EXPECT_EQ(std::string(roman_word_temp[0], 2), Gbk("中"));  // the most used first
    EXPECT_EQ(QVRoman_find_word("bia"), -1);                  // no character reads bia

    // Records follow each other and the characters fill the file exactly.
    size_t next = 0;
    for (int j = 0; j < ROMAN_SYLLABLES; ++j) {
        size_t count = uint8_t(dic_[4 * j]) << 8 | uint8_t(dic_[4 * j + 1]);
        size_t start = uint8_t(dic_[4 * j + 2]) << 8 | uint8_t(dic_[4 * j + 3]);
        ASSERT_EQ(start, next) << ROMAN_TABLE[j];
        next += count;
    }
    EXPECT_EQ(dic_.size(), ROMAN_CHARACTERS_AT + 2 * next);
    EXPECT_GT(next, 6000u);
}

TEST_F(BuiltDictionary, FirstLettersOfGb2312Characters) {
    ASSERT_EQ(new_tab_.size(), size_t(pinyin::kNewTabSize));
    const std::string zhong = Gbk("中"), a = Gbk("啊");
    EXPECT_EQ(Analysis_Find_Index(uint8_t(zhong[0]) * 94 + uint8_t(zhong[1]) - 16703), 'z');
    EXPECT_EQ(Analysis_Find_Index(2), 'a');  // B0A1 啊
    EXPECT_EQ(uint8_t(a[0]) * 94 + uint8_t(a[1]) - 16703, 2);
    // Every level-1 character (B0A1..D7F9) has a letter.
    int missing = 0;
    for (int lead = 0xB0; lead <= 0xD7; ++lead)
        for (int trail = 0xA1; trail <= (lead == 0xD7 ? 0xF9 : 0xFE); ++trail)
            missing += new_tab_[size_t(lead * 94 + trail - 16703)] == 0;
    EXPECT_EQ(missing, 0);
}

}  // namespace
