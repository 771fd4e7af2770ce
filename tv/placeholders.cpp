// TV interface operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/tv.h"

// ---- Marquee thread --------------------------------------------------------
std::atomic<int> g_Marquee_Flag;
std::atomic<int> g_Marquee_exit;
uint8_t* g_nextsong_addr;
uint8_t* g_message_addr;

static void* marquee_thread(void*) {
    for (;;) {
        if (g_Marquee_Flag == 2) g_Marquee_Flag = 0;  // clean-up asks it to stop drawing
        Host_SleepMs(20);
    }
    return nullptr;
}

int Marquee_thread_create() {
    pthread_t t;
    return Host_CreateThread(&t, marquee_thread, nullptr, false) == 0 ? 0 : -1;
}

void UpdateNextSongContent() {}
void UpdateMessageContent() {}

// ---- Main-loop jobs, logo animation ----------------------------------------
void TV_DrawLogoAnimation() {}
void QVCheck_Job() {}
void QVCheck_Timer() {}

// ---- Pages the key dispatcher opens -----------------------------------------
// Not drawn yet: the dispatcher's page state is set, the screen stays clear.
void TVShow_MainMenu() {}
void TVShow_SingerMenu() {}
void TVShow_SpareMenu() {}
void TVShow_LanguageMenu() {}
void TVShow_SongTypeMenu() {}
void TVShow_DanceMenu() {}
void Proc_TVMainMenuInput(uint8_t) {}
void Proc_TVSingerMenuInput(uint8_t) {}
void Proc_TVSpareMenu(uint8_t) {}
void Proc_TVLanguageMenuInput(uint8_t) {}
void Proc_TVSongTypeMenu(uint8_t) {}
void Proc_TVDanceMenu(uint8_t) {}
void Proc_TvMyLove(uint8_t) {}
void Proc_TVSingerList(uint8_t) {}
void Proc_TVWSpare(uint8_t) {}
void Proc_TVQSpare(uint8_t) {}
void Proc_TVChineseMenu(uint8_t) {}
void Proc_TVEnglishMenu(uint8_t) {}
void Proc_TVKoreaMenu(uint8_t) {}
void Proc_TVOtherLanguage(uint8_t) {}
void Proc_TVMyLoveList(uint8_t) {}
void Proc_TVSongList(uint8_t) {}

// ---- Setup password page, smart-delete keys ---------------------------------
// The password page is not drawn and takes no key yet; key 75 leaves the
// setup flag at the password page, which key 77 and the disc keys read.
void TVShow_Password() {}
void Proc_SetupPassword(uint8_t) {}
void Proc_SmartDelete_Key(uint8_t) {}

// ---- Marquee control --------------------------------------------------------
void Start_Marquee() { g_Marquee_Flag = 1; }
void Stop_Marquee() { g_Marquee_Flag = 0; }
void Restart_Marquee() { g_Marquee_Flag = 1; }

// ---- Song start ------------------------------------------------------------
void QVProc_SongStart() {}


