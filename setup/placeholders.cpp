// Setup-menu state whose own module is not built yet.
#include "setup/setup.h"

std::atomic<uint8_t> g_SetupFlag;
volatile int8_t g_Preview_Flag;
volatile int SetupPageFlag;
volatile int SetupIChoiceCount;
volatile int SetupIChoiceCountSub;
volatile uint8_t sub_menu_nowpage;

// ---- Amplifier-remote learning ---------------------------------------------
void Read_BoxK5RKeyValue() {}

// ---- Network set-up --------------------------------------------------------
void* Check_Link_Status(void*) { return nullptr; }
// No address is asked for or set yet.
int Get_Set_Ip(const char*) { return -1; }

// ---- Song volumes and song-data maintenance pages --------------------------
volatile uint8_t TVSetup_PrivateVolume;
volatile uint8_t ReadSongTxtFlag;
void Show_SongVolumeAdj_Menu() {}
void Show_SongDataMaintain_Menu() {}
// The page of adding and deleting songs is not drawn yet.
void Show_AddDelSong_Menu() {}

// ---- Setup menu keys -------------------------------------------------------
void Proc_SetupMenu(uint8_t) {}

// ---- Setup text pages: not drawn yet, their input state stays at rest.
volatile uint16_t TVSetup_NInputPoint;
volatile uint8_t TVSeup_SpareInputChange_Flag;
char Personalized_Msg[5][21];
