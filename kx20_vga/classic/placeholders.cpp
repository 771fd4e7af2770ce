// Operations of the classic touch interface whose screens are not built yet;
// the module that builds the real operation deletes its entry here.
#include <stdio.h>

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
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"

// ---- Classic interface -----------------------------------------------------
void Song_Select_Move_Proc(int) {}
void KX20_Create_First(int) {}
void KX20_Create_Second(int) {}
void KX20_VGA_Update_Inquery() {}
void Inquery_Slid(int, int) {}
int g_old_other_light_index = -1;

// Classic screens and their actions: no screen of theirs is drawn yet, so
// none is hit and none acts.
volatile int g_search_page;
void KX20_VGA_Proc_Singer1() {}
void KX20_VGA_Proc_Inquery() {}
void KX20_VGA_Proc_Collection() {}
void KX20_VGA_Proc_Collection_Slist() {}
void KX20_VGA_Select_Song(int, int) {}
void KX20_VGA_Proc_Inquery_Song(int, int) {}
void KX20_VGA_Collection_Add(int) {}
void KX20_VGA_Init_Collection(int) {}
void KX20_Check_HandWrite_Time() {}
// The pen capture comes with the classic handwriting screen: nothing is captured
// into the trace yet.
int16_t g_HandDataStart[2048];
void KX20_VGA_Proc_Handwrite_Mouse() {}
// The handwriting pad's stroke state.
uint8_t g_stroke_flag;

// The list screens and pop-ups the category screens and the bar open are not
// built yet: choosing one keeps the screen on show.
namespace {
void not_built(const char* screen) { printf("%s: screen not built, staying\n", screen); }
}  // namespace
void KX20_VGA_Init_Spare(int) { not_built("song-name list"); }
void KX20_VGA_Init_Singer1(int) { not_built("singer list"); }
void KX20_VGA_Init_Language_Song_List(int) { not_built("language songs"); }
void KX20_VGA_Init_Movie(int) { not_built("movie songs"); }
void KX20_VGA_Init_Songtype_Slist(int) { not_built("song-type songs"); }
void KX20_VGA_Init_Dance_Slist(int) { not_built("dance songs"); }
void KX20_VGA_Init_Top_Slist(int) { not_built("top songs"); }
void KX20_VGA_Init_Inquery(int) { not_built("ordered list"); }
void KX20_VGA_Init_Other(int) { not_built("Other pop-up"); }
void KX20_VGA_Esc_Other(int) { not_built("Other pop-up"); }
void KX20_Show_Light_Other_Ico(int, int) { not_built("Other pop-up"); }
void KX20_VGA_Proc_Other() { not_built("Other pop-up"); }
