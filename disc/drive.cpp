// The optical drive: its state and the tray, the mount of a data disc, stop and
// eject, and the raw descriptor kept for sector reading.
#include <errno.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdio.h>
#include <string.h>
#include <sys/mount.h>
#include <unistd.h>

#include "bdbg.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "disc/disc_private.h"
#include "host_port.h"
#include "import/copy_engine.h"
#include "import/usb_import.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "nexus_video_window.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

// The status, stop and eject functions each open this device for themselves and close it before
// they return; DiscDevice is a separate, longer-lived descriptor that only close_disc touches
// here.
constexpr const char* kDevice = "/dev/sr0";
constexpr const char* kMountPoint = "/mnt/cdrom";

const struct {
    int value;
    const char* name;
} statustab[] = {
    {CDS_NO_INFO, "CDS_NO_INFO"},   {CDS_NO_DISC, "CDS_NO_DISC"}, {CDS_TRAY_OPEN, "CDS_TRAY_OPEN"},
    {CDS_DRIVE_NOT_READY, "CDS_DRIVE_NOT_READY"}, {CDS_DISC_OK, "CDS_DISC_OK"}, {CDS_AUDIO, "CDS_AUDIO"},
    {CDS_DATA_1, "CDS_DATA_1"},     {CDS_DATA_2, "CDS_DATA_2"},   {CDS_XA_2_1, "CDS_XA_2_1"},
    {CDS_XA_2_2, "CDS_XA_2_2"},     {CDS_MIXED, "CDS_MIXED"},
};

void print_open_failure(int line) {
    fprintf(stderr, "(%s %d): open failed for `%s': %s\n", __FILE__, line, kDevice, strerror(errno));
}

// A device that does not open gives -1, which text_status turns into "unknown status", so the
// answer is then false.
bool audio_disc() { return strncmp(text_status(cdrom_disc_status(kDevice)), "CDS_AUDIO", 9) == 0; }

// The no-disc message: box (80, 225) 560x50 for 1000 ms.
void no_disc_message() {
    TV_save_OSD(80, 225, 560, 50);
    TV_FillSurface(80, 225, 560, 50, kDiscRed);
    Disc_Mirror();
    show_str48(150, 226, kDiscWhite, kDiscBlack, Lack_Disk[0]);
    Disc_Mirror();
    Host_SleepMs(1000);
    TV_restore_OSD(80, 225, 560, 50);
    Disc_Mirror();
}

// The mount point, made when missing.
void mount_point() {
    if (!Box_Exists(kMountPoint)) Box_mkdir(kMountPoint, 0777);
}

}  // namespace

std::mutex& Disc_Mutex() {
    // Built on the first call, so the order in which files initialise their statics does not
    // matter.
    static std::mutex m;
    return m;
}

void Disc_Format_Size(NEXUS_VideoFormat f, int* w, int* h) {
    switch (f) {
        case NEXUS_VideoFormat_e1080i:
        case NEXUS_VideoFormat_e1080p: *w = 1920, *h = 1080; break;
        case NEXUS_VideoFormat_e720p: *w = 1280, *h = 720; break;
        // Every other format, 576-line ones included, is given as 720x480.
        default: *w = 720, *h = 480; break;
    }
}

void Disc_Place_Window(NEXUS_VideoWindowHandle window, int x, int y, int w, int h, int alpha) {
    if (!window) return;
    NEXUS_VideoWindowSettings ws;
    // Reads the current settings first, so the fields not set below keep their values.
    NEXUS_VideoWindow_GetSettings(window, &ws);
    ws.position = NEXUS_Rect{int16_t(x), int16_t(y), uint16_t(w), uint16_t(h)};
    ws.visible = true;
    if (alpha >= 0) ws.alpha = uint8_t(alpha);
    if (NEXUS_VideoWindow_SetSettings(window, &ws) != 0) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
}

void Disc_Mirror() {
    if (g_DVD_Mode != 1) return;
    g_TVtoVGA_Fresh = 1;
    Disp_tv_vga();
}

// Each byte of text counts 24 pixels: 10 bytes give w 240 and x 240, and from 30 bytes on the box
// fills the 720-pixel width. With restore false it returns at once, ms unused, and the caller must
// call Disc_Centred_Message_Remove.
void Disc_Centred_Message(const char* text, uint32_t ms, bool restore) {
    int w = int(strlen(text)) * 24;
    if (w > 720) w = 720;
    int x = (720 - w) / 2;
    TV_save_OSD(x, 216, w, 58);
    TV_FillSurface(x, 216, w, 58, kDiscRed);
    show_str48(uint16_t(x & ~3), 216, kDiscWhite, kDiscBlack, text);
    Disc_Mirror();
    if (!restore) return;
    if (ms) Host_SleepMs(ms);
    Disc_Centred_Message_Remove(text);
}

// Works the rectangle out again from the text, so it needs a text as long as the one shown;
// another length would restore a different area.
void Disc_Centred_Message_Remove(const char* text) {
    int w = int(strlen(text)) * 24;
    if (w > 720) w = 720;
    TV_restore_OSD((720 - w) / 2, 216, w, 58);
    Disc_Mirror();
}

void Disc_Small_Message(const char* text, bool save) {
    if (save) TV_save_OSD(124, 234, 402, 40);
    QVBox(124, 234, 526, 274, kDiscRed);
    show_str32(181, 239, kDiscWhite, kDiscBlack, text);
    Disc_Mirror();
}

void Disc_Small_Message_Remove() {
    TV_restore_OSD(124, 234, 402, 40);
    Disc_Mirror();
}

bool Disc_Mount() {
    if (Box_mount(kDevice, kMountPoint, "iso9660", MS_RDONLY, nullptr) == 0) return true;
    perror("mount");
    return false;
}

// Never returns null, so callers can compare or print the result directly.
const char* text_status(int value) {
    for (auto& s : statustab)
        if (s.value == value) return s.name;
    return "unknown status";
}

int cdrom_disc_status(const char* device) {
    // O_NONBLOCK lets the open succeed with no disc in the drive or the tray open, which is just
    // when the status is wanted.
    int fd = Box_open(device, O_RDONLY | O_NONBLOCK);
    if (fd < 0) return -1;
    int rc = Box_ioctl(fd, CDROM_DISC_STATUS, 0ul);
    Box_close(fd);
    return rc;
}

// Asks the drive for its state and acts on it: it shows messages, closes an open tray, and mounts
// a data disc or sets g_video_type to 6 for an audio one. It blocks the caller while it waits, for
// over three seconds when it has to close the tray.
int GetCdromDevice_Status() {
    int fd = Box_open(kDevice, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        // After an eject the tray is known to be open, so a failed open is then only logged, not
        // shown on screen.
        if (cdrom_tray_open == 0) Disc_Centred_Message(DVDMode_Msg[8], 1000);
        print_open_failure(__LINE__);
        return -1;
    }
    int result;
    int status = Box_ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
    if (status < 0) {
        fprintf(stderr, "(%s %d)ioctl error!!!\n", __FILE__, __LINE__);
        result = -1;
    } else if (status > CDS_DISC_OK) {
        fprintf(stderr, "ERROR: %d\n", status);
        result = -1;
    } else if (status == CDS_NO_INFO) {
        printf("NO_INFO\n");
        result = -1;
    } else if (status == CDS_NO_DISC) {
        cdrom_tray_open = 0;
        no_disc_message();
        result = 1;
    } else if (status == CDS_TRAY_OPEN) {
        Disc_Small_Message(Add_Song[41]);
        Box_ioctl(fd, CDROMCLOSETRAY, 0ul);
        // The drive needs time to draw the tray in and recognise the disc; asked at once, it would
        // not yet report its new state.
        Host_SleepMs(3000);
        cdrom_tray_open = 0;
        Disc_Small_Message_Remove();
        status = Box_ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT);
        if (status < 0) {
            fprintf(stderr, "(%s %d)ioctl error!!!\n", __FILE__, __LINE__);
            result = -1;
        } else if (status == CDS_NO_DISC) {
            no_disc_message();
            result = 1;
        } else {
            // Mounted by the next call or the disc reading.
            mount_point();
            if (audio_disc()) g_video_type = 6;
            result = 2;
        }
    } else if (status == CDS_DRIVE_NOT_READY) {
        cdrom_tray_open = 0;
        printf("NOT_READY\n");
        Disc_Small_Message(Add_Song[8]);
        Host_SleepMs(1000);
        Disc_Small_Message_Remove();
        result = 1;
    } else {
        // Only CDS_DISC_OK (4) arrives here: negative values, values above 4 and 0 to 3 were all
        // taken above.
        cdrom_tray_open = 0;
        if (SetupPageFlag == 2 && SetupIChoiceCount == 1 && copy_disc_flag == 1) {
            // A new disc while the import is open: back to a fresh selection.
            COPY_DISC_STATUS = 5;
            record_disc_first_mode = 1;
            QVShowPictureInTv("/mnt/net1/vod_tarn/record/review.pd");
            // Drawn over the page just painted, with no copy of the OSD saved, so there is no
            // matching Disc_Small_Message_Remove.
            Disc_Small_Message(Add_Song[8], false);
            Host_SleepMs(1000);
            for (auto& e : COPYDATA) {
                reinterpret_cast<uint8_t*>(&e)[66] = 0;
                memset(e.number, 0, sizeof e.number);
            }
        }
        mount_point();
        // An audio disc has no file system to mount. The mount is also skipped when g_video_type
        // was 6 before the call.
        if (audio_disc()) g_video_type = 6;
        else if (g_video_type != 6) Disc_Mount();
        result = 2;
    }
    Box_close(fd);
    return result;
}

int close_disc() {
    Disc_TryLock lock;  // Cleanup closes it too
    int fd = DiscDevice.load();
    // DiscDevice goes back to -1 only after a successful close; on failure it keeps its value and
    // the caller gets -1.
    if (fd < 0 || Box_close(fd) != 0) return -1;
    DiscDevice = -1;
    return 0;
}

int QVCdrom_STATUS() {
    int fd = Box_open(kDevice, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        perror(kDevice);
        return -1;
    }
    // Passes on the drive's raw CDS_ value, for example 4 for CDS_DISC_OK, not the 2, 1 or -1 of
    // GetCdromDevice_Status.
    int rc = Box_ioctl(fd, CDROM_DRIVE_STATUS, 0ul);
    Box_close(fd);
    return rc;
}

bool Disc_Mounted() {
    // The mount table read here, not through a shell pipe: Cleanup runs this
    // after a fatal signal.
    FILE* f = Box_fopen("/proc/mounts", "r");
    if (!f) return false;
    char line[1024];
    // The search ends at the first line naming the mount point, such as "/dev/sr0 /mnt/cdrom
    // iso9660 ro".
    bool found = false;
    while (!found && fgets(line, sizeof line, f)) found = strstr(line, kMountPoint) != nullptr;
    fclose(f);
    return found;
}

void CDROM_Stop() {
    // Done before the device is opened, so the raw descriptor is released even when that open
    // fails and the function returns early.
    close_disc();
    int fd = Box_open(kDevice, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        fprintf(stderr, "(%s %d)open %s fail !!", __FILE__, __LINE__, kDevice);
        return;
    }
    // CDROMSTOP is sent unless the drive reports no disc; a failed status query (-1) still leads
    // to the attempt.
    if (Box_ioctl(fd, CDROM_DISC_STATUS, 0ul) != CDS_NO_DISC && Box_ioctl(fd, CDROMSTOP, 0ul) != 0) {
        fprintf(stderr, "(%s %d)ioctl error!!", __FILE__, __LINE__);
        perror("CDROM_Stop : ");
    }
    Box_close(fd);
    // Unmounts only what the mount table lists, so an audio disc or an empty drive causes no
    // umount error.
    if (Disc_Mounted() && Box_umount2(kMountPoint, MNT_FORCE) != 0) perror("umount fail ==> ");
    Box_sync();
}

void eject_cdrom() {
    // While copy_disc_flag is 1, only COPY_DISC_STATUS 5, the value set for a fresh selection,
    // lets the eject through.
    if (copy_disc_flag == 1 && COPY_DISC_STATUS != 5) {
        printf("COPY STATUS!! Can't Eject!! \n");
        return;
    }
    // Must come before the eject: a disc still mounted keeps the drive busy and CDROMEJECT would
    // fail.
    CDROM_Stop();
    Host_SleepMs(100);
    int fd = Box_open(kDevice, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        Disc_Centred_Message(DVDMode_Msg[8], 1000);
        print_open_failure(__LINE__);
        return;
    }
    if (Box_ioctl(fd, CDROM_DRIVE_STATUS, CDSL_CURRENT) == CDS_TRAY_OPEN) {
        Box_close(fd);
        // Closes the tray, with its message and wait, through its own descriptor. Its error paths
        // can leave cdrom_tray_open set, so the flag is cleared here afterwards.
        GetCdromDevice_Status();
        cdrom_tray_open = 0;
        return;
    }
    // Stays on screen while the tray moves; the removal at the end runs whether the eject worked
    // or not.
    Disc_Centred_Message(DVDMode_Msg[9], 0, false);
    if (Box_ioctl(fd, CDROMEJECT, 0ul) == 0) {
        Box_close(fd);
        // Set only when the eject succeeded, as the flag silences the open-failure message in
        // GetCdromDevice_Status.
        cdrom_tray_open = 1;
    } else {
        perror("ioctl ===> ");
        Box_close(fd);
    }
    Disc_Centred_Message_Remove(DVDMode_Msg[9]);
}
