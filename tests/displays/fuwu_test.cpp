// The service pop-up: its QR code read back from the screen module by module
// against the encoder's own matrix, its Wi-Fi line, and its buttons, which act
// only on a release on the button pressed.
#include <gtest/gtest.h>
#include <qrencode.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/fuwu_3th.h"
#include "setup/network_setup.h"
#include "tv/tv.h"
#include "kx20_vga/favor_3th.h"
#include "font_maker.h"
#include "touch_fixture.h"

namespace {

using dtest::TouchTurn;

class ServicePopup : public dtest::TouchInterfaceTest {
  protected:
    char saved_sn_[sizeof SN];
    char saved_ip_[sizeof host_ip];
    char saved_pic_[sizeof PIC_NAME];
    BasicSetting saved_basic_;
    char saved_language_ = 0;
    void SetUp() override {
        TouchInterfaceTest::SetUp();
        saved_language_ = g_SetupData.Language;
        memcpy(saved_sn_, SN, sizeof SN);
        memcpy(saved_ip_, host_ip, sizeof host_ip);
        memcpy(saved_pic_, PIC_NAME, sizeof PIC_NAME);
        saved_basic_ = g_basic_setting;
        g_SetupData.Language = '2';
        Change_Message();
        Host_SetClockSpeed(20);
        vga_3th_init(0);
        frame_count = -3;
    }
    void TearDown() override {
        VGA_3th_FUWU_esc(0);
        Host_SetClockSpeed(1);
        TouchInterfaceTest::TearDown();
        memcpy(SN, saved_sn_, sizeof SN);
        memcpy(host_ip, saved_ip_, sizeof host_ip);
        memcpy(PIC_NAME, saved_pic_, sizeof PIC_NAME);
        g_basic_setting = saved_basic_;
        wlan0_mode = 0;
        wlan_exist_flag = 0;
        g_SetupData.Language = saved_language_;
        Change_Message();
    }
    void Open(const char* sn, const char* ip) {
        snprintf(SN, sizeof SN, "%s", sn);
        snprintf(host_ip, sizeof host_ip, "%s", ip);
        beneath_ = KX20_CUR_INIT_PROC;
        VGA_3th_FUWU_init(0);
        ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_FUWU_proc);
    }
    static void Centre(const Rect_3th& r, int* x, int* y) {
        *x = r.x + r.w / 2;
        *y = r.y + r.h / 2;
    }
    void (*beneath_)(int) = nullptr;
};

TEST_F(ServicePopup, QrModulesOnTheScreenEqualTheEncodersMatrix) {
    for (const char* ip : {"192.168.1.20", "255.255.255.254"}) {
        SCOPED_TRACE(ip);
        Open("123456789", ip);
        const std::string text = std::string("S/N:123456789 IP:") + ip + " S";
        QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
        ASSERT_NE(code, nullptr);
        ASSERT_LE(code->version, 2);
        const int n = code->width, side = 3 * n;
        ASSERT_LE(side, kFuwuQrArea);
        const Rect_3th pic = g_fuwu_icon.second[2];
        const int x0 = pic.x + kFuwuQrLeft + (kFuwuQrArea - side) / 2;
        const int y0 = pic.y + kFuwuQrTop + (kFuwuQrArea - side) / 2;
        int wrong = 0;
        for (int my = 0; my < n; ++my)
            for (int mx = 0; mx < n; ++mx) {
                const uint32_t want = (code->data[my * n + mx] & 1) ? 0xFF000000u : 0xFFFFFFFFu;
                for (int k = 0; k < 9; ++k)
                    if (dtest::WorkPixel(x0 + 3 * mx + k % 3, y0 + 3 * my + k / 3) != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        // The picture around the code is the pack's, not the code's white.
        EXPECT_NE(dtest::WorkPixel(x0 - 1, y0 + side / 2), 0xFFFFFFFFu);
        EXPECT_NE(dtest::WorkPixel(x0 + side, y0 + side / 2), 0xFFFFFFFFu);
        QRcode_free(code);
        VGA_3th_FUWU_esc(0);
        EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_);
    }
}

// The serial and address fields cannot make a code above version 2, so the
// limit is shown on the encoder step itself: a text needing version 3 gives
// no code at all (not a clipped one), the same text without the limit does.
TEST_F(ServicePopup, ACodeTooLargeForTheAreaIsNotMade) {
    const char* text = "S/N:123456789 IP:255.255.255.254 S EXTRA TEXT HERE";
    QRcode* code = QRcode_encodeString(text, 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    ASSERT_NE(code, nullptr);
    ASSERT_EQ(code->version, 3);
    QRcode_free(code);
    int w = -1, h = -1;
    EXPECT_EQ(qr_module_surface(text, Qr_Modes::kLibraryChoice, 2, &w, &h), nullptr);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    NEXUS_SurfaceHandle any = qr_module_surface(text, Qr_Modes::kLibraryChoice, 0, &w, &h);
    ASSERT_NE(any, nullptr);
    EXPECT_EQ(w, 3 * 29);
    NEXUS_Surface_Destroy(any);
    // The 34-character text of a full serial and address fits version 2 only
    // with the encoder's choice of modes; as bytes it would not.
    EXPECT_EQ(qr_module_surface("S/N:123456789 IP:255.255.255.254 S", Qr_Modes::kBytes, 2, &w, &h), nullptr);
}

TEST_F(ServicePopup, WifiLines) {
    struct Case {
        uint8_t ap, mode, adapter;
        const char* pic;
        const char* want;
    };
    const Case cases[] = {
        {1, 1, 1, "PIC1", "WIFI:OvaLine_6789"},
        {1, 1, 1, "R415", "WIFI:RX-415_6789"},
        {1, 1, 0, "PIC1", "Not Started WIFI"},
        {1, 2, 1, "PIC1", "Not Started WIFI"},
        {0, 2, 1, "PIC1", "Connected:HomeNet"},
        {0, 2, 0, "PIC1", "Not Connected"},
        {0, 1, 1, "PIC1", "Not Connected"},
    };
    snprintf(SN, sizeof SN, "123456789");
    {
        std::lock_guard<std::mutex> lock(Net_State_Mutex());
        snprintf(essid_buf_bak, sizeof essid_buf_bak, "HomeNet");
    }
    for (const Case& c : cases) {
        g_basic_setting.wifi_ap_mode = c.ap;
        wlan0_mode = c.mode;
        wlan_exist_flag = c.adapter;
        memcpy(PIC_NAME, c.pic, 5);
        char line[96];
        VGA_3th_FUWU_wifi_text(line, sizeof line);
        EXPECT_STREQ(line, c.want) << int(c.ap) << int(c.mode) << int(c.adapter) << c.pic;
    }
    // The same lines in Chinese come from the Chinese twin of the table.
    g_SetupData.Language = '0';
    Change_Message();
    const struct {
        uint8_t ap, mode, adapter;
        std::string want;
    } chinese[] = {
        {0, 0, 0, kx20font::Encode("未连接", "GBK")},
        {1, 2, 1, kx20font::Encode("未启动", "GBK") + "WIFI"},
        {0, 2, 1, kx20font::Encode("已连接到", "GBK") + ":HomeNet"},
    };
    for (const auto& c : chinese) {
        g_basic_setting.wifi_ap_mode = c.ap;
        wlan0_mode = c.mode;
        wlan_exist_flag = c.adapter;
        char line[96];
        VGA_3th_FUWU_wifi_text(line, sizeof line);
        EXPECT_EQ(std::string(line), c.want) << int(c.ap) << int(c.mode) << int(c.adapter);
    }
}

TEST_F(ServicePopup, ReturnActsOnReleaseOnIt) {
    Open("123456789", "10.0.0.2");
    int rx, ry, fx, fy;
    Centre(g_fuwu_icon.first[4], &rx, &ry);
    Centre(g_fuwu_icon.first[0], &fx, &fy);
    // Pressed on return, released on the favourites button: nothing.
    TouchTurn(9, rx, ry);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
    TouchTurn(8, fx, fy);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
    // Pressed and released on return: closed, the screen beneath is back.
    TouchTurn(9, rx, ry);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
    TouchTurn(8, rx, ry);
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_);
    EXPECT_EQ(KX20_CUR_PROC_MOUSE, vga_3th_proc_main_mouse);
}

TEST_F(ServicePopup, AReleaseOutsideThePanelCloses) {
    Open("123456789", "10.0.0.2");
    const Rect_3th p = g_fuwu_icon.panel;
    // Inside the panel, off the buttons.
    TouchTurn(9, p.x + 5, p.y + 5);
    TouchTurn(8, p.x + 6, p.y + 6);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
    TouchTurn(9, p.x + 5, p.y + 5);
    TouchTurn(8, 300, 400);
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_);
}

TEST_F(ServicePopup, FavouritesButtonOpensTheLogin) {
    Open("123456789", "10.0.0.2");
    int fx, fy;
    Centre(g_fuwu_icon.first[0], &fx, &fy);
    TouchTurn(9, fx, fy);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_FUWU_init);
    TouchTurn(8, fx, fy);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_Init_FavorLogin);
    VGA_3th_FavorLogin_esc(0);
}

}  // namespace
