// GPIO pins of the chip, as the program uses them.
#pragma once

#include "nexus_types.h"

typedef struct NEXUS_Gpio* NEXUS_GpioHandle;

typedef enum NEXUS_GpioType {
    NEXUS_GpioType_eStandard = 0,
    NEXUS_GpioType_eSpecial = 1,
} NEXUS_GpioType;

typedef enum NEXUS_GpioMode {
    NEXUS_GpioMode_eInput = 0,
    NEXUS_GpioMode_eOutputPushPull = 1,
    NEXUS_GpioMode_eOutputOpenDrain = 2,
} NEXUS_GpioMode;

typedef enum NEXUS_GpioValue {
    NEXUS_GpioValue_eLow = 0,
    NEXUS_GpioValue_eHigh = 1,
} NEXUS_GpioValue;

// Interrupt modes in the platform's numbering; 5 is level high.
typedef enum NEXUS_GpioInterrupt {
    NEXUS_GpioInterrupt_eDisabled = 0,
    NEXUS_GpioInterrupt_eRisingEdge = 1,
    NEXUS_GpioInterrupt_eFallingEdge = 2,
    NEXUS_GpioInterrupt_eEdge = 3,
    NEXUS_GpioInterrupt_eLow = 4,
    NEXUS_GpioInterrupt_eHigh = 5,
} NEXUS_GpioInterrupt;

typedef struct NEXUS_GpioSettings {
    NEXUS_GpioMode mode;
    NEXUS_GpioInterrupt interruptMode;
    NEXUS_GpioValue value;         // output level
    NEXUS_CallbackDesc interrupt;  // fired from a platform thread
} NEXUS_GpioSettings;

typedef struct NEXUS_GpioStatus {
    NEXUS_GpioValue value;
    bool interruptPending;
} NEXUS_GpioStatus;

void NEXUS_Gpio_GetDefaultSettings(NEXUS_GpioType type, NEXUS_GpioSettings* settings);
NEXUS_GpioHandle NEXUS_Gpio_Open(NEXUS_GpioType type, unsigned pin, const NEXUS_GpioSettings* settings);
void NEXUS_Gpio_Close(NEXUS_GpioHandle handle);
NEXUS_Error NEXUS_Gpio_GetStatus(NEXUS_GpioHandle handle, NEXUS_GpioStatus* status);
// Acknowledges the interrupt; a level interrupt whose level still holds fires again.
NEXUS_Error NEXUS_Gpio_ClearInterrupt(NEXUS_GpioHandle handle);
