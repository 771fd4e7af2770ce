// Network services: cloud downloads, the phone/pad remote, the pad file service.
#pragma once

#include <stdint.h>

#include <atomic>

void* Ftp_thread_run(void* argument);
void in_single_inpad_service(int port);
int SetLocalIp(const char* address, const char* interface_name);
// eth0 from the first line of /mnt/prog_tarn/palmip.txt: only a dotted IPv4
// address (at most 15 characters) reaches it, and host_ip.
void Set_Eth0_From_Palmip();
void palm();

// 1 once the download thread has brought up the wired interface.
extern std::atomic<uint8_t> wlan_boot_flag;

// Non-zero while the drinks screen owns the second display.
extern volatile int g_proc_drinks_flag;

// ---------------------------------------------------------------------------
// Cloud songs: what the download thread leaves for the cloud queries.
#include <atomic>
#include <pthread.h>

struct SongData;

// Server-only songs the last comparison wrote to song_kx20_diff_app.txt.
extern std::atomic<uint32_t> g_CloudCount;
// List job pending in the download thread: 2 the server's song list, 1 the
// new-song list, 0 none.
extern std::atomic<uint8_t> Ftp_Download_Type_Flag;
// Cloud search mode of the cloud page: 0 by song, 1 by singer (main thread).
extern uint8_t Ftp_Search_Type;
// The cloud buffer: platform memory loaded by the first cloud query, shrunk by
// the download thread as songs arrive, freed by the screens. It and
// g_CloudSong are read and edited only under cloud_buffer_muex.
extern SongData* g_SongData_For_Server;
extern int g_CloudSong;
extern pthread_mutex_t cloud_buffer_muex;
