// The input record, the IR receiver and the snapshot's precedence rules.
#include <string.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "box_test.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "nexus_host.h"
#include "nexus_ir_input.h"

namespace {

class Input : public ::testing::Test {
  protected:
    boxtest::TempRoot root;
    void SetUp() override {
        memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
        g_current_save_index = g_current_read_index = 0;
        Box_IR = 0;
        for (auto& b : Box_Mouse) b = 0;
        for (auto& b : Usb_Mouse) b = 0;
        memset(SN, 0, sizeof SN);
        I2C_ConnectFlag = 1;
        if (!irHandle) {
            ASSERT_EQ(IrInput_Initial(), 0);
        }
    }
    // One IR event through the receiver and the callback, then one snapshot.
    uint8_t key_for(uint32_t code, bool repeat = false) {
        Box_IR = 0;
        EXPECT_TRUE(NexusHost_InjectIr(code, repeat));
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        return Box_IR;
    }
    static uint32_t nec(uint16_t custom, uint8_t data) {
        return uint32_t(custom) | uint32_t(data) << 16 | uint32_t(uint8_t(~data)) << 24;
    }
};

TEST_F(Input, ReceiverIsOpenedWithModeSixteen) {
    NEXUS_IrInputSettings s;
    ASSERT_TRUE(NexusHost_IrSettings(&s));
    EXPECT_EQ(s.mode, 16u);
    EXPECT_EQ(s.dataReady.callback, irCallback);
}

TEST_F(Input, IrCodesOfBothRemotes) {
    struct {
        uint32_t code;
        bool repeat;
        uint8_t key;
    } cases[] = {
        {0xA05FF708, false, 95},       // custom F708: data byte unchanged
        {0x3BC4F20D, false, 196},      // F20D, data outside the table: unchanged
        {nec(0xF20D, 30), false, 13},  // pause, both codes
        {nec(0xF20D, 89), false, 13},
        {nec(0xF20D, 77), false, '0'},
        {nec(0xF20D, 2), false, 74},
        {nec(0xF20D, 92), false, 93},  // last row of the table
        {0xA15FF708, false, 0},        // data + inverse != 0xFF
        {0xA05FF708, true, 0},         // repeat
        {nec(0x1234, 5), false, 0},    // a third remote
    };
    for (auto& c : cases) EXPECT_EQ(key_for(c.code, c.repeat), c.key) << std::hex << c.code;
}

TEST_F(Input, IrTableHasEveryRowOfTheRemote) {
    // Each data byte of the table maps as listed; spot the whole table through the receiver.
    for (const KeyPair& p : IR_F20D_Table) EXPECT_EQ(key_for(nec(0xF20D, p.from)), p.to) << int(p.from);
}

TEST_F(Input, KeysAreDroppedBeforeI2cModeAndWhileOneIsUnconsumed) {
    I2C_ConnectFlag = 0;
    EXPECT_EQ(key_for(0xA05FF708), 0);
    I2C_ConnectFlag = 1;
    Box_IR = 10;  // not yet consumed
    ASSERT_TRUE(NexusHost_InjectIr(0xA05FF708, false));
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_IR, 10);
    Box_IR = 0;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_IR, 0);  // the dropped key does not come back
}

TEST_F(Input, PrecedenceWallBoardThenPendingThenSerialThenIr) {
    struct {
        uint8_t pending, wall, serial, ir, expect;
    } cases[] = {
        {0, 39, 0, 0, 39},    // wall-board 39 -> 39
        {0, 68, 0, 95, 14},   // wall board wins, IR key lost
        {10, 5, 0, 0, 123},   // wall board replaces a pending key
        {0, 1, 0, 95, 95},    // code 1 not in the table: IR passes
        {10, 1, 17, 95, 10},  // pending key kept
        {0, 0, 17, 95, 17},   // serial key before IR
        {0, 0, 0, 95, 95},
        {0, 8, 0, 0, 117},    // last pair of the table
        {0, 0, 0, 0, 0},
    };
    for (auto& c : cases) {
        Box_IR = c.pending;
        g_Kernel_To_User.wall_board = c.wall;
        g_Kernel_To_User.serial_key = c.serial;
        g_Kernel_To_User.ir_key = c.ir;
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
        EXPECT_EQ(Box_IR, c.expect) << int(c.pending) << "/" << int(c.wall) << "/" << int(c.serial);
    }
    // Every wall-board pair as listed.
    for (const KeyPair& p : WallBoardToNormallKey) {
        Box_IR = 0;
        g_Kernel_To_User.wall_board = p.from;
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        EXPECT_EQ(Box_IR, p.to);
    }
}

TEST_F(Input, TurnWithoutInputAndTheCopyClearsTheRecord) {
    Box_IR = 0;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_IR, 0);
    EXPECT_EQ(DataX, -1);
    EXPECT_EQ(DataY, -1);
    EXPECT_EQ(DataFlag | DataFlag1 | DataFlag2, 0);

    g_Kernel_To_User.key_board = 0x33;
    g_Kernel_To_User.sound_box[0] = 1;
    g_Kernel_To_User.sound_box[1] = 2;
    g_Kernel_To_User.study_data[3] = 9;
    g_Kernel_To_User.fire = 5;
    g_Kernel_To_User.clock[5] = 0x07;
    g_Kernel_To_User.clock[0] = 0x59;
    g_Kernel_To_User.sn_block[0] = 0x12;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_Key_Borad, 0x33);
    EXPECT_EQ(Box_SN[0], 1);
    EXPECT_EQ(Box_SN[1], 2);
    EXPECT_EQ(Box_Study_Data[3], 9);
    EXPECT_EQ(Box_Fire, 5);
    EXPECT_EQ(RTC_TIME[0], 0x59);
    EXPECT_EQ(PIC_Magic[0], 0x12);  // SN still empty
    KernelToUser zero{};
    zero.touch_x = zero.touch_y = -1;
    // The live record is cleared by the copy (touch fields left at -1 until the next copy).
    KernelToUser live = g_Kernel_To_User;
    live.touch_x = live.touch_y = -1;
    EXPECT_EQ(memcmp(&live, &zero, sizeof zero), 0);

    // With SN known the block is not copied; a clock without month is not copied.
    memcpy(SN, "123456789", 10);
    g_Kernel_To_User.sn_block[0] = 0x99;
    g_Kernel_To_User.clock[0] = 0x11;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(PIC_Magic[0], 0x12);
    EXPECT_EQ(RTC_TIME[0], 0x59);
}

TEST_F(Input, TouchRingPopOnlyWhenAskedAndSeventeenthSampleAlone) {
    Input_PushTouch(100, 200, 0x81, 0, 0);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    EXPECT_EQ(DataX, -1);  // pop 0 leaves the ring alone
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(DataX, 100);
    EXPECT_EQ(DataY, 200);
    EXPECT_EQ(DataFlag, 0x81);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(DataX, -1);
    EXPECT_EQ(DataFlag, 0);

    for (int i = 0; i < 17; ++i) Input_PushTouch(int16_t(i), int16_t(1000 + i), 0, 0x82, 0x84);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(DataX, 16);  // the first sixteen overtook the reader and are lost
    EXPECT_EQ(DataY, 1016);
    EXPECT_EQ(DataFlag1, 0x82);
    EXPECT_EQ(DataFlag2, 0x84);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(DataX, -1);
}

TEST_F(Input, BoxMouseIsOnlyReplacedOnceConsumedAndUsbWheelWaits) {
    g_Kernel_To_User.box_mouse[0] = 1;
    g_Kernel_To_User.box_mouse[1] = 5;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_Mouse[0], 1);
    EXPECT_EQ(Box_Mouse[1], 5);

    // USB wheel step while Box_Mouse is occupied: it waits.
    Usb_Mouse[3] = 255;
    Usb_Mouse[4] = 1;
    g_Kernel_To_User.box_mouse[0] = 2;  // also not taken: Box_Mouse busy
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_Mouse[0], 1);
    EXPECT_EQ(Usb_Mouse[4], 1);

    Box_Mouse[0] = 0;  // the touch interface used it
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_Mouse[0], 92);
    EXPECT_EQ(Box_Mouse[1], 0);
    EXPECT_EQ(Box_Mouse[2], 255);
    EXPECT_EQ(Usb_Mouse[4], 0);

    // A plain USB sample carries buttons, dx, dy.
    Box_Mouse[0] = 0;
    Usb_Mouse[0] = 9;
    Usb_Mouse[1] = 3;
    Usb_Mouse[2] = 250;
    Usb_Mouse[3] = 0;
    Usb_Mouse[4] = 1;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(Box_Mouse[0], 9);
    EXPECT_EQ(Box_Mouse[1], 3);
    EXPECT_EQ(Box_Mouse[2], 250);
}

TEST_F(Input, ServiceResetClearsAPendingServiceCall) {
    ForService_Flag = 1;
    g_Kernel_To_User.service_reset = 1;
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
    EXPECT_EQ(ForService_Flag, 0);
    EXPECT_EQ(Box_Reset_Flag, 1);
}

TEST_F(Input, ProducersAndTheSnapshotNeverLoseAKey) {
    // A producer storing keys while the consumer snapshots: every key is seen once.
    constexpr int N = 2000;
    std::atomic<int> produced{0};
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        for (int i = 1; i <= N && !stop; ++i) {
            while (!stop) {
                Input_Lock();
                bool free_slot = g_Kernel_To_User.serial_key == 0;
                if (free_slot) g_Kernel_To_User.serial_key = uint8_t(i % 200 + 1);
                Input_Unlock();
                if (free_slot) break;
                std::this_thread::yield();
            }
            produced = i;
        }
    });
    int seen = 0;
    // A lost key would leave the count short for ever: the wait is bounded.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (seen < N && std::chrono::steady_clock::now() < deadline) {
        Box_IR = 0;
        KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
        if (Box_IR) {
            EXPECT_EQ(Box_IR, uint8_t((seen + 1) % 200 + 1));
            ++seen;
        }
    }
    stop = true;
    producer.join();
    EXPECT_EQ(seen, N);
}

}  // namespace
