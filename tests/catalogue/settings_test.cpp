// Settings files: basic settings, SetupData and setup.dat, the system volume,
// the factory reset, skins and MP3 backgrounds, and whole-file replacement.
#include <errno.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "host_control.h"
#include "catalogue_test.h"
#include "fixture.h"
#include "player/player.h"
#include "setup/setup.h"

namespace fs = std::filesystem;
using cattest::Bytes;

namespace {

const std::string kBasic = "/mnt/vod_tarn/basicsetting123456789.dat";
const std::string kSetup = "/mnt/vod_tarn/setup123456789.dat";
// Box-wide copy: it is made along with kSetup when both are missing, and read in its place when
// kSetup has the wrong size.
const std::string kCommonSetup = "/mnt/vod_tarn/setup.dat";
const std::string kVolume = "/mnt/vod_tarn/volume123456789.txt";

// Each pair is a byte offset in the stored record and its new value. Offsets are not checked, so
// they must lie inside the string. The argument is a copy, so the caller's record stays as it was.
std::string with(std::string bytes, std::initializer_list<std::pair<int, int>> changes) {
    for (auto [at, v] : changes) bytes[size_t(at)] = char(v);
    return bytes;
}

// A new box's basic settings with bytes 16 and 18 as given.
std::string basic_defaults(int b16, int b18) {
    BasicSetting b = fixture::DefaultBasicSetting();
    b.wifi_password_flag = uint8_t(b16);
    b.classic_main_mode = uint8_t(b18);
    return Bytes(b);
}

class Settings : public cattest::Box {};

TEST_F(Settings, BasicSettingMissingShortBadAndGood) {
    // Byte 16 tells two kinds of new file apart: 0 when there was no file, 1 when a file of the
    // wrong size was replaced.
    const std::string defaults_new = basic_defaults(0, 0);
    const std::string defaults_replaced = basic_defaults(1, 0);
    const std::string good = with(defaults_new, {{8, '2'}, {16, 1}, {22, 5}, {23, 7}});
    // Every checked byte out of range, in the order of the checks.
    const std::string bad = with(defaults_new, {{1, 'x'}, {2, '5'}, {4, '3'}, {9, '7'}, {10, '9'}, {11, 2}, {12, 3},
                                                {17, 2}, {18, 4}, {19, 2}, {20, 2}, {22, 2}, {13, 2}, {14, 2},
                                                {15, 'Z'}});
    // The same positions as in bad, each with the value its check puts in place of the wrong one.
    // A check that gets another fallback needs a change here too.
    const std::string bad_fixed = with(defaults_new, {{1, '1'}, {2, '1'}, {4, '0'}, {9, '1'}, {10, '0'}, {11, 0},
                                                      {12, 1}, {17, 1}, {18, 0}, {19, 0}, {20, 1}, {22, 4}, {13, 0},
                                                      {14, 0}, {15, 'K'}});
    // The record is 25 bytes, so 24 and 26 are both refused and the file is rewritten with
    // defaults. In the cases of the right size the file stays as it is and wrong bytes are
    // corrected in memory only. The volume mode command goes out twice for a missing file, not at
    // all for a replaced one and once otherwise; '2' in byte 8 makes it \x98 instead of \x96.
    struct Case {
        const char* what;
        std::optional<std::string> file;
        std::string file_after, memory, serial;
        bool marker_480i;
    } cases[] = {
        {"missing", std::nullopt, defaults_new, defaults_new, "\x96\x96", false},
        {"24 bytes", defaults_new.substr(0, 24), defaults_replaced, defaults_replaced, "", false},
        {"26 bytes", defaults_new + "x", defaults_replaced, defaults_replaced, "", false},
        {"bad bytes", bad, bad, bad_fixed, "\x96", false},
        {"good, 480i, volume mode 2", good, good, good, "\x98", true},
        {"format 7", with(defaults_new, {{22, 7}}), with(defaults_new, {{22, 7}}), defaults_new, "\x96", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(root.path(kBasic));
        fs::remove(root.path("/tmp/format_480i"));
        clear_serial();
        memset(&g_basic_setting, 0, sizeof g_basic_setting);
        // The reader keeps this byte from memory and does not take it from the file, so after the
        // memset it has to be '0' again, or memory would not match the expected records.
        g_basic_setting.Audio_EffectFlag = '0';
        if (c.file) root.write(kBasic, *c.file);
        Read_BasicSetting();
        EXPECT_EQ(root.read(kBasic), c.file_after);
        EXPECT_EQ(Bytes(g_basic_setting), c.memory);
        EXPECT_EQ(serial(), c.serial);
        EXPECT_EQ(root.exists("/tmp/format_480i"), c.marker_480i);
    }
}

TEST_F(Settings, AudioEffectSwitchLivesInMemoryOnly) {
    root.write(kBasic, with(basic_defaults(1, 0), {{3, '1'}}));
    g_basic_setting.Audio_EffectFlag = '1';
    Read_BasicSetting();
    EXPECT_EQ(g_basic_setting.Audio_EffectFlag, '1');
    g_basic_setting.Audio_EffectFlag = '0';
    Read_BasicSetting();
    EXPECT_EQ(g_basic_setting.Audio_EffectFlag, '0') << "the file's byte is never taken";

    g_basic_setting.Audio_EffectFlag = '1';
    // This second change lands in byte 14 and proves that the file was rewritten, while byte 3 was
    // held at '0'.
    g_basic_setting.score_on = 1;
    ASSERT_EQ(Save_BasicSetting(), 0);
    std::string file = root.read(kBasic);
    EXPECT_EQ(file[3], '0');
    EXPECT_EQ(file[14], 1);
    EXPECT_EQ(g_basic_setting.Audio_EffectFlag, '1');
}

// The record a new box writes, language from BasicSetting byte 0.
std::string new_setup(char language) {
    SetupData s = fixture::DefaultSetup();
    s.Language = language;
    return Bytes(s);
}

TEST_F(Settings, SetupMissingIsCreatedAlongWithTheBoxWideFile) {
    g_basic_setting.system_language = '1';
    // Neither file exists yet, so both get the same new record and memory takes it as well.
    Open_Setup();
    EXPECT_EQ(root.read(kSetup), new_setup('1'));
    EXPECT_EQ(root.read(kCommonSetup), new_setup('1'));
    EXPECT_EQ(Bytes(g_SetupData), new_setup('1'));
}

// The language of a new record comes from byte 0 of the basic settings, which
// their reader leaves unchecked: a language no table has falls back as in a
// read record.
TEST_F(Settings, SetupMadeFromABasicLanguageOutOfRangeTakesTheFallback) {
    // '4' is one above the highest language, '/' is one below '0', and 0xC4 is negative where char
    // is signed, so the range check is tried at both ends.
    for (char language : {'4', '/', char(0), char(0xC4)}) {
        SCOPED_TRACE(int(uint8_t(language)));
        // Both files have to go, or the record made in the round before would be read and the
        // basic setting not consulted.
        unlink(root.path(kSetup).c_str());
        unlink(root.path(kCommonSetup).c_str());
        g_basic_setting.system_language = language;
        Open_Setup();
        EXPECT_EQ(g_SetupData.Language, '0');
        EXPECT_EQ(root.read(kSetup), new_setup('0'));
        EXPECT_EQ(root.read(kCommonSetup), new_setup('0'));
    }
}

// Byte 7 follows the language: '0' gives 2 and the other languages here give 0, so it stands in
// each expected list whatever the case is about. Times of 0 and 2 become 3 and 5, and 120 and 150
// both become 99. The hot song number is stored low byte first: 0x2C + 1 * 256 = 300, which is
// brought to 200.
TEST_F(Settings, SetupChecksCorrectBadValuesInMemory) {
    SetupData s = fixture::DefaultSetup();
    const std::string good = Bytes(s);
    struct Case {
        const char* what;
        std::initializer_list<std::pair<int, int>> file;
        std::initializer_list<std::pair<int, int>> expect;  // against the good record
    } cases[] = {
        {"language 3 is kept, skin byte 0", {{0, '3'}}, {{0, '3'}, {7, 0}}},
        {"language 0 gives the third generation", {{0, '0'}, {7, 0}}, {{0, '0'}, {7, 2}}},
        {"language 4", {{0, '4'}}, {{0, '0'}, {7, 2}}},
        {"flags", {{1, 'x'}, {2, 'x'}, {3, 7}, {4, '2'}, {8, 0}, {9, 'a'}, {10, '9'}},
         {{1, '0'}, {2, '1'}, {3, '0'}, {4, '0'}, {8, '0'}, {9, '0'}, {10, '0'}, {7, 0}}},
        {"times 0 and 2", {{5, 0}, {6, 2}}, {{5, 3}, {6, 5}, {7, 0}}},
        {"times 120 and 150", {{5, 120}, {6, 150}}, {{5, 99}, {6, 99}, {7, 0}}},
        {"choices", {{11, 'A'}, {12, 5}, {13, 0}, {14, 2}}, {{11, 'F'}, {12, 1}, {13, 1}, {14, 0}, {7, 0}}},
        {"hot songs 300", {{16, 0x2C}, {17, 1}}, {{16, 200}, {17, 0}, {7, 0}}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string file = with(good, c.file);
        root.write(kSetup, file);
        Open_Setup();
        EXPECT_EQ(Bytes(g_SetupData), with(good, c.expect));
        EXPECT_EQ(root.read(kSetup), file) << "the checks correct memory, not the file";
        EXPECT_FALSE(root.exists(kCommonSetup)) << "a good file is enough";
    }
    // The companions follow the record.
    root.write(kSetup, with(good, {{5, 7}, {6, 42}, {16, 150}, {11, 'P'}}));
    Open_Setup();
    // The times are kept as text of two digits with a leading zero, so 7 becomes "07".
    EXPECT_STREQ(MP_Start, "07");
    EXPECT_STREQ(MP_Delay, "42");
    EXPECT_STREQ(HS_Num, "150");
    EXPECT_EQ(max_volume, 'P');
}

TEST_F(Settings, SetupOfWrongSizeIsRecreatedAndTheBoxWideFileServes) {
    g_basic_setting.system_language = '0';
    root.write(kSetup, std::string(19, '1'));
    // setup.dat accepts languages up to '2' only, and always means the third generation.
    root.write(kCommonSetup, with(new_setup('3'), {{7, 0}, {5, 9}}));
    Open_Setup();
    EXPECT_EQ(root.read(kSetup), new_setup('0'));
    // Memory and the new file differ here. kSetup gets plain defaults, while memory holds the
    // content of setup.dat, with language '3' turned into '0' and byte 7 set to match. Its 9 in
    // byte 5 comes through, and MP_Start follows it.
    EXPECT_EQ(Bytes(g_SetupData), with(new_setup('0'), {{5, 9}}));
    EXPECT_STREQ(MP_Start, "09");
}

TEST_F(Settings, SaveSetupTurnsTheCompanionsBackIntoBytes) {
    g_SetupData = fixture::DefaultSetup();
    // Set in the struct directly, unlike the values below, which the save collects from separate
    // globals.
    g_SetupData.ChangeIR = '1';
    // Both times are under their lowest values, so the save raises them to 3 and 5, as a read
    // does, and puts the corrected text back into the globals.
    strcpy(MP_Start, "00");
    strcpy(MP_Delay, "02");
    strcpy(HS_Num, "150");
    max_volume = '<';
    ir_type = 2;
    use787 = 1;
    ShowSongcount = 2;
    ASSERT_EQ(Save_Setup(), 0);
    SetupData expect = fixture::DefaultSetup();
    expect.ChangeIR = '1';
    expect.VGA_MP_STime = 3;
    expect.VGA_MP_Delay = 5;
    Hot_Song_Num_Set(expect, 150);
    expect.max_volume = '<';
    expect.ir_type = 2;
    expect.Define_787 = 1;
    expect.ShowSongcount = 1;
    EXPECT_EQ(root.read(kSetup), Bytes(expect));
    EXPECT_STREQ(MP_Start, "03");
    EXPECT_STREQ(MP_Delay, "05");
    EXPECT_EQ(ShowSongcount, 1);
    // Both are in milliseconds and come from the corrected values: 3 * 60000 and 5 * 1000, not
    // from the 0 and 2 set above.
    EXPECT_EQ(VGA_TimeOut, 180000);
    EXPECT_EQ(VGA_MP_Delay, 5000);
}

TEST_F(Settings, SystemVolumeFile) {
    // The text is meant to have three digits: "085" gives 85, but "37" gives 10 and not 37. "105"
    // is held to 100 and "-3" to 0. Only a missing file is written, with "100"; odd or empty text
    // stays on disk as it was.
    struct Case {
        std::optional<std::string> file;
        int volume;
        std::string file_after;
    } cases[] = {
        {std::nullopt, 100, "100"}, {"085", 85, "085"}, {"37", 10, "37"},
        {"105", 100, "105"},        {"-3", 0, "-3"},    {"", 100, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("missing"));
        fs::remove(root.path(kVolume));
        if (c.file) root.write(kVolume, *c.file);
        // These globals outlive a round, so each case starts from the same values.
        g_SystemVolume = 100;
        Multi_PublicPlayFlag = 0;
        g_BBEVolume = 85;
        Read_SystemVolume();
        EXPECT_EQ(g_SystemVolume, c.volume);
        EXPECT_EQ(g_org_volume, c.volume);
        EXPECT_EQ(root.read(kVolume), c.file_after);
        if (c.file) {
            EXPECT_EQ(g_BBEVolume, c.volume);
        }
    }
    // With public play on, its own volume is the one in force.
    root.write(kVolume, "060");
    Multi_PublicPlayFlag = 1;
    Multi_PublicPlayVolume = 30;
    Read_SystemVolume();
    // g_org_volume still takes the 60 from the file; only the volume in force is the public one.
    EXPECT_EQ(g_BBEVolume, 30);
    EXPECT_EQ(g_org_volume, 60);
    Multi_PublicPlayFlag = 0;
}

TEST_F(Settings, FactoryResetRewritesEveryFileAndSendsItsCommands) {
    // A used box: play list of 24, other settings changed, files everywhere.
    root.write(kBasic, with(basic_defaults(1, 2), {{6, '1'}, {0, '0'}, {14, 1}, {22, 4}}));
    root.write(kSetup, with(new_setup('0'), {{5, 20}, {16, 50}}));
    root.write(kCommonSetup, new_setup('0'));
    root.write(kVolume, "050");
    root.write("/mnt/vod_tarn/BBE.dat", std::string(12, 'b'));
    root.write("/mnt/vod_tarn/password123456789.dat", "111111");
    memcpy(Password, "222222", 7);
    // Loads the used settings into memory, among them the play-list size that the reset has to
    // keep. The commands this sends are then cleared, so that serial() holds only those of the
    // reset.
    Read_BasicSetting();
    clear_serial();
    memset(MultiPlayList, 0, sizeof MultiPlayList);
    memset(Multi_PublicPlay_FindSong_Flag, 0, sizeof Multi_PublicPlay_FindSong_Flag);
    // An entry is ten bytes, eight digits and two more. The length is passed because the bytes
    // contain NULs.
    memcpy(MultiPlayList, "00012345\0\1", 10);
    memcpy(MultiPlayList + 10, "00099999\0\0", 10);
    Multi_PublicPlay_FindSong_Flag[0] = 1;  // only the first is in the catalogue
    Multi_PublicPlayFlag = 0;
    Multi_PublicPlayVolume = 20;
    F9_Flag = 0;
    g_cur_point = 3;
    // Entry 3 is the one g_cur_point names. Its 40 is below the system volume of 100 that the
    // reset brings back, so 40 is the volume expected in force.
    g_Play_List[3].private_volume = 40;
    g_BBEVolume = 85;

    QVReset_System_Setting();

    // Defaults everywhere, the play-list size kept.
    std::string basic = with(basic_defaults(0, 0), {{6, '1'}});
    EXPECT_EQ(root.read(kBasic), basic);
    EXPECT_EQ(Bytes(g_basic_setting), basic);
    EXPECT_EQ(int(SONG_LIMIT), 24);
    // Volume mode twice from the read of the new file, then the reset's own bytes.
    EXPECT_EQ(serial(), "\x96\x96\x92\xAA");
    EXPECT_EQ(root.read(kSetup), new_setup('2'));
    // The file is left empty and does not hold "100"; Read_SystemVolume gives 100 for an empty
    // file.
    EXPECT_EQ(root.read(kVolume), "");
    EXPECT_EQ(g_SystemVolume, 100);
    EXPECT_EQ(g_org_volume, 100);
    EXPECT_EQ(g_BBEVolume, 40) << "the playing song's own volume is lower";
    // BBE.dat is made again with the default record: BBE off, factory bass -3 and treble -5.
    EXPECT_EQ(root.read("/mnt/vod_tarn/BBE.dat"), std::string("\0" "0\0\0\xFD\xFF\xFF\xFF\xFB\xFF\xFF\xFF", 12));
    EXPECT_FALSE(root.exists("/mnt/vod_tarn/password123456789.dat"));
    EXPECT_STREQ(Password, "590182");
    // Two leading bytes and 100 places of ten bytes make 1002. Song 00099999 is not flagged as
    // found, so it is left out and its place stays zero.
    std::string expect_public(1002, '\0');
    expect_public[0] = 1;
    expect_public[1] = 100;
    memcpy(&expect_public[2], "00012345\0\1", 10);
    EXPECT_EQ(root.read("/mnt/vod_tarn/public123456789_8.dat"), expect_public);

    // With byte 6 '0' the list is 200 long and the last command differs.
    root.write(kBasic, basic_defaults(0, 0));
    Read_BasicSetting();
    clear_serial();
    // Makes the current song count as a filler, so its private volume of 40 is passed over and the
    // system volume of 100 applies.
    F9_Flag = 1;
    QVReset_System_Setting();
    EXPECT_EQ(int(SONG_LIMIT), 200);
    EXPECT_EQ(serial(), "\x96\x96\x92\xBB");
    EXPECT_EQ(g_BBEVolume, 100) << "a filler's volume does not count";
    // These globals are shared with the tests that run later, so they are put back by hand.
    Multi_PublicPlayFlag = 0;
    F9_Flag = 0;
    SONG_LIMIT = 200;
}

TEST_F(Settings, SkinDirectoriesAreCountedAndTheSkinByteFollows) {
    for (const char* d : {"img1", "img2", "img3", "img", "imgx", "img2a", "other"})
        fs::create_directories(root.path(std::string("/mnt/vod_tarn/kx20/") + d));
    // Only a directory named img and a number counts. Of the others, img has no number, imgx and
    // img2a contain a further letter, and this img4 is a plain file, which leaves three.
    root.write("/mnt/vod_tarn/kx20/img4", "a file");
    struct Case {
        uint8_t before, after;
    } cases[] = {{2, 2}, {3, 0}, {0, 0}, {200, 0}};
    for (auto& c : cases) {
        // The skin byte has to stay below the count: with three skins 2 is kept, while 3 and 200
        // go back to 0.
        g_SetupData.VGA_BG = c.before;
        EXPECT_EQ(Read_DIR("/mnt/vod_tarn/kx20"), 0);
        EXPECT_EQ(g_VGA_BG_Count, 3);
        EXPECT_EQ(g_SetupData.VGA_BG, c.after) << int(c.before);
    }
    // The numbers of the directories are in rising order, although a directory listing itself
    // comes in no fixed order.
    EXPECT_EQ(VGA_BG[0], 1);
    EXPECT_EQ(VGA_BG[2], 3);

    fs::remove_all(root.path("/mnt/vod_tarn/kx20"));
    fs::create_directories(root.path("/mnt/vod_tarn/kx20"));
    g_SetupData.VGA_BG = 2;
    Read_DIR("/mnt/vod_tarn/kx20");
    EXPECT_EQ(g_VGA_BG_Count, 0);
    EXPECT_EQ(g_SetupData.VGA_BG, 0) << "no skin: the classic interface";
    EXPECT_EQ(Read_DIR("/mnt/vod_tarn/none"), -1);
}

TEST_F(Settings, Mp3BackgroundListKeepsTheClipsThatExist) {
    root.write("/mnt/vod_tarn/kx20/data/mp3bgdir.txt", "/mnt/vod_tarn/bg");
    // A line is seven characters and CR LF, nine bytes, with the name of the clip in the first
    // three. D04 has a clip on disk but not a full line, so it is dropped for its length alone.
    root.write("/mnt/vod_tarn/kx20/data/mp3bgfile.txt", "A01xxxx\r\nB02xxxx\r\nC03xxxx\r\nD04");
    for (const char* clip : {"A01.m2v", "C03.m2v", "D04.m2v"}) root.write(std::string("/mnt/vod_tarn/bg/") + clip, "");
    Read_MP3Background();
    EXPECT_STREQ(g_mp3bg_path, "/mnt/vod_tarn/bg");
    ASSERT_EQ(g_mp3bg_count, 2) << "B02 has no clip, D04 is a short line";
    // Kept names are packed three characters each without a separator, so two clips fill six.
    EXPECT_EQ(std::string(g_mp3_save_name, 6), "A01C03");

    // mp3bgdir.txt is still there, yet without the list the path goes back to the default folder
    // and the count to 0.
    fs::remove(root.path("/mnt/vod_tarn/kx20/data/mp3bgfile.txt"));
    Read_MP3Background();
    EXPECT_STREQ(g_mp3bg_path, "/mnt/vod_tarn/mp3bg");
    EXPECT_EQ(g_mp3bg_count, 0);
}

// A write that fails after the temporary file was begun leaves the old file.
TEST_F(Settings, FailedWritesLeaveTheOldFileAndReportTheFailure) {
    const std::string old_basic = basic_defaults(1, 0);
    const std::string old_setup = new_setup('0');
    struct Case {
        const char* what;
        std::function<void()> fault;
    } cases[] = {
        {"write error", [] { Host_SetWriteError("/mnt/vod_tarn", EIO); }},
        {"disk full", [] { Host_SetFreeSpace("/mnt/vod_tarn", 10, 1 << 20); }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        root.write(kBasic, old_basic);
        root.write(kSetup, old_setup);
        g_basic_setting = fixture::DefaultBasicSetting();
        // Memory is made to differ from the old files, so a write that got through would show in
        // the comparisons below.
        g_basic_setting.score_on = 1;
        g_SetupData = fixture::DefaultSetup();
        g_SetupData.Bill_Flag = '1';
        c.fault();
        EXPECT_EQ(Save_BasicSetting(), -1);
        EXPECT_EQ(Save_Setup(), -1);
        // The direct call reports -2 where the two savers report -1. There was no volume file
        // before, so none may appear.
        EXPECT_EQ(Write_File_Atomic(kVolume.c_str(), "100", 3), -2);
        // Both faults are lifted, whichever was set. Otherwise the disk-full round would run with
        // the write error too, and the save after the loop could not succeed.
        Host_SetWriteError("/mnt/vod_tarn", 0);
        Host_SetFreeSpace("/mnt/vod_tarn", -1, 0);
        EXPECT_EQ(root.read(kBasic), old_basic);
        EXPECT_EQ(root.read(kSetup), old_setup);
        EXPECT_FALSE(root.exists(kVolume));
        for (auto& e : fs::directory_iterator(root.path("/mnt/vod_tarn/")))
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
    }
    // Without the fault the same writes go through.
    EXPECT_EQ(Save_Setup(), 0);
    // Byte 10 is Bill_Flag, still '1' in memory from the last round.
    EXPECT_EQ(root.read(kSetup)[10], '1');
}

// Every call of a settings save through the OS seam, failed in turn: the save
// reports the failure and the old file stays as it was, with nothing left over.
TEST_F(Settings, EachCallOfASaveFailingInTurnLeavesTheOldFile) {
    const std::string old_basic = basic_defaults(1, 0);
    // The calls follow the course of a save. Up to the close only the temporary file has to be
    // removed. The directory flush comes after the rename, when the new content already has the
    // file's name, so there the old file must come back from the link kept aside.
    const struct {
        HostCall call;
        const char* what;
    } calls[] = {
        {HostCall::Open, "open of the temporary file"}, {HostCall::Fchmod, "its mode"},
        {HostCall::Write, "its write"},                 {HostCall::Fsync, "fsync of the file"},
        {HostCall::Close, "its close"},                 {HostCall::Link, "the old file kept aside"},
        {HostCall::Rename, "the rename over the old"},  {HostCall::FsyncDir, "fsync of the directory"},
    };
    for (auto& c : calls) {
        SCOPED_TRACE(c.what);
        root.write(kBasic, old_basic);
        g_basic_setting = fixture::DefaultBasicSetting();
        g_basic_setting.score_on = 1;
        // The count has to rise during the save, which shows that the named call was reached and
        // that the -1 did not come from an earlier step.
        unsigned long before = Host_SeamCalls(c.call);
        Host_SetFault(c.call, "/mnt/vod_tarn", EIO);
        EXPECT_EQ(Save_BasicSetting(), -1);
        Host_ClearFaults();
        EXPECT_GT(Host_SeamCalls(c.call), before) << "the save does not make this call through the seam";
        EXPECT_EQ(root.read(kBasic), old_basic);
        for (auto& e : fs::directory_iterator(root.path("/mnt/vod_tarn/"))) {
            EXPECT_EQ(e.path().string().find(".tmp"), std::string::npos) << e.path();
            EXPECT_EQ(e.path().string().find(".old"), std::string::npos) << e.path();
        }
    }
    // Without a fault the same save goes through, and a first save of a file
    // that did not exist leaves no file behind when the directory cannot be flushed.
    EXPECT_EQ(Save_BasicSetting(), 0);
    BasicSetting saved = g_basic_setting;
    // The save writes '0' for this switch whatever memory holds, so the expected copy is changed
    // the same way.
    saved.Audio_EffectFlag = '0';
    EXPECT_EQ(root.read(kBasic), std::string(reinterpret_cast<const char*>(&saved), sizeof saved));
    Host_SetFault(HostCall::FsyncDir, "/mnt/vod_tarn", EIO);
    // With no earlier file there is nothing to bring back, so undoing the rename means removing
    // the new file.
    EXPECT_EQ(Write_File_Atomic(kVolume.c_str(), "100", 3), -2);
    Host_ClearFaults();
    EXPECT_FALSE(root.exists(kVolume));
}

TEST_F(Settings, ReplacedFileTakesTheModeAsked) {
    const std::string path = "/mnt/vod_tarn/password123456789.dat";
    root.write(path, "123456");
    fs::permissions(root.path(path), fs::perms(0644));
    // The mode is the last argument: the new file gets 0600 and does not take over the 0644 of the
    // file it replaces.
    ASSERT_EQ(Write_File_Atomic(path.c_str(), "654321", 6, 0600), 0);
    struct stat st;
    ASSERT_EQ(stat(root.path(path).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(root.read(path), "654321");
}

}  // namespace

namespace {

// The factory-default password comes from the box setting; a missing or
// malformed one gives 590182, and the value is never printed.
TEST_F(Settings, FactoryPasswordIsABoxSettingNeverPrinted) {
    // A result of 0 means the setting was used, 1 that the factory default applies. Exactly six
    // digits are accepted, and one LF or CR LF may follow them.
    struct Case {
        const char* what;
        std::string content;  // empty: no file
        bool fifo;
        const char* want;
        int result;
    } cases[] = {
        {"absent", "", false, "590182", 1},
        {"six digits", "735184", false, "735184", 0},
        {"with LF", "735185\n", false, "735185", 0},
        {"with CR LF", "735186\r\n", false, "735186", 0},
        {"five digits", "73518", false, "590182", 1},
        {"seven digits", "7351867", false, "590182", 1},
        {"letters", "73518a", false, "590182", 1},
        {"a FIFO", "", true, "590182", 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string host = root.path(kFactoryPasswordFile);
        std::filesystem::create_directories(root.path("/etc/kx20"));
        // Clears what the round before left, be it a file or nothing; mkfifo would fail on a name
        // that exists.
        unlink(host.c_str());
        // Opening a FIFO for reading normally waits for a writer, and there is none here. The
        // reader has to turn it down without waiting, or this test would hang.
        if (c.fifo) ASSERT_EQ(mkfifo(host.c_str(), 0600), 0);
        else if (!c.content.empty()) {
            root.write(kFactoryPasswordFile, c.content);
            // Owner-only, so that these cases do not run into the mode repair, which the next test
            // covers.
            chmod(host.c_str(), 0600);
        }
        // Differs from each expected value, so both outcomes show that Password was really set.
        // Seven bytes include the closing NUL.
        memcpy(Password, "000000", 7);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        int r = Read_Factory_Password();
        // Both captures end before the first check, since a failure message printed during a
        // capture would be swallowed.
        std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        EXPECT_EQ(r, c.result);
        EXPECT_STREQ(Password, c.want);
        // Five characters also catch a value printed in part, and they cover the malformed
        // contents. Empty content is left out because a search for an empty string matches at
        // position 0.
        if (c.content.size() >= 5) {
            EXPECT_EQ(printed.find(c.content.substr(0, 5)), std::string::npos);
        }
    }
    // The factory reset takes the setting too.
    unlink(root.path(kFactoryPasswordFile).c_str());
    root.write(kFactoryPasswordFile, "246810");
    chmod(root.path(kFactoryPasswordFile).c_str(), 0600);
    memcpy(Password, "111111", 7);
    testing::internal::CaptureStdout();
    QVReset_System_Setting();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_STREQ(Password, "246810");
    EXPECT_EQ(printed.find("246810"), std::string::npos);
}

// A password file other users may read is made owner-only and used, with a
// console line; one that cannot be made so is not used. Neither line holds it.
TEST_F(Settings, FactoryPasswordOpenToOthersIsRepairedOrRefused) {
    // A file counts as open when group or others have a permission bit: 0644 and 0606 become 0600,
    // while 0400 is stricter still and stays. If the change fails, the mode remains 0640 and the
    // setting is not used.
    struct Case {
        mode_t mode;
        bool chmod_fails;
        const char* want;
        const char* line;  // part of the console line, or "" for none
        mode_t mode_after;
    } cases[] = {
        {0600, false, "735184", "", 0600},
        {0400, false, "735184", "", 0400},
        {0644, false, "735184", "now owner-only (0600)", 0600},
        {0606, false, "735184", "now owner-only (0600)", 0600},
        {0640, true, "590182", "cannot be made owner-only, the factory default applies", 0640},
    };
    std::filesystem::create_directories(root.path("/etc/kx20"));
    const std::string host = root.path(kFactoryPasswordFile);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        unlink(host.c_str());
        root.write(kFactoryPasswordFile, "735184\n");
        // Set explicitly, because the mode of a newly written file depends on the umask.
        ASSERT_EQ(chmod(host.c_str(), c.mode), 0);
        // The test's own chmod is already done, so the fault meets only the repair made by the
        // reader.
        if (c.chmod_fails) Host_SetFault(HostCall::Fchmod, kFactoryPasswordFile, EPERM);
        memcpy(Password, "000000", 7);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        Read_Factory_Password();
        std::string printed = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
        Host_ClearFaults();
        EXPECT_STREQ(Password, c.want);
        if (*c.line) {
            // The line must give the path as the box knows it, not the host path under the test
            // root.
            EXPECT_NE(printed.find(std::string(kFactoryPasswordFile) + " "), std::string::npos) << printed;
            EXPECT_NE(printed.find(c.line), std::string::npos) << printed;
        } else {
            // With a mode that needs no repair, nothing at all may be printed on either stream.
            EXPECT_EQ(printed, "");
        }
        EXPECT_EQ(printed.find("73518"), std::string::npos) << printed;
        struct stat st;
        // The mode is read back from disk, so a console line that claims a repair is checked
        // against the file itself.
        ASSERT_EQ(stat(host.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, c.mode_after);
    }
}

}  // namespace
