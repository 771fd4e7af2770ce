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
#include "kx20_vga/classic/classic_pad.h"
#include "kx20_vga/classic/classic_screens.h"

// ---- Classic interface -----------------------------------------------------
int g_old_other_light_index = -1;

// The list screens and pop-ups the category screens and the bar open are not
// built yet: choosing one keeps the screen on show.
namespace {
void not_built(const char* screen) { printf("%s: screen not built, staying\n", screen); }
}  // namespace
void KX20_VGA_Init_Other(int) { not_built("Other pop-up"); }
void KX20_VGA_Esc_Other(int) { not_built("Other pop-up"); }
void KX20_Show_Light_Other_Ico(int, int) { not_built("Other pop-up"); }
void KX20_VGA_Proc_Other() { not_built("Other pop-up"); }
