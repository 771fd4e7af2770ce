// The TV key dispatcher: the one consumer of the turn's key on the main thread.
// It routes by the modes the box is in; keys reach the player thread only
// through the one-byte mailbox g_ir_key_received.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "disc/disc.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "player/next_song.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"
#include "vga/vga.h"

// Takes the key byte waiting in Box_IR, turns it into a key code and carries out one action for it
// on each call of kx20_proc_ir. Disc mode, a running copy and scene mode claim the key first; what
// is left goes to dispatch, which picks a handler by key code. The handlers draw the page
// themselves, pass the key to the page named by TVMenu or SetupPageFlag, or post it to the player.
// MainMenu_Flag, g_SetupFlag and Show_BBE_SetupMenu_Flag tell them who has the screen, so a
// handler that opens or closes a page has to keep these flags in step with what is drawn.
std::atomic<int> TVMenu;
const uint8_t pc_key[10] = {6, 28, 24, 21, 18, 19, 20, 27, 94, 85};
// NLanguage is 'A' or 'B' while the letter grid serves one of the two further languages; open_menu
// and key_main_menu put it back to 0, so that the grid's title and its Return key follow the plain
// language menu again.
volatile int Insert_Flag, NLanguage;
volatile int Mic1_Value = 4;
volatile int64_t Multi_PublicPlayFlag_timeout;
volatile int LearnPage_Flag[16];
volatile int InputTimer;
volatile int ShowScoreTime;
uint8_t tmp_Multi_PublicPlayFlag;
volatile int MyLove_Collect, TVMenu_R_Tmp, LogOff_Mode, TVMenu_Love_Inquery, TVMenu_Love_Del;

// The key handler of the TV page shown (TVMenu).
void TV_Page_Handler(uint8_t key) {
    // TVMenu is read once, so every test in the chain sees the same page. A page number without a
    // branch, such as 6, drops the key.
    int m = TVMenu;
    if (m == 0) Proc_TVMainMenuInput(key);
    else if (m == 1) Proc_TVSingerMenuInput(key);
    else if (m == 2) Proc_TVSpareMenu(key);
    else if (m == 3) Proc_TVLanguageMenuInput(key);
    else if (m == 4) Proc_TVSongTypeMenu(key);
    else if (m == 5) Proc_TVDanceMenu(key);
    else if (m == 7) Proc_TVInquery(key);
    else if (m == 8) Proc_TvMyLove(key);
    else if ((m >= 10 && m <= 19) || m == 24 || m == 25) Proc_TVSingerList(key);
    else if (m == 21 || m == 23) Proc_TVWSpare(key);
    else if (m == 22) Proc_TVQSpare(key);
    else if (m >= 31 && m <= 33) Proc_TVChineseMenu(key);
    else if (m == 34) Proc_TVEnglishMenu(key);
    else if (m == 36) Proc_TVKoreaMenu(key);
    else if (m == 39) Proc_TVOtherLanguage(key);
    else if (m == 80) Proc_TVMyLoveList(key);
    else if (m >= 100 && m <= 599) Proc_TVSongList(key);
}

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kRed = 0xFFFF0000, kGreen = 0xFF00FE00,
                   kYellow = 0xFFFFFF00;
// Waits of the main thread on the player are bounded: at the bound the key is
// dropped and the screen left as it was.
constexpr int kPlayerWaitMs = 2000;

// 1 is the password page and 2 the setup menu behind it; both count as open.
bool setup_open() { return g_SetupFlag != 0; }
bool smart_delete_page() { return g_SetupFlag == 2 && SetupPageFlag == 35; }

void set_outputs(int level) {
    AudioDac_Volume_Control(level);
    HDMI_Audio_Volume_Control(level);
    SPDIF_Audio_Volume_Control(level);
    // The pause paces a ramp: going down from 100 sends 21 levels, so it sleeps about 42 ms in
    // all.
    Host_SleepMs(2);
}

// Posts a key and waits, bounded, until the player has acted on it: the pause
// state read next must be the one the key left. At the bound the key is
// withdrawn unless the player took it in the meantime; a key taken is waited
// for until its handling is over.
bool post_and_wait(uint8_t key) {
    // The count is taken before the key is posted. Taken afterwards, it could already include this
    // key if the player is quick, and the wait would then run to its bound.
    const uint32_t served = Player_Keys_Served();
    g_ir_key_received = key;
    if (Player_Wait_Key_Served(served, kPlayerWaitMs)) return true;
    uint8_t expected = key;
    // The exchange clears the mailbox only if it still holds this key, so a key taken at the last
    // moment is noticed. In that case the player is already acting on it and gets a second wait of
    // the same length.
    if (g_ir_key_received.compare_exchange_strong(expected, 0)) return false;
    return Player_Wait_Key_Served(served, kPlayerWaitMs);
}

void arm_page_timer() { TV_Arm_Job(3, 15000); }

void clear_number_entry() { TV_Clear_Number_Entry(); }

void close_message_panel() {
    if (Show_Message != 2) return;
    // The whole surface is wiped, not just the panel, so the public-play and service notices have
    // to be drawn again.
    TV_FillSurface(0, 0, 720, 480, 0);
    Show_Message = 0;
    if (F9_Flag == 1 || Multi_PublicPlayFlag != 0) QVShow_Public();
    if (ForService_Flag) TVShow_Service_Message();
}

void close_page() {
    TV_FillSurface(0, 0, 720, 480, 0);
    TV_Reset_Page_State();
    // This only sets the scroll position back to 1; it does not start a marquee pass.
    Restart_Marquee();
    TV_Redraw_Labels();
}

int volume_limited() {
    // The cap is written back to g_BBEVolume, so later volume steps also start from at most 100.
    if (g_BBEVolume > 100) g_BBEVolume = 100;
    return g_BBEVolume;
}

// True when the busy rule refuses the key; the refusal notice is shown.
bool busy_refuses() {
    const char rule = g_basic_setting.play_list_24;
    // Rule '1' tolerates one ordered song and refuses from the second on. Rule '0' refuses from
    // the first, unless F9_Flag is set. Any other value refuses nothing.
    bool refuse = (rule == '1' && OrderSongCount >= 2) || (rule == '0' && F9_Flag == 0 && OrderSongCount != 0);
    // With a message, a menu or the sound setup on screen the notice is held back, but the key is
    // still refused.
    if (refuse && !(Show_Message != 0 || MainMenu_Flag || Show_BBE_SetupMenu_Flag)) TVShow_Playing_Message();
    return refuse;
}

// The outputs are ramped only while a song plays, because a pause has already taken them down.
// MuteFlag changes in both cases, and key_pause reads it on resuming to decide whether the sound
// may come back.
void key_mute() {
    if (setup_open()) return;
    close_message_panel();
    if (MuteFlag) {
        if (!g_paused_flag) {
            TV_Volume_Ramp_Up(volume_limited());
            debug_External_System_Mute_Off(__FILE__, __LINE__);
        }
        MuteFlag = 0;
        if (!MainMenu_Flag && !Show_BBE_SetupMenu_Flag) TV_FillSurface(100, 250, 96, 48, 0);
        if (g_paused_flag) QVShow_Pause();
    } else {
        if (!g_paused_flag) {
            g_org_volume = g_BBEVolume.load();
            TV_Volume_Ramp_Down(g_BBEVolume);
            debug_External_System_Mute_On(__FILE__, __LINE__);
        }
        MuteFlag = 1;
        // The pause mark and the mute mark share the place at 100,250, so the pause mark is
        // cleared over its full 144 pixels before the mute mark is drawn.
        if (g_paused_flag && !MainMenu_Flag && !Show_BBE_SetupMenu_Flag) TV_FillSurface(100, 250, 144, 48, 0);
        QVShow_Mute();
    }
    g_ir_key_received = KEY_MUTE;
}

void key_volume(uint8_t key) {
    if (g_paused_flag || setup_open()) return;
    // A volume key also ends a mute: the outputs first return to the old level, then the step is
    // made.
    if (MuteFlag) TV_Volume_Ramp_Up(volume_limited());
    if (key == KEY_VOLUME_UP) {
        if (g_BBEVolume < 100) {
            // Steps are 5 and stop at the ends: 98 becomes 100, and on the way down 3 becomes 0.
            g_BBEVolume = g_BBEVolume + 5 > 100 ? 100 : g_BBEVolume + 5;
            g_org_volume = g_BBEVolume.load();
            g_ir_key_received = KEY_VOLUME_UP;
        } else if (MuteFlag) {
            g_ir_key_received = KEY_MUTE;  // the player ends its mute
        } else {
            // Already at 100 and not muted: the bar is shown, but nothing is posted to the player.
            QVShow_Volume();
            g_needed_show_flag |= 1;
            return;
        }
    } else if (g_BBEVolume > 0) {
        g_BBEVolume = g_BBEVolume - 5 < 0 ? 0 : g_BBEVolume - 5;
        g_org_volume = g_BBEVolume.load();
        g_ir_key_received = KEY_VOLUME_DOWN;
    }
    if (MuteFlag) {
        debug_External_System_Mute_Off(__FILE__, __LINE__);
        MuteFlag = 0;
    }
    QVShow_Volume();
    g_needed_show_flag |= 1;
}

void key_pause() {
    if (setup_open()) {
        // On setup page 2 the pause key starts a preview instead of pausing; on other setup pages,
        // or with a preview running, it does nothing.
        if (SetupPageFlag != 2 || g_Preview_Flag) return;
        Get_MountCount(0);
        char path[96];
        for (int d = 1; d <= g_MountCount; ++d)
            for (int e = 0; e < 20; ++e) {
                // Each mounted disk is tried with each of the 20 extensions, and the first file
                // found is enough to start the preview.
                snprintf(path, sizeof path, "/mnt/net%d/song/9/99/99997.%s", d, SongType[e]);
                if (Box_access(path, F_OK) == 0) {
                    QVUSB_Preview_Song();
                    return;
                }
            }
        TV_save_OSD(80, 216, 560, 48);
        TV_FillSurface(80, 216, 560, 48, kRed);
        const char* text = Add_Song_Viedo_Message[2] ? Add_Song_Viedo_Message[2] : "";
        int w = TV_Proportional() ? Get_String_Length(1, text) : 24 * int(strlen(text));
        // The text is centred by its width: 10 bytes at 24 pixels give 240, so it starts at x 240.
        // Text of 720 pixels or more starts at 0, which keeps a negative position out of the
        // unsigned argument.
        show_str48(uint16_t(w < 720 ? (720 - w) / 2 : 0), 216, kWhite, kBlack, text);
        Host_SleepMs(500);
        TV_restore_OSD(80, 216, 560, 48);
        return;
    }
    if (!post_and_wait(KEY_PAUSE)) return;  // the player is stuck: key dropped, screen as it was
    close_message_panel();
    if (Enter_Count) {
        TV_FillSurface(0, 0, 720, 480, 0);
        clear_number_entry();
    }
    // The flag now shows the state after the key, so set means that this key paused the song.
    if (g_paused_flag) {
        if (!MainMenu_Flag) QVShow_Pause();
        if (MainMenu_Flag || QV_Info_Flag)
            Stop_Marquee();
        else
            Start_Marquee();
        // While muted the outputs are already down and the mute has to outlast the pause, so both
        // ramps are skipped.
        if (!MuteFlag) {
            g_org_volume = volume_limited();
            TV_Volume_Ramp_Down(g_BBEVolume);
            debug_External_System_Mute_On(__FILE__, __LINE__);
        }
    } else {
        if (!MuteFlag) {
            TV_Volume_Ramp_Up(volume_limited());
            debug_External_System_Mute_Off(__FILE__, __LINE__);
        }
        if (MainMenu_Flag || Show_BBE_SetupMenu_Flag) {
            Stop_Marquee();
        } else {
            TV_FillSurface(100, 250, 144, 48, 0);
            if (!QV_Info_Flag) Start_Marquee();
        }
        // Clearing the pause mark also wiped the mute mark's place, so the mute mark is drawn
        // again.
        if (MuteFlag) QVShow_Mute();
    }
}

void key_setup() {
    memset((void*)LearnPage_Flag, 0, sizeof LearnPage_Flag);
    if (busy_refuses()) return;
    Show_BBE_SetupMenu_Flag = 0;
    if (g_paused_flag || Multi_PublicPlayFlag_timeout > 0 || setup_open()) return;
    // Until a song plays, on the player's status word; nothing plays: key dropped.
    if (!g_song_play_status.Wait([] { return g_song_play_status == 0; }, kPlayerWaitMs)) return;
    MainMenu_Flag = 0;
    Show_Message = 0;
    // The pause key toggles. A paused player was turned away above, so here it can only pause.
    SendIR(KEY_PAUSE);
    // SendIR may block for up to a second, so the setup state is checked again before the password
    // page is opened.
    if (setup_open()) return;
    ShowScoreTime = 0;
    g_SetupFlag = 1;
    clear_number_entry();
    Stop_Marquee();
    TVShow_Password();
    tmp_Multi_PublicPlayFlag = Multi_PublicPlayFlag;
}

void key_light(uint8_t key) {
    // Keys 113 to 117 become modes 0 to 4, and their tip texts sit three entries apart, from 6 to
    // 18.
    Amplifier_Light_Mode(uint8_t(key - 113));
    Show_Sound_Tip(key == 117 ? 138 : 154, key == 117 ? 511 : 475, VGA_Tip1_Text((key - 111) * 3));
}

void key_microphone(uint8_t key) { Sound_Level_Step(Effect_Mic, key == KEY_MIC_UP); }


// The order of the tests is the order of precedence: the smart-delete page, then number entry or
// the sound setup when no page is open, then the password, the setup menu and last the TV page.
void key_entry_or_page(uint8_t key) {
    if (key == KEY_ENTER || key == KEY_INPUT_METHOD) InputTimer = 0;
    if (smart_delete_page()) {
        Proc_SmartDelete_Key(key);
        return;
    }
    if (!MainMenu_Flag && !setup_open()) {
        if (!g_paused_flag && !Show_BBE_SetupMenu_Flag) Proc_NOInput(key);
        if (Show_BBE_SetupMenu_Flag) Proc_BBE_Setup(key);
        return;
    }
    if (g_SetupFlag == 1) {
        Proc_SetupPassword(key);
        return;
    }
    if (g_SetupFlag == 2) {
        Proc_SetupMenu(key);
        return;
    }
    TV_Page_Handler(key);
    // The timer is armed after the page has handled the key, so a page in use gets its full time
    // again with each key.
    if (!SetupPageFlag) arm_page_timer();
}

void open_menu(uint8_t key) {
    Show_BBE_SetupMenu_Flag = 0;
    if (setup_open()) return;
    Show_Message = 0;
    // The marquee thread draws on the same TV surface. Stop_Marquee waits for it to clear its
    // band, so it must run before the page is drawn; MainMenu_Flag then keeps Start_Marquee from
    // starting it again.
    Stop_Marquee();
    MainMenu_Flag = 1;
    arm_page_timer();
    NLanguage = 0;
    switch (key) {
        case KEY_SINGER_MENU: TVMenu = 1; TVShow_SingerMenu(); break;
        case KEY_SPELL_MENU: TVMenu = 2; TVShow_SpareMenu(); break;
        case KEY_LANGUAGE_MENU: TVMenu = 3; TVShow_LanguageMenu(); break;
        case KEY_SONGTYPE_MENU: TVMenu = 4; TVShow_SongTypeMenu(); break;
        default: TVMenu = 5; TVShow_DanceMenu(); break;
    }
}

// A disk that is not a song disk, for the USB media mode; 0 when none.
void usb_path() {
    if (busy_refuses()) return;
    TVMenu = 0;
    MainMenu_Flag = 0;
    Show_BBE_SetupMenu_Flag = 0;
    if (g_paused_flag) return;
    Get_MountCount(0);
    // The search below begins at mount 2, so with fewer than two mounts there is nothing to look
    // through. The disc key left in Box_IR is handled on the next call of kx20_proc_ir.
    if (g_MountCount < 2) {
        Box_IR = KEY_DISC_MODE;
        return;
    }
    if (setup_open()) return;
    char a[64], b[64];
    for (int j = 2; j <= g_MountCount; ++j) {
        snprintf(a, sizeof a, "/mnt/net%d/vod_tarn/song_kx20.txt", j);
        snprintf(b, sizeof b, "/mnt/net%d/song", j);
        // A song disk has both the list file and the song directory. The first disk lacking either
        // one is opened: if net2 has both and net3 only the directory, net3 is taken.
        if (Box_access(a, F_OK) != 0 || Box_access(b, F_OK) != 0) {
            char mount[32];
            snprintf(mount, sizeof mount, "/mnt/net%d", j);
            Proc_USBMode(mount);
            return;
        }
    }
    Box_IR = KEY_DISC_MODE;
}

void disc_path() {
    // Waits at most 40 times 50 ms for a song restart to finish; if it is still under way after
    // that, the key is dropped.
    for (int i = 0; song_restart == 1 && i < kPlayerWaitMs / 50; ++i) Host_SleepMs(50);
    if (song_restart == 1) return;
    JOBFlag1 = 0;
    JOBStep1 = 0;
    int rc = DVD_Mode_Entry();
    if (rc > 0) {
        g_SetupFlag = 0;
        Stop_Marquee();
        Shwo_TVContentOnHDSurface();
        TV_FillSurface(0, 0, 720, 480, 0);
        // Box_IR is zeroed after each read, so a key that came in while the disc was starting is
        // not acted on in the next turn.
        for (int i = 0; i < 3; ++i) {
            KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
            Box_IR = 0;
        }
        return;
    }
    if (rc == -1) {
        if (!g_paused_flag) {
            g_DVD_Mode = 0;
            SendIR(KEY_PAUSE);
            // SendIR returns once the key has left the mailbox, which can be before the pause
            // takes effect, so the flag itself is polled up to the bound.
            const uint32_t start = Host_MonotonicMs();
            while (!g_paused_flag && Host_MonotonicMs() - start < uint32_t(kPlayerWaitMs)) Host_SleepMs(1);
        }
        g_DVD_Mode = 1;
        g_SetupFlag = 0;
        Shwo_TVContentOnHDSurface();
        Proc_USBMode("/mnt/cdrom");
        CDROM_Stop();
        Host_SleepMs(1000);
        Box_System("umount -f /mnt/cdrom");
        Box_System("sync");
    }
    g_DVD_Mode = 0;
    // After the file mode above g_SetupFlag is already 0, so the password page comes back only
    // when the disc gave neither of the two handled results.
    if (g_SetupFlag == 1) {
        clear_number_entry();
        TVShow_Password();
    } else {
        TV_FillSurface(0, 0, 720, 480, 0);
    }
}

void key_media(uint8_t key) {
    // With g_N_Cdrom nonzero the disc key does nothing and the media key goes straight to the
    // disks.
    if (g_N_Cdrom != 0) {
        if (key == KEY_MEDIA_MODE) usb_path();
        return;
    }
    if (busy_refuses()) return;
    if (g_SetupFlag == 2) return;
    // On the password page the media key takes the disc path too, since usb_path gives up while
    // the setup is open.
    if (key == KEY_DISC_MODE || g_SetupFlag == 1)
        disc_path();
    else
        usb_path();
}

void key_ordered_list() {
    if (smart_delete_page()) {
        Proc_SmartDelete_Key(KEY_ORDERED_LIST);
        return;
    }
    if (setup_open()) return;
    Show_Message = 0;
    Insert_Flag = 0;
    QV_Info_Flag = 0;
    Stop_Marquee();
    Show_BBE_SetupMenu_Flag = 0;
    // The first press opens the list at page 0. A further press with the list on screen asks for
    // it with 1 instead, and does nothing when no song is ordered.
    if (TVMenu != 7 || !MainMenu_Flag) {
        TVMenu = 7;
        IPage = 0;
        TVShow_InqueryList(0);
        MainMenu_Flag = 1;
        arm_page_timer();
    } else if (OrderSongCount != 0) {
        TVShow_InqueryList(1);
    }
}

void key_main_menu() {
    MyLove_Collect = 0;
    TVMenu_R_Tmp = 0;
    LogOff_Mode = 0;
    TVMenu_Love_Inquery = 0;
    TVMenu_Love_Del = 0;
    QV_Info_Flag = 0;
    Stop_Marquee();
    Show_BBE_SetupMenu_Flag = 0;
    if (setup_open()) return;
    Show_Message = 0;
    // The key toggles: it opens the main menu from no page or from the ordered list (7), and
    // closes any other page, the main menu included.
    if (!MainMenu_Flag || TVMenu == 7) {
        TVMenu = 0;
        TVShow_MainMenu();
        MainMenu_Flag = 1;
        arm_page_timer();
        NLanguage = 0;
    } else {
        close_page();
    }
}

void key_vocal() {
    if (smart_delete_page()) {
        Proc_SmartDelete_Key(KEY_VOCAL);
        return;
    }
    // Symbol input of the setup's text pages; on page 816 only its text fields.
    const int page = SetupPageFlag;
    if (g_SetupFlag == 2 &&
        (page == 68 || (page >= 800 && page <= 809) ||
         (page == 816 && sub_menu_nowpage == 1 && (SetupIChoiceCount == 4 || SetupIChoiceCount == 5)))) {
        Proc_SetupMenu(KEY_VOCAL);
        return;
    }
    if (g_paused_flag || OrderSongCount == 0) return;
    if (!post_and_wait(KEY_VOCAL)) return;  // dropped
    // The switch is shown only after the player has served the key.
    QVSwitch_Audio(1);
}

void dispatch(uint8_t key) {
    switch (key) {
        case KEY_ORDERED_LIST: key_ordered_list(); return;
        case KEY_MAIN_MENU: key_main_menu(); return;
        case KEY_MUTE: key_mute(); return;
        case KEY_VOCAL: key_vocal(); return;
        case KEY_PAUSE:
            if (smart_delete_page()) Proc_SmartDelete_Key(key);
            else key_pause();
            return;
        case KEY_DANCE_MENU: case KEY_SONGTYPE_MENU: case KEY_SPELL_MENU: case KEY_LANGUAGE_MENU:
        case KEY_SINGER_MENU:
            open_menu(key);
            return;
        case KEY_MEDIA_MODE: case KEY_DISC_MODE: key_media(key); return;
        case KEY_REPLAY:
            // Replay is refused only when the song is paused and the setup is open at the same
            // time.
            if (smart_delete_page()) Proc_SmartDelete_Key(key);
            else if (!(g_paused_flag && setup_open())) g_ir_key_received = KEY_REPLAY;
            return;
        case KEY_NOTHING: return;
        case KEY_SERVICE_DONE:
            ForService_Flag = 0;
            TV_FillSurface(470, 110, 170, 38, 0);
            Write_COM3(0xD5);
            Host_SleepUs(100);
            Write_COM3(0x01);
            return;
        case KEY_VOLUME_DOWN: case KEY_VOLUME_UP: key_volume(key); return;
        case KEY_SETUP_PASSWORD: key_setup(); return;
        case KEY_DISC_EJECT:
            // With the setup open the eject key skips the busy rule.
            if (!setup_open() && busy_refuses()) return;
            eject_cdrom();
            return;
        case KEY_EJECT:
            if (g_SetupFlag == 1) eject_cdrom();
            return;
        case KEY_NEXT_SONG:
            // Inside the setup this key has a meaning on page 816 only; elsewhere in the setup it
            // is dropped.
            if (smart_delete_page()) Proc_SmartDelete_Key(key);
            else if (!setup_open()) g_ir_key_received = KEY_NEXT_SONG;
            else if (g_SetupFlag == 2 && SetupPageFlag == 816) Proc_SetupMenu(key);
            return;
        case 113: case 114: case 115: case 116: case 117: key_light(key); return;
        case KEY_MIC_UP: case KEY_MIC_DOWN: key_microphone(key); return;
        // Keys 123 to 126 are passed on as 4 down to 1.
        case 123: case 124: case 125: case 126: proc_qifen(127 - key); return;
        case KEY_RIGHT: case KEY_PAGE_UP: case KEY_ENTER: case KEY_RETURN: case KEY_PAGE_DOWN: case KEY_LEFT:
        case KEY_DOWN: case KEY_UP: case KEY_PRIORITY: case KEY_DELETE: case KEY_INPUT_METHOD:
            key_entry_or_page(key);
            return;
        default:
            // Digits arrive as ASCII because kx20_change_to_pc has already run; other codes
            // without a case are dropped here.
            if (key >= '0' && key <= '9') key_entry_or_page(key);
            return;
    }
}

}  // namespace

// The index in pc_key is the digit: 28 stands at index 1 and becomes '1'. Codes not in the table
// pass through unchanged.
int kx20_change_to_pc(int code) {
    for (int i = 0; i < 10; ++i)
        if (code == pc_key[i]) return '0' + i;
    return code;
}

// Walks the volume in steps of 5, shortens the last step to land on the target, and stores each
// value divided by 5. From 12 to 0 it passes 7, 2 and 0 and repeats the last, giving levels 1, 0,
// 0, 0 and the result 4. Equal ends give one level.
int TV_Ramp_Levels(int from, int to, int* levels, int max) {
    int n = 0;
    int v = from;
    auto put = [&](int value) {
        // The count goes on past max while the writes stop, so the result can exceed the array and
        // callers have to bound their loop by both.
        if (n < max) levels[n] = value / 5;
        ++n;
    };
    if (to < from) {
        while (v > to) {
            v = v - 5 < to ? to : v - 5;
            put(v);
        }
    } else {
        while (v < to) {
            v = v + 5 > to ? to : v + 5;
            put(v);
        }
    }
    put(v);  // the last level once more
    return n;
}

namespace {
void ramp(int from, int to) {
    // A full sweep between 0 and 100 needs 21 levels, well within 64.
    int levels[64];
    int n = TV_Ramp_Levels(from, to, levels, 64);
    for (int i = 0; i < n && i < 64; ++i) set_outputs(levels[i]);
}
}  // namespace

void TV_Volume_Ramp_Down(int from) { ramp(from, 0); }
void TV_Volume_Ramp_Up(int to) { ramp(0, to); }

void BBE_Mute_On_Fade_Out_dummy_at_key_pause() {}
void BBE_Mute_On_Fade_Out_dummy_at_key_mute() {}
void BBE_Mute_Off_Fade_In_dummy_at_key_pause() {}
void BBE_Mute_Off_Fade_In_dummy_at_key_volume_up_down() {}
void BBE_Mute_Off_Fade_In_dummy_at_key_mute() {}
void BBE_Volume_Up_dummy() {}
void BBE_Volume_Down_dummy() {}

// Returns when the player has emptied the mailbox or after 500 waits of 2 ms, about a second,
// without saying which. Key 0 just empties the mailbox and does not wait.
int SendIR(uint8_t key) {
    g_ir_key_received = key;
    if (key) {
        ++g_player_keys_posted;
        // Raised after the key is stored, so that a player woken by it finds the key.
        g_play_list_notice.Raise();
        // The player takes one key per turn of its loop; between items it waits.
        for (int i = 0; i < 500 && g_ir_key_received != 0; ++i) Host_SleepMs(2);
    }
    return TVMenu;
}

void kx20_proc_ir() {
    uint8_t key = Box_IR;
    // Cleared before the key is handled, not after: usb_path may put a follow-up key here, and it
    // must survive until the next call.
    Box_IR = 0;
    key = uint8_t(kx20_change_to_pc(key));
    TV_Preview_Window();
    if (!key) {
        // The board's eject button pulls bit 25 low while pressed.
        if (!(Read_REG(0x406644) & 0x2000000)) Box_IR = KEY_DISC_EJECT;
        return;
    }
    if (g_N_Cdrom == 0 && g_DVD_Mode) {
        // In disc mode the player gets every key directly, but only into an empty mailbox; a key
        // that comes before the last one was taken is dropped.
        if (g_ir_key_received == 0) g_ir_key_received = key;
        return;
    }
    if (copy_disc_flag || usb_copy_flag) {
        Proc_AddDelSong_IR(key);
        return;
    }
    // Scene mode leaves only volume and mute working.
    if (g_SceneMode >= 1) {
        if (key == KEY_VOLUME_DOWN || key == KEY_VOLUME_UP)
            key_volume(key);
        else if (key == KEY_MUTE)
            key_mute();
        return;
    }
    if (key >= 216) return;
    dispatch(key);
}
