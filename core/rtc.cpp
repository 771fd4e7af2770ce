// The clock: boot synchronisation over the serial link, field writes and
// resynchronisation over I2C, conversions between RTC_TIME and the system time
// (UTC, through the host clock), and the clock on the second display.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/time.h>
#include <time.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "core/rtc.h"
#include "player/player.h"
#include "vga/vga.h"

const uint8_t RTC_Command[8][2] = {
    {0x01, 0x22}, {0x02, 0}, {0x03, 0}, {0x04, 0}, {0x05, 0}, {0x06, 0}, {0x07, 0}, {0x08, 0},
};
const uint8_t RTC_Default[7] = {0x00, 0x00, 0x12, 0x01, 0x04, 0x07, 0x10};
volatile uint8_t g_need_synchronous_rtc = 1;
int back_sec = -1;

namespace {

const uint8_t kSerialClock = 0xC3;
const int kClockW = 128, kClockH = 32;

int bcd_value(uint8_t b) { return 10 * (b >> 4) + (b & 0x0F); }
uint8_t to_bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }

// The system time in seconds; false (and said) when it cannot be read.
bool system_seconds(time_t* out) {
    struct timeval tv;
    if (Host_GetTimeOfDay(&tv) != 0) {
        perror("get system time error");
        return false;
    }
    *out = tv.tv_sec;
    return true;
}

// The system time broken down in UTC; false (and said) when it cannot be read.
bool system_time_utc(struct tm* out) {
    time_t t;
    if (!system_seconds(&t)) return false;
    gmtime_r(&t, out);
    return true;
}

// One clock command on the serial link: each byte through Write_COM2 and then
// the further pause given for it.
void serial_command(uint8_t code, uint8_t value, const uint32_t pause_ms[3]) {
    const uint8_t bytes[3] = {kSerialClock, code, value};
    for (int i = 0; i < 3; ++i) {
        Write_COM2(bytes[i]);
        Host_SleepMs(pause_ms[i]);
    }
}

void print_rtc(const char* file, int line) {
    const uint8_t* t = RTC_TIME;
    printf("%s %d: RTC-> 20%d%d/%d%d/%d%d , %d%d:%d%d:%d%d \n", file, line, t[RTC_YEAR] >> 4, t[RTC_YEAR] & 15,
           t[RTC_MONTH] >> 4, t[RTC_MONTH] & 15, t[RTC_DAY] >> 4, t[RTC_DAY] & 15, t[RTC_HOURS] >> 4,
           t[RTC_HOURS] & 15, t[RTC_MINUTES] >> 4, t[RTC_MINUTES] & 15, t[RTC_SECONDS] >> 4, t[RTC_SECONDS] & 15);
}

}  // namespace

void RTC_Boot_Synchronise() {
    static const uint32_t kAskPauses[3] = {10, 10, 200};
    static const uint32_t kFieldPauses[3] = {10, 10, 10};
    static const uint32_t kAskAgainPauses[3] = {1, 1, 100};
    for (int i = 0; i < 2; ++i) serial_command(RTC_Command[0][0], RTC_Command[0][1], kAskPauses);
    RTC_TIME[RTC_MONTH] = 0;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    print_rtc(__FILE__, __LINE__);
    if (RTC_TIME[RTC_MONTH] == 0) {
        for (int c = 1; c <= 7; ++c) serial_command(RTC_Command[c][0], RTC_Default[c - 1], kFieldPauses);
        serial_command(RTC_Command[0][0], RTC_Command[0][1], kAskAgainPauses);
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    }
    // A clock that never answered gives no date: taking its zeros would set
    // the box to 30 November 1999.
    if (RTC_TIME[RTC_MONTH] == 0) {
        printf("%s %d: no clock reading, the system time is left as it is\n", __FILE__, __LINE__);
        return;
    }
    set_system_time();
    g_need_synchronous_rtc = 1;
}

void RTC_Process_Command(int command, uint8_t value) {
    if (command >= 1 && command <= 7) {
        const uint8_t bytes[2] = {RTC_Command[command][0], value};
        Norvo_Send_RTC_Data(PIC_REG_RTC_FIELD, bytes);
        Host_SleepMs(10);
        return;
    }
    if (command != 0) return;
    if (g_need_synchronous_rtc == 1) {
        get_system_time();
        return;
    }
    Norvo_Send_RTC_Ask();
    Host_SleepMs(10);
    if (song_restart) return;
    memset(RTC_TIME, 0, sizeof RTC_TIME);
    Host_SleepMs(20);
    if (RTC_TIME[RTC_MONTH] == 0) {
        Norvo_Recv_RTC_Data();
        Host_SleepMs(1);
        if (RTC_TIME[RTC_MONTH] == 0) return;
    }
    set_system_time();
    g_need_synchronous_rtc = 1;
    print_rtc(__FILE__, __LINE__);
}

time_t RTC_Seconds(const uint8_t clock[7]) {
    struct tm tm;
    memset(&tm, 0, sizeof tm);
    tm.tm_sec = bcd_value(clock[RTC_SECONDS]);
    tm.tm_min = bcd_value(clock[RTC_MINUTES]);
    tm.tm_hour = bcd_value(clock[RTC_HOURS]);
    tm.tm_mday = bcd_value(clock[RTC_DAY]);
    tm.tm_mon = bcd_value(clock[RTC_MONTH]) - 1;
    tm.tm_year = 2000 + bcd_value(clock[RTC_YEAR]) - 1900;
    return timegm(&tm);
}

void set_system_time() {
    struct timeval tv;
    tv.tv_sec = RTC_Seconds(RTC_TIME);
    tv.tv_usec = 0;
    if (Host_SetTimeOfDay(&tv) != 0) perror("set system time error");
}

void get_system_time() {
    struct tm tm;
    if (!system_time_utc(&tm)) return;
    const int year = tm.tm_year + 1900 - 2000, month = tm.tm_mon + 1;
    RTC_TIME[RTC_YEAR] = year >= 0 && year <= 99 ? to_bcd(year) : 0x12;
    RTC_TIME[RTC_MONTH] = month >= 1 && month <= 12 ? to_bcd(month) : 0x01;
    RTC_TIME[RTC_DAY] = tm.tm_mday >= 1 && tm.tm_mday <= 31 ? to_bcd(tm.tm_mday) : 0x01;
    RTC_TIME[RTC_HOURS] = tm.tm_hour <= 23 ? to_bcd(tm.tm_hour) : 0x00;
    RTC_TIME[RTC_MINUTES] = tm.tm_min <= 59 ? to_bcd(tm.tm_min) : 0x00;
    RTC_TIME[RTC_SECONDS] = tm.tm_sec < 60 ? to_bcd(tm.tm_sec) : 0x00;
}

int Norvo_Send_RTC_Ask() { return i2c_Write_To_Pic_ByteN(PIC_REG_RTC_FIELD, RTC_Command[0], 2); }

int Norvo_Send_RTC_Data(uint8_t reg, const uint8_t bytes[2]) { return i2c_Write_To_Pic_ByteN(reg, bytes, 2); }

int Norvo_Recv_RTC_Data() {
    uint8_t got[7];
    int rc = i2c_Read_From_Pic_ByteN(PIC_REG_RTC, got, sizeof got);
    if (rc == 0) memcpy(RTC_TIME, got, sizeof got);
    return rc;
}

int check_rtc_date_invalid() { return 1; }

void Norvo_RTC_Write_Test() {
    // 21 December 2012, 10:20:30, a Friday.
    static const uint8_t kTest[7] = {0x30, 0x20, 0x10, 0x21, 0x05, 0x12, 0x12};
    for (int c = 1; c <= 7; ++c) {
        const uint8_t bytes[2] = {RTC_Command[c][0], kTest[c - 1]};
        Norvo_Send_RTC_Data(PIC_REG_RTC_FIELD, bytes);
        Host_SleepMs(10);
    }
}

void Norvo_RTC_Read_Test() {
    Norvo_Send_RTC_Ask();
    Host_SleepMs(200);
    Norvo_Recv_RTC_Data();
    for (int i = 0; i < 7; ++i) KX20_LOG(1, "RTC_TIME[%d]: < %d >", i, RTC_TIME[i]);
}

void show_system_time(int force) {
    if (!force && g_pip_status == 2) return;
    // Asked every turn of the main loop: within the shown second nothing is
    // broken down (UTC seconds are the count modulo 60).
    time_t t;
    if (!system_seconds(&t)) return;
    if (!force && int((t % 60 + 60) % 60) == back_sec) return;
    struct tm tm;
    gmtime_r(&t, &tm);
    char text[12];
    snprintf(text, sizeof text, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    back_sec = tm.tm_sec;

    const int picture = g_vga_picture_index;
    const bool list = picture == 3;
    const int x = VGA_Time_Position[list ? 2 : 0], y = VGA_Time_Position[list ? 3 : 1];
    if (g_SetupData.VGA_BG == 2) return;
    if (picture < 0 || picture > 3) return;  // no background picture of that number
    VGA_Surface& back = g_show_strings[8];
    VGA_Surface& ink = g_show_strings[9];
    if (!back.surface || !ink.surface || !back.mem.buffer || !ink.mem.buffer) return;

    // Over a playing preview with background video on, the clock stands on
    // transparent pixels so the video shows around the digits.
    const bool clear = g_basic_setting.bg_video_clock == 1 && !list && g_vga_preview_flag == 3;
    if (clear) {
        for (int row = 0; row < kClockH; ++row)
            memset(static_cast<uint8_t*>(back.mem.buffer) + size_t(row) * back.mem.pitch, 0, size_t(kClockW) * 4);
        NEXUS_Surface_Flush(back.surface);
    } else {
        KX20_Graphics2Dx(__FILE__, __LINE__, &g_tmp_tbuf[1 + picture].surface, int16_t(x), int16_t(y), kClockW,
                         kClockH, nullptr, 0, 0, 0, 0, &back.surface, 0, 0, kClockW, kClockH, KX20_COLOUR_COPY,
                         KX20_ALPHA_COPY);
    }
    show_str32v_string(0xffffff00, 0xff0000ff, text, static_cast<uint32_t*>(ink.mem.buffer),
                       static_cast<const uint32_t*>(back.mem.buffer), int(ink.mem.pitch / 4));
    NEXUS_Surface_Flush(ink.surface);

    // Text over background: where the background is opaque it keeps its
    // alpha; where it was cleared the text's own alpha stands.
    const int alpha = clear ? KX20_ALPHA_COPY : KX20_ALPHA_KEEP_DEST;
    KX20_Graphics2Dx(__FILE__, __LINE__, &ink.surface, 0, 0, kClockW, kClockH, &back.surface, 0, 0, kClockW, kClockH,
                     &g_tmp_tbuf[0].surface, int16_t(x), int16_t(y), kClockW, kClockH, KX20_COLOUR_BLEND, alpha);
    if (force) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &ink.surface, 0, 0, kClockW, kClockH, &back.surface, 0, 0, kClockW, kClockH,
                     &g_surface_tbuf, int16_t(x), int16_t(y), kClockW, kClockH, KX20_COLOUR_BLEND, alpha);
    update_disp(x, y, kClockW, kClockH);
}
