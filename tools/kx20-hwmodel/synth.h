// Character shapes from the stroke data packages and synthetic handwriting
// traces made from them with fixed seeds. Shared by the model maker, the
// accuracy test and the benchmark, so that all three see the same writers.
#pragma once

#include <stdint.h>

#include <map>
#include <string>
#include <vector>

namespace hw {

struct Point {
    double x, y;
};
using Stroke = std::vector<Point>;

// A character as pen strokes in writing order, in a box of about 1000 x 1000
// units with y growing downward.
struct Glyph {
    std::vector<Stroke> strokes;
};

// GBK code with the lead byte in the low byte (as the code table holds it).
inline uint16_t GbkValue(int lead, int trail) { return uint16_t(lead | trail << 8); }
// UTF-8 text of a two-byte GBK code (lead, trail), empty when it has none.
std::string GbkToUtf8(int lead, int trail);

// Stroke medians of one character of the hanzi-writer-data package (folder
// holding "<character>.json"); false when the package has no such character.
bool LoadHanziGlyph(const std::string& dir, const std::string& utf8, Glyph* out);

// The glyphs of a Hershey font file (.jhf), by ASCII code from 32 on.
std::map<int, Glyph> LoadHersheyFont(const std::string& path);

// How much a synthetic writer distorts a character.
struct Distortion {
    double scale = 0.2;         // +- relative size change
    double aspect = 0.12;       // +- relative change of width against height
    double rotate = 5.0;        // +- degrees
    double shear = 0.10;        // +- slant
    double wave = 25.0;         // amplitude of a smooth elastic warp, in units
    double strokeShift = 22.0;  // +- units each stroke moves on its own
    double strokeScale = 0.08;  // +- relative size change of each stroke
    double noise = 0.6;         // pixels of jitter on each point
    double stepMin = 3.0, stepMax = 7.0;  // pixels between sampled points
    double joinProb = 0.0;      // chance that a stroke runs on into the next
    double swapProb = 0.0;      // chance that two neighbouring strokes swap
};

// The writers the model maker trains on, and the held-apart writers of the
// accuracy checks (other seeds, other distortion amounts).
Distortion TrainingPlain();
Distortion TrainingMessy();
Distortion HeldPlain();
Distortion HeldMessy();

// Stream kinds, so that training and held-apart seeds never meet.
constexpr uint64_t kTrainSeed = 0x5eed0001;
constexpr uint64_t kHeldSeed = 0x7e570002;
uint64_t TraceSeed(uint64_t stream, uint32_t codeIndex, uint32_t sample);

// One trace of the glyph as a writer's StrokeBuffer: screen points in a
// writing box near (box_x, box_y) of about box pixels, (-1, 0) after each
// stroke, (-1, -1) at the end, at most 2040 values before the closing marks.
std::vector<int16_t> SynthesiseTrace(const Glyph& g, const Distortion& d, uint64_t seed);

// The glyph written without distortion.
std::vector<int16_t> CleanTrace(const Glyph& g);

// The characters the model covers: code index -> glyph, for the digits,
// letters and punctuation (from the Hershey font) and every GBK character of
// the code table with stroke data. furtherCodes receives the 2657 further GBK
// codes (lead | trail << 8) of code indexes 8178..10834.
struct CharacterSet {
    std::map<int, Glyph> glyphs;
    std::vector<uint16_t> furtherCodes;
};
bool LoadCharacterSet(const std::string& hanziDir, const std::string& hersheyFont, CharacterSet* out,
                      std::string* error);

// The fixed code table: 10836 values, lead byte low.
std::vector<uint16_t> BuildCodeTable(const std::vector<uint16_t>& furtherCodes);

}  // namespace hw
