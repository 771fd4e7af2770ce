// Drawing rules every setup page shares: the panel, the centred title, item
// rows in their three looks, the hint line, and texts that go through the
// proportional font when the language byte is '3' or above.
#pragma once

#include <stdint.h>

namespace setuposd {

constexpr uint32_t kPanel = 0xFF0080C0, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kBlue = 0xFF0000FF,
                   kRed = 0xFFFF0000, kGrey = 0xFF7F7F7F, kYellow = 0xFFFFFF00;

enum class Look { Normal, Focus, Grey };

// Text and outline colours of a look.
uint32_t Fg(Look look);
uint32_t Edge(Look look);

bool Proportional();  // language byte '3' or above
// 48-px (big) or 32-px text at (x, y).
void Text48(int x, int y, uint32_t fg, uint32_t bg, const char* text);
void Text32(int x, int y, uint32_t fg, uint32_t bg, const char* text);
// 48-px text with the white outline most page texts have.
inline void Text48(int x, int y, uint32_t fg, const char* text) { Text48(x, y, fg, kWhite, text); }
// Drawn widths.
int Width48(const char* text);
int Width32(const char* text);
// x that centres a text on the 720-pixel screen.
int Centre48(const char* text);
int Centre32(const char* text);

// The page panel (80, 75) 560 x 340; whole: the screen cleared black first.
void Panel(bool whole);
// Title at y 85, centred, red with a white outline; skip_marker drops "*:".
void Title(const char* text, bool skip_marker);
// y of item n (1-based) on the 48-px pages.
inline int RowY(int n) { return 140 + 55 * (n - 1); }
// A 48-px label in a look, its area cleared with the panel colour first.
void Label48(int x, int y, Look look, const char* text);
// The hint line: the box (80, 415)-(640, 463) blue with the yellow text
// centred, or black when text is null.
void Hint(const char* text);

// Milliseconds a message stays before it is cleared again.
constexpr int kMessageMs = 1000;

}  // namespace setuposd
