// Catalogue and settings operations whose own modules are not built yet. Each
// does the least that start-up needs; the module that builds the real operation
// deletes its entry here.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"

