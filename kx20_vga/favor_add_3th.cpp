// Editing the member's favourites: adds from the order list or a song list
// (one, a page or all), deletions through a card's pop icon with a shrinking
// card, the pop icon's buttons and the tips. Adds are written at once (a batch
// once at its end); deletions when the favourites screen is left.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "player/playlist.h"
#include "vga/vga.h"

// Adds and deletes favourites and runs the pop icon through which a row asks for either. An add
// finds its record, tries to take it in, tips the result and saves, while a batch sets
// g_collection_save_flag to 2 so that saving and redrawing wait until its end. A deletion plays
// its animation, rebuilds the list and only raises g_favor_save_flag. The pop icon replaces the
// current touch handler while open, and g_pop_index carries its row until the chosen action has
// used it.
int g_pop_index = -1;
int g_collection_save_flag;
int g_favor_save_flag;

namespace {

// False while the pop icon is open, because its own handler is then installed; that handler
// therefore tests KX20_CUR_PROC_MOUSE_bak instead.
bool on_favourites() { return KX20_CUR_PROC_MOUSE == VGA_3th_Favor_Proc; }

// The record an add of `index` takes: an order-list entry on the favourites
// screen, a row of the list shown elsewhere. False when there is none.
bool record_of(int index, SongData* out) {
    if (on_favourites()) {
        // Negative values must go before the modulo below, which would keep their sign and index
        // in front of the array.
        if (index < 0) return false;
        // The entry is copied out under the lock, so the caller can go on using it after the list
        // changes.
        PlayList_Lock();
        *out = collection.tab == 0 ? g_Play_List[index % SONG_LIMIT] : PlayedList[index % PLAYED_LIST_SIZE];
        PlayList_Unlock();
        return true;
    }
    // Here index is a position in the filtered view; search_song_result turns it into a record of
    // g_SongBuffer.
    if (!g_SongBuffer || index < 0 || index >= VGA_SongListCount) return false;
    *out = g_SongBuffer[search_song_result[index]];
    return true;
}

void show_last_page() {
    // The rebuild comes first because the page count is taken from the new VGA_SongListCount.
    // Three pages give current page 2, and an empty list gives 0 rather than -1.
    VGA_Make_SongList(12, 0);
    VGA_SongTPage = List_Page_Count(VGA_SongListCount, 6);
    VGA_Current_Page = VGA_SongTPage - 1 < 0 ? 0 : VGA_SongTPage - 1;
    VGA_3th_SongList_favor(0);
}

void tip(const char* number, int message) {
    // A tip is dropped, not queued, while g_time_out_3th is 0 or more.
    if (g_time_out_3th >= 0) return;
    const char* text = VGA_3th_Other_Text(message);
    if (!text) return;
    char line[64];
    // The precision of 8 reads at most eight characters of the number, and a longer line is cut to
    // fit the buffer.
    if (number) snprintf(line, sizeof line, "[%.*s%s]", 8, number, text);
    else snprintf(line, sizeof line, "%s", text);
    VGA_3th_Favor_tip(line);
}

}  // namespace

void VGA_3th_Collection_Add(int index) {
    SongData s{};
    if (!record_of(index, &s)) return;
    switch (Collection_Add_Song(s, false)) {
    case Collection_Add::kFull: tip(nullptr, 10); break;
    case Collection_Add::kListed: tip(s.number, 8); break;
    // Both results count as added: they get the same tip, and the save is made here unless a batch
    // is running.
    case Collection_Add::kAdded:
    case Collection_Add::kNotWritten:
        tip(s.number, 9);
        if (g_collection_save_flag != 2) {
            g_collection_save_flag = 0;
            KX20_VGA_Collection_Save();
        }
        break;
    }
    if (on_favourites() && g_collection_save_flag != 2) show_last_page();
}

namespace {
// Adds entries [from, to) of the order list's view, the favourites page redrawn once at the end.
void add_batch(int from, int to) {
    // The count before the batch decides about the save: if it is unchanged at the end, as when no
    // song was taken in, nothing is written.
    const int before = g_collection_song_count;
    g_collection_save_flag = 2;
    for (int k = from; k < to && k < 300; ++k) VGA_3th_Collection_Add(vga_3th_played_list[k]);
    // Left at 2, the flag would make later single adds neither save nor redraw.
    g_collection_save_flag = 0;
    if (on_favourites()) show_last_page();
    if (g_collection_song_count != before) KX20_VGA_Collection_Save();
}
}  // namespace

void VGA_3th_Favor_order_addPAGE() {
    // With 14 entries and page 2, from is 12 and rows is 2, so entries 12 and 13 are added. A page
    // past the end gives no rows and adds nothing.
    const int from = order_song.page * 6;
    int rows = order_song.count - from;
    if (rows > 6) rows = 6;
    if (rows > 0) add_batch(from, from + rows);
}

void VGA_3th_Favor_order_addALL() {
    if (order_song.count > 0) add_batch(0, order_song.count);
}

namespace {
// The card showing the deleted song shrinks in ten frames over button picture 0.
void shrink_card(int row) {
    Rect_3th c{}, area{};
    if (vga_3th_favor_row_rect(row, &c, &area) != 0) return;
    const Rect_3th bg = collection.button[0].b;
    int w = c.w, h = c.h;
    const int cx = c.x + c.w / 2, cy = c.y + c.h / 2;
    // Restores the background around the card's centre. Subtracting bg turns screen coordinates
    // into coordinates inside button picture 0.
    auto put_back = [&](int pw, int ph) {
        if (!collection.button_image[0].surface || pw <= 0 || ph <= 0) return;
        KX20_Graphics2Dx(__FILE__, __LINE__, &collection.button_image[0].surface, int16_t(cx - pw / 2 - bg.x),
                         int16_t(cy - ph / 2 - bg.y), uint16_t(pw), uint16_t(ph), nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, int16_t(cx - pw / 2), int16_t(cy - ph / 2), uint16_t(pw), uint16_t(ph),
                         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    };
    // Due times count from this one start: if the first frame takes 13 ms, the second has 7 ms
    // left, so delays do not add up.
    const uint32_t start = Host_MonotonicMs();
    for (int frame = 0; frame < 10; ++frame) {
        // Erases the previous, larger frame before the smaller one is drawn; otherwise its rim
        // would stay visible.
        put_back(w, h);
        // A card of 300 x 100 ends at 90 x 30 after ten frames. Each frame scales the full-size
        // card again, so scaling losses do not build up, and a size that reaches zero is not
        // drawn.
        const int nw = w - 21, nh = h - 7;
        for (VGA_Surface* page : {g_Song_Page_Current, g_Slide_Current})
            if (page && page->surface && nw > 0 && nh > 0)
                KX20_Graphics2Dx(__FILE__, __LINE__, &page->surface, int16_t(c.x - area.x), int16_t(c.y - area.y),
                                 uint16_t(c.w), uint16_t(c.h), &g_surface_tbuf, int16_t(cx - nw / 2),
                                 int16_t(cy - nh / 2), uint16_t(nw), uint16_t(nh), &g_surface_tbuf,
                                 int16_t(cx - nw / 2), int16_t(cy - nh / 2), uint16_t(nw), uint16_t(nh),
                                 KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(c.x, c.y, c.w, c.h);
        w = nw;
        h = nh;
        // Frames 10 ms apart on the monotonic clock.
        while (Host_MonotonicMs() - start < uint32_t(10 * (frame + 1))) Host_SleepMs(1);
    }
    put_back(c.w, c.h);
    update_disp(c.x, c.y, c.w, c.h);
}
}  // namespace

void KX20_VGA_Favor_del_3th(int record) {
    if (g_collection_song_count <= 0 || record < 0 || record >= g_collection_song_count) return;
    // The row must be found before the removal and the rebuild, while search_song_result still
    // matches the page on screen. A record not on this page gives -1 and is deleted without the
    // animation.
    const int row = [&] {
        for (int r = 0; r < VGA_SongCLimit; ++r) {
            const int k = VGA_Current_Page * 6 + r;
            if (k < VGA_SongListCount && search_song_result[k] == record) return r;
        }
        return -1;
    }();
    Collection_Remove(record);
    if (row >= 0) shrink_card(row);
    int page = VGA_Current_Page;  // the rebuild starts the list at its first page
    VGA_Make_SongList(12, 0);
    VGA_SongTPage = List_Page_Count(VGA_SongListCount, 6);
    // If 13 songs on three pages become 12 on two, page index 2 steps back to 1. One step is
    // enough for one deletion, and index 0 stays even when the list becomes empty.
    if (page >= VGA_SongTPage && page != 0) --page;
    VGA_Current_Page = page;
    VGA_3th_SongList_favor(0);
    g_favor_save_flag = 1;
    Flush_uart_data();
}

void VGA_3th_Favor_pop_open(int row, const Rect_3th& r) {
    g_pop_close_rect = Rect_3th{r.x + 128, r.y - 69, 240, 240};
    // What lies under the animation has to be saved before the first picture covers it.
    norvo_VGA_3th_save_animation_base_surface(g_pop_close_rect);
    const char* dir = g_SetupData.Language == '1'   ? "/mnt/vod_tarn/kx20/img_norvo_cht/pop_animation"
                      : g_SetupData.Language == '2' ? "/mnt/vod_tarn/kx20/img_norvo_eng/pop_animation"
                                                    : "/mnt/vod_tarn/kx20/img_norvo/pop_animation";
    norvo_VGA_3th_show_animation(1, dir, "fpop", 8, g_pop_close_rect);
    g_list_pop_display = 1;
    // The finger that opened the icon is still down; until a release clears this flag, the icon's
    // handler ignores presses.
    press_flag = 1;
    g_pop_index = row;
    // The handler beneath is recorded before it is replaced, or the icon would be recorded as its
    // own background.
    Screen_Set_Beneath_Handler(KX20_CUR_PROC_MOUSE);
    KX20_CUR_PROC_MOUSE = norvo_VGA_3th_pop_icon_proc;
}

void norvo_VGA_3th_pop_icon_proc() {
    const int s = g_msflag & 0xF;
    if (s == 8) {
        press_flag = 0;
        return;
    }
    if (s != 9 || press_flag) return;
    const Rect_3th p = g_pop_close_rect;
    const bool favourites = KX20_CUR_PROC_MOUSE_bak == VGA_3th_Favor_Proc;
    // Row 2 on page 1 is entry 8 with six rows a page and entry 11 with nine.
    const int rows = favourites ? 6 : 9;
    if (valid_range(p.x + 6, p.y + 90, 108, 60)) {
        press_flag = 1;
        norvo_VGA_3th_pop_icon_exit();
        KX20_VGA_Select_Song_3th(g_pop_index + VGA_Current_Page * rows, 1);
        g_pop_index = -1;
        if (favourites) {
            order_song.letter = 0;
            VGA_3th_Favor_order_show(0);
        }
    } else if (valid_range(p.x + 125, p.y + 90, 108, 60)) {
        press_flag = 1;
        norvo_VGA_3th_pop_icon_exit();
        if (favourites) {
            // Worked out before g_pop_index is reset, as the row is lost afterwards.
            const int k = VGA_Current_Page * 6 + g_pop_index;
            g_pop_index = -1;
            if (k >= 0 && k < VGA_SongListCount) KX20_VGA_Favor_del_3th(search_song_result[k]);
            g_favor_save_flag = 1;
        } else if (g_registration_flag) {
            VGA_3th_Collection_Add(g_pop_index + VGA_Current_Page * 9);
            g_pop_index = -1;
        } else {
            // Set before the call because it selects the login's overlay mode. g_pop_index keeps
            // its row for the add that waits.
            g_registration_flag_prev = 1;
            VGA_3th_Init_FavorLogin(0);
        }
        Flush_uart_data();
    } else if (g_list_pop_display) {
        g_pop_index = -1;
        norvo_VGA_3th_pop_icon_exit();
    }
}
