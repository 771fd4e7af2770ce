// Message tables: every text the box shows, in the language of byte 0 of
// SetupData. Each table is an array of text pointers that the pages index
// directly (msg[10] is "No Song"); Change_Message points every entry at the
// Chinese (c...) or English (e...) twin's own text, so a page may also find out
// which item it draws by comparing pointers. Texts are GBK; an entry may be
// null where the table has no text.
#pragma once

#include <stdint.h>

// Every table: name, entries of the current table, entries of each twin.
// TypeMessage holds 19 pairs (code character, text).
#define KX20_MESSAGE_TABLES(X)                                                                  \
    X(msg, 50, 50) X(MainMenu1, 19, 19) X(SingerMenu, 10, 10) X(LangMenu, 12, 12)               \
    X(ChineseMenu, 9, 9) X(SpareMenu, 3, 3) X(SongTypeMenu, 9, 9) X(DanceMenu, 8, 8)            \
    X(TypeMessage, 38, 38) X(Tvset_effect, 2, 2) X(Tvset_film, 6, 6) X(MyLoveMenu, 3, 3)        \
    X(CollectMenu, 2, 2) X(SceneMsg, 6, 7) X(DVDMode_Msg, 10, 10) X(BBE_Msg, 6, 6)              \
    X(Surround_SoundEffect, 2, 2) X(BBE_DefaultMsg, 2, 2) X(INPUT, 5, 5) X(RECORD_INPUT, 5, 5)  \
    X(Record_TONE, 4, 4) X(USBMODE_MSG, 10, 10) X(Add_Song_Viedo_Message, 3, 3)                 \
    X(TOP_3th, 12, 12) X(G_Stings_Booting, 1, 1) X(Tvset_service, 1, 1)                         \
    X(LoadAllSingerMsg, 1, 1) X(Track_Msg, 1, 1) X(MyLove_Msg, 1, 1) X(MyLove_Log, 1, 1)        \
    X(preview_str, 1, 1) X(Lack_Disk, 1, 1) X(SINGER_INPUT_MSG, 1, 1) X(No_SongFindMsg, 1, 1)   \
    X(PROCESSING, 1, 1) X(Input_SongNOMsg, 1, 1)                                                \
    /* setup menu */                                                                            \
    X(OutputModeMsg, 1, 1) X(SetupValue3, 2, 2) X(call_msg, 5, 5) X(Main_Setup_Menu, 4, 4)      \
    X(Singer_ListHelpList, 2, 2) X(PassWord_Setup_Menu, 7, 7) X(Add_Del_SongMenu, 5, 5)         \
    X(SongInformationMenu, 5, 5) X(System_BasicSetingMenu, 21, 21) X(DELSONGString, 3, 3)       \
    X(SongVolumeControlItem, 4, 4) X(SetupSingerMenuItem, 7, 7) X(Coin_InputerString, 2, 2)     \
    X(Song_AllInformation, 14, 14) X(ON_OFF_MSG, 2, 2) X(TVSetup_PublicPlayMenu, 6, 6)          \
    X(TV_video_format, 6, 6) X(WifiMsg, 19, 19) X(RTC_MSG, 20, 20) X(TouchScreen_Adjust, 1, 1)  \
    X(setup_umsg, 50, 50) X(set_manvoice, 4, 4) X(DelSongSureMsg, 6, 6) X(Audio_Effect, 3, 3)   \
    X(PS2_INPUT_Txt, 2, 2) X(SysPeripheral_Device, 4, 4) X(VGA_SkinMode, 3, 3)                  \
    X(SaveSingerTxt, 2, 2) X(Program_update, 30, 30) X(BoxK5RLearn, 16, 16)                     \
    X(BoxK5RLearnMsg, 4, 4) X(ErrorPwd, 1, 1) X(InputNewPassWordMsg, 1, 1)                      \
    X(save_failmsg, 1, 1) X(save_sucessmsg, 1, 1) X(SaveAllSettingInfoMsg, 1, 1)                \
    X(BackUpOkMsg, 1, 1) X(ResumeOk, 1, 1)                                                      \
    /* song import, deletion, disc recording, list maintenance */                               \
    X(ADDSONG_MSG, 24, 24) X(DELSONG_MSG, 2, 2) X(Process_Msg, 5, 5) X(DelAllSongMsg, 2, 2)     \
    X(Add_Song, 80, 80) X(SMARTDELETESONG_MSG, 70, 70)

#define KX20_DECLARE_MESSAGE_TABLE(name, entries, twin_entries) \
    extern const char* name[entries];                           \
    extern const char* const c##name[twin_entries];             \
    extern const char* const e##name[twin_entries];
KX20_MESSAGE_TABLES(KX20_DECLARE_MESSAGE_TABLE)
#undef KX20_DECLARE_MESSAGE_TABLE

// Byte 0 of SetupData minus '0': 0 simplified Chinese, 1 traditional Chinese,
// 2 English, 3 German. Pages pick language-dependent pictures with it.
extern int g_Language_Index;

// Points every current table at the English twins for language byte '2', at
// the Chinese twins for any other byte (traditional Chinese draws the same GBK
// texts with the traditional fonts; German has no texts of its own), and sets
// g_Language_Index. Each entry is one aligned pointer store, so a page drawing
// on another thread sees the old or the new text of an entry.
void Change_Message();

// One entry per table, for Change_Message and the checks of the tables.
struct MessageTable {
    const char* name;
    const char** current;
    const char* const* chinese;
    const char* const* english;
    int entries;       // of the current table
    int twin_entries;  // of each twin; SceneMsg's twins carry one text more
};
extern const MessageTable g_MessageTables[];
extern const int g_MessageTableCount;
