// What the download thread shares with the touch screens and the remote: the
// flags they set for it and the progress it publishes. Every word here is
// written by one thread and read by another, so each is atomic; their stores
// raise g_download_notice, so a thread can wait for a change instead of polling.
#pragma once

#include <stdint.h>

#include "host_port.h"

extern Host_Notice g_download_notice;

// 1: song downloads paused; a running song transfer stops at its next block.
extern Host_Watched<uint8_t> Ftp_Pause_Start_Flag;
// 1: the song being fetched was taken off the queue; its transfer stops and
// deletes its file.
extern Host_Watched<uint8_t> Ftp_Del_First_Song;
// 1: the next transfer resumes the file already there (REST); 0: it starts anew.
extern Host_Watched<uint8_t> Ftp_DownLoad_Continue_Flag;
// 1: compare the server's song list with the catalogue again.
extern Host_Watched<uint8_t> Cloud_Contrast_SongList_Flag;
// 2 after each finished song; the remote reads and clears it.
extern Host_Watched<uint8_t> Ftp_Palm_DownComplete_Flag;
// 1 at start with songs queued, after a failed song and after a queue edit.
extern Host_Watched<uint8_t> Ftp_Palm_DownLoad_Flag;
// 0 no link to the cloud server, 2 logged in.
extern Host_Watched<uint8_t> Cloud_Server_Link_Flag;
// 1 while the download-list panel is open (main thread).
extern Host_Watched<uint8_t> Ftp_DownLoad_Show_Flag;
// 1: the download-list panel redraws its list on its next turn (main thread).
extern Host_Watched<uint8_t> cloud_download_list_fresh_flag;

// The item being fetched, in KB; the readers work out percent and speed.
struct FtpDownloadingMesg {
    Host_Watched<uint32_t> total_kb{0, &g_download_notice};
    Host_Watched<uint32_t> received_kb{0, &g_download_notice};
    Host_Watched<uint32_t> percent{0, &g_download_notice};
    Host_Watched<uint32_t> speed_kb{0, &g_download_notice};
};
extern FtpDownloadingMesg Ftp_Downloading_Mesg;
// Back to zero after each job.
void Ftp_Clear_Downloading_Mesg();
