// Every text renderer on arbitrary bytes (catalogue names and messages come
// from outside): nothing is written outside its surface or buffer. Fonts are
// synthetic files of full size whose first cells hold every byte value, so
// headers, widths and levels are arbitrary too.
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "box_state.h"
#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/font_layout.h"
#include "core/fonts.h"
#include "host.h"
#include "temp_root.h"
#include "tv/tv.h"
#include "kx20_vga/kx20_vga.h"
#include "vga/vga.h"

namespace {

// No colour passed to the renderers below has this value, so a full-colour pixel that lands on a
// guard word changes it.
constexpr uint32_t kGuard = 0xA5A5A5A5;

// Aborts instead of using assert, so a failed check still stops the run when NDEBUG is defined.
void check(bool ok, const char* what) {
    if (!ok) {
        fprintf(stderr, "text_fuzz: %s\n", what);
        abort();
    }
}

// ftruncate gives the file its full length first; then at most the first 1 MiB is filled, and the
// rest reads as zeros. A 65536-byte index is therefore filled whole. The bytes depend on the seed
// alone, so every run gets the same fonts and a failing input fails again.
void font_file(const std::string& dir, const char* name, long size, unsigned seed) {
    int fd = open((dir + "/" + name).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    check(fd >= 0 && ftruncate(fd, size) == 0, "cannot make a font file");
    std::vector<uint8_t> bytes(size_t(size < (1 << 20) ? size : (1 << 20)));
    for (size_t i = 0; i < bytes.size(); ++i) {
        // Unsigned arithmetic wraps by definition. Bits 16..23 are taken because the low bits of
        // such a generator repeat after short periods. Seed 1 becomes 1103527590, which gives 0xC6
        // as the first byte.
        seed = seed * 1103515245u + 12345u;
        bytes[i] = uint8_t(seed >> 16);
    }
    check(pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size()), "cannot write a font file");
    close(fd);
}

NEXUS_SurfaceHandle surface(int w, int h, uint32_t** pixels) {
    NEXUS_SurfaceHandle s = boxtest::ArgbSurface(w, h, pixels);
    check(s != nullptr, "no surface");
    return s;
}

void set_up() {
    boxtest::UseMemoryRoot("text-fuzz");
    std::string dir = Box_Path("/mnt/vod_tarn/font");
    check(system(("mkdir -p '" + dir + "'").c_str()) == 0, "no font folder");
    using namespace fontlayout;
    // Counts up with each file, so no two fonts share the same byte sequence.
    unsigned seed = 1;
    for (int h : {24, 32, 48}) font_file(dir, ("fnt" + std::to_string(h) + "chs.txt").c_str(), GbkDouble(h, 0xFEFE) + Full(h), seed++);
    for (int h : {24, 32, 48, 64}) font_file(dir, ("fnt" + std::to_string(h) + "cht.txt").c_str(), Big5UserBase(h) + 64 * Full(h), seed++);
    font_file(dir, "fnt32kor.txt", KoreanDouble(0xFEFE) + 1024, seed++);
    font_file(dir, "fnt32latin.txt", 256 * 512, seed++);
    font_file(dir, "fnt48latin.txt", 256 * 1152, seed++);
    font_file(dir, "fnt48tha.txt", 256 * 2304, seed++);
    font_file(dir, "fnt48vie.txt", kVietnamSerials * 1152, seed++);
    font_file(dir, "gbkbig5.ind", 65536, seed++);
    font_file(dir, "big5gbk.ind", 65536, seed++);
    // The opens come last, when every font and index file is already in place under the temporary
    // root.
    Open_FNT();
    Open_VGA_FNT();
    OpenGBKToBIG5Index();
    OpenBIG5ToGBKIndex();
    VGA_OpenGBKToBIG5Index();
    VGA_msg_OpenGBKToBIG5Index();
    VGA_bak_OpenGBKToBIG5Index();
}

// A buffer of n pixels with a guard zone on both sides.
struct Guarded {
    // With n = 3168 the vector has 3296 words: guard in 0..63, zeroed pixels in 64..3231, guard in
    // 3232..3295.
    explicit Guarded(size_t n) : n(n), all(n + 128, kGuard) { std::fill(all.begin() + 64, all.begin() + 64 + long(n), 0u); }
    uint32_t* data() { return all.data() + 64; }
    // Shows writes only, and only those within 64 words of either end; a stray read changes
    // nothing here.
    bool intact() const {
        for (size_t i = 0; i < 64; ++i)
            if (all[i] != kGuard || all[64 + n + i] != kGuard) return false;
        return true;
    }
    size_t n;
    std::vector<uint32_t> all;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Runs once per process, and before the surface below is made, since local statics are
    // initialised in the order control reaches them.
    static bool ready = [] {
        set_up();
        return true;
    }();
    static uint32_t* tv_pixels;
    static NEXUS_SurfaceHandle tv = surface(720, 480, &tv_pixels);
    (void)ready;
    if (size < 4) return 0;
    const uint8_t p0 = data[0], p1 = data[1], p2 = data[2], p3 = data[3];
    std::string text(reinterpret_cast<const char*>(data + 4), size - 4 > 300 ? 300 : size - 4);
    text = text.c_str();  // up to the first NUL, as the box's texts
    // Bits 0..1 of p0 give '0'..'3'; bits 2..5 and 6..7 of the same byte serve as arguments
    // further down.
    g_SetupData.Language = char('0' + (p0 & 3));
    g_TV_surface_addr = tv_pixels;
    g_surface_TV = tv;
    // x reaches 765 and y 510, past the 720 by 480 surface, so text also starts beyond the right
    // and bottom edges.
    const uint16_t x = uint16_t(p1 * 3), y = uint16_t(p2 * 2);
    const char* t = text.c_str();

    // TV renderers: the surface's memory is a heap block of its own size.
    show_str32(x, y, 0xFFFFFFFF, 0xFF000000, t);
    show_str48(x, y, 0xFFFFFF00, 0xFFFFFFFF, t);
    show_str64(x, y, 0xFF00FF00, 0xFF000000, t);
    show32_korea(x, y, 0xFFFF0000, 0xFF000000, t);
    Show_Latin_Str(x, y, 0xFFFFFFFF, 0xFF0000FF, t, p3 & 1, tv);
    Show_System_Message(x, y, 0xFFFFFFFF, 0xFF0000FF, t, p3 & 1, __FILE__, __LINE__, __func__);
    show_thai_str(x, y, p0 >> 6, t);
    show_vietnam_str(x, y, 0, t);
    (void)Get_String_Length(p3, t);

    // Second-display buffers: exactly the rows the renderers own.
    const int stride = 16 + p3 * 4;
    // The stride runs from 16 to 1036 pixels. At 16 a row is narrower than one 32-pixel cell, so
    // even a single character may have to be cut.
    Guarded d32(size_t(stride) * 32), b32(size_t(stride) * 32), d24(size_t(stride) * 24), b24(size_t(stride) * 24);
    show_str32v_string(0xFFFFFFFF, 0xFF0000FF, t, d32.data(), b32.data(), stride);
    show_str32v_korea_string(0xFFFFFFFF, 0xFF0000FF, t, d32.data(), b32.data(), stride);
    show_str32v_msg(0xFFFFFFFF, 0xFF0000FF, t, d32.data(), stride);
    show_str24v_string(0xFFFFFFFF, 0xFF0000FF, t, d24.data(), b24.data(), stride);
    check(d32.intact() && b32.intact() && d24.intact() && b24.intact(), "string renderer wrote outside its buffer");
    Guarded row(512 * 32), picture(512 * 32);
    // The two calls below are handed only the row, so the second buffer is lent through this
    // global. The pitch is in bytes: 512 pixels make 2048.
    g_song_list[27].mem.buffer = picture.data();
    g_song_list[27].mem.pitch = 512 * 4;
    g_song_list[27].mem.bufferSize = 512 * 4 * 32;
    show_str32v_back((p0 >> 2) & 15, 0xFFFFFF00, t, row.data());
    show_str32v_korea_back((p0 >> 2) & 15, 0xFFFFFF00, t, row.data());
    check(row.intact() && picture.intact(), "row renderer wrote outside its row");
    Guarded strip(132 * 24), tile(24 * 24), page(132 * 24), page_back(132 * 24);
    g_singer_name.mem.buffer = strip.data();
    g_singer_name.mem.pitch = 132 * 4;
    g_singer_name.mem.bufferSize = 132 * 4 * 24;
    g_singer_name_tile = tile.data();
    g_show_page[1].mem.buffer = page_back.data();
    g_show_page[1].mem.pitch = 132 * 4;
    g_show_page[1].mem.bufferSize = 132 * 4 * 24;
    // The renderer takes a writable pointer, so it gets a copy and t stays unchanged for the calls
    // after it.
    std::string copy = text;
    show_str24v_back(0xFFFF0000, copy.data());
    // The casts make half of the byte values negative: 200 arrives as -56.
    show_str24v_page(int8_t(p1), int8_t(p2), 0, 0xFFFFFFFF, t, page.data());
    check(strip.intact() && tile.intact() && page.intact() && page_back.intact(), "strip renderer wrote outside");
    // The guarded buffers are freed on return, so the globals must let go of them before the next
    // input.
    g_singer_name.mem = NEXUS_SurfaceMemory{};
    g_show_page[1].mem = NEXUS_SurfaceMemory{};
    g_singer_name_tile = nullptr;
    g_song_list[27].mem = NEXUS_SurfaceMemory{};

    // The text surface step (no 2D engine here: the Korean 24-px path stops
    // before its blit only when the song-name surface is missing).
    static uint32_t* scratch_pixels;
    // Made once and kept for all inputs: 144 by 32 pixels, with its memory description filled in
    // before first use.
    static VGA_Surface scratch = [] {
        VGA_Surface s{};
        s.surface = surface(2 * (8 + 64), 32, &scratch_pixels);
        NEXUS_Surface_GetMemory(s.surface, &s.mem);
        return s;
    }();
    g_text_scratch = &scratch;
    const char charset = (p3 & 2) ? '6' : '1';
    // p3 = 2 asks for height 32 with '6'; p3 = 6 asks for height 24, where '6' is replaced by '1'.
    int w = str_to_buf((p3 & 4) ? 24 : 32, t, 0xFFFFFFFF, 0xFF0000FF, charset == '6' && (p3 & 4) ? '1' : charset);
    // Zero is accepted, as the text may be empty.
    check(w >= 0, "negative width");
    g_text_scratch = nullptr;
    return 0;
}
