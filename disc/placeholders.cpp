// Disc operations whose own module is not built yet.
#include "disc/disc.h"

volatile int8_t g_DVD_Mode;
volatile int copy_disc_flag;
void CDROM_Stop() {}
