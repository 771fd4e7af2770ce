// The message tables: sizes, empty entries, the language switch and the GBK
// texts of both twins.
#include <gtest/gtest.h>
#include <string.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "messages_test.h"

namespace {

using msgtest::Gbk;
using msgtest::IsGbk;

// What one table must look like. The two counts differ only for SceneMsg, with 6 current entries
// and 7 in each twin; the empty indexes hold for the Chinese and the English twin alike.
struct Expected {
    int entries;       // of the current table
    int twin_entries;  // of each twin
    std::set<int> empty;
};

// Both ends are included: range(7, 9) gives 7, 8 and 9. When from is above to, the set is empty.
std::set<int> range(int from, int to) {
    std::set<int> s;
    for (int i = from; i <= to; ++i) s.insert(i);
    return s;
}

// Every table the box has, with the entries that hold no text in either
// language: those marked empty, and those no page shows (setup_umsg 3 and 4,
// RTC_MSG 8 and 10-19, Add_Song 6).
const std::map<std::string, Expected>& expected_tables() {
    // Built on the first call and kept for the rest of the run, so callers may hold the reference
    // and its iterators.
    static const std::map<std::string, Expected> t = [] {
        std::map<std::string, Expected> m = {
            {"msg", {50, 50, range(40, 49)}}, {"MainMenu1", {19, 19, {}}}, {"SingerMenu", {10, 10, {}}},
            {"LangMenu", {12, 12, {}}}, {"ChineseMenu", {9, 9, {}}}, {"SpareMenu", {3, 3, {}}},
            {"SongTypeMenu", {9, 9, {}}}, {"DanceMenu", {8, 8, {}}}, {"TypeMessage", {38, 38, {}}},
            {"Tvset_effect", {2, 2, {}}}, {"Tvset_film", {6, 6, {}}}, {"MyLoveMenu", {3, 3, {}}},
            {"CollectMenu", {2, 2, {}}}, {"SceneMsg", {6, 7, {}}}, {"DVDMode_Msg", {10, 10, {}}},
            {"BBE_Msg", {6, 6, {}}}, {"Surround_SoundEffect", {2, 2, {}}}, {"BBE_DefaultMsg", {2, 2, {}}},
            {"INPUT", {5, 5, {}}}, {"RECORD_INPUT", {5, 5, {}}}, {"Record_TONE", {4, 4, {}}},
            {"USBMODE_MSG", {10, 10, range(7, 9)}}, {"Add_Song_Viedo_Message", {3, 3, {}}},
            {"TOP_3th", {12, 12, {11}}},
            {"OutputModeMsg", {1, 1, {}}}, {"SetupValue3", {2, 2, {}}}, {"call_msg", {5, 5, {}}},
            {"Main_Setup_Menu", {4, 4, {}}}, {"Singer_ListHelpList", {2, 2, {}}},
            {"PassWord_Setup_Menu", {7, 7, {}}}, {"Add_Del_SongMenu", {5, 5, {}}},
            {"SongInformationMenu", {5, 5, {}}}, {"System_BasicSetingMenu", {21, 21, {}}},
            {"DELSONGString", {3, 3, {}}}, {"SongVolumeControlItem", {4, 4, {}}},
            {"SetupSingerMenuItem", {7, 7, {}}}, {"Coin_InputerString", {2, 2, {}}},
            {"Song_AllInformation", {14, 14, {}}}, {"ON_OFF_MSG", {2, 2, {}}},
            {"TVSetup_PublicPlayMenu", {6, 6, {}}}, {"TV_video_format", {6, 6, {}}}, {"WifiMsg", {19, 19, {}}},
            {"RTC_MSG", {20, 20, {}}}, {"TouchScreen_Adjust", {1, 1, {}}}, {"setup_umsg", {50, 50, {}}},
            {"set_manvoice", {4, 4, {}}}, {"DelSongSureMsg", {6, 6, {}}}, {"Audio_Effect", {3, 3, {}}},
            {"PS2_INPUT_Txt", {2, 2, {}}}, {"SysPeripheral_Device", {4, 4, {}}}, {"VGA_SkinMode", {3, 3, {}}},
            {"SaveSingerTxt", {2, 2, {}}}, {"Program_update", {30, 30, range(22, 29)}},
            {"BoxK5RLearn", {16, 16, {}}}, {"BoxK5RLearnMsg", {4, 4, {}}},
            {"ADDSONG_MSG", {24, 24, {}}}, {"DELSONG_MSG", {2, 2, {}}}, {"Process_Msg", {5, 5, {}}},
            {"DelAllSongMsg", {2, 2, {}}}, {"Add_Song", {80, 80, {6}}},
            {"SMARTDELETESONG_MSG", {70, 70, range(68, 69)}},
        };
        // The rows above leave these two tables with no empty entries, and the gaps are filled in
        // here. The assignment replaces the whole set, so single indexes must be inserted after
        // it. RTC_MSG ends with 11 empty entries of 20.
        m["RTC_MSG"].empty = range(10, 19);
        m["RTC_MSG"].empty.insert(8);
        // Ten empty entries of 50: 42 to 49, then 3 and 4. A misspelt name in the brackets would
        // add a new table of zero entries instead of changing this one, and the count of tables
        // seen would no longer match.
        m["setup_umsg"].empty = range(42, 49);
        m["setup_umsg"].empty.insert({3, 4});
        // Tables of a single text, which must be present in both languages.
        for (const char* single : {"G_Stings_Booting", "Tvset_service", "LoadAllSingerMsg", "Track_Msg", "MyLove_Msg",
                                   "MyLove_Log", "preview_str", "Lack_Disk", "SINGER_INPUT_MSG", "No_SongFindMsg",
                                   "PROCESSING", "Input_SongNOMsg", "ErrorPwd", "InputNewPassWordMsg", "save_failmsg",
                                   "save_sucessmsg", "SaveAllSettingInfoMsg", "BackUpOkMsg", "ResumeOk"})
            m[single] = {1, 1, {}};
        return m;
    }();
    return t;
}

// Compares the names by content and returns a pointer into g_MessageTables itself, or null when no
// table has the name.
const MessageTable* find_table(const std::string& name) {
    for (int i = 0; i < g_MessageTableCount; ++i)
        if (name == g_MessageTables[i].name) return &g_MessageTables[i];
    return nullptr;
}

// Sets the language and then has the current tables pointed at its twin; both steps are needed, in
// this order. The language stays set after a test ends, so a test that reads current tables must
// call this first.
void switch_to(char language) {
    g_SetupData.Language = language;
    Change_Message();
}

// Checks the list in both directions: a table that is not expected stops the test inside the loop,
// one listed twice fails on insertion, and one that is absent shows in the final count.
TEST(MessageTables, EveryTableHasItsEntriesAndOnlyTheEmptyOnesAreNullInBothTwins) {
    const auto& want = expected_tables();
    std::set<std::string> seen;
    for (int i = 0; i < g_MessageTableCount; ++i) {
        const MessageTable& t = g_MessageTables[i];
        SCOPED_TRACE(t.name);
        auto it = want.find(t.name);
        // Has to be an assertion that stops the test, because the iterator is dereferenced just
        // below.
        ASSERT_NE(it, want.end()) << "table not expected";
        EXPECT_TRUE(seen.insert(t.name).second) << "listed twice";
        EXPECT_EQ(t.entries, it->second.entries);
        EXPECT_EQ(t.twin_entries, it->second.twin_entries);
        for (int k = 0; k < t.twin_entries; ++k) {
            bool empty = it->second.empty.count(k) > 0;
            // Comparing two booleans catches both mistakes: a null where a text belongs, and a
            // text in an entry that should be empty.
            EXPECT_EQ(t.chinese[k] == nullptr, empty) << "Chinese entry " << k;
            EXPECT_EQ(t.english[k] == nullptr, empty) << "English entry " << k;
        }
    }
    // With duplicates already reported, equal sizes mean that no expected table was left out.
    EXPECT_EQ(seen.size(), want.size());
}

// Walks through the languages in one run, so each step starts from what the step before left in
// the tables. Going from '2' to '3' or '1' shows that the English pointers are replaced, and the
// empty entries must come across as null as well.
TEST(MessageTables, ChangeMessagePointsEveryEntryAtTheTwinOfTheLanguage) {
    // '2' English; '0', '1', '3' and anything else Chinese; and back again.
    const std::vector<std::pair<char, bool>> steps = {{'0', false}, {'2', true}, {'3', false}, {'2', true},
                                                       {'1', false}, {'9', false}, {'0', false}};
    for (auto [language, english] : steps) {
        SCOPED_TRACE(std::string("language ") + language);
        switch_to(language);
        // The index follows the character itself, not the twin that was chosen: '9' gives 9 though
        // the texts are Chinese.
        EXPECT_EQ(g_Language_Index, language - '0');
        for (int i = 0; i < g_MessageTableCount; ++i) {
            const MessageTable& t = g_MessageTables[i];
            // Only '2' picks the English twin, as the flag in the steps says.
            const char* const* twin = english ? t.english : t.chinese;
            // Runs to entries, not twin_entries, because the twins of SceneMsg are one entry
            // longer than the current table. The comparison is of addresses: texts such as "MP3"
            // read the same in both twins, so comparing contents could not tell which twin is in
            // use.
            for (int k = 0; k < t.entries; ++k)
                ASSERT_EQ(t.current[k], twin[k]) << t.name << " entry " << k;  // the twin's own pointer
        }
    }
    // The readers' names are the tables themselves.
    switch_to('2');
    // Here the arrays are read by their own names, as pages read them, rather than through the
    // current pointer of the list.
    EXPECT_STREQ(msg[10], "No Song");
    EXPECT_EQ(MainMenu1[0], eMainMenu1[0]);
    EXPECT_EQ(BoxK5RLearn[15], eBoxK5RLearn[15]);
    // Entry 45 lies in the empty range 40 to 49 and must stay null after a switch.
    EXPECT_EQ(msg[45], nullptr);
    switch_to('3');
    EXPECT_EQ(g_Language_Index, 3);
    EXPECT_EQ(msg[10], cmsg[10]);
    // Entry 67 is the last one with a text; 68 and 69 are empty.
    EXPECT_EQ(SMARTDELETESONG_MSG[67], cSMARTDELETESONG_MSG[67]);
}

// The entry count of the current table has to bound the copy. Going by the twins' count would
// write a seventh pointer past the six entries of SceneMsg.
TEST(MessageTables, SceneMsgTakesSixTextsAndLeavesTheTwinsSeventh) {
    switch_to('0');
    for (int i = 0; i < 6; ++i) EXPECT_EQ(SceneMsg[i], cSceneMsg[i]);
    // The trailing blanks are part of the text and are compared too, so they must not be trimmed
    // in the sources.
    EXPECT_EQ(std::string(cSceneMsg[6]), Gbk("无法使用            "));
    EXPECT_EQ(std::string(eSceneMsg[6]), "Can't use    ");
    const MessageTable* t = find_table("SceneMsg");
    ASSERT_NE(t, nullptr);
    // The list must refer to the array that readers use, not to a copy of it, or a switch would
    // not reach them.
    EXPECT_EQ(t->current, SceneMsg);
    EXPECT_EQ(t->entries, 6);
}

// Shows that the bytes can be read as GBK, not that they are the right characters. The UTF-8 bytes
// of 你好, E4 BD A0 E5 A5 BD, also form three GBK pairs, which is why the next test compares exact
// texts.
TEST(MessageTables, EveryTextOfBothTwinsIsGbk) {
    int texts = 0;
    for (int i = 0; i < g_MessageTableCount; ++i) {
        const MessageTable& t = g_MessageTables[i];
        for (int k = 0; k < t.twin_entries; ++k)
            for (const char* text : {t.chinese[k], t.english[k]}) {
                // Empty entries are skipped because neither IsGbk nor strlen can take a null.
                // Which entries may be null is settled by the first test.
                if (!text) continue;
                ++texts;
                EXPECT_TRUE(IsGbk(text)) << t.name << " entry " << k;
                EXPECT_GT(strlen(text), 0u) << t.name << " entry " << k;
            }
    }
    // A floor on the count, so that the test cannot pass on an empty or much shortened list.
    EXPECT_GT(texts, 1000);
}

// Texts as they should reach the screen (written here in UTF-8, compared as
// GBK): the quoted Chinese, full-width marks and blanks inside English texts,
// the Chinese that both twins share.
TEST(MessageTables, TextsOfBothLanguages) {
    // One index serves both twins, since an entry has the same place in each. The expected texts
    // are UTF-8 and are converted only when compared.
    struct Case {
        const char* const* chinese;
        const char* const* english;
        int index;
        const char* zh;
        const char* en;
    };
    // The blanks and the kind of colon matter: SceneMsg 0 has a full-width colon in its English
    // text, SceneMsg 3 an ASCII one between blanks. Format marks such as %.3d are compared as they
    // stand. The row for TypeMessage 9 names the English twin twice, so it checks the English text
    // only.
    const Case cases[] = {
        {cmsg, emsg, 0, "输入", "Input"},
        {cmsg, emsg, 7, "歌曲已满,请稍后输入", "ListFull"},
        {cmsg, emsg, 15, "公播画面", " Public"},
        {cmsg, emsg, 19, "现正播放：", "Playing : "},
        {cmsg, emsg, 38, "评分：", "Score : "},
        {cmsg, emsg, 39, "删除", "Del."},
        {cMainMenu1, eMainMenu1, 16, "  总排行", "ALL TOP"},
        {cSingerMenu, eSingerMenu, 8, "5.港台男星", "3.H&T Male"},
        {cLangMenu, eLangMenu, 11, "9.其它语别", "9.OTHERS"},
        {cChineseMenu, eChineseMenu, 8, "9.多字部", "9.more words"},
        {cSpareMenu, eSpareMenu, 1, "2.快速拼音点歌", "2.Quick Spell"},
        {cSongTypeMenu, eSongTypeMenu, 3, "4.相声小品", "4.Opuscul."},
        {cDanceMenu, eDanceMenu, 7, "8.慢  摇", "8.Slow Disco"},
        {cTypeMessage, eTypeMessage, 36, "j", "j"},
        {cTypeMessage, eTypeMessage, 37, "MP3", "MP3"},
        {cTypeMessage, eTypeMessage, 8, "5", "5"},
        {eTypeMessage, eTypeMessage, 9, "DVD(No vocal in 80)", "DVD(No vocal in 80)"},
        {cSceneMsg, eSceneMsg, 0, "场景音效播放中：会议", "Playing：in meeting"},
        {cSceneMsg, eSceneMsg, 3, "场景音效播放中：餐厅", "Playing : restaurant"},
        {cDVDMode_Msg, eDVDMode_Msg, 3, "左声道", "L Track"},
        {cDVDMode_Msg, eDVDMode_Msg, 8, "请确认光驱状态", "Disc ok?"},
        {cBBE_Msg, eBBE_Msg, 5, "缺省值", "Default"},
        {cBBE_DefaultMsg, eBBE_DefaultMsg, 1, "业者设置值", "Customer"},
        {cSurround_SoundEffect, eSurround_SoundEffect, 1, "效果二", "Eff_2"},
        {cINPUT, eINPUT, 3, "[拼音]", "[Spe.]"},
        {cRECORD_INPUT, eRECORD_INPUT, 0, "[拼音]", "[拼音]"},
        {cRECORD_INPUT, eRECORD_INPUT, 4, "[符号]", "[Sign]"},
        {cRecord_TONE, eRecord_TONE, 2, "3.合唱", "3.Mix.Tone"},
        {cUSBMODE_MSG, eUSBMODE_MSG, 5, "4.目錄模式", "4.Dir. Mode"},
        {cTOP_3th, eTOP_3th, 8, "9.印尼排行", "9.印尼排行"},
        {cTOP_3th, eTOP_3th, 10, "11.印度排行", "11.印度排行"},
        {cG_Stings_Booting, eG_Stings_Booting, 0, "系统启动中...", "Running..."},
        {cTrack_Msg, eTrack_Msg, 0, "声道", "Track"},
        {cMyLove_Log, eMyLove_Log, 0, "登录：", "Logging："},
        {cpreview_str, epreview_str, 0, "优先  点播  收藏", "Pri. order col. "},
        {cLack_Disk, eLack_Disk, 0, "无光盘，请确认!", "No Disc!"},
        {cLoadAllSingerMsg, eLoadAllSingerMsg, 0, "资料读取中，请稍候", "Data loading , wait!"},
        {cSystem_BasicSetingMenu, eSystem_BasicSetingMenu, 19, "*:HDMI&AV", "*:VGA "},
        {cWifiMsg, eWifiMsg, 2, "未启动", "Not Started "},
        {cRTC_MSG, eRTC_MSG, 5, "时间重置中，请稍候!!", "Set time，wait!!"},
        {cRTC_MSG, eRTC_MSG, 9, "请拔出U盘并重新开机", "Take out USB and Restart Power"},
        {csetup_umsg, esetup_umsg, 11, "无此拼音", "No Spell"},
        {csetup_umsg, esetup_umsg, 29, "KOD遥控器【方向键】：选择 ", "KOD Remote【Arrow】：Select "},
        {csetup_umsg, esetup_umsg, 34, "未按任何键，设置失败", "No press  any key，Set fail"},
        {csetup_umsg, esetup_umsg, 41, "无装置", "No Device"},
        {cDelSongSureMsg, eDelSongSureMsg, 0, "主唱：", "Name："},
        {cSaveSingerTxt, eSaveSingerTxt, 0, "是否保存修改？", "Saving Modify？"},
        {cProgram_update, eProgram_update, 1, "警告：请谨慎使用！", "Warning：Be careful use！"},
        {cProgram_update, eProgram_update, 21, "丢失", "lose"},
        {cBoxK5RLearn, eBoxK5RLearn, 13, "延時-", "Dela-"},
        {cSysPeripheral_Device, eSysPeripheral_Device, 3, "BOX-K5R", "BOX-K5R"},
        {cADDSONG_MSG, eADDSONG_MSG, 22, "此歌曲大小：", "Song Size："},
        {cAdd_Song, eAdd_Song, 20, "请勿关闭电源、出仓", "Don't Power off、Eject"},
        {cAdd_Song, eAdd_Song, 54, "歌号范围：500000 ─ 533333", "NO. Scope：500000 ─ 533333"},
        {cAdd_Song, eAdd_Song, 70, "无此拼音", "No Spell"},
        {cAdd_Song, eAdd_Song, 79, "秒后完成", "S finish"},
        {cSMARTDELETESONG_MSG, eSMARTDELETESONG_MSG, 5, "选取%.3d笔,从选取列表中移除", "Select %.3d,remove it from list"},
        {cSMARTDELETESONG_MSG, eSMARTDELETESONG_MSG, 67, "5.编号删歌", "5.No. Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.en) + " / entry " + std::to_string(c.index));
        // A std::string must not be made from a null pointer, so a missing text stops the test
        // here, and the rows after it are not checked.
        ASSERT_NE(c.chinese[c.index], nullptr);
        ASSERT_NE(c.english[c.index], nullptr);
        // Gbk gives an empty string when a text cannot be converted, so a mistyped expectation
        // fails against the table's text instead of passing unnoticed.
        EXPECT_EQ(std::string(c.chinese[c.index]), Gbk(c.zh));
        EXPECT_EQ(std::string(c.english[c.index]), Gbk(c.en));
    }
    // A full-width colon is one GBK pair, not three UTF-8 bytes.
    EXPECT_EQ(std::string(eSceneMsg[0]).substr(7, 2), "\xA3\xBA");
    // "Playing" is 7 bytes, and the blank, colon and blank after it make 10. The Chinese label
    // reaches the same width with five characters of two bytes each.
    EXPECT_EQ(strlen(emsg[19]), 10u);
    EXPECT_EQ(strlen(cmsg[19]), 10u);  // both now-playing labels are 10 bytes wide
}

}  // namespace
