// The Other pop-up of the classic interface: a strip over the screen on show
// with a main page of five icons leading to the service, mood-sound, scene,
// sound-control and light pages. It takes over the screen's procedures while it
// is open; its icons drive the sound box, the player's sounds and the skin.
#include <stdio.h>
#include <string.h>

#include <mutex>

#include "bdbg.h"
#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "nexus_memory.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

int g_old_other_light_index = -1;
const int16_t (*g_other_point_ico)[4] = VGA_Pop_Main;
int g_other_pop_count = 5;
void (*KX20_ESC_PROC_BAK)(int);
void (*KX20_CUR_PROC_BAK)();
void (*KX20_CUR_PROC_MOUSE_BAK)();
int g_element_flag_bak;

const int16_t VGA_Pop_Main[5][4] = {
    {240, 421, 350, 530}, {360, 421, 470, 530}, {480, 421, 592, 530}, {600, 421, 702, 530}, {716, 421, 816, 530}};
const int16_t VGA_Pop_Fuwu[5][4] = {
    {258, 421, 370, 530}, {370, 421, 480, 530}, {480, 421, 592, 530}, {600, 421, 702, 530}, {708, 421, 816, 530}};
const int16_t VGA_Pop_Tiaoyin[7][4] = {{160, 421, 258, 530}, {258, 421, 370, 530}, {370, 421, 480, 530},
                                       {480, 421, 592, 530}, {600, 421, 702, 530}, {708, 421, 816, 530},
                                       {816, 421, 916, 530}};
const int16_t VGA_Pop_Esc[1][4] = {{924, 421, 972, 461}};
// The mood, scene and light pages sit where the service page's icons are.
const int16_t (*const VGA_Pop_Qifen)[4] = VGA_Pop_Fuwu;
const int16_t (*const VGA_Pop_Changjing)[4] = VGA_Pop_Fuwu;
const int16_t (*const VGA_Pop_Dengguang)[4] = VGA_Pop_Fuwu;

const Other_Page kOtherPages[7] = {
    {nullptr, 0, 0},           {VGA_Pop_Main, 5, 0},     {VGA_Pop_Fuwu, 5, 5},        {VGA_Pop_Qifen, 3, 10},
    {VGA_Pop_Changjing, 5, 13}, {VGA_Pop_Tiaoyin, 7, 18}, {VGA_Pop_Dengguang, 5, 25},
};

int Other_Icon_At(int page, int x, int y) {
    if (page < 1 || page > 6) return -1;
    const Other_Page& p = kOtherPages[page];
    for (int i = 0; i < p.count; ++i) {
        const int16_t* b = p.icons[i];
        if (b[0] < x && x < b[2] && b[1] < y && y < b[3]) return i;
    }
    return -1;
}

namespace {

constexpr int kCloseItem = 30;
constexpr int kTipX = 300, kTipY = 380;  // g_tip_other_x, g_tip_other_y
constexpr int kTipNotOpen = 3, kTipControl = 45;

// The page whose frames g_malloc_point1 holds (0 none).
int g_frames_page;

const int16_t* rect() { return VGA_Others_Position; }
int icon_w(int page) { return VGA_Other_Icon_Size[page - 1][0]; }
int icon_h(int page) { return VGA_Other_Icon_Size[page - 1][1]; }

void blit(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* under, int ux, int uy,
          NEXUS_SurfaceHandle* out, int ox, int oy, int colour, int alpha) {
    if (!src || !*src || !out || !*out || w <= 0 || h <= 0) return;
    if (under && !*under) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), under,
                     int16_t(ux), int16_t(uy), under ? uint16_t(w) : 0, under ? uint16_t(h) : 0, out, int16_t(ox),
                     int16_t(oy), uint16_t(w), uint16_t(h), colour, alpha);
}

void copy(NEXUS_SurfaceHandle* src, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* out, int ox, int oy) {
    blit(src, sx, sy, w, h, nullptr, 0, 0, out, ox, oy, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

void show() {
    const int16_t* r = rect();
    update_disp(r[0], r[1], r[2], r[3]);
}

// The frames of `page` (count normal, then count lit) into fresh platform memory.
void load_frames(int page) {
    g_frames_page = 0;
    const size_t bytes = size_t(2 * kOtherPages[page].count) * icon_w(page) * icon_h(page) * 4;
    char name[32];
    snprintf(name, sizeof name, "others%d.dat", page);
    if (Classic_Read_Sheet(&g_malloc_point1, bytes, bytes, name)) g_frames_page = page;
}

// Frame `frame` of the loaded page scaled by num/den, blended over `under`
// (its point (ux, uy)) into `out` at (ox, oy).
void draw_frame(int frame, int num, int den, NEXUS_SurfaceHandle* under, int ux, int uy, NEXUS_SurfaceHandle* out,
                int ox, int oy, int alpha) {
    const int page = g_frames_page;
    if (page < 1 || !g_malloc_point1) return;
    VGA_Surface& one = g_surface_others_ico[page - 1];
    const int w = icon_w(page), h = icon_h(page);
    if (!one.surface || !one.mem.buffer || !out || !*out) return;
    const uint8_t* pixels = static_cast<const uint8_t*>(g_malloc_point1) + size_t(frame) * w * h * 4;
    for (int row = 0; row < h; ++row)
        memcpy(static_cast<uint8_t*>(one.mem.buffer) + size_t(row) * one.mem.pitch, pixels + size_t(row) * w * 4,
               size_t(w) * 4);
    NEXUS_Surface_Flush(one.surface);
    const int sw = w * num / den, sh = h * num / den;
    if (!under || !*under) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &one.surface, 0, 0, uint16_t(w), uint16_t(h), under, int16_t(ux),
                     int16_t(uy), uint16_t(sw), uint16_t(sh), out, int16_t(ox), int16_t(oy), uint16_t(sw),
                     uint16_t(sh), KX20_COLOUR_BLEND, alpha);
}

// Page `page`'s normal frames at two thirds of their size over the base picture
// into the composed pop-up; `eighth` places them by an eighth of the frame, else a sixth.
void compose_page(int page, bool eighth) {
    load_frames(page);
    g_other_point_ico = kOtherPages[page].icons;
    g_other_pop_count = kOtherPages[page].count;
    copy(&g_others[2].surface, 0, 0, rect()[2], rect()[3], &g_others[0].surface, 0, 0);
    const int w = icon_w(page), h = icon_h(page), d = eighth ? 8 : 6;
    for (int i = 0; i < g_other_pop_count; ++i) {
        const int x = g_other_point_ico[i][0] + w / d - rect()[0], y = g_other_point_ico[i][1] + h / d - rect()[1];
        draw_frame(i, 2, 3, &g_others[2].surface, x, y, &g_others[0].surface, x, y,
                   eighth ? KX20_ALPHA_CONSTANT : KX20_ALPHA_KEEP_DEST);
    }
}

// The composed pop-up over the screen's composed background onto the work surface, shown.
void present_composed() {
    const int16_t* r = rect();
    blit(&g_others[0].surface, 0, 0, r[2], r[3], &g_tmp_tbuf[0].surface, r[0], r[1], &g_surface_tbuf, r[0], r[1],
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    show();
}

void slide_in() {
    const int16_t* r = rect();
    for (int k = 1; k < r[2]; k += 100) {
        blit(&g_others[0].surface, r[2] - k, 0, k, r[3], &g_others[1].surface, 0, 0, &g_surface_tbuf, r[0], r[1],
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        show();
        Host_SleepUs(5000);
    }
}

void slide_out() {
    const int16_t* r = rect();
    for (int k = r[2] - 1; k > 0; k -= 100) {
        blit(&g_others[0].surface, r[2] - k, 0, k, r[3], &g_others[1].surface, 0, 0, &g_surface_tbuf, r[0], r[1],
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        copy(&g_others[1].surface, k, 0, r[2] - k, r[3], &g_surface_tbuf, r[0] + k, r[1]);
        show();
        Host_SleepUs(5000);
    }
    copy(&g_others[1].surface, 0, 0, r[2], r[3], &g_surface_tbuf, r[0], r[1]);
    show();
}

void show_tip(const char* text) { KX20_show32font_strings(kTipX, kTipY, text ? text : "", 3, 0); }
void clear_tip() { show_tip(""); }

// Step 2 of every close: the screen beneath back, its background video and moving parts with it.
void restore_beneath() {
    const int k = g_vga_picture_index;
    const int bg = g_BG_play_flag;
    if ((bg != 0 && bg != 2) || k == 3) {
        KX20_Show_Others(2);
        return;
    }
    VGA_BG_Video_set(k, k, 1);
    KX20_Show_Others(2);
    if (k == 1) {
        // The strip thread reads the clock setting: change it under the settings lock.
        const auto set_clock = [](uint8_t on) {
            std::lock_guard<std::mutex> hold(g_settings_lock);
            g_basic_setting.bg_video_clock = on;
        };
        const uint8_t clock = g_basic_setting.bg_video_clock;
        set_clock(0);
        VGA_BG_Video_set(1, 1, 5);
        set_clock(clock);
        VGA_BG_Video_set(1, 1, 1);
        g_need_chang_msg = 1;
    } else if (k == 2) {
        KX20_Element_Move(1);
    }
}

const Classic_Beneath kBeneath{&KX20_ESC_PROC_BAK, &KX20_CUR_PROC_BAK, &KX20_CUR_PROC_MOUSE_BAK, &g_element_flag_bak};

void close_popup() {
    Stop_Mood_Sound();
    restore_beneath();
    Classic_Popup_Give_Back(kBeneath);
    g_other_pop_flag = 0;
    g_save_background_flag3 = 0;
}

void open_page(int page) {
    compose_page(page, false);
    g_old_other_light_index = -1;
    g_other_pop_flag = page;
    present_composed();
}

// A TV banner with the same text as a tip on the second display (`prefix` before it there).
void banner(int width, int text_x, const char* text, const char* prefix) {
    Show_Sound_Tip(width, text_x, text);
    if (!prefix) {
        show_tip(text);
        return;
    }
    char line[64];
    snprintf(line, sizeof line, "%s%s", prefix, text ? text : "");
    show_tip(line);
}

void sound_control(int n) {
    // Learned code, tip entry and the key that does it without the box, by icon.
    struct Control {
        int code, tip;
        uint8_t key;
    };
    static constexpr Control kControls[7] = {{0, 21, 0},  {1, 24, 0},   {2, 30, 0},  {3, 33, 0},
                                             {6, 42, 76}, {5, 39, 112}, {4, 36, 80}};
    const Control& c = kControls[n];
    const bool volume = n < 2;
    bool present = false, volume_off = false;
    if (g_basic_setting.peripheral_device == '3') {
        // The probe, its answer and the code go out as one sequence: no other byte between.
        Serial_Sequence seq(Serial_Port::Amplifier);
        present = Amplifier_Probe(seq);
        volume_off = present && volume && g_basic_setting.amplifier_volume == '0';
        if (present && !volume_off) Amplifier_Write_Code(seq, c.code);
    }
    if (!present) {
        if (c.key) {
            Box_IR = c.key;
            show_tip(VGA_Tip1_Text(c.tip));
        }
        return;
    }
    if (volume_off) banner(170, 475, VGA_Tip1_Text(27), nullptr);
    else if (volume) banner(154, 475, VGA_Tip1_Text(c.tip), nullptr);
    else banner(138, 507, VGA_Tip1_Text(c.tip), VGA_Tip1_Text(kTipControl));
}

void light_mode(int n) {
    Amplifier_Light_Mode(uint8_t(n));
    banner(n < 4 ? 154 : 138, n < 4 ? 475 : 511, VGA_Tip1_Text(6 + 3 * n), nullptr);
}

void scene(int n) {
    const int mode = n + 1;
    if (!Start_Scene_Sound(mode, true)) return;
    show_tip(SceneMsg[mode - 1]);
}

void change_skin() {
    const char language = g_SetupData.Language;
    if (language == '1' || (language == '2' && g_SetupData.VGA_BG == 0)) return;
    Stop_Mood_Sound();
    restore_beneath();
    const int skin = (g_SetupData.VGA_BG + 1) % 3;
    g_SetupData.VGA_BG = uint8_t(skin);
    ReadVGACoordinate();
    for (int i = 0; i < 10; ++i) {
        g_mouse_effect[i] = 0;
        g_mouse_effect_time_out[i] = 0;
    }
    g_other_pop_flag = 0;
    KX20_Show_Others(2);
    g_save_background_flag2 = 0;
    KX20_show32font_strings(600, 520, language == '2' ? "Change Skin.." : "\xbb\xbb\xb7\xf4\xc7\xd0\xbb\xbb\xd6\xd0...", 2, 0);
    KX20_Proc_Vga_Skin(0);
    if (skin == 2) {
        for (void** block : {&g_malloc_point, &g_malloc_point1, &g_malloc_point2}) {
            if (*block) NEXUS_Memory_Free(*block);
            *block = nullptr;
        }
        g_frames_page = 0;
        KX20_Create_First(1);
        KX20_Create_Second(1);
        KX20_Create_Vga_Rotation_Surface(1);
        KX20_Create_Song_List_Surface(1);
        KX20_Create_Show_Strings_Surface(1);
        KX20_Create_Show_Page_Surface(1);
        // The strip thread stands still while the third-generation interface takes the display.
        g_control_msg = 1;
        VGA_Wait_Answer(g_control_msg, 1, 0, "scroller");
        KX20_Set_Pip_Position(0, 0, 0, 0, 3);
        vga_3th_init(0);
    } else {
        KX20_Create_First(1);
        KX20_Create_First(0);
        KX20_VGA_Init_Main(0);
    }
    g_save_back = 0;
}

void service(int n) {
    if (n >= 1 && n <= 3) show_tip(VGA_Tip1_Text(kTipNotOpen));
    else if (n == 4) change_skin();
}

}  // namespace

void KX20_Show_Others(int mode) {
    Song_Select_Move_Proc(1);
    const int16_t* r = rect();
    if (mode == 2) {
        slide_out();
        return;
    }
    if (mode != 0 && mode != 1) return;
    if (mode == 0) copy(&g_surface_tbuf, r[0], r[1], r[2], r[3], &g_others[1].surface, 0, 0);
    g_other_pop_flag = 1;
    compose_page(1, true);
    if (mode == 0) slide_in();
    present_composed();
}

void KX20_VGA_Init_Other(int) {
    const int page = g_other_pop_flag;
    if (page == 0) {
        Classic_Popup_Take(kBeneath, KX20_VGA_Esc_Other, KX20_VGA_Proc_Other, KX20_VGA_Proc_Other_Mouse);
        g_old_other_light_index = -1;
        KX20_Show_Others(0);
        g_other_pop_flag = 1;
    } else if (page == 1) {
        close_popup();
    } else {
        KX20_Show_Others(1);
        g_old_other_light_index = -1;
        clear_tip();
        End_Scene_Sound();
        g_other_pop_flag = 1;
    }
}

void KX20_VGA_Esc_Other(int) {
    if (g_other_pop_flag == 0) return;
    clear_tip();
    End_Scene_Sound();
    close_popup();
    g_old_other_light_index = -1;
}

void KX20_VGA_Proc_Other_Mouse() {
    const int page = g_other_pop_flag;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int icon = Other_Icon_At(page, x, y);
    if (icon >= 0) {
        g_chang_mouse_flag = 1;
        g_item_range = 1;
        g_item_index = kOtherPages[page].first_item + icon;
        KX20_Show_Light_Other_Ico(page, icon);
        return;
    }
    if (g_old_other_light_index != -1) KX20_Show_Light_Other_Ico(page, -2);
    const int16_t* b = VGA_Pop_Esc[0];
    if (b[0] < x && x < b[2] && b[1] < y && y < b[3]) {
        g_chang_mouse_flag = 1;
        g_item_range = 1;
        g_item_index = kCloseItem;
    }
}

void KX20_Show_Light_Other_Ico(int page, int index) {
    if (page < 1 || page > 6 || page != g_frames_page || !g_malloc_point1) return;
    const Other_Page& p = kOtherPages[page];
    const int w = icon_w(page), h = icon_h(page);
    const int old = g_old_other_light_index;
    if (old >= 0 && old < p.count && old != index) {
        const int x1 = p.icons[old][0], y1 = p.icons[old][1];
        copy(&g_others[2].surface, x1 - rect()[0], y1 - rect()[1], w, 112, &g_surface_tbuf, x1, y1);
        const int x = x1 + w / 6, y = y1 + h / 6;
        draw_frame(old, 2, 3, &g_others[2].surface, x - rect()[0], y - rect()[1], &g_surface_tbuf, x, y,
                   KX20_ALPHA_KEEP_DEST);
        update_disp(x1, y1, p.icons[old][2] - x1, p.icons[old][3] - y1);
        g_old_other_light_index = -1;
    } else if (old != index && index < 0) {
        g_old_other_light_index = -1;
    }
    if (g_item_range == 1 && index >= 0 && index < p.count && index != g_old_other_light_index) {
        const int x1 = p.icons[index][0], y1 = p.icons[index][1];
        const int x = x1 + w / 8, y = y1 + h / 8;
        draw_frame(p.count + index, 3, 4, &g_surface_tbuf, x, y, &g_surface_tbuf, x, y, KX20_ALPHA_KEEP_DEST);
        update_disp(x1, y1, p.icons[index][2] - x1, p.icons[index][3] - y1);
        g_old_other_light_index = index;
    }
}

void KX20_VGA_Proc_Other() {
    if (g_item_range != 1 || g_other_pop_flag == 0) return;
    const int item = g_item_index;
    if (item == kCloseItem) {
        clear_tip();
        close_popup();
        g_old_other_light_index = -1;
        End_Scene_Sound();
        g_save_background_flag3 = 0;
        return;
    }
    const int page = g_other_pop_flag;
    if (page < 1 || page > 6) return;
    const Other_Page& p = kOtherPages[page];
    if (item < p.first_item || item >= p.first_item + p.count) return;  // not an icon of the page shown
    const int n = item - p.first_item;
    switch (page) {
    case 1: open_page(n + 2); break;
    case 2: service(n); break;
    case 3: proc_qifen(n + 1); break;
    case 4: scene(n); break;
    case 5: sound_control(n); break;
    case 6: light_mode(n); break;
    default: break;
    }
}
