// What the host box has beyond the product: control verbs for pages no key of
// the box opens (the BBE page, the drinks screen), and for the end-to-end tests
// the free space of a disk, the faults of the OS seam, a hold at a step point
// and the bytes the heap holds, added when its main loop first turns.
#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <sstream>
#include <utility>
#include <string>

#include "host_control.h"
#include "kx20_vga/drinks_screen.h"
#include "player/bbe.h"
#include "player/playlist.h"
#include "player/player.h"

namespace {

// One hold at a time: the thread reporting the point stops at its first step
// whose first number reaches `at`, until "hold release", so a test can look at
// what the box shows in the middle of a long operation.
struct Hold {
    std::mutex mutex;
    std::condition_variable changed;
    enum { Off, Waiting, Held } state = Off;
    std::string point;
    int at = 0;
    int step[3] = {0, 0, 0};
} g_hold;

void hold_at_step(int a, int b, int c) {
    std::unique_lock<std::mutex> lock(g_hold.mutex);
    if (g_hold.state != Hold::Waiting || a < g_hold.at) return;
    g_hold.state = Hold::Held;
    g_hold.step[0] = a, g_hold.step[1] = b, g_hold.step[2] = c;
    g_hold.changed.wait(lock, [] { return g_hold.state != Hold::Held; });
}

// "hold AT POINT" (the point's name may have spaces), "hold state" ("off",
// "waiting", or "held A B C": the step's numbers), "hold release".
std::string hold_verb(const std::string& args) {
    std::lock_guard<std::mutex> lock(g_hold.mutex);
    if (args == "state") {
        if (g_hold.state == Hold::Off) return "off";
        if (g_hold.state == Hold::Waiting) return "waiting";
        return "held " + std::to_string(g_hold.step[0]) + " " + std::to_string(g_hold.step[1]) + " " +
               std::to_string(g_hold.step[2]);
    }
    if (args == "release") {
        if (g_hold.state != Hold::Off) Host_WatchSteps(g_hold.point.c_str(), nullptr);
        g_hold.state = Hold::Off;
        g_hold.changed.notify_all();
        return "ok";
    }
    std::istringstream in(args);
    int at = 0;
    std::string point;
    if (!(in >> at) || !std::getline(in >> std::ws, point) || point.empty())
        return "error: usage: hold AT POINT | hold state | hold release";
    if (g_hold.state != Hold::Off) return "error: a hold is in place";
    g_hold.point = point;
    g_hold.at = at;
    g_hold.state = Hold::Waiting;
    Host_WatchSteps(point.c_str(), hold_at_step);
    return "ok";
}

// The drinks screen has no way in but its Init, which draws and opens the
// client's sockets; the BBE page has no key of its own. Both belong to the main
// loop (the song start's clear of the TV runs there), so it opens them at its
// next turn.
std::atomic<bool> g_drinks_due{false};
std::atomic<bool> g_bbe_due{false};

void open_pages_when_due() {
    if (g_drinks_due.exchange(false)) init_drinks_main(0);
    if (g_bbe_due.exchange(false)) Show_BBE_SetupMenu();
}

// What the program's live allocations hold, the software renderer's among
// them: unlike the resident size, it does not move with how the allocator
// lays blocks out or with the sanitizers' own records.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers' runtimes own malloc; g++ ships no header declaring this.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

size_t live_heap_bytes() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
#endif
}

void add_verbs() {
    Host_Control_Register("hold", hold_verb);
    Host_AtEveryLoopTurn(open_pages_when_due);
    // "drinks open": the drinks screen's login page.
    Host_Control_Register("drinks", [](const std::string& args) -> std::string {
        if (args != "open") return "error: usage: drinks open";
        g_drinks_due = true;
        return "ok";
    });
    // "bbe open": the BBE page, for a look.
    Host_Control_Register("bbe", [](const std::string& args) -> std::string {
        if (args != "open") return "error: usage: bbe open";
        g_bbe_due = true;
        return "ok";
    });
    // "player keys": "MAILBOX SERVED", the key waiting for the player thread (0
    // none) and how many it took. The main loop passes a key of the disc mode
    // on only into an empty mailbox: a test sends the next once it is empty.
    Host_Control_Register("player", [](const std::string& args) -> std::string {
        if (args != "keys") return "error: usage: player keys";
        return std::to_string(int(g_ir_key_received.load())) + " " + std::to_string(Player_Keys_Served());
    });
    // "heap": "ok BYTES", the bytes of live allocations.
    Host_Control_Register("heap", [](const std::string& args) -> std::string {
        if (!args.empty()) return "error: usage: heap";
        return "ok " + std::to_string(live_heap_bytes());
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
