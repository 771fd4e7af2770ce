// The Wi-Fi screens of sub-page 5: the keyboard's cursor tables and its cap,
// the network list with hidden networks and its icons, the IP item, and
// leaving the list.
#include <array>
#include <filesystem>

#include "setup/network_setup.h"
#include "setup/wifi_pages.h"
#include "tv_rig.h"

namespace fs = std::filesystem;

namespace {

// Gives w * h pixels of 4 bytes each, all holding the same 32-bit colour and no header in front,
// so the colours the tests read back with Px can be compared with the constants written here.
std::string picture(int w, int h, uint32_t colour) {
    std::string s(size_t(w) * size_t(h) * 4, '\0');
    for (size_t i = 0; i < s.size(); i += 4) memcpy(&s[i], &colour, 4);
    return s;
}

// Sets up the Wi-Fi pages through the globals they work on. The tests set the page state by hand
// and call Wifi_Keyboard_Move, Wifi_Page_Key or Show_NetSetting_Menu_Message directly, then check
// the globals, the TV pixels or the files under the box root.
class WifiPages : public tvtest::TvRig {
  protected:
    void SetUp() override {
        TvRig::SetUp();
        Language('2');
        fs::create_directories(root_.path("/mnt/wifi"));
        fs::create_directories(root_.path("/mnt/prog_tarn"));
        for (int n = 0; n <= 2; ++n) root_.write(Pic(n), picture(464, 124, 0xFF404040u));
        root_.write(Pic(3), picture(16, 16, 0xFFFFFF00u));
        // Pictures 4 to 8 carry their own number as colour, so one pixel tells which was drawn:
        // 0xFF000004 can come from key4.pcx and 0xFF000008 from key8.pcx.
        for (int n = 4; n <= 8; ++n) root_.write(Pic(n), picture(32, 32, 0xFF000000u + uint32_t(n)));
        // These globals outlive a test, so a layout, password or address left by the previous one
        // would change the next. pos_x is not among them: the keyboard tests set it themselves.
        key_index = 0;
        NetFlag = 0;
        SetupIChoiceCountSub = 0;
        memset(g_net_passwd, 0, sizeof g_net_passwd);
        memset(g_palm_Ip, 0, sizeof g_palm_Ip);
    }
    void TearDown() override {
        SetupIChoiceCountSub = 0;
        SetupPageFlag = 0;
        TvRig::TearDown();
    }
    static std::string Pic(int n) { return "/mnt/vod_tarn/kx20/img_norvo/key" + std::to_string(n) + ".pcx"; }
    // The list file: name, encryption, signal per network.
    void List(const std::vector<std::array<const char*, 3>>& nets) {
        // Three lines per network. An empty name still writes its own empty line, which keeps the
        // following entries aligned.
        std::string s;
        for (auto& n : nets) s += std::string(n[0]) + "\n" + n[1] + "\n" + n[2] + "\n";
        root_.write("/mnt/wifi/essidlist.txt", s);
        // Hidden networks are part of the total: the eight entries of the list test give 8,
        // although two of them have no name.
        g_essid_toal = int(nets.size());
    }
};

// Each case places the cursor directly and makes one move, so a wrong entry does not disturb the
// cases after it. Vertical moves are no fixed offset: in layout 0, down takes 15 to 26, 25 to 35,
// and wraps 35 to 4. Layout 2 jumps from 30 to 33 where layout 1 goes to 31.
TEST_F(WifiPages, KeyboardCursorFollowsItsTables) {
    struct Case {
        uint8_t layout;
        int from;
        uint8_t key;
        int to;
    } cases[] = {
        {0, 9, KEY_RIGHT, 10},  {0, 20, KEY_RIGHT, 21}, {0, 30, KEY_RIGHT, 31}, {0, 39, KEY_RIGHT, 0},
        {0, 0, KEY_LEFT, 39},   {0, 10, KEY_LEFT, 9},   {0, 21, KEY_LEFT, 20},  {0, 31, KEY_LEFT, 30},
        {0, 20, KEY_UP, 9},     {0, 15, KEY_UP, 5},     {0, 5, KEY_UP, 36},     {0, 9, KEY_UP, 39},
        {0, 25, KEY_UP, 14},    {0, 35, KEY_UP, 25},    {0, 5, KEY_DOWN, 15},   {0, 20, KEY_DOWN, 30},
        {0, 15, KEY_DOWN, 26},  {0, 30, KEY_DOWN, 39},  {0, 25, KEY_DOWN, 35},  {0, 35, KEY_DOWN, 4},
        {2, 30, KEY_RIGHT, 33}, {2, 35, KEY_RIGHT, 38}, {2, 33, KEY_LEFT, 30},  {2, 38, KEY_LEFT, 35},
        {2, 21, KEY_DOWN, 33},  {2, 26, KEY_DOWN, 38},  {1, 30, KEY_RIGHT, 31},
    };
    for (const Case& c : cases) {
        key_index = c.layout;
        pos_x = c.from;
        Wifi_Keyboard_Move(c.key);
        EXPECT_EQ(pos_x, c.to) << int(c.layout) << ": " << c.from << " key " << int(c.key);
    }
    // A move also updates the row and the key's width. Right from 29 reaches 30, the wide shift
    // key, and down from there reaches 39, as in the table above.
    key_index = 0;
    pos_x = 29;
    Wifi_Keyboard_Move(KEY_RIGHT);
    EXPECT_EQ(pos_y, 2);
    EXPECT_EQ(key_width, 55) << "shift";
    Wifi_Keyboard_Move(KEY_DOWN);
    EXPECT_EQ(key_width, 45) << "symbols";
}

TEST_F(WifiPages, KeyboardTypesByLayoutUpToTwentyCharacters) {
    SetupPageFlag = 4;
    sub_menu_nowpage = 5;
    SetupIChoiceCountSub = 1;
    NetFlag = 1;
    pos_x = 20;  // a space in layout 0 only
    EXPECT_TRUE(Wifi_Page_Key(KEY_ENTER));
    EXPECT_STREQ(g_net_passwd, " ");
    key_index = 1;
    EXPECT_TRUE(Wifi_Page_Key(KEY_ENTER));
    EXPECT_STREQ(g_net_passwd, " ") << "key 20 types nothing in upper case";
    // Enter on shift only changes the layout. The password checked below still has the space
    // followed directly by the backslash, so no character was typed here.
    pos_x = 30;
    key_index = 2;
    Wifi_Page_Key(KEY_ENTER);
    EXPECT_EQ(key_index, 0) << "shift in the symbols goes back to lower case";
    pos_x = 26;
    // The shift above left layout 0, so layout 2 has to be chosen again before key 26 gives its
    // backslash.
    key_index = 2;
    Wifi_Page_Key(KEY_ENTER);
    EXPECT_STREQ(g_net_passwd, " \\");
    // The password already holds 2 characters, so 18 of the 25 digits fit and the last 7 are
    // dropped.
    for (int i = 0; i < 25; ++i) Wifi_Page_Key(uint8_t('0' + i % 10));
    EXPECT_EQ(strlen(g_net_passwd), 20u);
    Wifi_Page_Key(KEY_ENTER);
    EXPECT_EQ(strlen(g_net_passwd), 20u) << "a full password takes no character";
    Wifi_Page_Key(KEY_DELETE);
    EXPECT_EQ(strlen(g_net_passwd), 19u);
}

// Eight entries, of which 1 and 7 have no name. The expected rows lie 45 pixels apart, and the
// levels cover both ends of the icon range, a value above 100 and values without the "/100" part.
TEST_F(WifiPages, ListSkipsHiddenNetworksAndShowsSignalAndLock) {
    List({{{"Alpha", "on", "10/100"}},
          {{"", "on", "50/100"}},
          {{"Beta", "off", "95/100"}},
          {{"Gamma", "on", "101/100"}},
          {{"Delta", "off", "70"}},
          {{"Eps", "off", "30"}},
          {{"Zeta", "on", "45"}},
          {{"", "off", "1"}}});
    ClearTv();
    Show_NetSetting_Menu_Message(1);
    EXPECT_STREQ(essid_buf, "Beta") << "the hidden network takes no row";
    EXPECT_EQ(Px(540, 185 + 45 * 0), 0xFF000004u) << "level 10: the weakest icon";
    EXPECT_EQ(Px(540, 185 + 45 * 1), 0xFF000008u) << "level 95: the strongest";
    EXPECT_EQ(Px(540, 185 + 45 * 2) >> 24, 0u) << "level above 100: no icon";
    EXPECT_EQ(Px(565, 185 + 16 + 4), 0xFFFFFF00u) << "Alpha is locked";
    EXPECT_NE(Px(565, 185 + 45 + 16 + 4), 0xFFFFFF00u) << "Beta is open";
    // Without clearing, rows left from the first page could be counted as drawn by the second.
    ClearTv();
    Show_NetSetting_Menu_Message(6);
    EXPECT_STREQ(essid_buf, "Zeta");
    EXPECT_EQ(Drawn(120, 185 + 45 * 2, 300, 40), 0) << "the hidden last network leaves its row empty";

    SetupPageFlag = 4;
    sub_menu_nowpage = 5;
    SetupIChoiceCountSub = 1;
    // The index counts hidden entries too. Key 8 goes on by five, from 0 to 5, and the next step
    // would pass the eight entries, so it returns to 0. Entry 7, which has no name, can still be
    // reached.
    g_essid_index = 0;
    Wifi_Page_Key(8);
    EXPECT_EQ(g_essid_index, 5);
    Wifi_Page_Key(8);
    EXPECT_EQ(g_essid_index, 0) << "from the last page back to the first";
    Wifi_Page_Key(26);
    EXPECT_EQ(g_essid_index, 7) << "past the start: the last entry";
    Wifi_Page_Key(KEY_DOWN);
    EXPECT_EQ(g_essid_index, 0);
    Wifi_Page_Key(KEY_UP);
    EXPECT_EQ(g_essid_index, 7);
}

TEST_F(WifiPages, LeavingTheListRestoresRouteModeAndTheIpItemAppliesValidAddresses) {
    List({{{"Alpha", "on", "10/100"}}});
    // Starts from 0 so that the 1 expected after the return key must come from leaving the list.
    g_basic_setting.wifi_ap_mode = 0;
    Need_ReadBasicSettingFlag = 1;
    wlan0_mode = 0;
    SetupPageFlag = 4;
    sub_menu_nowpage = 5;
    SetupIChoiceCountSub = 1;
    EXPECT_TRUE(Wifi_Page_Key(KEY_RETURN));
    EXPECT_EQ(g_basic_setting.wifi_ap_mode, 1);
    EXPECT_EQ(SetupIChoiceCountSub, 0);
    EXPECT_EQ(SetupIChoiceCount, 1) << "the Wi-Fi item is focused";

    // The return key above has already set SetupIChoiceCountSub to 0, so these keys go to the
    // focused item and not to the list. Enter stands for the dot.
    SetupIChoiceCount = 2;
    for (const char* p = "192.168.1.25"; *p; ++p) Wifi_Page_Key(*p == '.' ? uint8_t(KEY_ENTER) : uint8_t(*p));
    EXPECT_EQ(root_.read("/mnt/prog_tarn/palmip.txt"), "192.168.1.25") << "applied at its last digit";
    Wifi_Page_Key('5');
    EXPECT_EQ(root_.read("/mnt/prog_tarn/palmip.txt"), "192.168.1.25") << "255 is never applied";
    Wifi_Page_Key(KEY_DELETE);
    Wifi_Page_Key(KEY_DELETE);
    EXPECT_EQ(root_.read("/mnt/prog_tarn/palmip.txt"), "192.168.1.2");
    Wifi_Page_Key('5');
    EXPECT_EQ(root_.read("/mnt/prog_tarn/palmip.txt"), "192.168.1.25");
    // The text has 12 characters here, so three of the five digits fit.
    for (int i = 0; i < 5; ++i) Wifi_Page_Key('1');
    EXPECT_STREQ(g_palm_Ip, "192.168.1.25111") << "15 characters: only delete acts";
}

}  // namespace
