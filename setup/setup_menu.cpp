// The setup menu's shell: the password prompt's keys, the page model, the
// routing of every key of the turn to the page shown, the main menu, where
// Return leads from each page, and what leaving the menu saves and reloads.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "import/import.h"
#include "kx20_vga/kx20_vga.h"
#include "kx20_vga/screen_3th.h"
#include "network/download_state.h"
#include "player/next_song.h"
#include "player/playlist.h"
#include "setup/clock_page.h"
#include "setup/network_setup.h"
#include "setup/public_messages.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/data_menus.h"
#include "setup/singer_info.h"
#include "setup/song_info.h"
#include "setup/setup_texts.h"
#include "setup/system_update.h"
#include "setup/wifi_pages.h"
#include "tv/marquee.h"
#include "tv/osd_jobs.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga/vga.h"
#include "network/cloud_merge.h"

using namespace setuposd;

std::atomic<uint8_t> g_SetupFlag;
std::atomic<int8_t> g_Preview_Flag;
volatile int SetupPageFlag;
volatile int SetupIChoiceCount;
volatile int SetupIChoiceCountSub;
volatile uint8_t sub_menu_nowpage;
volatile uint8_t Input_PassWordFlag;
volatile int copy_del_keyflag;
volatile uint8_t g_tmp_language;
volatile int8_t g_SetupData_Language_bak = -1;
volatile uint8_t Need_ReadBasicSettingFlag;
volatile uint8_t DontShowPause;
volatile uint8_t SetupPage;

namespace {

// Asterisks of the prompt: (262, 215), 48 px.
constexpr int kStarsX = 262, kStarsY = 215;
void draw_stars(int count) {
    char stars[7] = {0};
    for (int i = 0; i < count && i < 6; ++i) stars[i] = '*';
    if (count > 0) show_str48(kStarsX, kStarsY, kWhite, kBlack, stars);
}

void clear_stars() { TV_FillSurface(kStarsX, 221, 144, 37, kPanel); }

// The pause key to the player, unless it is idle (status 1).
void resume_player() {
    if (g_song_play_status != 1) SendIR(KEY_PAUSE);
}

void redraw_banners() {
    if (F9_Flag == 1 || Multi_PublicPlayFlag) QVShow_Public();
    if (ForService_Flag) TVShow_Service_Message();
    if (MuteFlag == 1) QVShow_Mute();
}

bool is_digit(uint8_t key) { return key >= '0' && key <= '9'; }

bool singer_list_page(int page) { return page >= 800 && page <= 809; }

// Pages whose digits go to the number entry of their module.
bool number_entry_page(int page) {
    return page == 35 || page == 49 || page == 51 || page == 565 || page == 816 ||
           singer_list_page(page);
}

void main_menu_row(int n, Look look) {
    const char* t = Main_Setup_Menu[n - 1];
    Label48(140, RowY(n), look, t);
}

void move_main_menu_focus(uint8_t key) {
    const int from = SetupIChoiceCount;
    int to = from;
    if (key == KEY_UP && from > 1) to = from - 1;
    if (key == KEY_DOWN && from < 4) to = from + 1;
    if (to == from) return;
    main_menu_row(from, Look::Normal);
    main_menu_row(to, Look::Focus);
    SetupIChoiceCount = to;
}

// Step 13 of leaving: the marquee mode the next-song display and the
// personal message ask for; other combinations keep the mode.
int marquee_mode(char next_song, uint8_t personal, int current) {
    if (next_song == '0' && personal == 0) return 0;
    if (next_song == '0' && personal == 1) return 2;
    if (next_song == '1' && personal == 0) return 1;
    if (next_song == '1' && personal == 1) return 3;
    return current;
}

void write_volume_file() {
    char path[96], text[8];
    snprintf(path, sizeof path, "/mnt/vod_tarn/volume%s.txt", SN);
    int v = g_SystemVolume;
    if (v < 0) v = 0;
    if (v > 999) v = 999;
    snprintf(text, sizeof text, "%.3d", v);
    if (Write_File_Atomic(path, text, 3) != 0) printf("Error while updating volume setting file\n");
}

}  // namespace

void Setup_Pause_Drawing_Threads() {
    Stop_Marquee();
    g_control_msg = 1;
    VGA_Wait_Answer(g_control_msg, 1, 0, "scroller");
}

void Setup_Resume_Drawing_Threads() { g_control_msg = 2; }

// ---- Password prompt ---------------------------------------------------------

void Proc_SetupPassword(uint8_t key) {
    if (is_digit(key)) {
        if (IPass_Count >= 6) return;
        IPass_NO[IPass_Count] = char(key);
        IPass_Count = IPass_Count + 1;
        IPass_NO[IPass_Count] = 0;
        draw_stars(IPass_Count);
        return;
    }
    if (key == KEY_DELETE) {
        if (IPass_Count <= 0) return;
        IPass_Count = IPass_Count - 1;
        IPass_NO[IPass_Count] = 0;
        clear_stars();
        draw_stars(IPass_Count);
        return;
    }
    if (key == KEY_ENTER) {
        if (IPass_Count < 6) return;
        if (memcmp(IPass_NO, Private_Password, 6) == 0) {
            g_SetupData_Language_bak = -1;
            Show_TVSetupMainMenu();
            g_SetupFlag = 2;
            Shwo_TVContentOnHDSurface();
            g_tmp_language = uint8_t(g_basic_setting.system_language);
        } else {
            const char* error = msg[18] ? msg[18] : "";
            show_str32(312, 270, kRed, kWhite, error);
            Host_SleepMs(kMessageMs);
            TV_FillSurface(312, 270, 16 * int(strlen(error)), 32, kPanel);
            clear_stars();
        }
        memset(IPass_NO, 0, sizeof IPass_NO);
        IPass_Count = 0;
        return;
    }
    if (key == KEY_RETURN) {
        TV_FillSurface(0, 0, 720, 480, 0);
        g_SetupFlag = 0;
        JOBFlag1 = 0;
        JOBStep1 = 0;
        resume_player();
        redraw_banners();
        g_WaitForTouchScreenData = 0;
        Start_Marquee();
    }
}

// ---- Main menu ---------------------------------------------------------------

void Show_TVSetupMainMenu() {
    const int from = SetupPageFlag;
    const int focus = from >= 1 && from <= 4 ? from : 1;
    SetupPageFlag = 0;
    SetupIChoiceCount = focus;
    Panel(true);
    Title(call_msg[0], false);
    for (int n = 1; n <= 4; ++n) main_menu_row(n, n == focus ? Look::Focus : Look::Normal);
    IPass_Count = 0;
    New_PassWordLength1 = 0;
    New_PassWordLength2 = 0;
    Need_ReadBasicSettingFlag = 0;
}

// ---- Key routing ---------------------------------------------------------------

void Proc_SetupMenu(uint8_t key) {
    const int page = SetupPageFlag;
    if (Wifi_Page_Key(key)) return;
    if (page == 2 && g_Preview_Flag == 1 && copy_del_keyflag == 0) {
        if (key == KEY_RETURN) Data_Menu_Key(key);  // stops the add-song video
        return;
    }
    if (Public_Messages_Key(key) || Singer_Page_Key(key) || Data_Menu_Key(key) || Song_Volume_Key(key) || Song_Info_Key(key)) return;
    const int focus = SetupIChoiceCount;
    switch (key) {
        case KEY_VOCAL: Proc_SymbolInput(); return;
        case KEY_RIGHT: case KEY_LEFT:
            if (page == 84) RTC_Modify_Time(key);
            else Proc_TVSetup_Left_Right(key);
            return;
        case KEY_PAGE_UP: case KEY_PAGE_DOWN: Proc_TVSetup_PageUp_PageDn(key); return;
        case KEY_ENTER:
            if (page == 84) RTC_Modify_Time(KEY_ENTER);
            else Proc_TVSetup_Enter();
            return;
        case KEY_RETURN: Proc_TVSetup_Return(); return;
        case KEY_DOWN: case KEY_UP:
            if (page == 84) RTC_Modify_Time(key);
            else Proc_TVSetup_Up_Down(key);
            return;
        case KEY_DELETE:
            if (page == 1 && Input_PassWordFlag) Proc_SystemPassword_Setting(KEY_DELETE);
            else if (Enter_Count != 0 && (page == 49 || page == 51 || page == 565)) Proc_SongNOInput(KEY_DELETE);
            else if (singer_list_page(page)) Proc_SingerNameDel();
            else if (page == 816) Proc_SongInfo_BackSpace();
            else if (page == 84) RTC_Modify_Time(KEY_DELETE);
            return;
        case KEY_INPUT_METHOD:
            if (!(page == 68 && focus == 6)) Proc_ChangeInputMethod();
            return;
        case KEY_NEXT_SONG: Save_SongInfo(); return;
        default:
            if (page == 1 && Input_PassWordFlag) Proc_SystemPassword_Setting(key);
            else if (number_entry_page(page)) Proc_SongNOInput(key);
            else if (page == 84) RTC_Modify_Time(key);
            return;
    }
}

void Proc_TVSetup_Enter() {
    switch (SetupPageFlag) {
        case 0:
            switch (SetupIChoiceCount) {
                case 1: Show_PasswordSetting_Menu(); break;
                case 2: Show_AddDelSong_Menu(); break;
                case 3: Show_SongDataMaintain_Menu(); break;
                case 4: SetupIChoiceCount = 1; Show_SystemBasicSetting_Menu(1); break;
                default: break;
            }
            return;
        case 1: Password_Page_Enter(); return;
        case 4: Basic_Page_Enter(); return;
        case 76: TVSetup_ShowRTCTime(); return;
        case 74:
            Update_FromUsb();
            sub_menu_nowpage = 1;
            Show_SystemBasicSetting_Menu(1);
            return;
        default: return;
    }
}

void Proc_TVSetup_Up_Down(uint8_t key) {
    if (SetupIChoiceCountSub == 2) return;
    if (SetupIChoiceCountSub == 1) return;  // the Wi-Fi list and keyboard take it when built
    switch (SetupPageFlag) {
        case 0: move_main_menu_focus(key); return;
        case 1:
            if (key == KEY_UP) Password_Page_Up();
            return;
        case 4: Basic_Page_Up_Down(key); return;
        default: return;
    }
}

void Proc_TVSetup_Left_Right(uint8_t key) {
    switch (SetupPageFlag) {
        case 1: Password_Page_Left_Right(key); return;
        case 4: Basic_Page_Left_Right(key); return;
        default: return;
    }
}

void Proc_TVSetup_PageUp_PageDn(uint8_t key) {
    if (SetupIChoiceCountSub == 2) return;
    if (SetupIChoiceCountSub == 1) return;
    bool set_hint = true;
    if (SetupPageFlag == 4) set_hint = Basic_Page_PageKey(key);
    if (set_hint) Basic_Page_Hint_After_PageKey();
}

void Proc_SongNOInput(uint8_t) {
    // Number entries of the pages of later modules; none is reachable yet.
}

// ---- Return ------------------------------------------------------------------

void Proc_TVSetup_Return() {
    const int page = SetupPageFlag;
    switch (page) {
        case 0: Setup_Leave(); return;
        case 1: case 3:
            g_WaitForTouchScreenData = 0;
            Show_TVSetupMainMenu();
            return;
        case 2:
            if (copy_del_keyflag != 1) Show_TVSetupMainMenu();
            return;
        case 4: {
            Save_BasicSetting();
            const int sub = sub_menu_nowpage;
            if (sub == 5 && g_basic_setting.wifi_ap_mode == 1 && wlan_exist_flag) Apply_Route_Mode();
            if (sub == 14) {
                SetupIChoiceCount = 1;
                Show_SystemBasicSetting_Menu(4);
                return;
            }
            if (sub == 15) {
                SetupIChoiceCount = 1;
                Show_SystemBasicSetting_Menu(3);
                return;
            }
            const char* change = g_SetupData.Language == '2' ? kChangingEn : kChangingZh;
            show_str32(240, 205, kRed, kWhite, change);
            if (g_SetupData.VGA_BG == 3) {
                KX20_Create_First(1);
                KX20_Create_First(0);
            }
            g_WaitForTouchScreenData = 0;
            Show_TVSetupMainMenu();
            return;
        }
        case 35:
            SetupIChoiceCount = 0;
            Show_AddDelSong_Menu();
            return;
        case 74:
            Setup_Return_Later_Page(page);
            Show_SystemBasicSetting_Menu(1);
            return;
        case 76:
            SetupIChoiceCount = 1;
            Show_SystemBasicSetting_Menu(4);
            return;
        case 84: RTC_Page_Return(); return;
        case 565:
            SetupIChoiceCount = 0;
            QVDelete_Show_Menu();
            return;
        default:
            Setup_Return_Later_Page(page);
            return;
    }
}

// ---- Leaving -----------------------------------------------------------------

void Setup_Leave() {
    // 1. The classic main page in the new language.
    if (uint8_t(g_basic_setting.system_language) != g_tmp_language && g_SetupData.VGA_BG == 1) KX20_VGA_Init_Main(0);
    // 2. The preview video window full screen.
    KX20_Set_Pip_Position(0, 0, 1280, 720, 1);
    // 3. The saving notice.
    TV_FillSurface(0, 0, 720, 480, kBlack);
    TV_FillSurface(80, 175, 560, 50, kRed);
    const char* saving = SaveAllSettingInfoMsg[0] ? SaveAllSettingInfoMsg[0] : "";
    Text48((330 - 12 * int(strlen(saving))) & ~1, 175, kWhite, kBlack, saving);
    // 4. Lists some page changed.
    if (ReadSongTxtFlag) {
        Open_Song();
        make_pad_NewAddSong_file();
        Open_Singer();
        Cloud_Contrast_SongList_Flag = 1;
        Read_TopData(1);
        Read_PublicSetting();
        ReadSongTxtFlag = 0;
    }
    // 5. The touch interface in the language now chosen.
    if (g_SetupData_Language_bak == -1) {
        if (Cloud_Go_To_Home_Flag) vga_3th_init_main(8);
    } else {
        if (g_SetupData.Language != char(g_SetupData_Language_bak) && g_SetupData.VGA_BG == 2) {
            Language_Flag = 1;
            Setup_Pause_Drawing_Threads();
            vga_3th_init(1);
            vga_3th_init(0);
            vga_3th_init_main(0);
            Setup_Resume_Drawing_Threads();
            VGA_3th_Update_Cloud_Downlist_Count(0);
        }
        g_SetupData_Language_bak = -1;
    }
    // 6.
    Cloud_Go_To_Home_Flag = 0;
    PlayList_Set_Limit_From_Settings();
    g_SetupFlag = 0;
    JOBFlag1 = 0;
    JOBStep1 = 0;
    DontShowPause = 0;
    SetupPage = 1;
    // 7.
    write_volume_file();
    // 8.
    Enter_Count = 0;
    MainMenu_Flag = 0;
    // 9. The player: the add-song video ends with the next song, else the pause ends.
    if (g_Preview_Flag == 1) {
        g_Preview_Flag = 0;
        int8_t hold = 4;
        if (!g_song_play_status.compare_exchange_strong(hold, 1)) SendIR(KEY_NEXT_SONG);
    } else {
        int8_t hold = 4;
        if (g_song_play_status.compare_exchange_strong(hold, 1)) {
            g_Preview_Flag = 0;
        } else {
            SendIR(KEY_PAUSE);
        }
    }
    g_paused_flag = 0;
    // 10.
    TV_FillSurface(0, 0, 720, 480, 0);
    Save_Setup();
    // 11. Public play.
    const uint8_t on = Multi_PublicPlayFlag;
    const int64_t now = TV_Clock_Ms64();
    if (on == 1) {
        F9_Flag = 1;
        const unsigned order = PublicPlay_Order % 100u;
        char number[9] = {0};
        {
            std::lock_guard<std::mutex> hold(g_public_play_lock);
            memcpy(number, &MultiPlayList[order * 10], 8);
        }
        if (number[0] == 0 || atoi(number) != Multi_PublicPlayNo) Multi_PublicPlayFlag_timeout = now + 100;
    }
    if (on != tmp_Multi_PublicPlayFlag) {
        if (on == 1) {
            const unsigned order = unsigned((uint64_t(now) * uint64_t(unsigned(rand()))) % 100u);
            PublicPlay_Order = uint8_t(order);
            printf("exit setup and get PublicPlay_Order = %u \n", order);
        }
        Multi_PublicPlayFlag_timeout = now + 100;
        first_play = 0;
    }
    // 12.
    g_WaitForTouchScreenData = 0;
    memset((void*)LearnPage_Flag, 0, sizeof LearnPage_Flag);
    // 13. The marquee.
    const int mode = marquee_mode(g_SetupData.VGA_ShowMsg, g_basic_setting.personal_message, g_Marquee_Mode);
    if (mode != g_Marquee_Mode) {
        g_Marquee_Mode = mode;
        Restart_Marquee();
    }
    UpdateNextSongContent();
    Start_Marquee();
}
