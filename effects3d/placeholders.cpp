// 3D operations whose own module is not built yet.
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/draw_3th.h"
#include "nexus_graphics2d.h"
#include "vga/vga.h"

std::atomic<uint8_t> render_mode{1};
// The singer page's 3D view is not built: it has no names to recolour.
void Update_SingerPage_NameColor(int, int) {}
void init_OpenGL_ES20(int) {}
// No 3D layer draws yet: an effect asked for ends at once, so the interface does
// not wait for it for ever; a carousel turn ends where it began, at rest.
void Render_3D_ES20() {
    if (render_mode == 10 && render_3d_on == 1) triggerFromTimer = 0;
    render_3d_on = 0;
}
// The 3D layer keeps nothing that must be released at exit.
void Quit_3D_API() { KX20_LOG(3, "Quit_3D_API"); }

std::atomic<int> frame_count{-3};
std::atomic<uint8_t> render_3d_on;
std::atomic<uint8_t> slide_direction{255};
// Only the direction is kept: no effect runs to turn the page.
void Set_Direction_Mode(int direction) {
    if (frame_count == -3) slide_direction = uint8_t(direction);
}
// No 3D main page yet: the background stays.
int Now_MainBG_Count;
int triggerFromTimer, autoSlideStep;
void Change_Main_Background(int) {}
namespace {
// The carousel's resting frame without its six pictures: the main background
// picture under the main page wherever the page has drawn nothing (the page's
// own pixels stay, as the 3D layer shows the page's surfaces over it); the
// bar's video window stays clear.
void main_rest_frame() {
    if (!g_surface_tbuf || !g_tmp_tbuf[0].surface) return;
    VGA_Surface* bg = vga_3th_new_surface(1280, 720);
    if (bg) {
        Load_MainBG_Image_To_Framebuffer(Now_MainBG_Count, bg->mem.buffer, bg);
        NEXUS_SurfaceMemory work;
        NEXUS_Surface_GetMemory(g_surface_tbuf, &work);
        // The pixels are written directly: no blit may read them meanwhile.
        BKNI_AcquireMutex(g_graphics2d_mutex);
        for (const NEXUS_SurfaceMemory* page : {&g_tmp_tbuf[0].mem, &work}) {
            for (int y = 0; y < 720; ++y) {
                auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(page->buffer) + size_t(y) * page->pitch);
                const auto* under =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(bg->mem.buffer) + size_t(y) * bg->mem.pitch);
                for (int x = 0; x < 1280; ++x) row[x] = row[x] == 0 ? under[x] : row[x] | 0xFF000000u;
            }
        }
        BKNI_ReleaseMutex(g_graphics2d_mutex);
        NEXUS_Surface_Flush(g_tmp_tbuf[0].surface);
        NEXUS_Surface_Flush(g_surface_tbuf);
        for (NEXUS_SurfaceHandle* page : {&g_tmp_tbuf[0].surface, &g_surface_tbuf})
            KX20_Fill2D(__FILE__, __LINE__, page, 89, 633, 106, 80, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
        update_disp(0, 0, 1280, 720);
    }
    vga_3th_free_surface(&bg);
}
}  // namespace

// No 3D layer draws yet: a mode change stops the effect and records the mode;
// the main carousel (10) stands at rest as after its first frame.
void Change_Render_Mode(int mode) {
    render_mode = uint8_t(mode);
    render_3d_on = 0;
    frame_count = mode == 10 ? 999 : -3;
    if (mode == 10) {
        icon_pos_index = 0;
        main_rest_frame();
    }
}

int icon_pos_index;
int get_icon_index(int) {
    // Carousel hit rectangles x1, y1, x2, y2 of slots 0..5, tested front slot first.
    static const int kSlots[6][4] = {{36, 388, 270, 540},  {88, 211, 380, 402},   {325, 68, 698, 312},
                                     {648, 190, 900, 354}, {840, 278, 1074, 430}, {1015, 354, 1215, 485}};
    static const int kOrder[6] = {2, 1, 0, 3, 4, 5};
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int slot : kOrder) {
        const int* r = kSlots[slot];
        if (x > r[0] && x < r[2] && y > r[1] && y < r[3]) return render_3d_on == 1 ? -1 : (slot + icon_pos_index) % 6;
    }
    return -1;
}
void init_3D_API() {}
void Set_3D_Mode(int) {}
