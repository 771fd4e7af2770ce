// The TV output format choice, where each output lands, the marker files, and
// the chip register writes of the set-up.
#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "host.h"
#include "core/core_services.h"
#include "nexus_host.h"
#include "nexus_platform.h"
#include "program_fixture.h"

namespace {

enum Sink { kNone, k720p, kNo720p };
const char* const kSinkLines[] = {"", "connected 1080p 720p 480p", "connected 1080p 1080i 480p"};

struct Case {
    int stored;   // byte 22 of BasicSetting, passed as the index too
    Sink sink;
    bool marker;  // /tmp/format_480i present before
    int index;    // returned
    int format;   // of the TV display
    int tv, vga, composite;  // display index each output lands on (-1: none)
    bool marker_after, restart0;
};

constexpr int NTSC = NEXUS_VideoFormat_eNtsc, P480 = NEXUS_VideoFormat_e480p, I1080 = NEXUS_VideoFormat_e1080i,
              P1080 = NEXUS_VideoFormat_e1080p, P720 = NEXUS_VideoFormat_e720p;

// With an HDMI sink that supports 720p the TV runs at 720p whatever HDMI format
// is stored; without a sink "Auto" falls back to 480i on composite and leaves
// both marker files; "AV(480i)" goes to 480i at once; a stored value of 6 or
// more is "Auto" for the format but not for the sink check.
const Case kCases[] = {
    {0, kNone, false, 5, NTSC, 1, 0, 1, true, true},
    {0, k720p, false, 4, P720, 0, 1, -1, false, false},
    {0, kNo720p, false, 3, P720, 0, 1, -1, false, false},
    {1, kNone, false, 1, P1080, 0, 1, -1, false, false},
    {1, k720p, false, 4, P720, 0, 1, -1, false, false},
    {1, kNo720p, false, 1, P1080, 0, 1, -1, false, false},
    {2, kNone, false, 2, I1080, 0, 1, -1, false, false},
    {2, k720p, false, 4, P720, 0, 1, -1, false, false},
    {2, kNo720p, false, 2, I1080, 0, 1, -1, false, false},
    {3, kNone, false, 3, P480, 0, 1, -1, false, false},
    {3, k720p, false, 4, P720, 0, 1, -1, false, false},
    {3, kNo720p, false, 3, P480, 0, 1, -1, false, false},
    {4, kNone, false, 4, P720, 0, 1, -1, false, false},
    {4, k720p, false, 4, P720, 0, 1, -1, false, false},
    {4, kNo720p, false, 4, P720, 0, 1, -1, false, false},
    {5, kNone, false, 5, NTSC, 1, 0, 1, false, false},  // 480i asked for: no HDMI check at all
    {5, k720p, false, 5, NTSC, 1, 0, 1, false, false},
    {5, kNo720p, false, 5, NTSC, 1, 0, 1, false, false},
    {6, kNone, false, 4, P480, 0, 1, -1, false, false},
    {7, kNone, false, 4, P480, 0, 1, -1, false, false},
    {7, k720p, false, 4, P720, 0, 1, -1, false, false},
    {7, kNo720p, false, 3, P720, 0, 1, -1, false, false},
};

void check_windows(int format) {
    const bool lines_480 = format == NTSC || format == P480;
    int tv = NexusHost_OutputDisplay(NexusHost_Output_Hdmi), vga = NexusHost_OutputDisplay(NexusHost_Output_Component);
    NEXUS_VideoWindowSettings ws;
    ASSERT_TRUE(NexusHost_WindowState(unsigned(tv), 0, &ws, nullptr)) << "TV window";
    EXPECT_EQ(ws.sdScaling, lines_480);
    ASSERT_TRUE(NexusHost_WindowState(unsigned(vga), 1, &ws, nullptr)) << "second display's window";
    EXPECT_EQ(ws.sdScaling, lines_480);
    NEXUS_GraphicsSettings g;
    ASSERT_TRUE(NexusHost_DisplayGraphics(unsigned(tv), &g, nullptr));
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(g.clip.width, 720);
    EXPECT_EQ(g.clip.height, 480);
    ASSERT_TRUE(NexusHost_DisplayGraphics(unsigned(vga), &g, nullptr));
    EXPECT_TRUE(g.enabled);
    EXPECT_EQ(g.clip.width, 1280);
    EXPECT_EQ(NexusHost_DisplayFormat(unsigned(vga)), P720);
    EXPECT_EQ(NexusHost_ComponentType(), int(NEXUS_ComponentOutputType_eRGB));
}

void run(const boxtest::TempRoot& root, const Case& c, bool marker) {
    Box_unlink("/tmp/format_480i");
    Box_unlink("/tmp/restart0");
    if (marker) root.write("/tmp/format_480i", "");
    dtest::SetSink(kSinkLines[c.sink]);
    g_basic_setting.TV_format = uint8_t(c.stored);
    int got = video_format_switch(c.stored);
    bool with_marker = marker;
    int want_index = with_marker ? 5 : c.index, want_format = with_marker ? NTSC : c.format;
    EXPECT_EQ(got, want_index);
    EXPECT_EQ(video_format_switch(-1), want_index);
    int tv = NexusHost_OutputDisplay(NexusHost_Output_Hdmi);
    EXPECT_EQ(tv, with_marker ? 1 : c.tv);
    EXPECT_EQ(NexusHost_DisplayFormat(unsigned(tv)), want_format);
    EXPECT_EQ(NexusHost_OutputDisplay(NexusHost_Output_Component), with_marker ? 0 : c.vga);
    EXPECT_EQ(NexusHost_OutputDisplay(NexusHost_Output_Composite), with_marker ? 1 : c.composite);
    EXPECT_EQ(root.exists("/tmp/format_480i"), with_marker || c.marker_after);
    EXPECT_EQ(root.exists("/tmp/restart0"), !with_marker && c.restart0);
    check_windows(want_format);
}

}  // namespace

TEST(VideoFormatSwitch, EveryStoredIndexWithEverySink) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);  // the two 200 ms HDMI waits of every set-up
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", sink '" << kSinkLines[c.sink] << "'");
        run(root, c, false);
    }
}

TEST(VideoFormatSwitch, The480iMarkerForcesNtscForEveryIndexAndEverySink) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);
    for (const Case& c : kCases) {
        SCOPED_TRACE(testing::Message() << "stored " << c.stored << ", sink '" << kSinkLines[c.sink] << "'");
        run(root, c, true);
    }
}

TEST(VideoFormatSwitch, NoSinkAutoLeavesTheRestartRequestThroughTheShell) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);
    dtest::SetSink("");
    g_basic_setting.TV_format = 0;
    EXPECT_EQ(video_format_switch(0), 5);
    EXPECT_NE(root.read("/tmp/shell.log").find("echo restart > /tmp/restart0"), std::string::npos);
    // A second set-up finds the marker and does not ask for another restart.
    Box_unlink("/tmp/restart0");
    EXPECT_EQ(video_format_switch(0), 5);
    EXPECT_FALSE(root.exists("/tmp/restart0"));
}

TEST(VideoFormatSwitch, AnUnreadableSinkStatusFallsBackTo480iWhateverIsStored) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);
    dtest::SetSink("unreadable");
    g_basic_setting.TV_format = 3;
    EXPECT_EQ(video_format_switch(3), 5);  // no status: the 480i fallback for any stored value
    EXPECT_TRUE(root.exists("/tmp/format_480i"));
}

TEST(ChipRegisters, UartPinsAndSecondDisplayWritesInOrder) {
    // Other bits of the read-modify-write registers survive.
    NexusHost_SetRegister(0x404130, 0xFFFFFFFF);
    NexusHost_SetRegister(0x408504, 0xFFFFFFFF);
    NexusHost_SetRegister(0x40413C, 0x00000000);
    NexusHost_SetRegister(0x408500, 0xFFFFFFFF);
    NexusHost_SetRegister(0x408C08, 0x00000000);
    NexusHost_ClearRegisterWrites();
    uart_gpio_init();
    vga_init();
    const std::vector<std::pair<uint32_t, uint32_t>> want = {
        {0x404130, 0xFFFFF4FF}, {0x404130, 0xFF4FF4FF}, {0x408504, 0xFFFFFFF5}, {0x40413C, 0x00020000},
        {0x408500, 0xFF0FFFFF}, {0x408C08, 0x00000008}, {0x3B1024, 2265071680u}, {0x3B106C, 0x8087C03F},
        {0x3B1078, 0x0299E041}, {0x3B107C, 0x0299E042}, {0x3B1140, 0x00212018}, {0x3B11E8, 0x80000043},
        {0x404128, 0x11133311}, {0x404134, 0x51111000}, {0x40412C, 0x11112222}, {0x683208, 0x00B6C090},
    };
    EXPECT_EQ(NexusHost_RegisterWrites(), want);
    EXPECT_EQ(Read_REG(0x683208), 0x00B6C090u);
    Write_REG(0x1000, 7);
    EXPECT_EQ(Read_REG(0x1000), 7u);
}

TEST(ChipRegisters, EverySetUpWritesTheSecondDisplayRegisters) {
    boxtest::TempRoot root;
    Host_SetClockSpeed(1000);
    dtest::SetSink("connected 720p");
    NexusHost_ClearRegisterWrites();
    g_basic_setting.TV_format = 4;
    video_format_switch(4);
    auto writes = NexusHost_RegisterWrites();
    ASSERT_EQ(writes.size(), 14u);
    EXPECT_EQ(writes.front().first, 0x408504u);
    EXPECT_EQ(writes.back(), std::make_pair(uint32_t(0x683208), uint32_t(0x00B6C090)));
}
