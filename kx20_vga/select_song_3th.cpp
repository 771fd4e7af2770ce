// Ordering a song from the touch lists: the record of the screen shown goes
// into the play list (appended or next), a playing filler is cut so that the
// song starts, and the row flies into the order counter.
#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "network/download_queue.h"
#include "network/network.h"
#include "player/playlist.h"
#include "tv/tv.h"

namespace {

// The message texts have three columns; the German interface takes the first.
const char* other_string(int message) {
    const int column = g_Language_Index >= 0 && g_Language_Index <= 2 ? g_Language_Index : 0;
    return VGA_3th_other_string[message * 3 + column];
}

bool song_list_screen() {
    void (*h)() = KX20_CUR_PROC_MOUSE;
    return h == VGA_3th_Song_Proc || h == VGA_3th_NewSong_Proc || h == VGA_3th_Movie_Proc || h == VGA_3th_WUQU_Proc ||
           h == VGA_3th_TeseSong_Proc || h == VGA_3th_XiQu_Proc || h == VGA_3th_Singer_Song_Proc;
}

void songs_full_tip() { VGA_3th_Favor_tip(other_string(0)); }

}  // namespace

const char* VGA_3th_Other_Text(int message) { return other_string(message); }

void VGA_3th_Favor_tip(const char* text) {
    if (!text) return;
    const int w = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, '1');
    Rect_3th r{65, song.pair[0][0].b.y - 30, w, 24};
    if (KX20_CUR_INIT_PROC == VGA_3th_Init_Favor) r = Rect_3th{100, 70, w, 24};
    if (r.y < 0) r.y = 0;
    if (w <= 0 || !g_text_scratch || !g_text_scratch->surface || !g_tmp_tbuf[0].surface || !g_surface_tbuf) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(r.x), int16_t(r.y), uint16_t(r.w), 24,
                     &g_tmp_tbuf[0].surface, int16_t(r.x), int16_t(r.y), uint16_t(r.w), 24, &g_tmp_tbuf[0].surface,
                     int16_t(r.x), int16_t(r.y), uint16_t(r.w), 24, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(r.w), 24, &g_surface_tbuf,
                     int16_t(r.x), int16_t(r.y), uint16_t(r.w), 24, &g_surface_tbuf, int16_t(r.x), int16_t(r.y),
                     uint16_t(r.w), 24, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    g_tip_rect_3th = r;
    update_disp(r.x, r.y, r.w, r.h);
    g_time_out_3th = VGA_3th_Tip_Clock();
}

namespace {

// The ordered row flies into the order counter of the bar: a picture of it
// (in the text surface, w x h) drawn onto the display at a rectangle that
// shrinks toward the counter, one frame per `step` pixels of the way, at most
// `cap` frames; the first frame is held `first_hold` ms, the others `hold`.
struct Flight {
    int step, cap;
    uint32_t first_hold, hold;
    int alpha;
};
void fly_row(int w, int h, Rect_3th r, const Flight& f) {
    const Rect_3th order_button = comm.button[13].rect;
    const int tx = order_button.w > 0 ? order_button.x + order_button.w / 2 : 375;
    const int tw = r.w / 10, th = r.h / 10, ty = 690 - tw;
    const int dx = tx - r.x, dy = ty - r.y;
    int frames = 0;
    const long step2 = long(f.step) * f.step;
    for (long d2 = long(dx) * dx + long(dy) * dy; long(frames + 1) * (frames + 1) * step2 <= d2;) ++frames;
    if (frames > f.cap) frames = f.cap;
    for (int i = 0; i < frames; ++i) {
        if (r.w > 0 && r.h > 0 && g_surface_VGA)
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(w), uint16_t(h),
                             &g_surface_VGA, int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), &g_surface_VGA,
                             int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_BLEND, f.alpha);
        Host_SleepMs(i == 0 ? f.first_hold : f.hold);
        update_disp(r.x, r.y, r.w, r.h);
        move_to_target(&r, tx, ty, tw, th, frames - i);
    }
}

bool text_surface_ready() { return g_text_scratch && g_text_scratch->surface; }

// A cell of the song page, from the current page picture.
void fly_song_row(int index) {
    if (!g_Slide_Current || !g_Slide_Current->surface || !text_surface_ready()) return;
    const int cell = index % 9;
    const Rect_3th c = song.pair[0][cell].b;
    if (c.w <= 0 || c.h <= 0) return;
    const Rect_3th area = song.page_rect;
    // The row as the page shows it, once, into the text surface.
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_Slide_Current->surface, int16_t(c.x - area.x), int16_t(c.y - area.y),
                     uint16_t(c.w), uint16_t(c.h), nullptr, 0, 0, 0, 0, &g_text_scratch->surface, 0, 0, uint16_t(c.w),
                     uint16_t(c.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    fly_row(c.w, c.h, Rect_3th{c.x - 10, c.y - 5, c.w + 20, c.h + 10}, Flight{40, 25, 100, 15, KX20_ALPHA_CONSTANT});
}

// A row of the download list's completed tab, as the panel shows it.
void fly_completed_row(int index) {
    if (!text_surface_ready() || !g_surface_tbuf) return;
    const Rect_3th c = order_cloud.row[index % 6].a;
    if (c.w <= 0 || c.h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, int16_t(c.x), int16_t(c.y), uint16_t(c.w), uint16_t(c.h),
                     nullptr, 0, 0, 0, 0, &g_text_scratch->surface, 0, 0, uint16_t(c.w), uint16_t(c.h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    fly_row(c.w, c.h, c, Flight{40, 15, 50, 10, KX20_ALPHA_KEEP_DEST});
}

}  // namespace

void KX20_VGA_Select_Song_3th(int index, int mode) {
    const bool order_screen = KX20_CUR_INIT_PROC == VGA_3th_Iint_order;
    // An index outside the list shown (an empty row of the last page) orders nothing.
    SongData record;
    if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) {
        // The completed downloads, newest first; the download thread appends meanwhile.
        if (!Down_Complete_Newest(index, &record)) return;
    } else if (KX20_CUR_PROC_MOUSE == VGA_3th_Super_Search_proc && g_SearchSong_index == 3) {
        // A row of the super search's page shown: only the rows its scan stored.
        if (index < 0 || index >= g_Ssong_CURlimit || index >= kSuperRows || !g_SongBuffer) return;
        const int at = g_Search_result[index];
        if (at < 0 || at >= g_TotalSong) return;
        record = g_SongBuffer[at];
        if (reinterpret_cast<const uint8_t*>(&record)[62] == 'S') {
            KX20_VGA_Server_Select_Song_3th(index, mode);
            return;
        }
    } else if (order_screen) {
        if (index < 0 || index >= order_song.count || index >= 300) return;
        const int played = vga_3th_played_list[index];
        if (played >= PlayedSong_Count || played >= PLAYED_LIST_SIZE) return;
        record = PlayedList[played];
    } else {
        if (index < 0 || index >= VGA_SongListCount || index >= SEARCH_RESULT_MAX || !g_SongBuffer) return;
        record = g_SongBuffer[search_song_result[index]];
        if (reinterpret_cast<const uint8_t*>(&record)[62] == 'S') {
            KX20_VGA_Server_Select_Song_3th(index, mode);
            return;
        }
    }
    if (OrderSongCount >= SONG_LIMIT) {
        if (g_time_out_3th < 0) songs_full_tip();
        return;
    }
    // The list may have changed since the count was read: the edit checks again under the lock.
    PlayList_Lock();
    const int append_slot = g_save_point;
    const int was = OrderSongCount;
    int slot = -1;
    if (mode == 1) {
        slot = g_cur_point;
        if (PlayList_PlayNext_Locked(&record) != 0) slot = -1;
        else if (was == 0) slot = g_cur_point;  // the song is the playing entry itself
    } else if (PlayList_Append_Locked(&record) == 0) {
        slot = append_slot;
    }
    PlayList_Unlock();
    if (slot < 0) return;
    // The next-song text reads the list under its own hold of the lock.
    if (mode == 1 || was == 1) {
        UpdateNextSongContent();
        if (!MainMenu_Flag && !Show_BBE_SetupMenu_Flag && !QV_Info_Flag) Start_Marquee();
    }
    KX20_VGA_Update_Inquery();
    VGA_3th_Add_PlayList_BackupData(slot);
    if (OrderSongCount == 1 || F9_Flag == 1) {
        if (F9_Flag == 1) F9_Flag = 0;
        if (F8_Flag == 1) F8_Flag = 0;
        SendIR(95);
    }
    if (song_list_screen()) fly_song_row(index);
    else if (KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order) fly_completed_row(index);
}

void vga_3th_song_sel_cmd(int row) { KX20_VGA_Select_Song_3th(row + VGA_Current_Page * SONGS_PER_PAGE, 0); }

void palm_select_song(const char* payload, int length) {
    if (!payload || length < 2) return;
    char numbers[1024];
    int n = length - 1;
    if (n > int(sizeof numbers) - 1) n = int(sizeof numbers) - 1;
    memcpy(numbers, payload + 1, size_t(n));
    numbers[n] = 0;
    presentsong(numbers, payload[0] != 2);
}
