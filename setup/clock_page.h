// The clock page (84).
#pragma once

#include <stdint.h>

extern uint8_t RTCModify;  // 1 while the date and time are edited
extern const uint8_t Month_MaxDay[12];
void TVSetup_ShowRTCTime();
void RTC_Upadate_Display(int mode);
void RTC_Display_Modify_Position(int mode);
// Return on page 84: leaves editing, else back to the machine information.
void RTC_Page_Return();
