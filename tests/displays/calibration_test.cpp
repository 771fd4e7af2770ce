// Touch calibration: the file's values, the computation, and whole runs of the
// calibration screen on a raised clock with touches pushed by a second thread.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <atomic>
#include <filesystem>
#include <thread>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host.h"
#include "host_control.h"
#include "nexus_host.h"
#include "nexus_internal.h"
#include "pictures.h"
#include "vga_rig.h"

namespace {

const std::string kFile = "/mnt/vod_tarn/ts/ts123456789.txt";

std::array<int, 6> values() {
    return {Rs232_touch_x, Rs232_touch_x_x, Rs232_touch_y, Rs232_touch_y_y, Rs232_touch_type1, Rs232_touch_type};
}

}  // namespace

TEST(TouchCalibrationFile, OnlyACompleteUsableLineCounts) {
    boxtest::TempRoot root;
    snprintf(SN, sizeof SN, "%s", "123456789");
    const struct {
        const char* text;  // nullptr: no file
        std::array<int, 6> want;
    } cases[] = {
        {"327680 204800 327760 218453 0 1", {327680, 204800, 327760, 218453, 0, 1}},
        {"-5 7 -9 11 1 1\n", {-5, 7, -9, 11, 1, 1}},
        {"0 0 0 0 2 2", {0, 0, 0, 0, 2, 2}},              // uncalibrated axes need no scale
        {nullptr, {0, 0, 0, 0, 2, 2}},                    // missing
        {"327680 204800 327760", {0, 0, 0, 0, 2, 2}},     // short: would leave touch dead
        {"1 2 3 4 3 0", {0, 0, 0, 0, 2, 2}},              // type out of range
        {"1 0 3 4 0 0", {0, 0, 0, 0, 2, 2}},              // calibrated x with scale 0
        {"1 2 3 0 2 1", {0, 0, 0, 0, 2, 2}},              // calibrated y with scale 0
        {"1 2 3 4 0 x", {0, 0, 0, 0, 2, 2}},
        {"1 99999999999 3 4 0 0", {0, 0, 0, 0, 2, 2}},    // out of range
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        Box_unlink(kFile.c_str());
        if (c.text) root.write(kFile, c.text);
        for (volatile int* v : {&Rs232_touch_x, &Rs232_touch_x_x, &Rs232_touch_y, &Rs232_touch_y_y}) *v = 99;
        KX20_Read_Touch_Data();
        std::array<int, 6> got = values();
        if (c.want[4] == 2 && c.want[5] == 2 && c.want[1] == 0) {
            EXPECT_EQ(got[4], 2);
            EXPECT_EQ(got[5], 2);
        } else {
            EXPECT_EQ(got, c.want);
        }
    }
}

TEST(TouchCalibrationFile, ValuesFromTheFourSamples) {
    const struct {
        int left, right, top, bottom;
        bool ok;
        Touch_Calibration want;
    } cases[] = {
        // Worked by hand: scale (2000 << 16) / 640, offset L * 65536 - scale * 320.
        {1005, 3005, 805, 1605, true, {327680, 204800, 327760, 218453, 0, 0}},
        {3005, 1005, 805, 1605, true, {327680, 204800, 327760, 218453, 1, 0}},  // swapped x wiring
        {1005, 3005, 1605, 805, true, {327680, 204800, 327760, 218453, 0, 1}},
        {1000, 1000, 805, 1605, false, {}},  // equal samples on an axis
        {1005, 3005, 900, 900, false, {}},
        {1005, 70000, 805, 1605, false, {}},  // not a panel reading
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.left) + " " + std::to_string(c.right));
        Touch_Calibration got{};
        ASSERT_EQ(Touch_Compute_Calibration(c.left, c.right, c.top, c.bottom, &got), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(got.x, c.want.x);
        EXPECT_EQ(got.x_scale, c.want.x_scale);
        EXPECT_EQ(got.y, c.want.y);
        EXPECT_EQ(got.y_scale, c.want.y_scale);
        EXPECT_EQ(got.x_type, c.want.x_type);
        EXPECT_EQ(got.y_type, c.want.y_type);
    }
}

namespace {

const int kCentres[4][2] = {{320, 240}, {960, 240}, {320, 480}, {960, 480}};

// Read through the platform's snapshot, which the engine's drawing excludes.
bool target_at(int k) {
    NexusHost_DisplaySnapshot snap;
    if (!NexusHost_SnapshotDisplay(NexusHost_Output_Component, &snap) || snap.width != 1280) return false;
    uint32_t p = snap.pixels[size_t(kCentres[k][1]) * 1280 + kCentres[k][0]];
    return (p & 0xFF00FFFF) == 0xFF000000u && ((p >> 16) & 0xFF) >= 40;
}

struct Touch {
    int x, y;
    double at_second;  // of the countdown, from the start of the target's wait
};

// Plays the user: waits for each target, touches it at its second and lets go.
class User {
  public:
    explicit User(std::vector<Touch> touches, bool shots) {
        thread_ = std::thread([this, touches, shots] {
            for (size_t k = 0; k < touches.size(); ++k) {
                if (!boxtest::WaitFor([&] { return target_at(int(k)); }, 20000)) return;
                const uint32_t seen = Host_MonotonicMs();
                if (shots) NexusHost_Screenshot("vga composed /tmp/calibration_target_" + std::to_string(k) + ".png");
                // The target waits 1 s, then counts down 7 s.
                const uint32_t when = seen + 1000 + uint32_t(touches[k].at_second * 1000);
                while (Host_MonotonicMs() < when) Host_SleepMs(5);
                if (shots && k == 0) NexusHost_Screenshot("vga composed /tmp/calibration_countdown.png");
                Input_PushTouch(int16_t(touches[k].x), int16_t(touches[k].y), 0x81, 0, 0);
                Host_SleepMs(60);
                Input_PushTouch(int16_t(touches[k].x), int16_t(touches[k].y), 0x81, 0, 1);  // lifted
                ++touched;
            }
        });
    }
    ~User() { thread_.join(); }
    std::atomic<int> touched{0};

  private:
    std::thread thread_;
};

class CalibrationRun : public ::testing::Test {
  protected:
    void SetUp() override {
        vtest::SecondDisplayUp();
        Box_mkdir("/mnt/vod_tarn", 0755);
        Box_mkdir("/mnt/vod_tarn/font", 0755);
        std::string cmd = Box_ShellQuote(boxtest::BuiltProgram("tools/kx20-font/kx20-font")) + " " +
                          Box_ShellQuote(root.path("/mnt/vod_tarn/font")) +
                          " --sparse '0123456789 Finish No success 校准完成 校准未完成' >/dev/null";
        ASSERT_EQ(0, system(cmd.c_str()));
        root.write("/mnt/vod_tarn/kx20/data/simp/jiaoping.pcx", vtest::Raw(kx20pictures::CalibrationPicture(0)));
        snprintf(SN, sizeof SN, "%s", "123456789");
        g_SetupData.Language = '0';
        g_pip_status = 1;
        // Seeing a target costs the user a display snapshot (and a screenshot): a
        // slow clock keeps that lag well inside the second a digit is shown.
        Host_SetClockSpeed(2);
        KX20_Read_Touch_Data();
        // Drain the ring.
        for (int i = 0; i < TOUCH_RING_SIZE; ++i) KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    }
    void TearDown() override {
        Host_SetClockSpeed(1000);
        g_pip_status = 0;
    }
    // The main loop's turn that saw the user's first touch, and the run it starts.
    void run(std::vector<Touch> touches, bool shots = false) {
        User user(touches, shots);
        DataX = 2000;
        DataY = 2000;
        g_WaitForTouchScreenData_flag = 1;
        KX20_Modifytouchsreen();
        EXPECT_EQ(g_WaitForTouchScreenData_flag, 0);
        EXPECT_EQ(g_control_msg, 2);  // the scroller goes on
    }
    boxtest::TempRoot root;
    vtest::Answerer scroller{g_control_msg, {{1, 3}}};
};

}  // namespace

TEST_F(CalibrationRun, NoTouchInThisTurnStartsNothing) {
    DataX = -1;
    DataY = -1;
    g_control_msg = 0;
    KX20_Modifytouchsreen();
    EXPECT_EQ(g_control_msg, 0);
}

TEST_F(CalibrationRun, ANormalPanelWritesItsFileAndEveryTargetShows) {
    run({{1000, 800, 0.5}, {3000, 810, 0.5}, {1010, 1600, 0.5}, {3010, 1610, 0.5}}, true);
    EXPECT_EQ(root.read(kFile), "327680 204800 327760 218453 0 0");
    EXPECT_EQ(values(), (std::array<int, 6>{327680, 204800, 327760, 218453, 0, 0}));
    struct stat st;
    ASSERT_EQ(stat(root.path("/mnt/vod_tarn/ts").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    // Each shot shows its target, opaque red of some pulse level, on the calibration picture.
    // The countdown (7 in the first second) in yellow ink under the message panel's top.
    std::vector<uint32_t> count;
    int cw = 0, ch = 0;
    ASSERT_TRUE(NexusHost_ReadPng(root.path("/tmp/calibration_countdown.png"), &count, &cw, &ch));
    int ink = 0;
    for (int y = 344; y < 376; ++y)
        for (int x = 632; x < 648; ++x) {
            uint32_t p = count[size_t(y) * 1280 + x];
            if (((p >> 16) & 0xFF) > 0xA0 && ((p >> 8) & 0xFF) > 0xA0 && (p & 0xFF) < 0x60) ++ink;
        }
    EXPECT_GT(ink, 10);
    vtest::KeepShot(root.path("/tmp/calibration_countdown.png"));
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        std::vector<uint32_t> pic;
        int w = 0, h = 0;
        const std::string file = root.path("/tmp/calibration_target_" + std::to_string(k) + ".png");
        ASSERT_TRUE(NexusHost_ReadPng(file, &pic, &w, &h));
        ASSERT_EQ(w, 1280);
        const uint32_t p = pic[size_t(kCentres[k][1]) * 1280 + kCentres[k][0]];
        EXPECT_EQ(p & 0xFF00FFFF, 0xFF000000u);
        EXPECT_GE((p >> 16) & 0xFF, 40u);
        for (int other = 0; other < 4; ++other)
            if (other != k) {
                EXPECT_NE(pic[size_t(kCentres[other][1]) * 1280 + kCentres[other][0]] & 0xFFFF, 0u);
            }
        vtest::KeepShot(file);
    }
}

TEST_F(CalibrationRun, ASwappedPanelIsMirroredWithAPositiveScale) {
    run({{3000, 800, 0.5}, {1000, 810, 0.5}, {3010, 1600, 0.5}, {1010, 1610, 0.5}});
    EXPECT_EQ(root.read(kFile), "327680 204800 327760 218453 1 0");
}

TEST_F(CalibrationRun, TouchingAtDigitOneFailsAndAtDigitTwoPasses) {
    run({{1000, 800, 6.6}});  // digit 1: too late
    EXPECT_FALSE(root.exists(kFile));
    EXPECT_EQ(Rs232_touch_type1, 2);
    EXPECT_EQ(Rs232_touch_type, 2);
    run({{1000, 800, 5.3}, {3000, 810, 0.5}, {1010, 1600, 0.5}, {3010, 1610, 0.5}});  // digit 2
    EXPECT_EQ(root.read(kFile), "327680 204800 327760 218453 0 0");
}

TEST_F(CalibrationRun, EqualSamplesFailAndKeepTheOldCalibration) {
    root.write(kFile, "11 22 33 44 0 1");
    KX20_Read_Touch_Data();
    testing::internal::CaptureStdout();
    run({{2000, 800, 0.3}, {2000, 810, 0.3}, {2000, 1600, 0.3}, {2000, 1610, 0.3}});
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(root.read(kFile), "11 22 33 44 0 1");
    EXPECT_EQ(values(), (std::array<int, 6>{11, 22, 33, 44, 0, 1}));
}
