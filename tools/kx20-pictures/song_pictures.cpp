// Song and singer pictures of the touch interface: the packed JPEG song
// pictures with their index, the default song pictures by kind, the cloud
// picture, and the singer pictures with the three defaults.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <jpeglib.h>

#include "pictures.h"

namespace kx20pictures {

// Each channel wraps at 256, so red restarts every 128 pixels, while the alpha byte stays 0xFF.
// For x 10, y 20, seed 1: red 20 + 40 = 60, green 40 + 20 = 60, blue 15 + 60 = 75, giving
// 0xFF3C3C4B.
uint32_t SongPictureColour(int x, int y, int seed) {
    // Smooth ramps: JPEG keeps them within a few steps.
    const uint32_t r = uint32_t((x * 2 + seed * 40) & 0xFF), g = uint32_t((y * 2 + seed * 20) & 0xFF),
                   b = uint32_t(((x + y) / 2 + seed * 60) & 0xFF);
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// Asks the pixel callback for one row at a time and hands it to libjpeg. jpeg_std_error installs
// the library's default handler, which prints the message and exits the process on a fatal error,
// so no call below is tested for failure.
std::string EncodeJpegWith(int w, int h, uint32_t (*pixel)(int x, int y, int w), const Jpeg_Options& options) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    // A null buffer of size 0 makes libjpeg allocate with malloc and set both variables when
    // compression finishes. jpeg_destroy_compress leaves that buffer alone, so it is copied and
    // freed below.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    const bool grey = options.space == Jpeg_Space::Grey, cmyk = options.space == Jpeg_Space::Cmyk;
    c.input_components = grey ? 1 : cmyk ? 4 : 3;
    c.in_color_space = grey ? JCS_GRAYSCALE : cmyk ? JCS_CMYK : JCS_RGB;
    // Reads in_color_space and resets the settings changed below, so it has to stand between the
    // two. For RGB input it chooses YCbCr in the file, hence the explicit colour space in the Rgb
    // case.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, options.quality, TRUE);
    if (options.space == Jpeg_Space::Rgb) jpeg_set_colorspace(&c, JCS_RGB);
    if (options.space == Jpeg_Space::YCbCr) {
        c.comp_info[0].h_samp_factor = options.h_samp;
        c.comp_info[0].v_samp_factor = options.v_samp;
    }
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * size_t(c.input_components));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint32_t p = pixel(x, y, w);
            uint8_t* at = &row[size_t(x) * size_t(c.input_components)];
            if (grey) {
                at[0] = uint8_t(p >> 16);
            } else if (cmyk) {
                at[0] = uint8_t(p >> 24), at[1] = uint8_t(p >> 16), at[2] = uint8_t(p >> 8), at[3] = uint8_t(p);
            } else {
                at[0] = uint8_t(p >> 16), at[1] = uint8_t(p >> 8), at[2] = uint8_t(p);
            }
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::string bytes(reinterpret_cast<char*>(out), size);
    free(out);
    return bytes;
}

namespace {
// The pixel callback is a plain function pointer without a context argument, so EncodeJpeg passes
// the seed through this variable. Being per thread, it keeps parallel encodings from mixing seeds.
thread_local int g_seed;
uint32_t seeded(int x, int y, int) { return SongPictureColour(x, y, g_seed); }
}  // namespace

std::string EncodeJpeg(int w, int h, int seed, bool grey) {
    g_seed = seed;
    Jpeg_Options options;
    options.space = grey ? Jpeg_Space::Grey : Jpeg_Space::YCbCr;
    options.quality = w * h > 1000000 ? 60 : 100;
    return EncodeJpegWith(w, h, seeded, options);
}

const Song_Picture kSongPictures[kSongPictureKinds] = {
    {"400 x 300", 400, 300, 1, false, false, true},
    {"2000 x 2000", 2000, 2000, 2, false, false, true},
    {"83 x 100", 83, 100, 3, false, false, false},
    {"greyscale", 400, 300, 4, true, false, false},
    {"truncated", 400, 300, 5, false, true, false},
};

const char* const kDefaultSongPictures[4] = {"dance.jpg", "movie.jpg", "revolution.jpg", "normal.jpg"};

// The background comes from an FNV-1a hash of the code, so a code gets the same colour on each
// run. The masks leave each channel one of 0x20, 0x60, 0xA0 or 0xE0, so 64 colours exist and
// different codes can share one.
std::vector<uint32_t> SingerPicture(const std::string& code) {
    uint32_t h = 2166136261u;
    for (char c : code) h = (h ^ uint8_t(c)) * 16777619u;
    const uint32_t base = 0xFF000000u | (h & 0x00C0C0C0u) | 0x00202020u;
    std::vector<uint32_t> p(size_t(kSingerPicW) * kSingerPicH, base);
    for (int y = 0; y < kSingerPicH; ++y)
        for (int x = 0; x < kSingerPicW; ++x) {
            // A head and shoulders in white over the singer's own colour.
            const int dx = x - 66, dy = y - 60;
            // The head is a circle of radius 30; the shoulders start at row 111 and widen by a
            // pixel a side per row: dx within 20 there, within 39 at row 130.
            if (dx * dx + dy * dy < 30 * 30 || (y > 110 && dx * dx < (y - 90) * (y - 90))) p[size_t(y) * kSingerPicW + x] = 0xFFF0F0F0u;
        }
    return p;
}

// keys[i] receives picture kind i; keys beyond the number of kinds only lengthen the index. With
// keys {3, 7} the index has 8 words: word 3 is 0, word 7 is the byte length of the first JPEG, the
// rest are -1. Each write stands before "&& ok", so one failure does not stop the later files.
bool WriteSongPictures(const std::vector<int>& keys) {
    MakeBoxDirs("/mnt/vod_tarn/kx20/img_norvo/song_default_pip");
    bool ok = true;
    // Index words by key: -1 unless a picture kind is given for the key.
    int top = 0;
    for (int k : keys) top = k > top ? k : top;
    std::vector<int32_t> index(size_t(top) + 1, -1);
    std::string data;
    for (size_t i = 0; i < keys.size() && i < size_t(kSongPictureKinds); ++i) {
        const Song_Picture& sp = kSongPictures[i];
        std::string jpeg = EncodeJpeg(sp.w, sp.h, sp.seed, sp.grey);
        // Cut before the append, so the next picture's offset counts just the bytes kept.
        if (sp.truncated) jpeg.resize(jpeg.size() / 3);
        index[size_t(keys[i])] = int32_t(data.size());
        data += jpeg;
    }
    ok = WriteBoxFile("/mnt/vod_tarn/kx20/song_pic.index", index.data(), index.size() * 4) && ok;
    ok = WriteBoxFile("/mnt/vod_tarn/kx20/song_pic.data", data.data(), data.size()) && ok;
    for (int k = 0; k < 4; ++k) {
        const std::string jpeg = EncodeJpeg(120, 130, 10 + k, false);
        ok = WriteBoxFile(std::string("/mnt/vod_tarn/kx20/img_norvo/song_default_pip/") + kDefaultSongPictures[k],
                          jpeg.data(), jpeg.size()) && ok;
    }
    std::vector<uint32_t> cloud(99 * 112);
    for (int y = 0; y < 112; ++y)
        for (int x = 0; x < 99; ++x) cloud[size_t(y) * 99 + x] = SongPictureColour(x, y, 20);
    ok = WriteBoxFile("/mnt/vod_tarn/kx20/img_norvo/cloud_prew.pcx", cloud.data(), cloud.size() * 4) && ok;
    return ok;
}

bool WriteSingerPictures(const std::vector<std::string>& codes) {
    MakeBoxDirs("/mnt/vod_tarn/kx20/singer");
    MakeBoxDirs("/mnt/vod_tarn/kx20/img_norvo");
    bool ok = true;
    for (const std::string& code : codes) {
        const std::vector<uint32_t> p = SingerPicture(code);
        // The colour uses the whole code but the file name its first four characters, so codes
        // that share those write the same file and the last one stays.
        ok = WriteBoxFile("/mnt/vod_tarn/kx20/singer/" + code.substr(0, 4) + ".pcx", p.data(), p.size() * 4) && ok;
    }
    for (const char* name : {"Group_Default", "Male_Default", "Female_Default"}) {
        const std::vector<uint32_t> p = SingerPicture(name);
        ok = WriteBoxFile(std::string("/mnt/vod_tarn/kx20/img_norvo/") + name + ".pcx", p.data(), p.size() * 4) && ok;
    }
    return ok;
}

}  // namespace kx20pictures
