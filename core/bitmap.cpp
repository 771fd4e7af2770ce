// BMP loader: uncompressed 24- and 32-bit Windows bitmaps into new surfaces.
// The header is outside input: every size in it is checked against the file
// before a byte is converted.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "catalogue/list_lines.h"
#include "core/core_services.h"
#include "core/kx20.h"

namespace {

uint64_t row_bytes(const BMP_Header* h) { return BMP_Row_Bytes(*h); }
uint32_t rows(const BMP_Header* h) { return BMP_Rows(*h); }

// Surface row that file row i fills: bottom-up unless the height is negative.
uint32_t target_row(const BMP_Header* h, uint32_t i) { return h->height < 0 ? i : rows(h) - 1 - i; }

// Rows are counted with their padding, so a last row stored without its padding bytes is refused.
bool rows_fit(const BMP_Header* h, size_t size) { return row_bytes(h) * rows(h) <= size; }

}  // namespace

uint64_t BMP_Row_Bytes(const BMP_Header& h) {
    // A 24-bit row 5 pixels wide has 15 bytes: (15 + 3) with the low two bits cleared gives 16.
    // Rows of 32-bit pixels are multiples of 4 already.
    return h.bits == 24 ? (uint64_t(uint32_t(h.width)) * 3 + 3) & ~uint64_t(3) : uint64_t(uint32_t(h.width)) * 4;
}

// Widened before negating, since -2147483648 has no positive counterpart in 32 bits.
uint32_t BMP_Rows(const BMP_Header& h) { return h.height < 0 ? uint32_t(-int64_t(h.height)) : uint32_t(h.height); }

BMP_Check BMP_Check_Header(const BMP_Header& h, uint64_t real_size) {
    if (h.type != 0x4D42 || h.compression != 0) return BMP_NOT_BITMAP;
    if (h.file_size != real_size) return BMP_WRONG_SIZE;
    // Must come before the row size is used: BMP_Row_Bytes takes every depth other than 24 as four
    // bytes per pixel.
    if (h.bits != 24 && h.bits != 32) return BMP_WRONG_BITS;
    // One row more than the whole file cannot be real; it also bounds the buffers.
    if (h.width <= 0 || h.height == 0 || BMP_Row_Bytes(h) > real_size) return BMP_WRONG_DIMENSIONS;
    return BMP_OK;
}

// 24-bit files share the 32-bit format because their pixels are widened on conversion. An unknown
// depth gives 0, which bmp_buf_to_surface turns into null.
NEXUS_PixelFormat bitlen_to_pixel(int bits_per_pixel) {
    switch (bits_per_pixel) {
    case 24:
    case 32: return NEXUS_PixelFormat_eA8_R8_G8_B8;
    case 16: return NEXUS_PixelFormat_eR5_G6_B5;
    case 8: return NEXUS_PixelFormat_ePalette8;
    case 4: return NEXUS_PixelFormat_ePalette4;
    case 2: return NEXUS_PixelFormat_ePalette2;
    default: return NEXUS_PixelFormat(0);
    }
}

int bmp_buf_to_pixel24(uint32_t* surface_memory, const uint8_t* data, size_t size, const BMP_Header* h) {
    if (!rows_fit(h, size)) return -1;
    const uint32_t width = uint32_t(h->width);
    const uint64_t stride = row_bytes(h);
    for (uint32_t i = 0; i < rows(h); ++i) {
        // Each row starts from the padded stride, so the padding after the last pixel is skipped.
        const uint8_t* p = data + i * stride;
        // With height 3, file row 0 lands in surface row 2; with height -3 it lands in row 0.
        uint32_t* out = surface_memory + size_t(target_row(h, i)) * width;
        // File bytes 10 20 30 (hex; blue, green, red) become 0xFF302010, fully opaque.
        for (uint32_t x = 0; x < width; ++x, p += 3)
            out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
    return 0;
}

// Byte by byte, the same result as bmp_buf_to_pixel24 (bytes B, G, R, A in memory).
int bmp_buf_to_pixel25(uint32_t* surface_memory, const uint8_t* data, size_t size, const BMP_Header* h) {
    if (!rows_fit(h, size)) return -1;
    const uint32_t width = uint32_t(h->width);
    const uint64_t stride = row_bytes(h);
    for (uint32_t i = 0; i < rows(h); ++i) {
        const uint8_t* p = data + i * stride;
        uint8_t* out = reinterpret_cast<uint8_t*>(surface_memory + size_t(target_row(h, i)) * width);
        for (uint32_t x = 0; x < width; ++x) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
            out[3] = 0xFF;
            out += 4;
            p += 3;
        }
    }
    return 0;
}

// The fourth byte is copied as stored, so alpha comes from the file here, whereas the 24-bit paths
// set it to 0xFF.
int bmp_buf_to_pixel32(uint32_t* surface_memory, const uint8_t* data, size_t size, const BMP_Header* h) {
    if (!rows_fit(h, size)) return -1;
    const uint32_t width = uint32_t(h->width);
    for (uint32_t i = 0; i < rows(h); ++i)
        memcpy(surface_memory + size_t(target_row(h, i)) * width, data + i * row_bytes(h), size_t(width) * 4);
    return 0;
}

int bmp_buf_to_pixel(uint32_t* surface_memory, const uint8_t* data, size_t size, const BMP_Header* h) {
    switch (h->bits) {
    case 24: return bmp_buf_to_pixel24(surface_memory, data, size, h);
    case 32: return bmp_buf_to_pixel32(surface_memory, data, size, h);
    default: return -1;
    }
}

NEXUS_SurfaceHandle bmp_buf_to_surface(const uint8_t* data, size_t size, const BMP_Header* h) {
    NEXUS_PixelFormat format = bitlen_to_pixel(h->bits);
    if (!format) return nullptr;
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetDefaultCreateSettings(&cs);
    cs.pixelFormat = format;
    // Narrowed to 16 bits: a caller must have limited both sides to 65535, as bmp_to_surface does.
    cs.width = uint16_t(h->width);
    cs.height = uint16_t(rows(h));
    NEXUS_SurfaceHandle surface = NEXUS_Surface_Create(&cs);
    if (!surface) return nullptr;
    NEXUS_SurfaceMemory mem{};
    // The conversion writes rows of exactly width pixels.
    if (NEXUS_Surface_GetMemory(surface, &mem) != NEXUS_SUCCESS || format != NEXUS_PixelFormat_eA8_R8_G8_B8 ||
        mem.pitch != uint32_t(h->width) * 4 ||
        bmp_buf_to_pixel(static_cast<uint32_t*>(mem.buffer), data, size, h) != 0) {
        NEXUS_Surface_Destroy(surface);
        return nullptr;
    }
    // The pixels were written by the CPU, so its cache has to be flushed before the graphics
    // hardware reads the surface.
    NEXUS_Surface_Flush(surface);
    return surface;
}

NEXUS_SurfaceHandle bmp_to_surface(const char* path) {
    FILE* f = Fopen_Regular_File(path);
    if (!f) return nullptr;
    BMP_Header h;
    struct stat st;
    if (fread(&h, 1, sizeof h, f) != sizeof h || Box_fstat(fileno(f), &st) != 0) {
        fclose(f);
        return nullptr;
    }
    // Sizes that the file itself contradicts, and pictures no surface can hold.
    const uint64_t height = BMP_Rows(h);
    // The header check comes first because it proves the width positive before it is widened to
    // unsigned. The product is limited as well: 30000 x 20000 pixels pass each side's limit but
    // need 2400000000 bytes and are refused.
    if (BMP_Check_Header(h, uint64_t(st.st_size)) != BMP_OK || h.offset < sizeof h || h.offset > h.file_size ||
        h.width > 0xFFFF || height > 0xFFFF || uint64_t(h.width) * height * 4 > 0x7FFFFFFFu) {
        fclose(f);
        return nullptr;
    }
    // Cannot wrap below zero, as the offset is at least the header size and at most the file size.
    const size_t body = h.file_size - sizeof h;
    uint8_t* buffer = static_cast<uint8_t*>(malloc(body ? body : 1));
    if (!buffer) {
        fclose(f);
        return nullptr;
    }
    const size_t got = fread(buffer, 1, body, f);  // a short read converts what arrived
    fclose(f);
    // The buffer begins after the 54 header bytes, so offset 54 means start 0 and offset 70 means
    // start 16.
    const size_t start = h.offset - sizeof h;
    // Testing start against got keeps got - start from wrapping; if rows are missing from what
    // arrived, the conversion fails and the result is null.
    NEXUS_SurfaceHandle surface = start <= got ? bmp_buf_to_surface(buffer + start, got - start, &h) : nullptr;
    free(buffer);
    return surface;
}
