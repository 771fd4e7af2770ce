// Setup menu.
#pragma once

#include <stdint.h>

extern volatile uint8_t g_SetupFlag;  // 0 closed, 1 password page, 2 menu open
extern volatile int8_t g_Preview_Flag;  // 1 while a preview of the setup video is wanted
