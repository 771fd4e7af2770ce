// The BBE and karaoke-effect settings files and the BBE page on the TV.
#include <string.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/bbe.h"
#include "tv_rig.h"

namespace {

const char kBBE[] = "/mnt/vod_tarn/BBE.dat";
const char kEffect[] = "/mnt/vod_tarn/audio_effect.dat";

std::string record(uint8_t sw, char def, uint8_t surround, int32_t bass, int32_t treble) {
    BBE_Information r{};
    r.switch_flag = sw;
    r.default_flag = def;
    r.surround = surround;
    r.bass = bass;
    r.treble = treble;
    return std::string(reinterpret_cast<const char*>(&r), sizeof r);
}

const std::string kDefaultRecord = record(0, '0', 0, -3, -5);

class Bbe : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        g_basic_setting.Audio_EffectRecordFlag = '1';
        g_basic_setting.Audio_EffectFlag = '1';
        live(1, '0', 0, 6, -6);
        Show_BBE_SetupMenu_Flag = 0;
    }
    static void live(uint8_t sw, char def, uint8_t surround, int bass, int treble) {
        BBE_Switch_Flag = sw;
        BBE_Default_Value = def;
        Surround_Sound = surround;
        Bass_Value = bass;
        Treble_Value = treble;
    }
};

constexpr uint32_t kBlue = 0xff0000ff, kGrey = 0xff7f7f7f, kRed = 0xffff0000, kWhite = 0xffffffff;

TEST_F(Bbe, LoadRulesOfTheSettingsFile) {
    struct Case {
        const char* what;
        bool present;
        std::string file;
        char mode;  // byte 4 of BasicSetting
        uint8_t sw;
        char def;
        uint8_t surround;
        int bass, treble;
        std::string file_after;  // "" : unchanged
    } const cases[] = {
        {"missing: the default record", false, "", '1', 0, '0', 0, -3, -5, kDefaultRecord},
        {"11 bytes: damaged", true, record(1, '1', 1, 2, 3).substr(0, 11), '1', 0, '0', 0, -3, -5, kDefaultRecord},
        {"operator values, BBE on", true, record(0, '1', 1, 2, -3), '1', 1, '1', 1, 2, -3, ""},
        {"factory values, BBE on", true, record(0, '1', 1, 2, -3), '0', 1, '0', 0, -3, -5, ""},
        {"operator values, BBE off", true, record(1, '0', 2, 4, 5), '2', 0, '1', 2, 4, 5, ""},
        {"bass 9 and treble -8 fall back", true, record(1, '1', 0, 9, -8), '1', 1, '1', 0, -3, -5, ""},
        {"a bad default flag means factory", true, record(1, 'x', 0, 1, 1), '1', 1, '0', 0, 1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box_unlink(kBBE);
        if (c.present) root_.write(kBBE, c.file);
        live(7, '7', 7, 77, 77);
        g_basic_setting.Audio_EffectRecordFlag = c.mode;
        EXPECT_EQ(0, Read_BBESetting());
        EXPECT_EQ(BBE_Switch_Flag, c.sw);
        EXPECT_EQ(BBE_Default_Value, c.def);
        EXPECT_EQ(Surround_Sound, c.surround);
        EXPECT_EQ(Bass_Value, c.bass);
        EXPECT_EQ(Treble_Value, c.treble);
        EXPECT_EQ(root_.read(kBBE), c.file_after.empty() ? c.file : c.file_after);
    }
    // The corrected levels stay in the loaded record for the next save.
    root_.write(kBBE, record(1, '1', 0, 9, 2));
    g_basic_setting.Audio_EffectRecordFlag = '1';
    Read_BBESetting();
    EXPECT_EQ(g_BBE_Infomation.bass, -3);
    EXPECT_EQ(g_BBE_Infomation.treble, 2);
}

TEST_F(Bbe, SavingKeepsFactoryValuesOutAndWritesTheSwitchOrAll) {
    root_.write(kBBE, record(1, '1', 1, 2, -3));
    Read_BBESetting();

    // Factory values are never stored.
    live(0, '0', 0, -3, -5);
    EXPECT_EQ(0, Save_BBESetting(1));
    EXPECT_EQ(root_.read(kBBE), record(1, '1', 1, 2, -3));

    // Only the switch: the other fields keep what was loaded.
    live(0, '1', 0, 5, 5);
    Save_BBESetting(0);
    EXPECT_EQ(root_.read(kBBE), record(0, '1', 1, 2, -3));

    // Everything, a level out of range corrected first; it comes back after a restart.
    live(1, '1', 2, 12, -3);
    Save_BBESetting(1);
    EXPECT_EQ(root_.read(kBBE), record(1, '1', 2, -3, -3));
    live(0, '0', 0, 0, 0);
    Read_BBESetting();
    EXPECT_EQ(Treble_Value, -3);
    EXPECT_EQ(Surround_Sound, 2);
}

TEST_F(Bbe, EffectLevelsFileAndTheKaraokeSoundFile) {
    struct Case {
        const char* what;
        bool present;
        std::string file;
        std::string after;
        int mic2, delay;
    } const cases[] = {
        {"missing", false, "", std::string(6, '\1'), 1, 1},
        {"5 bytes", true, std::string(5, '\3'), std::string(6, '\1'), 1, 1},
        {"good", true, std::string("\2\3\4\5\6\7", 6), std::string("\2\3\4\5\6\7", 6), 3, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Box_unlink(kEffect);
        if (c.present) root_.write(kEffect, c.file);
        Mic2_Value = Delay_Effect_Value = 99;
        Box_IR = 0;
        EXPECT_EQ(0, Read_AudioEffect_Setting());
        EXPECT_EQ(root_.read(kEffect), c.after);
        EXPECT_EQ(Mic2_Value, c.mic2);
        EXPECT_EQ(Delay_Effect_Value, c.delay);
        EXPECT_EQ(int(Box_IR), 112) << "no karaoke sound file";
    }
    // The operator's karaoke sound file wins over both files; a value outside its
    // range (-7..7 treble and bass, 0..8 the others) takes its fallback.
    root_.write(std::string("/mnt/vod_tarn/audio") + SN + ".dat", "3,-2,6,9,10,11,12\n");
    Box_IR = 0;
    Bass_Value = 5;
    Read_AudioEffect_Setting();
    EXPECT_EQ(Treble_Value, 3);
    EXPECT_EQ(Bass_Value, -2);
    EXPECT_EQ(Mic1_Value, 6);
    EXPECT_EQ(Treble_Effect_Value, 4);
    EXPECT_EQ(Bass_Effect_Value, 4);
    EXPECT_EQ(Surroud_Effect_Value, 3);
    EXPECT_EQ(Delay_Effect_Value, 6);
    EXPECT_EQ(Mic2_Value, 3) << "not in the karaoke file";
    EXPECT_EQ(int(Box_IR), 0);
    // The ends of the ranges stay; one past them falls back.
    root_.write(std::string("/mnt/vod_tarn/audio") + SN + ".dat", "-7,7,0,8,0,8,0\n");
    Read_AudioEffect_Setting();
    EXPECT_EQ(std::vector<int>({Treble_Value, Bass_Value, int(Mic1_Value), Treble_Effect_Value, Bass_Effect_Value,
                                Surroud_Effect_Value, Delay_Effect_Value}),
              std::vector<int>({-7, 7, 0, 8, 0, 8, 0}));
    root_.write(std::string("/mnt/vod_tarn/audio") + SN + ".dat", "8,-8,-1,9,-1,9,-1\n");
    Read_AudioEffect_Setting();
    EXPECT_EQ(std::vector<int>({Treble_Value, Bass_Value, int(Mic1_Value), Treble_Effect_Value, Bass_Effect_Value,
                                Surroud_Effect_Value, Delay_Effect_Value}),
              std::vector<int>({0, 0, 4, 4, 4, 3, 6}));

    // Saving puts out-of-range levels back to 1.
    Mic1_Value = 4;
    Mic2_Value = 16;
    Surroud_Effect_Value = -1;
    Bass_Effect_Value = 15;
    Treble_Effect_Value = 0;
    Delay_Effect_Value = 2;
    EXPECT_EQ(0, Save_AudioEffect_Setting());
    EXPECT_EQ(root_.read(kEffect), std::string("\4\1\1\17\0\2", 6));
    EXPECT_EQ(Mic2_Value, 1);
}

TEST_F(Bbe, PageRowsBarsAndTheSwitch) {
    Language('2');
    live(1, '1', 1, 3, -2);
    MainMenu_Flag = 1;
    TVMenu = 4;
    EXPECT_EQ(1, Show_BBE_SetupMenu());
    EXPECT_EQ(MainMenu_Flag, 0);
    EXPECT_EQ(TVMenu, 0);
    EXPECT_EQ(SetupCount, 1);
    EXPECT_EQ(Show_BBE_SetupMenu_Flag, 1);
    // Row 1 blue, the others in the normal (panel) colour; no grey while BBE is on.
    EXPECT_GT(Near(140, 85, 64, 32, kBlue), 20) << "BBE: selected";
    EXPECT_EQ(Near(140, 145, 480, 32, kBlue), 0);
    const int grey_on = Count(140, 145, 480, 240, kGrey);  // only where edges blend
    // Bass 3: the zero cell and three cells right of it; treble -2: two cells left and the zero cell red.
    EXPECT_EQ(Count(370, 281, 40, 8, kBlue), 40 * 8);
    EXPECT_EQ(Count(410, 281, 10, 8, kBlue), 0);
    EXPECT_EQ(Count(350, 341, 30, 8, kRed), 30 * 8);
    EXPECT_EQ(Count(340, 341, 10, 8, kWhite), 10 * 8);
    EXPECT_EQ(Count(300, 280, 150, 1, kWhite), 150) << "the strip's top line";

    // Down twice, then right on the surround row: surround off, drawn blue on row 3.
    Proc_BBE_Setup(69);
    Proc_BBE_Setup(69);
    EXPECT_EQ(SetupCount, 3);
    EXPECT_GT(Near(140, 205, 100, 32, kBlue), 20);
    EXPECT_EQ(Near(140, 145, 100, 32, kBlue), 0) << "row 2 left";
    Proc_BBE_Setup(7);
    EXPECT_EQ(Surround_Sound, 0);
    Proc_BBE_Setup(7);
    EXPECT_EQ(Surround_Sound, 1);
    // Up from row 1 wraps to row 5.
    Proc_BBE_Setup(72);
    Proc_BBE_Setup(72);
    Proc_BBE_Setup(72);
    EXPECT_EQ(SetupCount, 5);
    Proc_BBE_Setup(68);
    EXPECT_EQ(Treble_Value, -3);
    EXPECT_EQ(Count(340, 341, 40, 8, kRed), 40 * 8);

    // Back to row 1 and BBE off: the other rows grey, and up/down and the other rows do nothing.
    Proc_BBE_Setup(69);
    EXPECT_EQ(SetupCount, 1);
    Proc_BBE_Setup(68);
    EXPECT_EQ(BBE_Switch_Flag, 0);
    EXPECT_GT(Count(140, 145, 480, 240, kGrey), 2 * grey_on + 10) << "grey rows";
    Proc_BBE_Setup(69);
    EXPECT_EQ(SetupCount, 1);
    EXPECT_GT(Near(140, 85, 64, 32, kBlue), 20) << "row 1 stays selected";
    // On again.
    Proc_BBE_Setup(7);
    EXPECT_EQ(BBE_Switch_Flag, 1);
    EXPECT_LE(Count(140, 145, 480, 240, kGrey), grey_on + 5);
}

TEST_F(Bbe, FactoryOrOperatorValuesAndReturn) {
    root_.write(kBBE, record(1, '1', 2, 4, -4));
    Read_BBESetting();
    EXPECT_EQ(BBE_Default_Value, '1');
    Show_BBE_SetupMenu();
    Proc_BBE_Setup(69);
    Proc_BBE_Setup(7);  // to the factory values
    EXPECT_EQ(BBE_Default_Value, '0');
    EXPECT_EQ(Bass_Value, -3);
    EXPECT_EQ(Treble_Value, -5);
    EXPECT_EQ(Surround_Sound, 0);
    // Return with factory values writes nothing and closes the page.
    Enter_Count = 2;
    Proc_BBE_Setup(12);
    EXPECT_EQ(root_.read(kBBE), record(1, '1', 2, 4, -4));
    EXPECT_EQ(Show_BBE_SetupMenu_Flag, 0);
    EXPECT_EQ(Enter_Count, 0);
    EXPECT_EQ(Drawn(0, 0, 720, 480), 0) << "the OSD cleared";
    // The operator values come back from the record, and Return stores them.
    Show_BBE_SetupMenu();
    Proc_BBE_Setup(69);
    Proc_BBE_Setup(68);
    EXPECT_EQ(BBE_Default_Value, '1');
    EXPECT_EQ(Bass_Value, 4);
    EXPECT_EQ(Surround_Sound, 2);
    Proc_BBE_Setup(69);
    Proc_BBE_Setup(69);
    Proc_BBE_Setup(7);  // bass 5
    Proc_BBE_Setup(12);
    EXPECT_EQ(root_.read(kBBE), record(1, '1', 2, 5, -4));
    // Keys while the page is closed do nothing.
    Proc_BBE_Setup(7);
    EXPECT_EQ(Bass_Value, 5);
}

}  // namespace
