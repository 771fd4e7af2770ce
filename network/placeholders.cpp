// Network operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include <stdio.h>
#include <string.h>

#include "core/kx20.h"
#include "kx20_vga/songlist_3th.h"
#include "network/ftp_client.h"
#include "network/network.h"
#include "network/palm.h"

namespace {

void note(const char* name, int value) {
    char b[64];
    snprintf(b, sizeof b, "%s(%d)", name, value);
    Host_CallNoted(b);
}

}  // namespace

// ---- Drinks screen ---------------------------------------------------------
volatile int g_proc_drinks_flag;

// ---- Phone/pad remote: sound, scene and amplifier steps ---------------------
// Recorded only: no level, scene or amplifier code is sent yet.
void Palm_Scene_Step(int op) { note("Palm_Scene_Step", op); }
void Palm_Level_Step(int op) { note("Palm_Level_Step", op); }
void Palm_Amplifier_Step(int op) { note("Palm_Amplifier_Step", op); }


