// Favourites screen: the member's favourites as cards (6 a page, a five-letter
// filter) on the left, the ordered or played songs (6 a page, a one-letter
// filter) on the right. A card's text orders its song, its picture opens the
// pop icon; an order row, add page and add all copy songs into the favourites.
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
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "player/playlist.h"
#include "vga/vga.h"

// Turns touch samples into changes and redraws of two independent lists that share one work
// surface, g_surface_tbuf, whose changed rectangles are then shown through update_disp.
// VGA_3th_Init_Favor reads the picture packs, clears both filters, builds both lists and draws
// them; VGA_3th_Favor_Proc then runs the touch handlers in a fixed order, and VGA_3th_MyFavor_esc
// hands control to the screen behind. The favourites side keeps three pages of texts and three of
// pictures in rotating buffers blended over button picture 0, while the order side paints its rows
// straight over tab picture 0. press_flag, set by handlers that act and cleared on release, keeps
// one touch from acting twice.
Favor_Screen collection;
// Entries 0 to 51 hold the enlarged letters; entry 52 is no letter but the place where light_key
// saves the pixels a letter covers.
VGA_Surface favor_largepy[53];
VGA_Surface favor_order_allpy_light;

namespace {

constexpr int kCards = 6;
int g_card_marked = -1;  // card drawn over its pressed background
int g_row_marked = -1;   // order row drawn with the pressed mark
int g_py_key = -1;       // letter key remembered since its press
int g_py_lit = -1;       // letter key whose enlarged letter shows
bool g_all_lit;
uint8_t g_key_drawn[15];  // button keys drawn pressed
uint8_t g_tab_key_drawn[7];

bool favor_current() { return KX20_CUR_INIT_PROC == VGA_3th_Init_Favor; }
bool inside(const Rect_3th& r) { return valid_range(r.x, r.y, r.w, r.h) == 1; }
// For the buttons, B1 is the rectangle tested for a touch and B2 the one the picture is drawn in.
// Entry 0 spans the favourites side, 5 is the filter text box and 9 to 14 are the six cards.
const Rect_3th& B1(int i) { return collection.button[i].a; }
const Rect_3th& B2(int i) { return collection.button[i].b; }
// Tab entries 10 to 15 are the six order rows. Their T1 rectangle is both the touch area and the
// area the text is painted in, while T2 only gives the height for the row mark.
const Rect_3th& T1(int i) { return collection.tab_rect[i].a; }
const Rect_3th& T2(int i) { return collection.tab_rect[i].b; }

void blit_copy(NEXUS_SurfaceHandle* from, const Rect_3th& src, NEXUS_SurfaceHandle* to, int x, int y) {
    if (!from || !*from || !to || !*to || src.w <= 0 || src.h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(src.x), int16_t(src.y), uint16_t(src.w), uint16_t(src.h),
                     nullptr, 0, 0, 0, 0, to, int16_t(x), int16_t(y), uint16_t(src.w), uint16_t(src.h),
                     KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}
// Source and destination sizes may differ, in which case the blit scales; the filter text relies
// on this. The destination goes in twice, as the second blend input and as the output.
void blit_blend(NEXUS_SurfaceHandle* from, const Rect_3th& src, NEXUS_SurfaceHandle* to, const Rect_3th& dst) {
    if (!from || !*from || !to || !*to || src.w <= 0 || dst.w <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(src.x), int16_t(src.y), uint16_t(src.w), uint16_t(src.h), to,
                     int16_t(dst.x), int16_t(dst.y), uint16_t(dst.w), uint16_t(dst.h), to, int16_t(dst.x),
                     int16_t(dst.y), uint16_t(dst.w), uint16_t(dst.h), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}
void show(const Rect_3th& r) { update_disp(r.x, r.y, r.w, r.h); }
// A text into a clear page buffer: it keeps the text's own alpha, so that the
// buffer blends over the background afterwards.
void text_into(VGA_Surface* page, int w, int x, int y) {
    if (!g_text_scratch || !g_text_scratch->surface || w <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_text_scratch->surface, 0, 0, uint16_t(w), 24, &page->surface, int16_t(x),
                     int16_t(y), uint16_t(w), 24, &page->surface, int16_t(x), int16_t(y), uint16_t(w), 24,
                     KX20_COLOUR_BLEND, KX20_ALPHA_COPY);
}

// A part of the favourites side (screen rect r) back from button picture 0.
void button_background(const Rect_3th& r) {
    // The picture's own corner lies at B2(0) on the screen, so a screen rectangle is shifted by
    // that corner to find its pixels. With B2(0) at (20, 100), a rectangle at (50, 130) is read
    // from (30, 30).
    const Rect_3th o = B2(0);
    blit_copy(&collection.button_image[0].surface, Rect_3th{r.x - o.x, r.y - o.y, r.w, r.h}, &g_surface_tbuf, r.x,
              r.y);
}
// A part of the order side back from tab picture 0.
void tab_background(const Rect_3th& r) {
    const Rect_3th o = T2(0);
    blit_copy(&collection.tab_image[0].surface, Rect_3th{r.x - o.x, r.y - o.y, r.w, r.h}, &g_surface_tbuf, r.x, r.y);
}

// The card area: from card 0's corner to the right edge of card 1 and the bottom of card 4.
Rect_3th card_area() {
    const Rect_3th a = B2(9), b = B2(10), c = B2(13);
    return Rect_3th{a.x, a.y, b.x + b.w - a.x, c.y + c.h - a.y};
}

int favour_pages(int count) { return List_Page_Count(count, kCards); }
int favour_rows(int page) {
    if (VGA_SongListCount <= 0) return 0;
    const int pages = favour_pages(VGA_SongListCount);
    if (page < 0 || page >= pages) return 0;
    // The last page holds the remainder, or a full six when the count divides evenly: 14 songs
    // make 3 pages and page 2 has 14 % 6 = 2 rows, while 12 songs give 6 rows on page 1.
    return page == pages - 1 && VGA_SongListCount % kCards ? VGA_SongListCount % kCards : kCards;
}

// The picture area of card r (screen), where a press opens the pop icon.
Rect_3th card_picture(int r) {
    const Rect_3th t = B1(9 + r);
    return Rect_3th{t.x + 6, t.y + 6, 122, 94};
}

// The texts of page `page` into the slide buffer `slide` (card rects relative to the card area).
void render_page(int page, VGA_Surface* slide) {
    // Each card is cleared before the row check, so the unused cards of a short last page lose the
    // texts of the page that was in this buffer before. The closing flush comes after all the
    // texts are in.
    if (!slide || !slide->surface) return;
    const Rect_3th area = card_area();
    const int rows = favour_rows(page);
    for (int r = 0; r < kCards; ++r) {
        const Rect_3th c = B2(9 + r);
        vga_3th_surface_fill(slide, c.x - area.x, c.y - area.y, c.w, c.h, 0);
        if (r >= rows || !g_SongBuffer) continue;
        const int k = page * kCards + r;
        if (k >= VGA_SongListCount) continue;
        // k is a position in the filtered list; search_song_result turns it into the index of the
        // song in g_SongBuffer.
        const SongData& s = g_SongBuffer[search_song_result[k]];
        char name[21], singer_text[11], number[9];
        snprintf(name, sizeof name, "%.20s", s.name);
        snprintf(singer_text, sizeof singer_text, "%.10s", s.singer);
        snprintf(number, sizeof number, "%.*s", 8, s.number);
        remove_str_space(name);
        remove_str_space(singer_text);
        norvo_SongList_favor_set(slide, r, name, singer_text, number, s.language, 0);
    }
    NEXUS_Surface_Flush(slide->surface);
}

// The pictures of the pages: the current one and its neighbours (mode 0), or
// one neighbour (1 previous into the up buffer, 2 next into the down buffer).
void request_pictures(int mode, int page, int rows) {
    g_singer_song_mode = mode;
    // One number carries two values, the page count above the low 16 bits and the page within
    // them: page 2 of 3 becomes 3 * 65536 + 2 = 196610. These fields are set before
    // g_songlist_pic_flag, so that the request is complete when the flag asks for it, and the call
    // then waits for the end of the read.
    g_singer_song_page = favour_pages(VGA_SongListCount) * 65536 + page;
    g_singer_song_limit = mode == 0 ? VGA_SongListCount : rows;
    g_songlist_pic_flag = FAVOR_PIC_READ;
    wait_for_pic_thread_action_end(FAVOR_PIC_READ_eEnd);
}

// The current page over button picture 0 in the card area of the work surface.
void blend_current() {
    const Rect_3th area = card_area();
    // The background has to go down first, because texts and pictures are blended and would
    // otherwise pile up on those of the page shown before.
    button_background(area);
    const Rect_3th src{0, 0, area.w, area.h};
    if (g_Song_Page_Current) blit_blend(&g_Song_Page_Current->surface, src, &g_surface_tbuf, area);
    if (g_Slide_Current) blit_blend(&g_Slide_Current->surface, src, &g_surface_tbuf, area);
    show(area);
}

// Card r redrawn from the current page over button picture `background` (0 plain, 1 pressed).
void draw_card(int r, int background) {
    const Rect_3th c = B2(9 + r), area = card_area();
    // The pressed picture is a single card and is read from its corner, whereas the plain look is
    // cut out of picture 0 at the card's own place. Both replace the whole card, so its texts and
    // picture are blended on again afterwards.
    blit_copy(&collection.button_image[background].surface,
              background == 1 ? Rect_3th{0, 0, c.w, c.h} : Rect_3th{c.x - B2(0).x, c.y - B2(0).y, c.w, c.h},
              &g_surface_tbuf, c.x, c.y);
    const Rect_3th src{c.x - area.x, c.y - area.y, c.w, c.h};
    if (g_Song_Page_Current) blit_blend(&g_Song_Page_Current->surface, src, &g_surface_tbuf, c);
    if (g_Slide_Current) blit_blend(&g_Slide_Current->surface, src, &g_surface_tbuf, c);
    show(c);
}

// Only pointers move, no pixels. Going back, the up buffer becomes current, the current one
// becomes down, and the old down buffer becomes up with stale content that the caller must render
// anew. The slide and song page sets turn together, or the texts of one page would show with the
// pictures of another.
void rotate(bool back) {
    VGA_Surface *u = g_Slide_Up, *c = g_Slide_Current, *d = g_Slide_Dn;
    VGA_Surface *pu = g_Song_Page_Up, *pc = g_Song_Page_Current, *pd = g_Song_Page_Dn;
    if (back) {
        g_Slide_Current = u, g_Slide_Dn = c, g_Slide_Up = d;
        g_Song_Page_Current = pu, g_Song_Page_Dn = pc, g_Song_Page_Up = pd;
    } else {
        g_Slide_Current = d, g_Slide_Up = c, g_Slide_Dn = u;
        g_Song_Page_Current = pd, g_Song_Page_Up = pc, g_Song_Page_Dn = pu;
    }
}

// ---- Order side -----------------------------------------------------------------

int order_rows() {
    // With 14 songs, page 2 has 14 - 12 = 2 rows and page 0 is capped at 6; a page past the end
    // gives 0 instead of a negative count.
    const int left = order_song.count - order_song.page * 6;
    return left < 0 ? 0 : left > 6 ? 6 : left;
}

void draw_row_mark(int j, int picture) {
    const Rect_3th m = T2(picture);
    // The mark takes its column and size from its own picture and its height from the row,
    // starting 8 pixels above the row's T2 rectangle. Picture 2 is the pressed look and picture 1
    // the one that takes its place when another row is pressed.
    const int y = T2(10 + j).y - 8;
    blit_copy(&collection.tab_image[picture].surface, Rect_3th{0, 0, m.w, m.h}, &g_surface_tbuf, m.x, y);
    show(Rect_3th{m.x, y, m.w, m.h});
}

void draw_order_rows() {
    const int rows = order_rows();
    for (int j = 0; j < 6; ++j) {
        const Rect_3th r = T1(10 + j);
        // Every row is wiped, also those past the end of the list, so that a short page leaves no
        // text of a fuller one behind.
        tab_background(r);
        if (j >= rows) continue;
        const int k = order_song.page * 6 + j;
        SongData s{};
        // The song is copied out under the lock and drawn after it is released, so the playlist is
        // not held during text drawing.
        PlayList_Lock();
        s = collection.tab == 0 ? g_Play_List[vga_3th_played_list[k] % SONG_LIMIT]
                                : PlayedList[vga_3th_played_list[k] % PLAYED_LIST_SIZE];
        PlayList_Unlock();
        char text[40];
        // Numbering runs through the whole list, not the page: row 1 of page 2 has k = 13 and is
        // shown as 14.
        snprintf(text, sizeof text, "%d. %.20s", k + 1, s.name);
        const int w = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, s.language);
        // The text starts 20 pixels into the row, so its width is cut to the row's width less 20
        // and it never runs out at the right.
        const int dw = w > r.w - 20 ? r.w - 20 : w;
        if (dw > 0 && g_text_scratch)
            blit_blend(&g_text_scratch->surface, Rect_3th{0, 0, dw, 24}, &g_surface_tbuf,
                       Rect_3th{r.x + 20, r.y + (r.h - 24) / 2, dw, 24});
    }
    const Rect_3th o = T1(0);
    show(Rect_3th{T1(10).x, T1(10).y, T1(10).w, T1(15).y + T1(15).h - T1(10).y});
    (void)o;
    // The rows now belong to a fresh page, so no row counts as marked and the next press does not
    // first draw picture 1 for an old one.
    g_row_marked = -1;
}

// ---- Packs ------------------------------------------------------------------------

// Button picture 0 at B2[0], zoomed in from half its size.
void show_buttons() {
    const Rect_3th r = B2(0);
    blit_copy(&collection.button_image[0].surface, Rect_3th{0, 0, r.w, r.h}, &g_surface_tbuf, r.x, r.y);
    // The whole picture is already in the work surface; only the centred window that is shown
    // grows. i runs from 5 to 19, so a picture 800 wide appears at 200, then 240, up to 760, and
    // the last show completes it. The 15 pauses block the caller for about 150 ms.
    for (int i = 5; i < 20; ++i) {
        const int w = r.w * i / 20, h = r.h * i / 20;
        update_disp(r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h);
        Host_SleepMs(10);
    }
    show(r);
}

void show_tab_picture() {
    const Rect_3th r = T2(0);
    blit_copy(&collection.tab_image[0].surface, Rect_3th{0, 0, r.w, r.h}, &g_surface_tbuf, r.x, r.y);
    show(r);
}

// The band under the login frame from the clean background.
void repaint_band() {
    const int bottom = collection.login_frame.y + collection.login_frame.h;
    // The band runs from y = 55 to the bottom of the login frame, or to 720 when that bottom is
    // not below 55. A frame at y = 100 with height 300 gives a band 345 high. Buffer 2 is copied
    // into buffer 0 first, because the second copy reads buffer 0.
    const Rect_3th band{0, 55, 1280, (bottom > 55 ? bottom : 720) - 55};
    blit_copy(&g_tmp_tbuf[2].surface, band, &g_tmp_tbuf[0].surface, band.x, band.y);
    blit_copy(&g_tmp_tbuf[0].surface, band, &g_surface_tbuf, band.x, band.y);
    show(band);
}

}  // namespace

void VGA_3th_Favor_buf_read(int mode) {
    // The pack follows collection.mode, where 3 wraps round to the pack of mode 0. Mode 1, used on
    // leaving, passes 1 to the pack reader and draws nothing; other values read the pack and show
    // it at once.
    if (!vga_3th_read_favor_pack(Favor_Pack(kFavorButtonsOfMode0 + (collection.mode & 3) % 3), mode == 1 ? 1 : 0))
        return;
    if (mode != 1) show_buttons();
}

void VGA_3th_Favor_order_read(int mode) {
    if (!vga_3th_read_favor_pack(Favor_Pack(kFavorTabOf0 + (collection.tab == 1)), mode == 1 ? 1 : 0)) return;
    if (mode != 1) show_tab_picture();
}

int VGA_3th_Favor_py_read(int mode) {
    if (mode == 1) {
        vga_3th_read_favor_pack(kFavorLetters, 1);
        return 0;
    }
    bool read = false;
    // The key pack is tried up to ten times with 200 ms after each failure, so a lasting failure
    // takes at least two seconds before -1 comes back. VGA_3th_Init_Favor then stops before it
    // builds a list. The key state is reset only after a successful read.
    for (int i = 0; i < 10 && !read; ++i) {
        read = vga_3th_read_favor_pack(kFavorKeys, 0);
        if (!read) Host_SleepMs(200);
    }
    if (!read) return -1;
    vga_3th_read_favor_pack(kFavorLetters, 0);
    g_py_key = g_py_lit = -1;
    g_all_lit = false;
    return 0;
}

// Gives the screen rectangle of a card and the card area whose corner is the origin of the slide
// buffers. On a bad row, a null pointer or an empty area it returns -1 and leaves both outputs
// untouched.
int vga_3th_favor_row_rect(int row, Rect_3th* out, Rect_3th* slide) {
    if (row < 0 || row >= kCards || !out || !slide) return -1;
    const Rect_3th a = card_area();
    if (a.w <= 0 || a.h <= 0) return -1;
    *out = B2(9 + row);
    *slide = a;
    return 0;
}

void norvo_SongList_favor_set(VGA_Surface* s, int card, const char* name, const char* singer_text,
                              const char* number, char language, int) {
    if (!s || !s->surface || !g_text_scratch || card < 0 || card >= kCards) return;
    const Rect_3th c = B2(9 + card), area = card_area();
    const int x = c.x - area.x, y = c.y - area.y;
    const char charset = language == '6' ? '6' : '1';
    // str_to_buf leaves its text in the one shared scratch surface, so each text must be copied
    // into the page by text_into before the next one is made. Name, number and singer therefore go
    // strictly one after another.
    int w = str_to_buf(24, name, 0xFFFFFFFF, 0xFF0000FF, charset);
    int dw = w;
    if (w > 168) {
        int singles = 0;
        for (int i = 0; i < 14 && name[i]; ++i)
            if (uint8_t(name[i]) < 0x80) ++singles;
        dw = singles % 2 ? 156 : w;
    }
    text_into(s, dw, x + 140, y + 5);
    text_into(s, str_to_buf(24, number, 0xFFFFFFFF, 0xFF0000FF, '1'), x + 140, y + 49);
    text_into(s, str_to_buf(24, singer_text, 0xFFFFFFFF, 0xFF0000FF, charset), x + 140, y + 75);
}

// xmode 0 renders the current page and both neighbours; 1 and 3 go back a page, 2 and 4 go on.
// Values 3 and 4 change page and buffers but leave the drawing of the cards to the caller. Page
// turning wraps at both ends.
void VGA_3th_SongList_favor(int xmode) {
    if (VGA_SongListCount <= 0) {
        const Rect_3th area = card_area();
        button_background(area);
        show(area);
        norvo_show_page_bar(2);
        // With no rows to touch, favor_select_song finds no card on the empty side.
        VGA_SongCLimit = 0;
        return;
    }
    const int pages = favour_pages(VGA_SongListCount);
    int cur = VGA_Current_Page;
    if (cur < 0 || cur >= pages) cur = 0;
    const bool back = xmode == 1 || xmode == 3, on = xmode == 2 || xmode == 4;
    if (back) cur = cur == 0 ? pages - 1 : cur - 1;
    if (on) cur = cur + 1 >= pages ? 0 : cur + 1;
    VGA_Current_Page = cur;
    VGA_SongCLimit = favour_rows(cur);
    // The neighbours wrap like the page itself. With 14 songs, going back from page 0 makes page 2
    // current with 2 cards, up = 1 and dn = 0.
    const int up = cur == 0 ? pages - 1 : cur - 1, dn = cur + 1 >= pages ? 0 : cur + 1;
    if (xmode == 0) {
        VGA_3th_Default_Page_Buffers();
        render_page(cur, g_Slide_Current);
        render_page(up, g_Slide_Up);
        render_page(dn, g_Slide_Dn);
        request_pictures(0, cur, VGA_SongCLimit);
    } else if (back) {
        // After the rotation, two of the three buffers are already right, so only the new previous
        // page is rendered and only its pictures are asked for. This holds only while the buffers
        // match VGA_Current_Page and the list; a rebuilt list needs xmode 0.
        rotate(true);
        render_page(up, g_Slide_Up);
        request_pictures(1, up, favour_rows(up));
    } else if (on) {
        rotate(false);
        render_page(dn, g_Slide_Dn);
        request_pictures(2, dn, favour_rows(dn));
    }
    if (xmode <= 2) blend_current();
    g_card_marked = -1;
    norvo_show_page_bar(2);
}

// A positive key is appended to the filter, -1 clears it, and 0 changes nothing but still rebuilds
// the list. Each path that goes on returns to page 0, since the old page may not exist in the new
// list.
void VGA_3th_Favor_backspace_key(int key) {
    const Rect_3th box = B2(5);
    if (key > 0) {
        // While no favourite matches, further letters are ignored, as they could not narrow the
        // list any more; it can only be cleared.
        if (VGA_SongListCount > 0) {
            size_t at = strnlen(g_VGA_Spare_Input, sizeof g_VGA_Spare_Input);
            // The fifth place is the last: with "abcde" entered, a following f replaces the e and
            // gives "abcdf".
            if (at > 4) at = 4;
            g_VGA_Spare_Input[at] = char(key);
            g_VGA_Spare_Input[at + 1] = 0;
            button_background(box);
            const int w = str_to_buf(32, g_VGA_Spare_Input, 0xFFFFFFFF, 0xFF0000FF, '1');
            if (w > 0 && g_text_scratch)
                blit_blend(&g_text_scratch->surface, Rect_3th{0, 0, w, 32}, &g_surface_tbuf,
                           Rect_3th{box.x + box.w / 2 - w * 28 / 64, box.y + box.h / 2 - 14, w * 28 / 32, 28});
            show(box);
        }
    } else if (key == -1) {
        if (!g_VGA_Spare_Input[0]) return;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        button_background(box);
        show(box);
    }
    VGA_Make_SongList(12, 0);
    VGA_Current_Page = 0;
    VGA_SongTPage = favour_pages(VGA_SongListCount);
    VGA_3th_SongList_favor(0);
}

// Works by clearing the filter, so with an empty filter it returns at once without rebuilding or
// drawing.
void VGA_3th_Favor_disp() { VGA_3th_Favor_backspace_key(-1); }

void VGA_3th_Favor_up_key() {
    VGA_3th_SongList_favor(1);
    Flush_uart_data();
}
void VGA_3th_Favor_dn_key() {
    VGA_3th_SongList_favor(2);
    Flush_uart_data();
}

// 0 rebuilds the list for the current tab and filter and goes to its first page, 1 and 2 turn the
// page, and 3 jumps to the last page without rebuilding. The rows are drawn again in each case.
void VGA_3th_Favor_order_show(int how) {
    if (how == 0) {
        const int keep = order_song.state;
        // The tab is lent to order_song.state just for the rebuild, and the former value is put
        // back afterwards.
        order_song.state = collection.tab;
        VGA_Make_SongList_3th();
        order_song.state = keep;
        order_song.page = 0;
    }
    if (how == 3) {
        order_song.page = order_song.pages > 0 ? order_song.pages - 1 : 0;
        how = 0;
    }
    Show_OrderSong_list_3th(how);
    draw_order_rows();
}

void VGA_3th_Favor_order_UP() {
    VGA_3th_Favor_order_show(1);
    Flush_uart_data();
}
void VGA_3th_Favor_order_DN() {
    VGA_3th_Favor_order_show(2);
    Flush_uart_data();
}

namespace {
void change_tab(int tab) {
    if (collection.tab == tab) return;
    collection.tab = tab;
    VGA_3th_Favor_order_read(2);
    // The filter letter is dropped before the rebuild, so the other tab opens with its full list.
    // Pressing the tab already shown returns earlier and keeps filter and page.
    order_song.letter = 0;
    VGA_3th_Favor_order_show(0);
}
}  // namespace

void VGA_3th_Favor_orderPage() { change_tab(0); }
void VGA_3th_Favor_playedPage() { change_tab(1); }

// ---- Opening and leaving -------------------------------------------------------------

void VGA_3th_Init_Favor(int) {
    VGA_3th_Free_Cloud_Buffer();  // looks at the cloud songs under their lock
    if (KX20_CUR_INIT_PROC_bak == VGA_3th_Init_Singer) {
        norvo_vga_3th_SingerPicture_Surface(1);
        norvo_vga_3th_read_search_icon(1);
        norvo_vga_3th_read_singer_search_icon(1);
    }
    if (strlen(g_VGA_Input1) > 5 && Member_Number_Valid(g_VGA_Input1)) {
        memset(g_Register_Number, 0, sizeof g_Register_Number);
        memcpy(g_Register_Number, g_VGA_Input1, strlen(g_VGA_Input1));
    }
    g_registration_flag = 1;
    // This path serves a login asked for from another screen: the login frame is wiped, that
    // screen's handler comes back, and the function returns without opening the favourites.
    if (g_registration_flag_prev == 1) {
        g_registration_flag_prev = 0;
        const Rect_3th p = collection.login_frame;
        // The order matters: the screen gets back what buffer 0 holds under the frame, and only
        // then is that part of buffer 0 replaced from buffer 2.
        blit_copy(&g_tmp_tbuf[0].surface, p, &g_surface_tbuf, p.x, p.y);
        blit_copy(&g_tmp_tbuf[2].surface, p, &g_tmp_tbuf[0].surface, p.x, p.y);
        show(p);
        Screen_Restore_Handler();
        norvo_VGA_3th_display_favorite_register(1);
        KX20_VGA_Make_Collection_List(g_Register_Number);
        if (g_pop_index != -1) {
            // A song chosen before the login is added now. That screen counts 9 songs a page, so
            // entry 4 on page 2 is position 22. Resetting g_pop_index keeps a later login from
            // adding it again.
            VGA_3th_Collection_Add(g_pop_index + VGA_Current_Page * 9);
            g_pop_index = -1;
        }
        return;
    }
    if (!favor_current()) Screen_Enter(VGA_3th_Init_Favor);
    repaint_band();
    if (VGA_3th_Favor_py_read(0) == -1) return;
    collection.mode = 1;
    VGA_3th_Favor_buf_read(0);
    collection.tab = 0;
    VGA_3th_Favor_order_read(0);
    for (VGA_Surface* s : {g_Song_Page_Current, g_Song_Page_Up, g_Song_Page_Dn})
        if (s && s->surface) vga_3th_surface_fill(s, 0, 0, 0, 0, 0);
    KX20_VGA_Make_Collection_List(g_Register_Number);
    // The typed letters are cleared before VGA_Make_SongList runs, just as order_song.letter is
    // before its list is built, so both sides open unfiltered.
    memset(g_VGA_Spare_Input, 0, 11);
    g_vga_navigation_flag = 2;
    VGA_Make_SongList(12, 0);
    VGA_Current_Page = 0;
    VGA_SongTPage = favour_pages(VGA_SongListCount);
    VGA_3th_SongList_favor(0);
    order_song.letter = 0;
    VGA_3th_Favor_order_show(0);
    memset(collection.state, 0, sizeof collection.state);
    // Both sides have just been painted without pressed keys. A flag left over from an earlier
    // visit would make key_look skip the next pressed look.
    memset(g_key_drawn, 0, sizeof g_key_drawn);
    memset(g_tab_key_drawn, 0, sizeof g_tab_key_drawn);
}

void VGA_3th_MyFavor_esc(int) {
    VGA_3th_Favor_buf_read(1);
    VGA_3th_Favor_order_read(1);
    VGA_3th_Favor_py_read(1);
    g_time_out_3th = -1;
    // A handler kept in KX20_ESC_PROC_tmp_bak_favor takes the place of the normal return target
    // once and is then forgotten. If no target is set at all, the main screen is used.
    if (KX20_ESC_PROC_tmp_bak_favor) {
        KX20_ESC_PROC_bak_favor = KX20_ESC_PROC_tmp_bak_favor;
        KX20_ESC_PROC_tmp_bak_favor = nullptr;
        Screen_Restore_Handler();
    }
    void (*target)(int) = KX20_ESC_PROC_bak_favor ? KX20_ESC_PROC_bak_favor : vga_3th_init_main;
    Screen_Set_Back(target);
    target(1);
    // Changed favourites are saved after the next screen has been opened, and the flag is cleared
    // so that they are saved once.
    if (g_favor_save_flag == 1) {
        g_favor_save_flag = 0;
        KX20_VGA_Collection_Save();
    }
}

// ---- Touch ----------------------------------------------------------------------------

namespace {

// Pressed looks of keys: picture p at its drawing rect while `on`, the background otherwise.
void key_look(uint8_t& drawn, bool on, VGA_Surface* picture, const Rect_3th& at, bool button_side) {
    // Acts only when the look changes, so a finger resting on a key does not redraw it for each
    // sample.
    if (on == bool(drawn)) return;
    drawn = on;
    if (on) blit_copy(&picture->surface, Rect_3th{0, 0, at.w, at.h}, &g_surface_tbuf, at.x, at.y);
    else if (button_side) button_background(at);
    else tab_background(at);
    show(at);
}

// Runs first among the handlers because it clears press_flag on state 8, which the others test.
// State 9 is the press, and 0 means there is nothing new.
void favor_proc_key() {
    const int s = g_msflag & 0xF;
    if (g_keyflag == 178 || g_keyflag == 181) {
        const bool up = g_keyflag == 178;
        // The page key turns whichever list the pointer is over, and does nothing elsewhere.
        if (inside(B1(0))) VGA_3th_SongList_favor(up ? 1 : 2);
        else if (inside(T1(0))) VGA_3th_Favor_order_show(up ? 1 : 2);
        Box_Key_Borad = 0;
        return;
    }
    if (s == 9 && !press_flag) {
        // Entries 3 to 5 trigger nothing here, but a touch on them still sets press_flag and so is
        // used up.
        for (int i = 3; i <= 8; ++i) {
            if (!inside(B1(i))) continue;
            press_flag = 1;
            if (i == 6) VGA_3th_Favor_up_key();
            else if (i == 7) VGA_3th_Favor_dn_key();
            else if (i == 8) VGA_3th_Favor_backspace_key(-1);
            break;
        }
    } else if (s == 8) {
        press_flag = 0;
    }
    if (s == 0) return;
    for (int i : {2, 6, 7}) {
        const bool on = inside(B1(i)) && (i != 2 || s == 8);
        key_look(g_key_drawn[i], on, &collection.button_image[i], B2(i), true);
    }
}

void favor_select_song() {
    const int s = g_msflag & 0xF;
    if (s == 0) return;
    int found = -1;
    for (int r = 0; r < VGA_SongCLimit && r < kCards; ++r)
        if (inside(B1(9 + r))) found = r;
    if (s == 9 && found >= 0 && !press_flag) {
        // The picture lies inside the card, so it is tested first; otherwise a press on it would
        // order the song.
        const Rect_3th pic = card_picture(found);
        if (inside(pic)) {
            VGA_3th_Favor_pop_open(found, B1(9 + found));
            return;
        }
        if (collection.mode == 1) {
            press_flag = 1;
            KX20_VGA_Select_Song_3th(VGA_Current_Page * kCards + found, 0);
            order_song.letter = 0;
            // 0 rebuilds the list with the new order in it, and only then can 3 move to the last
            // page, since 3 itself does not rebuild.
            VGA_3th_Favor_order_show(0);
            VGA_3th_Favor_order_show(3);
        }
    }
    if (found != g_card_marked) {
        // The old card goes back to plain before the new one is pressed. The limit check skips a
        // card that the current page no longer has.
        if (g_card_marked >= 0 && g_card_marked < VGA_SongCLimit) draw_card(g_card_marked, 0);
        if (found >= 0) draw_card(found, 1);
        g_card_marked = found;
    }
}

void light_key(int k, bool on) {
    if (k < 0 || k > 52) return;
    const Rect_3th d = collection.py[k].a;
    if (k == 52) {
        if (on) blit_copy(&favor_order_allpy_light.surface, Rect_3th{0, 0, d.w, d.h}, &g_surface_tbuf, d.x, d.y);
        else tab_background(d);
        show(d);
        return;
    }
    const int cx = d.x + d.w / 2, cy = d.y + d.h / 2;
    // The enlarged letter has its lower right corner at the middle of the key, so the finger does
    // not hide it: a key at (600, 400) of 40 by 40 puts it at (565, 366).
    const Rect_3th big{cx - 55, cy - 54, 55, 54};
    if (on) {
        // The covered pixels are saved first and put back when the letter goes out. There is one
        // such place, so a letter must be put out before another is lit.
        blit_copy(&g_surface_tbuf, big, &favor_largepy[52].surface, 0, 0);
        blit_copy(&favor_largepy[k].surface, Rect_3th{0, 0, 55, 54}, &g_surface_tbuf, big.x, big.y);
    } else {
        blit_copy(&favor_largepy[52].surface, Rect_3th{0, 0, 55, 54}, &g_surface_tbuf, big.x, big.y);
    }
    show(big);
}

}  // namespace

void VGA_3th_Favor_order_py(int) {
    // While a key is held the samples queued behind the press are dropped; the
    // finger lifting among them ends the press this turn.
    if (g_py_key >= 0 && VGA_3th_Drain_Touch()) g_msflag = 8;
    const int s = g_msflag & 0xF;
    if (s == 9 && !press_flag && g_py_key < 0) {
        for (int k = 0; k < 53; ++k)
            if (inside(collection.py[k].b)) {
                g_py_key = k;
                break;
            }
        if (g_py_key >= 0) {
            light_key(g_py_key, true);
            g_py_lit = g_py_key;
        }
    } else if (s == 8 && g_py_key >= 0) {
        const int k = g_py_key;
        g_py_key = -1;
        // The letter goes out before the filter is applied; afterwards, the saved pixels would
        // overwrite freshly drawn parts of the screen.
        if (g_py_lit >= 0) light_key(g_py_lit, false);
        g_py_lit = -1;
        // The key counts only if the finger lifts on it, so sliding off cancels. Keys 0 to 25
        // filter the favourites and 26 to 51 the songs on the right: 2 adds c to the left filter,
        // 27 sets the right one to b, and 52 clears the right one.
        if (!inside(collection.py[k].b)) return;
        if (k == 52) {
            order_song.letter = 0;
            VGA_3th_Favor_order_show(0);
        } else if (k >= 26) {
            order_song.letter = char('a' + (k - 26));
            VGA_3th_Favor_order_show(0);
        } else {
            VGA_3th_Favor_backspace_key('a' + k);
        }
    }
}

namespace {
void favor_order_key() {
    const int s = g_msflag & 0xF;
    if (s == 9 && !press_flag) {
        // The add and page keys need a filled list, but the two tab keys do not, or an empty tab
        // could not be left.
        const bool listed = order_song.count > 0;
        if (inside(T1(3)) && listed) {
            press_flag = 1;
            VGA_3th_Favor_order_addALL();
        } else if (inside(T1(4)) && listed) {
            press_flag = 1;
            VGA_3th_Favor_order_addPAGE();
        } else if (inside(T1(5)) && listed) {
            press_flag = 1;
            VGA_3th_Favor_order_UP();
        } else if (inside(T1(6)) && listed) {
            press_flag = 1;
            VGA_3th_Favor_order_DN();
        } else if (inside(T1(7))) {
            press_flag = 1;
            VGA_3th_Favor_orderPage();
        } else if (inside(T1(8))) {
            press_flag = 1;
            VGA_3th_Favor_playedPage();
        }
    }
    if (s == 0) return;
    for (int i = 3; i <= 6; ++i) key_look(g_tab_key_drawn[i], inside(T1(i)), &collection.tab_image[i], T2(i), false);
}

void favor_order_song() {
    const int s = g_msflag & 0xF;
    if (s != 9 || press_flag) return;
    const int rows = order_rows();
    for (int j = 0; j < rows; ++j) {
        if (!inside(T1(10 + j))) continue;
        press_flag = 1;
        // One row at most carries the pressed mark, so the former one is changed back first. The
        // song handed on is the entry of vga_3th_played_list, not the row number.
        if (g_row_marked >= 0) draw_row_mark(g_row_marked, 1);
        draw_row_mark(j, 2);
        g_row_marked = j;
        VGA_3th_Collection_Add(vga_3th_played_list[order_song.page * 6 + j]);
        return;
    }
}

void favor_order_back() {
    if ((g_msflag & 0xF) != 9 || press_flag || !inside(B1(2))) return;
    press_flag = 1;
    VGA_3th_MyFavor_esc(1);
    Flush_uart_data();
}
}  // namespace

void VGA_3th_Favor_Proc() {
    void (*const self)() = VGA_3th_Favor_Proc;
    favor_proc_key();
    // A handler may have opened another screen or the pop icon. Once the mouse handler is no
    // longer this one, the remaining handlers must not draw here or act on the same touch. The
    // back key comes last, because it releases this screen to the next.
    if (KX20_CUR_PROC_MOUSE != self) return;
    favor_select_song();
    if (KX20_CUR_PROC_MOUSE != self) return;
    VGA_3th_Favor_order_py(1);
    favor_order_key();
    favor_order_song();
    favor_order_back();
}

void norvo_VGA_3th_display_favorite_register(int refresh) {
    // The member line is composed first; with refresh 1, its strip of 280 by 40 is then copied
    // from buffer 0 to the screen.
    VGA_Compose_Member_Line();
    if (refresh != 1) return;
    const Rect_3th r{1000, 60, 280, 40};
    blit_copy(&g_tmp_tbuf[0].surface, r, &g_surface_tbuf, r.x, r.y);
    show(r);
}
