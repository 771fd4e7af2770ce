// Start-up and release of the third-generation touch interface.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Brings the touch interface up, and with mode 1 takes it down, through one chain of calls:
// vga_3th_init hands the mode to each icon pack loader, to the pointer pictures and to the song
// line surfaces before its own branch runs. Surfaces are created on first need and kept, so a
// repeated start reuses them. The picture thread is started once per process, whichever mode comes
// first. The singer list and its twelve photos are filled last, in mode 0.
VGA_Surface g_singername_surface, g_songnumber_surface, g_songpic_surface, g_norvo_songpic_surface;
uint8_t Language_Flag;
std::atomic<int> g_picture_thread_starts;

namespace {
// Zero until the picture thread has been requested, then 0xABCD, so that later calls of
// vga_3th_init do not start a second one.
int create_flag;

// Mode 1 destroys the surface. Other modes create it only while its handle is empty, so a second
// start neither leaks nor replaces it.
void songdisp(VGA_Surface* s, int w, int h, int mode) {
    if (mode == 1) {
        VGA_Destroy_Surface(s);
        return;
    }
    if (!s->surface) VGA_Create_Surface(s, w, h, 0);
}
}  // namespace

void vga_3th_songdisp_surface(int mode) {
    songdisp(&g_songname_surface, 640, 32, mode);
    songdisp(&g_singername_surface, 160, 32, mode);
    songdisp(&g_songnumber_surface, 192, 24, mode);
    songdisp(&g_songpic_surface, 84, 86, mode);
    songdisp(&g_norvo_songpic_surface, 99, 112, mode);
}

// Two 32 x 32 pointers, normal then over an item; a missing file keeps the old ones.
void vga_3th_read_mouse_buf(int mode) {
    // This function fills the pointer surfaces but does not create them, so mode 1 has nothing to
    // free here.
    if (mode == 1) return;
    char path[256];
    // The language is a character code, hence '3' and not 3. With skin 2 it selects img2_german in
    // place of img2.
    const char* german = g_SetupData.Language == '3' ? "_german" : "";
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d%s/mouse_icon.pcx", VGA_Skin_Number(), german);
    FILE* f = Fopen_Regular_File(path);
    if (!f) return;
    // The file is read as raw pixels: 32 rows of 128 bytes make 4096 per picture, at four bytes a
    // pixel.
    static uint8_t pictures[2][4096];
    const bool whole = fread(pictures, 1, sizeof pictures, f) == sizeof pictures;
    fclose(f);
    // A short file is dropped before either surface is touched, so a half-read picture is not
    // shown.
    if (!whole) return;
    VGA_Surface* to[2] = {&g_mouse_surface, &g_mouse_surface1};
    for (int i = 0; i < 2; ++i) {
        if (!to[i]->surface || !to[i]->mem.buffer) continue;
        // Rows are copied singly because the surface pitch may exceed 128: row 1 starts at byte
        // 128 of the picture but at byte pitch of the surface.
        for (int y = 0; y < 32; ++y)
            memcpy(static_cast<uint8_t*>(to[i]->mem.buffer) + size_t(y) * to[i]->mem.pitch, pictures[i] + y * 128, 128);
        // The processor wrote these pixels, so its cache is flushed before the graphics hardware
        // reads them.
        NEXUS_Surface_Flush(to[i]->surface);
    }
}

void disp_icon_only() {
    // Each buffer is cleared first, so buttons 9 to 11 are blended over empty pixels and not over
    // an earlier page.
    for (int k = 2; k <= 3; ++k) {
        if (!g_tmp_tbuf[k].surface) continue;
        KX20_Fill2D(__FILE__, __LINE__, &g_tmp_tbuf[k].surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
        for (int i = 9; i <= 11; ++i) {
            const Rect_3th r = comm.button[i].rect;
            if (!comm.button[i].image[0].surface) continue;
            KX20_Graphics2Dx(__FILE__, __LINE__, &comm.button[i].image[0].surface, 0, 0, r.w, r.h,
                             &g_tmp_tbuf[k].surface, r.x, r.y, r.w, r.h, &g_tmp_tbuf[k].surface, r.x, r.y, r.w, r.h,
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        }
    }
}

void vga_3th_init(int mode) {
    g_vga_picture_index = 1;
    printf("***** switch to 3th vga *****\n");
    for (auto* load : kStartUpIconPacks) load(mode);
    vga_3th_read_mouse_buf(mode);
    vga_3th_songdisp_surface(mode);
    if (mode == 1) {
        vga_3th_read_fancier_icon(1);
        vga_3th_read_adv_surface(1);
        Quit_3D_API();
    } else {
        if (g_tmp_tbuf[1].surface) VGA_Destroy_Surface(&g_tmp_tbuf[1]);
        init_3D_API();
        // A one-shot flag: when set, this start skips building the main page and clears the flag,
        // so the next start builds it again.
        if (Language_Flag) {
            Language_Flag = 0;
        } else {
            disp_icon_only();
            vga_3th_play_BG_video();
            vga_3th_init_main(0);
            VGA_3th_Update_Cloud_Downlist_Count(0);
            g_BG_play_flag = 1;
            g_need_chang_msg = 1;
            g_chang_msg_index = 2;
            g_msg_back_index = 1;
            vga_3th_reset_pip(1);
            g_control_msg = 2;
        }
    }
    g_VGA_Current_Language = '1';
    g_vga_picture_index = 1;
    if (create_flag != 0xABCD) {
        create_flag = 0xABCD;
        ++g_picture_thread_starts;
        Create_Box_Thread(kx20_songlist_proc_pic, "Can't create thread", __FILE__, __LINE__);
    }
    if (mode == 0) {
        g_VGA_Current_Singer_Type = '8';
        VGA_Make_SingerList(0);
        for (int i = 0; i < 12; ++i) {
            VGA_Surface* photo = &singer.photo[i];
            if (!photo->surface) VGA_Create_Surface(photo, 132, 172, 0);
            // A picture that cannot be read leaves a cleared surface, not the photo of the singer
            // who held this place before.
            if (norvo_read_singer_pic(i, photo, 132, 172) == 0 && photo->surface)
                KX20_Fill2D(__FILE__, __LINE__, &photo->surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy,
                            NEXUS_FillOp_eCopy);
        }
    }
}
