// Core operations whose own modules are not built yet. Each does the least that
// start-up, the main loop and clean-up need of it; the module that builds the
// real operation deletes its entry here.
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_platform.h"

// ---- Platform, displays, surfaces and boot logo ----------------------------
void Platform_Initial() {
    NEXUS_PlatformSettings settings;
    NEXUS_Platform_GetDefaultSettings(&settings);
    NEXUS_Platform_Init(&settings);
}
void uart_gpio_init() {}
void video_format_switch(int) {}
void Create_Surface() {}
void Show_BootLogo(int) {}
void Close_Graphics2D() {}
void Close_Video_Windows() {}
void Close_Displays() {}
void Destroy_Surface_TV() {}
void Destroy_Surface_VGA() {}

// ---- Clock -----------------------------------------------------------------
void RTC_Boot_Synchronise() {}
void show_system_time(int) {}

// ---- Flash maintenance -----------------------------------------------------
void Flash_MAC_set() {}
void Flash_MAC_get(uint8_t*) {}
void Get_BCM_Driver_VER() {}

// ---- Fonts and code tables -------------------------------------------------
void Open_FNT() {}
void Open_VGA_FNT() {}
void OpenGBKToBIG5Index() {}
void OpenBIG5ToGBKIndex() {}
void VGA_OpenGBKToBIG5Index() {}
void VGA_bak_OpenGBKToBIG5Index() {}
void VGA_msg_OpenGBKToBIG5Index() {}
void Close_FNT() {}
