// Amplifier-remote learning on the real box program: the setup page reached
// from the basic settings, the controller's learning mode in mcu-sim's I2C
// log, codes sent by mcu-sim's `amp` command, the slot and its 64-byte file.
#include <stdint.h>
#include <stdlib.h>

#include <chrono>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "box_rig.h"

namespace {

using tvtest::Ir;

constexpr uint32_t kPanel = 0xFF0080C0, kBlue = 0xFF0000FF, kRed = 0xFFFF0000, kGreen = 0xFF00FE00,
                   kYellow = 0xFFFFFF00, kLightGrey = 0xFFF7F7F7;
constexpr char kKeyFile[] = "/mnt/vod_tarn/BoxK5R_KeyValue_norvo.dat";
constexpr char kLearnOn[] = "reg 0x01: 9A (amplifier-remote learning on)";
constexpr char kLearnOff[] = "reg 0x01: 9B (amplifier-remote learning off)";

class LearnBox : public tvtest::BoxRig {
  protected:
    void Start(const std::string& key_file = "", int speed = 1) {
        std::string desc = "sn 123456789\nbasicsetting 6='2' 9='1'\nsetup 0='2'\n";
        desc += "song 12345|Moon River|Andy\n";
        std::map<std::string, std::string> env;
        if (speed != 1) env["KX20_CLOCK_SPEED"] = std::to_string(speed);
        StartBox(desc, {"/mnt/vod_tarn/conti0.mpg", "/mnt/net1/song/1/23/12345.mpg"}, "", env, [this, key_file] {
            root_.write("/mnt/vod_tarn/password123456789.dat", "246810");
            if (!key_file.empty()) root_.write(kKeyFile, key_file);
        });
    }
    // Setup menu, basic settings, down to sub-page 3 row 4 and Enter: the learning page.
    void OpenLearning() {
        Key(75);
        Keys("246810");
        Key(10);
        for (int i = 0; i < 3; ++i) Key(69);
        Key(10);
        for (int i = 0; i < 8; ++i) Key(69);
        Key(10);
    }
    // Enter on the learning page: the loop blocks, so the wait is for the controller's mode.
    void StartLearning() {
        ASSERT_EQ("ok", box_->Control(Ir(10)));
        ASSERT_TRUE(sim_->WaitLog(kLearnOn)) << sim_->Log();
    }
    // The end of learning: the mode left, then the result line (red ink left of x 230 and
    // from it) while it shows in place of the prompt and its count; then the page again.
    std::pair<int, int> WaitResult(const std::string& name) {
        EXPECT_TRUE(sim_->WaitLog(kLearnOff, 30000)) << sim_->Log();
        std::pair<int, int> ink{0, 0};
        boxtest::WaitFor([&] {
            auto pic = TakeShot("shot tv", name, 720, 480);
            if (Count(pic, 525, 240, 48, 48, kYellow) > 0) return false;
            ink = {Count(pic, 80, 240, 150, 48, kRed), Count(pic, 230, 240, 410, 48, kRed)};
            return ink.first + ink.second > 0;
        }, 5000);
        WaitTurns(3);
        return ink;
    }
    static std::string Code(const std::vector<uint8_t>& b) {
        std::string s = "amp";
        for (uint8_t v : b) s += " " + std::to_string(v);
        return s;
    }
};

TEST_F(LearnBox, PageAndFocusMoves) {
    // Slot 8 (Hig+) learned; slot 7 has a code whose first byte is 0: not learned.
    std::string file(64, '\0');
    file[8 * 4] = 0x11, file[8 * 4 + 3] = 0x44;
    file[7 * 4 + 1] = 0x22, file[7 * 4 + 3] = 0x55;
    Start(file);
    OpenLearning();
    auto pic = Shot("k5r_page");
    EXPECT_GT(Count(pic, 274, 155, 80, 32, kGreen), 20) << "Hig+ learned: green";
    EXPECT_EQ(Count(pic, 274, 190, 80, 32, kGreen), 0) << "Hig-: first byte 0, not learned";
    EXPECT_GT(Count(pic, 100, 305, 500, 100, kYellow), 300) << "the three hints";
    EXPECT_GT(Count(pic, 200, 85, 320, 48, kRed), 50) << "the title";

    // From Vol+ (6): Right to MIC+ (1), Down to MIC- (0), Right to Hig- (7).
    Key(7);
    pic = Shot("k5r_focus_mic_plus");
    EXPECT_GT(Count(pic, 186, 155, 80, 32, kLightGrey), 1000) << "MIC+ focused";
    EXPECT_GT(Count(pic, 186, 155, 80, 32, kBlue), 20) << "not learned: blue text";
    EXPECT_LT(Count(pic, 91, 155, 80, 32, kLightGrey), 500) << "Vol+ no longer focused (white ink only)";
    Key(69);
    Key(7);
    pic = Shot("k5r_focus_hig_minus");
    EXPECT_GT(Count(pic, 274, 190, 80, 32, kLightGrey), 1000) << "Hig- focused";
    EXPECT_LT(Count(pic, 186, 190, 80, 32, kLightGrey), 500) << "MIC- left";
    // The status line: "no save key" for Hig- although its other bytes are set.
    const int not_learned = Count(pic, 80, 267, 480, 32, 0xFFFFFFFF);
    Key(72);  // Up: Hig+ (8), learned
    pic = Shot("k5r_focus_hig_plus");
    EXPECT_GT(Count(pic, 274, 155, 80, 32, kLightGrey), 500) << "Hig+ focused";
    EXPECT_GT(Count(pic, 274, 155, 80, 32, kGreen), 20) << "learned: green on grey";
    const int learned = Count(pic, 80, 267, 480, 32, 0xFFFFFFFF);
    EXPECT_GT(learned, 50);
    EXPECT_GT(not_learned, learned) << "\"no save key\" is the longer text";
    // A key the page does not take changes nothing.
    Key(1);
    EXPECT_EQ(Count(Shot("k5r_other_key"), 274, 155, 80, 32, kLightGrey), Count(pic, 274, 155, 80, 32, kLightGrey));
}

TEST_F(LearnBox, TwoEqualCodesStoreTheSlotAndItsFile) {
    Start();
    OpenLearning();
    StartLearning();
    std::vector<uint32_t> pic;
    EXPECT_TRUE(boxtest::WaitFor([&] {
        pic = TakeShot("shot tv", "k5r_first_prompt", 720, 480);
        return Count(pic, 525, 240, 48, 48, kYellow) > 20;
    }, 5000)) << "the count";
    EXPECT_GT(Count(pic, 80, 240, 560, 48, kBlue), 10000) << "the prompt box";
    sim_->Send(Code({0x12, 0x34, 0x56, 0x78}));
    ASSERT_TRUE(box_->WaitForOutput("tmp_key_code[6] = 0x12, 0x34, 0x56, 0x78")) << box_->out();
    sim_->Send(Code({0x12, 0x34, 0x56, 0x78}));
    const auto ink = WaitResult("k5r_success");
    EXPECT_EQ(ink.first, 0) << "\"Set success\" from x 230";
    EXPECT_GT(ink.second, 30);
    EXPECT_TRUE(box_->WaitForOutput("BoxK5R_KeyValue[6]=12 34 56 78")) << box_->out();
    std::string want(64, '\0');
    want[24] = 0x12, want[25] = 0x34, want[26] = 0x56, want[27] = 0x78;
    EXPECT_EQ(root_.read(kKeyFile), want) << "the 64 bytes, slot 6 (Vol+)";
    const std::string log = sim_->Log();
    EXPECT_LT(log.find(kLearnOn), log.find(kLearnOff));
    pic = Shot("k5r_learned");
    EXPECT_GT(Count(pic, 91, 155, 80, 32, kGreen), 20) << "Vol+ drawn learned";
    EXPECT_EQ(Count(pic, 80, 240, 560, 48, kBlue), 0) << "the page drawn again";

    // Learned at the next start too: the file is read with the basic settings.
    Restart();
    OpenLearning();
    EXPECT_GT(Count(Shot("k5r_after_restart"), 91, 155, 80, 32, kGreen), 20);
}

TEST_F(LearnBox, TwoDifferentCodesLeaveTheSlot) {
    std::string file(64, '\0');
    file[24] = 9, file[27] = 9;
    Start(file, 2);
    OpenLearning();
    StartLearning();
    sim_->Send(Code({1, 2, 3, 4}));
    ASSERT_TRUE(box_->WaitForOutput("tmp_key_code[6] = 0x01, 0x02, 0x03, 0x04")) << box_->out();
    sim_->Send(Code({1, 2, 3, 5}));
    ASSERT_TRUE(sim_->WaitLog(kLearnOff, 3000)) << "ends at the second press";
    const auto ink = WaitResult("k5r_mismatch");
    EXPECT_GT(ink.first, 30) << "the mismatch text from x 90";
    EXPECT_EQ(root_.read(kKeyFile), file) << "file unchanged";
    EXPECT_EQ(box_->out().find("BoxK5R_KeyValue[6]"), std::string::npos);
}

TEST_F(LearnBox, NoPressTimesOutAfterTheCountFromTwentyToOne) {
    Start("", 2);
    OpenLearning();
    const auto started = std::chrono::steady_clock::now();
    StartLearning();
    // The count's box shows each second; some of them are seen on the way down.
    bool two_digits = false, one_digit = false;
    const bool ended = boxtest::WaitFor([&] {
        auto pic = TakeShot("shot tv", "k5r_count", 720, 480);
        if (Count(pic, 549, 240, 24, 48, kYellow) > 0) two_digits = true;
        else if (Count(pic, 525, 240, 24, 48, kYellow) > 0) one_digit = true;
        return sim_->Log().find(kLearnOff) != std::string::npos;
    }, 20000);
    ASSERT_TRUE(ended) << sim_->Log();
    EXPECT_TRUE(two_digits) << "the count from 20";
    EXPECT_TRUE(one_digit) << "down to one digit";
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_GE(took, std::chrono::milliseconds(9500)) << "20 box seconds at twice real time";
    const auto ink = WaitResult("k5r_timeout");
    EXPECT_GT(ink.first, 30) << "the time-out text from x 90";
    EXPECT_FALSE(root_.exists(kKeyFile)) << "nothing saved";
    EXPECT_EQ(box_->out().find("tmp_key_code"), std::string::npos);
}

}  // namespace
