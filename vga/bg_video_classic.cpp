// Background video behind the classic screens: which parts of the screen are
// punched transparent for it, the stacking of video and graphics, and the
// alpha tools of the composition (mask files, the base picture's alpha fix,
// the moving icons painted into the rotation frame).
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_video_window.h"
#include "player/player.h"
#include "vga/classic.h"

// Decides whether a classic screen shows the background video or a still picture, and composes the
// surfaces to match. VGA_BG_Video_set picks the case, talks to the player through
// g_vga_preview_flag and passes a mode to set_bg_disp: 0 and 1 open the top 600 rows for the
// video, 10, 11 and 15 work with the picture. g_tmp_tbuf[0] holds the composition, g_surface_tbuf
// the work surface built from it. Patches of background go to g_base[1] before the base picture is
// blended over them and to g_rotation_tbuf[1] before the moving icons are, so the order of steps
// matters.
volatile int g_BG_File_flag = -1;
VGA_Surface g_First_Surface[5][26];
int16_t* First_Path;
int First_path_size;
volatile int First_Pos_index, First_self_index;

namespace {

// False until the first set_bg_disp call ends. That call builds no icon frame and, in modes 0 and
// 1, saves no base patch.
bool init_flag;
constexpr int kWidth = 1280, kHeight = 720, kTop = 600;

void copy(NEXUS_SurfaceHandle* from, int sx, int sy, int w, int h, NEXUS_SurfaceHandle* to, int dx, int dy) {
    // Empty rectangles and surfaces not yet created are skipped silently, so callers need no
    // checks of their own.
    if (w <= 0 || h <= 0 || !from || !*from || !to || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(sx), int16_t(sy), uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0,
                     to, int16_t(dx), int16_t(dy), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// The source size and the target size are separate, so the picture is scaled when sw x sh differs
// from w x h.
void blend_over(NEXUS_SurfaceHandle* src, int sw, int sh, NEXUS_SurfaceHandle* onto, int x, int y, int w, int h) {
    if (!src || !*src || !onto || !*onto) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, src, 0, 0, uint16_t(sw), uint16_t(sh), onto, int16_t(x), int16_t(y),
                     uint16_t(w), uint16_t(h), onto, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
}

// Alpha 0 over the top of the screen, the colour kept.
void transparent_top(NEXUS_SurfaceHandle* s) {
    if (s && *s) KX20_Fill2D(__FILE__, __LINE__, s, 0, 0, kWidth, kTop, 0, NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy);
}

// The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels. y is
// not checked; callers keep it inside the surface.
uint32_t* row_of(VGA_Surface& s, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch);
}

const int16_t* base_rect() { return common_bar[10]; }

void save_base_background() {
    const int16_t* b = base_rect();
    copy(&g_tmp_tbuf[0].surface, b[0], b[1], 606, 225, &g_base[1].surface, 0, 0);
}

// one.pcx under the base picture with the composition's alpha.
void save_base_background_with_alpha() {
    // Takes the colour from the picture and the alpha from the composition: 0xFF336699 under a
    // composition alpha of 0x80 is saved as 0x80336699. The masks must therefore be in the
    // composition before this runs. Pixels beyond the screen edge are left as they were in
    // g_base[1].
    const int16_t* b = base_rect();
    VGA_Surface &out = g_base[1], &pic = g_tmp_tbuf[2], &comp = g_tmp_tbuf[0];
    if (!out.mem.buffer || !pic.mem.buffer || !comp.mem.buffer) return;
    for (int y = 0; y < 225 && b[1] + y < kHeight; ++y)
        for (int x = 0; x < 606 && b[0] + x < kWidth; ++x)
            row_of(out, y)[x] = (row_of(pic, b[1] + y)[b[0] + x] & 0x00FFFFFF) | (row_of(comp, b[1] + y)[b[0] + x] & 0xFF000000);
    NEXUS_Surface_Flush(out.surface);
}

void reset_to_background(int kind) {
    // Kind 1, 2 or 3 has its bare background in g_tmp_tbuf[2], [3] or [4]; other kinds leave the
    // composition alone.
    if (kind >= 1 && kind <= 3) copy(&g_tmp_tbuf[1 + kind].surface, 0, 0, kWidth, kHeight, &g_tmp_tbuf[0].surface, 0, 0);
}

void rotation_over_work() {
    const int* r = g_rotation_range;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_rotation_tbuf[0].surface, 0, 0, uint16_t(r[2]), uint16_t(r[3]),
                     &g_surface_tbuf, int16_t(r[0]), int16_t(r[1]), uint16_t(r[2]), uint16_t(r[3]), &g_surface_tbuf,
                     int16_t(r[0]), int16_t(r[1]), uint16_t(r[2]), uint16_t(r[3]), KX20_COLOUR_BLEND,
                     KX20_ALPHA_KEEP_DEST);
}

void mode_15(int kind) {
    // Must come first: the blend below puts the base picture over this area, and the saved patch
    // has to be without it.
    save_base_background();
    const int16_t* b = base_rect();
    if (kind == 1) blend_over(&g_base[0].surface, 606, 225, &g_tmp_tbuf[0].surface, b[0], b[1], b[2], b[3]);
    const int16_t* hole = VGA_Pip_Position[0];
    // Clears the alpha of the preview window's rectangle and keeps its colour. Done before the two
    // copies below, so that the saved rotation background and the work surface both get the
    // opening.
    KX20_Fill2D(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, hole[0], hole[1], hole[2], hole[3], 0, NEXUS_FillOp_eIgnore,
                NEXUS_FillOp_eCopy);
    const int* r = g_rotation_range;
    copy(&g_tmp_tbuf[0].surface, r[0], r[1], r[2], r[3], &g_rotation_tbuf[1].surface, 0, 0);
    copy(&g_tmp_tbuf[0].surface, 0, 0, kWidth, kTop, &g_surface_tbuf, 0, 0);
    rotation_over_work();
    show_system_time(1);
    update_disp(0, 0, kWidth, kTop);
}

// The stacking: graphics above the video window while a list screen is entered or left.
void graphics_above_video() {
    if (g_window_VGA) {
        NEXUS_VideoWindowSettings ws;
        // Settings are fetched, changed in one field and written back, which keeps the other
        // fields as they are.
        NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
        ws.zorder = 1;
        NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
    }
    if (g_display_VGA) {
        NEXUS_GraphicsSettings gs;
        NEXUS_Display_GetGraphicsSettings(g_display_VGA, &gs);
        gs.zorder = 2;
        NEXUS_Display_SetGraphicsSettings(g_display_VGA, &gs);
    }
}

bool video_plays() { return g_vga_preview_flag == 3; }

void stop_video() {
    if (!video_plays()) return;
    // The value 2 asks the player to stop, and the call then waits for its answer. Without a
    // playing video nothing is asked.
    g_vga_preview_flag = 2;
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}

}  // namespace

void set_alpha(const char* path, int x, int y, int row_length) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("No file: %s\n", path);
        return;
    }
    VGA_Surface& comp = g_tmp_tbuf[0];
    if (row_length > 0 && comp.mem.buffer && fseek(f, 0, SEEK_END) == 0) {
        const long size = ftell(f);
        // Whole rows only: 243,300 bytes with a row length of 1280 make 190 rows, and the
        // remaining 100 bytes are ignored.
        const long rows = size > 0 ? size / row_length : 0;
        fseek(f, 0, SEEK_SET);
        std::vector<uint8_t> row(static_cast<size_t>(row_length));
        // Rows and columns beyond the composition are skipped.
        for (long r = 0; r < rows; ++r) {
            if (fread(row.data(), 1, row.size(), f) != row.size()) break;
            const long py = y + r;
            // The row has been read by now, so the file stays in step with r while rows above the
            // screen are passed over.
            if (py < 0) continue;
            if (py >= kHeight) break;
            uint8_t* line = static_cast<uint8_t*>(comp.mem.buffer) + size_t(py) * comp.mem.pitch;
            for (int c = 0; c < row_length; ++c) {
                const int px = x + c;
                // A mask byte of 0 leaves the alpha as it was, so after transparent_top such
                // pixels stay open for the video.
                if (px < 0 || px >= kWidth || row[size_t(c)] == 0) continue;
                // Byte 3 of a pixel is its alpha, the top byte of the 32-bit value in
                // little-endian memory.
                line[size_t(px) * 4 + 3] = row[size_t(c)];
            }
        }
        NEXUS_Surface_Flush(comp.surface);
    }
    fclose(f);
}

void set_bg_alpha_picture(int kind) {
    char path[256];
    const int skin = g_SetupData.VGA_BG;
    if (kind == 1) {
        // For the main screen only skin 1 has a mask, a full-width one starting at row 410.
        if (skin != 1) return;
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img2/one_.pcx");
        set_alpha(path, 0, 410, 1280);
    } else if (kind == 2) {
        // Skins count from 0 and their folders from 1, so skin 1 reads img2/two_.pcx and places it
        // at (335, 305).
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/img%d/two_.pcx", skin + 1);
        const int x = skin == 0 ? 325 : skin == 1 ? 335 : 0, y = skin == 0 ? 301 : skin == 1 ? 305 : 0;
        set_alpha(path, x, y, 617);
    }
}

void reset_base_alpha(int count) {
    VGA_Surface& base = g_base[0];
    if (!base.mem.buffer) return;
    const int pixels = 606 * 225;
    // count is in bytes and the loop covers the second half of those pixels. With the full 606 *
    // 225 * 4 = 545,400 it runs from pixel 68,175, row 112 and column 303, to the end. The limit
    // keeps a larger count inside the picture.
    const int end = std::min(count / 4, pixels);
    for (int p = count / 8; p < end; ++p) {
        uint8_t* px = reinterpret_cast<uint8_t*>(row_of(base, p / 606) + p % 606);
        if (px[3] < 160) px[3] = 0;
    }
    NEXUS_Surface_Flush(base.surface);
}

int set_rotation_tbuf23() {
    // Picture 0 of an icon is drawn separately below it, so the animated index must not stay at 0.
    if (First_self_index == 0) First_self_index = 1;
    VGA_Surface& frame = g_rotation_tbuf[0];
    if (frame.mem.buffer) {
        // Clears the icons of the previous position, which would otherwise remain visible beside
        // the new ones.
        memset(frame.mem.buffer, 0, frame.mem.bufferSize);
        NEXUS_Surface_Flush(frame.surface);
    }
    const int points = First_path_size / 4;
    if (!First_Path || points <= 0 || !frame.surface) return 120;
    // A path point takes 4 bytes, so size / 20 is a fifth of the points and spreads the five icons
    // evenly. 400 bytes give 100 points and a step of 20; from position 90 the icons stand at 90,
    // 10, 30, 50 and 70.
    const int step = std::max(1, First_path_size / 20);
    struct Point {
        int icon, x, y;
    } at[5];
    for (int i = 0; i < 5; ++i) {
        // Adding points before the second remainder keeps a negative position in range: -3 of 100
        // points becomes 97.
        const int k = ((First_Pos_index + i * step) % points + points) % points;
        at[i] = {i, First_Path[2 * k], First_Path[2 * k + 1]};
    }
    // Icons lower on the screen are drawn later and so cover those behind them. The stable sort
    // keeps icon order for equal y, which avoids flicker between overlapping neighbours.
    std::stable_sort(at, at + 5, [](const Point& a, const Point& b) { return a.y < b.y; });
    const int rx = g_rotation_range[0], ry = g_rotation_range[1], fw = g_rotation_range[2], fh = g_rotation_range[3];
    auto draw = [&](VGA_Surface& pic, int x, int y, int w, int h) {
        if (!pic.surface) return;
        NEXUS_SurfaceCreateSettings cs;
        NEXUS_Surface_GetCreateSettings(pic.surface, &cs);
        x = std::clamp(x, 0, std::max(0, fw - w));
        y = std::clamp(y, 0, std::max(0, fh - h));
        // The frame was cleared to alpha 0, so the picture's alpha is copied along. Keeping the
        // destination's alpha would leave the icons invisible when the frame is blended over the
        // work surface.
        KX20_Graphics2Dx(__FILE__, __LINE__, &pic.surface, 0, 0, cs.width, cs.height, &frame.surface, int16_t(x),
                         int16_t(y), uint16_t(w), uint16_t(h), &frame.surface, int16_t(x), int16_t(y), uint16_t(w),
                         uint16_t(h), KX20_COLOUR_BLEND, KX20_ALPHA_COPY);
    };
    const int self = std::clamp(int(First_self_index), 0, 25);
    for (const Point& p : at) {
        // Path points are screen positions, so the frame's origin is subtracted, then half of 100
        // x 120 to centre the icon. With the origin at (300, 200), the point (500, 400) puts the
        // icon at (150, 140) and its second picture at (139, 250).
        draw(g_First_Surface[p.icon][self], p.x - rx - 50, p.y - ry - 60, 100, 120);
        draw(g_First_Surface[p.icon][0], p.x - rx - 61, p.y - ry + 50, 102, 40);
    }
    return 120;
}

void set_bg_disp(int mode) {
    const int kind = g_vga_picture_index;
    if (g_First_mode_index != 0 && kind == 1 && init_flag) set_rotation_tbuf23();
    switch (mode) {
    case 0:
    case 1: {
        // The alpha is cleared first; the masks then give back opacity where the screen's own
        // picture should cover the video.
        transparent_top(&g_tmp_tbuf[0].surface);
        transparent_top(&g_surface_tbuf);
        if (kind == 1 || kind == 2) {
            set_bg_alpha_picture(kind);
            transparent_top(&g_surface_tbuf);
        }
        if (init_flag) {
            if (kind == 1) save_base_background_with_alpha();
            else save_base_background();
            if (mode == 1 && kind == 1) {
                copy(&g_tmp_tbuf[0].surface, 0, 0, kWidth, kTop, &g_surface_tbuf, 0, 0);
                const int* r = g_rotation_range;
                // Saved before the base picture and the icons are blended in, so this patch shows
                // neither of them.
                copy(&g_surface_tbuf, r[0], r[1], r[2], r[3], &g_rotation_tbuf[1].surface, 0, 0);
                const int16_t* b = base_rect();
                blend_over(&g_base[0].surface, 606, 225, &g_surface_tbuf, b[0], b[1], b[2], b[3]);
                rotation_over_work();
            }
        }
        Show_VGA_Tip(&g_tmp_tbuf[0].surface);
        Show_VGA_Tip(&g_surface_tbuf);
        update_disp(0, 0, kWidth, kTop);
        if (kind == 2) KX20_Rotation_Main(0, 0, 0);
        break;
    }
    case 10: save_base_background(); break;
    case 11:
        // Mode 11 starts from the bare background, while mode 15 composes on what is there and
        // restores the bare background afterwards. The restore does not touch the work surface
        // already built.
        reset_to_background(kind);
        mode_15(kind);
        break;
    case 15:
        mode_15(kind);
        reset_to_background(kind);
        break;
    default: break;
    }
    init_flag = true;
    if (mode != 15) g_need_chang_msg = 1;
}

void VGA_BG_Video_set(int kind, int previous, int type) {
    if (type == 3) {
        // Type 3 just stops a playing video; nothing is composed.
        if (video_plays()) {
            vga_BG_video_stop_();
            g_BG_play_flag = int(g_vga_preview_flag);
        }
        return;
    }
    int m = type;
    // The time is one 64-bit value in two words, low word first. Adding to the joined value
    // carries over: a low word of 0xFFFFFF00 plus 2000 becomes 0x6D0 and the high word grows by 1.
    if (type == 0) {
        // The pointer's idle time starts 2 s later after a new screen.
        const uint64_t t = (uint64_t(g_time_mouse[1]) << 32 | g_time_mouse[0]) + 2000;
        g_time_mouse[0] = uint32_t(t);
        g_time_mouse[1] = uint32_t(t >> 32);
        m = 0;
    } else if (type == 5) {
        m = 1;
    }
    if (kind == 3 || previous == 3) {
        if (video_plays() && kind != 3) Host_SleepMs(10);
        graphics_above_video();
        printf("index=%d,old_index=%d [video zorder:%d] [graphics zorder:%d] \n", kind, previous, 1, 2);
    }
    // The file is known to be missing for this skin, so the lookup is skipped until another skin
    // is chosen. The initial -1 matches no skin counted from 0.
    if (g_BG_File_flag == g_SetupData.VGA_BG) {
        set_bg_disp(m + 10);
        return;
    }
    if (g_basic_setting.bg_video_clock != 1 || m == -1) {
        g_BG_play_flag = 0;
        // Uses type rather than m, so type 5 arrives as mode 15 here, while the other
        // still-picture calls turn it into 11.
        set_bg_disp(type == -1 ? 11 : type + 10);
        stop_video();
        return;
    }
    if (m != 0 && g_play_mp3_flag == 0 && kind != 3) {
        // A running video is kept and just the screen over it is composed anew.
        if (video_plays()) {
            set_bg_disp(m);
            g_BG_play_flag = 3;
            return;
        }
        if (g_window_VGA) {
            NEXUS_VideoWindowSettings ws;
            NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
            ws.zorder = 1;
            NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
        }
        char path[256];
        snprintf(path, sizeof path, "/mnt/net_bs/img%d/BG.mpg", g_SetupData.VGA_BG + 1);
        if (!Box_Exists(path)) {
            g_BG_File_flag = g_SetupData.VGA_BG;
            set_bg_disp(10);
            return;
        }
        g_BG_File_flag = -1;
        printf("play file: %s\n", path);
        g_BG_play_flag = 1;
        // The path has to be in place before the flag asks the player to start.
        snprintf(g_play_preview_path, sizeof g_play_preview_path, "%s", path);
        g_vga_preview_flag = 1;
        // A player that never answers within 5 s: the start counts as failed.
        int waited = 0;
        while (g_vga_preview_flag == 1 && waited++ < 500) Host_SleepMs(10);
        int expected = 1;
        // Withdraws the request only if it is still 1. A plain store could overwrite an answer
        // that arrives just after the loop ended.
        if (g_vga_preview_flag.compare_exchange_strong(expected, 0)) printf("player did not answer 1, going on\n");
    }
    // Reached after a start attempt, for type 0, for kind 3 or while an mp3 plays. The player's
    // state decides whether the screen is opened for video; kind 3 stays on the picture
    // regardless.
    if (!video_plays() || kind == 3) {
        set_bg_disp(m + 10);
        g_BG_play_flag = 0;
    } else {
        set_bg_disp(m);
        g_BG_play_flag = 3;
    }
}
