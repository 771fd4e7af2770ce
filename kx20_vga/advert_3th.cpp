// Raw button pictures of the advert page, the order list and the message
// board, and the advert page: four advert groups, then a slideshow of a group.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "import/import.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_table.h"
#include "player/player.h"
#include "vga/vga.h"

VGA_Surface ADV_Surface[9];
const Rect_3th hw_msg_pos[9] = {{315, 98, 649, 523}, {405, 264, 93, 40}, {512, 264, 93, 40},
                                {619, 264, 93, 40},  {784, 269, 93, 40}, {382, 310, 46, 40},
                                {699, 307, 46, 40},  {756, 446, 40, 52}, {876, 446, 40, 52}};
const Rect_3th expand_button_pos{740, 386, 319, 44};

namespace {
const char kKx20[] = "/mnt/vod_tarn/kx20";
// Sizes of the advert page's pictures (index / 2 = kind).
const int kAdvSize[5][2] = {{46, 40}, {46, 40}, {88, 53}, {88, 53}, {1024, 576}};
const char* const kAdvFiles[9] = {"prev_0.raw",  "prev_1.raw", "next_0.raw", "next_1.raw", "pause_0.raw",
                                  "pause_1.raw", "auto_0.raw", "auto_1.raw", "adv_bg.raw"};
const int adv_icon_x_start[4] = {261, 453, 647, 840};
constexpr int adv_icon_y_start = 250, kGroupW = 122, kGroupH = 185;
constexpr uint32_t kSlideMs = 5000;

int adv_group = 1, adv_slide = 1, adv_pressed = -1;
bool adv_auto = true;
uint64_t adv_shown_ms;

// "img<skin>", "img<skin>_english" ('2') or "img<skin>_german" ('3').
void skin_dir(char* out, size_t size) {
    const char lang = g_SetupData.Language;
    snprintf(out, size, "img%d%s", VGA_Skin_Number(), lang == '2' ? "_english" : lang == '3' ? "_german" : "");
}

// Icon folder of the order list by language.
void order_dir(char* out, size_t size) {
    switch (g_SetupData.Language) {
    case '1': snprintf(out, size, "img_norvo_cht"); break;
    case '2': snprintf(out, size, "img_norvo_eng"); break;
    case '3': snprintf(out, size, "img%d_german", VGA_Skin_Number()); break;
    default: snprintf(out, size, "img_norvo"); break;
    }
}

void board_dir(char* out, size_t size) {
    switch (g_SetupData.Language) {
    case '2': snprintf(out, size, "img_norvo_eng/hw_msg"); break;
    case '3': snprintf(out, size, "img%d_german/hw_msg", VGA_Skin_Number()); break;
    default: snprintf(out, size, "img%d/hw_msg", VGA_Skin_Number()); break;
    }
}

// Row by row into the surface; rows the file lacks stay as they were.
bool read_rows(const char* path, VGA_Surface* s, int w, int h) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    const size_t row = size_t(w) * 4;
    for (int y = 0; y < h; ++y)
        if (fread(static_cast<uint8_t*>(s->mem.buffer) + size_t(y) * s->mem.pitch, 1, row, f) != row) break;
    fclose(f);
    NEXUS_Surface_Flush(s->surface);
    return true;
}

NEXUS_SurfaceHandle* saved_background() {
    return g_proc_preview_flag == -1 ? &g_tmp_tbuf[3].surface : &g_tmp_tbuf[2].surface;
}

void blend(NEXUS_SurfaceHandle* src, int w, int h, NEXUS_SurfaceHandle* over, int x, int y) {
    KX20_Graphics2Dx(__FILE__, __LINE__, src, 0, 0, uint16_t(w), uint16_t(h), over, int16_t(x), int16_t(y),
                     uint16_t(w), uint16_t(h), &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h),
                     KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// A picture file blended at r over `over`; false when the file cannot be opened.
bool draw_file(const char* path, Rect_3th r, NEXUS_SurfaceHandle* over, int rows) {
    if (r.w <= 0 || r.h <= 0) return false;
    VGA_Surface* s = vga_3th_new_surface(r.w, r.h);
    if (!s) return false;
    const bool read = read_rows(path, s, r.w, r.h);
    if (read) blend(&s->surface, r.w, rows, over, r.x, r.y);
    vga_3th_free_surface(&s);
    return read;
}

Rect_3th slideshow_rect(int kind) {
    const int x = singer.back.a.x;
    switch (kind) {
    case 0: return {x, 150, 46, 40};
    case 1: return {x, 190, 46, 40};
    case 2: return {x, 300, 88, 53};
    case 3: return {x, 353, 88, 53};
    default: return {98, 57, 1024, 576};
    }
}

Rect_3th group_rect(int kind) { return {adv_icon_x_start[kind], adv_icon_y_start, kGroupW, kGroupH}; }

void draw_group_icon(int kind, int state) {
    char dir[64], path[256];
    skin_dir(dir, sizeof dir);
    snprintf(path, sizeof path, "%s/%s/adv/%d_%d.raw", kKx20, dir, kind, state);
    const Rect_3th r = group_rect(kind);
    const bool labelled = g_SetupData.Language != '0';
    if (!draw_file(path, r, saved_background(), labelled ? r.h - 60 : r.h)) return;
    if (labelled && g_text_scratch && g_text_scratch->surface) {
        // Three columns; German reads the Chinese one.
        const int column = g_Language_Index >= 0 && g_Language_Index <= 2 ? g_Language_Index : 0;
        char label[16];
        snprintf(label, sizeof label, "%.9s", VGA_3th_Ad_string[kind * 3 + column]);
        int w = str_to_buf(32, label, 0xFFFFFFFFu, 0xff0000ffu, '1');
        if (w > r.w) w = r.w;
        if (w > 0) blend(&g_text_scratch->surface, w, 32, &g_surface_tbuf, r.x, r.y + r.h - 60);
    }
    update_disp(r.x, r.y, r.w, r.h);
}

bool group_page() { return KX20_ESC_PROC == vga_3th_init_main && KX20_CUR_PROC_MOUSE == VGA_3th_Advertisement_Proc; }
bool slideshow() { return KX20_ESC_PROC == VGA_3th_Init_Advertisement; }

bool show_slide(int slide) {
    char dir[64], path[256];
    skin_dir(dir, sizeof dir);
    for (const char* ext : {"jpg", "png"}) {
        snprintf(path, sizeof path, "%s/%s/adv/%d/%d.%s", kKx20, dir, adv_group, slide, ext);
        if (TVShow_JPEG(path) == 1) {
            update_disp(0, 0, 1280, 720);
            return true;
        }
    }
    return false;
}

void step_slide(int delta) {
    int next = adv_slide + delta;
    if (next < 1) next = 1;
    if (!show_slide(next)) {
        // Past the last slide the group starts over.
        if (delta > 0 && next != 1 && show_slide(1)) next = 1;
        else next = adv_slide;
    }
    adv_slide = next;
    adv_shown_ms = VGA_3th_Now_Ms();
}

void open_slideshow(int group) {
    adv_group = group;
    adv_slide = 1;
    adv_auto = true;
    Screen_Set_Back(VGA_3th_Init_Advertisement);  // back from a slide is the group page
    Fill_ADV_BG();
    for (int k = 0; k < 4; ++k) Draw_ADV_Icon(k, 0);
    show_slide(adv_slide);
    adv_shown_ms = VGA_3th_Now_Ms();
    update_disp(0, 0, 1280, 720);
}

int hit(Rect_3th (*rect)(int)) {
    for (int k = 0; k < 4; ++k) {
        const Rect_3th r = rect(k);
        if (valid_range(r.x, r.y, r.w, r.h)) return k;
    }
    return -1;
}
}  // namespace

void vga_3th_read_adv_surface(int mode) {
    for (VGA_Surface& s : ADV_Surface) VGA_Destroy_Surface(&s);
    if (mode == 1) return;
    char dir[64], path[256];
    skin_dir(dir, sizeof dir);
    for (int i = 0; i < 9; ++i) {
        const int w = kAdvSize[i / 2][0], h = kAdvSize[i / 2][1];
        VGA_Create_Surface(&ADV_Surface[i], w, h, 0);
        if (!ADV_Surface[i].surface) continue;
        snprintf(path, sizeof path, "%s/%s/adv/%s", kKx20, dir, kAdvFiles[i]);
        read_rows(path, &ADV_Surface[i], w, h);  // a missing file leaves the surface empty
    }
}

void Draw_ADV_Icon(int kind, int state) {
    char dir[64], path[256];
    if (slideshow()) {
        if (kind < 0 || kind > 4 || state < 0 || state > 1 || (kind == 4 && state != 0)) return;
        VGA_Surface& s = ADV_Surface[kind * 2 + state];
        if (!s.surface) return;
        const Rect_3th r = slideshow_rect(kind);
        blend(&s.surface, r.w, r.h, saved_background(), r.x, r.y);
        update_disp(r.x, r.y, r.w, r.h);
    } else if (group_page()) {
        if (kind < 0 || kind > 3) return;
        draw_group_icon(kind, state);
    } else if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc) {
        order_dir(dir, sizeof dir);
        Rect_3th r = expand_button_pos;
        if (kind == 2) {
            snprintf(path, sizeof path, "%s/%s/expand.raw", kKx20, dir);
        } else {
            // Kind k is button k of the order panel.
            if (kind < 0 || kind >= 11) return;
            r = order_song.pair1[kind].a;
            snprintf(path, sizeof path, "%s/%s/order_%d_%d.raw", kKx20, dir, kind, state);
        }
        if (draw_file(path, r, &g_surface_tbuf, r.h)) update_disp(r.x, r.y, r.w, r.h);
    } else if (KX20_CUR_PROC_MOUSE == VGA_3th_CHANGJING_HW_proc) {
        if (kind < 0 || kind > 8) return;
        board_dir(dir, sizeof dir);
        if (kind == 0)
            snprintf(path, sizeof path, "%s/%s/bg.raw", kKx20, dir);
        else
            snprintf(path, sizeof path, "%s/%s/%d_%d.raw", kKx20, dir, kind - 1, state);
        const Rect_3th r = hw_msg_pos[kind];
        // The board's caller shows its background with the rest of the board.
        if (draw_file(path, r, &g_surface_tbuf, r.h) && kind != 0) update_disp(r.x, r.y, r.w, r.h);
    }
}

void Fill_ADV_BG() { Draw_ADV_Icon(4, 0); }

void VGA_3th_Init_Advertisement(int) {
    Change_Render_Mode(255);
    if (!ADV_Surface[8].surface) vga_3th_read_adv_surface(0);
    Screen_Enter(VGA_3th_Init_Advertisement);
    adv_pressed = -1;
    NEXUS_SurfaceHandle* back = saved_background();
    if (*back && g_tmp_tbuf[0].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, back, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_tmp_tbuf[0].surface, 0, 0,
                         1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    Show_Logo_impl();
    page_arc_proc(0);
    for (int k = 0; k < 4; ++k) Draw_ADV_Icon(k, 0);
    comm_state.pressed = -1;
    for (int i = 0; i < 16; ++i) show_comm_icon(i);
    vga_3th_comm_vol(0);
    norvo_show_goback_icon(0);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    vga_3th_play_BG_video();
}

void VGA_3th_Advertisement_Proc() {
    const int s = g_msflag & 0xF;
    const bool show = slideshow();
    Rect_3th (*rect)(int) = show ? slideshow_rect : group_rect;
    if (s == 9 && adv_pressed == -1) {
        adv_pressed = hit(rect);
        if (adv_pressed >= 0) Draw_ADV_Icon(adv_pressed, 1);
    } else if (s == 8 && adv_pressed >= 0) {
        const int k = adv_pressed, at = hit(rect);
        adv_pressed = -1;
        Draw_ADV_Icon(k, 0);
        if (at == k) {
            if (!show) {
                open_slideshow(k + 1);
                return;
            }
            switch (k) {
            case 0: step_slide(-1); break;
            case 1: step_slide(1); break;
            case 2: adv_auto = false; break;
            case 3:
                adv_auto = true;
                adv_shown_ms = VGA_3th_Now_Ms();
                break;
            }
        }
    }
    if (show && adv_auto && VGA_3th_Now_Ms() - adv_shown_ms >= kSlideMs) step_slide(1);
    Singer_other_proc();
}
