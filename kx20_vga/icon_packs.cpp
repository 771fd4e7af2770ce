// Icon packs: a header of text lines (count N, rectangle R, pair P, size S)
// followed by w x h x 4-byte A8R8G8B8 blocks whose sizes the header gives.
// Packs are outside files: the whole header is read and every block planned
// before anything changes, so a damaged pack (a count above its table, a block
// larger than the screen) is refused like a missing one and the old contents
// stay. A block takes only the bytes the file holds.
#include "catalogue/list_lines.h"
#include "kx20_vga/icon_packs.h"

#include <stdio.h>
#include <string.h>

#include <array>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/pages_3th.h"
#include "nexus_memory.h"
#include "vga/vga.h"

Comm_Icons comm;
Song_Icons song;
Slide_Buffers Slide_buf;
HBar_Icons h_bar;
Pingyin_Keys pingyin;
Option_Icons songmode;
Option_Icons cloudmode;
Pair_Icons10 top_main;
Pair_Icons10 wuqu;
Norvo_Top_Icons norvo_top_song;
Top_Song_Icons top_song;
Rect_3th MTV_progress_r;
VGA_Surface MTV_progress_s;
int MTV_base_width = 473, MTV_base_height = 370;
Order_Cloud_Icons order_cloud;
Cloud_Down_Icons cloud_down;
Search_Icons search;
Mode_Select_Icons mode_select;
Tese_Icons tese;
Singer_Layout singer;
Order_Song order_song;
const char top_3th_index[9] = "12384567";

namespace {

const char kBase[] = "/mnt/vod_tarn";

void destroy(VGA_Surface* s) {
    if (!s->surface) return;
    NEXUS_Surface_Destroy(s->surface);
    memset(s, 0, sizeof *s);
}

template <size_t N>
void destroy_all(VGA_Surface (&set)[N]) {
    for (VGA_Surface& s : set) destroy(&s);
}

template <size_t N, size_t M>
void destroy_all(VGA_Surface (&set)[N][M]) {
    for (auto& row : set) destroy_all(row);
}

// A new A8R8G8B8 surface over the slot (the old one is destroyed first, so a
// second load does not leak). Sizes of 0 leave the slot empty.
bool make(VGA_Surface* s, int w, int h) {
    destroy(s);
    s->surface = vga_3th_create_surface(w, h);
    if (!s->surface) return false;
    NEXUS_Surface_GetMemory(s->surface, &s->mem);
    return true;
}

const char* edition_dir(char rule) {
    const char lang = g_SetupData.Language;
    if (lang == '1') return "img_norvo_cht";
    if (lang == '2' && (rule == 'E' || rule == 'O')) return "img_norvo_eng";
    return "img_norvo";
}

enum Form { kCount, kRect, kPair, kSize };
using Line = std::array<int, 8>;

Rect_3th first(const Line& l) { return {l[0], l[1], l[2], l[3]}; }
Pair_3th pair(const Line& l) { return {{l[0], l[1], l[2], l[3]}, {l[4], l[5], l[6], l[7]}}; }

// One pack file: header lines, then the planned blocks.
class Pack {
  public:
    Pack(const char* path, bool report) {
        snprintf(path_, sizeof path_, "%s", path);
        f_ = Fopen_Regular_File(path_);
        if (!f_ && report) perror(path_);
        // Most blocks are a few kilobytes: one large buffer reads a pack in a few reads.
        if (f_) setvbuf(f_, buffer_.get(), _IOFBF, kBuffer);
    }
    ~Pack() {
        if (f_) fclose(f_);
    }
    Pack(const Pack&) = delete;
    Pack& operator=(const Pack&) = delete;
    bool open() const { return f_ != nullptr; }
    bool ok() const { return f_ && !bad_; }

    // One header line of at most 255 characters; numbers the line lacks are 0.
    Line line(Form form) {
        Line v{};
        char buf[256];
        if (!f_ || !fgets(buf, sizeof buf, f_)) return v;
        switch (form) {
        case kCount:
        case kSize: sscanf(buf, "%d", &v[0]); break;
        case kRect: sscanf(buf, "%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3]); break;
        case kPair: sscanf(buf, "%d,%d,%d,%d,%d,%d,%d,%d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7]); break;
        }
        return v;
    }
    // A count line; above the table's capacity (or negative) the pack is damaged.
    int count(int capacity) {
        int n = line(kCount)[0];
        if (n < 0 || n > capacity) {
            bad_ = true;
            return 0;
        }
        return n;
    }
    std::vector<Line> lines(Form form, int n) {
        std::vector<Line> out;
        for (int i = 0; i < n; ++i) out.push_back(line(form));
        return out;
    }

    // Plans a block of w x h pixels (16-bit sizes) into slot; surface_w widens
    // the surface (the text scratch surface), fill sets its bytes first, skip
    // passes over the block without a surface.
    void block(VGA_Surface* slot, int w, int h, int fill = -1, int surface_w = 0, bool skip = false) {
        w = uint16_t(w);
        h = uint16_t(h);
        if (w > kPackMaxWidth || h > kPackMaxHeight) bad_ = true;
        blocks_.push_back({slot, w, h, surface_w ? surface_w : w, fill, skip});
    }

    void refuse() { bad_ = true; }
    // Bytes straight from the file after the blocks; the count read.
    size_t read_bytes(void* out, size_t n) { return f_ ? fread(out, 1, n, f_) : 0; }

    // Reads the planned blocks in file order.
    void read_blocks() {
        if (!ok()) return;
        for (const Block& b : blocks_) {
            const size_t bytes = size_t(b.w) * size_t(b.h) * 4;
            if (b.skip) {
                if (fseek(f_, long(bytes), SEEK_CUR) != 0) break;
                continue;
            }
            if (!make(b.slot, b.surface_w, b.h)) continue;  // a block of size 0 reads nothing
            if (b.fill >= 0) memset(b.slot->mem.buffer, b.fill, b.slot->mem.bufferSize);
            const size_t room = b.slot->mem.bufferSize < bytes ? b.slot->mem.bufferSize : bytes;
            if (room) (void)fread(b.slot->mem.buffer, 1, room, f_);
            NEXUS_Surface_Flush(b.slot->surface);
        }
    }

  private:
    struct Block {
        VGA_Surface* slot;
        int w, h, surface_w, fill;
        bool skip;
    };
    static constexpr size_t kBuffer = 64 << 10;
    char path_[256];
    std::unique_ptr<char[]> buffer_{new char[kBuffer]};  // outlives f_: fclose comes first
    FILE* f_ = nullptr;
    bool bad_ = false;
    std::vector<Block> blocks_;
};

// A raw picture of fixed size: the surface is made first, then read if the file opens.
void raw_picture(VGA_Surface* s, const char* path, int w, int h) {
    if (!make(s, w, h)) return;
    FILE* f = Fopen_Regular_File(path);
    if (!f) {
        perror(path);
        return;
    }
    (void)fread(s->mem.buffer, 1, s->mem.bufferSize < size_t(w) * h * 4 ? s->mem.bufferSize : size_t(w) * h * 4, f);
    fclose(f);
    NEXUS_Surface_Flush(s->surface);
}

// Counted option packs: N, N x P; two images per option sized by its first
// rectangle (first_single: option 1 has only one).
template <size_t Cap>
void option_pack(int mode, char rule, const char* file, int capacity, int& count, Pair_3th (&pairs)[Cap],
                 VGA_Surface (&images)[Cap][2], bool first_single = false) {
    if (mode == 1) {
        destroy_all(images);
        return;
    }
    char path[256];
    icon_pack_path(rule, file, path, sizeof path);
    Pack p(path, false);
    if (!p.open()) return;
    const int n = p.count(capacity);
    std::vector<Line> l = p.lines(kPair, n);
    for (int i = 0; i < n; ++i) {
        const Rect_3th a = first(l[size_t(i)]);
        p.block(&images[i][0], a.w, a.h);
        if (!(first_single && i == 0)) p.block(&images[i][1], a.w, a.h);
    }
    if (!p.ok()) return;
    count = n;
    for (int i = 0; i < n; ++i) pairs[i] = pair(l[size_t(i)]);
    p.read_blocks();
}

struct Button_Place {
    int x, y, w, h;
};
const Button_Place kButtons[16] = {
    {84, 627, 116, 93}, {508, 627, 86, 93}, {860, 627, 86, 93}, {596, 627, 86, 93}, {684, 627, 86, 93},
    {420, 627, 86, 93}, {980, 625, 202, 93}, {980, 625, 202, 93}, {772, 627, 86, 93}, {1159, 8, 95, 47},
    {1058, 8, 95, 47},  {957, 8, 95, 47},   {250, 627, 91, 93}, {332, 627, 86, 93}, {842, 8, 110, 47},
    {726, 8, 110, 47},
};

}  // namespace

void icon_pack_path(char rule, const char* file, char* out, size_t size) {
    const char lang = g_SetupData.Language;
    const int skin = VGA_Skin_Number();
    if (rule == 'K' || (rule == 'O' && lang == '3')) {
        const char* suffix = lang == '2' && rule == 'K' ? "_english" : lang == '3' ? "_german" : "";
        snprintf(out, size, "%s/kx20/img%d%s/%s", kBase, skin, suffix, file);
        return;
    }
    snprintf(out, size, "%s/kx20/%s/%s", kBase, edition_dir(rule), file);
}

Rect_3th pinyin_bar_rect_3th() {
    NEXUS_Rect r{};
    get_pinyin_bar_rect(&r);
    return {r.x, r.y, r.width, r.height};
}

// ---- Common bar ---------------------------------------------------------------
void vga_3th_read_comm_icon(int mode) {
    if (mode == 1) {
        for (auto& b : comm.button) destroy_all(b.image);
        destroy(&comm.listbar);
        destroy(&comm.light);
        destroy(&comm.volbar_end);
        return;
    }
    comm.count = 16;
    const bool english = g_SetupData.Language == '2';
    for (int i = 0; i < comm.count + 4; ++i) {
        static const int kAlternate[4] = {1, 2, 4, 4};
        const int from = i < 16 ? i : kAlternate[i - 16];
        Button_Place r = kButtons[from];
        if (english && from >= 9 && from <= 11) {
            r.x -= 15;
            if (from == 9) r.w = 130;
        }
        Comm_Icons::Button& b = comm.button[i];
        b.rect = {r.x, r.y, r.w, r.h};
        b.state_rect[0] = b.state_rect[1] = b.rect;
        for (int state = 0; state < 2; ++state) {
            char name[64], path[256];
            snprintf(name, sizeof name, "button1/%d_%d.pcx", i, state);
            icon_pack_path('E', name, path, sizeof path);
            raw_picture(&b.image[state], path, r.w, r.h);
        }
    }
    char path[256];
    comm.listbar_rect = {0, 625, 1280, 95};
    icon_pack_path('e', "button1/listbar.pcx", path, sizeof path);
    raw_picture(&comm.listbar, path, 1280, 95);
    comm.light_rect = {0, 0, 1280, 55};
    snprintf(path, sizeof path, "%s/kx20/img_norvo/button1/light.pcx", kBase);
    raw_picture(&comm.light, path, 1280, 55);
    snprintf(path, sizeof path, "%s/kx20/img_norvo/button1/volbar_end.pcx", kBase);
    raw_picture(&comm.volbar_end, path, 22, 22);
    comm.knob_rect = {1180, 642, 58, 32};
}

// ---- Song list --------------------------------------------------------------
void norvo_vga_3th_read_song_baseicon(int mode) {
    if (mode == 1) {
        destroy_all(song.image);
        destroy_all(Slide_buf.page);
        if (g_text_scratch == &song.image[0]) g_text_scratch = nullptr;
        return;
    }
    for (VGA_Surface& s : Slide_buf.page) make(&s, 1280, 450);
    char path[256];
    icon_pack_path('E', "song_base.pcx", path, sizeof path);
    Pack p(path, false);
    if (!p.open()) return;
    Song_Icons next = song;
    const int n = p.count(9);
    for (auto& section : next.pair) {
        std::vector<Line> l = p.lines(kPair, n);
        for (int i = 0; i < n; ++i) section[i] = pair(l[size_t(i)]);
    }
    for (auto& section : next.rect) {
        std::vector<Line> l = p.lines(kRect, n);
        for (int i = 0; i < n; ++i) section[i] = first(l[size_t(i)]);
    }
    next.count = n;
    next.page_rect = {0, 116, 1280, 450};
    // Blocks sized by whatever the tables hold (a count of 0 keeps the old rows).
    const Rect_3th row = next.pair[0][0].a;
    p.block(&song.image[0], row.w, row.h, 0xFF, 2 * int(uint16_t(row.w)));
    for (int i = 1; i <= 3; ++i) p.block(&song.image[i], row.w, row.h, 0xFF);
    for (int i = 0; i < 2; ++i) p.block(&song.image[4 + i], next.rect[2][i].w, next.rect[2][i].h, 0xFF);
    for (int i = 0; i < 2; ++i) p.block(&song.image[6 + i], next.rect[3][i].w, next.rect[3][i].h, 0xFF);
    if (!p.ok()) return;
    song = next;
    p.read_blocks();
    g_text_scratch = &song.image[0];
}
void vga_3th_read_song_baseicon(int mode) { norvo_vga_3th_read_song_baseicon(mode); }

// ---- Singer page --------------------------------------------------------------
void norvo_vga_3th_read_singer_baseicon(int mode) {
    if (mode == 1) {
        destroy_all(singer.image);
        destroy_all(singer.page);
        destroy_all(singer.photo);
        return;
    }
    for (VGA_Surface& s : singer.page) make(&s, 1280, 450);
    for (VGA_Surface& s : singer.photo) make(&s, 132, 172);
    char path[256];
    icon_pack_path('E', "singer_base.pcx", path, sizeof path);
    Pack p(path, false);
    if (!p.open()) return;
    Singer_Layout next = singer;
    const int n = p.count(12);
    std::vector<Line> tiles = p.lines(kPair, n);
    for (int i = 0; i < n; ++i) next.tile[i] = pair(tiles[size_t(i)]);
    for (auto& section : next.rect) {
        std::vector<Line> l = p.lines(kRect, n);
        for (int i = 0; i < n; ++i) section[i] = first(l[size_t(i)]);
    }
    next.tiles = n;
    next.page_rect = {0, 116, 1280, 450};
    for (int i = 0; i < 2; ++i) p.block(&singer.image[i], next.tile[i].b.w, next.tile[i].b.h);
    if (!p.ok()) return;
    singer.tiles = next.tiles;
    memcpy(singer.tile, next.tile, sizeof singer.tile);
    memcpy(singer.rect, next.rect, sizeof singer.rect);
    singer.page_rect = next.page_rect;
    p.read_blocks();
}
void vga_3th_read_singer_baseicon(int mode) { norvo_vga_3th_read_singer_baseicon(mode); }

void norvo_vga_3th_read_singer_opticon(int mode) {
    option_pack(mode, 'E', "singer_class.pcx", 11, singer.opt_count, singer.opt, singer.opt_image);
}
void vga_3th_read_singer_opticon(int mode) { norvo_vga_3th_read_singer_opticon(mode); }

void norvo_vga_3th_read_scrollbar(int mode) {
    if (mode == 1) {
        destroy_all(h_bar.image);
        return;
    }
    char path[256];
    icon_pack_path('E', "page_hscroll.pcx", path, sizeof path);
    Pack p(path, false);
    if (!p.open()) return;
    const int n = p.count(5);
    std::vector<Line> l = p.lines(kPair, n);
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 2; ++k) p.block(&h_bar.image[i][k], l[size_t(i)][6], l[size_t(i)][7]);
    if (!p.ok()) return;
    h_bar.count = n;
    for (int i = 0; i < n; ++i) h_bar.pair[i] = pair(l[size_t(i)]);
    p.read_blocks();
}
void vga_3th_read_scrollbar(int mode) { norvo_vga_3th_read_scrollbar(mode); }

void vga_3th_read_pybar(int mode) {
    if (mode == 1) {
        destroy_all(singer.bar_image);
        destroy_all(singer.letter_image);
        destroy_all(pingyin.image);
        return;
    }
    char path[256];
    icon_pack_path('K', "singer_pingyin.pcx", path, sizeof path);
    {
        Pack p(path, true);
        if (p.open()) {
            Pair_3th bar = pair(p.line(kPair));
            Pair_3th letters[26];
            for (Pair_3th& l : letters) l = pair(p.line(kPair));
            for (const Pair_3th& l : letters) {
                if (uint16_t(l.b.w) > uint16_t(bar.a.w)) bar.a.w = uint16_t(l.b.w);
                if (uint16_t(l.b.h) > uint16_t(bar.a.h)) bar.a.h = uint16_t(l.b.h);
            }
            const Rect_3th y = bar.b;
            p.block(&singer.bar_image[1], y.w, y.h, -1, 0, true);  // surface 1 is not made
            for (int i = 2; i <= 5; ++i) p.block(&singer.bar_image[i], y.w, y.h, 0);
            for (int k = 0; k < 26; ++k) p.block(&singer.letter_image[k], letters[k].b.w, letters[k].b.h);
            if (uint16_t(bar.a.w) > kPackMaxWidth || uint16_t(bar.a.h) > kPackMaxHeight) p.refuse();
            if (p.ok()) {
                singer.bar = bar;
                p.read_blocks();
                if (make(&singer.bar_image[0], uint16_t(bar.a.w), uint16_t(bar.a.h)))
                    memset(singer.bar_image[0].mem.buffer, 0, singer.bar_image[0].mem.bufferSize);
                const Rect_3th r = pinyin_bar_rect_3th();
                const int top = r.y + 10, step = r.h - 20;
                for (int k = 0; k < 13; ++k) {
                    letters[k].a.x = r.x;
                    letters[k].a.y = top + (k * step) / 13;
                    letters[13 + k].a.x = r.x + r.w / 2;
                    letters[13 + k].a.y = top + (k * step) / 13;
                }
                for (Pair_3th& l : letters) {
                    l.b.x = l.a.x - l.b.w + 6;
                    l.b.y = l.a.y - l.b.h + 20;
                }
                memcpy(singer.letter, letters, sizeof letters);
            }
        }
    }
    icon_pack_path('K', "pingyin_del.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, 6);
    for (int i = 0; i < 6; ++i) p.block(&pingyin.image[i], l[size_t(i)][6], l[size_t(i)][7]);
    if (!p.ok()) return;
    for (int i = 0; i < 6; ++i) {
        Pair_3th k = pair(l[size_t(i)]);
        k.a.x += 40;
        k.a.y -= 60;
        k.b.x += 40;
        k.b.y -= 60;
        pingyin.key[i] = k;
    }
    p.read_blocks();
}

void norvo_vga_3th_read_backicon(int mode) {
    if (mode == 1) {
        destroy_all(singer.back_image);
        destroy_all(singer.back_more_image);
        return;
    }
    char path[256];
    icon_pack_path('E', "singer_other.pcx", path, sizeof path);
    Pack p(path, false);
    if (!p.open()) return;
    // Entry 0, the go-back icon, must be there; the main page's entries follow it.
    const int n = p.count(kBackIcons);
    if (n < 1) return;
    Pair_3th entries[kBackIcons];
    for (int i = 0; i < n; ++i) entries[i] = pair(p.line(kPair));
    for (int i = 0; i < n; ++i) {
        VGA_Surface* images = i == 0 ? singer.back_image : singer.back_more_image[i - 1];
        for (int k = 0; k < 2; ++k) p.block(&images[k], entries[i].b.w, entries[i].b.h);
    }
    if (!p.ok()) return;
    // Entries a shorter pack no longer has go with their pictures.
    destroy_all(singer.back_more_image);
    singer.back_count = n;
    singer.back = entries[0];
    for (int i = 1; i < n; ++i) singer.back_more[i - 1] = entries[i];
    p.read_blocks();
}
void vga_3th_read_backicon(int mode) { norvo_vga_3th_read_backicon(mode); }

// ---- Option packs ---------------------------------------------------------------
void vga_3gh_read_song_opticon(int mode) {
    option_pack(mode, 'E', "song_class.pcx", 13, song.opt_count, song.opt, song.opt_image);
}
void vga_3gh_read_songmode_opticon(int mode) {
    option_pack(mode, 'E', "songmode_class.pcx", 11, songmode.count, songmode.pair, songmode.image);
}
void vga_3gh_read_cloudmode_opticon(int mode) {
    option_pack(mode, 'E', "cloudmode_class_new.pcx", 12, cloudmode.count, cloudmode.pair,
                              cloudmode.image, true);
}

namespace {
// n pairs without a count line; n blocks by the first rectangles, then n by the second.
void pair_icons(int mode, const char* file, int n, Pair_Icons10& rec) {
    if (mode == 1) {
        destroy_all(rec.image);
        return;
    }
    char path[256];
    icon_pack_path('E', file, path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, n);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < n; ++i) p.block(&rec.image[i][k], l[size_t(i)][k * 4 + 2], l[size_t(i)][k * 4 + 3]);
    if (!p.ok()) return;
    for (int i = 0; i < n; ++i) rec.pair[i] = pair(l[size_t(i)]);
    p.read_blocks();
}
}  // namespace

// ---- Fancy page ------------------------------------------------------------------
// Three pairs (button, label), then 3 button blocks, 3 pressed labels, 3 labels.
bool vga_3th_read_fancier_icon(int mode) {
    if (mode == 1) {
        for (Fancier_Button& b : fancier.item) {
            destroy(&b.picture);
            destroy(&b.label_pressed);
            destroy(&b.label_plain);
        }
        return false;
    }
    const char lang = g_SetupData.Language;
    const char* dir = lang == '2'   ? "img_norvo_eng"
                      : lang == '3' ? "img_new/german"
                      : lang == '1' ? "img_norvo_cht"
                                    : "img_norvo";
    char path[256];
    snprintf(path, sizeof path, "%s/kx20/%s/fancier_icon.pcx", kBase, dir);
    Pack p(path, false);
    if (!p.open()) {
        printf("Open file ERR:%s\n", path);
        return false;
    }
    std::vector<Line> l = p.lines(kPair, 3);
    for (int i = 0; i < 3; ++i) p.block(&fancier.item[i].picture, l[size_t(i)][2], l[size_t(i)][3]);
    for (int i = 0; i < 3; ++i) p.block(&fancier.item[i].label_pressed, l[size_t(i)][6], l[size_t(i)][7]);
    for (int i = 0; i < 3; ++i) p.block(&fancier.item[i].label_plain, l[size_t(i)][6], l[size_t(i)][7]);
    if (!p.ok()) {
        printf("damaged pack %s\n", path);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        const Pair_3th r = pair(l[size_t(i)]);
        fancier.item[i].button = r.a;
        fancier.item[i].label = r.b;
    }
    p.read_blocks();
    return true;
}

void vga_3gh_read_top_main_icon(int mode) { pair_icons(mode, "top_main_icon.pcx", 10, top_main); }
void vga_3th_read_dance_opticon(int mode) { pair_icons(mode, "wuqu_icon.pcx", 9, wuqu); }

void vga_3gh_read_norvo_top_icon(int mode) {
    if (mode == 1) {
        destroy_all(norvo_top_song.image);
        return;
    }
    char path[256];
    icon_pack_path('E', "top_icon.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, 13);
    const Pair_3th L1 = pair(l[0]), L2 = pair(l[1]), L6 = pair(l[5]);
    p.block(&norvo_top_song.image[0], L1.a.w, L1.a.h);
    p.block(&norvo_top_song.image[1], L6.b.w, L6.b.h);
    for (int i = 2; i <= 4; ++i) p.block(&norvo_top_song.image[i], l[size_t(i)][2], l[size_t(i)][3]);
    for (int i = 5; i < 13; ++i) p.block(&norvo_top_song.image[i], L2.a.w, L2.a.h);
    if (!p.ok()) return;
    norvo_top_song.count = 8;
    for (int i = 0; i < 13; ++i) norvo_top_song.pair[i] = pair(l[size_t(i)]);
    p.read_blocks();
}

void vga_3th_read_cloud_down_icon(int mode) {
    if (mode == 1) {
        destroy_all(cloud_down.image);
        return;
    }
    char path[256];
    icon_pack_path('E', "cloud_down_icon.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) {
        cloud_down.status = -1;
        return;
    }
    cloud_down.status = 0;
    Rect_3th q[13];  // Q0 Q1 Q2 K1..K5 Q3 Q4 Q5 Q6 Q7
    for (int i = 0; i < 8; ++i) q[i] = first(p.line(kRect));
    for (int i = 0; i < 2; ++i) {
        const Pair_3th two = pair(p.line(kPair));
        q[8 + 2 * i] = two.a;
        q[9 + 2 * i] = two.b;
    }
    q[12] = first(p.line(kRect));
    int slot = 0;
    auto next = [&](const Rect_3th& r) { p.block(&cloud_down.image[slot++], r.w, r.h); };
    for (int i = 0; i < 3; ++i) next(q[i]);
    for (int k = 3; k < 8; ++k) {
        next(q[k]);
        next(q[k]);
        if (k == 5) next(q[k]);  // K3 has a third image
    }
    next(q[8]);
    next(q[9]);
    next(q[12]);
    next(q[12]);
    if (!p.ok()) return;
    memcpy(cloud_down.rect, q, sizeof q);
    p.read_blocks();
}

// ---- Order list and download list --------------------------------------------
void vga_3th_read_order_icon(int mode) {
    if (mode == 1) {
        destroy_all(order_song.image5);
        destroy_all(order_song.image12);
        destroy(&MTV_progress_s);
        return;
    }
    order_song.flag = 0;
    char path[256];
    icon_pack_path('O', "order_icon.pcx", path, sizeof path);
    {
        Pack p(path, true);
        if (p.open()) {
            std::vector<Line> a = p.lines(kPair, 11), b = p.lines(kPair, 8);
            p.block(&order_song.image5[0], a[0][2], a[0][3]);
            p.block(&order_song.image5[1], a[0][2], a[0][3]);
            p.block(&order_song.image5[2], MTV_base_width, MTV_base_height);
            p.block(&order_song.image5[3], a[8][2], a[8][3]);
            p.block(&order_song.image5[4], a[9][2], a[9][3]);
            for (int i = 0; i < 12; ++i) p.block(&order_song.image12[i], a[size_t(4 + i % 4)][2], a[size_t(4 + i % 4)][3]);
            if (p.ok()) {
                for (int i = 0; i < 11; ++i) order_song.pair1[i] = pair(a[size_t(i)]);
                for (int i = 0; i < 8; ++i) order_song.pair2[i] = pair(b[size_t(i)]);
                p.read_blocks();
            }
        }
    }
    MTV_progress_r = {35, 320, 337, 44};
    icon_pack_path('e', "mtv_progress.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    p.block(&MTV_progress_s, 337, 44);
    p.read_blocks();
}

void vga_3th_read_cloud_downlist_order_icon(int mode) {
    if (mode == 1) {
        destroy_all(order_cloud.image);
        return;
    }
    char path[256];
    icon_pack_path('E', "cloud_downlist_icon.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> a = p.lines(kPair, 9), b = p.lines(kPair, 6), r = p.lines(kRect, 4);
    for (int i = 0; i < 9; ++i)
        for (int k = 0; k < 2; ++k) p.block(&order_cloud.image[i][k], a[size_t(i)][k * 4 + 2], a[size_t(i)][k * 4 + 3]);
    if (!p.ok()) return;
    auto shift = [](Rect_3th x) {
        x.x -= 5;
        return x;
    };
    for (int i = 0; i < 9; ++i) order_cloud.pair1[i] = {shift(pair(a[size_t(i)]).a), shift(pair(a[size_t(i)]).b)};
    for (int i = 0; i < 6; ++i) order_cloud.pair2[i] = {shift(pair(b[size_t(i)]).a), shift(pair(b[size_t(i)]).b)};
    for (int i = 0; i < 4; ++i) order_cloud.rect[i] = shift(first(r[size_t(i)]));
    p.read_blocks();
}

// ---- Search packs -------------------------------------------------------------
namespace {
void free_search() {
    destroy_all(search.key_image);
    destroy(&search.panel);
}

void search_pack(const char* file, bool panel_block) {
    if (search.key_image[0].surface) return;  // a search pack is loaded already
    char path[256];
    icon_pack_path('E', file, path, sizeof path);
    Pack p(path, true);
    if (!p.open()) {
        search.status = -1;
        return;
    }
    search.status = 1;
    std::vector<Line> l = p.lines(kPair, 5);
    for (int k = 0; k < 2; ++k)
        for (int i = 0; i < 5; ++i) p.block(&search.key_image[k * 5 + i], l[size_t(i)][2], l[size_t(i)][3]);
    if (panel_block) p.block(&search.panel, 870, 111);
    if (!p.ok()) return;
    for (int i = 0; i < 5; ++i) search.key[i] = pair(l[size_t(i)]);
    search.panel_rect = {265, 0, 870, 111};
    p.read_blocks();
    if (!panel_block && make(&search.panel, 870, 111)) {
        memset(search.panel.mem.buffer, 0xFF, search.panel.mem.bufferSize);
        NEXUS_Surface_Flush(search.panel.surface);
    }
}
}  // namespace

void norvo_vga_3th_read_search_icon(int mode) {
    if (mode == 1) return free_search();
    search_pack(KX20_CUR_PROC_MOUSE == VGA_3th_XiQu_Proc ? "songmode_search_icon.pcx" : "search_icon.pcx", true);
}
void vga_3th_read_search_icon(int mode) { norvo_vga_3th_read_search_icon(mode); }

void norvo_vga_3th_read_singer_search_icon(int mode) {
    if (mode == 1) return free_search();
    search_pack("singer_search_icon.pcx", false);
}

// ---- Packs no screen loads ------------------------------------------------------
void vga_3th_read_arc_icon(int mode) {
    if (mode == 1) {
        destroy_all(comm.arc_image);
        return;
    }
    char path[256];
    icon_pack_path('K', "axx_icon.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, 9);
    for (int i = 0; i < 9; ++i) p.block(&comm.arc_image[i], l[size_t(i)][2], l[size_t(i)][3]);
    if (!p.ok()) return;
    for (int i = 0; i < 9; ++i) comm.arc[i] = pair(l[size_t(i)]);
    p.read_blocks();
}

void vga_3th_read_mode_icon(int mode) {
    if (mode == 1) {
        destroy_all(mode_select.image);
        return;
    }
    char path[256];
    icon_pack_path('K', "mode_select.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, 4);
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 2; ++k) p.block(&mode_select.image[i][k], l[size_t(i)][6], l[size_t(i)][7]);
    if (!p.ok()) return;
    mode_select.count = 4;
    for (int i = 0; i < 4; ++i) mode_select.pair[i] = pair(l[size_t(i)]);
    p.read_blocks();
}

void vga_3gh_read_top_icon(int mode) {
    if (mode == 1) {
        destroy_all(top_song.image);
        for (uint8_t*& pic : top_song.picture) {
            if (pic) NEXUS_Memory_Free(pic);
            pic = nullptr;
        }
        return;
    }
    char path[256];
    icon_pack_path('K', "top_icon.pcx", path, sizeof path);
    Pack p(path, true);
    if (!p.open()) return;
    std::vector<Line> l = p.lines(kPair, 20), s = p.lines(kSize, 8);
    static const int kImageLines[5] = {0, 8, 9, 10, 11};
    for (int i = 0; i < 5; ++i) p.block(&top_song.image[i], l[size_t(kImageLines[i])][2], l[size_t(kImageLines[i])][3]);
    for (const Line& size : s)
        if (size[0] < 0) p.refuse();  // a negative byte count: damaged
    if (!p.ok()) return;
    top_song.count = 8;
    for (int i = 0; i < 20; ++i) top_song.pair[i] = pair(l[size_t(i)]);
    p.read_blocks();
    // The picture byte runs follow the blocks; each takes only the bytes present.
    top_song.size[8] = 0;
    for (int i = 0; i < 8; ++i) {
        if (top_song.picture[i]) NEXUS_Memory_Free(top_song.picture[i]);
        top_song.picture[i] = nullptr;
        top_song.size[i] = s[size_t(i)][0];
        void* mem = nullptr;
        if (top_song.size[i] <= 0 || NEXUS_Memory_Allocate(size_t(top_song.size[i]), nullptr, &mem) != 0 || !mem) {
            top_song.size[i] = 0;
            continue;
        }
        top_song.picture[i] = static_cast<uint8_t*>(mem);
        memset(mem, 0, size_t(top_song.size[i]));
        const size_t got = p.read_bytes(mem, size_t(top_song.size[i]));
        top_song.size[i] = int(got);  // what the file held
    }
    // The first eight songs of each top list, by name and language.
    for (int t = 0; t < 8; ++t) {
        memset(top_song.name[t][0], 0, 21);
        g_VGA_Current_Top = top_3th_index[t];
        g_current_search_type = 10;
        memset(g_VGA_Spare_Input, 0, sizeof g_VGA_Spare_Input);
        VGA_Make_SongList(10, 0);
        if (VGA_SongListCount > 8) VGA_SongListCount = 8;
        for (int k = 0; k < VGA_SongListCount; ++k) {
            const SongData& rec = g_SongBuffer[search_song_result[k]];
            snprintf(top_song.name[t][k], 21, "%.20s", rec.name);
            top_song.lang[t][k] = rec.language;
        }
    }
}

void vga_3th_read_tese_icon(int mode) {
    if (mode == 1) {
        destroy_all(tese.picture);
        return;
    }
    tese.count = 20;
    for (int i = 0; i < 20; ++i) {
        tese.rect[i] = {140 + 200 * (i % 5), 180 * (i / 5), 200, 200};
        tese.size1[i][0] = tese.size1[i][1] = tese.size2[i][0] = tese.size2[i][1] = 200;
        tese.state[i] = 0;
        char path[256];
        snprintf(path, sizeof path, "%s/kx20/img3/special/%02d.raw", kBase, i + 1);
        Pack p(path, true);
        if (!p.open()) continue;
        p.block(&tese.picture[i], 200, 200);
        p.read_blocks();
        printf("i = %d, %d X %d \n", i, 200, 200);
    }
}

void vga_3th_read_main_icon(int) {}

void (*const kStartUpIconPacks[14])(int) = {
    vga_3th_read_comm_icon,        norvo_vga_3th_read_song_baseicon, norvo_vga_3th_read_singer_baseicon,
    norvo_vga_3th_read_singer_opticon, norvo_vga_3th_read_scrollbar, vga_3th_read_pybar,
    norvo_vga_3th_read_backicon,   vga_3gh_read_song_opticon,        vga_3gh_read_songmode_opticon,
    vga_3gh_read_top_main_icon,    vga_3gh_read_norvo_top_icon,      vga_3gh_read_cloudmode_opticon,
    vga_3th_read_cloud_down_icon,  vga_3th_read_dance_opticon,
};
