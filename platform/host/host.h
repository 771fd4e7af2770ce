// The host platform layer: the program's port (host_port.h) and the test
// controls (host_control.h). Program folders include host_port.h only.
#pragma once

#include "host_port.h"
#include "host_control.h"
