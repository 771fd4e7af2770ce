// Optical disc.
#pragma once

#include <stdint.h>

extern volatile int8_t g_DVD_Mode;
void CDROM_Stop();
