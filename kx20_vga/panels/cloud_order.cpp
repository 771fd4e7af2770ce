// The download list panel: unfolds over the current screen on bar command 14
// and folds away on the second press or a touch outside it. The downloading
// tab shows the queue (its first song is the one being fetched, with speed and
// percentage), the completed tab the songs downloaded since power-on, newest
// first; both page by six. The queue is read through the download queue's
// copies, under its lock, because the download thread edits it meanwhile.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/cloud_order_3th.h"
#include "kx20_vga/cloud_select_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "network/cloud_fetch.h"
#include "network/download_queue.h"
#include "network/hard_disk.h"
#include "network/network.h"
#include "vga/vga.h"

uint16_t vga_3th_cloud_downlist[1000];

using list_draw::blit;
using list_draw::H;
using list_draw::inside;

namespace {

// The one-second status timer, the done KB at the last speed sample and the
// first-sample mark (main thread only).
bool time_step;
uint32_t PressTime;
uint32_t CurSize_Last;
bool Cloud_Speed_Flag;
// The composition under the panel, put back when it closes.
VGA_Surface* g_beneath;

const Rect_3th& first(int icon) { return order_cloud.icon[icon].a; }
const Rect_3th& second(int icon) { return order_cloud.icon[icon].b; }
const Rect_3th& row_rect(int r) { return order_cloud.row[r].a; }

bool panel_open() { return KX20_CUR_INIT_PROC == VGA_3th_Cloud_Iint_order; }

// The panel picture of the tab shown.
VGA_Surface* tab_panel(int tab) { return &order_cloud.image[0][tab == 1 ? 1 : 0]; }

// A part of the panel back to the tab's panel picture, over the screen beneath.
void panel_part(const Rect_3th& r, int tab) {
    const Rect_3th p = first(0);
    blit(H(tab_panel(tab)), Rect_3th{r.x - p.x, r.y - p.y, r.w, r.h}, H(&g_tmp_tbuf[0]), r, &g_surface_tbuf, r,
         KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

// A picture of the pack at its full size at (x, y), over what the work surface shows.
void put_picture(VGA_Surface* pic, int w, int h, int x, int y) {
    const Rect_3th at{x, y, w, h};
    blit(H(pic), Rect_3th{0, 0, w, h}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
}
void put_first(int icon) { put_picture(&order_cloud.image[icon][0], first(icon).w, first(icon).h, first(icon).x, first(icon).y); }
void put_second(int icon) {
    put_picture(&order_cloud.image[icon][1], second(icon).w, second(icon).h, second(icon).x, second(icon).y);
}

// A text rendered at 32 pixels, blended at (x, y) at num/den of its width (at
// most max_w) and h pixels high. Returns the drawn width.
int text_at(const char* text, uint32_t colour, char charset, int x, int y, int num, int den, int h, int max_w = 0) {
    const int w = str_to_buf(32, text, colour, 0xFF000000, charset);
    if (w <= 0 || !g_text_scratch || !g_text_scratch->surface) return 0;
    int dw = w * num / den;
    if (max_w > 0 && dw > max_w) dw = max_w;
    const Rect_3th at{x, y, dw, h};
    blit(&g_text_scratch->surface, Rect_3th{0, 0, w, 32}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    return dw;
}
// The width text_at would draw.
int text_width(const char* text, int num, int den, int max_w = 0) {
    int dw = 32 * int(strlen(text)) / 2 * num / den;
    return max_w > 0 && dw > max_w ? max_w : dw;
}

void push(const Rect_3th& r) { update_disp(r.x, r.y, r.w, r.h); }

// The list area of the drawers: from the first row's top to the page buttons, across the panel.
Rect_3th drawn_list_area() {
    const Rect_3th p = first(0), r0 = row_rect(0);
    return Rect_3th{p.x, r0.y, p.w, first(3).y - r0.y};
}

// The numbers the downloading tab shows on its rows, so that an edit acts on
// the song the user saw or on none.
char g_drawn_number[6][8];
int g_drawn_rows;

void info_boxes_bar_and_page(int tab) {
    char text[24];
    const int values[3] = {int(Cloud_Song_Library_Version.load()), hard_msg.songs.load(), hard_msg.total_gib.load()};
    for (int i = 0; i < 3; ++i) panel_part(order_cloud.info[i], tab);
    // The free space starts 10 pixels left of its box.
    const Rect_3th free_box = order_cloud.info[3];
    panel_part(Rect_3th{free_box.x - 10, free_box.y, free_box.w + 10, free_box.h}, tab);
    for (int i = 0; i < 3; ++i) {
        snprintf(text, sizeof text, "%d", values[i]);
        text_at(text, 0xFFFFFFFF, '1', order_cloud.info[i].x, order_cloud.info[i].y, 1, 2, 16);
    }
    const int free_mib = hard_msg.free_mib.load();
    if (free_mib > 1023) snprintf(text, sizeof text, "%d G", free_mib / 1024);
    else snprintf(text, sizeof text, "%d M", free_mib);
    text_at(text, 0xFFFFFFFF, '1', order_cloud.info[3].x - 10, order_cloud.info[3].y, 5, 8, 20);

    panel_part(first(5), tab);
    panel_part(second(5), tab);
    put_first(5);
    const Rect_3th bar = second(5);
    const int w = Cloud_Usage_Bar_Width(hard_msg.free_percent.load(), bar.w);
    if (w > 0) put_picture(&order_cloud.image[5][1], w, bar.h, bar.x, bar.y);
    VGA_3th_show_cloud_page(order_cloud.page + 1, order_cloud.pages);
}

// The list area back to the tab's picture and the page turned by the type.
void start_page(int type, int tab) {
    order_cloud.page = Cloud_Turn_Page(order_cloud.page, order_cloud.pages, type);
    order_cloud.rows = Cloud_Page_Rows(order_cloud.page, order_cloud.count);
    panel_part(drawn_list_area(), tab);
}

void speed_label(const Rect_3th& r) {
    const char* label = Cloud_Text(kCloudSpeed);
    text_at(label, 0xFFFFFFFF, '1', r.x + r.w / 2 - text_width(label, 3, 8) - 5, r.y + 34, 3, 8, 12);
}

void pause_button() {
    if (Ftp_Pause_Start_Flag.load() == 0) put_first(8);
    else put_second(8);
}

// The way back from the completed tab is the downloading tab's; the panel
// keeps its tab pictures over the saved screen.
void show_tab_pictures(int tab) {
    const Rect_3th p = first(0);
    blit(H(tab_panel(tab)), Rect_3th{0, 0, p.w, p.h}, H(&g_tmp_tbuf[0]), p, &g_surface_tbuf, p, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    if (tab == 0) {
        put_second(1);
        put_first(2);
    } else {
        put_first(1);
        put_second(2);
    }
    put_first(3);
    put_first(4);
    put_first(5);
    push(p);
}

void switch_tab(int tab) {
    if (order_cloud.tab == tab) return;
    order_cloud.tab = tab;
    show_tab_pictures(tab);
    if (tab == 0) Cloud_Speed_Flag = true;
    VGA_Make_CloudList_3th();
    order_cloud.page = 0;
    Show_CloudOrder_list_3th(0);
}

// The panel picture of the tab, scaled to `h` rows at the panel's corner over the saved screen.
void panel_step(int tab, int h) {
    const Rect_3th p = first(0);
    blit(H(&g_tmp_tbuf[0]), p, nullptr, {}, &g_surface_tbuf, p, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    if (h > 0) {
        const Rect_3th at{p.x, p.y, p.w, h};
        blit(H(tab_panel(tab)), Rect_3th{0, 0, p.w, p.h}, &g_surface_tbuf, at, &g_surface_tbuf, at,
             KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    }
    push(p);
}

void open_panel() {
    vga_3th_read_cloud_downlist_order_icon(0);
    Screen_Enter(VGA_3th_Cloud_Iint_order);
    const Rect_3th p = first(0);
    // The composition under the panel is kept whole; the screen under it goes
    // into the composition, which the panel's drawing restores from.
    vga_3th_free_surface(&g_beneath);
    g_beneath = vga_3th_new_surface(p.w, p.h);
    if (g_beneath)
        blit(H(&g_tmp_tbuf[0]), p, nullptr, {}, &g_beneath->surface, Rect_3th{0, 0, p.w, p.h}, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
    blit(&g_surface_tbuf, p, nullptr, {}, H(&g_tmp_tbuf[0]), p, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    {
        const Rect_3th at{p.x, p.y, p.w, p.h / 10};
        blit(H(tab_panel(0)), Rect_3th{0, 0, p.w, p.h}, &g_surface_tbuf, at, &g_surface_tbuf, at, KX20_COLOUR_BLEND,
             KX20_ALPHA_KEEP_DEST);
        push(p);
    }
    for (int k = 3; k <= 20; ++k) {
        Host_SleepMs(15);
        panel_step(0, p.h * k / 20);
    }
    Host_SleepMs(15);
    order_cloud.tab = 0;
    show_tab_pictures(0);
    if (FtpDownSongCount.load() > 0) frame_count = -3;
    VGA_Make_CloudList_3th();
    order_cloud.page = 0;
    Show_CloudOrder_list_3th(0);
    Ftp_DownLoad_Show_Flag = 1;
    Cloud_Speed_Flag = true;
    time_step = false;
}

void close_panel() {
    Screen_Leave(VGA_3th_Cloud_Iint_order);
    const Rect_3th p = first(0);
    for (int k = 9; k >= 2; --k) {
        panel_step(order_cloud.tab, p.h * k / 10);
        Host_SleepMs(20);
    }
    panel_step(order_cloud.tab, 0);
    // The screen beneath is back; so is the composition it draws from.
    if (g_beneath)
        blit(&g_beneath->surface, Rect_3th{0, 0, p.w, p.h}, nullptr, {}, H(&g_tmp_tbuf[0]), p, KX20_COLOUR_COPY,
             KX20_ALPHA_COPY);
    vga_3th_free_surface(&g_beneath);
    if (inside(comm.button[13].rect, g_cur_mousex, g_cur_mousey) ||
        inside(comm.button[14].rect, g_cur_mousex, g_cur_mousey))
        comm_state.pressed = -1;
    Ftp_DownLoad_Show_Flag = 0;
    order_cloud.tab = 0;
    order_cloud.rows = order_cloud.page = order_cloud.pages = order_cloud.count = 0;
    g_drawn_rows = 0;
    vga_3th_read_cloud_downlist_order_icon(1);
}

}  // namespace

// ---- Rules -----------------------------------------------------------------------

int Cloud_Page_Count(int count) { return count <= 0 ? 0 : count / 6 + (count % 6 ? 1 : 0); }

int Cloud_Turn_Page(int page, int pages, int type) {
    if (pages <= 0) return 0;
    if (type == 1 || type == 3) return page > 0 ? page - 1 : pages - 1;
    if (type == 2 || type == 4) return page + 1 < pages ? page + 1 : 0;
    return page;
}

int Cloud_Page_Rows(int page, int count) {
    const int pages = Cloud_Page_Count(count);
    if (page < 0 || page >= pages) return 0;
    return page == pages - 1 ? count - 6 * page : 6;
}

int Cloud_Usage_Bar_Width(int p, int width) {
    if (p == 0) return width;
    if (p >= 1 && p <= 99) return (100 - p) * (width - 10) / 100 + 4;
    return 0;
}

void Cloud_Speed_Text(uint32_t s, char* out, size_t size) {
    if (s < 1024) snprintf(out, size, "%u Kb/s", unsigned(s));
    else snprintf(out, size, "%u.%u Mb/s", unsigned(s / 1024), unsigned(s % 1024 / 10));
}

CloudStatusLine Cloud_Status_Line() {
    CloudStatusLine line{};
    const bool link = Cloud_Server_Link_Flag.load() != 0;
    if (Ftp_Download_Type_Flag.load() != 0 || hard_msg.target_disk.load() != 0) {
        if (!link) {
            line.message = Cloud_Text(kCloudConnectFail);
            return line;
        }
        Cloud_Speed_Text(Ftp_Downloading_Mesg.speed_kb.load(), line.speed, sizeof line.speed);
        uint32_t percent = Ftp_Downloading_Mesg.percent.load();
        if (percent > 100) {
            percent = 100;
            Ftp_Downloading_Mesg.percent = 100;
        }
        snprintf(line.percent, sizeof line.percent, "%u %%", unsigned(percent));
        return line;
    }
    line.message = Cloud_Text(link ? kCloudNoSpace : kCloudConnectFail);
    return line;
}

// ---- Panel -----------------------------------------------------------------------

void VGA_3th_Cloud_Iint_order(int) {
    if (panel_open()) close_panel();
    else open_panel();
}

void VGA_3th_Cloud_Order_Proc() {
    if (cloud_download_list_fresh_flag.load()) {
        VGA_Make_CloudList_3th();
        Show_CloudOrder_list_3th(0);
        cloud_download_list_fresh_flag = 0;
    }
    if (g_keyflag != 0 && frame_count == -3) {
        if (g_keyflag == 178) Show_CloudOrder_list_3th(1);
        else if (g_keyflag == 181) Show_CloudOrder_list_3th(2);
        g_keyflag = 0;
        Box_Key_Borad = 0;
        return;
    }
    if (order_cloud.tab == 0) {
        VGA_3th_Cloud_Downloading_Key();
        if (panel_open() && order_cloud.tab == 0) {
            const uint32_t now = Host_MonotonicMs();
            if (!time_step) {
                time_step = true;
                PressTime = now;
            } else if (now - PressTime >= 1000) {
                time_step = false;
                VGA_3th_Cloud_Mesg_Update(now - PressTime);
            }
        }
    } else {
        VGA_3th_Cloud_Down_Complete_Key();
    }
    if (!panel_open()) return;
    const int x = g_cur_mousex, y = g_cur_mousey;
    if ((g_msflag & 0xF) != 9 || press_flag) return;
    // The bar's buttons keep their presses: their commands close the panel themselves.
    for (int i = 0; i < 16; ++i)
        if (inside(comm.button[i].rect, x, y)) return;
    if (y < 620) press_flag = 1;
    comm_state.pressed = -1;
    if (!inside(first(0), x, y)) {
        VGA_3th_Cloud_Iint_order(0);
        main_3th.pressed = -2;
    }
}

void VGA_Make_CloudList_3th() {
    memset(vga_3th_cloud_downlist, 0, sizeof vga_3th_cloud_downlist);
    int count = order_cloud.tab == 0 ? FtpDownSongCount.load() : FtpDownCompleteCount.load();
    if (count > 1000) count = 1000;
    for (int i = 0; i < count; ++i) vga_3th_cloud_downlist[i] = uint16_t(i);
    order_cloud.count = count;
    order_cloud.pages = Cloud_Page_Count(count);
    if (order_cloud.page > 0 && order_cloud.page >= order_cloud.pages) --order_cloud.page;
}

void Show_CloudOrder_list_3th(int type) {
    if (g_SetupData.VGA_BG != 2 || !panel_open()) return;
    if (order_cloud.tab == 0) VGA_3th_CloudDownloading_played(type);
    else VGA_3th_CloudDown_Complete_played(type);
}

void VGA_3th_CloudDownloading_played(int type) {
    if (!panel_open() || order_cloud.tab != 0) return;
    start_page(type, 0);
    g_drawn_rows = 0;
    const Rect_3th r0 = row_rect(0);
    if (Ftp_Download_Type_Flag.load() != 0) {
        text_at(Cloud_Text(kCloudListUpdate), 0xFFFFFFFF, '1', r0.x, r0.y, 5, 8, 20, 240);
        speed_label(r0);
        order_cloud.rows = 0;
    } else if (FtpDownSongCount.load() == 0) {
        order_cloud.rows = 0;
    } else {
        SongData shown[6];
        const int first_index = order_cloud.page * 6;
        const int copied = Down_Queue_Copy(first_index, shown, order_cloud.rows);
        if (copied < order_cloud.rows) order_cloud.rows = copied;
        char text[32];
        for (int r = 0; r < order_cloud.rows; ++r) {
            const Rect_3th R = row_rect(r);
            const SongData& s = shown[r];
            const int i = first_index + r;
            memcpy(g_drawn_number[r], s.number, 8);
            snprintf(text, sizeof text, "%d.", i + 1);
            text_at(text, 0xFFFFFFFF, '1', R.x + 25 - text_width(text, 5, 8), R.y + 4, 5, 8, 20);
            snprintf(text, sizeof text, "%.20s", s.name);
            text_at(text, 0xFFFFFFFF, s.language, R.x + 30, R.y, 3, 4, 20, 240);
            snprintf(text, sizeof text, "%.10s", s.singer);
            text_at(text, 0xFFFFFFFF, s.language, R.x + 30, R.y + 28, 1, 2, 16, 80);
            put_picture(&order_cloud.image[6][0], first(6).w, first(6).h, R.x + R.w, R.y + 7);
            if (i >= 2) put_picture(&order_cloud.image[7][0], first(7).w, first(7).h, first(0).x + 15, R.y + 7);
            const char* state = Cloud_Text(i == 0 ? kCloudDown : kCloudWait);
            const uint32_t colour = i == 0 ? 0xFFDDA0DD : 0xFFE0EEEE;
            text_at(state, colour, '1', R.x + R.w - text_width(state, 1, 2) - 15, R.y, 1, 2, 16);
            if (i == 0) {
                pause_button();
                speed_label(R);
            }
        }
        g_drawn_rows = order_cloud.rows;
        if (order_cloud.page == 0 && order_cloud.rows > 0) VGA_3th_Cloud_List_Mesg();
    }
    info_boxes_bar_and_page(0);
    push(first(0));
    Box_sync();
}

void VGA_3th_CloudDown_Complete_played(int type) {
    if (!panel_open() || order_cloud.tab != 1) return;
    start_page(type, 1);
    char text[32];
    int r = 0;
    for (; r < order_cloud.rows; ++r) {
        const Rect_3th R = row_rect(r);
        const int i = order_cloud.page * 6 + r;
        SongData s;
        if (!Down_Complete_Newest(i, &s)) break;
        snprintf(text, sizeof text, "%d.", i + 1);
        const int nw = text_at(text, 0xFFFFFFFF, '1', R.x, R.y, 3, 4, 20);
        snprintf(text, sizeof text, "%.20s", s.name);
        text_at(text, 0xFFFFFFFF, s.language, R.x + nw + 5, R.y, 3, 4, 20, 240);
        snprintf(text, sizeof text, "%.10s", s.singer);
        text_at(text, 0xFFFFFFFF, s.language, R.x + R.w - 80, R.y + 30, 1, 2, 16);
    }
    order_cloud.rows = r;
    info_boxes_bar_and_page(1);
    Box_sync();
    push(first(0));
    VGA_3th_Update_Cloud_Downlist_Count(0);
}

void VGA_3th_Cloud_Downloading_PageUP() { VGA_3th_CloudDownloading_played(1); }
void VGA_3th_Cloud_Downloading_PageDN() { VGA_3th_CloudDownloading_played(2); }
void VGA_3th_Cloud_Down_Complete_PageUP() { VGA_3th_CloudDown_Complete_played(1); }
void VGA_3th_Cloud_Down_Complete_PageDN() { VGA_3th_CloudDown_Complete_played(2); }

void VGA_3th_Cloud_Downloading_fun1() { switch_tab(0); }
void VGA_3th_Cloud_Down_Complete_fun1() { switch_tab(1); }

void VGA_3th_Cloud_List_Mesg() {
    if (!panel_open() || order_cloud.tab != 0 || order_cloud.page != 0) return;
    const Rect_3th R = row_rect(0);
    const CloudStatusLine line = Cloud_Status_Line();
    if (!line.message) {
        panel_part(Rect_3th{R.x + R.w / 2, R.y + 28, R.w / 2, 20}, 0);
        text_at(line.speed, 0xFFFFFFFF, '1', R.x + R.w / 2, R.y + 34, 3, 8, 12);
        text_at(line.percent, 0xFFFFFFFF, '1', R.x + R.w - text_width(line.percent, 3, 8) - 40, R.y + 34, 3, 8, 12);
    } else {
        panel_part(Rect_3th{R.x + R.w / 2, R.y + 34, R.w / 2, 12}, 0);
        text_at(line.message, 0xFFFFFF00, '1', R.x + R.w / 2, R.y + 34, 3, 8, 12);
    }
    push(R);
}

void VGA_3th_Cloud_Mesg_Update(uint32_t elapsed_ms) {
    if (!panel_open()) return;
    if (Cloud_Server_Link_Flag.load() == 0) {
        VGA_3th_Cloud_List_Mesg();
        return;
    }
    const uint32_t total = Ftp_Downloading_Mesg.total_kb.load();
    if ((FtpDownSongCount.load() == 0 && Ftp_Download_Type_Flag.load() == 0) || total == 0) return;
    const uint32_t done = Ftp_Downloading_Mesg.received_kb.load();
    if (done < CurSize_Last) CurSize_Last = 0;
    if (Cloud_Speed_Flag) Cloud_Speed_Flag = false;
    else if (elapsed_ms > 0) Ftp_Downloading_Mesg.speed_kb = uint32_t(uint64_t(done - CurSize_Last) * 1000 / elapsed_ms);
    CurSize_Last = done;
    Ftp_Downloading_Mesg.percent = total <= 100 ? 0 : done / (total / 100);
    VGA_3th_Cloud_List_Mesg();
}

void VGA_3th_show_cloud_page(int page_number, int pages) {
    const Rect_3th up = first(3), down = first(4);
    const Rect_3th gap{up.x + up.w, up.y, down.x - (up.x + up.w), up.h};
    panel_part(gap, order_cloud.tab);
    if (pages >= 1 && gap.w > 0) {
        char text[24];
        snprintf(text, sizeof text, "%d/%d", page_number, pages);
        const int w = text_width(text, 24, 32, 64);
        text_at(text, 0xFFFFFFFF, '1', gap.x + (gap.w - w) / 2, gap.y + (gap.h - 24) / 2, 24, 32, 24, 64);
    }
    push(gap);
}

void VGA_3th_Update_Cloud_Downlist_Count(int) {
    const Rect_3th r = comm.button[14].rect;
    VGA_Surface* normal = &comm.button[14].image[0];
    VGA_Surface* pressed = &comm.button[14].image[1];
    if (!normal->surface || !pressed->surface || r.w <= 29) return;
    const int strip = r.w - 29;
    vga_3th_surface_fill(normal, 29, 0, strip, 12, 0);
    vga_3th_surface_fill(pressed, 29, 0, strip, 12, 0);
    char text[12];
    snprintf(text, sizeof text, "%d", int(FtpDownSongCount.load()));
    int w = str_to_buf(24, text, 0xFFFFFFFF, 0xFF0000FF, '1');
    if (w > strip) w = strip;
    if (w > 0 && g_text_scratch && g_text_scratch->surface)
        blit(&g_text_scratch->surface, Rect_3th{0, 0, w, 24}, nullptr, {}, &normal->surface, Rect_3th{29, 0, w, 12},
             KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(&normal->surface, Rect_3th{29, 0, strip, 12}, nullptr, {}, &pressed->surface, Rect_3th{29, 0, strip, 12},
         KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(H(&g_tmp_tbuf[0]), r, nullptr, {}, &g_surface_tbuf, r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    blit(&normal->surface, Rect_3th{0, 0, r.w, r.h}, &g_surface_tbuf, r, &g_surface_tbuf, r, KX20_COLOUR_BLEND,
         KX20_ALPHA_KEEP_DEST);
    if (g_pip_status != 2) push(r);
}

// ---- Hand-over from the download thread ----------------------------------------------

void Cloud_Down_Quiet_Turn() {
    SongData record;
    while (Down_Finished_Take(&record)) VGA_3th_Down_Update_Show(&record);
    const int bits = g_cloud_down_reshow.exchange(0);
    if (bits & kDownReshowCounter) {
        VGA_3th_Update_Cloud_Downlist_Count(0);
        VGA_3th_Update_SongCount();
    }
    if ((bits & kDownReshowPages) && KX20_CUR_PROC_MOUSE == VGA_3th_Cloud_Order_Proc)
        cloud_download_list_fresh_flag = 1;
}

// Used by the keys file.
int Cloud_Drawn_Rows() { return g_drawn_rows; }
const char* Cloud_Drawn_Number(int row) { return g_drawn_number[row]; }
void Cloud_Panel_Part(const Rect_3th& r) { panel_part(r, order_cloud.tab); }
void Cloud_Put_Picture(int icon, int which, int x, int y) {
    const Rect_3th& size = which == 0 ? first(icon) : second(icon);
    put_picture(&order_cloud.image[icon][which], size.w, size.h, x, y);
}
void Cloud_Pause_Button() { pause_button(); }
