// TV interface operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include "core/kx20.h"
#include "catalogue/catalogue.h"
#include "player/playlist.h"
#include "tv/tv.h"

// ---- Marquee thread --------------------------------------------------------
volatile int g_Marquee_Flag;
volatile int g_Marquee_exit;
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

// ---- Key dispatcher: the one consumer of Box_IR ----------------------------
void kx20_proc_ir() { Box_IR = 0; }

// ---- Banners and labels ----------------------------------------------------
volatile uint8_t g_paused_flag;
volatile uint8_t MuteFlag;
void QVShow_Public() {}
void QVShow_Pause() {}
void QVShow_Mute() {}
void QVShow_Info() {}

// ---- Song start ------------------------------------------------------------
void QVProc_SongStart() {}

// ---- Main-loop OSD jobs ----------------------------------------------------
volatile uint8_t JOBFlag1;

// ---- OSD primitives --------------------------------------------------------
void TV_FillSurface(int, int, int, int, uint32_t) {}
// Nothing is carried yet: start-up mirrors the TV itself (Show_BootLogo).
void Shwo_TVContentOnHDSurface() {}
void QVBox(uint16_t, uint16_t, uint16_t, uint16_t, uint32_t) {}
