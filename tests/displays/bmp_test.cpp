// The BMP loader, with the header treated as outside input.
#include <gtest/gtest.h>
#include <string.h>

#include "box_test.h"
#include "core/core_services.h"

namespace {

// The header fields and the pixel bytes are set independently, so the caller has to supply as many
// bytes as width, height and depth call for.
struct Bmp {
    int width = 3, height = 2, bits = 24;
    bool top_down = false;
    std::vector<uint8_t> pixel_bytes;  // rows as stored in the file, padding included
};

// Builds a consistent file first and then lets tweak spoil it. The file size is computed before
// tweak runs, so a change to the body's length is not carried into the header.
std::string make(const Bmp& b, void (*tweak)(BMP_Header&, std::string&) = nullptr) {
    BMP_Header h{};
    // Stored low byte first, this gives the letters "BM" at the start of the file.
    h.type = 0x4D42;
    h.offset = 54;
    h.info_size = 40;
    h.width = b.width;
    h.height = b.top_down ? -b.height : b.height;
    h.planes = 1;
    h.bits = uint16_t(b.bits);
    std::string body(b.pixel_bytes.begin(), b.pixel_bytes.end());
    h.file_size = uint32_t(54 + body.size());
    if (tweak) tweak(h, body);
    // The structure is written out as raw bytes, so it must be packed to exactly 54 bytes, the
    // pixel offset set above.
    std::string out(reinterpret_cast<const char*>(&h), sizeof h);
    return out + body;
}

// 24-bit rows: pixel i of file row r is bytes (r * 16 + i, 0x20 + i, 0x30 + r).
Bmp rows24(int width, int height) {
    Bmp b;
    b.width = width;
    b.height = height;
    // Rounds a row up to a multiple of 4 bytes: width 3 needs 9 and takes 12, width 5 needs 15 and
    // takes 16.
    int stride = (width * 3 + 3) & ~3;
    // The filler differs from the pixel bytes of these small pictures, so a reader that took
    // padding for pixels would show it.
    b.pixel_bytes.assign(size_t(stride) * height, 0xEE);  // padding bytes 0xEE
    for (int r = 0; r < height; ++r)
        for (int i = 0; i < width; ++i) {
            uint8_t* p = &b.pixel_bytes[size_t(r) * stride + i * 3];
            p[0] = uint8_t(r * 16 + i);
            p[1] = uint8_t(0x20 + i);
            p[2] = uint8_t(0x30 + r);
        }
    return b;
}

uint32_t pixel(NEXUS_SurfaceHandle s, int x, int y) {
    NEXUS_SurfaceMemory mem;
    NEXUS_Surface_GetMemory(s, &mem);
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to pixels.
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(mem.buffer) + size_t(y) * mem.pitch)[x];
}

// Each call overwrites the same file. A surface that comes back belongs to the test, which
// destroys it.
NEXUS_SurfaceHandle load(boxtest::TempRoot& root, const std::string& bytes) {
    root.write("/tmp/p.bmp", bytes);
    return bmp_to_surface("/tmp/p.bmp");
}

}  // namespace

TEST(BmpLoader, TwentyFourBitRowsArePaddedAndStoredBottomUp) {
    boxtest::TempRoot root;
    NEXUS_SurfaceHandle s = load(root, make(rows24(3, 2)));  // rows of 12 bytes: 9 of pixels, 3 of padding
    ASSERT_NE(s, nullptr);
    NEXUS_SurfaceCreateSettings cs;
    NEXUS_Surface_GetCreateSettings(s, &cs);
    EXPECT_EQ(cs.width, 3);
    EXPECT_EQ(cs.height, 2);
    EXPECT_EQ(cs.pixelFormat, NEXUS_PixelFormat_eA8_R8_G8_B8);
    // File row 0 is the bottom row; bytes B, G, R become 0xFFRRGGBB.
    EXPECT_EQ(pixel(s, 0, 1), 0xFF302000u);
    // Pixel 2 of file row 0 is stored as 02 22 30, which reads back as 0xFF302202. The row above
    // it starts 12 bytes into the data, so skipping the padding wrongly would spoil the next two
    // checks.
    EXPECT_EQ(pixel(s, 2, 1), 0xFF302202u);
    EXPECT_EQ(pixel(s, 0, 0), 0xFF312010u);
    EXPECT_EQ(pixel(s, 2, 0), 0xFF312212u);
    NEXUS_Surface_Destroy(s);
}

TEST(BmpLoader, TheByteFormOfTheConversionGivesTheSameResult) {
    Bmp b = rows24(5, 3);
    BMP_Header h{};
    // The converters are called directly, without a file, and get by with these three fields; the
    // rest of the header stays zero.
    h.width = 5;
    h.height = 3;
    h.bits = 24;
    std::vector<uint32_t> a(15), c(15);
    ASSERT_EQ(bmp_buf_to_pixel24(a.data(), b.pixel_bytes.data(), b.pixel_bytes.size(), &h), 0);
    ASSERT_EQ(bmp_buf_to_pixel25(c.data(), b.pixel_bytes.data(), b.pixel_bytes.size(), &h), 0);
    EXPECT_EQ(a, c);
    // Three rows of 16 bytes make 48. With 47 only a padding byte of the last row is gone, yet the
    // conversion refuses.
    EXPECT_EQ(bmp_buf_to_pixel24(a.data(), b.pixel_bytes.data(), b.pixel_bytes.size() - 1, &h), -1);
}

TEST(BmpLoader, ThirtyTwoBitKeepsAlphaAndNegativeHeightIsTopDown) {
    boxtest::TempRoot root;
    Bmp b;
    b.width = 2;
    b.height = 2;
    b.bits = 32;
    // Two pixels of 4 bytes fill a row exactly, so there is no padding. The second pixel has alpha
    // 0, which must survive and not be forced to opaque as with 24 bits.
    b.pixel_bytes = {0x01, 0x02, 0x03, 0x40, 0x11, 0x12, 0x13, 0x00, 0x21, 0x22, 0x23, 0xFF, 0x31, 0x32, 0x33, 0x80};
    NEXUS_SurfaceHandle s = load(root, make(b));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 0, 1), 0x40030201u);
    EXPECT_EQ(pixel(s, 1, 1), 0x00131211u);
    EXPECT_EQ(pixel(s, 1, 0), 0x80333231u);
    NEXUS_Surface_Destroy(s);

    // The same bytes with a negative height: the first stored row moves from y = 1 to y = 0.
    b.top_down = true;
    s = load(root, make(b));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(pixel(s, 0, 0), 0x40030201u);
    EXPECT_EQ(pixel(s, 1, 1), 0x80333231u);
    NEXUS_Surface_Destroy(s);
}

TEST(BmpLoader, RefusesBadFiles) {
    boxtest::TempRoot root;
    // Each case spoils one thing in a valid file of 54 + 24 = 78 bytes. Height 3 would need 36
    // pixel bytes where 24 exist, and offset 62 leaves only 16 of the 24 needed.
    struct {
        const char* what;
        std::string bytes;
    } const cases[] = {
        {"short header", make(rows24(3, 2)).substr(0, 40)},
        {"not BM", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.type = 0x4142; })},
        {"compressed", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.compression = 1; })},
        {"8-bit palette", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.bits = 8; })},
        {"odd depth", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.bits = 7; })},
        {"pixel offset inside the header", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.offset = 10; })},
        {"file size beyond the file", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.file_size += 100; })},
        {"file size below the file", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.file_size -= 4; })},
        {"file size below the header", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.file_size = 10; })},
        {"rows beyond the data", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.height = 3; })},
        {"offset pushes rows out",
         make(rows24(3, 2), [](BMP_Header& h, std::string& body) { h.offset = 54 + 8; (void)body; })},
        {"overflowing size", make(rows24(3, 2), [](BMP_Header& h, std::string&) {
             // The product of the two sides is 2^60, which wraps to 0 in 32 bits, so a size check
             // done in 32 bits would let this header through.
             h.width = 0x40000000;
             h.height = 0x40000000;
         })},
        {"zero width", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.width = 0; })},
        {"negative width", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.width = -3; })},
        {"zero height", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.height = 0; })},
        {"most negative height", make(rows24(3, 2), [](BMP_Header& h, std::string&) { h.height = INT32_MIN; })},
    };
    // The last case matters because INT32_MIN has no positive counterpart in 32 bits, so a plain
    // negation cannot turn it into a row count.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(load(root, c.bytes), nullptr);
    }
    EXPECT_EQ(bmp_to_surface("/tmp/missing.bmp"), nullptr);
}

TEST(BmpLoader, DepthsToPixelFormats) {
    EXPECT_EQ(bitlen_to_pixel(24), NEXUS_PixelFormat_eA8_R8_G8_B8);
    EXPECT_EQ(bitlen_to_pixel(32), NEXUS_PixelFormat_eA8_R8_G8_B8);
    // A format for a depth does not mean the loader takes such files: 8 bits has one here, but
    // bmp_to_surface refuses it above. 0 stands for no format.
    for (int bits : {2, 4, 8, 16}) EXPECT_NE(bitlen_to_pixel(bits), 0) << bits;
    for (int bits : {0, 1, 12, 64}) EXPECT_EQ(bitlen_to_pixel(bits), 0) << bits;
}
