// The real-time clock kept by the front-panel microcontroller, the system time
// taken from it, and the clock on the second display. RTC_Boot_Synchronise and
// show_system_time are declared in core_services.h; RTC_TIME in kx20.h.
#pragma once

#include <stdint.h>
#include <time.h>

// RTC_TIME bytes, two BCD digits each.
enum {
    RTC_SECONDS = 0,
    RTC_MINUTES = 1,
    RTC_HOURS = 2,
    RTC_DAY = 3,
    RTC_WEEKDAY = 4,
    RTC_MONTH = 5,  // 00: never set, or no reading arrived
    RTC_YEAR = 6,   // within 2000-2099
};

// Commands 0..7: field code and value. Command 0 asks for the clock (its value
// is fixed); commands 1..7 write RTC_TIME byte command - 1 with the value given.
extern const uint8_t RTC_Command[8][2];
// The clock written field by field when it reads as never set: 1 July 2010,
// 12:00:00, a Thursday (RTC_TIME order).
extern const uint8_t RTC_Default[7];
// 1 while the system time is in step with the clock.
extern volatile uint8_t g_need_synchronous_rtc;
// The second the on-screen clock showed last, -1 before the first.
extern int back_sec;

// Command 1..7: that field over I2C, then 10 ms. Command 0: resynchronise.
void RTC_Process_Command(int command, uint8_t value);
// The clock as UTC seconds; fields out of range carry over as timegm does.
time_t RTC_Seconds(const uint8_t clock[7]);
void set_system_time();
void get_system_time();
int Norvo_Send_RTC_Ask();
int Norvo_Send_RTC_Data(uint8_t reg, const uint8_t bytes[2]);
int Norvo_Recv_RTC_Data();
// Not called: always 1; bench routines.
int check_rtc_date_invalid();
void Norvo_RTC_Write_Test();
void Norvo_RTC_Read_Test();
