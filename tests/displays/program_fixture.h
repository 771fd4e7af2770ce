// Brings the program's display side up for the tests of this folder.
#pragma once

#include <string>
#include <vector>

namespace dtest {

// Writes the simulated HDMI sink line into the current box root ("" removes it).
void SetSink(const std::string& line);
// Platform, both displays (HDMI sink with 720p) and the display surfaces, once
// per process, in the current box root; waits run at a raised clock speed.
void ProgramDisplaysUp();
// Sparse fonts holding the characters of texts in host folder dir, opened for
// both displays; "" or what failed.
std::string SparseFontsUp(const std::string& dir, const std::vector<std::string>& texts);

}  // namespace dtest
