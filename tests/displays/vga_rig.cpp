/*
 * Brings up the second display for composition tests and gives them pixel access to its surfaces.
 * The surfaces are process-wide globals, so tests share them and whatever was last drawn there.
 * SecondDisplayUp comes first, and ClassicSurfacesUp calls it before adding its own sets. Results
 * are read back either from surface memory or from a PNG that the host writes.
 */
#include "vga_rig.h"

#include <gtest/gtest.h>
#include <string.h>

#include <filesystem>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "font_maker.h"
#include "host.h"
#include "host_control.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_host.h"
#include "program_fixture.h"

namespace vtest {

namespace {
VGA_Surface g_text;
}

void SecondDisplayUp() {
    dtest::ProgramDisplaysUp();
    g_SetupData.VGA_BG = 1;
    VGA_BG[1] = 1;
    g_SetupData.Language = '0';
    // Each surface is created only while its handle is null, so repeated calls reuse it; the
    // settings above are rewritten every time.
    if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
    if (!g_mouse_surface.surface) KX20_Create_Mouse_Surface(0);
    if (!g_text.surface) VGA_Create_Surface(&g_text, 640, 32, 0);
    g_text_scratch = &g_text;
}

// The clock speed stays in force after the return; nothing here restores it.
void ClassicSurfacesUp(double clock_speed) {
    SecondDisplayUp();
    Host_SetClockSpeed(clock_speed);
    KX20_Create_Vga_Common_Ico_Surface(0);
    KX20_Create_Vga_Rotation_Surface(0);
    KX20_Create_Song_List_Surface(0);
    KX20_Create_Show_Strings_Surface(0);
    KX20_Create_Singer_List_Surface(0);
}

uint32_t Pixel(const VGA_Surface& s, int x, int y) {
    // The pitch counts bytes, so the row offset is added before the cast to pixels: with pitch
    // 2560, (3, 2) is at byte 5120 + 12. The caller keeps x and y in range.
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x];
}

std::vector<uint32_t> Pixels(const VGA_Surface& s) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s.surface, &cs);
    std::vector<uint32_t> out(size_t(cs.width) * cs.height);
    // Copying row by row drops any padding beyond width * 4 bytes, so pixel (x, y) ends up at y *
    // width + x.
    for (int y = 0; y < cs.height; ++y)
        memcpy(&out[size_t(y) * cs.width], static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch,
               size_t(cs.width) * 4);
    return out;
}

void Fill(const VGA_Surface& s, uint32_t colour) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s.surface, &cs);
    for (int y = 0; y < cs.height; ++y)
        for (int x = 0; x < cs.width; ++x)
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch)[x] = colour;
    // Pushes the CPU's writes out of its cache so the graphics hardware sees them.
    NEXUS_Surface_Flush(s.surface);
}

std::string Raw(const std::vector<uint32_t>& pixels) {
    return std::string(reinterpret_cast<const char*>(pixels.data()), pixels.size() * 4);
}

// Takes the rows as contiguous, 921600 pixels with no pitch.
std::vector<uint32_t> Display() { return std::vector<uint32_t>(g_VGA_surface_addr, g_VGA_surface_addr + 1280 * 720); }

void KeepShot(const std::string& host_file) {
    boxtest::KeepFile(host_file, std::string(KX20_BINARY_DIR) + "/screenshots",
                      std::filesystem::path(host_file).filename().string());
}

bool SparseFonts(const std::string& font_dir, const std::vector<std::string>& texts) {
    kx20font::Options o;
    o.dir = font_dir;
    o.sparse = true;
    o.texts = texts;
    std::string error;
    std::filesystem::create_directories(font_dir);
    if (kx20font::WriteAll(o, &error) != 0) {
        ADD_FAILURE() << error;
        return false;
    }
    // The fonts are opened only once their files are written.
    Open_FNT();
    Open_VGA_FNT();
    return true;
}

std::vector<uint32_t> ComposedShot(const std::string& box_file) {
    std::string reply = NexusHost_Screenshot("vga composed " + box_file);
    // rfind from position 0 is a prefix test. A failure is recorded but the picture is still
    // tried; an unreadable or wrongly sized one gives an empty vector.
    EXPECT_EQ(reply.rfind("ok ", 0), 0u) << reply;
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    if (!NexusHost_ReadPng(Box_Path(box_file), &pic, &w, &h) || w != 1280 || h != 720) return {};
    KeepShot(Box_Path(box_file));
    return pic;
}

}  // namespace vtest
