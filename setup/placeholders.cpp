// Setup-menu state whose own module is not built yet.
#include "setup/setup.h"

volatile uint8_t g_SetupFlag;
volatile int8_t g_Preview_Flag;
