// Core operations whose own modules are not built yet. Each does the least that
// start-up, the main loop and clean-up need of it; the module that builds the
// real operation deletes its entry here.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_platform.h"


// ---- Fonts and code tables -------------------------------------------------
void Open_FNT() {}
void Open_VGA_FNT() {}
void OpenGBKToBIG5Index() {}
void OpenBIG5ToGBKIndex() {}
void VGA_OpenGBKToBIG5Index() {}
void VGA_bak_OpenGBKToBIG5Index() {}
void VGA_msg_OpenGBKToBIG5Index() {}
void Close_FNT() {}

// ---- Text drawing on the TV ------------------------------------------------
void show_str32(uint16_t, uint16_t, uint32_t, uint32_t, const char*) {}
void show_str48(uint16_t, uint16_t, uint32_t, uint32_t, const char*) {}
void show_str32v_string(uint32_t, uint32_t, const char*, uint32_t*, const uint32_t*, int) {}
int Get_String_Length(int size, const char* text) { return text ? int(strlen(text)) * (size ? 24 : 16) : 0; }
