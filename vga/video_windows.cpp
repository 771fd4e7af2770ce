// The two video windows of the second display (the song window and the
// preview window under the graphics plane) and the row preview of the classic
// lists through the player's preview hand-shake.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "nexus_graphics2d.h"
#include "nexus_video_decoder.h"
#include "player/next_song.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/vga.h"

std::atomic<int> g_pip_status;
NEXUS_VideoWindowHandle g_window_VGA_Preview;
std::atomic<int> pip_open_flag;
std::atomic<int> g_control_msg;
volatile int g_align, g_preview_alpha, g_preview_width_step;
volatile int g_preview_song_index, g_preview_sindex_bak;
volatile uint32_t g_preview_time_out;
volatile int g_tip_x, g_tip_y;
volatile uint32_t g_tip_time_out;

namespace {

char g_last_preview[8];

void place(NEXUS_VideoWindowHandle w, int x, int y, int width, int height, bool visible, unsigned z, uint8_t alpha) {
    if (!w) return;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(w, &ws);
    ws.position = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(width), uint16_t(height)};
    ws.visible = visible;
    ws.zorder = z;
    ws.alpha = alpha;
    ws.letterBoxDetect = false;
    NEXUS_VideoWindow_SetSettings(w, &ws);
}

// The song video on this window only, as far as the second display goes.
void connect_alone(NEXUS_VideoWindowHandle w, NEXUS_VideoWindowHandle other) {
    if (!w || !videoDecoder) return;
    NEXUS_VideoInput input = NEXUS_VideoDecoder_GetConnector(videoDecoder);
    if (other) NEXUS_VideoWindow_RemoveInput(other, input);
    NEXUS_VideoWindow_RemoveAllInputs(w);
    NEXUS_VideoWindow_AddInput(w, input);
}

void copy_to_display(NEXUS_SurfaceHandle* from, int x, int y, int w, int h) {
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0,
                     &g_surface_VGA, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

// Alpha 0 where the video must show, colours kept.
void punch(int x, int y, int w, int h) {
    KX20_Fill2D(__FILE__, __LINE__, &g_surface_VGA, x, y, w, h, 0, NEXUS_FillOp_eIgnore, NEXUS_FillOp_eCopy);
}

void stop_preview_for_full_screen() {
    if (g_vga_preview_flag == 3 && g_BG_play_flag <= 0) {
        Preview_Exit();
    } else if (g_BG_play_flag > 0) {
        g_vga_preview_flag = 2;
        VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
    }
}

void full_screen(int x, int y, int w, int h) {
    g_pip_status = 2;
    stop_preview_for_full_screen();
    g_BG_play_flag = 0;
    g_control_msg = 1;
    VGA_Wait_Answer(g_control_msg, 1, 0, "scroller");
    if (!g_window_VGA_Preview && g_display_VGA) {
        g_window_VGA_Preview = NEXUS_VideoWindow_Open(g_display_VGA, 0);
        if (g_window_VGA_Preview) pip_open_flag = 1;
    }
    connect_alone(g_window_VGA_Preview, g_window_VGA);
    place(g_window_VGA_Preview, x, y, w, h, true, 0, 255);
    if (g_window_VGA) {
        NEXUS_VideoWindowSettings ws;
        NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
        ws.visible = true;
        ws.alpha = 0;
        ws.letterBoxDetect = false;
        NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
    }
    punch(0, 0, 1280, 720);
    Shwo_TVContentOnHDSurface();
}

bool eight_digits(const char* n) {
    for (int i = 0; i < 8; ++i)
        if (n[i] < '0' || n[i] > '9') return false;
    return n[8] == 0;
}

void stop_request() {
    g_preview_time_out = 0;
    g_preview_width_step = 0;
    g_vga_preview_flag = 2;
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}

void show_tip(int row_entry) {
    KX20_show32font_strings(g_tip_x, g_tip_y, VGA_Tip_Text(row_entry), 2, 0);
    g_tip_time_out = Host_MonotonicMs();
}

}  // namespace

void VGA_Song_Full_Tip() {
    KX20_show32font_strings(g_tip_x, g_tip_y, g_SetupData.Language == '2' ? "Song Full" : "\xB8\xE8\xC7\xFA\xD2\xD1\xC2\xFA", 2, 0);
    g_tip_time_out = Host_MonotonicMs();
}

namespace {

bool exists(const char* path) { return Box_Exists(path); }

// The clip of the song: a preview file beside a media file of some disk, else a
// media file; lower-case mp3 and wav end the search (an audio file: -3).
int find_clip(const char* number, char* clip, size_t room) {
    char base[SONG_PATH_MAX];
    for (int disk = 1; disk <= g_MountCount; ++disk) {
        get_song_path_by_no(disk, number, base);
        for (const char* tail : {"sd.wmv", "sd.avi"}) {
            snprintf(clip, room, "%s%s", base, tail);
            if (exists(clip)) return 1;
        }
    }
    for (int disk = 1; disk <= g_MountCount; ++disk) {
        get_song_path_by_no(disk, number, base);
        for (const char* ext : SongType) {
            snprintf(clip, room, "%s.%s", base, ext);
            if (!exists(clip)) continue;
            if (strcmp(ext, "mp3") == 0 || strcmp(ext, "wav") == 0) return -3;
            return 1;
        }
    }
    return 0;
}

}  // namespace

bool VGA_Wait_Answer(std::atomic<int>& word, int value, int reset, const char* who) {
    for (int i = 0; i < 500; ++i) {
        if (word != value) return true;
        Host_SleepMs(2);
    }
    if (word != value) return true;
    word = reset;
    printf("%s did not answer %d, going on\n", who, value);
    return false;
}

const char* VGA_Tip_Entry(const char* const* table, int count, int row_entry) {
    // Three columns: simplified, traditional, English; German reads the first.
    const int column = g_Language_Index >= 0 && g_Language_Index <= 2 ? g_Language_Index : 0;
    const int i = row_entry + column;
    return row_entry >= 0 && i < count ? table[i] : nullptr;
}

const char* VGA_Tip_Text(int row_entry) { return VGA_Tip_Entry(g_VGA_String_Tip, 204, row_entry); }

void KX20_Set_Pip_Position(int x, int y, int w, int h, int mode) {
    switch (mode) {
    case 0:
        g_pip_status = 1;
        connect_alone(g_window_VGA, g_window_VGA_Preview);
        place(g_window_VGA, x, y, w, h, true, 3, 255);
        Shwo_TVContentOnHDSurface();
        break;
    case 1:
    case 4: full_screen(x, y, w, h); break;
    case 2:
        g_pip_status = 1;
        copy_to_display(&g_surface_tbuf, 0, 0, 1280, 720);
        copy_to_display(&g_tmp_tbuf[0].surface, x, y, w, h);
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);  // the touch that ended the full screen
        place(g_window_VGA, x, y, w, h, true, 1, 255);
        punch(x, y, w, h);
        Shwo_TVContentOnHDSurface();
        g_control_msg = 2;
        break;
    case 3:
        if (g_window_VGA) {
            NEXUS_VideoWindowSettings ws;
            NEXUS_VideoWindow_GetSettings(g_window_VGA, &ws);
            ws.visible = false;
            ws.zorder = 1;
            ws.alpha = 255;
            ws.letterBoxDetect = false;
            NEXUS_VideoWindow_SetSettings(g_window_VGA, &ws);
        }
        break;
    default: break;
    }
}

int KX20_Set_Vga_Preview(const char* number, int, int row) {
    if (!number) {
        stop_request();
        return g_vga_preview_flag;
    }
    // Cloud numbers come from a server: only 8 digits ever reach a path.
    if (!eight_digits(number) || row < 0 || row > 8) {
        printf("preview of a bad song number or row refused\n");
        return -1;
    }
    if (g_vga_preview_flag == 3) {
        Disp_preview_tip(0);
        stop_request();
        if (memcmp(number, g_last_preview, 8) == 0) return g_vga_preview_flag;
        if (pip_open_flag == 1 && g_window_VGA_Preview) {
            NEXUS_VideoWindow_RemoveAllInputs(g_window_VGA_Preview);
            NEXUS_VideoWindow_Close(g_window_VGA_Preview);
            g_window_VGA_Preview = nullptr;
            pip_open_flag = 0;
        }
    }
    memcpy(g_last_preview, number, 8);
    Get_MountCount(0);
    const bool third = g_SetupData.VGA_BG == 2;
    char clip[256];
    const int found = find_clip(number, clip, sizeof clip);
    if (found == -3) {
        g_vga_preview_flag = -3;
        return -3;
    }
    if (found == 0) {
        if (!third) show_tip(195);
        return g_vga_preview_flag;
    }
    snprintf(g_play_preview_path, sizeof g_play_preview_path, "%s", clip);
    Song_Select_Move_Proc(1);
    g_vga_preview_flag = 1;
    VGA_Wait_Answer(g_vga_preview_flag, 1, 0, "player");
    const int answer = g_vga_preview_flag;
    if (answer == 3) {
        g_proc_preview_flag = 1;
        g_preview_time_out = 0;
        g_preview_width_step = 0;
        g_preview_alpha = 127;
        g_preview_x = VGA_SongListP[row][0];
        g_preview_y = VGA_SongListP[row][1];
        g_preview_song_index = row + 11;
        g_preview_sindex_bak = row + 11;
        if (VGA_SongListP[row][1] < VGA_SongListP[8][1] - 192) {
            g_align = 0;
        } else {
            g_preview_y = VGA_SongListP[row][1] - 148;
            g_align = 1;
        }
        return answer;
    }
    if (!third) show_tip(answer == 4 ? 198 : 201);
    return answer;
}
