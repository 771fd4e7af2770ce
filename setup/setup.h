// Setup menu.
#pragma once

#include <stdint.h>

#include <atomic>

// Read by the marquee and player threads too.
extern std::atomic<uint8_t> g_SetupFlag;  // 0 closed, 1 password page, 2 menu open
extern volatile int8_t g_Preview_Flag;  // 1 while a preview of the setup video is wanted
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
// Body of the link-status thread: one action chosen by thread_flag.
void* Check_Link_Status(void* argument);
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

// Text pages of the setup menu: the input position, the input-change state
// (4: a multi-tap letter pending) and the personal message being edited,
// which the TV dispatcher and the multi-tap timer read.
extern volatile uint16_t TVSetup_NInputPoint;
extern volatile uint8_t TVSeup_SpareInputChange_Flag;
extern char Personalized_Msg[5][21];
