// Shared set-up of the catalogue tests: a fresh box root and settings state.
#pragma once

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include <gtest/gtest.h>

#include "box_test.h"
#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "host.h"

namespace cattest {

inline std::string Bytes(const void* p, size_t n) { return std::string(static_cast<const char*>(p), n); }
template <typename T>
std::string Bytes(const T& record) {
    return Bytes(&record, sizeof record);
}

class Box : public ::testing::Test {
  protected:
    boxtest::TempRoot root;

    void SetUp() override {
        strcpy(SN, "123456789");
        memcpy(PIC_NAME, "R415", 5);
        memset(&g_basic_setting, 0, sizeof g_basic_setting);
        g_basic_setting.Audio_EffectFlag = '0';
        memset(&g_SetupData, 0, sizeof g_SetupData);
        max_volume = 'F';
        ir_type = 1;
        ShowSongcount = 2;
        use787 = 0;
        strcpy(HS_Num, "200");
        strcpy(MP_Start, "03");
        strcpy(MP_Delay, "05");
        // The serial port as a pipe held open here: the command bytes collect in it.
        std::string port = root.path("/dev/ttyS2");
        unlink(port.c_str());
        ASSERT_EQ(mkfifo(port.c_str(), 0600), 0);
        serial_fd_ = open(port.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(serial_fd_, 0);
    }
    void TearDown() override {
        if (serial_fd_ >= 0) close(serial_fd_);
        Host_SetWriteError("/", 0);
        Host_SetWriteError("/mnt/vod_tarn", 0);
        Host_SetWriteError("/tmp", 0);
        Host_SetFreeSpace("/mnt/vod_tarn", -1, 0);
    }
    // The bytes sent to the microcontroller since the last clear.
    std::string serial() {
        char buf[256];
        ssize_t n;
        while ((n = read(serial_fd_, buf, sizeof buf)) > 0) serial_.append(buf, size_t(n));
        return serial_;
    }
    void clear_serial() {
        serial();
        serial_.clear();
    }
    std::string shell_log() const { return root.read("/tmp/shell.log"); }

  private:
    int serial_fd_ = -1;
    std::string serial_;
};

}  // namespace cattest
