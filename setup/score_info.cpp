// Two small pages behind the fourth basic-settings sub-page: the end-of-song
// score switch with its lowest score, and the machine information (songs on
// the disks, free space of the first two disks).
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <sys/statfs.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "network/cloud_merge.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/setup_texts.h"
#include "tv/tv.h"

using namespace setuposd;

namespace {

constexpr int kScoreX = 120;

int label_len(int row) {
    const char* t = call_msg[3 + row];
    return t ? int(strlen(t)) : 0;
}

int value_x(int row) { return 144 + 24 * label_len(row); }

void score_label(int row, bool focused) {
    const int y = RowY(row + 1);
    TV_FillSurface(kScoreX, y, 24 * label_len(row), 48, kPanel);
    Text48(kScoreX, y, Fg(focused ? Look::Focus : Look::Normal), Edge(focused ? Look::Focus : Look::Normal),
           call_msg[3 + row]);
}

void score_value(int row) {
    const int x = value_x(row), y = RowY(row + 1);
    TV_FillSurface(x, y, x + 72 > 640 ? 640 - x : 72, 48, kPanel);
    if (row == 0) {
        Text48(x, y, kWhite, kBlack, ON_OFF_MSG[g_basic_setting.score_on == 1 ? 0 : 1]);
    } else {
        char text[8];
        snprintf(text, sizeof text, "%d", uint8_t(g_basic_setting.lowest_score) & ~7);
        Text48(x, y, kWhite, kBlack, text);
    }
}

void set_score(uint8_t on, char lowest) {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_basic_setting.score_on = on;
    g_basic_setting.lowest_score = lowest;
}

// Free MB of a disk, or -1 when statfs fails.
long long free_mb(const char* path) {
    struct statfs st;
    if (Box_statfs(path, &st) != 0) return -1;
    return (static_cast<long long>(st.f_bavail) * static_cast<long long>(st.f_bsize)) >> 20;
}

void info_value(int x, int y, const char* text) { Text32(x, y, kWhite, kBlue, text); }
void info_label(int x, int y, const char* text) { Text32(x, y, kBlack, kWhite, text); }

}  // namespace

void Show_ScoreSetting_Menu() {
    sub_menu_nowpage = 14;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    Title(System_BasicSetingMenu[18], true);
    score_label(0, true);
    score_label(1, false);
    score_value(0);
    score_value(1);
    SetupIChoiceCount = 0;
}

void Proc_ScoreSetting(uint8_t key) {
    const int row = SetupIChoiceCount == 1 ? 1 : 0;
    if (key == KEY_UP || key == KEY_DOWN) {
        const int to = 1 - row;
        score_label(row, false);
        score_label(to, true);
        SetupIChoiceCount = to;
        return;
    }
    if (key != KEY_LEFT && key != KEY_RIGHT) return;
    uint8_t on = g_basic_setting.score_on;
    int lowest = uint8_t(g_basic_setting.lowest_score);
    if (row == 0) {
        on = on == 1 ? 0 : 1;
    } else if (key == KEY_RIGHT) {
        if (lowest <= 74) lowest += 5;
    } else if (lowest >= 5) {
        lowest -= 5;
    } else {
        lowest = 0;
    }
    set_score(on, char(lowest));
    score_value(row);
}

void Show_MachineInfo() {
    SetupPageFlag = 76;
    Get_MountCount(0);
    Panel(true);
    Title(System_BasicSetingMenu[16], true);
    const bool english = g_SetupData.Language == '2';
    int songs;
    pthread_mutex_lock(&cloud_local_muex);
    songs = g_TotalSong - g_CloudSongsInCatalogue;
    pthread_mutex_unlock(&cloud_local_muex);
    if (songs < 0) songs = 0;
    char text[48];
    info_label(120, 145, setup_umsg[35]);
    snprintf(text, sizeof text, "%d %s", songs, english ? kPcsEn : kPcsZh);
    info_value(english ? 328 : 280, 145, text);
    info_label(120, 185, setup_umsg[36]);
    info_label(152, 225, setup_umsg[37]);
    long long mb = free_mb("/mnt/net1");
    if (mb >= 0) {
        snprintf(text, sizeof text, "%lld MB", mb);
        info_value(english ? 348 : 288, 225, text);
    }
    info_label(152, 265, setup_umsg[38]);
    if (g_MountCount < 2) {
        info_value(english ? 328 : 280, 265, setup_umsg[41]);
    } else if ((mb = free_mb("/mnt/net2")) >= 0) {
        snprintf(text, sizeof text, "%lld MB", mb);
        info_value(english ? 328 : 280, 265, text);
    }
}
