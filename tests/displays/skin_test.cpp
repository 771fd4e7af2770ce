// Skin and language reload of the classic pictures, the settings write of a
// skin change, and the three status icons of the common bar.
#include <errno.h>
#include <gtest/gtest.h>
#include <string.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_control.h"
#include "kx20_vga/screen_3th.h"
#include "player/player.h"
#include "tv/tv.h"
#include "vga/classic.h"
#include "vga_rig.h"

namespace {

uint32_t at(const VGA_Surface& s, int x, int y) { return vtest::Pixel(s, x, y); }

// Picture files in these tests are bare 32-bit pixels with no header, whatever their extension, so
// `count` has to be the picture's width times its height.
std::string pixels(int count, uint32_t colour) { return vtest::Raw(std::vector<uint32_t>(size_t(count), colour)); }

class Skin : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::ClassicSurfacesUp(50);
        saved_ = g_SetupData;
        // Maps the skin setting to a picture folder: skin 0 reads img1 and skin 1 reads img2 while
        // a test runs. TearDown leaves the table the other way round.
        VGA_BG[0] = 1;
        VGA_BG[1] = 2;
        g_SetupData.VGA_BG = 0;
        g_SetupData.Language = '0';
        g_vga_picture_index = 1;
        KX20_ESC_PROC = vga_3th_init_main;
        g_control_msg = 0;
        g_needed_show_flag = 0;
    }
    void TearDown() override {
        Host_ClearFaults();
        g_SetupData = saved_;
        VGA_BG[0] = 2;
        VGA_BG[1] = 1;
        // Has to follow the restore of `saved_`, which would overwrite the skin byte again.
        g_SetupData.VGA_BG = 1;
        Host_SetClockSpeed(1000);
    }
    // The tests write through /mnt/net1/vod_tarn, while the faults, the error text and Box_unlink
    // name the same tree as /mnt/vod_tarn.
    void File(const std::string& kx20_path, const std::string& bytes) {
        root_.write("/mnt/net1/vod_tarn/kx20/" + kx20_path, bytes);
    }
    std::string SetupFile() const { return std::string("/mnt/net1/vod_tarn/setup") + SN + ".dat"; }
    boxtest::TempRoot root_;
    SetupData saved_;
    vtest::Answerer scroller_{g_control_msg, {{1, 3}, {2, 0}}};
};

TEST_F(Skin, ChangingTheSkinTwiceReloadsBackgroundsAndTheBarAndSavesTheSetting) {
    const uint32_t colours[2] = {0xFF111111, 0xFF222222};
    for (int n = 1; n <= 2; ++n) {
        File("img" + std::to_string(n) + "/one.pcx", pixels(1280 * 720, colours[n - 1]));
        File("img" + std::to_string(n) + "/common/common01.png", pixels(80 * 80, colours[n - 1] | 0x00008000));
    }
    // SetUp leaves skin 0 selected, so starting with 1 makes both passes a real change. Skin 1
    // gives VGA_BG[1] = 2, hence img2 and 0xFF222222; its bar icon, with 0x8000 added, is
    // 0xFF22A222 and cannot be mistaken for the background.
    for (int skin : {1, 0}) {
        SCOPED_TRACE(skin);
        g_SetupData.VGA_BG = uint8_t(skin);
        // Raised beforehand so that the 0 expected below shows the reload cleared it.
        g_first_show_vga_flag = 1;
        KX20_Proc_Vga_Skin(0);
        const uint32_t want = colours[VGA_BG[skin] - 1];
        EXPECT_EQ(at(g_tmp_tbuf[2], 600, 300), want);
        EXPECT_EQ(at(g_tmp_tbuf[3], 600, 300), 0xFFFFFFFFu) << "a missing two.pcx is white";
        EXPECT_EQ(at(g_common_ico[0], 40, 40), want | 0x8000);
        EXPECT_EQ(g_first_show_vga_flag, 0);
        EXPECT_EQ(g_rotation_main_flag, 0);
        const std::string saved = root_.read(SetupFile());
        ASSERT_EQ(saved.size(), sizeof(SetupData));
        // The file is the raw struct. The skin is the byte at offset 7, stored as the number 0 or
        // 1 and not as a digit character like Language.
        EXPECT_EQ(uint8_t(saved[7]), skin);
        // The next composition reads the bar icons again.
        File("img" + std::to_string(VGA_BG[skin]) + "/common/common01.png", pixels(80 * 80, 0xFF0000EE));
        // The icon file changed after the reload, so 0xFF0000EE can only appear if the composition
        // goes back to the file. Each pass overwrites the icon in its own folder, which leaves the
        // other skin's file intact for the next pass.
        Show_VGA(2);
        EXPECT_EQ(at(g_tmp_tbuf[0], common_bar[0][0] + 40, common_bar[0][1] + 40), 0xFF0000EEu);
    }
}

TEST_F(Skin, AFailedSettingsWriteKeepsTheOldFile) {
    root_.write(SetupFile(), std::string(20, 'o'));
    // Armed only once the old file is in place. With both calls failing, neither replacing the
    // file by a rename nor writing over it can succeed, and the 20 old bytes must survive.
    Host_SetFault(HostCall::Rename, "/mnt/vod_tarn", EIO);
    Host_SetFault(HostCall::Write, "/mnt/vod_tarn", EIO);
    testing::internal::CaptureStdout();
    g_SetupData.VGA_BG = 1;
    KX20_Proc_Vga_Skin(0);
    const std::string out = testing::internal::GetCapturedStdout();
    Host_ClearFaults();
    EXPECT_NE(out.find("Error while writing /mnt/vod_tarn/setup"), std::string::npos) << out;
    EXPECT_EQ(root_.read(SetupFile()), std::string(20, 'o'));
}

TEST_F(Skin, ALanguageChangeReloadsTheEnglishPicturesButNotThePointers) {
    File("img1/english/one.pcx", pixels(1280 * 720, 0xFF0E0E0E));
    File("img1/english/data/tip9.dat", pixels(53 * 32 * 10, 0xFF0F0F0F));
    // A different colour in the plain folder, so a reload that ignores the language shows up as
    // 0xFF0C0C0C.
    File("img1/one.pcx", pixels(1280 * 720, 0xFF0C0C0C));
    vtest::Fill(g_mouse_surface, 0xFF123456);
    g_SetupData.Language = '2';
    KX20_Change_Read_Font_Ico();
    EXPECT_EQ(at(g_tmp_tbuf[2], 10, 10), 0xFF0E0E0Eu);
    // Tip 9 is the last of the ten 53 x 32 tips, so the file must have been read to its end.
    EXPECT_EQ(at(g_common_ico_tip[9], 5, 5), 0xFF0F0F0Fu);
    EXPECT_EQ(at(g_mouse_surface, 5, 5), 0xFF123456u);
}

TEST_F(Skin, StatusIconsFollowPauseChannelAndMute) {
    // Tip k of tip9.dat has colour 0xFF0000k0; the single-tip files their own colours.
    std::string tips;
    for (int k = 0; k < 10; ++k) tips += pixels(53 * 32, 0xFF000000u | uint32_t(k) << 4);
    File("img1/data/tip9.dat", tips);
    File("img1/data/tip91.dat", pixels(53 * 32, 0xFF000091));
    File("img1/data/tip92.dat", pixels(53 * 32, 0xFF000092));
    File("img1/data/tip93.dat", pixels(53 * 32, 0xFF000093));
    // The colour is built from the file name: character 7 gives the icon number and a '1' at
    // character 8 marks the second picture. common02.png becomes 0xFF020000 and common021.png
    // 0xFF021100.
    for (const char* name : {"common02.png", "common021.png", "common04.png", "common041.png"})
        File(std::string("img1/common/") + name, pixels(80 * 80, 0xFF000000u | uint32_t(name[7] - '0') << 16 |
                                                                     uint32_t(name[8] == '1' ? 0x11 : 0) << 8));
    vtest::Fill(g_tmp_tbuf[2], 0xFF445566);
    auto icon = [](int i) { return vtest::Pixel(g_tmp_tbuf[0], common_bar[i][0] + 40, common_bar[i][1] + 40); };
    auto tip = [](int i) { return vtest::Pixel(g_tmp_tbuf[0], common_bar_tip[i][0] + 20, common_bar_tip[i][1] + 10); };
    // `bits` is the redraw request: 4 for pause, 2 for channel, 1 for mute. `which` also indexes
    // common_bar or common_bar_tip. Audio 1 expects tip 4 of tip9.dat, 2 expects tip92.dat and 0
    // expects tip93.dat.
    struct Case {
        int bits;
        int paused, audio, mute;
        int which;  // 1 pause icon and tip, 4 channel tip, 3 mute icon
        uint32_t icon_or_tip;
    } cases[] = {
        {4, 1, 1, 0, 1, 0xFF020000}, {4, 0, 1, 0, 1, 0xFF021100},  // pause icon
        {2, 0, 1, 0, 4, 0xFF000040}, {2, 0, 2, 0, 4, 0xFF000092}, {2, 0, 0, 0, 4, 0xFF000093},
        {1, 0, 1, 1, 3, 0xFF040000}, {1, 0, 1, 0, 3, 0xFF041100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " " << c.paused << c.audio << c.mute);
        g_paused_flag = uint8_t(c.paused);
        g_audio_flag = c.audio;
        MuteFlag = uint8_t(c.mute);
        // Any nonzero value will do; the pause and mute redraws must bring their own entry back to
        // 0.
        g_mouse_effect[1] = 5; g_mouse_effect[3] = 5;
        g_needed_show_flag = c.bits;
        KX20_ReShow_Vga_Status();
        EXPECT_EQ(g_needed_show_flag, 0);
        if (c.which == 4) EXPECT_EQ(tip(4), c.icon_or_tip);
        else EXPECT_EQ(icon(c.which), c.icon_or_tip);
        if (c.which == 1) {
            EXPECT_EQ(tip(1), c.paused ? 0xFF000010u : 0xFF000091u);
            EXPECT_EQ(g_mouse_effect[1], 0);
        }
        if (c.which == 3) {
            EXPECT_EQ(g_mouse_effect[3], 0);
        }
        // Shown on the display too.
        const int16_t* r = c.which == 4 ? common_bar_tip[4] : common_bar[c.which];
        // The display is addressed as 1280 pixels a row. The point 20 across and 10 down lies
        // inside both an 80 x 80 icon and a 53 x 32 tip.
        EXPECT_EQ(g_VGA_surface_addr[(r[1] + 10) * 1280 + r[0] + 20], vtest::Pixel(g_tmp_tbuf[0], r[0] + 20, r[1] + 10));
    }
    // A missing mute icon clears its bit only; a missing pause icon keeps its bit.
    Box_unlink("/mnt/vod_tarn/kx20/img1/common/common041.png");
    Box_unlink("/mnt/vod_tarn/kx20/img1/common/common021.png");
    // Unmuted and playing select exactly the two pictures just removed, common041.png and
    // common021.png.
    MuteFlag = 0;
    g_paused_flag = 0;
    g_needed_show_flag = 1 | 2;
    KX20_ReShow_Vga_Status();
    // 3 becomes 2: the mute request is dropped, while the channel request stays pending although
    // its tip files are present.
    EXPECT_EQ(g_needed_show_flag, 2);
    g_needed_show_flag = 4;
    KX20_ReShow_Vga_Status();
    EXPECT_EQ(g_needed_show_flag, 4);
}

}  // namespace
