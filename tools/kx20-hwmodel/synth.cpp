/*
 * Supplies the stroke glyphs and turns them into pen traces. LoadCharacterSet gathers glyphs from
 * a Hershey font and from per-character stroke data, brings both to a box of about 1000 units with
 * y downward, and files them under the code indices that BuildCodeTable lays out. SynthesiseTrace
 * distorts a glyph with random numbers drawn from one seed, and CleanTrace maps it without
 * distortion; both resample the strokes and finish in emit, which writes the coordinate stream
 * with its pen-up and end marks. Results repeat exactly for a seed only while the number and order
 * of random draws stay the same.
 */
#include "synth.h"

#include <iconv.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace hw {
namespace {

// splitmix64: small, fast and the same on every machine.
struct Rng {
    // The whole state, so equal seeds give equal sequences.
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed) {}
    uint64_t next() {
        uint64_t z = (s += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // The top 53 bits times 2^-53, which gives 0 <= x < 1 with each value exact in a double.
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    // Uses up one draw even when a is 0, so a distortion of size zero does not shift the values
    // that follow.
    double sym(double a) { return (uniform() * 2.0 - 1.0) * a; }  // -a..a
    // Box-Muller, keeping the cosine half; each call takes two draws. The floor on u keeps the
    // logarithm finite when a draw is 0.
    double gauss() {
        double u = uniform(), v = uniform();
        if (u < 1e-12) u = 1e-12;
        return std::sqrt(-2.0 * std::log(u)) * std::cos(6.283185307179586 * v);
    }
};

// An unreadable file and an empty one both give an empty string, which LoadHanziGlyph takes as no
// glyph.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The "medians" array: [[[x, y], ...], ...] in a 1024 box with y upward.
bool parse_medians(const std::string& text, Glyph* out) {
    // Not a general JSON reader: it starts at the first bracket after the key and follows the
    // nesting depth, where 2 is a stroke and 3 a point.
    size_t p = text.find("\"medians\"");
    if (p == std::string::npos) return false;
    p = text.find('[', p);
    if (p == std::string::npos) return false;
    int depth = 0;
    Stroke stroke;
    std::vector<double> nums;
    out->strokes.clear();
    for (size_t i = p; i < text.size(); ++i) {
        char c = text[i];
        if (c == '[') {
            ++depth;
            if (depth == 2) stroke.clear();
            if (depth == 3) nums.clear();
        } else if (c == ']') {
            // Turns y downward: 900 becomes 0 and -124 becomes 1024. A point without exactly two
            // numbers is dropped.
            if (depth == 3 && nums.size() == 2) stroke.push_back({nums[0], 900.0 - nums[1]});
            if (depth == 2 && !stroke.empty()) out->strokes.push_back(stroke);
            // Closing the outer bracket ends the scan, so arrays later in the text are not taken
            // for strokes.
            if (--depth == 0) break;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            char* end = nullptr;
            nums.push_back(std::strtod(text.c_str() + i, &end));
            i = size_t(end - text.c_str()) - 1;
        }
    }
    return !out->strokes.empty();
}

// Points every step along the polyline, ends included.
Stroke resample(const Stroke& s, double step) {
    Stroke out;
    if (s.empty()) return out;
    out.push_back(s[0]);
    // Distance walked since the last point given out, carried over corners so that spacing runs
    // along the whole line. With step 4 and two segments of length 6, the points fall at 0, 4, 8
    // and 12, and carry is 2 at the corner. It stays below step, so a segment of zero length gives
    // no point and no division by zero. The step must be positive.
    double carry = 0;
    for (size_t i = 1; i < s.size(); ++i) {
        double dx = s[i].x - s[i - 1].x, dy = s[i].y - s[i - 1].y;
        double len = std::hypot(dx, dy);
        double t = step - carry;
        while (t <= len) {
            out.push_back({s[i - 1].x + dx * t / len, s[i - 1].y + dy * t / len});
            t += step;
        }
        carry = len - (t - step);
    }
    const Point& last = s.back();
    // The end point is added only if more than a quarter step from the last one, which avoids a
    // nearly doubled point.
    if (std::hypot(out.back().x - last.x, out.back().y - last.y) > 0.25 * step) out.push_back(last);
    return out;
}

// With the offsets below, an undistorted glyph fills x 120..360 and y 60..300.
constexpr double kBox = 240.0;  // writing box in pixels
constexpr double kBoxX = 120.0, kBoxY = 60.0;

// Writes x, y pairs, with -1, 0 after each stroke and -1, -1 at the end.
void emit(std::vector<int16_t>& v, const std::vector<Stroke>& strokes) {
    for (const Stroke& s : strokes) {
        int before = int(v.size());
        for (const Point& p : s) {
            // Leaves room for the marks: the stream ends at 2044 values at most, within the 2048
            // that model.cpp copies. Strokes after the limit add nothing.
            if (v.size() >= 2040) break;
            long x = std::lround(p.x), y = std::lround(p.y);
            // A negative coordinate could be mistaken for the -1 of a mark.
            if (x < 0) x = 0;
            if (y < 0) y = 0;
            if (x > 32766) x = 32766;
            if (y > 32766) y = 32766;
            v.push_back(int16_t(x));
            v.push_back(int16_t(y));
        }
        if (int(v.size()) > before && v.size() < 2040) {
            v.push_back(-1);
            v.push_back(0);
        }
    }
    // Covers a stream cut off at the limit, where the stroke had no room for its pen-up, and a
    // glyph without strokes, which becomes -1, 0, -1, -1.
    if (v.empty() || v[v.size() - 2] != -1) {
        v.push_back(-1);
        v.push_back(0);
    }
    v.push_back(-1);
    v.push_back(-1);
}

}  // namespace

std::string GbkToUtf8(int lead, int trail) {
    iconv_t cd = iconv_open("UTF-8", "GBK");
    if (cd == iconv_t(-1)) return {};
    char in[2] = {char(lead), char(trail)};
    char out[8] = {};
    char* ip = in;
    char* op = out;
    size_t il = 2, ol = sizeof out;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    // Both a failed conversion and input left over count as no character; callers skip an empty
    // result.
    if (r == size_t(-1) || il != 0) return {};
    return std::string(out, size_t(op - out));
}

// The file name is the character itself in UTF-8. False simply means there is no stroke data for
// it.
bool LoadHanziGlyph(const std::string& dir, const std::string& utf8, Glyph* out) {
    std::string text = read_file(dir + "/" + utf8 + ".json");
    return !text.empty() && parse_medians(text, out);
}

std::map<int, Glyph> LoadHersheyFont(const std::string& path) {
    std::map<int, Glyph> font;
    std::string text = read_file(path);
    // Glyph records may wrap over several lines; join them by counts.
    std::string flat;
    for (char c : text)
        if (c != '\n' && c != '\r') flat += c;
    size_t p = 0;
    // Characters are numbered by their position in the file, starting at the space; the glyph
    // number in each record is not read.
    int ascii = 32;
    while (p + 8 <= flat.size()) {
        // A record has five columns for the glyph number, three for the count of pairs, then the
        // pairs.
        int count = std::atoi(flat.substr(p + 5, 3).c_str());
        p += 8;
        // A bad or cut-off record ends the reading quietly; the caller notices through the number
        // of glyphs.
        if (count <= 0 || p + 2 * size_t(count) > flat.size()) break;
        Glyph g;
        Stroke s;
        for (int i = 1; i < count; ++i) {  // pair 0 holds the glyph's left and right edge
            char a = flat[p + 2 * i], b = flat[p + 2 * i + 1];
            // A space followed by R lifts the pen and begins a new stroke.
            if (a == ' ' && b == 'R') {
                if (!s.empty()) g.strokes.push_back(s);
                s.clear();
                continue;
            }
            // The letter R is the zero of the coordinates, so it lands on 500, the centre of the
            // box, and S on 530.
            s.push_back({500.0 + (a - 'R') * 30.0, 500.0 + (b - 'R') * 30.0});
        }
        if (!s.empty()) g.strokes.push_back(s);
        p += 2 * size_t(count);
        // Glyphs without strokes, such as the space, are stored too, or the numbers after them
        // would slip.
        font[ascii++] = g;
    }
    return font;
}

// The writers, as scale, aspect, rotate, shear, wave, strokeShift,
// strokeScale, noise, stepMin, stepMax, joinProb, swapProb.
const Distortion kWriters[4] = {
    {0.20, 0.12, 5.0, 0.10, 25.0, 22.0, 0.08, 0.6, 3.0, 7.0, 0.0, 0.0},     // training, plain
    {0.20, 0.12, 7.0, 0.14, 35.0, 32.0, 0.12, 1.0, 3.0, 7.0, 0.30, 0.15},   // training, messy
    {0.25, 0.14, 6.0, 0.12, 30.0, 26.0, 0.10, 0.8, 2.5, 8.0, 0.0, 0.0},     // held apart, plain
    {0.25, 0.14, 8.0, 0.15, 38.0, 36.0, 0.13, 1.1, 2.5, 8.0, 0.35, 0.20},   // held apart, messy
};

Distortion TrainingPlain() { return kWriters[0]; }
Distortion TrainingMessy() { return kWriters[1]; }
Distortion HeldPlain() { return kWriters[2]; }
Distortion HeldMessy() { return kWriters[3]; }

uint64_t TraceSeed(uint64_t stream, uint32_t codeIndex, uint32_t sample) {
    // Code and sample occupy separate bits as long as the sample number is below 2^20, so no two
    // traces of a stream share a seed input.
    Rng r(stream * 0x100000001B3ull ^ (uint64_t(codeIndex) << 20) ^ sample);
    r.next();
    return r.next();
}

std::vector<int16_t> SynthesiseTrace(const Glyph& g, const Distortion& d, uint64_t seed) {
    Rng r(seed);
    // A copy, as the glyph is used again for further traces. In the swaps below, a stroke moved
    // back one place can be swapped again at the next step and so travel further.
    std::vector<Stroke> strokes = g.strokes;
    // Stroke order slips and cursive joins of the messy writers.
    for (size_t i = 0; i + 1 < strokes.size(); ++i)
        if (r.uniform() < d.swapProb) std::swap(strokes[i], strokes[i + 1]);
    // Per-stroke displacement and size about the stroke's centre.
    for (Stroke& s : strokes) {
        double cx = 0, cy = 0;
        for (const Point& p : s) {
            cx += p.x;
            cy += p.y;
        }
        // Needs a stroke with at least one point; both loaders store no empty strokes.
        cx /= double(s.size());
        cy /= double(s.size());
        double k = 1.0 + r.sym(d.strokeScale);
        double ox = r.sym(d.strokeShift), oy = r.sym(d.strokeShift);
        for (Point& p : s) p = {cx + (p.x - cx) * k + ox, cy + (p.y - cy) * k + oy};
    }
    std::vector<Stroke> joined;
    for (size_t i = 0; i < strokes.size(); ++i) {
        // A join merely appends the points, and the resampling later draws the connecting line
        // between the two strokes. The first stroke takes no draw here.
        if (!joined.empty() && r.uniform() < d.joinProb) {
            Stroke& last = joined.back();
            last.insert(last.end(), strokes[i].begin(), strokes[i].end());
        } else {
            joined.push_back(strokes[i]);
        }
    }
    // Smooth elastic warp, then one affine map into the writing box.
    const double wx = r.sym(d.wave), wy = r.sym(d.wave);
    const double fx = 0.8 + r.uniform() * 1.2, fy = 0.8 + r.uniform() * 1.2;
    const double px = r.uniform() * 6.283, py = r.uniform() * 6.283;
    const double scale = (1.0 + r.sym(d.scale)) * kBox / 1000.0;
    const double aspect = 1.0 + r.sym(d.aspect);
    const double angle = r.sym(d.rotate) * 3.141592653589793 / 180.0;
    const double shear = r.sym(d.shear);
    const double ca = std::cos(angle), sa = std::sin(angle);
    const double tx = kBoxX + r.sym(30.0), ty = kBoxY + r.sym(30.0);
    // One point spacing per trace, in pixels, as if each writer moved at a steady speed.
    const double step = d.stepMin + r.uniform() * (d.stepMax - d.stepMin);
    for (Stroke& s : joined) {
        for (Point& p : s) {
            double x = p.x - 500.0, y = p.y - 500.0;
            // Reads p, which stays unchanged until the assignment below, so both sines see the
            // point before the warp.
            x += wx * std::sin(fx * 3.1416 * p.y / 1000.0 + px);
            y += wy * std::sin(fy * 3.1416 * p.x / 1000.0 + py);
            x = x * aspect + shear * y;
            double rx = ca * x - sa * y, ry = sa * x + ca * y;
            p = {tx + kBox / 2 + rx * scale, ty + kBox / 2 + ry * scale};
        }
        // Resampling comes before the noise, so that each point given out gets its own jitter. The
        // braces in the next statement fix the order of the two gauss calls; as arguments of an
        // ordinary function call their order would be unspecified.
        s = resample(s, step);
        for (Point& p : s) p = {p.x + r.gauss() * d.noise, p.y + r.gauss() * d.noise};
    }
    std::vector<int16_t> v;
    emit(v, joined);
    return v;
}

std::vector<int16_t> CleanTrace(const Glyph& g) {
    std::vector<Stroke> strokes;
    for (const Stroke& s : g.strokes) {
        Stroke t;
        // Uses the same box as the distorted traces, but no random numbers, so a glyph always
        // gives the same trace: 500, 500 lands on 240, 180.
        for (const Point& p : s) t.push_back({kBoxX + p.x * kBox / 1000.0, kBoxY + p.y * kBox / 1000.0});
        strokes.push_back(resample(t, 4.0));
    }
    std::vector<int16_t> v;
    emit(v, strokes);
    return v;
}

// Index layout: 87 rows of 94 codes fill 0..8177, the further codes 8178..10834, and E9 46 stands
// at 10835.
std::vector<uint16_t> BuildCodeTable(const std::vector<uint16_t>& furtherCodes) {
    std::vector<uint16_t> t;
    t.reserve(10836);
    for (int lead = 0xA1; lead <= 0xF7; ++lead) {
        for (int trail = 0xA1; trail <= 0xFE; ++trail) t.push_back(GbkValue(lead, trail));
    }
    for (uint16_t c : furtherCodes) t.push_back(c);
    // Pads with zeros or cuts, so that the last code lands on index 10835 whatever the length of
    // the list.
    t.resize(10835, 0);
    t.push_back(GbkValue(0xE9, 0x46));
    return t;
}

bool LoadCharacterSet(const std::string& hanziDir, const std::string& hersheyFont, CharacterSet* out,
                      std::string* error) {
    struct stat st;
    // Checked at the start, because a missing folder would otherwise look like every single
    // character lacking stroke data.
    if (stat(hanziDir.c_str(), &st) != 0) {
        *error = "no stroke data folder " + hanziDir;
        return false;
    }
    std::map<int, Glyph> font = LoadHersheyFont(hersheyFont);
    // 95 glyphs are the ASCII characters 32 to 126.
    if (font.size() < 95) {
        *error = "cannot read the Hershey font " + hersheyFont;
        return false;
    }
    out->glyphs.clear();
    out->furtherCodes.clear();
    // Full-width ASCII of row A3: digits, letters and punctuation up to A3FD.
    for (int ascii = 0x21; ascii <= 0x7D; ++ascii) {
        // The digit 0, ASCII 30 hex, gets 188 + 15 = 203, where the digit set of model.cpp begins;
        // A gets 220 and a gets 252.
        auto it = font.find(ascii);
        if (it != font.end() && !it->second.strokes.empty()) out->glyphs[188 + ascii - 0x21] = it->second;
    }
    // GB2312 characters, rows B0..F7.
    for (int lead = 0xB0; lead <= 0xF7; ++lead)
        for (int trail = 0xA1; trail <= 0xFE; ++trail) {
            // Codes without a character or without stroke data are passed over, and the trainer
            // writes an entry without templates for them.
            std::string u = GbkToUtf8(lead, trail);
            Glyph g;
            if (!u.empty() && LoadHanziGlyph(hanziDir, u, &g))
                out->glyphs[1410 + (lead - 0xB0) * 94 + (trail - 0xA1)] = g;
        }
    // Further GBK characters with stroke data, ascending, outside the GB2312 rows.
    std::vector<std::pair<uint16_t, Glyph>> further;
    // The ascending order decides the index of each character, and the search stops in both loops
    // once 2657 are found.
    for (int lead = 0x81; lead <= 0xFE && further.size() < 2657; ++lead)
        for (int trail = 0x40; trail <= 0xFE && further.size() < 2657; ++trail) {
            if (trail == 0x7F) continue;
            // These codes already have their places in the table's 87 full rows.
            if (lead >= 0xA1 && lead <= 0xF7 && trail >= 0xA1) continue;
            if (lead == 0xE9 && trail == 0x46) continue;  // the code table's last entry
            std::string u = GbkToUtf8(lead, trail);
            Glyph g;
            // Three UTF-8 bytes restrict this to single characters from U+0800 to U+FFFF.
            if (u.size() == 3 && LoadHanziGlyph(hanziDir, u, &g)) further.push_back({GbkValue(lead, trail), g});
        }
    // The last set spans exactly 2657 indices, 8178 to 10834. On this failure the glyphs loaded so
    // far remain in *out, so the caller must not use it.
    if (further.size() != 2657) {
        *error = "the stroke data has " + std::to_string(further.size()) + " further GBK characters, not 2657";
        return false;
    }
    for (size_t i = 0; i < further.size(); ++i) {
        // Code and glyph are stored under the same position, which keeps the code table and the
        // trained templates in step.
        out->furtherCodes.push_back(further[i].first);
        out->glyphs[8178 + int(i)] = further[i].second;
    }
    return true;
}

}  // namespace hw
