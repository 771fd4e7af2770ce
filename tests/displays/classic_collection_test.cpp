// The classic favourites pop-up: the member number pad, the login, a song that
// waits for the login, adding with its refusals, the close, the key highlight,
// removing a favourite, and the member's files.
#include <string.h>

#include <filesystem>
#include <string>

#include "catalogue/list_files.h"
#include "kx20_vga/favor_3th.h"
#include "classic_list_rig.h"

namespace {

using namespace ctest_classic_lists;

// Three do-nothing handlers stand for the screen under the pop-up. Their addresses let the tests
// check that closing puts back exactly the handlers that were current before it opened.
void Beneath() {}
void Beneath_Mouse() {}
void Beneath_Esc(int) {}

// Three distinct colours, so a single pixel of the work surface tells whether the panel, a plain
// key or a lit key is showing there.
constexpr uint32_t kPanel = 0xFFAA3300, kKey = 0xFF00C000, kLit = 0xFF0000C0;

// Drives the pop-up through its two handlers, as a pointer would: a helper sets the global pointer
// position, runs the hit-test and then the action. Login state, favourites and typed digits are
// globals, so they are cleared before and after a test.
class ClassicCollection : public ClassicListRig {
  protected:
    void SetUp() override {
        ClassicListRig::SetUp();
        // The folder has to exist beforehand, because adding a favourite does not create it and
        // refuses the song when it is missing.
        std::filesystem::create_directories(root_.path(kFolder));
        vtest::Fill(g_collection[0], kPanel);
        KX20_ESC_PROC = Beneath_Esc;
        KX20_CUR_PROC = Beneath;
        KX20_CUR_PROC_MOUSE = Beneath_Mouse;
        // Starts at 1 so that the tests can see it drop to 0 while the pop-up is open and return
        // to 1 when it closes.
        g_element_flag = 1;
        Forget();
    }
    void TearDown() override {
        KX20_CUR_PROC_MOUSE = nullptr;
        KX20_ESC_PROC = nullptr;
        Forget();
        ClassicListRig::TearDown();
    }
    static void Forget() {
        g_registration_flag = 0;
        g_registration_mode = 0;
        g_collection_song_count = 0;
        memset(VGA_Collection_Song_List, 0, sizeof VGA_Collection_Song_List);
        memset(g_Register_Number, 0, sizeof g_Register_Number);
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        g_old_light_index = -1;
    }
    // The pointer at a screen point: the pop-up's hit-test.
    static void Hover(int x, int y) {
        // Clears the previous hit first. Without this, a point on no key would leave the last key
        // selected and a following action would press it again.
        g_item_range = 0;
        g_item_index = -1;
        g_cur_mousex = x;
        g_cur_mousey = y;
        KX20_VGA_Proc_Collection_Mouse();
    }
    // A touch there: the hit-test, then the action.
    static void Touch(int x, int y) {
        Hover(x, y);
        KX20_VGA_Proc_Collection();
    }
    // Key centres: '1'..'5' on the top row, '6'..'9', '0' below.
    static void Type(const char* digits) {
        for (const char* c = digits; *c; ++c) {
            // Turns a digit into its place on a pad of two rows of five. '7' gives k = 6, column 1
            // of the lower row, so the touch is at (510, 400); '0' is put last, at (750, 400).
            const int k = *c == '0' ? 9 : *c - '1';
            Touch(430 + 80 * (k % 5), k < 5 ? 330 : 400);
        }
    }
    static void Confirm() { Touch(850, 330); }
    static void Cancel() { Touch(850, 400); }
    static void Delete() { Touch(775, 280); }
    // Open means that the pop-up's own action handler is current. After a login for viewing, the
    // favourites list has its own handler, so this is false there too.
    static bool Open() { return KX20_CUR_PROC == KX20_VGA_Proc_Collection; }
    // Sets the logged-in state directly, without the pad. No favourites are loaded, so the test
    // starts from the list it has in memory.
    void LogIn(const char* member) {
        snprintf(g_Register_Number, sizeof g_Register_Number, "%s", member);
        g_registration_flag = 1;
    }
    std::string File(const std::string& name) const { return root_.read(std::string(kFolder) + "/" + name); }
    // The bytes a favourites file holds for song k of the list: the record with its line end,
    // from the number's fourth byte for five-digit songs.
    std::string Line(int k) const {
        // Works on a copy, so the line end does not get into the song that the catalogue holds.
        SongData d = songs_[size_t(k)];
        d.crlf[0] = '\r';
        d.crlf[1] = '\n';
        const std::string all(reinterpret_cast<const char*>(&d), sizeof d);
        // Number 00000004 starts with three zeros, so those bytes are dropped and the record
        // shrinks from 68 to 65 bytes. Number 87654321 keeps all 68.
        return memcmp(d.number, "000", 3) == 0 ? all.substr(3) : all;
    }
    static constexpr const char* kFolder = "/mnt/vod_tarn/collection";
};

TEST_F(ClassicCollection, FourDigitsDoNotLogInFiveDoAndOpenTheMembersList) {
    Songs(9);
    SongData stored{};
    memcpy(&stored, "12345678", 8);
    memcpy(stored.name, "S", 1);
    memcpy(stored.crlf, "\r\n", 2);
    // An eight-digit number belongs in the member's _8 file. The name carries member 12345, so the
    // record is found only after that login.
    root_.write(std::string(kFolder) + "/love12345_8.txt", std::string(reinterpret_cast<char*>(&stored), 68));
    KX20_VGA_Init_Collection(0);
    ASSERT_TRUE(Open());
    EXPECT_EQ(int(g_registration_mode), 2) << "opened for viewing";
    EXPECT_EQ(int(g_element_flag), 0) << "the screen beneath stands still";
    Type("1234");
    Confirm();
    EXPECT_TRUE(Open());
    EXPECT_EQ(int(g_registration_flag), 0);
    // The refused confirm kept the four digits, so one more digit completes 12345.
    Type("5");
    Confirm();
    EXPECT_EQ(int(g_registration_flag), 1);
    EXPECT_STREQ(g_Register_Number, "12345");
    EXPECT_EQ(int(g_registration_mode), 0);
    EXPECT_EQ(g_collection_song_count, 1) << "the member's favourites were loaded";
    EXPECT_EQ(KX20_CUR_PROC, KX20_VGA_Proc_Collection_Slist) << "the favourites list is on show";
}

TEST_F(ClassicCollection, TypingStopsAtElevenDigitsDeleteTakesTheLastAndCancelLogsNobodyIn) {
    // Taken before the pop-up is drawn, to compare with the same pixel after cancel.
    const uint32_t before = Work(500, 280);
    KX20_VGA_Init_Collection(0);
    EXPECT_EQ(Rgb(Work(500, 280)), Rgb(kPanel)) << "the panel is drawn";
    // Twelve digits are typed and the last one is dropped. The two deletes then leave nine, which
    // shows that the dropped digit was not held back anywhere.
    Type("123456789012");
    EXPECT_STREQ(g_VGA_Input1, "12345678901");
    Delete();
    Delete();
    EXPECT_STREQ(g_VGA_Input1, "123456789");
    Type("0");
    EXPECT_STREQ(g_VGA_Input1, "1234567890");
    Touch(600, 500);  // on no key: nothing typed
    EXPECT_STREQ(g_VGA_Input1, "1234567890");
    Cancel();
    EXPECT_EQ(KX20_CUR_PROC, Beneath);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE.load(), Beneath_Mouse);
    EXPECT_EQ(KX20_ESC_PROC, Beneath_Esc);
    EXPECT_EQ(int(g_element_flag), 1);
    EXPECT_EQ(int(g_registration_flag), 0);
    EXPECT_EQ(int(g_registration_mode), 0);
    EXPECT_EQ(Work(500, 280), before) << "the screen beneath is back";
    // A fresh opening starts with an empty number.
    KX20_VGA_Init_Collection(0);
    EXPECT_STREQ(g_VGA_Input1, "");
    KX20_VGA_Esc_Collection(1);
}

TEST_F(ClassicCollection, TheKeyUnderThePointerIsLitAndPutBack) {
    std::string dat;
    // The picture file has 87840 pixels of four bytes: the first 43920 are the plain keys, the
    // rest the same keys lit. Painting the halves in different colours shows which half a key was
    // drawn from.
    for (int i = 0; i < 351360 / 4; ++i) {
        const uint32_t p = i < 175680 / 4 ? kKey : kLit;
        dat.append(reinterpret_cast<const char*>(&p), 4);
    }
    root_.write("/mnt/vod_tarn/kx20/img" + std::to_string(VGA_Skin_Number()) + "/data/collect.dat", dat);
    KX20_VGA_Init_Collection(0);
    EXPECT_EQ(Rgb(Work(430, 340)), Rgb(kKey)) << "digit '1' drawn";
    EXPECT_EQ(Rgb(Work(844, 400)), Rgb(kKey)) << "cancel drawn";
    Hover(850, 400);
    EXPECT_EQ(Rgb(Work(844, 400)), Rgb(kLit)) << "cancel lit";
    // Going straight from one key to another has to restore the first as well as light the second.
    Hover(430, 330);
    EXPECT_EQ(Rgb(Work(844, 400)), Rgb(kKey)) << "cancel put back";
    EXPECT_EQ(Rgb(Work(430, 340)), Rgb(kLit)) << "digit '1' lit";
    Hover(600, 500);
    EXPECT_EQ(Rgb(Work(430, 340)), Rgb(kKey)) << "off the keys nothing is lit";
    EXPECT_EQ(g_old_light_index, -1);
    KX20_VGA_Esc_Collection(0);
}

TEST_F(ClassicCollection, ASongWaitingForTheLoginIsAddedAndBothFilesHoldTheirBytes) {
    Songs(9);
    // Songs 4 and 5 now differ in the kind of number, so adding both reaches both of the member's
    // files.
    memcpy(songs_[5].number, "87654321", 8);
    g_collection_tmp_index = 4;
    // Mode 1 with the song index stands for an add that was asked for before anyone had logged in.
    // Confirming then adds that song and returns to the list, where mode 2 would go on to the
    // favourites.
    g_registration_mode = 1;
    g_tip_time_out = 0;
    KX20_VGA_Init_Collection(0);
    EXPECT_EQ(int(g_registration_mode), 1) << "still waiting for the login";
    Type("54321");
    Confirm();
    EXPECT_FALSE(Open());
    EXPECT_EQ(KX20_CUR_PROC, Beneath) << "the pop-up closed onto the list";
    EXPECT_EQ(int(g_registration_flag), 1);
    EXPECT_EQ(int(g_registration_mode), 0);
    ASSERT_EQ(g_collection_song_count, 1);
    EXPECT_EQ(std::string(VGA_Collection_Song_List[0].number, 8), "00000004");
    EXPECT_NE(uint32_t(g_tip_time_out), 0u) << "the tip was shown";
    KX20_VGA_Collection_Add(5);
    EXPECT_EQ(File("love54321.txt"), Line(4));
    EXPECT_EQ(File("love54321_8.txt"), Line(5));
    // As the box reads them at the next login.
    g_collection_song_count = 0;
    // Zeroing the count first makes the list come from the files alone. The five-digit file is
    // read before the eight-digit one, so 87654321 is the second entry.
    KX20_VGA_Make_Collection_List("54321");
    ASSERT_EQ(g_collection_song_count, 2);
    EXPECT_EQ(std::string(VGA_Collection_Song_List[1].number, 8), "87654321");
}

TEST_F(ClassicCollection, ADuplicateAndAnyAddToAFullListChangeNothingButShowTheirTip) {
    Songs(9);
    LogIn("12345");
    KX20_VGA_Collection_Add(1);
    const std::string once = File("love12345.txt");
    EXPECT_EQ(once, Line(1));
    g_tip_time_out = 0;
    KX20_VGA_Collection_Add(1);
    EXPECT_EQ(g_collection_song_count, 1);
    EXPECT_EQ(File("love12345.txt"), once);
    EXPECT_NE(uint32_t(g_tip_time_out), 0u);
    // Fills slots 1 to 209 with invented numbers 90000001 to 90000209. Slot 0 keeps the song added
    // above, so the list reaches 210 without a duplicate.
    for (int k = 1; k < 210; ++k) {
        SongData& d = VGA_Collection_Song_List[k];
        d = songs_[0];
        char number[12];
        snprintf(number, sizeof number, "9%07d", k);
        memcpy(d.number, number, 8);
    }
    g_collection_song_count = 210;
    ASSERT_EQ(KX20_VGA_Collection_Save(), 0);
    const std::string full = File("love12345_8.txt");
    // Slot 0 has a five-digit number and goes to the other file, which leaves 209 records of 68
    // bytes here.
    ASSERT_EQ(full.size(), 209u * 68u);
    // Song 2 is new and is refused because the list is full; song 1 is a duplicate as well.
    // Neither may touch the count or the files.
    for (int k : {2, 1}) {
        g_tip_time_out = 0;
        KX20_VGA_Collection_Add(k);
        EXPECT_EQ(g_collection_song_count, 210);
        EXPECT_EQ(File("love12345_8.txt"), full);
        EXPECT_EQ(File("love12345.txt"), once);
        EXPECT_NE(uint32_t(g_tip_time_out), 0u);
    }
}

TEST_F(ClassicCollection, WithoutTheFavouritesFolderAnAddIsNotKeptAndNoFolderIsMade) {
    Songs(9);
    std::filesystem::remove_all(root_.path(kFolder));
    LogIn("12345");
    g_tip_time_out = 0;
    KX20_VGA_Collection_Add(3);
    EXPECT_EQ(g_collection_song_count, 0) << "the song the disk did not take is not kept";
    // The slot must be zeroed again too, not just left out of the count.
    EXPECT_EQ(std::string(VGA_Collection_Song_List[0].number, 8), std::string(8, '\0'));
    EXPECT_FALSE(root_.exists(kFolder));
    EXPECT_NE(uint32_t(g_tip_time_out), 0u) << "the write failure is shown";
}

TEST_F(ClassicCollection, RemovingTheLastMatchOfTheInitialsClearsThemAndShowsTheWholeList) {
    Songs(3);
    memcpy(songs_[0].song_spelling, "AB", 2);
    memcpy(songs_[1].song_spelling, "ZX", 2);
    memcpy(songs_[2].song_spelling, "ZY", 2);
    LogIn("12345");
    for (int k = 0; k < 3; ++k) VGA_Collection_Song_List[k] = songs_[size_t(k)];
    g_collection_song_count = 3;
    g_current_search_type = 12;
    g_vga_navigation_flag = 2;
    g_words_count = 0;
    strcpy(g_VGA_Spare_Input, "z");  // the letter keys type lower case
    VGA_Make_SongList(12, 0);
    ASSERT_EQ(VGA_SongListCount, 2) << "two favourites match z";
    // The argument is a position in the whole favourites list, not a row among the matches.
    // Position 1 is ZX; ZY then moves down into it, so the same call removes ZY next.
    KX20_VGA_Del_Collection_List(1);
    EXPECT_STREQ(g_VGA_Spare_Input, "z") << "one match is left";
    EXPECT_EQ(VGA_SongListCount, 1);
    ASSERT_EQ(g_collection_song_count, 2);
    EXPECT_EQ(std::string(VGA_Collection_Song_List[1].number, 8), "00000002");
    KX20_VGA_Del_Collection_List(1);
    EXPECT_STREQ(g_VGA_Spare_Input, "");
    EXPECT_EQ(VGA_SongListCount, 1) << "the whole list";
    EXPECT_EQ(g_collection_song_count, 1);
    // The file is rewritten on removal and now holds just the song that never matched the
    // initials.
    EXPECT_EQ(File("love12345.txt"), Line(0));
    KX20_VGA_Del_Collection_List(0);
    KX20_VGA_Del_Collection_List(0);  // none left: nothing happens
    EXPECT_EQ(g_collection_song_count, 0);
    EXPECT_EQ(File("love12345.txt"), "");
}

}  // namespace
