// Top lists: the top main page with its eight category icons, and the top
// list of one category, eight songs a page, turned by wheel, page icons, page
// bar or finger slide; a tap on a row orders the song.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/finger_slide.h"
#include "nexus_graphics2d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/top_3th.h"
#include "vga/vga.h"

// Runs two linked screens over shared state. The main page turns pointer input into one drawing
// state per icon, and releasing on a pressed icon stores cur_top_index and calls
// init_top_song_list. That builds the song list and three off-screen layers:
// g_SingerPicture_Surface[0] holds the current page, [1] the previous and [2] the next, an order
// that each page turn must restore. VGA_3th_Toplist_Proc offers input to the slide handler first
// and to the key and tap handler after it. Drawing goes to g_surface_tbuf, with g_tmp_tbuf[0] as
// the clean picture to erase from, and update_disp presents it.
Top_Main_State top_main_state;
// Chosen top list, 0 to 7, which is the number of the main page icon minus one.
int cur_top_index;

namespace {

// Screen area of the rows. The layers have this size and their own origin at its corner, so row
// positions lose kBand.y when drawn into a layer.
const Rect_3th kBand{0, 187, 1280, 326};
constexpr int kRows = 8;
Finger_Slide g_top_slide;
bool g_top_kept;  // a press point is kept for the release

// The edges do not count as inside, so an empty rectangle contains no point.
bool inside(const Rect_3th& r, int x, int y) { return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h; }

void copy(NEXUS_SurfaceHandle* from, int sx, int sy, NEXUS_SurfaceHandle* to, int x, int y, int w, int h) {
    if (!*from || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, sx, sy, w, h, nullptr, 0, 0, 0, 0, to, x, y, w, h, KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void blend_onto(NEXUS_SurfaceHandle* img, int sw, int sh, int x, int y, int w, int h) {
    if (!*img) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, img, 0, 0, sw, sh, &g_surface_tbuf, x, y, w, h, &g_surface_tbuf, x, y, w, h,
                     KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// Brings back the saved picture under a rectangle. On the list screen that picture includes the
// frame and title, which init_top_song_list copies into it.
void restore(const Rect_3th& r) { copy(&g_tmp_tbuf[0].surface, r.x, r.y, &g_surface_tbuf, r.x, r.y, r.w, r.h); }

bool g_top_back_lit;  // the go-back icon is drawn highlighted

bool on_goback(int x, int y) { return singer.back_count >= 1 && inside(singer.back.a, x, y); }

// The go-back icon highlighted or normal, drawn only when that changes.
void goback_look(bool lit) {
    if (lit == g_top_back_lit) return;
    g_top_back_lit = lit;
    norvo_show_goback_icon(lit ? 1 : 0);
    const Rect_3th r = singer.back.a;
    update_disp(r.x, r.y, r.w, r.h);
}

void show_background(int index) {
    // The image is loaded into the erase picture first and then copied to the screen surface, so
    // later restores match what is displayed. When loading fails the copy is skipped.
    if (Load_BG_Image_To_Framebuffer(index, g_tmp_tbuf[0].mem.buffer, &g_tmp_tbuf[0]) == 0)
        copy(&g_tmp_tbuf[0].surface, 0, 0, &g_surface_tbuf, 0, 0, 1280, 720);
    Show_Logo_impl();
    update_disp(0, 0, 1280, 720);
}

// The current layer (band coordinates) shifted over the restored band, with a
// neighbour entering 40 pixels behind it.
void draw_band(int shift) {
    restore(kBand);
    auto put = [&](VGA_Surface* layer, int dx) {
        // Clips a layer to the band. At dx -300 it skips 300 source columns and draws 980 at the
        // left edge; at dx 300 it draws the first 980 columns. A layer wholly outside draws
        // nothing.
        int sx = 0, x = dx, w = kBand.w;
        if (x < 0) {
            sx = -x;
            w += x;
            x = 0;
        }
        if (x + w > kBand.w) w = kBand.w - x;
        if (w <= 0 || !layer->surface) return;
        KX20_Graphics2Dx(__FILE__, __LINE__, &layer->surface, sx, 0, w, kBand.h, &g_surface_tbuf, kBand.x + x, kBand.y,
                         w, kBand.h, &g_surface_tbuf, kBand.x + x, kBand.y, w, kBand.h, KX20_COLOUR_BLEND,
                         KX20_ALPHA_KEEP_DEST);
    };
    put(&g_SingerPicture_Surface[0], shift);
    // Until the shift passes 40 the neighbour is still hidden behind the gap. At shift 200 the
    // previous page sits at -1120 and shows its last 160 columns, followed by 40 empty ones.
    if (shift > 40) put(&g_SingerPicture_Surface[1], shift - kBand.w - 40);
    if (shift < -40) put(&g_SingerPicture_Surface[2], shift + kBand.w + 40);
    update_disp(kBand.x, kBand.y, kBand.w, kBand.h);
}

void rotate_back() {  // previous -> current
    // Swaps the surface records without copying pixels. With pages 4, 3, 5 in slots 0, 1, 2 the
    // result is 3, 5, 4, so slot 1 holds an outdated page that the caller must render anew, or
    // must have rendered into slot 2 beforehand.
    VGA_Surface t = g_SingerPicture_Surface[2];
    g_SingerPicture_Surface[2] = g_SingerPicture_Surface[0];
    g_SingerPicture_Surface[0] = g_SingerPicture_Surface[1];
    g_SingerPicture_Surface[1] = t;
}
void rotate_forward() {  // next -> current
    // Mirror of rotate_back: pages 4, 3, 5 become 5, 4, 3, and slot 2 is the outdated one.
    VGA_Surface t = g_SingerPicture_Surface[1];
    g_SingerPicture_Surface[1] = g_SingerPicture_Surface[0];
    g_SingerPicture_Surface[0] = g_SingerPicture_Surface[2];
    g_SingerPicture_Surface[2] = t;
}

// Wraps around: page 0 of 5 leads to 4. Adding the page count before subtracting keeps the
// remainder from going negative.
int prev_page(int p) { return VGA_SongTPage <= 0 ? 0 : (p + VGA_SongTPage - 1) % VGA_SongTPage; }
int next_page(int p) { return VGA_SongTPage <= 0 ? 0 : (p + 1) % VGA_SongTPage; }

void page_icons_normal() {
    for (int k = 0; k < 2; ++k) {
        const Rect_3th r = norvo_top_song.pair[3 + k].a;
        restore(r);
        blend_onto(&norvo_top_song.image[3 + k].surface, r.w, r.h, r.x, r.y, r.w, r.h);
        update_disp(r.x, r.y, r.w, r.h);
    }
}

void make_layers() {
    norvo_vga_3th_SingerPicture_Surface(1);
    norvo_vga_3th_g_SingerBase_Surface(1);
    for (VGA_Surface& s : g_SingerPicture_Surface) {
        VGA_Create_Surface(&s, kBand.w, kBand.h, 0);
        // A layer must start fully transparent, because draw_band blends it whole over the
        // background.
        if (s.surface) KX20_Fill2D(__FILE__, __LINE__, &s.surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    }
}

// The name of row r flies to the bar's order-list icon.
void fly_name(int row, const SongData& song) {
    char text[21];
    snprintf(text, sizeof text, "%.20s", song.name);
    // The text is rendered once, and all the steps below scale this one copy, so nothing else may
    // use the text surface until the loop ends.
    const int d = str_to_buf(32, text, 0xFFFFFFFF, 0xFFFFFF00, song.language);
    if (d <= 0 || !g_text_scratch || !g_text_scratch->surface) return;
    const Rect_3th r = norvo_top_song.pair[5 + row].a;
    const Rect_3th icon = comm.button[13].rect;
    const int dx = icon.x + icon.w / 2 - r.x, dy = icon.y + icon.h / 2 - r.y;
    // Lower rows take fewer steps: 15 for row 0, 8 for row 7. With eight rows n never reaches 0,
    // which the divisions below rely on.
    const int n = 15 - row;
    for (int j = 0; j <= n; ++j) {
        // The text shrinks as it flies: 200 wide from row 0, it measures 67 by 11 at step 10. It
        // stays at least 32 by 8 until the screen edge cuts it.
        int w = (n - j) * d / n + 1, h = (n - j) * 32 / n + 1;
        if (w < 32) w = 32;
        if (h < 8) h = 8;
        int x = r.x + j * dx / n, y = r.y + j * dy / n;
        if (x < 0) x = 0;
        if (y < 0) y = 0;
        if (x + w > 1280) w = 1280 - x;
        if (y + h > 720) h = 720 - y;
        if (w <= 0 || h <= 0) continue;
        // Draws straight onto g_surface_VGA. g_surface_tbuf never receives the flying text, so
        // copying the same rectangle back from it wipes the step.
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, d, 32, &g_surface_VGA, x, y, w, h,
                         &g_surface_VGA, x, y, w, h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        // The caller waits during the flight, up to 550 ms for row 0: one step of 100 and fifteen
        // of 30.
        Host_SleepMs(j == 0 ? 100 : 30);
        copy(&g_surface_tbuf, x, y, &g_surface_VGA, x, y, w, h);
    }
}

}  // namespace

int top_page_limit(int page) {
    if (VGA_SongTPage <= 0) return 0;
    return List_Page_Rows(VGA_SongListCount, page, VGA_SongTPage, kRows);
}

// ---- Top main page -------------------------------------------------------------------

void show_top_main_icon(int i) {
    // Values of drawn: 0 normal, 1 pressed, 2 pointer over the icon, 3 pointer just left. The
    // pressed look is painted by VGA_3th_Top_Main_Proc and is skipped here.
    if (i < 0 || i >= 10 || top_main_state.drawn[i] == 1) return;
    const Rect_3th icon = top_main.pair[i].a, normal = top_main.pair[i].b;
    restore(icon);
    if (top_main_state.drawn[i] == 2)
        blend_onto(&top_main.image[i][0].surface, icon.w, icon.h, icon.x, icon.y, icon.w, icon.h);
    else
        blend_onto(&top_main.image[i][1].surface, normal.w, normal.h, normal.x, normal.y, normal.w, normal.h);
    update_disp(normal.x, normal.y, normal.w, normal.h);
}

void VGA_3th_Init_Top_Main(int) {
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_Top_Main) return;
    Change_Render_Mode(255);
    const Screen_Row& row = Screen_Enter(VGA_3th_Init_Top_Main);
    show_background(row.background);
    g_need_chang_msg = 1;
    for (int i = 0; i < 10; ++i) {
        top_main_state.state[i] = -1;
        // The state must be cleared before the icon is drawn, since an old 1 would suppress it and
        // an old 2 would highlight it.
        top_main_state.drawn[i] = 0;
        show_top_main_icon(i);
    }
    for (int i = 0; i < 16; ++i)
        if (i < 9 || i > 11) show_comm_icon(i);
    vga_3th_comm_vol(0);
    norvo_show_goback_icon(0);
    vga_3th_reset_pip(0);
    update_disp(0, 0, 1280, 720);
    for (int i = 9; i <= 11; ++i) show_comm_icon(i);
}

int VGA_3th_Top_Main_Proc() {
    if (g_SetupData.VGA_BG != 2) return 0;
    // The low four bits carry the button: 9 is held down; 8 is up, which means a release if an
    // icon was pressed and plain movement if not.
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    if (s != 8 && s != 9) {
        Set_Time_Mouse(VGA_3th_Now_Ms());
        return 0;
    }
    // Looks change and the list opens only while frame_count is -3. A press at another time is
    // still recorded, but changes no picture.
    const bool calm = frame_count == -3;
    // At most one icon can be pressed, because a new press is accepted only when none is and the
    // loop stops there.
    int pressed = -1;
    for (int i = 1; i <= 8; ++i)
        if (top_main_state.state[i] >= 0) pressed = i;
    for (int i = 1; i <= 8; ++i) {
        const Rect_3th icon = top_main.pair[i].a;
        if (s == 9 && pressed < 0) {
            if (inside(icon, x, y)) {
                top_main_state.state[i] = i;
                if (calm) {
                    g_chang_mouse_flag = 1;
                    top_main_state.drawn[i] = 1;
                }
                break;
            }
        } else if (s == 8 && i == pressed) {
            // The release ends the press wherever the pointer is; the list opens only if it is
            // still over the same icon.
            top_main_state.state[i] = -1;
            if (inside(icon, x, y) && calm) {
                top_main_state.drawn[i] = 0;
                const Rect_3th normal = top_main.pair[i].b;
                restore(normal);
                blend_onto(&top_main.image[i][1].surface, normal.w, normal.h, normal.x, normal.y, normal.w, normal.h);
                update_disp(normal.x, normal.y, normal.w, normal.h);
                cur_top_index = i - 1;
                init_top_song_list(0);
                // The list screen is up by now, so returning at once keeps the drawing loop below
                // from painting main page icons over it.
                return 1;
            }
        } else if (calm) {
            if (inside(icon, x, y))
                top_main_state.drawn[i] = i == pressed ? 1 : 2;
            else if (top_main_state.drawn[i] != 0)
                top_main_state.drawn[i] = 3;
        }
    }
    for (int i = 1; i <= 8; ++i) {
        const uint8_t d = top_main_state.drawn[i];
        if (d == 0) continue;
        const Rect_3th icon = top_main.pair[i].a, normal = top_main.pair[i].b;
        restore(normal);
        if (d == 1) {
            // A pressed icon shrinks to 60 percent around its centre: 200 by 150 becomes 120 by
            // 90, moved in by 40 and 30.
            const int w = icon.w * 60 / 100, h = icon.h * 60 / 100;
            blend_onto(&top_main.image[i][0].surface, icon.w, icon.h, icon.x + (icon.w - w) / 2,
                       icon.y + (icon.h - h) / 2, w, h);
        } else if (d == 2) {
            blend_onto(&top_main.image[i][0].surface, icon.w, icon.h, icon.x, icon.y, icon.w, icon.h);
        } else {
            blend_onto(&top_main.image[i][1].surface, normal.w, normal.h, normal.x, normal.y, normal.w, normal.h);
            top_main_state.drawn[i] = 0;
        }
        update_disp(icon.x, icon.y, icon.w, icon.h);
    }
    Singer_other_proc();
    return 0;
}
void VGA_3th_Top_Main_Proc_Entry() { VGA_3th_Top_Main_Proc(); }

// ---- Top list -----------------------------------------------------------------------

void init_top_song_list(int) {
    // Calling this again while the list is already the current screen rebuilds it without entering
    // it a second time.
    if (KX20_CUR_INIT_PROC != init_top_song_list) Screen_Enter(init_top_song_list);
    show_background(Screen_Of(init_top_song_list).background);
    const Rect_3th frame = norvo_top_song.pair[0].a, title = norvo_top_song.pair[1].a;
    blend_onto(&norvo_top_song.image[0].surface, frame.w, frame.h, frame.x, frame.y, frame.w, frame.h);
    const int t = cur_top_index >= 0 && cur_top_index < 8 ? cur_top_index : 0;
    blend_onto(&norvo_top_song.image[5 + t].surface, title.w, title.h, title.x, title.y, title.w, title.h);
    // Frame and title go into the saved pictures after they are blended and before the common
    // icons are drawn. Restoring the band then brings back the framed background, without any of
    // those icons in it.
    for (int k : {0, 2}) {
        copy(&g_surface_tbuf, frame.x, frame.y, &g_tmp_tbuf[k].surface, frame.x, frame.y, frame.w, frame.h);
        copy(&g_surface_tbuf, title.x, title.y, &g_tmp_tbuf[k].surface, title.x, title.y, title.w, title.h);
    }
    update_disp(0, 0, 1280, 720);
    for (int i = 0; i < 16; ++i) show_comm_icon(i);
    vga_3th_comm_vol(0);
    norvo_show_goback_icon(0);
    g_top_back_lit = false;
    vga_3th_reset_pip(0);
    g_current_search_type = 10;
    memset(g_VGA_Spare_Input, 0, 11);
    g_VGA_Current_Top = top_3th_index[t];
    printf("%s(%d): g_VGA_Current_Top = %c \n", __FILE__, __LINE__, g_VGA_Current_Top);
    VGA_Make_SongList(10, 0);
    VGA_Current_Page = 0;
    // The page count depends on the list just made, and the layers must exist before
    // Show_TopSong_list_3th renders into them.
    VGA_SongTPage = List_Page_Count(VGA_SongListCount, kRows);
    make_layers();
    slide_direction = 254;
    Show_TopSong_list_3th(0);
    Change_Render_Mode(9);
    update_disp(0, 0, 1280, 720);
}

int norvo_toplist_list_get_new(int page, int count, VGA_Surface* layer) {
    if (!layer || !layer->surface) return 0;
    // Clearing comes before the remaining checks, so a missing text surface or song buffer leaves
    // an empty page and not the old one.
    KX20_Fill2D(__FILE__, __LINE__, &layer->surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    if (!g_text_scratch || !g_text_scratch->surface || !g_SongBuffer) return 0;
    for (int r = 0; r < count && r < kRows; ++r) {
        // Position in the search result: row 3 of page 2 is entry 19, and search_song_result turns
        // that into an index in g_SongBuffer.
        const int k = page * kRows + r;
        if (k < 0 || k >= VGA_SongListCount) break;
        const SongData& song = g_SongBuffer[search_song_result[k]];
        const Rect_3th row = norvo_top_song.pair[5 + r].b;
        char text[21];
        const char* fields[2] = {song.name, song.singer};
        // At most 20 bytes of the name and 10 of the singer are taken, whether or not the fields
        // are terminated.
        const int lens[2] = {20, 10};
        for (int f = 0; f < 2; ++f) {
            snprintf(text, sizeof text, "%.*s", lens[f], fields[f]);
            const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, song.language);
            if (w <= 0) continue;
            const int x = row.x + (f ? 325 : 0), y = row.y - kBand.y;
            // Text is drawn at seven eighths, so 160 by 32 becomes 140 by 28. Its alpha is copied
            // into the transparent layer because draw_band later blends by that alpha.
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, w, 32, &layer->surface, x, y,
                             w * 7 / 8, 28, &layer->surface, x, y, w * 7 / 8, 28, KX20_COLOUR_BLEND, KX20_ALPHA_COPY);
        }
    }
    return count;
}

void Show_TopSong_list_3th(int mode) {
    // With no songs the row limit becomes 0, so no row answers a tap, and the cleared layers leave
    // the bare band.
    if (VGA_SongTPage <= 0) {
        VGA_SongCLimit = 0;
        for (VGA_Surface& s : g_SingerPicture_Surface)
            if (s.surface) KX20_Fill2D(__FILE__, __LINE__, &s.surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
        draw_band(0);
        return;
    }
    const int cur = VGA_Current_Page;
    // Modes 0 and 9 render all three layers. The turning modes reuse two and render just the page
    // that has newly become a neighbour.
    if (mode == 0 || mode == 9) {
        if (VGA_Current_Page >= VGA_SongTPage || VGA_Current_Page < 0) VGA_Current_Page = 0;
        norvo_toplist_list_get_new(VGA_Current_Page, top_page_limit(VGA_Current_Page), &g_SingerPicture_Surface[0]);
        norvo_toplist_list_get_new(prev_page(VGA_Current_Page), top_page_limit(prev_page(VGA_Current_Page)),
                                   &g_SingerPicture_Surface[1]);
        norvo_toplist_list_get_new(next_page(VGA_Current_Page), top_page_limit(next_page(VGA_Current_Page)),
                                   &g_SingerPicture_Surface[2]);
    } else if (mode == 1 || mode == 3) {
        VGA_Current_Page = prev_page(cur);
        // Going from page 3 to 2 of 5, the old previous layer becomes current and page 1 is
        // rendered into slot 1. The rotation has to come first, or the new page would land in the
        // wrong slot.
        rotate_back();
        const int p = prev_page(VGA_Current_Page);
        norvo_toplist_list_get_new(p, top_page_limit(p), &g_SingerPicture_Surface[1]);
    } else if (mode == 2 || mode == 4) {
        VGA_Current_Page = next_page(cur);
        rotate_forward();
        const int p = next_page(VGA_Current_Page);
        norvo_toplist_list_get_new(p, top_page_limit(p), &g_SingerPicture_Surface[2]);
    }
    VGA_SongCLimit = top_page_limit(VGA_Current_Page);
    norvo_show_page_bar(1);  // the song pages
    draw_band(0);
}

void VGA_3th_Toplist_Proc() {
    // A slide that used the input returns nonzero, so the same movement is not also taken as a
    // tap.
    if (g_page_bar_flag != 1 && new_toplist_slide_proc()) return;
    VGA_3th_Top_Proc_SL();
}

void VGA_3th_Top_Proc_SL() {
    if (render_3d_on && frame_count == 0) return;  // the last frame of a sequence
    const int key = g_keyflag;
    if (key == 178 || key == 181) {
        Show_TopSong_list_3th(key == 178 ? 1 : 2);
        // Clearing the key makes one press turn one page.
        g_keyflag = 0;
        return;
    }
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const Rect_3th up = norvo_top_song.pair[3].a, dn = norvo_top_song.pair[4].a, bar = norvo_top_song.pair[2].a;
    if (s == 9) {
        // The point is stored on the first call of a press and kept while the button is held, so
        // the release measures the whole distance.
        if (!g_top_kept) {
            g_save_mousex = x;
            g_save_mousey = y;
            g_top_kept = true;
        }
        goback_look(on_goback(x, y));
        press_flag = 1;
        return;
    }
    if (s != 8) return;
    if (!g_top_kept) {
        press_flag = 0;
        for (int r = 0; r < VGA_SongCLimit; ++r)
            if (inside(norvo_top_song.pair[5 + r].b, x, y)) g_chang_mouse_flag = 1;
        goback_look(on_goback(x, y));
        return;
    }
    const int dx = x - g_save_mousex, dy = y - g_save_mousey;
    g_top_kept = false;
    g_save_mousex = -1; g_save_mousey = -1;
    press_flag = 0;
    // A release 29 pixels away on either axis still counts as a tap, 30 does not.
    if (dx > 29 || dx < -29 || dy > 29 || dy < -29) {
        page_icons_normal();
        return;
    }
    if (on_goback(x, y)) {
        // The top main page replaces this screen: nothing of the list is drawn after it.
        g_top_back_lit = false;
        if (KX20_ESC_PROC) KX20_ESC_PROC(1);
        return;
    }
    if (inside(up, x, y)) {
        Show_TopSong_list_3th(1);
    } else if (inside(dn, x, y)) {
        Show_TopSong_list_3th(2);
    } else if (inside(bar, x, y) && bar.w > 0) {
        const int page = VGA_SongTPage * (x - bar.x) / bar.w;
        if (page < VGA_SongTPage - 1) {
            VGA_Current_Page = page;
            Show_TopSong_list_3th(9);
        }
    } else {
        for (int r = 0; r < VGA_SongCLimit; ++r) {
            if (!inside(norvo_top_song.pair[5 + r].b, x, y)) continue;
            const int index = VGA_Current_Page * kRows + r;
            if (index >= VGA_SongListCount || !g_SongBuffer) break;
            // The song is copied before the order call, and the animation after it works on this
            // copy.
            const SongData song = g_SongBuffer[search_song_result[index]];
            KX20_VGA_Select_Song_3th(index, 0);
            fly_name(r, song);
            break;
        }
    }
    page_icons_normal();
}

void display_turn_toplist_page(int shift) {
    // Shifts of up to 5 pixels are finger jitter. new_toplist_slide_proc uses the same limit for
    // its result, so a drag that small still reaches the tap handler.
    if (shift <= 5 && shift >= -5) return;
    draw_band(shift);
}

int new_toplist_slide_proc() {
    const Slide_Rules rules{0, 1279, kBand.y, kBand.y + kBand.h, true, false, false, true};
    const Slide_Turn t = Finger_Slide_Turn(g_top_slide, rules, VGA_SongTPage);
    switch (t.event) {
    case Slide_Event::kPressed: g_top_kept = true; return 0;
    case Slide_Event::kSingle: return 1;
    case Slide_Event::kDragged: {
        const int shift = t.last_x - t.press_x;
        display_turn_toplist_page(shift);
        return shift > 5 || shift < -5;
    }
    case Slide_Event::kShort:
    case Slide_Event::kLong: break;
    default: return 0;  // a release in place is the list's tap
    }
    // The finger really slid, so the press point is dropped and the release cannot order a song.
    g_top_kept = false;
    const int press = t.press_x, last = t.last_x;
    // After a short slide, or with a single page, the band goes back to rest and the page stays.
    if (t.event == Slide_Event::kShort || VGA_SongTPage < 2) {
        draw_band(0);
        g_page_bar_flag = 0;
        page_icons_normal();
        return 1;
    }
    const int half = norvo_top_song.pair[5].b.w / 2 > 0 ? norvo_top_song.pair[5].b.w / 2 : 40;
    const int pages = VGA_SongTPage, cur = VGA_Current_Page;
    if (last > press) {
        // The page two before the current one, which becomes the new previous page: from page 1 of
        // 5 it is 4. At least two pages are certain here, so the sum is not negative.
        const int prepare = (pages + cur - 2) % pages;
        // The band runs on from where the finger left it, by half a row width per step. With a
        // drag of 100 and steps of 300 it draws 400, 700 and 1000, then stops before 1300.
        for (int i = 1; i <= 19; ++i) {
            const int shift = last + i * half - press;
            if (shift > 1280) break;
            draw_band(shift);
        }
        // 1320 is the band width plus the gap, which puts the previous page exactly at column 0.
        draw_band(1320);
        // Slot 2 is no longer visible, so the new page is rendered there before the rotation moves
        // it to slot 1. This is the reverse of the order in Show_TopSong_list_3th, which rotates
        // first and fills slot 1.
        norvo_toplist_list_get_new(prepare, top_page_limit(prepare), &g_SingerPicture_Surface[2]);
        rotate_back();
        VGA_Current_Page = (pages + cur - 1) % pages;
    } else {
        const int prepare = (cur + 2) % pages;
        for (int i = 1; i <= 19; ++i) {
            const int shift = last - i * half - press;
            if (shift < -1280) break;
            draw_band(shift);
        }
        draw_band(-1320);
        // The same in the other direction: slot 1 is filled and then rotated into slot 2 as the
        // new next page.
        norvo_toplist_list_get_new(prepare, top_page_limit(prepare), &g_SingerPicture_Surface[1]);
        rotate_forward();
        VGA_Current_Page = (cur + 1) % pages;
    }
    VGA_SongCLimit = top_page_limit(VGA_Current_Page);
    norvo_show_page_bar(1);  // the song pages
    // The rotated layers at shift 0 show the page that the last step left in place, so the picture
    // does not jump.
    draw_band(0);
    page_icons_normal();
    return 1;
}
