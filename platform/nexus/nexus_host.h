// Host-side view of the simulated platform, for tests and the control port.
// The program itself never includes this header.
#pragma once

#include <stdint.h>

#include <string>
#include <utility>
#include <vector>

#include "nexus_ir_input.h"

// Main heap size in bytes (default 256 MiB, or KX20_HEAP_SIZE); set before use.
void NexusHost_SetHeapSize(size_t bytes);
// Register writes in the order they were made.
std::vector<std::pair<uint32_t, uint32_t>> NexusHost_RegisterWrites();
void NexusHost_ClearRegisterWrites();
void NexusHost_SetRegister(uint32_t address, uint32_t value);
// Queues an IR event on receiver 0 and fires its data-ready callback.
// Returns false when no receiver is open.
bool NexusHost_InjectIr(uint32_t code, bool repeat);
// Settings the receiver was opened with (mode etc.); false when none is open.
bool NexusHost_IrSettings(NEXUS_IrInputSettings* out);
bool NexusHost_PlatformInitialised();
