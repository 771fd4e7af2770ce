// What the host box has beyond the product: control verbs for pages no key of
// the box opens, and for the end-to-end tests the free space of a disk, added
// when its main loop first turns.
#include <sstream>
#include <string>

#include "host_control.h"
#include "player/bbe.h"

namespace {

void add_verbs() {
    // The BBE page has no key of its own; "bbe open" shows it for a look.
    Host_Control_Register("bbe", [](const std::string& args) -> std::string {
        if (args != "open") return "error: usage: bbe open";
        Show_BBE_SetupMenu();
        return "ok";
    });
    // "space /mnt/net2 FREE_MIB TOTAL_MIB": what the disk under the path reports.
    Host_Control_Register("space", [](const std::string& args) -> std::string {
        std::istringstream in(args);
        std::string path;
        long long free_mib = -1, total_mib = -1;
        if (!(in >> path >> free_mib >> total_mib) || path.rfind("/mnt/", 0) != 0 || total_mib < 0)
            return "error: usage: space /mnt/<disk> FREE_MIB TOTAL_MIB";
        Host_SetFreeSpace(path.c_str(), free_mib << 20, total_mib << 20);
        return "ok";
    });
}

[[maybe_unused]] const bool g_added = (Host_AtFirstLoopTurn(add_verbs), true);

}  // namespace
