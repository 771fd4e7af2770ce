// The now-playing strip of the second display: a thread of its own moves one
// 32-pixel line of text from right to left through a message area, one pixel
// every 10 ms, and checks the Wi-Fi link every 10 seconds.
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include <algorithm>
#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/marquee.h"
#include "vga/vga.h"

const int16_t VGA_Msg_Area[3][4] = {{432, 564, 468, 0}, {240, 552, 468, 0}, {300, 20, 400, 0}};

std::atomic<int> g_vga_scoll_x_end{300}, g_vga_scoll_y{564}, g_vga_scoll_x_start{700}, g_vga_scoll_width{400},
    g_vga_scoll_x{700};
std::atomic<int> g_msg_scolling_exit;

namespace {

constexpr uint32_t kGreen = 0xff00fe00, kYellow = 0xffffff00, kEdge = 0xff000000;
constexpr int kStripWidth = 976, kTempWidth = 468;

// State of the thread; set afresh when a thread starts.
struct Scroll_State {
    int first_scroll = 0;
    int show_count = 0;     // handwriting passes still to come after the one on screen
    bool message_pass = false;  // the strip on screen is a handwriting message
    int str_length = 0;
    uint64_t ip_time = 0;
};

uint64_t now_ms() {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    return uint64_t(tv.tv_sec) * 1000 + uint64_t(tv.tv_usec) / 1000;
}

uint32_t* pixels(VGA_Surface& s) { return static_cast<uint32_t*>(s.mem.buffer); }
int stride(const VGA_Surface& s) { return int(s.mem.pitch / 4); }

void clear(VGA_Surface& s) {
    if (!s.mem.buffer) return;
    memset(s.mem.buffer, 0, s.mem.bufferSize);
    NEXUS_Surface_Flush(s.surface);
}

void copy(VGA_Surface& from, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* to, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &from.surface, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), nullptr, 0,
                     0, 0, 0, to, int16_t(dx), int16_t(dy), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// src blended by its alpha over back (same size), into out.
void blend(NEXUS_SurfaceHandle* src, int sx, int sy, NEXUS_SurfaceHandle* back, int bx, int by, NEXUS_SurfaceHandle* out,
           int ox, int oy, int w, int h) {
    if (w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), back, int16_t(bx),
                     int16_t(by), uint16_t(w), uint16_t(h), out, int16_t(ox), int16_t(oy), uint16_t(w), uint16_t(h),
                     KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

const char* text_or_empty(const char* s) { return s ? s : ""; }

// A name of a scroller string with its trailing blanks cut (the copy only).
void trimmed(const char* from, char* to, size_t size) {
    snprintf(to, size, "%s", from);
    size_t n = strlen(to);
    while (n > 0 && to[n - 1] == ' ') to[--n] = 0;
}

// Text into the surface at x 0 in green (GBK or Korean by kind) or yellow.
void render(VGA_Surface& s, const char* text, int kind, uint32_t colour = kGreen) {
    if (!*text) return;
    if (kind == 2) show_str32v_korea_string(colour, kEdge, text, pixels(s), nullptr, stride(s));
    else show_str32v_msg(colour, kEdge, text, pixels(s), stride(s));
    NEXUS_Surface_Flush(s.surface);
}

// Link check: starts the link-status thread once the Wi-Fi link is down.
void check_link(Scroll_State& st) {
    const uint64_t now = now_ms();
    if (now - st.ip_time <= 10000) return;
    if (wlan_exist_flag && Settings_Read_View().wifi_ap_mode == 0 && SetupIChoiceCountSub != 1 && thread_flag == 1) {
        if (FILE* f = Box_fopen("/sys/class/net/wlan0/operstate", "r")) {
            char state[16] = "";
            if (!fgets(state, sizeof state, f)) state[0] = 0;
            fclose(f);
            if (strncmp(state, "up", 2) != 0) {
                thread_flag = 0;
                if (kx20_create_thread_check_link_status() == -1) printf("kx20_create_thread_check_link_status false\n");
            }
        }
    }
    st.ip_time = now;
}

// Answers a pause request; true when one was answered.
bool answer_pause() {
    int expected = 1;
    return g_control_msg.compare_exchange_strong(expected, 3);
}

// Rebuilds the text strip from the texts of the marquee code.
void rebuild(Scroll_State& st) {
    st.first_scroll = 1;
    g_need_update_vga_msg = 0;
    char current[22], next[22], hw[sizeof g_HWMsg_Input];
    int current_kind, next_kind;
    {
        std::lock_guard<std::mutex> hold(g_marquee_text_lock);
        current_kind = g_current_play_string[0];
        next_kind = g_next_play_string[0];
        trimmed(g_current_play_string + 1, current, sizeof current);
        trimmed(g_next_play_string + 1, next, sizeof next);
        trimmed(g_HWMsg_Input, hw, sizeof hw);
        if (current_kind == 3) g_current_play_string[0] = 0;  // the message is consumed
    }
    VGA_Surface& strip = g_vga_msg_scoll[1];
    if (!strip.surface) return;
    clear(strip);
    VGA_Surface temp{};
    VGA_Create_Surface(&temp, kTempWidth, 32, 0);
    const char* now_label = text_or_empty(msg[19]);
    const char* next_label = text_or_empty(msg[20]);
    char text[128];
    if (current_kind == 3) {
        snprintf(text, sizeof text, "%s", hw);
        render(strip, text, 1, kYellow);
        st.show_count = g_hw_msg_show_count - 1;
        st.message_pass = true;
    } else if (next_kind == 0 && current_kind != 1 && current_kind != 2) {
        snprintf(text, sizeof text, "%s%s", now_label, text_or_empty(msg[15]));
        render(strip, text, 1);
    } else if (next_kind == 0) {
        snprintf(text, sizeof text, "%s%s", now_label, current);
        render(strip, now_label, 1);
        if (temp.surface) {
            render(temp, current, current_kind);
            copy(temp, 0, 0, kTempWidth, 32, &strip.surface, 160, 0);
        }
    } else {
        char link[64];
        snprintf(link, sizeof link, "-%s", next_label);
        snprintf(text, sizeof text, "%s%s%s%s", now_label, current, link, next);
        render(strip, now_label, 1);
        const int k = int(strlen(current)), m = int(strlen(link));
        if (temp.surface) {
            if (current_kind == 1 || current_kind == 2) {
                render(temp, current, current_kind);
                copy(temp, 0, 0, std::min(k * 16, kTempWidth), 32, &strip.surface, 160, 0);
            }
            clear(temp);
            render(temp, link, 1);
            copy(temp, 0, 0, std::min(192, kStripWidth - (k + 10) * 16), 32, &strip.surface, (k + 10) * 16, 0);
            clear(temp);
            if (next_kind == 1 || next_kind == 2) {
                render(temp, next, next_kind);
                const int at = (k + 10 + m) * 16;
                copy(temp, 0, 0, std::min({int(strlen(next)) * 16, kTempWidth, kStripWidth - at}), 32, &strip.surface,
                     at, 0);
            }
        }
    }
    st.str_length = int(strlen(text)) * 16;
    VGA_Destroy_Surface(&temp);
    g_vga_scoll_x = g_vga_scoll_x_start.load();
}

// The alpha of light (at lx, ly) laid over under (at ux, uy), as a picture over
// another shows on the screen: opaque wherever either is. The colours are the
// blend's; only out's alpha (w x h at 0, 0) is set. The main page clears its
// clean copy to transparent, and the light strip over it is still opaque there.
void over_alpha(VGA_Surface& light, int lx, int ly, VGA_Surface& under, int ux, int uy, VGA_Surface& out, int w,
                int h) {
    if (!light.mem.buffer || !under.mem.buffer || !out.mem.buffer) return;
    BKNI_AcquireMutex(g_graphics2d_mutex);  // the clean copy may be drawn meanwhile
    for (int y = 0; y < h; ++y) {
        const uint32_t* l = pixels(light) + size_t(ly + y) * stride(light) + lx;
        const uint32_t* u = pixels(under) + size_t(uy + y) * stride(under) + ux;
        uint32_t* o = pixels(out) + size_t(y) * stride(out);
        for (int x = 0; x < w; ++x) {
            const uint32_t a = l[x] >> 24, b = u[x] >> 24;
            o[x] = (o[x] & 0x00FFFFFFu) | (a + (b * (255 - a) + 127) / 255) << 24;
        }
    }
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    NEXUS_Surface_Flush(out.surface);
}

// Captures the background under the new area.
void change_area() {
    const int index = std::clamp(int(g_chang_msg_index), 0, 2);
    const int x = VGA_Msg_Area[index][0], y = VGA_Msg_Area[index][1], length = VGA_Msg_Area[index][2];
    g_need_chang_msg = 0;
    g_vga_scoll_x_end = x;
    g_vga_scoll_y = y;
    g_vga_scoll_x_start = x + length;
    g_vga_scoll_width = length;
    VGA_Surface& back = g_vga_msg_scoll[0];
    if (!back.surface) return;
    if (Settings_Read_View().bg_video_clock == 1 && g_vga_picture_index != 3) {
        // light.pcx covers only the top of the screen; below it the plain picture shows.
        const Rect_3th& lr = comm.light_rect;
        const bool covered = comm.light.surface && x >= lr.x && y >= lr.y && x + length <= lr.x + lr.w &&
                             y + 32 <= lr.y + lr.h;
        if (covered) {
            blend(&comm.light.surface, x - lr.x, y - lr.y, &g_tmp_tbuf[2].surface, x, y, &back.surface, 0, 0, length, 32);
            over_alpha(comm.light, x - lr.x, y - lr.y, g_tmp_tbuf[2], x, y, back, length, 32);
        } else if (g_tmp_tbuf[2].surface)
            copy(g_tmp_tbuf[2], x, y, length, 32, &back.surface, 0, 0);
    } else {
        const int from = std::clamp(1 + int(g_msg_back_index), 0, 4);
        if (g_tmp_tbuf[from].surface) copy(g_tmp_tbuf[from], x, y, length, 32, &back.surface, 0, 0);
    }
}

// The visible window: the captured background with the text over it.
void compose_frame(const Scroll_State& st) {
    VGA_Surface& out = g_vga_msg_scoll[2];
    VGA_Surface& back = g_vga_msg_scoll[0];
    if (!out.surface || !back.surface) return;
    const int left = g_vga_scoll_x_end, length = g_vga_scoll_width, x = g_vga_scoll_x;
    const int from = std::max(x, left), to = std::min({x + st.str_length, left + length, x + kStripWidth});
    if (to <= from || !g_vga_msg_scoll[1].surface) {
        copy(back, 0, 0, length, 32, &out.surface, 32, 32);
        return;
    }
    // The blend writes its columns from the background itself: only the columns
    // beside the text are copied.
    copy(back, 0, 0, from - left, 32, &out.surface, 32, 32);
    copy(back, to - left, 0, left + length - to, 32, &out.surface, 32 + to - left, 32);
    blend(&g_vga_msg_scoll[1].surface, from - x, 0, &back.surface, from - left, 0, &out.surface, 32 + from - left, 32,
          to - from, 32);
}

// The pointer over the area stays on top of the moving text.
void draw_pointer() {
    const int left = g_vga_scoll_x_end, right = g_vga_scoll_x_start, y = g_vga_scoll_y;
    const int px = g_cur_mousex, py = g_cur_mousey;
    if (px < left - 31 || px > right || py < y - 31 || py > y + 32) return;
    VGA_Surface& pointer = g_chang_mouse_flag ? g_mouse_surface1 : g_mouse_surface;
    VGA_Surface& out = g_vga_msg_scoll[2];
    if (!pointer.surface || !out.surface) return;
    const int ox = px - left + 32, oy = py - y + 32;
    blend(&pointer.surface, 0, 0, &out.surface, ox, oy, &out.surface, ox, oy, 32, 32);
}

void output() {
    if (render_mode == 4 && KX20_CUR_PROC_MOUSE == VGA_3th_Tese_Proc) return;
    VGA_Surface& out = g_vga_msg_scoll[2];
    if (!out.surface) return;
    const int left = g_vga_scoll_x_end, y = g_vga_scoll_y, length = g_vga_scoll_width;
    if (g_surface_tbuf) copy(out, 32, 32, length, 32, &g_surface_tbuf, left, y);
    if (g_surface_VGA) copy(out, 32, 32, length, 32, &g_surface_VGA, left, y);
}

// One cycle; false ends the thread.
bool cycle(Scroll_State& st) {
    check_link(st);
    // Nothing to show, or the video fills the screen: only pause requests are answered.
    while ((g_need_update_vga_msg == 0 && st.first_scroll == 0) || g_pip_status == 2) {
        answer_pause();
        if (g_msg_scolling_exit) return false;
        Host_SleepMs(10);
    }
    answer_pause();
    if (g_control_msg == 3) {
        while (g_control_msg != 2) {
            answer_pause();
            if (g_msg_scolling_exit) return false;
            Host_SleepMs(1);
        }
        // Only the resume is cleared: a pause asked for since then is answered next cycle.
        int resumed = 2;
        g_control_msg.compare_exchange_strong(resumed, 0);
    }
    if (g_vga_msg_start_flag == 0) {
        Host_SleepMs(10);
        return true;
    }
    if (g_need_update_vga_msg == 1) {
        int current_kind;
        {
            std::lock_guard<std::mutex> hold(g_marquee_text_lock);
            current_kind = g_current_play_string[0];
        }
        // A message holds back other texts until its last pass has run out.
        if (current_kind == 3 || !st.message_pass) rebuild(st);
    }
    if (g_need_chang_msg == 1) {
        change_area();
        if (g_vga_scoll_x + st.str_length < g_vga_scoll_x_end) g_vga_scoll_x = g_vga_scoll_x_start.load();
        if (Settings_Read_View().show_msg == '0') {
            g_vga_scoll_x = g_vga_scoll_x_start.load();
            Host_SleepMs(10);
            return true;
        }
    }
    if (g_vga_scoll_x > g_vga_scoll_x_start) g_vga_scoll_x = g_vga_scoll_x_start.load();
    if (Settings_Read_View().show_msg == '0' && g_vga_scoll_x == g_vga_scoll_x_start) {
        Host_SleepMs(10);
        return true;
    }
    --g_vga_scoll_x;
    if (g_vga_scoll_x + st.str_length <= g_vga_scoll_x_end) {
        g_vga_scoll_x = g_vga_scoll_x_start.load();
        if (st.show_count > 0) {
            --st.show_count;
        } else {
            st.message_pass = false;
            if (OrderSongCount == 0) {
                std::lock_guard<std::mutex> hold(g_marquee_text_lock);
                g_next_play_string[0] = 0;
            }
            g_need_update_vga_msg = 1;
        }
    } else {
        compose_frame(st);
    }
    draw_pointer();
    output();
    Host_SleepMs(10);
    if (g_msg_scolling_exit) {
        g_msg_scolling_exit = 2;
        return false;
    }
    return true;
}

}  // namespace

void* kx20_vga_scolling(void*) {
    Scroll_State st;
    while (cycle(st)) {
    }
    g_msg_scolling_exit = 2;
    return nullptr;
}

int kx20_create_thread_check_link_status() {
    pthread_t t;
    // The job goes with the thread: a later trigger may change thread_flag first.
    void* job = reinterpret_cast<void*>(intptr_t(thread_flag.load()) + 1);
    ++g_link_jobs;
    if (int rc = Host_CreateThread(&t, Check_Link_Status, job, true); rc != 0) {
        --g_link_jobs;
        printf("Can't create thread\n");
        printf("[%s,%d]%s\n", __FILE__, __LINE__, strerror(rc));
        return -1;
    }
    return 0;
}
