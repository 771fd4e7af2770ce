// A FIFO in place of a picture (a PCX or raw picture, the logo, the boot logo)
// must not stop the box: each reader takes it as a missing file at once.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "box_test.h"
#include "core/core_services.h"
#include "kx20_vga/screen_3th.h"
#include "tv/marquee.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

class FifoPictures : public ::testing::Test {
  protected:
    void SetUp() override { vtest::SecondDisplayUp(); }
    boxtest::TempRoot root;
};

}  // namespace

TEST_F(FifoPictures, AFifoInPlaceOfAPictureIsNotWaitedFor) {
    struct Case {
        const char* file;
        std::function<void()> call;
    } cases[] = {
        // vga/surfaces.cpp: the backgrounds of the skin's folder.
        {"/mnt/vod_tarn/kx20/img1/one.pcx",
         [] {
             vtest::Fill(g_tmp_tbuf[2], 0);
             VGA_Load_Backgrounds();
             EXPECT_EQ(vtest::Pixel(g_tmp_tbuf[2], 0, 0), 0xFFFFFFFFu) << "drawn as a missing picture";
         }},
        // vga/show_vga.cpp: raw pictures of the classic screens.
        {"/mnt/vod_tarn/kx20/pad.raw", [] { EXPECT_LE(VGA_Read_Raw(&g_tmp_tbuf[0], "/mnt/vod_tarn/kx20/pad.raw", 64), 0); }},
        // vga/backgrounds_gbk.cpp: the page backgrounds.
        {"/mnt/vod_tarn/kx20/img_norvo/singer_list_bg.pcx",
         [] {
             vtest::Fill(g_tmp_tbuf[2], 0);
             EXPECT_EQ(Load_BG_Image_To_Framebuffer(2, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);
             EXPECT_EQ(vtest::Pixel(g_tmp_tbuf[2], 0, 0), 0xFFFFFFFFu) << "drawn as a missing picture";
         }},
        // kx20_vga/: the logo and the pointer pictures.
        {"/mnt/vod_tarn/kx20/LOGO.pcx", [] { norvo_VGA_update_Logo(); }},
        {"/mnt/vod_tarn/kx20/img1/mouse_icon.pcx", [] { vga_3th_read_mouse_buf(0); }},
        // The boot logo of the TV and the logo animation drawn on it.
        {"/mnt/vod_tarn/kx20/data/logo_norvo.raw", [] { Show_BootLogo(0); }},
        {"/mnt/vod_tarn/kx20/LOGO.pcx",
         [] {
             const int flag = g_Marquee_Flag;
             g_Marquee_Flag = 1;
             TV_DrawLogoAnimation();
             g_Marquee_Flag = flag;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        boxtest::PlaceFifo(root, c.file);
        EXPECT_TRUE(boxtest::ReturnsInTime(c.call, root, c.file));
        unlink(root.path(c.file).c_str());
    }
}
