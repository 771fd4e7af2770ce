// Setup-menu operations whose own modules are not built yet; nothing here
// reports work it did not do.
#include "setup/setup.h"

// Return on pages of those modules: they are not reached yet.
void Setup_Return_Later_Page(int) {}
