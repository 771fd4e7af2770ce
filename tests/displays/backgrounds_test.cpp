// Background pictures of the third-generation screens: the loaders, the
// composed background of the current screen and the merge over it.
#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "graphics2d_rounding.h"
#include "kx20_vga/kx20_vga.h"
#include "pictures.h"
#include "vga_rig.h"

namespace {

// Loader paths hang off this directory. The tests write their pictures under it through the
// fixture's root before calling a loader, so a picture a test did not write counts as missing.
const std::string kKx20 = "/mnt/vod_tarn/kx20";
// The position in this array doubles as the first argument of ScreenBackground, so the folder
// written and the picture expected stay paired. Reordering the names would break the language
// table in the first test.
const char* const kFolders[3] = {"img_norvo", "img_norvo_cht", "img_norvo_eng"};

// Any procedure other than vga_3th_init_main will do here. The tests assign it to mark that a
// screen other than the main page is current, so the body stays empty.
void other_screen(int) {}

class Backgrounds : public ::testing::Test {
  protected:
    // Language, login flag and current screen are globals that outlive a test. They are set here
    // and again in TearDown, so a test that changes them cannot affect the next one.
    void SetUp() override {
        vtest::SecondDisplayUp();
        g_SetupData.Language = '0';
        g_registration_flag = 0;
        KX20_CUR_INIT_PROC = other_screen;
    }
    void TearDown() override {
        g_SetupData.Language = '0';
        g_registration_flag = 0;
        KX20_CUR_INIT_PROC = nullptr;
    }
    boxtest::TempRoot root;
};

// Compares whole pixels, alpha included, and stops at the first difference.
bool all_are(const VGA_Surface& s, uint32_t v) {
    for (uint32_t p : vtest::Pixels(s))
        if (p != v) return false;
    return true;
}

}  // namespace

TEST_F(Backgrounds, EachLanguageReadsItsOwnFolderAndGermanTheDefault) {
    // Each folder gets the picture generated for its own number, and none is written for German,
    // so language '3' can only match by reading folder 0.
    for (int f = 0; f < 3; ++f)
        root.write(kKx20 + "/" + kFolders[f] + "/singer_list_bg.pcx", vtest::Raw(kx20pictures::ScreenBackground(f, 2)));
    const struct {
        char language;
        int folder;
    } cases[] = {{'0', 0}, {'1', 1}, {'2', 2}, {'3', 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("language ") + c.language);
        g_SetupData.Language = c.language;
        // Clearing first means a call that returned 0 without drawing would be compared with
        // zeros, not with the picture of the previous round.
        vtest::Fill(g_tmp_tbuf[2], 0);
        ASSERT_EQ(Load_BG_Image_To_Framebuffer(2, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);
        EXPECT_TRUE(vtest::Pixels(g_tmp_tbuf[2]) == kx20pictures::ScreenBackground(c.folder, 2));
    }
}

TEST_F(Backgrounds, BadIndexesAndNullsAreRefusedAndThePictureStays) {
    // A marker value fills the target once. Since nothing refills it between the six refused
    // calls, the single check at the end covers them all.
    vtest::Fill(g_tmp_tbuf[2], 0x12345678);
    void* buffer = g_tmp_tbuf[2].mem.buffer;
    // 7 is the first index past the end, as 6 loads in the next test. For the main page pictures
    // it is 4, after 0 to 3.
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(7, buffer, &g_tmp_tbuf[2]), -1);
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(-1, buffer, &g_tmp_tbuf[2]), -1);
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(0, nullptr, &g_tmp_tbuf[2]), -1);
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(0, buffer, nullptr), -1);
    EXPECT_EQ(Load_MainBG_Image_To_Framebuffer(4, buffer, &g_tmp_tbuf[2]), -1);
    EXPECT_EQ(Load_MainBG_Image_To_Framebuffer(-1, buffer, &g_tmp_tbuf[2]), -1);
    EXPECT_TRUE(all_are(g_tmp_tbuf[2], 0x12345678));
}

TEST_F(Backgrounds, AShortOrMissingPictureIsOpaqueWhite) {
    std::string pic = vtest::Raw(kx20pictures::ScreenBackground(0, 6));
    pic.resize(3686399);
    root.write(kKx20 + "/img_norvo/top_bg.pcx", pic);
    vtest::Fill(g_tmp_tbuf[2], 0);
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(6, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);
    EXPECT_TRUE(all_are(g_tmp_tbuf[2], 0xFFFFFFFF));
    // The surface is already white from the short file, so without this fill the missing file
    // would pass even if nothing were drawn.
    vtest::Fill(g_tmp_tbuf[2], 0);
    EXPECT_EQ(Load_BG_Image_To_Framebuffer(5, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);  // no newsong_bg.pcx
    EXPECT_TRUE(all_are(g_tmp_tbuf[2], 0xFFFFFFFF));
}

TEST_F(Backgrounds, MainPageBackgroundsComeFromTheDefaultFolderInEveryLanguage) {
    for (int i = 0; i < 4; ++i)
        root.write(kKx20 + "/img_norvo/main_bg0" + std::to_string(i + 1) + ".pcx",
                   vtest::Raw(kx20pictures::MainBackground(i)));
    // English would select img_norvo_eng for a screen picture, but the files exist only in
    // img_norvo. Indexes count from 0 and file names from 1: index 3 reads main_bg04.pcx.
    g_SetupData.Language = '2';
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        vtest::Fill(g_tmp_tbuf[2], 0);
        ASSERT_EQ(Load_MainBG_Image_To_Framebuffer(i, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);
        EXPECT_TRUE(vtest::Pixels(g_tmp_tbuf[2]) == kx20pictures::MainBackground(i));
    }
}

TEST_F(Backgrounds, TheComposedBackgroundIsRebuiltOnEveryScreenChange) {
    root.write(kKx20 + "/img_norvo/song_list_bg.pcx", vtest::Raw(kx20pictures::ScreenBackground(0, 1)));
    ASSERT_EQ(Load_BG_Image_To_Framebuffer(1, g_tmp_tbuf[2].mem.buffer, &g_tmp_tbuf[2]), 0);
    // Surface 2 holds the skin picture and surface 0 receives the composed result. The expected
    // pixels are read back from surface 2 because that is what the composition takes as its input.
    const std::vector<uint32_t> skin = vtest::Pixels(g_tmp_tbuf[2]);
    // The second round returns from the main page to the other screen, so a background composed
    // only once, or kept from the earlier screen, would be caught.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        KX20_CUR_INIT_PROC = other_screen;
        vtest::Fill(g_tmp_tbuf[0], 0x80112233);
        Change_Display_BG_Image();
        EXPECT_TRUE(vtest::Pixels(g_tmp_tbuf[0]) == skin);
        KX20_CUR_INIT_PROC = vga_3th_init_main;  // the main page starts from a transparent base
        Change_Display_BG_Image();
        // Zero everywhere also relies on the login flag being 0, since a logged-in member would
        // get an icon here.
        EXPECT_TRUE(all_are(g_tmp_tbuf[0], 0));
    }
}

TEST_F(Backgrounds, TheLogOutIconOfALoggedInMemberOnlyOnTheMainPage) {
    std::vector<uint32_t> icon = kx20pictures::LogoutIcon();
    std::vector<uint32_t> german = icon;
    for (uint32_t& p : german)
        if (p == 0xFFC81E1Eu) p = 0xFF1E1EC8u;  // a blue icon in the skin's German folder
    root.write(kKx20 + "/img_norvo/zhuxiao.pcx", vtest::Raw(icon));
    root.write(kKx20 + "/img1_german/zhuxiao.pcx", vtest::Raw(german));
    snprintf(g_Register_Number, sizeof g_Register_Number, "%s", "12345678");
    g_registration_flag = 1;

    // The icon is 85 by 32 pixels with its corner at (1142, 66), so it covers x 1142 to 1226 and y
    // 66 to 97 of the composed surface.
    auto icon_matches = [](const std::vector<uint32_t>& want) {
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 85; ++x) {
                uint32_t w = want[size_t(y) * 85 + x];
                uint32_t have = vtest::Pixel(g_tmp_tbuf[0], 1142 + x, 66 + y);
                // Drawn by the icon's alpha over the transparent base, whose alpha stays.
                uint32_t expect = g2d_rounding::BlendColour(w, 0);
                if (have != expect) return false;
            }
        return true;
    };
    struct {
        char language;
        const std::vector<uint32_t>* want;
    } cases[] = {{'0', &icon}, {'3', &german}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        g_SetupData.Language = c.language;
        KX20_CUR_INIT_PROC = vga_3th_init_main;
        Change_Display_BG_Image();
        EXPECT_TRUE(icon_matches(*c.want));
        // Checks screen pixel (1182, 82) against the icon's raw colour, without the blending
        // helper. The loop above would also accept an icon that left no visible trace, if the
        // helper said so.
        EXPECT_EQ(vtest::Pixel(g_tmp_tbuf[0], 1142 + 40, 66 + 16) & 0xFFFFFF, c.want->at(16 * 85 + 40) & 0xFFFFFF);
    }
    // Another screen shows the skin picture alone.
    g_SetupData.Language = '0';
    // The login flag is still 1, so it is the current screen that keeps the icon away. Opaque
    // black in surface 2 serves as the skin picture.
    vtest::Fill(g_tmp_tbuf[2], 0xFF000000);
    KX20_CUR_INIT_PROC = other_screen;
    Change_Display_BG_Image();
    EXPECT_TRUE(all_are(g_tmp_tbuf[0], 0xFF000000));
    // A short icon file draws no part of the icon.
    root.write(kKx20 + "/img_norvo/zhuxiao.pcx", vtest::Raw(icon).substr(0, 85 * 4 * 5 + 7));
    KX20_CUR_INIT_PROC = vga_3th_init_main;
    Change_Display_BG_Image();
    // The cut file holds 1707 of 10880 bytes: five whole rows and 7 bytes of the sixth. Even those
    // five complete rows must not appear.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 85; ++x) ASSERT_EQ(vtest::Pixel(g_tmp_tbuf[0], 1142 + x, 66 + y), 0u) << x << "," << y;
}

TEST_F(Backgrounds, MergeBlendsThePictureByItsAlphaOverTheComposedBackground) {
    std::vector<uint32_t> base = kx20pictures::ScreenBackground(0, 3), over(1280 * 720);
    // Alpha runs through all 256 values along each row. At x = 200, y = 100 it is 300 & 0xFF =
    // 0x2C, which gives the pixel 0x2CC86440.
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x)
            over[size_t(y) * 1280 + x] = uint32_t((x + y) & 0xFF) << 24 | uint32_t(x & 0xFF) << 16 | uint32_t(y & 0xFF) << 8 | 0x40;
    for (uint32_t& p : base) p = (p & 0xFFFFFF) | 0x7F000000;  // an alpha the merge must keep
    root.write(kKx20 + "/img_norvo/wuqu_bg_merge.pcx", vtest::Raw(over));
    vtest::Fill(g_tmp_tbuf[0], 0);
    // One copy for the whole picture needs rows exactly 5120 bytes apart. The flush after it makes
    // the bytes written by the CPU visible to the graphics hardware.
    memcpy(g_tmp_tbuf[0].mem.buffer, base.data(), base.size() * 4);
    NEXUS_Surface_Flush(g_tmp_tbuf[0].surface);

    EXPECT_EQ(Merge_Image("wuqu_bg_merge.pcx"), 0);
    std::vector<uint32_t> got = vtest::Pixels(g_tmp_tbuf[0]);
    // Mismatches are counted so that a failure prints one number instead of up to 921600 messages.
    int wrong = 0;
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != (0x7F000000u | g2d_rounding::BlendColour(over[i], base[i]))) ++wrong;
    EXPECT_EQ(wrong, 0);

    EXPECT_EQ(Merge_Image(nullptr), -1);
    // Opaque white replaces every colour, while the base keeps its alpha of 0x7F, hence
    // 0x7FFFFFFF. This comes last because it wipes out the blended picture.
    EXPECT_EQ(Merge_Image("no_such.pcx"), 0);  // missing: opaque white over everything
    EXPECT_TRUE(all_are(g_tmp_tbuf[0], 0x7FFFFFFF));
}
