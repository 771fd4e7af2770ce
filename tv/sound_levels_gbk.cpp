// The karaoke effect levels (microphone, treble, bass, echo, delay), stepped by
// the TV keys and the phone remote alike: the new level goes to the front-panel
// controller as one command and value sequence, and a notice on the TV shows it.
#include "catalogue/catalogue.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "core/kx20_uart.h"
#include "player/bbe.h"
#include "tv/tv.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF, kBlack = 0xFF000000, kYellow = 0xFFFFFF00, kGreen = 0xFF00FE00,
                   kRed = 0xFFFF0000;

struct Effect {
    uint8_t command;
    uint8_t values[9];  // the value byte of levels 0..8
    const char* label;
    const char* english;
};
// The microphone's value byte is 232 minus the level.
constexpr Effect kEffects[5] = {
    {174, {232, 231, 230, 229, 228, 227, 226, 225, 224}, "Mic", "Mic"},
    {175, {0x76, 0x77, 0x7E, 0x7D, 0x7C, 0x7B, 0x7A, 0x79, 0x78}, "高音", "Treble"},
    {174, {0x66, 0x67, 0x6E, 0x6D, 0x6C, 0x6B, 0x6A, 0x69, 0x68}, "低音", "Bass"},
    {172, {0x10, 0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x00}, "混响", "Echo"},
    {176, {0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F}, "延时", "Delay"},
};

int get(int effect) {
    switch (effect) {
        case Effect_Mic: return Mic1_Value;
        case Effect_Treble: return Treble_Effect_Value;
        case Effect_Bass: return Bass_Effect_Value;
        case Effect_Echo: return Surroud_Effect_Value;
        default: return Delay_Effect_Value;
    }
}

void set(int effect, int v) {
    switch (effect) {
        case Effect_Mic: Mic1_Value = v; break;
        case Effect_Treble: Treble_Effect_Value = v; break;
        case Effect_Bass: Bass_Effect_Value = v; break;
        case Effect_Echo: Surroud_Effect_Value = v; break;
        default: Delay_Effect_Value = v; break;
    }
}

void arm_notice_clear() {
    Clean_SecEC = 5000;
    JOBStepEC = 0;
    JOBFlagEC = 1;
}

}  // namespace

const char* const Sound_Level_Texts[9] = {"-4", "-3", "-2", "-1", " 0 ", "+１", "+２", "+３", "+４"};

bool Sound_Level_Step(int effect, bool up) {
    if (effect < Effect_Mic || effect > Effect_Delay) return false;
    const Effect& e = kEffects[effect];
    // The level may come from the operator's karaoke sound file unchecked.
    const int before = get(effect);
    if (before < 0 || before > 8) return false;
    const int level = up ? (before < 8 ? before + 1 : 8) : (before > 0 ? before - 1 : 0);
    if (level != before) {
        set(effect, level);
        Serial_Sequence seq(Serial_Port::PIC);
        seq.Write(e.command, 10000);
        seq.Write(e.values[level], 100000);
    }
    const bool english = g_SetupData.Language == '2';
    TV_FillSurface(470, 110, 170, 38, 0);
    TV_FillSurface(470, 110, 138, 38, level <= 3 ? kYellow : level == 4 ? kGreen : kRed);
    const bool wide = english && effect == Effect_Treble;
    show_str32(wide ? 470 : 475, 113, kWhite, kBlack, english ? e.english : e.label);
    show_str32(english ? 565 : 539, 113, kWhite, kBlack, Sound_Level_Texts[level]);
    arm_notice_clear();
    return true;
}

void Show_Sound_Tip(int box_width, int text_x, const char* text) {
    TV_FillSurface(470, 110, 170, 38, 0);
    TV_FillSurface(470, 110, box_width, 38, kGreen);
    if (text) show_str32(uint16_t(text_x), 113, kWhite, kBlack, text);
    arm_notice_clear();
}
