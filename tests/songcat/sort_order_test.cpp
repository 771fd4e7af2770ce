// The comparators of songs, singers and top lists, and the key sort that
// orders the big catalogue arrays as they do.
#include <stdlib.h>

#include <random>

#include "catalogue/record_sort.h"
#include "songcat_test.h"

namespace {

using namespace songcat;

// Bytes not set here stay spaces, so a short name compares as padded with spaces, not zeros. Names
// are cut at 20 bytes and singers at 10. The word count is the raw character, so ':' (the byte
// after '9') stands for ten words.
SongData song(char words, const std::string& name, const std::string& singer = "S") {
    SongData s;
    memset(&s, ' ', sizeof s);
    s.word_count = words;
    memcpy(s.name, name.data(), std::min<size_t>(name.size(), 20));
    memcpy(s.singer, singer.data(), std::min<size_t>(singer.size(), 10));
    return s;
}

// The code must have at least four bytes, since that copy is not limited by its length; name and
// spelling are cut at 10 and 5.
SingerData singer(const std::string& code, const std::string& name, const std::string& spelling = "") {
    SingerData s;
    memset(&s, ' ', sizeof s);
    memcpy(s.code, code.data(), 4);
    memcpy(s.name, name.data(), std::min<size_t>(name.size(), 10));
    memcpy(s.spelling, spelling.data(), std::min<size_t>(spelling.size(), 5));
    return s;
}

// A comparator promises only the sign of its result, so it is reduced to -1, 0 or 1 before it is
// compared with the tables or negated.
int sign(int v) { return (v > 0) - (v < 0); }

TEST(SortOrder, Comparators) {
    struct SongCase {
        const char* what;
        SongData a, b;
        // Expected signs for (a, b). A by_singer of 0 means equal singers even where word count
        // and name differ, as in the first case, where both singers are "S".
        int song, by_singer;
    } songs[] = {
        {"fewer words first, whatever the name", song('1', "ZZZ"), song('2', "AAA"), -1, 0},
        {"ten words after nine", song(':', "A"), song('9', "B"), 1, 0},
        {"GBK after ASCII", song('1', "\xB0\xA1"), song('1', "ZZZZ"), 1, 0},
        {"the name's last byte counts", song('2', "ABCDEFGHIJKLMNOPQRSX"), song('2', "ABCDEFGHIJKLMNOPQRST"), 1, 0},
        {"equal key", song('3', "SAME", "ONE"), song('3', "SAME", "TWO"), 0, -1},
        {"singer bytes unsigned", song('1', "A", "\xC0"), song('1', "A", "Z"), 0, 1},
    };
    for (auto& c : songs) {
        EXPECT_EQ(sign(cmp_song(&c.a, &c.b)), c.song) << c.what;
        // Swapped arguments must give the opposite sign; a sort needs that to place records
        // consistently.
        EXPECT_EQ(sign(cmp_song(&c.b, &c.a)), -c.song) << c.what;
        EXPECT_EQ(sign(cmp_song_by_singer(&c.a, &c.b)), c.by_singer) << c.what;
    }

    struct SingerCase {
        const char* what;
        SingerData a, b;
        // The signs by name and by code are independent: ADAM comes before BEN by name (-1), but
        // his code 2000 comes after 1000 (1).
        int name, code;
    } singers[] = {
        {"by name", singer("2000", "ADAM"), singer("1000", "BEN"), -1, 1},
        {"names equal in their ten bytes", singer("1000", "ABCDEFGHIJ", "X"), singer("1000", "ABCDEFGHIJ", "Y"), 0,
         0},
        {"a cleared name is smallest", singer("9000", std::string(10, '\0')), singer("0000", "A"), -1, 1},
        {"codes as bytes", singer("r123", "A"), singer("9999", "A"), 0, 1},
    };
    for (auto& c : singers) {
        EXPECT_EQ(sign(cmp_singer(&c.a, &c.b)), c.name) << c.what;
        // The inverted comparator has to be the exact negation, so equal names still give 0.
        EXPECT_EQ(sign(cmp_singer_invert(&c.a, &c.b)), -c.name) << c.what;
        EXPECT_EQ(sign(cmp_singer_no(&c.a, &c.b)), c.code) << c.what;
    }
}

TEST(SortOrder, TopRecordsMostPlayedFirstWithoutTerminators) {
    // Each record alone in a buffer of exactly 19 bytes: nothing may be read past it.
    // Count, number, a reserved byte, CR LF.
    const char* lines[] = {"0000000900012345 \r\n", "0000001210000001 \r\n", "0000000900099999 \r\n",
                           "0000012300000001 \r\n"};
    std::vector<char*> records;
    for (const char* l : lines) {
        char* r = static_cast<char*>(malloc(TOP_RECORD_LEN));
        // The text is 8 + 8 + 1 + 2 = 19 bytes; the literal's closing zero is left out of the
        // copy.
        memcpy(r, l, TOP_RECORD_LEN);
        records.push_back(r);
    }
    EXPECT_LT(cmp_top(records[1], records[0]), 0) << "a count of 12 before a count of 9";
    EXPECT_GT(cmp_top(records[0], records[2]), 0) << "equal counts: the larger number first";
    EXPECT_EQ(cmp_top(records[0], records[0]), 0);

    std::string flat;
    for (const char* l : lines) flat.append(l, TOP_RECORD_LEN);
    // qsort moves whole 19-byte records, so the sorted ones start at offsets 0, 19, 38 and 57.
    qsort(flat.data(), 4, TOP_RECORD_LEN, cmp_top);
    EXPECT_EQ(flat.substr(0, 16), "0000012300000001");
    EXPECT_EQ(flat.substr(19, 16), "0000001210000001");
    EXPECT_EQ(flat.substr(38, 16), "0000000900099999");
    EXPECT_EQ(flat.substr(57, 16), "0000000900012345");
    for (char* r : records) free(r);
}

// Records with few distinct keys (many ties) in a random order: the key sort
// gives the comparator's order, keeps equal records in their input order and
// loses none.
TEST(SortOrder, KeySortFollowsTheComparatorsAndIsStable) {
    // A fixed seed gives the same records at each run, so a failure can be repeated.
    std::mt19937 rng(5);
    auto pick = [&](const std::vector<std::string>& from) { return from[rng() % from.size()]; };
    // Three of these names share their first eight bytes, so a key built from only those bytes
    // could not order them. In the singer field they are cut at ten bytes.
    const std::vector<std::string> names = {"A", "AB", "ABCDEFGH", "ABCDEFGHI", "ABCDEFGHIJKLMNOPQRS", "\xB0\xA1",
                                            "\xB0\xA1\xB0\xA2", "\xD6\xD0", "Z"};
    // With 0 records data() may be null, and the sorts must still return 0.
    for (int n : {0, 1, 2, 23, 24, 25, 300, 5000}) {
        std::vector<SongData> v;
        for (int i = 0; i < n; ++i) {
            // Four word counts and nine names make at most 36 different song keys, so 300 records
            // are certain to hold ties.
            SongData s = song("123:"[rng() % 4], pick(names), pick(names));
            // The position rides in bytes the keys do not read.
            memcpy(s.number, &i, sizeof i);
            v.push_back(s);
        }
        // Takes its own copy of the sorted records and compares neighbours. A failed ASSERT leaves
        // only this lambda, not the test.
        auto check = [&](std::vector<SongData> w, int (*cmp)(const void*, const void*), const char* what) {
            for (size_t i = 1; i < w.size(); ++i) {
                int c = cmp(&w[i - 1], &w[i]);
                ASSERT_LE(c, 0) << what << " n=" << n << " at " << i;
                int a, b;
                memcpy(&a, w[i - 1].number, 4);
                memcpy(&b, w[i].number, 4);
                if (c == 0) {
                    // Positions are distinct, so the earlier record of a tie must have the
                    // strictly smaller one.
                    ASSERT_LT(a, b) << what << ": equal keys keep their order, n=" << n;
                }
            }
            std::vector<int> seen;
            for (auto& s : w) {
                int a;
                memcpy(&a, s.number, 4);
                seen.push_back(a);
            }
            // Sorted again, the positions must read 0, 1, 2 and so on; a record lost or doubled
            // breaks the run.
            std::sort(seen.begin(), seen.end());
            for (int i = 0; i < n; ++i) ASSERT_EQ(seen[size_t(i)], i) << what;
        };
        std::vector<SongData> w = v;
        ASSERT_EQ(Sort_Songs_Catalogue(w.data(), n), 0);
        check(w, cmp_song, "catalogue order");

        // This sort leaves v in place and fills order with positions in v, first record first. The
        // caller must provide room for n entries.
        std::vector<uint32_t> order(static_cast<size_t>(n));
        ASSERT_EQ(Index_Songs_By_Singer(v.data(), n, order.data()), 0);
        std::vector<SongData> by_singer;
        for (uint32_t i : order) by_singer.push_back(v[i]);
        check(by_singer, cmp_song_by_singer, "singer order");
    }

    std::vector<SingerData> s;
    for (int i = 0; i < 400; ++i) {
        char code[5];
        // One letter and three digits fill the four code bytes, and the fifth takes the
        // terminator. Only 3 * 7 = 21 codes are possible for 400 singers, so many tie.
        snprintf(code, sizeof code, "%c%03d", "19r"[rng() % 3], int(rng() % 7));
        s.push_back(singer(code, i % 5 == 0 ? std::string(10, '\0') : pick(names)));
    }
    std::vector<SingerData> w = s;
    // With true as the third argument the order is descending, which moves the all-zero names from
    // the front to the end.
    ASSERT_EQ(Sort_Singers_By_Name(w.data(), int(w.size()), true), 0);
    EXPECT_TRUE(SortedBy(w, cmp_singer_invert));
    EXPECT_EQ(w.back().name[0], 0) << "cleared names go last";
    // Each further sort starts from the order the previous one left in w.
    ASSERT_EQ(Sort_Singers_By_Name(w.data(), int(w.size())), 0);
    EXPECT_TRUE(SortedBy(w, cmp_singer));
    ASSERT_EQ(Sort_Singers_By_Code(w.data(), int(w.size())), 0);
    EXPECT_TRUE(SortedBy(w, cmp_singer_no));
}

}  // namespace
