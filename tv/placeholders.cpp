// TV interface operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"

// ---- Pages the key dispatcher and the menus open ------------------------------
// Not drawn yet: the page state is set, the screen stays as it was.
void Proc_TvMyLove(uint8_t) {}
void Proc_TVWSpare(uint8_t) {}
void Proc_TVQSpare(uint8_t) {}
void Proc_TVEnglishMenu(uint8_t) {}
void Proc_TVKoreaMenu(uint8_t) {}
void Proc_TVMyLoveList(uint8_t) {}
void TVShow_WSpare() {}
void TVShow_QSpare() {}
void TVShow_EnglishMenu() {}
void TVShow_KoreaMenu() {}
void TVShow_Mylove() {}
void TVShow_MyLoveList(int) {}
void TVShow_MyLove_Collect(int) {}
volatile int EPos;
volatile uint8_t g_registration_flag;  // nobody logs in yet
// No QR encoder yet: the main menu shows the frame picture alone.
NEXUS_SurfaceHandle get_qr_surface(int* width, int* height) {
    *width = 0;
    *height = 0;
    return nullptr;
}

// ---- Setup password page, smart-delete keys ---------------------------------
// The password page is not drawn and takes no key yet; key 75 leaves the
// setup flag at the password page, which key 77 and the disc keys read.
void TVShow_Password() {}
void Proc_SetupPassword(uint8_t) {}
void Proc_SmartDelete_Key(uint8_t) {}

// ---- Multi-tap letter entry of the TV pages ----------------------------------
// No TV page takes letters yet: nothing is pending.
volatile int NInput, OrgInput, NStep, TimeOut;
