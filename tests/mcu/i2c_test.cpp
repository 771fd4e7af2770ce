// The I2C channel set-up, the register reads and writes, and the data-ready
// interrupt, against an in-process model of the microcontroller's registers.
#include <string.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <vector>

#include <gtest/gtest.h>

#include "host_control.h"
#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "core/pic.h"
#include "mcu_test.h"
#include "nexus_host.h"
#include "nexus_link.h"
#include "nexus_platform.h"

namespace {

struct Transfer {
    bool write;
    uint16_t chip;
    uint8_t reg;
    std::vector<uint8_t> data;
};

// The registers of the microcontroller; reading the status lowers the line.
struct FakePic {
    std::mutex m;
    std::map<uint8_t, std::vector<uint8_t>> regs;
    std::vector<uint8_t> failing;  // registers whose reads are not acknowledged
    std::vector<Transfer> log;
    bool lower_line_on_status = true;

    void attach() {
        NexusHost_I2cDevice dev;
        dev.read = [this](uint16_t chip, uint8_t reg, uint8_t* data, size_t n) {
            std::lock_guard<std::mutex> l(m);
            log.push_back({false, chip, reg, {}});
            for (uint8_t f : failing)
                if (f == reg) return false;
            if (chip != PIC_I2C_READ_ADDRESS) return false;
            std::vector<uint8_t> v = regs[reg];
            v.resize(n, 0);
            memcpy(data, v.data(), n);
            if (reg == PIC_REG_DATA_READY && lower_line_on_status) NexusHost_SetGpioLevel(DATA_READY_GPIO_PIN, false);
            return true;
        };
        dev.write = [this](uint16_t chip, uint8_t reg, const uint8_t* data, size_t n) {
            std::lock_guard<std::mutex> l(m);
            log.push_back({true, chip, reg, std::vector<uint8_t>(data, data + n)});
            return chip == PIC_I2C_WRITE_ADDRESS;
        };
        NexusHost_AttachI2cDevice(1, dev);
    }
    std::vector<Transfer> take() {
        std::lock_guard<std::mutex> l(m);
        std::vector<Transfer> out;
        out.swap(log);
        return out;
    }
};

class I2c : public testing::Test {
  protected:
    void SetUp() override {
        Host_SetClockSpeed(50);  // 100 ms after every write
        NEXUS_PlatformSettings s;
        NEXUS_Platform_GetDefaultSettings(&s);
        NEXUS_Platform_Init(&s);
        pic.attach();
        mcutest::ResetInput();
        testing::internal::CaptureStdout();
        ASSERT_EQ(0, QV_I2c_Init());
        fflush(stdout);
        init_output = testing::internal::GetCapturedStdout();
        pic.take();
    }
    void TearDown() override {
        QV_I2c_CleanUp();
        NexusHost_DetachI2cDevice(1);
        Host_SetClockSpeed(1);
    }
    boxtest::TempRoot root;
    FakePic pic;
    std::string init_output;
};

std::vector<uint8_t> regs_read(const std::vector<Transfer>& log) {
    std::vector<uint8_t> out;
    for (const Transfer& t : log)
        if (!t.write) out.push_back(t.reg);
    return out;
}

TEST_F(I2c, InitSetsUpChannelOne) {
    NEXUS_I2cSettings s;
    ASSERT_EQ(NEXUS_SUCCESS, NEXUS_I2c_GetSettings(g_i2c_handle[1].handle, &s));
    EXPECT_EQ(47000u, s.clockRate);
    EXPECT_TRUE(s.interruptMode);
    EXPECT_TRUE(s.softI2c);
    EXPECT_EQ(0u, s.timeout);
    for (int i : {0, 2, 3}) EXPECT_EQ(nullptr, g_i2c_handle[i].handle);
    for (const char* text : {"\33[0;36m BCHP_CHIP: 7231. \33[0m \n", "\33[0;36m NUM_I2C_CHANNELS: 4. \33[0m \n",
                             "\33[0;36m RX ADR SEL: LOW. ADDRESS: 48h. \33[0m \n",
                             "\33[0;36m TX ADR SEL: LOW. ADDRESS: 40h. \33[0m \n", "clockRate: <47000>\n",
                             "interruptMode: <1>\n", "softI2c: <1>\n", "------Show I2cSettings End------"})
        EXPECT_NE(std::string::npos, init_output.find(text)) << text;
    EXPECT_EQ(std::string::npos, init_output.find("timeout:"));

    QV_I2c_CleanUp();
    EXPECT_EQ(nullptr, g_i2c_handle[1].handle);
    EXPECT_EQ(0, QV_I2c_Init()) << "the channel opens again after clean-up";
}

TEST_F(I2c, InitFailsWithoutThePlatform) {
    QV_I2c_CleanUp();
    NEXUS_Platform_Uninit();
    testing::internal::CaptureStdout();
    EXPECT_EQ(-1, QV_I2c_Init());
    testing::internal::GetCapturedStdout();
}

TEST_F(I2c, RegisterWritesAndReads) {
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 4; ++j) BoxK5R_KeyValue[i][j] = uint8_t(i * 16 + j);
    pic.regs[PIC_REG_MACHINE_SN] = mcutest::SnBlock("555000111", 0x31, "ABCD");
    struct {
        const char* name;
        std::function<int()> call;
        int result;
        std::vector<Transfer> transfers;
    } const cases[] = {
        {"mute on", Norvo_External_System_Mute_On, 0, {{true, 0x40, 0x01, {0x92}}}},
        {"mute off", Norvo_External_System_Mute_Off, 0, {{true, 0x40, 0x01, {0x93}}}},
        {"learning on", Norvo_Enter_AMP_IR_Study_Mode, 0, {{true, 0x40, 0x01, {0x9A}}}},
        {"learning off", Norvo_Quit_AMP_IR_Study_Mode, 0, {{true, 0x40, 0x01, {0x9B}}}},
        {"LED flash", Norvo_Send_Booting_LED_Flash, 0, {{true, 0x40, 0x01, {0x91}}}},
        {"learned code 3", [] { return i2cK5RBoxCodeWriteToPic_4(3); }, 0, {{true, 0x40, 0x04, {0x30, 0x31, 0x32, 0x33}}}},
        {"learned code 16 does not exist", [] { return i2cK5RBoxCodeWriteToPic_4(16); }, -1, {}},
        {"serial-number block", Norvo_Recv_Machine_SN, 0, {{false, 0x48, 0x82, {}}}},
        {"bench write", i2cTestCodeWriteToPic, 0, {{true, 0x40, 0xAA, {0x55}}}},
        {"bench read", i2cTestCodeReadFromPic, 0, {{false, 0x48, 0x55, {}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, c.call());
        std::vector<Transfer> got = pic.take();
        ASSERT_EQ(c.transfers.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.transfers[i].write, got[i].write);
            EXPECT_EQ(c.transfers[i].chip, got[i].chip);
            EXPECT_EQ(c.transfers[i].reg, got[i].reg);
            EXPECT_EQ(c.transfers[i].data, got[i].data);
        }
    }
    EXPECT_EQ(0, memcmp(PIC_Magic, pic.regs[PIC_REG_MACHINE_SN].data(), 13));
}

TEST_F(I2c, TransfersReportFailuresAndPause) {
    pic.failing = {PIC_REG_IR_KEY};
    pic.regs[PIC_REG_IR_KEY] = {0x5F};
    EXPECT_EQ(0, Norvo_Get_IR_Data()) << "a failed read leaves the zeroed byte";
    uint8_t b = 0;
    EXPECT_EQ(-1, I2c_Read(nullptr, PIC_I2C_READ_ADDRESS, 0x80, &b, 1));
    EXPECT_EQ(-1, I2c_Read(g_i2c_handle[1].handle, PIC_I2C_READ_ADDRESS, 0x80, nullptr, 1));
    EXPECT_EQ(-1, I2c_Write(g_i2c_handle[1].handle, 0x42, 0x01, &b, 1)) << "wrong chip: not acknowledged";
    uint32_t start = Host_MonotonicMs();
    EXPECT_EQ(-1, I2c_Write(nullptr, PIC_I2C_WRITE_ADDRESS, 0x01, &b, 1));
    EXPECT_GE(Host_MonotonicMs() - start, 100u) << "a write pauses 100 ms even when it cannot be made";
    start = Host_MonotonicMs();
    EXPECT_EQ(0, i2cWriteToPic(0x01, 0x91));
    EXPECT_GE(Host_MonotonicMs() - start, 100u);
}

class DataReady : public I2c {
  protected:
    void SetUp() override {
        I2c::SetUp();
        NexusHost_SetRegister(0x404124, 0xFFFFFFFF);
        NexusHost_ClearRegisterWrites();
        opens_before = NexusHost_GpioOpens(DATA_READY_GPIO_PIN);
        ASSERT_EQ(0, Init_GPIO_Detect_I2C_Data_Ready());
    }
    void TearDown() override {
        NexusHost_SetGpioLevel(DATA_READY_GPIO_PIN, false);
        Cleanup_GPIO_Detect_I2C_Data_Ready();
        I2c::TearDown();
    }
    // Raises the line and waits until the callback ran and cleared the interrupt.
    void interrupt() {
        unsigned before = NexusHost_GpioInterrupts(DATA_READY_GPIO_PIN);
        NexusHost_SetGpioLevel(DATA_READY_GPIO_PIN, true);
        // The count first: a clear seen after the fire was counted is that callback's end.
        ASSERT_TRUE(boxtest::WaitFor([&] {
            if (NexusHost_GpioInterrupts(DATA_READY_GPIO_PIN) <= before) return false;
            NEXUS_GpioStatus st;
            NEXUS_Gpio_GetStatus(GpioHandle_Detect_I2C_Data_Ready, &st);
            return !st.interruptPending;
        }));
    }
    unsigned opens_before = 0;
};

TEST_F(DataReady, PinSetUpOnce) {
    uint32_t value = 0;
    NEXUS_Platform_ReadRegister(0x404124, &value);
    EXPECT_EQ(0xFF0FFFFFu, value) << "bits 20-23 cleared: the pin works as a GPIO";
    EXPECT_EQ(opens_before + 1, NexusHost_GpioOpens(DATA_READY_GPIO_PIN));
    size_t writes = NexusHost_RegisterWrites().size();
    EXPECT_EQ(0, Init_GPIO_Detect_I2C_Data_Ready());
    EXPECT_EQ(writes, NexusHost_RegisterWrites().size());
    EXPECT_EQ(opens_before + 1, NexusHost_GpioOpens(DATA_READY_GPIO_PIN));
    EXPECT_EQ(0, Is_I2C_Data_Ready());
}

TEST_F(DataReady, StatusTable) {
    struct {
        const char* name;
        uint8_t status;
        uint8_t ir, keyboard;
        std::vector<uint8_t> amp;
        bool amp_fails;
        std::vector<uint8_t> reads;
        uint8_t want_ir, want_keyboard;
        std::vector<uint8_t> want_amp;
    } const cases[] = {
        {"nothing ready", 0x00, 0x5F, 0x21, {1, 2, 3, 4}, false, {0xA0}, 0, 0, {0, 0, 0, 0}},
        {"remote key", 0x01, 0x5F, 0x21, {1, 2, 3, 4}, false, {0xA0, 0x80}, 0x5F, 0, {0, 0, 0, 0}},
        {"remote key reading 0", 0x01, 0x00, 0x21, {}, false, {0xA0, 0x80}, 0, 0, {0, 0, 0, 0}},
        {"front-panel key", 0x02, 0x5F, 0x21, {}, false, {0xA0, 0x81}, 0, 0x21, {0, 0, 0, 0}},
        {"amplifier data", 0x04, 0x5F, 0x21, {1, 2, 3, 4}, false, {0xA0, 0x83}, 0, 0, {1, 2, 3, 4}},
        {"amplifier read fails", 0x04, 0, 0, {1, 2, 3, 4}, true, {0xA0, 0x83}, 0, 0, {0, 0, 0, 0}},
        {"status 0x05", 0x05, 0x5F, 0x21, {1, 2, 3, 4}, false, {0xA0, 0x80, 0x83}, 0x5F, 0, {1, 2, 3, 4}},
        {"everything", 0x07, 0x0A, 0x21, {5, 6, 7, 8}, false, {0xA0, 0x80, 0x81, 0x83}, 0x0A, 0x21, {5, 6, 7, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mcutest::ResetInput();
        pic.regs[PIC_REG_DATA_READY] = {c.status};
        pic.regs[PIC_REG_IR_KEY] = {c.ir};
        pic.regs[PIC_REG_KEYBOARD] = {c.keyboard};
        pic.regs[PIC_REG_AMP_IR] = c.amp;
        pic.failing.clear();
        if (c.amp_fails) pic.failing = {PIC_REG_AMP_IR};
        pic.take();
        interrupt();
        EXPECT_EQ(c.reads, regs_read(pic.take()));
        EXPECT_EQ(c.want_ir, g_Kernel_To_User.ir_key);
        EXPECT_EQ(c.want_keyboard, g_Kernel_To_User.key_board);
        EXPECT_EQ(c.want_amp, std::vector<uint8_t>(g_Kernel_To_User.study_data, g_Kernel_To_User.study_data + 4));
    }
}

TEST_F(DataReady, LowLineOrMissingChannelReadsNothing) {
    pic.regs[PIC_REG_DATA_READY] = {0x01};
    pic.regs[PIC_REG_IR_KEY] = {0x5F};
    Callback_Detect_I2C_Data_Ready(&GpioHandle_Detect_I2C_Data_Ready, 0);
    EXPECT_TRUE(pic.take().empty()) << "line low: no transfer";

    // Before the channel is open every read fails and nothing is stored.
    QV_I2c_CleanUp();
    pic.lower_line_on_status = false;
    unsigned before = NexusHost_GpioInterrupts(DATA_READY_GPIO_PIN);
    NexusHost_SetGpioLevel(DATA_READY_GPIO_PIN, true);
    EXPECT_TRUE(boxtest::WaitFor([&] { return NexusHost_GpioInterrupts(DATA_READY_GPIO_PIN) >= before + 2; }))
        << "a level that stays high fires again after each clear";
    NexusHost_SetGpioLevel(DATA_READY_GPIO_PIN, false);
    EXPECT_TRUE(pic.take().empty());
    EXPECT_EQ(0, g_Kernel_To_User.ir_key);
}

// Mute: the serial byte is on the line before the register write is made.
TEST_F(I2c, MuteSerialThenRegister) {
    Host_Pty s2;
    ASSERT_EQ(0, Host_Pty_Open("/dev/ttyS2", &s2));
    std::vector<std::vector<uint8_t>> serial_before_write;
    NexusHost_I2cDevice dev;
    dev.read = [](uint16_t, uint8_t, uint8_t*, size_t) { return false; };
    dev.write = [&](uint16_t chip, uint8_t reg, const uint8_t* data, size_t n) {
        std::vector<uint8_t> seen = mcutest::Drain(s2.master);
        seen.push_back(0xEE);  // separates what the line held from the register write
        seen.push_back(uint8_t(chip));
        seen.push_back(reg);
        seen.insert(seen.end(), data, data + n);
        serial_before_write.push_back(seen);
        return true;
    };
    NexusHost_AttachI2cDevice(1, dev);
    debug_External_System_Mute_On(__func__, __LINE__);
    debug_External_System_Mute_Off(__func__, __LINE__);
    ASSERT_EQ(2u, serial_before_write.size());
    EXPECT_EQ((std::vector<uint8_t>{0x92, 0xEE, 0x40, 0x01, 0x92}), serial_before_write[0]);
    EXPECT_EQ((std::vector<uint8_t>{0x93, 0xEE, 0x40, 0x01, 0x93}), serial_before_write[1]);
    Host_Pty_Close(&s2);
}

}  // namespace
