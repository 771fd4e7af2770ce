// Disc images for the host's optical drive: DVD-Video file systems with title
// set IFO files and VOB files of 2048-byte packs, video CDs (an ISO 9660 track 1
// whose mpegav files are the extents of form-2 tracks 2..N) and audio CDs, the
// file systems written through genisoimage.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace discimage {

struct Time {
    int h = 0, m = 0, s = 0;
};

// One cell of a program chain: its sector addresses (from the first sector of
// the title set's first title VOB file), its C_POSIT ids, and the start times in
// seconds of its first and last VOBU (navigation packs are placed at both).
struct Cell {
    Time time;
    uint32_t first_vobu = 0, last_vobu_start = 0, last_vobu_end = 0;
    uint8_t vob_id = 1, cell_id = 1;
    uint32_t first_ptm_s = 0, last_ptm_s = 0;
};

struct Pgc {
    Time time;
    std::vector<Cell> cells;
};

// A sub-picture pack: a w x h rectangle of colour 1 at (x, y), shown from
// pts_s for duration_s (private stream 1, substream 0x20, run-length encoded).
struct Subpicture {
    uint32_t sector = 0, pts_s = 0;
    uint16_t x = 0, y = 0, w = 0, h = 0;
    uint32_t duration_s = 1;
};

// A program chain's time map: entry k (from 1) is the sector of the VOBU at
// k x unit seconds of the chain; bit 31 may carry the discontinuity flag.
struct TimeMap {
    uint8_t unit = 10;
    std::vector<uint32_t> sectors;
};

// A sub-picture unit drawn from a small bitmap: one string a row, one pixel
// code '0'..'3' a character ('.' is 0), rows padded with 0 to the longest. Its
// packs (private stream 1, the first with the PTS) start at sector and carry at
// most pack_payload bytes of the unit each.
struct SpuBitmap {
    uint32_t sector = 0;
    uint32_t pts = 0;  // 90 kHz
    uint8_t stream = 0x20;
    uint16_t x = 0, y = 0;
    std::vector<std::string> rows;
    uint8_t colour[4] = {0, 1, 2, 3};      // palette index of codes 0..3
    uint8_t contrast[4] = {0, 15, 15, 15};  // of codes 0..3
    uint16_t start_delay = 0;               // 1024/90000 s
    uint16_t stop_delay = 0;                // 0: no stop sequence
    uint32_t pack_payload = 2000;
};
// The unit: size, control table offset, the top field's rows (0, 2, ...), the
// bottom field's, then the control sequences (colours, contrast, area, field
// offsets, start; then the stop). A row's trailing run of code 0 is coded as
// "the rest of the line".
std::vector<uint8_t> EncodeSpuUnit(const SpuBitmap& bitmap);
// The unit's 2048-byte packs.
std::vector<std::vector<uint8_t>> SpuPacks(const SpuBitmap& bitmap);

// The sub-picture streams of a title set's IFO.
struct SpuStream {
    std::string language;  // two letters; empty: no language code
    uint8_t number_4_3 = 0, number_16_9 = 0;
    bool available = true;  // in every PGC
};
struct SpuIfo {
    uint8_t tv_standard = 0, aspect = 0, resolution = 0;  // 0 525/60, 1 625/50; 0 4:3, 3 16:9; 3 352 wide
    std::vector<SpuStream> streams;
    std::vector<uint32_t> palette;  // 16 entries of bytes 0, Y, Cr, Cb; empty: the default
};

struct TitleSet {
    std::vector<uint32_t> vob_sectors;  // sectors of vts_NN_1.vob, vts_NN_2.vob, ...
    std::vector<Pgc> pgcs;
    // Time maps by PGC index; a chain without one gets a map of 10-second units
    // from its VOBU starts (the times counted from its first cell's first VOBU).
    std::map<size_t, TimeMap> time_maps;
    bool no_time_map = false;        // 0 at VTS_TMAPT: the set has no time map table
    bool empty_address_map = false;  // a VOBU address map of no entries
    // Extra VOBU starts (sector, seconds) besides those of the cells.
    std::vector<std::pair<uint32_t, uint32_t>> vobus;
    std::vector<Subpicture> subpictures;
    // Units over several packs, and the IFO's video attributes, streams and palettes for them.
    std::vector<SpuBitmap> spu_units;
    bool has_spu_ifo = false;
    SpuIfo spu_ifo;
};

// The sub-picture unit of a pack: size, control offset, the two fields' run
// lengths and the display control sequences (start, then stop after duration_s).
std::vector<uint8_t> SubpictureUnit(const Subpicture& sp);

struct Dvd {
    std::vector<TitleSet> sets;
    // Other files of the disc: (path under the root, content), e.g. "video_ts/video_ts.ifo".
    std::vector<std::pair<std::string, std::string>> files;
    // Names of up to 31 characters (e.g. "del_song_8.txt") kept whole rather than cut to 8.3.
    bool long_names = false;
};

// The bytes of VOB sector `sector` of a title set (navigation pack at a VOBU
// start, else a media pack whose payload is PatternByte(sector, offset)).
std::vector<uint8_t> VobSector(const TitleSet& set, uint32_t sector);
// The title set's IFO file (VTSI_MAT, VTS_PGCIT, time map, VOBU address map).
std::vector<uint8_t> TitleSetIfo(const TitleSet& set);
// Byte `offset` of the payload of sector `sector`: the pattern of media packs and VCD tracks.
inline uint8_t PatternByte(uint32_t sector, uint32_t offset) { return uint8_t((sector * 7u + offset * 13u + (offset >> 8)) % 251u); }

// Writes the DVD as an ISO 9660 image (video_ts/vts_NN_0.ifo, vts_NN_M.vob, the extra files).
bool WriteDvdIso(const Dvd& dvd, const std::string& iso_path, std::string* error);

// A video CD: track 1 the file system (vcd/info.vcd, mpegav/avseqNN.dat), one
// form-2 track per entry of track_sectors; the payload is the MPEG file's bytes
// when one is named, else PatternByte(LBA, offset). Writes <cue_path> and the .bin beside it.
struct Vcd {
    std::vector<uint32_t> track_sectors;
    std::string mpeg_file;  // host path, or empty for the pattern
    // Each track's payload starts the MPEG file again (a time line of its own
    // from the file's first stamp), zeros after its end.
    bool mpeg_per_track = false;
    std::vector<std::pair<std::string, std::string>> files;
    // Tracks 2..N left as a hole of zeros (a sparse .bin): for discs that are
    // only listed, never read.
    bool sparse_tracks = false;
};
bool WriteVcd(const Vcd& vcd, const std::string& cue_path, std::string* error);
// An audio CD: AUDIO tracks of the sector counts, PCM PatternByte(LBA, offset).
bool WriteAudioCd(const std::vector<uint32_t>& track_sectors, const std::string& cue_path, std::string* error);

// A description, one item a line ('#' comments):
//   dvd | vcd | audio                     the kind (first line)
//   vts                                    (dvd) a new title set
//   vob SECTORS                            (dvd) the set's next title VOB file
//   pgc HH:MM:SS                           (dvd) a program chain of the set
//   cell HH:MM:SS FIRST LASTSTART LASTEND VOBID CELLID PTM1 PTM2
//   vobu SECTOR SECONDS                    (dvd) another navigation pack
//   vobus FIRST COUNT STEP SECONDS PER     (dvd) COUNT navigation packs STEP sectors
//                                          apart from FIRST, PER a second from SECONDS
//   tmap UNIT SECTOR...                    (dvd) the time map of the set's last PGC
//   notmap | noadmap                       (dvd) the set has no time map table / an empty address map
//   spu SECTOR PTS X Y W H SECONDS          (dvd) a sub-picture pack
//   spuunit SECTOR PTS STREAM X Y START STOP ROW...
//                                          (dvd) a unit from rows of codes 0..3 ('.' 0) over
//                                          packs from SECTOR; PTS 90 kHz, delays in 1024/90000 s
//   spustream LANG|- NUMBER43 NUMBER169     (dvd) a sub-picture stream of the IFO
//   spuvideo STANDARD ASPECT RESOLUTION     (dvd) the IFO's video attributes
//   track SECTORS                          (vcd, audio) the next track
//   mpeg HOSTFILE                          (vcd) the payload
//   file PATH TEXT                         an extra file of the file system
// Writes the image to out (an .iso for a DVD, a .cue and .bin otherwise).
bool WriteFromDescription(const std::string& description, const std::string& out, std::string* error);

}  // namespace discimage
