/*
 * Draws TrueType glyphs with FreeType into files of fixed-size cells and writes two conversion
 * tables between GBK and Big5. WriteAll gathers the wanted code points, opens the faces and runs
 * the Maker steps until one fails. A step goes through the codes of a character set, gets the code
 * point, renders it through Face, adds the edge ring and lets CellFile write the cell at its
 * offset. Faces are shared by the steps and keep their last size, so each step has to set the size
 * before it draws.
 */
#include "font_maker.h"

#include <errno.h>
#include <fcntl.h>
#include <iconv.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "core/font_layout.h"

namespace kx20font {

namespace {

const char kHanFont[] = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const long kHanMonoFace = 1;  // the collection's half-width ASCII face
const char kLatinFont[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char kThaiFont[] = "/usr/share/fonts/truetype/tlwg/Garuda.ttf";

// Converts byte codes of one character set to Unicode.
class Decoder {
  public:
    // The byte order is named in "UTF-32LE" so that iconv puts no byte order mark before the
    // character; with plain UTF-32 the output could be longer than 4 bytes.
    explicit Decoder(const char* code) : cd_(iconv_open("UTF-32LE", code)) {}
    ~Decoder() {
        if (ok()) iconv_close(cd_);
    }
    bool ok() const { return cd_ != iconv_t(-1); }
    // The code point of these bytes when they are exactly one character, else 0.
    uint32_t operator()(const uint8_t* bytes, size_t n) {
        // n must be at most 4, the size of in.
        char in[4], out[8];
        memcpy(in, bytes, n);
        char* ip = in;
        char* op = out;
        size_t il = n, ol = sizeof out;
        // Resets the conversion state, so that a pair that failed before cannot influence this
        // one.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        // Input left over, or output other than 4 bytes, means the bytes are not one single code
        // point. The 0 returned then is refused by Maker::want, so callers need no test of their
        // own.
        if (iconv(cd_, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - out != 4) return 0;
        uint32_t u;
        memcpy(&u, out, 4);
        return u;
    }

  private:
    iconv_t cd_;
};

// One output file: full size from the start, cells written where they belong.
class CellFile {
  public:
    // O_TRUNC empties an old file and ftruncate then extends it with zero bytes, so a cell that is
    // not put reads as blank. A size of -1, FileSize's answer for an unknown name, makes ftruncate
    // fail and ok() false.
    CellFile(const std::string& path, long size) : fd_(open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {
        if (fd_ >= 0 && ftruncate(fd_, size) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~CellFile() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0 && !failed_; }
    // A negative offset is skipped. A failed write is only remembered here and reported by finish,
    // so the loops do not test each cell.
    void put(long offset, const std::vector<uint8_t>& cell) {
        if (fd_ < 0 || offset < 0) return;
        if (pwrite(fd_, cell.data(), cell.size(), offset) != ssize_t(cell.size())) failed_ = true;
    }
    // A file counts as written only when this returns true: close can still report an error.
    // Setting fd_ to -1 keeps the destructor from closing it a second time.
    bool finish() {
        bool good = ok() && close(fd_) == 0;
        fd_ = -1;
        return good;
    }

  private:
    int fd_;
    bool failed_ = false;
};

// Glyph placement of one face at one cell height.
class Face {
  public:
    // After a failed load only ok() may be called, since the other methods use face_ unchecked.
    // lib has to outlive the object.
    Face(FT_Library lib, const char* path, FT_Long index = 0) {
        if (FT_New_Face(lib, path, index, &face_) != 0) face_ = nullptr;
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
    }
    bool ok() const { return face_ != nullptr; }
    void size(int pixels) {
        FT_Set_Pixel_Sizes(face_, 0, FT_UInt(pixels));
        // FreeType gives these in 1/64 pixels, with the descender negative below the baseline. The
        // shift rounds down, so -480 (7.5 pixels) becomes -8 and is stored as 8, a positive depth.
        ascender_ = int(face_->size->metrics.ascender >> 6);
        descender_ = int(-(face_->size->metrics.descender >> 6));
    }
    int ascender() const { return ascender_; }
    int descender() const { return descender_; }
    bool has(uint32_t u) const { return FT_Get_Char_Index(face_, u) != 0; }
    // Renders u; the coverage bitmap stays valid until the next call.
    FT_GlyphSlot render(uint32_t u) {
        FT_UInt index = FT_Get_Char_Index(face_, u);
        // Index 0 means that the font lacks the character; returning null keeps its placeholder
        // box out of the files. FT_LOAD_NO_BITMAP makes FreeType render the outline rather than
        // take a built-in bitmap. The glyph slot belongs to the face, so a call of advance
        // overwrites it too.
        if (!index || FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_RENDER) != 0) return nullptr;
        return face_->glyph;
    }
    int advance(uint32_t u) {
        FT_UInt index = FT_Get_Char_Index(face_, u);
        if (!index || FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP) != 0) return 0;
        // Adding 32 before the shift rounds to the nearest pixel: 608/64, which is 9.5, gives 10.
        return int((face_->glyph->advance.x + 32) >> 6);
    }

  private:
    FT_Face face_ = nullptr;
    int ascender_ = 0, descender_ = 0;
};

// Ink levels 1..127 from coverage, then a ring of edge bytes (128 + the
// strongest neighbouring ink level) around the ink.
void add_ring(std::vector<uint8_t>& cell, int w, int h, int row0 = 0) {
    // Neighbours are read from this copy. Read from cell itself, edge bytes just written would
    // count as ink and the ring would spread over the cell.
    std::vector<uint8_t> ink(cell);
    for (int y = row0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (ink[size_t(y * w + x)]) continue;
            int level = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    int xx = x + dx, yy = y + dy;
                    // Rows above row0 are neither read nor written, which keeps a header row out
                    // of the ring.
                    if (xx < 0 || yy < row0 || xx >= w || yy >= h) continue;
                    level = std::max(level, int(ink[size_t(yy * w + xx)]));
                }
            // A blank pixel whose neighbours are 40 and 127 becomes 255. Pixels without an ink
            // neighbour stay 0.
            if (level) cell[size_t(y * w + x)] = uint8_t(128 + level);
        }
}

// Scales 0..255 to 0..127: 255 gives 127 and 128 gives 64. Coverage 1 would round to 0, so it is
// raised to 1 and a touched pixel never reads as blank.
uint8_t ink_level(int coverage) { return coverage ? uint8_t(std::max(1, (coverage * 127 + 127) / 255)) : 0; }

// Copies a rendered bitmap into the cell with its origin at (left, top_row).
void blit(const FT_GlyphSlot g, std::vector<uint8_t>& cell, int w, int h, int left, int top_row, int row0 = 0) {
    // Parts outside the cell or above row0 are cut off. Rows are found through pitch, since a
    // bitmap row may take more bytes than its width.
    const FT_Bitmap& b = g->bitmap;
    for (unsigned r = 0; r < b.rows; ++r) {
        int y = top_row + int(r);
        if (y < row0 || y >= h) continue;
        for (unsigned c = 0; c < b.width; ++c) {
            int x = left + int(c);
            if (x < 0 || x >= w) continue;
            uint8_t v = ink_level(b.buffer[r * unsigned(b.pitch) + c]);
            uint8_t& d = cell[size_t(y * w + x)];
            d = std::max(d, v);
        }
    }
}

// Baseline row of a centred cell of height h at the face's current size.
int centred_baseline(const Face& face, int h) {
    // Divides the height in the ratio of ascender to descender, rounded, then moves down a little.
    // With h 32, ascender 30 and descender 8 it is (960 + 19) / 38 = 25, plus 1, plus 1, so row
    // 27. The max guards against division by zero.
    return (h * face.ascender() + (face.ascender() + face.descender()) / 2) /
               std::max(1, face.ascender() + face.descender()) +
           h / 32 + 1;
}

// A centred cell (fixed-width Han, Hangul and their half cells).
bool centred_cell(Face& face, uint32_t u, int w, int h, std::vector<uint8_t>& cell) {
    // Clears and resizes the cell, so callers can reuse one vector for each glyph. On false it is
    // blank and callers do not write it.
    cell.assign(size_t(w * h), 0);
    FT_GlyphSlot g = face.render(u);
    if (!g) return false;
    int baseline = centred_baseline(face, h);
    // Centres the ink, not the advance: 27 columns in a cell of 32 start at column 2. Vertically
    // glyphs follow the shared baseline instead, so that neighbouring characters line up. Ink
    // wider than the cell gives a negative left and blit cuts it.
    int left = (w - int(g->bitmap.width)) / 2;
    blit(g, cell, w, h, left, baseline - g->bitmap_top);
    add_ring(cell, w, h);
    return true;
}

// A proportional cell: pen at 1, advance stored in the last pixel of row 0.
bool proportional_cell(Face& face, uint32_t u, int w, int h, int baseline, std::vector<uint8_t>& cell) {
    cell.assign(size_t(w * h), 0);
    FT_GlyphSlot g = face.render(u);
    if (!g) return false;
    // The 2 extra columns hold the edge ring on both sides, which is also why the pen starts at 1:
    // an advance of 13.4 pixels is stored as 15.
    int advance = int((g->advance.x + 32) >> 6) + 2;
    blit(g, cell, w, h, 1 + g->bitmap_left, baseline - g->bitmap_top);
    add_ring(cell, w, h);
    // Must follow add_ring, which would take this byte for ink or write over it. The value
    // replaces whatever pixel was there and is capped at the cell width.
    cell[size_t(w - 1)] = uint8_t(std::min(advance, w));
    return true;
}

// The largest pixel size whose widest Latin letter fits the cell width.
int latin_pixels(Face& face, int w, int h) {
    // Tries sizes downwards and leaves the face at the one that fits. latin() relies on that side
    // effect and ignores the returned number.
    for (int px = h; px > 4; --px) {
        face.size(px);
        int widest = 0;
        for (uint32_t u : {uint32_t('M'), uint32_t('H'), uint32_t('O')})
            widest = std::max(widest, face.advance(u));
        if (widest + 2 <= w && face.ascender() + face.descender() <= h) return px;
    }
    return 8;
}

// Sizes the face for ASCII in w x h half cells: the largest size at which
// every glyph and the advance of the widest letters leave a free column on
// either side (half cells sit edge to edge, so ink there is cut or runs into
// the neighbour) and no ink falls above or below the cell.
void size_half_cells(Face& face, int w, int h) {
    // Sets the size as a side effect and returns nothing. If no size passes, the face stays at 5
    // pixels, the last one tried.
    for (int px = h; px > 4; --px) {
        face.size(px);
        bool fits = true;
        for (uint32_t u : {uint32_t('M'), uint32_t('W'), uint32_t('m'), uint32_t('w')})
            fits = fits && face.advance(u) + 2 <= w;
        // The same baseline as centred_cell uses, so the test sees the rows where the ink will
        // really land. Change both together.
        const int baseline = centred_baseline(face, h);
        for (uint32_t u = 0x21; u < 0x7F && fits; ++u)
            if (FT_GlyphSlot g = face.render(u)) {
                const int top = baseline - g->bitmap_top;
                // In a cell 12 wide the ink may take 10 columns. Characters the face lacks are not
                // tested, and the loop stops at the first one that does not fit.
                fits = int(g->bitmap.width) + 2 <= w && top >= 0 && top + int(g->bitmap.rows) <= h;
            }
        if (fits) return;
    }
}

// State shared by the steps that write the files. opt is a reference, so the options must outlive
// the Maker.
struct Maker {
    const Options& opt;
    std::set<uint32_t> wanted;
    FT_Library lib = nullptr;
    std::string error;

    // Without sparse each code above the blank is drawn; with it, only those found in the texts. A
    // 0 from Decoder is refused here.
    bool want(uint32_t u) const { return u > 0x20 && (!opt.sparse || wanted.count(u)); }
    std::string path(const char* name) const { return opt.dir + "/" + name; }
    bool fail(const std::string& what) {
        // Keeps the first message, so a later failure does not hide the cause. Returning false
        // lets a step end with "return fail(...)".
        if (error.empty()) error = what;
        return false;
    }

    // fnt<h>chs.txt: GBK layout.
    bool chs(Face& han, Face& half, int h) {
        char name[32];
        snprintf(name, sizeof name, "fnt%dchs.txt", h);
        CellFile out(path(name), FileSize(name));
        Decoder gbk("GBK");
        if (!out.ok() || !gbk.ok()) return fail(std::string("cannot write ") + name);
        // ASCII cells are half as wide as Han cells, so the two faces are sized separately: half
        // by search, han directly to the cell height.
        size_half_cells(half, h / 2, h);
        han.size(h);
        std::vector<uint8_t> cell;
        for (int c = 0x21; c < 0x7F; ++c)
            if (want(uint32_t(c)) && centred_cell(half, uint32_t(c), h / 2, h, cell))
                out.put(fontlayout::GbkSingle(h, uint8_t(c)), cell);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                uint8_t b[2] = {uint8_t(lead), uint8_t(trail)};
                // The loops cover more pairs than GBK assigns; those without a character decode to
                // 0 and are skipped. 0x7F is no trail byte.
                uint32_t u = trail == 0x7F ? 0 : gbk(b, 2);
                if (want(u) && centred_cell(han, u, h, h, cell))
                    out.put(fontlayout::GbkDouble(h, uint16_t(lead << 8 | trail)), cell);
            }
        return out.finish() || fail(std::string("cannot write ") + name);
    }

    // fnt<h>cht.txt: Big5 serial layout.
    bool cht(Face& han, Face& half, int h) {
        char name[32];
        snprintf(name, sizeof name, "fnt%dcht.txt", h);
        CellFile out(path(name), FileSize(name));
        Decoder big5("BIG5");
        if (!out.ok() || !big5.ok()) return fail(std::string("cannot write ") + name);
        size_half_cells(half, h / 2, h);
        han.size(h);
        std::vector<uint8_t> cell;
        for (int c = 0x21; c < 0x7F; ++c)
            if (want(uint32_t(c)) && centred_cell(half, uint32_t(c), h / 2, h, cell))
                out.put(fontlayout::Big5SerialOffset(h, uint16_t(c)), cell);
        for (int lead = 0xA1; lead <= 0xF9; ++lead)
            for (int trail = 0x40; trail <= 0xFE; ++trail) {
                // Big5 trail bytes come in two ranges, 0x40..0x7E and 0xA1..0xFE.
                if (trail > 0x7E && trail < 0xA1) continue;
                long at = fontlayout::Big5SerialOffset(h, fontlayout::Big5Serial(uint8_t(lead), uint8_t(trail)));
                // Offset 0 is taken as "no cell for this pair"; writing there would overwrite the
                // first cell.
                if (at == 0) continue;
                uint8_t b[2] = {uint8_t(lead), uint8_t(trail)};
                uint32_t u = big5(b, 2);
                if (want(u) && centred_cell(han, u, h, h, cell)) out.put(at, cell);
            }
        return out.finish() || fail(std::string("cannot write ") + name);
    }

    // The same walk as chs with CP949 codes, at the single height of 32 and with half cells 16
    // wide. CP949 trail bytes start at 0x41, and pairs without a character are dropped by want.
    bool korean(Face& han, Face& half) {
        CellFile out(path("fnt32kor.txt"), FileSize("fnt32kor.txt"));
        Decoder cp949("CP949");
        if (!out.ok() || !cp949.ok()) return fail("cannot write fnt32kor.txt");
        size_half_cells(half, 16, 32);
        han.size(32);
        std::vector<uint8_t> cell;
        for (int c = 0x21; c < 0x7F; ++c)
            if (want(uint32_t(c)) && centred_cell(half, uint32_t(c), 16, 32, cell))
                out.put(fontlayout::KoreanSingle(uint8_t(c)), cell);
        for (int lead = 0x81; lead <= 0xFE; ++lead)
            for (int trail = 0x41; trail <= 0xFE; ++trail) {
                uint8_t b[2] = {uint8_t(lead), uint8_t(trail)};
                uint32_t u = cp949(b, 2);
                if (want(u) && centred_cell(han, u, 32, 32, cell))
                    out.put(fontlayout::KoreanDouble(uint16_t(lead << 8 | trail)), cell);
            }
        return out.finish() || fail("cannot write fnt32kor.txt");
    }

    // fnt32latin.txt / fnt48latin.txt: ISO-8859-1 codes, proportional.
    bool latin(Face& face, int h) {
        char name[32];
        snprintf(name, sizeof name, "fnt%dlatin.txt", h);
        CellFile out(path(name), FileSize(name));
        if (!out.ok()) return fail(std::string("cannot write ") + name);
        int w = h / 2;
        latin_pixels(face, w, h);
        // Centres the band from ascender to descender: with h 48, ascender 20 and descender 5 the
        // baseline is 11 + 20 = row 31.
        int baseline = (h - face.ascender() - face.descender()) / 2 + face.ascender();
        std::vector<uint8_t> cell;
        for (int c = 0x21; c < 256; ++c) {
            // 0x7F to 0x9F are control codes. The other ISO-8859-1 codes equal their Unicode
            // values, so no Decoder is needed.
            if (c >= 0x7F && c < 0xA0) continue;
            if (want(uint32_t(c)) && proportional_cell(face, uint32_t(c), w, h, baseline, cell))
                out.put(long(c) * w * h, cell);
        }
        return out.finish() || fail(std::string("cannot write ") + name);
    }

    // Goes through Unicode rather than a byte code, up to U+1EF9, and VietnamSerial gives the cell
    // number. Serial 32 is treated as "no cell of its own" and skipped.
    bool vietnam(Face& face) {
        CellFile out(path("fnt48vie.txt"), FileSize("fnt48vie.txt"));
        if (!out.ok()) return fail("cannot write fnt48vie.txt");
        const int w = 24, h = 48;
        latin_pixels(face, w, h);
        // Sets the size that fits the width less 4, but at least 8. With the baseline moved down
        // by 2 below, this leaves rows free above the letters.
        face.size(std::max(8, latin_pixels(face, w, h) - 4));  // room for stacked marks
        int baseline = (h - face.ascender() - face.descender()) / 2 + face.ascender() + 2;
        std::vector<uint8_t> cell;
        for (uint32_t u = 0x21; u <= 0x1EF9; ++u) {
            int s = fontlayout::VietnamSerial(u);
            if (s == 32 || (u >= 0x7F && u < 0xA0)) continue;
            if (want(u) && proportional_cell(face, u, w, h, baseline, cell)) out.put(long(s) * w * h, cell);
        }
        return out.finish() || fail("cannot write fnt48vie.txt");
    }

    // fnt48tha.txt: ASCII and TIS-620 cells with their header rows.
    bool thai(Face& face) {
        fontlayout::ThaiGeometry g = fontlayout::ThaiSize(opt.thai_size);
        if (!g.width) return fail("Thai size must be 1, 2 or 3");
        // The size comes from the chosen geometry and not from FileSize, since cells differ with
        // thai_size.
        CellFile out(path("fnt48tha.txt"), 256L * g.width * g.rows);
        Decoder tis("TIS-620");
        if (!out.ok() || !tis.ok()) return fail("cannot write fnt48tha.txt");
        face.size(g.rows * 5 / 8);
        FT_GlyphSlot ko = face.render(0x0E01);
        // U+0E01 serves as the model consonant. Its top has to be read before the advance call
        // below, which loads into the same glyph slot.
        const int xh = ko ? ko->bitmap_top : g.rows / 3;   // top of a consonant above the baseline
        const int base_advance = face.advance(0x0E01);
        std::vector<uint8_t> cell;
        for (int c = 0x21; c < 256; ++c) {
            if (c >= 0x7F && c < 0xA1) continue;
            uint8_t b = uint8_t(c);
            uint32_t u = c < 0x80 ? uint32_t(c) : tis(&b, 1);
            if (!u || !want(u)) continue;
            FT_GlyphSlot gl = face.render(u);
            if (!gl) continue;
            cell.assign(size_t(g.width * g.rows), 0);
            const int top = gl->bitmap_top, rows = int(gl->bitmap.rows);
            // The ranges are the Thai vowel signs and tone marks that sit above a consonant; those
            // of the next line sit below it. They get their own kinds because they are placed
            // against a base glyph.
            const bool above = u == 0x0E31 || (u >= 0x0E34 && u <= 0x0E37) || (u >= 0x0E47 && u <= 0x0E4E);
            const bool below = u >= 0x0E38 && u <= 0x0E3A;
            // kind is 0 for a plain base, 1 for a raised base, 3 for a mark above and 4 for a mark
            // below. first is the height above the baseline of the first stored row.
            int kind = 0, rise = 0, first = 0, height, width, left;
            if (above || below) {
                kind = above ? 3 : 4;
                first = top;  // the mark's own rows
                height = rows;
                rise = rows + 1;
                // A mark drawn back over the previous letter has a negative bitmap_left. Adding
                // the consonant's advance brings it into the cell: 18 and -12 give column 6.
                left = std::max(0, base_advance + gl->bitmap_left);
                width = left + int(gl->bitmap.width);
            } else {
                // Base glyphs from the consonant top (Latin from the top that
                // lines up after the Thai lowering) down to the baseline or below.
                int line_top = c < 0x80 ? xh + g.lowering : xh;
                // With a line top of 16 and a glyph top of 21, rise is 5 and the stored rows begin
                // at 21.
                if (top > line_top) {  // taller than a consonant: a raised base
                    kind = 1;
                    rise = top - line_top;
                    line_top = top;
                }
                first = line_top;
                // Reaches the baseline at least, and further for ink below it: line top 16, glyph
                // top 16 and 20 rows give 20, while a low glyph with top 10 and 6 rows still gives
                // 16.
                height = std::max(line_top, line_top - top + rows);
                left = std::max(0, gl->bitmap_left);
                width = std::max(int((gl->advance.x + 32) >> 6), left + int(gl->bitmap.width)) + 1;
            }
            height = std::min(height, g.max_rows);
            width = std::min(width, g.width);
            // Glyph rows 1.. : row 1 + j holds the line first - j above the baseline.
            for (unsigned r = 0; r < gl->bitmap.rows; ++r) {
                // Row 0 is the header, so pixels start at row 1. With first 16 and a glyph top of
                // 10, the first bitmap row lands in row 7.
                int y = 1 + (first - top) + int(r);
                if (y < 1 || y >= g.rows) continue;
                for (unsigned col = 0; col < gl->bitmap.width; ++col) {
                    int x = left + int(col);
                    if (x < 0 || x >= g.width) continue;
                    cell[size_t(y * g.width + x)] = ink_level(gl->bitmap.buffer[r * unsigned(gl->bitmap.pitch) + col]);
                }
            }
            add_ring(cell, g.width, g.rows, 1);
            // The header is filled after add_ring: bytes 0 to 4 of row 0 hold width, height, kind,
            // 0 and rise. Byte 0 ends up as the width for marks too.
            cell[0] = uint8_t(kind == 3 || kind == 4 ? 0 : width);
            cell[1] = uint8_t(height);
            cell[2] = uint8_t(kind);
            cell[3] = 0;
            cell[4] = uint8_t(rise);
            if (kind == 3 || kind == 4) cell[0] = uint8_t(width);
            out.put(long(c) * g.width * g.rows, cell);
        }
        return out.finish() || fail("cannot write fnt48tha.txt");
    }

    // gbkbig5.ind and big5gbk.ind: a character maps to itself in the other code.
    bool tables() {
        iconv_t to_big5 = iconv_open("BIG5", "GBK"), to_gbk = iconv_open("GBK", "BIG5");
        if (to_big5 == iconv_t(-1) || to_gbk == iconv_t(-1)) return fail("iconv lacks GBK or BIG5");
        auto make = [](iconv_t cd, std::vector<uint8_t>& table) {
            // 128 rows of 512 bytes, one per lead byte from 0x80, with two bytes for each trail.
            // Entries left at 0 mean that the character has no counterpart.
            table.assign(65536, 0);
            for (int lead = 0x81; lead <= 0xFE; ++lead)
                for (int trail = 0x40; trail <= 0xFE; ++trail) {
                    char in[2] = {char(lead), char(trail)}, out[4];
                    char* ip = in;
                    char* op = out;
                    size_t il = 2, ol = sizeof out;
                    iconv(cd, nullptr, nullptr, nullptr, nullptr);
                    if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0 || op - out != 2) continue;
                    // Two output bytes could also be two single-byte characters; a first byte
                    // below 0x81 shows that and is refused.
                    if (uint8_t(out[0]) < 0x81) continue;
                    // For 0xB0 0xA1 this is 48 * 512 + 322 = 24898. The lead byte of the result is
                    // stored first.
                    size_t at = size_t(lead - 0x80) * 512 + size_t(trail) * 2;
                    table[at] = uint8_t(out[0]);
                    table[at + 1] = uint8_t(out[1]);
                }
        };
        std::vector<uint8_t> gb2big, big2gb;
        make(to_big5, gb2big);
        make(to_gbk, big2gb);
        iconv_close(to_big5);
        iconv_close(to_gbk);
        for (auto [name, table] : {std::pair{"gbkbig5.ind", &gb2big}, std::pair{"big5gbk.ind", &big2gb}}) {
            CellFile out(path(name), 65536);
            out.put(0, *table);
            if (!out.finish()) return fail(std::string("cannot write ") + name);
        }
        return true;
    }
};

}  // namespace

std::set<uint32_t> CodePoints(const std::string& s) {
    std::set<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        uint8_t b = uint8_t(s[i]);
        // The top bits of the first byte give the length: 110 two bytes, 1110 three, 11110 four.
        // Any other byte, or a sequence cut off by the end of the text, is passed over one byte at
        // a time.
        int n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
        if (!n || i + size_t(n) > s.size()) {
            ++i;
            continue;
        }
        // The mask keeps the payload bits of the first byte, 0x0F for three bytes. E4 B8 AD gives
        // 4, then 0x138, then 0x4E2D.
        uint32_t u = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n; ++k) u = u << 6 | (uint8_t(s[i + size_t(k)]) & 0x3F);
        out.insert(u);
        i += size_t(n);
    }
    return out;
}

// Returns an empty string when the code is unknown or the text cannot be converted completely,
// which looks the same as the result for empty input.
std::string Encode(const std::string& utf8, const char* code) {
    iconv_t cd = iconv_open(code, "UTF-8");
    if (cd == iconv_t(-1)) return {};
    std::string in = utf8, out(utf8.size() * 4 + 8, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = in.size(), ol = out.size();
    size_t rc = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (rc == size_t(-1) || il != 0) return {};
    // iconv lowers ol by what it writes, so the difference is the length of the result.
    out.resize(out.size() - ol);
    return out;
}

long FileSize(const std::string& name) {
    using namespace fontlayout;
    for (int h : {24, 32, 48}) {
        // The offset of the last code, 0xFEFE, plus one full cell.
        if (name == "fnt" + std::to_string(h) + "chs.txt") return GbkDouble(h, 0xFEFE) + Full(h);
        if (name == "fnt" + std::to_string(h) + "cht.txt") return Big5UserBase(h);
    }
    if (name == "fnt64cht.txt") return Big5UserBase(64);
    if (name == "fnt32kor.txt") return KoreanDouble(0xFEFE) + 1024;
    if (name == "fnt32latin.txt") return 256L * 512;
    if (name == "fnt48latin.txt") return 256L * 1152;
    if (name == "fnt48tha.txt") return 256L * 2304;
    if (name == "fnt48vie.txt") return long(kVietnamSerials) * 1152;
    if (name == "gbkbig5.ind" || name == "big5gbk.ind") return 65536;
    return -1;
}

int WriteAll(const Options& options, std::string* error) {
    Maker m{options, {}, nullptr, {}};
    // Gathered in any case, though the set matters only when sparse is on.
    for (const std::string& t : options.texts) {
        std::set<uint32_t> cps = CodePoints(t);
        m.wanted.insert(cps.begin(), cps.end());
    }
    if (FT_Init_FreeType(&m.lib) != 0) {
        if (error) *error = "FreeType does not start";
        return -1;
    }
    bool ok;
    {
        // The faces live in an inner block so that their destructors run before FT_Done_FreeType,
        // which frees faces still open; the other order would release them twice.
        Face han(m.lib, kHanFont), half(m.lib, kHanFont, kHanMonoFace), latin(m.lib, kLatinFont),
            thai(m.lib, kThaiFont);
        if (!han.ok() || !half.ok() || !latin.ok() || !thai.ok()) {
            m.error = std::string("missing font: ") + (!han.ok() || !half.ok() ? kHanFont : !latin.ok() ? kLatinFont : kThaiFont) +
                      " (bash scripts/setup.sh)";
            ok = false;
        } else {
            // Each step runs only if the ones before it succeeded. Files finished before a failure
            // stay in the folder.
            ok = m.tables();
            for (int h : {24, 32, 48}) ok = ok && m.chs(han, half, h);
            for (int h : {24, 32, 48, 64}) ok = ok && m.cht(han, half, h);
            ok = ok && m.korean(han, half) && m.latin(latin, 32) && m.latin(latin, 48) && m.vietnam(latin) && m.thai(thai);
        }
    }
    FT_Done_FreeType(m.lib);
    if (!ok && error) *error = m.error;
    return ok ? 0 : -1;
}

}  // namespace kx20font
