// Effect state of the 3D page transitions: what the touch screens set and the
// render thread reads each frame. Every setter runs on the main thread.
#include "effects3d/opengl_es20.h"
#include "vga/vga.h"

extern int singer_position;

std::atomic<uint8_t> render_mode{1};
std::atomic<uint8_t> direction{0};
std::atomic<int> frame_count{-3};
std::atomic<int> totalDrawCount{0};
Host_Watched<uint8_t> render_3d_on{0};
std::atomic<uint8_t> slide_direction{255};
std::atomic<int> icon_pos_index{0};
std::atomic<int> triggerFromTimer{0};
std::atomic<unsigned> autoSlideStep{0};

void Change_Render_Mode(int mode) {
    singer_position = 0;
    render_mode = uint8_t(mode);
    render_3d_on = 0;
    frame_count = -3;
    if (uint8_t(mode) == 10) {
        // The carousel is built and drawn at rest on the next frame.
        totalDrawCount = 999;
        direction = 0;
        Main_Page_Background();
        update_disp(0, 0, 1280, 720);
        if (Effects3D_LayerState() == 0) {
            // No layer to draw it: the carousel stands as after its first frame.
            icon_pos_index = 0;
            frame_count = 998;
            return;
        }
        frame_count = 999;
        render_3d_on = 1;
    } else if (uint8_t(mode) == 255) {
        release_resource();
    }
}

void Set_Direction_Mode(int d) {
    if (render_mode == 10) {
        direction = uint8_t(d);
        return;
    }
    if (frame_count != -3) return;  // an effect runs
    switch (render_mode.load()) {
    case 0:
        direction = uint8_t(d);
        totalDrawCount = 45;
        break;
    case 1:
    case 9:
        direction = uint8_t(d);
        totalDrawCount = 50;
        break;
    default: break;
    }
    frame_count = totalDrawCount.load();
    draw_fram = 0;
}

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

// Entry points the pages call that have nothing to do in this layer.
void Quit_3D_API() {}
void init_3D_API() {}
void Set_3D_Mode(int) {}
void release_resource() {}
void save_VGA_screen() {}
void SingerPage_TransitionEffect(int) {}
