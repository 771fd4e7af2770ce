// The cloud song state shared by the download thread and the cloud queries.
#include "network/network.h"

std::atomic<uint32_t> g_CloudCount;
std::atomic<uint8_t> Ftp_Download_Type_Flag;
uint8_t Ftp_Search_Type;
SongData* g_SongData_For_Server;
int g_CloudSong;
pthread_mutex_t cloud_buffer_muex = PTHREAD_MUTEX_INITIALIZER;
