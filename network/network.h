// Network services: cloud downloads, the phone/pad remote, the pad file service.
#pragma once

#include <stdint.h>

void* Ftp_thread_run(void* argument);
void in_single_inpad_service(int port);
int SetLocalIp(const char* address, const char* interface_name);
void palm();

// 1 once the download thread has brought up the wired interface.
extern volatile uint8_t wlan_boot_flag;

// Non-zero while the drinks screen owns the second display.
extern volatile int g_proc_drinks_flag;
