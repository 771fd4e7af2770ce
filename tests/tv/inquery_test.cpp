// The ordered-list page: rows by ring position, paging, selection, and the
// locked delete and move with the selection checked again inside the lock.
#include "tv_rig.h"

namespace {

using tvtest::Record;
using tvtest::TvRig;

class Inquery : public TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        std::vector<SongData> songs;
        for (int i = 1; i <= 9; ++i) {
            char number[9], name[12];
            snprintf(number, sizeof number, "0000000%d", i);
            snprintf(name, sizeof name, "Song %d", i);
            songs.push_back(Record(number, name));
        }
        Catalogue(songs);
        first_play = 0;
    }
    // A list of n songs 1..n starting at slot cur of a ring of limit slots.
    void List(int limit, int cur, int n) {
        ResetList(limit, cur);
        for (int i = 1; i <= n; ++i) {
            char number[16];
            snprintf(number, sizeof number, "%08d", i);
            Order({number});
        }
    }
    static std::vector<std::string> Nums(std::initializer_list<int> v) {
        std::vector<std::string> out;
        for (int i : v) out.push_back("0000000" + std::to_string(i));
        return out;
    }
    // Blue row text on the page.
    bool RowDrawn(int row) const { return Near(83, 75 + 35 * row, 300, 32, 0xFF0000FF) > 50; }
};

TEST_F(Inquery, SevenEntriesOnTwoPages) {
    List(24, 21, 7);  // wraps: slots 21, 22, 23, 0, 1, 2, 3
    TVMenu = 7;
    IPage = 0;
    TVShow_InqueryList(0);
    EXPECT_EQ(SongCLimit, 6);
    for (int r = 0; r < 6; ++r) EXPECT_TRUE(RowDrawn(r)) << r;
    EXPECT_FALSE(RowDrawn(6));
    TVShow_InqueryList(1);
    EXPECT_EQ(IPage, 1);
    EXPECT_EQ(SongCLimit, 1);
    EXPECT_TRUE(RowDrawn(0));
    EXPECT_FALSE(RowDrawn(1));
    // Row 1 of page 1 is slot 21 + 6 - 24 = 3.
    Proc_TVInquery('1');
    EXPECT_EQ(InqueryPoint, 3);
    EXPECT_EQ(InqueryPointI, 0);
    EXPECT_GT(Near(83, 75, 300, 32, 0xFFFFFF00), 50) << "the selected row in yellow";
    Proc_TVInquery(KEY_PAGE_UP);
    EXPECT_EQ(IPage, 0) << "after the last page the first";
    EXPECT_EQ(InqueryPoint, -1) << "every drawing clears the selection";
    Proc_TVInquery(KEY_PAGE_DOWN);
    EXPECT_EQ(IPage, 1);
}

// Return closes the page and its number entry; the language of the list shown
// before it stays (the language pages read it on their way back).
TEST_F(Inquery, ReturnClosesThePageAndKeepsTheListLanguage) {
    List(24, 0, 3);
    TVMenu = 7;
    MainMenu_Flag = 1;
    NLanguage = '5';
    TVShow_InqueryList(1);
    Enter_Count = 2;
    Insert_Flag = 1;
    JOBFlag1 = 1;
    Proc_TVInquery(KEY_RETURN);
    EXPECT_EQ(TVMenu, 0);
    EXPECT_EQ(MainMenu_Flag, 0);
    EXPECT_EQ(IPage, 0);
    EXPECT_EQ(Enter_Count, 0);
    EXPECT_EQ(Insert_Flag, 0);
    EXPECT_EQ(JOBFlag1, 0);
    EXPECT_EQ(NLanguage, '5');
    EXPECT_FALSE(RowDrawn(0)) << "the surface cleared";
}

TEST_F(Inquery, SelectionRules) {
    List(200, 0, 3);
    TVShow_InqueryList(0);
    for (uint8_t key : {uint8_t('1'), uint8_t('4'), uint8_t('7'), uint8_t('0'), uint8_t('9')}) {
        Proc_TVInquery(key);
        EXPECT_EQ(InqueryPoint, -1) << key;
    }
    Proc_TVInquery('3');
    EXPECT_EQ(InqueryPoint, 2);
    Proc_TVInquery('2');
    EXPECT_EQ(InqueryPoint, 1);
    EXPECT_EQ(Near(83, 145, 300, 32, 0xFFFFFF00), 0) << "the row selected before drawn plain again";
    // Empty list: the title and "No Data", digits do nothing.
    ResetList(200, 0);
    TVShow_InqueryList(0);
    EXPECT_EQ(SongCLimit, 0);
    EXPECT_GT(Near(130, 160, 200, 32, 0xFFFF0000), 20);
    Proc_TVInquery('2');
    EXPECT_EQ(InqueryPoint, -1);
}

TEST_F(Inquery, DeleteAcrossTheRingEndAndAtTheEnd) {
    struct Case {
        int cur, n, row;  // row 1-based on page 0
        std::vector<std::string> after;
    } cases[] = {
        {21, 7, 3, Nums({1, 2, 4, 5, 6, 7})},   // slot 23, the gap closed over slot 0
        {21, 7, 4, Nums({1, 2, 3, 5, 6, 7})},   // slot 0
        {21, 7, 6, Nums({1, 2, 3, 4, 5, 7})},
        {0, 5, 5, Nums({1, 2, 3, 4})},          // the last entry: nothing copied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur << " row " << c.row);
        List(24, c.cur, c.n);
        TVMenu = 7;
        TVShow_InqueryList(0);
        Proc_TVInquery(uint8_t('0' + c.row));
        int save = g_save_point;
        Proc_TVInquery(KEY_DELETE);
        EXPECT_EQ(Listed(), c.after);
        EXPECT_EQ(g_save_point, save == 0 ? 23 : save - 1);
        EXPECT_EQ(InqueryPoint, -1);
    }
}

TEST_F(Inquery, MoveToPlayNext) {
    List(24, 22, 6);  // slots 22, 23, 0, 1, 2, 3
    TVMenu = 7;
    TVShow_InqueryList(0);
    Proc_TVInquery('5');
    Proc_TVInquery(KEY_PRIORITY);
    EXPECT_EQ(Listed(), Nums({1, 5, 2, 3, 4, 6}));
    EXPECT_EQ(IPage, 0);
    EXPECT_EQ(InqueryPoint, -1);
    // The entry that plays next already: nothing changes, the selection stays.
    Proc_TVInquery('2');
    int selected = InqueryPoint;
    Proc_TVInquery(KEY_PRIORITY);
    EXPECT_EQ(Listed(), Nums({1, 5, 2, 3, 4, 6}));
    EXPECT_EQ(InqueryPoint, selected);
}

TEST_F(Inquery, SelectionThatTheListLeftIsRefused) {
    List(24, 0, 3);
    TVMenu = 7;
    TVShow_InqueryList(0);
    Proc_TVInquery('3');  // slot 2
    // Meanwhile two songs ended and a touch interface deleted one.
    PlayList_Lock();
    g_cur_point = 2;
    OrderSongCount = 1;
    PlayList_Unlock();
    Proc_TVInquery(KEY_DELETE);
    EXPECT_EQ(Listed(), Nums({3})) << "the playing entry is not deleted";
    EXPECT_EQ(InqueryPoint, -1);
    Proc_TVInquery('1');
    InqueryPoint = 2;  // a stale selection of the playing slot
    Proc_TVInquery(KEY_PRIORITY);
    EXPECT_EQ(Listed(), Nums({3}));
    EXPECT_EQ(OrderSongCount, 1);
}

TEST_F(Inquery, TextCutNeverEndsInALeadByte) {
    struct Case {
        const char* in;
        int max;
        const char* out;
    } cases[] = {
        {"abcdefghijklmnopqrstu", 18, "abcdefghijklmnopqr"},
        {"abcdefghijklmnopq\xc4\xe3", 18, "abcdefghijklmnopq"},  // the lead byte at 17 is cut
        {"abcdefghijklmnop\xc4\xe3", 18, "abcdefghijklmnop\xc4\xe3"},
        {"\xc4\xe3\xba\xc3", 3, "\xc4\xe3"},
        {"ab", 18, "ab"},
    };
    for (const Case& c : cases) {
        char buf[40];
        snprintf(buf, sizeof buf, "%s", c.in);
        check_string_length(buf, 2, c.max);
        EXPECT_STREQ(buf, c.out);
    }
}

}  // namespace
