// Setup menu.
#pragma once

#include <stdint.h>

extern volatile uint8_t g_SetupFlag;  // 0 closed, 1 password page, 2 menu open
extern volatile int8_t g_Preview_Flag;  // 1 while a preview of the setup video is wanted
extern volatile int SetupPageFlag;      // the setup page shown

// Factory-default setup password: one setting, six ASCII digits (a build may
// give another with -DKX20_FACTORY_SETUP_PASSWORD="...").
#ifndef KX20_FACTORY_SETUP_PASSWORD
#define KX20_FACTORY_SETUP_PASSWORD "590182"
#endif
// The factory-default password in force (written when the password file is missing).
extern char Password[7];

// Writes public<SN>_8.dat; mode 1 first clears the entries not in the catalogue.
void Save_PublicSetting(int mode);
// Reads the learned amplifier-remote codes.
void Read_BoxK5RKeyValue();
// Body of the link-status thread: one action chosen by thread_flag.
void* Check_Link_Status(void* argument);
