// The machine serial number: the block's layout, the cache file, and the wait
// for the block on the serial line.
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "mcu_test.h"

namespace {

TEST(SnBlock, DecodeTable) {
    const std::vector<uint8_t> good = mcutest::SnBlock("098765432", 0x2A, "R415");
    auto with = [&](int index, uint8_t value, bool fix_sum) {
        std::vector<uint8_t> b = good;
        b[size_t(index)] = value;
        if (fix_sum) {
            uint8_t sum = 0;
            for (int i = 0; i < 12; ++i) sum = uint8_t(sum + b[size_t(i)]);
            b[12] = sum;
        }
        return b;
    };
    struct {
        const char* name;
        std::vector<uint8_t> block;
        bool valid;
    } const cases[] = {
        {"valid", good, true},
        {"no mark", with(0, 0xA4, true), false},
        {"checksum off by one", with(12, uint8_t(good[12] + 1), false), false},
        {"a BCD nibble above 9", with(2, 0x7A, true), false},
        {"no 0xF after the ninth digit", with(5, 0x20, true), false},
        {"name with a control character", with(8, 0x0A, true), false},
        {"reserved byte set", with(11, 0x01, true), false},
        {"all zeros", std::vector<uint8_t>(13, 0), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char sn[10] = "unchanged", name[5] = "same";
        uint8_t version = 0x77;
        EXPECT_EQ(c.valid ? 0 : -1, Decode_SN_Block(c.block.data(), sn, &version, name));
        if (c.valid) {
            EXPECT_STREQ("098765432", sn);
            EXPECT_EQ(0x2A, version);
            EXPECT_STREQ("R415", name);
        } else {
            EXPECT_STREQ("unchanged", sn);
            EXPECT_EQ(0x77, version);
        }
    }
}

class MachineSn : public testing::Test {
  protected:
    void SetUp() override { mcutest::ResetInput(); }
    boxtest::TempRoot root;
};

TEST_F(MachineSn, CacheGivesEverythingWithoutTransfer) {
    root.write("/tmp/MachineSN", std::string("123456789\x21R415", 14));
    // A key waiting in the record shows that no snapshot was taken.
    g_Kernel_To_User.ir_key = 0x33;
    ASSERT_EQ(0, Norvo_Get_Machine_SN());
    EXPECT_STREQ("123456789", SN);
    EXPECT_STREQ("R415", PIC_NAME);
    EXPECT_EQ(2, g_PICMajorVersion);
    EXPECT_EQ(1, g_PICMinorVersion);
    EXPECT_EQ(0x33, g_Kernel_To_User.ir_key);
}

TEST_F(MachineSn, BadCacheIsNotTrusted) {
    const std::string bad[] = {
        std::string("12345678\x21R415", 13),       // short
        std::string("123456789\x21R4155", 15),     // long
        std::string("12345;rm\x21R415", 14),       // not digits
        std::string("1234;rm89\x21R415", 14),      // 14 bytes, printable name: only the digits are wrong
        std::string("123456789\x21R4\n5", 14),     // name not printable
    };
    for (const std::string& b : bad) {
        SCOPED_TRACE(b);
        mcutest::ResetInput();
        root.write("/tmp/MachineSN", b);
        testing::internal::CaptureStdout();
        // No reader thread runs here, so no block can come: no wait either.
        uint32_t start = Host_MonotonicMs();
        EXPECT_EQ(-1, Norvo_Get_Machine_SN());
        EXPECT_LT(Host_MonotonicMs() - start, uint32_t(MACHINE_SN_WAIT_MS));
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_NE(std::string::npos, out.find("/tmp/MachineSN is not a serial-number record")) << out;
        EXPECT_EQ('\0', SN[0]);
        EXPECT_EQ(b, root.read("/tmp/MachineSN")) << "the file is left alone";
    }
}

// The serial start-up takes the block from packet 0x8D after refusing a
// damaged one, and writes the cache; without a block it gives up in time.
TEST_F(MachineSn, BlockOverTheSerialLine) {
    Host_Pty s2;
    ASSERT_EQ(0, Host_Pty_Open("/dev/ttyS2", &s2));
    Host_SetClockSpeed(5);
    std::vector<uint8_t> good = mcutest::SnBlock("314159265", 0x13, "T9X1");
    std::vector<uint8_t> damaged = good;
    damaged[3] ^= 0x01;
    std::atomic<bool> stop{false};
    // The line repeats garbage, a damaged block and then the good one until it is taken.
    std::thread pic([&] {
        while (!stop) {
            // Each burst in one write, built in place (g++ 12 misreads an insert into
            // a short vector at -O3 as out of bounds).
            std::vector<uint8_t> bytes(3 + damaged.size());
            bytes[0] = 0x00, bytes[1] = 0x13, bytes[2] = 0x8D;
            std::copy(damaged.begin(), damaged.end(), bytes.begin() + 3);
            mcutest::WriteBytes(s2.master, bytes);
            usleep(20000);
            bytes.assign(1 + good.size(), 0x8D);
            std::copy(good.begin(), good.end(), bytes.begin() + 1);
            if (SN[0] == 0) mcutest::WriteBytes(s2.master, bytes);
            usleep(20000);
        }
    });
    testing::internal::CaptureStdout();
    EXPECT_EQ(0, KX20_Uart_Init());
    std::string out = testing::internal::GetCapturedStdout();
    stop = true;
    pic.join();
    EXPECT_STREQ("314159265", SN);
    EXPECT_STREQ("T9X1", PIC_NAME);
    EXPECT_EQ(1, g_PICMajorVersion);
    EXPECT_EQ(3, g_PICMinorVersion);
    EXPECT_EQ(std::string("314159265\x13T9X1", 14), root.read("/tmp/MachineSN"));
    EXPECT_NE(std::string::npos, out.find("test_buf[23] = 0x"));
    EXPECT_EQ(std::string::npos, out.find("no machine serial number"));

    // Silence on the line: the wait ends after its bound, nothing is cached.
    mcutest::ResetInput();
    Box_unlink("/tmp/MachineSN");
    testing::internal::CaptureStdout();
    uint32_t start = Host_MonotonicMs();
    EXPECT_EQ(-1, Norvo_Get_Machine_SN());
    uint32_t took = Host_MonotonicMs() - start;
    out = testing::internal::GetCapturedStdout();
    EXPECT_GE(took, uint32_t(MACHINE_SN_WAIT_MS));
    EXPECT_LT(took, uint32_t(MACHINE_SN_WAIT_MS) + 2000);
    EXPECT_NE(std::string::npos, out.find("no machine serial number from the microcontroller"));
    EXPECT_FALSE(root.exists("/tmp/MachineSN"));
    EXPECT_EQ('\0', SN[0]);
    Host_SetClockSpeed(1);
    Host_Pty_Close(&s2);
}

}  // namespace
