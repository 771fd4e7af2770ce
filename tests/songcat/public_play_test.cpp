// The 99999 list files and the public-play settings file: sources, limits,
// conversions of the old forms, and songs gone from the catalogue.
#include "lists_test.h"
#include "setup/setup.h"

namespace {

using namespace lists;

// A 10-byte entry: the number and its two bytes.
std::string Entry(const std::string& number, char b8 = 0, char b9 = 0) { return number + b8 + b9; }
// A 7-byte entry of the old form.
std::string Old(const std::string& number5, char b5 = 0, char b6 = 0) { return number5 + b5 + b6; }
// A settings file: flag, volume, entries, padded with empty entries to 100.
std::string Setting(uint8_t flag, uint8_t volume, const std::vector<std::string>& entries, size_t entry_size = 10) {
    std::string b;
    b += char(flag);
    b += char(volume);
    for (auto& e : entries) b += e;
    // The padding gives a fixed size: 2 + 100 * 10 = 1002 bytes, or 702 with 7-byte entries.
    // Entries past the hundredth would be cut.
    b.resize(2 + 100 * entry_size, '\0');
    return b;
}

class PublicPlay : public Lists {
  protected:
    std::string own() const { return std::string("public") + SN + "_8.dat"; }
    std::string entry(int i) const { return Bytes(MultiPlayList + 10 * i, 10); }
    void SetUp() override {
        Lists::SetUp();
        // The settings keep an entry if its number is among these four, which is why the tests use
        // 0001, 55555 and 99999999 as songs that are gone.
        catalogue({Song8("00012345"), Song8("00023456"), Song8("11111111"), Song8("22222222")});
    }
};

TEST_F(PublicPlay, AnOldFiveDigitListSeedsBothListsAndTheSettingsFile) {
    // Three zeros are put before a short number, it is not filled up to eight digits: 12345
    // becomes 00012345, but 1 becomes 0001. The text after 23456 is dropped.
    put("99999.txt", "12345\r\n23456 rest of line\r\n1\n");
    EXPECT_EQ(Open_99999(), 1);
    ASSERT_EQ(F9_Count, 3);
    EXPECT_STREQ(F9_TXT[0], "00012345");
    EXPECT_STREQ(F9_TXT[1], "00023456");
    EXPECT_STREQ(F9_TXT[2], "0001");
    std::string lists = "00012345\r\n00023456\r\n0001    \r\n";
    EXPECT_EQ(vod("999999.txt"), lists);
    EXPECT_EQ(vod(std::string("999999") + SN + ".txt"), lists);

    Read_PublicSetting();
    // The list keeps 0001, but the settings leave it out, as no song has that number. Flag 1 and
    // volume 100 are the values used when the settings come from the list.
    EXPECT_EQ(vod(own()), Setting(1, 100, {Entry("00012345"), Entry("00023456")}));
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[0] + Multi_PublicPlay_FindSong_Flag[1], 2);
    EXPECT_EQ(Multi_PublicPlay_FindSong_Flag[2], 0);
}

TEST_F(PublicPlay, ListFileChoiceAndItsLimits) {
    // The serial number's 8-digit list wins over every other; 120 lines give 100.
    std::string lines;
    for (int i = 0; i < 120; ++i) lines += std::to_string(10000000 + i) + "\n";
    put(std::string("999999") + SN + ".txt", lines);
    put("999999.txt", "22222222\n");
    put("99999.txt", "12345\n");
    Open_99999();
    ASSERT_EQ(F9_Count, 100);
    EXPECT_STREQ(F9_TXT[0], "10000000");
    EXPECT_STREQ(F9_TXT[99], "10000099");
    EXPECT_EQ(vod("999999.txt"), "22222222\n");  // not rewritten

    // A line longer than the line buffer is one entry.
    unlink(root.path(std::string("/mnt/vod_tarn/999999") + SN + ".txt").c_str());
    // If the reader went on in the middle of this 3008-character line, the rest of the x's would
    // count as entries and 22222222 would not be the second.
    put("999999.txt", "11111111" + std::string(3000, 'x') + "\n22222222\n");
    Open_99999();
    ASSERT_EQ(F9_Count, 2);
    EXPECT_STREQ(F9_TXT[1], "22222222");

    // No list at all: empty.
    unlink(root.path("/mnt/vod_tarn/999999.txt").c_str());
    unlink(root.path("/mnt/vod_tarn/99999.txt").c_str());
    // F9_Count was 2 just before, so the 0 shows that the count is reset even when no list is
    // found.
    Open_99999();
    EXPECT_EQ(F9_Count, 0);
}

TEST_F(PublicPlay, SettingsSourcesAndTheirChecks) {
    put("999999.txt", "11111111\n22222222\n");
    // Loaded once for all the cases; those without a usable settings file fall back to these two
    // songs.
    Open_99999();
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        uint8_t flag;
        int volume;
        std::vector<std::string> entries;  // first 10 bytes of entries 0, 1, 2
        bool rewritten;
    };
    std::string own_name = own();
    // In the own file 99999999 has no song and 1111111a is no number, so both are blanked. 1000
    // bytes are two short of 1002, so that file is refused whole. The old form tolerates a cut: 2
    // + 7 + 3 = 12 bytes still give one entry.
    std::vector<Case> cases = {
        {"own file", {{own_name, Setting(0, 40, {Entry("00023456", 0, 2), Entry("99999999"), Entry("1111111a")})}},
         0, 40, {Entry("00023456", 0, 2), std::string(10, '\0'), std::string(10, '\0')}, false},
        {"volume 150, flag 2", {{own_name, Setting(2, 150, {Entry("11111111")})}}, 0, 100, {Entry("11111111")}, false},
        {"1000 bytes give the 99999 list", {{own_name, Setting(0, 30, {Entry("00012345")}).substr(0, 1000)}}, 1, 100,
         {Entry("11111111"), Entry("22222222"), std::string(10, '\0')}, true},
        {"public_8.dat", {{"public_8.dat", Setting(1, 70, {Entry("22222222")})}}, 1, 70, {Entry("22222222")}, false},
        {"old form", {{std::string("public") + SN + ".dat", Setting(1, 60, {Old("12345", 1, 2), Old("55555")}, 7)}}, 1, 60,
         {Entry("00012345", 1, 2), std::string(10, '\0')}, true},
        {"old file cut in its second entry", {{"public.dat", Setting(1, 20, {Old("23456")}, 7).substr(0, 2 + 7 + 3)}}, 1, 20,
         {Entry("00023456"), std::string(10, '\0')}, true},
        {"nothing: the 99999 list", {}, 1, 100, {Entry("11111111"), Entry("22222222")}, true},
    };
    for (const Case& c : cases) {
        for (const char* name : {"public_8.dat", "public.dat"}) unlink(root.path(std::string("/mnt/vod_tarn/") + name).c_str());
        // A rewritten case leaves its own file behind, which would be read ahead of the next
        // case's source, so it has to go first.
        for (std::string name : {own_name, std::string("public") + SN + ".dat"})
            unlink(root.path("/mnt/vod_tarn/" + name).c_str());
        for (auto& f : c.files) put(f.first, f.second);
        Read_PublicSetting();
        EXPECT_EQ(Multi_PublicPlayFlag, c.flag) << c.what;
        EXPECT_EQ(Multi_PublicPlayVolume, c.volume) << c.what;
        for (size_t i = 0; i < c.entries.size(); ++i) {
            EXPECT_EQ(entry(int(i)), c.entries[i]) << c.what << " entry " << i;
            // The flag is 1 just where the entry has a number; a blanked entry starts with a zero
            // byte and gives 0.
            EXPECT_EQ(int(Multi_PublicPlay_FindSong_Flag[i]), int(c.entries[i][0] != 0)) << c.what << " entry " << i;
        }
        if (c.rewritten) {
            std::string expect(1, char(c.flag));
            expect += char(c.volume);
            expect += Bytes(MultiPlayList, 1000);
            EXPECT_EQ(vod(own_name), expect) << c.what;
        } else if (!c.files.empty() && c.files[0].first == own_name) {
            // Corrections stay in memory: volume 150 is read as 100, but the file still says 150.
            EXPECT_EQ(vod(own_name), c.files[0].second) << c.what;
        } else {
            EXPECT_FALSE(has(own_name)) << c.what;
        }
    }
}

TEST_F(PublicPlay, AFailedSettingsWriteKeepsTheOldFile) {
    put(own(), "short");
    Host_SetWriteError("/mnt/vod_tarn", EIO);
    // Five bytes are no valid settings file, so the read falls back and tries to save. The failed
    // write must leave "short" in place, while flag 1 is still set in memory.
    Read_PublicSetting();
    EXPECT_EQ(vod(own()), "short");
    EXPECT_EQ(Multi_PublicPlayFlag, 1);
}

// Saving the settings again unchanged writes nothing; a change is saved.
TEST_F(PublicPlay, ASaveOfUnchangedSettingsLeavesTheFileAlone) {
    put("999999.txt", "00012345\r\n");
    Open_99999();
    Read_PublicSetting();  // seeds the file from the list
    const std::string seeded = Setting(1, 100, {Entry("00012345")});
    ASSERT_EQ(vod(own()), seeded);
    // Taken after the seeding, which writes the file itself; from here on a single rename or fsync
    // would mean a needless write.
    const unsigned long renames = Host_SeamCalls(HostCall::Rename), fsyncs = Host_SeamCalls(HostCall::Fsync);
    Save_PublicSetting(0);
    Save_PublicSetting(1);
    Read_PublicSetting();  // its own file: nothing to write either
    EXPECT_EQ(Host_SeamCalls(HostCall::Rename), renames);
    EXPECT_EQ(Host_SeamCalls(HostCall::Fsync), fsyncs);
    EXPECT_EQ(vod(own()), seeded);
    Multi_PublicPlayFlag = 0;
    Save_PublicSetting(0);
    EXPECT_EQ(vod(own()), Setting(0, 100, {Entry("00012345")}));
    // One changed save costs one rename, the step that puts the new file in place of the old.
    EXPECT_EQ(Host_SeamCalls(HostCall::Rename), renames + 1);
}

}  // namespace
