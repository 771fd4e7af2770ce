// Network services: cloud downloads, the phone/pad remote, the pad file service.
#pragma once

void* Ftp_thread_run(void* argument);
void in_single_inpad_service(int port);
int SetLocalIp(const char* address, const char* interface_name);
void palm();

// Non-zero while the drinks screen owns the second display.
extern volatile int g_proc_drinks_flag;
