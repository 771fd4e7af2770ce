// The download thread's shared flags and progress record.
#include "network/download_state.h"

Host_Notice g_download_notice;

Host_Watched<uint8_t> Ftp_Pause_Start_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Ftp_Del_First_Song{0, &g_download_notice};
Host_Watched<uint8_t> Ftp_DownLoad_Continue_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Cloud_Contrast_SongList_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Ftp_Palm_DownComplete_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Ftp_Palm_DownLoad_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Cloud_Server_Link_Flag{0, &g_download_notice};
Host_Watched<uint8_t> Ftp_DownLoad_Show_Flag{0, &g_download_notice};
Host_Watched<uint8_t> cloud_download_list_fresh_flag{0, &g_download_notice};

FtpDownloadingMesg Ftp_Downloading_Mesg;

void Ftp_Clear_Downloading_Mesg() {
    Ftp_Downloading_Mesg.total_kb = 0;
    Ftp_Downloading_Mesg.received_kb = 0;
    Ftp_Downloading_Mesg.percent = 0;
    Ftp_Downloading_Mesg.speed_kb = 0;
}
