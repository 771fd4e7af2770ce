// The sound-control pop-up end to end: the box on a third-generation root with
// the pack maker's packs and learned amplifier codes, touched through mcu-sim,
// the codes read from mcu-sim's I2C log and the panel and pad looked at through
// shots of the second display. The common bar's command 9 opens it.
#include <stdio.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"
#include "packs.h"

namespace {

constexpr char kKeyFile[] = "/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat";

class SoundE2e : public tvtest::BoxRig {
  protected:
    void Start() {
        const std::string d = "sn 123456789\nbasicsetting\nsetup 0='2' 7=2\nsong 12345|Moon River|Andy\n";
        // Slot i holds 30+i 41 42 43.
        std::string codes;
        for (int i = 0; i < 16; ++i) codes += std::string{char(0x30 + i), 0x41, 0x42, 0x43};
        StartPopupBox(d, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net_bs/img4/BG.mpg"}, [this, codes] {
            root_.write(kKeyFile, codes);
            root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
        });
    }
    void Tap(int x, int y) {
        TouchAt(x, y, 0x81);
        TouchAt(x, y, 0x84);
        WaitTurns(4);
    }
    static const kx20packs::Pack& Base() { return PackOf("sound_base.pcx"); }
    static const kx20packs::Pack& Pad() { return PackOf("sound_pw_icon.pcx"); }
    static kx20packs::Rect Panel() { return kx20packs::Rect{614, 54, 629, 494}; }
    // A rectangle's touch area is 8 pixels left and 12 up of it.
    void TapRect(const kx20packs::Rect& r) { Tap(r.x - 8 + r.w / 2, r.y - 12 + r.h / 2); }
    void TapButton(int j) { TapRect(Base().rects[size_t(j)]); }
    void TapKeys(const char* keys) {
        for (const char* k = keys; *k; ++k) TapRect(Pad().rects[size_t(*k == 'C' ? 10 : *k - '0')]);
    }
    int PanelInk(const std::vector<uint32_t>& pic) { return VgaCount(pic, Panel(), kx20packs::BlockColour(Base().id, 0)); }
    int PadInk(const std::vector<uint32_t>& pic) {
        return VgaCount(pic, Pad().rects[13], kx20packs::BlockColour(Pad().id, 26));
    }
    static std::string Sent(int slot) {
        char b[64];
        snprintf(b, sizeof b, "reg 0x04: %02X 41 42 43 (learned amplifier-remote code)", 0x30 + slot);
        return b;
    }
    void Open(const char* name) {
        Tap(1159 + 47, 8 + 23);  // the common bar's command 9
        ASSERT_TRUE(boxtest::WaitFor([&] { return PanelInk(VgaShot(name)) > 10000; }, 10000)) << "the panel";
    }
};

TEST_F(SoundE2e, MicrophoneActsLockedThePasswordUnlocksTheAmplifierButtons) {
    Start();
    if (HasFatalFailure()) return;
    Open("sound_open");
    TapButton(0);
    EXPECT_TRUE(sim_->WaitLog(Sent(0))) << sim_->Log();
    TapButton(4);
    EXPECT_TRUE(sim_->WaitLog(Sent(4))) << sim_->Log();

    // Volume down while locked: the pad instead of the code.
    TapButton(5);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PadInk(VgaShot("sound_pad")) > 10000; }, 10000)) << "the pad";
    TapKeys("111111C");
    TapKeys("24681");
    VgaShot("sound_pad_digits");
    TapKeys("0C");
    EXPECT_TRUE(boxtest::WaitFor([&] { return PadInk(VgaShot("sound_unlocked")) < 50; }, 10000)) << "the pad gone";
    EXPECT_EQ(sim_->Log().find(Sent(5)), std::string::npos) << "nothing sent for the press that showed the pad";
    TapButton(5);
    EXPECT_TRUE(sim_->WaitLog(Sent(5))) << sim_->Log() << box_->out();
    TapButton(14);
    EXPECT_TRUE(sim_->WaitLog(Sent(14))) << sim_->Log();

    // A release outside closes the pop-up.
    Tap(200, 300);
    EXPECT_TRUE(boxtest::WaitFor([&] { return PanelInk(VgaShot("sound_closed")) < 50; }, 10000));
}

TEST_F(SoundE2e, AWrongPasswordShowsTheErrorAndAReleaseOutsideClosesThePadFirst) {
    Start();
    if (HasFatalFailure()) return;
    Open("sound_open2");
    TapButton(9);
    ASSERT_TRUE(boxtest::WaitFor([&] { return PadInk(VgaShot("sound_pad2")) > 10000; }, 10000));
    TapKeys("123456C");
    const kx20packs::Rect field{442, 447, 320, 28};
    const uint32_t pad = kx20packs::BlockColour(Pad().id, 26);
    EXPECT_TRUE(boxtest::WaitFor([&] {
        auto pic = VgaShot("sound_pad_error");
        return VgaCount(pic, field, pad) < field.w * field.h - 50;
    }, 10000)) << "the error text in the field";
    Tap(200, 300);
    EXPECT_TRUE(boxtest::WaitFor([&] { return PadInk(VgaShot("sound_pad_closed")) < 50; }, 10000));
    EXPECT_GT(PanelInk(VgaShot("sound_still_open")), 10000) << "the panel stays";
    TapButton(9);
    EXPECT_TRUE(boxtest::WaitFor([&] { return PadInk(VgaShot("sound_pad_again")) > 10000; }, 10000))
        << "still locked";
    EXPECT_EQ(sim_->Log().find(Sent(9)), std::string::npos);
}

}  // namespace
