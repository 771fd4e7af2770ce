// Host side of the platform's I2C channels and GPIO pins: how they reach the
// devices outside the chip. The program itself never includes this header.
//
// A device simulator (tools/mcu-sim) listens on the Unix stream socket
// <root>/dev/nexus-link. The platform opens two connections to it, each
// starting with one line naming its role; all lines are text, '\n'-ended:
//
//   "transfer"  requests, answered one by one:
//       "i2c-read CH CHIP REG LEN"      -> "ok HEX" (LEN bytes) | "nak"
//       "i2c-write CH CHIP REG HEX"     -> "ok" | "nak"
//     CH, CHIP, REG, LEN in hexadecimal without prefix; HEX two digits a byte.
//   "events"    the simulator sends "gpio PIN 0|1" (PIN decimal) for each line it
//               drives, once at connection and then on every change.
//
// Without a simulator every transfer fails (an absent device) and the lines
// stay low. The platform reconnects by itself when the simulator starts later.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <functional>
#include <string>

std::string NexusLink_SocketPath();

// An in-process device for tests: replaces the socket for one I2C channel.
// Each returns true for an acknowledged transfer.
struct NexusHost_I2cDevice {
    std::function<bool(uint16_t chip, uint8_t reg, uint8_t* data, size_t length)> read;
    std::function<bool(uint16_t chip, uint8_t reg, const uint8_t* data, size_t length)> write;
};
void NexusHost_AttachI2cDevice(unsigned channel, NexusHost_I2cDevice device);
void NexusHost_DetachI2cDevice(unsigned channel);

// Drives a GPIO input from the host side (as the simulator's events do).
void NexusHost_SetGpioLevel(unsigned pin, bool high);
bool NexusHost_GpioLevel(unsigned pin);
// Number of interrupt callbacks fired for the pin so far.
unsigned NexusHost_GpioInterrupts(unsigned pin);
// Number of NEXUS_Gpio_Open calls that succeeded for the pin.
unsigned NexusHost_GpioOpens(unsigned pin);
