// Main-page services of the touch interface: the Fancy page's release and
// back, the tip line's timer, and the order list's display copy kept in step
// when a song starts.
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "player/playlist.h"
#include "vga/vga.h"

void Fancy_Surface_release(int back) {
    vga_3th_read_fancier_icon(1);
    if (back != 1) return;
    void (*target)(int) =
        KX20_ESC_PROC_bak && KX20_ESC_PROC_bak != Fancy_Surface_release ? KX20_ESC_PROC_bak : vga_3th_init_main;
    Screen_Set_Back(target);
    target(1);
}

int64_t VGA_3th_Tip_Clock() { return int64_t(Host_MonotonicMs()); }

void vga_3th_timer_main() {
    if (g_time_out_3th < 0 || VGA_3th_Tip_Clock() - g_time_out_3th <= kTipShowMs) return;
    const Rect_3th r = g_tip_rect_3th;
    if (g_tmp_tbuf[0].surface && g_surface_tbuf && r.w > 0 && r.h > 0)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[0].surface, int16_t(r.x), int16_t(r.y), uint16_t(r.w),
                         uint16_t(r.h), nullptr, 0, 0, 0, 0, &g_surface_tbuf, int16_t(r.x), int16_t(r.y),
                         uint16_t(r.w), uint16_t(r.h), KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    update_disp(r.x, r.y, r.w, r.h);
    g_time_out_3th = -1;
}

// Runs on the next-song thread: the copy is the order list's, edited under the
// play-list lock as the order list's own edits are. The shift stops at the
// last slot of the copy, which is cleared.
void VGA_3th_Reload_PlayList_BackupData(const SongData* record) {
    if (!record) return;
    constexpr int kSlots = int(sizeof g_Play_List_bak / sizeof g_Play_List_bak[0]);
    PlayList_Lock();
    const int count = OrderSongCount;
    if (count > 2 && order_song.shuffled) {
        const int end = count < kSlots - 1 ? count : kSlots - 1;
        for (int i = 1; i < count && i < kSlots; ++i) {
            if (memcmp(g_Play_List_bak[i].number, record->number, 8) != 0) continue;
            if (end > i) memmove(&g_Play_List_bak[i], &g_Play_List_bak[i + 1], sizeof(SongData) * size_t(end - i));
            memset(&g_Play_List_bak[end], 0, sizeof(SongData));
            break;
        }
    }
    PlayList_Unlock();
}
