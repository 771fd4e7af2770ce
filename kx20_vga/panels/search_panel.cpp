// The frame the search panels share: the method strip's touch protocol,
// opening, switching and closing a panel, the key masks of a new result and
// the paging reset that follows it.
#include "kx20_vga/search_panel.h"

#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/query_match.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "effects3d/effects3d.h"
#include "host_port.h"
#include "kx20_vga/cloud_select_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/list_draw_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/songlist_3th.h"
#include "network/network.h"
#include "vga/classic.h"
#include "vga/vga.h"

uint8_t g_just_search_esc;
int g_pingyin_input_ready;

using list_draw::blit;
using list_draw::H;
using list_draw::inside;

bool Search_On_Singer_Page() { return KX20_CUR_INIT_PROC == VGA_3th_Init_Singer; }
bool Search_On_Song_Screen() { return !Search_On_Singer_Page(); }

namespace {

bool cloud_screen() { return KX20_CUR_INIT_PROC == VGA_3th_Init_ServerSong; }


// Screens whose lists have no option menu do not offer icon 0.
bool offered(int icon) {
    const auto init = KX20_CUR_INIT_PROC;
    if (icon == 0)
        return !(init == VGA_3th_Init_WUQU || init == VGA_3th_Init_NewSong || init == VGA_3th_Init_FavorMovie ||
                 init == VGA_3th_Init_Singer_Song_List);
    if (icon == 2 && Search_On_Singer_Page()) return false;  // singers have no word count
    if (icon == 2 && cloud_screen()) return Ftp_Search_Type != 1;
    return true;
}

// The cloud-songs screen has a sixth icon, its search switch, which opens no panel.
constexpr int kCloudSearchIcon = kStripIcons;

int icon_under_pointer() {
    for (int i = 0; i < kStripIcons; ++i)
        if (offered(i) && inside(search.method[i].b, g_cur_mousex, g_cur_mousey)) return i;
    if (cloud_screen() && inside(VGA_3th_Cloud_Search_Icon_Rect(), g_cur_mousex, g_cur_mousey)) return kCloudSearchIcon;
    return -1;
}

// The singer page slides its own type menu shut; the song lists theirs.
int menu_kind() { return Search_On_Singer_Page() ? 2 : 1; }

// The rectangle an open panel or menu covers; false for a method that has none.
bool covered_rect(Rect_3th* r) {
    if (search.cur_index == 0) {
        *r = Search_Menu_Rect();
        return true;
    }
    if (search.cur_index >= 1 && search.cur_index <= 5) {
        *r = search.icon_d[0];
        return true;
    }
    return false;
}

// The composition under a closed panel is the clean background again (the
// screen keeps what the panel covered until the list redraws).
void put_back_clean(const Rect_3th& r) {
    blit(H(&g_tmp_tbuf[2]), r, nullptr, {}, H(&g_tmp_tbuf[0]), r, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// Closing the panel of one method before another opens.
void close_for_switch() {
    norvo_VGA_3th_close_right_menu_animation(menu_kind());
    norvo_show_search_icon(-1);
    Rect_3th r;
    if (covered_rect(&r)) put_back_clean(r);
    const Rect_3th area = list_draw::list_area();
    update_disp(area.x, area.y, area.w, area.h);
    if (covered_rect(&r)) update_disp(r.x, r.y, r.w, r.h);
    norvo_show_page_bar(Search_On_Singer_Page() ? 0 : 1);
    VGA_3th_Search_surface(1);
}

// The table of input kinds by strip icon.
constexpr int kNavigationOf[5] = {2, 2, 3, 0, 1};

void open_method(int icon, int mode) {
    const bool singers = Search_On_Singer_Page();
    search.cur_index = icon;
    if (icon == 0 && (KX20_CUR_INIT_PROC == VGA_3th_Init_Song || cloud_screen())) song.opt_page = 0;
    Search_Cancel_Tip();
    if (!VGA_3th_Search_surface(0)) {
        if (mode == 1) (singers ? norvo_VGA_3th_Singer_Search_method_esc : VGA_3th_Search_esc)(0);
        return;
    }
    if (mode == 0) {
        KX20_ESC_PROC_bak = KX20_ESC_PROC;
        KX20_CUR_PROC_MOUSE_bak = KX20_CUR_PROC_MOUSE.load();
        KX20_ESC_PROC = singers ? norvo_VGA_3th_Singer_Search_method_esc : VGA_3th_Search_esc;
        KX20_CUR_PROC_MOUSE = VGA_3th_Search_proc;
    }
    memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
    memset(g_VGA_Spare_Input_Bak, 0, sizeof g_VGA_Spare_Input_Bak);
    if (singers) {
        // A new singer search forgets the one kept by the last back key.
        memset(g_search_Spare_bak, 0, sizeof g_search_Spare_bak);
        memset(g_search_Bihua_bak, 0, sizeof g_search_Bihua_bak);
    }
    g_vga_navigation_flag = kNavigationOf[icon];
    Query_Reset_Key_Masks();
    if (singers) norvo_show_singer_search_icon(2);
    else norvo_show_search_icon(2);
    memcpy(g_VGA_Bihua_Input_Bak, g_VGA_Bihua_Input, sizeof g_VGA_Bihua_Input_Bak);
    if (icon != 0) VGA_3th_Search_input_disp(1);
    if (singers) {
        g_pingyin_input_ready = 0;
        if (icon != 0) {
            VGA_Make_SingerList(0);
            norvo_Show_SingerList_3th(80);
        } else {
            norvo_show_page_bar(0);
        }
    } else {
        VGA_Make_SongList_3th_proc(0);
        show_search_song_page();
        Proc_Song_mask_bit();
    }
    g_DataIndex = 0;
    g_stroke_flag = 0;
    g_save_back = 0;
    g_handwrite_words_count = 0;
}

void draw_method_icon(int icon, bool lit) {
    const Rect_3th r = search.method[icon].a;
    VGA_Surface* s = &search.method_icon[icon + (lit ? kStripIcons : 0)];
    if (!s->surface) {
        printf("bad surface pointer < %d >\n", icon);
        return;
    }
    blit(H(s), {0, 0, r.w, r.h}, H(&g_tmp_tbuf[0]), r, &g_surface_tbuf, r, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(r.x, r.y, r.w, r.h);
}

// The icon pressed or released on shows lit; the others go back to normal.
void highlight(int icon, int status) {
    for (int i = 0; i < kStripIcons; ++i) {
        const bool lit = (status == 9 || status == 8) && i == icon;
        if (lit == bool(search.method_lit[i])) continue;
        search.method_lit[i] = lit;
        draw_method_icon(i, lit);
    }
}

// A press outside the open panel (or option menu) closes it, unless the pen is writing.
void close_on_outside_press() {
    Rect_3th frame = search.cur_index == 0 ? Search_Menu_Rect() : search.icon_c[0];
    if (inside(frame, g_cur_mousex, g_cur_mousey) || g_stroke_flag != 0) return;
    if (Search_On_Singer_Page()) {
        norvo_VGA_3th_Singer_Search_method_esc(0);
        return;
    }
    VGA_3th_Search_esc(0);
    if (Search_On_Song_Screen()) get_up_down_song_page();
}

}  // namespace

void norvo_VGA_3th_Search_method_impl(const char* file, int line, const char* function, int mode) {
    (void)file, (void)line, (void)function;
    if (search.cur_index < 0 || g_msflag == 0) return;
    const int status = g_msflag & 0x0F;
    const int icon = icon_under_pointer();
    if (status == 9) {
        if (icon >= 0 && !press_flag) {
            press_flag = 1;
            search.press_index = icon;
            g_msflag = 0;
        } else if (mode == 1 && !press_flag) {
            close_on_outside_press();
        }
    } else if (status == 8) {
        if (icon >= 0 && icon == search.press_index) {
            search.press_index = -1;
            if (icon == kCloudSearchIcon) {
                press_flag = 0;
                VGA_3th_Cloud_Search_Change();
                return;
            }
            if (!(mode == 1 && icon == search.cur_index)) {
                if (mode == 1) close_for_switch();
                open_method(icon, mode);
            }
        }
        press_flag = 0;
        search.press_index = -1;
        if (g_just_search_esc) {
            g_just_search_esc = 0;
            g_msflag = 0;
        }
    }
    highlight(icon, status);
}

void norvo_VGA_3th_Search_proc() {
    if (search.cur_index == 0) {
        if (Search_On_Singer_Page()) norvo_Singer_opt_proc();
        else norvo_Song_opt_proc();
    }
    switch (search.cur_index) {
    case 1: VGA_3th_Search_Pingyin(); break;
    case 2: VGA_3th_Search_zibu(); break;
    case 3: VGA_3th_Search_shouxie(); break;
    case 4: VGA_3th_Search_bihua(); break;
    default: break;
    }
    // The panel may have closed under its own close key.
    if (KX20_CUR_PROC_MOUSE != VGA_3th_Search_proc) return;
    if (Search_On_Singer_Page()) norvo_VGA_3th_Singer_Search_method(1);
    else norvo_VGA_3th_Search_method(1);
}

void VGA_3th_Search_proc() { norvo_VGA_3th_Search_proc(); }

Rect_3th Search_Menu_Rect() { return Search_On_Singer_Page() ? singer.opt[0].a : Song_Option_Menu_Rect(); }

void VGA_3th_Search_esc(int) { Search_Close_Panel(); }

bool Search_Close_Panel() {
    VGA_3th_Search_esc_wait_pic();
    g_stroke_flag = 0;
    g_save_back = 0;
    g_DataIndex = 0;
    g_songlist_pic_flag = 102;
    norvo_VGA_3th_close_right_menu_animation(menu_kind());
    norvo_show_search_icon(-1);
    Rect_3th r;
    if (!covered_rect(&r)) {
        printf("VGA_3th_Search_esc: search.cur_index = %d NOT SUPPORT.\n", search.cur_index);
        return false;
    }
    put_back_clean(r);
    update_disp(r.x, r.y, r.w, r.h);
    // The menu's closing slide leaves the list back in place on the work surface only.
    const Rect_3th area = list_draw::list_area();
    update_disp(area.x, area.y, area.w, area.h);
    // An empty result does not outlive its panel: the whole list comes back.
    // Only the list of this screen counts (the other one may never have been built).
    const bool singer = Search_On_Singer_Page();
    if (singer ? VGA_SingerListCount == 0 : VGA_SongListCount == 0) {
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        if (singer) {
            VGA_Make_SingerList(0);
            norvo_Show_SingerList_3th(0);
        } else {
            VGA_Make_SongList_3th_proc(0);
            Search_Reset_Slides();
        }
    }
    if (cloud_screen()) Cloud_Show_Refresh_Only = 1;
    norvo_show_page_bar(singer ? 0 : 1);
    highlight(-1, 0);  // the icon that opened the panel is lit no more
    VGA_3th_Search_surface(1);
    for (uint16_t& c : g_wResult) c = 0x0020;
    g_handwrite_words_count = 0;
    KX20_ESC_PROC = KX20_ESC_PROC_bak;
    KX20_CUR_PROC_MOUSE = KX20_CUR_PROC_MOUSE_bak;
    g_just_search_esc = 1;
    return true;
}

void Proc_Song_mask_bit() {
    const int n = VGA_SongListCount;
    if (n == 0 || !g_SongBuffer) return;
    const int len = int(strlen(g_VGA_Spare_Input));
    VGA_Current_Page = 0;
    VGA_SongTPage = n / 9 + (n % 9 != 0);
    const uint8_t* records = reinterpret_cast<const uint8_t*>(g_SongBuffer);
    auto record = [records](int k) { return records + size_t(search_song_result[k]) * sizeof(SongData); };
    switch (g_vga_navigation_flag) {
    case 2: {
        if (len > 10) break;
        uint32_t bits = 0;
        if (len < 10)
            for (int k = 0; k < n; ++k) bits |= query_match::letter_bit(record(k)[50 + len]);
        g_spare_mask_bit = bits;
        if (len == 0) g_tmp_mask_bit = bits;
        break;
    }
    case 3: {
        uint32_t bits = 0;
        for (int k = 0; k < n; ++k) {
            const uint8_t w = record(k)[46];
            if (w >= '1' && w <= ':') bits |= 1u << (w - '1');
        }
        g_words_mask_bit = bits;
        break;
    }
    case 1: {
        memset(g_VGA_Bihua_Input, 0, sizeof g_VGA_Bihua_Input);
        memset(g_VGA_Bihua_Input_Bak, 0, sizeof g_VGA_Bihua_Input_Bak);
        uint32_t bits = 0;
        if (len <= 19)
            for (int k = 0; k < n; ++k) {
                const uint8_t* r = record(k);
                const uint8_t lead = r[10 + len];
                if (lead < 0x80) continue;
                const uint8_t cls = g_stroke[lead + 256 * r[11 + len]];
                if (cls >= '1' && cls - '1' < 32) bits |= 1u << (cls - '1');
            }
        g_bihua_mask_bit = bits;
        if (len == 0) g_tmp_mask_bit = bits;
        break;
    }
    default: break;
    }
}

void Search_Cancel_Tip() {
    if (g_time_out_3th < 0) return;
    g_time_out_3th = -1;
    const Rect_3th t = g_tip_rect_3th;
    g_tip_rect_3th = {-1, -1, -1, -1};
    if (t.w > 0 && t.h > 0) {
        blit(H(&g_tmp_tbuf[0]), t, nullptr, {}, &g_surface_tbuf, t, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        update_disp(t.x, t.y, t.w, t.h);
    }
}

void Search_Reset_Slides() {
    norvo_get_song_page(0, g_Slide_Current, g_Song_Page_Current);
    Set_3D_Mode(0);
    g_reset_data = 1;
    g_songlist_mode = 0;
    g_songlist_page_up = g_songlist_page_dn = g_songlist_up_limit = g_songlist_dn_limit = 0;
    Songlist_CUR_INIT_PROC_bak = KX20_CUR_INIT_PROC;
}

void show_search_song_page() {
    g_show_bar_page_all = VGA_SongTPage;
    g_show_bar_page_each = VGA_Current_Page;
    VGA_SongCLimit = VGA_3th_Page_Rows(VGA_Current_Page);
    for (int& s : song.state) s = 0;
    Search_Reset_Slides();
}

void Search_Show_Message(int text, int x, int y) {
    const char* t = text >= 0 && text < 50 ? msg[text] : nullptr;
    if (!t || !g_text_scratch) return;
    const int w = str_to_buf(32, t, 0xFFFFFF00u, 0xFF000000u, '1');
    const int shown = w < 300 ? w : 300;
    if (shown > 0)
        blit(H(g_text_scratch), {0, 0, shown, 32}, &g_surface_tbuf, {x, y, shown, 32}, &g_surface_tbuf,
             {x, y, shown, 32}, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    update_disp(x, y, 300, 32);
    Host_SleepMs(500);
}
