// The box's fixed network ports as the host maps them, so that tests and
// outside peers run side by side on loopback and an unprivileged server can
// stand in for port 21.
#include <stdlib.h>

#include <map>
#include <mutex>

#include "host_control.h"
#include "host_port.h"

namespace {

std::mutex g_ports_mutex;
std::map<int, int>* g_ports;  // under g_ports_mutex; made with the first use

bool port_number(long v) { return v > 0 && v <= 65535; }

// "21=2121,7603=17603": entries that are not two port numbers are left out.
void read_setting(std::map<int, int>& map) {
    const char* env = getenv("KX20_PORT_MAP");
    for (const char* p = env; p && *p;) {
        char* end = nullptr;
        const long from = strtol(p, &end, 10);
        long to = 0;
        bool ok = end != p && *end == '=';
        if (ok) {
            const char* q = end + 1;
            to = strtol(q, &end, 10);
            ok = end != q && (*end == ',' || *end == 0) && port_number(from) && port_number(to);
        }
        if (ok) map[int(from)] = int(to);
        while (*end && *end != ',') ++end;
        p = *end ? end + 1 : end;
    }
}

std::map<int, int>& ports_locked() {
    if (!g_ports) {
        g_ports = new std::map<int, int>;
        read_setting(*g_ports);
    }
    return *g_ports;
}

}  // namespace

int Box_Port(int port) {
    std::lock_guard<std::mutex> lock(g_ports_mutex);
    const std::map<int, int>& map = ports_locked();
    auto it = map.find(port);
    return it == map.end() ? port : it->second;
}

void Host_MapPort(int port, int mapped) {
    std::lock_guard<std::mutex> lock(g_ports_mutex);
    std::map<int, int>& map = ports_locked();
    if (mapped == 0) map.erase(port);
    else map[port] = mapped;
}
