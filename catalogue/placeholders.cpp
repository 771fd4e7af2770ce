// Catalogue and settings operations whose own modules are not built yet. Each
// does the least that start-up needs; the module that builds the real operation
// deletes its entry here.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"

// ---- Top lists, public play ------------------------------------------------
int Read_TopData(int) { return 0; }
int Open_99999() { return 0; }
int F9_Count;  // entries of the 99999 list
uint8_t Multi_PublicPlayFlag;
int Multi_PublicPlayVolume;
uint8_t MultiPlayList[1000];
uint8_t Multi_PublicPlay_FindSong_Flag[100];
uint8_t PublicPlay_Order;
int Read_PublicSetting() { return 0; }
