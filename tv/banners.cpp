// Banners and notices drawn over the video: info line, mute and pause, public
// play, service call, volume, personal message and the refusal notice.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "import/import.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Draws short notices on the TV surface, each at its own place on a 720 by 480 screen. The info
// and volume banners arm a clear job through TV_Arm_Job, the film notice waits and restores the
// picture itself, and the label banners stay until something paints over them. Code that wipes the
// whole surface therefore needs TV_Redraw_Labels afterwards to bring those labels back.
// Fixed-width languages use preset boxes, while proportional ones measure the text first. Flags
// for open menus and typed input suppress several banners so they do not cover a page.
std::atomic<int> MainMenu_Flag;
std::atomic<uint8_t> Show_BBE_SetupMenu_Flag;
std::atomic<int> QV_Info_Flag;
std::atomic<uint8_t> JOBFlag1;
std::atomic<uint8_t> JOBStep1, JOBFlagEC, JOBStepEC;
std::atomic<int> Clean_Sec, Clean_SecEC;
std::atomic<int> g_ECMessage_Width;
std::atomic<uint8_t> g_paused_flag;
std::atomic<uint8_t> MuteFlag;

namespace {
constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF, kGreen = 0xFF00FE00,
                   kRed = 0xFFFF0000;

// The file, line and function passed on are those of this helper, whichever banner called it. Size
// 0 goes with the low boxes and size 1 with the 48-line ones, and widths must be measured with the
// same size.
void prop_text(int x, int y, uint32_t fg, uint32_t bg, const char* text, int size) {
    Show_System_Message(uint16_t(x), uint16_t(y), fg, bg, text, size, __FILE__, __LINE__, __func__);
}

// Turns a null table entry into an empty string, since the result goes straight into %s formats
// and width calls.
const char* m(int i) { return msg[i] ? msg[i] : ""; }

bool english() { return g_SetupData.Language == '2'; }
}  // namespace

// Language is a digit character, not a number: '0' to '2' use fixed cells and '3' upwards use
// measured text.
bool TV_Proportional() { return g_SetupData.Language > '2'; }

// The flag is stored last: these atomics keep their order, so a thread that sees the new flag also
// sees the new time and step.
void TV_Arm_Job(int flag, int ms) {
    Clean_Sec = ms;
    JOBStep1 = 0;
    JOBFlag1 = uint8_t(flag);
}

// Pause and mute share one spot, so with both flags set the mute banner, drawn last, is the one
// left showing.
void TV_Redraw_Labels() {
    if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
    if (ForService_Flag) TVShow_Service_Message();
    if (g_paused_flag) QVShow_Pause();
    if (MuteFlag == 1) QVShow_Mute();
}

// Kind 0 names the song stored last, kind 2 the one to play next, and other kinds show only a
// notice with no song.
void QVShow_Enter(int kind) {
    if (JOBFlag1) TV_FillSurface(0, 0, 720, 480, 0);
    QV_Info_Flag = 1;
    const SongData* song = nullptr;
    const char* label = m(9);
    if (kind == 0) {
        // g_save_point is one past the last stored entry of a ring, so at 0 the last entry is at
        // SONG_LIMIT - 1.
        song = &g_Play_List[g_save_point == 0 ? SONG_LIMIT - 1 : g_save_point - 1];
    } else if (kind == 2) {
        label = m(12);
        // Before the first song starts, the current slot itself is the next to play.
        song = first_play ? &g_Play_List[g_cur_point] : &g_Play_List[PlayList_Next(g_cur_point)];
    }
    char text[128];
    if (song)
        snprintf(text, sizeof text, "%s:%.*s %.20s", label, 8, song->number, song->name);
    else
        snprintf(text, sizeof text, "%s:%s", m(9), m(10));
    Stop_Marquee();
    TV_FillSurface(60, 30, 560, 35, kBlue);
    const bool korean = song && song->language == '6';
    if (!TV_Proportional()) {
        if (korean) {
            // Four bytes are overwritten without a terminator, so the rest of the formatted line,
            // number and name included, stays attached.
            memcpy(text, "ADD.", 4);  // the Korean font has no Chinese label
            show32_korea(63, 32, kWhite, kBlack, text);
        } else {
            show_str32(63, 32, kWhite, kBlack, text);
        }
    } else if (!song) {
        prop_text(63, 32, kWhite, kBlack, m(10), 0);
    } else {
        char head[64], tail[64];
        snprintf(head, sizeof head, "%s:", label);
        prop_text(63, 32, kWhite, kBlack, head, 0);
        int w = Get_String_Length(0, head);
        snprintf(tail, sizeof tail, "%.*s %.20s", 8, song->number, song->name);
        if (korean)
            show32_korea(uint16_t(63 + w), 32, kWhite, kBlack, tail);
        else
            show_str32(uint16_t(63 + w), 32, kWhite, kBlack, tail);
    }
    TV_Arm_Job(1, 5000);
}

void QVShow_Info() {
    if (MainMenu_Flag || g_SetupFlag || Enter_Count != 0 || Device_Effect_Flag == -1 || Show_BBE_SetupMenu_Flag)
        return;
    if (JOBFlag1 || JOBFlagEC) TV_FillSurface(0, 0, 720, 480, 0);
    const char* kind = m(5);
    int count = OrderSongCount;
    // With F9_Flag at 1, or an empty list, the general m(5) label stays and no entry is read.
    if (F9_Flag != 1 && OrderSongCount != 0) {
        char k = g_Play_List[g_cur_point].singer_kind;
        kind = k == 'F' ? m(4) : k == 'M' ? m(3) : m(5);
        count = 1;
    }
    const char* vocal = count == 0 ? m(28) : g_audio_flag == 1 ? m(28) : g_audio_flag == 2 ? m(29) : m(30);
    char text[128];
    snprintf(text, sizeof text, "%s:%.10s                  %s", m(8), kind, vocal);
    Stop_Marquee();
    QV_Info_Flag = 1;
    TV_FillSurface(0, 30, 720, 35, 0);
    TV_FillSurface(60, 30, 560, 35, kBlue);
    if (TV_Proportional())
        prop_text(63, 32, kWhite, kBlack, m(8), 0);
    else
        show_str32(63, 32, kWhite, kBlack, text);
    TV_Arm_Job(1, 5000);
    // The wipe above may have erased the standing labels, so they are drawn again last.
    TV_Redraw_Labels();
}

namespace {
// The mute and pause banners share (100, 250): a proportional banner first
// clears the other one's width when it is shown.
void banner(const char* text, int fixed_width, bool other_shown, const char* other) {
    if (MainMenu_Flag || Show_BBE_SetupMenu_Flag) return;
    if (!TV_Proportional()) {
        TV_FillSurface(100, 250, fixed_width, 48, kBlue);
        show_str48(100, 250, kWhite, kBlack, text);
        return;
    }
    // If the other banner is 150 wide and this one 100, its right-hand 50 columns would stay
    // visible without this clear.
    if (other_shown) TV_FillSurface(100, 250, Get_String_Length(1, other), 48, 0);
    TV_FillSurface(100, 250, Get_String_Length(1, text), 48, kBlue);
    prop_text(100, 250, kWhite, kBlack, text, 1);
}
}  // namespace

void QVShow_Mute() { banner(m(16), 96, g_paused_flag, m(1)); }

void QVShow_Pause() { banner(m(1), english() ? 120 : 96, MuteFlag, m(16)); }

// Multi_PublicPlayFlag at 1 with F9_Flag at 0 draws nothing, although TV_Redraw_Labels calls here
// for any nonzero value.
void QVShow_Public() {
    if (MainMenu_Flag || Enter_Count != 0 || Show_BBE_SetupMenu_Flag || (Multi_PublicPlayFlag == 1 && F9_Flag == 0))
        return;
    if (!TV_Proportional()) {
        TV_FillSurface(470, 72, 138, 38, 0xFF0080C0);
        show_str32(475, 75, kWhite, kBlack, m(15));
        return;
    }
    int w = Get_String_Length(0, m(15));
    // The right edge stays at 700, so a text 120 wide starts at 580.
    TV_FillSurface(700 - w, 72, w, 38, 0x7F0080C0);
    prop_text(700 - w, 75, kWhite, kBlack, m(15), 0);
}

void TVShow_Service_Message() {
    const char* text = Tvset_service[0] ? Tvset_service[0] : "";
    if (g_ECMessage_Width != 0) TV_FillSurface(670 - g_ECMessage_Width, 110, g_ECMessage_Width, 38, 0);
    if (TV_Proportional()) {
        int w = Get_String_Length(0, text);
        // Kept for the next call, which must erase the old width first: going from 200 to 120
        // would otherwise leave columns 470 to 549 green.
        g_ECMessage_Width = w;
        TV_FillSurface(670 - w, 110, w, 38, kGreen);
        prop_text(670 - w, 113, kWhite, kBlack, text, 0);
    } else {
        TV_FillSurface(470, 110, 124, 38, kGreen);
        show_str32(475, 113, kWhite, kBlack, text);
    }
}

void QVShow_Volume() {
    if (MainMenu_Flag || g_SetupFlag) return;
    Stop_Marquee();
    if (g_BBEVolume > 100) g_BBEVolume = 100;
    if (!Show_BBE_SetupMenu_Flag) {
        if (g_USB_Mode && (g_video_type == 4 || g_video_type == 5))
            QVBox(160, 367, 550, 431, 0);
        else
            TV_FillSurface(0, 0, 720, 480, 0);
        QVBox(550, 300, 680, 340, 0x50000000);
        if (TV_Proportional())
            prop_text(550, 300, kGreen, kBlack, m(11), 0);
        else
            show_str32(550, 300, kGreen, kBlack, m(11));
        char number[16];
        snprintf(number, sizeof number, "%d", g_BBEVolume.load());
        show_str32(630, 300, kGreen, kBlack, number);
        Shwo_TVContentOnHDSurface();
    }
    // Runs even when the setup menu is open and nothing was drawn here; only the clamp to 100 and
    // this job happen then.
    TV_Arm_Job(3, 5000);
}

void QVShow_Message() {
    // Clears the fixed-width public play box: 470 + 138 = 608 and 72 + 38 = 110.
    QVBox(470, 72, 608, 110, 0);
    TV_FillSurface(60, 72, 520, 270, 0x50000000);
    for (int i = 0; i < 5; ++i) show_str48(75, uint16_t(82 + 50 * i), kBlue, kWhite, Message[i]);
    Show_Message = 2;
}

// Blocks its caller for a second. The restore must name the same rectangle as the save; a text 200
// wide gives x 260 and a box from 250 to 470.
void TVShow_Playing_Message() {
    const char* text = Tvset_film[4] ? Tvset_film[4] : "";
    if (!TV_Proportional()) {
        TV_save_OSD(200, 150, 220, 35);
        TV_FillSurface(200, 150, 220, 35, kRed);
        show_str32(232, 152, kWhite, kBlack, text);
        Host_SleepMs(1000);
        TV_restore_OSD(200, 150, 220, 35);
        return;
    }
    int w = Get_String_Length(0, text);
    int x = (720 - w) / 2;
    TV_save_OSD(x - 10, 150, w + 20, 35);
    TV_FillSurface(x - 10, 150, w + 20, 35, kRed);
    prop_text(x, 152, kWhite, kBlack, text, 0);
    Host_SleepMs(1000);
    TV_restore_OSD(x - 10, 150, w + 20, 35);
}
