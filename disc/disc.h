// Optical disc.
#pragma once

#include <stdint.h>

extern volatile int8_t g_DVD_Mode;
extern volatile int copy_disc_flag;  // a disc import copies
void CDROM_Stop();
