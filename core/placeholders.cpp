// Core operations whose own modules are not built yet. Each does the least that
// start-up, the main loop and clean-up need of it; the module that builds the
// real operation deletes its entry here.
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_platform.h"
