// Touch calibration: four touches on known targets give a per-axis offset,
// scale and direction, kept per machine in /mnt/vod_tarn/ts/ts<SN>.txt.
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

volatile int Rs232_touch_x, Rs232_touch_x_x, Rs232_touch_y, Rs232_touch_y_y;
volatile int Rs232_touch_type1 = 2, Rs232_touch_type = 2;
volatile int g_WaitForTouchScreenData_flag;

namespace {

constexpr int kTarget = 20;
constexpr int kDigitX = 632, kDigitY = 344;
const int kTargets[4][2] = {{310, 230}, {950, 230}, {310, 470}, {950, 470}};

void calibration_path(char* out, size_t room) { snprintf(out, room, "/mnt/vod_tarn/ts/ts%s.txt", SN); }

void apply(const Touch_Calibration& c) { Touch_Apply_Calibration(c); }

// A work surface of the run; handle and memory.
struct Work {
    VGA_Surface s{};
    int w = 0, h = 0;
    Work(int width, int height) : w(width), h(height) { VGA_Create_Surface(&s, width, height, 0); }
    ~Work() { VGA_Destroy_Surface(&s); }
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;
    uint32_t* row(int y) { return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch); }
    void fill(uint32_t colour) {
        if (!s.mem.buffer) return;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) row(y)[x] = colour;
        NEXUS_Surface_Flush(s.surface);
    }
};

void save(Work& to, int x, int y) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_VGA, int16_t(x), int16_t(y), uint16_t(to.w), uint16_t(to.h),
                     nullptr, 0, 0, 0, 0, &to.s.surface, 0, 0, uint16_t(to.w), uint16_t(to.h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void put(Work& from, int x, int y) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &from.s.surface, 0, 0, uint16_t(from.w), uint16_t(from.h), nullptr, 0, 0, 0,
                     0, &g_surface_VGA, int16_t(x), int16_t(y), uint16_t(from.w), uint16_t(from.h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void blend(Work& from, int x, int y) {
    KX20_Graphics2Dx(__FILE__, __LINE__, &from.s.surface, 0, 0, uint16_t(from.w), uint16_t(from.h), &g_surface_VGA,
                     int16_t(x), int16_t(y), uint16_t(from.w), uint16_t(from.h), &g_surface_VGA, int16_t(x),
                     int16_t(y), uint16_t(from.w), uint16_t(from.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// A text in the 32-pixel font over the display at (x, y), 16 pixels a byte.
void show_text(const char* text, int x, int y) {
    const int w = int(strlen(text)) * 16;
    Work strip(w, 32);
    if (!strip.s.mem.buffer) return;
    strip.fill(0);
    show_str32v_msg(0xFFFFFF00, 0xFF0000FF, text, strip.row(0), int(strip.s.mem.pitch / 4));
    NEXUS_Surface_Flush(strip.s.surface);
    blend(strip, x, y);
}

// This turn's snapshot: true when it holds a touch of a finger on the screen.
bool touched() {
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    return uint16_t(DataX) != 0xFFFF && uint16_t(DataY) != 0xFFFF && DataFlag2 == 0;
}

void wait_released() {
    while (touched()) Host_SleepMs(20);
}

// The calibration picture over the whole display (short or missing: white).
// Read aside and copied in one blit, so no reader of the display (a screenshot)
// sees it half written.
void load_picture() {
    const char* folder = g_SetupData.Language == '2' ? "english" : g_SetupData.Language == '1' ? "cht" : "simp";
    char path[128];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/data/%s/jiaoping.pcx", folder);
    VGA_Surface picture{};
    VGA_Create_Surface(&picture, 1280, 720, 0xFF);
    if (!picture.surface) return;
    bool whole = false;
    if (FILE* f = Fopen_Regular_File(path)) {
        whole = true;
        for (int y = 0; y < 720 && whole; ++y)
            whole = fread(static_cast<uint8_t*>(picture.mem.buffer) + size_t(y) * picture.mem.pitch, 4, 1280, f) == 1280;
        fclose(f);
    } else {
        printf("%s open error\n", path);
    }
    if (!whole) memset(picture.mem.buffer, 0xFF, picture.mem.bufferSize);
    NEXUS_Surface_Flush(picture.surface);
    KX20_Graphics2Dx(__FILE__, __LINE__, &picture.surface, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0, 0,
                     1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    VGA_Destroy_Surface(&picture);
}

void set_main_window_visible(bool visible) {
    if (!g_window_VGA) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
    ws.visible = visible;
    NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
}

class Run {
  public:
    Run() : target_(kTarget, kTarget), under_(kTarget, kTarget), digit_(16, 32), under_digit_(16, 32) {}

    bool ready() const { return target_.s.mem.buffer && digit_.s.mem.buffer; }

    void start() { save(under_digit_, kDigitX, kDigitY); }

    // Moves the target k to its place along its path.
    void travel(int k) {
        if (k == 0) return;
        const int fx = kTargets[k - 1][0], fy = kTargets[k - 1][1];
        const int tx = kTargets[k][0], ty = kTargets[k][1];
        const int steps = abs(tx - fx) / 20;
        for (int i = 0; i < steps; ++i) {
            const int x = fx + (tx > fx ? 20 : -20) * i;
            const int y = fy + (ty - fy) * i / steps;
            draw_target(x, y, 255);
            Host_SleepMs(10);
            put(under_, x, y);
        }
    }

    void draw_target(int x, int y, int red) {
        save(under_, x, y);
        paint(red);
        put(target_, x, y);
    }
    void redraw_target(int x, int y, int red) {
        paint(red);
        put(target_, x, y);
    }
    void remove_target(int x, int y) { put(under_, x, y); }

    // The countdown digit; 0 shows as a blank.
    void show_digit(int value) {
        put(under_digit_, kDigitX, kDigitY);
        if (value <= 0) return;
        digit_.fill(0);
        const char text[2] = {char('0' + value), 0};
        show_str32v_msg(0xFFFFFF00, 0xFF0000FF, text, digit_.row(0), int(digit_.s.mem.pitch / 4));
        NEXUS_Surface_Flush(digit_.s.surface);
        blend(digit_, kDigitX, kDigitY);
    }
    void clear_digit() { put(under_digit_, kDigitX, kDigitY); }

  private:
    void paint(int red) { target_.fill(0xFF000000u + uint32_t(red) * 65536u); }

    Work target_, under_, digit_, under_digit_;
};

// One target: false when the run fails (no touch in time).
bool take_sample(Run& run, int k, int* raw_x, int* raw_y) {
    const int x = kTargets[k][0], y = kTargets[k][1];
    run.travel(k);
    run.draw_target(x, y, 255);
    run.clear_digit();
    Host_SleepMs(1000);
    wait_released();
    const uint32_t start = Host_MonotonicMs();
    int red = 255, step = -10, shown = -1;
    for (;;) {
        run.redraw_target(x, y, red);
        red += step;
        if (red < 47) step = 10;
        if (red > 245) step = -10;
        const bool touch = touched();
        const int seconds = int((Host_MonotonicMs() - start) / 1000);
        if (touch) {
            if (seconds >= 6) return false;
            *raw_x = uint16_t(DataX);
            *raw_y = uint16_t(DataY);
            wait_released();
            run.remove_target(x, y);
            return true;
        }
        if (seconds >= 7) return false;
        if (7 - seconds != shown) {
            shown = 7 - seconds;
            run.show_digit(shown);
        }
        Host_SleepMs(20);
    }
}

bool write_calibration(const Touch_Calibration& c) {
    if (Box_mkdir("/mnt/vod_tarn/ts", 0755) != 0 && errno != EEXIST) return false;
    char line[96];
    int n = snprintf(line, sizeof line, "%d %d %d %d %d %d", c.x, c.x_scale, c.y, c.y_scale, c.x_type, c.y_type);
    char path[64];
    calibration_path(path, sizeof path);
    if (Write_File_Atomic(path, line, size_t(n)) != 0) {
        printf("%s cannot be written\n", path);
        return false;
    }
    Box_sync();
    return true;
}

void finish(bool ok) {
    if (ok) {
        const char* text = g_SetupData.Language == '2' ? "Finish" : "校准完成";
        show_text(text, 640 - 8 * int(strlen(text)), 344);
    } else {
        show_text(g_SetupData.Language == '2' ? "No success" : "校准未完成", 560, 344);
    }
}

}  // namespace

bool Touch_Parse_Calibration(const char* text, Touch_Calibration* out) {
    if (!text || !out) return false;
    long v[6];
    const char* p = text;
    for (long& n : v) {
        char* end = nullptr;
        errno = 0;
        n = strtol(p, &end, 10);
        if (end == p || errno == ERANGE || n < -2147483647L - 1 || n > 2147483647L) return false;
        p = end;
    }
    Touch_Calibration c{int(v[0]), int(v[1]), int(v[2]), int(v[3]), int(v[4]), int(v[5])};
    if (c.x_type < 0 || c.x_type > 2 || c.y_type < 0 || c.y_type > 2) return false;
    if ((c.x_type != 2 && c.x_scale == 0) || (c.y_type != 2 && c.y_scale == 0)) return false;
    *out = c;
    return true;
}

bool Touch_Compute_Calibration(int left, int right, int top, int bottom, Touch_Calibration* out) {
    // Raw samples are 0..4095; anything else cannot be a panel reading.
    for (int v : {left, right, top, bottom})
        if (v < 0 || v > 4095) return false;
    Touch_Calibration c{};
    c.x_type = right >= left ? 0 : 1;
    const int x0 = right >= left ? left : right;
    c.x_scale = (abs(right - left) << 16) / 640;
    c.x = x0 * 65536 - c.x_scale * 320;
    c.y_type = bottom >= top ? 0 : 1;
    const int y0 = bottom >= top ? top : bottom;
    c.y_scale = (abs(bottom - top) << 16) / 240;
    c.y = y0 * 65536 - c.y_scale * 240;
    if (c.x_scale == 0 || c.y_scale == 0) return false;
    *out = c;
    return true;
}

void KX20_Read_Touch_Data() {
    char path[64];
    calibration_path(path, sizeof path);
    Touch_Calibration c{0, 0, 0, 0, 2, 2};
    if (FILE* f = Fopen_Regular_File(path)) {
        char text[128];
        size_t n = fread(text, 1, sizeof text - 1, f);
        fclose(f);
        text[n] = 0;
        Touch_Calibration read;
        // A short or broken file would leave touch dead: it counts as missing.
        if (Touch_Parse_Calibration(text, &read)) c = read;
        else printf("%s unusable, touch uncalibrated\n", path);
    }
    apply(c);
}

void KX20_Modifytouchsreen() {
    if (uint16_t(DataX) == 0xFFFF || uint16_t(DataY) == 0xFFFF) return;
    g_control_msg = 1;
    VGA_Wait_Answer(g_control_msg, 1, 0, "scroller");
    set_main_window_visible(false);
    load_picture();
    bool ok = false;
    {
        Run run;
        if (run.ready()) {
            run.start();
            int left = 0, right = 0, top = 0, bottom = 0;
            ok = true;
            for (int k = 0; k < 4 && ok; ++k) {
                int x = 0, y = 0;
                ok = take_sample(run, k, &x, &y);
                if (!ok) break;
                switch (k) {
                case 0: left = x, top = y; break;
                case 1: right = x, top = (top + y) / 2; break;
                case 2: bottom = y, left = (left + x) / 2; break;
                case 3: right = (right + x) / 2, bottom = (bottom + y) / 2; break;
                }
            }
            Touch_Calibration c;
            if (ok) {
                finish(true);
                Host_SleepMs(2000);
                wait_released();
                ok = Touch_Compute_Calibration(left, right, top, bottom, &c);
            }
            if (ok) {
                apply(c);
                write_calibration(c);
            } else {
                finish(false);
                Host_SleepMs(2000);
                KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
                KX20_Read_Touch_Data();
            }
        }
    }
    if (g_pip_status == 2) {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_TV, 0, 0, 720, 480, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0, 0,
                         1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    } else {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, 0, 0, 1280, 720, nullptr, 0, 0, 0, 0, &g_surface_VGA, 0,
                         0, 1280, 720, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        if (g_SetupData.VGA_BG != 2) {
            g_TVtoVGA_Fresh = 1;
            Disp_tv_vga();
        }
        KX20_show_mouse();
    }
    set_main_window_visible(true);
    if (g_pip_status != 2) g_control_msg = 2;
    g_WaitForTouchScreenData_flag = 0;
}

void Touch_Apply_Calibration(const Touch_Calibration& c) {
    Rs232_touch_x = c.x;
    Rs232_touch_x_x = c.x_scale;
    Rs232_touch_y = c.y;
    Rs232_touch_y_y = c.y_scale;
    Rs232_touch_type1 = c.x_type;
    Rs232_touch_type = c.y_type;
}
