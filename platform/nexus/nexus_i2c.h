// I2C master channels of the chip, as the program uses them.
#pragma once

#include "nexus_types.h"

#define NEXUS_NUM_I2C_CHANNELS 4

typedef struct NEXUS_I2c* NEXUS_I2cHandle;

// Bus clock in Hz.
typedef unsigned NEXUS_I2cClockRate;
#define NEXUS_I2cClockRate_e47Khz 47000u
#define NEXUS_I2cClockRate_e100Khz 100000u

typedef struct NEXUS_I2cSettings {
    NEXUS_I2cClockRate clockRate;
    bool interruptMode;  // completion by interrupt instead of polling
    bool softI2c;        // bit-banged channel
    unsigned timeout;    // ms; 0 for none
} NEXUS_I2cSettings;

void NEXUS_I2c_GetDefaultSettings(NEXUS_I2cSettings* settings);
NEXUS_I2cHandle NEXUS_I2c_Open(unsigned channel, const NEXUS_I2cSettings* settings);
void NEXUS_I2c_Close(NEXUS_I2cHandle handle);
NEXUS_Error NEXUS_I2c_GetSettings(NEXUS_I2cHandle handle, NEXUS_I2cSettings* settings);
NEXUS_Error NEXUS_I2c_SetSettings(NEXUS_I2cHandle handle, const NEXUS_I2cSettings* settings);
// One transfer naming a chip address and one register (sub-address) byte.
// Transfers on a channel never interleave. An absent device fails the transfer.
NEXUS_Error NEXUS_I2c_Write(NEXUS_I2cHandle handle, uint16_t chipAddr, uint8_t subAddr, const uint8_t* data,
                            size_t length);
NEXUS_Error NEXUS_I2c_Read(NEXUS_I2cHandle handle, uint16_t chipAddr, uint8_t subAddr, uint8_t* data,
                           size_t length);
