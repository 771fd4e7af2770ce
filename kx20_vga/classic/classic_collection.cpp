// The favourites pop-up of the classic interface: a member number pad over the
// screen on show. A login loads that member's favourites and either finishes
// the add that waited for it or opens the favourites list. Adding and removing
// favourites, with their tips.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/classic/classic_lists.h"
#include "kx20_vga/classic/classic_screens.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "nexus_graphics2d.h"
#include "bdbg.h"
#include "nexus_memory.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"

void (*KX20_ESC_PROC_BAK1)(int);
void (*KX20_CUR_PROC_BAK1)();
void (*KX20_CUR_PROC_MOUSE_BAK1)();
int g_element_flag_bak1;

namespace {

const Classic_Beneath kBeneath{&KX20_ESC_PROC_BAK1, &KX20_CUR_PROC_BAK1, &KX20_CUR_PROC_MOUSE_BAK1, &g_element_flag_bak1};

constexpr int kDigitKeys = 10, kConfirm = 10, kCancel = 11, kDelete = 12, kKeys = 13;
constexpr size_t kKeyPicturesBytes = 518400;
constexpr size_t kCollectDatBytes = 351360;  // 10 x 60 x 60 + 2 x 88 x 45 pixels, normal then lit
constexpr size_t kLoginDigits = 5;

const int16_t* panel() { return VGA_Collection_Position; }

void blit(NEXUS_SurfaceHandle* from, int fx, int fy, NEXUS_SurfaceHandle* to, int tx, int ty) {
    const int16_t* p = panel();
    if (!from || !*from || !to || !*to) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, from, int16_t(fx), int16_t(fy), uint16_t(p[2]), uint16_t(p[3]), nullptr, 0, 0,
                     0, 0, to, int16_t(tx), int16_t(ty), uint16_t(p[2]), uint16_t(p[3]), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
}

void present_panel() {
    const int16_t* p = panel();
    update_disp(p[0], p[1], p[2], p[3]);
}

// Fresh platform memory for the key pictures with collect.dat of the skin in it;
// keys of a missing file stay transparent.
void read_key_pictures() { Classic_Read_Sheet(&g_malloc_point2, kKeyPicturesBytes, kCollectDatBytes, "collect.dat"); }

void show_typed() { KX20_show32font_strings(483, 268, g_VGA_Input1, 4, 0); }

bool english() { return g_SetupData.Language == '2'; }

}  // namespace

void KX20_VGA_Init_Collection(int) {
    Classic_Popup_Take(kBeneath, KX20_VGA_Esc_Collection, KX20_VGA_Proc_Collection, KX20_VGA_Proc_Collection_Mouse);

    const int16_t* p = panel();
    if (g_collection[0].surface && g_collection[1].surface && g_surface_tbuf)
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_collection[0].surface, 0, 0, uint16_t(p[2]), uint16_t(p[3]),
                         &g_surface_tbuf, p[0], p[1], uint16_t(p[2]), uint16_t(p[3]), &g_collection[1].surface, 0, 0,
                         uint16_t(p[2]), uint16_t(p[3]), KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
    blit(&g_surface_tbuf, p[0], p[1], &g_collection[2].surface, 0, 0);
    blit(&g_collection[1].surface, 0, 0, &g_surface_tbuf, p[0], p[1]);

    read_key_pictures();
    for (int i = 0; i < kDigitKeys + 2; ++i) Classic_Draw_Favourite_Key(i, false);
    present_panel();

    g_save_background_flag4 = 0;
    if (g_registration_mode != 1) g_registration_mode = 2;
    memset(g_VGA_Input1, 0, sizeof g_VGA_Input1);
}

void KX20_VGA_Proc_Collection_Mouse() {
    const int x = g_cur_mousex, y = g_cur_mousey;
    for (int i = 0; i < kKeys; ++i) {
        const int16_t* b = VGA_Collection_P[i];
        if (b[0] < x && x < b[2] && b[1] < y && y < b[3]) {
            g_chang_mouse_flag = 1;
            g_item_range = 1;
            g_item_index = i;
            KX20_Show_Light_Ico(0, i == kDelete ? -2 : i);
            return;
        }
    }
    if (g_old_light_index != -1) KX20_Show_Light_Ico(0, -2);
}

void KX20_VGA_Proc_Collection() {
    if (g_item_range != 1) return;
    const int item = g_item_index;
    const size_t typed = strnlen(g_VGA_Input1, sizeof g_VGA_Input1);
    if (item >= 0 && item < kDigitKeys) {
        if (typed < MEMBER_NUMBER_MAX) {
            g_VGA_Input1[typed] = item == 9 ? '0' : char('1' + item);
            g_VGA_Input1[typed + 1] = 0;
        }
        show_typed();
    } else if (item == kConfirm) {
        if (typed < kLoginDigits) return;
        memset(g_Register_Number, 0, sizeof g_Register_Number);
        memcpy(g_Register_Number, g_VGA_Input1, typed);
        KX20_VGA_Make_Collection_List(g_Register_Number);
        if (g_registration_mode == 1) {
            KX20_VGA_Esc_Collection(0);
            KX20_VGA_Collection_Add(g_collection_tmp_index);
        } else {
            KX20_VGA_Init_Collection_Slist(0);
            g_old_light_index = -1;
        }
        g_registration_mode = 0;
        g_registration_flag = 1;
    } else if (item == kCancel) {
        KX20_VGA_Esc_Collection(0);
    } else if (item == kDelete) {
        if (typed > 0) g_VGA_Input1[typed - 1] = 0;
        show_typed();
    }
}

void KX20_VGA_Esc_Collection(int) {
    Classic_Popup_Give_Back(kBeneath);
    g_old_light_index = -1;
    const int16_t* p = panel();
    blit(&g_collection[2].surface, 0, 0, &g_surface_tbuf, p[0], p[1]);
    present_panel();
    g_registration_mode = 0;
}

void KX20_VGA_Collection_Add(int index) {
    if (!g_SongBuffer || index < 0) return;
    const SongData& r = g_SongBuffer[index];
    char text[128];
    switch (Collection_Add_Song(r, true)) {
    case Collection_Add::kFull:
        snprintf(text, sizeof text, "%s", english() ? "[Collect Full]" : "[\xca\xd5\xb2\xd8\xbc\xd0\xd2\xd1\xc2\xfa]");
        break;
    case Collection_Add::kListed:
        snprintf(text, sizeof text, english() ? "[%.*s collected]" : "[%.*s\xd2\xd1\xd4\xda\xca\xd5\xb2\xd8\xbc\xd0]", 8,
                 r.number);
        break;
    case Collection_Add::kAdded:
        snprintf(text, sizeof text, english() ? "[%.*s collected]" : "[%.*s\xd2\xd1\xca\xd5\xb2\xd8]", 8, r.number);
        break;
    case Collection_Add::kNotWritten:
        // The disk did not take it: the song is not kept, and the tip says so.
        snprintf(text, sizeof text, "%s", msg[37] ? msg[37] : "");
        break;
    }
    Classic_Show_Tip(text);
}

void KX20_VGA_Del_Collection_List(int index) {
    if (g_collection_song_count <= 0 || index < 0 || index >= g_collection_song_count) return;
    Collection_Remove(index);
    VGA_Make_SongList(g_current_search_type, g_words_count);
    if (VGA_SongListCount == 0) {
        // Nothing left matches the typed initials: the whole list again.
        memset(g_VGA_Spare_Input, 0, 20);
        g_words_count = 0;
        VGA_Make_SongList(g_current_search_type, g_words_count);
    }
    Classic_Redraw_Pad();
    KX20_VGA_Collection_Save();
    KX20_Show_Input_Strings();
    Show_SongList(0);
}
