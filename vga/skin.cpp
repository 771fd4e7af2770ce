// Skin and language reload of the classic interface's pictures, and the
// redraw of the three status icons of its common bar.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/classic.h"

// Reloads the classic interface's pictures after a change of skin or language and redraws single
// status icons without rebuilding the screen. The reloads fill the same global surfaces that
// Show_VGA draws from; the skin reload also clears its flags, so the next Show_VGA saves its
// backdrops again. Status changes arrive as bits in g_needed_show_flag, and KX20_ReShow_Vga_Status
// reads the matching pictures and puts them on the composition, the work surface and the display.
volatile int save_bar_rang_flag;

namespace {

const char kKx20[] = "/mnt/vod_tarn/kx20";
constexpr int kTipBytes = 53 * 32 * 4, kIconBytes = 80 * 80 * 4;

// Other values give an empty folder, so those files lie directly in the skin's own folder.
const char* language_folder() {
    switch (g_SetupData.Language) {
    case '1': return "cht/";
    case '2': return "english/";
    default: return "";
    }
}

// Path of a skin file, in the language folder when asked.
void skin_path(char* out, size_t size, const char* name, bool language) {
    snprintf(out, size, "%s/img%d/%s%s", kKx20, VGA_Skin_Number(), language ? language_folder() : "", name);
}

void load(VGA_Surface* s, const char* name, bool language) {
    char path[256];
    skin_path(path, sizeof path, name, language);
    VGA_Load_Picture(s, path);
}

void load_blocks(VGA_Surface* set, int count, const char* name) {
    char path[256];
    skin_path(path, sizeof path, name, true);
    VGA_Load_Blocks(set, count, path);
}

void load_row_icons() {
    // The order is fixed by the indexes used when drawing: the list screen takes entry 6 for
    // VGA_Played and entry 8 for VGA_Cacell.
    static const char* const icons[9] = {"insert.pcx",  "shoucang.pcx", "geci.pcx",   "yulan.pcx",  "chongfu.pcx",
                                         "shanchu.pcx", "yibo.pcx",     "fancha.pcx", "zhuxiao.pcx"};
    for (int i = 0; i < 9; ++i) load(&g_surface_song_list_ico[i], icons[i], true);
}

// Writes the structure's bytes as they lie in memory, so changing its layout changes the file's
// format.
void save_setup_file() {
    char path[256];
    snprintf(path, sizeof path, "%s/%s%s.%s", "/mnt/vod_tarn", "setup", SN, "dat");
    // A failed write keeps the old file whole.
    if (Write_File_Atomic(path, &g_SetupData, sizeof g_SetupData) != 0) printf("Error while writing %s\n", path);
    Box_sync();
}

// A picture blended over the plain background of the screen kind into the
// composition at rect, then shown (work surface, display with the pointer).
void show_over_background(VGA_Surface& picture, int sw, int sh, const int16_t* rect) {
    const int kind = g_vga_picture_index;
    // Does nothing until a screen of kind 1 to 3 has been shown, since the background is chosen by
    // that kind.
    if (kind < 1 || kind > 3 || !picture.surface) return;
    NEXUS_SurfaceHandle* back = &g_tmp_tbuf[1 + kind].surface;
    // Blending over the plain background, not over the composition, keeps the old icon from
    // showing through the new one. The composition is updated too, so later copies from it carry
    // the new state.
    KX20_Graphics2Dx(__FILE__, __LINE__, &picture.surface, 0, 0, uint16_t(sw), uint16_t(sh), back, rect[0], rect[1],
                     uint16_t(rect[2]), uint16_t(rect[3]), &g_tmp_tbuf[0].surface, rect[0], rect[1], uint16_t(rect[2]),
                     uint16_t(rect[3]), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, rect[0], rect[1], uint16_t(rect[2]),
                     uint16_t(rect[3]), nullptr, 0, 0, 0, 0, &g_surface_tbuf, rect[0], rect[1], uint16_t(rect[2]),
                     uint16_t(rect[3]), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(rect[0], rect[1], rect[2], rect[3]);
}

// One 53 x 32 tip of a tip file at its byte offset.
void read_tip(int tip, const char* name, long offset) {
    char path[256];
    skin_path(path, sizeof path, name, true);
    // Tip n of a ten-tip file starts at n x 6784 bytes, so tip 4 is at 27136.
    VGA_Read_Raw(&g_common_ico_tip[tip], path, kTipBytes, offset);
}

// A bar icon file; false when it cannot be opened.
bool read_icon(int icon, const char* name) {
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/common/%s", kKx20, VGA_Skin_Number(), name);
    return VGA_Read_Raw(&g_common_ico[icon], path, kIconBytes) >= 0;
}

}  // namespace

void KX20_Proc_Vga_Skin(int) {
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    // The pointers by the same rule as at start-up; other skin folders keep theirs.
    const int set = VGA_Skin_Number();
    // Skin 1 uses mouse and mouse1, skins 2 and 3 share mouse2 and mouse3.
    if (set >= 1 && set <= 3) {
        char path[256];
        snprintf(path, sizeof path, "%s/data/%s", kKx20, set == 1 ? "mouse" : "mouse2");
        VGA_Load_Pointer(&g_mouse_surface, path);
        snprintf(path, sizeof path, "%s/data/%s", kKx20, set == 1 ? "mouse1" : "mouse3");
        VGA_Load_Pointer(&g_mouse_surface1, path);
    }
    // With these at 0 the next Show_VGA reads the bar and base again, skips the entering flight
    // and saves new backdrops, as the old ones show the previous skin.
    g_rotation_main_flag = 0;
    g_first_show_vga_flag = 0;
    g_First_mode_index = 0;
    save_bar_rang_flag = 0;
    VGA_Load_Backgrounds();
    load_blocks(g_others_nav_light, 10, "data/nav.dat");
    load(&g_others[2], "others.pcx", false);
    load(&g_collection[0], "collection.pcx", true);
    load_row_icons();
    load(&g_singer_picture_base, "singerbase.pcx", false);
    load(&g_page_bar, "bar.pcx", false);
    VGA_Read_Base_Picture();
    VGA_Read_Bar_Icons();
    KX20_Read_Second1(0, 0);
    save_setup_file();
}

void KX20_Change_Read_Font_Ico() {
    VGA_Load_Backgrounds();
    load_row_icons();
    load(&g_collection[0], "collection.pcx", true);
    load_blocks(g_common_ico_tip, 10, "data/tip9.dat");
    // Tip 1 is read over the one just loaded from tip9.dat, so this order matters. It is the tip
    // used when not paused.
    load_blocks(&g_common_ico_tip[1], 1, "data/tip91.dat");
    load_blocks(g_others_nav_light, 10, "data/nav.dat");
}

void KX20_ReShow_Vga_Status() {
    // Bit 4 is the pause icon with its tip, bit 2 the audio tip, bit 1 the mute icon.
    const int flags = g_needed_show_flag;
    if (flags & 4) {
        const bool paused = g_paused_flag != 0;
        if (paused) read_tip(1, "data/tip9.dat", kTipBytes);
        else read_tip(1, "data/tip91.dat", 0);
        // Returning here also puts off the audio and mute bits, as the whole flag is kept.
        if (!read_icon(1, paused ? "common02.png" : "common021.png")) return;  // the flag stays for a later turn
        show_over_background(g_common_ico_tip[1], 53, 32, common_bar_tip[1]);
        show_over_background(g_common_ico[1], 80, 80, common_bar[1]);
        // The icon was just redrawn plain, so its pointer effect and timeout start afresh.
        g_mouse_effect[1] = 0;
        g_mouse_effect_time_out[1] = 0;
    }
    if (flags & 2) {
        // Value 1 uses the tip in the common file; 2 and all other values have single-tip files.
        if (g_audio_flag == 1) read_tip(4, "data/tip9.dat", 4L * kTipBytes);
        else read_tip(4, g_audio_flag == 2 ? "data/tip92.dat" : "data/tip93.dat", 0);
        show_over_background(g_common_ico_tip[4], 53, 32, common_bar_tip[4]);
    }
    if (flags & 1) {
        if (!read_icon(3, MuteFlag == 1 ? "common04.png" : "common041.png")) {
            printf("[%s,%d]%s\n", __FILE__, __LINE__, strerror(errno));
            // Clears the mute bit only, so a missing icon file is not tried again on each call: 7
            // becomes 6.
            g_needed_show_flag &= ~1;
            return;
        }
        show_over_background(g_common_ico[3], 80, 80, common_bar[3]);
        g_mouse_effect[3] = 0;
        g_mouse_effect_time_out[3] = 0;
    }
    g_needed_show_flag = 0;
}
