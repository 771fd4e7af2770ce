// The first-stroke index of song and singer names, the dictionary lookup, the
// tables that tools/kx20-stroke makes, and the user's message file.
#include <atomic>
#include <sstream>
#include <thread>

#include "songcat_test.h"

namespace {

using namespace songcat;

class Strokes : public Catalogue {
  protected:
    // Songs (name, language) and singers put straight into the catalogue.
    void catalogue(const std::vector<std::pair<std::string, char>>& names, const std::vector<std::string>& singer_names) {
        // Only the catalogue arrays and their totals are set; a test has to call
        // Get_SongStrokeData afterwards to get matching rows. Names are cut at 20 bytes for songs
        // and 10 for singers, with spaces behind shorter ones.
        g_TotalSong = int(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            SongData& s = g_SongData[i];
            memset(&s, ' ', sizeof s);
            memcpy(s.name, names[i].first.data(), std::min<size_t>(names[i].first.size(), 20));
            s.language = names[i].second;
        }
        g_TotalSinger = uint16_t(singer_names.size());
        for (size_t i = 0; i < singer_names.size(); ++i) {
            SingerData& s = g_SingerData[i];
            memset(&s, ' ', sizeof s);
            memcpy(s.name, singer_names[i].data(), std::min<size_t>(singer_names[i].size(), 10));
        }
    }
    // A row is ten classes of the song name followed by five of the singer name. The index must be
    // in range, because Stroke_Row returns null outside it.
    static std::string row(int i) { return Bytes(Stroke_Row(i), STROKE_ROW_LEN); }
    // Classes of a GBK text by the built-in table, as the index stores them.
    static std::string classes(const std::string& gbk, size_t width) {
        std::string out(width, '\0');
        // The walk ends at the first byte below 0x80, at a lone last byte or at the width, and
        // what follows stays zero. The table is indexed by lead byte + 256 * trail byte: D6 D0
        // gives 214 + 256 * 208 = 53462.
        for (size_t k = 0; 2 * k + 1 < gbk.size() && k < width && uint8_t(gbk[2 * k]) >= 0x80; ++k)
            out[k] = char(g_stroke[uint8_t(gbk[2 * k]) + 256 * uint8_t(gbk[2 * k + 1])]);
        return out;
    }
};

const std::string kZhongGuoRen = "\xD6\xD0\xB9\xFA\xC8\xCB";  // three characters, strokes 2 2 3

TEST_F(Strokes, SongAndSingerRowsFromTheDictionary) {
    write_dictionary();
    std::string twelve;
    // Two characters six times make 24 bytes, of which the name field keeps 20, exactly the ten
    // characters a row has room for.
    for (int i = 0; i < 6; ++i) twelve += kZhongGuoRen.substr(0, 4);
    catalogue({{kZhongGuoRen, '1'},
               {twelve, '1'},                   // twelve characters: ten classes
               {kZhongGuoRen + "AB", '1'},      // three, then ASCII
               {"A" + kZhongGuoRen, '1'},       // an ASCII first character
               {kZhongGuoRen, '6'},             // Korean: none
               {"\xB0\xA1\xB0\xA2", '2'}},
              {kZhongGuoRen, "\xD6\xD0\xB9\xFA\xC8\xCB\xB4\xF3\xB0\xA1"});
    ASSERT_EQ(Get_SongStrokeData(), 0);
    // Six songs and two singers: the larger total sets the number of rows.
    ASSERT_EQ(g_StrokeRows, 6);
    // An unused place holds a zero byte, not the digit '0'. The zeros are built with a count
    // because a plain literal would end at the first one.
    EXPECT_EQ(row(0), std::string("223") + std::string(7, '\0') + "223" + std::string(2, '\0'));
    EXPECT_EQ(row(1).substr(0, 10), classes(twelve, 10));
    // Makes sure that all ten places are filled, which the comparison above would not show if both
    // sides ended early.
    EXPECT_EQ(row(1).substr(0, 10).find('\0'), std::string::npos);
    EXPECT_EQ(row(2).substr(0, 10), std::string("223") + std::string(7, '\0'));
    // An ASCII first character ends the row at once, even though GBK characters follow it.
    EXPECT_EQ(row(3).substr(0, 10), std::string(10, '\0'));
    EXPECT_EQ(row(4).substr(0, 10), std::string(10, '\0'));
    EXPECT_EQ(row(5).substr(0, 10), classes("\xB0\xA1\xB0\xA2", 10));
    // This singer name has five characters, so it fills both its ten-byte field and the five
    // places of the row.
    EXPECT_EQ(row(1).substr(10), classes("\xD6\xD0\xB9\xFA\xC8\xCB\xB4\xF3\xB0\xA1", 5));
    for (int i = 2; i < 6; ++i) EXPECT_EQ(row(i).substr(10), std::string(5, '\0')) << "no singer " << i;
    EXPECT_EQ(Stroke_Row(6), nullptr);
    EXPECT_EQ(Stroke_Row(-1), nullptr);
}

TEST_F(Strokes, MoreSingersThanSongs) {
    write_dictionary();
    // Rows are shared by position: row 2 has a singer but no song, so its first ten places stay
    // zero.
    catalogue({{kZhongGuoRen, '1'}}, {"A", "B", kZhongGuoRen});
    ASSERT_EQ(Get_SongStrokeData(), 0);
    ASSERT_EQ(g_StrokeRows, 3);
    EXPECT_EQ(row(2), std::string(10, '\0') + "223" + std::string(2, '\0'));
}

// The dictionary file holds one byte per code, starting at 0x8140, so code 0x8142 is read at
// offset 2. A stored 3 comes back as the digit '3'. A code with class 0 gives '0', while a failed
// lookup gives the number 0, and callers can tell the two apart.
TEST_F(Strokes, DictionaryOffsetsAndFailedLookups) {
    // Classes 3, 0 and 5 for the codes 0x8140 .. 0x8142; nothing after.
    root.write("/mnt/vod_tarn/font/sdic.dat", std::string("\x03\x00\x05", 3));
    FILE* f = Box_fopen("/mnt/vod_tarn/font/sdic.dat", "rb");
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStdout();
    EXPECT_EQ(Get_GBKStroke(0x8140, f), '3');
    EXPECT_EQ(Get_GBKStroke(0x8141, f), '0');
    EXPECT_EQ(Get_GBKStroke(0x8142, f), '5');
    // Offset 3 of a three-byte file: the seek works and the read finds nothing.
    EXPECT_EQ(Get_GBKStroke(0x8143, f), 0);  // past the end
    // 0x8040 - 0x8140 is -256, a position before the start of the file, so here the seek itself
    // fails.
    EXPECT_EQ(Get_GBKStroke(0x8040, f), 0);  // before the first code
    // The messages may still sit in the stdio buffer; without the flush the captured text could
    // lack them.
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Get_GBKStroke --- fread"), std::string::npos) << out;
    EXPECT_NE(out.find("Get_GBKStroke --- fseek"), std::string::npos) << out;
    fclose(f);

    // The index gives the same answers.
    catalogue({{"\x81\x40\x81\x41\x81\x42\x81\x43\x81\x40", '1'}, {"\x80\x40\x81\x40", '1'}}, {});
    ASSERT_EQ(Get_SongStrokeData(), 0);
    // The fourth character has no entry and leaves a zero, but the walk goes on and the fifth gets
    // its class. The literal is split because "\03" would be read as one octal escape.
    EXPECT_EQ(row(0).substr(0, 5), std::string("305\0" "3", 5));
    // The lead byte 0x80 counts as GBK, so this failed lookup also leaves a zero without ending
    // the row, unlike an ASCII character.
    EXPECT_EQ(row(1).substr(0, 2), std::string("\0" "3", 2));
}

TEST_F(Strokes, WithoutADictionaryTheIndexIsEmptyButSized) {
    catalogue({{kZhongGuoRen, '1'}, {kZhongGuoRen, '1'}}, {kZhongGuoRen});
    // The call reports failure but still sizes the index for the catalogue, so readers find rows
    // of zeros instead of null.
    EXPECT_EQ(Get_SongStrokeData(), -1);
    ASSERT_EQ(g_StrokeRows, 2);
    EXPECT_EQ(row(0), std::string(STROKE_ROW_LEN, '\0'));
    EXPECT_EQ(row(1), std::string(STROKE_ROW_LEN, '\0'));

    // With neither songs nor singers there is no row at all, and even index 0 gives null.
    catalogue({}, {});
    EXPECT_EQ(Get_SongStrokeData(), -1);
    EXPECT_EQ(g_StrokeRows, 0);
    EXPECT_EQ(Stroke_Row(0), nullptr);
}

TEST_F(Strokes, TheSongLoadRebuildsTheIndexInCatalogueOrder) {
    write_dictionary();
    std::vector<fixture::Song> list;
    const char* names[] = {"\xC8\xCB", "\xD6\xD0", "\xB4\xF3\xC8\xCB", "POP", "\xD6\xF7\xD2\xBB\xD2\xD2"};
    for (int i = 0; i < 5; ++i) list.push_back(MakeSong("1000000" + std::to_string(i), names[i]));
    write_list(1, "song_kx20_8.txt", Lines8(list));
    Open_Song();
    ASSERT_EQ(g_TotalSong, 5);
    ASSERT_EQ(g_StrokeRows, 5);
    // Each row is checked against the song now at the same position, so the test holds whatever
    // order the load puts the songs in. "POP" must give a row of zeros.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(row(i).substr(0, 10), classes(Trim(g_SongData[i].name, 20), 10)) << i;
    // 主一乙: dot, horizontal, turning.
    int i = search_song_by_no(g_SongData, 5, "10000004");
    EXPECT_EQ(row(i).substr(0, 3), "415");
}

// Readers hold the lock; rebuilds of different sizes run meanwhile.
TEST_F(Strokes, ReadersUnderTheLockNeverSeeAReleasedIndex) {
    write_dictionary();
    catalogue({{kZhongGuoRen, '1'}}, {});
    // All 2000 entries are filled beforehand, so the loop below only has to change g_TotalSong to
    // alter the size of the index.
    for (int i = 1; i < 2000; ++i) memcpy(&g_SongData[i], &g_SongData[0], sizeof(SongData));
    Get_SongStrokeData();
    std::atomic<bool> stop{false};
    long checked = 0;
    std::thread reader([&] {
        while (!stop) {
            // The lock covers the whole walk: the row count and the row pointers are valid
            // together only until the next rebuild. The reader uses g_StrokeRows and not
            // g_TotalSong, which the main thread changes without this lock.
            pthread_mutex_lock(&stroke_muex);
            for (int i = 0; i < g_StrokeRows; ++i) {
                const uint8_t* r = Stroke_Row(i);
                if (r && r[0] == '2') ++checked;
            }
            pthread_mutex_unlock(&stroke_muex);
        }
    });
    for (int k = 0; k < 200; ++k) {
        // Even rounds build 10 rows and odd ones 2000, so the index shrinks and grows in turn.
        g_TotalSong = k % 2 ? 2000 : 10;  // the main thread's catalogue changes
        ASSERT_EQ(Get_SongStrokeData(), 0);
    }
    stop = true;
    // checked is a plain long; reading it is allowed only after the join, which orders the
    // reader's writes before it.
    reader.join();
    // Every song starts with class '2', so a count of zero would mean that the reader never saw a
    // filled row.
    EXPECT_GT(checked, 0);
}

class Messages : public Catalogue {};

// Lines after the fifth are dropped. A long line loses its tail up to the line end: of 30 x the
// first 20 stay and line two is "next", not the other ten. An empty file still counts as read and
// returns 1.
TEST_F(Messages, FiveLinesOfTwentyBytes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"seven lines", "l1\nl2\nl3\nl4\nl5\nl6\nl7\n", {"l1", "l2", "l3", "l4", "l5"}},
        {"a long line", std::string(30, 'x') + "\nnext", {std::string(20, 'x'), "next", "", "", ""}},
        {"CR LF", "a\r\nb\r\nc", {"a", "b", "c", "", ""}},
        {"GBK bytes", "\xD6\xD0\xB9\xFA\n", {"\xD6\xD0\xB9\xFA", "", "", "", ""}},
        {"empty", "", {"", "", "", "", ""}},
    };
    for (auto& c : cases) {
        root.write("/mnt/vod_tarn/message.txt", c.text);
        // Filling with 'z' shows that the call itself writes the empty lines and the terminators,
        // rather than finding them there from the case before.
        memset(Message, 'z', sizeof Message);
        EXPECT_EQ(Read_Message(), 1) << c.what;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(std::string(Message[i]), c.lines[size_t(i)]) << c.what << " line " << i;
            // Byte 20 is the terminator behind a full line, so each line needs room for 21 bytes.
            EXPECT_EQ(Message[i][20], 0) << c.what;
        }
    }
}

TEST_F(Messages, PersonalFileFirstThenTheCommonOne) {
    root.write("/mnt/vod_tarn/message.txt", "common\n");
    EXPECT_EQ(Read_Message(), 1);
    EXPECT_STREQ(Message[0], "common");
    // The common file is still there, so the next read shows that the personal one wins and that
    // the two are not joined.
    root.write("/mnt/vod_tarn/personalized123456789.txt", "mine\n");
    EXPECT_EQ(Read_Message(), 1);
    EXPECT_STREQ(Message[0], "mine");

    unlink(root.path("/mnt/vod_tarn/personalized123456789.txt").c_str());
    unlink(root.path("/mnt/vod_tarn/message.txt").c_str());
    testing::internal::CaptureStdout();
    // Only when both files are missing does the call return -1, after naming each on stdout.
    EXPECT_EQ(Read_Message(), -1);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("No /mnt/vod_tarn/personalized123456789.txt found"), std::string::npos) << out;
    EXPECT_NE(out.find("No /mnt/vod_tarn/message.txt found"), std::string::npos) << out;
}

// The tables of tools/kx20-stroke: the built-in one from Debian's dictionary
// and the conversion rules on a small dictionary.
TEST(StrokeTables, BuiltInTableKnowsCommonCharacters) {
    struct Case {
        const char* gbk;
        char expect;
    } cases[] = {
        {"\xD2\xBB", '1'},  // 一
        {"\xB4\xF3", '1'},  // 大
        {"\xD6\xD0", '2'},  // 中
        {"\xD0\xA1", '2'},  // 小: the mainland stroke order
        {"\xC8\xCB", '3'},  // 人
        {"\xD6\xF7", '4'},  // 主
        {"\xD2\xD2", '5'},  // 乙
        {"\xA1\xA1", '0'},  // the ideographic space is no character
    };
    for (auto& c : cases)
        EXPECT_EQ(g_stroke[uint8_t(c.gbk[0]) + 256 * uint8_t(c.gbk[1])], c.expect) << c.gbk;
    int classified = 0;
    for (int i = 0; i < 65536; ++i) {
        // Entries are the digits '0' to '5', never raw numbers, and this holds for byte pairs that
        // are no character too; those have '0'.
        ASSERT_TRUE(g_stroke[i] >= '0' && g_stroke[i] <= '5') << i;
        classified += g_stroke[i] != '0';
    }
    // GBK has about 21,000 Chinese characters, so a count in this band means that nearly all of
    // them have a class.
    EXPECT_GT(classified, 20000);
    EXPECT_LT(classified, 22000);
}

TEST(StrokeTables, SmallDictionary) {
    // Entries count only after the "..." line that ends the header. Each has a UTF-8 character, a
    // tab and its stroke letters, of which the first gives the class: "h" makes '1' and "szhs"
    // makes '2'.
    std::istringstream in(
        "# Rime dictionary\n---\nname: stroke\n...\n\n"
        "\xE4\xB8\x80\th\n"          // 一
        "\xE4\xB8\xAD\tszhs\n"       // 中
        "\xE5\xB0\x8F\tzpn\n"        // 小, Taiwanese order first
        "# comment\n"
        "\xE5\xB0\x8F\tspn\n"        // 小 again: the later line holds
        "\xF0\xA0\x80\x80\thh\n"     // outside GBK
        "\xE4\xBA\xBA\tx\n"          // 人 with no stroke letter
        "A\th\n");                   // one byte in GBK: not a character code
    std::vector<uint8_t> table;
    std::string error;
    // The result counts characters, not lines: the one listed twice counts once, and those without
    // a class or a two-byte GBK code do not count.
    ASSERT_EQ(stroke::TableFromRime(in, table, &error), 3) << error;
    auto at = [&](const char* gbk) { return table[uint8_t(gbk[0]) + 256 * uint8_t(gbk[1])]; };
    EXPECT_EQ(at("\xD2\xBB"), '1');
    EXPECT_EQ(at("\xD6\xD0"), '2');
    EXPECT_EQ(at("\xD0\xA1"), '2');
    // An unknown letter leaves the entry at '0', the same as a character that is not listed.
    EXPECT_EQ(at("\xC8\xCB"), '0');

    std::string sdic = stroke::SdicFromTable(table.data());
    // One byte for each code from 0x8140 to 0xFEFE, both included, hence the + 1: 32191 bytes.
    // This is the layout that Get_GBKStroke reads.
    ASSERT_EQ(sdic.size(), size_t(0xFEFE - 0x8140 + 1));
    // Here the lead byte is the high one, the reverse of the table's index, and the digit '1' has
    // become the number 1.
    EXPECT_EQ(sdic[0xD2BB - 0x8140], 1);
    EXPECT_EQ(sdic[0xD6D0 - 0x8140], 2);
    EXPECT_EQ(sdic[0xC8CB - 0x8140], 0);

    // The entry is well formed, but without the line that ends the header no body begins, and the
    // result is -1.
    std::istringstream no_body("\xE4\xB8\x80\th\n");
    EXPECT_EQ(stroke::TableFromRime(no_body, table, &error), -1);
}

}  // namespace
