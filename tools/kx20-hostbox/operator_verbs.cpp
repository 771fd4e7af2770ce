// What the host box has beyond the product: control verbs for pages no key of
// the box opens, added when its main loop first turns.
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
}

[[maybe_unused]] const bool g_added = (Host_AtFirstLoopTurn(add_verbs), true);

}  // namespace
