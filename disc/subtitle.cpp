// DVD subtitles: the title set's sub-picture streams and colour table, the
// sub-picture packets of the packs the player feeds, their run-length decoding
// into a queue of small bitmaps, and their drawing on the TV OSD.
#include <stdio.h>
#include <string.h>

#include <vector>

#include "core/core_services.h"
#include "core/kx20.h"
#include "disc/disc.h"
#include "bkni.h"
#include "host_port.h"
#include "nexus_memory.h"
#include "nexus_surface.h"
#include "tv/tv.h"

namespace {

constexpr uint32_t kPack = 2048;
constexpr int kPictureWidth = 720, kPictureLines = 576, kOsdLastRow = 479;
constexpr uint32_t kMaxPgcs = 256;

struct Language {
    const char* code;
    const char* chinese;  // GBK
    const char* english;
};

// ISO 639-1 codes with their Chinese names; only the first two characters are shown.
const Language kLanguages[] = {
#include "disc/subtitle_languages.inc"
};

uint16_t be16(const uint8_t* b) { return uint16_t(b[0] << 8 | b[1]); }
uint32_t be32(const uint8_t* b) { return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]; }

// ---- IFO reading.

bool read_at(FILE* f, long at, void* to, size_t n) { return fseek(f, at, SEEK_SET) == 0 && fread(to, 1, n, f) == n; }

void name_stream(int i, const uint8_t code[2]) {
    char* name = subtitle_Language[i];
    for (const Language& l : kLanguages)
        if (l.code[0] == char(code[0]) && l.code[1] == char(code[1])) {
            memcpy(name, l.chinese, 4);
            name[4] = 0;
            return;
        }
    name[0] = char(code[0]);
    name[1] = char(code[1]);
    name[2] = 0;
}

int clamp_byte(long long v) { return v < 0 ? 0 : v > 255 ? 255 : int(v); }
// Studio-range YCbCr (ITU-R BT.601) to RGB; the sums of R and B are never negative.
void palette_entry(int pgc, int i, const uint8_t e[4]) {
    const long long y = e[1], cr = e[2], cb = e[3];
    const int r = clamp_byte(((298082 * y + 408583 * cr) / 256 - 222921) / 1000);
    const int g = clamp_byte(((298082 * y - 100291 * cb - 208120 * cr) / 256 + 135576) / 1000);
    const int b = clamp_byte(((298082 * y + 516412 * cb) / 256 - 276836) / 1000);
    Subpicture_Palette[i][0] = uint8_t(r);
    Subpicture_Palette[i][1] = uint8_t(g);
    Subpicture_Palette[i][2] = uint8_t(b);
    printf("i = %d, j = %d, YCrCb = %d, %d, %d, RGB = %d, %d, %d\n", pgc, i, int(y), int(cr), int(cb), r, g, b);
}

// The stream list and palette of one PGC at byte pgc of the file; false when unreadable.
bool read_pgc(FILE* f, long pgc, int index, uint8_t aspect) {
    uint8_t time[3];
    if (!read_at(f, pgc + 4, time, 3)) return false;
    if (time[0] == 0 && time[1] == 0 && time[2] == 0) {
        printf("PGC %d : Playback Time is zeor\n", index);
        return true;
    }
    uint8_t control[MAX_SUBTITLES][4];
    if (subtitle_count && !read_at(f, pgc + 28, control, size_t(subtitle_count) * 4)) return false;
    uint8_t palette[16][4];
    if (!read_at(f, pgc + 164, palette, sizeof palette)) return false;
    int n = 0;
    for (int k = 0; k < subtitle_count; ++k) {
        if (!(control[k][0] & 0x80)) continue;
        const uint8_t number = aspect == 0 ? control[k][0] : control[k][1];
        subtitle_ID[n++] = uint8_t(0x20 | (number & 0x1F));
    }
    subtitle_count = uint8_t(n);
    if (subtitle_no >= subtitle_count) subtitle_no = 0;
    for (int i = 0; i < 16; ++i) palette_entry(index, i, palette[i]);
    return true;
}

void read_ifo(FILE* f) {
    uint8_t count[2];
    if (!read_at(f, 0x254, count, 2)) return;
    const int n = count[1] & 0x3F;
    subtitle_count = uint8_t(n > MAX_SUBTITLES ? 0 : n);
    if (subtitle_no >= subtitle_count) subtitle_no = 0;
    if (subtitle_count == 0) return;
    uint8_t attributes[MAX_SUBTITLES][6];
    if (!read_at(f, 0x256, attributes, size_t(subtitle_count) * 6)) return;
    for (int i = 0; i < subtitle_count; ++i)
        if ((attributes[i][0] & 3) == 1) name_stream(i, attributes[i] + 2);

    uint8_t video[2];
    if (!read_at(f, 0x200, video, 2)) return;
    const int standard = (video[0] >> 4) & 3, aspect = (video[0] >> 2) & 3;
    const bool small = ((video[1] >> 3) & 7) == 3;
    TV_picture_line = standard == 1 ? (small ? 288 : 576) : standard == 0 && small ? 240 : 480;

    uint8_t b[4];
    if (!read_at(f, 0xCC, b, 4)) return;
    const long pgcit = long(be32(b)) * long(kPack);
    if (pgcit < 0 || !read_at(f, pgcit, b, 2)) return;
    // The PGC offsets of the table: the first 256.
    uint32_t pgcs = be16(b);
    if (pgcs > kMaxPgcs) pgcs = kMaxPgcs;
    uint32_t offsets[kMaxPgcs];
    for (uint32_t j = 0; j < pgcs; ++j) {
        if (!read_at(f, pgcit + 12 + 8 * long(j), b, 4)) return;
        offsets[j] = be32(b);
    }
    for (uint32_t j = 0; j < pgcs; ++j)
        if (!read_pgc(f, pgcit + long(offsets[j]), int(j), uint8_t(aspect))) return;
}

// ---- Pack collection: one unit per stream, so interleaved streams stay apart.

struct Collecting {
    std::vector<uint8_t> bytes;
    uint32_t collected = 0;  // bytes of the unit so far, those not stored included
    uint32_t size = 0, dcsqt = 0;
    uint32_t pts = 0;
    bool started = false;
};
Collecting g_units[MAX_SUBTITLES];
uint8_t g_last_stream;

void restart_collection() {
    for (Collecting& c : g_units) c = Collecting{};
    g_last_stream = 0;
}

bool listed(uint8_t id) {
    for (int i = 0; i < subtitle_count && i < MAX_SUBTITLES; ++i)
        if (subtitle_ID[i] == id) return true;
    return false;
}

// One packet's payload of stream id; head is where a unit's first packet has its size and table offset.
void take_packet(uint8_t id, const uint8_t* payload, uint32_t n, const uint8_t* head, bool has_pts, uint32_t pts) {
    if (g_last_stream != id && g_last_stream != 0 && g_units[g_last_stream & 0x1F].started)
        printf("sub-picture stream 0x%02x while 0x%02x is incomplete\n", id, g_last_stream);
    g_last_stream = id;
    Collecting& c = g_units[id & 0x1F];
    if (has_pts) c.pts = pts;
    if (!c.started) {
        c.started = true;
        c.size = be16(head);
        c.dcsqt = be16(head + 2);
        c.collected = 0;
        c.bytes.clear();
    }
    c.collected += n;
    // A unit larger than the buffer, or than its own size, is counted through and dropped.
    if (c.size <= SPU_BUFFER && c.collected <= c.size) c.bytes.insert(c.bytes.end(), payload, payload + n);
    if (c.collected < c.size) return;
    if (c.collected == c.size && c.size <= SPU_BUFFER) {
        if (c.size) memcpy(spu_buffer, c.bytes.data(), c.size);
        spu_data[spu_save_index].Stream_ID = id;
        spu_data[spu_save_index].PTS = c.pts;
        prase_SPU_data(c.dcsqt, c.size);
    } else {
        printf("sub-picture unit of %u bytes dropped (size %u)\n", unsigned(c.collected), unsigned(c.size));
    }
    c.started = false;
    c.collected = 0;
    c.bytes.clear();
}

}  // namespace

void Empty_DVD_Subtitles(bool restart_parser) {
    for (SpuUnit& u : spu_data) {
        if (u.subtitle_data) NEXUS_Memory_Free(u.subtitle_data);
        memset(&u, 0, sizeof u);
    }
    spu_save_index = spu_diaplay_index = spu_clear_index = 0;
    if (restart_parser) pack_parser_reset = 1;
}

void Get_SPUInfo() {
    const int cell = g_DVD_cur_cell;
    if (cell < 0 || cell >= DISC_SONGS) return;
    char path[64];
    snprintf(path, sizeof path, "%s/%s/vts_%02d_0.ifo", "/mnt/cdrom", "video_ts", tmaps[cell].ifoflag + 1);
    FILE* f = Box_fopen(path, "rb");
    if (!f) return;
    read_ifo(f);
    fclose(f);
}

void Parse_DVD_pack(const uint8_t* data, uint32_t len) {
    if (pack_parser_reset == 1) {
        restart_collection();
        pack_parser_reset = 0;
    }
    if (subtitle_count == 0 || !data) return;
    for (uint32_t k = 0; k < len / kPack; ++k) {
        const uint8_t* p = data + size_t(k) * kPack;
        if (p[0] != 0 || p[1] != 0 || p[2] != 1 || p[3] != 0xBA) continue;
        if (p[14] != 0 || p[15] != 0 || p[16] != 1 || p[17] != 0xBD) continue;
        const uint32_t length = be16(p + 18), flags = p[21] >> 6, h = p[22];
        const uint8_t id = p[23 + h];
        if (id < 0x20 || id > 0x3F || !listed(id)) continue;
        // The payload must lie inside the packet and the packet inside the pack.
        if (length < h + 4 || 20 + length > kPack) continue;
        const bool has_pts = flags >= 2 && h != 0;
        uint32_t pts = 0;
        if (has_pts)
            pts = uint32_t(p[23] & 0x0E) << 29 | uint32_t(p[24]) << 22 | uint32_t(p[25] >> 1) << 15 |
                  uint32_t(p[26]) << 7 | uint32_t(p[27] >> 1);
        take_packet(id, p + 24 + h, length - h - 4, p + 24 + h, has_pts, pts);
    }
}

namespace {

uint8_t g_picture[kPictureWidth * kPictureLines];

// Nibbles of the unit from a field's offset up to the control table.
struct Nibbles {
    const uint8_t* unit;
    uint32_t at, end;  // in nibbles
    bool get(uint32_t* v) {
        if (at >= end) return false;
        const uint8_t b = unit[at / 2];
        *v = at % 2 ? b & 15u : b >> 4;
        ++at;
        return true;
    }
};

// Run length and pixel code of the next code (4, 8, 12 or 16 bits); false at
// an unknown code or at the end of the data.
bool next_run(Nibbles& in, uint32_t* run, uint8_t* code) {
    uint32_t v, n;
    if (!in.get(&v)) return false;
    int nibbles = 1;
    for (uint32_t limit : {0x4u, 0x10u, 0x40u}) {
        if (v >= limit) break;
        if (!in.get(&n)) return false;
        v = v << 4 | n;
        ++nibbles;
    }
    *run = v >> 2;
    *code = uint8_t(v & 3);
    // The longest code carries 0 (the rest of the row) or 64..255.
    return nibbles < 4 || *run == 0 || *run >= 64;
}

// Decodes one field into rows first, first + 2, ... up to last; false when an
// unknown code ended the unit.
bool decode_field(const uint8_t* unit, uint32_t from, uint32_t to, int first, int last, int y1, int w) {
    Nibbles in{unit, from * 2, to * 2};
    for (int y = first; y <= last; y += 2) {
        uint8_t* row = g_picture + size_t(y - y1) * size_t(w);
        int x = 0;
        while (x < w) {
            uint32_t run;
            uint8_t code;
            if (!next_run(in, &run, &code)) {
                printf("UNKNOW\n");
                return false;
            }
            if (run == 0) run = uint32_t(w - x);
            if (x + int(run) > w) {
                printf("ERROR!!! pixel_count = %d, width = %d, x_pos = %d\n", int(run), w, x);
                run = uint32_t(w - x);
            }
            memset(row + x, code, run);
            x += int(run);
        }
        if (in.at % 2) {
            uint32_t pad;
            if (!in.get(&pad) || pad != 0) {
                printf("UNKNOW\n");
                return false;
            }
        }
    }
    return true;
}

}  // namespace

void prase_SPU_data(uint32_t dcsqt_offset, uint32_t unit_size) {
    const uint32_t a = dcsqt_offset, size = unit_size;
    if (size > SPU_BUFFER || a < 4 || a + 4 > size) {
        printf("sub-picture unit of %u bytes: control table at %u\n", unsigned(size), unsigned(a));
        return;
    }
    SpuUnit& r = spu_data[spu_save_index];
    const uint8_t* u = spu_buffer;
    r.start = r.stop = 0;
    memset(r.colour, 0, sizeof r.colour);
    memset(r.contrast, 0, sizeof r.contrast);
    int x1 = 0, x2 = -1, y1 = 0, y2 = -1;
    uint32_t top_at = 0, bottom_at = 0;
    bool area = false, fields = false;
    for (uint32_t pos = a;;) {
        const uint32_t delay = be16(u + pos), next = be16(u + pos + 2);
        const uint32_t end = next > pos && next <= size ? next : size;
        for (uint32_t i = pos + 4; i < end;) {
            const uint8_t command = u[i++];
            const uint32_t args = command == 0x03 || command == 0x04 ? 2 : command == 0x05 ? 6 : command == 0x06 ? 4 : 0;
            if (i + args > size) break;
            const uint8_t* b = u + i;
            switch (command) {
            case 0x01: r.start = delay * 1000 / 87; break;
            case 0x02: r.stop = delay * 1000 / 87; break;
            case 0x03:
            case 0x04: {
                uint8_t* to = command == 0x03 ? r.colour : r.contrast;
                to[3] = b[0] >> 4, to[2] = b[0] & 15, to[1] = b[1] >> 4, to[0] = b[1] & 15;
                break;
            }
            case 0x05:
                x1 = b[0] << 4 | b[1] >> 4, x2 = (b[1] & 15) << 8 | b[2];
                y1 = b[3] << 4 | b[4] >> 4, y2 = (b[4] & 15) << 8 | b[5];
                area = true;
                break;
            case 0x06:
                top_at = be16(b), bottom_at = be16(b + 2);
                fields = true;
                break;
            default: break;  // 0x00 (forced start) and others of one byte
            }
            i += args;
        }
        if (next <= pos || next + 4 > size) break;
        pos = next;
    }
    // The area must fit the 720 x 576 picture and the fields start inside the
    // unit; their data ends at the control table.
    if (!area || !fields || x1 > x2 || x2 >= kPictureWidth || y1 > y2 || y2 >= kPictureLines || top_at < 4 ||
        top_at >= size || bottom_at < 4 || bottom_at >= size) {
        printf("sub-picture unit refused: area %d,%d-%d,%d, fields %u, %u\n", x1, y1, x2, y2, unsigned(top_at),
               unsigned(bottom_at));
        return;
    }
    const int w = x2 - x1 + 1, h = y2 - y1 + 1;
    memset(g_picture, 0, size_t(w) * size_t(h));
    if (decode_field(u, top_at, a, y1, y2, y1, w)) decode_field(u, bottom_at, a, y1 + 1, y2, y1, w);

    int first = -1, last = -1;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = g_picture + size_t(y) * size_t(w);
        for (int x = 0; x < w; ++x)
            if (row[x]) {
                if (first < 0) first = y;
                last = y;
                break;
            }
    }
    r.left = uint16_t(x1);
    r.right = uint16_t(x2);
    if (r.subtitle_data) {
        printf("spu_save_index = %d FULL???, PTS = %d\n", spu_save_index, int(r.PTS));
        NEXUS_Memory_Free(r.subtitle_data);
        r.subtitle_data = nullptr;
    }
    if (first >= 0) {
        // The band moves to the 480-row OSD with its height unchanged; what falls below the OSD is cut.
        const int top = y1 + first, bottom = y1 + last;
        int placed = top;
        if (TV_picture_line == 576) placed = top * 5 / 6;
        else if (TV_picture_line == 288) placed = top * 6 / 5;
        else if (TV_picture_line == 240) placed = 2 * top;
        if (placed > kOsdLastRow) {
            printf("sub-picture unit below the OSD: row %d\n", placed);
            return;
        }
        int placed_bottom = bottom - top + placed;
        if (placed_bottom > kOsdLastRow) placed_bottom = kOsdLastRow;
        const size_t rows = size_t(placed_bottom - placed + 1);
        void* mem = nullptr;
        if (NEXUS_Memory_Allocate(rows * size_t(w), nullptr, &mem) != NEXUS_SUCCESS || !mem) {
            printf("spu_data[%d].subtitle_data = NULL\n", spu_save_index);
            return;
        }
        r.subtitle_data = static_cast<uint8_t*>(mem);
        memcpy(r.subtitle_data, g_picture + size_t(first) * size_t(w), rows * size_t(w));
        r.top = uint16_t(placed);
        r.bottom = uint16_t(placed_bottom);
    } else {
        // Nothing visible: the unit still takes the place of the one on screen.
        r.top = r.bottom = 0;
    }
    spu_save_index = uint8_t(spu_save_index + 1 >= SPU_QUEUE ? 0 : spu_save_index + 1);
}

namespace {

bool chosen(const SpuUnit& u) { return subtitle_no < subtitle_count && u.Stream_ID == subtitle_ID[subtitle_no]; }

void free_bitmap(SpuUnit& u) {
    if (u.subtitle_data) NEXUS_Memory_Free(u.subtitle_data);
    u.subtitle_data = nullptr;
}

// The bitmap's pixels of non-zero contrast straight into the OSD memory, under
// the engine's lock and the surface's pixel lock as the TV primitives hold them.
void draw(const SpuUnit& d) {
    if (!d.subtitle_data || !g_surface_TV || d.left > d.right || d.right >= kPictureWidth || d.top > d.bottom ||
        d.bottom > kOsdLastRow)
        return;
    uint32_t argb[4];
    for (int c = 0; c < 4; ++c) {
        const uint8_t* rgb = Subpicture_Palette[d.colour[c] & 15];
        argb[c] = uint32_t((d.contrast[c] & 15) * 0x11) << 24 | uint32_t(rgb[0]) << 16 | uint32_t(rgb[1]) << 8 | rgb[2];
    }
    const bool shown[4] = {(d.contrast[0] & 15) != 0, (d.contrast[1] & 15) != 0, (d.contrast[2] & 15) != 0,
                           (d.contrast[3] & 15) != 0};
    NEXUS_SurfaceMemory m;
    if (NEXUS_Surface_GetMemory(g_surface_TV, &m) != NEXUS_SUCCESS) return;
    const int w = d.right - d.left + 1, h = d.bottom - d.top + 1;
    if (!g_graphics2d_mutex) BKNI_CreateMutex(&g_graphics2d_mutex);
    BKNI_AcquireMutex(g_graphics2d_mutex);
    void* pixels = nullptr;
    if (NEXUS_Surface_Lock(g_surface_TV, &pixels) == NEXUS_SUCCESS && pixels) {
        for (int y = 0; y < h; ++y) {
            uint32_t* line = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) + size_t(d.top + y) * m.pitch) + d.left;
            const uint8_t* codes = d.subtitle_data + size_t(y) * size_t(w);
            for (int x = 0; x < w; ++x) {
                const uint8_t c = codes[x] & 3;
                if (shown[c]) line[x] = argb[c];
            }
        }
    }
    NEXUS_Surface_Unlock(g_surface_TV);
    BKNI_ReleaseMutex(g_graphics2d_mutex);
    NEXUS_Surface_Flush(g_surface_TV);
    Shwo_TVContentOnHDSurface();
}

}  // namespace

void Show_DVD_Subtitle() {
    if (subtitle_count == 0) return;
    const uint8_t at = spu_diaplay_index;
    SpuUnit& d = spu_data[at];
    if (chosen(d)) {
        if (spu_clear_index != at && spu_data[spu_clear_index].subtitle_data) Clear_DVD_Subtitle();
        spu_clear_index = at;
        draw(d);
    } else {
        free_bitmap(d);
    }
    spu_diaplay_index = uint8_t(at + 1 >= SPU_QUEUE ? 0 : at + 1);
}

void Clear_DVD_Subtitle() {
    if (subtitle_count == 0) return;
    SpuUnit& c = spu_data[spu_clear_index];
    if (!chosen(c)) {
        spu_clear_index = spu_diaplay_index;
        printf("Stream_ID not match\n");
        return;
    }
    // Once removed, the band is not cleared again at every later time update.
    if (!c.subtitle_data) return;
    TV_FillSurface(0, c.top, 720, c.bottom - c.top + 1, 0);
    free_bitmap(c);
}
