/*
 * Turns a line-based description, or structures filled by the caller, into disc images: an ISO for
 * a DVD, or a raw .bin with a cue sheet for a video or audio CD. WriteFromDescription parses the
 * text and hands the result to the writer of its kind. The DVD writer stages the IFO tables and
 * the VOB packs in a temporary folder that genisoimage packs, and the video CD writer makes its
 * first track the same way and then points the directory at the tracks behind it. Navigation
 * packs, time maps and the address map all take their VOBU starts from vobu_starts, which keeps
 * them in agreement.
 */
#include "disc_image.h"

#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iomanip>
#include <algorithm>
#include <map>
#include <sstream>

// Declared here because POSIX leaves this declaration to the program. It is handed to the started
// tool, which so gets the caller's environment.
extern char** environ;

namespace fs = std::filesystem;

namespace discimage {

namespace {

// A DVD pack and an ISO 9660 sector are both 2048 bytes, a raw CD sector is 2352, and a Mode 2
// Form 2 sector carries 2324 bytes of user data.
constexpr uint32_t kPack = 2048;
constexpr uint32_t kRaw = 2352;
constexpr uint32_t kForm2 = 2324;

// Big-endian numbers into a table; every table is made large enough first.
void put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    // Grows the table when the write ends past it and never shrinks it. EncodeSpuUnit relies on
    // this: put16(c, c.size(), v) appends two bytes.
    if (b.size() < at + 2) b.resize(at + 2, 0);
    uint8_t* p = b.data() + at;
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    put16(b, at, v >> 16);
    put16(b, at + 2, v & 0xFFFF);
}
// Two decimal digits, one per nibble: 59 becomes 0x59. Meant for 0 to 99, as the tens have only
// four bits.
uint8_t bcd(int v) { return uint8_t(((v / 10) << 4) | (v % 10)); }
// Unlike put16 this does not grow the table, so the four bytes at the offset must exist already.
void put_time(std::vector<uint8_t>& b, size_t at, const Time& t) {
    b[at] = bcd(t.h);
    b[at + 1] = bcd(t.m);
    b[at + 2] = bcd(t.s);
    b[at + 3] = 0xC0;  // 30 frames a second, frame 0
}

// The start second of each VOBU, keyed and therefore sorted by sector. It is the common source of
// the navigation packs, the time maps and the address map. A cell contributes its first and its
// last VOBU, and the VOBUs between them have to be listed in set.vobus.
std::map<uint32_t, uint32_t> vobu_starts(const TitleSet& set) {
    std::map<uint32_t, uint32_t> out;
    for (auto& pgc : set.pgcs)
        for (auto& c : pgc.cells) {
            out[c.first_vobu] = c.first_ptm_s;
            out[c.last_vobu_start] = c.last_ptm_s;
        }
    // Written last, so a listed VOBU replaces the second that a cell gave for the same sector.
    for (auto& v : set.vobus) out[v.first] = v.second;
    return out;
}

// Fills the first 14 bytes of a pack and expects the rest to be zero already. The bits set in a
// zero SCR are its marker bits. Bytes 10 to 12 hold the mux rate above two marker bits: 0x0189C3
// >> 2 is 25200, in units of 50 bytes a second.
void pack_header(std::vector<uint8_t>& b) {
    b[0] = 0, b[1] = 0, b[2] = 1, b[3] = 0xBA;
    b[4] = 0x44;  // MPEG-2 pack header, SCR 0
    b[6] = 0x04, b[8] = 0x04, b[9] = 0x01;
    b[10] = 0x01, b[11] = 0x89, b[12] = 0xC3;
    b[13] = 0xF8;
}

// The run-length code of n pixels (1..255, or 0: the rest of the line) of code c, nibble by nibble.
void rle_run(std::vector<uint8_t>& nibbles, uint32_t n, uint8_t c) {
    // The code gets longer with the run, and leading zero bits tell the decoder its length. Five
    // pixels of code 2 give the nibbles 1 and 6: the count 5 in front of the two colour bits.
    if (n >= 1 && n < 4) {
        nibbles.push_back(uint8_t(n << 2 | c));
    } else if (n >= 4 && n < 16) {
        nibbles.push_back(uint8_t(n >> 2));
        nibbles.push_back(uint8_t((n & 3) << 2 | c));
    } else if (n >= 16 && n < 64) {
        nibbles.push_back(0);
        nibbles.push_back(uint8_t(n >> 2));
        nibbles.push_back(uint8_t((n & 3) << 2 | c));
    } else {
        // Takes 64 to 255 and also 0. For n = 0 the three leading nibbles are zero, which is the
        // form a decoder reads as "fill the rest of the line".
        nibbles.push_back(0);
        nibbles.push_back(uint8_t(n >> 6));
        nibbles.push_back(uint8_t((n >> 2) & 15));
        nibbles.push_back(uint8_t((n & 3) << 2 | c));
    }
}

// Run-length codes of one line of pixel codes; a trailing run of code 0 is
// "the rest of the line" when zero_to_end. Lines end on a byte.
void rle_codes(std::vector<uint8_t>& nibbles, const std::vector<uint8_t>& line, bool zero_to_end) {
    size_t x = 0;
    while (x < line.size()) {
        size_t end = x;
        while (end < line.size() && line[end] == line[x]) ++end;
        if (zero_to_end && end == line.size() && line[x] == 0) {
            rle_run(nibbles, 0, 0);
            break;
        }
        // A code holds at most 255 pixels, so longer runs are split. 300 pixels of code 1 become
        // 255 (nibbles 0 3 F D) and 45 (0 B 5), seven nibbles that the padding below makes eight.
        for (size_t n = end - x; n > 0;) {
            uint32_t piece = uint32_t(std::min<size_t>(n, 255));
            rle_run(nibbles, piece, line[x]);
            n -= piece;
        }
        x = end;
    }
    // The nibbles of the earlier lines in this field are already even in number, so testing the
    // whole vector aligns this line. The pairing into bytes in EncodeSpuUnit needs that.
    if (nibbles.size() % 2) nibbles.push_back(0);
}

// The PES packet of private stream 1 of one piece of a sub-picture unit, padded to the pack's end.
void spu_packet(std::vector<uint8_t>& b, uint8_t stream, const uint8_t* piece, size_t n, bool with_pts, uint32_t pts) {
    // Byte 23 is where the optional PES header fields begin. A PTS takes five bytes there and
    // moves the substream number and the data back by as much.
    const size_t h = with_pts ? 5 : 0, at = 23 + h;
    b[14] = 0, b[15] = 0, b[16] = 1, b[17] = 0xBD;
    // The length counts what follows the field itself: three flag bytes, the optional PTS, the
    // substream number and the piece.
    put16(b, 18, uint32_t(3 + h + 1 + n));
    b[20] = 0x81, b[21] = with_pts ? 0x80 : 0x00, b[22] = uint8_t(h);
    if (with_pts) {
        // The PTS is spread over five bytes with a marker bit at the end of the first, third and
        // fifth. 90000, one second, becomes 21 00 05 BF 21 in hex.
        b[23] = uint8_t(0x21 | ((pts >> 29) & 0x0E));
        b[24] = uint8_t(pts >> 22), b[25] = uint8_t(((pts >> 14) & 0xFE) | 1);
        b[26] = uint8_t(pts >> 7), b[27] = uint8_t(((pts << 1) & 0xFE) | 1);
    }
    b[at] = stream;
    std::copy(piece, piece + n, b.begin() + long(at) + 1);
    size_t pad = at + 1 + n;
    // A padding packet needs six bytes for its start code and length, so it is written only where
    // these fit. With a PTS, a piece of 2019 bytes ends exactly at 2048 and leaves nothing to pad.
    if (pad + 6 <= kPack) {
        b[pad] = 0, b[pad + 1] = 0, b[pad + 2] = 1, b[pad + 3] = 0xBE;
        put16(b, pad + 4, uint32_t(kPack - pad - 6));
        std::fill(b.begin() + long(pad) + 6, b.end(), 0xFF);
    }
}

using Subpictures = std::map<uint32_t, const Subpicture*>;

// The map points into the set, so the set must outlive it. When two sub-pictures name the same
// sector, the later one is kept.
Subpictures subpictures_of(const TitleSet& set) {
    Subpictures out;
    for (auto& sp : set.subpictures) out[sp.sector] = &sp;
    return out;
}

// One 2048-byte pack, chosen in this order: a navigation pack where a VOBU starts, a sub-picture,
// otherwise video. A sub-picture placed on a VOBU start is left out, because the tables refer to
// that sector as navigation.
std::vector<uint8_t> sector_bytes(const std::map<uint32_t, uint32_t>& starts, const Subpictures& subs,
                                  uint32_t sector) {
    std::vector<uint8_t> b(kPack, 0);
    pack_header(b);
    if (auto sp = subs.find(sector); sp != subs.end() && !starts.count(sector)) {
        // Private stream 1 with a PTS, substream 0x20, then padding.
        auto unit = SubpictureUnit(*sp->second);
        // These sub-pictures get a single pack. 14 bytes of pack header and 15 of PES header, PTS
        // and substream number leave 2019 for the unit, and what is longer is cut off. SpuPacks is
        // the way that splits a unit over several packs.
        if (unit.size() + 14 + 15 > kPack) unit.resize(kPack - 14 - 15);
        spu_packet(b, 0x20, unit.data(), unit.size(), true, sp->second->pts_s * 90000u);
        return b;
    }
    auto it = starts.find(sector);
    if (it != starts.end()) {
        // Navigation pack: system header, PCI (private stream 2, substream 0), DSI (substream 1).
        b[14] = 0, b[15] = 0, b[16] = 1, b[17] = 0xBB;
        // The three packets fill the pack exactly: the system header ends at 20 + 18 = 38, the PCI
        // packet at 44 + 980 = 1024, and the DSI packet at 1030 + 1018 = 2048. Changing one length
        // moves the start of the next.
        put16(b, 18, 18);
        b[38] = 0, b[39] = 0, b[40] = 1, b[41] = 0xBF;
        put16(b, 42, 980);
        b[44] = 0;
        // The pack's own sector within the title set. The DSI part below repeats it, and both have
        // to match the place where the pack is written.
        put32(b, 45, sector);
        put32(b, 57, it->second * 90000u);  // VOBU_S_PTM
        // The end time: each VOBU is given a length of one second, in 90 kHz ticks.
        put32(b, 61, (it->second + 1) * 90000u);
        b[1024] = 0, b[1025] = 0, b[1026] = 1, b[1027] = 0xBF;
        put16(b, 1028, 1018);
        b[1030] = 1;
        put32(b, 1031 + 4, sector);
        return b;
    }
    // Media pack: one video packet whose payload is the pattern.
    b[14] = 0, b[15] = 0, b[16] = 1, b[17] = 0xE0;
    put16(b, 18, kPack - 20);
    b[20] = 0x81, b[21] = 0, b[22] = 0;
    // The pattern depends on the sector and on the offset in the whole pack, not in the payload,
    // so a reader can work out the expected byte from its position alone.
    for (uint32_t i = 23; i < kPack; ++i) b[i] = PatternByte(sector, i);
    return b;
}

// Starts a program found through PATH and waits for it. No shell is involved, so spaces or quotes
// in an argument arrive unchanged. Success needs a normal exit with status 0: an end by a signal
// counts as a failure.
bool run(const std::vector<std::string>& argv, std::string* error) {
    std::vector<char*> args;
    // posix_spawnp takes pointers to non-const characters and a null pointer at the end. The
    // pointers stay valid because argv outlives the call.
    for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        if (error) *error = "cannot start " + argv[0];
        return false;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (error) *error = argv[0] + " failed";
        return false;
    }
    return true;
}

// A staging folder removed when it goes out of scope.
struct Staging {
    fs::path dir;
    Staging() {
        const char* tmp = getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/kx20-disc-XXXXXX";
        // mkdtemp writes the final name over the X characters, so it needs a writable,
        // zero-terminated buffer.
        std::vector<char> b(t.begin(), t.end());
        b.push_back(0);
        // On failure dir stays empty. The writers test for that before they use it, and the
        // destructor then removes nothing.
        if (mkdtemp(b.data())) dir = b.data();
    }
    ~Staging() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

// The result of making the folders is not looked at: if they are missing, the file does not open,
// the write does nothing and the last line returns false.
bool write_file(const fs::path& p, const void* data, size_t size) {
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(static_cast<const char*>(data), std::streamsize(size));
    return bool(f.flush());
}

bool make_iso(const fs::path& tree, const std::string& iso, const std::string& volume, std::string* error,
              bool long_names = false) {
    // With -l genisoimage keeps names of up to 31 characters. Without it they follow the short 8.3
    // form.
    if (long_names) return run({"genisoimage", "-quiet", "-l", "-V", volume, "-o", iso, tree.string()}, error);
    return run({"genisoimage", "-quiet", "-V", volume, "-o", iso, tree.string()}, error);
}

std::string cue_name(const std::string& bin) { return fs::path(bin).filename().string(); }

// Writes the first 24 bytes of a Mode 2 raw sector: sync, address, mode and the subheader, whose
// four bytes are stored twice. Disc addresses start two seconds in, hence the 150 frames: sector 0
// is 00:02:00 and sector 300 is 00:06:00.
void raw_header(uint8_t* s, uint32_t lba, uint8_t submode) {
    static const uint8_t sync[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
    memcpy(s, sync, 12);
    uint32_t f = lba + 150;
    s[12] = bcd(int(f / 4500));
    s[13] = bcd(int((f / 75) % 60));
    s[14] = bcd(int(f % 75));
    s[15] = 2;
    s[16] = s[20] = 0;
    s[17] = s[21] = 0;
    s[18] = s[22] = submode;
    s[19] = s[23] = 0;
}

// The time for a cue sheet, counted from the start of the .bin file and so without the 150 frames
// of raw_header: sector 300 is 00:04:00.
std::string msf(uint32_t lba) {
    char b[16];
    snprintf(b, sizeof b, "%02u:%02u:%02u", lba / 4500, (lba / 75) % 60, lba % 75);
    return b;
}

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
// ISO 9660 stores such numbers twice, little-endian and then big-endian. Both halves are
// rewritten, as a reader may use either.
void both32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
        b[at + 4 + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
}

// Calls f(offset of the record) for each record of the directory at extent/size.
template <typename F>
void each_record(const std::vector<uint8_t>& iso, uint32_t extent, uint32_t size, F f) {
    size_t at = size_t(extent) * kPack, end = at + size;
    while (at < end && at < iso.size()) {
        uint8_t len = iso[at];
        // A directory record does not cross a sector boundary. A zero length marks the unused tail
        // of a sector, and the walk goes on at the next one.
        if (len == 0) {
            at = (at / kPack + 1) * kPack;
            continue;
        }
        f(at);
        at += len;
    }
}

std::string record_name(const std::vector<uint8_t>& iso, size_t at) {
    // The name's length is in byte 32 of the record and the name follows it. It is not
    // zero-terminated in the image.
    return std::string(reinterpret_cast<const char*>(&iso[at + 33]), iso[at + 32]);
}

uint32_t be32_of(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// The video attributes, sub-picture streams and, in every PGC, their stream
// control and the palette, written over a made IFO.
void put_spu_ifo(std::vector<uint8_t>& ifo, const SpuIfo& spu) {
    // Keeps the top two bits, the coding mode that TitleSetIfo wrote, and replaces the TV standard
    // and aspect below them.
    ifo[0x200] = uint8_t((ifo[0x200] & 0xC0) | (spu.tv_standard & 3) << 4 | (spu.aspect & 3) << 2);
    ifo[0x201] = uint8_t((ifo[0x201] & ~0x38) | (spu.resolution & 7) << 3);
    const size_t n = std::min<size_t>(spu.streams.size(), 32);
    put16(ifo, 0x254, uint32_t(n));
    for (size_t i = 0; i < n; ++i) {
        const SpuStream& st = spu.streams[i];
        const size_t at = 0x256 + 6 * i;
        std::fill(ifo.begin() + long(at), ifo.begin() + long(at) + 6, 0);
        // A stream without a two-letter language keeps six zero bytes, meaning that no language is
        // given.
        if (st.language.size() == 2) ifo[at] = 0x01, ifo[at + 2] = uint8_t(st.language[0]), ifo[at + 3] = uint8_t(st.language[1]);
    }
    // Finds the PGCs through the pointers in the IFO itself, so the PGC table must be in place
    // before this runs. A search pointer holds the PGC's offset from the table's start in its last
    // four bytes, hence 12 + 8 * j.
    const size_t pgcit = size_t(be32_of(ifo, 0xCC)) * kPack;
    const uint32_t pgcs = uint32_t(ifo[pgcit] << 8 | ifo[pgcit + 1]);
    for (uint32_t j = 0; j < pgcs; ++j) {
        const size_t pgc = pgcit + be32_of(ifo, pgcit + 12 + 8 * j);
        for (size_t k = 0; k < 32; ++k) {
            // All 32 control words are written, also the zero ones, which removes the default
            // stream 0 of TitleSetIfo when it is not wanted. An available stream with number 1 for
            // 4:3 and 0 for 16:9 gives 0x81000000.
            uint32_t control = 0;
            if (k < n && spu.streams[k].available)
                control = 0x80000000u | uint32_t(spu.streams[k].number_4_3 & 0x1F) << 24 |
                          uint32_t(spu.streams[k].number_16_9 & 0x1F) << 16;
            put32(ifo, pgc + 0x1C + 4 * k, control);
        }
        // A palette of fewer than 16 colours leaves the remaining entries as TitleSetIfo filled
        // them.
        for (size_t i = 0; i < spu.palette.size() && i < 16; ++i) put32(ifo, pgc + 0xA4 + 4 * i, spu.palette[i]);
    }
}

// The packs of a title set's sub-picture units, by sector.
std::map<uint32_t, std::vector<uint8_t>> spu_packs_of(const TitleSet& set) {
    std::map<uint32_t, std::vector<uint8_t>> out;
    for (auto& u : set.spu_units) {
        uint32_t sector = u.sector;
        // A unit's packs take consecutive sectors from its first one. Where two units overlap, the
        // later one replaces the earlier one's packs.
        for (auto& p : SpuPacks(u)) out[sector++] = std::move(p);
    }
    return out;
}

}  // namespace

// The same choice as in WriteDvdIso, where a pack of spu_units goes before whatever sector_bytes
// would give, so the result can be compared with the written disc. The two must change together.
// The maps are rebuilt on each call, which the writer avoids by keeping them outside its loop.
std::vector<uint8_t> VobSector(const TitleSet& set, uint32_t sector) {
    auto spu = spu_packs_of(set);
    if (auto it = spu.find(sector); it != spu.end()) return it->second;
    return sector_bytes(vobu_starts(set), subpictures_of(set), sector);
}

// Draws a filled rectangle of code 1 through the general encoder. Code 0 has contrast 0 and is
// transparent.
std::vector<uint8_t> SubpictureUnit(const Subpicture& sp) {
    SpuBitmap b;
    b.x = sp.x, b.y = sp.y;
    b.rows.assign(sp.h, std::string(sp.w, '1'));
    const uint8_t colour[4] = {0, 1, 2, 3}, contrast[4] = {0, 15, 15, 15};
    std::copy(colour, colour + 4, b.colour);
    std::copy(contrast, contrast + 4, b.contrast);
    // Display delays count in units of 1024 ticks of the 90 kHz clock: 3 seconds give 270000 /
    // 1024 = 263. A duration of 0 means that no stop sequence is written.
    b.stop_delay = uint16_t(sp.duration_s * 90000u / 1024u);
    return EncodeSpuUnit(b);
}

// Encodes a bitmap of the digits 0 to 3 as one sub-picture unit: a 4-byte header, the top field,
// the bottom field, then the control sequences. Shorter rows are filled up with code 0 to the
// widest one, and other characters also count as 0.
std::vector<uint8_t> EncodeSpuUnit(const SpuBitmap& sp) {
    size_t w = 0;
    for (auto& r : sp.rows) w = std::max(w, r.size());
    const size_t h = sp.rows.size();
    std::vector<uint8_t> top, bottom;
    for (size_t y = 0; y < h; ++y) {
        std::vector<uint8_t> line(w, 0);
        for (size_t x = 0; x < sp.rows[y].size(); ++x) {
            char ch = sp.rows[y][x];
            line[x] = uint8_t(ch >= '0' && ch <= '3' ? ch - '0' : 0);
        }
        // The picture is interlaced: rows 0, 2, 4 go to the top field and rows 1, 3, 5 to the
        // bottom field, each with its own start address.
        rle_codes(y % 2 ? bottom : top, line, true);
    }
    // Room for the unit's size and the offset of the control part. Both are known only at the end
    // and are filled in there.
    std::vector<uint8_t> u(4, 0);
    auto pixels = [&u](const std::vector<uint8_t>& nibbles) {
        for (size_t i = 0; i < nibbles.size(); i += 2) u.push_back(uint8_t(nibbles[i] << 4 | nibbles[i + 1]));
    };
    const uint32_t top_at = 4;
    pixels(top);
    const uint32_t bottom_at = uint32_t(u.size());
    pixels(bottom);
    const uint32_t first = uint32_t(u.size());
    // The last column and row are inclusive, so a width of 50 from x 100 ends at 149. An empty
    // bitmap uses its start position and does not run below it.
    const uint32_t x2 = sp.x + (w ? uint32_t(w) - 1u : 0u), y2 = sp.y + (h ? uint32_t(h) - 1u : 0u);
    // The first sequence (24 bytes) starts the display, the second (6 bytes) stops it.
    const bool stops = sp.stop_delay != 0;
    std::vector<uint8_t> c(4, 0);
    put16(c, 0, sp.start_delay);
    // A sequence names the offset of the next one, and the last sequence names itself. The 24 must
    // equal the number of bytes pushed to c below: adding a command there means changing it here
    // and in the stop sequence.
    put16(c, 2, stops ? first + 24 : first);
    c.push_back(0x03);
    // Colours and contrasts are stored from code 3 down to code 0, two in a byte.
    c.push_back(uint8_t(sp.colour[3] << 4 | (sp.colour[2] & 15)));
    c.push_back(uint8_t(sp.colour[1] << 4 | (sp.colour[0] & 15)));
    c.push_back(0x04);
    c.push_back(uint8_t(sp.contrast[3] << 4 | (sp.contrast[2] & 15)));
    c.push_back(uint8_t(sp.contrast[1] << 4 | (sp.contrast[0] & 15)));
    c.push_back(0x05);
    // Two 12-bit coordinates share three bytes: 100 and 149 become 06 40 95 in hex.
    c.push_back(uint8_t(sp.x >> 4)), c.push_back(uint8_t((sp.x & 15) << 4 | (x2 >> 8))), c.push_back(uint8_t(x2));
    c.push_back(uint8_t(sp.y >> 4)), c.push_back(uint8_t((sp.y & 15) << 4 | (y2 >> 8))), c.push_back(uint8_t(y2));
    c.push_back(0x06);
    put16(c, c.size(), top_at);
    put16(c, c.size(), bottom_at);
    c.push_back(0x01);
    c.push_back(0xFF);
    u.insert(u.end(), c.begin(), c.end());
    if (stops) {
        std::vector<uint8_t> stop(6, 0);
        put16(stop, 0, sp.stop_delay);
        put16(stop, 2, first + 24);
        stop[4] = 0x02, stop[5] = 0xFF;
        u.insert(u.end(), stop.begin(), stop.end());
    }
    put16(u, 0, uint32_t(u.size()));
    put16(u, 2, first);
    return u;
}

// The set's time map table (VTS_TMAPT): one map a PGC.
std::vector<uint8_t> time_map_table(const TitleSet& set) {
    const auto starts = vobu_starts(set);
    std::vector<TimeMap> maps(set.pgcs.size());
    for (size_t i = 0; i < set.pgcs.size(); ++i) {
        // A map given for this PGC is used as it is, even when it disagrees with the cells.
        if (auto given = set.time_maps.find(i); given != set.time_maps.end()) {
            maps[i] = given->second;
            continue;
        }
        const Pgc& p = set.pgcs[i];
        // A PGC without cells keeps an empty map but still has its place, since the table has one
        // map for each PGC by index.
        if (p.cells.empty()) continue;
        const uint32_t first = p.cells.front().first_vobu, base = p.cells.front().first_ptm_s;
        uint32_t last = 0;
        for (auto& c : p.cells) last = std::max(last, c.last_vobu_end);
        const uint32_t total = uint32_t(p.time.h * 3600 + p.time.m * 60 + p.time.s);
        // The VOBU that holds the time: the first of the latest start second not past it.
        for (uint32_t t = maps[i].unit; t <= total; t += maps[i].unit) {
            // The comparison is strict, so of several VOBUs that start in the same second the one
            // with the lowest sector is taken. With a unit of 4 and a PGC of 10 seconds there are
            // two entries, for seconds 4 and 8 after the first cell's start.
            uint32_t at = first;
            int64_t best = -1;
            for (auto& v : starts)
                if (v.first >= first && v.first <= last && v.second <= base + t && int64_t(v.second) > best) {
                    at = v.first;
                    best = v.second;
                }
            maps[i].sectors.push_back(at);
        }
    }
    const uint32_t n = uint32_t(maps.size());
    std::vector<uint8_t> b(8 + 4 * n, 0);
    put16(b, 0, n);
    for (uint32_t i = 0; i < n; ++i) {
        const size_t at = b.size();
        // Offsets count from the start of the table, and a map begins where the table ends at that
        // moment, directly behind the previous one.
        put32(b, 8 + 4 * i, uint32_t(at));
        b.resize(at + 4 + 4 * maps[i].sectors.size(), 0);
        b[at] = maps[i].unit;
        put16(b, at + 2, uint32_t(maps[i].sectors.size()));
        for (size_t k = 0; k < maps[i].sectors.size(); ++k) put32(b, at + 4 + 4 * k, maps[i].sectors[k]);
    }
    put32(b, 4, uint32_t(b.size() - 1));
    return b;
}

// The set's VOBU address map: the VOBU starts in sector order.
std::vector<uint8_t> address_map(const TitleSet& set) {
    const auto starts = vobu_starts(set);
    // An empty map is still a table: its 4 bytes hold the number 3, the offset of its own last
    // byte. Three VOBUs give 16 bytes and the number 15.
    const size_t n = set.empty_address_map ? 0 : starts.size();
    std::vector<uint8_t> b(4 + 4 * n, 0);
    put32(b, 0, uint32_t(b.size() - 1));
    size_t k = 0;
    for (auto it = starts.begin(); k < n; ++it, ++k) put32(b, 4 + 4 * k, it->first);
    return b;
}

// Splits one encoded unit over as many packs as it needs. Only the first carries the PTS, which
// applies to the whole unit.
std::vector<std::vector<uint8_t>> SpuPacks(const SpuBitmap& sp) {
    const auto unit = EncodeSpuUnit(sp);
    std::vector<std::vector<uint8_t>> packs;
    // The lower limit of 1 makes the loop advance even when pack_payload is 0. The upper limit
    // reserves room for the PTS in each pack: a unit of 5000 bytes gives pieces of 2019, 2019 and
    // 962.
    const size_t most = std::max<size_t>(1, std::min<size_t>(sp.pack_payload, kPack - 14 - 15));
    for (size_t at = 0; at < unit.size(); at += most) {
        std::vector<uint8_t> b(kPack, 0);
        pack_header(b);
        spu_packet(b, sp.stream, unit.data() + at, std::min(most, unit.size() - at), at == 0, sp.pts);
        packs.push_back(std::move(b));
    }
    return packs;
}

// Builds a title set's IFO in memory. The PGCs come first because their sizes decide the offsets
// in the search pointers, then the tables are laid out on whole sectors behind the header sector,
// and the header gets their sector numbers.
std::vector<uint8_t> TitleSetIfo(const TitleSet& set) {
    // The program chains, one after the other behind the search pointers.
    std::vector<std::vector<uint8_t>> pgcs;
    for (auto& p : set.pgcs) {
        uint32_t c = uint32_t(p.cells.size());
        uint32_t programs = c ? c : 1;
        // The program map is rounded up to an even length. Three cells put it at 236, the cell
        // playback table at 240 and the position table at 312, and the PGC ends at 324.
        uint32_t map_at = 0xEC, pbit_at = map_at + ((programs + 1) & ~1u), posit_at = pbit_at + 24 * c;
        std::vector<uint8_t> b(posit_at + 4 * c, 0);
        b[2] = uint8_t(programs > 255 ? 255 : programs);
        b[3] = uint8_t(c > 255 ? 255 : c);
        put_time(b, 4, p.time);
        put16(b, 0x0C, 0x8000);        // audio stream 0 present
        put32(b, 0x1C, 0x80000000u);  // sub-picture stream 0 present
        for (int i = 0; i < 16; ++i) put32(b, 0xA4 + 4 * size_t(i), uint32_t(0x108080 + i * 0x0F0000));
        put16(b, 0xE6, map_at);
        put16(b, 0xE8, pbit_at);
        put16(b, 0xEA, posit_at);
        // One program per cell, so program i begins at cell i, both counted from 1.
        for (uint32_t i = 0; i < programs; ++i) b[map_at + i] = uint8_t(i + 1);
        for (uint32_t j = 0; j < c; ++j) {
            const Cell& cell = p.cells[j];
            size_t at = pbit_at + 24 * j;
            put_time(b, at + 4, cell.time);
            put32(b, at + 8, cell.first_vobu);
            put32(b, at + 12, cell.first_vobu);
            // The sector where the last VOBU begins, and in the next field the sector where it
            // ends. Readers tell the two apart, so they must not be swapped.
            put32(b, at + 16, cell.last_vobu_start);
            put32(b, at + 20, cell.last_vobu_end);
            size_t pos = posit_at + 4 * j;
            put16(b, pos, cell.vob_id);
            b[pos + 3] = cell.cell_id;
        }
        pgcs.push_back(std::move(b));
    }
    uint32_t n = uint32_t(pgcs.size());
    std::vector<uint8_t> pgcit(8 + 8 * n, 0);
    put16(pgcit, 0, n);
    for (uint32_t i = 0; i < n; ++i) {
        // The top bit marks an entry PGC, and the low bits are the number of its title, here one
        // title for each PGC.
        pgcit[8 + 8 * i] = uint8_t(0x80 | (i + 1));
        pgcit.insert(pgcit.end(), pgcs[i].begin(), pgcs[i].end());
    }
    {
        // Offsets count from the start of the table, so the first PGC lies right behind the 8-byte
        // header and the 8-byte search pointers.
        uint32_t offset = 8 + 8 * n;
        for (uint32_t i = 0; i < n; ++i) {
            put32(pgcit, 8 + 8 * i + 4, offset);
            offset += uint32_t(pgcs[i].size());
        }
    }
    put32(pgcit, 4, uint32_t(pgcit.size() - 1));
    // Rounds up to whole sectors: 2049 bytes take 2.
    auto sectors = [](size_t bytes) { return uint32_t((bytes + kPack - 1) / kPack); };

    const auto tmap = time_map_table(set);
    const auto admap = address_map(set);

    uint32_t pgcit_sector = 1, tmap_sector = pgcit_sector + sectors(pgcit.size()),
             admap_sector = tmap_sector + sectors(tmap.size()), total = admap_sector + sectors(admap.size());
    std::vector<uint8_t> ifo(size_t(total) * kPack, 0);
    memcpy(ifo.data(), "DVDVIDEO-VTS", 12);
    put32(ifo, 0x0C, total - 1);
    put32(ifo, 0x1C, total - 1);
    put16(ifo, 0x20, 0x0011);
    put32(ifo, 0x80, 0x3FF);
    put32(ifo, 0xC4, 0);  // title VOBS start within the set (set by the disc layout)
    put32(ifo, 0xCC, pgcit_sector);
    // Without a time map only the pointer is 0. The table keeps its sectors, so the address map
    // stays where it would be otherwise.
    put32(ifo, 0xD4, set.no_time_map ? 0 : tmap_sector);
    put32(ifo, 0xE4, admap_sector);
    put16(ifo, 0x200, 0x4000);  // video: MPEG-2, NTSC, 4:3
    put16(ifo, 0x202, 1);      // one audio stream
    put16(ifo, 0x204, 0x4000);
    put16(ifo, 0x254, 1);      // one sub-picture stream
    ifo[0x256] = 0x01, ifo[0x258] = 'z', ifo[0x259] = 'h';
    memcpy(&ifo[size_t(pgcit_sector) * kPack], pgcit.data(), pgcit.size());
    memcpy(&ifo[size_t(tmap_sector) * kPack], tmap.data(), tmap.size());
    memcpy(&ifo[size_t(admap_sector) * kPack], admap.data(), admap.size());
    // Must come last: it follows the pointers written above and replaces the default video, stream
    // and palette values.
    if (set.has_spu_ifo) put_spu_ifo(ifo, set.spu_ifo);
    return ifo;
}

// Stages the files and lets genisoimage pack them. The staging folder goes away on every return,
// so the ISO has to be written outside it.
bool WriteDvdIso(const Dvd& dvd, const std::string& iso_path, std::string* error) {
    Staging st;
    if (st.dir.empty()) {
        if (error) *error = "no staging folder";
        return false;
    }
    fs::path vts = st.dir / "video_ts";
    std::error_code ec;
    if (!dvd.sets.empty()) fs::create_directories(vts, ec);
    for (size_t t = 0; t < dvd.sets.size(); ++t) {
        const TitleSet& set = dvd.sets[t];
        char name[64];
        snprintf(name, sizeof name, "vts_%02zu_0.ifo", t + 1);
        auto ifo = TitleSetIfo(set);
        if (!write_file(vts / name, ifo.data(), ifo.size())) return false;
        auto starts = vobu_starts(set);
        auto subs = subpictures_of(set);
        auto spu = spu_packs_of(set);
        // Counts through the whole title set and does not restart with a new VOB file: after a
        // first file of 100 sectors the second begins with sector 100, which is how the tables
        // number them.
        uint32_t sector = 0;
        for (size_t v = 0; v < set.vob_sectors.size(); ++v) {
            snprintf(name, sizeof name, "vts_%02zu_%zu.vob", t + 1, v + 1);
            std::ofstream f(vts / name, std::ios::binary | std::ios::trunc);
            for (uint32_t i = 0; i < set.vob_sectors[v]; ++i, ++sector) {
                auto b = sector_bytes(starts, subs, sector);
                if (auto it = spu.find(sector); it != spu.end()) b = it->second;
                f.write(reinterpret_cast<const char*>(b.data()), kPack);
            }
            if (!f.flush()) return false;
        }
    }
    // Written after the generated files, so an extra file with the same path replaces the
    // generated one.
    for (auto& f : dvd.files)
        if (!write_file(st.dir / f.first, f.second.data(), f.second.size())) return false;
    return make_iso(st.dir, iso_path, "KX20_DVD", error, dvd.long_names);
}

bool WriteVcd(const Vcd& vcd, const std::string& cue_path, std::string* error) {
    Staging st;
    if (st.dir.empty()) return false;
    std::string info(kPack, '\0');
    memcpy(info.data(), "VIDEO_CD", 8);
    info[8] = 2;
    if (!write_file(st.dir / "vcd" / "info.vcd", info.data(), info.size())) return false;
    for (size_t i = 0; i < vcd.track_sectors.size(); ++i) {
        char name[64];
        snprintf(name, sizeof name, "avseq%02zu.dat", i + 1);
        // One byte is enough to get a directory record. Its extent and size are replaced below
        // with those of the real track.
        if (!write_file(st.dir / "mpegav" / name, "x", 1)) return false;
    }
    for (auto& f : vcd.files)
        if (!write_file(st.dir / f.first, f.second.data(), f.second.size())) return false;
    std::string iso_path = (st.dir / "track1.iso").string();
    fs::path tree = st.dir / "tree";
    fs::create_directories(tree);
    // The ISO is written into the staging folder too, so the content is moved to a folder of its
    // own. Otherwise the image would be part of its own input.
    for (auto& e : fs::directory_iterator(st.dir))
        if (e.path() != tree && e.path().filename() != "track1.iso") fs::rename(e.path(), tree / e.path().filename());
    if (!make_iso(tree, iso_path, "KX20_VCD", error)) return false;
    std::vector<uint8_t> iso;
    {
        std::ifstream f(iso_path, std::ios::binary);
        iso.assign(std::istreambuf_iterator<char>(f), {});
    }
    // Track 1 has at least 300 sectors, zero-filled behind the ISO. With an ISO of 180 sectors and
    // tracks of 100 and 50 sectors, the tracks start at 300 and 400.
    uint32_t track1 = uint32_t(iso.size() / kPack);
    if (track1 < 300) track1 = 300;
    iso.resize(size_t(track1) * kPack, 0);
    // Point the mpegav files at their tracks.
    std::vector<uint32_t> starts;
    uint32_t at = track1;
    for (uint32_t s : vcd.track_sectors) {
        starts.push_back(at);
        at += s;
    }
    // The volume descriptor is in sector 16 and has the root directory's record at offset 156. In
    // a record, the extent is at 2 and the size at 10.
    each_record(iso, le32(iso, 16 * kPack + 156 + 2), le32(iso, 16 * kPack + 156 + 10), [&](size_t r) {
        // genisoimage stores the names in upper case. Bit 1 of the flags byte marks a directory.
        if (record_name(iso, r) != "MPEGAV" || !(iso[r + 25] & 2)) return;
        each_record(iso, le32(iso, r + 2), le32(iso, r + 10), [&](size_t f) {
            unsigned n = 0;
            // Reads the track number back from the name. The count covers just the number, so a
            // version suffix such as ";1" does no harm.
            if (sscanf(record_name(iso, f).c_str(), "AVSEQ%02u.DAT", &n) != 1 || n < 1 || n > starts.size()) return;
            both32(iso, f + 2, starts[n - 1]);
            // The size is given as 2048 bytes a sector, although the raw sectors carry 2324 bytes
            // of video.
            both32(iso, f + 10, vcd.track_sectors[n - 1] * kPack);
        });
    });

    std::vector<uint8_t> mpeg;
    if (!vcd.mpeg_file.empty()) {
        std::ifstream f(vcd.mpeg_file, std::ios::binary);
        mpeg.assign(std::istreambuf_iterator<char>(f), {});
        if (mpeg.empty()) {
            if (error) *error = "cannot read " + vcd.mpeg_file;
            return false;
        }
    }
    std::string bin = fs::path(cue_path).replace_extension(".bin").string();
    std::ofstream out(bin, std::ios::binary | std::ios::trunc);
    std::vector<uint8_t> s(kRaw);
    for (uint32_t lba = 0; lba < track1; ++lba) {
        std::fill(s.begin(), s.end(), 0);
        // Submode 0x08 marks a data sector of Form 1. The video sectors below use 0x62: Form 2,
        // real time, video.
        raw_header(s.data(), lba, 0x08);
        memcpy(&s[24], &iso[size_t(lba) * kPack], kPack);
        out.write(reinterpret_cast<const char*>(s.data()), kRaw);
    }
    size_t mpeg_at = 0;
    if (vcd.sparse_tracks && at > track1) {
        // Writing just the last byte gives the file its full length while the tracks read as
        // zeros. The loop below is then skipped.
        out.seekp(std::streamoff(at) * kRaw - 1);
        out.put('\0');
    }
    for (size_t t = 0; t < vcd.track_sectors.size() && !vcd.sparse_tracks; ++t) {
        // Starts the stream again for each track. Otherwise a track goes on where the previous one
        // stopped.
        if (vcd.mpeg_per_track) mpeg_at = 0;
        for (uint32_t i = 0; i < vcd.track_sectors[t]; ++i) {
            uint32_t lba = starts[t] + i;
            std::fill(s.begin(), s.end(), 0);
            raw_header(s.data(), lba, 0x62);
            // Without an MPEG file the sector holds the pattern of its position. With one, the
            // bytes behind the end of the stream are zero.
            for (uint32_t o = 0; o < kForm2; ++o)
                s[24 + o] = mpeg.empty() ? PatternByte(lba, o) : (mpeg_at < mpeg.size() ? mpeg[mpeg_at++] : 0);
            out.write(reinterpret_cast<const char*>(s.data()), kRaw);
        }
    }
    if (!out.flush()) return false;
    std::ofstream cue(cue_path, std::ios::trunc);
    cue << "FILE \"" << cue_name(bin) << "\" BINARY\n  TRACK 01 MODE2/2352\n    INDEX 01 00:00:00\n";
    for (size_t t = 0; t < starts.size(); ++t) {
        char line[96];
        // Video tracks are numbered from 2, since track 1 is the ISO.
        snprintf(line, sizeof line, "  TRACK %02zu MODE2/2352\n    INDEX 01 %s\n", t + 2, msf(starts[t]).c_str());
        cue << line;
    }
    return bool(cue.flush());
}

// Audio sectors have no header or subheader: all 2352 bytes are the pattern. The sector number
// runs on over the tracks, so two tracks differ even at the same offset.
bool WriteAudioCd(const std::vector<uint32_t>& track_sectors, const std::string& cue_path, std::string*) {
    std::string bin = fs::path(cue_path).replace_extension(".bin").string();
    std::ofstream out(bin, std::ios::binary | std::ios::trunc);
    std::ofstream cue(cue_path, std::ios::trunc);
    cue << "FILE \"" << cue_name(bin) << "\" BINARY\n";
    std::vector<uint8_t> s(kRaw);
    uint32_t lba = 0;
    for (size_t t = 0; t < track_sectors.size(); ++t) {
        char line[96];
        snprintf(line, sizeof line, "  TRACK %02zu AUDIO\n    INDEX 01 %s\n", t + 1, msf(lba).c_str());
        cue << line;
        for (uint32_t i = 0; i < track_sectors[t]; ++i, ++lba) {
            for (uint32_t o = 0; o < kRaw; ++o) s[o] = PatternByte(lba, o);
            out.write(reinterpret_cast<const char*>(s.data()), kRaw);
        }
    }
    return bool(out.flush()) && bool(cue.flush());
}

namespace {

// The description's navigation items of a title set: vobus, tmap, notmap, noadmap.
bool navigation_item(const std::string& word, std::istringstream& w, TitleSet& set) {
    if (word == "notmap") {
        set.no_time_map = true;
    } else if (word == "noadmap") {
        set.empty_address_map = true;
    } else if (word == "vobus") {
        uint32_t first = 0, count = 0, step = 0, seconds = 0, per = 0;
        // A step or a group size of 0 is refused, the latter because it divides below, and the
        // limit on the count bounds the memory one line can ask for.
        if (!(w >> first >> count >> step >> seconds >> per) || step == 0 || per == 0 || count > 1000000) return false;
        // Several VOBUs can share a second: "vobus 0 4 10 5 2" gives sectors 0 and 10 at second 5,
        // and 20 and 30 at second 6.
        for (uint32_t i = 0; i < count; ++i) set.vobus.push_back({first + i * step, seconds + i / per});
    } else {
        // Only tmap is left here, as the caller passes no other word. It belongs to the latest pgc
        // line, so one must exist.
        if (set.pgcs.empty()) return false;
        unsigned unit = 0;
        TimeMap m;
        if (!(w >> unit) || unit > 255) return false;
        m.unit = uint8_t(unit);
        for (uint32_t s; w >> s;) m.sectors.push_back(s);
        // A second tmap line for the same PGC replaces the first. A line without sectors gives an
        // empty map.
        set.time_maps[set.pgcs.size() - 1] = m;
    }
    return true;
}

// The sub-picture lines of a description: false with the line's form when it does not read.
bool spu_description_line(const std::string& word, std::istream& w, TitleSet& set, std::string* form) {
    if (word == "spuunit") {
        *form = "spuunit SECTOR PTS STREAM X Y START STOP ROW...";
        SpuBitmap b;
        unsigned stream = 0, x = 0, y = 0, start = 0, stop = 0;
        // Base 0 lets the stream be written as 0x20 or as 32. The switch back to decimal matters
        // for the numbers after it, which would otherwise be read as octal when they start with a
        // zero.
        if (!(w >> b.sector >> b.pts >> std::setbase(0) >> stream >> std::dec >> x >> y >> start >> stop) ||
            stream < 0x20 || stream > 0x3F || x > 719 || y > 575 || start > 0xFFFF || stop > 0xFFFF)
            return false;
        b.stream = uint8_t(stream), b.x = uint16_t(x), b.y = uint16_t(y);
        b.start_delay = uint16_t(start), b.stop_delay = uint16_t(stop);
        for (std::string row; w >> row;) b.rows.push_back(row);
        if (b.rows.empty()) return false;
        set.spu_units.push_back(b);
        return true;
    }
    // One spustream or spuvideo line is enough to make put_spu_ifo replace the defaults. With
    // spuvideo alone, the IFO so lists no sub-picture streams.
    set.has_spu_ifo = true;
    if (word == "spustream") {
        *form = "spustream LANG|- NUMBER43 NUMBER169";
        SpuStream st;
        unsigned a = 0, b = 0;
        if (!(w >> st.language >> a >> b) || (st.language != "-" && st.language.size() != 2) || a > 31 || b > 31)
            return false;
        if (st.language == "-") st.language.clear();
        st.number_4_3 = uint8_t(a), st.number_16_9 = uint8_t(b);
        set.spu_ifo.streams.push_back(st);
        return true;
    }
    *form = "spuvideo STANDARD ASPECT RESOLUTION";
    unsigned standard = 0, aspect = 0, resolution = 0;
    if (!(w >> standard >> aspect >> resolution) || standard > 3 || aspect > 3 || resolution > 7) return false;
    set.spu_ifo.tv_standard = uint8_t(standard), set.spu_ifo.aspect = uint8_t(aspect);
    set.spu_ifo.resolution = uint8_t(resolution);
    return true;
}

}  // namespace

// Reads the description line by line and then calls the writer of its kind, so a line that does
// not parse stops the work before any image is begun. The first word names the kind, and later
// items apply to the latest vts or pgc.
bool WriteFromDescription(const std::string& description, const std::string& out, std::string* error) {
    std::istringstream in(description);
    std::string line, kind;
    Dvd dvd;
    Vcd vcd;
    std::vector<std::pair<std::string, std::string>> files;
    int n = 0;
    auto fail = [&](const std::string& why) {
        if (error) *error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    auto time_of = [](const std::string& w, Time* t) { return sscanf(w.c_str(), "%d:%d:%d", &t->h, &t->m, &t->s) == 3; };
    while (std::getline(in, line)) {
        ++n;
        // A comment may begin anywhere in a line, so the text of a file item cannot contain this
        // character.
        if (auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream w(line);
        std::string word;
        if (!(w >> word)) continue;
        if (kind.empty()) {
            if (word != "dvd" && word != "vcd" && word != "audio") return fail("dvd, vcd or audio first");
            kind = word;
        } else if (word == "file") {
            // Handled before the items of a kind. The text is the rest of the line without its
            // first space, and no line end is added to it.
            std::string path, text;
            w >> path;
            std::getline(w, text);
            if (!text.empty() && text[0] == ' ') text.erase(0, 1);
            // The path is joined to the staging folder, so it has to be relative and must not lead
            // upwards.
            if (path.empty() || path[0] == '/' || path.find("..") != std::string::npos) return fail("file PATH TEXT");
            files.push_back({path, text});
        } else if (kind == "dvd" && word == "vts") {
            dvd.sets.emplace_back();
        } else if (kind == "dvd" && dvd.sets.empty()) {
            // The DVD branches below use dvd.sets.back(), which needs at least one set. This test
            // has to stay in front of them.
            return fail("vts first");
        } else if (kind == "dvd" && (word == "spuunit" || word == "spustream" || word == "spuvideo")) {
            std::string form;
            if (!spu_description_line(word, w, dvd.sets.back(), &form)) return fail(form);
        } else if (kind == "dvd" && word == "vob") {
            uint32_t s = 0;
            if (!(w >> s)) return fail("vob SECTORS");
            dvd.sets.back().vob_sectors.push_back(s);
        } else if (kind == "dvd" && word == "pgc") {
            std::string t;
            Pgc p;
            if (!(w >> t) || !time_of(t, &p.time)) return fail("pgc HH:MM:SS");
            dvd.sets.back().pgcs.push_back(p);
        } else if (kind == "dvd" && word == "cell") {
            std::string t;
            Cell c;
            // Read as wider numbers first, because a stream reads a uint8_t as a character: "1"
            // would become 49.
            unsigned vob = 0, id = 0;
            if (dvd.sets.back().pgcs.empty()) return fail("pgc first");
            if (!(w >> t >> c.first_vobu >> c.last_vobu_start >> c.last_vobu_end >> vob >> id >> c.first_ptm_s >>
                  c.last_ptm_s) ||
                !time_of(t, &c.time))
                return fail("cell HH:MM:SS FIRST LASTSTART LASTEND VOBID CELLID PTM1 PTM2");
            c.vob_id = uint8_t(vob);
            c.cell_id = uint8_t(id);
            dvd.sets.back().pgcs.back().cells.push_back(c);
        } else if (kind == "dvd" && word == "spu") {
            Subpicture sp;
            unsigned x = 0, y = 0, w2 = 0, h = 0;
            if (!(w >> sp.sector >> sp.pts_s >> x >> y >> w2 >> h >> sp.duration_s) || x > 719 || y > 575 || w2 > 720 ||
                h > 576)
                return fail("spu SECTOR PTS X Y W H SECONDS");
            sp.x = uint16_t(x), sp.y = uint16_t(y), sp.w = uint16_t(w2), sp.h = uint16_t(h);
            dvd.sets.back().subpictures.push_back(sp);
        } else if (kind == "dvd" && word == "vobu") {
            uint32_t s = 0, sec = 0;
            if (!(w >> s >> sec)) return fail("vobu SECTOR SECONDS");
            dvd.sets.back().vobus.push_back({s, sec});
        } else if (kind == "dvd" && (word == "vobus" || word == "tmap" || word == "notmap" || word == "noadmap")) {
            if (!navigation_item(word, w, dvd.sets.back())) return fail(word + ": see the description's items");
        } else if (kind != "dvd" && word == "track") {
            // Audio CDs use this branch as well and keep their tracks in the same list.
            uint32_t s = 0;
            if (!(w >> s) || s == 0) return fail("track SECTORS");
            vcd.track_sectors.push_back(s);
        } else if (kind == "vcd" && word == "mpeg") {
            w >> vcd.mpeg_file;
        } else {
            return fail("unknown item " + word);
        }
    }
    if (kind == "dvd") {
        dvd.files = files;
        return WriteDvdIso(dvd, out, error);
    }
    if (kind == "vcd") {
        vcd.files = files;
        return WriteVcd(vcd, out, error);
    }
    if (kind == "audio") return WriteAudioCd(vcd.track_sectors, out, error);
    // Reached when no line named a kind, as with an empty text or one of nothing but comments.
    return fail("empty description");
}

}  // namespace discimage
