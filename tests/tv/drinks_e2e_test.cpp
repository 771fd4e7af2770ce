// The drinks screen end to end: the box on the classic skin with a room server
// on loopback, the screen opened by the host box's "drinks open", touched
// through mcu-sim, its pages turned by the front panel's knob (mcu-sim's box
// mouse bytes 92 0 1 / 92 0 255), and looked at through shots of the second display.
#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "pictures.h"
#include "room_server.h"

namespace {

constexpr char kLogin[] = "9999#1112#1234*5678#";
constexpr uint32_t kText = 0xFFFFFF00u;  // the pages' text colour

// The login page's picture: dark blue, the keypad's keys lighter; the category
// page's: dark green.
uint32_t login_picture(int x, int y, int) {
    const bool key = x > 772 && x < 1204 && y > 193 && y < 512 && (x - 772) % 110 > 6 && (y - 193) % 110 > 6;
    return key ? 0x4060A0 : 0x102040;
}
uint32_t category_picture(int, int y, int) { return y < 150 ? 0x205020 : 0x103010; }

class DrinksE2e : public tvtest::BoxRig {
  protected:
    roomtest::RoomServer server_;
    void Start(const std::string& server_line) {
        ASSERT_TRUE(server_.ready());
        StartBox("sn 123456789\nbasicsetting 20=0\nsetup 0='0' 7=1\n", {"/mnt/vod_tarn/conti0.mpg"},
                 "logo pointers backgrounds screens classic",
                 {{"KX20_EGL", "off"}, {"KX20_PORT_MAP", server_.PortMap()}}, [&] {
                     // The classic skin only: no third-generation picture folders.
                     std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img3"));
                     std::filesystem::remove_all(root_.path("/mnt/net1/vod_tarn/kx20/img4"));
                     root_.write("/mnt/vod/managementserver.txt", server_line);
                     root_.write("/mnt/vod_tarn/kx20/drinks/main.jpg",
                                 kx20pictures::EncodeJpegWith(1280, 720, login_picture, {}));
                     root_.write("/mnt/vod_tarn/kx20/drinks/chaxun.jpg",
                                 kx20pictures::EncodeJpegWith(1280, 720, category_picture, {}));
                 });
    }
    void Open() {
        ASSERT_EQ(box_->Control("drinks open"), "ok");
        ASSERT_TRUE(box_->WaitForOutput("Bind 7600 Sussess", 20000)) << box_->out();
        ASSERT_TRUE(boxtest::WaitFor([&] { return VgaCount(VgaShot("drinks_opening"), {236, 348, 428, 3}, kText) > 400; },
                                     10000))
            << "the login page with its focus bar";
        Tap(700, 600);  // on no item: the first touch after a quiet while only wakes the pointer
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    // Keypad item i (0-11, row by row), and the other items by their centres.
    void TapKey(int i) {
        static const int cols[5] = {772, 882, 990, 1104, 1204}, rows[4] = {193, 314, 420, 512};
        Tap((cols[i % 4] + cols[i % 4 + 1]) / 2, (rows[i / 4] + (i / 4 == 0 ? 296 : i / 4 == 1 ? 406 : 512)) / 2);
    }
    void Type(const char* digits) {
        for (const char* d = digits; *d; ++d) TapKey(*d == '0' ? 9 : *d - '1');
    }
    // Pixels near the text colour in the 324 x 32 strip at x, y.
    static int Ink(const std::vector<uint32_t>& shot, int x, int y) {
        int n = 0;
        for (int r = y; r < y + 32; ++r)
            for (int c = x; c < x + 324; ++c) n += tvtest::NearColour(shot[size_t(r) * 1280 + c], kText);
        return n;
    }
    void Knob(int direction) {
        sim_->Send(direction > 0 ? "mouse 92 0 1" : "mouse 92 0 255");
        WaitTurns(6);
    }
};

TEST_F(DrinksE2e, LoginTipsAndTheServersAnswer) {
    Start("127.0.0.2\r\n");
    if (HasFatalFailure()) return;
    Open();
    if (HasFatalFailure()) return;
    EXPECT_EQ(Ink(VgaShot("drinks_login_empty"), 250, 201), 0) << "no tip yet";

    TapKey(11);  // log in with nothing typed: the number's tip
    std::vector<uint32_t> shot = VgaShot("drinks_login_tip_number");
    EXPECT_GT(Ink(shot, 250, 201), 100) << "the tip";
    // The tip goes after 6 s.
    EXPECT_TRUE(boxtest::WaitFor([&] { return Ink(VgaShot("drinks_login_tip_wait"), 250, 201) == 0; }, 15000));
    Type("1234");
    TapKey(11);  // the number is there: focus on the password, its tip
    Type("5678");
    shot = VgaShot("drinks_login_typed");
    const int number_ink = Ink(shot, 300, 312), password_ink = Ink(shot, 300, 412);
    EXPECT_GT(number_ink, 100);
    EXPECT_GT(password_ink, 50);
    EXPECT_GT(VgaCount(shot, {236, 456, 428, 3}, kText), 400) << "the focus bar under the password";
    EXPECT_EQ(VgaCount(shot, {236, 348, 428, 3}, kText), 0);
    EXPECT_EQ(server_.Requests().size(), 0u) << "nothing is sent before both fields hold digits";

    // Another sender answers in the server's place all along: never taken.
    const int stranger = roomtest::BindUdp("127.0.0.1", 0);
    std::atomic<bool> stop{false};
    std::thread flood([&] {
        while (!stop) {
            roomtest::SendToBox(stranger, server_.box_port(), "1113#1#");
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    TapKey(11);
    EXPECT_TRUE(server_.WaitFor(kLogin, 10000)) << (server_.Requests().empty() ? "none" : server_.Requests().back());
    EXPECT_TRUE(box_->WaitForOutput("recv_from data error", 20000)) << box_->out();
    stop = true;
    flood.join();
    close(stranger);
    shot = VgaShot("drinks_login_refused");
    EXPECT_EQ(box_->out().find("dengluchenggong"), std::string::npos) << "a stranger's acceptance";
    EXPECT_EQ(Ink(shot, 300, 312), 0) << "the fields are cleared";
    EXPECT_GT(Ink(shot, 250, 201), 100) << "the refusal's tip";

    server_.Answer(kLogin, "1113#1#");
    const size_t printed_before = box_->out().size();
    Tap(452, 302);  // the number field
    Type("1234");
    Tap(452, 410);  // the password field
    Type("5678");
    TapKey(11);
    EXPECT_TRUE(box_->WaitForOutput("dengluchenggong", 20000)) << box_->out();
    const std::string printed = box_->out().substr(printed_before);
    EXPECT_EQ(printed.find("5678"), std::string::npos) << "the password is never printed: " << printed;
    EXPECT_EQ(printed.find("1234"), std::string::npos) << "nor the worker number: " << printed;
    shot = VgaShot("drinks_login_accepted");
    EXPECT_GT(Ink(shot, 300, 312), 100) << "the fields stay";

    // The bottom row's first item: back to the classic main screen and its picture.
    Tap(225, 673);
    const std::vector<uint32_t> main = kx20pictures::Background(1, 0);
    const size_t probe = size_t(300) * 1280 + 20;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        const std::vector<uint32_t> s = VgaShot("drinks_back_to_main");
        return (s[probe] & 0xFFFFFF) == (main[probe] & 0xFFFFFF);
    }, 10000));
}

TEST_F(DrinksE2e, CategoryPagesOfSevenTurnWithTheKnob) {
    Start("127.0.0.2\r\n");
    if (HasFatalFailure()) return;
    std::string reply = "1003#";
    for (int i = 1; i <= 8; ++i) reply += "000" + std::to_string(i) + ":Drink " + std::to_string(i) + "#";
    server_.Answer("9999#0002#", reply);
    Open();
    if (HasFatalFailure()) return;
    Tap(157, 108);  // drink categories
    const int rows[7] = {182, 238, 295, 350, 406, 460, 520};
    ASSERT_TRUE(boxtest::WaitFor([&] { return Ink(VgaShot("drinks_categories_wait"), 142, rows[6]) > 50; }, 10000));
    std::vector<uint32_t> shot = VgaShot("drinks_categories_page1");
    for (int r = 0; r < 7; ++r) EXPECT_GT(Ink(shot, 142, rows[r]), 50) << "row " << r;
    Knob(+1);
    shot = VgaShot("drinks_categories_page2");
    EXPECT_GT(Ink(shot, 142, rows[0]), 50) << "the eighth category";
    for (int r = 1; r < 7; ++r) EXPECT_EQ(Ink(shot, 142, rows[r]), 0) << "row " << r << " cleared";
    Knob(+1);
    shot = VgaShot("drinks_categories_wrapped");
    EXPECT_GT(Ink(shot, 142, rows[6]), 50) << "back on the first page";
    Knob(-1);
    EXPECT_EQ(Ink(VgaShot("drinks_categories_back"), 142, rows[1]), 0) << "backwards wraps to the last page";
}

TEST_F(DrinksE2e, AServerAddressEndingIn255LeavesTheClientOff) {
    Start("127.0.0.255\r\n");
    if (HasFatalFailure()) return;
    ASSERT_EQ(box_->Control("drinks open"), "ok");
    EXPECT_TRUE(box_->WaitForOutput("drinks_server=127.0.0.255", 20000)) << box_->out();
    EXPECT_EQ(box_->out().find("Bind 7011"), std::string::npos);
}

}  // namespace
