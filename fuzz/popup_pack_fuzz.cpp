// The pop-up packs over arbitrary bytes (byte 0: the language in bits 0..1,
// the pack in bits 2..3: the scene pop-up's, then the sound-control panel, its
// button images and its password pad): no read or write outside a surface, a
// load over a loaded pack and a free leave no surface behind, and a pack taken
// whole has what its header names.
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "fuzz_support.h"
#include "kx20_vga/changjing_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/soundctl_3th.h"
#include "nexus_host.h"
#include "temp_root.h"

namespace {

bool load(int pack, int mode) {
    if (pack == 0) return vga_3th_read_changjing_icon(mode);
    return vga_3th_read_sound_pack(Sound_Pack(pack - 1), mode);
}

void check_loaded(int pack) {
    switch (pack) {
    case 0:
        fuzz::Check(g_changjing_icon.count == 12, "the button count");
        fuzz::Check(g_changjing_icon.panel_image[0].surface != nullptr || g_changjing_icon.panel.b.w <= 0 ||
                        g_changjing_icon.panel.b.h <= 0,
                    "the scene page's panel");
        break;
    case 1:
        fuzz::Check(g_sound_base.surface != nullptr, "the sound panel's picture");
        for (int i : g_vol_icon_index) fuzz::Check(i >= -1 && i < 6, "a button image beyond the six");
        break;
    default: break;
    }
}

}  // namespace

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
    const int pack = (data[0] >> 2) & 3;
    const bool german = g_SetupData.Language == '3';
    static const struct {
        char rule;
        const char* file;
    } kFiles[4] = {{'O', "changjing_icon.pcx"}, {'G', "sound_base.pcx"}, {'g', "sound_icon.pcx"}, {'E', "sound_pw_icon.pcx"}};
    char path[256];
    icon_pack_path(kFiles[pack].rule, pack == 1 && german ? "sound_base0.pcx" : kFiles[pack].file, path, sizeof path);
    std::string dir = Box_Path(path);
    std::error_code ec;
    std::filesystem::create_directories(dir.substr(0, dir.rfind('/')), ec);
    fuzz::WriteBoxFile(path, fuzz::Bytes(data + 1, size - 1));

    const size_t before = NexusHost_LiveSurfaceCount();
    const bool loaded = load(pack, 0);
    load(pack, 0);
    if (loaded) check_loaded(pack);
    load(pack, 1);
    fuzz::Check(NexusHost_LiveSurfaceCount() == before, "a surface outlived its pack");
    Box_unlink(path);
    return 0;
}
