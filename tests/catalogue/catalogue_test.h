// Shared set-up of the catalogue tests: a fresh box root and settings state.
#pragma once

#include <string.h>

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
        // The serial port as a plain file: the command bytes collect in it.
        root.write("/dev/ttyS2", "");
    }
    void TearDown() override {
        Host_SetWriteError("/", 0);
        Host_SetWriteError("/mnt/vod_tarn", 0);
        Host_SetWriteError("/tmp", 0);
        Host_SetFreeSpace("/mnt/vod_tarn", -1, 0);
    }
    std::string serial() const { return root.read("/dev/ttyS2"); }
    std::string shell_log() const { return root.read("/tmp/shell.log"); }
};

}  // namespace cattest
