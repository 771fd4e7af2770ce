/*
 * Writes the simulated sink line, brings the platform and surfaces up once per process, and makes
 * fonts on the host disk before opening them, where an empty string means success.
 */
#include "program_fixture.h"

#include <stdio.h>

#include <stdlib.h>

#include "core/core_services.h"
#include "core/fonts.h"
#include "font_maker.h"
#include "host.h"
#include "nexus_host.h"

namespace dtest {

void SetSink(const std::string& line) {
    if (line.empty()) {
        Box_unlink(NexusHost_HdmiSinkPath());
        return;
    }
    Box_mkdir("/sys/kx20", 0755);
    FILE* f = Box_fopen(NexusHost_HdmiSinkPath(), "w");
    if (!f) return;
    fprintf(f, "%s\n", line.c_str());
    fclose(f);
}

void ProgramDisplaysUp() {
    static bool up = false;
    if (up) return;
    // Set before the work, so a later call returns at once and does not write the sink line again,
    // even under a new box root.
    up = true;
    Host_SetClockSpeed(1000);
    SetSink("connected 720p 1080p");
    Platform_Initial();
    video_format_switch(4);
    Create_Surface();
}

std::string SparseFontsUp(const std::string& dir, const std::vector<std::string>& texts) {
    kx20font::Options o;
    o.dir = dir;
    o.sparse = true;
    o.texts = texts;
    std::string error;
    if (system(("mkdir -p '" + o.dir + "'").c_str()) != 0) return "cannot make " + dir;
    if (kx20font::WriteAll(o, &error) != 0) return error;
    Open_FNT();
    Open_VGA_FNT();
    return "";
}

}  // namespace dtest
