// What the host box has beyond the product: control verbs for pages no key of
// the box opens, and for the end-to-end tests the free space of a disk and the
// cloud mark of a catalogue song, added when its main loop first turns.
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>

#include "catalogue/catalogue.h"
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
    // "song NUMBER": "cloud", "local" or "none" for the catalogue's first record of the number.
    Host_Control_Register("song", [](const std::string& args) -> std::string {
        if (args.size() != 8) return "error: usage: song NUMBER (8 digits)";
        pthread_mutex_lock(&cloud_local_muex);
        const int i = g_SongData ? search_song_by_no(g_SongData, g_TotalSong, args.c_str()) : -1;
        const char* mark = i < 0 ? "none" : g_SongData[i].background[2] == 'S' ? "cloud" : "local";
        pthread_mutex_unlock(&cloud_local_muex);
        return mark;
    });
}

[[maybe_unused]] const bool g_added = (Host_AtFirstLoopTurn(add_verbs), true);

}  // namespace
