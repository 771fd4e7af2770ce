// Sub-page 15 of the basic settings: the codes of 16 amplifier-remote keys,
// learned through the front-panel controller's learning mode and kept in
// BoxK5R_KeyValue and its 64-byte file.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "host_port.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

namespace {

using namespace setuposd;

constexpr char kKeyFile[] = "/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat";
constexpr uint32_t kGreen = 0xFF00FE00, kLightGrey = 0xFFF7F7F7, kNoEdge = 0xFFFFFFFF;
constexpr uint8_t kLearnOn = 0x9A, kLearnOff = 0x9B;
constexpr int kSeconds = 20;

struct Button {
    int x1, y1, x2, y2;
};
constexpr Button kButtons[16] = {
    {186, 190, 266, 222}, {186, 155, 266, 187}, {183, 225, 263, 257}, {275, 225, 355, 257},
    {367, 225, 447, 257}, {91, 190, 171, 222},  {91, 155, 171, 187},  {274, 190, 354, 222},
    {274, 155, 354, 187}, {368, 190, 448, 222}, {368, 155, 448, 187}, {462, 190, 542, 222},
    {462, 155, 542, 187}, {556, 190, 636, 222}, {556, 155, 636, 187}, {462, 225, 542, 257},
};
// Focus moves on the grid: Right, Left, Up, Down.
constexpr uint8_t kMoves[16][4] = {
    {7, 5, 1, 2},    {8, 6, 5, 0},    {3, 13, 0, 8},  {4, 2, 7, 10},  {15, 3, 9, 12},  {0, 14, 6, 1},
    {1, 15, 13, 5},  {9, 0, 8, 3},    {10, 1, 2, 7},  {11, 7, 10, 4}, {12, 8, 3, 9},   {13, 9, 12, 15},
    {14, 10, 4, 11}, {2, 11, 14, 6},  {5, 12, 15, 13}, {6, 4, 11, 14},
};

bool learned(int k) { return BoxK5R_KeyValue[k][0] != 0; }

void box(int x1, int y1, int x2, int y2, uint32_t colour) {
    QVBox(uint16_t(x1), uint16_t(y1), uint16_t(x2), uint16_t(y2), colour);
}

void draw_button(int k, bool focused) {
    const Button& b = kButtons[k];
    box(b.x1, b.y1, b.x2, b.y2, focused ? kLightGrey : kPanel);
    uint32_t fg = learned(k) ? kGreen : kWhite, edge = kBlack;
    if (focused && !learned(k)) fg = kBlue, edge = kNoEdge;
    Text32(b.x1, b.y1, fg, edge, BoxK5RLearn[k]);
}

void draw_status(int k) {
    box(80, 267, 560, 299, kPanel);
    char t[96];
    snprintf(t, sizeof t, "\xA1\xBE%s\xA1\xBF%s", BoxK5RLearn[k] ? BoxK5RLearn[k] : "",
             BoxK5RLearnMsg[learned(k) ? 0 : 1] ? BoxK5RLearnMsg[learned(k) ? 0 : 1] : "");
    Text32(80, 267, kWhite, kBlack, t);
}

// The prompt of a press: message 2 before the first, 3 before the second.
void draw_prompt(int k, int message) {
    box(80, 240, 640, 288, kBlue);
    char t[96];
    snprintf(t, sizeof t, "%s\xA1\xBE%s\xA1\xBF", BoxK5RLearnMsg[message] ? BoxK5RLearnMsg[message] : "",
             BoxK5RLearn[k] ? BoxK5RLearn[k] : "");
    Text32(100, 248, kRed, kNoEdge, t);
}

void draw_count(int remaining, bool first) {
    char t[12];
    snprintf(t, sizeof t, "%d", remaining);
    if (!first) box(525, 240, 573, 288, kBlue);
    show_str48(525, 240, kYellow, kBlack, t);
}

void show_result(int x, int message) {
    box(80, 240, 640, 288, kBlue);
    Text32(x, 240, kRed, kNoEdge, setup_umsg[message]);
    Host_SleepMs(1000);
}

// The four code bytes of the input record, and whether a code is present.
bool take_code(uint8_t code[4]) {
    Input_Lock();
    memcpy(code, g_Kernel_To_User.study_data, 4);
    Input_Unlock();
    return code[3] != 0;
}

void clear_code() {
    Input_Lock();
    memset(g_Kernel_To_User.study_data, 0, sizeof g_Kernel_To_User.study_data);
    Input_Unlock();
}

enum class Outcome { Stored, Mismatch, TimedOut };

// Two presses of the amplifier remote's key, each awaited up to 20 seconds.
Outcome learn(int k, uint8_t out[4]) {
    uint8_t first[4] = {0};
    bool held = false;
    uint64_t start = Host_MonotonicUs();
    int shown = 0;
    draw_count(kSeconds, true);
    for (;;) {
        uint8_t code[4];
        if (take_code(code)) {
            if (!held) {
                memcpy(first, code, 4);
                held = true;
                printf("%s:%d : tmp_key_code[%d] = 0x%02x, 0x%02x, 0x%02x, 0x%02x\n", __FILE__, __LINE__, k,
                       first[0], first[1], first[2], first[3]);
                clear_code();
                draw_prompt(k, 3);
                start = Host_MonotonicUs();
                shown = 0;
                draw_count(kSeconds, true);
            } else {
                if (memcmp(first, code, 4) != 0) return Outcome::Mismatch;
                memcpy(out, code, 4);
                return Outcome::Stored;
            }
        }
        const int elapsed = int((Host_MonotonicUs() - start) / 1000000u);
        if (elapsed > kSeconds - 1) return Outcome::TimedOut;
        if (elapsed != shown) {
            shown = elapsed;
            draw_count(kSeconds - elapsed, false);
        }
        Host_SleepMs(2);
        Host_SleepUs(100);
    }
}

}  // namespace

void Save_BoxK5RKeyValue() {
    if (Write_File_Atomic(kKeyFile, BoxK5R_KeyValue, sizeof BoxK5R_KeyValue) != 0)
        printf("save %s fail\n", kKeyFile);
}

void Read_BoxK5RKeyValue() {
    FILE* f = Box_fopen(kKeyFile, "rb");
    if (!f) return;
    uint8_t v[16][4];
    if (fread(v, 1, sizeof v, f) == sizeof v) memcpy(BoxK5R_KeyValue, v, sizeof v);
    else printf("read %s fail\n", kKeyFile);
    fclose(f);
}

void Show_BoxK5RLearnPage(int key, int mode) {
    if (key < 0 || key > 15) return;
    if (mode == 0) {
        box(80, 75, 640, 415, kPanel);
        const char* title = System_BasicSetingMenu[13];
        if (title && title[0] && title[1]) {
            title += 2;
            if (g_SetupData.Language > '2')
                Show_System_Message(uint16_t(Centre48(title)), 85, kRed, kNoEdge, title, 1, __FILE__, __LINE__,
                                    __func__);
            else
                show_str48(264, 85, kRed, kNoEdge, title);
        }
        for (int k = 0; k < 16; ++k) draw_button(k, false);
        Text32(100, 305, kYellow, kBlack, setup_umsg[29]);
        Text32(100, 340, kYellow, kBlack, setup_umsg[30]);
        Text32(100, 375, kYellow, kBlack, setup_umsg[31]);
        return;
    }
    draw_button(key, mode == 2);
    const int focus = SetupIChoiceCount;
    if (focus >= 0 && focus <= 15) draw_status(focus);
}

void Proc_BoxK5RLearn(uint8_t key) {
    const int k = SetupIChoiceCount;
    if (k < 0 || k > 15) return;
    int dir = -1;
    switch (key) {
        case KEY_RIGHT: dir = 0; break;
        case KEY_LEFT: dir = 1; break;
        case KEY_UP: dir = 2; break;
        case KEY_DOWN: dir = 3; break;
        case KEY_ENTER: break;
        default: return;
    }
    if (dir >= 0) {
        const int to = kMoves[k][dir];
        Show_BoxK5RLearnPage(k, 1);
        SetupIChoiceCount = to;
        Show_BoxK5RLearnPage(to, 2);
        return;
    }
    LearnPage_Flag[k] = 1;
    draw_prompt(k, 2);
    clear_code();
    Host_SleepMs(2);
    if (i2cWriteToPic(1, kLearnOn) != 0) printf("learning mode on: i2c write fail\n");
    uint8_t code[4] = {0};
    const Outcome outcome = learn(k, code);
    if (i2cWriteToPic(1, kLearnOff) != 0) printf("learning mode off: i2c write fail\n");
    Host_SleepMs(2);
    switch (outcome) {
        case Outcome::Stored:
            memcpy(BoxK5R_KeyValue[k], code, 4);
            show_result(230, 32);
            printf("BoxK5R_KeyValue[%d]=%x %x %x %x\n", k, code[0], code[1], code[2], code[3]);
            Save_BoxK5RKeyValue();
            break;
        case Outcome::Mismatch: show_result(90, 33); break;
        case Outcome::TimedOut: show_result(90, 34); break;
    }
    Show_BoxK5RLearnPage(k, 0);
}
