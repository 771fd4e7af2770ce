// Network operations whose own modules are not built yet; the module that
// builds the real operation deletes its entry here.
#include <stdio.h>
#include <string.h>

#include "core/kx20.h"
#include "network/network.h"

// ---- Download thread -------------------------------------------------------
volatile uint8_t wlan_boot_flag;
void* Ftp_thread_run(void*) {
    for (;;) Host_SleepMs(100);
    return nullptr;
}

// ---- Pad file service ------------------------------------------------------
void in_single_inpad_service(int) {}

// ---- Drinks screen ---------------------------------------------------------
volatile int g_proc_drinks_flag;

// ---- Phone/pad remote ------------------------------------------------------
void palm() {}

// ---- Interface address -----------------------------------------------------
// The address reaches a command line, so it must be a dotted IPv4 address.
int SetLocalIp(const char* address, const char* interface_name) {
    if (!Is_Dotted_IPv4(address)) return -1;
    std::string cmd = "ifconfig " + Box_ShellQuote(interface_name) + " " + address + " up";
    if (Box_System(cmd.c_str()) != 0) return -1;
    std::string gw = address;
    gw = gw.substr(0, gw.rfind('.')) + ".1";
    cmd = "route add default gw " + gw;
    return Box_System(cmd.c_str()) == 0 ? 0 : -1;
}
