// Between the platform's I2C, GPIO and link modules; not for the program.
#pragma once

#include <string>

#include "nexus_i2c.h"

// One request line to the simulator and its answer line. False when there is
// no simulator or it did not answer.
bool NexusLink_Transfer(const std::string& request, std::string* reply);
// Starts the thread that takes the simulator's line levels (once).
void NexusLink_StartEvents();
// Called by the event thread.
void NexusGpio_SetLinkLevel(unsigned pin, bool high);
void NexusGpio_LinkLost();
// The channel handles the platform opened at start, for its configuration.
NEXUS_I2cHandle NexusI2c_PlatformHandle(unsigned channel);
