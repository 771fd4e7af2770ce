// The main loop's OSD jobs (info line, closing everything, notice field, the
// touch main page's background change and auto slide) and timers (disk
// recount, microphone use, public-play restart, multi-tap letters, the
// song-list notice line). Main thread only.
#include "tv/osd_jobs.h"

#include <stdio.h>
#include <string.h>
#include <sys/time.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "catalogue/roman_input.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "effects3d/effects3d.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/song_start.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Runs delayed screen work for the main loop. A job is armed by its flag, notes its start on the
// first turn that sees it, and acts and disarms itself once its period is over; QVCheck_Job walks
// through the four jobs in a fixed order. QVCheck_Timer spends a turn either on the disk recount
// or on the microphone, public-play, multi-tap and notice-line checks. Both work through globals
// that the pages also set, so clearing a flag elsewhere cancels the work.
uint32_t Clean_StartEC, ChangeMainBG_Clean_Start, autoSlideMainPage_Start;
std::atomic<int> g_MIC_ON;
uint32_t MICStartTime;

int64_t TV_Clock_Ms64() {
    struct timeval tv;
    Host_GetTimeOfDay(&tv);
    // 10 s and 250999 us give 10250: the microseconds are cut down, not rounded.
    return int64_t(tv.tv_sec) * 1000 + tv.tv_usec / 1000;
}

uint32_t TV_Clock_Ms() { return uint32_t(TV_Clock_Ms64()); }

namespace {

constexpr uint32_t kPanel = 0x50000000, kRed = 0xFFFF0000, kField = 0xFFFFFF00;

// Records the start on the job's first turn; true once the period is over.
template <typename Step, typename Start>
bool job_due(Step& step, Start& start, uint32_t period, uint32_t now) {
    // Step 0 means newly armed. The period therefore runs from the first turn that gets here, not
    // from the moment the flag was set.
    if (step == 0) {
        start = now;
        step = 1;
    }
    // The unsigned difference survives a wrap of the clock: start 0xFFFFFF00 and now 0x100 give
    // 512 ms. A period of 0 is due on the first turn.
    return now - uint32_t(start) >= period;
}

// Puts back the standing notices that a clear may have wiped. In USB mode just the pause and mute
// signs return.
void restore_screen() {
    if (!g_USB_Mode) {
        if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
        if (ForService_Flag) TVShow_Service_Message();
    }
    if (g_paused_flag) QVShow_Pause();
    if (MuteFlag == 1) QVShow_Mute();
    if (!g_USB_Mode) Start_Marquee();
}

void close_everything() {
    if (g_USB_Mode && (g_video_type == 4 || g_video_type == 5))
        QVBox(160, 367, 550, 431, 0);
    else
        TV_FillSurface(0, 0, 720, 480, 0);
    // This also clears JOBFlag1 and JOBStep1, which is how the closing job disarms itself; its
    // caller does not do it.
    TV_Reset_Page_State();
    QV_Info_Flag = 0;
    int shown = 2;
    // Only a value of 2 moves on to 3. The atomic exchange leaves a different value set by another
    // thread untouched.
    Show_Message.compare_exchange_strong(shown, 3);
    if (g_SceneMode >= 1) {
        if (g_paused_flag && msg[1]) TV_FillSurface(100, 250, Get_String_Length(1, msg[1]), 48, 0);
        // Modes 1 to 6 pick entries 0 to 5, and mode 7 starts again at entry 0.
        const char* name = SceneMsg[(g_SceneMode - 1) % 6];
        const int n = name ? int(strlen(name)) : 0;
        // Characters are 24 wide, with 10 pixels of bar on either side: 5 characters take 120, so
        // the text starts at 300 and the bar at 290 with width 140.
        TV_FillSurface((720 - 24 * n) / 2 - 10, 181, 24 * n + 20, 68, 0xFF0000FF);
        if (name) show_str48(uint16_t(((720 - 24 * n) / 2) & ~3), 191, 0xFFFFFFFF, 0xFF000000, name);
    }
}

// The notice field at (470, 110): the proportional label's width, or the fixed field.
void clear_notice_field(int fixed_width) {
    if (TV_Proportional()) {
        // The proportional label ends at x 670, so a width of 150 is cleared from 520. Setting the
        // width to 0 afterwards makes a second clear do nothing.
        const int w = g_ECMessage_Width;
        if (w > 0) TV_FillSurface(670 - w, 110, w, 38, 0);
        g_ECMessage_Width = 0;
    } else {
        TV_FillSurface(470, 110, fixed_width, 38, 0);
    }
}

void info_and_close_jobs(uint32_t now) {
    const int flag = JOBFlag1;
    if (flag != 1 && flag != 3) return;
    uint8_t step = JOBStep1;
    const bool due = job_due(step, Clean_Start, uint32_t(int(Clean_Sec)), now);
    JOBStep1 = step;
    // Flag and step stay set while waiting, so an overdue job runs on the first turn after the
    // menu has closed.
    if (!due || Show_BBE_SetupMenu_Flag) return;  // under the BBE menu the job waits
    if (flag == 1) {
        if (TVMenu == 0) TV_FillSurface(60, 30, 560, 35, 0);
        QV_Info_Flag = 0;
        JOBFlag1 = 0;
        JOBStep1 = 0;
    } else {
        close_everything();
    }
    restore_screen();
}

void notice_job(uint32_t now) {
    const int flag = JOBFlagEC;
    if (flag == 0) return;
    uint8_t step = JOBStepEC;
    const bool due = job_due(step, Clean_StartEC, uint32_t(int(Clean_SecEC)), now);
    JOBStepEC = step;
    if (!due) return;
    // Flag 2 clears the field even under the main menu and does not redraw the public-play notice.
    // The other flags leave the field alone while the main menu is shown, yet still end the job.
    if (flag == 2) {
        clear_notice_field(126);
        Start_Marquee();
        JOBFlagEC = 0;
        JOBStepEC = 0;
        ForService_Flag = 0;
        return;
    }
    if (!MainMenu_Flag) clear_notice_field(flag == 3 ? 186 : 158);
    ForService_Flag = 0;
    JOBFlagEC = 0;
    JOBStepEC = 0;
    if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
    Start_Marquee();
}

bool touch_main_page_shown() { return KX20_CUR_INIT_PROC == vga_3th_init_main; }

void background_job(uint32_t now) {
    if (JOBFlag10 != 1) return;
    if (!job_due(JOBStep10, ChangeMainBG_Clean_Start, ChangeMainBG_Clean_Sec, now)) return;
    if (touch_main_page_shown()) {
        if (order_song.state == 2 || g_pip_status == 2) {
            printf("main background kept: the video or the TV is shown full screen\n");
        } else {
            // Counts 0, 1, 2, 3 and then returns to 0.
            Now_MainBG_Count = Now_MainBG_Count >= 3 ? 0 : Now_MainBG_Count + 1;
            Change_Main_Background(0);
        }
    }
    // The job ends even when the background was kept. The period is zeroed too, so whoever arms
    // the job again must set it, or it is due at once.
    JOBFlag10 = 0;
    JOBStep10 = 0;
    ChangeMainBG_Clean_Sec = 0;
}

void auto_slide_job(uint32_t now) {
    if (JOBFlag11 != 1) return;
    const bool main_page = touch_main_page_shown();
    // The period counts only from a turn the main page is shown.
    if (JOBStep11 == 0 && !main_page) return;
    if (!job_due(JOBStep11, autoSlideMainPage_Start, autoSlideMainPage_Sec, now)) return;
    // Once started, the period runs on after the main page is left. If it ends on another page,
    // the job is dropped without a slide.
    if (main_page && order_song.state != 2 && g_pip_status != 2 && render_3d_on != 1) {
        Set_Direction_Mode(1);
        triggerFromTimer = 1;
        render_3d_on = 1;
        autoSlideStep = 0;
    }
    JOBFlag11 = 0;
    JOBStep11 = 0;
    autoSlideMainPage_Sec = 0;
}

}  // namespace

// Clearing JOBFlag1 here also cancels a pending info-line or closing job, so a new one has to be
// armed after this call. NLanguage is kept, unlike in TV_Reset_Page_State.
void TV_Close_Page_State() {
    TVMenu = 0;
    IPage = 0;
    TV_Clear_Number_Entry();
    JOBFlag1 = 0;
    JOBStep1 = 0;
    Insert_Flag = 0;
    MainMenu_Flag = 0;
}

void TV_Reset_Page_State() {
    TV_Close_Page_State();
    NLanguage = 0;
}

void QVCheck_Job() {
    TV_SongStart_Screen();
    if (!JOBFlag1 && !JOBFlagEC && !JOBFlag10 && !JOBFlag11) return;
    // Jobs are held, not dropped, during setup or disc mode. A period that has already started
    // keeps running, so it may be due on the first turn afterwards.
    if (g_SetupFlag != 0 || (g_DVD_Mode && !g_USB_Mode)) return;
    const uint32_t now = TV_Clock_Ms();
    info_and_close_jobs(now);
    notice_job(now);
    background_job(now);
    auto_slide_job(now);
}

// ---- Timers ------------------------------------------------------------------

namespace {

uint32_t last_recount;
bool recounted;
uint32_t mic_sample_time, mic_use_time;
uint32_t multitap_start;

void close_mic_window() { MICStartTime = mic_sample_time = mic_use_time = 0; }

// Switches g_MIC_ON only after the signal has disagreed with it for long enough. The first
// disagreement opens a window, and later disagreeing intervals add up in mic_use_time. Switching
// on needs more than 250 ms within 500, switching off more than 1700 within 2000. With samples
// every 50 ms, a steady signal from 1000 on switches at 1300, since 250 at 1250 is not yet enough.
void microphone(uint32_t now) {
    const bool signal = (Read_REG(0x408C04) & 0x8) != 0;
    const bool on = g_MIC_ON == 1;
    // While the state is on, short gaps in the signal count as use too. A sample time of 0 means
    // there is no earlier sample to measure from.
    if (mic_sample_time != 0 && (signal || on)) MICTotalTime += int32_t(now - mic_sample_time);
    if (signal != on) {
        if (MICStartTime == 0) {
            MICStartTime = now;
            mic_use_time = 0;
        } else if (mic_sample_time != 0) {
            mic_use_time += now - mic_sample_time;
        }
    }
    mic_sample_time = now;
    if (MICStartTime == 0) return;
    const uint32_t age = now - MICStartTime;
    const uint32_t window = on ? 2000 : 500, needed = on ? 1700 : 250;
    if (age > window) {
        close_mic_window();
    } else if (mic_use_time > needed) {
        g_MIC_ON = on ? 0 : 1;
        // A new window starts from the new state, so a switch needs a full window again.
        MICStartTime = 0;
        mic_use_time = 0;
    }
}

// The setup text pages: the input position moves on by one.
void setup_field_step() {
    symbol_count = 16;
    const int p = TVSetup_NInputPoint, c = SetupIChoiceCount, page = SetupPageFlag;
    int ex, ey, np, nx, ny;
    if (page == 68) {
        ex = 136 + 16 * p, ey = 90 + 35 * c;
        np = p + 1 > 19 ? 19 : p + 1;
        const int line = c >= 1 && c <= 5 ? c - 1 : 0;
        // The cursor follows the text length, not np: 19 characters give x 440, and 20 give 440 as
        // well, so it stays under the last cell of a full line.
        const int len = int(strnlen(Personalized_Msg[line], 21));
        nx = 16 * len + (len >= 20 ? 120 : 136), ny = 90 + 35 * c;
    } else if (page == 816) {
        if (c == 4) {
            ex = 149 + 16 * p + (p < 10 ? 16 : 0), ey = 225;
            np = p + 1 > 10 ? 10 : p + 1;
            nx = 165 + 16 * np, ny = 225;
        } else {
            // At p 4 the old cursor is erased at 229 and the new one drawn at 245, one 16-pixel
            // cell further on.
            ex = 149 + 16 * p + (p < 20 ? 16 : 0), ey = 65 + 40 * c;
            np = p + 1 > 20 ? 20 : p + 1;
            nx = 165 + 16 * np, ny = 65 + 40 * c;
        }
    } else {
        np = p + 1 > 11 ? 11 : p + 1;
        // Choices 1 to 4 form the left column and later ones the right, on the same rows: choice 5
        // has y 125, just like choice 1.
        if (c >= 1 && c <= 4) {
            ex = 84 + 16 * p + (p < 12 ? 16 : 0), ey = 75 + 50 * c;
            nx = 100 + 16 * np, ny = 75 + 50 * c;
        } else {
            ex = 329 + 16 * p + (p < 12 ? 16 : 0), ey = 50 * c - 125;
            nx = 345 + 16 * np, ny = 50 * c - 125;
        }
    }
    // The old cursor is painted over in the field colour before the red one is drawn at the new
    // position.
    QVCursor(ex, ey, kField, 0);
    NInput = 0;
    OrgInput = 0;
    NStep = 0;
    InputTimer = 0;
    TVSetup_NInputPoint = uint16_t(np);
    QVCursor(nx, ny, kRed, 0);
}

bool setup_text_page() {
    const int page = SetupPageFlag;
    return TVSeup_SpareInputChange_Flag == 4 && (page == 68 || page == 816 || (page >= 800 && page <= 809));
}

void import_field_step() {
    QVCopy_Show_Cursor(0, 0);
    if (roman_sec > 0) {
        if (eng_input_count < 6) ++eng_input_count;
        QVCopy_Show_Cursor(1, 0);
        roman_sec = -1;
    } else {
        // Status 3 stops the count at 10 and status 2 at 20; -1 stands for no limit.
        const int limit = USER_INPUT_STATUS == 3 ? 10 : USER_INPUT_STATUS == 2 ? 20 : -1;
        if (limit < 0 || Enter_Count < limit) ++Enter_Count;
        QVCopy_Show_Cursor(1, 0);
        if (INPUTMODE_SELECT_STATUS == 4) symbol_count = 16;
    }
    NStep = 0;
    InputTimer = 0;
}

void multitap(uint32_t now) {
    if (InputTimer == 0) return;
    // InputTimer is 0 when idle and 1 when just started. Setting it to 1 again restarts the 1500
    // ms wait.
    if (InputTimer == 1) multitap_start = now;
    InputTimer = int(now | 2);  // running: any value but 0 and 1
    if (now - multitap_start < 1500) return;
    if (copy_disc_flag || usb_copy_flag) {
        import_field_step();
    } else if (setup_text_page()) {
        setup_field_step();
    } else {
        // Unlike the two branches above, this one moves no cursor itself: it passes a right key
        // and TimeOut to the page.
        Box_IR = KEY_RIGHT;  // the page accepts the pending letter on this turn
        TimeOut = 1;
        InputTimer = 0;
    }
}

}  // namespace

void QVCheck_Timer() {
    const uint32_t now = TV_Clock_Ms();
    // The first call always recounts, whatever the clock says. A recount takes the whole turn, so
    // the checks below wait for the next one.
    if (!recounted || now - last_recount >= 1302) {
        recounted = true;
        last_recount = now;
        Get_MountCount(1);
        return;
    }
    if (g_basic_setting.score_on == 1 && !g_paused_flag) microphone(now);
    const int64_t now64 = TV_Clock_Ms64();
    // Fires up to 100 ms early: a timeout of 10000 is met from 9901 on. Zeroing it makes this
    // happen once.
    if (Multi_PublicPlayFlag_timeout != 0 && now64 + 100 > Multi_PublicPlayFlag_timeout) {
        g_ir_key_received = 95;
        Multi_PublicPlayFlag_timeout = 0;
        F9_Flag = 0;
    }
    multitap(now);
    if (TVSelectSongTime != 0 && now64 - TVSelectSongTime > 5000) {
        TVSelectSongTime = 0;
        TV_FillSurface(60, 300, 400, 32, 0);
        // On these menus the cleared strip lies on the panel, so its colour and the favourites
        // toggle are drawn again.
        if (TVMenu > 100) {
            TV_FillSurface(60, 300, 400, 32, kPanel);
            TVShow_MyLove_Collect(MyLove_Collect);
        }
    }
}
