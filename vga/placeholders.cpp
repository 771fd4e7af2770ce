// Second-display operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "setup/setup.h"
#include "vga/vga.h"

std::atomic<int> g_vga_msg_start_flag;
volatile int g_WaitForTouchScreenData;
std::atomic<int> g_needed_show_flag;
std::atomic<int> g_pip_status;
std::atomic<int> g_TVtoVGA_Fresh;

// ---- Layout, calibration ---------------------------------------------------
int16_t VGA_Time_Position[4] = {1032, 26, 624, 78};
volatile int g_vga_picture_index = 1;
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

// ---- Cloud song screen -----------------------------------------------------
// Without the server's list no song is marked new.
void mark_server_new_song() {}

// ---- Scroller thread -------------------------------------------------------
void* kx20_vga_scolling(void*) {
    while (!g_vga_msg_start_flag) Host_SleepMs(10);
    for (;;) Host_SleepMs(10);
    return nullptr;
}

// ---- Video window ------------------------------------------------------------
// The window is not moved until the second display's composition is built.
void KX20_Set_Pip_Position(int, int, int, int, int) {}
// The status tip texts come with the second display's skins.
const char* g_VGA_String_Tip1[24];
