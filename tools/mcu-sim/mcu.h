// The front-panel microcontroller as the box sees it: serial command bytes in,
// packets out, I2C registers, and the data-ready line.
#pragma once

#include <stdint.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

struct McuOptions {
    std::string sn = "123456789";  // 9 digits
    std::string name = "R415";     // 4 characters
    uint8_t version = 0x12;        // high nibble major, low nibble minor
    uint8_t machine_type = 0x01;
    bool send_sn = true;           // send the serial-number block before the switch
    bool clock_unset = false;      // the clock reads as never set until written
};

class Mcu {
  public:
    explicit Mcu(const McuOptions& options);

    // Wiring to the outside, set by the caller.
    std::function<void(const std::vector<uint8_t>&)> send_serial;  // one packet to /dev/ttyS2
    std::function<void(unsigned pin, bool high)> set_line;         // the data-ready line changed
    std::function<void(const std::string&)> log;

    void OnSerialByte(uint8_t byte);    // a byte the box sent on /dev/ttyS2
    void OnSoundBoxByte(uint8_t byte);  // a byte the box sent on /dev/ttyS1
    bool I2cRead(unsigned channel, unsigned chip, unsigned reg, size_t length, std::vector<uint8_t>* out);
    bool I2cWrite(unsigned channel, unsigned chip, unsigned reg, const std::vector<uint8_t>& data);
    // One command line (keys, touch, mouse, ...); returns "" or an error text.
    std::string Command(const std::string& line);
    // Called about every 100 ms.
    void Tick(uint64_t now_ms);

    bool switched() const { return switched_; }
    bool line_high() const { return line_; }
    std::vector<uint8_t> SnBlock() const;
    std::vector<uint8_t> ClockBytes() const;  // the 7 BCD bytes as the box reads them

  private:
    void CommandDone(const std::vector<uint8_t>& cmd);
    void Send(const std::vector<uint8_t>& bytes, const char* what);
    void UpdateLine();
    uint8_t Status() const;
    void ClockField(uint8_t code, uint8_t value);
    std::string RemoteKey(uint8_t key);
    std::string PanelKey(uint8_t code);
    std::string Amp(const std::vector<uint8_t>& bytes, bool serial);

    McuOptions options_;
    bool switched_ = false;
    bool line_ = false;
    bool study_mode_ = false;
    std::vector<uint8_t> pending_;  // serial command bytes waiting for their arguments
    std::deque<uint8_t> ir_keys_, panel_keys_;
    uint8_t amp_[4] = {0, 0, 0, 0};
    bool soundbox_auto_ = false;  // every probe 0x90 on /dev/ttyS1 answered with soundbox_
    uint8_t soundbox_[2] = {0, 0};
    bool amp_ready_ = false;
    uint64_t last_sn_ms_ = 0;
    // Clock: while unset, the fields as written; once set, UTC seconds at a host instant.
    bool clock_set_ = true;
    uint8_t clock_fields_[7] = {0, 0, 0, 0, 0, 0, 0};
    int64_t clock_offset_s_ = 0;  // clock = host UTC + offset
};

// KeyCode of a key name ("next", "up", "5", "0x5F", "95"); -1 when unknown.
int Mcu_KeyCode(const std::string& word);
// The names, for the help text.
std::string Mcu_KeyNames();
