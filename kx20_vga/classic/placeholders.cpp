// Operations of the classic touch interface whose screens are not built yet;
// the module that builds the real operation deletes its entry here.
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
// The pen capture comes with the classic handwriting screen: nothing is captured
// into the trace yet.
int16_t g_HandDataStart[2048];
void KX20_VGA_Proc_Handwrite_Mouse() {}
void kx20_vga_slide(int) {}
void drinks_clean_show32() {}
// The handwriting pad's stroke state.
uint8_t g_stroke_flag;
