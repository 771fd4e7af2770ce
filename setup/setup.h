// Setup menu.
#pragma once

#include <stdint.h>

extern volatile uint8_t g_SetupFlag;  // 0 closed, 1 password page, 2 menu open
