// The setup password page (after key 75) and the QR picture of the main menu's
// phone-app panel. The stored password lives in password<SN>.dat, owner-only;
// it is loaded for the setup menu's comparison and never shown or printed.
#include <qrencode.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/flash.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "host_port.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"

using namespace tvpages;

// Shows the setup password page with its device details, loads the six-digit password into
// Private_Password, and turns text into QR pictures. Opening the page empties the typed entry and
// reads the password file, which is rebuilt from the factory default when it is missing or does
// not hold six digits. A second loader falls back to the same default without writing a file. The
// QR functions are separate from this: they format the unit's details, encode them and paint the
// result into a new surface.
char Private_Password[7];
// Six characters and a terminator. It is cleared together with IPass_Count each time the page
// opens.
char IPass_NO[7];
int IPass_Count;

namespace {

constexpr int kModule = 3;

std::string password_path() { return std::string("/mnt/vod_tarn/password") + SN + ".dat"; }

bool six_digits(const char* p, size_t n) {
    // The length is tested first, so bytes that were never read are not judged as digits.
    if (n < 6) return false;
    for (int i = 0; i < 6; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// Reads the first 6 bytes of the file; false when it cannot be opened.
bool read_password(const std::string& path, char* out, size_t* got) {
    FILE* f = Fopen_Regular_File(path.c_str());
    if (!f) return false;
    *got = fread(out, 1, 6, f);
    fclose(f);
    return true;
}

}  // namespace

// Reads and checks the file, and on failure writes the default and reads it back. If that fails
// too, Private_Password keeps its previous content, so a caller must not take a return as proof of
// a fresh load.
void Read_Private_Password() {
    const std::string path = password_path();
    char buf[6] = {0};
    size_t n = 0;
    bool opened = read_password(path, buf, &n);
    if (opened && !six_digits(buf, n)) {
        // Too short or not digits: the file is damaged and made anew from the default.
        printf("the %s file is damaged\n", path.c_str());
        opened = false;
    }
    if (!opened) {
        printf("can't find the %s file\n", path.c_str());
        printf("Create default password file!!\n");
        // The factory password is fetched only if Password is still empty, and it must be there
        // before the write below.
        if (!Password[0]) Read_Factory_Password();
        // Exactly six bytes are written, without a terminator, matching what read_password reads.
        if (Write_File_Atomic(path.c_str(), Password, 6, 0600) != 0) {
            printf("Create default password file fail!!\n");
            memset(buf, 0, sizeof buf);
            return;
        }
        Box_sync();
        // The value is taken from the file again, not from memory, so a default that was not
        // stored or is not six digits is noticed here.
        if (!read_password(path, buf, &n) || !six_digits(buf, n)) {
            printf("can't find the %s file\n", path.c_str());
            memset(buf, 0, sizeof buf);
            return;
        }
    }
    memcpy(Private_Password, buf, 6);
    Private_Password[6] = 0;
    memset(buf, 0, sizeof buf);
    Box_sync();
}

// Leaves the disk as it is: a missing or damaged file is not repaired, and the default is used in
// memory only. Unlike Read_Private_Password, it sets Private_Password on every path.
void Read_Private_Password_Or_Default() {
    char buf[6] = {0};
    size_t n = 0;
    if (read_password(password_path(), buf, &n) && six_digits(buf, n)) {
        memcpy(Private_Password, buf, 6);
    } else {
        if (!Password[0]) Read_Factory_Password();
        memcpy(Private_Password, Password, 6);
    }
    Private_Password[6] = 0;
    memset(buf, 0, sizeof buf);
}

void TVShow_Password() {
    TV_FillSurface(0, 0, 720, 480, 0xFF000000);
    QV_Info_Flag = 0;
    TVMenu = 0;
    MainMenu_Flag = 0;
    TV_FillSurface(92, 75, 536, 340, kSetup);
    const char* title = call_msg[0] ? call_msg[0] : "";
    if (TV_Proportional()) {
        int x = (720 - Get_String_Length(1, title)) / 2;
        Show_System_Message(uint16_t(x < 0 ? 0 : x), 80, kBlue, kWhite, title, 1, __FILE__, __LINE__, __func__);
    } else {
        // Each character is 24 wide, so half the text is 12 per character: 10 characters start at
        // 240. A long title would give a negative x, which the 16-bit cast would turn into a large
        // one, hence the clamp to 0.
        int x = 360 - 12 * int(strlen(title));
        show_str48(uint16_t(x < 0 ? 0 : x), 80, kBlue, kWhite, title);
    }
    Text(172, 170, kWhite, kBlack, call_msg[1]);
    TV_DrawRectangle(252, 215, 7, 1, kRed);

    char line[64];
    snprintf(line, sizeof line, " S/N:%s", SN);
    show_str32(122, 340, kWhite, kBlack, line);
    snprintf(line, sizeof line, " Kernel:%s", KernelVersion);
    show_str32(122, 375, kWhite, kBlack, line);
    // The precision stops after four bytes, so PIC_NAME needs no terminator within them.
    snprintf(line, sizeof line, "  PIC:%.4s-%d.%d", PIC_NAME, g_PICMajorVersion, g_PICMinorVersion);
    show_str32(372, 340, kWhite, kBlack, line);
    if (HDD_VER[0])
        snprintf(line, sizeof line, " HD:%.15s", HDD_VER);
    else
        snprintf(line, sizeof line, " HD:???");
    show_str32(122, 305, kWhite, kBlack, line);
    if (BCM_Driver_VER[0])
        snprintf(line, sizeof line, "%.10s", BCM_Driver_VER);
    else
        snprintf(line, sizeof line, "Driver:???");
    show_str32(402, 305, kWhite, kBlack, line);

    memset(IPass_NO, 0, sizeof IPass_NO);
    IPass_Count = 0;
    Read_Private_Password();
}

NEXUS_SurfaceHandle qr_module_surface(const char* text, Qr_Modes modes, int max_version, int* width, int* height) {
    *width = 0;
    *height = 0;
    // Version 0 lets the library choose the smallest code that fits. The first call lets it mix
    // encodings with case kept; the second encodes the whole text as bytes.
    QRcode* code = modes == Qr_Modes::kLibraryChoice ? QRcode_encodeString(text, 0, QR_ECLEVEL_L, QR_MODE_8, 1)
                                                     : QRcode_encodeString8bit(text, 0, QR_ECLEVEL_L);
    if (!code) return nullptr;
    // A code larger than the caller's area is not made at all: never drawn clipped.
    if (max_version > 0 && code->version > max_version) {
        QRcode_free(code);
        return nullptr;
    }
    const int n = code->width, side = kModule * n;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = NEXUS_PixelFormat_eA8_R8_G8_B8;
    cs.width = uint16_t(side);
    cs.height = uint16_t(side);
    NEXUS_SurfaceHandle surface = NEXUS_Surface_Create(&cs);
    if (!surface) {
        QRcode_free(code);
        return nullptr;
    }
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(surface, &mem);
    for (int y = 0; y < side; ++y) {
        // The pitch is in bytes and may exceed the visible row, so the row address is worked out
        // on a byte pointer before the cast.
        uint32_t* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem.buffer) + size_t(y) * mem.pitch);
        // Bit 0 of a module byte means dark. With 33 modules a side, pixel (7, 4) lies in module
        // column 2 of row 1, which is index 35.
        for (int x = 0; x < side; ++x)
            row[x] = (code->data[(y / kModule) * n + x / kModule] & 1) ? 0xFF000000 : 0xFFFFFFFF;
    }
    // The pixels were written by the CPU, so they are flushed from its cache before the engine may
    // read the surface.
    NEXUS_Surface_Flush(surface);
    QRcode_free(code);
    *width = side;
    *height = side;
    // The surface now belongs to the caller. On failure the result is null and both sizes stay 0.
    return surface;
}

void qr_box_text(char* out, size_t size) {
    // The lock is held while host_ip is formatted, so a change under the same mutex cannot leave
    // half an address in the text.
    std::lock_guard<std::mutex> lock(host_ip_mutex);
    snprintf(out, size, "S/N:%s IP:%s S", SN, host_ip);
}

NEXUS_SurfaceHandle get_qr_surface(int* width, int* height) {
    char text[64];
    qr_box_text(text, sizeof text);
    return qr_module_surface(text, Qr_Modes::kBytes, 0, width, height);
}
