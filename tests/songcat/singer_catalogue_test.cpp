// Loading the singer catalogue: the file's singers that have songs in file
// order, singers named only in songs added with generated codes, the spelling
// from the songs, the line rules of singer_kx20.txt, the limits, the pad copy,
// and a missing singer file.
#include "songcat_test.h"

namespace {

using namespace songcat;
using fixture::Singer;
using fixture::Song;

Song by(const std::string& number, const std::string& singer, char category = '1', char kind = 'M',
        char language = '1', const std::string& spelling = "") {
    Song s = MakeSong(number, "SONG " + number.substr(4), singer, category);
    s.kind = kind;
    s.language = language;
    s.singer_spelling = spelling.empty() ? singer.substr(0, 3) : spelling;
    return s;
}

std::string code_of(const SingerData& s) { return Bytes(s.code, 4); }
std::string name_of(const SingerData& s) { return Trim(s.name, 10); }

class SingerCatalogue : public Catalogue {
  protected:
    // The songs on the main disk's 8-digit list, and the catalogue loaded.
    void load(const std::vector<Song>& list) {
        write_list(1, "song_kx20_8.txt", Lines8(list));
        Open_Song();
        ASSERT_EQ(g_TotalSong, int(list.size()));
    }
    const SingerData* singer_named(const std::string& name) const {
        for (int i = 0; i < g_TotalSinger; ++i)
            if (name_of(g_SingerData[i]) == name) return &g_SingerData[i];
        return nullptr;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& s : singers()) out.push_back(name_of(s));
        return out;
    }
};

TEST_F(SingerCatalogue, FileSingersWithSongsThenSingersFromSongs) {
    load({by("10000001", "JAY", '1', 'M', '1', "JZL"), by("10000002", "ZED", '3', 'M', '1', "ZD"),
          by("10000003", "ZED", '3', 'M', '1', "ZD"), by("10000004", "\xC0\xEE\xD0\xA1", '2', 'M', '6'),
          by("10000005", "KIM", '0', 'M', '6'), by("10000006", "ANNA", '0', 'F'), by("10000007", "BAND", 'x', 'G'),
          by("10000008", "ADELE", '2', 'F', '4', "AD"), by("10000009", "TWIN"), by("10000010", "RRR"),
          by("10000011", "BADCODE", '5')});
    std::string lines = fixture::SingerLine({"1001", "JAY"}) + fixture::SingerLine({"5001", "NOSONGS"}) +
                        fixture::SingerLine({"A123", "BADCODE"}) + fixture::SingerLine({"1999", ""}) +
                        fixture::SingerLine({"2001", "adele"}) + fixture::SingerLine({"3001", "TWIN"}) +
                        fixture::SingerLine({"3002", "TWIN"}) + fixture::SingerLine({"r123", "RRR"});
    std::string empty = fixture::SingerLine({"7999", ""});
    memset(&empty[4], 0, 10);  // a "999" line whose name is empty
    root.write("/mnt/vod_tarn/singer_kx20.txt", lines + empty);
    const std::vector<SongData> before = songs();

    Open_Singer();
    // File singers with songs in file order (one TWIN of two), then the added
    // ones sorted by name; NOSONGS has no song, the Korean GBK singer adds none.
    EXPECT_EQ(names(), (std::vector<std::string>{"JAY", "ADELE", "TWIN", "RRR", "ANNA", "BADCODE", "BAND", "KIM",
                                                 "ZED"}));
    struct Expect {
        const char* name;
        std::string code;
        const char* spelling;
    } expect[] = {
        {"JAY", "1001", "JZL  "},
        {"ADELE", "2001", "AD   "},
        {"RRR", "r123", "RRR  "},
        {"ANNA", "<@@@", "ANN  "},     // no category: a woman
        {"BADCODE", "5@@@", "BAD  "},  // rejected in the file, added from its song
        {"BAND", ">@@@", "BAN  "},     // neither man nor woman
        {"KIM", ":@@@", "KIM  "},      // a man; Korean but ASCII
        {"ZED", "3@@@", "ZD   "},      // the songs' category and spelling
    };
    for (auto& e : expect) {
        const SingerData* s = singer_named(e.name);
        ASSERT_NE(s, nullptr) << e.name;
        EXPECT_EQ(code_of(*s), e.code) << e.name;
        EXPECT_EQ(Bytes(s->spelling, 5), e.spelling) << e.name;
        EXPECT_EQ(Bytes(s->crlf, 2), "\r\n") << e.name;
    }
    std::string twin = code_of(*singer_named("TWIN"));
    EXPECT_TRUE(twin == "3001" || twin == "3002") << twin;

    // The pad copy: code, name and the first spelling byte, then CR LF.
    std::string pad;
    for (auto& s : singers()) pad += Bytes(&s, 15) + "\r\n";
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_singer_kx20.txt"), pad);

    // The songs are back in catalogue order, none lost or changed.
    EXPECT_TRUE(SortedBy(songs(), cmp_song));
    auto by_number = [](std::vector<SongData> v) {
        std::sort(v.begin(), v.end(), [](const SongData& a, const SongData& b) { return memcmp(&a, &b, 68) < 0; });
        return v;
    };
    EXPECT_EQ(Bytes(by_number(songs()).data(), before.size() * 68), Bytes(by_number(before).data(), before.size() * 68));
}

TEST_F(SingerCatalogue, GeneratedCodesCountPerCategory) {
    // 1025 song-only singers of category '3', in name order, and one of '4'.
    std::vector<Song> list;
    for (int i = 0; i < 1025; ++i) {
        char number[16], name[16];
        snprintf(number, sizeof number, "%08d", 20000000 + i);
        snprintf(name, sizeof name, "S%04d", i);
        list.push_back(by(number, name, '3'));
    }
    list.push_back(by("30000000", "FOUR", '4'));
    load(list);
    write_singers({});
    Open_Singer();
    ASSERT_EQ(g_TotalSinger, 1026);
    struct Case {
        const char* name;
        const char* code;  // the counter n before this singer: bits 15, 10, 5 give 0x60
    } cases[] = {
        {"S0000", "3@@@"}, {"S0001", "3@@@"}, {"S0031", "3@@@"}, {"S0032", "3@@`"},
        {"S0063", "3@@`"}, {"S0064", "3@@@"}, {"S1024", "3@`@"}, {"FOUR", "4@@@"},
    };
    for (auto& c : cases) {
        const SingerData* s = singer_named(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        EXPECT_EQ(code_of(*s), c.code) << c.name;
    }
}

TEST_F(SingerCatalogue, TheFileGivesAtMost19000AndTheTableHolds25000) {
    std::vector<Song> list;
    std::vector<Singer> file;
    char number[16], name[16], code[8];
    // 19001 file singers with a song each, and 6001 singers only in songs.
    for (int i = 0; i < 19001; ++i) {
        snprintf(number, sizeof number, "%08d", 20000000 + i);
        snprintf(name, sizeof name, "F%05d", i);
        snprintf(code, sizeof code, "%c%03d", '1' + i % 9, i % 1000);
        list.push_back(by(number, name));
        file.push_back({code, name});
    }
    for (int i = 0; i < 6001; ++i) {
        snprintf(number, sizeof number, "%08d", 40000000 + i);
        snprintf(name, sizeof name, "X%05d", i);
        list.push_back(by(number, name, '2'));
    }
    load(list);
    write_singers(file);
    Open_Singer();
    ASSERT_EQ(g_TotalSinger, MAX_SINGERS);
    EXPECT_EQ(name_of(g_SingerData[0]), "F00000");
    EXPECT_EQ(name_of(g_SingerData[18999]), "F18999");
    // The file's last line came too late: its singer is added from its song.
    EXPECT_EQ(name_of(g_SingerData[19000]), "F19000");
    EXPECT_EQ(g_SingerData[19000].code[1], '@');
    EXPECT_EQ(name_of(g_SingerData[MAX_SINGERS - 1]), "X05998");
    EXPECT_EQ(singer_named("X06000"), nullptr);
}

TEST_F(SingerCatalogue, ARepeatedCodeInTheFileKeepsBothSingers) {
    load({by("10000001", "AAA"), by("10000002", "BBB"), by("10000003", "CCC")});
    write_singers({{"1001", "BBB"}, {"1001", "AAA"}, {"1002", "CCC"}});
    Open_Singer();
    ASSERT_EQ(g_TotalSinger, 3);
    std::vector<std::string> n = names();
    std::sort(n.begin(), n.begin() + 2);
    EXPECT_EQ(n, (std::vector<std::string>{"AAA", "BBB", "CCC"}));
    EXPECT_EQ(code_of(g_SingerData[2]), "1002");
}

TEST_F(SingerCatalogue, WithoutSongsNoSingerRemains) {
    load({});
    write_singers({{"1001", "JAY"}});
    Open_Singer();
    EXPECT_EQ(g_TotalSinger, 0);
    EXPECT_EQ(root.read("/mnt/vod_tarn/pad_singer_kx20.txt"), "");
}

TEST_F(SingerCatalogue, AMissingSingerFileKeepsTheSingersAndRebuildsTheIndex) {
    write_dictionary();
    load({by("10000001", "\xD6\xD0\xB9\xFA"), by("10000002", "ADA")});
    write_singers({{"1001", "\xD6\xD0\xB9\xFA"}, {"2001", "ADA"}});
    Open_Singer();
    ASSERT_EQ(g_TotalSinger, 2);
    const std::vector<SingerData> kept = singers();

    // New songs, no singer file: the singers stay, the index follows the songs.
    Song a = by("10000003", "ADA");
    a.name = "\xC8\xCB";  // first stroke 3
    Song b = by("10000004", "ADA");
    b.name = "\xB4\xF3";  // first stroke 1
    std::vector<Song> list = {a, b, by("10000005", "ADA"), by("10000006", "ADA")};
    write_list(1, "song_kx20_8.txt", Lines8(list));
    ASSERT_EQ(unlink(root.path("/mnt/vod_tarn/singer_kx20.txt").c_str()), 0);
    Open_Song();
    pthread_mutex_lock(&stroke_muex);
    g_StrokeRows = 0;  // a stale index would show here
    pthread_mutex_unlock(&stroke_muex);
    Open_Singer();
    EXPECT_EQ(g_TotalSinger, 2);
    EXPECT_EQ(Bytes(g_SingerData, 42), Bytes(kept.data(), 42));
    ASSERT_EQ(g_StrokeRows, 4);
    for (int i = 0; i < g_TotalSong; ++i) {
        const uint8_t* row = Stroke_Row(i);
        ASSERT_NE(row, nullptr);
        uint8_t lead = uint8_t(g_SongData[i].name[0]);
        uint8_t expect = lead >= 0x80 ? g_stroke[lead + 256 * uint8_t(g_SongData[i].name[1])] : 0;
        EXPECT_EQ(row[0], expect) << i;
    }
    EXPECT_EQ(Stroke_Row(4), nullptr);
}

}  // namespace

namespace {

// Singer lines typed from the layout (code 4, name 10, three bytes the loader
// overwrites; here a blank and CR LF), and song lists with line ends other
// than CR LF: every good line is loaded and no singer is made from pieces of
// misaligned lines (the mode byte '1' of the songs makes a line read one byte
// late look like a number).
TEST_F(SingerCatalogue, LineEndsOtherThanCrLfMakeNoPhantomSinger) {
    const std::string jay = std::string("1001") + "jay       " + " \r\n";
    const std::string ann = std::string("2002") + "ANN       " + " \r\n";
    ASSERT_EQ(jay.size(), 17u);
    auto lf_only = [](const std::string& l) { return l.substr(0, l.size() - 2) + "\n"; };
    auto cr_cr_lf = [](const std::string& l) { return l.substr(0, l.size() - 2) + "\r\r\n"; };
    std::vector<Song> list = {by("10000001", "JAY"), by("10000002", "ANN"), by("10000003", "JAY"),
                              by("10000004", "DELE")};
    std::string eight;
    for (size_t i = 0; i < list.size(); ++i) {
        std::string l = fixture::Line8(list[i]);
        // The CR CR LF line is read in step; the extra LF after it is skipped.
        eight += i == 1 ? cr_cr_lf(l) : lf_only(l);
    }
    write_list(1, "song_kx20_8.txt", eight);
    root.write("/mnt/vod_tarn/singer_kx20.txt", lf_only(jay) + cr_cr_lf(ann) + jay + std::string(5000, 'x') + "\n");
    Open_Song();
    ASSERT_EQ(g_TotalSong, 4);
    for (auto& s : list) {
        SCOPED_TRACE(s.number);
        const SongData* r = find(s.number);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(std::string(r->singer, 10), (s.singer + "          ").substr(0, 10));
    }
    Open_Singer();
    // The last line of a name stays, in file order: ANN (line 2), JAY (line 3).
    EXPECT_EQ(names(), (std::vector<std::string>{"ANN", "JAY", "DELE"})) << "nothing else appears";
    EXPECT_EQ(code_of(g_SingerData[0]), "2002");
    EXPECT_EQ(code_of(g_SingerData[1]), "1001");
}

}  // namespace

namespace {

// Singer records typed from the layout: code (4), name (10) and three bytes
// the loader overwrites, here anything at all, LF and CR included, with no
// line end anywhere. The file is read 17 bytes a record: every file singer
// with songs keeps its code; a record with an invalid code is dropped (its
// singer gets a generated code) and the records behind it stay in step.
TEST_F(SingerCatalogue, TheThreeLastBytesOfASingerRecordMayHoldAnything) {
    load({by("10000001", "JAY"), by("10000002", "ANN"), by("10000003", "BOB"), by("10000004", "CHO"),
          by("10000005", "DEE"), by("10000006", "BADCODE", '5'), by("10000007", "EVE"), by("10000008", "FAY")});
    struct Record {
        const char* code;
        const char* name;
        std::string free;  // bytes 14-16
    } records[] = {
        {"1001", "jay       ", "\n\n\n"},
        {"2002", "ANN       ", std::string("\r\0\xFF", 3)},
        {"3003", "BOB       ", "15\n"},  // an LF where CR LF would end it
        {"4004", "CHO       ", "9\nz"},  // an LF at the CR's place; read one byte on, "z599" is a code
        {"5999", "          ", "\r\n\r"},  // read and skipped
        {"6006", "DEE       ", "\n55"},
        {"A123", "BADCODE   ", "\n55"},  // an invalid code, an LF among its free bytes
        {"r777", "EVE       ", "   "},
        {"8008", "FAY       ", "x\n\r"},  // an LF CR end
    };
    std::string file;
    for (auto& r : records) {
        std::string line = std::string(r.code) + r.name + r.free;
        ASSERT_EQ(line.size(), 17u);
        file += line;
    }
    root.write("/mnt/vod_tarn/singer_kx20.txt", file);
    Open_Singer();
    struct Want {
        const char* name;
        const char* code;
    } want[] = {{"JAY", "1001"}, {"ANN", "2002"}, {"BOB", "3003"}, {"CHO", "4004"},
                {"DEE", "6006"}, {"EVE", "r777"}, {"FAY", "8008"}, {"BADCODE", "5@@@"}};
    ASSERT_EQ(g_TotalSinger, 8);
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(name_of(g_SingerData[i]), want[i].name);
        EXPECT_EQ(code_of(g_SingerData[i]), want[i].code);
        EXPECT_EQ(Bytes(g_SingerData[i].crlf, 2), "\r\n");
    }
}

// A full-size catalogue whose singer file has junk in every record's three
// last bytes loads exactly as with blanks and CR LF there: every file singer
// keeps its code, none is added.
TEST_F(SingerCatalogue, AFullCatalogueWithJunkInTheSingersFreeBytesKeepsEveryCode) {
    std::vector<Song> list;
    std::vector<Singer> file;
    fixture::Synthetic(MAX_SONGS, SINGER_FILE_MAX, 11, list, file);
    ASSERT_EQ(fixture::WriteCatalogue(1, list, file, nullptr), 0);
    Open_Song();
    ASSERT_EQ(g_TotalSong, MAX_SONGS);
    Open_Singer();
    const std::vector<SingerData> clean = singers();
    ASSERT_GT(clean.size(), 10000u);
    for (auto& s : clean) ASSERT_TRUE(s.code[1] >= '0' && s.code[1] <= '9') << "no singer added: " << code_of(s);

    std::string text = root.read("/mnt/vod_tarn/singer_kx20.txt");
    ASSERT_EQ(text.size(), file.size() * SINGER_TXT_LEN);
    uint32_t state = 5;
    for (size_t at = 0; at < text.size(); at += SINGER_TXT_LEN)
        for (size_t k = 14; k < 17; ++k) {
            state = state * 1664525u + 1013904223u;
            // Every byte value, with LF and CR ten times as often.
            const uint32_t pick = (state >> 8) % 276;
            text[at + k] = pick < 256 ? char(pick) : pick < 266 ? '\n' : '\r';
        }
    root.write("/mnt/vod_tarn/singer_kx20.txt", text);
    Open_Singer();
    const std::vector<SingerData> junk = singers();
    ASSERT_EQ(junk.size(), clean.size());
    EXPECT_EQ(Bytes(junk.data(), junk.size() * sizeof(SingerData)), Bytes(clean.data(), clean.size() * sizeof(SingerData)));
}

}  // namespace
