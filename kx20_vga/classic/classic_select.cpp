// A touch on a classic song row: order it (appended or next), favourite it,
// preview it or open its singer's songs. An order highlights the row, tips how
// often the song is now listed, and launches a flying row: a copy of the row
// shrinking on its way to the bar, one step per 40 ms, drawn on the display only.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

// Turns a touch on a song row into an entry in the play ring, a favourite, a preview or a jump to
// the singer's songs. KX20_VGA_Select_Song decodes the touched item into a row and hands it on; an
// order then changes the work surface, the ring and the tip in turn, and last fills a slot of the
// array below. Song_Select_Move_Proc, called once per turn, moves the filled slots along and also
// drops them when the screen changes. A slot is in use exactly while its n is above zero, and it
// owns its picture surface for that time.
Select_Song_Move_Slot Select_Song_Move[32];
volatile int Select_song_move_flag;
void (*MOVE_SELECT_TMP)();
// Steps of a flight by row: the top row takes 25, the bottom one 13. At 40 ms a step that is about
// 1 s down to about half a second. No entry may be 0, because advance() divides by it.
const uint8_t move_step_tbl[9] = {25, 23, 21, 19, 17, 16, 15, 14, 13};

void Classic_Show_Tip(const char* text) {
    g_tip_x = 100;
    g_tip_y = 77;
    KX20_show32font_strings(g_tip_x, g_tip_y, text, 2, 0);
    // Starts the tip's time; timers() in the touch driver blanks slot 2 once more than 3000 ms
    // have passed. A new tip replaces the text and starts the time again.
    g_tip_time_out = Host_MonotonicMs();
}

namespace {

constexpr int kRowW = 512, kRowH = 32, kFlyW = 520, kFlyH = 38;

const char* kSongFullChinese = "\xB8\xE8\xC7\xFA\xD2\xD1\xC2\xFA";

bool english() { return g_SetupData.Language == '2'; }

void song_full() {
    printf("song full !!!!!!!!!!!!!!!\n");
    Classic_Show_Tip(english() ? "Song Full" : kSongFullChinese);
}

int anchor_x(int r) { return VGA_SongListP[r][0]; }
int anchor_y(int r) { return VGA_SongListP[r][1]; }

// The row highlighted in the colour its last order left for it.
void highlight(int r, int kind, const SongData& d) {
    // One bit per row, kept separately for the two kinds of order. The bit flips with each order,
    // so ordering the same row twice shows two different colours and the second touch is seen to
    // have worked.
    volatile int& bits = kind == 1 ? g_select_song_bit_insert : g_select_song_bit_nomal;
    const bool again = bits & (1 << r);
    const uint32_t colour = kind == 1 ? (again ? 0xFF00FE00u : 0xFFFF0000u) : (again ? 0xFF7F7F7Fu : 0xFFFFFF00u);
    bits = again ? bits & ~(1 << r) : bits | (1 << r);
    VGA_Surface& s = g_surface_select_song;
    if (!s.surface || !s.mem.buffer) return;
    char text[40];
    Classic_Song_Row_Text(d, text, sizeof text);
    memset(s.mem.buffer, 0, s.mem.bufferSize);
    uint32_t* pixels = static_cast<uint32_t*>(s.mem.buffer);
    if (d.language == '6') show_str32v_korea_back(r, colour, text, pixels);
    else show_str32v_back(r, colour, text, pixels);
    NEXUS_Surface_Flush(s.surface);
}

void show_highlight(int r) {
    // Blends the highlight text over the row's own picture into the work surface. launch() copies
    // the row from there, so this must come first or the flying row would lack the highlight.
    Classic_Blend(&g_surface_select_song.surface, 0, 0, kRowW, kRowH, &g_song_list[27 + r].surface, 0, 0,
                  &g_surface_tbuf, anchor_x(r), anchor_y(r));
    update_disp(anchor_x(r), anchor_y(r), kRowW, kRowH);
}

}  // namespace

// Walks the ring from the current entry for OrderSongCount entries under the list lock, so the
// current song counts too. Numbers are compared as 8 raw bytes, without relying on a terminator.
int Classic_Times_Listed(const SongData& d) {
    PlayList_Lock();
    int n = 0, slot = g_cur_point;
    for (int i = 0; i < OrderSongCount; ++i, slot = PlayList_Next(slot))
        if (memcmp(g_Play_List[slot].number, d.number, 8) == 0) ++n;
    PlayList_Unlock();
    return n;
}

void Classic_Count_Tip(const char* number, int times, char* out, size_t size) {
    // The precision of 8 stops the print at the number's end, since the field need not be
    // terminated. In English, counts of 0 and 1 both take the singular.
    if (!english()) snprintf(out, size, "[%.*s\xD2\xD1\xB5\xE3%d\xB4\xCE]", 8, number, times);
    else if (times < 2) snprintf(out, size, "[%.*s] %d time", 8, number, times);
    else snprintf(out, size, "[%.*s]%d times", 8, number, times);
}

namespace {

void count_tip(const SongData& d) {
    char text[64];
    Classic_Count_Tip(d.number, Classic_Times_Listed(d), text, sizeof text);
    Classic_Show_Tip(text);
}

void free_slot(Select_Song_Move_Slot& m) {
    m.n = 0;
    VGA_Destroy_Surface(&m.picture);
}

// Runs after the order is already in the ring, so a missing slot or surface costs only the
// animation. With all 32 slots busy nothing flies.
void launch(int r) {
    Select_Song_Move_Slot* m = nullptr;
    for (Select_Song_Move_Slot& s : Select_Song_Move)
        if (s.n == 0) {
            m = &s;
            break;
        }
    if (!m) return;
    VGA_Create_Surface(&m->picture, kFlyW, kFlyH, 0);
    // n is still 0 here, so a slot whose surface could not be made stays free for the next order.
    if (!m->picture.surface) return;
    Classic_Blit(&g_surface_tbuf, anchor_x(r), anchor_y(r), kRowW, kRowH, nullptr, 0, 0, &m->picture.surface, 0, 0,
                 kFlyW, kFlyH, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    // Remembers the screen the row left from; Song_Select_Move_Proc cancels all flights once
    // another screen is installed.
    MOVE_SELECT_TMP = KX20_CUR_PROC;
    m->n = m->N = move_step_tbl[r];
    m->w = m->h = m->last_w = m->last_h = 0;
    // x and y hold the centre of the picture, not its corner; frame() turns them back into a
    // rectangle.
    m->x = int16_t(anchor_x(r) + kFlyW / 2);
    m->y = int16_t(anchor_y(r) + kFlyH / 2);
    m->last_x = m->last_y = 0;
    m->drawn = false;
    Select_song_move_flag = 1;
}

void order(int r, int kind) {
    const SongData* found = r >= 0 && r < VGA_SongCLimit ? Classic_List_Song(VGA_Current_Page, r) : nullptr;
    if (!found) {
        printf("[%s] __FILE__=%s,__LINE__=%d OUT RANGE !!!\n", __func__, __FILE__, __LINE__);
        return;
    }
    // Works on a copy, so the later steps do not depend on the list entry the pointer refers to.
    const SongData d = *found;
    if (PlayList_IsFull()) {
        song_full();
        return;
    }
    highlight(r, kind, d);
    if (g_VGA_Spare_Input[0]) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        // An empty text in slot 1 draws no glyphs and puts the saved background back over the
        // slot's whole width, which wipes the typed input.
        KX20_show32font_strings(VGA_Input_Position[0], VGA_Input_Position[1], "", 1, 0);
        KX20_Change_To_Gray(1);
    }
    show_highlight(r);
    // A playing preview is cut like a filler; otherwise the ring's own rule cuts a
    // filler, or the idle clip when the song is the only entry.
    const bool preview = g_vga_preview_flag == 3;
    const int cut = preview ? 0 : PLAYLIST_CUT_FILLER | PLAYLIST_CUT_ONLY;
    // Taken before the add: with one song listed, an appended song becomes the next to play, so
    // the marquee starts just as it does for a play-next order.
    const int was = OrderSongCount;
    const int rc = kind == 1 ? PlayList_PlayNext(&d, cut) : PlayList_Append(&d, cut);
    if (rc != 0) {  // filled up since the check
        song_full();
        return;
    }
    if ((kind == 1 || was == 1) && !MainMenu_Flag && !Show_BBE_SetupMenu_Flag && !QV_Info_Flag) Start_Marquee();
    count_tip(d);
    if (TVMenu == 7) {
        InqueryPoint = -1;
        InqueryPointI = -1;
        TVShow_InqueryList(0);
    }
    if (preview) {
        if (F9_Flag == 1) F9_Flag = 0;
        if (F8_Flag == 1) F8_Flag = 0;
        SendIR(95);
    }
    launch(r);
}

// The singer part of a row opens the singer's songs; false when the song is ordered instead.
bool open_singer(int r) {
    if (g_show_song_list_type == 1) return false;
    const SongData* d = r >= 0 && r < VGA_SongCLimit ? Classic_List_Song(VGA_Current_Page, r) : nullptr;
    if (!d) return false;
    memcpy(g_VGA_NSinger, d->singer, 10);
    bool blank = true;
    for (int i = 0; i < 10; ++i)
        if (d->singer[i] != ' ' && d->singer[i] != 0) blank = false;
    if (d->language == '6' || blank) return false;
    // Flights are cancelled while this screen is still installed, so their last frames can be
    // wiped before the singer's list takes its place.
    Song_Select_Move_Proc(1);
    g_VGA_NSinger[10] = 0;
    Classic_Save_List_State();
    KX20_VGA_Init_Singer_Song_List(0);
    g_singer_reverse_search_flag = 1;
    return true;
}

// The catalogue index of row r of the page on show, -1 none.
int row_song(int r) {
    // Nine rows a page: row 4 of page 2 is result 22. The index is held against both the result
    // count and the array's size, as the count alone does not bound the array.
    const int k = VGA_Current_Page * 9 + r;
    if (r < 0 || r >= VGA_SongCLimit || k < 0 || k >= VGA_SongListCount || k >= SEARCH_RESULT_MAX) return -1;
    return search_song_result[k];
}

void favourite(int r) {
    const int s = row_song(r);
    if (s < 0) return;
    if (KX20_CUR_PROC == KX20_VGA_Proc_Collection_Slist) {
        KX20_VGA_Del_Collection_List(s);
    } else if (g_registration_flag) {
        KX20_VGA_Collection_Add(s);
    } else {
        // Without a login the song is remembered and the collection screen opened in mode 1, so
        // the add can follow the login.
        g_collection_tmp_index = s;
        g_registration_mode = 1;
        KX20_VGA_Init_Collection(0);
    }
}

void preview(int r) {
    const SongData* d = r >= 0 && r < VGA_SongCLimit ? Classic_List_Song(VGA_Current_Page, r) : nullptr;
    if (!d) return;
    char number[9];
    memcpy(number, d->number, 8);
    number[8] = 0;
    KX20_Set_Vga_Preview(number, 1, r);
}

// ---- Flying rows ----------------------------------------------------------------------

int g_last_picture = -1;
uint32_t g_last_step;
bool g_stepped;

struct Rect {
    int x, y, w, h;
};
// Rectangle of a 520 x 38 picture shrunk by w and h around its centre. With w = 260 and h = 8 it
// is 260 x 30, starting 130 left of and 15 above the centre.
Rect frame(int cx, int cy, int w, int h) {
    const int fw = kFlyW - w, fh = kFlyH - h;
    return Rect{cx - fw / 2, cy - fh / 2, fw, fh};
}
bool on_screen(const Rect& r) { return r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= 1280 && r.y + r.h <= 720; }
Rect clipped(Rect r) {
    if (r.x < 0) r.w += r.x, r.x = 0;
    if (r.y < 0) r.h += r.y, r.y = 0;
    if (r.x + r.w > 1280) r.w = 1280 - r.x;
    if (r.y + r.h > 720) r.h = 720 - r.y;
    return r;
}

void advance(Select_Song_Move_Slot& m) {
    const int target = VGA_FunctionButtons[5][0];
    // Covers the remaining distance divided by the remaining steps, which gives an even speed: 500
    // pixels with n = 25 moves 20. Callers skip slots with n = 0, so the division is defined.
    m.x = int16_t(m.x + (target + 60 - m.x) / m.n);
    m.y = int16_t(m.y + (target - m.y) / m.n);
    // Shrinks with the steps used up: N = 25 and n = 5 gives 408 off the width and 14 off the
    // height. The limits 510 and 18 keep the picture at least 10 x 20.
    m.w = (m.N - m.n) * 510 / m.N;
    m.h = (m.N - m.n) * 18 / m.N;
}

// The last frame's place refreshed from the work surface.
void erase(const Select_Song_Move_Slot& m, bool with_pointer) {
    // Frames live only on the display surface, so the untouched work surface still holds what was
    // beneath them.
    const Rect r = clipped(frame(m.last_x, m.last_y, m.last_w, m.last_h));
    if (r.w <= 0 || r.h <= 0) return;
    if (with_pointer) update_mouse_disp(r.x, r.y, r.w, r.h);
    else update_disp(r.x, r.y, r.w, r.h);
}

void cancel_all(bool erase_frames) {
    Select_song_move_flag = 0;
    for (Select_Song_Move_Slot& m : Select_Song_Move) {
        if (m.n == 0) continue;
        if (erase_frames) {
            advance(m);
            if (m.drawn) {
                printf("Restore VGA\n");
                erase(m, false);
            }
        }
        free_slot(m);
    }
}

void step_all() {
    bool drew = false;
    for (Select_Song_Move_Slot& m : Select_Song_Move) {
        if (m.n == 0) continue;
        advance(m);
        // The first step only draws; countdown starts with the second, when there is a frame to
        // wipe. A row with N = 13 is therefore drawn 13 times, and the 14th step wipes it and
        // frees the slot.
        if (m.drawn) {
            erase(m, true);
            --m.n;
        }
        if (m.n < 1) {
            free_slot(m);
            continue;
        }
        const Rect r = frame(m.x, m.y, m.w, m.h);
        if (on_screen(r))
            Classic_Blit(&m.picture.surface, 0, 0, kFlyW, kFlyH, nullptr, 0, 0, &g_surface_VGA, r.x, r.y, r.w, r.h,
                         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        m.last_x = m.x;
        m.last_y = m.y;
        m.last_w = m.w;
        m.last_h = m.h;
        m.drawn = true;
        drew = true;
    }
    if (!drew) Select_song_move_flag = 0;
}

bool any_running() {
    for (const Select_Song_Move_Slot& m : Select_Song_Move)
        if (m.n > 0) return true;
    return false;
}

}  // namespace

// The item carries the row plus an offset that depends on kind: for kind 1, item 14 is row 3; for
// kind 0, item 103 is the singer part of row 3 and item 3 the rest of that row. Each operation
// checks the row's range itself.
void KX20_VGA_Select_Song(int item, int kind) {
    switch (kind) {
    case 0:
        if (item >= 100 && open_singer(item - 100)) return;
        order(item >= 100 ? item - 100 : item, 0);
        return;
    case 1: order(item - 11, 1); return;
    case 2: favourite(item - 20); return;
    case 3: printf("xmode = %d , index = %d\n", kind, item); return;
    case 4: preview(item - 38); return;
    default: return;
    }
}

void Song_Select_Move_Proc(int cancel) {
    const int picture = g_vga_picture_index;
    if (cancel == 1 || MOVE_SELECT_TMP != KX20_CUR_PROC || g_slide_flag == 1 || g_preview_slide_flag ||
        g_pip_status == 2) {
        // Old frames are wiped only if the same picture is still on show and it is not full
        // screen; otherwise the slots are just freed.
        cancel_all(picture == g_last_picture && g_pip_status != 2);
    } else if (any_running()) {
        const uint32_t now = Host_MonotonicMs();
        // g_stepped lets the very first step run at once. The unsigned difference stays right when
        // the 32-bit clock wraps.
        if (!g_stepped || uint32_t(now - g_last_step) >= 40) {
            g_stepped = true;
            g_last_step = now;
            step_all();
        }
    }
    g_last_picture = picture;
}
