// Second-display operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "setup/setup.h"
#include "vga/vga.h"

std::atomic<int> g_vga_msg_start_flag;
volatile int g_WaitForTouchScreenData;
std::atomic<int> g_needed_show_flag;
std::atomic<int> g_TVtoVGA_Fresh;

// ---- Classic clock and screen kind -------------------------------------------
int16_t VGA_Time_Position[4] = {1032, 26, 624, 78};
volatile int g_vga_picture_index = 1;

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
// Draws nothing yet, but answers the pause hand-shake: 1 (pause) -> 3, 2 (go on) -> 0.
void* kx20_vga_scolling(void*) {
    for (;;) {
        int expected = 1;
        if (!g_control_msg.compare_exchange_strong(expected, 3)) {
            expected = 2;
            g_control_msg.compare_exchange_strong(expected, 0);
        }
        Host_SleepMs(10);
    }
    return nullptr;
}

// The status tip texts come with the second display's skins.
const char* g_VGA_String_Tip1[24];
// The classic screens' title and tip table (rows of three languages) comes with them.
const char* g_VGA_String_Tip[204];
