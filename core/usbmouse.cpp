// The USB mouse thread: waits for the mouse, switches it to the wheel protocol
// and leaves the latest sample in Usb_Mouse for the input snapshot.
#include <fcntl.h>
#include <unistd.h>

#include "core/core_services.h"
#include "core/kx20.h"

namespace {

const char kDevice[] = "/dev/mouse0";
const char kPresent[] = "/sys/class/input/mouse0";

// Sample rate 200, 100, 80: the magic that turns on the 4-byte wheel packets.
const uint8_t kWheelSetup[6] = {0xF3, 0xC8, 0xF3, 0x64, 0xF3, 0x50};

bool mouse_present() { return Box_Exists(kPresent); }

}  // namespace

void Usb_Mouse_Take_Packet(const uint8_t packet[4]) {
    // Only single wheel steps are passed on.
    uint8_t wheel = (packet[3] == 0x01 || packet[3] == 0xFF) ? packet[3] : 0;
    Input_Lock();
    Usb_Mouse[0] = packet[0];
    Usb_Mouse[1] = packet[1];
    Usb_Mouse[2] = packet[2];
    Usb_Mouse[3] = wheel;
    Usb_Mouse[4] = 1;
    Input_Unlock();
}

void* kx20_usbmouse_data(void*) {
    Host_SleepMs(5000);
    Box_System("mknod /dev/mouse0 c 13 63;sync");
    for (;;) {
        while (!mouse_present()) Host_SleepMs(2000);

        int fd = Box_open(kDevice, O_RDWR);
        if (fd < 0) {
            Host_SleepMs(2000);
            continue;
        }
        if (Box_write(fd, kWheelSetup, sizeof kWheelSetup) < ssize_t(sizeof kWheelSetup)) {
            Box_close(fd);
            Host_SleepMs(2000);
            continue;
        }
        Input_Lock();
        Usb_Mouse[4] = 0;
        Input_Unlock();
        KX20_LOG(3, "now read the usbmouse data \n");

        for (;;) {
            uint8_t packet[4];
            ssize_t n = Box_read(fd, packet, sizeof packet);
            if (n < 0) {
                Box_close(fd);
                Host_SleepMs(2000);
                break;
            }
            if (n == 4) Usb_Mouse_Take_Packet(packet);
            Host_SleepMs(10);
            if (!mouse_present()) {
                Box_close(fd);
                break;
            }
        }
    }
    return nullptr;
}
