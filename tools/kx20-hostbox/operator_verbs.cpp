// What the host box has beyond the product: control verbs for pages no key of
// the box opens, and for the end-to-end tests the free space of a disk and the
// faults of the OS seam, added
// when its main loop first turns.
#include <sstream>
#include <utility>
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
    // "fault KIND /box/path ERRNO [PASS]" fails calls of a kind under the path
    // (open read write close fsync rename unlink ...); "fault clear" ends them all.
    Host_Control_Register("fault", [](const std::string& args) -> std::string {
        static const std::pair<const char*, HostCall> kinds[] = {
            {"open", HostCall::Open},       {"read", HostCall::Read},         {"write", HostCall::Write},
            {"close", HostCall::Close},     {"fstat", HostCall::Fstat},       {"fchmod", HostCall::Fchmod},
            {"fsync", HostCall::Fsync},     {"fsyncdir", HostCall::FsyncDir}, {"rename", HostCall::Rename},
            {"link", HostCall::Link},       {"opendir", HostCall::Opendir},   {"sync", HostCall::Sync},
            {"unlink", HostCall::Unlink}};
        if (args == "clear") {
            Host_ClearFaults();
            return "ok";
        }
        std::istringstream in(args);
        std::string kind, path;
        int error = 0, pass = 0;
        if (!(in >> kind >> path >> error) || path.empty() || path[0] != '/' || error < 0)
            return "error: usage: fault KIND /box/path ERRNO [PASS] | fault clear";
        if (!(in >> pass)) pass = 0;
        for (const auto& k : kinds)
            if (kind == k.first) {
                Host_SetFault(k.second, path.c_str(), error, pass);
                return "ok";
            }
        return "error: unknown call kind " + kind;
    });
}

[[maybe_unused]] const bool g_added = (Host_AtFirstLoopTurn(add_verbs), true);

}  // namespace
