// Against tools/mcu-sim as a child process: the real reader thread, GPIO
// callback and I2C link in this process, and the real box program.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "mcu_test.h"
#include "nexus_link.h"
#include "nexus_platform.h"

namespace {

// Takes snapshots until cond holds (or the time runs out).
bool snapshot_until(const std::function<bool()>& cond, int pop = 0) {
    return boxtest::WaitFor([&] {
        KX20_Uart_Read_Datax(__FILE__, __LINE__, pop);
        return cond();
    });
}

size_t find_after(const std::string& log, const std::string& text, size_t from) {
    return from == std::string::npos ? std::string::npos : log.find(text, from);
}

TEST(McuSim, LinkInProcess) {
    boxtest::TempRoot root;
    mcutest::ResetInput();
    mcutest::Sim sim(root.dir(), {"--sn", "987654321", "--name", "T123", "--version", "0x21", "--type", "0x05"});
    ASSERT_TRUE(sim.ready()) << sim.Log();

    // Start-up as main runs it, up to the switch.
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, KX20_SetBoud(2));
    EXPECT_EQ(0, KX20_Uart_Init());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_STREQ("987654321", SN) << out;
    EXPECT_STREQ("T123", PIC_NAME);
    EXPECT_EQ(2, g_PICMajorVersion);
    EXPECT_EQ(1, g_PICMinorVersion);
    EXPECT_EQ(std::string("987654321\x21T123", 14), root.read("/tmp/MachineSN"));

    NEXUS_PlatformSettings ps;
    NEXUS_Platform_GetDefaultSettings(&ps);
    NEXUS_Platform_Init(&ps);
    ASSERT_EQ(0, Init_GPIO_Detect_I2C_Data_Ready());
    testing::internal::CaptureStdout();
    ASSERT_EQ(0, QV_I2c_Init());
    testing::internal::GetCapturedStdout();

    Host_SetClockSpeed(0.01);  // the 20 ms answer window, stretched to 2 s for a loaded host
    testing::internal::CaptureStdout();
    Norvo_Uart_Get_Machine_Type();
    fflush(stdout);
    out = testing::internal::GetCapturedStdout();
    Host_SetClockSpeed(1);
    EXPECT_NE(std::string::npos, out.find("): MachineType = 0x05 \n")) << out;

    // Before the switch a remote key is a serial packet.
    sim.Send("ir pause");
    EXPECT_TRUE(snapshot_until([] { return Box_IR == KEY_PAUSE; }));
    Box_IR = 0;

    Norvo_Uart_Switch_to_I2C();
    g_basic_setting.peripheral_device = '0';
    EXPECT_EQ(0, KX20_SetBoud(3));
    ASSERT_TRUE(sim.WaitLog("command 9F: switch to I2C mode"));

    // After it: the data-ready line and registers 0x80 and 0x81.
    sim.Send("ir next");
    EXPECT_TRUE(snapshot_until([] { return Box_IR == KEY_NEXT_SONG; })) << sim.Log();
    Box_IR = 0;
    EXPECT_TRUE(sim.WaitLog("i2c read chip 0x48 reg 0x80 len 1 -> 5F"));
    sim.Send("panel 0x21");
    EXPECT_TRUE(snapshot_until([] { return Box_Key_Borad == 0x21; })) << sim.Log();
    EXPECT_TRUE(sim.WaitLog("i2c read chip 0x48 reg 0x81 len 1 -> 21"));
    sim.Send("amp 1 2 3 4");
    EXPECT_TRUE(snapshot_until([] { return Box_Study_Data[0] == 1 && Box_Study_Data[3] == 4; })) << sim.Log();
    // A sound box set to answer: each probe on ttyS1 gets its serial bytes back.
    sim.Send("soundbox auto 0x12 0x34");
    ASSERT_TRUE(boxtest::WaitFor([&] {
        Write_COM3(0x90);
        return snapshot_until([] { return Box_SN[0] == 0x12 && Box_SN[1] == 0x34; });
    })) << sim.Log();
    EXPECT_TRUE(sim.WaitLog("ttyS1 <- 0x90"));
    sim.Send("soundbox off");

    // Touch and the box mouse still come as serial packets, now to the other parser.
    sim.Send("touch 528 800 0x81 55");
    EXPECT_TRUE(snapshot_until([] { return DataX == 528 && DataY == 800 && DataFlag == 0x81; }, 1));
    sim.Send("mouse 1 5 251");
    EXPECT_TRUE(snapshot_until([] { return Box_Mouse[0] == 1 && Box_Mouse[1] == 5 && Box_Mouse[2] == 251; }));
    Box_Mouse[0] = 0;

    // Mute: the serial byte first, then register 0x01.
    debug_External_System_Mute_On(__func__, __LINE__);
    debug_External_System_Mute_Off(__func__, __LINE__);
    ASSERT_TRUE(sim.WaitLog("i2c write chip 0x40 reg 0x01: 93"));
    std::string log = sim.Log();
    size_t at = log.find("command 9F");
    at = find_after(log, "ttyS2 <- 0x92", at);
    at = find_after(log, "i2c write chip 0x40 reg 0x01: 92 (external mute on)", at);
    at = find_after(log, "ttyS2 <- 0x93", at);
    at = find_after(log, "i2c write chip 0x40 reg 0x01: 93 (external mute off)", at);
    EXPECT_NE(std::string::npos, at) << log;

    // A second start takes SN from the cache: no wait, no transfer.
    root.write("/tmp/MachineSN", std::string("111222333\x45QQQQ", 14));
    mcutest::ResetInput();
    g_Kernel_To_User.ir_key = 0x33;
    uint32_t start = Host_MonotonicMs();
    EXPECT_EQ(0, Norvo_Get_Machine_SN());
    EXPECT_LT(Host_MonotonicMs() - start, uint32_t(MACHINE_SN_WAIT_MS) / 2) << "no wait for the answer";
    EXPECT_STREQ("111222333", SN);
    EXPECT_STREQ("QQQQ", PIC_NAME);
    EXPECT_EQ(0x33, g_Kernel_To_User.ir_key) << "no snapshot was taken";

    QV_I2c_CleanUp();
    Cleanup_GPIO_Detect_I2C_Data_Ready();
}

// The box program itself: first start with the simulator (SN over the link,
// cached), a second start that only has the cache, and a start with neither.
TEST(McuSim, BoxProgramStarts) {
    boxtest::TempRoot root(false);
    root.write("/sys/kx20/hdmi_sink", "connected 720p\n");  // no restart pause
    {
        mcutest::Sim sim(root.dir(), {"--sn", "246813579", "--name", "R415", "--type", "0x03"});
        ASSERT_TRUE(sim.ready()) << sim.Log();
        boxtest::BoxProcess box(root);
        EXPECT_TRUE(box.WaitForOutput("SN:246813579 ===================", 20000)) << box.out() << box.err();
        EXPECT_TRUE(box.WaitForOutput("): MachineType = 0x", 20000)) << box.out();
        EXPECT_TRUE(sim.WaitLog("command 9F: switch to I2C mode", 20000)) << sim.Log();
        EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("turns") != "0" && box.Control("turns")[0] != 'e'; }));
        sim.Send("ir next");
        EXPECT_TRUE(sim.WaitLog("i2c read chip 0x48 reg 0x80 len 1 -> 5F")) << sim.Log();
        // The main loop is given the key: next song (95).
        EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "1 95"; })) << box.Control("keys");
        // A code of the box's own IR receiver (pause, 13) reaches the loop too.
        EXPECT_EQ(box.Control("ir 0xF20DF708"), "ok");
        EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "2 13"; })) << box.Control("keys");
        box.Signal(SIGTERM);
        EXPECT_EQ(0, box.Wait(20000));
    }
    EXPECT_EQ(std::string("246813579\x12R415", 14), root.read("/tmp/MachineSN"));
    {
        mcutest::Sim sim(root.dir(), {"--no-sn"});
        ASSERT_TRUE(sim.ready());
        boxtest::BoxProcess box(root);
        EXPECT_TRUE(box.WaitForOutput("SN:246813579 ===================", 20000)) << box.out();
        box.Signal(SIGTERM);
        EXPECT_EQ(0, box.Wait(20000));
    }
    unlink(root.path("/tmp/MachineSN").c_str());
    {
        boxtest::BoxProcess box(root);
        EXPECT_TRUE(box.WaitForOutput("SN: ===================", 20000)) << box.out();
        EXPECT_NE(std::string::npos, box.out().find("no machine serial number from the microcontroller"));
        EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("turns")[0] >= '0' && box.Control("turns")[0] <= '9'; }));
        box.Signal(SIGTERM);
        EXPECT_EQ(0, box.Wait(20000));
    }
    EXPECT_FALSE(root.exists("/tmp/MachineSN"));
}

// A simulator whose terminal is not at hand: its log in a file (standard output keeps
// only what a user reads), and command lines from another shell with --send.
TEST(McuSim, LogFileAndCommandsFromAnotherShell) {
    boxtest::TempRoot root(false);
    root.write("/sys/kx20/hdmi_sink", "connected 720p\n");
    const std::string trace = root.path("/tmp/mcu-sim.log");
    mcutest::Sim sim(root.dir(), {"--log", trace});
    ASSERT_TRUE(sim.ready()) << sim.Log();
    boxtest::BoxProcess box(root);
    ASSERT_TRUE(boxtest::WaitFor([&] { return root.read("/tmp/mcu-sim.log").find("switch to I2C mode") != std::string::npos; },
                                 20000))
        << root.read("/tmp/mcu-sim.log");
    ASSERT_TRUE(boxtest::WaitFor([&] { return box.Control("turns") != "0" && box.Control("turns")[0] != 'e'; }));
    const std::string send = Box_ShellQuote(boxtest::BuiltProgram("tools/mcu-sim/mcu-sim")) + " " +
                             Box_ShellQuote(root.dir()) + " --send ";
    EXPECT_EQ(0, system((send + "'ir next' 'touch 100 200 0x81' 'touch 100 200 0x84'").c_str()));
    EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "1 95"; })) << box.Control("keys");
    EXPECT_TRUE(boxtest::WaitFor([&] {
        return root.read("/tmp/mcu-sim.log").find("ttyS2 -> 93 64 00 C8 00 84") != std::string::npos;
    })) << root.read("/tmp/mcu-sim.log");
    // A wrong line fails the call and names itself; the lines before it were sent.
    const std::string err = root.path("/tmp/send.err");
    EXPECT_NE(0, system((send + "'ir pause' 'touch 1' 2>" + Box_ShellQuote(err)).c_str()));
    EXPECT_NE(root.read("/tmp/send.err").find("touch 1: error: usage: touch X Y"), std::string::npos)
        << root.read("/tmp/send.err");
    EXPECT_TRUE(boxtest::WaitFor([&] { return box.Control("keys") == "2 13"; })) << box.Control("keys");
    EXPECT_EQ(sim.Log().find("i2c read"), std::string::npos) << "the transfers go to the file";
    EXPECT_NE(sim.Log().find("mcu-sim ready"), std::string::npos);
    box.Signal(SIGTERM);
    EXPECT_EQ(0, box.Wait(20000));
}

// SIGINT while start-up still waits for the serial number, before the
// platform, the displays and the surfaces exist: clean-up skips them all.
TEST(McuSim, SigintWhileWaitingForTheSerialNumber) {
    boxtest::TempRoot root(false);
    mcutest::Sim sim(root.dir(), {"--no-sn"});
    ASSERT_TRUE(sim.ready()) << sim.Log();
    boxtest::BoxProcess box(root, {{"KX20_CLOCK_SPEED", "0.05"}});  // the 3 s wait becomes a minute
    ASSERT_TRUE(box.WaitForOutput("----\n", 20000)) << box.out();
    box.Signal(SIGINT);
    EXPECT_EQ(0, box.Wait(20000)) << box.err();
    std::string out = box.out();
    EXPECT_EQ(std::string::npos, out.find("SN:")) << "start-up went past the serial number";
    EXPECT_NE(std::string::npos, out.find("Heap  free = ")) << out;
}

}  // namespace
