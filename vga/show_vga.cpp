// Composition of a classic screen: the kind's background with its video hole,
// the title, the clock, the input pad of list screens, the common bar, the
// main screen's base picture and rotating menu, then the whole screen shown.
#include <errno.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_memory.h"
#include "player/player.h"
#include "vga/classic.h"

// Builds a classic screen off-screen in the composition g_tmp_tbuf[0], then copies it to the work
// surface g_surface_tbuf, which update_disp shows. Show_VGA sets the order: the old screen's
// leaving flight, background, hole, title, clock, pad, bar, entering flight, base picture,
// rotating menu. The rotating menu is drawn on the work surface only, so the composition stays a
// backdrop for its next frame. Pictures come from files of the current skin and stay in global
// surfaces, with flags deciding when they are read again. A missing bar or base file makes the
// result -1, but the screen is still drawn.
int16_t common_bar[11][4] = {
    {52, 610, 80, 80},  {172, 610, 80, 80},  {292, 610, 80, 80},  {412, 610, 80, 80},  {532, 610, 80, 80},
    {652, 610, 80, 80}, {772, 610, 80, 80},  {892, 610, 80, 80},  {1012, 610, 80, 80}, {1132, 610, 80, 80},
    {348, 327, 606, 225},
};
// Rects are x, y, width, height. Each tip is 13 pixels in from its icon (65 = 52 + 13) and starts
// at row 686, four rows above the icon's end at 610 + 80 = 690. Entry 10 of the bar table has no
// tip, being the place of the 606 x 225 base picture.
int16_t common_bar_tip[10][4] = {
    {65, 686, 53, 32},  {185, 686, 53, 32}, {305, 686, 53, 32}, {425, 686, 53, 32},  {545, 686, 53, 32},
    {665, 686, 53, 32}, {785, 686, 53, 32}, {905, 686, 53, 32}, {1025, 686, 53, 32}, {1145, 686, 53, 32},
};
// The title uses the second pair, 52 and 30, as its left and top.
int16_t VGA_Input_Position[4] = {244, 28, 52, 30};
// Unlike the bar tables, these hold left, top, right, bottom: key 0 spans 968 - 910 = 58 columns.
// draw_pad takes only left and top from here and the key's size from VGA_Navigation_Icon_Size.
int16_t VGA_Korea_word[14][4] = {
    {910, 302, 968, 360},  {976, 302, 1028, 360},  {1038, 302, 1093, 360}, {1101, 302, 1156, 360},
    {1165, 302, 1221, 360}, {910, 370, 968, 429},  {976, 370, 1028, 429},  {1038, 370, 1093, 429},
    {1101, 370, 1156, 429}, {1165, 370, 1221, 429}, {946, 436, 999, 492},  {1010, 436, 1068, 492},
    {1076, 436, 1132, 492}, {1138, 436, 1192, 492},
};
int16_t VGA_SongStrokeP[5][2] = {{914, 320}, {1030, 320}, {1146, 320}, {976, 420}, {1100, 420}};
int16_t VGA_SongWordCountP[8][4] = {
    {896, 313, 1011, 387},  {1016, 313, 1129, 387}, {1135, 313, 1249, 387}, {896, 389, 1011, 468},
    {1016, 389, 1129, 468}, {1135, 389, 1249, 468}, {965, 466, 1080, 541},  {1086, 466, 1192, 541},
};
// Back to x, y, width, height: list_icon scales its icon to the last two values.
int16_t VGA_Played[4] = {1150, 60, 85, 32};
int16_t VGA_Cacell[4] = {506, 57, 118, 55};

// Value 2 makes the next Show_VGA play the leaving flight; reset_screen_state then puts it back to
// 0.
volatile int g_entry_or_leave_main_flag;
// 0 makes the next Show_VGA read the bar and base files again and skip the entering flight.
volatile int g_first_show_vga_flag;
// 0 makes the next Show_VGA save the pixels under the rotating menu again, after which it is 1.
volatile int g_rotation_main_flag;
volatile int g_pic_name_index;
volatile int g_First_mode_index;
char g_VGA_Current_tips[64];
volatile int g_needed_show_playered, g_search_singer_flag, g_need_show_cancell;
volatile int g_first_show_song_list_effect_flag, g_Rotation_Element_Flag, g_first_show_element;
volatile int g_preview_needed_auto_slide, g_save_background_flag1, g_save_background_flag2, g_save_background_flag3,
    g_save_background_flag4, g_show_page_save_background_flag, g_element_flag,
    g_handwrite_words_count;
volatile int g_mouse_effect[10];
volatile uint32_t g_mouse_effect_time_out[10];

// Returns -1 only when the file cannot be opened. An absent surface or a failed seek gives 0 and a
// short file gives the bytes read, so a caller testing for a negative result catches missing files
// but not truncated ones.
long VGA_Read_Raw(VGA_Surface* s, const char* path, long bytes, long offset) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("[%s,%d]%s: %s\n", __FILE__, __LINE__, path, strerror(errno));
        return -1;
    }
    long got = 0;
    if (s->surface && s->mem.buffer && fseek(f, offset, SEEK_SET) == 0) {
        got = long(VGA_Read_Rows(f, s, bytes));
        // The CPU wrote these pixels, so the cache is flushed before the blitter reads them.
        NEXUS_Surface_Flush(s->surface);
    }
    fclose(f);
    if (got < bytes) printf("%s: read %ld of %ld bytes\n", path, got, bytes);
    return got;
}

namespace {

const char kKx20[] = "/mnt/vod_tarn/kx20";
// Four bytes a pixel: 545400 bytes for the base picture and 25600 for one icon.
constexpr int kBaseBytes = 606 * 225 * 4, kIconBytes = 80 * 80 * 4;

// Each flag is set after the first attempt, even a failed one, so later screens do not go back to
// the files. For the bar and the base g_first_show_vga_flag at 0 overrides this; the leaving
// flight has no such override.
bool g_bar_read, g_base_read, g_leave_base_read;

// Whole rectangles through the locked blit.
void copy(NEXUS_SurfaceHandle* from, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* to, int dx, int dy) {
    // Empty sizes and absent surfaces are dropped here, so callers may pass a picture that was not
    // created.
    if (w <= 0 || h <= 0 || !from || !*from || !to || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0,
                     to, int16_t(dx), int16_t(dy), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// src (sw x sh, scaled to the rect) blended by its alpha over a rect of `over`, written to `out`.
void blend(NEXUS_SurfaceHandle* src, int sw, int sh, NEXUS_SurfaceHandle* over, NEXUS_SurfaceHandle* out, int x, int y,
           int w, int h) {
    // One rect serves both `over` and `out`, so passing the same surface twice draws in place.
    if (w <= 0 || h <= 0 || !src || !*src || !over || !*over || !out || !*out) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, 0, 0, uint16_t(sw), uint16_t(sh), over, int16_t(x), int16_t(y),
                     uint16_t(w), uint16_t(h), out, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
}

int skin() { return VGA_Skin_Number(); }

// ---- Animations of the main screen ---------------------------------------------
struct Frame {
    // A frame is drawn at x - w, y - h with size 2w x 2h: {650, 440, 300, 100} becomes 600 x 200
    // at (350, 340).
    int x, y, w, h;  // centre and half-size
};
// Pauses between frames, 590 ms in total. Leaving reads them forwards and entering backwards, so
// entering starts with the 60 ms pause.
const int kDelayUs[20] = {20000, 30000, 40000, 50000, 40000, 30000, 20000, 20000, 20000, 20000,
                          20000, 20000, 20000, 20000, 20000, 20000, 30000, 40000, 50000, 60000};
// Leaving: a pulse on the spot, then a flight to the top-right corner.
const Frame kLeaveBase[20] = {
    {650, 440, 312, 104}, {650, 440, 324, 108}, {650, 440, 336, 112}, {650, 440, 348, 116}, {650, 440, 336, 112},
    {650, 440, 324, 108}, {650, 440, 312, 104}, {650, 440, 300, 100}, {701, 376, 270, 90},  {783, 374, 240, 80},
    {881, 370, 210, 70},  {947, 364, 180, 60},  {1017, 352, 150, 50}, {1073, 352, 125, 42}, {1106, 309, 100, 35},
    {1144, 267, 80, 30},  {1147, 228, 60, 25},  {1110, 195, 45, 21},  {1062, 177, 32, 18},  {1012, 177, 21, 16},
};
const Frame kLeaveRotation[20] = {
    {644, 358, 234, 130}, {644, 358, 243, 135}, {644, 358, 252, 140}, {644, 358, 261, 145}, {644, 358, 252, 140},
    {644, 358, 243, 135}, {644, 358, 234, 130}, {644, 358, 225, 125}, {701, 346, 205, 114}, {783, 344, 185, 103},
    {881, 340, 165, 92},  {947, 334, 145, 81},  {1017, 322, 125, 70}, {1073, 322, 105, 59}, {1106, 289, 90, 50},
    {1144, 257, 75, 42},  {1147, 218, 60, 34},  {1110, 190, 50, 27},  {1062, 177, 40, 22},  {1012, 177, 34, 18},
};
// Entering, in playing order: out of the top-left corner, then a short pulse in place.
const Frame kEnterBase[20] = {
    {56, 75, 42, 16},     {98, 120, 70, 24},    {149, 182, 100, 34},  {199, 234, 130, 44},  {277, 287, 170, 58},
    {311, 319, 200, 68},  {504, 380, 250, 84},  {574, 382, 280, 94},  {650, 440, 300, 100}, {650, 440, 312, 104},
    {650, 440, 324, 108}, {650, 440, 336, 112}, {650, 440, 348, 116}, {650, 440, 336, 112}, {650, 440, 324, 108},
    {650, 440, 312, 104}, {650, 440, 312, 104}, {650, 440, 312, 104}, {650, 440, 312, 104}, {650, 440, 312, 104},
};
const Frame kEnterRotation[20] = {
    {56, 65, 34, 18},     {98, 110, 55, 30},    {149, 172, 80, 44},   {199, 224, 105, 58},  {277, 277, 135, 75},
    {311, 309, 160, 89},  {504, 340, 200, 111}, {574, 352, 220, 122}, {644, 358, 230, 128}, {644, 358, 234, 130},
    {644, 358, 243, 135}, {644, 358, 252, 140}, {644, 358, 261, 145}, {644, 358, 252, 140}, {644, 358, 243, 135},
    {644, 358, 234, 130}, {644, 358, 234, 130}, {644, 358, 234, 130}, {644, 358, 234, 130}, {644, 358, 234, 130},
};

// One frame: the top of the composition, both pictures scaled over it, the pointer, the display.
void animation_frame(const Frame& base, const Frame& rotation, int rows) {
    // Repainting from the composition wipes the previous frame's pictures off the work surface, so
    // the flight leaves no trail.
    copy(&g_tmp_tbuf[0].surface, 0, 0, 1280, rows, &g_surface_tbuf, 0, 0);
    blend(&g_base[0].surface, 606, 225, &g_surface_tbuf, &g_surface_tbuf, base.x - base.w, base.y - base.h, 2 * base.w,
          2 * base.h);
    blend(&g_rotation_tbuf[0].surface, g_rotation_range[2], g_rotation_range[3], &g_surface_tbuf, &g_surface_tbuf,
          rotation.x - rotation.w, rotation.y - rotation.h, 2 * rotation.w, 2 * rotation.h);
    update_disp(0, 0, 1280, rows);
}

// Turns a missing file into the -1 that Show_VGA returns, without stopping the drawing.
void read_base(int* result) {
    if (VGA_Read_Base_Picture() < 0) *result = -1;
}

// Takes both pictures out of the old composition by putting back the saved pixels beneath them,
// then flies them over what is left. It needs the backdrops an earlier Show_VGA saved in g_base[1]
// and g_rotation_tbuf[1], and must run before the new background overwrites the composition.
void leave_main(int* result) {
    if (!g_leave_base_read) {
        read_base(result);
        g_leave_base_read = true;
    }
    const int* r = g_rotation_range;
    if (g_First_mode_index != 0) set_rotation_tbuf23();
    else copy(&g_rotation_tbuf[1].surface, 0, 0, r[2], r[3], &g_tmp_tbuf[0].surface, r[0], r[1]);
    // The base backdrop goes back second. The rotation backdrop was saved after the base picture
    // had been blended in, so where the two rects overlap it still holds part of that picture,
    // which this copy removes.
    copy(&g_base[1].surface, 0, 0, 606, 225, &g_tmp_tbuf[0].surface, common_bar[10][0], common_bar[10][1]);
    for (int k = 0; k < 20; ++k) {
        // 560 rows are enough: the lowest edge of any frame is 440 + 116 = 556, and the bar from
        // row 610 on does not change.
        animation_frame(kLeaveBase[k], kLeaveRotation[k], 560);
        Host_SleepUs(uint64_t(kDelayUs[k]));
    }
}

// Flies the base picture and the last rotation frame in over the new composition. The base picture
// must not be in the composition yet, or it would stand still behind the moving one.
void enter_main() {
    for (int k = 0; k < 20; ++k) {
        if (k == 0) {
            // The first frame shows all 720 rows, which brings the new bar onto the display; the
            // later frames stay above it. The video window moves right after it, when the new hole
            // is visible.
            animation_frame(kEnterBase[k], kEnterRotation[k], 720);
            KX20_Set_Pip_Position(VGA_Pip_Position[0][0], VGA_Pip_Position[0][1], VGA_Pip_Position[0][2],
                                  VGA_Pip_Position[0][3], 0);
            g_pip_status = 0;
        } else {
            animation_frame(kEnterBase[k], kEnterRotation[k], 560);
        }
        Host_SleepUs(uint64_t(kDelayUs[19 - k]));
    }
}

}  // namespace

// ---- Title ----------------------------------------------------------------------
void Show_VGA_Tip(NEXUS_SurfaceHandle* into_handle) {
    const size_t n = strnlen(g_VGA_Current_tips, sizeof g_VGA_Current_tips);
    // Takes 1 to 11 bytes. A longer title is not shortened but left out, since the local buffer
    // holds 11 bytes and the terminator.
    if (n == 0 || n >= 12 || !into_handle || !*into_handle) return;
    struct {
        NEXUS_SurfaceHandle surface;
    } into{*into_handle};
    VGA_Surface text{};
    VGA_Create_Surface(&text, 324, 32, 0);
    if (!text.surface) return;
    const int x = VGA_Input_Position[2], y = VGA_Input_Position[3];
    // The scratch surface starts as the background under the title, so the string is drawn onto
    // those pixels instead of an empty picture.
    copy(&into.surface, x, y, 160, 32, &text.surface, 0, 0);
    std::vector<uint32_t> back(324 * 32);
    // Copied row by row because the surface's pitch may exceed 324 x 4 = 1296 bytes, while `back`
    // is packed.
    for (int row = 0; row < 32; ++row)
        memcpy(&back[size_t(row) * 324], static_cast<uint8_t*>(text.mem.buffer) + size_t(row) * text.mem.pitch, 324 * 4);
    char tip[12];
    // n + 1 takes the terminator along; strnlen found it inside the global array, as n is below
    // 12.
    memcpy(tip, g_VGA_Current_tips, n + 1);
    show_str32v_string(0xFFFFFFFF, 0xFF000000, tip, static_cast<uint32_t*>(text.mem.buffer), back.data(),
                       int(text.mem.pitch / 4));
    NEXUS_Surface_Flush(text.surface);
    // 16 columns a byte, so a title of 8 bytes covers 128 x 32 pixels.
    const int w = int(n) * 16;
    KX20_Graphics2Dx(__FILE__, __LINE__, &text.surface, 0, 0, uint16_t(w), 32, &into.surface, int16_t(x), int16_t(y),
                     uint16_t(w), 32, &into.surface, int16_t(x), int16_t(y), uint16_t(w), 32, KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
    VGA_Destroy_Surface(&text);
}

namespace {

// ---- Input pads of list screens ---------------------------------------------------
struct Pad {
    const char* file;
    int images, keys, size;  // size: entry of VGA_Navigation_Icon_Size
};

// Where pad keys go: the composition at their screen place, or a pad surface
// whose origin is the pad's corner.
struct Pad_Target {
    NEXUS_SurfaceHandle* into;
    // Subtracted from screen coordinates before drawing: 0, 0 for the composition, the pad's
    // corner for a pad surface.
    int ox, oy;
    bool keep_on_missing;  // a missing picture file leaves the target as it was
};

// Key image `image` of the pad images in platform memory, blended into the target at screen (x, y).
void draw_key(const Pad_Target& t, const uint8_t* images, int image, int w, int h, int x, int y) {
    // The images lie packed one after another in plain memory, so the wanted one is copied row by
    // row into a temporary surface that the blitter can use. If that surface cannot be made the
    // key is left out.
    VGA_Surface key{};
    VGA_Create_Surface(&key, w, h, 0);
    if (!key.surface) return;
    for (int row = 0; row < h; ++row)
        memcpy(static_cast<uint8_t*>(key.mem.buffer) + size_t(row) * key.mem.pitch,
               images + (size_t(image) * w * h + size_t(row) * w) * 4, size_t(w) * 4);
    NEXUS_Surface_Flush(key.surface);
    blend(&key.surface, w, h, t.into, t.into, x - t.ox, y - t.oy, w, h);
    VGA_Destroy_Surface(&key);
}

// A pad file of `images` pictures into platform memory (zeros past a short file).
uint8_t* read_pad(const char* name, int images, int w, int h) {
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/%s", kKx20, skin(), name);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return nullptr;
    }
    const size_t bytes = size_t(images) * w * h * 4;
    void* block = nullptr;
    if (NEXUS_Memory_Allocate(bytes, nullptr, &block) != 0 || !block) {
        BDBG_P_AssertFailed("block", __FILE__, __LINE__);
        fclose(f);
        return nullptr;
    }
    // Cleared before reading so that a truncated file cannot leave stray memory to be drawn as
    // keys.
    memset(block, 0, bytes);
    if (fread(block, 1, bytes, f) < bytes) printf("%s is short\n", path);
    fclose(f);
    return static_cast<uint8_t*>(block);
}

// A pad picture file at rect (a missing one shows as the empty picture unless the target keeps its own).
void copy_picture_file(const Pad_Target& t, const char* name, const int16_t* rect) {
    VGA_Surface pad{};
    VGA_Create_Surface(&pad, rect[2], rect[3], 0xFF);
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/%s", kKx20, skin(), name);
    const bool missing = VGA_Read_Raw(&pad, path, long(rect[2]) * rect[3] * 4) < 0;
    if (missing) printf("%s open error\n", path);
    if (!missing || !t.keep_on_missing)
        copy(&pad.surface, 0, 0, rect[2], rect[3], t.into, rect[0] - t.ox, rect[1] - t.oy);
    VGA_Destroy_Surface(&pad);
}

// Draws the pad picture or its keys for the current input method and replaces the key block in
// g_malloc_point. A mask bit chooses between two pictures of the same key. A navigation value
// outside 0 to 4 draws nothing.
void draw_pad(bool korean, const Pad_Target& t) {
    // The old block goes first, and the pointer is cleared because the handwriting pad loads no
    // block of its own.
    if (g_malloc_point) NEXUS_Memory_Free(g_malloc_point);
    g_malloc_point = nullptr;
    auto size = [](int i, int* w, int* h) {
        *w = VGA_Navigation_Icon_Size[i][0];
        *h = VGA_Navigation_Icon_Size[i][1];
    };
    int w, h;
    if (korean) {
        copy_picture_file(t, "k.pcx", VGA_Navigation_Position[1]);
        size(4, &w, &h);
        uint8_t* keys = read_pad("data/korea.dat", 42, w, h);
        // With bit 3 of the mask set, key 3 uses image 3; with it clear, image 3 + 14 = 17.
        g_malloc_point = keys;
        if (keys)
            for (int i = 0; i < 14; ++i)
                draw_key(t, keys, g_korea_mask_bit >> i & 1 ? i : i + 14, w, h, VGA_Korea_word[i][0], VGA_Korea_word[i][1]);
        return;
    }
    switch (g_vga_navigation_flag) {
    case 0: copy_picture_file(t, "shouxie.pcx", VGA_Navigation_Position[0]); break;
    case 1: {
        size(1, &w, &h);
        uint8_t* keys = read_pad("data/bihua.dat", 15, w, h);
        // Here the other state lies ten images on, in the third group of five: key 2 with its bit
        // clear uses image 12.
        g_malloc_point = keys;
        if (keys)
            for (int i = 0; i < 5; ++i)
                draw_key(t, keys, g_bihua_mask_bit >> i & 1 ? i : i + 10, w, h, VGA_SongStrokeP[i][0], VGA_SongStrokeP[i][1]);
        break;
    }
    case 2: {
        size(0, &w, &h);
        // 78 letter images, three groups of 26, plus one place at index 78 for the mask.
        uint8_t* keys = read_pad("data/spare.dat", 79, w, h);
        g_malloc_point = keys;
        if (!keys) break;
        // The last picture's place takes the mask: each letter gets its alpha from it.
        char path[256];
        snprintf(path, sizeof path, "%s/img%d/data/spare_mask.dat", kKx20, skin());
        uint8_t* mask = keys + size_t(78) * w * h * 4;
        if (FILE* f = Fopen_Regular_File(path)) {
            if (fread(mask, 1, size_t(w) * h * 4, f) < size_t(w) * h * 4) printf("%s is short\n", path);
            fclose(f);
            // The fourth byte of a pixel is its alpha. All 78 images share the one mask; without
            // the mask file they keep the alpha they came with.
            for (int k = 0; k < 78; ++k)
                for (int p = 0; p < w * h; ++p) keys[(size_t(k) * w * h + p) * 4 + 3] = mask[size_t(p) * 4 + 3];
        } else {
            printf("%s open error\n", path);
        }
        for (int i = 0; i < 26; ++i)
            draw_key(t, keys, g_spare_mask_bit >> i & 1 ? i : i + 26, w, h, VGA_Spare[i][0], VGA_Spare[i][1]);
        break;
    }
    case 3: {
        size(2, &w, &h);
        // These keys have a file for each language, picked by the character '1' or '2' and not by
        // the number.
        const char* file = g_SetupData.Language == '1'   ? "cht/data/word.dat"
                           : g_SetupData.Language == '2' ? "english/data/word.dat"
                                                         : "data/word.dat";
        uint8_t* keys = read_pad(file, 24, w, h);
        g_malloc_point = keys;
        if (keys)
            for (int i = 0; i < 8; ++i)
                draw_key(t, keys, g_words_mask_bit >> i & 1 ? i : i + 8, w, h, VGA_SongWordCountP[i][0],
                         VGA_SongWordCountP[i][1]);
        break;
    }
    case 4: {
        size(3, &w, &h);
        uint8_t* keys = read_pad("data/num.dat", 30, w, h);
        g_malloc_point = keys;
        if (keys)
            for (int i = 0; i < 10; ++i) {
                // The keys run 1 to 9 and then 0, while images and mask bits are ordered by digit:
                // place 0 gives digit 1, place 9 gives (9 + 1) % 10 = 0.
                const int d = (i + 1) % 10;
                draw_key(t, keys, g_number_mask_bit >> d & 1 ? d : d + 10, w, h, VGA_Number[i][0], VGA_Number[i][1]);
            }
        break;
    }
    default: break;
    }
}

// `wider` adds to the width only. Images 0 to 4 are the chosen lights of rects 0 to 4, and images
// 5 to 9 are the other lights of those same rects.
void light(int image, int rect, int wider) {
    const int16_t* r = VGA_Navigation_Light[rect];
    VGA_Surface& s = g_others_nav_light[image];
    if (!s.surface) return;
    // Scaled when drawn wider than its picture.
    NEXUS_SurfaceCreateSettings cs;
    // The source size comes from the surface itself, because the picture may be narrower than the
    // rect it has to fill.
    NEXUS_Surface_GetCreateSettings(s.surface, &cs);
    KX20_Graphics2Dx(__FILE__, __LINE__, &s.surface, 0, 0, cs.width, cs.height, nullptr, 0, 0, 0, 0,
                     &g_tmp_tbuf[0].surface, r[0], r[1], uint16_t(r[2] + wider), uint16_t(r[3]), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void list_icon(int icon, const int16_t* rect) {
    VGA_Surface& s = g_surface_song_list_ico[icon];
    blend(&s.surface, VGA_Song_List_Icon_Size[icon][0], VGA_Song_List_Icon_Size[icon][1], &g_tmp_tbuf[0].surface,
          &g_tmp_tbuf[0].surface, rect[0], rect[1], rect[2], rect[3]);
}

void draw_pad_and_lights() {
    // Korean input replaces the whole pad, so none of the lights or list icons below is drawn.
    const bool korean = g_current_search_type == 3 && g_VGA_Current_Language == '6';
    draw_pad(korean, {&g_tmp_tbuf[0].surface, 0, 0, false});
    if (korean) return;
    // The chosen light comes first, so in a singer search the lights for rects 3 and 4 are painted
    // over it if it is one of those.
    if (g_needed_show_playered == 0) light(g_vga_navigation_flag, g_vga_navigation_flag, 0);
    if (g_search_singer_flag || g_needed_show_playered) {
        light(8, 3, 10);
        light(9, 4, 0);
    }
    // Together with the two above, this lights all five rects with no method marked as chosen. The
    // icon appears for the value 1 only.
    if (g_needed_show_playered) {
        light(5, 0, 0);
        light(6, 1, 10);
        light(7, 2, 10);
        if (g_needed_show_playered == 1) list_icon(6, VGA_Played);
    }
    if (g_need_show_cancell == 1) list_icon(8, VGA_Cacell);
}

}  // namespace

// Draws the current pad, never the Korean one, into a surface whose corner stands for
// VGA_Navigation_Position[0]. A missing handwriting picture leaves that surface as it was. The
// call also replaces the shared key block.
void VGA_Draw_Pad_Keys(VGA_Surface* pad) {
    const int16_t* r = VGA_Navigation_Position[0];
    draw_pad(false, {&pad->surface, r[0], r[1], true});
}

namespace {

// ---- Common bar ----------------------------------------------------------------------
void read_bar(int* result) {
    if (VGA_Read_Bar_Icons() < 0) *result = -1;
}

}  // namespace

// Returns -1 and leaves the alpha alone when the file is missing. The alpha is reset after each
// read because the read replaces the pixels.
int VGA_Read_Base_Picture() {
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/common/base.png", kKx20, skin());
    if (VGA_Read_Raw(&g_base[0], path, kBaseBytes) < 0) return -1;
    reset_base_alpha(kBaseBytes);
    return 0;
}

// Goes on after a missing file, so one absent icon does not cost the others; the result is then
// -1.
int VGA_Read_Bar_Icons() {
    int result = 0;
    int* const r = &result;
    char path[256];
    for (int i = 0; i < 10; ++i) {
        snprintf(path, sizeof path, "%s/img%d/common/common%02d.png", kKx20, skin(), i + 1);
        if (VGA_Read_Raw(&g_common_ico[i], path, kIconBytes) < 0) *r = -1;
    }
    // Icons 1 and 3 have a second picture, common021 and common041, read over the first. These are
    // the ones KX20_ReShow_Vga_Status uses for not paused and not muted. If one is missing the
    // first picture stays.
    const int replaced[2] = {1, 3};
    for (int k = 0; k < 2; ++k) {
        snprintf(path, sizeof path, "%s/img%d/common/common%02d1.png", kKx20, skin(), replaced[k] + 1);
        if (VGA_Read_Raw(&g_common_ico[replaced[k]], path, kIconBytes) < 0) *r = -1;
    }
    return result;
}

namespace {

void draw_bar() {
    NEXUS_SurfaceHandle* comp = &g_tmp_tbuf[0].surface;
    // The tip is blended after its icon, so it lies on top in the four rows where their rects
    // meet.
    for (int i = 0; i < 10; ++i) {
        blend(&g_common_ico[i].surface, 80, 80, comp, comp, common_bar[i][0], common_bar[i][1], common_bar[i][2],
              common_bar[i][3]);
        blend(&g_common_ico_tip[i].surface, 53, 32, comp, comp, common_bar_tip[i][0], common_bar_tip[i][1],
              common_bar_tip[i][2], common_bar_tip[i][3]);
    }
}

// Must run after Show_VGA has tested g_entry_or_leave_main_flag and g_Rotation_Element_Flag, since
// it clears both.
void reset_screen_state() {
    g_preview_needed_auto_slide = 0;
    g_save_background_flag1 = 0; g_save_background_flag2 = 0; g_save_background_flag3 = 0; g_save_background_flag4 = 0;
    g_show_page_save_background_flag = 0;
    g_show_song_list_type = 0;
    g_entry_or_leave_main_flag = 0;
    g_element_flag = 0;
    g_time_mouse[0] = g_time_mouse[1] = 0;
    g_words_count = 0;
    g_handwrite_words_count = 0;
    g_tip_time_out = 0;
    g_search_singer_flag = 0;
    g_Rotation_Element_Flag = 0;
    for (int i = 0; i < 10; ++i) {
        g_mouse_effect[i] = 0;
        g_mouse_effect_time_out[i] = 0;
    }
}

}  // namespace

// ---- Rotating menu ---------------------------------------------------------------------
void VGA_Draw_Rotation_Frame() {
    // A negative index wraps to 249 and is written back, so the file read is aa1_00249.png and the
    // shared counter agrees with it.
    int index = g_pic_name_index;
    if (index < 0) {
        g_pic_name_index = 249;
        index = 249;
    }
    const char* lang = g_SetupData.Language == '1' ? "cht/" : g_SetupData.Language == '2' ? "english/" : "";
    char path[256];
    snprintf(path, sizeof path, "%s/img%d/%srotation/aa1_00%03d.png", kKx20, skin(), lang, index);
    VGA_Surface& frame = g_rotation_tbuf[0];
    const long bytes = long(g_rotation_range[2]) * g_rotation_range[3] * 4;
    if (frame.mem.buffer) {
        const long got = VGA_Read_Raw(&frame, path, bytes);
        if (got < 0) printf("rotation frame %s missing\n", path);
        // A missing or truncated frame is filled whole with 0xFF, so it never shows half of a new
        // picture over the previous one.
        if (got < bytes) {
            memset(frame.mem.buffer, 0xFF, frame.mem.bufferSize);
            NEXUS_Surface_Flush(frame.surface);
        }
    }
    const int* r = g_rotation_range;
    // The backdrop is read from the composition and the result goes to the work surface, so
    // successive frames do not pile up.
    KX20_Graphics2Dx(__FILE__, __LINE__, &frame.surface, 0, 0, uint16_t(r[2]), uint16_t(r[3]), &g_tmp_tbuf[0].surface,
                     int16_t(r[0]), int16_t(r[1]), uint16_t(r[2]), uint16_t(r[3]), &g_surface_tbuf, int16_t(r[0]),
                     int16_t(r[1]), uint16_t(r[2]), uint16_t(r[3]), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// Kinds 1 to 3 are accepted, and 3 is the list screen with its own hole, pad and lights. Any other
// kind returns -1 before any state is touched.
int Show_VGA(int kind) {
    if (kind < 1 || kind > 3) {
        printf("show picture index error\n");
        return -1;
    }
    int result = 0;
    g_DataIndex = 0;
    const int previous = g_vga_picture_index;
    bool deferred = false;
    // With preview flag 3, going to the list from another kind puts this call off until the list
    // screen is complete.
    if (g_vga_preview_flag == 3 && kind == 3) {
        if (previous == 3) VGA_BG_Video_set(3, 3, 3);
        else deferred = true;
    } else if (previous == 3) {
        VGA_BG_Video_set(kind, 3, 3);
    }

    g_control_msg = 1;
    // The scroller is waited for before any shared surface is redrawn; message 2 follows only
    // after the last copy.
    VGA_Wait_Answer(g_control_msg, 1, 0, "scroller");
    g_chang_msg_index = kind == 3 ? 1 : 0;
    g_msg_back_index = kind == 3 ? 3 : 1;

    if (g_entry_or_leave_main_flag == 2) leave_main(&result);

    NEXUS_SurfaceHandle* comp = &g_tmp_tbuf[0].surface;
    // Kind k has its plain background in g_tmp_tbuf[1 + k], so kind 3 uses entry 4. The hole is
    // filled after this copy, which would otherwise cover it.
    copy(&g_tmp_tbuf[1 + kind].surface, 0, 0, 1280, 720, comp, 0, 0);
    const int16_t* hole = VGA_Pip_Position[kind == 3 ? 1 : 0];
    KX20_Fill2D(__FILE__, __LINE__, comp, hole[0], hole[1], hole[2], hole[3], 0, NEXUS_FillOp_eIgnore,
                NEXUS_FillOp_eCopy);

    g_vga_picture_index = kind;
    VGA_BG_Video_set(kind, previous, 0);
    Show_VGA_Tip(&g_tmp_tbuf[0].surface);
    show_system_time(1);
    if (kind == 3) draw_pad_and_lights();

    if (!g_bar_read || g_first_show_vga_flag == 0) {
        read_bar(&result);
        g_bar_read = true;
    }
    draw_bar();

    bool placed = false;
    if (!KX20_ESC_PROC) {
        const int16_t* b = common_bar[10];
        if (!g_base_read || g_first_show_vga_flag == 0) {
            read_base(&result);
            // Saves the composition under the base picture before the picture is blended in; the
            // leaving flight needs it to take the picture out again.
            copy(comp, b[0], b[1], 606, 225, &g_base[1].surface, 0, 0);
            g_base_read = true;
        }
        // The first screen, also after a skin change, appears without the flight.
        if (g_first_show_vga_flag == 0) {
            g_first_show_vga_flag = 1;
        } else {
            enter_main();
            placed = true;
        }
        // Only now does the base picture join the composition, as the flight used it as a
        // backdrop.
        blend(&g_base[0].surface, 606, 225, comp, comp, b[0], b[1], b[2], b[3]);
    }

    copy(comp, 0, 0, 1280, 720, &g_surface_tbuf, 0, 0);
    // Saved before the rotating menu is drawn, so the patch from the work surface cannot contain
    // it.
    if (g_rotation_main_flag == 0) {
        g_rotation_main_flag = 1;
        const int* r = g_rotation_range;
        copy(comp, r[0], r[1], r[2], r[3], &g_rotation_tbuf[1].surface, 0, 0);
        copy(&g_surface_tbuf, 1065, 57, 107, 111, &g_earth1[1].surface, 0, 0);
    }
    if (!KX20_ESC_PROC) {
        if (g_First_mode_index != 0) KX20_VGA_Main_Mode23();
        else VGA_Draw_Rotation_Frame();
    }
    // enter_main has already placed the video window, so this serves the screens shown without it.
    if (!placed) {
        const int16_t* p = VGA_Pip_Position[kind == 3 ? 1 : 0];
        KX20_Set_Pip_Position(p[0], p[1], p[2], p[3], 0);
        g_pip_status = kind == 3 ? 1 : 0;
        if (kind == 3) g_first_show_song_list_effect_flag = 1;
    }
    update_disp(0, 0, 1280, 720);
    if (g_Rotation_Element_Flag) {
        KX20_Element_Move(0);
        KX20_Element_Move(1);
        g_first_show_element = 1;
    }
    reset_screen_state();
    // Keeps the nine list rows of the finished screen, 512 x 32 each, in entries 27 to 35.
    if (kind == 3)
        for (int i = 0; i < 9; ++i)
            copy(&g_surface_tbuf, VGA_SongListP[i][0], VGA_SongListP[i][1], 512, 32, &g_song_list[27 + i].surface, 0, 0);
    g_control_msg = 2;
    g_need_chang_msg = 1;
    if (deferred) VGA_BG_Video_set(kind, kind, 3);
    return result;
}
