// IR receiver input.
#pragma once

#include "nexus_types.h"

typedef struct NEXUS_IrInput* NEXUS_IrInputHandle;

typedef struct NEXUS_IrInputSettings {
    NEXUS_CallbackDesc dataReady;  // fired when events are queued
    unsigned mode;                 // receiver mode word; recorded by the host
    bool repeatFilter;
} NEXUS_IrInputSettings;

typedef struct NEXUS_IrInputEvent {
    uint32_t code;  // NEC: bits 0-15 custom code, 16-23 data, 24-31 inverted data
    bool repeat;
} NEXUS_IrInputEvent;

void NEXUS_IrInput_GetDefaultSettings(NEXUS_IrInputSettings* settings);
NEXUS_IrInputHandle NEXUS_IrInput_Open(unsigned index, const NEXUS_IrInputSettings* settings);
void NEXUS_IrInput_Close(NEXUS_IrInputHandle handle);
// Takes up to num_events queued events; *num_returned is 0 when none is left.
NEXUS_Error NEXUS_IrInput_GetEvents(NEXUS_IrInputHandle handle, NEXUS_IrInputEvent* events,
                                    size_t num_events, size_t* num_returned, bool* overflow);
