// Disc operations whose own module is not built yet.
#include "disc/disc.h"

volatile int8_t g_DVD_Mode;
volatile int copy_disc_flag;
void CDROM_Stop() {}
volatile int CD_Flag;
void Proc_DVDModeIR(uint8_t) {}
void Change_PreviewSong() {}
int copy_disc(uint8_t*, int, int* count) {
    if (count) *count = 0;
    return 0;
}
void eject_cdrom() {}
// No disc is read yet: no usable disc.
int DVD_Mode_Entry() { return 0; }
