// The Wi-Fi and IP items of basic-settings sub-page 5 and the screens over it:
// the network list with its signal and lock icons, the password keyboard and
// the access-point password page.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "setup/network_setup.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/wifi_pages.h"
#include "tv/tv.h"

int g_essid_toal;
int8_t g_essid_index;
uint8_t NetFlag;
uint8_t key_index;
int pos_x, pos_y;
int key_width = 34;
char g_palm_Ip[16];

namespace {

using namespace setuposd;

constexpr char kPictures[] = "/mnt/vod_tarn/kx20/img_norvo/key%d.pcx";
constexpr int kRowY[4] = {10, 38, 66, 94};
constexpr int kKeyX[40] = {36,  76,  116, 157, 196, 236, 276, 316, 356, 397, 14,  54,  94,  134,
                           174, 214, 254, 294, 334, 374, 414, 26,  64,  104, 144, 184, 224, 264,
                           305, 346, 386, 49,  89,  130, 170, 210, 250, 290, 330, 410};
constexpr char kLower[] = "1234567890qwertyuiop asdfghjkl\0zxcvbnm";
constexpr char kUpper[] = "1234567890QWERTYUIOP\0ASDFGHJKL\0ZXCVBNM";
constexpr char kSymbol[] = "~`!@#$%^&*()_-+={}[]8:;\"'|\\<>,\0\0\0?/.\0\0";

int row_of(int key) { return key <= 9 ? 0 : key <= 20 ? 1 : key <= 30 ? 2 : 3; }
int width_of(int key) { return key == 30 ? 55 : key == 38 ? 76 : key == 39 ? 45 : 34; }

bool english() { return g_SetupData.Language == '2'; }
bool adapter() { return wlan_exist_flag != 0; }
bool route_mode() { return g_basic_setting.wifi_ap_mode == 1; }

void set_route_mode(uint8_t on) {
    std::lock_guard<std::mutex> hold(g_settings_lock);
    g_basic_setting.wifi_ap_mode = on;
}

void trim_line_ends(char* s) {
    size_t n = strlen(s);
    while (n > 0 && (s[n - 1] == '\r' || s[n - 1] == '\n')) s[--n] = 0;
}

void centred(int y, uint32_t fg, uint32_t bg, const char* t, bool big) {
    if (!t) return;
    if (big) Text48(Centre48(t), y, fg, bg, t);
    else Text32(Centre32(t), y, fg, bg, t);
}

void back_to_sub_page() {
    sub_menu_nowpage = 5;
    SetupPageFlag = 8;
    Show_SystemBasicSetting_Menu(5);
    SetupIChoiceCountSub = 0;
}

// ---- keyboard --------------------------------------------------------------

void draw_layout() { ShowPictrueInTv(key_index, 464, 124, 128, 280); }
void draw_cursor() { TV_DrawRectangle00(128 + kKeyX[pos_x], 280 + kRowY[pos_y], key_width, 24, kRed); }

void draw_password() {
    TV_FillSurface(80, 215, 556, 55, kPanel);
    const int x = (720 - 24 * int(strlen(g_net_passwd))) / 2 / 4 * 4;
    show_str48(uint16_t(x < 0 ? 0 : x), 215, kWhite, kBlack, g_net_passwd);
}

void open_keyboard() {
    NetFlag = 1;
    key_width = 34;
    pos_x = pos_y = 0;
    TV_FillSurface(80, 75, 560, 340, kPanel);
    const int n = int(strlen(essid_buf));
    show_str48(uint16_t((330 - 12 * n) / 2 * 2 < 0 ? 0 : (330 - 12 * n) / 2 * 2), 85, kRed, uint32_t(-1), essid_buf);
    show_str32(235, 160, kWhite, kBlack, "\xc7\xeb\xca\xe4\xc8\xeb\xc3\xdc\xc2\xeb");  // 请输入密码
    draw_password();
    draw_layout();
    draw_cursor();
}

char key_char(int key) {
    const char* table = key_index == 0 ? kLower : key_index == 1 ? kUpper : kSymbol;
    return key < 38 ? table[key] : 0;
}

void keyboard_key(uint8_t key) {
    trim_line_ends(g_net_passwd);
    size_t n = strlen(g_net_passwd);
    if (key >= '0' && key <= '9') {
        if (n < 20) g_net_passwd[n] = char(key), g_net_passwd[n + 1] = 0;
        draw_password();
        return;
    }
    if (key == KEY_DELETE) {
        if (n > 0) g_net_passwd[n - 1] = 0;
        draw_password();
        return;
    }
    if (key == KEY_ENTER) {
        if (pos_x == 30) {
            key_index = key_index == 0 ? 1 : 0;
            draw_layout();
            return;
        }
        if (pos_x == 39) {
            key_index = 2;
            draw_layout();
            return;
        }
        if (pos_x == 38) {
            if (Link_Wifi()) return;
        } else if (const char c = key_char(pos_x); c && n < 20) {
            g_net_passwd[n] = c, g_net_passwd[n + 1] = 0;
        }
        draw_password();
        return;
    }
    if (key == KEY_RETURN) {
        TV_FillSurface(80, 75, 560, 340, kPanel);
        Show_NetSetting_Menu_Message(g_essid_index);
        NetFlag = 0;
        return;
    }
    if (key == KEY_RIGHT || key == KEY_LEFT || key == KEY_UP || key == KEY_DOWN) {
        Wifi_Keyboard_Move(key);
        draw_layout();
        draw_cursor();
    }
}

// ---- network list ------------------------------------------------------------

void list_key(uint8_t key) {
    const int total = g_essid_toal;
    if (key == KEY_RETURN) {
        if (wlan0_mode != 2) set_route_mode(1);
        back_to_sub_page();
        return;
    }
    if (key == KEY_ENTER) {
        Wifi_List_Enter();
        return;
    }
    if (total <= 0) return;
    const int old = g_essid_index;
    int now = old;
    if (key == KEY_UP) now = old == 0 ? total - 1 : old - 1;
    else if (key == KEY_DOWN) now = old == total - 1 ? 0 : old + 1;
    else if (key == KEY_PAGE_DOWN && total > 5) now = old - 5 < 0 ? total - 1 : old - 5;  // 26: back
    else if (key == KEY_PAGE_UP && total > 5) now = old / 5 == (total - 1) / 5 ? 0 : std::min(old + 5, total - 1);
    else return;
    g_essid_index = int8_t(now);
    if (key == KEY_PAGE_UP || key == KEY_PAGE_DOWN || now / 5 != old / 5) TV_FillSurface(80, 75, 560, 340, kPanel);
    Show_NetSetting_Menu_Message(now);
}

// ---- access-point page -------------------------------------------------------

void ap_key(uint8_t key) {
    if (key == KEY_RETURN) {
        back_to_sub_page();
        return;
    }
    if (key == KEY_LEFT || key == KEY_RIGHT) {
        std::lock_guard<std::mutex> hold(g_settings_lock);
        g_basic_setting.wifi_password_flag = g_basic_setting.wifi_password_flag ? 0 : 1;
    } else if (g_basic_setting.wifi_password_flag == 1 && ((key >= '0' && key <= '9') || key == KEY_DELETE)) {
        size_t n = strlen(g_wifi_passwd);
        if (key == KEY_DELETE) {
            if (n > 0) g_wifi_passwd[n - 1] = 0;
        } else if (n < 8) {
            g_wifi_passwd[n] = char(key), g_wifi_passwd[n + 1] = 0;
        }
        QVBox(420, 140, 612, 195, kPanel);
        show_str48(420, 140, kWhite, kBlack, g_wifi_passwd);
        return;
    } else {
        return;
    }
    Show_ApSetting_Menu_Message(0);
}

// ---- sub-page 5 ----------------------------------------------------------------

void draw_ip() {
    QVBox(264, 250, 624, 298, kPanel);
    if (g_palm_Ip[0]) show_str48(264, 250, kWhite, kBlack, g_palm_Ip);
}

void ip_key(uint8_t key) {
    size_t n = strlen(g_palm_Ip);
    if (key == KEY_DELETE) {
        if (n > 0) g_palm_Ip[n - 1] = 0;
    } else if (n < 15) {
        g_palm_Ip[n] = key == KEY_ENTER ? '.' : char(key);
        g_palm_Ip[n + 1] = 0;
    } else {
        return;
    }
    draw_ip();
    trim_line_ends(g_palm_Ip);
    Set_Box_Address(g_palm_Ip);
}

void switch_mode() {
    set_route_mode(route_mode() ? 0 : 1);
    Show_ApNetSetting_Menu_Message(0);
    if (route_mode() || wlan0_mode == 2) return;
    Net_Message_Box(WifiMsg[9]);
    int linked;
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        linked = Auto_Link();
    }
    if (linked) {
        NetFlag = 0;
        back_to_sub_page();
    } else {
        Search_Essid();
    }
}

}  // namespace

// ---- pictures ------------------------------------------------------------------

int ShowPictrueInTv(int number, int width, int height, int x, int y) {
    char path[80];
    snprintf(path, sizeof path, kPictures, number);
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("Can not open %s\n", path);
        return -1;
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    const bool whole = fread(pixels.data(), 4, pixels.size(), f) == pixels.size();
    fclose(f);
    if (!whole || !g_TV_surface_addr) return -1;
    for (int j = 0; j < height; ++j)
        for (int i = 0; i < width; ++i) {
            const int px = x + i, py = y + j;
            if (px < 0 || py < 0 || px >= 720 || py >= 480) continue;
            const uint32_t s = pixels[size_t(j) * size_t(width) + size_t(i)];
            const uint32_t a = s >> 24;
            uint32_t& d = g_TV_surface_addr[py * 720 + px];
            if (a == 0xff) {
                d = s;
                continue;
            }
            uint32_t out = 0xff000000u;
            for (int shift = 0; shift < 24; shift += 8) {
                const uint32_t c = ((s >> shift & 0xff) * a + (d >> shift & 0xff) * (255 - a)) / 255;
                out |= c << shift;
            }
            d = a ? out : d;
        }
    Shwo_TVContentOnHDSurface();
    return 1;
}

void TV_DrawRectangle00(int x, int y, int width, int height, uint32_t colour) {
    TV_FillSurface(x, y, width, 1, colour);
    TV_FillSurface(x, y + height, width, 1, colour);
    TV_FillSurface(x, y, 1, height, colour);
    TV_FillSurface(x + width - 1, y, 1, height, colour);
}

// ---- the screens ----------------------------------------------------------------

void Show_ApNetSetting_Menu_Message(int flag) {
    QVBox(420, 140, 636, 195, kPanel);
    QVBox(80, 195, 636, 250, kPanel);
    const bool present = adapter();
    Text48(420, 140, present ? kWhite : kGrey, kBlack, route_mode() ? WifiMsg[1] : WifiMsg[0]);
    char status[96];
    if (route_mode()) {
        if (wlan0_mode == 1 && present)
            snprintf(status, sizeof status, "%s:%s", WifiMsg[3], SetupValue3[g_basic_setting.wifi_password_flag ? 1 : 0]);
        else
            snprintf(status, sizeof status, "%s", WifiMsg[2]);
    } else {
        std::lock_guard<std::mutex> lock(Net_State_Mutex());
        if (wlan0_mode == 2 && present) snprintf(status, sizeof status, "%s:%s", WifiMsg[10], essid_buf_bak);
        else snprintf(status, sizeof status, "%s", WifiMsg[11]);
    }
    status[31] = 0;  // at most 31 bytes
    Text32(120, 195, kGrey, kBlack, status);
    if (flag == 1) return;
    TV_FillSurface(80, 305, 556, 110, kPanel);
    if (english()) {
        if (present) {
            centred(305, kYellow, kBlack, "Press Left/Right key to select", false);
            centred(342, kYellow, kBlack, "Wirless router/WLAN card mode and", false);
            centred(379, kYellow, kBlack, "Press enter key to enter setup", false);
        } else {
            centred(379, kYellow, kBlack, "Enter key to enter setup", false);
        }
    } else if (present) {
        centred(305, kYellow, kBlack, WifiMsg[13], true);
        centred(360, kYellow, kBlack, WifiMsg[14], true);
    } else {
        centred(360, kYellow, kBlack, WifiMsg[15], true);
    }
}

void Show_ApSetting_Menu_Message(int flag) {
    if (flag == 1) {
        const char* t = WifiMsg[4];
        if (g_SetupData.Language <= '2') Text48(330 - 12 * int(strlen(t)), 85, kRed, uint32_t(-1), t);
        else Text48(Centre48(t), 85, kRed, uint32_t(-1), t);
        Text48(120, 140, kBlue, uint32_t(-1), WifiMsg[5]);
        Read_Hostapd_Passwd();
    }
    QVBox(420, 140, 636, 195, kPanel);
    const char* hint;
    if (g_basic_setting.wifi_password_flag == 1) {
        show_str48(420, 140, kWhite, kBlack, g_wifi_passwd);
        hint = WifiMsg[6];
    } else {
        Text48(444, 140, kWhite, kBlack, SetupValue3[0]);
        hint = WifiMsg[16];
    }
    QVBox(80, 305, 636, 415, kPanel);
    centred(305, kYellow, kBlack, hint, !english());
    centred(360, kYellow, kBlack, WifiMsg[7], !english());
}

void Search_Essid() {
    Net_Message_Box(WifiMsg[8]);
    std::vector<Net_Entry> list;
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        Net_Scan();
        if (!Box_Exists("/mnt/wifi/essidlist.txt")) return;
        list = Net_Read_List();
    }
    g_essid_toal = int(list.size());
    TV_FillSurface(80, 75, 560, 340, kPanel);
    g_essid_index = 0;
    Show_NetSetting_Menu_Message(0);
    SetupIChoiceCountSub = 1;
}

void Show_NetSetting_Menu_Message(int index) {
    const char* t = WifiMsg[18];
    Text48(330 - 12 * int(strlen(t)), 85, kRed, uint32_t(-1), t);
    TV_FillSurface(580, 95, 24, 32, kPanel);
    char page[32];
    snprintf(page, sizeof page, "%d/%d", index / 5 + 1, (g_essid_toal + 4) / 5);
    show_str32(580, 95, kBlue, uint32_t(-1), page);
    Text32(120, 140, kWhite, kBlack, english() ? "ESSID               Signal level" : "\xcd\xf8\xc2\xe7\xc3\xfb\xb3\xc6               \xd0\xc5\xba\xc5\xc7\xbf\xb6\xc8");
    std::vector<Net_Entry> list = Net_Read_List();
    size_t at = size_t(index / 5) * 5;
    for (int row = 0; row < 5; ++row) {
        const int y = 185 + 45 * row;
        while (at < list.size() && list[at].name.empty()) ++at;
        if (at >= list.size()) break;
        const Net_Entry& e = list[at++];
        std::string name = e.name.substr(0, 31);
        if (row == index % 5) {
            std::lock_guard<std::mutex> lock(Net_Link_Mutex());
            snprintf(essid_buf, sizeof essid_buf, "%.30s", name.c_str());
            Text32(120, y, kBlue, uint32_t(-1), name.c_str());
        } else {
            Text32(120, y, kWhite, kBlack, name.c_str());
        }
        const int level = atoi(e.signal.c_str());
        const int icon = level <= 20 ? 4 : level <= 40 ? 5 : level <= 60 ? 6 : level <= 80 ? 7 : level <= 100 ? 8 : 0;
        if (icon) ShowPictrueInTv(icon, 32, 32, 528, y);
        if (e.encryption.compare(0, 2, "on") == 0) ShowPictrueInTv(3, 16, 16, 560, y + 16);
    }
}

int Link_Wifi() {
    TV_save_OSD(80, 158, 560, 55);
    QVBox(80, 158, 639, 213, kRed);
    centred(160, kWhite, kBlack, WifiMsg[9], true);
    int linked;
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        security_mode = Check_Passwd_Mode();
        const Net_Command command = security_mode == '1' ? Net_Wpa_Command() : Net_Wep_Command(g_net_passwd);
        linked = Link_Get_IP(1, command);
        if (!linked) {
            Box_System("killall wpa_supplicant");
            Box_System("ifconfig eth0 up");
        }
    }
    if (linked) {
        NetFlag = 0;
        back_to_sub_page();
        return 1;
    }
    QVBox(80, 158, 639, 213, kRed);
    centred(160, kWhite, kBlack, WifiMsg[12], true);
    wlan0_mode = 0;
    Host_SleepMs(1000);
    TV_restore_OSD(80, 158, 560, 55);
    return 0;
}

void Wifi_List_Enter() {
    bool keyboard = false;
    Net_Command command;
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        security_mode = Check_Passwd_Mode();
        if (security_mode == '0') {
            command = Net_Open_Command();
        } else if (!Check_Islinked(essid_buf)) {
            keyboard = true;
        } else if (security_mode == '1') {
            command = Net_Wpa_Command();
        } else if (security_mode == '2') {
            command = Net_Wep_Command(g_net_passwd);
        }
    }
    if (keyboard) {
        open_keyboard();
        return;
    }
    TV_save_OSD(80, 250, 560, 55);
    Net_Message_Box(WifiMsg[9]);
    int linked;
    {
        std::lock_guard<std::mutex> lock(Net_Link_Mutex());
        linked = Link_Get_IP(1, command);
    }
    if (linked) {
        NetFlag = 0;
        back_to_sub_page();
    } else if (security_mode == '0') {
        Net_Message_Box(WifiMsg[12]);
        Host_SleepMs(2000);
        TV_restore_OSD(80, 250, 560, 55);
    } else {
        open_keyboard();
    }
}

void Wifi_Keyboard_Move(uint8_t key) {
    int k = pos_x;
    const int row = row_of(k);
    const bool symbols = key_index == 2;
    switch (key) {
        case KEY_RIGHT:
            k = k == 39 ? 0 : k + 1;
            if (symbols && k == 31) k = 33;
            if (symbols && k == 36) k = 38;
            break;
        case KEY_LEFT:
            if (k == 0) k = 39;
            else if (symbols && k == 33) k = 30;
            else k = k - 1;
            if (symbols && k == 37) k = 35;
            break;
        case KEY_UP:
            if (row == 1) k = k == 20 ? 9 : k - 10;
            else if (row == 0) k = std::min(k + 31, 39);
            else if (row == 2) k = k - 11;
            else k = k - 10;
            break;
        case KEY_DOWN:
            if (row == 0) k = k + 10;
            else if (row == 1) k = k == 20 ? 30 : k + 11;
            else if (row == 2) k = k == 30 ? 39 : k + 10;
            else k = k - 31;
            if (symbols && (k == 31 || k == 32)) k = 33;
            if (symbols && (k == 36 || k == 37)) k = 38;
            break;
        default: return;
    }
    pos_x = k;
    pos_y = row_of(k);
    key_width = width_of(k);
}

void Wifi_SubPage_Drawn(int focus) {
    Show_ApNetSetting_Menu_Message(focus == 1 ? 0 : 1);
    draw_ip();
}

bool Wifi_Page_Key(uint8_t key) {
    if (SetupPageFlag != 4 || sub_menu_nowpage != 5) return false;
    if (SetupIChoiceCountSub == 1) {
        if (NetFlag == 1) keyboard_key(key);
        else list_key(key);
        return true;
    }
    if (SetupIChoiceCountSub == 2) {
        ap_key(key);
        return true;
    }
    if (SetupIChoiceCount == 1) {
        if ((key == KEY_LEFT || key == KEY_RIGHT) && adapter()) {
            switch_mode();
            return true;
        }
        if (key == KEY_ENTER) {
            if (!adapter()) return true;
            if (route_mode()) {
                TV_FillSurface(80, 75, 560, 340, kPanel);
                Show_ApSetting_Menu_Message(1);
                SetupIChoiceCountSub = 2;
            } else {
                Search_Essid();
            }
            return true;
        }
        return key == KEY_LEFT || key == KEY_RIGHT;
    }
    if (SetupIChoiceCount == 2 && ((key >= '0' && key <= '9') || key == KEY_ENTER || key == KEY_DELETE)) {
        ip_key(key);
        return true;
    }
    return false;
}
