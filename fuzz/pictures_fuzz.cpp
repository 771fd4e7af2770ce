// The BMP loader and the raw picture readers on arbitrary files. The first
// byte picks the reader; for the raw readers the next two bytes give the
// surface's width and height (1..64), the rest is the file.
//  0 a BMP file: a surface only for a header the file agrees with, of the
//    header's size, its pixels the file's rows
//  1 a whole raw picture    2 raw pictures in a row (count in the size byte)
//  3 a mouse pointer        4 a raw piece at an offset (the first 2 bytes)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/core_services.h"
#include "host.h"
#include "nexus_surface.h"
#include "fuzz_support.h"
#include "temp_root.h"
#include "vga/classic.h"
#include "vga/vga.h"

namespace {

using fuzz::Check;

const char kFile[] = "/mnt/vod_tarn/picture";

void write_file(std::string_view bytes) { fuzz::WriteBoxFile(kFile, bytes); }

// Built byte by byte, so it needs neither alignment nor a given host byte order; the casts keep
// the shift by 24 out of signed arithmetic.
uint32_t le32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Works out from the input alone whether the file must load, then holds the loader to that answer
// in both directions: refusing a good file fails just as accepting a bad one does.
void bmp(const uint8_t* data, size_t size) {
    write_file(fuzz::Bytes(data, size));
    NEXUS_SurfaceHandle s = bmp_to_surface(kFile);
    constexpr size_t kHeader = sizeof(BMP_Header);
    // Comes before the memcpy below, which would otherwise read past the input.
    if (size < kHeader) {
        Check(s == nullptr, "a surface from a file shorter than its header");
        return;
    }
    BMP_Header h;
    memcpy(&h, data, kHeader);
    // Widened before the sign is changed, because the lowest 32-bit value has no positive
    // counterpart in 32 bits.
    const uint64_t height = h.height < 0 ? uint64_t(-int64_t(h.height)) : uint64_t(h.height);
    const bool sound = h.type == 0x4D42 && h.compression == 0 && h.file_size == size && h.offset >= kHeader &&
                       h.offset <= size && h.width > 0 && h.width <= 0xFFFF && height > 0 && height <= 0xFFFF &&
                       (h.bits == 24 || h.bits == 32);
    if (!sound) {
        Check(s == nullptr, "a surface from a header the file contradicts");
        return;
    }
    // Rows of 24-bit pixels are padded to a multiple of 4 bytes: a width of 5 gives 15 bytes,
    // stored as 16. Rows of 32-bit pixels need no padding.
    const uint64_t row = h.bits == 24 ? (uint64_t(h.width) * 3 + 3) / 4 * 4 : uint64_t(h.width) * 4;
    // The subtraction cannot wrap, since a sound header has an offset within the file, and with
    // both sides limited to 0xFFFF the product fits 64 bits.
    if (row * height > size - h.offset) {
        Check(s == nullptr, "a surface from rows the file does not hold");
        return;
    }
    Check(s != nullptr, "a sound bitmap refused");
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s, &cs);
    Check(cs.width == h.width && cs.height == height, "a surface not of the header's size");
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    // The first and last pixel of the first file row.
    const uint32_t top = h.height < 0 ? 0 : uint32_t(height - 1);
    // The pitch counts bytes, so the row is found before the cast to pixels. With a positive
    // height the file's first row is the bottom one: row 9 of 10.
    const uint32_t* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + top * mem.pitch);
    // With a width of 1 both positions are 0 and the same pixel is simply checked twice.
    for (uint32_t x : {0u, uint32_t(h.width - 1)}) {
        const uint8_t* p = data + h.offset + x * (h.bits / 8);
        // File bytes 10 20 30 (hex) are blue, green and red, and must appear as FF302010 with full
        // alpha.
        const uint32_t want = h.bits == 24 ? 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0] : le32(p);
        Check(line[x] == want, "a pixel not the file's");
    }
    // The returned surface is this function's to destroy; the earlier returns expect none.
    NEXUS_Surface_Destroy(s);
}

// Owns one surface from constructor to destructor. Copying a Raw would destroy that surface twice,
// which is why blocks keeps pointers.
struct Raw {
    VGA_Surface s{};
    int w, h;
    Raw(int width, int height) : w(width), h(height) { VGA_Create_Surface(&s, w, h, 0x11); }
    ~Raw() { VGA_Destroy_Surface(&s); }
    // Steps by the pitch, which may be larger than w * 4.
    const uint8_t* row(int y) const { return static_cast<const uint8_t*>(s.mem.buffer) + size_t(y) * s.mem.pitch; }
    // The surface holds the bytes from the start, or is all 0xFF.
    void check_picture(const uint8_t* bytes, size_t size) const {
        Check(s.surface && s.mem.buffer, "no surface");
        const size_t row_bytes = size_t(w) * 4;
        // All or nothing: a 2 by 2 picture needs 16 bytes, so 15 must give only 0xFF, while 20
        // give the first 16 and the rest is ignored.
        const bool whole = size >= row_bytes * size_t(h);
        for (int y = 0; y < h; ++y)
            for (size_t i = 0; i < row_bytes; ++i)
                Check(row(y)[i] == (whole ? bytes[size_t(y) * row_bytes + i] : 0xFF), "a raw picture byte wrong");
    }
};

void picture(int w, int h, const uint8_t* data, size_t size) {
    Raw r(w, h);
    VGA_Load_Picture(&r.s, kFile);
    r.check_picture(data, size);
}

void blocks(int w, int h, const uint8_t* data, size_t size) {
    // Gives 1 to 4, the size of the array below; h = 6 makes 3 blocks with heights 1, 2 and 3.
    const int count = 1 + h % 4;
    std::vector<Raw*> set;
    VGA_Surface surfaces[4];
    for (int i = 0; i < count; ++i) {
        set.push_back(new Raw(w, 1 + i));
        // Copies the surface's description only. The Raw still owns it, and the checks below read
        // the pixels through the Raw.
        surfaces[i] = set.back()->s;
    }
    VGA_Load_Blocks(surfaces, count, kFile);
    size_t at = 0;
    bool short_seen = false;
    for (int i = 0; i < count; ++i) {
        const size_t bytes = size_t(w) * 4 * size_t(1 + i);
        if (short_seen) continue;  // untouched after the first short one
        set[size_t(i)]->check_picture(data + at, at <= size ? size - at : 0);
        // Set before the position moves on. With w = 4 the blocks take 16, 32 and 48 bytes: a
        // 40-byte file fills the first, leaves 24 for the second, which must be all 0xFF, and the
        // third is not checked.
        short_seen = at + bytes > size;
        at += bytes;
    }
    for (Raw* r : set) delete r;
}

void pointer(const uint8_t* data, size_t size) {
    Raw r(32, 32);
    VGA_Load_Pointer(&r.s, kFile);
    for (int y = 0; y < 32; ++y) {
        const uint32_t* px = reinterpret_cast<const uint32_t*>(r.row(y));
        for (int x = 0; x < 32; ++x) {
            // Only a file of exactly 4096 bytes counts as a pointer; a longer one must turn white
            // too.
            if (size != 32 * 32 * 4) {
                Check(px[x] == 0xFFFFFFFFu, "a short pointer file not white");
                continue;
            }
            const uint8_t* p = data + (y * 32 + x) * 4;
            // The first byte becomes alpha, inverted, doubled and cut to 8 bits: 0 gives 254, 127
            // gives 0, and 128 wraps to 254 again.
            Check(px[x] == (uint32_t(uint8_t(254 - 2 * p[0])) << 24 | p[1] << 16 | p[2] << 8 | p[3]),
                  "a pointer pixel wrong");
        }
    }
}

void piece(int w, int h, const uint8_t* data, size_t size) {
    if (size < 2) return;
    // Twelve bits, 0 to 4095: bytes 0x12 and 0x34 give 0x123, which is 291. The low four bits left
    // over set the length, here 4 * 97 = 388, so lengths need not be whole pixels.
    const long offset = long(data[0]) << 4 | (data[1] >> 4);
    const long bytes = long(data[1] & 15) * 97;
    // Written here because the first two bytes of the body are parameters, not part of the file.
    write_file(fuzz::Bytes(data + 2, size - 2));
    Raw r(w, h);
    const long got = VGA_Read_Raw(&r.s, kFile, bytes, offset);
    // Bytes the file holds after the offset, or 0 when the offset is at or past its end: 300 bytes
    // with offset 291 leave 9.
    const long there = long(size - 2) > offset ? long(size - 2) - offset : 0;
    Check(got >= 0 && got <= bytes && got <= long(w) * h * 4 && got <= there, "a raw piece larger than asked or held");
}

void set_up() { boxtest::UseMemoryRoot("pictures-fuzz"); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Once(set_up);
    if (size == 0) return 0;
    const int kind = data[0] % 5;
    // A bitmap carries its own size, so its file starts right after the first byte and the width
    // and height bytes are not taken.
    if (kind == 0) {
        bmp(data + 1, size - 1);
        return 0;
    }
    if (size < 3) return 0;
    // The remainder keeps both within 1 to 64, so no surface is empty: a byte of 63 gives 64, and
    // 64 gives 1.
    const int w = 1 + data[1] % 64, h = 1 + data[2] % 64;
    const uint8_t* body = data + 3;
    const size_t n = size - 3;
    if (kind != 4) write_file(fuzz::Bytes(body, n));
    switch (kind) {
        case 1: picture(w, h, body, n); break;
        case 2: blocks(w, h, body, n); break;
        case 3: pointer(body, n); break;
        default: piece(w, h, body, n); break;
    }
    return 0;
}
