// Box-state helpers shared by the tests and the benchmarks; free of the test
// framework so that benchmark programs can link them too.
#pragma once

#include <stdint.h>

#include <string>

struct SongData;
struct NEXUS_Surface;

namespace boxtest {

// A blank song record numbered n ("%08d"), with its CR LF.
SongData NumberedSong(int n);
// One 8-digit line of a catalogue or server song list (173 bytes): the
// number, audio mode '1', language '2', the name, its word count, CR LF.
std::string CatalogueLine8(const std::string& number, const std::string& name);

// An empty play list of `limit` entries with both its points at `cur`, and the
// filler and random-play flags off.
void ResetPlayList(int limit, int cur);

// The catalogue's buffers for a full catalogue (songs, singers, the top-list
// work area), from the media memory as the box takes them at start. The box
// keeps them for its whole life, and so does the program: the first call
// takes them, later calls leave them as they are.
void AllocateCatalogueBuffers();

// A new ARGB surface of w x h pixels and its memory; null when it cannot be made.
NEXUS_Surface* ArgbSurface(int w, int h, uint32_t** pixels = nullptr, unsigned* pitch = nullptr);
// A new 720 x 480 ARGB surface installed as the TV OSD (g_surface_TV and
// g_TV_surface_addr); null when it cannot be made.
NEXUS_Surface* InstallTvSurface();

}  // namespace boxtest
