// The box program's start with mcu-sim and a flash image: the MAC record
// written for the serial number, the driver version read, the clock set.
#include <signal.h>

#include <gtest/gtest.h>

#include "box_test.h"
#include "core/flash.h"
#include "flash_control.h"
#include "mcu_test.h"

namespace {

TEST(BoxStart, MacRecordVersionAndClock) {
    boxtest::TempRoot root(false);
    root.write("/sys/kx20/hdmi_sink", "connected 720p\n");
    root.write("/dev/brcm0", std::string(FLASH_SIZE, '\xFF'));
    mcutest::Sim sim(root.dir(), {"--sn", "123456789", "--clock-unset"});
    ASSERT_TRUE(sim.ready()) << sim.Log();
    boxtest::BoxProcess box(root);
    EXPECT_TRUE(box.WaitForOutput("MAC from Flash: ff:ff:ff:ff:ff:ff \nNow set the MAC ", 20000)) << box.out();
    EXPECT_TRUE(box.WaitForOutput(std::string("BCM_Driver_VER is: ") + kHost_FlashVersionText + "\n", 20000))
        << box.out();
    EXPECT_TRUE(box.WaitForOutput("RTC-> 2000/00/00 , 00:00:00 \n", 20000)) << box.out();
    EXPECT_TRUE(sim.WaitLog("command C3 08 10: clock", 20000)) << sim.Log();
    EXPECT_TRUE(box.WaitForOutput("): MachineType = 0x", 20000)) << box.out();
    box.Signal(SIGTERM);
    EXPECT_EQ(0, box.Wait(40000)) << box.err();  // clean-up may wait 10 s for the threads to stop
    std::string flash = root.read("/dev/brcm0");
    ASSERT_EQ(size_t(FLASH_SIZE), flash.size());
    EXPECT_EQ(std::string("\x4A\x31\x23\x45\x67\x89\0\0", 8), flash.substr(0x080000 + 12, 8));
    EXPECT_EQ(std::string(0x80000, '\xFF'), flash.substr(0, 0x80000)) << "the boot loader stays";
}

}  // namespace
