// Order list panel: slides in over the current screen (bar command 13) and
// out again on the second press or a touch outside it. On the ordered tab the
// room deletes a song, moves it to play next, shuffles or unshuffles the
// waiting songs, filters by first letter and pages; the edits go through the
// play-list module, which takes the ring's lock itself.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "nexus_graphics2d.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Runs the order panel: it slides in over the current screen, lists the ordered or the played
// songs six rows at a time, and turns touches into play-list edits. VGA_3th_Iint_order opens and
// closes it, and VGA_3th_Order_Proc then receives the touches and passes them on by
// order_song.state (0 ordered, 1 played, 2 video). Rows reach songs through order_entry_of_row and
// vga_3th_played_list, which is rebuilt when the tab, the view or the letter filter changes. Songs
// are copied out under the play-list lock and drawn after it is released. Texts share one scratch
// surface, so one is blended before the next is rendered.
int g_order_one_page;
// Touch areas of the letter keys: 0 to 25 are a to z, 26 clears the filter. A negative x ends the
// table.
Rect_3th g_order_py[27];

namespace {

bool g_order_open;
// Set when a press begins outside the panel and read at the release, so a finger that only slides
// out of the panel does not close it.
bool g_outside_press;

bool inside(const Rect_3th& r, int x, int y) { return x > r.x && x < r.x + r.w && y > r.y && y < r.y + r.h; }

Rect_3th panel_rect() { return order_song.pair1[0].a; }

// The pack holds a delete button per row; the priority button sits left of it.
Rect_3th priority_rect(int row) {
    const Rect_3th d = order_song.pair2[row].b;
    // Same size as the delete button, with a gap of 8 px: a delete button at x 1200 and 40 wide
    // puts this one at 1152.
    return Rect_3th{d.x - d.w - 8, d.y, d.w, d.h};
}

// A part of the screen back to the panel picture of the tab (the clean
// background where there is none).
void panel_part(const Rect_3th& r) {
    const Rect_3th p = panel_rect();
    VGA_Surface* picture = &order_song.image5[order_song.state == 1 ? 1 : 0];
    // The panel picture can supply the part only when the rectangle lies wholly inside the panel;
    // its source position is the screen position less the panel's origin.
    if (picture->surface && r.x >= p.x && r.y >= p.y && r.x + r.w <= p.x + p.w && r.y + r.h <= p.y + p.h)
        KX20_Graphics2Dx(__FILE__, __LINE__, &picture->surface, r.x - p.x, r.y - p.y, r.w, r.h, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, r.x, r.y, r.w, r.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    else
        norvo_restore_system_base_surface(&r);
}

// The text surface's first w x h pixels blended onto the work surface, scaled to dw x dh.
void blend_text(int w, int h, int x, int y, int dw, int dh) {
    if (!g_text_scratch || !g_text_scratch->surface || w <= 0 || dw <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, w, h, &g_surface_tbuf, x, y, dw, dh,
                     &g_surface_tbuf, x, y, dw, dh, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// After an edit, with the lock released: the TV's ordered-list page and ours.
void after_edit() {
    Start_Marquee();
    InqueryPoint = -1;
    VGA_3th_Update_PlayList();
    if (TVMenu == 7) {
        InqueryPoint = -1;
        InqueryPointI = -1;
        TVShow_InqueryList(0);
    }
}

// The count includes the playing song, so count - 1 songs wait, and the backup holds them in
// entries 1 to count - 1. Both sets are sorted as raw bytes and compared, which ignores the order
// but still counts a song ordered twice as two.
bool same_waiting_songs(int count) {
    // Called with the lock held: is the backup a permutation of what now waits?
    if (count < 2 || count > 200) return false;
    std::vector<std::string> now, saved;
    int slot = g_cur_point;
    for (int i = 1; i < count; ++i) {
        slot = PlayList_Next(slot);
        now.emplace_back(reinterpret_cast<const char*>(&g_Play_List[slot]), sizeof(SongData));
        saved.emplace_back(reinterpret_cast<const char*>(&g_Play_List_bak[i]), sizeof(SongData));
    }
    std::sort(now.begin(), now.end());
    std::sort(saved.begin(), saved.end());
    return now == saved;
}

}  // namespace

int order_entry_of_row(int row) {
    // In the compact view rows 0 to 2 are the playing song and the next two, row 3 has no song,
    // and rows 4 and 5 are the last two. With 10 songs row 4 gives g_cur_point + 8 and row 5 gives
    // g_cur_point + 9. The sum may run past the end of the ring, so callers take it modulo
    // SONG_LIMIT.
    const int count = OrderSongCount;
    if (g_order_one_page) {
        if (row >= 0 && row <= 2) return g_cur_point + row;
        if (row >= 4 && row <= 5) return g_cur_point + count + row - 6;
        return -1;
    }
    const int k = order_song.page * 6 + row;
    if (row < 0 || row > 5 || k < 0 || k >= order_song.count || k >= 300) return -1;
    // On the ordered tab the value is a slot of g_Play_List; on the played tab the same array
    // holds indexes into PlayedList.
    return vga_3th_played_list[k];
}

int VGA_3th_Order_delsong(int row) {
    // Refuses the first row, which is the playing song; in the list view that holds on page 0
    // only, since row 0 of page 1 is the seventh entry. Returns 0 after a deletion and -1 when
    // nothing was changed.
    if (g_order_one_page ? row <= 0 : order_song.page == 0 && row == 0) return -1;
    const int e = order_entry_of_row(row);
    if (e < 0) return -1;
    const int limit = SONG_LIMIT;
    if (PlayList_Delete(e % limit) != 0) return -1;
    after_edit();
    return 0;
}

int VGA_3th_Order_priority(int row) {
    // Row 0 is playing and row 1 is already next, so neither can be moved forward.
    if ((g_order_one_page || order_song.page == 0) && row <= 1) return -1;
    const int e = order_entry_of_row(row);
    if (e < 0) return -1;
    const int limit = SONG_LIMIT;
    if (PlayList_MoveToNext(e % limit) != 0) return -1;
    after_edit();
    return 0;
}

void VGA_3th_Order_Random() {
    PlayList_Lock();
    const int count = OrderSongCount;
    // With at most one waiting song there is no order to change. The lock is released first on
    // this path too.
    if (count <= 2) {
        PlayList_Unlock();
        VGA_3th_Reset_PlayList_BackupData();
        return;
    }
    bool draw_on = false;
    if (order_song.shuffled == 0) {
        int slot = g_cur_point;
        std::vector<int> slots;
        // The backup is taken before the first swap. It starts at entry 1, leaving the playing
        // song out, and stops at entry 199; waiting songs beyond that are neither saved nor moved.
        for (int i = 1; i < count && i < 200; ++i) {
            slot = PlayList_Next(slot);
            slots.push_back(slot);
            memcpy(&g_Play_List_bak[i], &g_Play_List[slot], sizeof(SongData));
        }
        // Each step swaps the next place with a random one from there to the end; c is how many
        // places are left. With 5 songs 4 wait: the first step picks offset 0 to 3, the last has c
        // = 1 and changes nothing. The size test keeps the swap within the collected slots when
        // more than 199 songs wait.
        for (int i = 1, c = count - 1; i < count && c > 0; ++i, --c) {
            const int e = rand() % c;
            if (e != 0 && i - 1 + e < int(slots.size())) {
                SongData t = g_Play_List[slots[size_t(i - 1)]];
                g_Play_List[slots[size_t(i - 1)]] = g_Play_List[slots[size_t(i - 1 + e)]];
                g_Play_List[slots[size_t(i - 1 + e)]] = t;
            }
        }
        order_song.shuffled = 1;
        draw_on = true;
    } else {
        // Songs started or ordered since the shuffle make the backup stale:
        // then the shuffle only ends.
        if (same_waiting_songs(count)) {
            int slot = g_cur_point;
            for (int i = 1; i < count; ++i) {
                slot = PlayList_Next(slot);
                memcpy(&g_Play_List[slot], &g_Play_List_bak[i], sizeof(SongData));
            }
        }
        order_song.shuffled = 0;
    }
    PlayList_Unlock();
    // Drawn after the unlock, and only while the panel has the touch and shows the ordered tab;
    // elsewhere the button would be painted over another picture.
    if (KX20_CUR_PROC_MOUSE == VGA_3th_Order_Proc && order_song.state == 0) VGA_3th_Show_Random_Button(draw_on ? 1 : 0);
    UpdateNextSongContent();
    after_edit();
}

int VGA_3th_Read_Order_Letters() {
    // Every entry is cleared first, so a missing or short file leaves a table that order_letter_at
    // stops at instead of old areas.
    for (Rect_3th& r : g_order_py) r = Rect_3th{-1, 0, 0, 0};
    FILE* f = Fopen_Regular_File("/mnt/prog_tarn/orderpy.txt");
    if (!f) return -1;
    char line[128];
    int n = 0;
    while (n < 27 && fgets(line, sizeof line, f)) {
        Rect_3th r{};
        // Reading ends at the first line that is not four numbers or has a negative size; the
        // areas before it stay in use. The result is their number, or -1 without the file.
        if (sscanf(line, "%d,%d,%d,%d", &r.x, &r.y, &r.w, &r.h) != 4) break;
        if (r.w < 0 || r.h < 0) break;
        g_order_py[n++] = r;
    }
    fclose(f);
    if (n < 27) g_order_py[n].x = -1;
    return n;
}

int order_letter_at(int x, int y) {
    for (int k = 0; k < 27; ++k) {
        if (g_order_py[k].x < 0) return -1;
        if (inside(g_order_py[k], x, y)) return k;
    }
    return -1;
}

void VGA_3th_Order_Proc_pyKey(int k) {
    if (k < 0 || k > 26) return;
    const char letter = k < 26 ? char('a' + k) : 0;
    // Pressing the letter already in force takes the filter off: c, then c again, shows all songs.
    // Key 26 gives 0 in either case.
    order_song.letter = order_song.letter == letter ? 0 : letter;
    // Kept across the rebuild, so the filter stays in force whatever VGA_Make_SongList_3th leaves
    // in the field.
    const char keep = order_song.letter;
    VGA_Make_SongList_3th();
    order_song.letter = keep;
    order_song.page = 0;
    Show_OrderSong_list_3th(0);
}

void VGA_3th_Show_Random_Button(int state) {
    const Rect_3th r = order_song.pair1[5].a;
    if (state == 1) {
        Draw_ADV_Icon(5, 1);
    } else {
        panel_part(r);
        update_disp(r.x, r.y, r.w, r.h);
    }
}

void VGA_3th_Order_Show_time_state() {
    const Rect_3th h = order_song.pair1[8].a;
    // The picture is copied rather than blended, which wipes the old count before the new text
    // goes on.
    if (order_song.image5[3].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[3].surface, 0, 0, h.w, h.h, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, h.x, h.y, h.w, h.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    char text[96] = {};
    const int played = PlayedSong_Count;
    const char* a = VGA_3th_Table_Text(VGA_3th_other_string, 13, 2);
    const char* b = VGA_3th_Table_Text(VGA_3th_other_string, 13, 3);
    const char* none = VGA_3th_Table_Text(VGA_3th_other_string, 13, 4);
    if (played > 0)
        snprintf(text, sizeof text, "%s%d%s", a ? a : "", played, b ? b : "");
    else
        snprintf(text, sizeof text, "%s", none ? none : "");
    const int w = str_to_buf(24, text, 0xFF0000FF, 0xFFFFFF00, '1');
    if (w > 0 && g_text_scratch)
        blend_text(w, 24, h.x + 80, h.y + 97, w, 24);
    update_disp(h.x, h.y, h.w, h.h);
}

namespace {
const SingerData* singer_named(const char* name) {
    if (!g_SingerData) return nullptr;
    for (int i = 0; i < int(g_TotalSinger); ++i)
        if (!memcmp(g_SingerData[i].name, name, 10)) return &g_SingerData[i];
    return nullptr;
}

// The singer picture (132 x 154 of the file) scaled to 64 x 64; nothing without the file.
void draw_singer_face(const SingerData& d, int x, int y) {
    // The code becomes part of a file name, so one that plain_singer_code refuses gets no picture.
    if (!plain_singer_code(d.code)) return;
    char path[64];
    snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/singer/%.4s.pcx", d.code);
    FILE* f = Fopen_Regular_File(path);
    if (!f) return;
    VGA_Surface* face = vga_3th_new_surface(132, 154);
    bool whole = face != nullptr;
    for (int row = 0; whole && row < 154; ++row)
        whole = fread(static_cast<uint8_t*>(face->mem.buffer) + size_t(row) * face->mem.pitch, 4, 132, f) == 132;
    fclose(f);
    if (whole) {
        NEXUS_Surface_Flush(face->surface);
        KX20_Graphics2Dx(__FILE__, __LINE__, &face->surface, 0, 0, 132, 154, nullptr, 0, 0, 0, 0, &g_surface_tbuf, x,
                         y, 64, 64, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    }
    vga_3th_free_surface(&face);
}
}  // namespace

void VGA_3th_Order_Show_playing() {
    const Rect_3th panel = panel_rect();
    const Rect_3th line{panel.x, panel.y, panel.w, 140};
    if (order_song.image5[0].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[0].surface, 0, 0, line.w, line.h, &g_surface_tbuf,
                         line.x, line.y, line.w, line.h, &g_surface_tbuf, line.x, line.y, line.w, line.h,
                         KX20_COLOUR_BLEND, KX20_ALPHA_CONSTANT);
    PlayList_Lock();
    const bool any = OrderSongCount > 0;
    SongData playing{};
    // Copied under the lock, so the file reading and drawing below work on a stable song without
    // holding up other users of the play list.
    if (any) playing = g_Play_List[g_cur_point];
    PlayList_Unlock();
    if (any) {
        if (const SingerData* d = singer_named(playing.singer)) draw_singer_face(*d, panel.x + 30, panel.y + 65);
        char text[24];
        snprintf(text, sizeof text, "%.20s", playing.name);
        int w = str_to_buf(32, text, 0xFF0000FF, 0xFFFFFF00, playing.language);
        // The name is centred on panel.x + 265 and cut off at 250 px, not squeezed. A 10-byte name
        // is 160 px wide and starts at panel.x + 185; one of 20 bytes would be 320 px and loses
        // its end.
        if (w > 250) w = 250;
        if (w > 0) blend_text(w, 32, panel.x + 265 - w / 2, panel.y + 60, w, 32);
        snprintf(text, sizeof text, "%.10s", playing.singer);
        w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, playing.language);
        // Shrunk to three quarters and set so that it ends at screen column 1120: 6 bytes make 96
        // px, drawn 72 wide from x 1048.
        if (w > 0) blend_text(w, 32, 1120 - w * 6 / 8, panel.y + 110, w * 6 / 8, 24);
    } else {
        char text[64];
        if (g_SetupData.VGA_ShowMsg == '0' && msg[19] && msg[15])
            snprintf(text, sizeof text, "%s%s", msg[19], msg[15]);
        else
            snprintf(text, sizeof text, "Playing : Public");
        const int w = str_to_buf(32, text, 0xFFFFFFFF, 0xFF0000FF, '1');
        if (w > 0) blend_text(w, 32, panel.x + 130, panel.y + 55, w * 6 / 8, 24);
    }
    update_disp(line.x, line.y, line.w, line.h);
}

void VGA_3th_Show_order_one_list(int row, int number, const char* name, char charset) {
    const Rect_3th r = order_song.pair2[row].a;
    if (!g_text_scratch) return;
    char text[8];
    snprintf(text, sizeof text, "%d.", number);
    const int nw = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, '1');
    // The number must be on the work surface before the name is rendered, since both use the text
    // surface from (0, 0).
    const int number_w = nw * 3 / 4;
    if (nw > 0) blend_text(nw, 24, r.x, r.y + 4, number_w, 20);
    const int w = str_to_buf(24, name, 0xFFFFFFFF, 0xFF0000FF, charset);
    int name_w = w * 7 / 8;
    // Number and name share 245 px. With "123." the number takes 48 x 3/4 = 36 px; a 20-byte name
    // is 240 px, drawn as 210, and is held to 209. Its source is then cut to 209 x 8/7 = 238 px,
    // so the letters keep their proportions.
    if (number_w + name_w > 245) name_w = 245 - number_w;
    if (w > 0 && name_w > 0) blend_text(name_w * 8 / 7, 24, r.x + number_w, r.y + 2, name_w, 24);
    // The row's delete and priority buttons (the first two button pictures).
    const Rect_3th del = order_song.pair2[row].b, pri = priority_rect(row);
    for (int k = 0; k < 2; ++k) {
        // Picture k is read at the size of button 4 + k in pair1 and scaled into the row's own
        // button area.
        const Rect_3th at = k == 0 ? del : pri;
        VGA_Surface* img = &order_song.image12[k];
        if (!img->surface) continue;
        KX20_Graphics2Dx(__FILE__, __LINE__, &img->surface, 0, 0, order_song.pair1[4 + k].a.w,
                         order_song.pair1[4 + k].a.h, &g_surface_tbuf, at.x, at.y, at.w, at.h, &g_surface_tbuf, at.x,
                         at.y, at.w, at.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
}

namespace {
// The compact view's middle row: the expand picture with the number of songs it hides.
void show_hidden_count(const Rect_3th& r) {
    Draw_ADV_Icon(2, 0);
    char text[12];
    // Five songs stay visible in the compact view, so 12 songs show 7 here.
    snprintf(text, sizeof text, "%d", int(OrderSongCount) - 5);
    const int w = str_to_buf(32, text, 0xFFFFFF00, 0xFF000000, '1');
    if (w <= 0) return;
    const bool chinese = g_SetupData.Language == '0' || g_SetupData.Language == '1';
    // Centred in a field 36 px wide: two digits are 32 px, drawn as 24, and move in by 6; one
    // digit is drawn 12 wide and moves in by 12.
    const int dw = w * 3 / 4, x = r.x + (chinese ? 115 : 190) + (36 - dw) / 2, y = r.y + (chinese ? 12 : 10);
    blend_text(w, 32, x, y, dw, 24);
}
}  // namespace

void Show_OrderSong_list_3th(int how) {
    // 1 turns back, 2 turns forward, any other value redraws the same page. Both turns stop at the
    // ends of the list. The page moves even while the panel is closed, but then nothing is drawn.
    if (how == 1) order_song.page = order_song.page > 0 ? order_song.page - 1 : 0;
    if (how == 2 && order_song.page + 1 < order_song.pages) ++order_song.page;
    if (!g_order_open) return;
    const Rect_3th panel = panel_rect();
    if (order_song.state == 0) VGA_3th_Order_Show_time_state();
    for (int row = 0; row < 6; ++row) {
        const Rect_3th r = order_song.pair2[row].a, del = order_song.pair2[row].b, pri = priority_rect(row);
        // The row and its two buttons are wiped before the song is looked up, so a row that has
        // become empty shows no leftovers.
        panel_part(r);
        panel_part(del);
        panel_part(pri);
        const bool compact = g_order_one_page && order_song.state == 0;
        if (compact && row == 3) {
            show_hidden_count(r);
            continue;
        }
        int number = 0;
        SongData s{};
        const int limit = SONG_LIMIT;
        // The lock is held for one row's lookup only. Count, playing position and song are read
        // together, so they agree with each other, and drawing happens after the unlock.
        PlayList_Lock();
        const int count = OrderSongCount;
        if (compact) {
            const int e = order_entry_of_row(row);
            // The compact view keeps true list numbers: with 10 songs rows 4 and 5 are numbered 9
            // and 10.
            number = row <= 2 ? row + 1 : count + row - 5;
            if (e >= 0 && number <= count) s = g_Play_List[e % limit];
            else number = 0;
        } else {
            const int k = order_song.page * 6 + row;
            if (k < order_song.count && k < 300) {
                number = k + 1;
                s = order_song.state == 0 ? g_Play_List[vga_3th_played_list[k] % limit]
                                          : PlayedList[vga_3th_played_list[k] % PLAYED_LIST_SIZE];
            }
        }
        PlayList_Unlock();
        // 0 marks a row without a song, which gets neither text nor buttons.
        if (number == 0) continue;
        char name[21];
        snprintf(name, sizeof name, "%.20s", s.name);
        VGA_3th_Show_order_one_list(row, number, name, s.language);
    }
    update_disp(panel.x, panel.y, panel.w, panel.h);
    if (order_song.state == 0) VGA_3th_Order_Show_playing();
}

namespace {
VGA_Surface* g_order_saved;  // the screen under the panel

// Keeps the screen under the panel in g_order_saved, which slide_out and show_tab need later.
// Without memory for it the animation is skipped, while VGA_3th_Iint_order still goes on to show
// the list.
void slide_in() {
    const Rect_3th p = panel_rect();
    vga_3th_free_surface(&g_order_saved);
    g_order_saved = vga_3th_new_surface(p.w, p.h);
    if (!g_order_saved) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, p.x, p.y, p.w, p.h, nullptr, 0, 0, 0, 0,
                     &g_order_saved->surface, 0, 0, p.w, p.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    // The whole panel picture is squeezed into a strip at the right edge that grows from 3/20 of
    // the width to all of it: a 400 px panel starts with 60 px. Each step blends over the saved
    // screen, not over the step before, so translucent parts do not build up.
    for (int i = 3; i <= 20; ++i) {
        const int w = i * p.w / 20;
        if (order_song.image5[0].surface && w > 0)
            KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[0].surface, 0, 0, p.w, p.h,
                             &g_order_saved->surface, p.w - w, 0, w, p.h, &g_surface_tbuf, p.x + p.w - w, p.y, w, p.h,
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(p.x, p.y, p.w, p.h);
        Host_SleepMs(10);
    }
}

void slide_out() {
    const Rect_3th p = panel_rect();
    if (!g_order_saved) return;
    for (int i = 7; i >= 0; --i) {
        const int w = i * p.w / 8;
        // The strip shrinks, so the saved screen must be put back whole in each step to clear the
        // columns it gives up. The last step has width 0 and leaves just the saved screen.
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_order_saved->surface, 0, 0, p.w, p.h, nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, p.x, p.y, p.w, p.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        if (w > 0 && order_song.image5[0].surface)
            KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[0].surface, 0, 0, p.w, p.h,
                             &g_order_saved->surface, p.w - w, 0, w, p.h, &g_surface_tbuf, p.x + p.w - w, p.y, w, p.h,
                             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
        update_disp(p.x, p.y, p.w, p.h);
        Host_SleepMs(15);
    }
    vga_3th_free_surface(&g_order_saved);
}

// A tab's panel picture over the saved background.
void show_tab(int state) {
    const Rect_3th p = panel_rect();
    VGA_Surface* picture = &order_song.image5[state == 1 ? 1 : 0];
    if (g_order_saved && picture->surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &picture->surface, 0, 0, p.w, p.h, &g_order_saved->surface, 0, 0, p.w,
                         p.h, &g_surface_tbuf, p.x, p.y, p.w, p.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(p.x, p.y, p.w, p.h);
}

void rebuild_and_show() {
    // A new tab or view starts unfiltered and on its first page; the letter is cleared before the
    // list is built.
    order_song.letter = 0;
    VGA_Make_SongList_3th();
    order_song.page = 0;
    Show_OrderSong_list_3th(0);
}
}  // namespace

void VGA_3th_Order_Tab(int state) {
    // Pressing the button of the tab on show changes nothing, so its page and filter stay.
    if (order_song.state == state) return;
    vga_3th_reset_pip(0);
    // The state is set before any drawing, because the list takes its songs and its panel picture
    // by it.
    order_song.state = state;
    show_tab(state);
    if (state == 2) {
        VGA_3th_Order_MTV();
        return;
    }
    rebuild_and_show();
}

void VGA_3th_Order_fun1() { VGA_3th_Order_Tab(0); }
void VGA_3th_Order_Played() { VGA_3th_Order_Tab(1); }

void VGA_3th_Order_MTV() {
    const Rect_3th p = panel_rect();
    // The small video window in the middle of the panel, over the video base picture.
    const int x = p.x + (p.w - MTV_base_width) / 2, y = p.y + (p.h - MTV_base_height) / 2;
    if (order_song.image5[2].surface)
        KX20_Graphics2Dx(__FILE__, __LINE__, &order_song.image5[2].surface, 0, 0, MTV_base_width, MTV_base_height,
                         &g_surface_tbuf, x, y, MTV_base_width, MTV_base_height, &g_surface_tbuf, x, y,
                         MTV_base_width, MTV_base_height, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(p.x, p.y, p.w, p.h);
    KX20_Set_Pip_Position(x + 10, y + 10, MTV_base_width - 20, MTV_base_height - 20, 0);
}

void VGA_3th_Iint_order(int) {
    if (g_order_open) {
        // Cleared first, so a list refresh from elsewhere no longer draws while the panel slides
        // away.
        g_order_open = false;
        Screen_Leave(VGA_3th_Iint_order);
        vga_3th_reset_pip(0);
        // Still draws with the pack's rectangle and picture, so it comes before the pack is
        // handled by vga_3th_read_order_icon(1).
        slide_out();
        vga_3th_read_order_icon(1);
        order_song.state = 0;
        return;
    }
    Screen_Enter(VGA_3th_Iint_order);
    // The pack comes first, since the panel's rectangle and pictures are taken from it.
    // g_order_open must be set before rebuild_and_show, or the list would return without drawing.
    vga_3th_read_order_icon(0);
    g_order_open = true;
    slide_in();
    VGA_3th_Read_Order_Letters();
    order_song.state = 0;
    g_order_one_page = 0;
    rebuild_and_show();
}

bool order_panel_open() { return g_order_open; }

namespace {
void ordered_tab_touch(int x, int y) {
    for (int b = 1; b <= 7; ++b) {
        if (!inside(order_song.pair1[b].b, x, y)) continue;
        switch (b) {
        case 1: VGA_3th_Order_fun1(); break;
        case 2: VGA_3th_Order_Played(); break;
        case 3: VGA_3th_Order_Tab(2); break;
        case 4:
            if (g_order_one_page) {
                g_order_one_page = 0;
                panel_part(order_song.pair1[4].a);
            } else if (OrderSongCount >= 7) {
                g_order_one_page = 1;
                Draw_ADV_Icon(4, 1);
            } else {
                return;
            }
            rebuild_and_show();
            break;
        case 5: VGA_3th_Order_Random(); break;
        case 6: Show_OrderSong_list_3th(1); break;
        case 7: Show_OrderSong_list_3th(2); break;
        }
        // The first button hit ends the search, so rows and letter keys below are tried only when
        // no button was touched.
        return;
    }
    for (int row = 0; row < 6; ++row) {
        if (inside(order_song.pair2[row].b, x, y)) {
            VGA_3th_Order_delsong(row);
            return;
        }
        if (inside(priority_rect(row), x, y)) {
            VGA_3th_Order_priority(row);
            return;
        }
    }
    const int k = order_letter_at(x, y);
    if (k >= 0) VGA_3th_Order_Proc_pyKey(k);
}

void played_tab_touch(int x, int y) {
    for (int b : {1, 2, 3, 6, 7}) {
        if (!inside(order_song.pair1[b].b, x, y)) continue;
        // Buttons 1 to 3 are the tabs 0 to 2; 6 and 7 turn the page back and forward as on the
        // ordered tab.
        if (b <= 3) VGA_3th_Order_Tab(b - 1);
        else Show_OrderSong_list_3th(b == 6 ? 1 : 2);
        return;
    }
    for (int row = 0; row < 6; ++row) {
        const int k = order_song.page * 6 + row;
        // Rows past the end of the list have no song and must not be looked up.
        if (k >= order_song.count) break;
        // The area that deletes a song on the ordered tab orders it again on this one.
        if (inside(order_song.pair2[row].b, x, y)) {
            // The order button shows pressed for a moment, then the song is ordered again.
            Draw_ADV_Icon(2, 1);
            Host_SleepMs(200);
            KX20_VGA_Select_Song_3th(k, 0);
            Show_OrderSong_list_3th(0);
            return;
        }
        if (inside(order_song.pair2[row].a, x, y)) {
            memcpy(g_VGA_NSinger, PlayedList[vga_3th_played_list[k] % PLAYED_LIST_SIZE].singer, 10);
            // The singer field is 10 bytes and may fill them all, so the end mark is set by hand.
            g_VGA_NSinger[10] = 0;
            // The panel is open here, so this call closes it; the singer's song list then opens on
            // the screen below.
            VGA_3th_Iint_order(0);
            show_singer_search_icon();
            VGA_3th_Init_Singer_Song_List(0);
            return;
        }
    }
}
}  // namespace

namespace {
struct Order_Drag {
    int row = -1;  // the pressed row, -1 none
    int x = 0;     // the press column
    // Time of the last page turn during a drag; it spaces the turns.
    uint64_t paged_at = 0;
} g_drag;

// The row under the point, its buttons left out.
int row_at(int x, int y) {
    for (int row = 0; row < 6; ++row)
        if (inside(order_song.pair2[row].a, x, y) && !inside(order_song.pair2[row].b, x, y) &&
            !inside(priority_rect(row), x, y))
            return row;
    return -1;
}

// The pressed row's name follows the pointer while it is dragged.
void drag_name(int x, int y) {
    const int e = order_entry_of_row(g_drag.row);
    if (e < 0) return;
    const int limit = SONG_LIMIT;
    PlayList_Lock();
    // A copy made under the lock, since the text is built and drawn after it is released.
    const SongData s = g_Play_List[e % limit];
    PlayList_Unlock();
    char text[32];
    snprintf(text, sizeof text, "%d.%.20s", g_drag.row + 1, s.name);
    int w = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, s.language);
    if (w > 320) w = 320;
    Show_OrderSong_list_3th(0);
    if (w > 0) blend_text(w, 24, x - w / 2, y - 12, w, 24);
    const Rect_3th p = panel_rect();
    update_disp(p.x, p.y, p.w, p.h);
}
}  // namespace

// Press, drag and release on the rows of the ordered tab; true when it took the touch.
bool VGA_3th_Order_Proc_slide(int s, int x, int y) {
    // The first point on a row with a song only remembers the row and column. The drag proper
    // begins with the next turn that still reports a press.
    if (s == 9 && g_drag.row < 0) {
        const int row = row_at(x, y);
        if (row < 0 || order_entry_of_row(row) < 0) return false;
        g_drag.row = row;
        g_drag.x = x;
        return false;
    }
    if (g_drag.row < 0) return false;
    const Rect_3th top = order_song.pair2[0].a, bottom = order_song.pair2[5].a;
    if (s == 9) {
        const uint64_t now = VGA_3th_Now_Ms();
        // Held above or below the rows, the pointer turns a page at most every 1.5 s. Turning back
        // starts 20 px above the first row, turning forward 5 px below the last.
        if (now - g_drag.paged_at >= 1500) {
            if (y < top.y - 20 && order_song.page > 0) {
                Show_OrderSong_list_3th(1);
                g_drag.paged_at = now;
            } else if (y > bottom.y + bottom.h + 5) {
                Show_OrderSong_list_3th(2);
                g_drag.paged_at = now;
            }
        }
        drag_name(x, y);
        return true;
    }
    if (s != 8) return false;
    const int row = g_drag.row, from = order_song.page * 6 + row;
    // Cleared before anything is decided, so every way out of a release ends the drag.
    g_drag.row = -1;
    const int width = order_song.pair2[row].a.w;
    const int dx = x > g_drag.x ? x - g_drag.x : g_drag.x - x;
    // Moving sideways by more than a quarter of the row, to either side, sends operation 6 instead
    // of a move: over 100 px on a row 400 wide.
    if (dx > width / 4) {
        KX20_VGA_Proc_Inquery_Song(from << 12, 6);
        VGA_Make_SongList_3th();
        // The rebuilt list may have fewer pages. On page 2 with 12 entries left there are 2 pages,
        // so page 1 is shown; an empty list gives page 0.
        if (order_song.page > order_song.pages - 1) order_song.page = order_song.pages > 0 ? order_song.pages - 1 : 0;
        Show_OrderSong_list_3th(0);
        return true;
    }
    int to_row = row_at(x, y);
    if (to_row < 0) {
        // Dropped beside the rows: nothing is moved, and the redraw wipes the name that followed
        // the pointer.
        Show_OrderSong_list_3th(0);
        return false;
    }
    // On page 0 the first row is the playing song, so a drop there counts as the place right after
    // it.
    if (to_row == 0) to_row = 1;
    const int to = order_song.page * 6 + to_row;
    if (to != from) {
        // Both positions travel in one number, the source above bit 12 and the target below: from
        // 8 to 3 is 8 x 4096 + 3 = 32771. The target must therefore stay under 4096.
        KX20_VGA_Proc_Inquery_Song(from << 12 | to, 5);
        Show_OrderSong_list_3th(0);
        return true;
    }
    return false;
}

void VGA_3th_Order_Proc() {
    const int key = g_keyflag;
    if ((key == 178 || key == 181) && frame_count == -3) {
        Show_OrderSong_list_3th(key == 178 ? 1 : 2);
        // Cleared so that one key press turns one page.
        g_keyflag = 0;
        return;
    }
    const int s = g_msflag & 0x0F;
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int i = 0; i < 16; ++i)
        if (inside(comm.button[i].rect, x, y)) return;  // the bar's own
    const Rect_3th panel = panel_rect();
    if (s == 9 && !g_outside_press && !press_flag) g_outside_press = !inside(panel, x, y);
    // Read before VGA_3th_Order_Proc_slide, which clears the row at the release. A release that
    // ends a row press therefore does not also count as a tap further down.
    const bool dragging = g_drag.row >= 0;
    if (order_song.state == 0 && VGA_3th_Order_Proc_slide(s, x, y)) return;
    if (s != 8 || dragging) return;
    const bool was_outside = g_outside_press;
    g_outside_press = false;
    // Both the press and the release must lie outside the panel to close it.
    if (was_outside && !inside(panel, x, y)) {
        VGA_3th_Iint_order(0);
        return;
    }
    if (order_song.state == 0)
        ordered_tab_touch(x, y);
    else if (order_song.state == 1)
        played_tab_touch(x, y);
    else
        for (int b = 1; b <= 3; ++b)
            if (inside(order_song.pair1[b].b, x, y)) VGA_3th_Order_Tab(b - 1);
}
