// The pop-up packs over arbitrary bytes (byte 0 the language): no read or
// write outside a surface, a load over a loaded pack and a free leave no
// surface behind, and a pack taken whole has every block its header names.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "kx20_vga/changjing_3th.h"
#include "kx20_vga/icon_packs.h"
#include "nexus_host.h"
#include "temp_root.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = [] {
        boxtest::UseMemoryRoot("popup-pack-fuzz");
        VGA_BG[0] = 2;
        g_SetupData.VGA_BG = 0;
        return true;
    }();
    (void)ready;
    if (size < 1) return 0;
    g_SetupData.Language = char('0' + (data[0] & 3));
    char path[256];
    icon_pack_path('O', "changjing_icon.pcx", path, sizeof path);
    std::string dir = Box_Path(path);
    std::error_code ec;
    std::filesystem::create_directories(dir.substr(0, dir.rfind('/')), ec);
    fuzz::WriteBoxFile(path, fuzz::Bytes(data + 1, size - 1));

    const size_t before = NexusHost_LiveSurfaceCount();
    const bool loaded = vga_3th_read_changjing_icon(0);
    vga_3th_read_changjing_icon(0);
    if (loaded) {
        fuzz::Check(g_changjing_icon.count == 12, "the button count");
        fuzz::Check(g_changjing_icon.panel_image[0].surface != nullptr || g_changjing_icon.panel.b.w <= 0 ||
                        g_changjing_icon.panel.b.h <= 0,
                    "the scene page's panel");
    }
    vga_3th_read_changjing_icon(1);
    fuzz::Check(NexusHost_LiveSurfaceCount() == before, "a surface outlived its pack");
    Box_unlink(path);
    return 0;
}
