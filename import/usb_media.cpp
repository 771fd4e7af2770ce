// The USB media mode.
#include "import/import.h"

volatile int32_t g_USB_Mode;
char g_USB_file_list[USB_FILE_LIST_SIZE][256];
volatile int g_USB_file_count, file_index, file_page;
int SearchAvailableFile() { return 0; }
void Proc_USBMode(const char*) {}
