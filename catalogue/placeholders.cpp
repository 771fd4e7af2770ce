// Catalogue and settings operations whose own modules are not built yet. Each
// does the least that start-up needs; the module that builds the real operation
// deletes its entry here.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"

FILE* g_ROMAN_FILE;

// ---- Message tables --------------------------------------------------------
void Change_Message() {}
const char* Tvset_service[1];
const char* LoadAllSingerMsg[1];
const char* msg[50] = {"Input", "Pause"};
const char* Program_update[30] = {nullptr, nullptr, nullptr, nullptr, nullptr, "Fail"};
const char* SingerMenu[10];
const char* LangMenu[12];
const char* ChineseMenu[9];
const char* SongTypeMenu[9];
const char* DanceMenu[8];
const char* G_Stings_Booting[1] = {"Running..."};
const char* SceneMsg[6] = {"Playing：in meeting", "Playing：at station", "Playing：street",
                           "Playing : restaurant", "Playing：at site", "Playing：majiang"};

// ---- Song query engine -----------------------------------------------------
int g_current_search_type;
char g_VGA_Spare_Input[21];
char g_VGA_Current_Top;
int VGA_SongListCount;
SongData* g_SongBuffer;
// Lists nothing: the new-song list for the pad stays empty until the engine is built.
void VGA_Make_SongList(int, int) {
    g_SongBuffer = reinterpret_cast<SongData*>(g_SongData_For_Top_Or_Other);
    VGA_SongListCount = 0;
}

// ---- Romanisation, top lists, public play ----------------------------------
int Roman_ReadDic() { return 0; }
int Read_TopData(int) { return 0; }
int Open_99999() { return 0; }
uint8_t Multi_PublicPlayFlag;
int Multi_PublicPlayVolume;
uint8_t MultiPlayList[1000];
uint8_t Multi_PublicPlay_FindSong_Flag[100];
uint8_t PublicPlay_Order;
int Read_PublicSetting() { return 0; }
