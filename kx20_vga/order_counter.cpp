// Ordered-songs counter of the command bar and the saved order of a shuffled
// play list.
#include <stdio.h>
#include <atomic>
#include <string.h>

#include "core/core_services.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "nexus_graphics2d.h"
#include "player/playlist.h"
#include "vga/vga.h"

SongData g_Play_List_bak[200];

namespace {
constexpr int kCounterIcon = 13;  // the order-list icon carries the counter
}

// Takes the play-list lock itself (its callers never hold it) only to read
// the count; drawing takes the engine lock, so it runs after the release.
void VGA_3th_Update_SongCount() {
    VGA_Surface* badge = &comm.button[kCounterIcon].image[0];
    if (!badge->surface || !g_text_scratch || !g_text_scratch->surface) return;
    KX20_Fill2D(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, 0, 0, 0, NEXUS_FillOp_eCopy, NEXUS_FillOp_eCopy);
    PlayList_Lock();
    const int count = OrderSongCount;
    PlayList_Unlock();
    char text[8];
    snprintf(text, sizeof text, "%3d", count % 1000);
    const int w = str_to_buf(32, text, 0xFF0000FF, 0xFFFFFFFF, '1');
    const Rect_3th r = comm.button[kCounterIcon].rect;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, r.x, r.y, r.w, r.h, nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    KX20_Graphics2Dx(__FILE__, __LINE__, &badge->surface, 0, 0, r.w, r.h, &g_surface_tbuf, r.x, r.y, r.w, r.h,
                     &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    if (w > 0)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, w, 32, &g_surface_tbuf, r.x + 20,
                         r.y + 28, w, 32, &g_surface_tbuf, r.x + 20, r.y + 28, w, 32, KX20_COLOUR_BLEND,
                         KX20_ALPHA_KEEP_DEST);
    if (g_pip_status != 2) update_disp(r.x, r.y, r.w, r.h);
}

// Copies under the lock, draws after its release.
// The shuffled mark is shared with the other play-list editors: read and
// written under the play-list lock.
void VGA_3th_Add_PlayList_BackupData(int slot) {
    if (slot >= 0 && slot < PLAY_LIST_SLOTS) {
        PlayList_Lock();
        const int at = int(OrderSongCount) - 1;
        if (order_song.shuffled == 1 && at >= 1 && at < 200)
            memcpy(&g_Play_List_bak[at], &g_Play_List[slot], sizeof(SongData));
        PlayList_Unlock();
    }
    KX20_VGA_Update_Inquery();  // the counter is drawn in the driver's quiet turn
}

namespace {
// The shuffle ended: the random button is drawn plain in the driver's quiet turn.
std::atomic<bool> g_random_button_stale;
}  // namespace

// Editors call this from their own threads: it only marks what is to be drawn.
void VGA_3th_Reset_PlayList_BackupData() {
    PlayList_Lock();
    const bool was = order_song.shuffled == 1;
    order_song.shuffled = 0;
    PlayList_Unlock();
    if (was) g_random_button_stale = true;
    KX20_VGA_Update_Inquery();
}

void VGA_3th_Serve_Random_Button() {
    if (!g_random_button_stale.exchange(false)) return;
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc && order_song.state == 0) VGA_3th_Show_Random_Button(0);
}

// Runs without the play-list lock: the view's build and the list drawing take
// it for their reads of the ring.
void VGA_3th_Update_PlayList() {
    if (order_song.state != 0) return;
    order_song.letter = 0;
    VGA_Make_SongList_3th();
    if (order_song.page > order_song.pages - 1) order_song.page = order_song.pages - 1;
    if (order_song.page < 0) order_song.page = 0;
    Show_OrderSong_list_3th(0);
}
