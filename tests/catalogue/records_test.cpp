// Song records and list files: readers with their skipping and counting rules,
// the converters between the three formats, the writers and the number sort.
#include <algorithm>
#include <filesystem>
#include <vector>

#include "catalogue_test.h"
#include "fixture.h"

namespace fs = std::filesystem;
using cattest::Bytes;
using fixture::Song;

namespace {

// Only number, name and singer vary between tests. The other values set here are fixed and
// distinct, so a field read from the wrong offset shows up. The eight-digit reader test compares
// volume 60, flag 0x10 and flag2 'q' as literals, so change them together; the background keeps
// Song's own default.
Song song(const std::string& number, const std::string& name, const std::string& singer) {
    Song s;
    s.number = number;
    s.name = name;
    s.singer = singer;
    s.mode = 'L';
    s.language = '2';
    s.category = '3';
    s.singer_spelling = "ZJL";
    s.kind = 'F';
    s.dance = '4';
    s.type = '5';
    s.spelling = "QHC";
    s.volume = 60;
    s.flag = 0x10;
    s.flag2 = 'q';
    return s;
}

// Copies the fixture's bytes straight over the struct, so Record68 must return at least
// sizeof(SongData) bytes. The sort test passes that size as a literal 68.
SongData record(const Song& s) {
    SongData d;
    std::string r = fixture::Record68(s);
    memcpy(&d, r.data(), sizeof d);
    return d;
}

// The fields are fixed-width and padded with spaces, with no NUL at the end, so the width is
// passed and the padding takes part in each comparison.
std::string name_of(const SongData& d) { return std::string(d.name, sizeof d.name); }
std::string singer_of(const SongData& d) { return std::string(d.singer, sizeof d.singer); }
std::string number_of(const SongData& d) { return std::string(d.number, 8); }
// s must not be longer than n: the unsigned difference would wrap to a huge count and std::string
// would throw.
std::string pad(const std::string& s, size_t n) { return s + std::string(n - s.size(), ' '); }

class Records : public cattest::Box {
  protected:
    std::vector<SongData> out = std::vector<SongData>(16);
    const char* path = "/mnt/vod_tarn/list.txt";
};

TEST_F(Records, SongNumberRules) {
    EXPECT_TRUE(is_song_no_head_0("00012345"));
    EXPECT_FALSE(is_song_no_head_0("00112345"));
    // The second argument says how many characters are checked: the x lies outside the first four
    // and inside the first five. With length 0 nothing is checked and the result is true.
    EXPECT_TRUE(song_no_legal("1234x", 4));
    EXPECT_FALSE(song_no_legal("1234x", 5));
    EXPECT_TRUE(song_no_legal("x", 0));
}

TEST_F(Records, FiveDigitReaderSkipsBadNumbersWithoutCountingThem) {
    Song a = song("00012345", "Name A", "abc"), b = song("00054321", "Name B", "\xB0\xA1x");
    Song bad = song("0001234X", "Bad", "x");
    std::string file = fixture::Line5(a) + fixture::Line5(bad) + fixture::Line5(b) + fixture::Line5(a);
    root.write(path, file);
    // The file holds a, bad, b, a. With room for two the result is a and b, so the bad line used
    // up no slot. With room for sixteen it is three, so a repeated number is kept.
    ASSERT_EQ(read_song_txt_5(path, out.data(), 2), 2);
    EXPECT_EQ(number_of(out[0]), "00012345");
    EXPECT_EQ(singer_of(out[0]), pad("ABC", 10)) << "singer upper-cased";
    EXPECT_EQ(number_of(out[1]), "00054321");
    EXPECT_EQ(singer_of(out[1]), pad("\xB0\xA1X", 10)) << "GBK bytes unchanged";
    // All of a record but the number comes through unchanged.
    SongData expect = record(b);
    memcpy(expect.singer, "\xB0\xA1X", 3);
    EXPECT_EQ(Bytes(out[1]), Bytes(expect));
    EXPECT_EQ(read_song_txt_5(path, out.data(), 16), 3);
    EXPECT_EQ(read_song_txt_5("/mnt/vod_tarn/none.txt", out.data(), 16), -1);
}

TEST_F(Records, ShortAndMisalignedRecordsEndOrSkip) {
    Song a = song("00012345", "A", "S"), b = song("00022222", "B", "S"), c = song("00033333", "C", "S");
    // A line is 65 bytes, so substr(0, 63) takes off just the CR LF. In the third case the second
    // line fills bytes 63 to 127 and the next starts at 128, while a fixed stride would begin its
    // third read at 130; the expected 00033333 needs the reader to find the line start again. In
    // the fourth case the 65 x bytes hold no line end, so a search for the next LF alone would
    // swallow the good line after them.
    std::string la = fixture::Line5(a), lb = fixture::Line5(b), lc = fixture::Line5(c);
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> numbers;
    } cases[] = {
        {"last line without CR LF is short", la + lb + lc.substr(0, 63), {"00012345", "00022222"}},
        {"empty", "", {}},
        // A line that lost its CR LF is read in step with the next line's
        // first two bytes; that next line, read two bytes late, is lost, and
        // the lines after it are read in step.
        {"CR LF missing inside", la.substr(0, 63) + lb + lc + la, {"00012345", "00033333", "00012345"}},
        {"lines after a bad line are read", la + std::string(65, 'x') + lc, {"00012345", "00033333"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(path, c.file);
        int n = read_song_txt_5(path, out.data(), 16);
        ASSERT_EQ(n, int(c.numbers.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(number_of(out[size_t(i)]), c.numbers[size_t(i)]);
    }
}

// A name is cut at 20 bytes or at '/', a singer at 10 bytes or at '&', and no cut may split a
// two-byte GBK character. Nineteen n and a pair would end at byte 21, so the pair goes and a space
// fills byte 20; eighteen and a pair fit exactly. A '/' or '&' right after a lead byte such as
// 0xB0 is the second half of a pair and does not cut, which is why the fourth name stays whole and
// its singer is cut at the second '&'.
TEST_F(Records, EightDigitReaderCutsNameAndSinger) {
    struct Case {
        std::string name, singer, want_name, want_singer;
    } cases[] = {
        {"ABC/DEF", "A&B", pad("ABC", 20), pad("A", 10)},
        {std::string(19, 'n') + "\xB0\xA1", "s", std::string(19, 'n') + " ", pad("S", 10)},
        {std::string(18, 'n') + "\xB0\xA1" + "zz", "12345678\xB0\xA1", std::string(18, 'n') + "\xB0\xA1",
         "12345678\xB0\xA1"},
        {"\xB0/\xA1/x", "\xB0&&x", pad("\xB0/\xA1/x", 20), pad("\xB0&", 10)},
        {std::string(40, 'w'), "abcdefghijkl", std::string(20, 'w'), "ABCDEFGHIJ"},
    };
    std::string file;
    for (auto& c : cases) file += fixture::Line8(song("50012345", c.name, c.singer));
    // The letter in its number makes the reader skip this line, so six lines give a count of 5.
    file += fixture::Line8(song("5001234A", "bad", "x"));
    root.write(path, file);
    ASSERT_EQ(read_song_txt_8(path, out.data(), 16), 5);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(name_of(out[i]), cases[i].want_name);
        EXPECT_EQ(singer_of(out[i]), cases[i].want_singer);
        EXPECT_EQ(std::string(out[i].background, 3), "   ");
        EXPECT_EQ(out[i].private_volume, 60);
        EXPECT_EQ(out[i].flag, 0x10);
        EXPECT_EQ(out[i].flag2, 'q');
        EXPECT_EQ(std::string(out[i].crlf, 2), "\r\n");
    }
}

TEST_F(Records, RecordReaderClearsTheCloudMark) {
    Song a = song("50012345", "Cloud", "s");
    a.background = 'S';
    SongData r = record(a);
    // Overwrites all three background bytes, so the result does not depend on a.background. Only
    // the S in byte 2 is to become 0.
    memcpy(r.background, "ABS", 3);
    // One whole record and then 67 bytes, one short of a second: the tail is not counted.
    root.write(path, Bytes(r) + Bytes(r).substr(0, 67));
    ASSERT_EQ(read_song_txt(path, out.data(), 16), 1);
    EXPECT_EQ(out[0].background[2], 0);
    EXPECT_EQ(std::string(out[0].background, 2), "AB");
    EXPECT_EQ(singer_of(out[0]), pad("S", 10));
}

TEST_F(Records, BackwardReadersGiveTheNewestFirstAndCountBadRecords) {
    SongData a = record(song("50000001", "A", "s")), b = record(song("50000002", "B", "s"));
    SongData c = record(song("50000003", "C", "s")), bad = record(song("5000000x", "X", "s"));
    // Read from the end, the order is c, b, bad, a. With n = 3 the bad record takes the third turn
    // and two come back, whereas the forward five-digit reader reads on past a bad line to fill
    // its limit.
    root.write(path, Bytes(a) + Bytes(bad) + Bytes(b) + Bytes(c));
    struct Case {
        int n;
        std::vector<std::string> numbers;
    } cases[] = {{16, {"50000003", "50000002", "50000001"}}, {3, {"50000003", "50000002"}}, {1, {"50000003"}}};
    for (auto& k : cases) {
        SCOPED_TRACE(k.n);
        int got = read_song_txt_reverse(path, out.data(), k.n);
        ASSERT_EQ(got, int(k.numbers.size())) << "the bad record counts against n";
        for (int i = 0; i < got; ++i) EXPECT_EQ(number_of(out[size_t(i)]), k.numbers[size_t(i)]);
    }

    Song s1 = song("00011111", "A", "lo"), s2 = song("00022222", "B", "lo");
    root.write(path, fixture::Line5(s1) + std::string(65, 'x') + fixture::Line5(s2));
    ASSERT_EQ(read_song_txt_5_reverse(path, out.data(), 16), 2);
    EXPECT_EQ(number_of(out[0]), "00022222");
    EXPECT_EQ(number_of(out[1]), "00011111");
    EXPECT_EQ(singer_of(out[1]), pad("LO", 10));
    // 64 bytes are one short of a line, so the result is 0 and not the -1 of a missing file.
    root.write(path, std::string(64, '1'));
    EXPECT_EQ(read_song_txt_5_reverse(path, out.data(), 16), 0);
    EXPECT_EQ(read_song_txt_reverse("/mnt/vod_tarn/none", out.data(), 16), -1);
}

// Every field of every synthetic song survives the trips between formats.
TEST_F(Records, ConvertersRoundTripBetweenTheFormats) {
    std::vector<Song> songs;
    std::vector<fixture::Singer> singers;
    fixture::Synthetic(500, 50, 7, songs, singers);
    for (auto& s : songs) {
        // With 500 songs this is 500 % 101 = 96 for each one; the modulus keeps the volume within
        // 0 to 100.
        s.volume = uint8_t(songs.size() % 101);
        s.flag = 0x20;
        s.flag2 = 'z';
        s.background = 'K';
    }
    for (auto& s : songs) {
        SCOPED_TRACE(s.number);
        SongData d = record(s);
        SongData blank_bg = d;
        // song_txt_to_8 does not carry the background, so a record that went out and came back
        // holds three blanks there.
        memset(blank_bg.background, ' ', 3);

        char line8[SONG_TXT8_LEN];
        song_txt_to_8(&d, line8);
        SongData back;
        song_txt_8_2_medium(&back, line8);
        ASSERT_EQ(Bytes(back), Bytes(blank_bg)) << "all but the background";

        Song no_bg = s;
        no_bg.background = ' ';
        EXPECT_EQ(Bytes(line8, sizeof line8), fixture::Line8(no_bg));

        char line5[SONG_TXT5_LEN];
        song_txt_R_5_medium(line5, &d);
        // The short line is the record without its first three bytes, the front of the number: 68
        // - 3 = 65.
        EXPECT_EQ(Bytes(line5, sizeof line5), Bytes(blank_bg).substr(3));

        // From the 8-digit line straight to a 5-digit line: byte 57 carries byte 168.
        std::string with_bg = fixture::Line8(s);
        char five[SONG_TXT5_LEN];
        song_txt_8_5_medium(five, with_bg.data());
        std::string expect5 = Bytes(blank_bg).substr(3);
        expect5[57] = 'K';
        EXPECT_EQ(Bytes(five, sizeof five), expect5);

        char cut8[SONG_TXT8_LEN];
        song_txt_r_to_8_medium(cut8, &d);
        std::string expect8 = fixture::Line8(no_bg);
        // Unlike song_txt_to_8, this converter keeps the first background byte and puts it at byte
        // 168 of the long line.
        expect8[168] = d.background[0];
        EXPECT_EQ(Bytes(cut8, sizeof cut8), expect8);
    }
}

TEST_F(Records, CloudConverterCutsAtSlashAndAmpersand) {
    SongData d = record(song("50012345", "Love/Amour", "Ann&Bob"));
    char line[SONG_TXT8_LEN];
    song_txt_r_to_8_medium(line, &d);
    // The name fills bytes 10 to 69 and the singer bytes 70 to 109. Comparing the full width shows
    // that the part after the cut is blanked and not left behind.
    EXPECT_EQ(std::string(line + 10, 60), pad("Love", 60));
    EXPECT_EQ(std::string(line + 70, 40), pad("Ann", 40));
    song_txt_to_8(&d, line);
    EXPECT_EQ(std::string(line + 10, 60), pad("Love/Amour", 60)) << "the whole name";
    EXPECT_EQ(std::string(line + 70, 40), pad("Ann&Bob", 40));
}

TEST_F(Records, WritersReplaceTheWholeFile) {
    root.write(path, std::string(1000, 'o'));
    SongData r[2] = {record(song("50000001", "A", "s")), record(song("50000002", "B", "s"))};
    // Whole 68-byte records are written here, not 65-byte lines. The return value counts records,
    // while write_file returns bytes. The file shrinks from 1000 bytes to 136, so none of the old
    // content may remain at its end.
    EXPECT_EQ(write_song_txt_5(path, r, 2), 2);
    EXPECT_EQ(root.read(path), Bytes(r[0]) + Bytes(r[1]));
    EXPECT_EQ(write_file(path, "abc", 3), 3);
    EXPECT_EQ(root.read(path), "abc");
    EXPECT_EQ(write_file("/mnt/none/x.txt", "abc", 3), -1);
}

TEST_F(Records, SequenceCheckWantsStrictlyRisingNumbers) {
    SongData a = record(song("00000001", "", "")), b = record(song("00000002", "", ""));
    SongData ab[] = {a, b}, ba[] = {b, a}, aa[] = {a, a};
    EXPECT_EQ(be_song_no_sequential_5(ab, 2), 1);
    EXPECT_EQ(be_song_no_sequential_5(ba, 2), 0);
    EXPECT_EQ(be_song_no_sequential_5(aa, 2), 0);
    EXPECT_EQ(be_song_no_sequential_5(ab, 1), 1);
}

TEST_F(Records, SortByNumberKeepsTheFirstOfEachNumber) {
    std::vector<SongData> v = {record(song("00012345", "first", "")), record(song("50000000", "x", "")),
                               record(song("00000007", "y", "")), record(song("00012345", "second", ""))};
    int n = sort_song_no(v.data(), 4, 68, 8, 0);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(number_of(v[0]), "00000007");
    EXPECT_EQ(number_of(v[1]), "00012345");
    EXPECT_EQ(name_of(v[1]), pad("first", 20));
    EXPECT_EQ(number_of(v[2]), "50000000");
    // Only the first key byte is zeroed. The dropped record ends up behind the n kept ones with
    // its other fields intact, as the name shows.
    EXPECT_EQ(v[3].number[0], 0) << "the dropped repeat is marked";
    EXPECT_EQ(name_of(v[3]), pad("second", 20));
}

// Against a plain stable sort on a large input full of repeats, other record
// lengths and keys not at the start.
TEST_F(Records, SortMatchesAStableSortOnLargeInputs) {
    struct Layout {
        int length, key_length, offset;
    } layouts[] = {{68, 8, 0}, {21, 4, 0}, {13, 3, 5}, {30, 12, 4}};  // keys of ten and more: a pass per character
    // A fixed start value gives the same input on every run; the unsigned arithmetic below wraps
    // by definition.
    uint32_t state = 12345;
    for (auto& l : layouts) {
        SCOPED_TRACE(l.length);
        const int count = 20000;
        std::vector<std::string> recs(count);
        std::string data;
        for (int i = 0; i < count; ++i) {
            std::string r(size_t(l.length), '.');
            // The record's input position where the key is not, to see the order of repeats.
            char tag[8];
            snprintf(tag, sizeof tag, "%05d", i);
            memcpy(&r[size_t(l.offset == 0 ? l.key_length : 0)], tag, 5);
            for (int k = 0; k < l.key_length; ++k) {
                state = state * 1664525u + 1013904223u;
                // All but the last two key characters take just two values, to force repeats: a
                // key of 8 has 2^6 * 100 = 6400 forms and a key of 3 has 200, for 20000 records.
                // The shift uses the high bits, as the low bits of such a generator repeat after a
                // short period.
                r[size_t(l.offset + k)] = char('0' + (state >> 16) % (k < l.key_length - 2 ? 2 : 10));
            }
            recs[size_t(i)] = r;
            data += r;
        }
        std::vector<int> order(count);
        for (int i = 0; i < count; ++i) order[size_t(i)] = i;
        auto key = [&](int i) { return recs[size_t(i)].substr(size_t(l.offset), size_t(l.key_length)); };
        // Sorting positions leaves recs in input order, and a stable sort keeps equal keys in that
        // order. The first of each run is therefore the record sort_song_no has to keep.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return key(a) < key(b); });
        std::vector<std::string> expect;
        for (size_t i = 0; i < order.size(); ++i)
            if (i == 0 || key(order[i]) != key(order[i - 1])) expect.push_back(recs[size_t(order[i])]);

        int n = sort_song_no(data.data(), count, l.length, l.key_length, l.offset);
        ASSERT_EQ(n, int(expect.size()));
        for (int i = 0; i < n; ++i)
            ASSERT_EQ(data.substr(size_t(i * l.length), size_t(l.length)), expect[size_t(i)]) << i;
        // The mark sits on the first byte of the key, not of the record, which matters for the
        // layouts with offsets 5 and 4.
        for (int i = n; i < count; ++i) ASSERT_EQ(data[size_t(i * l.length + l.offset)], 0) << i;
    }
}

TEST_F(Records, FixtureListsReadBackAsWritten) {
    std::vector<Song> songs;
    std::vector<fixture::Singer> singers;
    fixture::Synthetic(1000, 100, 3, songs, singers);
    ASSERT_EQ(fixture::WriteCatalogue(2, songs, singers, nullptr), 0);
    std::vector<SongData> five(1000), eight(1000);
    int n5 = read_song_txt_5("/mnt/net2/vod_tarn/song_kx20.txt", five.data(), 1000);
    int n8 = read_song_txt_8("/mnt/net2/vod_tarn/song_kx20_8.txt", eight.data(), 1000);
    // The 1000 songs are split in input order, 200 to the five-digit list and 800 to the
    // eight-digit one, so eight[0] must be songs[200].
    ASSERT_EQ(n5, 200);
    ASSERT_EQ(n8, 800);
    for (int i = 0; i < n5; ++i) {
        SongData expect = record(songs[size_t(i)]);
        // The reader upper-cases the singer and the fixture does not, so the expected record gets
        // the same treatment.
        string_to_upper(expect.singer, 10);
        ASSERT_EQ(Bytes(five[size_t(i)]), Bytes(expect)) << i;
    }
    EXPECT_EQ(number_of(eight[0]), songs[200].number);
    EXPECT_EQ(fs::file_size(root.path("/mnt/net2/vod_tarn/singer_kx20.txt")), 100u * SINGER_TXT_LEN);
}

}  // namespace
