// Network operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include <stdio.h>
#include <string.h>

#include "core/kx20.h"
#include "kx20_vga/songlist_3th.h"
#include "network/ftp_client.h"
#include "network/network.h"

// ---- Pad file service ------------------------------------------------------
void in_single_inpad_service(int) {}

// ---- Drinks screen ---------------------------------------------------------
volatile int g_proc_drinks_flag;

// ---- Phone/pad remote ------------------------------------------------------
void palm() {}
// The remote's texts of song numbers order nothing yet.
void presentsong(const char*, int) {}

