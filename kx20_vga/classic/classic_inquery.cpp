// The classic ordered-list screen: the play list nine rows a page, its
// hit-test and actions, the list operations (also used by the preview window
// and the third-generation order list), the finger drag that moves a row or
// flings it away, and the redraw request other editors of the list make.
//
// The drag state is shared with the next-song thread and the TV editors,
// which shift it (steps 4, 5, 6) while they hold the play-list lock; this
// screen changes and reads it under the same lock.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <atomic>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

const int16_t VGA_Played_P[4] = {506, 57, 624, 112};

int g_inquery_start_rect[2];
int g_inquery_old_rect[4];
std::atomic<int> g_inquery_start_index;

namespace {

constexpr int kRows = 9, kRowW = 496, kRowH = 48;
constexpr int kDelete = 124;  // a fling further than this sideways deletes
constexpr uint64_t kTurnBackMs = 1000, kTurnForwardMs = 700;
constexpr int kDroppedOnPlaying = 170;

// Drag state. g_drag and g_inquery_start_index change under the play-list lock;
// the rest belongs to the main thread.
std::atomic<bool> g_drag;
int g_start_row;
int g_drawn;             // 0 nothing drawn yet, 1 drawn, 170 dropped on the playing row
int g_old_source_x;      // source x of the picture drawn last
bool g_first_turn;       // the next automatic page turn is immediate
uint64_t g_last_turn_ms;

VGA_Surface& slide() { return g_slide_area[0]; }

bool third_generation() { return g_SetupData.VGA_BG == 2; }

void hit(int item) {
    g_chang_mouse_flag = 1;
    g_item_range = 1;
    g_item_index = item;
}

// (x, y, w, h) rectangles, ends excluded.
bool in_rect(const int16_t* r, int x, int y) { return r[0] < x && x < r[0] + r[2] && r[1] < y && y < r[1] + r[3]; }
// (x1, y1, x2, y2) boxes, ends excluded.
bool in_box(const int16_t* b, int x, int y) { return b[0] < x && x < b[2] && b[1] < y && y < b[3]; }

int row_x(int r) { return VGA_SongList_P[r][0]; }
int row_top(int r) { return VGA_SongList_P[r][1]; }
int row_bottom(int r) { return VGA_SongList_P[r][3]; }

int page_position(int row) { return VGA_Inquery_Current_Page * kRows + row; }

// The page under the finger on the bar, y relative to the bar's top.
int bar_page(int y) {
    const int16_t* bar = g_page_bar_range;
    const int span = bar[3] - bar[1];
    const int pages = g_show_bar_page_all;
    if (span <= 0 || pages <= 0) return 0;
    const int page = std::clamp(y - bar[1], 0, span) * pages / span;
    return std::min(page, pages - 1);
}

// ---- After an edit ------------------------------------------------------------------
struct Refresh {
    bool page;       // redraw the page on show
    bool next_song;  // the next-song text changed
};

void after_edit(Refresh r) {
    if (r.page) {
        // This redraw serves the edit's own request (and any made before it).
        g_needed_reshow_inquery = 0;
        Show_Inquery_SongList(0);
    }
    if (r.next_song) Refresh_Next_Song_Text();
    TV_Refresh_Inquery_Page();
}

// An edit made under the lock (rc 0 when done): the redraw request, the end of
// a shuffle and the views.
bool edited(int rc, Refresh r) {
    if (rc != 0) return false;
    KX20_VGA_Update_Inquery();
    VGA_3th_Reset_PlayList_BackupData();
    after_edit(r);
    return true;
}

// The dragged position, read under the lock: -1 when no drag is under way.
int dragged_locked() { return g_drag ? g_inquery_start_index.load() : -1; }

// Move (op 5): `from` -1 takes the dragged position, under the same lock hold.
bool move_entry(int from, int to) {
    PlayList_Lock();
    if (from < 0) from = dragged_locked();
    const int rc = from < 0 ? -1 : PlayList_Move_Locked(from, to);
    PlayList_Unlock();
    return edited(rc, {!third_generation(), true});
}

// Delete at a position (ops 1 and 6): `at` -1 takes the dragged position.
void delete_entry(int at, bool page) {
    PlayList_Lock();
    if (at < 0) at = dragged_locked();
    const int slot = at >= 1 ? PlayList_Slot(at) : -1;
    const int rc = slot < 0 ? -1 : PlayList_Delete_Locked(slot);
    PlayList_Unlock();
    edited(rc, {page, at == 1});
}

void play_next(int j) {
    if (j < 2) return;  // the playing entry and the next song stay
    const int slot = PlayList_Slot(j);
    if (slot < 0 || PlayList_MoveToNext(slot) != 0) return;
    after_edit({true, true});
}

// A copy of the entry at position q, taken under the lock: the TV and phone
// editors move entries meanwhile. False when q is not listed.
bool entry_at(int q, SongData* out) {
    PlayList_Lock();
    const int slot = PlayList_Slot(q);
    if (slot >= 0) *out = g_Play_List[slot];
    PlayList_Unlock();
    return slot >= 0;
}

void open_singer(int q) {
    SongData d;
    if (!entry_at(q, &d)) return;
    memcpy(g_VGA_NSinger, d.singer, sizeof d.singer);
    g_VGA_NSinger[sizeof d.singer] = 0;
    KX20_VGA_Init_Singer_Song_List(0);
}

void order_again(int q) {
    PlayList_Lock();
    if (PlayList_IsFull()) {
        PlayList_Unlock();
        VGA_Song_Full_Tip();
        return;
    }
    const int slot = PlayList_Slot(q);
    const int rc = slot < 0 ? -1 : PlayList_Repeat_Locked(slot);
    PlayList_Unlock();
    if (edited(rc, {true, q == 0})) PlayList_Cut_Filler_Or_Only();
}

void preview(int q, int row) {
    SongData d;
    if (!entry_at(q, &d)) return;
    char number[9];
    memcpy(number, d.number, 8);
    number[8] = 0;
    KX20_Set_Vga_Preview(number, 1, row);
}

// ---- Drag -------------------------------------------------------------------------------
void copy_out(int x, int y, int w, int h, int sy, int sx = 0) {
    Classic_Copy(&g_surface_tbuf, x, y, w, h, &slide().surface, sx, sy);
}
void put_back(int x, int y, int w, int h) { Classic_Copy(&slide().surface, 0, 0, w, h, &g_surface_tbuf, x, y); }

void press() {
    const int row = g_item_index;
    if (row < 0 || row >= kRows || row >= VGA_Inquery_SongCLimit) return;
    const int position = page_position(row);
    if (position == 0) return;  // the playing entry stays where it is
    PlayList_Lock();
    g_inquery_start_index = position;
    g_drag = true;
    PlayList_Unlock();
    g_start_row = row;
    copy_out(row_x(row), row_top(row), kRowW, kRowH, 0);
    copy_out(row_x(row), row_top(row), kRowW, kRowH, kRowH);
    g_inquery_start_rect[0] = g_cur_mousex;
    g_inquery_start_rect[1] = g_cur_mousey;
    g_drawn = 0;
    g_first_turn = true;
}

// The row picture from its source x at (x, y), w wide, over the background saved under it.
void draw_picture(int x, int y, int w, int sx) {
    copy_out(x, y, w, kRowH, 0);
    Classic_Copy(&slide().surface, sx, kRowH, w, kRowH, &g_surface_tbuf, x, y);
    update_disp(x, y, w, kRowH);
    int* old = g_inquery_old_rect;
    old[0] = x, old[1] = y, old[2] = w, old[3] = kRowH;
    g_old_source_x = sx;
    if (g_drawn == 0) g_drawn = 1;
}

// A page turn is due while the picture is held beyond the list: at once, then at the pace given.
int due_turn(int type, uint64_t pace) {
    const uint64_t now = VGA_3th_Now_Ms();
    if (!g_first_turn && now - g_last_turn_ms <= pace) return 0;
    g_first_turn = false;
    g_last_turn_ms = now;
    return type;
}

void move() {
    const int x0 = row_x(g_start_row);
    const int e = x0 + (g_cur_mousex - g_inquery_start_rect[0]);
    int x, w, sx;
    if (e < x0) {
        w = kRowW - (x0 - e);
        sx = kRowW - w;
        x = x0;
        if (w < 32) w = 32, sx = kRowW - 32;
    } else {
        w = kRowW - (e - x0);
        sx = 0;
        x = e;
        if (w < 32) w = 32, x = x0 + kRowW - 32;
    }
    int y = row_top(g_start_row) + (g_cur_mousey - g_inquery_start_rect[1]);
    int turn = 0;
    if (y < row_top(0)) {
        turn = due_turn(1, kTurnBackMs);
        y = row_top(0);
    } else if (y > row_top(kRows - 1)) {
        turn = due_turn(2, kTurnForwardMs);
        y = row_top(kRows - 1);
    } else {
        g_first_turn = true;
    }
    const int* old = g_inquery_old_rect;
    // The old picture goes first, so that a page turn draws over a clean list.
    if (g_drawn != 0) {
        put_back(old[0], old[1], old[2], old[3]);
        update_disp(old[0], old[1], old[2], old[3]);
        if (turn == 0) update_disp(old[0], old[1], kRowW, kRowH);
    }
    if (turn != 0) Show_Inquery_SongList(turn);
    draw_picture(x, y, w, sx);
}

int drop_row(int py) {
    if (py < row_bottom(0)) return 0;
    const int last = std::max(0, std::min(kRows, VGA_Inquery_SongCLimit) - 1);
    for (int r = 1; r < last; ++r)
        if (row_bottom(r) > py) return r;
    return last;
}

void restore_row_area(int r) {
    Classic_Copy(&g_tmp_tbuf[0].surface, row_x(r), row_top(r) - 5, kRowW, 49, &g_surface_tbuf, row_x(r), row_top(r) - 5);
    update_disp(row_x(r), row_top(r) - 5, kRowW, 49);
}

// The row flies off toward the finger in ten frames before it is deleted.
void fly_away(int py, bool right) {
    const int r = g_start_row;
    int x = row_x(r), y = row_top(r), w = kRowW, h = 44;
    bool saved = false;
    int last[4] = {};
    for (int f = 0; f < 10; ++f) {
        if (right) x += 40;
        y += (py - y) / 10;
        w -= 40;
        h -= 3;
        if (saved) put_back(last[0], last[1], last[2], last[3]);
        Classic_Copy(&g_tmp_tbuf[0].surface, row_x(r), row_top(r), kRowW, 44, &g_surface_tbuf, row_x(r), row_top(r));
        copy_out(x, y, w, h, 0);
        saved = true;
        last[0] = x, last[1] = y, last[2] = w, last[3] = h;
        Classic_Blit(&slide().surface, right ? 0 : kRowW - w, kRowH, right ? kRowW : w, kRowH, nullptr, 0, 0,
                     &g_surface_tbuf, x, y, w, h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        update_disp(row_x(r), row_top(r), kRowW, 44);
        update_disp(x, y, w, h);
        Host_SleepMs(20);
    }
    if (saved) put_back(last[0], last[1], last[2], last[3]);
    restore_row_area(r);
}

void drop() {
    const int px = g_cur_mousex, py = g_cur_mousey;
    const int* old = g_inquery_old_rect;
    if (g_drawn != 0) {
        put_back(old[0], old[1], old[2], old[3]);
        update_disp(old[0], old[1], old[2], old[3]);
    }
    int target = page_position(drop_row(py));
    if (target == 0) {
        g_drawn = kDroppedOnPlaying;
        target = 1;
    }
    PlayList_Lock();
    const int start = dragged_locked();
    PlayList_Unlock();
    if (start < 0) return;  // the song began to play or was deleted meanwhile
    const int dx = px - g_inquery_start_rect[0];
    if (abs(dx) > kDelete) {
        printf("now del the song\n");
        if (start / kRows == target / kRows) fly_away(py, dx > 0);
        delete_entry(-1, !third_generation());
        return;
    }
    if (target == start) return;
    printf("now insert the song\n");
    restore_row_area(target % kRows);
    move_entry(-1, target);
    Show_Inquery_SongList(0);
    if (g_drawn == kDroppedOnPlaying) {
        g_drawn = 0;
        SendIR(95);  // the moved song starts at once
    }
}

}  // namespace

// ---- Screen ------------------------------------------------------------------------------
void KX20_VGA_Init_Inquery(int keep_page) {
    void (*back)(int) = KX20_CUR_INIT_PROC;
    if (back == KX20_VGA_Init_Inquery) back = KX20_ESC_PROC;
    else if (back == KX20_VGA_Init_Singer_Song_List || back == KX20_VGA_Init_Played) back = KX20_VGA_Init_Main;
    Screen_Enter(KX20_VGA_Init_Inquery, back);
    const int language = g_Language_Index >= 0 && g_Language_Index <= 2 ? g_Language_Index : 0;
    const char* title = g_VGA_String_Tip[162 + language];
    snprintf(g_VGA_Current_tips, sizeof g_VGA_Current_tips, "%s", title ? title : "");
    g_search_singer_flag = 0;
    // The list screen with the played-list icon and lights.
    g_needed_show_playered = 1;
    Show_VGA(3);
    g_needed_show_playered = 0;
    for (int r = 0; r < kRows; ++r)
        Classic_Copy(&g_surface_tbuf, VGA_SongListP[r][0], VGA_SongListP[r][1], kRowW, 32, &g_song_list[27 + r].surface,
                     0, 0);
    PlayList_Lock();
    g_drag = false;
    PlayList_Unlock();
    if (keep_page == 0) VGA_Inquery_Current_Page = 0;
    Show_Inquery_SongList(0);
}

void KX20_VGA_Proc_Inquery_Mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    const int limit = std::min(kRows, VGA_Inquery_SongCLimit);
    const bool first_page = VGA_Inquery_Current_Page == 0;
    if (g_vga_preview_flag == 3) {
        for (int r = first_page ? 1 : 0; r < limit; ++r)
            if (in_rect(VGA_SongPreviewP[r], x, y)) hit(38 + r);
        return;
    }
    const int16_t* bar = g_page_bar_range;
    const bool pressed_now = g_item_index_bak == -1 && g_item_range_bak == -1;
    if (VGA_Inquery_SongTPage > 1 &&
        ((bar[0] < x && x < bar[2] && bar[1] - 4 < y && y < bar[3] + 4 && pressed_now) || g_page_bar_flag)) {
        hit(49);
        if ((mdata[0] & 9) == 9) {
            const int page = bar_page(y);
            g_show_bar_page_each = page;
            char text[24];
            snprintf(text, sizeof text, "%d/%d", page + 1, int(g_show_bar_page_all));
            KX20_show24font_page(g_page_position_x, g_page_position_y, 0, text);
            g_page_bar_flag = 1;
            return;
        }
    }
    const int ax = VGA_SongListP[0][0], ay = VGA_SongListP[0][1];
    if ((ax < x && x <= ax + 599 && ay < y && y <= VGA_SongListP[8][1] + 31) ||
        (g_slide_area_flag_bak > 0 && g_mouse_release_flag))
        g_slide_area_flag = 1;
    for (int r = 0; r < limit; ++r) {
        if (row_x(r) < x && x <= row_x(r) + 495 && row_top(r) < y && y < row_bottom(r)) {
            hit(r);
            return;
        }
    }
    for (int b = 9; b <= 10; ++b) {
        if (!in_box(VGA_SongList_P[b], x, y)) continue;
        if (VGA_Inquery_SongListCount >= 2) hit(b);
        return;
    }
    for (int r = 0; r < limit; ++r) {
        if (in_rect(VGA_SongInsertP[r], x, y)) return hit(11 + r);
        if (in_rect(VGA_SongCollectP[r], x, y)) return hit(20 + r);
        if (in_rect(VGA_SongLyricP[r], x, y)) return hit(29 + r);
    }
    for (int r = first_page ? 1 : 0; r < limit; ++r)
        if (in_rect(VGA_SongPreviewP[r], x, y)) return hit(38 + r);
    if (PlayedSong_Count > 0 && in_box(VGA_Played_P, x, y)) hit(47);
    else if (in_box(VGA_ESC1_Position, x, y)) hit(48);
}

void KX20_VGA_Proc_Inquery() {
    if (Box_Key_Borad == 178 || Box_Key_Borad == 181) {
        const int type = Box_Key_Borad == 178 ? 1 : 2;
        Box_Key_Borad = 0;
        Show_Inquery_SongList(type);
        return;
    }
    if (g_item_range != 1) return;
    const int i = g_item_index;
    if (i >= 0 && i <= 8) KX20_VGA_Proc_Inquery_Song(i, 0);
    else if (i == 9) Show_Inquery_SongList(1);
    else if (i == 10) Show_Inquery_SongList(2);
    else if (i >= 11 && i <= 46) KX20_VGA_Proc_Inquery_Song((i - 11) % 9, 1 + (i - 11) / 9);
    else if (i == 47) KX20_VGA_Init_Played(0);
    else if (i == 48) {
        if (KX20_ESC_PROC && g_begin_slide_flag == 0) KX20_ESC_PROC(1);
    } else if (i == 49) {
        const int page = bar_page(g_cur_mousey);
        VGA_Inquery_Current_Page = page;
        g_show_bar_page_each = page;
        Show_Inquery_SongList(0);
    }
}

void KX20_VGA_Proc_Inquery_Song(int arg, int op) {
    const int position = page_position(arg);
    const int source = arg >> 12 & 0xFFF, target = arg & 0xFFF;
    switch (op) {
    case 0: play_next(position); break;
    case 1: delete_entry(position, true); break;
    case 2: open_singer(position); break;
    case 3: order_again(position); break;
    case 4: preview(position, arg); break;
    case 5: move_entry(source, target); break;
    case 6: delete_entry(source, !third_generation()); break;
    default: break;
    }
}

void Inquery_Slid(int step, int position) {
    if (step == 1) return press();
    if (step == 0 || !g_drag) return;
    switch (step) {
    case 2: move(); break;
    case 3: drop(); break;
    case 10:
        PlayList_Lock();
        g_drag = false;
        PlayList_Unlock();
        break;
    // 4, 5, 6: another editor holds the lock while it changes the list.
    case 4:
        if (--g_inquery_start_index <= 0) g_drag = false;
        break;
    case 5: ++g_inquery_start_index; break;
    case 6:
        if (position == g_inquery_start_index) {
            g_drag = false;
        } else if (position < g_inquery_start_index && --g_inquery_start_index <= 0) {
            g_drag = false;
        }
        break;
    default: break;
    }
}

// Any thread: the request only; the touch driver's quiet turn draws.
void KX20_VGA_Update_Inquery() { g_needed_reshow_inquery = 1; }

void KX20_VGA_Serve_Inquery() {
    if (g_needed_reshow_inquery.exchange(0) != 1) return;
    if (g_other_pop_flag && KX20_CUR_INIT_PROC == KX20_VGA_Init_Inquery) KX20_VGA_Esc_Other(0);
    if (KX20_CUR_PROC_MOUSE != KX20_VGA_Proc_Inquery_Mouse) return;
    const bool tip = g_vga_preview_flag == 3;
    if (tip) Disp_preview_tip(0);
    // A row held under the finger stays on top of the new list.
    const int* old = g_inquery_old_rect;
    const bool held = g_drag && g_drawn != 0;
    if (held) put_back(old[0], old[1], old[2], old[3]);
    Show_Inquery_SongList(0);
    if (held) draw_picture(old[0], old[1], old[2], g_old_source_x);
    if (tip) Disp_preview_tip(1);
}
