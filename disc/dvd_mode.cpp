// The disc playback mode: entering it (the disc read, title or track 0 made
// ready, the player handed over to the disc) and its keys on the player thread,
// with the time and chapter boxes, trick play, repeat and the way out.
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "disc/disc_private.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/pages.h"
#include "tv/tv.h"

// input_time tells which box is open: 0 none, 1 the time box, 2 the chapter box. input_step is the
// cursor's character position: 0 to 7 in hh:mm:ss, where 2 and 5 are the colons and hold no
// cursor, and 0 to 2 in the chapter number.
int8_t input_time, input_step;
uint8_t input_hour, input_minute, input_second;
// Counts from 0, while the box shows it plus one: cell 11 is drawn as 012.
int input_cell;

namespace {

constexpr uint32_t kBlue = 0xFF0000FF, kBoxBlue = 0xFF0080C0, kYellow = 0xFFFFFF00;
constexpr int kBoxX = 54, kBoxY = 50, kTextX = 59, kDigitY = 55;
// The box label ends in a full-width colon (one GBK pair) in both languages.
constexpr const char* kBoxColon = "\xA3\xBA";

// x of the open box's first digit: just after its label as drawn.
int digit_x() {
    char label[48];
    snprintf(label, sizeof label, "%s%s", DVDMode_Msg[input_time == 2 ? 1 : 0], kBoxColon);
    return kTextX + tvpages::Width(label);
}

// The reading notice: the OSD under it saved, a red box, the text in 48 pixels.
struct Notice {
    int n, x;
    explicit Notice(const char* text) : n(int(strlen(text))), x(310 - 12 * n) {
        TV_save_OSD(x, 215, 36 * n - 180, 50);
        QVBox(uint16_t(x), 215, uint16_t(24 * n + 130), 265, kDiscRed);
        show_str48(uint16_t((330 - 12 * n) & ~1), 215, kDiscWhite, kDiscBlack, text);
        Disc_Mirror();
    }
    void remove() const {
        TV_restore_OSD(x, 215, 36 * n - 180, 50);
        Disc_Mirror();
    }
};

void full_display_window() {
    // This size stands when there is no TV display to ask for its format.
    int w = 720, h = 480;
    if (g_display_TV) {
        NEXUS_DisplaySettings ds;
        NEXUS_Display_GetSettings(g_display_TV, &ds);
        Disc_Format_Size(ds.format, &w, &h);
    }
    Disc_Place_Window(g_window_TV, 0, 0, w, h, 255);
}

void print_tracks() {
    for (int i = 0; i < CellCount; ++i) {
        // Disc times count 75 sectors a second and begin two seconds, 150 sectors, before sector
        // 0. Sector 0 so prints as 00:02.000 and sector 4350 as 01:00.000; the last field is
        // sectors, 0 to 74, not milliseconds.
        const long s = CellSector[i][0] + 150, e = CellSector[i][1] + 150;
        printf("Track %d => %02ld:%02ld.%03ld ~ %02ld:%02ld.%03ld, i = %ld, StartSector: %ld, EndSector: %ld\n", Cell[i][0],
               s / 4500, s / 75 % 60, s % 75, e / 4500, e / 75 % 60, e % 75, long(i), long(CellSector[i][0]),
               long(CellSector[i][1]));
    }
}

// The subtitle queue starts empty, a unit half collected before a jump dropped.
void empty_subtitles() { Empty_DVD_Subtitles(true); }

// Title 0 of the map made ready for the player's start: its file, range and times.
void prepare_title0() {
    // On success Disc_Title_Range has already set vob_no and both addresses; on -1 it has touched
    // none of them, so the fallback sets all three itself.
    int v = Disc_Title_Range(0);
    if (v < 0) {
        // Beyond the title set's files: the first file from the title's sector.
        v = vob_no = 0;
        cdrom_song_start_addr = int64_t(tmaps[0].s_add) * 2048;
        cdrom_song_end_addr = int64_t(tmaps[0].cycle) * 2048;
    }
    Disc_Set_Play_Path(v);
    empty_subtitles();
    subtitle_no = 0;
    Get_SPUInfo();
    // Relies on g_DVD_cur_cell being 0 already, which DVD_Mode_Entry sees to before the call.
    DVD_Set_Title_Times(g_DVD_cur_cell);
    printf("\nVideo name\tVideo size\tIFO Flag\tS_ADD\tE_ADD\tTIMEBASE\tPGC_NO\tPGC_TOTAL_SEC\tPGC_START_SEC\n");
}

void status_line_cleared() { TV_FillSurface(100, 250, 144, 48, 0); }
// The pause, mute and trick signs share one spot, so after a resume the mute sign has to be drawn
// again if the sound is still muted.
void status_after_resume() {
    if (MuteFlag == 1) QVShow_Mute();
    else status_line_cleared();
}

// The label line (100, 200): text in a blue box of width w.
void label(const char* text, int w) {
    TV_FillSurface(100, 200, w, 48, kBlue);
    show_str48(100, 200, kDiscWhite, kDiscBlack, text);
}
// The width is worked out again from the label last armed: 1 volume, 2 subtitle name, 3 repeat
// text. Call it before changing subtitle_no or g_DVD_RepeatMode, or the new text's width is used
// and part of a longer old label can stay on screen.
void clear_label() {
    int w = 192;
    if (JOBFlag1 == 2) w = int(strlen(subtitle_Language[subtitle_no])) * 24;
    else if (JOBFlag1 == 3) w = int(strlen(DVDMode_Msg[g_DVD_RepeatMode ? 7 : 6])) * 24;
    TV_FillSurface(100, 200, w, 48, 0);
}
// The flag records which label is showing; clear_label reads it to find the width.
void arm_label(uint8_t flag) {
    Clean_Sec = 3000;
    JOBStep1 = 0;
    JOBFlag1 = flag;
}

// Steps the volume value towards to by 5 every 2 ms, each step passed to the sound-processor hook.
void ramp(int from, int to) {
    int v = from;
    while (v != to) {
        const int left = to > v ? to - v : v - to;
        const int d = left < 6 ? left : 5;
        v += to > v ? d : -d;
        Uart_Set_BBE_Volume_dummy(v / 5);
        Host_SleepMs(2);
    }
}

// The drive is started before the player. If it cannot be opened or started, the function returns
// before Player_Start and the sign on screen stays as it was.
void resume() {
    int fd = Box_open("/dev/sr0", O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        printf("open %s fail !!\n", "/dev/sr0");
        return;
    }
    const int rc = Box_ioctl(fd, CDROMSTART, nullptr);
    close(fd);
    if (rc != 0) {
        printf("ioctl error !!\n");
        return;
    }
    Host_SleepMs(2);
    Player_Start();
    Host_SleepMs(2);
    status_after_resume();
}

void end_trick() {
    g_DVD_Trick_Mode = 0;
    status_after_resume();
}

// Erases the size draw_box painted, so the widths must match there. The typed values are left in
// place, and carry_out_box reads them after closing the box.
void clear_box() {
    if (input_time == 1) TV_FillSurface(kBoxX, kBoxY, 378, 42, 0);
    else if (input_time == 2) TV_FillSurface(kBoxX, kBoxY, 218, 42, 0);
    input_time = 0;
}

// Digit k of the open box: its value and its new value.
int box_digit(int k) {
    if (input_time == 2) {
        const int n = input_cell + 1;
        return k == 0 ? n / 100 % 10 : k == 1 ? n / 10 % 10 : n % 10;
    }
    const uint8_t f = k < 2 ? input_hour : k < 5 ? input_minute : input_second;
    return k % 3 == 0 ? f / 10 : f % 10;
}
// The height h decides the fate of the cursor bar, which lies at 87 to 89: from 55, a height of 35
// wipes it and 32 stops just above it. box_type passes 35 because the cursor moves on, box_step 32
// because it stays.
void draw_digit(int k, int h) {
    const int x = digit_x() + 16 * k;
    TV_FillSurface(x, kDigitY, 16, h, kBoxBlue);
    char d[2] = {char('0' + box_digit(k)), 0};
    show_str32(uint16_t(x), kDigitY, kDiscWhite, kDiscBlack, d);
}
void draw_cursor(bool on) {
    TV_FillSurface(digit_x() + 16 * input_step, 87, 16, 3, on ? kYellow : kBoxBlue);
}

int disc_titles() { return CD_Flag == 2 ? tmaps_index : CellCount; }

void draw_box() {
    char text[96];
    if (input_time == 1) {
        const uint32_t T = g_DVD_TotalSec;
        // Fixed field widths keep the digits where draw_digit and draw_cursor expect them, 16
        // pixels apart; the remainders stop a large value from widening a field.
        snprintf(text, sizeof text, "%s%s%02d:%02d:%02d/%02u:%02u:%02u", DVDMode_Msg[0], kBoxColon, input_hour, input_minute,
                 input_second, T / 3600 % 100, T / 60 % 60, T % 60);
        TV_FillSurface(kBoxX, kBoxY, 378, 42, kBoxBlue);
    } else {
        snprintf(text, sizeof text, "%s%s%03d/%03d", DVDMode_Msg[1], kBoxColon, (input_cell + 1) % 1000, disc_titles() % 1000);
        TV_FillSurface(kBoxX, kBoxY, 218, 42, kBoxBlue);
    }
    show_str32(kTextX, kDigitY, kDiscWhite, kDiscBlack, text);
}

// Works as a toggle, and does nothing while the total length is unknown (0).
void open_time_box() {
    if (input_time == 1) return clear_box();
    const uint32_t T = g_DVD_TotalSec;
    if (T == 0) return;
    if (input_time == 2) clear_box();
    const uint32_t now = g_DVD_cur_sec;
    input_hour = uint8_t(now / 3600 % 100), input_minute = uint8_t(now / 60 % 60), input_second = uint8_t(now % 60);
    input_time = 1;
    draw_box();
    // The cursor starts at the first digit the length can fill: 5400 seconds (1:30:00) gives
    // position 1, the hour's units, and 754 seconds (12:34) gives 3, the tens of minutes.
    input_step = T >= 36000 ? 0 : T >= 3600 ? 1 : T % 3600 >= 600 ? 3 : T % 3600 >= 60 ? 4 : T % 60 > 9 ? 6 : 7;
    draw_cursor(true);
}

void open_chapter_box() {
    if (input_time == 2) return clear_box();
    const int n = disc_titles();
    if (n < 1) return;
    input_cell = CD_Flag == 2 ? g_DVD_cur_cell : CurrentCell;
    if (input_time == 1) clear_box();
    input_time = 2;
    draw_box();
    // The same idea for chapters: 25 titles start at the tens. An audio CD has at most 99 tracks,
    // so its branch has no case for hundreds.
    if (CD_Flag == 2) input_step = int8_t(n >= 100 ? 0 : n >= 10 ? 1 : 2);
    else input_step = int8_t(n >= 10 ? 1 : 2);
    draw_cursor(true);
}

// Replaces one digit of the shown number: 012 with a 3 at position 1 becomes 032, cell 31. Zero is
// no chapter and turns into chapter 1. The number may exceed the disc's count here; carry_out_box
// checks that.
void set_chapter_digit(int k, int d) {
    const int n = input_cell + 1;
    const int digits[3] = {n / 100 % 10, n / 10 % 10, n % 10};
    int v[3] = {digits[0], digits[1], digits[2]};
    v[k] = d;
    const int m = v[0] * 100 + v[1] * 10 + v[2];
    input_cell = m == 0 ? 0 : m - 1;
}

void box_type(int d) {
    if (input_time == 1) {
        const int k = input_step;
        uint8_t* f = k < 2 ? &input_hour : k < 5 ? &input_minute : &input_second;
        if (k % 3 == 0) {
            // Tens of minutes and seconds stop at 5; a larger digit is ignored and the cursor
            // stays. The hour's tens take any digit.
            if (k != 0 && d > 5) return;
            *f = uint8_t(*f % 10 + 10 * d);
        } else {
            *f = uint8_t(*f / 10 * 10 + d);
        }
        draw_digit(k, 35);
        // Steps over the colons, 1 to 3 and 4 to 6, and stays on the last digit at the end.
        if (k < 7) input_step = int8_t(k + 1 == 2 || k + 1 == 5 ? k + 2 : k + 1);
        draw_cursor(true);
    } else if (input_time == 2) {
        set_chapter_digit(input_step, d);
        draw_digit(input_step, 35);
        if (input_step < 2) ++input_step;
        draw_cursor(true);
    }
}

// Moves by one digit, jumping a colon, and stops at both ends without wrapping round.
void box_cursor(int dir) {
    const int last = input_time == 1 ? 7 : 2;
    int k = input_step + dir;
    if (input_time == 1 && (k == 2 || k == 5)) k += dir;
    if (k < 0 || k > last) return;
    draw_cursor(false);
    input_step = int8_t(k);
    draw_cursor(true);
}

// Turns the digit under the cursor up or down. In the time box it wraps without carrying into its
// neighbour.
void box_step(int dir) {
    const int k = input_step;
    if (input_time == 1) {
        uint8_t* f = k < 2 ? &input_hour : k < 5 ? &input_minute : &input_second;
        const int tens = *f / 10, units = *f % 10;
        if (k % 3 == 0) {
            // Adding top keeps the sum from going negative before the remainder: a minute's tens
            // of 0 stepped down gives (0 - 1 + 6) % 6 = 5.
            const int top = k == 0 ? 10 : 6;
            *f = uint8_t((tens + dir + top) % top * 10 + units);
        } else {
            *f = uint8_t(tens * 10 + (units + dir + 10) % 10);
        }
    } else {
        const int n = input_cell + 1;
        int m;
        // Single-figure chapters turn in a ring from 1 to 9, whichever digit the cursor is on, so
        // stepping 1 down or 9 up does not pass through 0.
        if (n == 1 && dir < 0) m = 9;
        else if (n == 9 && dir > 0) m = 1;
        else {
            int v[3] = {n / 100 % 10, n / 10 % 10, n % 10};
            v[k] = (v[k] + dir + 10) % 10;
            m = v[0] * 100 + v[1] * 10 + v[2];
        }
        if (m == 0) m = 1;
        input_cell = m - 1;
        if (input_cell > 998) input_cell = 998;
    }
    draw_digit(k, 32);
}

// Title or track change to cell (69, 150 next; 72, 204 previous; 73, 95 the same).
void change_title(int cell) {
    end_trick();
    g_DVD_prev_sec = 0;
    if (CD_Flag == 2) {
        g_DVD_cur_cell = cell;
        DVD_Set_Title_Times(cell);
        DVD_SeekToCell(cell);
        Player_Flush();
        Clear_DVD_Subtitle();
        empty_subtitles();
    } else {
        Disc_Set_Track(cell);
        DVD_Set_Track_Times(cell);
        Player_Flush();
    }
    if (g_paused_flag) resume();
}

void title_key(int dir) {
    // The count is checked first because it is the divisor below. The sum wraps at both ends: with
    // 5 titles, previous from 0 gives (0 - 1 + 5) % 5 = 4.
    const int n = disc_titles();
    if (n <= 0) return;
    const int cur = CD_Flag == 2 ? g_DVD_cur_cell : CurrentCell;
    change_title(dir == 0 ? cur : (cur + dir + n) % n);
}

void carry_out_box() {
    if (input_time == 0) return;
    // Kept before clear_box sets input_time to 0.
    const int8_t box = input_time;
    clear_box();
    const uint32_t t = 3600u * input_hour + 60u * input_minute + input_second;
    bool jumped = false;
    // A time past the end just closes the box. A time equal to the total is let through, and on a
    // DVD DVD_SeekToSecond answers it by going to the next title.
    if (box == 1 && t <= g_DVD_TotalSec) {
        g_DVD_Trick_Mode = 0;
        status_after_resume();
        if (CD_Flag == 2) {
            DVD_SeekToSecond(t);
            Player_Flush();
        } else {
            {
                // The sector and the offset inside it must change together, so both are set under
                // the lock, which is released before the flush. At 75 sectors a second, t = 10
                // lands 750 sectors into the track.
                Disc_Lock lock;
                CurrentSector = CellSector[CurrentCell][0] + 75 * int(t);
                inneroffset = 0;
            }
            Player_Flush();
            // CD audio is 176400 bytes a second (44100 samples of 4 bytes), so the byte count is
            // brought in line with the new position.
            if (g_video_type == 5) WAV_total_read_size = t * 176400u;
        }
        g_DVD_cur_sec = 0;
        jumped = true;
    } else if (box == 2 && input_cell < disc_titles()) {
        change_title(input_cell);
        jumped = true;
    }
    if (CD_Flag == 2) {
        Clear_DVD_Subtitle();
        empty_subtitles();
    }
    if (jumped && g_paused_flag) resume();
}

// Mode 1 runs towards the start and mode 2 towards the end, as at_trick_end shows.
void trick(int8_t mode) {
    if (g_video_type == 5) return;
    g_DVD_Trick_Mode = mode;
    Clear_DVD_Subtitle();
    empty_subtitles();
    // Must come before the sign is drawn, because resume() clears that same spot.
    if (g_paused_flag) resume();
    TV_FillSurface(100, 250, 96, 48, kBlue);
    show_str48(100, 250, kDiscWhite, kDiscBlack, DVDMode_Msg[mode == 2 ? 5 : 4]);
}

// While paused, this changes the flag and the signs but not the volume. While playing, the level
// is put by in g_org_volume before the fade to 0, and unmuting fades back to it.
void mute_key() {
    const bool paused = g_paused_flag != 0;
    const bool menus = MainMenu_Flag != 0 || Show_BBE_SetupMenu_Flag != 0;
    if (MuteFlag == 0) {
        if (!paused) {
            g_org_volume = g_BBEVolume.load();
            ramp(g_org_volume, 0);
            g_BBEVolume = 0;
        }
        MuteFlag = 1;
        if (!menus && paused) status_line_cleared();
        QVShow_Mute();
    } else {
        if (!paused) {
            ramp(g_BBEVolume, g_org_volume);
            g_BBEVolume = g_org_volume.load();
        }
        MuteFlag = 0;
        if (!menus) TV_FillSurface(100, 250, 96, 48, 0);
        // The mute sign took the place of the pause sign, which is put back here.
        if (paused) QVShow_Pause();
    }
}

void volume_key(int dir) {
    // A volume key first ends the mute, so the step below starts from the restored level and not
    // from 0.
    if (MuteFlag == 1) {
        ramp(g_BBEVolume, g_org_volume);
        g_BBEVolume = g_org_volume.load();
        MuteFlag = 0;
        status_line_cleared();
    }
    int v = g_BBEVolume;
    // Steps of 5 held within 0 to 100: 7 goes down to 2, then to 0, and 98 goes up to 103 and is
    // cut to 100.
    if (dir < 0) v = v < 6 ? 0 : v - 5;
    else v = v > 99 ? 100 : v + 5;
    if (v > 100) v = 100;
    g_BBEVolume = v;
    // Kept equal to the current volume, so a later unmute comes back to this level.
    g_org_volume = v;
    Host_SleepMs(2);
    Uart_Set_BBE_Volume_dummy(v / 5);
    clear_label();
    TV_FillSurface(100, 200, 192, 48, kBlue);
    show_str48(100, 200, kDiscWhite, kDiscBlack, msg[11]);
    char text[16];
    snprintf(text, sizeof text, ":%d", v);
    show_str48(196, 200, kDiscWhite, kDiscBlack, text);
    arm_label(1);
}

void repeat_key() {
    clear_label();
    g_DVD_RepeatMode = g_DVD_RepeatMode ? 0 : 1;
    const char* text = DVDMode_Msg[g_DVD_RepeatMode ? 7 : 6];
    label(text, int(strlen(text)) * 24);
    arm_label(3);
    Disc_Mirror();
}

void subtitle_key() {
    // Needs a DVD with at least two subtitle streams, in normal play.
    if (CD_Flag != 2 || subtitle_count < 2 || g_DVD_Trick_Mode != 0) return;
    clear_label();
    subtitle_no = subtitle_no + 1 >= subtitle_count ? 0 : subtitle_no + 1;
    const char* name = subtitle_Language[subtitle_no];
    label(name, int(strlen(name)) * 24);
    arm_label(2);
    Clear_DVD_Subtitle();
    spu_clear_index = spu_diaplay_index;
}

void time_display_key() {
    if (g_DVD_Show_Time == 1) {
        TV_FillSurface(530, 50, 138, 38, 0);
        g_DVD_Show_Time = 0;
        return;
    }
    const uint32_t s = g_DVD_cur_sec;
    char text[16];
    snprintf(text, sizeof text, "%02u:%02u:%02u", s / 3600 % 100, s / 60 % 60, s % 60);
    TV_FillSurface(530, 50, 138, 38, 0x50000000);
    show_str32(535, 53, kDiscWhite, kDiscBlack, text);
    g_DVD_Show_Time = 1;
}

void pause_key() {
    // During trick play the key returns to normal speed; pausing takes a second press.
    if (g_DVD_Trick_Mode != 0) {
        end_trick();
        return;
    }
    if (g_paused_flag) {
        resume();
        return;
    }
    Player_Pause();
    QVShow_Pause();
}

void leave(bool eject) {
    Player_Pause();
    // The fade goes to the sound hook without storing anything, so g_BBEVolume still holds the
    // user's level after the mode is left.
    if (g_BBEVolume != 0) ramp(g_BBEVolume, 0);
    Uart_Set_BBE_Volume_dummy(0);
    TV_FillSurface(0, 0, 720, 480, kDiscBlack);
    full_display_window();
    Disc_Place_Window(g_window_VGA, 0, 0, 1280, 720, 255);
    TV_FillSurface(0, 0, 720, 480, kDiscBlack);
    const Notice notice(LoadAllSingerMsg[0]);
    CDROM_Stop();
    Host_SleepMs(1000);
    Box_sync();
    if (eject) input_time = 0;
    // The key left in the mailbox tells what comes after the mode: an eject, or the same 127 the
    // entry posts as a stop.
    g_ir_key_received = eject ? KEY_EJECT : 127;
    notice.remove();
    copy_disc_flag = 0;
    record_disc_first_mode = 0;
    g_Preview_Flag = 0;
    g_DVD_Mode = 0;
    if (Multi_PublicPlayFlag == 1) F9_Flag = 1;
    if (Multi_PublicPlayFlag != tmp_Multi_PublicPlayFlag) {
        first_play = 0;
        // A new order value from 0 to 99 is drawn just when the setting has gone from 0 to 1;
        // another change merely resets first_play.
        if (tmp_Multi_PublicPlayFlag == 0 && Multi_PublicPlayFlag == 1) {
            PublicPlay_Order = uint8_t(rand() % 100);
            printf("exit setup and get PublicPlay_Order = %d \n", int(PublicPlay_Order));
        }
    }
    UpdateNextSongContent();
    Start_Marquee();
}

// Returns -1 for a key that is no digit. A remote code's place in the table is its digit, so the
// order of the entries matters.
int digit_of(uint8_t key) {
    if (key >= 48 && key <= 57) return key - 48;
    static const uint8_t remote[10] = {157, 144, 147, 208, 209, 193, 194, 131, 129, 137};
    for (int d = 0; d < 10; ++d)
        if (remote[d] == key) return d;
    return -1;
}

// In a box, the title keys first close it and act only at an end of trick play.
bool at_trick_end() {
    // For audio tracks the test is whether the reading position has left the current track's
    // sectors.
    if (CD_Flag != 2) return CurrentSector < CellSector[CurrentCell][0] || CurrentSector > CellSector[CurrentCell][1];
    // Backwards, the first ten seconds count as the end. In normal DVD play the result is false,
    // so the title keys then do no more than work the box.
    if (g_DVD_Trick_Mode == 1) return g_DVD_cur_sec <= 10;
    if (g_DVD_Trick_Mode == 2) return g_DVD_cur_sec >= g_DVD_TotalSec;
    return false;
}

}  // namespace

// Returns 1 when the mode is on, 0 when there is no usable disc, and passes on a negative result
// of the disc read.
int DVD_Mode_Entry() {
    cdrom_tray_open = 0;
    const int status = GetCdromDevice_Status();
    if (status == -1) return 0;
    if (status == 1) {
        TV_FillSurface(162, 184, int(strlen(Add_Song[4])) * 16, 32, kDiscRed);
        show_str32(162, 184, kDiscWhite, kDiscBlack, Add_Song[4]);
        TV_FillSurface(162, 224, int(strlen(Add_Song[5])) * 16, 32, kDiscRed);
        show_str32(162, 224, kDiscWhite, kDiscBlack, Add_Song[5]);
        Disc_Mirror();
        Host_SleepMs(1000);
        return 0;
    }
    const Notice notice(Add_Song[1]);
    if (!Box_Exists("/mnt/cdrom") && Box_mkdir("/mnt/cdrom", 0777) != 0) perror("mkdir /mnt/cdrom");
    record_disc_first_mode = 0;
    const int r = QVReadCDROM_DIR();
    // Taken down before the result is looked at, so the notice is gone on the failing ways out
    // too.
    notice.remove();
    if (r < 0) return r;
    if ((CD_Flag == 1 && CellCount <= 0) || (CD_Flag == 2 && tmaps_index <= 0) || (CD_Flag != 1 && CD_Flag != 2)) {
        // Nothing to play: the reading failure is shown and the mode stays off.
        Disc_Centred_Message(Add_Song[4], 1000);
        return 0;
    }
    g_Preview_Flag = 1;
    full_display_window();
    // These resets come before the title or track is made ready, as that step reads the current
    // cell and fills in the total time.
    g_DVD_cur_cell = 0;
    g_DVD_Trick_Mode = 0;
    g_DVD_Show_Time = 0;
    g_DVD_TotalSec = 0;
    g_DVD_cur_Timebase = 0;
    g_DVD_RepeatMode = 0;
    if (!g_paused_flag) SendIR(KEY_PAUSE);
    if (CD_Flag == 1) {
        Disc_Open_Raw();
        Disc_Set_Track(0);
        DVD_Set_Track_Times(0);
        print_tracks();
    } else {
        prepare_title0();
    }
    g_DVD_Mode = 1;
    if (g_song_play_status == 4) g_song_play_status = 1;
    else SendIR(127);
    Host_SleepMs(500);
    TV_FillSurface(0, 0, 720, 480, 0);
    // Set to zero again after the wait, so that a change during that half second does not carry
    // over into the first title.
    g_DVD_cur_cell = 0;
    g_DVD_prev_sec = 0;
    return 1;
}

void Proc_DVDModeIR(uint8_t key) {
    const bool box = input_time != 0, tricking = g_DVD_Trick_Mode != 0;
    const int d = digit_of(key);
    // Digits are used up here: without an open box they do nothing.
    if (d >= 0) {
        if (box) box_type(d);
        return;
    }
    switch (key) {
        case 3: case 138: time_display_key(); break;
        case 4: case 139: if (!tricking) mute_key(); break;
        case 5: case 202: case 213: if (!tricking) DVDSwitch_Audio(); break;
        case 17: case 146: repeat_key(); break;
        case 70: case 130: if (!g_paused_flag && !tricking) volume_key(-1); break;
        case 74: case 133: if (!g_paused_flag && !tricking) volume_key(1); break;
        case 13: case 118: case 155: pause_key(); break;
        case 16: case 215: leave(false); break;
        case 77: case 210: leave(true); break;
        case 64: case 214: subtitle_key(); break;
        // The stop the entry posts ends the item playing before the disc: it
        // stays in the mailbox for the player's loop, as the way out leaves it.
        case 127: g_ir_key_received = 127; break;
        case 93: case 158: open_time_box(); break;
        case 71: case 134: open_chapter_box(); break;
        case 12: case 148: clear_box(); break;
        case 10: case 206: carry_out_box(); break;
        // Keys 7 and 68 serve two purposes, moving the cursor in a box and starting trick play
        // without one. The four codes beside them have just one of these uses each.
        case 7: if (box) box_cursor(1); else trick(2); break;
        case 140: if (box) box_cursor(1); break;
        case 132: if (!box) trick(2); break;
        case 68: if (box) box_cursor(-1); else trick(1); break;
        case 205: if (box) box_cursor(-1); break;
        case 200: if (!box) trick(1); break;
        case 150: title_key(1); break;
        case 204: title_key(-1); break;
        case 69: case 72: case 73: case 95: case 128: case 207:
            // Without a box, 69 is next, 72 previous, 73 and 95 restart the title, and 128 and 207
            // do nothing.
            if (!box) {
                if (key == 69) title_key(1);
                else if (key == 72) title_key(-1);
                else if (key == 73 || key == 95) title_key(0);
                break;
            }
            if (key == 73 || key == 95) {
                if (input_time == 1) {
                    draw_digit(input_step, 32);
                } else {
                    // In the chapter box, 73 and 95 go back to chapter 1; the box is redrawn whole
                    // because several digits may change.
                    input_cell = 0;
                    draw_box();
                    draw_cursor(true);
                }
            } else {
                // Here 69 steps the digit down and 72 up, the reverse of their direction through
                // the titles.
                box_step(key == 69 || key == 207 ? -1 : 1);
            }
            // 128 and 207 purely step digits. The other keys also change the title if trick play
            // has reached its end, closing the box first.
            if (key != 128 && key != 207 && at_trick_end()) {
                clear_box();
                title_key(key == 69 ? 1 : key == 72 ? -1 : 0);
            }
            break;
        default: break;
    }
}
