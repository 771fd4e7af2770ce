// Core operations whose own modules are not built yet. Each does the least that
// start-up, the main loop and clean-up need of it; the module that builds the
// real operation deletes its entry here.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_platform.h"

// ---- Serial link and microcontroller ---------------------------------------
int KX20_SetBoud(int) { return 0; }

// Until the serial link exists the serial number comes only from the cache file.
int KX20_Uart_Init() {
    FILE* f = Box_fopen("/tmp/MachineSN", "rb");
    if (!f) return -1;
    unsigned char buf[14];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    if (n != sizeof buf) return -1;
    for (int i = 0; i < 9; ++i)
        if (buf[i] < '0' || buf[i] > '9') return -1;
    memcpy(SN, buf, 9);
    SN[9] = 0;
    g_PICMajorVersion = buf[9] >> 4;
    g_PICMinorVersion = buf[9] & 0x0F;
    memcpy(PIC_NAME, buf + 10, 4);
    PIC_NAME[4] = 0;
    return 0;
}
// The byte goes to /dev/ttyS2 when the port can be opened, as the send path does.
void Write_COM2(uint8_t byte) {
    int fd = Box_open("/dev/ttyS2", O_WRONLY | O_NOCTTY | O_NONBLOCK);
    if (fd >= 0) {
        ssize_t w = write(fd, &byte, 1);
        (void)w;
        close(fd);
    }
    Host_SleepMs(5);
}
void Norvo_Uart_Get_Machine_Type() {}
void Norvo_Uart_Switch_to_I2C() { I2C_ConnectFlag = 1; }
int Init_GPIO_Detect_I2C_Data_Ready() { return 0; }
int QV_I2c_Init() { return 0; }
void QV_I2c_CleanUp() {}

// ---- Clock -----------------------------------------------------------------
void RTC_Boot_Synchronise() {}
void show_system_time(int) {}

// ---- USB mouse -------------------------------------------------------------
void* kx20_usbmouse_data(void*) {
    for (;;) Host_SleepMs(1000);
    return nullptr;
}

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
