// Texts of the sound-control pop-up's password pad.
#include "kx20_vga/soundctl_3th.h"

const char Sound_Pad_Dot[] = "●";
const char Sound_Pad_Wrong[] = "密码错误，请重新输入";
