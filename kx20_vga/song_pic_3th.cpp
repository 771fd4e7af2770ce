// Song pictures of the song and favourites pages: JPEG streams packed in one
// data file behind an index by song number, with default pictures by kind.
// Runs on the picture thread.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "import/jpeg_error.h"

#include "catalogue/catalogue.h"
#include "catalogue/list_lines.h"
#include "catalogue/song_query.h"
#include "host_port.h"
#include "nexus_graphics2d.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/screen_3th.h"
#include "kx20_vga/song_pic_3th.h"
#include "vga/vga.h"

namespace {

constexpr const char* kIndexFile = "/mnt/vod_tarn/kx20/song_pic.index";
constexpr const char* kDataFile = "/mnt/vod_tarn/kx20/song_pic.data";
constexpr const char* kCloudPicture = "/mnt/vod_tarn/kx20/img_norvo/cloud_prew.pcx";
constexpr int kPicW = 84, kPicH = 86;          // pictures of the data file
constexpr int kDefaultW = 99, kDefaultH = 112;  // default and cloud pictures, and the row's picture area
constexpr int kMaxSide = 2000;

// Decodes the stream at the file's position; the top-left tw x th pixels land in
// pixels (pitch tw x 4, bytes blue, green, red, 255) only when the whole picture
// decoded cleanly. 0 drawn, -1 not.
int decode_jpeg(uint8_t* pixels, FILE* file, int tw, int th) {
    if (!pixels || !file) return -1;
    jpeg_decompress_struct info;
    Jpeg_Error error;
    Jpeg_Error_Setup(&info, &error);
    // Both made before setjmp and never resized after it: a jump back leaves them intact.
    std::vector<uint8_t> out(size_t(tw) * th * 4);
    std::vector<JSAMPLE> line(size_t(kMaxSide) * 3);
    if (setjmp(error.back)) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const int w = int(info.output_width), h = int(info.output_height);
    if (w < tw || w > kMaxSide || h < th || h > kMaxSide || info.output_components != 3) {
        jpeg_destroy_decompress(&info);
        return -1;
    }
    for (int y = 1; y <= h; ++y) {
        JSAMPROW row = line.data();
        jpeg_read_scanlines(&info, &row, 1);
        if (y > th) continue;
        uint8_t* to = out.data() + size_t(y - 1) * tw * 4;
        for (int x = 0; x < tw; ++x) {
            to[x * 4 + 0] = line[x * 3 + 2];
            to[x * 4 + 1] = line[x * 3 + 1];
            to[x * 4 + 2] = line[x * 3 + 0];
            to[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    if (error.warnings > 0) return -1;
    memcpy(pixels, out.data(), out.size());
    return 0;
}

// Copies tightly packed w x h pixels into a surface's memory and flushes it.
void to_surface(VGA_Surface* s, const uint8_t* pixels, int w, int h) {
    for (int y = 0; y < h; ++y)
        memcpy(static_cast<uint8_t*>(s->mem.buffer) + size_t(y) * s->mem.pitch, pixels + size_t(y) * w * 4,
               size_t(w) * 4);
    NEXUS_Surface_Flush(s->surface);
}

bool surface_ok(const VGA_Surface* s, int w, int h) {
    int sw = 0, sh = 0;
    vga_surface_size(s, &sw, &sh);
    return s->mem.buffer && sw >= w && sh >= h;
}

// The decoded picture into the surface; false when nothing was decoded.
bool decode_to(VGA_Surface* s, FILE* file, int w, int h) {
    if (!surface_ok(s, w, h)) return false;
    std::vector<uint8_t> pixels(size_t(w) * h * 4);
    if (decode_jpeg(pixels.data(), file, w, h) != 0) return false;
    to_surface(s, pixels.data(), w, h);
    return true;
}

long file_size(FILE* f) {
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    return ftell(f);
}

struct Default_Picture {
    off_t size = -1;
    ino_t ino = 0;
    time_t mtime_s = 0;
    long mtime_ns = 0;
    std::vector<uint8_t> pixels;  // empty: the file did not decode
};
std::mutex g_default_mutex;
std::map<std::string, Default_Picture> g_defaults;  // by box path, under g_default_mutex

// A default picture of the song's kind (or the cloud picture) into the 99 x 112 surface.
bool read_default(const SongData& song, bool cloud_first) {
    VGA_Surface* s = &g_norvo_songpic_surface;
    if (!surface_ok(s, kDefaultW, kDefaultH)) return false;
    if (cloud_first && song.background[2] == 'S') {
        FILE* f = Fopen_Regular_File(kCloudPicture);
        if (!f) return false;
        std::vector<uint8_t> pixels(size_t(kDefaultW) * kDefaultH * 4);
        const bool whole = fread(pixels.data(), 1, pixels.size(), f) == pixels.size();
        fclose(f);
        if (!whole) return false;
        to_surface(s, pixels.data(), kDefaultW, kDefaultH);
        return true;
    }
    const char* path = song_default_picture(song);
    FILE* f = Fopen_Regular_File(path);
    if (!f) return false;
    // A page shows the same few defaults many times: each is decoded once and
    // kept while its file stays the same.
    struct stat st {};
    if (Box_fstat(fileno(f), &st) != 0) {
        const bool ok = decode_to(s, f, kDefaultW, kDefaultH);
        fclose(f);
        return ok;
    }
    std::lock_guard<std::mutex> lock(g_default_mutex);
    Default_Picture& kept = g_defaults[path];
    const bool same = !kept.pixels.empty() && kept.size == st.st_size && kept.ino == st.st_ino &&
                      kept.mtime_s == st.st_mtim.tv_sec && kept.mtime_ns == st.st_mtim.tv_nsec;
    if (!same) {
        kept.pixels.assign(size_t(kDefaultW) * kDefaultH * 4, 0);
        if (decode_jpeg(kept.pixels.data(), f, kDefaultW, kDefaultH) != 0) kept.pixels.clear();
        kept.size = st.st_size;
        kept.ino = st.st_ino;
        kept.mtime_s = st.st_mtim.tv_sec;
        kept.mtime_ns = st.st_mtim.tv_nsec;
    }
    fclose(f);
    if (kept.pixels.empty()) return false;
    to_surface(s, kept.pixels.data(), kDefaultW, kDefaultH);
    return true;
}

// Fills `area` of the page with the song's picture: the data file's picture
// scaled from 84 x 86, else the default copied. Nothing drawn when none decodes.
void draw_song_picture(const SongData& song, FILE* index, FILE* data, long data_size, VGA_Surface* page,
                       Rect_3th area, bool cloud_first) {
    const long at = song_pic_offset(song, index, data_size);
    if (at >= 0) {
        if (fseek(data, at, SEEK_SET) == 0 && decode_to(&g_songpic_surface, data, kPicW, kPicH))
            KX20_Graphics2Dx(__FILE__, __LINE__, &g_songpic_surface.surface, 0, 0, kPicW, kPicH, nullptr, 0, 0, 0,
                             0, &page->surface, area.x, area.y, area.w, area.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
        return;
    }
    if (!read_default(song, cloud_first)) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &g_norvo_songpic_surface.surface, 0, 0, kDefaultW, kDefaultH, nullptr, 0,
                     0, 0, 0, &page->surface, area.x, area.y, area.w, area.h, KX20_COLOUR_COPY, KX20_ALPHA_COPY);
}

// The row's frame picture over its picture area, by its alpha: its inside lets
// the picture through; over a row left without a picture it leaves nothing.
void draw_row_frame(VGA_Surface* page, Rect_3th area) {
    VGA_Surface* frame = &song.image[1];
    int w = 0, h = 0;
    vga_surface_size(frame, &w, &h);
    if (w <= 0 || h <= 0) return;
    KX20_Graphics2Dx(__FILE__, __LINE__, &frame->surface, 0, 0, w, h, &page->surface, area.x, area.y, area.w, area.h,
                     &page->surface, area.x, area.y, area.w, area.h, KX20_COLOUR_BLEND, KX20_ALPHA_KEEP_DEST);
}

const SongData* listed_song(int k) {
    if (!g_SongBuffer || k < 0 || k >= VGA_SongListCount || k >= SEARCH_RESULT_MAX) return nullptr;
    const int at = search_song_result[k];
    if (at < 0) return nullptr;
    return &g_SongBuffer[at];
}

struct Pic_Files {
    FILE* index = nullptr;
    FILE* data = nullptr;
    long data_size = -1;
    ~Pic_Files() {
        if (index) fclose(index);
        if (data) fclose(data);
    }
    bool open() {
        index = Fopen_Regular_File(kIndexFile);
        if (!index) {
            printf("open file < p_song_pic_index > fail. ERR: < %s >\n", strerror(errno));
            return false;
        }
        data = Fopen_Regular_File(kDataFile);
        if (!data) {
            printf("open file < p_song_pic_index > fail. ERR: < %s >\n", strerror(errno));
            return false;
        }
        data_size = file_size(data);
        return true;
    }
};

}  // namespace

void vga_surface_size(const VGA_Surface* s, int* w, int* h) {
    *w = *h = 0;
    if (!s || !s->surface) return;
    NEXUS_SurfaceCreateSettings cs{};
    NEXUS_Surface_GetCreateSettings(s->surface, &cs);
    *w = cs.width;
    *h = cs.height;
}

int show_song_pic_jpeg(uint8_t* pixels, FILE* file) { return decode_jpeg(pixels, file, kPicW, kPicH); }
int norvo_show_song_pic_jpeg(uint8_t* pixels, FILE* file) { return decode_jpeg(pixels, file, kDefaultW, kDefaultH); }

int song_pic_key(const SongData& song) {
    if (!is_song_no_head_0(song.number)) return -1;
    int key = 0;
    for (int i = 3; i < 8; ++i) {
        const char c = song.number[i];
        if (c < '0' || c > '9') return -1;
        key = key * 10 + (c - '0');
    }
    return key;
}

long song_pic_offset(const SongData& song, FILE* index, long data_size) {
    const int key = song_pic_key(song);
    if (key < 0 || !index || data_size <= 0) return -1;
    if (fseek(index, long(key) * 4, SEEK_SET) != 0) return -1;
    uint8_t b[4];
    if (fread(b, 1, 4, index) != 4) return -1;
    const int32_t word = int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    // -1 is "no picture"; any other negative word or one past the data is damage: the default.
    if (word < 0 || long(word) >= data_size) return -1;
    return word;
}

const char* song_default_picture(const SongData& song) {
    if (song.dance >= '1' && song.dance <= '8') return "/mnt/vod_tarn/kx20/img_norvo/song_default_pip/dance.jpg";
    if (song.song_type == '3') return "/mnt/vod_tarn/kx20/img_norvo/song_default_pip/movie.jpg";
    if (song.song_type == '5') return "/mnt/vod_tarn/kx20/img_norvo/song_default_pip/revolution.jpg";
    return "/mnt/vod_tarn/kx20/img_norvo/song_default_pip/normal.jpg";
}

Rect_3th song_pic_area(int row) {
    const Rect_3th r = song.pair[0][row].b;
    return Rect_3th{r.x - song.page_rect.x + 1, r.y - song.page_rect.y + 3, kDefaultW, kDefaultH};
}

void norvo_vga_3th_read_pic(int rows, int limit, int page, VGA_Surface* surface) {
    if (!surface || !surface->surface) {
        printf("bad pointer: tmp_surface\n");
        return;
    }
    Pic_Files files;
    if (!files.open()) return;
    rows = rows < 0 ? 0 : rows > 9 ? 9 : rows;
    for (int i = 0; i < rows; ++i) {
        const Rect_3th area = song_pic_area(i);
        KX20_Fill2D(__FILE__, __LINE__, &surface->surface, area.x, area.y, area.w, area.h, 0, NEXUS_FillOp_eCopy,
                    NEXUS_FillOp_eCopy);
        const SongData* record = i < limit ? listed_song(rows * page + i) : nullptr;
        norvo_vga_3th_read_song_language_pic(record ? record->language : 0, &area, surface);
        if (!record) continue;
        draw_song_picture(*record, files.index, files.data, files.data_size, surface, area, true);
        draw_row_frame(surface, area);
    }
}

void vga_3th_read_pic(int rows, int limit, int page, VGA_Surface* surface) {
    norvo_vga_3th_read_pic(rows, limit, page, surface);
}

void norvo_vga_3th_read_favor_pic(int rows, int limit, int page, VGA_Surface* surface) {
    if (!surface || !surface->surface) return;
    Pic_Files files;
    if (!files.open()) return;
    for (int i = 0; i < rows; ++i) {
        Rect_3th row, slide;
        if (vga_3th_favor_row_rect(i, &row, &slide) != 0) continue;
        const Rect_3th area{row.x + 6 - slide.x, row.y + 6 - slide.y, 122, 94};
        KX20_Fill2D(__FILE__, __LINE__, &surface->surface, area.x, area.y, area.w, area.h, 0, NEXUS_FillOp_eCopy,
                    NEXUS_FillOp_eCopy);
        const SongData* record = i < limit ? listed_song(rows * page + i) : nullptr;
        if (record) draw_song_picture(*record, files.index, files.data, files.data_size, surface, area, false);
    }
}
