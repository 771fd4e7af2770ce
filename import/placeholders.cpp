// Import state whose own module is not built yet.
#include "catalogue/list_lines.h"
#include "import/batch_delete.h"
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

void QVShow_DeleteHistory_List() {}
void QVClean_DeleteHistory_List() {}
