// TV interface operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"
