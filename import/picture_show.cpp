// Picture loaders: JPEG (libjpeg, reduced in the decoder, kept as packed YCbCr
// where the file is YCbCr or grey), BMP and headerless raw pictures. Every
// engine operation is made under the 2D lock, since other threads blit too.
#include "import/picture_show.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <numeric>
#include <type_traits>

#include "bdbg.h"
#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "import/import.h"
#include "import/jpeg_error.h"
#include "kx20_vga/pages_3th.h"
#include "tv/tv.h"
#include "vga/vga.h"

namespace {

// The TV surface and the advert area are the two boxes of this module: the decoder picks its
// reduction by them and Picture_Fit places the result in them.
constexpr int kTvW = 720, kTvH = 480;
constexpr int kAdvW = 960, kAdvH = 540;
// Stored little-endian, the word is the bytes 80 00 80 00: Cr 128, Y 0, Cb 128, Y 0, the order in
// which DecompressYCbCr writes.
constexpr uint32_t kYCbCrBlack = 0x00800080u;  // Y 0, chroma neutral, both pixels

// Sleeps a millisecond between polls so that a long blit does not spin the CPU. Runs with the 2D
// mutex held.
void wait_engine() {
    while (NEXUS_Graphics2D_Checkpoint(g_graphics2d, nullptr) == NEXUS_GRAPHICS2D_QUEUED) BKNI_Delay(1);
}

void lock_engine() {
    if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
    BKNI_AcquireMutex(g_graphics2d_mutex);
}

// One engine operation under the 2D lock, waited for; a refusal is fatal.
template <typename Op>
void locked_op(Op op) {
    lock_engine();
    // A non-zero return code of the operation counts as the refusal.
    if (op()) BDBG_P_AssertFailed("!rc", __FILE__, __LINE__);
    // The wait comes before the release and before the return: callers go on to destroy or present
    // the surfaces, so the engine must have finished with them.
    wait_engine();
    BKNI_ReleaseMutex(g_graphics2d_mutex);
}

// Colour and alpha are both copied, so the rectangle is overwritten and not blended; a colour of 0
// therefore leaves it fully transparent.
void fill(NEXUS_SurfaceHandle surface, NEXUS_Rect rect, uint32_t colour) {
    NEXUS_Graphics2DFillSettings fs;
    NEXUS_Graphics2D_GetDefaultFillSettings(&fs);
    fs.surface = surface;
    fs.rect = rect;
    fs.color = colour;
    fs.colorOp = NEXUS_FillOp_eCopy;
    fs.alphaOp = NEXUS_FillOp_eCopy;
    // The lambda may capture the local settings by reference because locked_op runs it and waits
    // before this frame ends.
    locked_op([&] { return NEXUS_Graphics2D_Fill(g_graphics2d, &fs); });
}

// The picture's (sw x sh) from (0, 0), scaled into the place of the target.
void blit(NEXUS_SurfaceHandle from, int sw, int sh, NEXUS_SurfaceHandle to, const Picture_Place& p) {
    // The source size is passed apart from the surface, so that a caller can leave out a padding
    // column at the right edge.
    NEXUS_Graphics2DBlitSettings bs;
    NEXUS_Graphics2D_GetDefaultBlitSettings(&bs);
    bs.source.surface = from;
    bs.source.rect = NEXUS_Rect{0, 0, uint16_t(sw), uint16_t(sh)};
    bs.output.surface = to;
    bs.output.rect = NEXUS_Rect{int16_t(p.x), int16_t(p.y), uint16_t(p.w), uint16_t(p.h)};
    bs.colorOp = NEXUS_BlitColorOp_eCopySource;
    bs.alphaOp = NEXUS_BlitAlphaOp_eCopySource;
    locked_op([&] { return NEXUS_Graphics2D_Blit(g_graphics2d, &bs); });
}

// The create settings hold 16-bit sizes, so a width of 65537 would wrap to 1; sizes outside
// 1..65535 give null instead, which callers handle like a failed creation.
NEXUS_SurfaceHandle new_surface(NEXUS_PixelFormat format, int w, int h) {
    if (w <= 0 || h <= 0 || w > 0xFFFF || h > 0xFFFF) return nullptr;
    const NEXUS_SurfaceCreateSettings cs{format, uint16_t(w), uint16_t(h), 0, nullptr};  // natural pitch, main heap
    return NEXUS_Surface_Create(&cs);
}

// The whole TV on-screen surface black, the picture scaled into its place,
// carried to the second display when that mirrors the TV.
void place_on_tv(NEXUS_SurfaceHandle picture, int sw, int sh, int w, int h) {
    // The place follows the picture's true shape (w x h), while sw x sh is what is read from the
    // surface; a JPEG 641 wide has a source of 642 columns.
    const Picture_Place p = Picture_Fit(w, h, kTvW, kTvH);
    // The fill must precede the blit: it clears the bars beside the picture and whatever was shown
    // before, the box of show_processing included.
    fill(g_surface_TV, NEXUS_Rect{0, 0, kTvW, kTvH}, 0xFF000000u);
    blit(picture, sw, sh, g_surface_TV, p);
    NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
}

void place_in_advert(NEXUS_SurfaceHandle picture, int w, int h) {
    // A picture that fits the area keeps its own size; only a larger one is scaled, here down to
    // the area.
    const Picture_Place p = w <= kAdvW && h <= kAdvH ? Picture_Place{0, 0, w, h} : Picture_Fit(w, h, kAdvW, kAdvH);
    Fill_ADV_BG();
    // The source width is rounded down to even, which keeps the half-filled last pair of an odd
    // YCbCr picture out of view. The offsets move the centre 30 left and 15 up: a 960 x 540 place
    // lands at (130, 75).
    blit(picture, w & ~1, h, g_surface_tbuf,
         Picture_Place{(1280 - p.w) / 2 - 30, (720 - p.h) / 2 - 15, p.w, p.h});
}

uint32_t elapsed_since(uint32_t start_ms, long* hundredths) {
    // Unsigned subtraction keeps the interval right when the millisecond counter wraps once. An
    // interval of 3457 ms returns 3 and stores 45 hundredths.
    const uint32_t ms = Host_MonotonicMs() - start_ms;
    *hundredths = long(ms % 1000 / 10);
    return ms / 1000;
}

// "Process" on a blue box centred at y 214 while a BMP is read.
void show_processing() {
    const char* text = Tvset_film[1] ? Tvset_film[1] : "";
    // Reckons 16 pixels a byte: the 7 bytes of "Process" give w = 112 and x = 304, and the box
    // starts 10 pixels further left and is 132 wide.
    const int w = 16 * int(strlen(text));
    const int x = (kTvW - w) / 2;
    TV_FillSurface(x - 10, 214, w + 20, 52, 0xFF0080C0u);
    show_str32(uint16_t(x), 224, 0xFFFFFF00u, 0xFF000000u, text);
}

// What TVShow_JPEG holds while it decodes; released on every way out. The
// fields change after setjmp and are read after the jump back: volatile.
struct Jpeg_Job {
    // The volatile stands after the star, so it is the pointer itself that is reread after the
    // jump, not the data it points to. Null or false means "not held", which is what release()
    // tests.
    FILE* volatile file = nullptr;
    NEXUS_SurfaceHandle volatile surface = nullptr;
    JSAMPLE* volatile rows = nullptr;
    volatile bool decompressor = false;
};

// Works from any stage of the job, since it frees only what is held, and resets each field so that
// a second call does nothing. info is touched only once the decompressor exists; before that its
// contents are not set.
void release(jpeg_decompress_struct* info, Jpeg_Job* job) {
    free(job->rows);
    job->rows = nullptr;
    if (job->surface) NEXUS_Surface_Destroy(job->surface);
    job->surface = nullptr;
    if (job->decompressor) jpeg_destroy_decompress(info);
    job->decompressor = false;
    if (job->file) fclose(job->file);
    job->file = nullptr;
}

// Colour space of the file; 0 when unsupported. Prints the file's kind.
int colour_kind(const char* path, const jpeg_decompress_struct& info, bool* yuv420) {
    *yuv420 = false;
    // The kind returned is 1 for grey, 2 for YCbCr and 3 for RGB; decode() chooses the surface
    // format, the row converter and the black filler by it.
    switch (info.jpeg_color_space) {
    case JCS_RGB: printf("%s: File color space is RGB\n", path); return 3;
    case JCS_GRAYSCALE: printf("%s: File color space is Grayscale\n", path); return 1;
    case JCS_YCbCr: {
        const jpeg_component_info* c = info.comp_info;
        // Chroma is subsampled in a direction when its sampling factor is below that of luma. Luma
        // 2x2 with chroma 1x1 is reduced both ways, so 4:2:0; luma 2x1 with chroma 1x1 only
        // across, so 4:2:2.
        const bool h = c[1].h_samp_factor < c[0].h_samp_factor, v = c[1].v_samp_factor < c[0].v_samp_factor;
        *yuv420 = h && v;
        printf("%s: File color space is YCbCr (%s)\n", path,
               *yuv420 ? "4:2:0 [CANNOT DOWNSCALE]" : h ? "4:2:2" : "4:4:4");
        return 2;
    }
    default:
        printf("%s: Unsupported color space in file.  Currently supporting YCbCr, Grayscale, and RGB only.\n", path);
        return 0;
    }
}

// The job's decoding from the header on; false when the file is refused.
// Any library error jumps back into TVShow_JPEG through my_error_exit.
bool decode(const char* path, jpeg_decompress_struct* info, Jpeg_Job* job, const Jpeg_Error& error) {
    // Has to come first: it fills in the colour space and size used below and sets the library's
    // default parameters, which would overwrite the choices that follow.
    jpeg_read_header(info, TRUE);
    // These three choices trade some picture quality for decoding speed and take effect at
    // jpeg_start_decompress.
    info->dct_method = JDCT_IFAST;
    info->do_fancy_upsampling = FALSE;
    info->do_block_smoothing = FALSE;
    // Asking for the file's own colour space spares the library a conversion; YCbCr and grey rows
    // then only need repacking for the surface.
    info->out_color_space = info->jpeg_color_space;
    bool yuv420 = false;
    const int kind = colour_kind(path, *info, &yuv420);
    if (kind == 0) return false;

    const bool third = g_SetupData.VGA_BG == 2;
    const unsigned box_w = third ? kAdvW : kTvW, box_h = third ? kAdvH : kTvH;
    // The denominator doubles while it stays within the limit, so 10 allows 1, 2, 4 and 8, and 1
    // keeps a 4:2:0 file at full size.
    const unsigned limit = yuv420 ? 1 : 10;
    info->scale_num = 1;
    info->scale_denom = 1;
    jpeg_calc_output_dimensions(info);
    // For a 3000 x 2000 4:2:2 file and the TV box the steps are 1500 x 1000, 750 x 500 and 375 x
    // 250, where it stops. A picture still too large at 1/8 is left for the blit to shrink.
    while ((info->output_width > box_w || info->output_height > box_h) && info->scale_denom * 2 <= limit) {
        info->scale_denom *= 2;
        jpeg_calc_output_dimensions(info);
    }
    printf("%s: Original image resolution is %dx%d\n", path, int(info->image_width), int(info->image_height));
    printf("%s: Target image resolution is %dx%d (scaling=1/%d)\n", path, int(info->output_width),
           int(info->output_height), int(info->scale_denom));

    const uint32_t start = Host_MonotonicMs();
    jpeg_start_decompress(info);
    // The 4:2:2 format keeps two pixels in a word, so the surface needs an even width: w = 641
    // gives sw = 642.
    const int w = int(info->output_width), h = int(info->output_height), sw = (w + 1) & ~1;
    const NEXUS_PixelFormat format = kind == 3 ? NEXUS_PixelFormat_eA8_R8_G8_B8 : NEXUS_PixelFormat_eY08_Cb8_Y18_Cr8;
    job->surface = new_surface(format, sw, h);
    NEXUS_SurfaceMemory mem{};
    // A surface already created is not destroyed here: it is in the job, and the caller's
    // release() takes care of it.
    if (!job->surface || NEXUS_Surface_GetMemory(job->surface, &mem) != NEXUS_SUCCESS) {
        printf("%s: Unable to create a %dx%d surface\n", path, sw, h);
        return false;
    }
    // The words of a row the conversion does not write (an odd width's last
    // pair or padding column) show black; the rest is written below.
    const uint32_t black = kind == 3 ? 0xFF000000u : kYCbCrBlack;
    // Counted in 32-bit words. With w = 5 a YCbCr row has two converted words and the third is
    // filled; an RGB row has five converted words and the sixth is filled.
    const unsigned written = kind == 3 ? unsigned(w) : unsigned(w / 2);
    for (int y = 0; y < h; ++y) {
        // Rows are found by the surface's pitch, which may be larger than the width times the
        // pixel size.
        uint32_t* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem.buffer) + size_t(y) * mem.pitch);
        for (unsigned i = written; i < mem.pitch / 4; ++i) line[i] = black;
    }
    // The array of row pointers below has eight places, so a larger batch must not get past this
    // point.
    if (info->rec_outbuf_height > 8) BDBG_P_AssertFailed("cinfo.rec_outbuf_height <= 8", __FILE__, __LINE__);
    const size_t row_size = size_t(w) * size_t(info->output_components);
    // Kept in the job and not in a local variable, so that a library error in the middle of the
    // rows still frees it.
    job->rows = static_cast<JSAMPLE*>(malloc(size_t(info->rec_outbuf_height) * row_size));
    if (!job->rows) {
        printf("%s: Unable to allocate line buffer memory (rec_outbuf_height=%d)\n", path, info->rec_outbuf_height);
        return false;
    }
    JSAMPROW rows[8];
    for (int i = 0; i < info->rec_outbuf_height; ++i) rows[i] = job->rows + size_t(i) * row_size;
    auto* convert = kind == 3 ? DecompressRGB : kind == 2 ? DecompressYCbCr : DecompressGrayscale;
    // The packed formats take whole pairs only, so an odd width drops its last pixel here and the
    // black word shows in its place.
    const int pixels = kind == 3 ? w : w & ~1;
    while (info->output_scanline < info->output_height) {
        // Taken before the read, because jpeg_read_scanlines moves output_scanline on by the rows
        // it delivers. That count can be smaller than asked for, so only those rows are converted.
        const int first = int(info->output_scanline);
        const int got = int(jpeg_read_scanlines(info, rows, JDIMENSION(info->rec_outbuf_height)));
        for (int i = 0; i < got; ++i)
            convert(rows[i], static_cast<uint8_t*>(mem.buffer) + size_t(first + i) * mem.pitch, pixels);
    }
    // The CPU wrote the pixels; they have to leave its cache before the graphics engine reads the
    // surface.
    NEXUS_Surface_Flush(job->surface);
    long hundredths = 0;
    const uint32_t seconds = elapsed_since(start, &hundredths);
    printf("%s: Elapsed time to decode was %d.%2.2ld seconds\n", path, int(seconds), hundredths);
    // A stream cut short or damaged: the library made up the rest; not shown.
    if (error.warnings > 0) {
        // The count is complete only after the last row, and nothing has been drawn yet, so the
        // screen keeps what it had.
        printf("%s: corrupt data, not shown\n", path);
        return false;
    }
    // The advert area is used only with the third-generation interface outside USB mode. In USB
    // mode the reduction was still chosen for the larger advert box, and the blit scales the rest
    // of the way.
    if (!third || g_USB_Mode) place_on_tv(job->surface, sw, h, w, h);
    else place_in_advert(job->surface, w, h);
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

Picture_Place Picture_Fit(int w, int h, int box_w, int box_h) {
    // An empty picture gets an empty place; this also keeps a gcd of 0 out of the divisions below.
    if (w <= 0 || h <= 0) return Picture_Place{0, 0, 0, 0};
    const int g = std::gcd(w, h);
    const int64_t a = w / g, b = h / g;
    int64_t pw, ph;
    // Both parts of the reduced ratio must be below the box, which makes k at least 1 and the
    // divisors below non-zero.
    if (a < box_w && b < box_h) {
        // k is the largest whole multiple of the ratio inside the box, and f stretches it in
        // 1/1024 steps. For 1920 x 1080 in 720 x 480: ratio 16:9, k = 44, f = 1047, so 719 x 404
        // placed at (0, 38). Rounding down can leave a side a pixel short.
        const int64_t k = std::min((box_w - 1) / a, (box_h - 1) / b);
        const int64_t f = b < a ? int64_t(box_w) * 1024 / (k * a) : int64_t(box_h) * 1024 / (k * b);
        pw = std::min<int64_t>(f * k * a / 1024, box_w);
        ph = std::min<int64_t>(f * k * b / 1024, box_h);
    } else if (b * box_w < a * box_h) {
        // Ratios that do not reduce far enough are fitted directly: 1021 x 500 fills the width of
        // 720 and gets a height of 500 * 720 / 1021 = 352. The 64-bit products cannot overflow for
        // int sizes.
        pw = box_w;
        ph = b * box_w / a;
    } else {
        ph = box_h;
        pw = a * box_h / b;
    }
    return Picture_Place{int(box_w - pw) / 2, int(box_h - ph) / 2, int(pw), int(ph)};
}

// Six input bytes make four output bytes: both lumas are kept, and the chroma of the odd pixel
// (bytes 4 and 5) is dropped. A last pixel without a partner is not written.
void DecompressYCbCr(const uint8_t* row, uint8_t* out, int pixels) {
    for (int x = 0; x + 1 < pixels; x += 2, row += 6, out += 4) {
        out[0] = row[2];  // Cr of the even pixel
        out[1] = row[3];  // Y of the odd pixel
        out[2] = row[1];  // Cb of the even pixel
        out[3] = row[0];  // Y of the even pixel
    }
}

void DecompressGrayscale(const uint8_t* row, uint8_t* out, int pixels) {
    for (int x = 0; x + 1 < pixels; x += 2, row += 2, out += 4) {
        // 128 is neutral chroma, so the pair shows as pure grey.
        out[0] = 128;
        out[1] = row[1];
        out[2] = 128;
        out[3] = row[0];
    }
}

// The bytes blue, green, red, 255 read as a little-endian word are an opaque A8R8G8B8 pixel.
void DecompressRGB(const uint8_t* row, uint8_t* out, int pixels) {
    for (int x = 0; x < pixels; ++x, row += 3, out += 4) {
        out[0] = row[2];
        out[1] = row[1];
        out[2] = row[0];
        out[3] = 255;
    }
}

int TVShow_JPEG(const char* path) {
    if (!path) return 0;
    jpeg_decompress_struct info;
    Jpeg_Error error;
    // The handler must be in place before jpeg_create_decompress, which can itself fail and
    // reports through it.
    Jpeg_Error_Setup(&info, &error);
    Jpeg_Job job;
    job.file = Fopen_Regular_File(path);
    if (!job.file) {
        printf("Cannot open file '%s'\n", path);
        return 0;
    }
    // Returns 0 when set and 1 when my_error_exit jumps back. It is set before the first library
    // call that can fail, and this frame stays alive throughout the decoding, as the jump
    // requires.
    if (setjmp(error.back)) {
        printf("signaled an error ! file :%s\n", path);
        release(&info, &job);
        return 0;
    }
    jpeg_create_decompress(&info);
    // Set only after the creation has returned, so a failure inside it does not lead to a destroy.
    job.decompressor = true;
    jpeg_stdio_src(&info, job.file);
    const bool shown = decode(path, &info, &job, error);
    release(&info, &job);
    return shown ? 1 : 0;
}

int TVShow_BMP(const char* path) {
    if (!path) return 0;
    struct stat st;
    // The stat comes first because the header check compares against the real size, and anything
    // but a regular file is turned away before it is opened.
    if (Box_stat(path, &st) != 0) {
        printf("(%s %d) stat fail, <%s>\n", __FILE__, __LINE__, path);
        return 0;
    }
    if (!S_ISREG(st.st_mode)) {
        printf("(%s %d) not regular file, <%s>\n", __FILE__, __LINE__, path);
        return 0;
    }
    if (st.st_size < off_t(sizeof(BMP_Header))) {
        printf("filesize = %d \n", int(st.st_size));
        return 0;
    }
    FILE* f = Fopen_Regular_File(path);
    BMP_Header h;
    if (!f || fread(&h, 1, sizeof h, f) != sizeof h) {
        printf("header read fail");
        if (f) fclose(f);
        return 0;
    }
    // This switch only prints the reason; the repeated check after it closes the file and leaves.
    switch (BMP_Check_Header(h, uint64_t(st.st_size))) {
    case BMP_OK: break;
    case BMP_NOT_BITMAP: printf("not bitmap format"); break;
    case BMP_WRONG_SIZE: printf("filesize error"); break;
    case BMP_WRONG_BITS: printf("bits err = %d\n", int(h.bits)); break;
    case BMP_WRONG_DIMENSIONS: printf("info read err"); break;
    }
    if (BMP_Check_Header(h, uint64_t(st.st_size)) != BMP_OK) {
        fclose(f);
        return 0;
    }
    // The rows follow the two headers directly.
    const int64_t width = h.width, height = BMP_Rows(h);
    // The step n keeps every n-th pixel and row so that the result fits the TV. For 1920 x 1080:
    // 1920 / 721 = 2 and 1080 / 481 = 2, so n = 3 and the surface is 640 x 360; up to 720 x 480 n
    // is 1.
    const int n = int(std::max(width / (kTvW + 1), height / (kTvH + 1)) + 1);
    const int ow = int(width / n), oh = int(height / n);
    const size_t len = size_t(BMP_Row_Bytes(h));
    const int bytes = h.bits / 8;
    const int free_memory = Get_MemoryStatus();
    uint8_t* row = free_memory > 0 && len < size_t(free_memory) ? static_cast<uint8_t*>(malloc(len)) : nullptr;
    // Tried only when the row buffer exists, so a null row below tells a memory failure from a
    // surface failure.
    NEXUS_SurfaceHandle surface = row ? new_surface(NEXUS_PixelFormat_eA8_R8_G8_B8, ow, oh) : nullptr;
    NEXUS_SurfaceMemory mem{};
    if (!row || !surface || NEXUS_Surface_GetMemory(surface, &mem) != NEXUS_SUCCESS) {
        if (!row) printf("malloc err, len = %d\n", int(len));
        else printf("(%s %d) no %dx%d surface, <%s>\n", __FILE__, __LINE__, ow, oh, path);
        free(row);
        if (surface) NEXUS_Surface_Destroy(surface);
        fclose(f);
        return 0;
    }
    // Drawn once the header and the buffers are in order, so a refused file leaves the screen
    // untouched.
    show_processing();
    const uint32_t start = Host_MonotonicMs();
    // Bottom row first unless the height is negative (rows top first).
    const bool top_first = h.height < 0;
    for (int i = 0; i < oh; ++i) {
        const int y = top_first ? i : oh - 1 - i;
        const size_t got = fread(row, 1, len, f);
        if (got != len) {
            printf("fread error res = %d, len * info.width * scale = %d\n", int(got), int(len));
            break;
        }
        uint32_t* out = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(mem.buffer) + size_t(y) * mem.pitch);
        // Of a 32-bit pixel bytes 1..3 are blue, green, red.
        const int skip = bytes == 4 ? 1 : 0;
        for (int x = 0; x < ow; ++x) {
            // With n = 3 and 24 bits, output pixel 2 comes from byte 2 * 3 * 3 = 18 of the row.
            const uint8_t* p = row + size_t(x) * size_t(n) * size_t(bytes) + size_t(skip);
            out[x] = 0xFF000000u | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
        }
        // One row in n has been read; the other n - 1 are skipped in the file without being
        // loaded.
        if (n > 1 && fseeko(f, off_t(len) * (n - 1), SEEK_CUR) != 0) break;
    }
    NEXUS_Surface_Flush(surface);
    place_on_tv(surface, ow, oh, ow, oh);
    long hundredths = 0;
    const uint32_t seconds = elapsed_since(start, &hundredths);
    printf("%s: Elapsed time to decode was %d.%2.2ld seconds\n", path, int(seconds), hundredths);
    NEXUS_Surface_Destroy(surface);
    free(row);
    fclose(f);
    return 1;
}

int Show_WUQU_Animation(const char* path, int x, int y, int w, int h) {
    if (!path) return -1;
    // The frame must lie wholly on the 1280 x 720 screen, as it is copied without clipping or
    // scaling.
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x + w > 1280 || y + h > 720 || !g_surface_tbuf) return -1;
    NEXUS_SurfaceHandle surface = new_surface(NEXUS_PixelFormat_eA8_R8_G8_B8, w, h);
    NEXUS_SurfaceMemory mem{};
    // Without a surface nothing is drawn, yet the result is 0: -1 is kept for bad arguments and a
    // missing work surface.
    if (!surface || NEXUS_Surface_GetMemory(surface, &mem) != NEXUS_SUCCESS) {
        if (surface) NEXUS_Surface_Destroy(surface);
        return 0;
    }
    fill(surface, NEXUS_Rect{0, 0, uint16_t(w), uint16_t(h)}, 0);
    bool whole = false;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        printf("open file: < %s > fail, err: < %s >\n", path, strerror(errno));
    } else {
        // Four bytes a pixel, read straight into the surface one line at a time, since the pitch
        // may be larger than the line. The first short line ends the loop.
        const size_t line = size_t(w) * 4;
        whole = true;
        for (int row = 0; row < h && whole; ++row)
            whole = fread(static_cast<uint8_t*>(mem.buffer) + size_t(row) * mem.pitch, 1, line, f) == line;
        fclose(f);
    }
    // A frame that is not there whole shows white.
    if (!whole) memset(mem.buffer, 0xFF, mem.bufferSize);
    NEXUS_Surface_Flush(surface);
    // Through the work surface, so that the page's later presentation keeps the frame.
    KX20_Graphics2Dx(__FILE__, __LINE__, &surface, 0, 0, uint16_t(w), uint16_t(h), nullptr, 0, 0, 0, 0,
                     &g_surface_tbuf, int16_t(x), int16_t(y), uint16_t(w), uint16_t(h), KX20_COLOUR_COPY,
                     KX20_ALPHA_COPY);
    // Comes after the copy, so that the region brought to the display already holds the new frame.
    update_disp(x, y, w, h);
    NEXUS_Surface_Destroy(surface);
    return 0;
}
