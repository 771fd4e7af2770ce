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

void Proc_DVDModeIR(uint8_t key) { note("Proc_DVDModeIR", key); }
void Change_PreviewSong() { note("Change_PreviewSong", 0, false); }
int QVShow_Record_Disc_Main(int mode) {
    note("QVShow_Record_Disc_Main", mode);
    return 0;
}
// No disc is read yet: no usable disc.
int DVD_Mode_Entry() {
    note("DVD_Mode_Entry", 0, false);
    return 0;
}
void DVD_CellChanged() { note("DVD_CellChanged", 0, false); }
void DVD_SeekToSecond(uint32_t second) { note("DVD_SeekToSecond", second); }
