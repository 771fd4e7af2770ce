// The song information editor driven by its keys: the value cycles of the
// choice fields, a save written into every list file holding the song (the
// top lists of the old and new language and type), and a 5-digit song.
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "core/kx20.h"
#include "setup/singer_list.h"
#include "setup/song_info.h"
#include "setup/text_entry.h"
#include "tv_rig.h"

namespace {

// The whole record as raw bytes, so a comparison also catches a change in a field the test did not
// mean to touch.
std::string Bytes(const SongData& s) { return std::string(reinterpret_cast<const char*>(&s), sizeof s); }

// Fixture with an 8-digit song and a 5-digit one, whose number is stored with three leading zeros.
// The tests go through the pages: 51 takes a number, 816 edits the song, and KEY_NEXT_SONG saves
// and returns to 51.
class SongInfo : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        g_SetupFlag = 2;
        song_ = tvtest::Record("12345678", "Moon", '2');
        song_.song_type = '1';
        song_.private_volume = ' ';
        // The line end is part of the record, and the files are compared byte for byte, so it is
        // set here.
        song_.crlf[0] = '\r';
        song_.crlf[1] = '\n';
        five_ = tvtest::Record("00054321", "Sun", '1');
        five_.private_volume = ' ';
        five_.crlf[0] = '\r';
        five_.crlf[1] = '\n';
        Catalogue({five_, song_});
    }
    void TearDown() override {
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        TvRig::TearDown();
    }
    // The expected line comes from the program's own conversion, so the tests check which lines
    // are updated and not the line format itself. The buffer is used with its length, not as a
    // terminated string.
    static std::string Line8(const SongData& s) {
        char line[SONG_TXT8_LEN];
        song_txt_to_8(&s, line);
        return std::string(line, SONG_TXT8_LEN);
    }
    // The last digit of the number opens the editor, no Enter is needed. The cursor starts on item
    // 2.
    void Open(const char* number) {
        Show_SongInfo_Menu();
        ASSERT_EQ(SetupPageFlag, 51);
        Press(number);
        ASSERT_EQ(SetupPageFlag, 816);
        ASSERT_EQ(SetupIChoiceCount, 2);
    }
    SongData song_, five_;
};

TEST_F(SongInfo, ChoiceCycles) {
    Open("12345678");
    // Each character is the value expected after one more press. Some fields start from a value
    // they never return to: at offset 46 a blank goes left to '9', but '9' goes right to '1'. At
    // offset 48 the blank is part of the cycle, between '8' and '1'. The unknown 'x' at offset 47
    // goes to 'M' or 'F' by direction.
    struct Case {
        int sub, item, offset;
        char start;
        const char* rights;  // values after each Right
        const char* lefts;   // values after each Left, from start
    } cases[] = {
        {1, 2, 8, 'd', "e1", "cb"},
        {1, 2, 8, 'j', "1", "i"},
        {1, 3, 40, 'A', "12", "76"},
        {1, 3, 40, '7', "A1", "65"},
        {2, 1, 9, '6', "E87AB1", "54"},
        {2, 2, 47, 'M', "FOM", "OFM"},
        {2, 2, 47, 'x', "M", "F"},
        {2, 3, 46, ' ', "12", "98"},
        {2, 3, 46, '9', "12", "87"},
        {3, 1, 48, '8', " 1", "76"},
        {3, 2, 49, ' ', "12", "98"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.sub) + "/" + std::to_string(c.item) + " from " + c.start);
        for (int dir = 0; dir < 2; ++dir) {
            // Set again for each direction, so the Left values count from the start value and not
            // from where the Right presses ended.
            g_Setup_SongData[c.offset] = uint8_t(c.start);
            Show_Extracted_SongInfo(c.sub);
            while (SetupIChoiceCount != c.item) Press(KEY_DOWN);
            for (const char* v = dir ? c.lefts : c.rights; *v; ++v) {
                Press(dir ? KEY_LEFT : KEY_RIGHT);
                EXPECT_EQ(char(g_Setup_SongData[c.offset]), *v) << (dir ? "left" : "right");
            }
        }
    }
    // The volume: 255 shown as 100, stops at 100 and at 10.
    Show_Extracted_SongInfo(3);
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    // 255 counts as 100 at the upper end, so Right stores a plain 100 instead of keeping 255.
    TVSetup_PrivateVolume = 255;
    Press(KEY_RIGHT);
    EXPECT_EQ(TVSetup_PrivateVolume, 100);
    TVSetup_PrivateVolume = 15;
    Press(KEY_LEFT);
    Press(KEY_LEFT);
    EXPECT_EQ(TVSetup_PrivateVolume, 10);
}

TEST_F(SongInfo, LanguageAndTypeChangedAreInEveryListFile) {
    const std::string dirs[] = {"/mnt/vod_tarn/", "/mnt/net2/vod_tarn/"};
    for (const auto& d : dirs) {
        root_.write(d + "song_kx20_8.txt", Line8(song_));
        root_.write(d + "NewAddSong_8.txt", Bytes(song_));
        // Skipping the first three bytes drops the leading zeros: "00054321" becomes "54321", and
        // 65 of the 68 bytes remain.
        root_.write(d + "song_kx20.txt", std::string(reinterpret_cast<const char*>(&five_) + 3, SONG_TXT5_LEN));
    }
    // The song starts in the general top list and in those of its old type and language. The list
    // of its new language exists but is empty.
    root_.write("/mnt/vod_tarn/top_8.txt", Bytes(song_));
    root_.write("/mnt/vod_tarn/top6_8.txt", Bytes(song_));
    root_.write("/mnt/vod_tarn/top2_8.txt", Bytes(song_));
    root_.write("/mnt/vod_tarn/top5_8.txt", "");
    Open("12345678");
    Press(KEY_PAGE_UP);  // sub-page 2, the language
    Press(KEY_RIGHT);
    Press(KEY_RIGHT);
    Press(KEY_RIGHT);  // '2' -> '5'
    Press(KEY_PAGE_UP);
    Press(KEY_DOWN);  // the song type
    Press(KEY_RIGHT);
    Press(KEY_RIGHT);  // '1' -> '3'
    Press(KEY_NEXT_SONG);
    EXPECT_EQ(SetupPageFlag, 51);
    EXPECT_EQ(ReadSongTxtFlag, 1);
    SongData want = song_;
    want.language = '5';
    want.song_type = '3';
    // The save must reach the catalogue in memory as well as the files.
    const int at = search_song_by_no(g_SongData, g_TotalSong, "12345678");
    ASSERT_GE(at, 0);
    EXPECT_EQ(Bytes(g_SongData[at]), Bytes(want)) << "the blank volume byte kept";
    for (const auto& d : dirs) {
        SCOPED_TRACE(d);
        EXPECT_EQ(root_.read(d + "song_kx20_8.txt"), Line8(want));
        EXPECT_EQ(root_.read(d + "NewAddSong_8.txt"), Bytes(want));
        // The 65-byte list has no line for an 8-digit number, so it must stay as it was.
        EXPECT_EQ(root_.read(d + "song_kx20.txt"), std::string(reinterpret_cast<const char*>(&five_) + 3, SONG_TXT5_LEN));
    }
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top_8.txt"), Bytes(want));
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top6_8.txt"), "") << "no longer type 1";
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top2_8.txt"), "") << "no longer language 2";
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top5_8.txt"), Bytes(want));

    // A 5-digit song goes to the 65-byte lists only.
    Press("00054321");
    Press(KEY_PAGE_UP);
    Press(KEY_RIGHT);  // '1' -> '2'
    Press(KEY_NEXT_SONG);
    SongData five = five_;
    five.language = '2';
    for (const auto& d : dirs) {
        // This time the 65-byte lists change and the 8-digit lists keep the result of the first
        // save.
        EXPECT_EQ(root_.read(d + "song_kx20.txt"), std::string(reinterpret_cast<const char*>(&five) + 3, SONG_TXT5_LEN));
        EXPECT_EQ(root_.read(d + "song_kx20_8.txt"), Line8(want)) << "no 5-digit song in the 8-digit list";
    }
    // The list emptied by the first save now takes this song. Top lists hold the full 68-byte
    // record even for a 5-digit number.
    EXPECT_EQ(root_.read("/mnt/vod_tarn/top2_8.txt"), Bytes(five)) << "the top list of its new language";
}

TEST_F(SongInfo, TextFieldsTypedAndDeleted) {
    Open("12345678");
    Press(KEY_DOWN);
    Press(KEY_DOWN);
    ASSERT_EQ(SetupIChoiceCount, 4) << "the singer";
    // A text field opens with the cursor behind its last character, so deleting and typing work at
    // the end.
    EXPECT_EQ(TVSetup_NInputPoint, strlen(Song_Info_Singer));
    Press(KEY_DOWN);  // the song name
    EXPECT_EQ(std::string(Song_Info_SongName), "Moon");
    Proc_SongInfo_BackSpace();
    EXPECT_EQ(std::string(Song_Info_SongName), "Moo");
    while (TVSeup_SpareInputChange_Flag != kMethodDigits) Press(KEY_INPUT_METHOD);
    Press("42");
    // Digits are stored at once, so both are in the name without a time-out or a confirming key.
    EXPECT_EQ(std::string(Song_Info_SongName), "Moo42");
    Press(KEY_NEXT_SONG);
    const int at = search_song_by_no(g_SongData, g_TotalSong, "12345678");
    // The edited text is terminated, but the record's field is padded with blanks: 5 characters
    // and 15 blanks make 20 bytes.
    EXPECT_EQ(std::string(g_SongData[at].name, 20), "Moo42" + std::string(15, ' '));
}

}  // namespace
