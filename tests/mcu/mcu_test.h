// Helpers of the microcontroller tests: a clean input record, the far end of a
// serial port, and mcu-sim as a child process.
#pragma once

#include <stdint.h>
#include <sys/types.h>

#include <mutex>
#include <string>
#include <vector>

#include "host_pty.h"

namespace mcutest {

// Input record, ring, published globals, parsers and the serial number back to power-on.
void ResetInput();

// Bytes waiting on the far end of a port (non-blocking); up to max.
std::vector<uint8_t> Drain(int master_fd, size_t max = 4096);
// Bytes from the far end until count arrived or the time (host ms) ran out.
std::vector<uint8_t> ReadBytes(int master_fd, size_t count, int timeout_ms = 3000);
void WriteBytes(int master_fd, const std::vector<uint8_t>& bytes);

// The 13-byte serial-number block for SN, version and name, as mcu-sim builds it.
std::vector<uint8_t> SnBlock(const std::string& sn, uint8_t version, const std::string& name);

// tools/mcu-sim running on a root; its standard input takes command lines.
class Sim {
  public:
    Sim(const std::string& root, const std::vector<std::string>& args = {});
    ~Sim();
    Sim(const Sim&) = delete;
    Sim& operator=(const Sim&) = delete;
    bool ready() const { return ready_; }
    void Send(const std::string& line);
    std::string Log() const;
    bool WaitLog(const std::string& text, int timeout_ms = 10000) const;
    void Stop();

  private:
    std::string root_, log_path_;
    pid_t pid_ = -1;
    int in_fd_ = -1;
    bool ready_ = false;
};

// The platform and the controller's I2C link, once per process: true when up.
bool StartPicI2c();

// The controller's registers over I2C: writes recorded, register 0x84 served.
struct ClockDevice {
    std::mutex m;
    std::vector<std::vector<uint8_t>> writes;  // reg, bytes...
    std::vector<uint8_t> reads;                // registers read
    std::vector<uint8_t> clock = std::vector<uint8_t>(7, 0);
    // Serves I2C channel 1 until NexusHost_DetachI2cDevice(1).
    void attach();
};

}  // namespace mcutest
