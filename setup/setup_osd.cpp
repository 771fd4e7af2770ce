// The drawing rules of the setup pages.
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/fonts.h"
#include "setup/setup_pages.h"
#include "tv/tv.h"

namespace setuposd {

// Turns looks, texts and positions into calls on the TV surface and the fonts. Widths, centring
// and drawing all ask Proportional() for the font, so a text is measured in the font it is drawn
// in; Title, Label48 and Hint build on those helpers. A null text draws no characters and measures
// 0.
uint32_t Fg(Look look) { return look == Look::Focus ? kBlue : look == Look::Grey ? kGrey : kWhite; }
uint32_t Edge(Look look) { return look == Look::Focus ? kWhite : kBlack; }

bool Proportional() { return g_SetupData.Language >= '3'; }

namespace {
void text(int x, int y, uint32_t fg, uint32_t bg, const char* t, bool big) {
    // Negative positions stop here, because the casts to uint16_t below would turn -1 into 65535.
    if (!t || x < 0 || y < 0) return;
    if (Proportional())
        Show_System_Message(uint16_t(x), uint16_t(y), fg, bg, t, big ? 1 : 0, __FILE__, __LINE__, __func__);
    else if (big)
        show_str48(uint16_t(x), uint16_t(y), fg, bg, t);
    else
        show_str32(uint16_t(x), uint16_t(y), fg, bg, t);
}
}  // namespace

void Text48(int x, int y, uint32_t fg, uint32_t bg, const char* t) { text(x, y, fg, bg, t, true); }
void Text32(int x, int y, uint32_t fg, uint32_t bg, const char* t) { text(x, y, fg, bg, t, false); }

int Width48(const char* text) { return text ? (Proportional() ? Get_String_Length(1, text) : 24 * int(strlen(text))) : 0; }
int Width32(const char* text) { return text ? (Proportional() ? Get_String_Length(0, text) : 16 * int(strlen(text))) : 0; }

namespace {
// A width of 200 gives x 260; 720 or more gives 0, so x never goes negative.
int centre(int width) { return width < 720 ? (720 - width) / 2 : 0; }
}  // namespace

int Centre48(const char* text) { return centre(Width48(text)); }
int Centre32(const char* text) { return centre(Width32(text)); }

void Panel(bool whole) {
    if (whole) TV_FillSurface(0, 0, 720, 480, kBlack);
    TV_FillSurface(80, 75, 560, 340, kPanel);
}

void Title(const char* text, bool skip_marker) {
    if (!text) return;
    // Both bytes are tested first, so the skip cannot run past the NUL of a shorter text.
    if (skip_marker && text[0] && text[1]) text += 2;
    Text48(Centre48(text), 85, kRed, kWhite, text);
}

void Label48(int x, int y, Look look, const char* text) {
    if (!text) return;
    const int w = Width48(text);
    // The cleared strip ends at the panel's right edge, x 640: at x 355 a text 300 wide clears
    // only 285.
    if (w > 0) TV_FillSurface(x, y, x + w > 640 ? 640 - x : w, 48, kPanel);
    Text48(x, y, Fg(look), Edge(look), text);
}

void Hint(const char* text) {
    TV_FillSurface(80, 415, 560, 48, text ? kBlue : kBlack);
    if (text) Text32(Centre32(text), 423, kYellow, kBlack, text);
}

}  // namespace setuposd
