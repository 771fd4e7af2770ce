#include "mcu_test.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "box_test.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/core_services.h"
#include "core/pic.h"
#include "nexus_link.h"
#include "nexus_platform.h"

namespace mcutest {

void ResetInput() {
    Input_Lock();
    memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
    memset(DataX_Buf, 0, sizeof DataX_Buf);
    memset(DataY_Buf, 0, sizeof DataY_Buf);
    memset(DataFlag_Buf, 0, sizeof DataFlag_Buf);
    memset(DataFlag1_Buf, 0, sizeof DataFlag1_Buf);
    memset(DataFlag2_Buf, 0, sizeof DataFlag2_Buf);
    g_current_save_index = g_current_read_index = 0;
    for (int i = 0; i < 5; ++i) Usb_Mouse[i] = 0;
    Input_Unlock();
    memset(&g_Tmp, 0, sizeof g_Tmp);
    Box_IR = 0;
    for (int i = 0; i < 3; ++i) Box_Mouse[i] = 0;
    Box_Key_Borad = 0;
    memset(PIC_Magic, 0, sizeof PIC_Magic);
    memset(RTC_TIME, 0, sizeof RTC_TIME);
    memset(SN, 0, sizeof SN);
    memset(PIC_NAME, 0, sizeof PIC_NAME);
    g_PICMajorVersion = g_PICMinorVersion = 0;
    MachineType = 0;
    I2C_ConnectFlag = 0;
    Reset_Key_Parsers();
}

std::vector<uint8_t> Drain(int fd, size_t max) {
    std::vector<uint8_t> out;
    uint8_t buf[256];
    while (out.size() < max) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 0) <= 0 || !(p.revents & POLLIN)) break;
        ssize_t n = read(fd, buf, std::min(sizeof buf, max - out.size()));
        if (n <= 0) break;
        out.insert(out.end(), buf, buf + n);
    }
    return out;
}

std::vector<uint8_t> ReadBytes(int fd, size_t count, int timeout_ms) {
    std::vector<uint8_t> out;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (out.size() < count) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0) continue;
        uint8_t b;
        if (read(fd, &b, 1) == 1) out.push_back(b);
    }
    return out;
}

void WriteBytes(int fd, const std::vector<uint8_t>& bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + off, bytes.size() - off);
        if (n > 0) off += size_t(n);
        else usleep(1000);
    }
}

std::vector<uint8_t> SnBlock(const std::string& sn, uint8_t version, const std::string& name) {
    std::vector<uint8_t> b(13, 0);
    b[0] = 0xA5;
    for (int i = 0; i < 9; ++i) {
        uint8_t d = uint8_t(sn[size_t(i)] - '0');
        b[size_t(1 + i / 2)] |= (i % 2 == 0) ? uint8_t(d << 4) : d;
    }
    b[5] |= 0x0F;
    b[6] = version;
    memcpy(&b[7], name.data(), 4);
    uint8_t sum = 0;
    for (int i = 0; i < 12; ++i) sum = uint8_t(sum + b[size_t(i)]);
    b[12] = sum;
    return b;
}

Sim::Sim(const std::string& root, const std::vector<std::string>& args) : root_(root) {
    log_path_ = root + "/../" + root.substr(root.rfind('/') + 1) + ".sim.log";
    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    std::string program = boxtest::BuiltProgram("tools/mcu-sim/mcu-sim");
    pid_ = fork();
    if (pid_ == 0) {
        int out = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in[0], 0);
        dup2(out, 1);
        dup2(out, 2);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        argv.push_back(const_cast<char*>(root_.c_str()));
        for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    in_fd_ = in[1];
    ready_ = WaitLog("mcu-sim ready", 10000);
}

Sim::~Sim() {
    Stop();
    unlink(log_path_.c_str());
}

void Sim::Stop() {
    if (in_fd_ >= 0) close(in_fd_);
    in_fd_ = -1;
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int st;
        if (!boxtest::WaitFor([&] { return waitpid(pid_, &st, WNOHANG) == pid_; }, 5000)) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &st, 0);
        }
        pid_ = -1;
    }
}

void Sim::Send(const std::string& line) {
    std::string l = line + "\n";
    if (in_fd_ >= 0) {
        ssize_t n = write(in_fd_, l.data(), l.size());
        (void)n;
    }
}

std::string Sim::Log() const {
    std::ifstream f(log_path_);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

bool Sim::WaitLog(const std::string& text, int timeout_ms) const {
    return boxtest::WaitFor([&] { return Log().find(text) != std::string::npos; }, timeout_ms);
}

bool StartPicI2c() {
    static const bool up = [] {
        NEXUS_PlatformSettings ps;
        NEXUS_Platform_GetDefaultSettings(&ps);
        NEXUS_Platform_Init(&ps);
        return QV_I2c_Init() == 0;
    }();
    return up;
}

void ClockDevice::attach() {
    NexusHost_I2cDevice dev;
    dev.read = [this](uint16_t chip, uint8_t reg, uint8_t* data, size_t n) {
        std::lock_guard<std::mutex> l(m);
        reads.push_back(reg);
        if (chip != PIC_I2C_READ_ADDRESS || reg != PIC_REG_RTC || n != 7) return false;
        memcpy(data, clock.data(), 7);
        return true;
    };
    dev.write = [this](uint16_t chip, uint8_t reg, const uint8_t* data, size_t n) {
        std::lock_guard<std::mutex> l(m);
        std::vector<uint8_t> w{reg};
        w.insert(w.end(), data, data + n);
        writes.push_back(w);
        return chip == PIC_I2C_WRITE_ADDRESS;
    };
    NexusHost_AttachI2cDevice(1, dev);
}

}  // namespace mcutest
