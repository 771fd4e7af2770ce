// TV interface operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

// ---- Setup password page ------------------------------------------------------
// The password page takes no key yet (the setup menu's handler is not built);
// key 75 leaves the setup flag at the password page, which key 77 and the disc
// keys read.
void Proc_SetupPassword(uint8_t) {}
