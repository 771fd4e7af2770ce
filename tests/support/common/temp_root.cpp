/*
 * Creates uniquely named box roots, makes each the current one, and removes them all when the
 * program exits normally. Both public functions only choose the parent folder and share one
 * creation path.
 */
#include "temp_root.h"

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "host.h"

namespace boxtest {

namespace {

// Set-ups run on the main thread; the list lives until the exit handler.
std::vector<std::string>* g_roots;

void remove_roots() {
    for (const std::string& dir : *g_roots) {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    g_roots->clear();
}

std::string use_root_under(const std::string& parent, const char* name) {
    std::string dir = parent + "/kx20-" + name + "-XXXXXX";
    if (!mkdtemp(dir.data()) || Box_SetRoot(dir.c_str()) != 0) {
        fprintf(stderr, "%s: no temporary box root\n", name);
        exit(1);
    }
    // The exit handler is registered once, with the first root. The list is never deleted, so it
    // is still valid when the handler runs.
    if (!g_roots) {
        g_roots = new std::vector<std::string>;
        atexit(remove_roots);
    }
    g_roots->push_back(dir);
    return dir;
}

}  // namespace

std::string UseTempRoot(const char* name) {
    const char* tmp = getenv("TMPDIR");
    return use_root_under(tmp && *tmp ? tmp : "/tmp", name);
}

std::string UseMemoryRoot(const char* name) {
    // Creating an entry in a folder needs both write and search permission on it.
    if (access("/dev/shm", W_OK | X_OK) == 0) return use_root_under("/dev/shm", name);
    return UseTempRoot(name);
}

}  // namespace boxtest
