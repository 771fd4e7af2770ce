// The off-screen surface sets of the second display, made (0) and freed (1) as
// sets. A set's surfaces are filled with a byte value first; picture files are
// then read into them as headerless A8R8G8B8 rows, never more than the surface
// holds; a short picture file leaves the whole surface opaque white.
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_memory.h"
#include "vga/vga.h"

VGA_Surface g_mouse_surface, g_mouse_surface1, g_mouse_surface_bak;
VGA_Surface g_tmp_tbuf[5];
VGA_Surface g_rotation_tbuf[2];
VGA_Surface g_song_list[36];
VGA_Surface g_surface_select_song;
VGA_Surface g_singer_picture, g_singer_picture_base, g_page_bar, g_page_range, g_singer_name;
VGA_Surface g_singer_slide_area[4], g_slide_area[3];
VGA_Surface g_show_strings[10];
VGA_Surface g_show_page[2];
VGA_Surface g_handwrite_buf, g_handwrite_words_area;
VGA_Surface g_common_ico[10], g_vga_msg_scoll[3], g_common_ico_tip[10], g_others_nav_light[10];
VGA_Surface g_base[2], g_earth[2], g_earth1[2], g_ico1, g_others[3], g_surface_others_ico[6];
VGA_Surface g_collection[3], g_navagation, g_korea, g_surface_tmp[7], g_surface_song_list_ico[9];
void* g_malloc_point;
void* g_malloc_point1;
void* g_malloc_point2;

namespace {

const char kKx20[] = "/mnt/vod_tarn/kx20";

void fill(VGA_Surface* s, uint8_t value) {
    if (s->mem.buffer) memset(s->mem.buffer, value, s->mem.bufferSize);
}

void make(VGA_Surface* s, int width, int height, uint8_t value) {
    VGA_Destroy_Surface(s);
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF) return;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = uint16_t(width);
    cs.height = uint16_t(height);
    s->surface = NEXUS_Surface_Create(&cs);
    if (!s->surface) {
        printf("%s(%d): cannot create a %d x %d surface\n", __FILE__, __LINE__, width, height);
        return;
    }
    NEXUS_Surface_GetMemory(s->surface, &s->mem);
    fill(s, value);
}

int width_of(const VGA_Surface* s) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s->surface, &cs);
    return cs.width;
}

int height_of(const VGA_Surface* s) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s->surface, &cs);
    return cs.height;
}

// One picture from the file's current position into the surface.
// A short read makes the whole surface opaque white. False when short.
bool read_block(FILE* f, VGA_Surface* s) {
    if (!s->surface || !s->mem.buffer) return false;
    const size_t all = size_t(width_of(s)) * 4 * size_t(height_of(s));
    const bool whole = VGA_Read_Rows(f, s, long(all)) == all;
    if (!whole) fill(s, 0xFF);
    NEXUS_Surface_Flush(s->surface);
    return whole;
}

}  // namespace

size_t VGA_Read_Rows(FILE* f, VGA_Surface* s, long limit) {
    if (!s->surface || !s->mem.buffer || limit <= 0) return 0;
    const size_t row = size_t(width_of(s)) * 4, rows = size_t(height_of(s));
    const size_t want = std::min(row * rows, size_t(limit));
    uint8_t* mem = static_cast<uint8_t*>(s->mem.buffer);
    if (s->mem.pitch == row) return fread(mem, 1, want, f);  // rows back to back: one read
    size_t got = 0;
    for (size_t y = 0; y < rows && got < want; ++y) {
        const size_t part = std::min(row, want - got);
        const size_t n = fread(mem + y * s->mem.pitch, 1, part, f);
        got += n;
        if (n < part) break;
    }
    return got;
}

namespace {

// Whole-picture files; a missing one is reported and leaves the fill.
void load_picture(VGA_Surface* s, const char* path) {
    if (!s->surface) return;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return;
    }
    read_block(f, s);
    fclose(f);
}

// Files of consecutive pictures, one per surface, in order.
void load_blocks(VGA_Surface* set, int count, const char* path) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return;
    }
    for (int i = 0; i < count; ++i)
        if (!read_block(f, &set[i])) break;
    fclose(f);
}

// PointerFile: 32 x 32 pixels of bytes t, R, G, B; alpha = 254 - 2t (mod 256).
void load_pointer(VGA_Surface* s, const char* path) {
    if (!s->surface || !s->mem.buffer) return;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("can't open file:%s\n", path);
        return;
    }
    uint8_t raw[32 * 32 * 4];
    size_t n = fread(raw, 1, sizeof raw, f);
    fclose(f);
    if (n != sizeof raw) {
        fill(s, 0xFF);
    } else {
        for (int y = 0; y < 32; ++y) {
            uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->mem.buffer) + size_t(y) * s->mem.pitch);
            for (int x = 0; x < 32; ++x) {
                const uint8_t* p = raw + (y * 32 + x) * 4;
                uint32_t alpha = uint8_t(254 - 2 * p[0]);
                row[x] = alpha << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
            }
        }
    }
    NEXUS_Surface_Flush(s->surface);
}

// Language sub-folder of a skin folder: "cht/" for '1', "english/" for '2'.
const char* language_folder() {
    switch (g_SetupData.Language) {
    case '1': return "cht/";
    case '2': return "english/";
    default: return "";
    }
}

void free_platform(void*& p) {
    if (p) NEXUS_Memory_Free(p);
    p = nullptr;
}

}  // namespace

void VGA_Create_Surface(VGA_Surface* s, int width, int height, uint8_t fill_byte) { make(s, width, height, fill_byte); }
void VGA_Load_Picture(VGA_Surface* s, const char* path) { load_picture(s, path); }
void VGA_Load_Blocks(VGA_Surface* set, int count, const char* path) { load_blocks(set, count, path); }
void VGA_Load_Pointer(VGA_Surface* s, const char* path) { load_pointer(s, path); }
bool VGA_Read_Block(FILE* f, VGA_Surface* s) { return read_block(f, s); }
void VGA_Destroy_Surface(VGA_Surface* s) {
    if (!s->surface) return;
    NEXUS_Surface_Destroy(s->surface);
    memset(s, 0, sizeof *s);
}
void VGA_Destroy_Surfaces(VGA_Surface* set, size_t count) {
    for (size_t i = 0; i < count; ++i) VGA_Destroy_Surface(&set[i]);
}

int VGA_Skin_Number() {
    // The skin index is a stored byte; an index beyond the table has no folder.
    return g_SetupData.VGA_BG < sizeof VGA_BG ? VGA_BG[g_SetupData.VGA_BG] : 0;
}

void KX20_Create_Mouse_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surface(&g_mouse_surface);
        VGA_Destroy_Surface(&g_mouse_surface_bak);
        VGA_Destroy_Surface(&g_mouse_surface1);
        return;
    }
    if (mode != 0) return;
    make(&g_mouse_surface, 32, 32, 0xFF);
    make(&g_mouse_surface_bak, 32, 32, 0xFF);
    make(&g_mouse_surface1, 32, 32, 0xFF);
    const int set = VGA_Skin_Number();
    const char* normal = set == 1 ? "mouse" : "mouse2";
    const char* over = set == 1 ? "mouse1" : "mouse3";
    if (set < 1 || set > 3) return;  // other sets keep the white squares
    char path[256];
    snprintf(path, sizeof path, "%s/data/%s", kKx20, normal);
    load_pointer(&g_mouse_surface, path);
    snprintf(path, sizeof path, "%s/data/%s", kKx20, over);
    load_pointer(&g_mouse_surface1, path);
}

void KX20_Create_Tmp_Vga_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_tmp_tbuf);
        return;
    }
    if (mode != 0) return;
    for (VGA_Surface& s : g_tmp_tbuf) make(&s, 1280, 720, 0);
    VGA_Load_Backgrounds();
}

void VGA_Load_Backgrounds() {
    const int n = VGA_Skin_Number();
    char folder[128];
    if (*language_folder()) snprintf(folder, sizeof folder, "%s/img%d/%s", kKx20, n, language_folder());
    else if (g_SetupData.VGA_BG == 2) snprintf(folder, sizeof folder, "%s/img4/", kKx20);
    else snprintf(folder, sizeof folder, "%s/img%d/", kKx20, n);
    const char* names[3] = {"one.pcx", "two.pcx", "three.pcx"};
    for (int i = 0; i < 3; ++i) {
        char path[256];
        snprintf(path, sizeof path, "%s%s", folder, names[i]);
        FILE* f = Fopen_Regular_File(path);
        if (!f) {
            printf("%s open error\n", path);
            fill(&g_tmp_tbuf[2 + i], 0xFF);
            continue;
        }
        read_block(f, &g_tmp_tbuf[2 + i]);
        fclose(f);
    }
}

void KX20_Create_Vga_Rotation_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_rotation_tbuf);
        return;
    }
    if (mode != 0) return;
    for (VGA_Surface& s : g_rotation_tbuf) make(&s, g_rotation_range[2], g_rotation_range[3], 0xFF);
}

void KX20_Create_Song_List_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_song_list);
        VGA_Destroy_Surface(&g_surface_select_song);
        return;
    }
    if (mode != 0) return;
    for (VGA_Surface& s : g_song_list) make(&s, 512, 32, 0xFF);
    make(&g_surface_select_song, 512, 32, 0xFF);
}

void KX20_Create_Singer_List_Surface(int mode) {
    if (mode == 1) {
        for (VGA_Surface* s : {&g_singer_picture, &g_singer_picture_base, &g_page_bar, &g_page_range, &g_singer_name})
            VGA_Destroy_Surface(s);
        VGA_Destroy_Surfaces(g_singer_slide_area);
        VGA_Destroy_Surfaces(g_slide_area);
        return;
    }
    if (mode != 0) return;
    make(&g_singer_picture, 132, 160, 0xFF);
    make(&g_singer_picture_base, 132, 178, 0xFF);
    make(&g_page_bar, 30, 70, 0xFF);
    make(&g_page_range, g_page_bar_range[2] - g_page_bar_range[0], g_page_bar_range[3] - g_page_bar_range[1], 0xFF);
    const int slide_w = VGA_SingerListP[3][0] - VGA_SingerListP[0][0] + 180;
    const int slide_h = VGA_SingerListP[4][1] - VGA_SingerListP[0][1] + 178;
    for (VGA_Surface& s : g_singer_slide_area) make(&s, slide_w, slide_h, 0);
    make(&g_singer_name, 132, 24, 0);
    for (VGA_Surface& s : g_slide_area) make(&s, 760, 438, 0);
    char path[256];
    const int n = VGA_Skin_Number();
    snprintf(path, sizeof path, "%s/img%d/singerbase.pcx", kKx20, n);
    load_picture(&g_singer_picture_base, path);
    snprintf(path, sizeof path, "%s/img%d/bar.pcx", kKx20, n);
    load_picture(&g_page_bar, path);
}

void KX20_Create_Show_Strings_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_show_strings);
        return;
    }
    if (mode != 0) return;
    static const int sizes[10][2] = {{324, 32}, {324, 32}, {324, 32}, {324, 32}, {324, 32},
                                     {32, 32},  {32, 32},  {32, 8},   {128, 32}, {128, 32}};
    for (int i = 0; i < 10; ++i) make(&g_show_strings[i], sizes[i][0], sizes[i][1], 0xFF);
}

void KX20_Create_Show_Page_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_show_page);
        return;
    }
    if (mode != 0) return;
    for (VGA_Surface& s : g_show_page) make(&s, 132, 24, 0xFF);
}

void KX20_Create_Vga_Handwrite_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surface(&g_handwrite_buf);
        VGA_Destroy_Surface(&g_handwrite_words_area);
        return;
    }
    if (mode != 0) return;
    make(&g_handwrite_buf, 668, 541, 0xFF);
    make(&g_handwrite_words_area, VGA_Handwrite_Words[4][2] - VGA_Handwrite_Words[0][0],
         VGA_Handwrite_Words[0][3] - VGA_Handwrite_Words[0][1], 0xFF);
}

void KX20_Create_Vga_Common_Ico_Surface(int mode) {
    if (mode == 1) {
        VGA_Destroy_Surfaces(g_common_ico);
        VGA_Destroy_Surfaces(g_vga_msg_scoll);
        VGA_Destroy_Surfaces(g_common_ico_tip);
        VGA_Destroy_Surfaces(g_others_nav_light);
        VGA_Destroy_Surfaces(g_base);
        VGA_Destroy_Surfaces(g_earth);
        VGA_Destroy_Surfaces(g_earth1);
        VGA_Destroy_Surface(&g_ico1);
        VGA_Destroy_Surfaces(g_others);
        VGA_Destroy_Surfaces(g_surface_others_ico);
        VGA_Destroy_Surfaces(g_collection);
        VGA_Destroy_Surface(&g_navagation);
        VGA_Destroy_Surface(&g_korea);
        VGA_Destroy_Surfaces(g_surface_tmp);
        VGA_Destroy_Surfaces(g_surface_song_list_ico);
        free_platform(g_malloc_point);
        free_platform(g_malloc_point1);
        free_platform(g_malloc_point2);
        return;
    }
    if (mode != 0) return;
    for (VGA_Surface& s : g_common_ico) make(&s, 80, 80, 0xFF);
    make(&g_vga_msg_scoll[0], 468, 32, 0xFF);
    make(&g_vga_msg_scoll[1], 976, 32, 0xFF);
    make(&g_vga_msg_scoll[2], 532, 96, 0xFF);
    for (VGA_Surface& s : g_common_ico_tip) make(&s, 53, 32, 0xFF);
    for (int i = 0; i < 10; ++i)
        make(&g_others_nav_light[i], VGA_Navigation_Light[i % 5][2], VGA_Navigation_Light[i % 5][3], 0xFF);
    for (VGA_Surface& s : g_base) make(&s, 606, 225, 0xFF);
    for (VGA_Surface& s : g_earth) make(&s, 223, 233, 0xFF);
    for (VGA_Surface& s : g_earth1) make(&s, 107, 111, 0xFF);
    make(&g_ico1, 80, 80, 0xFF);
    for (VGA_Surface& s : g_others) make(&s, VGA_Others_Position[2], VGA_Others_Position[3], 0xFF);
    for (int i = 0; i < 6; ++i) make(&g_surface_others_ico[i], VGA_Other_Icon_Size[i][0], VGA_Other_Icon_Size[i][1], 0xFF);
    for (VGA_Surface& s : g_collection) make(&s, VGA_Collection_Position[2], VGA_Collection_Position[3], 0xFF);
    make(&g_navagation, VGA_Navigation_Position[0][2], VGA_Navigation_Position[0][3], 0xFF);
    make(&g_korea, VGA_Navigation_Position[1][2], VGA_Navigation_Position[1][3], 0xFF);
    for (int i = 0; i < 5; ++i) make(&g_surface_tmp[i], VGA_Navigation_Icon_Size[i][0], VGA_Navigation_Icon_Size[i][1], 0xFF);
    for (int i = 0; i < 2; ++i)
        make(&g_surface_tmp[5 + i], VGA_Collection_Icon_Size[i][0], VGA_Collection_Icon_Size[i][1], 0xFF);
    for (int i = 0; i < 9; ++i)
        make(&g_surface_song_list_ico[i], VGA_Song_List_Icon_Size[i][0], VGA_Song_List_Icon_Size[i][1], 0xFF);

    const int n = VGA_Skin_Number();
    const char* lang = language_folder();
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/%sdata/tip9.dat", kKx20, n, lang);
    load_blocks(g_common_ico_tip, 10, path);
    snprintf(path, sizeof path, "%s/img%d/%sdata/tip91.dat", kKx20, n, lang);
    load_blocks(&g_common_ico_tip[1], 1, path);
    snprintf(path, sizeof path, "%s/img%d/%sdata/nav.dat", kKx20, n, lang);
    load_blocks(g_others_nav_light, 10, path);
    snprintf(path, sizeof path, "%s/img%d/others.pcx", kKx20, n);
    load_picture(&g_others[2], path);
    snprintf(path, sizeof path, "%s/img%d/%scollection.pcx", kKx20, n, lang);
    load_picture(&g_collection[0], path);
    static const char* const icons[9] = {"insert.pcx", "shoucang.pcx", "geci.pcx",  "yulan.pcx",  "chongfu.pcx",
                                         "shanchu.pcx", "yibo.pcx",    "fancha.pcx", "zhuxiao.pcx"};
    for (int i = 0; i < 9; ++i) {
        snprintf(path, sizeof path, "%s/img%d/%s%s", kKx20, n, lang, icons[i]);
        load_picture(&g_surface_song_list_ico[i], path);
    }
}
