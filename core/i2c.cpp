// I2C channel 1 to the front-panel microcontroller: set-up, transfers with
// their pauses, and the register reads and writes.
#include <stdio.h>
#include <string.h>

#include "bdbg.h"
#include "bkni.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "core/pic.h"
#include "nexus_platform.h"

I2cChannel g_i2c_handle[4] = {
    {0, 0, nullptr},
    {1, 1, nullptr},
    {0, 2, nullptr},
    {0, 3, nullptr},
};

uint8_t BoxK5R_KeyValue[16][4];

namespace {

const int kI2cPort = 1;
const unsigned kClockRates[] = {NEXUS_I2cClockRate_e47Khz};

NEXUS_I2cHandle pic_handle() { return g_i2c_handle[kI2cPort].enabled ? g_i2c_handle[kI2cPort].handle.load() : nullptr; }

}  // namespace

void PrintChipEnvironment() {
    printf("\33[0;36m BCHP_CHIP: %d. \33[0m \n", 7231);
    printf("\33[0;36m NUM_I2C_CHANNELS: %d. \33[0m \n", NEXUS_NUM_I2C_CHANNELS);
    printf("\33[0;36m ADDRESS_BIT_SHIFT: %s. \33[0m \n", "true");
    printf("\33[0;36m RX ADR SEL: %s. ADDRESS: %02Xh. \33[0m \n", "LOW", PIC_I2C_READ_ADDRESS);
    printf("\33[0;36m TX ADR SEL: %s. ADDRESS: %02Xh. \33[0m \n", "LOW", PIC_I2C_WRITE_ADDRESS);
}

unsigned GetI2cNextClockrateSetting(int* index) {
    if (index) *index = 0;
    return kClockRates[0];
}

void printI2cSettings(const NEXUS_I2cSettings* s) {
    if (!s) return;
    printf("------Show I2cSettings Begin------\n");
    printf("clockRate: <%d>\n", int(s->clockRate));
    printf("interruptMode: <%d>\n", int(s->interruptMode));
    printf("softI2c: <%d>\n", int(s->softI2c));
    if (s->timeout) printf("timeout: <%d>\n", int(s->timeout));
    printf("------Show I2cSettings End------\n");
}

void I2c_GetDefaultSettings(NEXUS_I2cSettings* settings) { NEXUS_I2c_GetDefaultSettings(settings); }
int I2C_SetSettings(NEXUS_I2cHandle handle, const NEXUS_I2cSettings* settings) {
    return NEXUS_I2c_SetSettings(handle, settings) == NEXUS_SUCCESS ? 0 : -1;
}
int I2c_GetSettings(NEXUS_I2cHandle handle, NEXUS_I2cSettings* settings) {
    return NEXUS_I2c_GetSettings(handle, settings) == NEXUS_SUCCESS ? 0 : -1;
}
NEXUS_I2cHandle I2c_Open(unsigned channel, const NEXUS_I2cSettings* settings) {
    return NEXUS_I2c_Open(channel, settings);
}
void I2c_Close(NEXUS_I2cHandle handle) { NEXUS_I2c_Close(handle); }

int i2c_init() {
    NEXUS_I2cSettings settings;
    I2c_GetDefaultSettings(&settings);
    NEXUS_PlatformConfiguration config;
    NEXUS_Platform_GetConfiguration(&config);
    if (!config.i2c[kI2cPort]) return -1;

    int index = 1;
    unsigned rate = GetI2cNextClockrateSetting(&index);
    I2c_GetSettings(config.i2c[kI2cPort], &settings);
    settings.clockRate = rate;
    settings.interruptMode = true;
    settings.softI2c = true;
    settings.timeout = 0;

    I2c_Close(config.i2c[kI2cPort]);
    NEXUS_I2cHandle handle = I2c_Open(kI2cPort, &settings);
    if (!handle) BDBG_P_AssertFailed("pPlatformConfig.i2c[i2c_port]", __FILE__, __LINE__);

    if (g_i2c_handle[kI2cPort].enabled) {
        g_i2c_handle[kI2cPort].handle = handle;
        printI2cSettings(&settings);
        return handle ? 0 : -1;
    }
    return -1;
}

void i2c_cleanup() {
    if (g_i2c_handle[kI2cPort].handle) {
        I2c_Close(g_i2c_handle[kI2cPort].handle);
        g_i2c_handle[kI2cPort].handle = nullptr;
    }
}

int QV_I2c_Init() {
    PrintChipEnvironment();
    return i2c_init();
}

void QV_I2c_CleanUp() { i2c_cleanup(); }

int I2c_Write(NEXUS_I2cHandle handle, uint16_t chip, uint8_t reg, const uint8_t* bytes, size_t length) {
    int rc = -1;
    if (handle && bytes) rc = NEXUS_I2c_Write(handle, chip, reg, bytes, length) == NEXUS_SUCCESS ? 0 : -1;
    BKNI_Sleep(100);
    return rc;
}

int I2c_Read(NEXUS_I2cHandle handle, uint16_t chip, uint8_t reg, uint8_t* buffer, size_t length) {
    int rc = -1;
    if (handle && buffer) rc = NEXUS_I2c_Read(handle, chip, reg, buffer, length) == NEXUS_SUCCESS ? 0 : -1;
    BKNI_Delay(100);
    return rc;
}

int i2c_Write_To_Pic_ByteN(uint8_t reg, const uint8_t* bytes, size_t length) {
    return I2c_Write(pic_handle(), PIC_I2C_WRITE_ADDRESS, reg, bytes, length);
}

int i2c_Read_From_Pic_ByteN(uint8_t reg, uint8_t* buffer, size_t length) {
    return I2c_Read(pic_handle(), PIC_I2C_READ_ADDRESS, reg, buffer, length);
}

int i2cWriteToPic(uint8_t reg, uint8_t byte) { return i2c_Write_To_Pic_ByteN(reg, &byte, 1); }

namespace {
uint8_t read_one(uint8_t reg) {
    uint8_t value = 0;
    i2c_Read_From_Pic_ByteN(reg, &value, 1);
    return value;  // a failed read leaves the zero
}

int command(uint8_t code) {
    int rc = i2cWriteToPic(PIC_REG_COMMAND, code);
    if (rc != 0) KX20_LOG(2, "i2c write fail. res: < %d >", rc);
    return rc;
}
}  // namespace

uint8_t Norvo_Get_Data_Ready_Status() { return read_one(PIC_REG_DATA_READY); }
uint8_t Norvo_Get_IR_Data() { return read_one(PIC_REG_IR_KEY); }
uint8_t Norvo_Get_Keyboard_Data() { return read_one(PIC_REG_KEYBOARD); }
int Norvo_Get_AMP_IR_Data(uint8_t* buffer, size_t length) {
    return i2c_Read_From_Pic_ByteN(PIC_REG_AMP_IR, buffer, length);
}

int Norvo_Recv_Machine_SN() { return i2c_Read_From_Pic_ByteN(PIC_REG_MACHINE_SN, PIC_Magic, sizeof PIC_Magic); }

int Norvo_External_System_Mute_On() { return command(PIC_CMD_MUTE_ON); }
int Norvo_External_System_Mute_Off() { return command(PIC_CMD_MUTE_OFF); }
int Norvo_Enter_AMP_IR_Study_Mode() { return command(PIC_CMD_AMP_STUDY_ON); }
int Norvo_Quit_AMP_IR_Study_Mode() { return command(PIC_CMD_AMP_STUDY_OFF); }
int Norvo_Send_Booting_LED_Flash() { return command(PIC_CMD_BOOT_LED_FLASH); }

int i2cK5RBoxCodeWriteToPic_4(int index) {
    if (index < 0 || index >= 16) return -1;
    KX20_LOG(1, "I2c try to write < %d > bytes...", 4);
    int rc = i2c_Write_To_Pic_ByteN(PIC_REG_AMP_CODE, BoxK5R_KeyValue[index], 4);
    if (rc == 0) KX20_LOG(1, "I2c write < %d > bytes ok", 4);
    else KX20_LOG(2, "i2c write fail. res: < %d >", rc);
    return rc;
}

int i2cTestCodeWriteToPic() { return i2cWriteToPic(0xAA, 0x55); }

int i2cTestCodeReadFromPic() {
    uint8_t value = 0;
    return i2c_Read_From_Pic_ByteN(0x55, &value, 1);
}

namespace {
int read_and_print(uint8_t reg, size_t length, const char* format) {
    uint8_t data[13] = {0};
    int rc = i2c_Read_From_Pic_ByteN(reg, data, length);
    for (size_t i = 0; i < length; ++i) {
        printf(format, int(i), data[i]);
        printf("\n");
    }
    return rc;
}
}  // namespace

int i2cTestCodeReadFromPic_4() { return read_and_print(PIC_REG_AMP_IR, 4, "quad_data[%d]: < 0x%02X >"); }
int i2cTestCodeReadFromPic_7() { return read_and_print(PIC_REG_RTC, 7, "data7[%d]: < 0x%02X >"); }
int i2cTestCodeReadFromPic_13() { return read_and_print(PIC_REG_MACHINE_SN, 13, "data13[%d]: < 0x%02X >"); }

void I2c_Test_proc_ir(uint8_t key) {
    if (key == 15) i2cTestCodeReadFromPic_7();
    else if (key == 23) i2cTestCodeReadFromPic();
    else if (key == 9) Norvo_Recv_Machine_SN();
}
