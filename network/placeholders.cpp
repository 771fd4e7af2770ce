// Network operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "network/network.h"
