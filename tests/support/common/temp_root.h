// A throw-away box root for programs without the test framework (benchmarks,
// fuzz targets): made under TMPDIR (else /tmp), set as the box root and removed
// when the program exits.
#pragma once

#include <string>

namespace boxtest {

// <TMPDIR>/kx20-<name>-XXXXXX; the program stops with a message when it cannot
// be made or set.
std::string UseTempRoot(const char* name);
// The same in memory (/dev/shm, when the host has it): for programs that write
// their root thousands of times a second.
std::string UseMemoryRoot(const char* name);

}  // namespace boxtest
