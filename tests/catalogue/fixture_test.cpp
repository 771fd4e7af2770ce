// The fixture description: what the tool writes is what the box reads.
#include <sys/stat.h>

#include "catalogue/list_files.h"
#include "catalogue/song_query.h"
#include "catalogue_test.h"
#include "fixture.h"

namespace {

// Each test hands a small text description to fixture::Apply, then checks the files it produced,
// through the box's own readers or as raw bytes and sizes under root. Apply has to come first,
// since the readers fill globals and buffers from those files. Malformed text must give -1.
class Fixture : public cattest::Box {};

TEST_F(Fixture, DescriptionBecomesSettingsAndListFilesTheBoxReads) {
    const char* text =
        "# a small box\n"
        "sn 123456789\n"
        "basicsetting 22=5 8='2'\n"
        "setup 0='0' 16=150\n"
        "volume 045\n"
        "password 135790\n"
        "song 00123|Hello|amy|lang=2 kind=F volume=40\n"
        "song 50000001|Long Name/Other|Bob&Cat|lang=1 spell=LN\n"
        "disk 2\n"
        "song 50000002|On Two|Dan\n"
        "singer 1001|AMY\n";
    std::string error;
    ASSERT_EQ(fixture::Apply(text, &error), 0) << error;

    Read_BasicSetting();
    EXPECT_EQ(g_basic_setting.TV_format, 5);
    EXPECT_TRUE(root.exists("/tmp/format_480i"));
    EXPECT_EQ(serial(), "\x98");
    Open_Setup();
    EXPECT_EQ(g_SetupData.Language, '0');
    EXPECT_EQ(Hot_Song_Num_Get(g_SetupData), 150u);
    EXPECT_EQ(g_SetupData.VGA_BG, 2);
    // Three digits read as decimal: 045 gives 45, not the octal 37.
    Read_SystemVolume();
    EXPECT_EQ(g_SystemVolume, 45);
    struct stat st;
    // An ASSERT, because st is uninitialised if stat fails and the mode check below would read it.
    ASSERT_EQ(stat(root.path("/mnt/vod_tarn/password123456789.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    SongData out[4];
    ASSERT_EQ(read_song_txt_5("/mnt/net1/vod_tarn/song_kx20.txt", out, 4), 1);
    // The number field fills its 8 bytes with no terminator, so the length is passed; 00123 gains
    // three leading zeros.
    EXPECT_EQ(std::string(out[0].number, 8), "00000123");
    EXPECT_EQ(std::string(out[0].singer, 3), "AMY");
    EXPECT_EQ(out[0].private_volume, 40);
    EXPECT_EQ(out[0].singer_kind, 'F');
    // Reuses out from index 0, so the checks on the 5-digit record must come before this read.
    ASSERT_EQ(read_song_txt_8("/mnt/net1/vod_tarn/song_kx20_8.txt", out, 4), 1);
    // The name is cut at the '/', leaving nine characters and a padding blank; the singer is
    // likewise cut at the '&' and upper-cased.
    EXPECT_EQ(std::string(out[0].name, 10), "Long Name ");
    EXPECT_EQ(std::string(out[0].singer, 4), "BOB ");
    // The song after "disk 2" lands under net2, which is why net1 held just one 8-digit record.
    ASSERT_EQ(read_song_txt_8("/mnt/net2/vod_tarn/song_kx20_8.txt", out, 4), 1);
    EXPECT_EQ(root.read("/mnt/net2/vod_tarn/singer_kx20.txt"), std::string("1001AMY       ") + " \r\n");
}

TEST_F(Fixture, BadLinesAreNamed) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"sn 12\n", "line 1: a serial number has 9 digits"},
        {"\nbasicsetting 25=1\n", "line 2: byte out of the record: 25=1"},
        {"song 123|x|y\n", "line 1: a song number has 5 or 8 digits"},
        {"song 12345|x|y|colour=red\n", "line 1: bad song field colour=red"},
        {"sing 1|2\n", "line 1: unknown word sing"},
    };
    for (auto& c : cases) {
        std::string error;
        EXPECT_EQ(fixture::Apply(c.text, &error), -1) << c.text;
        EXPECT_EQ(error, c.error);
    }
}

TEST_F(Fixture, FavouritesBecomeTheFilesTheMemberLoginReads) {
    const char* text =
        "song 00123|Hello|amy\n"
        "song 50000001|Long Name|Bob\n"
        "song 50000002|On Two|Dan\n"
        "favourites 123456|50000002,00123,50000001\n";
    std::string error;
    ASSERT_EQ(fixture::Apply(text, &error), 0) << error;
    EXPECT_EQ(root.read("/mnt/vod_tarn/collection/love123456.txt").size(), 65u);
    // Two 8-digit favourites at 68 bytes each make 136; the single 5-digit one above takes 65.
    EXPECT_EQ(root.read("/mnt/vod_tarn/collection/love123456_8.txt").size(), 2 * 68u);
    KX20_VGA_Make_Collection_List("123456");
    ASSERT_EQ(g_collection_song_count, 3);
    EXPECT_EQ(std::string(VGA_Collection_Song_List[0].number, 8), "00000123") << "the 5-digit file first";
    // Within the 8-digit file the order of the favourites line holds, not that of the song lines.
    EXPECT_EQ(std::string(VGA_Collection_Song_List[1].number, 8), "50000002");
    EXPECT_EQ(std::string(VGA_Collection_Song_List[2].number, 8), "50000001");
    // One has a letter in the member number, the other names a song its text never describes.
    for (const char* bad : {"favourites 12a456|00123\nsong 00123|x|y\n", "favourites 123456|99999\n"}) {
        EXPECT_EQ(fixture::Apply(bad, &error), -1) << bad;
    }
}

}  // namespace
