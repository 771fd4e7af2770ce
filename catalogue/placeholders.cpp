// Catalogue and settings operations whose own modules are not built yet. Each
// does the least that start-up needs; the module that builds the real operation
// deletes its entry here.
#include <string.h>

#include "catalogue/catalogue.h"

SetupData g_SetupData;
BasicSetting g_basic_setting;
SongData* g_SongData;
SingerData* g_SingerData;
uint8_t* g_StrokeData;
uint8_t* g_GBKToBIG5Index;
uint8_t* g_BIG5ToGBKIndex;
FILE* g_ROMAN_FILE;

// ---- Settings files --------------------------------------------------------
int Read_BasicSetting() { return 0; }
int Open_Setup() { return 0; }
int Read_DIR(const char*) { return 0; }
int Read_SystemVolume() { return 0; }

// ---- Message tables --------------------------------------------------------
void Change_Message() {}

// ---- Disks -----------------------------------------------------------------
int8_t g_MountCount = 1;
void get_song_path_by_no(int disk, const char* number, char* out) {
    if (memcmp(number, "000", 3) == 0)
        snprintf(out, 256, "/mnt/net%d/song/%c/%c%c/%.5s", disk, number[3], number[4], number[5], number + 3);
    else
        snprintf(out, 256, "/mnt/net%d/song/%c%c/%c%c/%c%c/%.*s", disk, number[0], number[1], number[2], number[3],
                 number[4], number[5], 8, number);
}
int Get_MountCount(int) { return 0; }
void Read_HDD_Ver() {}

// ---- Song and singer catalogues --------------------------------------------
int g_TotalSong;
int Open_Song() { return 0; }
int search_song_by_no(const SongData* songs, int count, const char* number) {
    for (int i = 0; i < count; ++i)
        if (memcmp(songs[i].number, number, 8) == 0) return i;
    return -1;
}
int Open_Singer() { return 0; }
int make_pad_NewAddSong_file() { return 0; }
int Read_Message() { return 0; }

// ---- Romanisation, top lists, public play ----------------------------------
int Roman_ReadDic() { return 0; }
int Read_TopData(int) { return 0; }
int Open_99999() { return 0; }
uint8_t Multi_PublicPlayFlag;
uint8_t MultiPlayList[100][10];
uint8_t PublicPlay_Order;
int Read_PublicSetting() { return 0; }
