// Favourites files of a member: load limits and repeats, the save and its line
// ends, member numbers that must not name files, and failing disks.
#include <dirent.h>

#include <set>

#include "lists_test.h"

namespace {

using namespace lists;

// The three leading zeros mark a five-digit song in the list's eight-byte number field: i = 3
// gives "00010003". The tests find such songs in the member's file without the _8 suffix.
std::string Five(int i) {
    char n[16];
    snprintf(n, sizeof n, "000%05d", 10000 + i);
    return n;
}
// Numbers with no leading zeros, which belong in the _8 file: i = 9 gives "60000009". They can
// never equal a number from Five, so a repeat in a test is always a deliberate one.
std::string Eight(int i) {
    char n[16];
    snprintf(n, sizeof n, "%08d", 60000000 + i);
    return n;
}
// The line leaves out the three zeros of the number, so a test puts "000" in front of it to get
// the 68 bytes the list holds in memory.
std::string Line5Of(const std::string& number) { return fixture::Line5(Song8(number)); }
std::string Rec8Of(const std::string& number) { return fixture::Record68(Song8(number)); }

class Favourites : public Lists {
  protected:
    // The folder has to be made here because a save does not create it. The member number is
    // emptied so that each test names its own member before saving.
    void SetUp() override {
        Lists::SetUp();
        mkdir(root.path("/mnt/vod_tarn/collection").c_str(), 0755);
        g_Register_Number[0] = 0;
    }
    std::string love(const std::string& member, bool eight) const {
        return vod("collection/love" + member + (eight ? "_8.txt" : ".txt"));
    }
    void put_love(const std::string& member, bool eight, const std::string& bytes) {
        put("collection/love" + member + (eight ? "_8.txt" : ".txt"), bytes);
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        for (int i = 0; i < g_collection_song_count; ++i) out.push_back(Bytes(VGA_Collection_Song_List[i].number, 8));
        return out;
    }
    // Every file name under the box root outside tmp/.
    std::set<std::string> files() const {
        // Walks the tree with a stack of paths relative to the root, "" being the root itself.
        // Only names are kept, so a changed file content does not show here, and the set makes two
        // snapshots comparable whatever order readdir gives.
        std::set<std::string> out;
        std::vector<std::string> dirs = {""};
        while (!dirs.empty()) {
            std::string d = dirs.back();
            dirs.pop_back();
            DIR* dir = opendir((root.dir() + d).c_str());
            if (!dir) continue;
            while (dirent* e = readdir(dir)) {
                std::string n = e->d_name;
                // The test for an empty path limits the skip to the top-level tmp; a folder of
                // that name deeper down is still walked.
                if (n == "." || n == ".." || (d.empty() && n == "tmp")) continue;
                if (e->d_type == DT_DIR) dirs.push_back(d + "/" + n);
                else out.insert(d + "/" + n);
            }
            closedir(dir);
        }
        return out;
    }
};

TEST_F(Favourites, LoadTakesFiveDigitSongsFirstUpToTwoHundredTen) {
    std::string five, eight;
    std::vector<std::string> expect;
    for (int i = 0; i < 200; ++i) {
        five += Line5Of(Five(i));
        expect.push_back(Five(i));
    }
    for (int i = 0; i < 20; ++i) {
        eight += Rec8Of(Eight(i));
        // The 200 five-digit songs leave room for 10 of the 20 others under the limit of 210, so
        // the last entry, index 209, is Eight(9).
        if (i < 10) expect.push_back(Eight(i));
    }
    put_love("42", false, five);
    put_love("42", true, eight);
    KX20_VGA_Make_Collection_List("42");
    EXPECT_EQ(g_collection_song_count, 210);
    EXPECT_EQ(listed(), expect);
    EXPECT_EQ(Bytes(&VGA_Collection_Song_List[0], 68), "000" + Line5Of(Five(0)));
    EXPECT_EQ(Bytes(&VGA_Collection_Song_List[209], 68), Rec8Of(Eight(9)));
}

TEST_F(Favourites, RepeatsLoadOnceAndLoadThenSaveKeepsTheFiles) {
    // The third line repeats the first, and the trailing "short" is less than a whole line, so two
    // songs come from this file.
    put_love("7", false, Line5Of(Five(1)) + Line5Of(Five(2)) + Line5Of(Five(1)) + "short");
    put_love("7", true, Rec8Of(Eight(1)) + Rec8Of(Eight(2)) + Rec8Of(Eight(3)) + Rec8Of(Eight(1)));
    KX20_VGA_Make_Collection_List("7");
    EXPECT_EQ(listed(), (std::vector<std::string>{Five(1), Five(2), Eight(1), Eight(2), Eight(3)}));
    // A dropped repeat at the end leaves nothing behind the last entry.
    EXPECT_EQ(Bytes(&VGA_Collection_Song_List[5], 68), std::string(68, '\0'));

    strcpy(g_Register_Number, "7");
    EXPECT_EQ(KX20_VGA_Collection_Save(), 0);
    EXPECT_EQ(love("7", false), Line5Of(Five(1)) + Line5Of(Five(2)));
    EXPECT_EQ(love("7", true), Rec8Of(Eight(1)) + Rec8Of(Eight(2)) + Rec8Of(Eight(3)));
}

TEST_F(Favourites, SaveSplitsByNumberAndEndsEveryRecordWithCrLf) {
    // A TV list keeps a catalogue index in bytes 66-67.
    std::string a = Rec8Of(Eight(5)), b = Rec8Of(Eight(6));
    // These two bytes are where the file record has its CR LF. The save has to write the line end
    // there instead of the index, so the file is expected to equal the untouched record.
    a[66] = '\x12';
    a[67] = '\x34';
    memcpy(&VGA_Collection_Song_List[0], a.data(), 68);
    memcpy(&VGA_Collection_Song_List[1], b.data(), 68);
    g_collection_song_count = 2;
    // An older five-digit file holding a song that is not in the list: the save must empty it, not
    // leave it to be loaded again.
    put_love("99", false, Line5Of(Five(1)));
    strcpy(g_Register_Number, "99");
    EXPECT_EQ(KX20_VGA_Collection_Save(), 0);
    EXPECT_EQ(love("99", false), "");
    EXPECT_EQ(love("99", true), Rec8Of(Eight(5)) + b);

    std::string five = "000" + Line5Of(Five(3));
    five[66] = 0;
    five[67] = 7;
    memcpy(&VGA_Collection_Song_List[0], five.data(), 68);
    g_collection_song_count = 1;
    EXPECT_EQ(KX20_VGA_Collection_Save(), 0);
    EXPECT_EQ(love("99", false), Line5Of(Five(3)));
    EXPECT_EQ(love("99", true), "");
}

TEST_F(Favourites, MemberNumbersThatAreNotDigitsNameNoFile) {
    memcpy(&VGA_Collection_Song_List[0], Rec8Of(Eight(1)).data(), 68);
    g_collection_song_count = 1;
    // Placed before the snapshot so it counts as an existing file; its content is compared
    // separately after the loop, since the snapshot holds names only.
    put("x_8.txt", "outside");
    std::set<std::string> before = files();
    for (const char* member : {"../x", "12/34", "", "123456789012", "12a", " 12", "12\n"}) {
        strcpy(g_Register_Number, member);
        EXPECT_EQ(KX20_VGA_Collection_Save(), -1) << member;
        EXPECT_EQ(files(), before) << member;
        KX20_VGA_Make_Collection_List(member);
        EXPECT_EQ(g_collection_song_count, 0) << member;
        // The refused load has just emptied the list, so a song is put back; the next round's save
        // then has something it could write.
        memcpy(&VGA_Collection_Song_List[0], Rec8Of(Eight(1)).data(), 68);
        g_collection_song_count = 1;
    }
    EXPECT_EQ(vod("x_8.txt"), "outside");
    // The longest number allowed names its files.
    strcpy(g_Register_Number, "12345678901");
    EXPECT_EQ(KX20_VGA_Collection_Save(), 0);
    EXPECT_EQ(love("12345678901", true), Rec8Of(Eight(1)));
}

TEST_F(Favourites, AFailedSaveKeepsTheFilesAndTheList) {
    put_love("5", false, Line5Of(Five(1)));
    put_love("5", true, Rec8Of(Eight(1)));
    KX20_VGA_Make_Collection_List("5");
    // With an empty list a save that went through would empty both files, so finding the old songs
    // in them shows that the failed one changed neither.
    g_collection_song_count = 0;  // everything removed, then the disk fails
    strcpy(g_Register_Number, "5");
    for (int error : {EIO, ENOSPC}) {
        Host_SetWriteError("/mnt/vod_tarn/collection", error);
        EXPECT_EQ(KX20_VGA_Collection_Save(), -1);
        EXPECT_EQ(love("5", false), Line5Of(Five(1)));
        EXPECT_EQ(love("5", true), Rec8Of(Eight(1)));
    }
    // The fault is lifted so that the failure below can come only from the absent folder.
    Host_SetWriteError("/mnt/vod_tarn/collection", 0);
    // A disk without the folder (a fresh one) does not get it from a save: the
    // save fails and the list in memory stays.
    KX20_VGA_Make_Collection_List("5");
    ASSERT_EQ(g_collection_song_count, 2);
    std::string dir = root.path("/mnt/vod_tarn/collection");
    // rmdir removes only an empty folder, so both files go first; a leftover from the failed saves
    // would keep the folder in place.
    for (const char* n : {"/love5.txt", "/love5_8.txt"}) unlink((dir + n).c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(KX20_VGA_Collection_Save(), -1);
    EXPECT_FALSE(has("collection"));
    EXPECT_EQ(g_collection_song_count, 2);
}

}  // namespace
