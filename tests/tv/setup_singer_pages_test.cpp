// The singer maintenance pages driven by their keys: paging a category of 97
// singers across the chunk of 96, adding a singer by a pinyin syllable and a
// candidate and saving it, discarding, deleting and moving.
#include <string.h>

#include <string>

#include "../messages/messages_test.h"
#include "catalogue/roman_input.h"
#include "kx20_vga/kx20_vga.h"
#include "setup/singer_info.h"
#include "setup/singer_list.h"
#include "setup/text_entry.h"
#include "tv_rig.h"

namespace {

constexpr char kList[] = "/mnt/vod_tarn/singer_kx20.txt";

std::string Rec(const std::string& code, const std::string& name, char initial = 'A') {
    return code + (name + std::string(10, ' ')).substr(0, 10) + initial + "\r\n";
}

std::string Code(char category, int n) {
    char s[8];
    snprintf(s, sizeof s, "%c%03d", category, n);
    return s;
}

std::string Name(int n) {
    char s[8];
    snprintf(s, sizeof s, "S%03d", n);
    return s;
}

class SingerPages : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        mount_count_mtime = {0, 0};
        root_.write("/tmp/mount_count", "1");
        std::string tab(8000, '\0');
        tab[3516] = 'z';  // D5C5
        root_.write("/mnt/vod_tarn/font/new_tab.txt", tab);
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
        root_.write("/mnt/vod_tarn/font/dic.txt", msgtest::Dictionary({{"zhang", "\xD5\xC5\xD5\xC6"}}));
        ASSERT_EQ(Roman_ReadDic(), 0);
        g_SetupFlag = 2;
    }
    void TearDown() override {
        Modified_SingerNameFlag = 0;
        ADD_SINGERFLAG = 0;
        SetupPageFlag = 0;
        g_SetupFlag = 0;
        g_TotalSinger = 0;
        if (g_ROMAN_FILE) fclose(g_ROMAN_FILE);
        g_ROMAN_FILE = nullptr;
        TvRig::TearDown();
    }
    // Category 1 of `n` singers and one singer of category 2; page 50 shown.
    void Open(int n) {
        file_.clear();
        for (int i = 1; i <= n; ++i) file_ += Rec(Code('1', i), Name(i));
        file_ += Rec("2001", "Other");
        root_.write(kList, file_);
        TVSetupReadSingerTxt();
        Show_SingerInfo_Menu();
        ASSERT_EQ(SetupPageFlag, 50);
    }
    static std::string Row(int r) { return std::string(SingerList[SingerNPage * 8 + r - 1 - SingerAPage * 96], 10); }
    static std::string Highlighted() { return Row(SetupIChoiceCount); }
    std::string file_;
};

TEST_F(SingerPages, NinetySevenSingersThirteenPagesAcrossTheChunk) {
    Open(97);
    Press(KEY_ENTER);
    ASSERT_EQ(SetupPageFlag, 801);
    EXPECT_EQ(SingerTPage, 13);
    EXPECT_EQ(Highlighted(), Rec("", Name(1)).substr(0, 10));
    struct Step {
        uint8_t key;
        int page, chunk, row, rows;
        int singer;  // number of the highlighted singer
    } steps[] = {
        {KEY_PAGE_DOWN, 12, 1, 1, 1, 97},  // wraps to the last page, its last (only) row
        {KEY_PAGE_UP, 0, 0, 1, 8, 1},      // and back to the first
        {KEY_UP, 12, 1, 1, 1, 97},         // up on row 1: the previous page, last row
        {KEY_UP, 11, 0, 8, 8, 96},         // page 12 ends chunk 0
        {KEY_DOWN, 12, 1, 1, 1, 97},
        {KEY_DOWN, 0, 0, 1, 8, 1},
    };
    for (const auto& s : steps) {
        Press(s.key);
        SCOPED_TRACE(s.singer);
        EXPECT_EQ(SingerNPage, s.page);
        EXPECT_EQ(SingerAPage, s.chunk);
        EXPECT_EQ(SetupIChoiceCount, s.row);
        EXPECT_EQ(SingerCLimit, s.rows);
        EXPECT_EQ(Highlighted(), Rec("", Name(s.singer)).substr(0, 10));
    }
    // The rows drawn: one highlighted row in blue on the last page.
    Press(KEY_PAGE_DOWN);
    EXPECT_GT(Near(100, 125, 200, 32, 0xFF0000FF), 0);
    EXPECT_EQ(Near(100, 175, 200, 32, 0xFFFFFFFF), 0) << "no second row";
}

TEST_F(SingerPages, AddBySyllableAndCandidateSavedAfterTheQuestion) {
    Open(8);
    Press(KEY_ENTER);
    Press('3');  // the last page is full: a new page, row 1
    ASSERT_EQ(Modified_SingerNameFlag, 1);
    EXPECT_EQ(SetupIChoiceCount, 1);
    Press("9999442664");  // z h a n g
    EXPECT_EQ(std::string(WInput), "zhang");
    Press(KEY_ENTER);  // the lookup
    ASSERT_EQ(Choice_Font, 1);
    Press('1');
    Press(KEY_ENTER);  // confirms the new singer
    EXPECT_EQ(Modified_SingerNameFlag, 0);
    EXPECT_EQ(g_TotalSinger, 10);
    EXPECT_EQ(SingerNPage, 1) << "the last page with the new singer";
    EXPECT_EQ(Row(1), std::string("\xD5\xC5") + std::string(8, ' '));
    EXPECT_EQ(root_.read(kList), file_) << "nothing written before the question";

    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 241);
    Press(KEY_ENTER);
    EXPECT_EQ(SetupPageFlag, 50);
    EXPECT_EQ(ReadSongTxtFlag, 1);
    EXPECT_EQ(g_singer_change, 1);
    const std::string saved = root_.read(kList);
    const std::string added = Rec("1009", "\xD5\xC5", 'Z');
    EXPECT_EQ(saved.size(), file_.size() + 17);
    EXPECT_EQ(saved, file_.substr(0, 8 * 17) + added + file_.substr(8 * 17)) << "before category 2, code 1009, initial Z";
}

TEST_F(SingerPages, DiscardRestoresTheBackup) {
    Open(3);
    Press(KEY_ENTER);
    Press('2');  // delete S001
    EXPECT_EQ(SingerListCount, 2);
    Press(KEY_RETURN);
    Singer_Copy_Write();  // as a save would, before the discard
    Press(KEY_RETURN);
    EXPECT_EQ(SetupPageFlag, 50);
    EXPECT_EQ(root_.read(kList), file_);
    EXPECT_EQ(g_TotalSinger, 4) << "the copy loaded again";
    EXPECT_EQ(g_singer_change, 0);
}

TEST_F(SingerPages, DeleteAndMove) {
    Open(9);
    Press(KEY_ENTER);
    Press(KEY_PAGE_UP);  // page 2: S009 alone
    Press('2');
    EXPECT_EQ(SingerNPage, 0) << "the page is gone: the last page";
    EXPECT_EQ(SetupIChoiceCount, 8);
    EXPECT_EQ(SingerTPage, 1);

    // Moving the first up exchanges it with the last; the last down with the first.
    Press(KEY_PAGE_UP);  // one page: stays on page 0, row 1
    ASSERT_EQ(SetupIChoiceCount, 1);
    Press('4');
    EXPECT_EQ(SetupIChoiceCount, 8);
    EXPECT_EQ(Row(8), Rec("", Name(1)).substr(0, 10));
    EXPECT_EQ(Row(1), Rec("", Name(8)).substr(0, 10));
    EXPECT_EQ(std::string(TVSetup_SingerArray[7], 4), "1001") << "codes travel with the names";
    Press('7');
    EXPECT_EQ(SetupIChoiceCount, 1);
    EXPECT_EQ(Row(1), Rec("", Name(1)).substr(0, 10));

    // The only singer of a category deleted: the file written, page 50.
    Press(KEY_RETURN);
    Press(KEY_RETURN);  // discard: the copy as the file holds it
    Press(KEY_DOWN);
    Press(KEY_ENTER);
    ASSERT_EQ(SetupPageFlag, 802);
    Press('2');
    EXPECT_EQ(SetupPageFlag, 50);
    EXPECT_EQ(root_.read(kList), file_.substr(0, file_.size() - 17));
    // Enter does nothing while browsing; up and down do nothing while a name is open.
    Press(KEY_ENTER);
    ASSERT_EQ(SetupPageFlag, 801);
    Press(KEY_ENTER);
    EXPECT_EQ(Modified_SingerNameFlag, 0);
    Press('1');
    Press(KEY_DOWN);
    EXPECT_EQ(SetupIChoiceCount, 1);
    Press(KEY_RETURN);
    EXPECT_EQ(Modified_SingerNameFlag, 0);
}

}  // namespace
