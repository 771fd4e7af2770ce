// The wired interface's address from palmip.txt, with its default route.
#include <string>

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
