// The disc song import's entry from the setup menu: the drive and the disc are
// checked, the disc read, a target disk with room found, and the import's
// selection page opened.
#include <string.h>

#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "disc/disc.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "import/usb_import.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

namespace {

// A message of the entry is on the TV (a test may look at it here).
void shown(int entry) { Host_StepSeen("disc import message", entry, 0, 0); }

// A text on a red strip as wide as the text.
void red_strip(int x, int y, const char* text) {
    TV_FillSurface(x, y, int(strlen(text)) * 16, 32, kRed);
    show_str32(uint16_t(x), uint16_t(y), kWhite, kBlack, text);
}

// A message box that stays until the setup menu redraws its page.
void red_box(int x1, int y1, int x2, int y2, int entry, uint32_t ms) {
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), kRed);
    show_str32(uint16_t(x1 + 10), uint16_t(y1 + 10), kWhite, kBlack, Add_Song[entry]);
    if (ms) {
        shown(entry);
        Host_SleepMs(ms);
    }
}

// No disc to import from: the drive stops and the tray opens for another.
int give_back_disc() {
    CDROM_Stop();
    Host_SleepMs(1000);
    Box_sync();
    if (cdrom_tray_open != 1) eject_cdrom();
    return 0;
}

}  // namespace

int QVShow_Record_Disc_Main(int check_space) {
    now_copy_to_up_hdd = 0;
    now_get_up_hdd_no = 1;
    cdrom_tray_open = 0;
    if (!Box_Exists("/mnt/cdrom")) Box_mkdir("/mnt/cdrom", 0777);
    QVBox(80, 75, 640, 415, kSetup);
    show_str32(180, 216, kWhite, kBlack, Add_Song[1]);
    const int status = GetCdromDevice_Status();
    if (status < 0) return 0;
    if (status == 1) {
        red_strip(162, 184, Add_Song[4]);
        red_strip(162, 224, Add_Song[5]);
        shown(4);
        return give_back_disc();
    }
    record_disc_first_mode = 0;
    if (QVReadCDROM_DIR() == -1) {
        red_box(152, 174, 508, 264, 2, 0);
        show_str32(162, 224, kWhite, kBlack, Add_Song[3]);
        shown(2);
        return give_back_disc();
    }
    if (check_space != 0 || copy_disc_now_hd_size == 0) {
        red_box(170, 206, 462, 256, 9, 500);
        if (!QVCopy_Find_Target_Disk()) {
            red_box(170, 246, 462, 296, 10, 1000);
            return 0;
        }
    }
    // Room for one more song and the lists of the disk.
    const long long need = CD_Flag == 2 ? 300 : 100;
    if (copy_disc_now_hd_size <= need) {
        red_box(170, 246, 462, 296, 11, 1000);
        return 0;
    }
    Host_SleepMs(1000);
    QVCopy_Check_Message();
    return 1;
}
