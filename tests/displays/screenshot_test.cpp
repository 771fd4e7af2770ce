// Screenshots of the displays: the "shot" verb of the control port.
#include <gtest/gtest.h>

#include "box_test.h"
#include "core/core_services.h"
#include "host.h"
#include "nexus_host.h"
#include "program_fixture.h"

namespace {

// The handler of the "shot" verb (the end-to-end test goes through the port itself).
std::string ask(const std::string& line) { return NexusHost_Screenshot(line.substr(5)); }

}  // namespace

TEST(Screenshots, FrameBuffersOfBothDisplaysAsPng) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    dtest::SetSink("connected 720p");
    video_format_switch(4);
    for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0x80000000u | uint32_t(i);
    for (int i = 0; i < 1280 * 720; ++i) g_VGA_surface_addr[i] = 0xFF000000u | uint32_t(i * 7);

    EXPECT_EQ(ask("shot tv /tmp/a.png"), "ok " + root.path("/tmp/a.png"));
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root.path("/tmp/a.png"), &pic, &w, &h));
    ASSERT_EQ(w, 720);
    ASSERT_EQ(h, 480);
    EXPECT_TRUE(std::equal(pic.begin(), pic.end(), g_TV_surface_addr));

    EXPECT_EQ(ask("shot both two"), "ok " + root.path("/tmp/two_tv.png") + " " + root.path("/tmp/two_vga.png"));
    ASSERT_TRUE(NexusHost_ReadPng(root.path("/tmp/two_vga.png"), &pic, &w, &h));
    ASSERT_EQ(w, 1280);
    EXPECT_TRUE(std::equal(pic.begin(), pic.end(), g_VGA_surface_addr));
    EXPECT_TRUE(root.exists("/tmp/two_tv.png"));

    EXPECT_EQ(ask("shot vga"), "ok " + root.path("/tmp/shot_vga.png"));
    EXPECT_EQ(ask("shot side").rfind("error: usage", 0), 0u);
    EXPECT_EQ(ask("shot tv /no/such/dir/x.png").rfind("error", 0), 0u);
}

TEST(Screenshots, ComposedShotsMarkTheVisibleVideoWindowsUnderTheGraphics) {
    boxtest::TempRoot root;
    dtest::ProgramDisplaysUp();
    dtest::SetSink("connected 720p");
    video_format_switch(4);
    // A clear hole in the OSD where the TV's window lies; opaque white elsewhere.
    for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0xFFFFFFFF;
    for (int y = 100; y < 200; ++y)
        for (int x = 100; x < 300; ++x) g_TV_surface_addr[y * 720 + x] = 0;
    NEXUS_VideoWindowSettings ws;
    NEXUS_VideoWindow_GetSettings(g_window_TV, &ws);
    ws.position = NEXUS_Rect{200, 150, 300, 120};  // display pixels (720p: the OSD is scaled by 16/9 and 3/2)
    NEXUS_VideoWindow_SetSettings(g_window_TV, &ws);

    ASSERT_EQ(NexusHost_Screenshot("tv composed /tmp/c.png"), "ok " + root.path("/tmp/c.png"));
    std::vector<uint32_t> pic;
    int w = 0, h = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root.path("/tmp/c.png"), &pic, &w, &h));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    auto at = [&](int x, int y) { return pic[size_t(y) * w + x]; };
    EXPECT_EQ(at(200, 200), 0xFF00C000u);  // window frame
    EXPECT_EQ(at(300, 200), 0xFF404040u);  // window inside, through the hole
    EXPECT_EQ(at(100, 100), 0xFFFFFFFFu);  // graphics
    EXPECT_EQ(at(600, 200), 0xFFFFFFFFu);  // graphics over the window's right part
}
