// Files for playback: a data file and, for containers with an index, its index.
#pragma once

#include "nexus_media_types.h"

// Null when either file cannot be opened. indexFile may be null (no index);
// MP4 and MKV files are their own index.
NEXUS_FilePlayHandle NEXUS_FilePlay_OpenPosix(const char* dataFile, const char* indexFile);
void NEXUS_FilePlay_Close(NEXUS_FilePlayHandle file);
