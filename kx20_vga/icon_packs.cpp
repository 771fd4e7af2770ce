// Icon packs: a header of text lines (count N, rectangle R, pair P, size S)
// followed by w x h x 4-byte A8R8G8B8 blocks whose sizes the header gives.
// Packs are outside files: the whole header is read and every block planned
// before anything changes, so a damaged pack (a count above its table, a block
// larger than the screen) is refused like a missing one and the old contents
// stay. A block takes only the bytes the file holds.
//
// Every pack is one row of kPacks below, read by load_pack and freed by
// free_pack; the loaders are thin calls into them.
#include "catalogue/list_lines.h"
#include "kx20_vga/icon_packs.h"
#include "kx20_vga/super_search_3th.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/song_query.h"
#include "core/core_services.h"
#include "host_port.h"
#include "kx20_vga/changjing_3th.h"
#include "kx20_vga/fuwu_3th.h"
#include "kx20_vga/draw_3th.h"
#include "kx20_vga/favor_3th.h"
#include "kx20_vga/pages_3th.h"
#include "kx20_vga/soundctl_3th.h"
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
DownloadPageLayout order_cloud;
Cloud_Down_Icons cloud_down;
SearchPanelState search{.cur_index = -1, .press_index = -1};
Mode_Select_Icons mode_select;
Tese_Icons tese;
Singer_Layout singer;
Order_Song order_song;
const char top_3th_index[9] = "12384567";

namespace {

const char kBase[] = "/mnt/vod_tarn";

// A new A8R8G8B8 surface over the slot (the old one is destroyed first, so a
// second load does not leak). Sizes of 0 leave the slot empty.
bool make(VGA_Surface* s, int w, int h) {
    VGA_Destroy_Surface(s);
    s->surface = vga_3th_create_surface(w, h);
    if (!s->surface) return false;
    NEXUS_Surface_GetMemory(s->surface, &s->mem);
    return true;
}

const char* edition_dir(char rule) {
    const char lang = g_SetupData.Language;
    if (rule == 'g') return "img_norvo";
    if (lang == '1') return "img_norvo_cht";
    if (lang == '2' && (rule == 'E' || rule == 'O')) return "img_norvo_eng";
    return "img_norvo";
}

enum Form { kNone, kCount, kRect, kPair, kSize };
using Line = std::array<int, 8>;

Rect_3th first(const Line& l) { return {l[0], l[1], l[2], l[3]}; }
Rect_3th second(const Line& l) { return {l[4], l[5], l[6], l[7]}; }

// What happens to a block: read from the file into a new surface, passed
// over in the file, made (and filled) after the reads without taking bytes
// from the file, or made before the file is opened and never read.
enum Block_Kind { kRead, kSkip, kMadeAfter, kAlways };

// One pack file: header lines, then the planned blocks.
class Pack {
  public:
    // report_as: the report's text, a format of the path (nullptr: the path alone).
    Pack(const char* path, bool report, const char* report_as = nullptr) {
        snprintf(path_, sizeof path_, "%s", path);
        f_ = Fopen_Regular_File(path_);
        if (!f_ && report) {
            char text[300];
            if (report_as) snprintf(text, sizeof text, report_as, path_);
            perror(report_as ? text : path_);
        }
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
        case kNone: break;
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
    // the surface (the text scratch surface), fill sets its bytes first.
    void block(VGA_Surface* slot, int w, int h, int fill, int surface_w, Block_Kind kind) {
        w = uint16_t(w);
        h = uint16_t(h);
        if (w > kPackMaxWidth || h > kPackMaxHeight) bad_ = true;
        blocks_.push_back({slot, w, h, surface_w ? surface_w : w, fill, kind});
    }

    void refuse() { bad_ = true; }
    // Bytes straight from the file after the blocks; the count read.
    size_t read_bytes(void* out, size_t n) { return f_ ? fread(out, 1, n, f_) : 0; }

    // Reads the planned blocks in file order, then makes the ones made after.
    void read_blocks() {
        if (!ok()) return;
        for (const Block& b : blocks_) {
            if (b.kind == kMadeAfter) continue;
            const size_t bytes = size_t(b.w) * size_t(b.h) * 4;
            if (b.kind == kSkip) {
                if (fseek(f_, long(bytes), SEEK_CUR) != 0) break;
                continue;
            }
            if (!fill(b)) continue;  // a block of size 0 reads nothing
            const size_t room = b.slot->mem.bufferSize < bytes ? b.slot->mem.bufferSize : bytes;
            if (room) (void)fread(b.slot->mem.buffer, 1, room, f_);
            NEXUS_Surface_Flush(b.slot->surface);
        }
        for (const Block& b : blocks_)
            if (b.kind == kMadeAfter && fill(b)) NEXUS_Surface_Flush(b.slot->surface);
    }

  private:
    struct Block {
        VGA_Surface* slot;
        int w, h, surface_w, fill;
        Block_Kind kind;
    };
    static bool fill(const Block& b) {
        if (!make(b.slot, b.surface_w, b.h)) return false;
        if (b.fill >= 0) memset(b.slot->mem.buffer, b.fill, b.slot->mem.bufferSize);
        return true;
    }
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

// ---- Pack descriptions --------------------------------------------------------

// Line counts of a header section: fixed, the count line's N, or N - 1 (the
// entries after the first, whose first goes elsewhere).
constexpr int kN = -1, kNAfterFirst = -2;

// A header section: `lines` lines of one form, stored where the pack is
// accepted into pairs (a P line each), rects (an R line each, or the two
// rectangles of a P line in turn), or nowhere (the loader's own steps read
// them). A count line carries the table's capacity and the least count.
struct Section {
    Form form;
    int lines;
    Pair_3th* pairs;
    Rect_3th* rects;
    int capacity, least;
    Rect_3th* seconds = nullptr;  // with rects: a P line's first rectangle into rects, its second here
};
constexpr Section N(int capacity, int least = 0) { return {kCount, 1, nullptr, nullptr, capacity, least}; }
constexpr Section P(int lines, Pair_3th* to = nullptr) { return {kPair, lines, to, nullptr, 0, 0}; }
constexpr Section P(int lines, Rect_3th* to) { return {kPair, lines, nullptr, to, 0, 0}; }
constexpr Section P(int lines, Rect_3th* firsts, Rect_3th* seconds) {
    return {kPair, lines, nullptr, firsts, 0, 0, seconds};
}
constexpr Section R(int lines, Rect_3th* to) { return {kRect, lines, nullptr, to, 0, 0}; }
constexpr Section S(int lines) { return {kSize, lines, nullptr, nullptr, 0, 0}; }
constexpr int kSections = 7;

// A run of blocks in file order: `entries` entries from line `line` of header
// section `section` (both counted from 0; kN: every line of the section from
// there), each entry one block per letter of `images` ('A' sized by the
// line's first rectangle, 'B' by its second) into consecutive surfaces from
// `slot`, the next entry `slot_step` surfaces on (0: one per letter); `first`
// gives entry 0's letters where they differ. A size w x h replaces the header
// line.
struct Run {
    VGA_Surface* slot;
    const char* images;
    int section, line;
    int entries = 1;
    int slot_step = 0;
    const char* first = nullptr;
    const int* w = nullptr;
    const int* h = nullptr;
    int slot_n = 0;    // the run starts slot_n x N surfaces further on (N the count line's value)
    int fill = -1;     // every byte set to this first (-1: not)
    bool wide = false;  // the surface twice as wide as the block
    Block_Kind kind = kRead;
};
constexpr int kRuns = 9;

struct Surfaces {
    VGA_Surface* first;
    size_t count;
};
template <size_t Cap>
constexpr Surfaces all(VGA_Surface (&set)[Cap]) {
    return {set, Cap};
}
template <size_t Cap, size_t M>
constexpr Surfaces all(VGA_Surface (&set)[Cap][M]) {
    return {&set[0][0], Cap * M};
}
constexpr Surfaces one(VGA_Surface& s) { return {&s, 1}; }

struct Fixed_Rect {
    Rect_3th* at;
    Rect_3th value;
};
struct Shift {
    int dx, dy;
};
struct Header {
    std::vector<Line> section[kSections];
    int n = 0;  // the count line's value
};

// One pack. Loading it: the kAlways runs and set_first first; the file
// opened (status set), the header read, adjust, the blocks planned; a damaged
// pack stops there. Accepted: the sections stored, count, fixed, shift and
// free_on_accept applied, the blocks read, then after.
struct Pack_Row {
    const char* file;  // with files > 1 a format of the file number 1..files
    char dir;          // folder rule of icon_pack_path
    bool report;       // a file that cannot be opened is reported
    Section header[kSections];
    Run blocks[kRuns];
    Surfaces frees[3];  // what a free destroys
    int* count = nullptr;
    int count_is = -1;  // the value stored in count: -1 the count line's N
    Fixed_Rect fixed = {};
    Shift shift = {};  // moves every stored rectangle
    int* status = nullptr;  // status_open when the file opens, -1 when it does not
    int status_open = 0;
    Fixed_Rect set_first = {};  // set even when the file is missing
    Surfaces free_on_accept = {};
    const char* opera_file = nullptr;  // the file while the opera list is the current screen
    const char* german_file = nullptr;  // the file for the German interface
    const char* report_as = nullptr;    // the missing file's report, a format of its path
    int files = 1;                     // file i is read into the runs' slots moved on by i
    bool sized = false;  // a block without pixels damages the pack
    void (*adjust)(Header&) = nullptr;
    void (*after)(Pack&, const Header&) = nullptr;
    void (*on_free)() = nullptr;
};

// Counted option packs: N, N x P; per option a normal and a highlighted image
// sized by its first rectangle (first: option 1's images where they differ).
template <size_t Cap>
constexpr Pack_Row options(const char* file, int capacity, int& count, Pair_3th (&pairs)[Cap],
                           VGA_Surface (&images)[Cap][2], const char* first = nullptr) {
    return {.file = file, .dir = 'E', .report = false,
            .header = {N(capacity), P(kN, pairs)},
            .blocks = {{.slot = &images[0][0], .images = "AA", .section = 1, .line = 0, .entries = kN, .first = first}},
            .frees = {all(images)},
            .count = &count};
}

// n pairs without a count line; n blocks by the first rectangles, then n by the second.
constexpr Pack_Row pair_icons(const char* file, int n, Pair_Icons10& rec) {
    return {.file = file, .dir = 'E', .report = true,
            .header = {P(n, rec.pair)},
            .blocks = {{.slot = &rec.image[0][0], .images = "A", .section = 0, .line = 0, .entries = kN, .slot_step = 2},
                       {.slot = &rec.image[0][1], .images = "B", .section = 0, .line = 0, .entries = kN, .slot_step = 2}},
            .frees = {all(rec.image)}};
}

// The five keys of a search pack, in a normal and a highlighted image each
// sized by its first rectangle; then the strip background (read, or made white).
constexpr Rect_3th kSearchStrip = {265, 0, 870, 111};
constexpr Pack_Row search_keys(const char* file, Block_Kind strip, const char* opera_file = nullptr) {
    return {.file = file, .dir = 'E', .report = true,
            .header = {P(5, search.method)},
            .blocks = {{.slot = search.method_icon, .images = "A", .section = 0, .line = 0, .entries = kN},
                       {.slot = &search.method_icon[5], .images = "A", .section = 0, .line = 0, .entries = kN},
                       {.slot = &search.strip, .images = "A", .section = 0, .line = 0, .w = &kSearchStrip.w,
                        .h = &kSearchStrip.h, .fill = strip == kMadeAfter ? 0xFF : -1, .kind = strip}},
            .frees = {all(search.method_icon), one(search.strip)},
            .fixed = {&search.strip_rect, kSearchStrip},
            .status = &search.cur_index, .status_open = 1,
            .opera_file = opera_file};
}

// A search panel's pack: the count, N pairs (display rect into icon_d, touch
// rect into icon_c), then look 0 of every entry and looks 1 and 2 of the
// entries after the frame, each sized by the entry's display rect. A pack
// with fewer entries than its panel uses is refused.
void place_writing_box(Pack&, const Header&);
constexpr Pack_Row search_panel(const char* file, int least, void (*after)(Pack&, const Header&) = nullptr) {
    return {.file = file, .dir = 'E', .report = true,
            .header = {N(kSearchEntries, least), P(kN, search.icon_d, search.icon_c)},
            .blocks = {{.slot = search.panel, .images = "A", .section = 1, .line = 0, .entries = kN},
                       {.slot = &search.panel[1], .images = "A", .section = 1, .line = 1, .entries = kN, .slot_n = 1},
                       {.slot = &search.panel[1], .images = "A", .section = 1, .line = 1, .entries = kN, .slot_n = 2}},
            .frees = {all(search.panel)},
            .count = &search.cur_total,
            .free_on_accept = all(search.panel),
            .sized = true,
            .after = after};
}

constexpr Rect_3th kListArea = {0, 116, 1280, 450};
constexpr Rect_3th kPageSurface = {0, 0, 1280, 450};
constexpr Rect_3th kPhotoSurface = {0, 0, 132, 172};
constexpr Rect_3th kProgress = {35, 320, 337, 44};
constexpr Rect_3th kSpecialPicture = {0, 0, 200, 200};

void publish_text_scratch(Pack&, const Header&) { g_text_scratch = &song.image[0]; }
void withdraw_text_scratch() {
    if (g_text_scratch == &song.image[0]) g_text_scratch = nullptr;
}
void raise_bar_to_letters(Header& h);
void place_letters(Pack&, const Header&);
void read_top_pictures(Pack& p, const Header& h);
void free_top_pictures();
void store_fancier_rects(Pack&, const Header& h);
void store_sound_areas(Pack&, const Header& h);
constexpr Rect_3th kSoundPanel = {0, 0, 629, 494};
void free_fancier();

enum Pack_Id {
    kSongBase, kSingerBase, kSingerClass, kScrollbar, kLetterBar, kLetterKeys, kBackIcon, kSongClass,
    kSongModeClass, kCloudModeClass, kTopMain, kDance, kNorvoTop, kCloudDown, kOrderIcon, kMtvProgress,
    kCloudDownList, kSingerSearch, kSongSearch, kArc, kModeSelect, kSkinTop, kSpecial, kFancier,
    kPinyinPanel, kWordCountPanel, kHandwritePanel, kStrokePanel, kSuperResults,
    kFavorDel, kFavorSelect, kFavorAdd, kFavorOrder, kFavorPlayed, kFavorPingyin, kFavorLargepy, kFavorLogin,
    kChangJing, kFuwu, kSoundBase, kSoundIcon, kSoundPw, kPackCount
};

// The favourites screen's button pack of a mode: 15 pairs, 9 pictures sized by the second rectangles.
constexpr Pack_Row favor_buttons(const char* file) {
    return {.file = file, .dir = 'O', .report = true,
            .header = {P(15, collection.button)},
            .blocks = {{.slot = collection.button_image, .images = "B", .section = 0, .line = 0, .entries = 9}},
            .frees = {all(collection.button_image)}};
}
// A tab pack: 18 pairs 5 pixels higher on the screen than written, 7 pictures
// by the second rectangles, then the all key's light sized by its display rect.
constexpr Rect_3th* kAllKeyLight = &collection.py[52].a;
constexpr Pack_Row favor_tab(const char* file) {
    return {.file = file, .dir = 'O', .report = true,
            .header = {P(18, collection.tab_rect)},
            .blocks = {{.slot = collection.tab_image, .images = "B", .section = 0, .line = 0, .entries = 7},
                       {.slot = &favor_order_allpy_light, .images = "A", .section = 0, .line = 0,
                        .w = &kAllKeyLight->w, .h = &kAllKeyLight->h}},
            .frees = {all(collection.tab_image), one(favor_order_allpy_light)},
            .shift = {0, -5}};
}
constexpr Rect_3th kLargeLetter = {0, 0, 55, 54};

constexpr Pack_Row kPacks[kPackCount] = {
    // norvo_vga_3th_read_song_baseicon: rows; the text scratch surface (block 1
    // in the first half of a surface twice as wide), the row images, two pairs
    // of further images; the song list's three page buffers.
    {.file = "song_base.pcx", .dir = 'E', .report = false,
     .header = {N(9), P(kN, song.pair[0]), P(kN, song.pair[1]), R(kN, song.rect[0]), R(kN, song.rect[1]),
                R(kN, song.rect[2]), R(kN, song.rect[3])},
     .blocks = {{.slot = Slide_buf.page, .images = "A", .section = 0, .line = 0, .entries = 3, .w = &kPageSurface.w,
                 .h = &kPageSurface.h, .kind = kAlways},
                {.slot = &song.image[0], .images = "A", .section = 1, .line = 0, .fill = 0xFF, .wide = true},
                {.slot = &song.image[1], .images = "AAA", .section = 1, .line = 0, .fill = 0xFF},
                {.slot = &song.image[4], .images = "A", .section = 5, .line = 0, .entries = 2, .fill = 0xFF},
                {.slot = &song.image[6], .images = "A", .section = 6, .line = 0, .entries = 2, .fill = 0xFF}},
     .frees = {all(song.image), all(Slide_buf.page)},
     .count = &song.count, .fixed = {&song.page_rect, kListArea},
     .after = publish_text_scratch, .on_free = withdraw_text_scratch},
    // norvo_vga_3th_read_singer_baseicon: tiles, two tile frames; the page
    // buffers and photo surfaces are made even without the file.
    {.file = "singer_base.pcx", .dir = 'E', .report = false,
     .header = {N(12), P(kN, singer.tile), R(kN, singer.rect[0]), R(kN, singer.rect[1])},
     .blocks = {{.slot = singer.page, .images = "A", .section = 0, .line = 0, .entries = 3, .w = &kPageSurface.w,
                 .h = &kPageSurface.h, .kind = kAlways},
                {.slot = singer.photo, .images = "A", .section = 0, .line = 0, .entries = 12, .w = &kPhotoSurface.w,
                 .h = &kPhotoSurface.h, .kind = kAlways},
                {.slot = singer.image, .images = "B", .section = 1, .line = 0, .entries = 2}},
     .frees = {all(singer.image), all(singer.page), all(singer.photo)},
     .count = &singer.tiles, .fixed = {&singer.page_rect, kListArea}},
    // norvo_vga_3th_read_singer_opticon
    options("singer_class.pcx", 11, singer.opt_count, singer.opt, singer.opt_image),
    // norvo_vga_3th_read_scrollbar: two images per entry by its second rectangle.
    {.file = "page_hscroll.pcx", .dir = 'E', .report = false,
     .header = {N(5), P(kN, h_bar.pair)},
     .blocks = {{.slot = &h_bar.image[0][0], .images = "BB", .section = 1, .line = 0, .entries = kN}},
     .frees = {all(h_bar.image)},
     .count = &h_bar.count},
    // vga_3th_read_pybar, the letter bar: bar X, Y; letters A..Z. Surface 1 is
    // passed over, 2..5 of Y's size cleared and read, 0 of X's size (raised to
    // the largest letter) made clear after the reads; then the letters are placed.
    {.file = "singer_pingyin.pcx", .dir = 'K', .report = true,
     .header = {P(1, &singer.bar), P(26, singer.letter)},
     .blocks = {{.slot = &singer.bar_image[1], .images = "B", .section = 0, .line = 0, .kind = kSkip},
                {.slot = &singer.bar_image[2], .images = "BBBB", .section = 0, .line = 0, .fill = 0},
                {.slot = singer.letter_image, .images = "B", .section = 1, .line = 0, .entries = kN},
                {.slot = &singer.bar_image[0], .images = "A", .section = 0, .line = 0, .fill = 0,
                 .kind = kMadeAfter}},
     .frees = {all(singer.bar_image), all(singer.letter_image)},
     .adjust = raise_bar_to_letters, .after = place_letters},
    // vga_3th_read_pybar, after the letter bar: six keys.
    {.file = "pingyin_del.pcx", .dir = 'K', .report = true,
     .header = {P(6, pingyin.key)},
     .blocks = {{.slot = pingyin.image, .images = "B", .section = 0, .line = 0, .entries = kN}},
     .frees = {all(pingyin.image)},
     .shift = {40, -60}},
    // norvo_vga_3th_read_backicon: entry 0 the go-back icon, the main page's
    // entries after it; pictures of entries a shorter pack no longer has go.
    {.file = "singer_other.pcx", .dir = 'E', .report = false,
     .header = {N(kBackIcons, 1), P(1, &singer.back), P(kNAfterFirst, singer.back_more)},
     .blocks = {{.slot = singer.back_image, .images = "BB", .section = 1, .line = 0},
                {.slot = &singer.back_more_image[0][0], .images = "BB", .section = 2, .line = 0, .entries = kN}},
     .frees = {all(singer.back_image), all(singer.back_more_image)},
     .count = &singer.back_count, .free_on_accept = all(singer.back_more_image)},
    // vga_3gh_read_song_opticon, vga_3gh_read_songmode_opticon, vga_3gh_read_cloudmode_opticon
    options("song_class.pcx", 13, song.opt_count, song.opt, song.opt_image),
    options("songmode_class.pcx", 11, songmode.count, songmode.pair, songmode.image),
    options("cloudmode_class_new.pcx", 12, cloudmode.count, cloudmode.pair, cloudmode.image, "A"),
    // vga_3gh_read_top_main_icon, vga_3th_read_dance_opticon
    pair_icons("top_main_icon.pcx", 10, top_main),
    pair_icons("wuqu_icon.pcx", 9, wuqu),
    // vga_3gh_read_norvo_top_icon: by the first rectangle of line 1; the second
    // of line 6; the first of lines 3..5; eight by the first of line 2.
    {.file = "top_icon.pcx", .dir = 'E', .report = true,
     .header = {P(13, norvo_top_song.pair)},
     .blocks = {{.slot = &norvo_top_song.image[0], .images = "A", .section = 0, .line = 0},
                {.slot = &norvo_top_song.image[1], .images = "B", .section = 0, .line = 5},
                {.slot = &norvo_top_song.image[2], .images = "A", .section = 0, .line = 2, .entries = 3},
                {.slot = &norvo_top_song.image[5], .images = "AAAAAAAA", .section = 0, .line = 1}},
     .frees = {all(norvo_top_song.image)},
     .count = &norvo_top_song.count, .count_is = 8},
    // vga_3th_read_cloud_down_icon: Q0 Q1 Q2 K1..K5 (R); Q3 Q4 and Q5 Q6 (P); Q7 (R).
    // Q0..Q2; two of each K, K3 a third; Q3; Q4; Q7 twice.
    {.file = "cloud_down_icon.pcx", .dir = 'E', .report = true,
     .header = {R(8, &cloud_down.rect[0]), P(2, &cloud_down.rect[8]), R(1, &cloud_down.rect[12])},
     .blocks = {{.slot = &cloud_down.image[0], .images = "A", .section = 0, .line = 0, .entries = 3},
                {.slot = &cloud_down.image[3], .images = "AA", .section = 0, .line = 3, .entries = 2},
                {.slot = &cloud_down.image[7], .images = "AAA", .section = 0, .line = 5},
                {.slot = &cloud_down.image[10], .images = "AA", .section = 0, .line = 6, .entries = 2},
                {.slot = &cloud_down.image[14], .images = "AB", .section = 1, .line = 0},
                {.slot = &cloud_down.image[16], .images = "AA", .section = 2, .line = 0}},
     .frees = {all(cloud_down.image)},
     .status = &cloud_down.status, .status_open = 0},
    // vga_3th_read_order_icon: two by the first rectangle of line 1, the video
    // base, the first of lines 9 and 10; twelve by the first of lines 5..8 in turn.
    {.file = "order_icon.pcx", .dir = 'O', .report = true,
     .header = {P(11, order_song.pair1), P(8, order_song.pair2)},
     .blocks = {{.slot = &order_song.image5[0], .images = "AA", .section = 0, .line = 0},
                {.slot = &order_song.image5[2], .images = "A", .section = 0, .line = 0, .w = &MTV_base_width,
                 .h = &MTV_base_height},
                {.slot = &order_song.image5[3], .images = "A", .section = 0, .line = 8, .entries = 2},
                {.slot = &order_song.image12[0], .images = "A", .section = 0, .line = 4, .entries = 4},
                {.slot = &order_song.image12[4], .images = "A", .section = 0, .line = 4, .entries = 4},
                {.slot = &order_song.image12[8], .images = "A", .section = 0, .line = 4, .entries = 4}},
     .frees = {all(order_song.image5), all(order_song.image12)}},
    // vga_3th_read_order_icon, after the order pack.
    {.file = "mtv_progress.pcx", .dir = 'e', .report = true,
     .blocks = {{.slot = &MTV_progress_s, .images = "A", .section = 0, .line = 0, .w = &kProgress.w,
                 .h = &kProgress.h}},
     .frees = {one(MTV_progress_s)},
     .set_first = {&MTV_progress_r, kProgress}},
    // vga_3th_read_cloud_downlist_order_icon: per line of the first section
    // a block by its first rectangle and one by its second.
    {.file = "cloud_downlist_icon.pcx", .dir = 'E', .report = true,
     .header = {P(9, order_cloud.icon), P(6, order_cloud.row), R(4, order_cloud.info)},
     .blocks = {{.slot = &order_cloud.image[0][0], .images = "AB", .section = 0, .line = 0, .entries = kN}},
     .frees = {all(order_cloud.image)},
     .shift = {-5, 0}},
    // norvo_vga_3th_read_singer_search_icon: the panel is white, not read.
    search_keys("singer_search_icon.pcx", kMadeAfter),
    // norvo_vga_3th_read_search_icon
    search_keys("search_icon.pcx", kRead, "songmode_search_icon.pcx"),
    // vga_3th_read_arc_icon
    {.file = "axx_icon.pcx", .dir = 'K', .report = true,
     .header = {P(9, comm.arc)},
     .blocks = {{.slot = comm.arc_image, .images = "A", .section = 0, .line = 0, .entries = kN}},
     .frees = {all(comm.arc_image)}},
    // vga_3th_read_mode_icon
    {.file = "mode_select.pcx", .dir = 'K', .report = true,
     .header = {P(4, mode_select.pair)},
     .blocks = {{.slot = &mode_select.image[0][0], .images = "BB", .section = 0, .line = 0, .entries = kN}},
     .frees = {all(mode_select.image)},
     .count = &mode_select.count, .count_is = 4},
    // vga_3gh_read_top_icon: by the first rectangles of lines 1 and 9..12; the
    // byte runs of the S lines follow the blocks.
    {.file = "top_icon.pcx", .dir = 'K', .report = true,
     .header = {P(20, top_song.pair), S(8)},
     .blocks = {{.slot = &top_song.image[0], .images = "A", .section = 0, .line = 0},
                {.slot = &top_song.image[1], .images = "A", .section = 0, .line = 8, .entries = 4}},
     .frees = {all(top_song.image)},
     .count = &top_song.count, .count_is = 8,
     .after = read_top_pictures, .on_free = free_top_pictures},
    // vga_3th_read_tese_icon: one picture per file.
    {.file = "special/%02d.raw", .dir = '3', .report = true,
     .blocks = {{.slot = tese.picture, .images = "A", .section = 0, .line = 0, .w = &kSpecialPicture.w,
                 .h = &kSpecialPicture.h}},
     .frees = {all(tese.picture)},
     .files = 20},
    // vga_3th_read_fancier_icon: three pairs (button, label); 3 buttons, 3
    // pressed labels, 3 labels.
    {.file = "fancier_icon.pcx", .dir = 'G', .report = false,
     .header = {P(3)},
     .blocks = {{.slot = &fancier.item[0].picture, .images = "A", .section = 0, .line = 0},
                {.slot = &fancier.item[1].picture, .images = "A", .section = 0, .line = 1},
                {.slot = &fancier.item[2].picture, .images = "A", .section = 0, .line = 2},
                {.slot = &fancier.item[0].label_pressed, .images = "B", .section = 0, .line = 0},
                {.slot = &fancier.item[1].label_pressed, .images = "B", .section = 0, .line = 1},
                {.slot = &fancier.item[2].label_pressed, .images = "B", .section = 0, .line = 2},
                {.slot = &fancier.item[0].label_plain, .images = "B", .section = 0, .line = 0},
                {.slot = &fancier.item[1].label_plain, .images = "B", .section = 0, .line = 1},
                {.slot = &fancier.item[2].label_plain, .images = "B", .section = 0, .line = 2}},
     .after = store_fancier_rects, .on_free = free_fancier},
    // VGA_3th_Search_surface, by the open method 1..4.
    search_panel("pinyin/pingyin_icon.pcx", 35),
    search_panel("wordcount/wordcount_icon.pcx", 12),
    search_panel("handwrite/handwrite_icon.pcx", 15, place_writing_box),
    search_panel("stroke/stroke_icon.pcx", 10),
    // Super_Search_Load_Results_Pack: the super search's results panel, all rectangles absolute.
    search_panel("supersearch/super_result_icon.pcx", kResultEntries),
    favor_buttons("favor_del.pcx"),
    favor_buttons("favor_select.pcx"),
    favor_buttons("favor_add.pcx"),
    favor_tab("favor_order.pcx"),
    favor_tab("favor_played.pcx"),
    // The favourites screen's 53 letter keys: header only, 5 pixels higher than written.
    {.file = "favor_pingyin.pcx", .dir = 'O', .report = true, .header = {P(53, collection.py)}, .shift = {0, -5}},
    // The enlarged letters (no header); the last surface holds the background under the one shown.
    {.file = "favor_largepy.pcx", .dir = 'O', .report = true,
     .blocks = {{.slot = favor_largepy, .images = "A", .section = 0, .line = 0, .entries = 52, .w = &kLargeLetter.w,
                 .h = &kLargeLetter.h},
                {.slot = &favor_largepy[52], .images = "A", .section = 0, .line = 0, .w = &kLargeLetter.w,
                 .h = &kLargeLetter.h, .fill = 0, .kind = kMadeAfter}},
     .frees = {all(favor_largepy)}},
    // The login pop-up: 14 pairs, 14 pictures by the second rectangles.
    {.file = "favor_login.pcx", .dir = 'O', .report = true,
     .header = {P(14, collection.login)},
     .blocks = {{.slot = collection.login_image, .images = "B", .section = 0, .line = 0, .entries = kN}},
     .frees = {all(collection.login_image)}},
    // The scene pop-up: the panel line, 12 button pairs; the two page panels by the
    // panel line's second rectangle, buttons 2..11 highlighted (first rectangles),
    // then normal (second rectangles).
    {.file = "changjing_icon.pcx", .dir = 'O', .report = true,
     .header = {P(1, &g_changjing_icon.panel), P(12, g_changjing_icon.button)},
     .blocks = {{.slot = g_changjing_icon.panel_image, .images = "BB", .section = 0, .line = 0},
                {.slot = g_changjing_icon.image, .images = "A", .section = 1, .line = 2, .entries = 10},
                {.slot = &g_changjing_icon.image[10], .images = "B", .section = 1, .line = 2, .entries = 10}},
     .frees = {all(g_changjing_icon.panel_image), all(g_changjing_icon.image)},
     .count = &g_changjing_icon.count, .count_is = 12},
    // The service pop-up: the panel line, 5 button pairs; the panel, the pressed
    // pictures (first rectangles), then the normal ones (second rectangles).
    {.file = "fuwu_icon.pcx", .dir = 'O', .report = true,
     .header = {R(1, &g_fuwu_icon.panel), P(5, g_fuwu_icon.first, g_fuwu_icon.second)},
     .blocks = {{.slot = &g_fuwu_icon.panel_image, .images = "A", .section = 0, .line = 0},
                {.slot = g_fuwu_icon.pressed, .images = "A", .section = 1, .line = 0, .entries = 5},
                {.slot = g_fuwu_icon.normal, .images = "B", .section = 1, .line = 0, .entries = 5}},
     .frees = {one(g_fuwu_icon.panel_image), all(g_fuwu_icon.pressed), all(g_fuwu_icon.normal)},
     .count = &g_fuwu_icon.count, .count_is = 5},
    // The sound-control panel: 16 button and 6 bar lines "x,y,w,h,image", the panel picture.
    {.file = "sound_base.pcx", .dir = 'G', .report = true,
     .header = {P(kSoundAreas)},
     .blocks = {{.slot = &g_sound_base, .images = "A", .section = 0, .line = 0, .w = &kSoundPanel.w,
                 .h = &kSoundPanel.h}},
     .frees = {one(g_sound_base)},
     .german_file = "sound_base0.pcx", .report_as = "Open file ERR:%s",
     .after = store_sound_areas},
    // Its button images: six sizes and the marker's; six normal, six highlighted, the two markers.
    {.file = "sound_icon.pcx", .dir = 'g', .report = true,
     .header = {R(7, g_sound_icon_rect)},
     .blocks = {{.slot = g_sound_icon, .images = "A", .section = 0, .line = 0, .entries = 6},
                {.slot = &g_sound_icon[6], .images = "A", .section = 0, .line = 0, .entries = 6},
                {.slot = &g_sound_bar_b, .images = "A", .section = 0, .line = 6},
                {.slot = &g_sound_bar_r, .images = "A", .section = 0, .line = 6}},
     .frees = {all(g_sound_icon), one(g_sound_bar_b), one(g_sound_bar_r)},
     .report_as = "Open file ERR:%s"},
    // The password pad: 13 keys and the pad rectangle; 13 normal keys, 13 pressed, the pad.
    {.file = "sound_pw_icon.pcx", .dir = 'E', .report = true,
     .header = {R(13, pw_icon_rect), R(1, &pw_base_rect)},
     .blocks = {{.slot = g_sound_pw_icon, .images = "A", .section = 0, .line = 0, .entries = 13},
                {.slot = &g_sound_pw_icon[13], .images = "A", .section = 0, .line = 0, .entries = 13},
                {.slot = &g_sound_pw_base, .images = "A", .section = 1, .line = 0}},
     .frees = {all(g_sound_pw_icon), one(g_sound_pw_base)}},
};

// Each name of Pack_Id stands at its row.
constexpr bool same(const char* a, const char* b) { return *a == *b && (!*a || same(a + 1, b + 1)); }
constexpr bool row_is(Pack_Id id, const char* file, char dir) { return same(kPacks[id].file, file) && kPacks[id].dir == dir; }
static_assert(row_is(kSongBase, "song_base.pcx", 'E') && row_is(kSingerBase, "singer_base.pcx", 'E') &&
              row_is(kSingerClass, "singer_class.pcx", 'E') && row_is(kScrollbar, "page_hscroll.pcx", 'E') &&
              row_is(kLetterBar, "singer_pingyin.pcx", 'K') && row_is(kLetterKeys, "pingyin_del.pcx", 'K') &&
              row_is(kBackIcon, "singer_other.pcx", 'E') && row_is(kSongClass, "song_class.pcx", 'E') &&
              row_is(kSongModeClass, "songmode_class.pcx", 'E') &&
              row_is(kCloudModeClass, "cloudmode_class_new.pcx", 'E') && row_is(kTopMain, "top_main_icon.pcx", 'E') &&
              row_is(kDance, "wuqu_icon.pcx", 'E') && row_is(kNorvoTop, "top_icon.pcx", 'E') &&
              row_is(kCloudDown, "cloud_down_icon.pcx", 'E') && row_is(kOrderIcon, "order_icon.pcx", 'O') &&
              row_is(kMtvProgress, "mtv_progress.pcx", 'e') &&
              row_is(kCloudDownList, "cloud_downlist_icon.pcx", 'E') &&
              row_is(kSingerSearch, "singer_search_icon.pcx", 'E') && row_is(kSongSearch, "search_icon.pcx", 'E') &&
              row_is(kArc, "axx_icon.pcx", 'K') && row_is(kModeSelect, "mode_select.pcx", 'K') &&
              row_is(kSkinTop, "top_icon.pcx", 'K') && row_is(kSpecial, "special/%02d.raw", '3') &&
              row_is(kFancier, "fancier_icon.pcx", 'G') && row_is(kPinyinPanel, "pinyin/pingyin_icon.pcx", 'E') &&
              row_is(kWordCountPanel, "wordcount/wordcount_icon.pcx", 'E') &&
              row_is(kHandwritePanel, "handwrite/handwrite_icon.pcx", 'E') &&
              row_is(kStrokePanel, "stroke/stroke_icon.pcx", 'E') && row_is(kFavorDel, "favor_del.pcx", 'O') &&
              row_is(kFavorSelect, "favor_select.pcx", 'O') && row_is(kFavorAdd, "favor_add.pcx", 'O') &&
              row_is(kFavorOrder, "favor_order.pcx", 'O') && row_is(kFavorPlayed, "favor_played.pcx", 'O') &&
              row_is(kFavorPingyin, "favor_pingyin.pcx", 'O') && row_is(kFavorLargepy, "favor_largepy.pcx", 'O') &&
              row_is(kFavorLogin, "favor_login.pcx", 'O') && row_is(kChangJing, "changjing_icon.pcx", 'O') &&
              row_is(kFuwu, "fuwu_icon.pcx", 'O') && row_is(kSoundBase, "sound_base.pcx", 'G') &&
              row_is(kSoundIcon, "sound_icon.pcx", 'g') && row_is(kSoundPw, "sound_pw_icon.pcx", 'E') &&
              row_is(kSuperResults, "supersearch/super_result_icon.pcx", 'E'));

// ---- The walker -------------------------------------------------------------------

enum Load_Result { kMissing, kRefused, kLoaded };

void pack_path(const Pack_Row& row, int index, char* out, size_t size) {
    const char* file = row.opera_file && KX20_CUR_PROC_MOUSE == VGA_3th_XiQu_Proc ? row.opera_file : row.file;
    if (row.german_file && g_SetupData.Language == '3') file = row.german_file;
    char name[64];
    if (row.files > 1) {
        snprintf(name, sizeof name, file, index + 1);
        file = name;
    }
    icon_pack_path(row.dir, file, out, size);
}

// The rectangle ('A' first, 'B' second) of line `line` of section s: the
// file's when it held that line, else what the record holds there now.
Rect_3th rect_of(const Pack_Row& row, const Header& h, int s, int line, char which) {
    const std::vector<Line>& lines = h.section[s];
    const bool b = which == 'B';
    if (size_t(line) < lines.size()) return b ? second(lines[size_t(line)]) : first(lines[size_t(line)]);
    const Section& sec = row.header[s];
    if (sec.pairs) return b ? sec.pairs[line].b : sec.pairs[line].a;
    if (sec.rects && sec.seconds) return b ? sec.seconds[line] : sec.rects[line];
    if (sec.rects) return sec.form == kPair ? sec.rects[2 * line + b] : sec.rects[line];
    return {};
}

template <typename Each>
void for_each_block(const Pack_Row& row, const Header& h, const Run& r, int index, Each each) {
    const int letters = int(strlen(r.images));
    const int step = r.slot_step ? r.slot_step : letters;
    const int entries = r.entries == kN ? int(h.section[r.section].size()) - r.line : r.entries;
    for (int e = 0; e < entries; ++e) {
        const char* images = e == 0 && r.first ? r.first : r.images;
        for (int k = 0; images[k]; ++k) {
            const Rect_3th size = r.w ? Rect_3th{0, 0, *r.w, *r.h} : rect_of(row, h, r.section, r.line + e, images[k]);
            each(r.slot + r.slot_n * h.n + index + e * step + k, size);
        }
    }
}

Rect_3th moved(Rect_3th r, Shift s) { return {r.x + s.dx, r.y + s.dy, r.w, r.h}; }

// The header's lines into the records, with the pack's fixed values.
void accept(const Pack_Row& row, const Header& h) {
    for (int s = 0; s < kSections && row.header[s].form != kNone; ++s) {
        const Section& sec = row.header[s];
        for (size_t i = 0; i < h.section[s].size(); ++i) {
            const Line& l = h.section[s][i];
            if (sec.pairs) sec.pairs[i] = {moved(first(l), row.shift), moved(second(l), row.shift)};
            if (sec.rects && sec.seconds) {
                sec.rects[i] = moved(first(l), row.shift);
                sec.seconds[i] = moved(second(l), row.shift);
            } else if (sec.rects && sec.form == kPair) {
                sec.rects[2 * i] = moved(first(l), row.shift);
                sec.rects[2 * i + 1] = moved(second(l), row.shift);
            } else if (sec.rects) {
                sec.rects[i] = moved(first(l), row.shift);
            }
        }
    }
    if (row.count) *row.count = row.count_is >= 0 ? row.count_is : h.n;
    if (row.fixed.at) *row.fixed.at = row.fixed.value;
    if (row.free_on_accept.first) VGA_Destroy_Surfaces(row.free_on_accept.first, row.free_on_accept.count);
}

Load_Result load_pack(const Pack_Row& row, int index = 0) {
    Header h;
    for (const Run& r : row.blocks)
        if (r.slot && r.kind == kAlways)
            for_each_block(row, h, r, index, [](VGA_Surface* slot, const Rect_3th& size) { make(slot, size.w, size.h); });
    if (row.set_first.at) *row.set_first.at = row.set_first.value;
    char path[256];
    pack_path(row, index, path, sizeof path);
    Pack p(path, row.report, row.report_as);
    if (!p.open()) {
        if (row.status) *row.status = -1;
        return kMissing;
    }
    if (row.status) *row.status = row.status_open;
    for (int s = 0; s < kSections && row.header[s].form != kNone; ++s) {
        const Section& sec = row.header[s];
        if (sec.form == kCount) {
            h.n = p.count(sec.capacity);
            if (h.n < sec.least) return kRefused;
            continue;
        }
        const int lines = sec.lines == kN ? h.n : sec.lines == kNAfterFirst ? std::max(h.n - 1, 0) : sec.lines;
        h.section[s] = p.lines(sec.form, lines);
        if (sec.form == kSize)
            for (const Line& l : h.section[s])
                if (l[0] < 0) p.refuse();  // a negative byte count: damaged
    }
    if (row.adjust) row.adjust(h);
    for (const Run& r : row.blocks) {
        if (!r.slot || r.kind == kAlways) continue;
        for_each_block(row, h, r, index, [&](VGA_Surface* slot, const Rect_3th& size) {
            if (row.sized && (size.w <= 0 || size.h <= 0)) p.refuse();
            p.block(slot, size.w, size.h, r.fill, r.wide ? 2 * int(uint16_t(size.w)) : 0, r.kind);
        });
    }
    if (!p.ok()) return kRefused;
    accept(row, h);
    p.read_blocks();
    if (row.after) row.after(p, h);
    return kLoaded;
}

void free_pack(const Pack_Row& row) {
    for (const Surfaces& set : row.frees)
        if (set.first) VGA_Destroy_Surfaces(set.first, set.count);
    if (row.on_free) row.on_free();
}

// 0 loads the pack, 1 frees it.
void load_or_free(Pack_Id id, int mode) {
    if (mode == 1) free_pack(kPacks[id]);
    else load_pack(kPacks[id]);
}
// A pop-up's pack: 1 frees (true), else loads (true when read).
bool popup_pack(Pack_Id id, int mode) {
    if (mode == 1) {
        free_pack(kPacks[id]);
        return true;
    }
    return load_pack(kPacks[id]) == kLoaded;
}

// ---- The packs' own steps -----------------------------------------------------

// The letter bar's X grows to the largest letter picture.
void raise_bar_to_letters(Header& h) {
    Line& bar = h.section[0][0];
    for (const Line& l : h.section[1]) {
        if (uint16_t(l[6]) > uint16_t(bar[2])) bar[2] = uint16_t(l[6]);
        if (uint16_t(l[7]) > uint16_t(bar[3])) bar[3] = uint16_t(l[7]);
    }
}

// Letters in two columns of 13 down the letter bar, each picture above and
// left of its letter.
void place_letters(Pack&, const Header&) {
    const Rect_3th r = pinyin_bar_rect_3th();
    const int top = r.y + 10, step = r.h - 20;
    for (int k = 0; k < 13; ++k) {
        singer.letter[k].a.x = r.x;
        singer.letter[k].a.y = top + (k * step) / 13;
        singer.letter[13 + k].a.x = r.x + r.w / 2;
        singer.letter[13 + k].a.y = top + (k * step) / 13;
    }
    for (Pair_3th& l : singer.letter) {
        l.b.x = l.a.x - l.b.w + 6;
        l.b.y = l.a.y - l.b.h + 20;
    }
}

// The writing box is entry 13 placed at the frame.
void place_writing_box(Pack&, const Header&) {
    const Rect_3th f = search.icon_d[0], b = search.icon_d[13];
    hand_x1 = f.x + b.x;
    hand_y1 = f.y + b.y;
    hand_x2 = hand_x1 + b.w;
    hand_y2 = hand_y1 + b.h;
}

void free_top_pictures() {
    for (uint8_t*& pic : top_song.picture) {
        if (pic) NEXUS_Memory_Free(pic);
        pic = nullptr;
    }
}

// The picture byte runs after the blocks, each taking only the bytes present;
// then the first eight songs of each top list, by name and language.
void read_top_pictures(Pack& p, const Header& h) {
    const std::vector<Line>& s = h.section[1];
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

// The panel's areas and the image of each button; an image number outside
// the six images draws nothing.
void store_sound_areas(Pack&, const Header& h) {
    const std::vector<Line>& lines = h.section[0];
    for (size_t i = 0; i < lines.size() && i < size_t(kSoundAreas); ++i) {
        g_sound_d[i] = first(lines[i]);
        if (i < 16) g_vol_icon_index[i] = lines[i][4] >= 0 && lines[i][4] < 6 ? lines[i][4] : -1;
    }
}

void store_fancier_rects(Pack&, const Header& h) {
    for (int i = 0; i < 3; ++i) {
        fancier.item[i].button = first(h.section[0][size_t(i)]);
        fancier.item[i].label = second(h.section[0][size_t(i)]);
    }
}

void free_fancier() {
    for (Fancier_Button& b : fancier.item) {
        VGA_Destroy_Surface(&b.picture);
        VGA_Destroy_Surface(&b.label_pressed);
        VGA_Destroy_Surface(&b.label_plain);
    }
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
    if (rule == '3') {
        snprintf(out, size, "%s/kx20/img3/%s", kBase, file);
        return;
    }
    if ((rule == 'G' || rule == 'g') && lang == '3') {
        snprintf(out, size, "%s/kx20/img_new/german/%s", kBase, file);
        return;
    }
    if (rule == 'K' || (rule == 'O' && lang == '3')) {
        const char* suffix = lang == '2' && rule == 'K' ? "_english" : lang == '3' ? "_german" : "";
        snprintf(out, size, "%s/kx20/img%d%s/%s", kBase, skin, suffix, file);
        return;
    }
    snprintf(out, size, "%s/kx20/%s/%s", kBase, edition_dir(rule == 'G' ? 'E' : rule), file);
}

Rect_3th pinyin_bar_rect_3th() {
    NEXUS_Rect r{};
    get_pinyin_bar_rect(&r);
    return {r.x, r.y, r.width, r.height};
}

// ---- Common bar: headerless pictures, each surface made before its file opens ----
void vga_3th_read_comm_icon(int mode) {
    if (mode == 1) {
        for (auto& b : comm.button) VGA_Destroy_Surfaces(b.image);
        VGA_Destroy_Surface(&comm.listbar);
        VGA_Destroy_Surface(&comm.light);
        VGA_Destroy_Surface(&comm.volbar_end);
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

// ---- The packs' loaders ----------------------------------------------------------
void norvo_vga_3th_read_song_baseicon(int mode) { load_or_free(kSongBase, mode); }
void vga_3th_read_song_baseicon(int mode) { norvo_vga_3th_read_song_baseicon(mode); }
void norvo_vga_3th_read_singer_baseicon(int mode) { load_or_free(kSingerBase, mode); }
void vga_3th_read_singer_baseicon(int mode) { norvo_vga_3th_read_singer_baseicon(mode); }
void norvo_vga_3th_read_singer_opticon(int mode) { load_or_free(kSingerClass, mode); }
void vga_3th_read_singer_opticon(int mode) { norvo_vga_3th_read_singer_opticon(mode); }
void norvo_vga_3th_read_scrollbar(int mode) { load_or_free(kScrollbar, mode); }
void vga_3th_read_scrollbar(int mode) { norvo_vga_3th_read_scrollbar(mode); }
void vga_3th_read_pybar(int mode) {
    load_or_free(kLetterBar, mode);
    load_or_free(kLetterKeys, mode);
}
void norvo_vga_3th_read_backicon(int mode) { load_or_free(kBackIcon, mode); }
void vga_3th_read_backicon(int mode) { norvo_vga_3th_read_backicon(mode); }
void vga_3gh_read_song_opticon(int mode) { load_or_free(kSongClass, mode); }
void vga_3gh_read_songmode_opticon(int mode) { load_or_free(kSongModeClass, mode); }
void vga_3gh_read_cloudmode_opticon(int mode) { load_or_free(kCloudModeClass, mode); }
void vga_3gh_read_top_main_icon(int mode) { load_or_free(kTopMain, mode); }
void vga_3th_read_dance_opticon(int mode) { load_or_free(kDance, mode); }
void vga_3gh_read_norvo_top_icon(int mode) { load_or_free(kNorvoTop, mode); }
void vga_3th_read_cloud_down_icon(int mode) { load_or_free(kCloudDown, mode); }

void vga_3th_read_order_icon(int mode) {
    if (mode != 1) order_song.flag = 0;
    load_or_free(kOrderIcon, mode);
    load_or_free(kMtvProgress, mode);
}
void vga_3th_read_cloud_downlist_order_icon(int mode) { load_or_free(kCloudDownList, mode); }
bool vga_3th_read_changjing_icon(int mode) { return popup_pack(kChangJing, mode); }

bool vga_3th_read_fuwu_icon(int mode) { return popup_pack(kFuwu, mode); }

bool vga_3th_read_sound_pack(Sound_Pack pack, int mode) { return popup_pack(Pack_Id(kSoundBase + int(pack)), mode); }

bool vga_3th_read_favor_pack(Favor_Pack pack, int mode) {
    const Pack_Id id = Pack_Id(kFavorDel + int(pack));
    if (mode == 1) {
        free_pack(kPacks[id]);
        return true;
    }
    return load_pack(kPacks[id]) == kLoaded;
}

// The two search packs share search's keys: a load returns at once while either is loaded.
void norvo_vga_3th_read_search_icon(int mode) {
    if (mode == 1 || !search.method_icon[0].surface) load_or_free(kSongSearch, mode);
}
void vga_3th_read_search_icon(int mode) { norvo_vga_3th_read_search_icon(mode); }
void norvo_vga_3th_read_singer_search_icon(int mode) {
    if (mode == 1 || !search.method_icon[0].surface) {
        // The letter bar hangs off the strip's pinyin icon.
        load_or_free(kSingerSearch, mode);
        if (mode == 0 && search.cur_index == 1) {
            const Rect_3th r = search.method[1].a;
            g_singer_search_button_rect = NEXUS_Rect{int16_t(r.x), int16_t(r.y), uint16_t(r.w), uint16_t(r.h)};
        }
    }
}

int VGA_3th_Search_surface(int mode, int keep) {
    if (mode == 1) {
        free_pack(kPacks[kPinyinPanel]);  // every panel row frees the same slots
        return 1;
    }
    struct Panel {
        Pack_Id id;
        int entries, msg_x, msg_y;
    };
    static constexpr Panel kPanels[4] = {
        {kPinyinPanel, 30, 428, 413}, {kWordCountPanel, 12, 947, 472},
        {kHandwritePanel, 5, 481, 390}, {kStrokePanel, 9, 413, 452}};
    const int index = search.cur_index;
    if (keep != 0 || index < 1 || index > 4) return 1;
    const Panel& p = kPanels[index - 1];
    search.cur_total = p.entries;
    search.msg_x = p.msg_x;
    search.msg_y = p.msg_y;
    if (load_pack(kPacks[p.id]) == kLoaded) return 1;
    char path[256];
    pack_path(kPacks[p.id], 0, path, sizeof path);
    printf("Reading Picture = %s fail. xmode = %d, index = %d.\n", path, mode, index);
    return 0;
}

int Super_Search_Load_Results_Pack() {
    if (load_pack(kPacks[kSuperResults]) == kLoaded) return 1;
    char path[256];
    pack_path(kPacks[kSuperResults], 0, path, sizeof path);
    printf("Reading Picture = %s fail.\n", path);
    return 0;
}

void vga_3th_read_arc_icon(int mode) { load_or_free(kArc, mode); }
void vga_3th_read_mode_icon(int mode) { load_or_free(kModeSelect, mode); }
void vga_3gh_read_top_icon(int mode) { load_or_free(kSkinTop, mode); }

void vga_3th_read_tese_icon(int mode) {
    if (mode == 1) return free_pack(kPacks[kSpecial]);
    tese.count = 20;
    for (int i = 0; i < 20; ++i) {
        tese.rect[i] = {140 + 200 * (i % 5), 180 * (i / 5), 200, 200};
        tese.size1[i][0] = tese.size1[i][1] = tese.size2[i][0] = tese.size2[i][1] = 200;
        tese.state[i] = 0;
        if (load_pack(kPacks[kSpecial], i) == kLoaded) printf("i = %d, %d X %d \n", i, 200, 200);
    }
}

void vga_3th_read_main_icon(int) {}

bool vga_3th_read_fancier_icon(int mode) {
    const Pack_Row& row = kPacks[kFancier];
    if (mode == 1) {
        free_pack(row);
        return false;
    }
    char path[256];
    pack_path(row, 0, path, sizeof path);
    switch (load_pack(row)) {
    case kMissing: printf("Open file ERR:%s\n", path); return false;
    case kRefused: printf("damaged pack %s\n", path); return false;
    case kLoaded: break;
    }
    return true;
}

void (*const kStartUpIconPacks[14])(int) = {
    vga_3th_read_comm_icon,        norvo_vga_3th_read_song_baseicon, norvo_vga_3th_read_singer_baseicon,
    norvo_vga_3th_read_singer_opticon, norvo_vga_3th_read_scrollbar, vga_3th_read_pybar,
    norvo_vga_3th_read_backicon,   vga_3gh_read_song_opticon,        vga_3gh_read_songmode_opticon,
    vga_3gh_read_top_main_icon,    vga_3gh_read_norvo_top_icon,      vga_3gh_read_cloudmode_opticon,
    vga_3th_read_cloud_down_icon,  vga_3th_read_dance_opticon,
};
