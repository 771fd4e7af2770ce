// Main page of the touch interface: the six carousel items, tap and slide.
#include <stdlib.h>
#include <string.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "catalogue/song_query.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "nexus_memory.h"
#include "player/player.h"
#include "setup/setup.h"
#include "vga/vga.h"

// Builds the main page and turns touches on it into either a tap that opens one of six pages or a
// carousel slide. vga_3th_init_main draws the page from the bottom up: background, logo, icons,
// then the playing song's progress. On later turns vga_3th_proc_main_mouse first offers the touch
// to the search key and otherwise passes it to Main_slide_proc. That one compares press and
// release and calls vga_3th_proc_main for a tap, or sets render_3d_on for a slide. The press is
// remembered between turns in main_3th.pressed, first_press_region and the saved mouse position.
uint8_t g_MainPage_3Dflag;
Main_3th main_3th;

namespace {
// Set by the first point of a press and kept until the release, so a finger that wanders into the
// band later does not start a slide.
int first_press_region;  // 0 none yet, 1 outside the band, 2 inside
int mode_icon_fress;     // a search panel of the main page is open

bool in_band(int x, int y) {
    const Rect_3th& b = kMainSlideBand;
    return x > b.x && x < b.x + b.w && y > b.y && y < b.y + b.h;
}

}  // namespace

// The cloud list's song buffer goes with the list; the catalogue is the result source again.
void VGA_3th_Free_Cloud_Buffer() {
    pthread_mutex_lock(&cloud_buffer_muex);
    if (g_SongData_For_Server) {
        // The result pointer is moved off the cloud buffer before the buffer is freed, and under
        // the same lock, so code that takes cloud_buffer_muex never finds it pointing at freed
        // memory.
        if (g_SongBuffer == g_SongData_For_Server) g_SongBuffer = g_SongData;
        NEXUS_Memory_Free(g_SongData_For_Server);
        g_SongData_For_Server = nullptr;
        g_CloudSong = 0;
    }
    pthread_mutex_unlock(&cloud_buffer_muex);
    if (g_SongBuffer == nullptr) g_SongBuffer = g_SongData;
    Ftp_Search_Type = 0;
}
void vga_3th_init_main(int) {
    // A second call while the page is already up does nothing, unless g_SetupFlag asks for a
    // redraw.
    if (KX20_CUR_INIT_PROC == vga_3th_init_main && g_SetupFlag == 0) return;
    g_MainPage_3Dflag = 1;
    // Tested before Screen_Enter, while KX20_CUR_INIT_PROC still names the page being left.
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong) VGA_3th_Free_Cloud_Buffer();
    vga_3th_free_surface(&g_CHARACTERISTIC_surface);
    vga_3th_free_surface(&g_CHARACTERISTIC_surface2);

    Screen_Enter(vga_3th_init_main);
    g_vga_navigation_flag = 2;
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
    memset(g_search_Spare_bak, 0, sizeof g_search_Spare_bak);
    memset(g_search_Bihua_bak, 0, sizeof g_search_Bihua_bak);
    g_list_pop_display = 0;
    vga_3th_free_surface(&surface_animation_background);
    vga_3th_free_surface(&surface_list_area);

    if (g_tmp_tbuf[2].surface) vga_3th_surface_fill(&g_tmp_tbuf[2], 0, 0, 1280, 720, 0);
    Change_Display_BG_Image();
    Show_Logo_impl();
    if (g_registration_flag == 1) norvo_VGA_3th_display_favorite_register(0);
    page_arc_proc(0);

    // -2 means that no press has been taken yet. It differs from the negative index of a press
    // beside the items, so a release without a press matches nothing.
    main_3th.pressed = -2;
    main_3th.released = -1;
    comm_state.pressed = -1;
    for (int i = 0; i < 16; ++i)
        if (i < 9 || i > 11) show_comm_icon(i);
    vga_3th_comm_vol(0);
    comm_state.volume_shown = -1;

    // Entry 0 of the back-icon pack is the go-back icon, which the main page does
    // not show; entry 1 (second picture) is the super-search key; 2 and 3 are not
    // shown here.
    for (int i = 1; i < singer.back_count && i < kBackIcons; ++i) {
        if (i == 2 || i == 3) continue;
        const Rect_3th r = singer.back_more[i - 1].b;
        // Entry i lies at index i - 1 of the back_more arrays, because entry 0 has its own fields.
        VGA_Surface* pic = &singer.back_more_image[i - 1][i == 1 ? 1 : 0];
        if (!pic->surface) continue;
        KX20_Graphics2Dx(__FILE__, __LINE__, &pic->surface, 0, 0, r.w, r.h, &g_surface_tbuf, r.x, r.y, r.w, r.h,
                         &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }

    vga_3th_reset_pip(0);
    g_update_playsong_flag = 1;
    Draw_Song_Progress();
    g_songlist_mode = -10;
    update_disp(0, 0, 1280, 720);
    for (int i = 9; i <= 11; ++i) show_comm_icon(i);
    g_need_chang_msg = 1;
    Change_Render_Mode(10);
    g_save_mousex = -1; g_save_mousey = -1;
}

void vga_3th_proc_main_mouse() {
    if (frame_count == -3) {
        void (*before)() = KX20_CUR_PROC_MOUSE;
        vga_3th_super_search_method(0);
        // A changed touch handler is the sign that the search key took this touch; the carousel
        // must then not see it as well.
        if (KX20_CUR_PROC_MOUSE != before) {
            mode_icon_fress = 1;
            return;
        }
        if (mode_icon_fress && KX20_CUR_INIT_PROC == vga_3th_init_main) mode_icon_fress = 0;
    }
    Main_slide_proc();
}

void Main_slide_proc() {
    const int s = g_msflag & 0xF;
    if (g_msflag == 0) return;
    const int item = get_icon_index(1);
    if (item >= 0) g_chang_mouse_flag = 1;
    if (s == 8) {
        // A tap counts when the release is over the item first pressed and no slide is running.
        // Pressed and released beside the items, both indexes can be the same negative number; as
        // unsigned it is far above 5 and opens no page.
        if (main_3th.pressed == get_icon_index(1) && render_3d_on == 0) vga_3th_proc_main(0, unsigned(main_3th.pressed));
        main_3th.pressed = -2;
        g_save_mousex = -1; g_save_mousey = -1;
        first_press_region = 0;
        if (ChangeMainBG_Clean_Sec != 0) {
            JOBStep10 = JOBFlag10 = 0;
            ChangeMainBG_Clean_Sec = 0;
        }
        if (autoSlideMainPage_Sec != 0) {
            JOBStep11 = JOBFlag11 = 0;
            autoSlideMainPage_Sec = 0;
        }
        return;
    }
    if (s != 9) return;
    const int x = g_cur_mousex, y = g_cur_mousey;
    if (first_press_region == 0) first_press_region = in_band(x, y) ? 2 : 1;
    // Taken from the first point of the press only; later points find a value other than -2.
    if (main_3th.pressed == -2) main_3th.pressed = item;
    if (render_3d_on == 0 && g_save_mousex < 0 && g_save_mousey < 0) {
        g_save_mousex = x;
        g_save_mousey = y;
        return;
    }
    // A slide needs 31 px of sideways movement: from a press at x 600, 630 is still a tap and 631
    // starts the slide.
    if (abs(g_save_mousex - x) < 31) return;
    if (!in_band(x, y) || first_press_region != 2) return;
    Set_Direction_Mode(1);
    render_3d_on = 1;
}

void vga_3th_proc_main(int flag, unsigned item) {
    if (flag != 0) return;
    if (item < 6) {
        // Keeps the full-screen picture of g_tmp_tbuf[4] in g_tmp_tbuf[2] before the 3D mode
        // changes. The modes run from 10 for item 0 to 15 for item 5.
        if (g_tmp_tbuf[4].surface && g_tmp_tbuf[2].surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[4].surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0,
                             &g_tmp_tbuf[2].surface, 0, 0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        Set_3D_Mode(int(item) + 10);
    }
    g_vga_msg_start_flag = 0;
    switch (item) {
    case 0: VGA_3th_Init_Fancy(0); break;
    case 1:
        VGA_SingerCurrent_Page = 0;
        norvo_VGA_3th_Init_Singer();
        break;
    case 2:
        Change_Render_Mode(0);
        norvo_VGA_3th_Init_Song(0);
        break;
    case 3: VGA_3th_Init_WUQU_Main(0); break;
    case 4:
        Change_Render_Mode(0);
        VGA_3th_Init_NewSong(0);
        break;
    case 5: VGA_3th_Init_Top_Main(0); break;
    default: break;
    }
    g_vga_msg_start_flag = 1;
    g_need_chang_msg = 1;
}
