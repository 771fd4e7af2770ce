// Second-display operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "setup/setup.h"
#include "vga/classic.h"
#include "vga/vga.h"

std::atomic<int> g_vga_msg_start_flag;
volatile int g_WaitForTouchScreenData;
std::atomic<int> g_needed_show_flag;
std::atomic<int> g_TVtoVGA_Fresh;

// ---- Classic clock and screen kind -------------------------------------------
int16_t VGA_Time_Position[4] = {1032, 26, 624, 78};
std::atomic<int> g_vga_picture_index{1};

