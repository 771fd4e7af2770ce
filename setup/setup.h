// Setup menu.
#pragma once

#include <stdint.h>

#include <atomic>

// Read by the marquee and player threads too.
extern std::atomic<uint8_t> g_SetupFlag;  // 0 closed, 1 password page, 2 menu open
extern std::atomic<int8_t> g_Preview_Flag;   // 1 while a preview of the setup video is wanted
extern volatile int SetupPageFlag;      // the setup page shown
// Item chosen on the setup page shown and its sub-page (page 816: 1 holds the
// text fields, items 4 and 5 take symbols).
extern volatile int SetupIChoiceCount;
extern volatile int SetupIChoiceCountSub;  // 1 while the Wi-Fi item is edited
extern volatile uint8_t sub_menu_nowpage;

// Factory-default setup password: a setting of six ASCII digits in this box
// file (mode 0600), 590182 without it.
inline constexpr char kFactoryPasswordFile[] = "/etc/kx20/factory_password";
// The factory-default password in force (written when the password file is
// missing); empty until Read_Factory_Password has filled it.
extern char Password[7];
// Fills Password from the setting: 0 from the file, 1 the default (no file,
// or not six digits). Never prints the value.
int Read_Factory_Password();

// Writes public<SN>_8.dat; mode 1 first clears the entries not in the catalogue.
void Save_PublicSetting(int mode);
// Reads the learned amplifier-remote codes.
void Read_BoxK5RKeyValue();
// Body of the link-status thread: one action chosen by thread_flag (argument:
// null, or the job taken when the thread was started, plus one).
void* Check_Link_Status(void* argument);
// Link-status threads started and not yet ended.
extern std::atomic<int> g_link_jobs;
// The interface's address by DHCP, else the static one of palmip.txt: 0, or -1
// when none was set.
int Get_Set_Ip(const char* interface_name);

// Page of song volumes: the 8-character song number typed and the volume
// (0..100) chosen for it; the page is drawn again after a volume was stored.
extern char Enter_NO[12];  // the number entry of the TV (tv/number_entry.cpp)
extern volatile uint8_t TVSetup_PrivateVolume;
void Show_SongVolumeAdj_Menu();
// Page of song-data maintenance; ReadSongTxtFlag is 1 after a restored
// catalogue file was loaded.
extern volatile uint8_t ReadSongTxtFlag;
void Show_SongDataMaintain_Menu();
// The setup page of adding and deleting songs (SetupPageFlag 2).
void Show_AddDelSong_Menu();
// Key handler of the open setup menu and of its password page.
void Proc_SetupMenu(uint8_t key);

// ---- The setup menu's shell (main thread only unless said).
extern volatile uint8_t Input_PassWordFlag;  // the password-page field that takes digits, 0 none
extern volatile int copy_del_keyflag;        // 1 while an import or delete runs
extern volatile uint8_t g_tmp_language;      // BasicSetting byte 0 when the menu was opened
extern volatile int8_t g_SetupData_Language_bak;  // -1: language unchanged since the menu opened
extern volatile uint8_t Need_ReadBasicSettingFlag;  // 0: the next basic page reloads its file
extern volatile uint8_t DontShowPause;
extern volatile uint8_t SetupPage;
extern uint8_t tmp_Multi_PublicPlayFlag;     // public play when the menu was opened (tv)
extern volatile int LearnPage_Flag[16];      // tv
void Proc_TVSetup_Enter();
void Proc_TVSetup_Return();
void Proc_TVSetup_Up_Down(uint8_t key);
void Proc_TVSetup_Left_Right(uint8_t key);
void Proc_TVSetup_PageUp_PageDn(uint8_t key);
void Proc_SongNOInput(uint8_t key);
void Show_TVSetupMainMenu();
// The whole leave sequence (Return on the main menu).
void Setup_Leave();
// Around a language switch and the interface rebuild: the marquee stopped and
// the strip thread held by its pause hand-shake (bounded), then let go.
void Setup_Pause_Drawing_Threads();
void Setup_Resume_Drawing_Threads();

// ---- Password setting page (page 1).
extern char New_PassWord1[7], New_PassWord2[7];
extern int New_PassWordLength1, New_PassWordLength2;
void Show_PasswordSetting_Menu();
void Proc_SystemPassword_Setting(uint8_t key);
void Cancel_Password();
void Save_Password();
// Page-1 branches of the key handlers.
void Password_Page_Enter();
void Password_Page_Up();
void Password_Page_Left_Right(uint8_t key);

// ---- Basic settings (page 4, sub-pages 1..5; 14 score, 15 learning).
void Show_SystemBasicSetting_Menu(int page);
void Basic_Page_Up_Down(uint8_t key);
// false when the page refused the key (the hint line is then left alone).
bool Basic_Page_PageKey(uint8_t key);
void Basic_Page_Left_Right(uint8_t key);
void Basic_Page_Enter();
// The hint line after a page key: the row-5 hints of sub-pages 3 and 4, else cleared.
void Basic_Page_Hint_After_PageKey();

// ---- Score page (sub-page 14) and machine information (page 76).
void Show_ScoreSetting_Menu();
void Proc_ScoreSetting(uint8_t key);
void Show_MachineInfo();

// ---- Amplifier-remote learning (sub-page 15). Mode 0 the whole page, 1 and 2
// button `focus` plain or focused with the focused key's status line.
void Show_BoxK5RLearnPage(int focus, int mode);
void Proc_BoxK5RLearn(uint8_t key);
void Save_BoxK5RKeyValue();

// ---- Pages of modules not built yet, reached from the menu.
void Show_PublicSetting_Menu();
void Show_PersonalizedMsg_Menu();
void Show_SystemUpdatePage();
void Proc_SymbolInput();
void Proc_ChangeInputMethod();
void Save_SongInfo();
void RTC_Modify_Time(uint8_t key);
void Proc_PersonalizedMsgInput(uint8_t key);
void Proc_PersonalizedMsgDel();
void Proc_SingerNameDel();
void Proc_SongInfo_BackSpace();
// Return on pages of those modules; each goes back where its page belongs.
void Setup_Return_Later_Page(int page);

// Text pages of the setup menu: the input position, the input-change state
// (4: a multi-tap letter pending) and the personal message being edited,
// which the TV dispatcher and the multi-tap timer read.
extern volatile uint16_t TVSetup_NInputPoint;
extern volatile uint8_t TVSeup_SpareInputChange_Flag;
extern char Personalized_Msg[5][21];
