// The touch interface of the box on a temporary root for the benchmarks: the
// displays, the pack maker's packs and pictures, the full fonts, the
// third-generation skin, and the interface started on its main page.
#pragma once

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "font_maker.h"
#include "host.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_host.h"
#include "packs.h"
#include "pictures.h"
#include "vga/vga.h"

// Makes the root from the mkdtemp template and returns it.
inline std::string Bench_Touch_Interface_Up(const char* name_template) {
    std::string root;
    std::string tmpl_text = name_template;
    char* tmpl = tmpl_text.data();
    root = mkdtemp(tmpl);
    Box_SetRoot(root.c_str());
    Box_mkdir("/sys", 0755);
    Box_mkdir("/sys/kx20", 0755);
    if (FILE* f = Box_fopen(NexusHost_HdmiSinkPath(), "w")) {
        fputs("connected 720p 1080p\n", f);
        fclose(f);
    }
    Platform_Initial();
    video_format_switch(4);
    Create_Surface();
    if (!kx20packs::WriteAll() || !kx20pictures::WriteAll()) fprintf(stderr, "pictures or packs not written\n");
    const std::string font_dir = Box_Path("/mnt/net1/vod_tarn/font");
#ifdef KX20_FONT_DIR
    std::filesystem::create_symlink(KX20_FONT_DIR, font_dir);
#else
    kx20font::Options fonts;
    fonts.dir = font_dir;
    std::filesystem::create_directories(fonts.dir);
    std::string error;
    if (kx20font::WriteAll(fonts, &error) != 0) {
        fprintf(stderr, "fonts not written: %s\n", error.c_str());
        exit(1);
    }
#endif
    Open_FNT();
    Open_VGA_FNT();
    g_SetupData.VGA_BG = 2;
    VGA_BG[2] = 4;  // the touch interface's pictures lie in img4
    if (!g_tmp_tbuf[0].surface) KX20_Create_Tmp_Vga_Surface(0);
    if (!g_mouse_surface1.surface) KX20_Create_Mouse_Surface(0);
    vga_3th_init(0);
    return root;
}

// The classic list pages' surfaces on such a root, its fonts copied inside it
// (a box path never leads out of the root through a link). Returns the root.
inline std::string Bench_Classic_Lists_Up(const char* name_template) {
    std::string root = Bench_Touch_Interface_Up(name_template);
    const std::filesystem::path fonts = Box_Path("/mnt/net1/vod_tarn/font");
    if (std::filesystem::is_symlink(fonts)) {
        const std::filesystem::path from = std::filesystem::read_symlink(fonts);
        std::filesystem::remove(fonts);
        std::filesystem::create_directories(fonts);
        for (const auto& f : std::filesystem::directory_iterator(from))
            std::filesystem::copy_file(f.path(), fonts / f.path().filename());
    }
    KX20_Create_Song_List_Surface(0);
    KX20_Create_Singer_List_Surface(0);
    KX20_Create_Show_Page_Surface(0);
    KX20_Create_Vga_Common_Ico_Surface(0);
    g_pip_status = 1;
    return root;
}
