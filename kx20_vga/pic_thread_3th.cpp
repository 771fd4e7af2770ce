// Picture thread of the list screens: prepares the song or singer pictures of
// a whole page into an off-screen page surface on request, so a page turn
// never waits for the disk. The main thread posts a request code with its
// parameters set; the thread answers with a busy code, then a done code.
#include <pthread.h>

#include "catalogue/song_query.h"
#include "host_port.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "vga/vga.h"

std::atomic<int> g_singer_song_mode, g_singer_song_page, g_singer_song_limit;

namespace {

VGA_Surface* page_surface(int mode) {
    if (mode == 1 || mode == 48) return g_Song_Page_Up;
    if (mode == 2 || mode == 64) return g_Song_Page_Dn;
    return g_Song_Page_Current;
}

// The request is taken only when the word still holds it; its parameters are
// read after the busy code is in, so a request posted later is never mixed in.
bool take(int request, int busy) {
    int expected = request;
    return g_songlist_pic_flag.compare_exchange_strong(expected, busy);
}

// Done is written only over the busy code: a request posted meanwhile survives.
void finish(int busy, int done) {
    int expected = busy;
    g_songlist_pic_flag.compare_exchange_strong(expected, done);
}

// The list is read under the result lock: a query may replace it beside us.
void read_page(int rows, int limit, int page, VGA_Surface* surface, bool favour) {
    if (!surface) return;
    pthread_mutex_lock(&g_query_result_muex);
    if (favour)
        norvo_vga_3th_read_favor_pic(rows, limit, page, surface);
    else
        norvo_vga_3th_read_pic(rows, limit, page, surface);
    pthread_mutex_unlock(&g_query_result_muex);
}

void song_page() {
    const int mode = g_singer_song_mode, word = g_singer_song_page;
    int limit = g_singer_song_limit;
    int page = word;
    if (mode != 1 && mode != 2 && mode != 48 && mode != 64) {
        // The current page's word carries the page count in its high half.
        page = word & 0xFFFF;
        const int pages = (word >> 16) & 0xFFFF;
        if (page >= pages - 1) {
            limit -= page * 9;
            if (limit < 0) limit = 0;
            g_singer_song_limit = limit;
        } else {
            limit = 9;
        }
    }
    read_page(9, limit, page, page_surface(mode), false);
}

// Favourites: the page word holds the pages (high half) and the page; the
// limit of the current-page mode is the number of favourites.
void favour_pages() {
    const int mode = g_singer_song_mode, word = g_singer_song_page, count = g_singer_song_limit;
    const int page = word & 0xFFFF, pages = (word >> 16) & 0xFFFF;
    auto rows_of = [&](int p) { return p >= pages - 1 ? count - p * 6 : 6; };
    if (mode == 1 || mode == 48 || mode == 2 || mode == 64) {
        read_page(6, count, page, page_surface(mode), true);
        return;
    }
    read_page(6, rows_of(page), page, g_Song_Page_Current, true);
    finish(FAVOR_PIC_READ_ing, FAVOR_PIC_READ_CUR_eEnd);
    if (pages <= 0) return;
    const int up = page - 1 < 0 ? pages - 1 : page - 1;
    const int dn = page + 1 >= pages ? 0 : page + 1;
    read_page(6, rows_of(up), up, g_Song_Page_Up, true);
    read_page(6, rows_of(dn), dn, g_Song_Page_Dn, true);
}

}  // namespace

void norvo_kx20_songlist_proc_pic_once() {
    switch (g_songlist_pic_flag.load()) {
    case SONGLIST_PIC_READ:
        if (!take(SONGLIST_PIC_READ, SONGLIST_PIC_READ_ing)) return;
        song_page();
        finish(SONGLIST_PIC_READ_ing, SONGLIST_PIC_READ_eEnd);
        break;
    case FAVOR_PIC_READ:
        if (!take(FAVOR_PIC_READ, FAVOR_PIC_READ_ing)) return;
        favour_pages();
        finish(FAVOR_PIC_READ_ing, FAVOR_PIC_READ_eEnd);
        // After the current page the word reads 84; the neighbours end it at 83.
        finish(FAVOR_PIC_READ_CUR_eEnd, FAVOR_PIC_READ_eEnd);
        break;
    case SINGERLIST_PIC_READ:
        if (!take(SINGERLIST_PIC_READ, SINGERLIST_PIC_READ_ing)) return;
        singer_page_pictures(g_singer_song_mode, g_singer_song_page, g_singer_song_limit, 0);
        finish(SINGERLIST_PIC_READ_ing, SINGERLIST_PIC_READ_eEnd);
        break;
    case SINGERLIST_PIC_POST_READ: {
        if (!take(SINGERLIST_PIC_POST_READ, SINGERLIST_PIC_POST_READ_ing)) return;
        const int mode = g_singer_song_mode;
        if (singer_page_pictures(mode, g_singer_song_page, g_singer_song_limit, SINGERLIST_PIC_POST_READ_ing))
            finish(SINGERLIST_PIC_POST_READ_ing,
                   mode == 1 ? SINGERLIST_PIC_POST_READ_PHASE_eEnd : SINGERLIST_PIC_POST_READ_eEnd);
        break;
    }
    default:
        break;
    }
}

void* kx20_songlist_proc_pic(void*) {
    for (;;) {
        norvo_kx20_songlist_proc_pic_once();
        Host_SleepMs(10);
    }
    return nullptr;
}
