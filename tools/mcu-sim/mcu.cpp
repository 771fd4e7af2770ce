#include "mcu.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <sstream>

namespace {

const unsigned kDataReadyPin = 79;
const unsigned kChannel = 1;
const unsigned kWriteChip = 0x40;
const unsigned kReadChip = 0x48;

struct Named {
    const char* name;
    uint8_t code;
};

// Remote keys by name: the KeyCode values the box's dispatchers act on.
const Named kKeys[] = {
    {"ordered", 1},   {"menu", 2},       {"mute", 4},       {"vocal", 5},     {"right", 7},
    {"pageup", 8},    {"enter", 10},     {"return", 12},    {"pause", 13},    {"dance", 15},
    {"media", 16},    {"replay", 17},    {"pagedown", 26},  {"songtype", 30}, {"service", 39},
    {"spell", 64},    {"language", 66},  {"left", 68},      {"down", 69},     {"voldown", 70},
    {"singer", 71},   {"up", 72},        {"priority", 73},  {"volup", 74},    {"setup", 75},
    {"eject", 77},    {"delete", 79},    {"input", 93},     {"next", 95},     {"light0", 113},
    {"light1", 114},  {"light2", 115},   {"light3", 116},   {"light4", 117},  {"micup", 119},
    {"micdown", 120}, {"effect4", 123},  {"effect3", 124},  {"effect2", 125}, {"effect1", 126},
    {"disceject", 210}, {"disc", 215},
};

// Serial commands that take argument bytes, and the names of the known ones.
int argument_count(uint8_t cmd) {
    switch (cmd) {
        case 0xA1: return 1;  // machine-type query (0x01)
        case 0xC3: return 2;  // clock: field code, value
        case 0xCD: return 1;  // YSS951 key value
        case 0x82: return 1;  // BBE bass level
        case 0x83: return 1;  // BBE treble level
        case 0xAC: return 1;  // echo level
        case 0xAE: return 1;  // microphone volume / bass
        case 0xAF: return 1;  // treble
        case 0xB0: return 1;  // delay
        default: return 0;
    }
}

const char* serial_name(uint8_t cmd) {
    switch (cmd) {
        case 0xA1: return "machine-type query";
        case 0xC3: return "clock";
        case 0xCD: return "YSS951 key value";
        case 0x82: return "BBE bass level";
        case 0x83: return "BBE treble level";
        case 0xAC: return "echo level";
        case 0xAE: return "microphone/bass level";
        case 0xAF: return "treble level";
        case 0xB0: return "delay level";
        case 0x9F: return "switch to I2C mode";
        case 0x92: return "external mute on";
        case 0x93: return "external mute off";
        case 0x9C: return "PT2259 left channel";
        case 0x9D: return "PT2259 right channel";
        case 0x9A: return "PT2259 stereo";
        case 0x9E: return "PT2259 left plus right";
        case 0x86: return "BBE surround off";
        case 0x89: return "BBE surround on";
        default: return nullptr;
    }
}

const char* command_name(uint8_t cmd) {
    switch (cmd) {
        case 0x91: return "boot LED flash";
        case 0x92: return "external mute on";
        case 0x93: return "external mute off";
        case 0x9A: return "amplifier-remote learning on";
        case 0x9B: return "amplifier-remote learning off";
        default: return "unknown command";
    }
}

std::string hex_bytes(const uint8_t* data, size_t n) {
    std::string s;
    char b[4];
    for (size_t i = 0; i < n; ++i) {
        snprintf(b, sizeof b, i ? " %02X" : "%02X", data[i]);
        s += b;
    }
    return s;
}

uint8_t to_bcd(int v) { return uint8_t((v / 10) << 4 | (v % 10)); }
int from_bcd(uint8_t b) { return 10 * (b >> 4) + (b & 0x0F); }

std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    std::string s;
    while (in >> s) w.push_back(s);
    return w;
}

// A number in decimal or 0x hexadecimal within [lo, hi]; false otherwise.
bool number(const std::string& s, long lo, long hi, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    long v = strtol(s.c_str(), &end, 0);
    if (*end || v < lo || v > hi) return false;
    *out = v;
    return true;
}

bool bytes_of(const std::vector<std::string>& w, size_t from, size_t count, std::vector<uint8_t>* out) {
    if (count && w.size() != from + count) return false;
    if (!count && w.size() <= from) return false;
    for (size_t i = from; i < w.size(); ++i) {
        long v;
        if (!number(w[i], 0, 255, &v)) return false;
        out->push_back(uint8_t(v));
    }
    return true;
}

}  // namespace

int Mcu_KeyCode(const std::string& word) {
    if (word.size() == 1 && word[0] >= '0' && word[0] <= '9') return word[0];  // a digit key
    for (const Named& k : kKeys)
        if (word == k.name) return k.code;
    long v;
    if (number(word, 1, 255, &v)) return int(v);
    return -1;
}

std::string Mcu_KeyNames() {
    std::string s;
    for (const Named& k : kKeys) {
        if (!s.empty()) s += ' ';
        s += k.name;
    }
    return s;
}

Mcu::Mcu(const McuOptions& options) : options_(options) {
    clock_set_ = !options.clock_unset;
}

std::vector<uint8_t> Mcu::SnBlock() const {
    std::vector<uint8_t> b(13, 0);
    b[0] = 0xA5;
    const std::string& sn = options_.sn;
    for (int i = 0; i < 9; ++i) {
        uint8_t d = uint8_t(sn[size_t(i)] - '0');
        if (i % 2 == 0) b[size_t(1 + i / 2)] = uint8_t(d << 4);
        else b[size_t(1 + i / 2)] |= d;
    }
    b[5] |= 0x0F;
    b[6] = options_.version;
    for (int i = 0; i < 4; ++i) b[size_t(7 + i)] = uint8_t(options_.name[size_t(i)]);
    b[11] = 0;
    uint8_t sum = 0;
    for (int i = 0; i < 12; ++i) sum = uint8_t(sum + b[size_t(i)]);
    b[12] = sum;
    return b;
}

std::vector<uint8_t> Mcu::ClockBytes() const {
    if (!clock_set_) return std::vector<uint8_t>(clock_fields_, clock_fields_ + 7);
    time_t t = time(nullptr) + clock_offset_s_;
    struct tm tm;
    gmtime_r(&t, &tm);
    return {to_bcd(tm.tm_sec),     to_bcd(tm.tm_min),       to_bcd(tm.tm_hour),
            to_bcd(tm.tm_mday),    to_bcd(tm.tm_wday),      to_bcd(tm.tm_mon + 1),
            to_bcd(tm.tm_year % 100)};
}

// Field codes 0x02..0x08: seconds, minutes, hours, day, day of week, month, year.
void Mcu::ClockField(uint8_t code, uint8_t value) {
    if (code < 0x02 || code > 0x08) return;
    std::vector<uint8_t> f = ClockBytes();
    f[size_t(code - 2)] = value;
    if (from_bcd(f[5]) == 0 || from_bcd(f[3]) == 0) {
        clock_set_ = false;
        memcpy(clock_fields_, f.data(), 7);
        return;
    }
    struct tm tm{};
    tm.tm_sec = from_bcd(f[0]);
    tm.tm_min = from_bcd(f[1]);
    tm.tm_hour = from_bcd(f[2]);
    tm.tm_mday = from_bcd(f[3]);
    tm.tm_mon = from_bcd(f[5]) - 1;
    tm.tm_year = 100 + from_bcd(f[6]);
    clock_offset_s_ = int64_t(timegm(&tm)) - int64_t(time(nullptr));
    clock_set_ = true;
}

void Mcu::Send(const std::vector<uint8_t>& bytes, const char* what) {
    if (log) log("ttyS2 -> " + hex_bytes(bytes.data(), bytes.size()) + "  (" + what + ")");
    if (send_serial) send_serial(bytes);
}

uint8_t Mcu::Status() const {
    return uint8_t((ir_keys_.empty() ? 0 : 0x01) | (panel_keys_.empty() ? 0 : 0x02) | (amp_ready_ ? 0x04 : 0));
}

void Mcu::UpdateLine() {
    bool high = switched_ && Status() != 0;
    if (high == line_) return;
    line_ = high;
    if (log) log(std::string("gpio 79 ") + (high ? "high" : "low"));
    if (set_line) set_line(kDataReadyPin, high);
}

void Mcu::OnSerialByte(uint8_t byte) {
    char b[64];
    snprintf(b, sizeof b, "ttyS2 <- 0x%02X", byte);
    if (log) log(b);
    pending_.push_back(byte);
    if (int(pending_.size()) > argument_count(pending_[0])) {
        std::vector<uint8_t> cmd;
        cmd.swap(pending_);
        CommandDone(cmd);
    }
}

void Mcu::CommandDone(const std::vector<uint8_t>& cmd) {
    const char* name = serial_name(cmd[0]);
    std::string text = "  command " + hex_bytes(cmd.data(), cmd.size()) + ": " + (name ? name : "not known here");
    if (log) log(text);
    switch (cmd[0]) {
        case 0xA1:
            if (cmd[1] == 0x01 && !switched_) Send({0x8F, options_.machine_type}, "machine type");
            break;
        case 0xC3:
            if (cmd[1] == 0x01 && cmd[2] == 0x22) {
                if (!switched_) {
                    std::vector<uint8_t> p = {0xC3};
                    std::vector<uint8_t> c = ClockBytes();
                    p.insert(p.end(), c.begin(), c.end());
                    Send(p, "clock");
                }
            } else {
                ClockField(cmd[1], cmd[2]);
            }
            break;
        case 0x9F:
            switched_ = true;
            UpdateLine();
            break;
        default:
            break;
    }
}

void Mcu::OnSoundBoxByte(uint8_t byte) {
    char b[64];
    snprintf(b, sizeof b, "ttyS1 <- 0x%02X", byte);
    if (log) log(b);
    // A sound box that is there answers its probe at once.
    if (byte == 0x90 && soundbox_auto_) Send({0x90, soundbox_[0], soundbox_[1]}, "sound-box answer");
}

bool Mcu::I2cRead(unsigned channel, unsigned chip, unsigned reg, size_t length, std::vector<uint8_t>* out) {
    char b[128];
    if (channel != kChannel || chip != kReadChip) {
        snprintf(b, sizeof b, "i2c read channel %u chip 0x%02X reg 0x%02X: no such device", channel, chip, reg);
        if (log) log(b);
        return false;
    }
    std::vector<uint8_t> value;
    switch (reg) {
        case 0xA0: value = {Status()}; break;
        case 0x80:
            value = {ir_keys_.empty() ? uint8_t(0) : ir_keys_.front()};
            if (!ir_keys_.empty()) ir_keys_.pop_front();
            break;
        case 0x81:
            value = {panel_keys_.empty() ? uint8_t(0) : panel_keys_.front()};
            if (!panel_keys_.empty()) panel_keys_.pop_front();
            break;
        case 0x82: value = SnBlock(); break;
        case 0x83:
            value.assign(amp_, amp_ + 4);
            amp_ready_ = false;
            break;
        case 0x84: value = ClockBytes(); break;
        default: break;
    }
    value.resize(length, 0);
    *out = value;
    snprintf(b, sizeof b, "i2c read chip 0x%02X reg 0x%02X len %zu -> ", chip, reg, length);
    if (log) log(b + hex_bytes(value.data(), value.size()));
    UpdateLine();
    return true;
}

bool Mcu::I2cWrite(unsigned channel, unsigned chip, unsigned reg, const std::vector<uint8_t>& data) {
    char b[128];
    if (channel != kChannel || chip != kWriteChip) {
        snprintf(b, sizeof b, "i2c write channel %u chip 0x%02X reg 0x%02X: no such device", channel, chip, reg);
        if (log) log(b);
        return false;
    }
    snprintf(b, sizeof b, "i2c write chip 0x%02X reg 0x%02X: ", chip, reg);
    std::string text = b + hex_bytes(data.data(), data.size());
    if (reg == 0x01 && data.size() == 1) {
        text += std::string(" (") + command_name(data[0]) + ")";
        if (data[0] == 0x9A) study_mode_ = true;
        if (data[0] == 0x9B) study_mode_ = false;
    } else if (reg == 0x03 && data.size() == 2) {
        text += data[0] == 0x01 ? " (clock ask)" : " (clock field)";
        if (data[0] != 0x01) ClockField(data[0], data[1]);
    } else if (reg == 0x04 && data.size() == 4) {
        text += " (learned amplifier-remote code)";
    }
    if (log) log(text);
    return true;
}

std::string Mcu::RemoteKey(uint8_t key) {
    if (!switched_) {
        Send({0x8A, key}, "remote key");
    } else {
        ir_keys_.push_back(key);
        UpdateLine();
    }
    return "";
}

std::string Mcu::PanelKey(uint8_t code) {
    if (!switched_) {
        Send({0x8B, code}, "front-panel key");
    } else {
        panel_keys_.push_back(code);
        UpdateLine();
    }
    return "";
}

std::string Mcu::Amp(const std::vector<uint8_t>& bytes, bool serial) {
    if (!switched_ || serial) {
        std::vector<uint8_t> p(bytes);
        p.insert(p.begin(), switched_ ? 0xDA : 0x8E);
        Send(p, "amplifier-remote data");
    } else {
        memcpy(amp_, bytes.data(), 4);
        amp_ready_ = true;
        UpdateLine();
    }
    return "";
}

std::string Mcu::Command(const std::string& line) {
    std::vector<std::string> w = words(line);
    if (w.empty()) return "";
    const std::string& verb = w[0];
    long a, b, c;
    std::vector<uint8_t> bytes;
    if (verb == "ir" || verb == "key") {
        int k = w.size() == 2 ? Mcu_KeyCode(w[1]) : -1;
        if (k < 0) return "usage: " + verb + " NAME|DIGIT|CODE";
        if (verb == "ir") return RemoteKey(uint8_t(k));
        Send({0x97, uint8_t(k)}, "serial key");
        return "";
    }
    if (verb == "panel") {
        if (w.size() != 2 || !number(w[1], 1, 255, &a)) return "usage: panel CODE";
        return PanelKey(uint8_t(a));
    }
    if (verb == "wall") {
        if (w.size() != 2 || !number(w[1], 0, 255, &a)) return "usage: wall CODE";
        Send({0xD0, uint8_t(a)}, "wall-board key");
        return "";
    }
    if (verb == "touch") {
        // touch X Y [FLAG] [55|aa|93]
        if (w.size() < 3 || w.size() > 5 || !number(w[1], 0, 65535, &a) || !number(w[2], 0, 65535, &b))
            return "usage: touch X Y [FLAG] [55|aa|93]";
        c = 0x81;
        if (w.size() >= 4 && !number(w[3], 0, 255, &c)) return "usage: touch X Y [FLAG] [55|aa|93]";
        std::string form = w.size() == 5 ? w[4] : "93";
        uint8_t xl = uint8_t(a), xh = uint8_t(a >> 8), yl = uint8_t(b), yh = uint8_t(b >> 8), f = uint8_t(c);
        if (form == "55") Send({0x55, 0x54, f, xl, xh, yl, yh, 0, 0, 0}, "touch");
        else if (form == "aa") Send({0xAA, 0x55, xl, xh, yl, yh, f, 0}, "touch");
        else if (form == "93") Send({0x93, xl, xh, yl, yh, f}, "touch");
        else return "touch: the form is 55, aa or 93";
        return "";
    }
    if (verb == "mouse") {
        if (w.size() != 4 || !number(w[1], 0, 255, &a) || !number(w[2], -128, 255, &b) ||
            !number(w[3], -128, 255, &c))
            return "usage: mouse BUTTONS DX DY";
        Send({0x92, uint8_t(a), uint8_t(b), uint8_t(c)}, "box mouse");
        return "";
    }
    if (verb == "amp" || verb == "ampserial") {
        if (!bytes_of(w, 1, 4, &bytes)) return "usage: " + verb + " B0 B1 B2 B3";
        return Amp(bytes, verb == "ampserial");
    }
    if (verb == "soundbox" && w.size() == 2 && w[1] == "off") {
        soundbox_auto_ = false;
        return "";
    }
    if (verb == "soundbox" && w.size() > 1 && w[1] == "auto") {
        if (!bytes_of(w, 2, 2, &bytes)) return "usage: soundbox auto B0 B1";
        soundbox_[0] = bytes[0];
        soundbox_[1] = bytes[1];
        soundbox_auto_ = true;
        return "";
    }
    if (verb == "soundbox") {
        if (!bytes_of(w, 1, 2, &bytes)) return "usage: soundbox B0 B1";
        bytes.insert(bytes.begin(), 0x90);
        Send(bytes, "sound-box answer");
        return "";
    }
    if (verb == "fire" || verb == "servicereset") {
        if (!bytes_of(w, 1, 1, &bytes)) return "usage: " + verb + " BYTE";
        bytes.insert(bytes.begin(), verb == "fire" ? 0x94 : 0x9B);
        Send(bytes, verb.c_str());
        return "";
    }
    if (verb == "raw") {
        if (!bytes_of(w, 1, 0, &bytes)) return "usage: raw BYTE...";
        Send(bytes, "raw");
        return "";
    }
    if (verb == "sn") {
        Send([this] {
            std::vector<uint8_t> p = {0x8D};
            std::vector<uint8_t> s = SnBlock();
            p.insert(p.end(), s.begin(), s.end());
            return p;
        }(), "serial-number block");
        return "";
    }
    int k = Mcu_KeyCode(verb);
    // A bare key name or a single digit is a remote key.
    if (w.size() == 1 && k >= 0 && (verb.size() == 1 || !isdigit(uint8_t(verb[0])))) return RemoteKey(uint8_t(k));
    return "unknown command '" + verb + "' (try: help)";
}

void Mcu::Tick(uint64_t now_ms) {
    if (switched_ || !options_.send_sn) return;
    if (last_sn_ms_ && now_ms - last_sn_ms_ < 300) return;
    last_sn_ms_ = now_ms;
    std::vector<uint8_t> p = {0x8D};
    std::vector<uint8_t> s = SnBlock();
    p.insert(p.end(), s.begin(), s.end());
    if (send_serial) send_serial(p);  // repeated until the switch: not logged each time
}
