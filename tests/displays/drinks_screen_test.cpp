// The drinks screen with its client on a room server on loopback: the login
// page's keypad, fields and tips, the server's answers to a login, the category
// pages with their keys, and the page pictures (clipped, damaged, missing).
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "box_test.h"
#include "catalogue/message_tables.h"
#include "classic_rig.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "font_maker.h"
#include "host_control.h"
#include "kx20_vga/drinks_screen.h"
#include "network/drinks.h"
#include "network/network.h"
#include "pictures.h"
#include "program_fixture.h"
#include "room_server.h"

namespace {

using kx20font::Encode;

constexpr int kStripW = 324, kStripH = 32;
const char kTipNumber[] = "你忘记输工号了...";
const char kTipPassword[] = "你忘记输密码了...";
const char kTipWrong[] = "工号或密码错误...";
const char kTipEmpty[] = "查找的类别为空...";
const char kLogin[] = "9999#1112#1234*5678#";

// Touch areas of the login page by item (x1, y1, x2, y2), as the page is laid out.
struct Box {
    int x0, y0, x1, y1;
};
Box item_box(int i) {
    static const int cols[5] = {772, 882, 990, 1104, 1204};
    static const int rows[4][2] = {{193, 296}, {314, 406}, {420, 512}};
    if (i < 12) return {cols[i % 4], rows[i / 4][0], cols[i % 4 + 1], rows[i / 4][1]};
    static const int bottom[6] = {122, 328, 540, 736, 930, 1135};
    if (i < 17) return {bottom[i - 12], 634, bottom[i - 11], 712};
    static const int top[4] = {67, 248, 424, 613};
    if (i < 20) return {top[i - 17], 74, top[i - 16], 142};
    return i == 20 ? Box{236, 266, 668, 338} : Box{236, 374, 668, 446};
}

std::vector<uint32_t> work_rect(int x, int y, int w, int h) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(g_surface_tbuf, &mem);
    std::vector<uint32_t> out;
    for (int r = 0; r < h; ++r) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) +
                                                                size_t(y + r) * mem.pitch);
        out.insert(out.end(), row + x, row + x + w);
    }
    return out;
}

// A text strip as the page draws it over a plain white picture: the renderer's
// yellow text with a blue edge laid over white by its alpha, and the 1 x 8
// cursor 3 pixels after it at row 20.
std::vector<uint32_t> text_over_white(const std::string& gbk) {
    std::vector<uint32_t> strip(size_t(kStripW) * kStripH, 0);
    const std::vector<uint32_t> white(strip.size(), 0xFFFFFFFFu);
    show_str32v_string(0xFFFFFF00u, 0xFF0000FFu, gbk.c_str(), strip.data(), white.data(), kStripW);
    for (uint32_t& p : strip) {
        const uint32_t a = p >> 24;
        uint32_t out = 0xFF000000u;
        for (int s = 0; s < 24; s += 8) out |= ((((p >> s) & 0xFF) * a + 255 * (255 - a)) / 255) << s;
        p = out;
    }
    const int w = 16 * int(gbk.size());
    for (int r = 20; r < 28; ++r) strip[size_t(r) * kStripW + w + 3] = 0xFFFFFF00u;
    return strip;
}

bool all_white(const std::vector<uint32_t>& pixels) {
    for (uint32_t p : pixels)
        if (p != 0xFFFFFFFFu) return false;
    return true;
}

// Red left of x 1000, green from there; blue from row 700.
uint32_t three_parts(int x, int y, int) {
    if (y >= 700) return 0x0000FF;
    return x < 1000 ? 0xFF0000 : 0x00FF00;
}
uint32_t mid_grey(int, int, int) { return 0x808080; }

bool near(uint32_t p, uint32_t want) {
    for (int s = 0; s < 32; s += 8)
        if (abs(int((p >> s) & 0xFF) - int((want >> s) & 0xFF)) > 0x30) return false;
    return true;
}

class DrinksScreen : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    roomtest::RoomServer server_;
    void SetUp() override {
        dtest::ProgramDisplaysUp();
        if (!g_mouse_surface1.surface) KX20_Create_Mouse_Surface(0);
        ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"),
                                            {kTipNumber, kTipPassword, kTipWrong, kTipEmpty,
                                             "0123456789*ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz"}));
        // The fonts draw: two tips differ, and a text leaves ink beyond the cursor.
        ASSERT_NE(text_over_white(Encode(kTipNumber, "GBK")), text_over_white(Encode(kTipPassword, "GBK")));
        ASSERT_NE(text_over_white("1"), text_over_white("7"));
        ASSERT_TRUE(server_.ready());
        Host_MapPort(kDrinksSendPort, server_.port());
        Host_MapPort(kDrinksReceivePort, server_.box_port());
        Host_SetClockSpeed(20);
        root_.write(kDrinksServerFile, "127.0.0.2\r\n");
        snprintf(g_RoomNO, sizeof g_RoomNO, "9999");
        saved_language_ = g_Language_Index;
        g_Language_Index = 0;
        Box_Key_Borad = 0;
    }
    void TearDown() override {
        Drinks_Close();
        Host_MapPort(kDrinksSendPort, 0);
        Host_MapPort(kDrinksReceivePort, 0);
        Host_SetClockSpeed(1);
        ctest_classic::ForgetScreens();
        g_proc_drinks_flag = 0;
        g_drinks_tip_time_out = 0;
        g_Language_Index = saved_language_;
        Box_Key_Borad = 0;
    }
    // The login page, its client on this test's server (the page opens the
    // sockets only on its first entry in a process).
    void Open() {
        init_drinks_main(0);
        ASSERT_EQ(init_udp_sock(), 0);
        ASSERT_EQ(int(g_proc_drinks_flag), 1);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE.load(), drinks_main_proc_mouse);
    }
    // A press and release on item i of the login page: the driver's hit test, then the action.
    void Tap(int i) {
        const Box b = item_box(i);
        ctest_classic::Hit(drinks_main_proc_mouse, (b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
        ASSERT_EQ(int(g_item_index), i);
        drinks_main_proc();
    }
    void Type(const char* digits) {
        for (const char* d = digits; *d; ++d) Tap(*d == '0' ? 9 : *d - '1');
    }
    static std::vector<uint32_t> Strip(int x, int y) { return work_rect(x, y, kStripW, kStripH); }
    int saved_language_ = 0;
};

TEST_F(DrinksScreen, EachItemReactsStrictlyInsideItsRectangle) {
    Open();
    if (HasFatalFailure()) return;
    for (int i = 0; i < 22; ++i) {
        const Box b = item_box(i);
        ctest_classic::Hit(drinks_main_proc_mouse, b.x0 + 1, b.y1 - 1);
        EXPECT_EQ(int(g_item_range), 1) << "item " << i;
        EXPECT_EQ(int(g_item_index), i) << "item " << i;
        EXPECT_EQ(g_chang_mouse_flag.load(), 1);
    }
    // The rectangles' own edges and the space between them.
    const int outside[][2] = {{882, 250}, {772, 250}, {1204, 470}, {800, 193}, {800, 305}, {122, 680},
                              {50, 100},  {700, 300}, {236, 300}, {668, 400}, {700, 100}, {1150, 680}};
    for (const auto& p : outside) {
        ctest_classic::Hit(drinks_main_proc_mouse, p[0], p[1]);
        EXPECT_EQ(int(g_item_range), 0) << p[0] << "," << p[1];
    }
}

TEST_F(DrinksScreen, TheKeypadFillsTheFocusedFieldUpToFourDigits) {
    Open();
    if (HasFatalFailure()) return;
    EXPECT_EQ(g_drinks_input_index, 0);
    Type("12345");
    EXPECT_STREQ(g_work_number, "1234") << "a fifth digit is not taken";
    Tap(10);
    EXPECT_STREQ(g_work_number, "123");
    Type("0");
    EXPECT_STREQ(g_work_number, "1230");
    EXPECT_EQ(Strip(300, 312), text_over_white("1230"));
    Tap(21);
    EXPECT_EQ(g_drinks_input_index, 1);
    Type("9876");
    Tap(10);
    Tap(10);
    Type("5");
    EXPECT_STREQ(g_work_passwd, "985");
    EXPECT_STREQ(g_work_number, "1230") << "only the focused field changes";
    EXPECT_EQ(Strip(300, 412), text_over_white("***")) << "the password is shown as stars";
    // The focus bar (428 x 3) lies under the focused field only.
    EXPECT_TRUE(all_white(work_rect(236, 348, 428, 3)));
    EXPECT_FALSE(all_white(work_rect(236, 456, 428, 3)));
    Tap(20);
    EXPECT_EQ(g_drinks_input_index, 0);
    EXPECT_FALSE(all_white(work_rect(236, 348, 428, 3)));
    EXPECT_TRUE(all_white(work_rect(236, 456, 428, 3)));
    for (int i = 0; i < 6; ++i) Tap(10);
    EXPECT_STREQ(g_work_number, "") << "delete on an empty field does nothing more";
}

TEST_F(DrinksScreen, LogInWithAFieldMissingMovesTheFocusAndTips) {
    struct Case {
        const char* number;
        const char* password;
        int focused;
        const char* tip;
        int focus_after;
    };
    const Case cases[] = {
        {"", "", 0, kTipNumber, 0},     {"12", "", 0, kTipPassword, 1}, {"", "34", 0, kTipNumber, 0},
        {"", "", 1, kTipPassword, 1},   {"", "34", 1, kTipNumber, 0},   {"12", "", 1, kTipPassword, 1},
    };
    Open();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        Tap(20);
        while (g_work_number[0]) Tap(10);
        Type(c.number);
        Tap(21);
        while (g_work_passwd[0]) Tap(10);
        Type(c.password);
        Tap(c.focused == 0 ? 20 : 21);
        g_drinks_tip_time_out = 0;
        Tap(11);
        EXPECT_EQ(g_drinks_input_index, c.focus_after) << c.number << "/" << c.password << " focus " << c.focused;
        EXPECT_EQ(Strip(250, 201), text_over_white(Encode(c.tip, "GBK")))
            << c.number << "/" << c.password << " focus " << c.focused;
        EXPECT_NE(uint32_t(g_drinks_tip_time_out), 0u);
        EXPECT_EQ(server_.Requests().size(), 0u) << "nothing is sent";
    }
    drinks_clean_show32();
    EXPECT_TRUE(all_white(Strip(250, 201))) << "the tip is taken away";
}

TEST_F(DrinksScreen, TheServersAnswerToALogin) {
    struct Case {
        const char* reply;  // nullptr: no answer
        bool accepted;
        const char* printed;
    };
    const Case cases[] = {
        {"1113#1#", true, "dengluchenggong\n"},
        {"1113#2#", false, nullptr},
        {"1113#", false, nullptr},
        {"1112#1#", false, "Server Code Return Error\n"},
        {nullptr, false, "recv_from data error\n"},
    };
    Open();
    if (HasFatalFailure()) return;
    for (const Case& c : cases) {
        server_.Clear();
        if (c.reply) server_.Answer(kLogin, c.reply);
        else server_.Answer(kLogin, "");  // an empty datagram is no answer either
        Tap(20);
        Type("1234");
        Tap(21);
        Type("5678");
        const std::string out = boxtest::Printed([&] { Tap(11); });
        EXPECT_TRUE(server_.WaitFor(kLogin, 100)) << "the login as the server reads it";
        if (c.printed) {
            EXPECT_NE(out.find(c.printed), std::string::npos) << out;
        }
        EXPECT_EQ(out.find("5678"), std::string::npos) << "the password is never printed: " << out;
        EXPECT_EQ(out.find("1234"), std::string::npos) << "nor the worker number: " << out;
        if (c.accepted) {
            EXPECT_STREQ(g_work_number, "1234");
            EXPECT_STREQ(g_work_passwd, "5678");
            EXPECT_TRUE(all_white(Strip(250, 201))) << "no tip";
        } else {
            EXPECT_STREQ(g_work_number, "") << (c.reply ? c.reply : "no answer");
            EXPECT_STREQ(g_work_passwd, "");
            EXPECT_EQ(Strip(250, 201), text_over_white(Encode(kTipWrong, "GBK"))) << (c.reply ? c.reply : "none");
            drinks_clean_show32();
        }
        Tap(20);
        while (g_work_number[0]) Tap(10);
        Tap(21);
        while (g_work_passwd[0]) Tap(10);
    }
}

TEST_F(DrinksScreen, CategoryPagesOfSevenWrapAroundWithTheFrontPanelKeys) {
    const char* names[8] = {"Beer", "Wine", "Tea", "Juice", "Cola", "Water", "Milk", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};
    std::string reply = "1003#";
    for (int i = 0; i < 8; ++i) reply += "000" + std::to_string(i + 1) + ":" + names[i] + "#";
    server_.Answer("9999#0002#", reply);
    Open();
    if (HasFatalFailure()) return;
    server_.Send("0027#");  // waiting before the page opens: drained, not taken as the reply
    Tap(17);
    ASSERT_EQ(KX20_CUR_PROC_MOUSE.load(), drinks_query_proc_mouse);
    EXPECT_EQ(g_drinks_category_total_count, 8);
    EXPECT_EQ(g_drinks_category_total_pages, 2);
    const int rows[7] = {182, 238, 295, 350, 406, 460, 520};
    auto page_shows = [&](int page) {
        for (int r = 0; r < 7; ++r) {
            const int k = page * 7 + r;
            const std::vector<uint32_t> strip = Strip(142, rows[r]);
            if (k < 8) {
                const std::string shown = std::string(names[k]).substr(0, 20);
                EXPECT_EQ(strip, text_over_white(shown)) << "page " << page << " row " << r;
            } else {
                EXPECT_TRUE(all_white(strip)) << "page " << page << " row " << r << " is cleared";
            }
        }
    };
    page_shows(0);
    const struct {
        int key, page;
    } steps[] = {{181, 1}, {181, 0}, {178, 1}, {178, 0}, {7, 0}};
    for (const auto& s : steps) {
        Box_Key_Borad = uint8_t(s.key);
        drinks_query_proc();
        EXPECT_EQ(Box_Key_Borad, 0) << "the key is taken";
        EXPECT_EQ(g_drinks_category_current_page, s.page) << "key " << s.key;
        page_shows(s.page);
    }
}

TEST_F(DrinksScreen, AReplyOfOnlyItsHeadShowsTheEmptyTip) {
    server_.Answer("9999#0002#", "1003#");
    Open();
    if (HasFatalFailure()) return;
    Tap(17);
    EXPECT_EQ(g_drinks_category_total_count, 0);
    EXPECT_EQ(g_drinks_category_total_pages, 0);
    EXPECT_EQ(Strip(520, 180), text_over_white(Encode(kTipEmpty, "GBK")));
    Box_Key_Borad = 181;
    drinks_query_proc();
    EXPECT_EQ(g_drinks_category_current_page, 0);
    EXPECT_TRUE(all_white(Strip(142, 182)));
}

TEST_F(DrinksScreen, APictureLargerThanTheScreenIsClippedAndADamagedOneShowsWhatDecoded) {
    const std::string big = kx20pictures::EncodeJpegWith(1400, 800, three_parts, {});
    root_.write("/mnt/vod_tarn/kx20/drinks/main.jpg", big);
    show_drinks("main.pcx");
    const std::vector<uint32_t> screen = work_rect(0, 0, 1280, 720);
    EXPECT_TRUE(near(screen[size_t(10) * 1280 + 10], 0xFFFF0000u));
    EXPECT_TRUE(near(screen[size_t(10) * 1280 + 1279], 0xFF00FF00u));
    EXPECT_TRUE(near(screen[size_t(719) * 1280 + 10], 0xFF0000FFu));

    // Cut inside its data: the rows before the cut, no end of the program.
    root_.write("/mnt/vod_tarn/kx20/drinks/chaxun.jpg", big.substr(0, big.size() / 3));
    const std::string out = boxtest::Printed([] { show_drinks("chaxun.pcx"); });
    EXPECT_NE(out.find("not a whole picture"), std::string::npos) << out;
    EXPECT_TRUE(near(work_rect(10, 10, 1, 1)[0], 0xFFFF0000u));
    // A grey picture comes out grey; a four-colour one does not end the program either.
    kx20pictures::Jpeg_Options grey;
    grey.space = kx20pictures::Jpeg_Space::Grey;
    root_.write("/mnt/vod_tarn/kx20/drinks/main.jpg", kx20pictures::EncodeJpegWith(64, 64, mid_grey, grey));
    show_drinks("main.pcx");
    EXPECT_TRUE(near(work_rect(10, 10, 1, 1)[0], 0xFF808080u));
    EXPECT_TRUE(all_white(work_rect(64, 0, 1216, 720))) << "white beside a small picture";
    kx20pictures::Jpeg_Options cmyk;
    cmyk.space = kx20pictures::Jpeg_Space::Cmyk;
    root_.write("/mnt/vod_tarn/kx20/drinks/main.jpg", kx20pictures::EncodeJpegWith(64, 64, mid_grey, cmyk));
    show_drinks("main.pcx");
    // Not a JPEG at all, and no file: the page is white.
    root_.write("/mnt/vod_tarn/kx20/drinks/main.jpg", "GIF89a not a jpeg");
    show_drinks("main.pcx");
    EXPECT_TRUE(all_white(work_rect(0, 0, 1280, 720)));
    std::remove(root_.path("/mnt/vod_tarn/kx20/drinks/main.jpg").c_str());
    show_drinks("main.pcx");
    EXPECT_TRUE(all_white(work_rect(0, 0, 1280, 720)));
}

TEST_F(DrinksScreen, ATextWiderThanTheStripIsNotDrawn) {
    show_drinks("main.pcx");
    const std::string out = boxtest::Printed([] { drinks_show32(100, 100, "ABCDEFGHIJKLMNOPQRSTU"); });
    EXPECT_NE(out.find("strings too long,nothing to show"), std::string::npos);
    EXPECT_TRUE(all_white(Strip(100, 100)));
    drinks_show32(100, 100, "ABCDEFGHIJKLMNOPQRST");
    EXPECT_EQ(Strip(100, 100), text_over_white("ABCDEFGHIJKLMNOPQRST"));
}

}  // namespace
