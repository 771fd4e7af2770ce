// The TV marquee thread and its strips: the now-playing and next-song text,
// the personal message and the handwritten message, scrolled across the band
// while a song plays.
//
// Locks: g_marquee_control serialises the marquee control (start, stop) and
// the strip updates of the main, next-song and player threads; strip_lock
// guards the strips' pixels between a renderer and the thread's copies;
// g_marquee_text_lock guards the scroller texts of the second display.
#include "tv/marquee.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {
Host_Notice g_marquee_notice;
}
Host_Watched<int> g_Marquee_Flag{0, &g_marquee_notice};
Host_Watched<int> g_Marquee_exit{0, &g_marquee_notice};
std::atomic<uint8_t*> g_nextsong_addr;
std::atomic<uint8_t*> g_message_addr;
std::atomic<int> g_Marquee_Mode;
std::atomic<int> g_Marquee_point{1};
std::atomic<int> g_Marquee_Surface;
std::atomic<int> g_nextsong_length, g_message_length, g_handwrite_length;
std::atomic<int> handwrite_show_count;
std::atomic<int> g_hw_msg_show_count{5};
NEXUS_SurfaceHandle g_NextSongSurface, g_MessageSurface, g_HandWriteSurface;
char g_current_play_string[22], g_next_play_string[22];
char g_HWMsg_Input[256];
std::mutex g_marquee_text_lock;
std::atomic<int> g_need_update_vga_msg;

namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kYellow = 0xFFFFFF00;
// Longest wait for the thread's answer to a stop (box ms); the band may then
// still be drawn once more, but no caller hangs on a thread that is gone.
constexpr int kStopWaitMs = 2000;

std::mutex g_marquee_control;
std::mutex strip_lock;
bool message_pending;  // under g_marquee_control
void render_message();

// Waits in 1-ms steps while cond holds, at most kStopWaitMs; false on time-out.
template <typename C>
bool wait_while(C cond) {
    for (int i = 0; cond(); ++i) {
        if (i >= kStopWaitMs) return false;
        Host_SleepMs(1);
    }
    return true;
}

void stop_locked() {
    if (!wait_while([] { int f = g_Marquee_Flag; return f == 3 || f == 4; })) return;
    if (g_Marquee_Flag == 0) return;
    g_Marquee_Flag = 2;
    if (!wait_while([] { return g_Marquee_Flag != 0; }))
        KX20_LOG(1, "marquee thread did not answer the stop within %d ms", kStopWaitMs);
}

void start_locked() {
    if (MainMenu_Flag || Show_BBE_SetupMenu_Flag || QV_Info_Flag) return;
    wait_while([] { int f = g_Marquee_Flag; return f == 3 || f == 4; });
    g_Marquee_Flag = g_Marquee_Mode != 0 ? 1 : 0;
}

// ---- Strip rendering ---------------------------------------------------------

struct Strip {
    uint32_t* pixels = nullptr;
    int width = 0, pitch = 0;
};

Strip strip_of(NEXUS_SurfaceHandle s) {
    Strip out;
    if (!s) return out;
    NEXUS_SurfaceMemory mem{};
    NEXUS_SurfaceCreateSettings cs{};
    if (NEXUS_Surface_GetMemory(s, &mem) != 0 || !mem.buffer) return out;
    NEXUS_Surface_GetCreateSettings(s, &cs);
    out.pixels = static_cast<uint32_t*>(mem.buffer);
    out.width = cs.width;
    out.pitch = int(mem.pitch / 4);
    return out;
}

void clear_strip(NEXUS_SurfaceHandle s) {
    Strip st = strip_of(s);
    if (!st.pixels) return;
    for (int y = 0; y < kMarqueeHeight; ++y) memset(st.pixels + size_t(y) * size_t(st.pitch), 0, size_t(st.width) * 4);
    NEXUS_Surface_Flush(s);
}

}  // namespace

void Fill_Marquee_Message(int cell, uint32_t fg, uint32_t bg, const char* text, NEXUS_SurfaceHandle surface) {
    const Strip s = strip_of(surface);
    Text_To_Strip(s.pixels, s.width, kMarqueeHeight, s.pitch, cell * 16, fg, bg, text, StripFont::kGbk);
    if (surface) NEXUS_Surface_Flush(surface);
}

void Fill_Korea_Marquee_Message(int cell, uint32_t fg, uint32_t bg, const char* text, uint32_t* pixels) {
    Text_To_Strip(pixels, kMarqueeStripWidth, kMarqueeHeight, kMarqueeStripWidth, cell * 16, fg, bg, text,
                  StripFont::kKorean);
}

void Fill_Foreign_Message(int x, uint32_t fg, uint32_t bg, const char* text, NEXUS_SurfaceHandle surface) {
    if (g_SetupData.Language == '3') Show_Latin_Str(uint16_t(x), 0, fg, bg, text, 0, surface);
}

// ---- The thread --------------------------------------------------------------

namespace {

NEXUS_SurfaceHandle make_strip(int width) {
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    if (g_surface_TV) NEXUS_Surface_GetCreateSettings(g_surface_TV, &cs);
    cs.width = uint16_t(width);
    cs.height = kMarqueeHeight;
    cs.pitch = 0;
    NEXUS_SurfaceHandle s = NEXUS_Surface_Create(&cs);
    clear_strip(s);
    return s;
}

int choose_mode() {
    const char show = g_SetupData.VGA_ShowMsg;
    const uint8_t message = g_basic_setting.personal_message;
    if (show == '0' && message == 0) return 0;
    if (show == '0' && message == 1) return 2;
    if (show == '1' && message == 0) return 1;
    if (show == '1' && message == 1) return 3;
    return 0;
}

void clear_band_column(int x) { QVBox_vol(uint16_t(x), kBandY, uint16_t(x + 1), kBandY + kMarqueeHeight, 0); }

}  // namespace

void Marquee_Step(NEXUS_SurfaceHandle* strip, int k, int w, int x, int clear_x) {
    {
        std::lock_guard<std::mutex> hold(strip_lock);
        if (w > 0)
            KX20_Graphics2Dx(__FILE__, __LINE__, strip, int16_t(k), 0, uint16_t(w), kMarqueeHeight, nullptr, 0, 0, 0,
                             0, &g_surface_TV, int16_t(x), kBandY, uint16_t(w), kMarqueeHeight, 0, 0);
        Host_StepSeen("marquee step", x, k, w);
    }
    if (clear_x >= 0) clear_band_column(clear_x);
    Shwo_TVContentOnHDSurface();
}

namespace {

// A pass stopped by a request: the band is cleared, the position kept.
void stop_pass(int point) {
    QVBox_vol(kBandX, kBandY, kBandX + kBandWidth, kBandY + kMarqueeHeight, 0);
    Shwo_TVContentOnHDSurface();
    g_Marquee_point = point;
    g_Marquee_Flag = 0;
}

enum class PassEnd { kDone, kStopped, kExit };

PassEnd run_pass(int alternation) {
    int surface = 0;
    if (handwrite_show_count > 0) surface = 2;
    else if (g_Marquee_Mode == 2 || (g_Marquee_Mode == 3 && alternation)) surface = 1;
    g_Marquee_Surface = surface;
    NEXUS_SurfaceHandle* strip = surface == 2 ? &g_HandWriteSurface : surface == 1 ? &g_MessageSurface : &g_NextSongSurface;
    const int cells = surface == 2 ? g_handwrite_length : surface == 1 ? g_message_length : g_nextsong_length;
    const int W = cells * 16;
    int p = g_Marquee_point;
    if (p < 1) p = 1;

    int k = 0;
    if (p < kBandWidth) {
        for (; p <= kBandWidth - 1;) {
            const int w = std::min(std::min(p, W), kBandWidth);
            const int x = kBandX + kBandWidth - p;
            Marquee_Step(strip, 0, w, x, p >= W && w < kBandWidth ? x + w : -1);
            Host_SleepMs(20);
            if (g_Marquee_exit) return PassEnd::kExit;
            ++p;
            if (g_Marquee_Flag != 1) {
                stop_pass(p);
                return PassEnd::kStopped;
            }
        }
    } else {
        k = std::max(0, p - kBandWidth);
    }
    for (; k < W;) {
        const int w = std::min(W - k, kBandWidth);
        Marquee_Step(strip, k, w, kBandX, w < kBandWidth ? kBandX + w : -1);
        if (g_Marquee_exit) return PassEnd::kExit;
        Host_SleepMs(20);
        ++k;
        if (g_Marquee_Flag != 1) {
            stop_pass(kBandWidth + k);
            return PassEnd::kStopped;
        }
    }
    clear_band_column(kBandX);
    Shwo_TVContentOnHDSurface();
    return PassEnd::kDone;
}

}  // namespace

void* MarqueeThread(void*) {
    {
        std::lock_guard<std::mutex> hold(strip_lock);
        g_NextSongSurface = make_strip(kMarqueeStripWidth);
        g_MessageSurface = make_strip(kMarqueeStripWidth);
        g_HandWriteSurface = make_strip(kHandWriteStripWidth);
    }
    {
        // Published under the control lock, so that a message read before
        // the strips existed is rendered now rather than lost.
        std::lock_guard<std::mutex> hold(g_marquee_control);
        g_nextsong_addr = reinterpret_cast<uint8_t*>(strip_of(g_NextSongSurface).pixels);
        g_message_addr = reinterpret_cast<uint8_t*>(strip_of(g_MessageSurface).pixels);
        if (message_pending) render_message();
    }
    // The mode is settled before the flag says the thread runs: a start that
    // follows at once must see it.
    g_Marquee_Mode = choose_mode();
    g_Marquee_Flag = 0;
    int alternation = 0;  // mode 3: the next-song strip first

    while (!g_Marquee_exit) {
        int f = g_Marquee_Flag;
        if (f == 1 && g_Marquee_Mode != 0) {
            PassEnd end = run_pass(alternation);
            if (end == PassEnd::kExit) break;
            if (end == PassEnd::kStopped) continue;
            if (handwrite_show_count > 0) --handwrite_show_count;
            else if (g_Marquee_Mode == 3) alternation ^= 1;
            // A second between passes, cut short by a request.
            bool left = false;
            g_Marquee_Flag.Wait([&] { return g_Marquee_exit != 0 || (left = g_Marquee_Flag != 1); }, 1000);
            if (g_Marquee_exit) break;
            g_Marquee_point = 1;
            if (left) g_Marquee_Flag = 0;
            continue;
        }
        // Any other request (a run with the marquee off, a stop, a leftover
        // start-up value) is answered with 0; a new start in between is kept.
        if (f != 0) g_Marquee_Flag.compare_exchange_strong(f, 0);
        // Asleep until the next request: every store to the flag or to the
        // exit word wakes the thread.
        g_Marquee_Flag.Wait([] { return g_Marquee_exit != 0 || g_Marquee_Flag != 0; }, -1);
    }
    g_Marquee_Flag = 0;
    std::lock_guard<std::mutex> hold(strip_lock);
    g_nextsong_addr = nullptr;
    g_message_addr = nullptr;
    NEXUS_Surface_Destroy(g_NextSongSurface);
    NEXUS_Surface_Destroy(g_MessageSurface);
    NEXUS_Surface_Destroy(g_HandWriteSurface);
    g_NextSongSurface = g_MessageSurface = g_HandWriteSurface = nullptr;
    return nullptr;
}

int Marquee_thread_create() {
    g_Marquee_Flag = 3;
    pthread_t t;
    int rc = Host_CreateThread(&t, MarqueeThread, nullptr, true);
    if (rc != 0) {
        printf("Can't create thread\n");
        fprintf(stderr, "[%s,%d]", "tv_marquee", __LINE__);
        errno = rc;
        perror("");
        return -1;
    }
    printf("Create thread OK\n");
    return 0;
}

// The wait for a starting thread is made before the control lock is taken:
// the thread takes the lock once when it starts.
void Stop_Marquee() {
    wait_while([] { int f = g_Marquee_Flag; return f == 3 || f == 4; });
    std::lock_guard<std::mutex> hold(g_marquee_control);
    stop_locked();
}

void Start_Marquee() {
    if (MainMenu_Flag || Show_BBE_SetupMenu_Flag || QV_Info_Flag) return;
    wait_while([] { int f = g_Marquee_Flag; return f == 3 || f == 4; });
    std::lock_guard<std::mutex> hold(g_marquee_control);
    start_locked();
}

void Restart_Marquee() { g_Marquee_point = 1; }

// ---- Strip contents ------------------------------------------------------------

namespace {

// A song name up to its first pair of blanks (double-byte characters stepped
// over whole), at most 20 bytes.
void cut_name(const char* name, char out[21]) {
    int n = 0;
    while (n < 20 && name[n]) {
        if (uint8_t(name[n]) >= 0x80) {
            if (n + 1 >= 20 || !name[n + 1]) break;
            n += 2;
            continue;
        }
        if (name[n] == ' ' && (n + 1 >= 20 || name[n + 1] == ' ')) break;
        ++n;
    }
    memcpy(out, name, size_t(n));
    out[n] = 0;
}

void scroller_text(char dst[22], int kind, const char* text) {
    memset(dst, 0, 22);
    dst[0] = char(kind);
    snprintf(dst + 1, 21, "%s", text);
}

// The language switch replaces the table's entries while other threads draw.
const char* m(int i) {
    const char* t = __atomic_load_n(&msg[i], __ATOMIC_RELAXED);
    return t ? t : "";
}

// A label from a cell: its length in cells.
int draw_label(int cell, const char* label, NEXUS_SurfaceHandle strip) {
    if (g_SetupData.Language == '3') {
        Fill_Foreign_Message(cell * 16, kBlue, kWhite, label, strip);
        return (Get_String_Length(0, label) + 8) / 16;
    }
    Fill_Marquee_Message(cell, kBlue, kWhite, label, strip);
    return int(strlen(label));
}

void draw_name(int cell, const char* name, bool korean, NEXUS_SurfaceHandle strip) {
    if (korean) Fill_Korea_Marquee_Message(cell, kBlue, kWhite, name, reinterpret_cast<uint32_t*>(g_nextsong_addr.load()));
    else Fill_Marquee_Message(cell, kBlue, kWhite, name, strip);
}

int clip(int cells, int limit) { return cells < limit ? cells : limit; }

}  // namespace

void Refresh_Next_Song_Text() {
    UpdateNextSongContent();
    if (!MainMenu_Flag && !Show_BBE_SetupMenu_Flag && !QV_Info_Flag) Start_Marquee();
}

void UpdateNextSongContent() {
    std::lock_guard<std::mutex> hold(g_marquee_control);
    if (!g_nextsong_addr || g_SetupData.VGA_ShowMsg != '1') return;
    if (g_Marquee_Surface == 0 && g_Marquee_Flag != 0) stop_locked();

    char current[21] = "", next[21] = "";
    bool have_current = false, have_next = false, current_korean = false, next_korean = false;
    PlayList_Lock();
    const int count = OrderSongCount, cur = g_cur_point;
    if (count >= 1) {
        cut_name(g_Play_List[cur].name, current);
        current_korean = g_Play_List[cur].language == '6';
        have_current = true;
    }
    if (count >= 2) {
        int s = cur + 1 >= SONG_LIMIT ? 0 : cur + 1;
        cut_name(g_Play_List[s].name, next);
        next_korean = g_Play_List[s].language == '6';
        have_next = true;
    }
    PlayList_Unlock();
    if (!have_current) snprintf(current, sizeof current, "%s", m(15));

    {
        std::lock_guard<std::mutex> text(g_marquee_text_lock);
        scroller_text(g_current_play_string, have_current ? (current_korean ? 2 : 1) : 0, current);
        scroller_text(g_next_play_string, have_next ? (next_korean ? 2 : 1) : 0, have_next ? next : "");
    }
    g_need_update_vga_msg = 1;

    std::lock_guard<std::mutex> pixels(strip_lock);
    clear_strip(g_NextSongSurface);
    int cells = draw_label(0, m(19), g_NextSongSurface);
    draw_name(cells, current, current_korean, g_NextSongSurface);
    int length = cells + int(strlen(current));
    if (have_next) {
        int at = length + 4;
        int label = draw_label(at, m(20), g_NextSongSurface);
        draw_name(at + label, next, next_korean, g_NextSongSurface);
        length += 4 + label + int(strlen(next));
    }
    NEXUS_Surface_Flush(g_NextSongSurface);
    g_nextsong_length = clip(length, kMarqueeStripWidth / 16);
    if (g_Marquee_Surface == 0) g_Marquee_point = 1;
}

namespace {
// With the control lock held.
void render_message() {
    message_pending = false;
    char text[128];
    size_t n = 0;
    for (int i = 0; i < 5; ++i) {
        size_t len = strnlen(Message[i], 21);
        if (n + len > sizeof text - 1) len = sizeof text - 1 - n;
        memcpy(text + n, Message[i], len);
        n += len;
    }
    text[n] = 0;
    std::lock_guard<std::mutex> pixels(strip_lock);
    clear_strip(g_MessageSurface);
    Fill_Marquee_Message(0, kWhite, kBlack, text, g_MessageSurface);
    g_message_length = clip(int(n), kMarqueeStripWidth / 16);
}
}  // namespace

void UpdateMessageContent() {
    std::lock_guard<std::mutex> hold(g_marquee_control);
    if (!g_message_addr) {
        message_pending = true;  // the thread renders it when it has made the strips
        return;
    }
    if (g_Marquee_Surface == 1 && g_Marquee_Flag != 0) stop_locked();
    render_message();
}

void UpdateHandWriteContent() {
    std::lock_guard<std::mutex> hold(g_marquee_control);
    char text[sizeof g_HWMsg_Input];
    {
        std::lock_guard<std::mutex> t(g_marquee_text_lock);
        if (g_current_play_string[0] != 3) return;
        snprintf(text, sizeof text, "%s", g_HWMsg_Input);
    }
    if (!g_nextsong_addr) return;  // the thread has not made the strips yet
    if (g_Marquee_Flag != 0) stop_locked();
    {
        std::lock_guard<std::mutex> pixels(strip_lock);
        clear_strip(g_HandWriteSurface);
        Fill_Marquee_Message(0, kYellow, kBlack, text, g_HandWriteSurface);
        g_handwrite_length = clip(int(strlen(text)), kHandWriteStripWidth / 16);
    }
    g_Marquee_point = 1;
    // The passes are given before the start, so that the first pass is already the handwriting.
    handwrite_show_count = int(g_hw_msg_show_count);
    start_locked();
    g_need_update_vga_msg = 1;
}
