/*
 * Builds song records and catalogue lines in their fixed-width layouts, and sets the box's globals
 * to a known state: play list, catalogue buffers and TV surface. The record builders touch no
 * shared state, while the others write globals that the code under test reads.
 */
#include "box_state.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_memory.h"
#include "nexus_surface.h"
#include "player/playlist.h"

namespace boxtest {

SongData NumberedSong(int n) {
    SongData r;
    memset(&r, ' ', sizeof r);
    char num[12];
    snprintf(num, sizeof num, "%08d", n);
    // Copies the digits without the terminating NUL, as the field is fixed at 8 bytes: 42 becomes
    // 00000042.
    memcpy(r.number, num, 8);
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

std::string CatalogueLine8(const std::string& number, const std::string& name) {
    std::string line(173, ' ');
    // The number must be exactly 8 bytes, or this replace changes the line's length and shifts
    // what follows.
    line.replace(0, 8, number);
    line[8] = '1';
    line[9] = '2';
    line.replace(10, name.size(), name);
    // The count is the name's length in bytes as one character: a 4-byte name gives '4', and only
    // lengths up to 9 give a digit.
    line[131] = char('0' + name.size());
    line[134] = '1';
    line[171] = '\r';
    line[172] = '\n';
    return line;
}

void ResetPlayList(int limit, int cur) {
    memset(g_Play_List, 0, sizeof g_Play_List);
    SONG_LIMIT = uint16_t(limit);
    g_cur_point = cur;
    g_save_point = cur;
    OrderSongCount = 0;
    F9_Flag = 0;
    F8_Flag = 0;
}

void AllocateCatalogueBuffers() {
    static bool allocated = false;
    if (allocated) return;
    void* p = nullptr;
    NEXUS_Memory_Allocate(size_t(MAX_SONGS) * sizeof(SongData), nullptr, &p);
    g_SongData = static_cast<SongData*>(p);
    NEXUS_Memory_Allocate(size_t(MAX_SINGERS) * sizeof(SingerData), nullptr, &p);
    g_SingerData = static_cast<SingerData*>(p);
    NEXUS_Memory_Allocate(68000, nullptr, &p);
    g_SongData_For_Top_Or_Other = static_cast<uint8_t*>(p);
    allocated = true;
}

NEXUS_SurfaceHandle ArgbSurface(int w, int h, uint32_t** pixels, unsigned* pitch) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = uint16_t(w);
    cs.height = uint16_t(h);
    NEXUS_SurfaceHandle s = NEXUS_Surface_Create(&cs);
    if (!s) return nullptr;
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    if (pixels) *pixels = static_cast<uint32_t*>(mem.buffer);
    if (pitch) *pitch = mem.pitch;
    return s;
}

NEXUS_SurfaceHandle InstallTvSurface() {
    uint32_t* pixels = nullptr;
    NEXUS_SurfaceHandle tv = ArgbSurface(720, 480, &pixels);
    // The globals change only on success, so a failed creation leaves the earlier surface
    // installed.
    if (!tv) return nullptr;
    g_surface_TV = tv;
    g_TV_surface_addr = pixels;
    return tv;
}

}  // namespace boxtest
