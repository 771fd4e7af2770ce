// Catalogue and settings operations whose own modules are not built yet. Each
// does the least that start-up needs; the module that builds the real operation
// deletes its entry here.
#include "catalogue/catalogue.h"

SetupData g_SetupData;
BasicSetting g_basic_setting;
SongData* g_SongData;
SingerData* g_SingerData;
uint8_t* g_StrokeData;
uint8_t* g_GBKToBIG5Index;
uint8_t* g_BIG5ToGBKIndex;
FILE* g_ROMAN_FILE;

// Filled by the skin scan (Read_DIR); weak so that the settings module's own
// definition takes its place.
__attribute__((weak)) uint8_t VGA_BG[128];

// ---- Settings files --------------------------------------------------------
int Read_BasicSetting() { return 0; }
int Open_Setup() { return 0; }
int Read_DIR(const char*) { return 0; }
int Read_SystemVolume() { return 0; }

// ---- Message tables --------------------------------------------------------
void Change_Message() {}

// ---- Disks -----------------------------------------------------------------
int Get_MountCount(int) { return 0; }
void Read_HDD_Ver() {}

// ---- Song and singer catalogues --------------------------------------------
int Open_Song() { return 0; }
int Open_Singer() { return 0; }
int make_pad_NewAddSong_file() { return 0; }
int Read_Message() { return 0; }

// ---- Romanisation, top lists, public play ----------------------------------
int Roman_ReadDic() { return 0; }
int Read_TopData(int) { return 0; }
int Open_99999() { return 0; }
uint8_t Multi_PublicPlayFlag;
int Read_PublicSetting() { return 0; }
