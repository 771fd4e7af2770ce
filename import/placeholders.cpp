// Import state whose own module is not built yet.
#include "catalogue/list_lines.h"
#include "import/import.h"
#include "import/usb_import.h"

#include <stdio.h>
#include <string.h>

#include "setup/data_menus.h"
#include "setup/setup.h"
#include "tv/tv.h"

#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "vga/vga.h"

volatile int32_t g_USB_Mode;
char g_USB_file_list[USB_FILE_LIST_SIZE][256];
volatile int g_USB_file_count, file_index, file_page;
int SearchAvailableFile() { return 0; }
void Proc_USBMode(const char*) {}
// Smart-delete page: its state, and its screens, not drawn yet.
volatile uint8_t new_delete_method = 1, new_delete_flag, new_delete_process;
volatile uint16_t delete_list_select;
void QVDelete_Show_Menu() {}
void QVDelete_Show_NoListMsg(int) {}
void QVDelete_Show_SelectCount() {}
void QVDelete_Show_Double_Line(int) {}
// The further smart-delete screens and actions are not built: nothing is
// deleted, copied or recorded.
void QVDelete_Show_Help() {}
void QVDelete_Run_Process_Menu(int) {}
void QVDelete_Execute_List() {}
void QVDelete_Output_List(int) {}
void QVDelete_Record_SongTxt() {}
void QVDelete_Calculate_Total_Space() {}
volatile int delete_historylist_count;

// No batch import or delete procedure is built: nothing is copied or deleted.
void Proc_USBAddSong() {}
void Proc_USBDelSong() {}
void Proc_DVDAddSong() {}
void Proc_DVDDelSong() {}
void QVShow_DeleteHistory_List() {}
void QVClean_DeleteHistory_List() {}
// The delete-by-number pages: the page value and the empty entry, no drawing.
void Show_NumDelSong() {
    SetupPageFlag = 565;
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
}
void Show_SureDelSong(int) { SetupPageFlag = 560; }
int Delete_HDD_Songtxt(const char*) { return -1; }
int Proc_NumberDeleteSong(const char*) { return -1; }

// A frame of the dance page's opening animation onto the work surface, then shown.
bool Show_WUQU_Animation(const char* path, int x, int y, int w, int h) {
    if (w <= 0 || h <= 0 || w > 1280 || h > 720 || !g_surface_tbuf) return false;
    VGA_Surface* frame = vga_3th_new_surface(w, h);
    if (!frame) return false;
    bool whole = false;
    if (FILE* f = Fopen_Regular_File(path)) {
        const size_t row = size_t(w) * 4;
        whole = true;
        for (int y0 = 0; y0 < h && whole; ++y0)
            whole = fread(static_cast<uint8_t*>(frame->mem.buffer) + size_t(y0) * frame->mem.pitch, 1, row, f) == row;
        fclose(f);
    }
    if (whole) {
        NEXUS_Surface_Flush(frame->surface);
        KX20_Graphics2Dx(__FILE__, __LINE__, &frame->surface, 0, 0, uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0,
                         &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                         KX20_ALPHA_COPY);
        update_disp(x, y, w, h);
    }
    vga_3th_free_surface(&frame);
    return whole;
}
// The picture viewer has no decoder yet: nothing is shown.
int TVShow_JPEG(const char*) { return -1; }

