// The import's USB source list over hostile stick trees: every line of the
// input names a file ("name") or, ending in '/', a folder one level deeper
// than the line before it ('<' lines go back up). The list never holds more
// than 256 entries, every field ends inside its width, every path lies under
// the folder read and fits 256 bytes, folders lead, every file has an
// importable suffix, and a cut display name keeps whole characters.
#include <errno.h>
#include <string.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "host.h"
#include "import/import.h"
#include "import/usb_import.h"
#include "temp_root.h"

namespace {

using fuzz::Check;
namespace fs = std::filesystem;

std::string g_root;

void set_up() { g_root = boxtest::UseTempRoot("usb-list-fuzz"); }

bool field_ends(const uint8_t* f, size_t width) { return memchr(f, 0, width) != nullptr; }

void check_list(const std::string& dir) {
    Check(usb_list_total_count >= 0 && usb_list_total_count <= 256, "list too long");
    bool files_seen = false;
    for (int i = 0; i < usb_list_total_count; ++i) {
        const uint8_t* e = USB_LIST[i];
        Check(field_ends(e + USB_ENTRY_NAME, 18) && field_ends(e + USB_ENTRY_SUFFIX, 5) &&
                  field_ends(e + USB_ENTRY_PATH, 256),
              "a field runs past its width");
        const char* name = reinterpret_cast<const char*>(e + USB_ENTRY_NAME);
        const size_t n = strlen(name);
        Check(n <= 16, "display name longer than 16 bytes");
        const std::string path = reinterpret_cast<const char*>(e + USB_ENTRY_PATH);
        Check(path.compare(0, dir.size() + 1, dir + "/") == 0, "a path outside the folder read");
        Check(path.find('/', dir.size() + 1) == std::string::npos, "a path deeper than the folder");
        if (e[USB_ENTRY_DIRECTORY]) {
            Check(!files_seen, "a folder after a file");
        } else {
            files_seen = true;
            const char* suffix = reinterpret_cast<const char*>(e + USB_ENTRY_SUFFIX);
            Check(suffix[0] != 0, "a file without suffix");
            const std::string base = path.substr(dir.size() + 1);
            Check(base.find(std::string(".") + suffix) != std::string::npos, "a suffix the name lacks");
        }
        if (n == 16 && name[15] == '.') {
            // Cut: whole characters up to the dots.
            size_t k = 0;
            while (k < 16 && name[k] != '.') k += uint8_t(name[k]) >= 0x80 ? 2 : 1;
            Check(k <= 16, "a cut name splits a character");
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    std::error_code ec;
    fs::remove_all(g_root + "/mnt/net2", ec);
    fs::create_directories(g_root + "/mnt/net2", ec);
    std::vector<std::string> levels = {"/mnt/net2"};
    std::vector<std::string> folders = {"/mnt/net2"};
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i < size && data[i] != '\n') continue;
        std::string line(reinterpret_cast<const char*>(data + start), i - start);
        start = i + 1;
        if (line == "<") {
            if (levels.size() > 1) levels.pop_back();
            continue;
        }
        const bool folder = !line.empty() && line.back() == '/';
        if (folder) line.pop_back();
        if (line.empty() || line == "." || line == ".." || line.find('/') != std::string::npos ||
            line.find('\0') != std::string::npos || line.size() > 255)
            continue;
        const std::string box = levels.back() + "/" + line;
        if (box.size() > 1000) continue;
        const std::string host = g_root + box;
        if (folder) {
            if (mkdir(host.c_str(), 0755) == 0 || (errno == EEXIST && fs::is_directory(host, ec))) {
                levels.push_back(box);
                folders.push_back(box);
            }
        } else if (!fs::exists(host, ec)) {
            fuzz::WriteBoxFile(box, "x");
        }
    }
    for (const std::string& dir : folders) {
        QVUSB_Clear_List();
        QVUSB_Get_List(dir.c_str());
        check_list(dir);
    }
    return 0;
}
