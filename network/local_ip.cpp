// The wired interface's address from palmip.txt, with its default route.
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "network/network.h"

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

// Reads the first line of palmip.txt; only a dotted IPv4 address reaches eth0.
void Set_Eth0_From_Palmip() {
    FILE* f = Fopen_Regular_File("/mnt/prog_tarn/palmip.txt");
    if (!f) return;
    char line[64] = {0};
    if (fgets(line, sizeof line, f)) {
        line[strcspn(line, "\r\n")] = 0;
        char first[16];
        snprintf(first, sizeof first, "%s", line);  // at most 15 characters
        if (Is_Dotted_IPv4(first)) {
            memcpy(host_ip, first, sizeof first);
            fclose(f);
            SetLocalIp(host_ip, "eth0");
            return;
        }
        printf("palmip.txt: \"%s\" is not an IPv4 address, eth0 keeps its address\n", first);
    }
    fclose(f);
}
