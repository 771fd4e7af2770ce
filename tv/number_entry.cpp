// Song-number entry on the TV: digits typed with the remote order a song at the
// end of the play list (Enter) or to play next (priority). Two codes switch
// modes instead: the random-play code and the service access code, both box
// settings rather than values built into the program.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "kx20_vga/kx20_vga.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "tv/tv.h"

char Enter_NO[12];
std::atomic<int> Enter_Count;
volatile uint8_t SongNOInputted;
volatile int set_service_flag;
volatile time_t flag_service_timeout;
char g_Service_Code[9];
char g_Random_Play_Code[6];

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

// Reads `digits` ASCII digits (a line end may follow) from a box file into out,
// or the default. Never prints the value.
int read_code(const char* path, int digits, const char* fallback, char* out) {
    char buf[16] = {0};
    size_t n = 0;
    if (FILE* f = Fopen_Regular_File(path)) {
        n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
    }
    size_t d = size_t(digits);
    bool usable = n == d || (n == d + 1 && buf[d] == '\n') || (n == d + 2 && !memcmp(buf + d, "\r\n", 2));
    for (size_t i = 0; usable && i < d; ++i) usable = buf[i] >= '0' && buf[i] <= '9';
    if (n > 0 && !usable) printf("%s is not %d digits, the default applies\n", path, digits);
    memcpy(out, usable ? buf : fallback, d);
    out[d] = 0;
    memset(buf, 0, sizeof buf);
    return usable ? 0 : 1;
}

void clear_entry() { TV_Clear_Number_Entry(); }

void draw_digits() {
    TV_FillSurface(430, 250, 192, 48, kBlue);
    show_str48(430, 250, kWhite, kBlack, Enter_NO);
}

void text_at_size1(int x, int y, uint32_t fg, uint32_t bg, const char* text) {
    if (TV_Proportional())
        Show_System_Message(uint16_t(x), uint16_t(y), fg, bg, text, 1, __FILE__, __LINE__, __func__);
    else
        show_str48(uint16_t(x), uint16_t(y), fg, bg, text);
}

// Right-aligns a number of fewer than 8 digits with leading '0's, in place.
void fill_to_8() {
    int n = int(strlen(Enter_NO));
    if (n >= 8) return;
    memmove(Enter_NO + (8 - n), Enter_NO, size_t(n));
    memset(Enter_NO, '0', size_t(8 - n));
    Enter_NO[8] = 0;
}

void digit(uint8_t key) {
    if (PlayList_IsFull()) {
        TV_FillSurface(0, 0, 720, 480, 0);
        Stop_Marquee();
        const char* full = msg[7] ? msg[7] : "";
        int w = TV_Proportional() ? Get_String_Length(1, full) : 24 * int(strlen(full));
        TV_FillSurface(60, 250, w, 48, kRed);
        text_at_size1(60, 250, kWhite, kBlack, full);
        TV_Arm_Job(3, 5000);
        return;
    }
    if (Enter_Count >= 8) return;
    Stop_Marquee();
    TV_FillSurface(60, 30, 560, 35, 0);
    SongNOInputted = 1;
    int n = int(strlen(Enter_NO));
    if (n < 8) {
        Enter_NO[n] = char(key);
        Enter_NO[n + 1] = 0;
    }
    if (Enter_Count == 0) {
        TV_FillSurface(0, 0, 720, 480, 0);
        Show_Message = 0;
        text_at_size1(430, 200, kBlue, kWhite, msg[0] ? msg[0] : "");
        TV_FillSurface(430, 250, 192, 48, kBlue);
        IPage = 0;
    }
    show_str48(430, 250, kWhite, kBlack, Enter_NO);
    Enter_Count = Enter_Count + 1;
    TV_Arm_Job(3, 15000);
}

void erase() {
    if (Enter_Count > 0) {
        TV_FillSurface(60, 30, 560, 35, 0);
        Enter_Count = Enter_Count - 1;
        Enter_NO[Enter_Count] = 0;
        draw_digits();
        return;
    }
    if (Show_Message != 2 && SongNOInputted == 1) {
        SongNOInputted = 0;
        TV_FillSurface(430, 200, 195, 100, 0);
        Restart_Marquee();
        TV_Redraw_Labels();
    }
}

void start_random_play() {
    struct timeval tv;
    long micro = Host_GetTimeOfDay(&tv) == 0 ? long(tv.tv_usec) : long(rand());
    F8_Song_Index = int(micro % g_TotalSong);
    F8_Flag = 1;
    F9_Flag = 1;
    clear_entry();
    SendIR(KEY_NEXT_SONG);
    JOBStepEC = 0;
    JOBFlagEC = 0;
    ForService_Flag = 0;
}

void order(uint8_t key) {
    if (Enter_Count == 0) return;
    Stop_Marquee();
    TV_FillSurface(60, 30, 560, 35, 0);
    TV_FillSurface(430, 200, 195, 100, 0);
    const int typed = Enter_Count;

    bool look_up = true;
    if (key == KEY_ENTER && typed == 8 && !set_service_flag && !strncmp(Enter_NO, g_Service_Code, 8)) {
        set_service_flag = 1;
        flag_service_timeout = Host_Time(nullptr);
    } else if (set_service_flag == 1) {
        set_service_flag = 0;
        time_t now = Host_Time(nullptr);
        if (now - flag_service_timeout < 4 && typed == 3) {
            if (!strcmp(Enter_NO, "002"))
                TV_Sound_Reset();
            else if (!strcmp(Enter_NO, "003"))
                QVReset_System_Setting();
            look_up = false;
        }
    }
    if (look_up && typed < 5) look_up = false;
    if (look_up && PlayList_IsFull()) look_up = false;

    if (look_up) {
        int rc;
        if (key == KEY_ENTER) {
            if (!F8_Flag && g_TotalSong > 0 && !strcmp(Enter_NO, g_Random_Play_Code)) {
                start_random_play();
                return;
            }
            if (!strcmp(Enter_NO, "99999") && g_SetupData.Play99999_Flag == '0' &&
                g_basic_setting.play_list_24 == '0' && F9_Count > 0) {
                g_SetupData.Play99999_Flag = '1';
                SendIR(KEY_NEXT_SONG);
                F8_Flag = 0;
                F9_Flag = 1;
                clear_entry();
                JOBStepEC = 0;
                JOBFlagEC = 0;
                ForService_Flag = 0;
                return;
            }
        }
        // A playing filler is cut; with 8 digits typed, so is whatever plays when the
        // new song is the only entry. Both are decided with the add, under the lock.
        const int cut = PLAYLIST_CUT_FILLER | (typed == 8 ? PLAYLIST_CUT_ONLY : 0);
        fill_to_8();
        rc = QVSearch_Song(Enter_NO, key == KEY_ENTER ? 0 : 1, cut);
        clear_entry();
        if (rc != 1) {
            if (rc == -1) QVShow_Enter(1);
            return;
        }
        F8_Flag = 0;
        QVShow_Enter(key == KEY_ENTER ? 0 : 2);
        return;
    }
    if (OrderSongCount == 1 && typed == 8) {
        clear_entry();
        SendIR(KEY_NEXT_SONG);
    }
    clear_entry();
}

}  // namespace

void TV_Clear_Number_Entry() {
    Enter_Count = 0;
    memset(Enter_NO, 0, sizeof Enter_NO);
    SongNOInputted = 0;
}

int Read_Service_Codes() {
    int a = read_code(kServiceCodeFile, 8, "73519864", g_Service_Code);
    int b = read_code(kRandomPlayCodeFile, 5, "31457", g_Random_Play_Code);
    return a | b;
}

void Proc_NOInput(uint8_t key) {
    if (!g_Service_Code[0]) Read_Service_Codes();
    if (key >= '0' && key <= '9')
        digit(key);
    else if (key == KEY_DELETE)
        erase();
    else if (key == KEY_ENTER || key == KEY_PRIORITY)
        order(key);
}

void TV_Sound_Reset() {
    TV_FillSurface(200, 180, 220, 35, kRed);
    show_str32(212, 182, kWhite, kBlack, Tvset_effect[0] ? Tvset_effect[0] : "");
    int surround = 0, bass = -3, treble = -5;
    if (BBE_Default_Value == '1') {
        surround = g_BBE_Infomation.surround;
        bass = g_BBE_Infomation.bass;
        treble = g_BBE_Infomation.treble;
    }
    if (BBE_Switch_Flag == 1)
        Send_BBE_Setup(surround, bass, treble, 7, 9);
    else
        Send_BBE_Setup(0, 0, 0, 0, 0);
    clear_entry();
    Host_SleepMs(1000);
    TV_FillSurface(200, 180, 220, 35, 0);
    if (F9_Flag == 1) return;
    PlayList_ClearToCurrent();  // only the playing song stays
}

int QVSearch_Song(const char* number, int mode, int cut) {
    if (PlayList_IsFull()) return -2;
    // The cloud merge may grow the catalogue: scan it under its lock, then take
    // the play-list lock for the edit alone.
    SongData record;
    pthread_mutex_lock(&cloud_local_muex);
    int index = search_song_by_no(g_SongData, g_TotalSong, number);
    if (index >= 0) memcpy(&record, &g_SongData[index], sizeof record);
    pthread_mutex_unlock(&cloud_local_muex);
    if (index < 0) {
        // The service code is looked up like a number too; it is a secret, so
        // its miss leaves no trace on the console.
        if (!g_Service_Code[0] || strncmp(number, g_Service_Code, 8) != 0)
            fprintf(stderr, "Can't find song %.8s in %s\n", number, "song_kx20.txt");
        return -1;
    }
    record.crlf[0] = char(index & 0xFF);  // the catalogue index rides in the last two bytes
    record.crlf[1] = char((index >> 8) & 0xFF);
    // The list may have filled up since the caller looked: the add tests it again
    // under the lock, and refreshes the displays after the release.
    int rc = mode == 1 ? PlayList_PlayNext(&record, cut) : PlayList_Append(&record, cut);
    return rc == 0 ? 1 : -2;
}
