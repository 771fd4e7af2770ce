// Platform start-up, its configuration, and chip register access.
#pragma once

#include "nexus_component_output.h"
#include "nexus_composite_output.h"
#include "nexus_hdmi_output.h"
#include "nexus_i2c.h"
#include "nexus_media_types.h"
#include "nexus_types.h"

#define NEXUS_MAX_HEAPS 4

typedef struct NEXUS_PlatformSettings {
    bool openFrontend;
    // Further fields are added by the modules that need them.
} NEXUS_PlatformSettings;

typedef struct NEXUS_PlatformConfiguration {
    NEXUS_I2cHandle i2c[NEXUS_NUM_I2C_CHANNELS];  // the channels the platform opened at start
    NEXUS_HeapHandle heap[NEXUS_MAX_HEAPS];  // heap[0] is the main heap
    struct {
        NEXUS_HdmiOutputHandle hdmi[1];
        NEXUS_ComponentOutputHandle component[1];
        NEXUS_CompositeOutputHandle composite[1];
        NEXUS_AudioDacHandle audioDacs[1];
        NEXUS_SpdifOutputHandle spdif[1];
        NEXUS_I2sOutputHandle i2s[1];     // I2S output 0 as the platform opened it
    } outputs;
} NEXUS_PlatformConfiguration;

void NEXUS_Platform_GetDefaultSettings(NEXUS_PlatformSettings* settings);
NEXUS_Error NEXUS_Platform_Init(const NEXUS_PlatformSettings* settings);
void NEXUS_Platform_Uninit(void);
void NEXUS_Platform_GetConfiguration(NEXUS_PlatformConfiguration* config);

NEXUS_Error NEXUS_Platform_ReadRegister(uint32_t address, uint32_t* value);
void NEXUS_Platform_WriteRegister(uint32_t address, uint32_t value);
