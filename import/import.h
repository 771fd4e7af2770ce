// Song import and USB media.
#pragma once

#include <stdint.h>

extern volatile int32_t g_USB_Mode;  // 0 off, 1 video, 2 pictures, 3 music, 4 play the file
