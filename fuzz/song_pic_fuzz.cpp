// The song picture reader over arbitrary index and data bytes: the index word
// of a key, then the JPEG decoder at the offset it gives, for both target
// sizes. No read or write outside the pixel buffers, no exit from libjpeg.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "catalogue/catalogue.h"
#include "kx20_vga/song_pic_3th.h"

namespace {

FILE* file_of(const uint8_t* data, size_t size) {
    FILE* f = tmpfile();
    if (!f) abort();
    if (size && fwrite(data, 1, size, f) != size) abort();
    rewind(f);
    return f;
}

}  // namespace

// Byte 0: the key (0..255); byte 1: bytes of index that follow; the rest is the data file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int key = data[0];
    const size_t index_size = std::min<size_t>(data[1], size - 2);
    FILE* index = file_of(data + 2, index_size);
    FILE* pictures = file_of(data + 2 + index_size, size - 2 - index_size);
    SongData song;
    memset(&song, ' ', sizeof song);
    char number[9];
    snprintf(number, sizeof number, "000%05d", key);
    memcpy(song.number, number, 8);
    const long data_size = long(size - 2 - index_size);
    const long at = song_pic_offset(song, index, data_size);
    if (at < -1 || at >= data_size) abort();
    for (bool big : {false, true}) {
        const int w = big ? 99 : 84, h = big ? 112 : 86;
        std::vector<uint8_t> px(size_t(w) * h * 4, 0xEE);
        if (fseek(pictures, at < 0 ? 0 : at, SEEK_SET) != 0) abort();
        const int rc = big ? norvo_show_song_pic_jpeg(px.data(), pictures) : show_song_pic_jpeg(px.data(), pictures);
        if (rc != 0 && rc != -1) abort();
        if (rc == -1)
            for (uint8_t b : px)
                if (b != 0xEE) abort();  // a refused picture leaves the buffer alone
    }
    fclose(index);
    fclose(pictures);
    return 0;
}
