// Category pages of the main page: the Fancy page (favourites, movie and opera
// songs), the dance page with its nine dances, and the song lists they open.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "catalogue/song_query.h"
#include "effects3d/effects3d.h"
#include "import/import.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "player/player.h"
#include "vga/vga.h"

// Each page here has an Init that enters the screen, builds background, logo and icons and shows
// them, and a procedure that reads g_msflag on every pass. In the low four bits of that flag 9
// means held and 8 released; a press is remembered by index, and on the Fancy and dance pages a
// release over the same button opens its song list. The lists, including that of a touched bubble,
// all go through list_init. Button looks change by copying the composition back over a rectangle
// and blending another picture there, so whatever must survive a restore has to be in the
// composition.
Fancier_Page fancier{{}, {0, 0, 0}, -1};
// 0 is the plain picture, 1 held down, 2 the dance the pointer was last released on; the page's
// Init resets them.
uint8_t wuqu_state[9];
int wuqu_cur_index;
// Cleared after the animation has run, so later visits draw the nine pictures directly.
uint8_t wuqu_animation_flag = 1;

namespace {
constexpr int kFrames = 24;
int fancier_drawn[3];  // state each label was drawn in
int wuqu_pressed = -1;

void blend(VGA_Surface* pic, const Rect_3th& r, NEXUS_SurfaceHandle* over, NEXUS_SurfaceHandle* out) {
    // A picture that was not loaded is left out without further notice.
    if (!pic->surface) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, 0, 0, uint16_t(r.w), uint16_t(r.h), over, int16_t(r.x),
                     int16_t(r.y), uint16_t(r.w), uint16_t(r.h), out, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                     uint16_t(r.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// The composition's rectangle back onto the work surface.
void restore(const Rect_3th& r) { norvo_restore_system_base_surface(&r); }

// Goes through valid_range, so a hit also raises g_chang_mouse_flag.
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) != 0; }

void flush(const Rect_3th& r) { update_disp(r.x, r.y, r.w, r.h); }

void page_frame(int background) {
    if (g_tmp_tbuf[2].surface) Load_BG_Image_To_Framebuffer(background, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]);
    Change_Display_BG_Image();
}

void page_bar_and_flush(int tip) {
    comm_state.pressed = -1;
    // Icons 9 to 11 are held back until the whole screen has been shown, and are drawn after it.
    for (int i = 0; i < 16; ++i)
        if (i < 9 || i > 11) show_comm_icon(i);
    vga_3th_comm_vol(0);
    norvo_show_goback_icon(0);
    if (tip >= 0) VGA_3th_show_tip(tip);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    for (int i = 9; i <= 11; ++i) show_comm_icon(i);
    vga_3th_pause_BG();
}

void draw_label(int i) {
    Fancier_Button& b = fancier.item[i];
    // The pressed label goes straight over the plain one. On the way back the pressed label has to
    // be wiped first, or it would show around the plain one.
    if (fancier.state[i] == 1) {
        blend(&b.label_pressed, b.label, &g_surface_tbuf, &g_surface_tbuf);
    } else {
        // The composition holds the background and the button picture under the label.
        restore(b.label);
        blend(&b.label_plain, b.label, &g_surface_tbuf, &g_surface_tbuf);
    }
    // Noted so that VGA_3th_Fancy_Proc does not draw the same look again on its next pass.
    fancier_drawn[i] = fancier.state[i];
    flush(b.label);
}

void open_fancy_target(int i) {
    switch (i) {
    case 0: VGA_3th_Init_FavorLogin(1); break;
    case 1: VGA_3th_Init_FavorMovie(1); break;
    case 2: VGA_3th_Init_Favorxiqu(1); break;
    default: break;
    }
}

const char* animation_folder() {
    switch (g_SetupData.Language) {
    case '1': return "img_norvo_cht";
    case '2': return "img_norvo_eng";
    default: return "img_norvo";
    }
}

// Picture 0 of a dance at 60 % of its size, centred in its picture rectangle.
void draw_wuqu_pressed(int i) {
    const Rect_3th a = wuqu.pair[i].a;
    VGA_Surface* pic = &wuqu.image[i][0];
    // The plain look fills rectangle a and the chosen look rectangle b; both are cleared because
    // either may have been there.
    restore(wuqu.pair[i].b);
    restore(a);
    if (pic->surface) {
        // The graphics engine does the scaling: a picture 200 wide is drawn 120 wide and starts 40
        // further right.
        const int w = a.w * 6 / 10, h = a.h * 6 / 10;
        const int x = a.x + (a.w - w) / 2, y = a.y + (a.h - h) / 2;
        KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, 0, 0, uint16_t(a.w), uint16_t(a.h), &g_surface_tbuf,
                         int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), &g_surface_tbuf, int16_t(x), int16_t(y),
                         uint16_t(w), uint16_t(h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    flush(a);
}

int wuqu_under_pointer() {
    for (int i = 0; i < 9; ++i)
        if (inside(wuqu.pair[i].b)) return i;
    return -1;
}

// Song list of a category button: procedures, frame, bar and the first page.
void list_init(void (*init)(int), int type, bool dance) {
    const Screen_Row& row = Screen_Of(init);
    // When the list is already the current screen only the entering is skipped; everything below
    // is drawn anew.
    if (KX20_CUR_INIT_PROC != init) {
        Screen_Enter(init);
        if (render_mode != 0) Change_Render_Mode(0);
        norvo_vga_3th_read_search_icon(0);
    }
    if (dance) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        page_frame(row.background);
    }
    g_search_type_bak = 2;
    g_search_zibu_bak = 0;
    Change_Display_BG_Image();
    g_need_chang_msg = 1;
    Show_Logo_impl();
    page_arc_proc(0);
    comm_state.pressed = -1;
    for (int i = 0; i < 16; ++i) show_comm_icon(i);
    vga_3th_comm_vol(0);
    comm_state.volume_shown = -1;
    norvo_show_search_icon(0);
    VGA_Current_Page = 0;
    norvo_show_goback_icon(0);
    VGA_3th_show_tip(row.tip);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    g_update_playsong_flag = 1;
    Draw_Song_Progress();

    // Colour 0 makes the sliding pages transparent, so no rows of an earlier list remain in them.
    for (VGA_Surface& page : Slide_buf.page)
        if (page.surface) vga_3th_surface_fill(&page, 0, 0, 1280, 450, 0);
    memset(g_VGA_Spare_Input, 0, 11);
    g_vga_navigation_flag = 2;
    if (dance) {
        g_current_search_type = 9;
        // Dance index 4 becomes '5'. wuqu_cur_index must therefore be set before the list's Init
        // is called.
        g_VGA_Current_Dance = char('1' + wuqu_cur_index);
    }
    VGA_Make_SongList(type, 0);
    norvo_Show_SongList_3th(0);
    song.pressed = -1;
}
}  // namespace

// ---- Fancy page -----------------------------------------------------------------------
void VGA_3th_Init_Fancy(int) {
    // Entering the page while it is current would reload everything for nothing.
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_Fancy) return;
    Change_Render_Mode(255);
    const Screen_Row& row = Screen_Enter(VGA_3th_Init_Fancy);
    page_frame(row.background);
    g_need_chang_msg = 1;
    Show_Logo_impl();
    page_arc_proc(0);
    fancier.pressed = -1;
    // The bar and the tip are left out as well. VGA_3th_Fancy_Proc can still run, since it skips
    // buttons without a picture.
    if (!vga_3th_read_fancier_icon(0)) {
        // Without its pack the page keeps its background and logo only.
        for (int& s : fancier.state) s = 0;
        update_disp(0, 0, 1280, 720);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        Fancier_Button& b = fancier.item[i];
        fancier.state[i] = 0;
        fancier_drawn[i] = 0;
        // The button goes into the composition and is copied from there, while the label goes onto
        // the work surface alone. draw_label can thus remove a label without losing the button
        // under it.
        blend(&b.picture, b.button, &g_tmp_tbuf[0].surface, &g_tmp_tbuf[0].surface);
        norvo_restore_system_base_surface(&b.button);
        blend(&b.label_plain, b.label, &g_surface_tbuf, &g_surface_tbuf);
    }
    page_bar_and_flush(row.tip);
}

void VGA_3th_Fancy_Proc() {
    const int s = g_msflag & 0xF;
    if (s == 9) {
        // The first button hit keeps the press until the release; sliding onto another one does
        // not select it.
        if (fancier.pressed == -1) {
            for (int i = 0; i < 3; ++i)
                if (fancier.item[i].picture.surface && inside(fancier.item[i].button)) {
                    fancier.pressed = i;
                    fancier.state[i] = 1;
                    break;
                }
        } else {
            const int i = fancier.pressed;
            // 3 means still held but outside. The label looks plain then, and turns pressed again
            // when the pointer comes back.
            fancier.state[i] = inside(fancier.item[i].button) ? 1 : 3;
        }
    } else if (s == 8 && fancier.pressed >= 0) {
        const int i = fancier.pressed;
        // Cleared before the test, so a release elsewhere ends the press too; the loop below then
        // redraws the label.
        fancier.pressed = -1;
        fancier.state[i] = 0;
        if (inside(fancier.item[i].button)) {
            // The page's pictures are released before the next screen opens, and the return keeps
            // the drawing loop from using them afterwards.
            Fancy_Surface_release(0);
            open_fancy_target(i);
            return;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // States 0 and 3 look the same: the plain label over the button.
        const int shown = fancier_drawn[i] == 1 ? 1 : 0, wanted = fancier.state[i] == 1 ? 1 : 0;
        // Compares looks, not states: going from 0 to 3 draws nothing, going from 1 to 3 draws the
        // plain label.
        if (shown != wanted && fancier.item[i].picture.surface) draw_label(i);
    }
    Singer_other_proc();
}

// ---- Dance page -----------------------------------------------------------------------
void VGA_3th_Init_WUQU_Main(int) {
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_WUQU_Main) return;
    Change_Render_Mode(255);
    const Screen_Row& row = Screen_Enter(VGA_3th_Init_WUQU_Main);
    page_frame(row.background);
    Merge_Image("wuqu_bg_merge.pcx");
    g_need_chang_msg = 1;
    Show_Logo_impl();
    page_arc_proc(0);
    wuqu_pressed = -1;
    for (uint8_t& st : wuqu_state) st = 0;
    if (wuqu_animation_flag == 1) {
        char path[256];
        for (int i = 0; i < kFrames; ++i) {
            // Frames run from wuqu_ani00 to wuqu_ani23, in the folder of the set language.
            snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/%s/wuqu_animation/wuqu_ani%02d.pcx", animation_folder(), i);
            Show_WUQU_Animation(path, 0, 0, 1280, 720);
        }
        update_disp(0, 0, 1280, 720);
        wuqu_animation_flag = 0;
    } else {
        for (int i = 0; i < 9; ++i) show_wuqu_main_icon(i);
    }
    page_bar_and_flush(row.tip);
}

void show_wuqu_main_icon(int i) {
    // A held picture belongs to draw_wuqu_pressed. Callers must move the state away from 1 first,
    // or nothing is redrawn.
    if (i < 0 || i >= 9 || wuqu_state[i] == 1) return;
    restore(wuqu.pair[i].b);
    if (wuqu_state[i] == 2)
        blend(&wuqu.image[i][1], wuqu.pair[i].b, &g_surface_tbuf, &g_surface_tbuf);
    else
        blend(&wuqu.image[i][0], wuqu.pair[i].a, &g_surface_tbuf, &g_surface_tbuf);
    // The two looks use different rectangles, so both are shown whichever was drawn.
    flush(wuqu.pair[i].a);
    flush(wuqu.pair[i].b);
}

void VGA_3th_WUQU_Main_Proc() {
    if (g_SetupData.VGA_BG != 2) return;
    // Without input the page looks at the pointer at most every 100 ms.
    static uint64_t time_now;
    const uint64_t now = VGA_3th_Now_Ms();
    if (g_msflag == 0 && now - time_now < 100) return;
    time_now = now;
    const int s = g_msflag & 0xF;
    if (s == 9 && wuqu_pressed == -1) {
        const int i = wuqu_under_pointer();
        if (i >= 0) {
            wuqu_pressed = i;
            wuqu_state[i] = 1;
            draw_wuqu_pressed(i);
        }
    } else if (s == 8 && wuqu_pressed >= 0) {
        // The button under the pointer now may differ from the one pressed.
        const int pressed = wuqu_pressed, i = wuqu_under_pointer();
        wuqu_pressed = -1;
        if (i >= 0 && render_3d_on == 0) {
            // Pressed on 2 and released on 5, dance 2 turns plain and 5 takes the chosen look, but
            // no list opens; that needs the same dance twice.
            if (i != pressed) wuqu_state[pressed] = 0;
            wuqu_state[i] = 2;
            show_wuqu_main_icon(pressed);
            show_wuqu_main_icon(i);
            if (i == pressed) {
                // list_init derives the dance code from this index, so it is set before the Init
                // runs.
                wuqu_cur_index = i;
                VGA_3th_Init_WUQU(0);
                return;
            }
        } else {
            // Released outside all dances, or while render_3d_on is set: the press is dropped and
            // the nine pictures are drawn again.
            wuqu_state[pressed] = 0;
            for (int k = 0; k < 9; ++k) show_wuqu_main_icon(k);
        }
    }
    Singer_other_proc();
}

// ---- Song lists of the category pages -------------------------------------------------
void VGA_3th_Init_FavorMovie(int) {
    g_VGA_Current_Songtype = '3';  // the movie songs' type, whatever list was built before
    list_init(VGA_3th_Init_FavorMovie, 7, false);
}
void VGA_3th_Init_Favorxiqu(int) {
    list_init(VGA_3th_Init_Favorxiqu, 15, false);
}
void VGA_3th_Init_WUQU(int) { list_init(VGA_3th_Init_WUQU, 9, true); }

// ---- Special page ---------------------------------------------------------------------
// Bubbles of the special pack drift upward through the list band; a touched
// bubble opens its special songs.
VGA_Surface* g_CHARACTERISTIC_surface;
VGA_Surface* g_CHARACTERISTIC_surface2;

namespace {
constexpr Rect_3th kTeseBand{0, 116, 1280, 450};
// Shortest time between two steps. A late pass still moves the bubbles one step, so a delay slows
// them down and does not make them jump.
constexpr uint64_t kDriftMs = 20;
// x and y are the upper left corner on the screen, size the side of the square, speed the pixels
// climbed per step.
struct Bubble {
    int x, y, size, speed;
};
Bubble bubbles[20];
uint64_t last_drift;

void draw_bubbles() {
    VGA_Surface* canvas = g_CHARACTERISTIC_surface;
    if (!canvas) return;
    const Rect_3th& b = kTeseBand;
    // The band is put together on the canvas and copied out in one piece, so the display gets no
    // half-drawn bubbles. Starting from the composition wipes their previous places.
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(b.x), int16_t(b.y), uint16_t(b.w),
                     uint16_t(b.h), nullptr, 0, 0, 0, 0, &canvas->surface, 0, 0, uint16_t(b.w), uint16_t(b.h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    for (int i = 0; i < tese.count && i < 20; ++i) {
        VGA_Surface* pic = &tese.picture[i];
        const Bubble& u = bubbles[i];
        // The canvas begins at the band's top, 116 rows down the screen: screen row 216 is canvas
        // row 100.
        const int y = u.y - b.y;
        // A bubble wholly outside the band is skipped, as one waiting just below it is after
        // wrapping round.
        if (!pic->surface || y + u.size <= 0 || y >= b.h || u.x + u.size <= 0 || u.x >= b.w) continue;
        KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, 0, 0, uint16_t(tese.size1[i][0]),
                         uint16_t(tese.size1[i][1]), &canvas->surface, int16_t(u.x), int16_t(y), uint16_t(u.size),
                         uint16_t(u.size), &canvas->surface, int16_t(u.x), int16_t(y), uint16_t(u.size),
                         uint16_t(u.size), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    KX20_Graphics2Dx(__FILE__, __LINE__, &canvas->surface, 0, 0, uint16_t(b.w), uint16_t(b.h), nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, int16_t(b.x), int16_t(b.y), uint16_t(b.w), uint16_t(b.h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
    update_disp(b.x, b.y, b.w, b.h);
}

int bubble_under_pointer() {
    // The bubble drawn last lies on top.
    for (int i = (tese.count < 20 ? tese.count : 20) - 1; i >= 0; --i) {
        const Bubble& u = bubbles[i];
        // Tested in screen coordinates, as the pointer is, not in those of the canvas.
        if (tese.picture[i].surface && valid_range(u.x, u.y, u.size, u.size)) return i;
    }
    return -1;
}
}  // namespace

void VGA_3th_Init_Tese(int) {
    Change_Render_Mode(255);
    const Screen_Row& row = Screen_Enter(VGA_3th_Init_Tese);
    // The pack stays loaded between visits and is read again only when its first picture is
    // missing.
    if (!tese.picture[0].surface) vga_3th_read_tese_icon(0);
    Change_Display_BG_Image();
    g_need_chang_msg = 1;
    Show_Logo_impl();
    page_arc_proc(0);
    // This Init has no check for being the current screen, so it can run twice in a row; the old
    // surfaces go before new ones are made.
    vga_3th_free_surface(&g_CHARACTERISTIC_surface);
    vga_3th_free_surface(&g_CHARACTERISTIC_surface2);
    g_CHARACTERISTIC_surface = vga_3th_new_surface(1680, 1120);
    const int last = tese.count > 0 && tese.count <= 20 ? tese.count - 1 : 0;
    g_CHARACTERISTIC_surface2 = vga_3th_new_surface(tese.size1[last][0], tese.size1[last][1]);
    for (Bubble& u : bubbles) {
        // Columns run from 0 to 1100 and rows from 116 to 516 in steps of 100, sizes from 50 to
        // 190, speeds from 1 to 3. Bubbles may overlap.
        u.x = 100 * (rand() % 12);
        u.y = kTeseBand.y + 100 * (rand() % 5);
        u.size = 50 + 10 * (rand() % 15);
        u.speed = 1 + rand() % 3;
    }
    last_drift = VGA_3th_Now_Ms();
    page_bar_and_flush(row.tip);
    // Comes after the full flush, so the first bubbles lie over a finished page.
    draw_bubbles();
}

void VGA_3th_Tese_Proc() {
    const uint64_t now = VGA_3th_Now_Ms();
    if (now - last_drift >= kDriftMs) {
        last_drift = now;
        for (Bubble& u : bubbles) {
            u.y -= u.speed;
            // Once its lower edge has reached the band's top, a bubble starts again just below the
            // band: with size 50 it goes from row 66 to 566 and then rises into view.
            if (u.y + u.size <= kTeseBand.y) u.y = kTeseBand.y + kTeseBand.h;
        }
        draw_bubbles();
    }
    if ((g_msflag & 0xF) == 8) {
        const int i = bubble_under_pointer();
        if (i >= 0) {
            vga_3th_tese_cmd(i);
            // The canvas has been given up and a list is now the screen, so the rest of this pass
            // does not apply.
            return;
        }
    }
    Singer_other_proc();
}

void vga_3th_tese_cmd(int index) {
    if (index < 0 || index >= 20) return;
    // Remembered so that VGA_3th_return_tese_song_list can open the same list later without a
    // bubble being touched.
    g_current_tese_item = index;
    vga_3th_free_surface(&g_CHARACTERISTIC_surface);
    vga_3th_free_surface(&g_CHARACTERISTIC_surface2);
    // The Init passed here is the one that leads back to this function; with it entered as the
    // current screen, its own check stops a repeated call.
    list_init(VGA_3th_return_tese_song_list, 14, false);
}

// The special songs of the chosen bubble again (their list's own Init).
void VGA_3th_return_tese_song_list(int) {
    if (KX20_CUR_INIT_PROC == VGA_3th_return_tese_song_list) return;
    vga_3th_tese_cmd(g_current_tese_item);
}
