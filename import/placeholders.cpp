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

// No batch import or delete procedure is built: nothing is copied or deleted.
void Proc_USBAddSong() {}
void Proc_USBDelSong() {}
void Proc_DVDAddSong() {}
// The stick's directory browser is not built: no directory is ever chosen.
const char* USB_List_Dir_Selected() { return nullptr; }
