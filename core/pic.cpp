// The machine serial number and the external amplifier mute.
#include <stdio.h>
#include <string.h>

#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"

namespace {

const char kCacheFile[] = "/tmp/MachineSN";

bool printable_name(const uint8_t* name) {
    for (int i = 0; i < 4; ++i)
        if (name[i] < 0x20 || name[i] > 0x7E) return false;
    return true;
}

void take(const char* sn, uint8_t version, const char* name) {
    memcpy(SN, sn, 9);
    SN[9] = 0;
    g_PICMajorVersion = version >> 4;
    g_PICMinorVersion = version & 0x0F;
    memcpy(PIC_NAME, name, 4);
    PIC_NAME[4] = 0;
}

// 0 when the cache file holds a valid record (then SN and the rest are taken).
int read_cache() {
    FILE* f = Fopen_Regular_File(kCacheFile);
    if (!f) return 1;
    uint8_t buf[15];
    size_t n = fread(buf, 1, sizeof buf, f);
    fclose(f);
    if (n != 14 || !Valid_Machine_SN(reinterpret_cast<char*>(buf), 9) || !printable_name(buf + 10)) {
        printf("%s is not a serial-number record, asking the microcontroller\n", kCacheFile);
        return -1;
    }
    take(reinterpret_cast<char*>(buf), buf[9], reinterpret_cast<char*>(buf + 10));
    return 0;
}

void write_cache(const char* sn, uint8_t version, const char* name) {
    uint8_t buf[14];
    memcpy(buf, sn, 9);
    buf[9] = version;
    memcpy(buf + 10, name, 4);
    FILE* f = Box_fopen(kCacheFile, "wb");
    if (!f) {
        KX20_LOG(2, "can't write %s", kCacheFile);
        return;
    }
    if (fwrite(buf, 1, sizeof buf, f) != sizeof buf) KX20_LOG(2, "can't write %s", kCacheFile);
    fclose(f);
}

}  // namespace

bool Valid_Machine_SN(const char* text, size_t length) {
    if (!text || length != 9) return false;
    for (size_t i = 0; i < 9; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return true;
}

int Decode_SN_Block(const uint8_t block[13], char sn[10], uint8_t* version, char name[5]) {
    if (!block || block[0] != 0xA5 || block[11] != 0) return -1;
    uint8_t sum = 0;
    for (int i = 0; i < 12; ++i) sum = uint8_t(sum + block[i]);
    if (sum != block[12]) return -1;
    char digits[9];
    for (int i = 0; i < 9; ++i) {
        uint8_t b = block[1 + i / 2];
        int nibble = (i % 2 == 0) ? b >> 4 : b & 0x0F;
        if (nibble > 9) return -1;
        digits[i] = char('0' + nibble);
    }
    if ((block[5] & 0x0F) != 0x0F) return -1;
    if (!printable_name(block + 7)) return -1;
    if (sn) {
        memcpy(sn, digits, 9);
        sn[9] = 0;
    }
    if (version) *version = block[6];
    if (name) {
        memcpy(name, block + 7, 4);
        name[4] = 0;
    }
    return 0;
}

int Norvo_Get_Machine_SN() {
    if (read_cache() == 0) return 0;

    // The block comes as serial packet 0x8D; the snapshot copies it into
    // PIC_Magic while SN is still empty. Wait only while the reader can deliver it.
    uint32_t start = Host_MonotonicMs();
    while (Uart_ttyS2_Reader_Running() && Host_MonotonicMs() - start < MACHINE_SN_WAIT_MS) {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        char sn[10], name[5];
        uint8_t version = 0;
        if (PIC_Magic[0] && Decode_SN_Block(PIC_Magic, sn, &version, name) == 0) {
            take(sn, version, name);
            write_cache(sn, version, name);
            return 0;
        }
        Host_SleepMs(10);
    }
    printf("no machine serial number from the microcontroller, going on without it\n");
    return -1;
}

void debug_External_System_Mute_On(const char* caller, int line) {
    KX20_LOG(1, "external mute on from %s:%d", caller ? caller : "?", line);
    UART_to_PIC(PIC_CMD_MUTE_ON);
    Host_SleepMs(10);
    Norvo_External_System_Mute_On();
}

void debug_External_System_Mute_Off(const char* caller, int line) {
    KX20_LOG(1, "external mute off from %s:%d", caller ? caller : "?", line);
    UART_to_PIC(PIC_CMD_MUTE_OFF);
    Host_SleepMs(10);
    Norvo_External_System_Mute_Off();
}
