// Where each banner and notice is drawn, in a fixed-cell and the proportional
// language, and the rules of the info line, the mute and pause pair, the volume
// read-out and the refusal notice.
#include "player/player.h"
#include "tv_rig.h"

namespace {

using tvtest::TvRig;

class Banners : public TvRig {};

constexpr uint32_t kBlue = 0xFF0000FF, kGreen = 0xFF00FE00, kRed = 0xFFFF0000, kPanel = 0x50000000;

TEST_F(Banners, GeometryInBothLanguageKinds) {
    strcpy(Message[0], "Hello");
    struct Case {
        const char* name;
        void (*show)();
        char language;
        int x, y, w, h;  // a box that must be filled with the colour
        uint32_t colour;
    } cases[] = {
        {"mute", QVShow_Mute, '2', 100, 250, 96, 48, kBlue},
        {"pause", QVShow_Pause, '2', 100, 250, 120, 48, kBlue},
        {"pause zh", QVShow_Pause, '0', 100, 250, 96, 48, kBlue},
        {"public", QVShow_Public, '2', 470, 72, 138, 38, 0xFF0080C0},
        {"service", TVShow_Service_Message, '2', 470, 110, 124, 38, kGreen},
        {"volume", QVShow_Volume, '2', 550, 300, 130, 40, kPanel},
        {"message", QVShow_Message, '2', 60, 72, 520, 270, kPanel},
        {"info", QVShow_Info, '2', 60, 30, 560, 35, kBlue},
        {"info de", QVShow_Info, '3', 60, 30, 560, 35, kBlue},
        {"volume de", QVShow_Volume, '3', 550, 300, 130, 40, kPanel},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Language(c.language);
        ClearTv();
        g_ECMessage_Width = 0;
        c.show();
        // Probes at the four inner corners, where no text reaches.
        for (auto [px, py] : {std::pair{c.x + 1, c.y + 1}, {c.x + c.w - 2, c.y + 1}, {c.x + 1, c.y + c.h - 2},
                              {c.x + c.w - 2, c.y + c.h - 2}})
            EXPECT_EQ(Px(px, py), c.colour) << px << "," << py;
        EXPECT_EQ(Px(c.x + c.w, c.y + c.h), 0u) << "nothing beyond the box";
    }
    // Proportional public and service labels end at x 700 and 670.
    Language('3');
    ClearTv();
    QVShow_Public();
    EXPECT_EQ(Px(699, 73), 0x7F0080C0u);
    EXPECT_EQ(Px(700, 73), 0u);
    TVShow_Service_Message();
    EXPECT_EQ(Px(669, 111), kGreen);
    EXPECT_EQ(Px(670, 111), 0u);
    EXPECT_GT(g_ECMessage_Width, 0);
    EXPECT_EQ(Show_Message, 2) << "the message panel is shown";
}

TEST_F(Banners, OrderLineShowsTheRightSlot) {
    struct Case {
        int limit, cur, n;
        int first_play, kind;
        const char* number;  // the song drawn, null for "not found"
    } cases[] = {
        {24, 23, 1, 0, 0, "00012345"},   // save point 0: the song in slot 23
        {24, 23, 2, 0, 2, "12345678"},   // playing at 23: next is slot 0
        {24, 5, 2, 1, 2, "00012345"},    // nothing started: the entry at cur
        {24, 5, 0, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.cur << " kind " << c.kind);
        ResetList(c.limit, c.cur);
        const char* order[] = {"00012345", "12345678"};
        for (int i = 0; i < c.n; ++i) Order({order[i]});
        first_play = uint8_t(c.first_play);
        ClearTv();
        JOBFlag1 = 0;
        QVShow_Enter(c.kind);
        EXPECT_EQ(QV_Info_Flag, 1);
        EXPECT_EQ(JOBFlag1, 1);
        EXPECT_EQ(Clean_Sec, 5000);
        EXPECT_EQ(Px(61, 31), kBlue);
        // The width of the white text tells the line: label, number and name or the short "not found".
        int ink = Ink(63, 32, 556, 32);
        if (c.number) {
            EXPECT_GT(ink, Ink(63, 32, 200, 32)) << "text reaches past the label";
            // The drawn name: compare with the same line drawn of the expected record.
            std::vector<uint32_t> got(g_TV_surface_addr + 30 * 720, g_TV_surface_addr + 65 * 720);
            ClearTv();
            TV_FillSurface(60, 30, 560, 35, kBlue);
            char text[64];
            for (const SongData& s : songs_)
                if (!strncmp(s.number, c.number, 8)) snprintf(text, sizeof text, "%s:%.8s %.20s", msg[9] && c.kind == 0 ? msg[9] : msg[12], s.number, s.name);
            show_str32(63, 32, 0xFFFFFFFF, 0xFF000000, text);
            std::vector<uint32_t> want(g_TV_surface_addr + 30 * 720, g_TV_surface_addr + 65 * 720);
            EXPECT_TRUE(got == want) << "the line of song " << c.number;
        } else {
            EXPECT_LT(ink, Ink(63, 32, 400, 32) + 1);
        }
    }
}

TEST_F(Banners, MuteWhilePausedReplacesThePauseBannerProportional) {
    Language('3');
    g_paused_flag = 1;
    QVShow_Pause();
    int pause_w = Get_String_Length(1, msg[1]);
    int mute_w = Get_String_Length(1, msg[16]);
    ASSERT_NE(pause_w, mute_w);
    MuteFlag = 1;
    QVShow_Mute();
    EXPECT_EQ(Px(100 + mute_w - 1, 251), kBlue);
    EXPECT_EQ(Count(100 + mute_w, 250, 720 - 100 - mute_w, 48, kBlue), 0) << "no rest of the pause banner";
    MuteFlag = 0;
    g_paused_flag = 0;
}

TEST_F(Banners, VolumeLimitedAndRefusalNoticeLeavesTheScreen) {
    g_BBEVolume = 105;
    QVShow_Volume();
    EXPECT_EQ(g_BBEVolume, 100);
    EXPECT_EQ(JOBFlag1, 3);
    EXPECT_GT(Near(630, 300, 50, 32, kGreen), 20) << "three digits";
    std::vector<uint32_t> before(g_TV_surface_addr, g_TV_surface_addr + 720 * 480);
    uint32_t t0 = Host_MonotonicMs();
    TVShow_Playing_Message();
    EXPECT_GE(Host_MonotonicMs() - t0, 1000u);
    EXPECT_TRUE(std::vector<uint32_t>(g_TV_surface_addr, g_TV_surface_addr + 720 * 480) == before);
    // Nothing while a page is open.
    MainMenu_Flag = 1;
    ClearTv();
    QVShow_Volume();
    QVShow_Mute();
    QVShow_Info();
    EXPECT_EQ(Drawn(0, 0, 720, 480), 0);
    MainMenu_Flag = 0;
}

}  // namespace
