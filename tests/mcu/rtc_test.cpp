// The clock: boot synchronisation against mcu-sim on its pseudo-terminal,
// resynchronisation and field writes over I2C against an in-process device,
// and the conversions between RTC_TIME and the system time.
#include <string.h>
#include <time.h>

#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "core/rtc.h"
#include "mcu_test.h"
#include "nexus_link.h"
#include "nexus_platform.h"
#include "player/player.h"

namespace {

// Checks the clock code along three routes, comparing RTC_TIME, the system time and the bytes the
// device receives. The boot tests call RTC_Boot_Synchronise with a simulator process on the serial
// line, or with nothing there. The I2C tests call RTC_Process_Command against a device that
// records its reads and writes, and the conversion tests call set_system_time and get_system_time
// directly. RTC_TIME, the system time, the clock speed and the flags are global, so state that
// matters to a test is set before the call. Where the clock keeps running, results are compared
// with a tolerance.
time_t utc(int year, int month, int day, int h, int m, int s) {
    struct tm tm{};
    // struct tm counts years from 1900 and months from 0, so 2010 and 7 become 110 and 6.
    tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
    tm.tm_hour = h, tm.tm_min = m, tm.tm_sec = s;
    // timegm reads the fields as UTC, so the expected times do not depend on the host's time zone.
    return timegm(&tm);
}

// A failed ASSERT returns from this helper only; the calling test goes on with the old time.
void set_box_time(time_t t) {
    struct timeval tv{t, 0};
    ASSERT_EQ(0, Host_SetTimeOfDay(&tv));
}

// The fields are BCD, so the hex digits read as decimal: 0x59 seconds prints as 59. The order is
// seconds, minutes, hours, day, weekday, month, year.
std::string rtc_hex() {
    char b[32];
    snprintf(b, sizeof b, "%02X %02X %02X %02X %02X %02X %02X", RTC_TIME[0], RTC_TIME[1], RTC_TIME[2], RTC_TIME[3],
             RTC_TIME[4], RTC_TIME[5], RTC_TIME[6]);
    return b;
}

// Start-up up to the clock, as main runs it: the reader thread and the serial number.
void serial_start(mcutest::Sim& sim) {
    mcutest::ResetInput();
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, KX20_SetBoud(2));
    EXPECT_EQ(0, KX20_Uart_Init());
    testing::internal::GetCapturedStdout();
    // The callers pass no --sn option, so this is the simulator's default number. It proves the
    // serial link works before the clock is asked for.
    EXPECT_STREQ("123456789", SN) << sim.Log();
}

std::string boot_sync() {
    testing::internal::CaptureStdout();
    RTC_Boot_Synchronise();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(ClockBoot, UnsetClockGetsTheDefaultDate) {
    boxtest::TempRoot root;
    mcutest::Sim sim(root.dir(), {"--clock-unset"});
    ASSERT_TRUE(sim.ready()) << sim.Log();
    serial_start(sim);
    // Cleared so that the 1 expected at the end must come from the boot synchronisation.
    g_need_synchronous_rtc = 0;
    std::string out = boot_sync();

    // The first reading had month 0; the seven default fields follow, in order.
    EXPECT_NE(std::string::npos, out.find("RTC-> 2000/00/00 , 00:00:00 \n")) << out;
    std::string log = sim.Log();
    size_t at = log.find("command C3 01 22: clock");
    // Moves on to the second request, after which the fields are expected. If the first search
    // found nothing, npos + 1 wraps to 0 and this search fails as well.
    at = log.find("command C3 01 22: clock", at + 1);
    for (const char* field : {"C3 02 00", "C3 03 00", "C3 04 12", "C3 05 01", "C3 06 04", "C3 07 07", "C3 08 10"}) {
        // Each search starts where the last one matched, which enforces the order. Once a field is
        // missing, at stays npos and the later fields fail too.
        at = at == std::string::npos ? at : log.find(std::string("command ") + field, at);
        EXPECT_NE(std::string::npos, at) << field << "\n" << log;
    }
    EXPECT_NE(std::string::npos, log.find("command C3 01 22: clock", at)) << "asked again after the fields";

    // The system time is the default date, just written and read back.
    EXPECT_EQ(0x07, RTC_TIME[RTC_MONTH]) << rtc_hex();
    // The fields above spell this date: year 10, month 07, day 01, hour 12. The simulator's clock
    // runs on after the writes, hence the three seconds allowed below.
    time_t now = Host_Time(nullptr), want = utc(2010, 7, 1, 12, 0, 0);
    EXPECT_GE(now, want);
    EXPECT_LE(now, want + 3);
    EXPECT_EQ(1, g_need_synchronous_rtc);
}

TEST(ClockBoot, SetClockGivesItsDate) {
    boxtest::TempRoot root;
    mcutest::Sim sim(root.dir());
    ASSERT_TRUE(sim.ready()) << sim.Log();
    serial_start(sim);
    // Far from the present, so the box can only agree with the host if the clock reading was
    // applied.
    set_box_time(utc(2001, 2, 3, 4, 5, 6));
    std::string out = boot_sync();
    // mcu-sim's clock runs on the host's UTC.
    time_t host = time(nullptr), now = Host_Time(nullptr);
    EXPECT_LE(llabs(int64_t(now - host)), 3) << out;
    EXPECT_EQ(std::string::npos, sim.Log().find("command C3 02")) << "no field written";
    struct tm tm;
    gmtime_r(&host, &tm);
    char want[64];
    // Only the date is compared, because the time of day moves on between the reading and this
    // line.
    snprintf(want, sizeof want, "RTC-> %04d/%02d/%02d , ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    EXPECT_NE(std::string::npos, out.find(want)) << out;
}

TEST(ClockBoot, SilentControllerLeavesTheSystemTime) {
    boxtest::TempRoot root;  // no simulator: no answer at all
    mcutest::ResetInput();
    set_box_time(utc(2020, 5, 6, 7, 8, 9));
    std::string out = boot_sync();
    EXPECT_NE(std::string::npos, out.find("no clock reading")) << out;
    time_t now = Host_Time(nullptr);
    EXPECT_GE(now, utc(2020, 5, 6, 7, 8, 9));
    EXPECT_LE(now, utc(2020, 5, 6, 7, 8, 9) + 5);
}

class ClockI2c : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(mcutest::StartPicI2c());
        // Box time also runs 50 times faster, so the two seconds of tolerance in the table test
        // are 40 ms of real time.
        Host_SetClockSpeed(50);  // 100 ms after every I2C write
        device_.attach();
        memset(RTC_TIME, 0, sizeof RTC_TIME);
        song_restart = 0;
    }
    // Runs even when the ASSERT in SetUp fails. The speed and song_restart are global and would
    // otherwise carry over into later tests.
    void TearDown() override {
        NexusHost_DetachI2cDevice(1);
        Host_SetClockSpeed(1);
        song_restart = 0;
    }
    boxtest::TempRoot root_;
    mcutest::ClockDevice device_;
};

// Follows command 0 through its stages. Flag 1 only copies the system time into RTC_TIME. Flag 0
// sends a request, then reads register 0x84 unless song_restart is set, and sets the time only if
// the month is not 0. The flag stays 0 when no time was set, so the next call asks again.
TEST_F(ClockI2c, ResynchronisationTable) {
    struct Case {
        const char* what;
        uint8_t flag;
        int8_t restart;
        std::vector<uint8_t> clock;  // what register 0x84 answers
        bool asks, reads, sets;
        uint8_t flag_after;
    } cases[] = {
        {"in step: from the system time", 1, 0, {0x45, 0x44, 0x13, 0x15, 0x02, 0x06, 0x21}, false, false, false, 1},
        {"asked: the clock sets the time", 0, 0, {0x45, 0x44, 0x13, 0x15, 0x02, 0x06, 0x21}, true, true, true, 1},
        {"asked, clock never set", 0, 0, {0x45, 0x44, 0x13, 0x15, 0x02, 0x00, 0x21}, true, true, false, 0},
        {"asked while an item restarts", 0, 1, {0x45, 0x44, 0x13, 0x15, 0x02, 0x06, 0x21}, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        device_.writes.clear();
        device_.reads.clear();
        device_.clock = c.clock;
        g_need_synchronous_rtc = c.flag;
        song_restart = c.restart;
        // Differs from the device's 2021 date, so a time that was set cannot be mistaken for one
        // left alone.
        const time_t before = utc(2024, 2, 29, 23, 59, 58);
        set_box_time(before);
        testing::internal::CaptureStdout();
        RTC_Process_Command(0, 0);
        testing::internal::GetCapturedStdout();

        if (c.asks) {
            ASSERT_EQ(1u, device_.writes.size());
            EXPECT_EQ((std::vector<uint8_t>{0x03, 0x01, 0x22}), device_.writes[0]);
        } else {
            EXPECT_TRUE(device_.writes.empty());
        }
        EXPECT_EQ(c.reads ? std::vector<uint8_t>{0x84} : std::vector<uint8_t>{}, device_.reads);
        time_t now = Host_Time(nullptr);
        if (c.sets) {
            // The clock bytes 45 44 13 15 02 06 21 decode to 13:44:45 on 15 June 2021.
            EXPECT_GE(now, utc(2021, 6, 15, 13, 44, 45));
            EXPECT_LE(now, utc(2021, 6, 15, 13, 44, 45) + 2);
        } else {
            EXPECT_GE(now, before);
            EXPECT_LE(now, before + 2);
        }
        if (c.flag == 1) {
            // This case runs first, so the 00 in fifth place is still the zero from SetUp.
            EXPECT_EQ("58 59 23 29 00 02 24", rtc_hex());  // weekday byte left alone
        }
        EXPECT_EQ(c.flag_after, g_need_synchronous_rtc);
    }
}

// Command n writes field code n + 1 with the value unchanged: command 3 with 0x23 sends 03 04 23.
// Each call makes one write and no read.
TEST_F(ClockI2c, FieldWrites) {
    struct Case {
        int command;
        uint8_t value;
        uint8_t code;
    } cases[] = {{1, 0x30, 0x02}, {2, 0x59, 0x03}, {3, 0x23, 0x04}, {4, 0x31, 0x05},
                 {5, 0x06, 0x06}, {6, 0x12, 0x07}, {7, 0x99, 0x08}};
    for (const Case& c : cases) {
        device_.writes.clear();
        RTC_Process_Command(c.command, c.value);
        ASSERT_EQ(1u, device_.writes.size()) << c.command;
        EXPECT_EQ((std::vector<uint8_t>{0x03, c.code, c.value}), device_.writes[0]) << c.command;
    }
    EXPECT_TRUE(device_.reads.empty());
}

// Each byte is decoded as high digit times 10 plus low digit, and the year counts from 2000: 0x24
// gives 2024. The weekday byte is 0 in every case and has no effect on the result.
TEST(ClockConversion, FromClockToSystemTime) {
    struct Case {
        uint8_t rtc[7];
        time_t want;
    } cases[] = {
        {{0x59, 0x30, 0x08, 0x15, 0x00, 0x03, 0x24}, utc(2024, 3, 15, 8, 30, 59)},
        // 0x5A has no range check: 50 + 10 = 60 seconds, the next minute.
        {{0x5A, 0x30, 0x08, 0x15, 0x00, 0x03, 0x24}, utc(2024, 3, 15, 8, 31, 0)},
        {{0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00}, utc(2000, 1, 1, 0, 0, 0)},
        {{0x59, 0x59, 0x23, 0x31, 0x00, 0x12, 0x99}, utc(2099, 12, 31, 23, 59, 59)},
    };
    for (const Case& c : cases) {
        memcpy(RTC_TIME, c.rtc, 7);
        set_system_time();
        struct timeval tv;
        Host_GetTimeOfDay(&tv);
        EXPECT_GE(tv.tv_sec, c.want) << rtc_hex();
        // The system time runs on after being set, so one second more is accepted.
        EXPECT_LE(tv.tv_sec, c.want + 1) << rtc_hex();
    }
}

// Years 2000 to 2099 give their last two digits. The cases on either side, 1999 and 2100, both
// give 12, while their other fields convert normally.
TEST(ClockConversion, FromSystemTimeToClock) {
    struct Case {
        time_t t;
        const char* want;  // byte 4 stays 0x77
    } cases[] = {
        {utc(2024, 3, 15, 8, 30, 59), "59 30 08 15 77 03 24"},
        {utc(2099, 12, 31, 23, 59, 58), "58 59 23 31 77 12 99"},
        {utc(2100, 1, 2, 3, 4, 5), "05 04 03 02 77 01 12"},  // the year out of range
        {utc(1999, 7, 8, 9, 10, 11), "11 10 09 08 77 07 12"},
        {utc(2000, 1, 1, 0, 0, 0), "00 00 00 01 77 01 00"},
    };
    // One box second now lasts 1000 real seconds, which allows an exact comparison of the seconds.
    Host_SetClockSpeed(0.001);  // the second does not turn during a case
    for (const Case& c : cases) {
        set_box_time(c.t);
        // A filler that no case expects in a written field, so a byte the conversion skips stays
        // visible; zeros would look like a valid 00.
        memset(RTC_TIME, 0x77, sizeof RTC_TIME);
        get_system_time();
        EXPECT_EQ(c.want, rtc_hex());
    }
    Host_SetClockSpeed(1);
}

}  // namespace
