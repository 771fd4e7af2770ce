// The answers of the front-panel microcontroller and the mouse on arbitrary
// bytes. The first byte picks the source:
//  0 the serial stream, with the main loop's snapshots in between: the serial
//    number block it carries decodes or is refused, the clock reading becomes
//    a time within the span its digits can give;
//  1 13-byte serial number blocks, decoded as the start-up does;
//  2 7-byte clock readings;
//  3 4-byte mouse packets, each handed to the snapshot.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "core/rtc.h"
#include "fuzz_support.h"

namespace {

using fuzz::Check;

void reset_all() {
    fuzz::ResetSerialInput();
    memset(PIC_Magic, 0, sizeof PIC_Magic);
    memset(RTC_TIME, 0, sizeof RTC_TIME);
    memset(const_cast<uint8_t*>(Box_Mouse), 0, 3);
    Box_IR = 0;
    SN[0] = 0;
}

void sn_block(const uint8_t* block) {
    char sn[10], name[5];
    uint8_t version = 0;
    memset(sn, 0x55, sizeof sn);
    memset(name, 0x55, sizeof name);
    if (Decode_SN_Block(block, sn, &version, name) != 0) return;
    uint8_t sum = 0;
    for (int i = 0; i < 12; ++i) sum = uint8_t(sum + block[i]);
    Check(block[0] == 0xA5 && block[11] == 0 && sum == block[12], "a block taken with a bad frame or sum");
    Check(Valid_Machine_SN(sn, strlen(sn)), "a serial number that is not nine digits");
    Check(version == block[6] && strlen(name) == 4 && memcmp(name, block + 7, 4) == 0, "version or name not the block's");
    for (int i = 0; i < 4; ++i) Check(name[i] >= 0x20 && name[i] < 0x7F, "a name that is not printable");
}

// The clock reading as the system time: within the span its digits can give,
// each field at most 165 (two nibbles of 15) carried over from 1 January 2000.
void clock_reading(const uint8_t* reading) {
    const time_t t = RTC_Seconds(reading);
    const time_t y2000 = 946684800;
    const time_t most = time_t(165 + 1) * 366 * 86400 + 166L * 31 * 86400 + 166L * 86400 + 166L * 3600 + 166L * 60 + 165;
    Check(t >= y2000 - 62L * 86400 && t <= y2000 + most, "a clock reading outside its span");
}

void stream(const uint8_t* data, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        proc_key2(data[i]);
        if (i % 5 != 4 && i + 1 != size) continue;
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        if (PIC_Magic[0]) sn_block(PIC_Magic);
        if (RTC_TIME[RTC_MONTH]) clock_reading(RTC_TIME);
        memset(const_cast<uint8_t*>(Box_Mouse), 0, 3);
        Box_IR = 0;
    }
}

void mouse(const uint8_t* data, size_t size) {
    for (size_t at = 0; at + 4 <= size; at += 4) {
        const uint8_t* p = data + at;
        Usb_Mouse_Take_Packet(p);
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        const bool wheel = p[3] == 0x01 || p[3] == 0xFF;
        if (wheel) Check(Box_Mouse[0] == 92 && Box_Mouse[1] == 0 && Box_Mouse[2] == p[3], "a wheel step lost");
        else Check(Box_Mouse[0] == p[0] && Box_Mouse[1] == p[1] && Box_Mouse[2] == p[2], "a mouse move lost");
        Check(Usb_Mouse[4] == 0, "a mouse sample taken twice");
        memset(const_cast<uint8_t*>(Box_Mouse), 0, 3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The clock packet prints each of its bytes.
    fuzz::Once([] {});
    if (size == 0) return 0;
    reset_all();
    const uint8_t* body = data + 1;
    const size_t n = size - 1;
    switch (data[0] % 4) {
        case 0:
            stream(body, n);
            break;
        case 1:
            for (size_t at = 0; at + 13 <= n; at += 13) sn_block(body + at);
            break;
        case 2:
            for (size_t at = 0; at + 7 <= n; at += 7) clock_reading(body + at);
            break;
        default:
            mouse(body, n);
            break;
    }
    return 0;
}
