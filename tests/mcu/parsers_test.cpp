// Byte-by-byte tables of both packet parsers.
#include <string.h>

#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "box_test.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "mcu_test.h"

namespace {

struct Sample {
    int x, y;  // as the unsigned 16-bit values of the packet
    uint8_t f81, f82, f84;
};

struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(KernelToUser&)> expect;  // the record after the bytes, from zeros
    std::vector<Sample> samples;                // what the ring holds after the bytes
};

std::vector<Sample> ring_samples() {
    std::vector<Sample> out;
    for (int i = g_current_read_index; i != g_current_save_index; i = (i + 1) % TOUCH_RING_SIZE)
        out.push_back({uint16_t(DataX_Buf[i]), uint16_t(DataY_Buf[i]), DataFlag_Buf[i], DataFlag1_Buf[i],
                       DataFlag2_Buf[i]});
    return out;
}

void run_table(const std::vector<Case>& cases, void (*parser)(uint8_t), const KeyParser& state) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mcutest::ResetInput();
        for (uint8_t b : c.bytes) parser(b);
        KernelToUser expected;
        memset(&expected, 0, sizeof expected);
        if (c.expect) c.expect(expected);
        EXPECT_EQ(0, memcmp(&expected, &g_Kernel_To_User, sizeof expected));
        std::vector<Sample> got = ring_samples();
        ASSERT_EQ(c.samples.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(c.samples[i].x, got[i].x);
            EXPECT_EQ(c.samples[i].y, got[i].y);
            EXPECT_EQ(c.samples[i].f81, got[i].f81);
            EXPECT_EQ(c.samples[i].f82, got[i].f82);
            EXPECT_EQ(c.samples[i].f84, got[i].f84);
        }
        EXPECT_EQ(0, state.DataCount) << "a packet is still open";
    }
}

TEST(ProcKey1, PacketTable) {
    const std::vector<Case> cases = {
        {"0x55 touch", {0x55, 0x54, 0x81, 0x10, 0x02, 0x20, 0x03, 0xEE, 0xEE, 0xEE}, nullptr,
         {{528, 800, 0x81, 0, 0}}},
        {"0x55 with a broken header drops the packet, 0x91 opens a key",
         {0x55, 0x53, 0x91, 0x07},
         [](KernelToUser& k) { k.key_board = 0x07; },
         {}},
        {"0x55 header byte that is itself a type byte is consumed", {0x55, 0x91, 0x07}, nullptr, {}},
        {"0xAA swallows the byte after its flag", {0xAA, 0x55, 0x10, 0x02, 0x20, 0x03, 0x82, 0x91, 0x07}, nullptr,
         {{528, 800, 0, 0x82, 0}}},
        {"0xAA with a broken header", {0xAA, 0x54, 0x91, 0x07}, [](KernelToUser& k) { k.key_board = 0x07; }, {}},
        {"0x93 touch, flag 0x84", {0x93, 0x34, 0x12, 0x78, 0x56, 0x84}, nullptr, {{0x1234, 0x5678, 0, 0, 0x84}}},
        {"0x93 with flag 0x85 stores no flag and still advances",
         {0x93, 0x10, 0x02, 0x20, 0x03, 0x85},
         nullptr,
         {{528, 800, 0, 0, 0}}},
        {"0x93 high X keeps its 16 bits", {0x93, 0x00, 0x80, 0xFF, 0xFF, 0x81}, nullptr,
         {{0x8000, 0xFFFF, 0x81, 0, 0}}},
        {"0x90 sound-box answer", {0x90, 0x12, 0x34}, [](KernelToUser& k) { k.sound_box[0] = 0x12, k.sound_box[1] = 0x34; },
         {}},
        {"0x91 front-panel key", {0x91, 0x21}, [](KernelToUser& k) { k.key_board = 0x21; }, {}},
        {"0x92 box mouse", {0x92, 0x01, 0x05, 0xFB},
         [](KernelToUser& k) { k.box_mouse[0] = 1, k.box_mouse[1] = 5, k.box_mouse[2] = 0xFB; }, {}},
        {"0x94 fire", {0x94, 0x01}, [](KernelToUser& k) { k.fire = 1; }, {}},
        {"0x97 serial key", {0x97, 0x5F}, [](KernelToUser& k) { k.serial_key = 0x5F; }, {}},
        {"0x9B service reset", {0x9B, 0x01}, [](KernelToUser& k) { k.service_reset = 1; }, {}},
        {"0xD0 wall board", {0xD0, 0x27}, [](KernelToUser& k) { k.wall_board = 0x27; }, {}},
        {"0xDA amplifier data", {0xDA, 1, 2, 3, 4},
         [](KernelToUser& k) { k.study_data[0] = 1, k.study_data[1] = 2, k.study_data[2] = 3, k.study_data[3] = 4; },
         {}},
        {"0x95 is no type byte: the next byte opens", {0x95, 0x91, 0x07}, [](KernelToUser& k) { k.key_board = 7; }, {}},
        {"0x96 is no type byte either", {0x96, 0x97, 0x0A}, [](KernelToUser& k) { k.serial_key = 10; }, {}},
        {"the packets of the other parser are dropped", {0x8A, 0x5F, 0x8F, 0x01, 0xC3}, nullptr, {}},
        {"a payload byte equal to a type byte", {0x91, 0x55, 0x54, 0x81}, [](KernelToUser& k) { k.key_board = 0x55; },
         {}},
        {"three touch forms in a row",
         {0x93, 1, 0, 2, 0, 0x81, 0xAA, 0x55, 3, 0, 4, 0, 0x82, 0x00, 0x55, 0x54, 0x84, 5, 0, 6, 0, 0, 0, 0},
         nullptr,
         {{1, 2, 0x81, 0, 0}, {3, 4, 0, 0x82, 0}, {5, 6, 0, 0, 0x84}}},
    };
    run_table(cases, proc_key1, g_key1_parser);
}

TEST(ProcKey2, PacketTable) {
    const std::vector<uint8_t> block = mcutest::SnBlock("123456789", 0x12, "R415");
    std::vector<uint8_t> sn_packet = {0x8D};
    sn_packet.insert(sn_packet.end(), block.begin(), block.end());
    const std::vector<Case> cases = {
        {"0x8A remote key", {0x8A, 0x5F}, [](KernelToUser& k) { k.ir_key = 0x5F; }, {}},
        {"0x8B front-panel key", {0x8B, 0x21}, [](KernelToUser& k) { k.key_board = 0x21; }, {}},
        {"0x8D serial-number block", sn_packet, [&](KernelToUser& k) { memcpy(k.sn_block, block.data(), 13); }, {}},
        {"0x8E amplifier data", {0x8E, 9, 8, 7, 6},
         [](KernelToUser& k) { k.study_data[0] = 9, k.study_data[1] = 8, k.study_data[2] = 7, k.study_data[3] = 6; },
         {}},
        {"0x8F machine type", {0x8F, 0x05}, [](KernelToUser& k) { k.machine_type = 5; }, {}},
        {"0xC3 clock in order", {0xC3, 0x56, 0x34, 0x12, 0x31, 0x04, 0x07, 0x24},
         [](KernelToUser& k) {
             const uint8_t c[7] = {0x56, 0x34, 0x12, 0x31, 0x04, 0x07, 0x24};
             memcpy(k.clock, c, 7);
         },
         {}},
        {"bytes outside a packet are dropped", {0x00, 0x55, 0x91, 0xFF, 0x8A, 0x10},
         [](KernelToUser& k) { k.ir_key = 0x10; }, {}},
        {"a payload byte equal to a type byte", {0x8A, 0x8B, 0x05}, [](KernelToUser& k) { k.ir_key = 0x8B; }, {}},
        {"the touch packets of the other parser", {0x55, 0x54, 0x81, 0x10, 0x02, 0x20, 0x03, 0, 0, 0}, nullptr, {}},
    };
    run_table(cases, proc_key2, g_key2_parser);
}

TEST(ProcKey2, MachineTypeAndClockReachTheirGlobals) {
    mcutest::ResetInput();
    for (uint8_t b : {0x8F, 0x07}) proc_key2(b);
    EXPECT_EQ(7, MachineType);

    testing::internal::CaptureStdout();
    for (uint8_t b : {0xC3, 0x56, 0x34, 0x12, 0x31, 0x04, 0x07, 0x24}) proc_key2(b);
    fflush(stdout);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("rtc[0]=56\n"));
    EXPECT_NE(std::string::npos, out.find("rtc[6]=24\n"));
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    const uint8_t want[7] = {0x56, 0x34, 0x12, 0x31, 0x04, 0x07, 0x24};
    EXPECT_EQ(0, memcmp(want, RTC_TIME, 7));

    // A clock answer with month 0 leaves RTC_TIME alone.
    for (uint8_t b : {0xC3, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00, 0x06}) proc_key2(b);
    KX20_Uart_Read_Datax(__FILE__, __LINE__, 0);
    EXPECT_EQ(0, memcmp(want, RTC_TIME, 7));
}

TEST(ProcKey1, SeventeenSamplesLeaveOnlyTheLast) {
    mcutest::ResetInput();
    for (int i = 0; i < 17; ++i)
        for (uint8_t b : {uint8_t(0x93), uint8_t(i), uint8_t(0), uint8_t(100), uint8_t(0), uint8_t(0x81)}) proc_key1(b);
    std::vector<Sample> got = ring_samples();
    ASSERT_EQ(1u, got.size());
    EXPECT_EQ(16, got[0].x);
}

// Garbage never takes either parser outside its packets or the ring outside its
// slots, and a line of non-type bytes brings both back to a clean start.
TEST(Parsers, SurviveGarbage) {
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    struct P {
        void (*parse)(uint8_t);
        const KeyParser* state;
        int max;
        std::vector<uint8_t> key;
        uint8_t KernelToUser::*field;
    } parsers[] = {
        {proc_key1, &g_key1_parser, PROC_KEY1_MAX_PACKET, {0x91, 0x07}, &KernelToUser::key_board},
        {proc_key2, &g_key2_parser, PROC_KEY2_MAX_PACKET, {0x8A, 0x07}, &KernelToUser::ir_key},
    };
    for (const P& p : parsers) {
        mcutest::ResetInput();
        for (int i = 0; i < 200000; ++i) {
            p.parse(uint8_t(byte(rng)));
            ASSERT_GE(p.state->DataCount, 0);
            ASSERT_LT(p.state->DataCount, p.max);
            ASSERT_GE(g_current_save_index, 0);
            ASSERT_LT(g_current_save_index, TOUCH_RING_SIZE);
            if (i % 97 == 0) KX20_Uart_Read_Datax(__FILE__, __LINE__, 1);
            ASSERT_GE(g_current_read_index, 0);
            ASSERT_LT(g_current_read_index, TOUCH_RING_SIZE);
        }
        for (int i = 0; i < p.max; ++i) p.parse(0x00);
        EXPECT_EQ(0, p.state->DataCount);
        memset(&g_Kernel_To_User, 0, sizeof g_Kernel_To_User);
        for (uint8_t b : p.key) p.parse(b);
        EXPECT_EQ(0x07, g_Kernel_To_User.*(p.field));
    }
}

}  // namespace
