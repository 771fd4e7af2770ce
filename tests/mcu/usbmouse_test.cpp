// The USB mouse thread on /dev/mouse0 (a FIFO under the box root): the wheel
// set-up, packets into Usb_Mouse, the snapshot's merge into Box_Mouse, and
// unplugging and plugging the mouse again.
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "mcu_test.h"

namespace {

struct UsbSample {
    uint8_t b[5];
};

UsbSample usb() {
    UsbSample s;
    Input_Lock();
    for (int i = 0; i < 5; ++i) s.b[i] = Usb_Mouse[i];
    Input_Unlock();
    return s;
}

std::vector<uint8_t> box_mouse() { return {Box_Mouse[0], Box_Mouse[1], Box_Mouse[2]}; }

class UsbMouse : public testing::Test {
  protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        mcutest::ResetInput();
        Host_SetClockSpeed(100);  // 5 s before the device node, 2 s between presence checks
    }
    void TearDown() override {
        if (fd >= 0) close(fd);
        Host_SetClockSpeed(1);
    }
    void plug() { root.write("/sys/class/input/mouse0/dev", "13:32\n"); }
    void unplug() { Box_System("rm -r /sys/class/input/mouse0"); }

    // Waits for the thread to open the device and read its own set-up bytes
    // back: the first 4 as a sample, the other 2 as a short read.
    void wait_ready() {
        ASSERT_TRUE(boxtest::WaitFor([&] {
            if (fd < 0) fd = open(root.path("/dev/mouse0").c_str(), O_WRONLY | O_NONBLOCK);
            return fd >= 0;
        }));
        ASSERT_TRUE(boxtest::WaitFor([&] {
            UsbSample s = usb();
            int queued = -1;
            ioctl(fd, FIONREAD, &queued);
            return s.b[4] == 1 && s.b[0] == 0xF3 && s.b[1] == 0xC8 && s.b[2] == 0xF3 && s.b[3] == 0 && queued == 0;
        }));
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        EXPECT_EQ((std::vector<uint8_t>{0xF3, 0xC8, 0xF3}), box_mouse());
        Box_Mouse[0] = 0;
    }
    // Writes one packet and waits until the thread has stored it.
    void packet(std::vector<uint8_t> p) {
        ASSERT_EQ(4, write(fd, p.data(), 4));
        uint8_t wheel = (p[3] == 0x01 || p[3] == 0xFF) ? p[3] : 0;
        ASSERT_TRUE(boxtest::WaitFor([&] {
            UsbSample s = usb();
            return s.b[4] == 1 && s.b[0] == p[0] && s.b[1] == p[1] && s.b[2] == p[2] && s.b[3] == wheel;
        }));
    }
    boxtest::TempRoot root;
    int fd = -1;
};

TEST_F(UsbMouse, WheelButtonsAndReplug) {
    plug();
    pthread_t thread;
    ASSERT_EQ(0, Host_CreateThread(&thread, kx20_usbmouse_data, nullptr, false));
    wait_ready();
    EXPECT_NE(std::string::npos, root.read("/tmp/shell.log").find("mknod /dev/mouse0 c 13 63;sync\n"));
    struct stat st;
    ASSERT_EQ(0, stat(root.path("/dev/mouse0").c_str(), &st));
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    struct {
        const char* name;
        std::vector<uint8_t> packet;
        std::vector<uint8_t> want;
    } const cases[] = {
        {"wheel step down", {0x00, 0x00, 0x00, 0x01}, {92, 0, 1}},
        {"wheel step up", {0x08, 0x00, 0x00, 0xFF}, {92, 0, 255}},
        {"buttons and movement", {0x09, 0x05, 0xFB, 0x00}, {0x09, 0x05, 0xFB}},
        {"a fast wheel turn is no wheel step", {0x01, 0x02, 0x03, 0x02}, {0x01, 0x02, 0x03}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        packet(c.packet);
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        EXPECT_EQ(c.want, box_mouse());
        EXPECT_EQ(0, usb().b[4]) << "the snapshot took the sample";
        Box_Mouse[0] = 0;
    }

    // While Box_Mouse is occupied the USB sample waits; a newer one replaces it.
    Box_Mouse[0] = 0x11;
    packet({0x01, 0x01, 0x01, 0x00});
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(0x11, Box_Mouse[0]);
    packet({0x02, 0x07, 0x07, 0x00});
    Box_Mouse[0] = 0;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ((std::vector<uint8_t>{0x02, 0x07, 0x07}), box_mouse());
    Box_Mouse[0] = 0;

    // Unplugged: after its next read the thread closes the device.
    unplug();
    ASSERT_EQ(4, write(fd, "\x00\x00\x00\x00", 4));
    ASSERT_TRUE(boxtest::WaitFor([&] {
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & POLLERR);
    })) << "no reader left on the FIFO";
    close(fd);
    fd = -1;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    Box_Mouse[0] = 0;

    // Plugged again: set-up and packets as before.
    plug();
    wait_ready();
    packet({0x00, 0x00, 0x00, 0xFF});
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ((std::vector<uint8_t>{92, 0, 255}), box_mouse());
}

}  // namespace
