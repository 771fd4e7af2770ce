// An interface's IPv4 address with its default route and name server, and the
// wired interface's address from palmip.txt, and the bridge's address read back.
#include <arpa/inet.h>
#include <ctype.h>
#include <errno.h>
#include <net/if.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "network/drinks.h"
#include "network/network.h"

namespace {
// The kernel's own rule for an interface name; any such name, quotes and
// semicolons included, is passed on only as one word of a request.
bool interface_name_ok(const char* name) {
    const size_t n = strnlen(name, IFNAMSIZ);
    if (n == 0 || n >= IFNAMSIZ || !strcmp(name, ".") || !strcmp(name, "..")) return false;
    for (size_t i = 0; i < n; ++i)
        if (name[i] == '/' || name[i] == ':' || isspace(static_cast<unsigned char>(name[i]))) return false;
    return true;
}
}  // namespace

// The address is checked before anything else: it names the gateway and the
// resolver's server too.
int SetLocalIp(const char* address, const char* interface_name) {
    if (!Is_Dotted_IPv4(address)) return -1;
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) {
        perror("socket create failse...SetLocalIp!/n");
        return -1;
    }
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    auto* in = reinterpret_cast<struct sockaddr_in*>(&ifr.ifr_addr);
    in->sin_family = AF_INET;
    if (!interface_name_ok(interface_name) || inet_pton(AF_INET, address, &in->sin_addr) != 1) {
        errno = EINVAL;
        perror("Not setup interface/n");
        close(fd);
        return -1;
    }
    memcpy(ifr.ifr_name, interface_name, strlen(interface_name));
    if (Box_InterfaceRequest(fd, SIOCSIFADDR, &ifr) < 0) {
        perror("Not setup interface/n");
        close(fd);
        return -1;
    }
    ifr.ifr_flags = short(IFF_UP | IFF_BROADCAST | IFF_RUNNING);
    if (Box_InterfaceRequest(fd, SIOCSIFFLAGS, &ifr) < 0) {
        perror("SIOCSIFFLAGS");
        close(fd);
        return -1;
    }
    close(fd);

    std::string gw = address;
    gw = gw.substr(0, gw.rfind('.')) + ".1";
    if (Box_System_Argv({"route", "add", "default", "gw", gw}) != 0) return -1;
    const std::string resolv = "nameserver " + gw + "\n";
    if (Write_Changed_File("/etc/resolv.conf", resolv.data(), resolv.size()) != 0) {
        perror("/etc/resolv.conf");
        return -1;
    }
    return 0;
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
            {
                std::lock_guard<std::mutex> lock(host_ip_mutex);
                memcpy(host_ip, first, sizeof first);
            }
            fclose(f);
            SetLocalIp(first, "eth0");
            return;
        }
        printf("palmip.txt: \"%s\" is not an IPv4 address, eth0 keeps its address\n", first);
    }
    fclose(f);
}

char g_local_ip_address[16];

const char* get_local_ip() {
    snprintf(g_local_ip_address, sizeof g_local_ip_address, "255.255.255.255");
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return g_local_ip_address;
    struct ifreq ifr;
    memset(&ifr, 0, sizeof ifr);
    memcpy(ifr.ifr_name, "br0", 4);
    if (Box_InterfaceRequest(fd, SIOCGIFADDR, &ifr) == 0) {
        const auto* in = reinterpret_cast<const struct sockaddr_in*>(&ifr.ifr_addr);
        char text[INET_ADDRSTRLEN];
        if (in->sin_family == AF_INET && inet_ntop(AF_INET, &in->sin_addr, text, sizeof text))
            snprintf(g_local_ip_address, sizeof g_local_ip_address, "%s", text);
    }
    close(fd);
    return g_local_ip_address;
}
