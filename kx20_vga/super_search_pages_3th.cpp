// The super search's result pages: a page of singers or songs drawn into its
// area, and the four ways to change page (finger drag with its follow-through,
// wheel, previous and next buttons, page bar).
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/search_panel.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/super_search_3th.h"
#include "vga/vga.h"

using list_draw::blit;
using list_draw::H;
using list_draw::inside;

namespace {

constexpr int kThreshold = 32;  // a drag shorter than this changes no page
constexpr int kStepMs = 5;
constexpr uint32_t kInk = 0xFFFFFF00u, kEdge = 0xFF0000FFu, kLitInk = 0xFFFFFFFFu;
// The slide buffer: previous, current and next page side by side, rows from y 70.
constexpr int kSlideTop = 70, kSlideW = 756, kSlideH = 500;
// Allocated by the first set_slide_page and kept between drags until Super_Search_Free_Slides.
// While it is null, Super_slide_proc draws nothing, yet a drag still changes the page on release.
VGA_Surface* slides;

int status() { return g_msflag & 0x0F; }

VGA_Surface* background(int area) {
    VGA_Surface* s = &search.panel[area];
    return area >= 0 && area < search.cur_total && s->surface ? s : nullptr;
}

// The area's background picture under a screen rectangle.
void erase(int area, const Rect_3th& r) {
    // The panel picture starts at the area's own corner, so the screen position is made relative
    // to it: the song list's rectangle at o.x + 20, o.y + 77 is copied from (20, 77) of the
    // picture.
    const Rect_3th o = search.icon_d[area];
    blit(H(background(area)), {r.x - o.x, r.y - o.y, r.w, r.h}, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY,
         KX20_ALPHA_COPY);
}

int singer_rows(int page) {
    if (VGA_SingerListCount <= 0) return 0;
    // Only the last page can be short, and a remainder of 0 means it is full: 9 singers give pages
    // of 4, 4 and 1, while 8 give 4 and 4.
    const int rest = VGA_SingerListCount % kSuperSingers;
    return page == VGA_SingerTPage - 1 && rest != 0 ? rest : kSuperSingers;
}

// Two lookups: page and row give a position in search_singer_result, whose value is the index into
// g_SingerData. Both are range checked, and a null result makes the callers leave that row blank.
const SingerData* singer_at(int page, int row) {
    const int at = page * kSuperSingers + row;
    if (!g_SingerData || at < 0 || at >= VGA_SingerListCount || at >= SINGER_RESULT_MAX) return nullptr;
    const int index = search_singer_result[at];
    return index >= 0 && index < MAX_SINGERS ? &g_SingerData[index] : nullptr;
}

// The singer's picture into g_singer_picture: a code that is not plain letters
// and digits names no file and shows the blank picture.
void load_singer_picture(const SingerData& s) {
    if (plain_singer_code(s.code)) {
        char path[64];
        snprintf(path, sizeof path, "/mnt/vod_tarn/kx20/singer/%.4s.pcx", s.code);
        Singer_list_disp_get(path, nullptr);
    } else if (g_singer_picture.surface) {
        vga_3th_surface_fill(&g_singer_picture, 0, 0, 132, 160, 0);
    }
}

// Picture and name of one singer with the row's origin at (x, y) of out.
void draw_singer(const SingerData& s, NEXUS_SurfaceHandle* out, int x, int y) {
    load_singer_picture(s);
    const Rect_3th pic{x, y, 77, 90};
    // 132 x 154 shrinks to 77 x 90, close to 7/12 both ways, so the picture keeps its proportions.
    blit(H(&g_singer_picture), {0, 0, 132, 154}, out, pic, out, pic, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    char name[16];
    snprintf(name, sizeof name, "%.10s", s.name);
    const int w = str_to_buf(24, name, kInk, 0xFF0080C0u, '1');
    // At 24 px each byte takes 12 px, so the longest name, 10 bytes, is 120 px and ends at x +
    // 207, inside the 240 px column that set_slide_page gives each singer page.
    const int shown = 12 * int(strlen(name));
    if (w > 0 && g_text_scratch) {
        const Rect_3th at{x + 87, y + 20, shown < w ? shown : w, 24};
        blit(H(g_text_scratch), {0, 0, at.w, 24}, out, at, out, at, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
}

// A song row's text with the row's origin at (x, y) of out, at most w wide.
void draw_song_text(const char* text, uint32_t ink, NEXUS_SurfaceHandle* out, int x, int y, int w) {
    const int tw = str_to_buf(24, text, ink, kEdge, '1');
    if (tw <= 0 || !g_text_scratch) return;
    const Rect_3th at{x, y, tw < w ? tw : w, 24};
    blit(H(g_text_scratch), {0, 0, at.w, 24}, out, at, out, at, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// Slot 0 is the page shown, 1 the previous and 2 the next. An index outside the catalogue, or no
// catalogue at all, gives -1, and callers skip the row.
int song_record(int slot, int row) {
    const int r = g_Search_result[slot * kSuperRows + row];
    return g_SongData && r >= 0 && r < g_TotalSong ? r : -1;
}

void page_singers(int kind) {
    if (VGA_SingerListCount <= 0 || VGA_SingerTPage <= 0) return;
    int page = VGA_SingerCurrent_Page;
    // Paging wraps round: with three pages, previous from page 0 gives page 2 and next from page 2
    // gives page 0. set_slide_page must wrap the same way, or the page that slides in would differ
    // from the one drawn afterwards.
    if (kind == 1) page = page > 0 ? page - 1 : VGA_SingerTPage - 1;
    if (kind == 2) page = page + 1 < VGA_SingerTPage ? page + 1 : 0;
    // A current page left outside the present page count falls back to the first page, before it
    // is stored and used to index the singers.
    if (page < 0 || page >= VGA_SingerTPage) page = 0;
    VGA_SingerCurrent_Page = page;
    VGA_SingerCLimit = singer_rows(page);
    const Rect_3th r = Super_Slide_Rect(kResultSingers), o = search.icon_d[kResultSingers];
    erase(kResultSingers, r);
    for (int row = 0; row < VGA_SingerCLimit; ++row)
        if (const SingerData* s = singer_at(page, row))
            draw_singer(*s, &g_surface_tbuf, o.x + Super_singer_list[row].x, o.y + Super_singer_list[row].y);
    update_disp(r.x, r.y, r.w, r.h);
    norvo_show_page_bar(7);
}

void page_songs(int kind) {
    if (g_Ssong_TTotal <= 0) return;
    // This must come first: it moves the page and refills g_Search_result and g_Ssong_CURlimit,
    // which the loop below reads through slot 0.
    VGA_Make_SongList_supersearch(kind);
    Rect_3th r = Super_Slide_Rect(kResultSongs);
    r.h = 383;
    erase(kResultSongs, r);
    for (int i = 1; i <= kSuperRows && i <= g_Ssong_CURlimit; ++i) {
        const int rec = song_record(0, i - 1);
        // A skipped record leaves its row empty, and the rows after it keep their own numbers.
        if (rec < 0) continue;
        char text[32];
        // At most "10." and 20 bytes of name, 23 in all, so the buffer never cuts it;
        // show_song_list1 crops the drawing at 240 px.
        snprintf(text, sizeof text, "%d.%.20s", i, g_SongData[rec].name);
        show_song_list1(kResultSongs, i - 1, text, 0, 0);
    }
    update_disp(r.x, r.y, r.w, r.h);
    norvo_show_page_bar(8);
}

// ---- Drag --------------------------------------------------------------------------
struct Drag {
    // The two fields are cleared separately: a drag that runs the full width or height drops only
    // y, and the x that remains lets the release still finish the page change.
    int x = -1, y = -1;  // the press point; y -1 no drag
    int area = 0;
    Rect_3th rect{};
    int direction = 0, offset = 0, limit = 0;
    bool past = false;
};
Drag drag;

void draw_frame() { Super_slide_proc(drag.area, drag.direction, drag.offset, drag.rect.x, drag.rect.y, drag.rect.w, drag.rect.h); }

// Samples queued while the drag follows the finger: the last one that lifts it ends the drag.
void drain_for_release() {
    // The loop goes on after a release so that the last one queued wins, and the count bounds the
    // time spent if samples keep coming. Samples that are not releases are dropped.
    for (int i = 0; i < 1000; ++i) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        // Both coordinates at 0xFFFF mean that the read brought nothing. The casts matter: as
        // signed 16-bit values they would compare as -1 and never match.
        if (uint16_t(DataX) == 0xFFFF && uint16_t(DataY) == 0xFFFF) return;
        if (DataFlag2) {
            // Raw positions run over 4096 steps on each axis, so a raw (2048, 2048) becomes (640,
            // 360) on the 1280 x 720 screen.
            g_cur_mousex = uint16_t(DataX) * 1280 / 4096;
            g_cur_mousey = uint16_t(DataY) * 720 / 4096;
            g_msflag = 8;
            DataFlag2 = 0;
        }
        // The empty mark is put back before the next read, so a sample already handled is not
        // taken for a new one.
        DataX = DataY = int16_t(0xFFFF);
    }
}

void finish_drag() {
    if (drag.offset < kThreshold) {
        while (drag.offset > 0) {
            --drag.offset;
            draw_frame();
            Host_SleepMs(kStepMs);
        }
    } else {
        // The page glides on from where the finger left it, 5 px a frame, with the last step cut
        // to land on the limit: from 100 of 252 it takes 31 frames, 105, 110 and so on to 250,
        // then 252.
        while (drag.offset < drag.limit) {
            drag.offset += 5;
            if (drag.offset > drag.limit) drag.offset = drag.limit;
            draw_frame();
            Host_SleepMs(kStepMs);
        }
        // Right (1) and down (3) pull the previous page in, left (0) and up (2) the next. The
        // redraw then makes that page the current one.
        const bool previous = drag.direction == 1 || drag.direction == 3;
        vga_3th_show_supersearch(drag.area, previous ? 1 : 2);
        Flush_uart_data();
    }
    drag.x = drag.y = -1;
    drag.offset = 0;
    drag.past = false;
}

// ---- Buttons and page bars ---------------------------------------------------------------
bool button_lit[4];
bool bar_dragged[4];
// The page last picked on each area's bar, -1 for none. Like bar_dragged it is indexed by area
// number, so entries 0 and 1 stay unused.
int bar_page[4] = {-1, -1, -1, -1};

// Entry i is 0 for previous and 1 for next: the singers' buttons are panel entries 12 and 13, the
// songs' 14 and 15, the last of the 16.
Rect_3th button_rect(int area, int i) { return search.icon_d[8 + 2 * area + i]; }

void draw_button(int area, int i, bool lit) {
    const int entry = 8 + 2 * area + i;
    const Rect_3th r = button_rect(area, i);
    bool& shown = button_lit[2 * (area - kResultSingers) + i];
    // Called for every touch sample, so an unchanged state returns early; otherwise the lit
    // picture would be blended over itself again and again.
    if (shown == lit || r.w <= 0 || r.h <= 0) return;
    shown = lit;
    if (lit)
        blit(H(&search.panel[entry]), {0, 0, r.w, r.h}, &g_surface_tbuf, r, &g_surface_tbuf, r, KX20_COLOUR_BLEND,
             KX20_ALPHA_CONSTANT);
    else
        erase(area, r);
    update_disp(r.x, r.y, r.w, r.h);
}

int pages_of(int area) { return area == kResultSingers ? VGA_SingerTPage : g_Ssong_TTpage; }

// Sets the number only. The list itself is drawn later by end_bar_drags, which asks for the
// current page with kind 0.
void set_page(int area, int page) {
    if (area == kResultSingers) VGA_SingerCurrent_Page = page;
    else g_Ssong_CURpage = page;
}

void end_bar_drags() {
    for (int a = kResultSingers; a <= kResultSongs; ++a)
        if (bar_dragged[a]) {
            bar_dragged[a] = false;
            bar_page[a] = -1;  // the next press on the bar picks its page whatever the buttons did
            vga_3th_show_supersearch(a, 0);
        }
}

}  // namespace

Rect_3th Super_Slide_Rect(int area) {
    const Rect_3th o = search.icon_d[area];
    if (area == kResultSongs) return {o.x + 20, o.y + 77, 252, 380};
    return {o.x + 32, o.y + 60, 240, 400};
}

void vga_3th_show_supersearch(int part, int kind) {
    if (part == 0) {
        const char* text = VGA_3th_Table_Text(VGA_3th_other_string, kOtherStrings, 16);
        const int w = text ? str_to_buf(24, text, kInk, kEdge, '1') : 0;
        if (w <= 0 || !g_text_scratch) return;
        const Rect_3th at{search.icon_d[0].x + 32, search.icon_d[0].y + 77, w, 24};
        blit(H(g_text_scratch), {0, 0, w, 24}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
        update_disp(at.x, at.y, at.w, at.h);
    } else if (part == kResultSingers) {
        page_singers(kind);
    } else if (part == kResultSongs) {
        page_songs(kind);
    }
}

void show_song_list1(int area, int row, const char* text, int colour, int erase_first) {
    if (row < 0 || row >= kSuperRows) return;
    const Rect_3th o = search.icon_d[area], rr = Super_song_list[row];
    // "10." is one character longer than "9.", so the tenth row starts 12 px further left and the
    // names stay aligned. The strip to erase grows by the same 12 px.
    const int x = o.x + rr.x - (row == 9 ? 12 : 0), y = o.y + rr.y;
    const Rect_3th strip{x, y, rr.w + 24 + (row == 9 ? 12 : 0), 24};
    if (erase_first) erase(area, strip);
    draw_song_text(text, colour == 0 ? kInk : kLitInk, &g_surface_tbuf, x, y, 240);
    if (erase_first) update_disp(strip.x, strip.y, strip.w, strip.h);
}

int Super_Search_page_Slide(int mode) {
    if (mode == 1) return drag.y > 0;
    if (mode == 2) return drag.y > 0 && drag.offset >= kThreshold;
    // Has to run before the test of g_msflag, because draining can itself set the flag to a
    // release.
    if (drag.past) drain_for_release();
    if (g_msflag == 0) return 0;
    const int s = status(), x = g_cur_mousex, y = g_cur_mousey;
    if (s == 9 && drag.y < 0) {
        for (int area : {kResultSingers, kResultSongs}) {
            const Rect_3th r = Super_Slide_Rect(area);
            const bool listed = area == kResultSingers ? VGA_SingerListCount > 0 : g_Ssong_TTotal > 0;
            if (!inside(r, x, y) || !listed) continue;
            drag.x = x;
            drag.y = y;
            drag.area = area;
            drag.rect = r;
            drag.offset = 0;
            // All three pages are rendered once, at the press, so each frame of the drag only
            // copies pieces. The pages must not change meanwhile, which is why
            // Super_Search_page_proc does nothing while a press point is held.
            set_slide_page(area);
            break;
        }
    } else if (s == 9 && drag.y > 0) {
        const int dx = abs(x - drag.x), dy = abs(y - drag.y);
        // The longer axis decides anew at every sample, so a drag can turn from sideways to
        // vertical; equal distances count as vertical.
        if (dy < dx) {
            drag.direction = x >= drag.x ? 1 : 0;
            drag.offset = dx;
            drag.limit = drag.rect.w;
        } else {
            drag.direction = y >= drag.y ? 3 : 2;
            drag.offset = dy;
            drag.limit = drag.rect.h;
        }
        // A finger that has gone the whole width or height ends the following; the offset stays at
        // or past the limit, so the release changes the page without a glide.
        if (drag.offset < drag.limit) draw_frame();
        else drag.y = -1;
        if (drag.offset > kThreshold) drag.past = true;
    } else if (s == 8 && drag.x >= 0) {
        finish_drag();
    }
    return 0;
}

void Super_slide_proc(int area, int direction, int offset, int x, int y, int w, int h) {
    if (offset < kThreshold || !slides || w <= 0 || h <= 0) return;
    const Rect_3th r{x, y, w, h};
    // The buffer is transparent around its text and blended, so the background must be restored
    // each frame or the earlier frame would show through.
    erase(area, r);
    // Page k of the buffer (0 previous, 1 current, 2 next) at the rectangle's place.
    const int pitch = area == kResultSongs ? 252 : 240;
    const int top = kSlideTop;
    auto part = [&](int page, int sx, int sy, int dx, int dy, int pw, int ph) {
        // At full offset the outgoing page has no width or height left and is skipped.
        if (pw <= 0 || ph <= 0) return;
        const Rect_3th at{x + dx, y + dy, pw, ph};
        blit(&slides->surface, {page * pitch + sx, top + sy, pw, ph}, &g_surface_tbuf, at, &g_surface_tbuf, at,
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    };
    if (offset > (direction <= 1 ? w : h)) offset = direction <= 1 ? w : h;
    switch (direction) {
    case 0:  // left: the next page enters from the right
        // With w 252 and offset 100, columns 100 to 251 of the current page go to x 0 to 151, and
        // the first 100 columns of the next page fill the rest.
        part(1, offset, 0, 0, 0, w - offset, h);
        part(2, 0, 0, w - offset, 0, offset, h);
        break;
    case 1:  // right: the previous page enters from the left
        part(1, 0, 0, offset, 0, w - offset, h);
        part(0, w - offset, 0, 0, 0, offset, h);
        break;
    case 2:  // up: the next page enters from below
        part(1, 0, offset, 0, 0, w, h - offset);
        part(2, 0, 0, 0, h - offset, w, offset);
        break;
    default:  // down: the previous page enters from above
        part(1, 0, 0, 0, offset, w, h - offset);
        part(0, 0, h - offset, 0, 0, w, offset);
        break;
    }
    update_disp(x, y, w, h);
}

void set_slide_page(int area) {
    if (!slides) slides = vga_3th_new_surface(kSlideW, kSlideTop + kSlideH);
    if (!slides) return;
    vga_3th_surface_fill(slides, 0, kSlideTop, kSlideW, kSlideH, 0);
    NEXUS_SurfaceHandle* out = &slides->surface;
    if (area == kResultSongs) {
        // g_Search_result holds current, previous, next, while the buffer runs previous, current,
        // next from left to right; this table maps one order to the other.
        const int slots[3] = {1, 0, 2};
        const int limits[3] = {g_Ssong_UPlimit, g_Ssong_CURlimit, g_Ssong_DNlimit};
        const int left[3] = {12, 264, 516};
        for (int k = 0; k < 3; ++k)
            for (int row = 0; row < limits[k] && row < kSuperRows; ++row) {
                const int rec = song_record(slots[k], row);
                if (rec < 0) continue;
                char text[32];
                // 18 bytes of name keep a row inside its 252 px column: "9." makes 20 characters,
                // 240 px from an inset of 12, and "10." makes 21, 252 px from the column's edge.
                snprintf(text, sizeof text, "%d.%.18s", row + 1, g_SongData[rec].name);
                // Row positions count from the area's top and the slide rectangle begins 77 px
                // below it (60 for singers), so that is taken off before adding the buffer's own
                // top margin.
                draw_song_text(text, kInk, out, left[k] - (row == 9 ? 12 : 0),
                               Super_song_list[row].y - 77 + kSlideTop, 252);
            }
    } else if (area == kResultSingers && VGA_SingerTPage > 0) {
        const int cur = VGA_SingerCurrent_Page;
        const int pages[3] = {cur > 0 ? cur - 1 : VGA_SingerTPage - 1, cur, cur + 1 < VGA_SingerTPage ? cur + 1 : 0};
        for (int k = 0; k < 3; ++k)
            for (int row = 0; row < singer_rows(pages[k]); ++row)
                if (const SingerData* s = singer_at(pages[k], row))
                    draw_singer(*s, out, 240 * k, Super_singer_list[row].y - 60 + kSlideTop);
    }
}

void Super_Search_Free_Slides() { vga_3th_free_surface(&slides); }

void Super_Search_page_proc(int area) {
    if (Super_Search_page_Slide(1)) return;
    const int x = g_cur_mousex, y = g_cur_mousey;
    if ((g_keyflag == 178 || g_keyflag == 181) && inside(search.icon_d[area], x, y)) {
        g_chang_mouse_flag = 0;
        vga_3th_show_supersearch(area, g_keyflag == 178 ? 1 : 2);
        Box_Key_Borad = 0;
        return;
    }
    if (g_msflag == 0) return;
    const int s = status();
    for (int i = 0; i < 2; ++i) {
        const bool on = inside(button_rect(area, i), x, y);
        // press_flag stays set until the release, so holding a button turns one page only; i + 1
        // is the kind, 1 previous or 2 next.
        if (s == 9 && on && !press_flag) {
            press_flag = 1;
            vga_3th_show_supersearch(area, i + 1);
        }
        draw_button(area, i, (s == 9 || s == 8) && on);
    }
    if (s == 8) press_flag = 0;
    const Rect_3th bar = search.icon_c[4 + area];
    const bool on_bar = bar.w > 0 && inside(bar, x, y);
    // A press already used by a button cannot slide onto the bar and move it, while a drag that
    // began on this bar goes on although it set press_flag itself.
    if (s == 9 && on_bar && (!press_flag || bar_dragged[area])) {
        press_flag = 1;
        bar_dragged[area] = true;
        // Position scaled to a page: 50 px into a 200 px bar with 8 pages gives 50 * 8 / 200 =
        // page 2. With no pages the clamp below yields -1, which the next test rejects.
        int page = (x - bar.x) * pages_of(area) / bar.w;
        if (page >= pages_of(area)) page = pages_of(area) - 1;
        if (page >= 0 && page != bar_page[area]) {
            bar_page[area] = page;
            set_page(area, page);
            // Only the bar follows the finger; the list is redrawn once, when the finger lifts or
            // leaves the bar.
            norvo_show_page_bar(area == kResultSingers ? 7 : 8);
        }
    } else if ((s == 9 && !on_bar && bar_dragged[area]) || s == 8) {
        end_bar_drags();
    }
}
