// The front-panel microcontroller over I2C channel 1 and its data-ready GPIO
// line, and the machine serial number. QV_I2c_Init, QV_I2c_CleanUp and
// Init_GPIO_Detect_I2C_Data_Ready are declared in core_services.h.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "nexus_gpio.h"
#include "nexus_i2c.h"

// Chip addresses: commands and data are written to one, registers read from the other.
#define PIC_I2C_WRITE_ADDRESS 0x40
#define PIC_I2C_READ_ADDRESS 0x48

// Read registers.
#define PIC_REG_IR_KEY 0x80
#define PIC_REG_KEYBOARD 0x81
#define PIC_REG_MACHINE_SN 0x82
#define PIC_REG_AMP_IR 0x83
#define PIC_REG_RTC 0x84
#define PIC_REG_DATA_READY 0xA0
// Write registers.
#define PIC_REG_COMMAND 0x01
#define PIC_REG_RTC_FIELD 0x03
#define PIC_REG_AMP_CODE 0x04

// Commands of register 0x01.
#define PIC_CMD_BOOT_LED_FLASH 0x91
#define PIC_CMD_MUTE_ON 0x92
#define PIC_CMD_MUTE_OFF 0x93
#define PIC_CMD_AMP_STUDY_ON 0x9A
#define PIC_CMD_AMP_STUDY_OFF 0x9B

// One entry per platform channel; only channel 1 is enabled.
struct I2cChannel {
    int enabled;
    int channel;
    std::atomic<NEXUS_I2cHandle> handle;  // read by the data-ready callback
};
extern I2cChannel g_i2c_handle[4];

void PrintChipEnvironment();
int i2c_init();
void i2c_cleanup();
// The bus clock for the channel; resets the index to the first entry.
unsigned GetI2cNextClockrateSetting(int* index);
void printI2cSettings(const NEXUS_I2cSettings* settings);

// Pass-through wrappers of the platform's channel calls.
void I2c_GetDefaultSettings(NEXUS_I2cSettings* settings);
int I2C_SetSettings(NEXUS_I2cHandle handle, const NEXUS_I2cSettings* settings);
int I2c_GetSettings(NEXUS_I2cHandle handle, NEXUS_I2cSettings* settings);
NEXUS_I2cHandle I2c_Open(unsigned channel, const NEXUS_I2cSettings* settings);
void I2c_Close(NEXUS_I2cHandle handle);

// Transfers: 0 or -1. A write is followed by 100 ms, a read by 100 us.
int I2c_Write(NEXUS_I2cHandle handle, uint16_t chip, uint8_t reg, const uint8_t* bytes, size_t length);
int I2c_Read(NEXUS_I2cHandle handle, uint16_t chip, uint8_t reg, uint8_t* buffer, size_t length);
int i2c_Write_To_Pic_ByteN(uint8_t reg, const uint8_t* bytes, size_t length);
int i2c_Read_From_Pic_ByteN(uint8_t reg, uint8_t* buffer, size_t length);
int i2cWriteToPic(uint8_t reg, uint8_t byte);

uint8_t Norvo_Get_Data_Ready_Status();
uint8_t Norvo_Get_IR_Data();
uint8_t Norvo_Get_Keyboard_Data();
int Norvo_Get_AMP_IR_Data(uint8_t* buffer, size_t length);
int Norvo_Recv_Machine_SN();

// External amplifier mute: the serial byte, 10 ms, then the same command over I2C.
void debug_External_System_Mute_On(const char* caller, int line);
void debug_External_System_Mute_Off(const char* caller, int line);
int Norvo_External_System_Mute_On();
int Norvo_External_System_Mute_Off();
int Norvo_Enter_AMP_IR_Study_Mode();
int Norvo_Quit_AMP_IR_Study_Mode();
int Norvo_Send_Booting_LED_Flash();

// Learned amplifier-remote codes.
extern uint8_t BoxK5R_KeyValue[16][4];
int i2cK5RBoxCodeWriteToPic_4(int index);

// Bench routines.
int i2cTestCodeWriteToPic();
int i2cTestCodeReadFromPic();
int i2cTestCodeReadFromPic_4();
int i2cTestCodeReadFromPic_7();
int i2cTestCodeReadFromPic_13();
void I2c_Test_proc_ir(uint8_t key);

// Data-ready line.
struct GpioPinFunction {
    unsigned pin;
    uint32_t reg;
    uint32_t mask;
    unsigned shift;
    uint32_t value;
};
extern const GpioPinFunction g_Norvo_GpioTable[2];
extern std::atomic<NEXUS_GpioHandle> GpioHandle_Detect_I2C_Data_Ready;
#define DATA_READY_GPIO_PIN 79
void Callback_Detect_I2C_Data_Ready(void* context, int param);
int Is_I2C_Data_Ready();
void Cleanup_GPIO_Detect_I2C_Data_Ready();

// Machine serial number: from /tmp/MachineSN, else from the serial-number block
// the microcontroller sends (packet 0x8D), waiting a bounded time for it; the
// cache is written once a valid block arrived. 0, or -1 when no SN came.
int Norvo_Get_Machine_SN();
// How long start-up waits for the serial-number block (box milliseconds).
#define MACHINE_SN_WAIT_MS 3000
// The 13-byte serial-number block:
//   0      0xA5, the block's mark
//   1-5    SN in packed BCD, high nibble first: digits 1-2, 3-4, 5-6, 7-8, then
//          digit 9 with 0xF in the low nibble
//   6      firmware version (high nibble major, low nibble minor)
//   7-10   firmware name, 4 printable ASCII characters
//   11     0x00
//   12     8-bit sum of bytes 0-11
// Returns 0 and fills SN (9 digits and a terminator), version and name (4 and
// a terminator) when the block is valid, else -1 and leaves them alone.
int Decode_SN_Block(const uint8_t block[13], char sn[10], uint8_t* version, char name[5]);
// True for exactly 9 ASCII digits.
bool Valid_Machine_SN(const char* text, size_t length);
