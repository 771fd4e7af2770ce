// Brings the program's display side up for the tests of this folder.
#pragma once

#include <string>

namespace dtest {

// Writes the simulated HDMI sink line into the current box root ("" removes it).
void SetSink(const std::string& line);
// Platform, both displays (HDMI sink with 720p) and the display surfaces, once
// per process, in the current box root; waits run at a raised clock speed.
void ProgramDisplaysUp();

}  // namespace dtest
