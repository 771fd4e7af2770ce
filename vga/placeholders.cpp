// Second-display operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "setup/setup.h"
#include "vga/vga.h"

std::atomic<int> g_vga_msg_start_flag;
volatile int g_WaitForTouchScreenData;
volatile int g_needed_show_flag;
volatile int g_pip_status;
volatile int g_TVtoVGA_Fresh;

// ---- Layout, calibration ---------------------------------------------------
void ReadVGACoordinate() {}
void KX20_Read_Touch_Data() {}
void KX20_Modifytouchsreen() {}

// ---- Classic status icons ------------------------------------------------
void KX20_ReShow_Vga_Status() { g_needed_show_flag = 0; }

// ---- Link-status thread ----------------------------------------------------
int kx20_create_thread_check_link_status() {
    pthread_t t;
    if (Host_CreateThread(&t, Check_Link_Status, nullptr, true) != 0) {
        printf("Can't create thread\n");
        return -1;
    }
    return 0;
}

// ---- Scroller thread -------------------------------------------------------
void* kx20_vga_scolling(void*) {
    while (!g_vga_msg_start_flag) Host_SleepMs(10);
    for (;;) Host_SleepMs(10);
    return nullptr;
}
