// Touch-interface operations whose own modules are not built yet; the module
// that builds the real operation deletes its entry here.
#include "core/core_services.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/screen_table.h"
#include "kx20_vga/songlist_3th.h"
#include "kx20_vga/order_3th.h"
#include "kx20_vga/singer_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "host_port.h"
#include "nexus_graphics2d.h"
#include "player/player.h"
#include "vga/classic.h"
#include "vga/vga.h"

// ---- Third-generation interface --------------------------------------------

void VGA_3th_Reload_PlayList_BackupData(const SongData*) {}

// ---- Screen model and order list -------------------------------------------
// The singer page is not built: its button has no place yet.
NEXUS_Rect g_singer_search_button_rect;
// Touch handlers of screens not built yet; compared by address only.
void VGA_3th_Favor_Proc() {}
void VGA_3th_Cloud_Song_Proc() {}

// ---- Singer page -------------------------------------------------------------
// Page surfaces of the singer page and the main carousel; their screens make them.
VGA_Surface g_SingerPicture_Surface[3];
// Cloud songs are queued by the download list, pad-remote numbers by the remote's
// module: neither is built, so nothing is ordered.
void KX20_VGA_Server_Select_Song_3th(int, int) {}
void presentsong(const char*, int) {}
// The search panel, the favourites and the singer's songs are not built: their
// touches change nothing.
void Song_select_cloud_proc() {}
void VGA_3th_Collection_Add(int) {}
int g_singer_type_select;
// No search panel paging: the list is shown from its first page.
void show_search_song_page() { norvo_Show_SongList_3th(0); }
// The favourites login and the service pop-up have no touch handling yet.
void VGA_3th_FavorLogin_Proc() {}
void VGA_3th_FUWU_proc() {}
// The search panel is not built; its handler is compared by address only.
void VGA_3th_Search_proc() {}

// ---- Classic interface -----------------------------------------------------
// Least pointer: last turn's pointer erased from the work surface, this turn's blended over it.
void KX20_show_mouse() {
    if (!g_surface_tbuf || !g_surface_VGA) return;
    const int ox = g_old_cur_mousex, oy = g_old_cur_mousey, x = g_cur_mousex, y = g_cur_mousey;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_surface_tbuf, ox, oy, 32, 32, nullptr, 0, 0, 0, 0, &g_surface_VGA, ox, oy,
                     32, 32, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
    VGA_Surface* pointer = g_chang_mouse_flag == 1 ? &g_mouse_surface1 : &g_mouse_surface;
    if (!pointer->surface) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &pointer->surface, 0, 0, 32, 32, &g_surface_tbuf, x, y, 32, 32,
                     &g_surface_VGA, x, y, 32, 32, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}
// The classic lists make no slide pages yet.
VGA_Surface* g_slide_Page_Current;
VGA_Surface* g_slide_Page_UP;
VGA_Surface* g_slide_Page_DN;
void KX20_show32font_strings(int, int, const char*, int, int) {}
void Disp_preview_tip(int) {}
void Song_Select_Move_Proc(int) {}
// No classic preview window opens yet; ending one only makes the stop request.
void Preview_Exit() {
    g_vga_preview_flag = 2;
    VGA_Wait_Answer(g_vga_preview_flag, 2, 0, "player");
}
// Least classic main screen: the composition of the main kind.
void KX20_VGA_Init_Main(int) {
    Screen_Set_Back(nullptr);
    Show_VGA(1);
}
void KX20_Create_First(int) {}
void KX20_Create_Second(int) {}
void preview_tip_surface(int) {}
void KX20_VGA_Update_Inquery() {}
void Inquery_Slid(int, int) {}
int g_old_light_index = -1;
int g_old_other_light_index = -1;
// Nothing is drawn yet; putting the lit key back leaves no key lit.
void KX20_Show_Light_Ico(int, int index) {
    if (index < 0) g_old_light_index = -1;
}

// Classic screens and their actions: no screen of theirs is drawn yet, so
// none is hit and none acts.
volatile int g_search_page;
void KX20_Proc_Common_Mouse() {}
void KX20_Proc_Common() {}
void KX20_VGA_Proc_Main() {}
void KX20_VGA_Proc_Singer1() {}
void KX20_VGA_Proc_Inquery() {}
void KX20_VGA_Proc_Collection() {}
void KX20_VGA_Select_Song(int, int) {}
void KX20_VGA_Proc_Inquery_Song(int, int) {}
void KX20_VGA_Collection_Add(int) {}
void KX20_VGA_Init_Collection(int) {}
void Show_Inquery_SongList(int) {}
void KX20_Check_HandWrite_Time() {}
void kx20_vga_slide(int) {}
void drinks_clean_show32() {}

// ---- Sound-control pop-up --------------------------------------------------
void VGA_proc_KARAOKE_Audio(int, int) {}

// ---- Screens and duties the dispatcher calls ----------------------------------
// The transient tip line's timer comes with the service pop-ups.
void vga_3th_timer_main() {}
void VGA_3th_CHANGJING_init(int) {}
uint8_t g_SpecialPage_3Dflag;
uint8_t g_fuwu_adv_disp;
uint8_t g_registration_flag_prev;
uint8_t g_song_change;
// Pop-ups and lists of the command bar: none opens yet.
void VGA_3th_SoundCTL_init(int) {}
void VGA_3th_SoundCTL_esc(int) {}
void VGA_3th_CHANGJING_esc(int) {}
void VGA_3th_FUWU_init(int) {}
void VGA_3th_FUWU_esc(int) {}
void VGA_3th_Cloud_Iint_order(int) {}
void VGA_3th_Init_FavorLogin(int) {}
void VGA_3th_FavorLogin_esc(int) {}
void VGA_3th_Init_Favor(int) {}
uint8_t g_stroke_flag;
void VGA_3th_Update_Cloud_Downlist_Count(int) {}
std::atomic<int> g_need_chang_msg, g_chang_msg_index, g_msg_back_index;

// ---- Favourites page --------------------------------------------------------
// The favourites page has no layout yet.
int vga_3th_favor_row_rect(int, Rect_3th*, Rect_3th*) { return -1; }
// ---- Singer search panel and page effects --------------------------------------
int norvo_VGA_3th_Singer_Search_method(int) { return 0; }
void show_singer_search_icon() {}
void SingerPage_TransitionEffect(int) {}

// ---- Screens the main page and the category pages open ---------------------------
// The super-search key and the member line belong to the search and favourites screens.
void vga_3th_super_search_method(int) {}
void norvo_VGA_3th_display_favorite_register(int) {}
// The search strip is drawn by the search panel's module.
void norvo_show_search_icon_impl(int) {}
// The search panel's parts drawn around a finished page: its module draws them.
void norvo_show_singer_search_icon_impl(int) {}
void show_mask_search_icon() {}
void VGA_3th_Search_input_disp(int) {}
void VGA_3th_Search_shouxie_disp_Norvo(int) {}
int g_pingyin_input_ready;
// Touch handler of a screen not built yet; compared by address only.
void VGA_3th_CHANGJING_HW_proc() {}
// Least form of the favourites module's release of the Fancy page: its
// surfaces go; with 1 the main page opens.
void Fancy_Surface_release(int mode) {
    vga_3th_read_fancier_icon(1);
    if (mode == 1) vga_3th_init_main(1);
}
