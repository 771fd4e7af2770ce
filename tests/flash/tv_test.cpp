// What the TV shows while a logo image is written: the title and the percentage.
#include <stdlib.h>

#include "core/core_services.h"
#include "core/flash.h"
#include "core/fonts.h"
#include "flash_test.h"
#include "host.h"
#include "nexus_host.h"

namespace {

using flashtest::FlashRoot;

// White ink pixels, and pixels drawn at all, in a box of a 720 x 480 picture.
void count(const std::vector<uint32_t>& pic, int x0, int y0, int w, int h, int* ink, int* drawn) {
    *ink = *drawn = 0;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x) {
            uint32_t p = pic[size_t(y) * 720 + x];
            if ((p >> 24) == 0xFF && (p >> 16 & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p & 0xFF) >= 0xE0) ++*ink;
            if (p) ++*drawn;
        }
}

class FlashTv : public FlashRoot {
  protected:
    void SetUp() override {
        FlashRoot::SetUp();
        Box_mkdir("/mnt/vod_tarn/font", 0755);
        std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-font/kx20-font")) + " " +
                          Box_ShellQuote(root_.path("/mnt/vod_tarn/font")) +
                          " --sparse '指令:更新Logo' 0123456789% Fail >/dev/null";
        ASSERT_EQ(0, system(cmd.c_str()));
        Host_SetClockSpeed(1000);
        Box_mkdir("/sys/kx20", 0755);
        root_.write("/sys/kx20/hdmi_sink", "connected 720p\n");
        Platform_Initial();
        video_format_switch(4);
        Create_Surface();
        Open_FNT();
        for (int i = 0; i < 720 * 480; ++i) g_TV_surface_addr[i] = 0;
    }
    std::vector<uint32_t> Shot(const std::string& name) {
        std::string answer = NexusHost_Screenshot("tv /tmp/" + name);
        EXPECT_EQ("ok " + root_.path("/tmp/" + name), answer);
        std::vector<uint32_t> pic;
        int w = 0, h = 0;
        EXPECT_TRUE(NexusHost_ReadPng(root_.path("/tmp/" + name), &pic, &w, &h));
        EXPECT_EQ(720, w);
        EXPECT_EQ(480, h);
        return pic;
    }
};

TEST_F(FlashTv, TitleAndPercentDuringALogoWrite) {
    const size_t size = 0x100000;  // 4096 pages: half-way is page 2048
    std::string path = Image("logo_norvo.raw", size);
    std::vector<uint32_t> half;
    int pages = 0;
    Host_Flash_OnRequest([&](const Host_FlashRequest& r) {
        if (r.kind == Host_FlashProgram && ++pages == 2048) half = Shot("logo_50.png");
    });
    testing::internal::CaptureStdout();
    int rc = Flash_Logo_update(path.c_str());
    testing::internal::GetCapturedStdout();
    Host_Flash_OnRequest(nullptr);
    ASSERT_EQ(0, rc);
    ASSERT_EQ(720u * 480u, half.size());

    // The title "指令:更新Logo" (13 bytes) from x = 256 at y 179, white on the panel colour.
    int ink = 0, drawn = 0;
    count(half, 256, 179, 13 * 16, 32, &ink, &drawn);
    EXPECT_GT(ink, 300);
    int title = drawn;
    count(half, 0, 170, 720, 50, &ink, &drawn);
    EXPECT_EQ(title, drawn) << "nothing beside the title";
    // "50%" from x = 336 at y 229.
    count(half, 336, 229, 48, 32, &ink, &drawn);
    EXPECT_GT(ink, 100);
    // The text sits on its panel box, (331, 224)-(416, 269) for three bytes and
    // 8 pixels further right for the one-digit percentages before: nothing beside.
    count(half, 331, 224, 85, 45, &ink, &drawn);
    EXPECT_EQ(85 * 45, drawn) << "the panel box is filled";
    count(half, 331, 224, 93, 45, &ink, &drawn);
    int percent = drawn;
    count(half, 0, 220, 720, 50, &ink, &drawn);
    EXPECT_EQ(percent, drawn) << "nothing beside the percentage";

    // At the end "100%" from x = 328, once the area read back equal.
    std::vector<uint32_t> done = Shot("logo_done.png");
    count(done, 328, 229, 64, 32, &ink, &drawn);
    EXPECT_GT(ink, 150);
}

TEST_F(FlashTv, FailureIsShownWhereThePercentageGoes) {
    std::string path = Image("logo_norvo.raw", 0x20000);
    Host_Flash_SetFault(Host_FlashProgram, 300, EIO);
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, Flash_Logo_update(path.c_str()));
    testing::internal::GetCapturedStdout();
    std::vector<uint32_t> pic = Shot("logo_fail.png");
    int ink = 0, drawn = 0;
    count(pic, 328, 229, 64, 32, &ink, &drawn);  // "Fail", 4 bytes
    EXPECT_GT(ink, 80);
}

}  // namespace
