// The Chinese spelling input: dictionary lookup, candidate pages and the
// first-letter table, on small dictionaries written by the tests.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "messages_test.h"

namespace {

using msgtest::Gbk;
using msgtest::Syllable;

using msgtest::Candidates;
using msgtest::NthChar;
std::string dictionary(const std::map<std::string, std::string>& words) { return msgtest::Dictionary(words); }
std::string nth_char(int n) { return NthChar(n); }
std::string candidates(int total) { return Candidates(total); }

// The lookup keeps its open file, its candidates and its page counters in globals, so the fixture
// resets them before a test and closes the file after it. Each test works on a box root of its
// own.
class Spelling : public ::testing::Test {
  protected:
    void SetUp() override { QVRoman_Initial(); }
    // A handle left in the global would carry this test's dictionary into the next one. The pipe
    // that one test puts there is closed here as well.
    void TearDown() override {
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
        roman_flag = 0;
    }
    // Installs a dictionary and opens it. It may be called again within a test, because
    // Roman_ReadDic replaces the file already open. The ASSERTs leave only this helper, so the
    // calling test runs on after a failure here.
    void load(const std::map<std::string, std::string>& words) {
        root_.write("/mnt/vod_tarn/font/dic.txt", dictionary(words));
        ASSERT_EQ(Roman_ReadDic(), 0);
        ASSERT_EQ(roman_flag, 1);
    }
    // Reads count characters in one go, across rows. That works because a row of roman_word_temp
    // is one GBK character of two bytes with nothing between rows.
    std::string temp(int from, int count) const { return std::string(&roman_word_temp[from][0], size_t(2 * count)); }
    boxtest::TempRoot root_;
};

TEST_F(Spelling, FirstAndLastSyllablesAndExactLowercaseMatch) {
    // A syllable's index places its four-byte record in dic.txt: a is at byte 0, zuo at 4 * 416 =
    // 1664.
    EXPECT_EQ(Syllable("a"), 0);
    EXPECT_EQ(Syllable("zuo"), 416);
    const std::string a = Gbk("啊阿"), zuo = Gbk("做作坐"), lv = Gbk("绿");
    load({{"a", a}, {"zuo", zuo}, {"lv", lv}});

    struct Case {
        const char* typed;
        int result;
        std::string words;
    };
    const Case cases[] = {
        {"a", 0, a}, {"zuo", 0, zuo}, {"lv", 0, lv},
        {"A", -1, ""}, {"Zuo", -1, ""}, {"zuoo", -1, ""}, {"", -1, ""},
        {"bia", -1, ""},  // in the table, but no character reads so
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starting from 5 shows that a lookup sets both page counters back to 0, also when it
        // finds nothing.
        roman_word_page = roman_word_nowpage = 5;
        EXPECT_EQ(QVRoman_find_word(c.typed), c.result);
        EXPECT_EQ(roman_word_total, int(c.words.size() / 2));
        EXPECT_EQ(temp(0, roman_word_total), c.words);
        EXPECT_EQ(roman_word_page, 0);
        EXPECT_EQ(roman_word_nowpage, 0);
    }
    EXPECT_EQ(QVRoman_find_word(nullptr), -1);
}

// What Chinese_Roman_Page draws for every page of a lookup of `total`.
struct PageView {
    int words;
    bool next, back;
};

// Walks through the pages as the screen would, checking position and text of the items on the way,
// and returns what each page held for comparison with the table of the test.
std::vector<PageView> pages_of(int total) {
    std::vector<PageView> v;
    // Rounds up: 17 candidates make 3 pages and 16 make 2. The loop then runs one page further, so
    // the results have 4 and 3 entries.
    int pages = (total + 7) / 8;
    for (int p = 0; p <= pages; ++p) {  // one past the last: nothing
        RomanPageItem items[ROMAN_PAGE_ITEMS_MAX];
        // No page can have -1 words, so a count that Roman_Page_Items leaves unset fails the
        // comparisons below.
        int words = -1;
        int k = Roman_Page_Items(p, items, &words);
        PageView view{words, false, false};
        int drawn_words = 0, labels = 0;
        for (int i = 0; i < k; ++i) {
            const RomanPageItem& it = items[i];
            std::string text = it.text;
            // The arrows must be recognised by their text before the rows are told apart, since
            // they share y 350 with the candidates. The forward arrow takes the column after the
            // last word: with 8 words, 155 + 40 * 8 = 475.
            if (text == Gbk("→")) {
                EXPECT_EQ(it.x, 155 + 40 * words);
                EXPECT_EQ(it.y, 350);
                view.next = true;
            } else if (text == Gbk("←")) {
                EXPECT_EQ(it.x, 115);
                EXPECT_EQ(it.y, 350);
                view.back = true;
            } else if (it.y == 315) {
                EXPECT_EQ(it.text, TV_NUMBER[labels]);
                EXPECT_EQ(it.x, 155 + 40 * labels);
                ++labels;
            } else {
                EXPECT_EQ(it.y, 350);
                EXPECT_EQ(it.x, 155 + 40 * drawn_words);
                // Numbering runs on over the pages: the first word of page 2 is character 16 of
                // the lookup.
                EXPECT_EQ(text, nth_char(8 * p + drawn_words)) << "page " << p;
                ++drawn_words;
            }
        }
        EXPECT_EQ(drawn_words, words);
        EXPECT_EQ(labels, words);
        // With the flag at 0 Chinese_Roman_Page returns without touching select_word, and the
        // check below would see an old value.
        roman_flag = 1;
        Chinese_Roman_Page(p);
        EXPECT_EQ(select_word, words);
        v.push_back(view);
    }
    return v;
}

TEST_F(Spelling, CandidatePagesOfEightWithTheArrows) {
    struct Case {
        int total;
        std::vector<PageView> pages;  // the last entry is the page past the end
    };
    // 17 leaves a single word on a third page. 16 fills two pages exactly, so the second must not
    // offer a next one. 8 and 3 fit on one page and show no arrow.
    const Case cases[] = {
        {17, {{8, true, false}, {8, true, true}, {1, false, true}, {0, false, false}}},
        {16, {{8, true, false}, {8, false, true}, {0, false, false}}},
        {8, {{8, false, false}, {0, false, false}}},
        {3, {{3, false, false}, {0, false, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("total " + std::to_string(c.total));
        load({{"ma", candidates(c.total)}});
        ASSERT_EQ(QVRoman_find_word("ma"), 0);
        ASSERT_EQ(roman_word_total, c.total);
        std::vector<PageView> got = pages_of(c.total);
        // The loop below indexes both lists by the same p, so a difference in length has to stop
        // the test here.
        ASSERT_EQ(got.size(), c.pages.size());
        for (size_t p = 0; p < got.size(); ++p) {
            EXPECT_EQ(got[p].words, c.pages[p].words) << "page " << p;
            EXPECT_EQ(got[p].next, c.pages[p].next) << "page " << p;
            EXPECT_EQ(got[p].back, c.pages[p].back) << "page " << p;
        }
    }
}

TEST_F(Spelling, PagesAreCountedFromTheCharactersActuallyKept) {
    // More than 1024 candidates: the first 1024 are kept and paged.
    load({{"yi", candidates(1100)}, {"zuo", Gbk("做")}});
    ASSERT_EQ(QVRoman_find_word("yi"), 0);
    EXPECT_EQ(roman_word_total, 1024);
    EXPECT_EQ(temp(1023, 1), nth_char(1023));
    RomanPageItem items[ROMAN_PAGE_ITEMS_MAX];
    int words = 0;
    // 1024 kept characters are 128 pages of 8, numbered 0 to 127. Counting from the 1100 in the
    // record would still find words on page 128.
    Roman_Page_Items(127, items, &words);
    EXPECT_EQ(words, 8);
    EXPECT_EQ(Roman_Page_Items(128, items, &words), 0);
    EXPECT_EQ(words, 0);
    ASSERT_EQ(QVRoman_find_word("zuo"), 0);  // the records after the long one still point right
    EXPECT_EQ(temp(0, 1), Gbk("做"));

    // A file cut short: its record promises 20 characters, 5 are there.
    std::string dic = dictionary({{"zuo", candidates(20)}});
    // The 20 characters are the last 40 bytes of the file. Dropping 30 bytes leaves 10, which are
    // 5 characters.
    root_.write("/mnt/vod_tarn/font/dic.txt", dic.substr(0, dic.size() - 30));
    ASSERT_EQ(Roman_ReadDic(), 0);  // the old file is closed and the new one read
    ASSERT_EQ(QVRoman_find_word("zuo"), 0);
    EXPECT_EQ(roman_word_total, 5);
    Roman_Page_Items(0, items, &words);
    EXPECT_EQ(words, 5);

    // Only the records: nothing can be read.
    root_.write("/mnt/vod_tarn/font/dic.txt", dic.substr(0, ROMAN_CHARACTERS_AT));
    ASSERT_EQ(Roman_ReadDic(), 0);
    // A short read still counts as found as long as one character arrives; with none the lookup
    // fails.
    EXPECT_EQ(QVRoman_find_word("zuo"), -1);
    EXPECT_EQ(roman_word_total, 0);
}

TEST_F(Spelling, MissingDictionarySetsTheFlagAndFindsNothing) {
    load({{"a", Gbk("啊")}});
    // The file is still open from load, and an unlinked file stays readable through its handle.
    // The failed read must therefore drop the old handle, or lookups would go on finding words.
    ASSERT_EQ(unlink(root_.path("/mnt/vod_tarn/font/dic.txt").c_str()), 0);
    // load has set the flag to 1, so it is cleared to show that a failed read sets it too.
    roman_flag = 0;
    EXPECT_EQ(Roman_ReadDic(), -1);
    EXPECT_EQ(roman_flag, 1);
    EXPECT_EQ(g_ROMAN_FILE, nullptr);
    for (const char* s : {"a", "zuo", "zhong"}) {
        EXPECT_EQ(QVRoman_find_word(s), -1) << s;
        EXPECT_EQ(roman_word_total, 0);
    }
}

TEST_F(Spelling, RefusedSeekGivesNothing) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // These bytes are a valid first record, count 1 and start 0, which a lookup of a could take
    // from the pipe if it ignored the refused seek. Closing the write end afterwards makes further
    // reads end instead of wait.
    ASSERT_EQ(write(fds[1], "\0\1\0\0", 4), 4);
    close(fds[1]);
    g_ROMAN_FILE = fdopen(fds[0], "rb");  // a pipe cannot seek
    ASSERT_NE(g_ROMAN_FILE, nullptr);
    EXPECT_EQ(QVRoman_find_word("a"), -1);
    EXPECT_EQ(roman_word_total, 0);
}

TEST_F(Spelling, InitialClearsTheTypedSyllableAndTheCounts) {
    memcpy(eng_input, "zhuang", 7);
    eng_input_count = 6;
    roman_sec = 1;
    roman_word_total = 9;
    roman_word_page = 2;
    roman_word_nowpage = 1;
    QVRoman_Initial();
    EXPECT_EQ(std::string(eng_input, 7), std::string(7, '\0'));
    EXPECT_EQ(eng_input_count + roman_sec + roman_word_total + roman_word_page + roman_word_nowpage, 0);
}

TEST_F(Spelling, CandidatePageDrawsNothingBeforeTheDictionaryIsRead) {
    load({{"ma", candidates(3)}});
    ASSERT_EQ(QVRoman_find_word("ma"), 0);
    roman_flag = 0;
    // Drawing this page would set select_word to 3, so an unchanged 7 shows that nothing was
    // drawn.
    select_word = 7;
    Chinese_Roman_Page(0);
    EXPECT_EQ(select_word, 7);
}

TEST_F(Spelling, FirstLetterTableByteAtAnOffset) {
    // The offset is lead * 94 + trail - 16703. B0A1 gives 176 * 94 + 161 - 16703 = 2 and F7FE
    // gives 247 * 94 + 254 - 16703 = 6769, hence 6770 bytes.
    std::string table(6770, '\0');
    table[2] = 'a';         // B0A1
    table[6769] = 'z';      // F7FE, the last GB2312 character
    root_.write("/mnt/vod_tarn/font/new_tab.txt", table);
    const unsigned char zhong[] = {0xD6, 0xD0};
    table[zhong[0] * 94 + zhong[1] - 16703] = 'z';
    root_.write("/mnt/vod_tarn/font/new_tab.txt", table);
    struct Case {
        int offset;
        int value;
    };
    const Case cases[] = {{0xB0 * 94 + 0xA1 - 16703, 'a'}, {2, 'a'}, {6769, 'z'}, {zhong[0] * 94 + zhong[1] - 16703, 'z'},
                          {3, 0}, {6770, -1}, {-1, -1}};
    // A character without a letter gives the 0 stored for it, while an offset outside the file
    // gives -1.
    for (const Case& c : cases) EXPECT_EQ(Analysis_Find_Index(c.offset), c.value) << c.offset;
    ASSERT_EQ(unlink(root_.path("/mnt/vod_tarn/font/new_tab.txt").c_str()), 0);
    // The lookups above succeeded, so -1 here means that the letters are not kept in memory once
    // the file is gone.
    EXPECT_EQ(Analysis_Find_Index(2), -1);
}

}  // namespace
