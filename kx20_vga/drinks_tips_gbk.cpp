// Tips of the drinks screen, by tip and language (the same text for all three).
#include "kx20_vga/drinks_screen.h"

const char* const g_drinks_tip[12] = {
    "你忘记输工号了...", "你忘记输工号了...", "你忘记输工号了...",
    "你忘记输密码了...", "你忘记输密码了...", "你忘记输密码了...",
    "工号或密码错误...", "工号或密码错误...", "工号或密码错误...",
    "查找的类别为空...", "查找的类别为空...", "查找的类别为空...",
};
