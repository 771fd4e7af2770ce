// Disc operations whose own module is not built yet. Each records its call
// and does nothing else; none reports a disc read it did not make.
#include <stdio.h>
#include <stdlib.h>

#include "disc/disc.h"
#include "host_port.h"

namespace {

void note(const char* name, long long value, bool with_value = true) {
    char b[64];
    if (with_value)
        snprintf(b, sizeof b, "%s(%lld)", name, value);
    else
        snprintf(b, sizeof b, "%s()", name);
    Host_CallNoted(b);
}

}  // namespace

void Parse_DVD_pack(const uint8_t*, int length) { note("Parse_DVD_pack", length); }
void Show_DVD_Subtitle() { note("Show_DVD_Subtitle", 0, false); }
void Clear_DVD_Subtitle() { note("Clear_DVD_Subtitle", 0, false); }
void Get_SPUInfo() { note("Get_SPUInfo", 0, false); }
