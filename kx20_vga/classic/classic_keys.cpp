// The keys of the classic input panels: the key under the pointer drawn lit
// (the one lit before put back), and every key drawn normal or grey by the
// panel's mask of keys that can still be chosen.
#include <stdio.h>
#include <string.h>

#include "bdbg.h"
#include "catalogue/list_lines.h"
#include "nexus_memory.h"

#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "vga/classic.h"
#include "vga/vga.h"

int g_old_light_index = -1;

namespace {

// One panel's keys: where key i sits, its frame size, the frames of key i.
struct Panel {
    int keys;
    int size;  // VGA_Navigation_Icon_Size entry, also the one-key surface g_surface_tmp[size]
    int (*place)(int i, int axis);
    int (*normal)(int i);
    int (*lit)(int i);
    bool normal_over_work, lit_over_work;  // blended over the work surface, else over the list background
    int range;
};

int digit(int i) { return (i + 1) % 10; }

const Panel kKorean{14, 4, [](int i, int a) { return int(VGA_Korea_word[i][a]); }, [](int i) { return i; },
                    [](int i) { return 28 + i; }, false, false, 2};
const Panel kLetters{26, 0, [](int i, int a) { return int(VGA_Spare[i][a]); }, [](int i) { return i; },
                     [](int i) { return 52 + i; }, true, true, 2};
const Panel kStrokes{5, 1, [](int i, int a) { return int(VGA_SongStrokeP[i][a]); }, [](int i) { return i; },
                     [](int i) { return 5 + i; }, false, true, 2};
const Panel kWords{8, 2, [](int i, int a) { return int(VGA_SongWordCountP[i][a]); }, [](int i) { return i; },
                   [](int i) { return 16 + i; }, false, false, 2};
const Panel kDigits{10, 3, [](int i, int a) { return int(VGA_Number[i][a]); }, digit,
                    [](int i) { return 20 + digit(i); }, false, false, 2};

bool korean_panel() { return g_current_search_type == 3 && g_VGA_Current_Language == '6'; }

const Panel* panel_of(int navigation) {
    if (korean_panel()) return &kKorean;
    switch (navigation) {
    case 1: return &kStrokes;
    case 2: return &kLetters;
    case 3: return &kWords;
    case 4: return &kDigits;
    default: return nullptr;
    }
}

// w x h pixels of a sheet blended at screen (x, y) over `under` (its (ux, uy)) into the work surface.
void draw_pixels(VGA_Surface& one, int w, int h, const uint8_t* pixels, NEXUS_SurfaceHandle* under, int ux, int uy,
                 int x, int y, KX20_Alpha_Op alpha) {
    if (!pixels || !one.surface || !one.mem.buffer) return;
    for (int row = 0; row < h; ++row)
        memcpy(static_cast<uint8_t*>(one.mem.buffer) + size_t(row) * one.mem.pitch, pixels + size_t(row) * w * 4,
               size_t(w) * 4);
    NEXUS_Surface_Flush(one.surface);
    KX20_Graphics2Dx(__FILE__, __LINE__, &one.surface, 0, 0, uint16_t(w), uint16_t(h), under, int16_t(ux),
                     int16_t(uy), uint16_t(w), uint16_t(h), &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w),
                     uint16_t(h), KX20_COLOUR_BLEND, alpha);
}

// Frame `frame` of the loaded sheet blended at (x, y) over `under` into the work surface.
void draw_frame(int size, int frame, int x, int y, bool over_work) {
    const int w = VGA_Navigation_Icon_Size[size][0], h = VGA_Navigation_Icon_Size[size][1];
    if (!g_malloc_point) return;
    const uint8_t* sheet = static_cast<const uint8_t*>(g_malloc_point);
    NEXUS_SurfaceHandle* under = over_work ? &g_surface_tbuf : &g_tmp_tbuf[4].surface;
    draw_pixels(g_surface_tmp[size], w, h, sheet + size_t(frame) * w * h * 4, under, x, y, x, y, KX20_ALPHA_CONSTANT);
}

// The favourites keys: ten 60 x 60 digit keys and two 88 x 45 wide keys, normal
// then lit, over the pop-up's panel as it was drawn.
constexpr int kFavouriteKeys = 12;
bool favourites_panel() { return KX20_CUR_PROC == KX20_VGA_Proc_Collection && g_malloc_point2; }
}  // namespace

void Classic_Draw_Favourite_Key(int i, bool lit) {
    if (!g_malloc_point2 || i < 0 || i >= kFavouriteKeys) return;
    const int size = i < 10 ? 0 : 1;
    const int w = VGA_Collection_Icon_Size[size][0], h = VGA_Collection_Icon_Size[size][1];
    const size_t digit_bytes = size_t(VGA_Collection_Icon_Size[0][0]) * VGA_Collection_Icon_Size[0][1] * 4;
    const size_t wide_bytes = size_t(VGA_Collection_Icon_Size[1][0]) * VGA_Collection_Icon_Size[1][1] * 4;
    const size_t at = (lit ? 10 * digit_bytes + 2 * wide_bytes : 0) +
                      (i < 10 ? size_t(i) * digit_bytes : 10 * digit_bytes + size_t(i - 10) * wide_bytes);
    const int x = VGA_Collection[i][0], y = VGA_Collection[i][1];
    draw_pixels(g_surface_tmp[5 + size], w, h, static_cast<const uint8_t*>(g_malloc_point2) + at,
                &g_collection[1].surface, x - VGA_Collection_Position[0], y - VGA_Collection_Position[1], x, y,
                KX20_ALPHA_KEEP_DEST);
    update_disp(x, y, w, h);
}

namespace {

void draw_key(const Panel& p, int i, bool lit) {
    const int x = p.place(i, 0), y = p.place(i, 1);
    draw_frame(p.size, lit ? p.lit(i) : p.normal(i), x, y, lit ? p.lit_over_work : p.normal_over_work);
    update_disp(x, y, VGA_Navigation_Icon_Size[p.size][0], VGA_Navigation_Icon_Size[p.size][1]);
}

void restore_panel_area() {
    const int16_t* r = VGA_Navigation_Position[0];
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[4].surface, r[0], r[1], uint16_t(r[2]), uint16_t(r[3]), nullptr, 0,
                     0, 0, 0, &g_surface_tbuf, r[0], r[1], uint16_t(r[2]), uint16_t(r[3]), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

// Every key of the panel normal when its bit of `mask` is set, else grey, the
// panel area first put back from the list background when `restore`.
void draw_by_mask(const Panel& p, uint32_t mask, bool restore) {
    if (!g_malloc_point) return;
    if (restore) restore_panel_area();
    // Grey frames follow the normal ones: letters after 26, word counts after 8, strokes and digits after 10.
    const int grey = &p == &kLetters ? 26 : &p == &kWords ? 8 : 10;
    for (int i = 0; i < p.keys; ++i) {
        const int bit = &p == &kDigits ? digit(i) : i;
        const int frame = mask >> bit & 1 ? p.normal(i) : p.normal(i) + grey;
        draw_frame(p.size, frame, p.place(i, 0), p.place(i, 1), true);
    }
    const int16_t* r = VGA_Navigation_Position[0];
    update_disp(r[0], r[1], r[2], r[3]);
}

// The key lit before put back, key `index` lit when the pointer's range is the panel's.
template <class Draw>
void light(int keys, int range, int index, Draw draw) {
    const int old = g_old_light_index;
    if (old != -1 && old != index) {
        if (old >= 0 && old < keys) draw(old, false);
        g_old_light_index = -1;
    }
    if (index >= 0 && index < keys && index != g_old_light_index && g_item_range == range) {
        draw(index, true);
        g_old_light_index = index;
    }
}
}  // namespace

void KX20_Show_Light_Ico(int navigation, int index) {
    if (favourites_panel()) {
        light(kFavouriteKeys, 1, index, Classic_Draw_Favourite_Key);
        return;
    }
    const Panel* p = panel_of(navigation);
    if (!p || !g_malloc_point) {
        if (index < 0) g_old_light_index = -1;
        return;
    }
    light(p->keys, p->range, index, [p](int i, bool lit) { draw_key(*p, i, lit); });
}

void KX20_Change_To_Gray(int take_new_mask) {
    if (korean_panel()) return;
    uint32_t* mask = nullptr;
    switch (g_vga_navigation_flag) {
    case 1: mask = &g_bihua_mask_bit; break;
    case 2: mask = &g_spare_mask_bit; break;
    case 4: mask = &g_number_mask_bit; break;
    default: return;  // word counts and handwriting have no grey keys
    }
    if (take_new_mask) *mask = g_tmp_mask_bit;
    draw_by_mask(*panel_of(g_vga_navigation_flag), *mask, g_vga_navigation_flag != 1);
}

void Classic_Redraw_Pad() {
    if (korean_panel()) return;
    switch (g_vga_navigation_flag) {
    case 2: draw_by_mask(kLetters, g_spare_mask_bit, true); break;
    case 3: draw_by_mask(kWords, g_words_mask_bit, false); break;
    case 4: draw_by_mask(kDigits, g_number_mask_bit, true); break;
    default: break;  // handwriting and strokes keep what they show
    }
}

bool Classic_Read_Sheet(void** slot, size_t bytes, size_t file_bytes, const char* name) {
    if (*slot) NEXUS_Memory_Free(*slot);
    *slot = nullptr;
    void* block = nullptr;
    if (NEXUS_Memory_Allocate(bytes, nullptr, &block) != 0 || !block) {
        BDBG_P_AssertFailed(name, __FILE__, __LINE__);
        return false;
    }
    memset(block, 0, bytes);
    *slot = block;
    const char* language = g_SetupData.Language == '1' ? "cht/" : g_SetupData.Language == '2' ? "english/" : "";
    char path[256];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/%sdata/%s", VGA_Skin_Number(), language, name);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("%s open error\n", path);
        return true;
    }
    if (fread(block, 1, file_bytes, f) < file_bytes) printf("%s is short\n", path);
    fclose(f);
    return true;
}

void Classic_Popup_Take(const Classic_Beneath& keep, void (*esc)(int), void (*proc)(), void (*mouse)()) {
    *keep.esc = KX20_ESC_PROC;
    *keep.proc = KX20_CUR_PROC;
    *keep.mouse = KX20_CUR_PROC_MOUSE;
    *keep.element_flag = g_element_flag;
    KX20_ESC_PROC = esc;
    KX20_CUR_PROC = proc;
    KX20_CUR_PROC_MOUSE = mouse;
    g_element_flag = 0;  // the screen beneath stands still
}

void Classic_Popup_Give_Back(const Classic_Beneath& keep) {
    KX20_ESC_PROC = *keep.esc;
    KX20_CUR_PROC = *keep.proc;
    KX20_CUR_PROC_MOUSE = *keep.mouse;
    g_element_flag = *keep.element_flag;
}
