// The sound-control pop-up: the codes its buttons send over the controller's
// I2C link, the password pad that guards the amplifier buttons for one
// opening, the closings by a release outside, and the karaoke sound values.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/core_services.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "host_control.h"
#include "kx20_vga/soundctl_3th.h"
#include "mcu_test.h"
#include "nexus_host.h"
#include "nexus_link.h"
#include "player/bbe.h"
#include "setup/setup.h"
#include "touch_fixture.h"
#include "tv/tv.h"

namespace {

using dtest::TouchTurn;

// Looks the pack up by file name. A name that is not in the layout gives an empty Pack instead of
// a failure, so a caller that indexes rects must use a name the layout has.
const kx20packs::Pack& PackOf(const char* file) {
    // Built on the first call and kept for the whole run, so the references handed out stay valid.
    static const std::vector<kx20packs::Pack> layout = kx20packs::Layout('0');
    for (const kx20packs::Pack& p : layout)
        if (p.file == file) return p;
    static const kx20packs::Pack none{};
    return none;
}

// Fixture with the pop-up's page beneath already started and a recording device on the I2C link.
// Tests tap rectangles taken from the pack layout and then ask Codes() what was sent.
class SoundPopup : public dtest::TouchInterfaceTest {
  protected:
    mcutest::ClockDevice device;
    // SN is part of the password file's name, so the tests fix it to a known number and put the
    // old one back afterwards.
    char saved_sn_[sizeof SN];
    void SetUp() override {
        TouchInterfaceTest::SetUp();
        ASSERT_TRUE(mcutest::StartPicI2c());
        device.attach();
        memcpy(saved_sn_, SN, sizeof SN);
        snprintf(SN, sizeof SN, "123456789");
        // Slot i gets the bytes 16i to 16i+3, so a recorded code tells its slot. Slot 5 holds 80,
        // 81, 82, 83, and the last slot ends at 243, still within a byte.
        for (int i = 0; i < 16; ++i)
            for (int j = 0; j < 4; ++j) BoxK5R_KeyValue[i][j] = uint8_t(i * 16 + j);
        Password[0] = 0;
        g_SetupData.Language = '0';
        Host_SetClockSpeed(20);
        vga_3th_init(0);
        frame_count = -3;
        // The page under the pop-up, remembered before any opening. A test knows the pop-up has
        // closed when the current init procedure equals this again.
        beneath_ = KX20_CUR_INIT_PROC;
    }
    // The pop-up is closed first, while the rest of the fixture still stands. The device is a
    // member of the fixture, so it is detached before it is destroyed.
    void TearDown() override {
        VGA_3th_SoundCTL_esc(0);
        NexusHost_DetachI2cDevice(1);
        Host_SetClockSpeed(1);
        TouchInterfaceTest::TearDown();
        memcpy(SN, saved_sn_, sizeof SN);
        Password[0] = 0;
    }
    // The last step throws away whatever was sent while opening, so later checks see only the
    // codes of later taps. A failed ASSERT here leaves this helper only, not the calling test.
    void Open() {
        VGA_3th_SoundCTL_init(0);
        ASSERT_EQ(KX20_CUR_INIT_PROC, VGA_3th_SoundCTL_init);
        ASSERT_EQ(KX20_CUR_PROC_MOUSE, VGA_3th_SoundCTL_proc);
        Codes();
    }
    // State 9 is the finger down and 8 the release, both at the same point.
    static void Tap(int x, int y) {
        TouchTurn(9, x, y);
        TouchTurn(8, x, y);
    }
    // The middle of a rectangle's touch area (8 left and 12 up of it).
    static void TapRect(const kx20packs::Rect& r) { Tap(r.x - 8 + r.w / 2, r.y - 12 + r.h / 2); }
    // The index is the rectangle's place in the panel's pack: 0 to 4 are the microphone and key
    // buttons, 5 to 14 the amplifier buttons, 15 closes.
    static void TapButton(int j) { TapRect(PackOf("sound_base.pcx").rects[size_t(j)]); }
    // Keys 0 to 9 are the digits, 10 confirms, 11 clears and 12 closes the pad.
    static void TapKey(int k) { TapRect(PackOf("sound_pw_icon.pcx").rects[size_t(k)]); }
    // Takes decimal digits only, since each character is turned straight into a key index.
    static void Type(const char* digits) {
        for (const char* d = digits; *d; ++d) TapKey(*d - '0');
    }
    // The learned codes written since the last call, by the slot they came from.
    std::vector<int> Codes() {
        // The lock is held over both the reading and the clearing, so no write can arrive between
        // them and be lost.
        std::lock_guard<std::mutex> l(device.m);
        std::vector<int> out;
        for (const std::vector<uint8_t>& w : device.writes) {
            // A learned code is the register followed by four bytes. With 80 first and 83 last, 80
            // % 16 is 0 and 83 is 80 + 3, which gives slot 5. Any other write becomes -1, so
            // unexpected traffic fails a comparison instead of being skipped.
            if (w.size() == 5 && w[0] == PIC_REG_AMP_CODE && w[1] % 16 == 0 && w[4] == w[1] + 3) out.push_back(w[1] / 16);
            else out.push_back(-1);
        }
        device.writes.clear();
        return out;
    }
    // Pixels of the field that are not the pad picture's.
    static int FieldInk() {
        // Block 26 of the pad's picture gives the background colour that an empty field shows.
        const uint32_t pad = kx20packs::BlockColour(PackOf("sound_pw_icon.pcx").id, 26);
        int n = 0;
        // Covers rows 447 to 474 and columns 442 to 761, starting two rows inside the field's top.
        for (int y = 445 + 2; y < 445 + 30; ++y)
            for (int x = 442; x < 442 + 320; ++x) n += dtest::WorkPixel(x, y) != pad;
        return n;
    }
    void (*beneath_)(int) = nullptr;
};

TEST_F(SoundPopup, MicrophoneAndKeyButtonsSendTheirCodesWhileLockedAndCloseSendsNone) {
    Open();
    for (int j = 0; j <= 4; ++j) TapButton(j);
    EXPECT_EQ(Codes(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(soundCTL_Pw_enable, 0);
    // A press alone sends nothing: the code goes on the release.
    const kx20packs::Rect mic = PackOf("sound_base.pcx").rects[1];
    // The same point TapRect would use, but with press and release sent apart so the codes can be
    // read between them.
    TouchTurn(9, mic.x - 8 + mic.w / 2, mic.y - 12 + mic.h / 2);
    EXPECT_TRUE(Codes().empty());
    TouchTurn(8, mic.x - 8 + mic.w / 2, mic.y - 12 + mic.h / 2);
    EXPECT_EQ(Codes(), std::vector<int>{1});
    TapButton(15);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_);
}

TEST_F(SoundPopup, AnAmplifierButtonWhileLockedShowsThePadInstead) {
    Open();
    // Each round ends locked again through the pad's close key, so the next button meets the same
    // lock.
    for (int j = 5; j <= 14; ++j) {
        SCOPED_TRACE(j);
        TapButton(j);
        EXPECT_TRUE(Codes().empty());
        EXPECT_EQ(soundCTL_Pw_enable, 1);
        TapKey(12);  // the pad's close key: still locked
        EXPECT_EQ(soundCTL_Pw_enable, 0);
        EXPECT_EQ(soundCTL_Pw_flag, 0);
    }
    // The panel's areas are back: the microphone still acts.
    TapButton(0);
    EXPECT_EQ(Codes(), std::vector<int>{0});
}

TEST_F(SoundPopup, WrongPasswordShowsTheErrorRightOneUnlocksUntilClosing) {
    root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
    // The font holds only the glyphs this test needs: the error text and the mark drawn for a
    // typed digit.
    ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"Error!! ●"}));
    // Language '2' selects the English error text.
    g_SetupData.Language = '2';
    Open();
    TapButton(7);
    ASSERT_EQ(soundCTL_Pw_enable, 1);
    EXPECT_EQ(FieldInk(), 0) << "an empty field";
    // The first five digits of the right password, so a comparison that accepted a mere prefix
    // would unlock here.
    Type("24681");
    EXPECT_STREQ(IPass_NO, "24681");
    TapKey(10);  // five digits are not the password
    EXPECT_EQ(soundCTL_Pw_flag, 0);
    EXPECT_STREQ(IPass_NO, "");
    const int error_ink = FieldInk();
    EXPECT_GT(error_ink, 50) << "the error text";
    // The first digit clears the text; a seventh digit is ignored.
    TapKey(1);
    // One digit's mark covers less than the error text did, so a smaller count shows that the text
    // went away.
    EXPECT_LT(FieldInk(), error_ink);
    TapKey(11);
    EXPECT_EQ(FieldInk(), 0) << "clear";
    Type("1234567");
    EXPECT_STREQ(IPass_NO, "123456");
    TapKey(10);
    EXPECT_EQ(soundCTL_Pw_flag, 0);
    EXPECT_EQ(soundCTL_Pw_enable, 1);
    // The seventh digit is dropped as before, which leaves exactly the six of the file and
    // unlocks.
    Type("2468109");
    TapKey(10);
    EXPECT_EQ(soundCTL_Pw_flag, 1);
    EXPECT_EQ(soundCTL_Pw_enable, 0);
    EXPECT_STREQ(IPass_NO, "") << "the typed password is not kept";
    EXPECT_TRUE(Codes().empty());
    // Once unlocked, the ten amplifier buttons send their own slots as well, without the pad
    // coming back between them.
    for (int j = 0; j <= 14; ++j) TapButton(j);
    std::vector<int> all;
    for (int j = 0; j <= 14; ++j) all.push_back(j);
    EXPECT_EQ(Codes(), all);
    // Closing locks again; the next opening asks anew.
    TapButton(15);
    ASSERT_EQ(KX20_CUR_INIT_PROC, beneath_);
    Open();
    TapButton(6);
    EXPECT_TRUE(Codes().empty());
    EXPECT_EQ(soundCTL_Pw_enable, 1);
}

// Outside English the wrong password's text is the Chinese one: with a font
// of the English text only, the field stays empty; with the Chinese text's it shows.
TEST_F(SoundPopup, AWrongPasswordOutsideEnglishShowsTheChineseText) {
    root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
    ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"Error!! ●"}));
    Open();
    TapButton(13);
    Type("1");
    TapKey(10);
    EXPECT_EQ(FieldInk(), 0) << "the English text is not drawn for Chinese";
    // Closed here so that the second half starts from a fresh, locked opening with the other font
    // in place.
    VGA_3th_SoundCTL_esc(0);
    ASSERT_TRUE(dtest::WriteSparseFonts(root_.path("/mnt/net1/vod_tarn/font"), {"密码错误，请重新输入"}));
    Open();
    TapButton(13);
    // Confirming with nothing typed counts as a wrong password too.
    TapKey(10);
    EXPECT_GT(FieldInk(), 50);
    EXPECT_EQ(soundCTL_Pw_flag, 0);
}

// Without password<SN>.dat the factory password is compared, and no file is made.
TEST_F(SoundPopup, WithoutThePasswordFileTheFactoryPasswordUnlocks) {
    struct Case {
        const char* setting;  // /etc/kx20/factory_password, nullptr none
        const char* typed;
        int unlocked;
    } const cases[] = {
        {nullptr, "590182", 1},
        {"135790\n", "135790", 1},
        {"135790\n", "590182", 0},
    };
    // The order of the cases matters: a setting once written stays for the later ones, so the case
    // without a setting has to come first. The last case shows that a setting replaces the
    // built-in password instead of adding to it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.setting) {
            // The setting ends in a line break that is never typed, so the unlocking case also
            // shows that the break is not compared.
            root_.write(kFactoryPasswordFile, c.setting);
            chmod(root_.path(kFactoryPasswordFile).c_str(), 0600);
        }
        // Emptied for each case so that a password held from the case before cannot decide this
        // one.
        Password[0] = 0;
        Open();
        TapButton(9);
        Type(c.typed);
        TapKey(10);
        EXPECT_EQ(soundCTL_Pw_flag, c.unlocked);
        EXPECT_FALSE(root_.exists("/mnt/vod_tarn/password123456789.dat"));
        VGA_3th_SoundCTL_esc(0);
    }
}

// While the pad is shown, both the pad and the panel count as inside. One release outside both
// hides the pad only, and it takes a second one to close the pop-up.
TEST_F(SoundPopup, AReleaseOutsideClosesThePadFirstThenThePopup) {
    Open();
    TapButton(11);
    ASSERT_EQ(soundCTL_Pw_enable, 1);
    Tap(500, 300);  // on the pad, left of the panel
    EXPECT_EQ(soundCTL_Pw_enable, 1);
    Tap(1000, 100);  // on the panel, off the pad
    EXPECT_EQ(soundCTL_Pw_enable, 1);
    Tap(200, 300);  // off both
    EXPECT_EQ(soundCTL_Pw_enable, 0);
    EXPECT_EQ(KX20_CUR_INIT_PROC, VGA_3th_SoundCTL_init);
    EXPECT_EQ(soundCTL_Pw_flag, 0);
    // The panel's touch areas work again after the pad has gone, and the lock does not affect this
    // button.
    TapButton(2);
    EXPECT_EQ(Codes(), std::vector<int>{2});
    Tap(500, 300);  // with the pad hidden, outside the panel closes
    EXPECT_EQ(KX20_CUR_INIT_PROC, beneath_);
    EXPECT_TRUE(Codes().empty());
}

TEST_F(SoundPopup, ABarFlashLeavesThePanelAsItWas) {
    Open();
    const kx20packs::Rect bar = PackOf("sound_base.pcx").rects[16];
    const uint32_t panel = kx20packs::BlockColour(PackOf("sound_base.pcx").id, 0);
    // Counts the pixels along the bar's middle row that differ from the panel's colour, so 0 means
    // that no bar is left drawn there.
    auto marked = [&] {
        int n = 0;
        for (int x = bar.x; x < bar.x + bar.w; ++x) n += dtest::WorkPixel(x, bar.y + bar.h / 2) != panel;
        return n;
    };
    ASSERT_EQ(marked(), 0);
    VGA_3th_Sound_Level(16, 1);
    EXPECT_EQ(marked(), 0);
    TapButton(0);
    EXPECT_EQ(marked(), 0);
}

// Without its button images or its pad the pop-up does not open and keeps no
// surface; without its panel picture it opens on an empty panel.
TEST_F(SoundPopup, MissingPacks) {
    struct Case {
        const char* file;
        bool opens;
        const char* report;
    } const cases[] = {
        {"sound_icon.pcx", false, "Open file ERR:/mnt/vod_tarn/kx20/img_norvo/sound_icon.pcx"},
        {"sound_pw_icon.pcx", false, "/mnt/vod_tarn/kx20/img_norvo/sound_pw_icon.pcx"},
        {"sound_base.pcx", true, "Open file ERR:/mnt/vod_tarn/kx20/img_norvo/sound_base.pcx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = "/mnt/vod_tarn/kx20/img_norvo/" + std::string(c.file);
        // The file's content is kept and written back at the end of the round, so each case lacks
        // just its own pack.
        const std::string kept = root_.read(path);
        ASSERT_EQ(unlink(root_.path(path).c_str()), 0);
        // Counted before the opening, so a surface kept by a refused opening or by the close shows
        // as a difference.
        const size_t surfaces = NexusHost_LiveSurfaceCount();
        testing::internal::CaptureStderr();
        VGA_3th_SoundCTL_init(0);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find(c.report), std::string::npos) << err;
        EXPECT_EQ(KX20_CUR_INIT_PROC == VGA_3th_SoundCTL_init, c.opens);
        // Called whether or not the pop-up opened, so the close must also cope with an opening
        // that was refused.
        VGA_3th_SoundCTL_esc(0);
        EXPECT_EQ(NexusHost_LiveSurfaceCount(), surfaces);
        root_.write(path, kept);
    }
}

// Needs no screen or link, just a temporary root for the file and a fixed SN for its name.
class KaraokeValues : public ::testing::Test {
  protected:
    boxtest::TempRoot root_;
    char saved_sn_[sizeof SN];
    void SetUp() override {
        memcpy(saved_sn_, SN, sizeof SN);
        snprintf(SN, sizeof SN, "123456789");
    }
    void TearDown() override { memcpy(SN, saved_sn_, sizeof SN); }
    // The order is that of the numbers in the file's line. Set() takes the same order, so the two
    // must change together.
    static std::vector<int> Values() {
        return {Treble_Value, Bass_Value, Mic1_Value, Treble_Effect_Value, Bass_Effect_Value, Surroud_Effect_Value,
                Delay_Effect_Value};
    }
    static void Set(const std::vector<int>& v) {
        Treble_Value = v[0];
        Bass_Value = v[1];
        Mic1_Value = v[2];
        Treble_Effect_Value = v[3];
        Bass_Effect_Value = v[4];
        Surroud_Effect_Value = v[5];
        Delay_Effect_Value = v[6];
    }
};

// The cases give the limits: treble and bass accept -7 to 7 and fall back to 0. The microphone
// accepts 8 but turns 9 into 4. The effects accept 0 and 8, with fallbacks 4, 4, 3 and 6. Reading
// stops at the first field that is not a number, and only the first line is read.
TEST_F(KaraokeValues, OutOfRangeValuesTakeTheirFallbacksMissingOnesStay) {
    // 1 is within every range and equal to none of the fallbacks, so a value left alone cannot be
    // mistaken for one that was replaced.
    const std::vector<int> before = {1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* line;
        std::vector<int> want;
    } const cases[] = {
        {"7,-7,8,0,8,0,8\n", {7, -7, 8, 0, 8, 0, 8}},
        {"8,-8,9,-1,9,-1,9\n", {0, 0, 4, 4, 4, 3, 6}},
        {"-100,100,2147483647,5,5,5,5", {0, 0, 4, 5, 5, 5, 5}},
        {"3,-2\n", {3, -2, 1, 1, 1, 1, 1}},
        {"3,x,5,5,5,5,5\n", {3, 1, 1, 1, 1, 1, 1}},
        {"\n2,2,2,2,2,2,2\n", {1, 1, 1, 1, 1, 1, 1}},
        {"", {1, 1, 1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        root_.write("/mnt/vod_tarn/audio123456789.dat", c.line);
        Set(before);
        // Cleared so that a posted key would show. A file that exists posts none, even when it is
        // empty.
        Box_IR = 0;
        Load_KARAOKE_Audio_Value();
        EXPECT_EQ(Values(), c.want);
        EXPECT_EQ(Box_IR, 0);
    }
}

TEST_F(KaraokeValues, AMissingFileKeepsTheValuesAndPostsKey112) {
    // Seven different values, so a change or a swap between any two would be seen.
    Set({2, 3, 4, 5, 6, 7, 8});
    Box_IR = 0;
    Load_KARAOKE_Audio_Value();
    EXPECT_EQ(Values(), (std::vector<int>{2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(Box_IR, 112);
}

}  // namespace
