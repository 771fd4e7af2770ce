// Import state whose own module is not built yet.
#include "import/import.h"

volatile int32_t g_USB_Mode;
