// The picture loaders of the USB media mode and the dance page on arbitrary
// files. Byte 0 picks the loader: 0 JPEG, 1 BMP, 2 a raw frame whose size and
// place are bytes 1..4 (w, h 1..64; x, y 0..255). The rest is the file. Each
// loader answers 0 or 1 (raw: 0), leaves no surface behind and writes nothing
// outside the TV and work surfaces (the address checker watches).
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "fuzz_support.h"
#include "import/picture_show.h"
#include "nexus_graphics2d.h"
#include "nexus_host.h"
#include "temp_root.h"

namespace {

using fuzz::Check;

const char kFile[] = "/mnt/vod_tarn/picture";

NEXUS_SurfaceHandle surface(int w, int h, uint32_t** pixels) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.width = uint16_t(w);
    cs.height = uint16_t(h);
    NEXUS_SurfaceHandle s = NEXUS_Surface_Create(&cs);
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    *pixels = static_cast<uint32_t*>(mem.buffer);
    return s;
}

void set_up() {
    boxtest::UseMemoryRoot("picture-show-fuzz");
    g_graphics2d = NEXUS_Graphics2D_Open(0, nullptr);
    g_surface_TV = surface(720, 480, &g_TV_surface_addr);
    g_surface_tbuf = surface(1280, 720, &g_tbuf);
    g_SetupData.VGA_BG = 0;
    if (!freopen("/dev/null", "w", stdout)) return;  // the loaders' console lines
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const int kind = data[0] % 3;
    const size_t head = kind == 2 ? 5 : 1;
    if (size < head) return 0;
    fuzz::WriteBoxFile(kFile, fuzz::Bytes(data + head, size - head));
    const size_t surfaces = NexusHost_LiveSurfaceCount();
    if (kind == 0) {
        const int rc = TVShow_JPEG(kFile);
        Check(rc == 0 || rc == 1, "a JPEG answer other than 0 or 1");
    } else if (kind == 1) {
        const int rc = TVShow_BMP(kFile);
        Check(rc == 0 || rc == 1, "a BMP answer other than 0 or 1");
    } else {
        const int w = 1 + data[1] % 64, h = 1 + data[2] % 64;
        Check(Show_WUQU_Animation(kFile, data[3], data[4], w, h) == 0, "a raw frame refused");
    }
    Check(NexusHost_LiveSurfaceCount() == surfaces, "a loader's surface left behind");
    return 0;
}
