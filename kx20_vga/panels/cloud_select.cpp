// Cloud songs on the touch screen: queueing a cloud song for download with its
// tips and its flight to the download-list button, the cells of the
// cloud-songs screen, the cloud search switch and the cloud-songs list after a
// finished download.
#include "kx20_vga/cloud_select_3th.h"

#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/download_queue.h"
#include "network/network.h"
#include "vga/vga.h"

using list_draw::blit;
using list_draw::H;
using list_draw::inside;

namespace {

// Messages of VGA_3th_other_string and how long each tip blocks the loop.
constexpr int kQueueFullText = 23, kAlreadyQueuedText = 24;
constexpr uint32_t kQueueFullMs = 2000, kAlreadyQueuedMs = 500;
constexpr int kDownloadListButton = 14;  // bar command 14 opens the download list
constexpr uint32_t kTipInk = 0xFFFFFFFF, kTipEdge = 0xFF0000FF;

// The tip blocks the main loop while it shows; a timed tip of the interface
// already counting down wins.
void timed_tip(int message, uint32_t ms) {
    if (g_time_out_3th >= 0) return;
    const char* text = VGA_3th_Table_Text(VGA_3th_other_string, kOtherStrings, message);
    if (!text || !g_text_scratch || !g_text_scratch->surface || !g_surface_tbuf || !g_tmp_tbuf[0].surface) return;
    const int w = str_to_buf(24, text, kTipInk, kTipEdge, '1');
    if (w <= 0) return;
    const Rect_3th r{65, 120, w, 24};
    blit(&g_surface_tbuf, r, nullptr, {}, &g_tmp_tbuf[0].surface, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(&g_text_scratch->surface, {0, 0, w, 24}, &g_surface_tbuf, r, &g_surface_tbuf, r, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    update_disp(r.x, r.y, r.w, r.h);
    Host_SleepMs(ms);
    blit(&g_tmp_tbuf[0].surface, r, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(H(&g_tmp_tbuf[2]), r, nullptr, {}, &g_tmp_tbuf[0].surface, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(r.x, r.y, r.w, r.h);
}

// The record of list entry `index`, read under the lock of the list it lies in:
// the cloud buffer may have shrunk (or gone) since the list was built, and the
// download thread edits the catalogue's cloud tail.
bool listed_record(int index, SongData* out) {
    if (index < 0 || index >= VGA_SongListCount || index >= SEARCH_RESULT_MAX) return false;
    const int at = search_song_result[index];
    if (at < 0) return false;
    bool ok = false;
    pthread_mutex_lock(&cloud_buffer_muex);
    const bool cloud = g_SongBuffer && g_SongBuffer == g_SongData_For_Server;
    if (cloud && at < g_CloudSong) {
        *out = g_SongBuffer[at];
        ok = true;
    }
    pthread_mutex_unlock(&cloud_buffer_muex);
    if (cloud || !g_SongBuffer) return ok;
    if (g_SongBuffer == g_SongData) {
        pthread_mutex_lock(&cloud_local_muex);
        ok = at < g_TotalSong;
        if (ok) *out = g_SongBuffer[at];
        pthread_mutex_unlock(&cloud_local_muex);
        return ok;
    }
    *out = g_SongBuffer[at];
    return true;
}

// The queued cell, cut from the song page shown, shrinks into the download-list button.
void fly_cell(int index) {
    const int c = index % SONGS_PER_PAGE;
    const Rect_3th cell = song.pair[0][c].b;
    const Cloud_Flight f = VGA_3th_Cloud_Flight_Plan(cell, comm.button[kDownloadListButton].rect);
    if (f.steps < 1 || !g_Song_Page_Current || !g_Song_Page_Current->surface || !g_surface_VGA) return;
    VGA_Surface* picture = vga_3th_new_surface(cell.w, cell.h);
    if (!picture) return;
    blit(H(g_Song_Page_Current), {cell.x, 22 + cell.h * (c / 3), cell.w, cell.h}, nullptr, {}, H(picture),
         {0, 0, cell.w, cell.h}, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    Rect_3th r = f.start;
    for (int i = 0; i < f.steps; ++i) {
        blit(H(picture), {0, 0, cell.w, cell.h}, &g_surface_VGA, r, &g_surface_VGA, r, KX20_COLOUR_BLEND,
             KX20_ALPHA_CONSTANT);
        Host_SleepMs(i == 0 ? 50 : 5);
        update_disp(r.x, r.y, r.w, r.h);
        move_to_target(&r, f.x, f.y, f.w, f.h, f.steps - i);
    }
    vga_3th_free_surface(&picture);
}

// ---- Cells of the cloud-songs screen ---------------------------------------------
int g_pressed_state;  // of the pressed cell: 3 on its queue-first button, else 1

Rect_3th button_of(Rect_3th cell, const Cloud_Cell_Look& look) {
    return {cell.x + look.button.x, cell.y + look.button.y, look.button.w, look.button.h};
}

int cells_on_page() { return VGA_SongCLimit < SONGS_PER_PAGE ? VGA_SongCLimit : SONGS_PER_PAGE; }

int cell_at(int x, int y) {
    for (int k = 0; k < cells_on_page(); ++k)
        if (inside(song.pair[0][k].b, x, y)) return k;
    return -1;
}

// The cell again over the skin background: its background picture (normal or
// pressed), its part of the slide page over that, and when pressed its
// queue-first button on top; then pushed. The 2D unit keeps one alpha per
// step, so the layers go one by one onto the work surface.
void draw_cell(int k, bool pressed) {
    const Rect_3th e = song.pair[0][k].b;
    const Rect_3th area = list_draw::list_area();
    const Cloud_Cell_Look look = VGA_3th_Cloud_Cell_Look();
    if (!g_surface_tbuf || !g_tmp_tbuf[2].surface || e.w <= 0 || e.h <= 0) return;
    blit(H(&g_tmp_tbuf[2]), e, nullptr, {}, &g_surface_tbuf, e, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    VGA_Surface* background = pressed ? look.pressed : look.normal;
    blit(H(background), {0, 0, look.background.w, look.background.h}, &g_surface_tbuf, e, &g_surface_tbuf, e,
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    blit(H(g_Slide_Current), {e.x - area.x, e.y - area.y, e.w, e.h}, &g_surface_tbuf, e, &g_surface_tbuf, e,
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    if (pressed) {
        const Rect_3th b = button_of(e, look);
        blit(H(g_pressed_state == 3 ? look.button_pressed : look.button_normal), {0, 0, b.w, b.h}, &g_surface_tbuf, b,
             &g_surface_tbuf, b, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    update_disp(e.x, e.y, e.w, e.h);
}

bool is_screen(void (*init)(int)) { return KX20_CUR_INIT_PROC == init || KX20_CUR_INIT_PROC_bak == init; }

// The selector and the second field show type t over the screen's composition.
void draw_over(Rect_3th r, VGA_Surface* picture) {
    if (!g_surface_tbuf || r.w <= 0 || r.h <= 0) return;
    blit(H(&g_tmp_tbuf[0]), r, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(H(picture), {0, 0, r.w, r.h}, H(&g_tmp_tbuf[0]), r, &g_surface_tbuf, r, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    update_disp(r.x, r.y, r.w, r.h);
}

}  // namespace

// ---- The pack as these touches use it -------------------------------------------------
Cloud_Cell_Look VGA_3th_Cloud_Cell_Look() {
    return {&cloud_down.image[3], &cloud_down.image[4], cloud_down.rect[3], cloud_down.rect[12],
            &cloud_down.image[16], &cloud_down.image[17]};
}
Rect_3th VGA_3th_Cloud_Selector_Rect(int type) { return cloud_down.rect[type == 1 ? 9 : 8]; }
VGA_Surface* VGA_3th_Cloud_Selector_Picture(int type) { return &cloud_down.image[type == 1 ? 15 : 14]; }
Rect_3th VGA_3th_Cloud_Field_Rect() { return cloud_down.rect[4]; }
VGA_Surface* VGA_3th_Cloud_Field_Picture(int type) { return &cloud_down.image[type == 1 ? 6 : 5]; }
Rect_3th VGA_3th_Cloud_Search_Icon_Rect() {
    Rect_3th r = VGA_3th_Cloud_Selector_Rect(0);
    const Rect_3th s = VGA_3th_Cloud_Selector_Rect(1);
    update_windows(&r.x, &r.y, &r.w, &r.h, s.x, s.y, s.w, s.h);
    return r;
}

Cloud_Flight VGA_3th_Cloud_Flight_Plan(Rect_3th cell, Rect_3th button) {
    Cloud_Flight f{};
    f.start = {cell.x - 10, cell.y - 5, cell.w + 20, cell.h + 10};
    f.x = button.x + button.w / 2;
    f.y = button.y + f.start.w / 10 + 10;
    f.w = f.start.w / 10;
    f.h = f.start.h / 10;
    const double dx = f.x - f.start.x, dy = f.y - f.start.y;
    const int steps = int(sqrt(dx * dx + dy * dy)) / 40;
    f.steps = steps > 25 ? 25 : steps;
    return f;
}

// ---- Operations ---------------------------------------------------------------------------
void KX20_VGA_Server_Select_Song_3th(int index, int priority) {
    if (FtpDownSongCount.load() >= kDownQueueSlots) {
        timed_tip(kQueueFullText, kQueueFullMs);
        return;
    }
    SongData record;
    if (!listed_record(index, &record)) return;
    if (!song_no_legal(&record, 8)) {
        printf("Song No Error \n ");
        return;
    }
    // A cloud song the box shows among its own is queued as a local one.
    if (g_basic_setting.cloud_songs) reinterpret_cast<uint8_t*>(&record)[62] = 0;
    switch (Down_Queue_Add(record, priority != 0)) {
    case kDownQueueFull: timed_tip(kQueueFullText, kQueueFullMs); return;
    case kDownAlreadyQueued: timed_tip(kAlreadyQueuedText, kAlreadyQueuedMs); return;
    case kDownAdded: break;
    }
    VGA_3th_Update_Cloud_Downlist_Count(0);
    fly_cell(index);
}

void Song_select_cloud_proc() {
    if (cells_on_page() <= 0) return;
    const int status = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    const Cloud_Cell_Look look = VGA_3th_Cloud_Cell_Look();
    const int under = cell_at(x, y);
    const bool on_button = under >= 0 && inside(button_of(song.pair[0][under].b, look), x, y);
    if (status == 9 && song.pressed < 0 && under >= 0) {
        song.pressed = under;
        g_pressed_state = on_button ? 3 : 1;
        press_flag = 1;
    } else if (status == 8) {
        const bool was_pressed = song.pressed >= 0;
        song.pressed = -1;
        press_flag = 0;
        if (was_pressed && under >= 0) KX20_VGA_Server_Select_Song_3th(under + VGA_Current_Page * SONGS_PER_PAGE, on_button ? 1 : 0);
    }
    if (status == 0) return;
    for (int k = 0; k < SONGS_PER_PAGE; ++k) {
        if (k == under) {
            song.state[k] = 2;
            draw_cell(k, true);
        } else if (song.state[k] == 2) {
            song.state[k] = 1;
            if (k < cells_on_page()) draw_cell(k, false);
        }
    }
}

void VGA_3th_Cloud_Search_Change() {
    Ftp_Search_Type = Ftp_Search_Type == 1 ? 0 : 1;
    if (Ftp_Search_Type == 1)
        printf("File:%s :: Line: %d   Function:  Search Type Singer \n", __FILE__, __LINE__);
    else
        printf("File:%s :: Line: %d   Function:  Search Type Song Name \n", __FILE__, __LINE__);
    const int t = Ftp_Search_Type;
    draw_over(VGA_3th_Cloud_Selector_Rect(t), VGA_3th_Cloud_Selector_Picture(t));
    draw_over(VGA_3th_Cloud_Field_Rect(), VGA_3th_Cloud_Field_Picture(t));
}

void VGA_3th_Down_Update_Show(const SongData* record) {
    if (is_screen(VGA_3th_Init_ServerSong)) {
        pthread_mutex_lock(&cloud_buffer_muex);
        SongData* list = g_SongData_For_Server;
        const int n = list && record ? g_CloudSong : 0;
        for (int i = 0; i < n; ++i) {
            if (memcmp(list[i].number, record->number, 8) != 0) continue;
            memmove(&list[i], &list[i + 1], size_t(n - 1 - i) * sizeof(SongData));
            g_CloudSong = n - 1;
            break;
        }
        pthread_mutex_unlock(&cloud_buffer_muex);
        Cloud_Show_Refresh_Flag = 1;
    } else if (is_screen(VGA_3th_Init_Song) || is_screen(VGA_3th_Init_NewSong)) {
        Cloud_Show_Refresh_Flag = 1;
    } else {
        Cloud_Show_Refresh_Flag = 0;
    }
}
