// Texts of the download list panel: Chinese, English.
#include "catalogue/catalogue.h"
#include "kx20_vga/cloud_order_3th.h"

const char* const kCloudOrderText[kCloudTexts][2] = {
    {"歌单更新中...", "Update Song list..."},
    {"速度:", "Speed:"},
    {"下载", "Down"},
    {"等待", "Wait"},
    {"连接服务器失败", "Connect server fail"},
    {"硬盘空间不足", "Out of space"},
};

const char* Cloud_Text(CloudText text) { return kCloudOrderText[text][g_SetupData.Language == '2' ? 1 : 0]; }
