// Operations of the touch interface's search panels, favourites, pop-ups and
// cloud pages whose modules are not built yet; the module that builds the real
// operation deletes its entry here.
#include "core/core_services.h"
#include "kx20_vga/cloud_order_3th.h"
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


// ---- Screen model and order list -------------------------------------------
// Touch handlers of screens not built yet; compared by address only.
void VGA_3th_Cloud_Song_Proc() {}

// ---- Singer page -------------------------------------------------------------
// The singer's songs are not built.
int g_singer_type_select;


// ---- Screens and duties the dispatcher calls ----------------------------------
uint8_t g_SpecialPage_3Dflag;
uint8_t g_fuwu_adv_disp;
uint8_t g_song_change;
// Message state of the command bar.
std::atomic<int> g_need_chang_msg, g_chang_msg_index, g_msg_back_index;

// ---- Screens the main page and the category pages open ---------------------------
// Touch handler of a screen not built yet; compared by address only.
void VGA_3th_CHANGJING_HW_proc() {}
