// Page 49: a song's private volume. The 8-digit number is typed; once the
// song is found Left and Right change its volume in steps of 5 between 10 and
// 100, and Enter stores it in the song's record and every list file holding it.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/list_files.h"
#include "catalogue/message_tables.h"
#include "core/core_services.h"
#include "core/kx20.h"
#include "host_port.h"
#include "setup/data_menus.h"
#include "setup/setup.h"
#include "setup/setup_pages.h"
#include "setup/singer_list.h"
#include "tv/tv.h"

using namespace setuposd;

// Runs a two-field page in which SetupIChoiceCount is 1 for the song number and 2 for the volume.
// Digits collect in Enter_NO, and the eighth triggers Find_SongExist; on success to_volume_field
// takes over the volume in TVSetup_PrivateVolume. step then changes the shown figure and that
// variable together, and Enter hands over to Save_SongNOVolume. FindSong_Flag guards saving, so a
// song must have been found first. The song information editor shares TVSetup_PrivateVolume.
volatile uint8_t TVSetup_PrivateVolume;
uint8_t FindSong_Flag;
char TVSetup_SongNOVolume[4];

namespace {

constexpr uint8_t kNoVolume = 255;
// The volume shown and changed; TVSetup_PrivateVolume keeps "none" (255)
// until Left or Right changes it, so a song without a private volume keeps
// its blank byte when Enter saves it unchanged.
int shown_volume;

void number_row(Look look) { Label48(140, 135, look, SongVolumeControlItem[0]); }
void volume_row(Look look) { Label48(140, 195, look, SongVolumeControlItem[1]); }

void draw_number() {
    // Clears the full width of the number, so a deleted digit disappears.
    TV_FillSurface(310, 135, 200, 50, kPanel);
    show_str48(310, 135, kWhite, kBlack, Enter_NO);
}

void draw_volume(int clear_width) {
    TV_FillSurface(310, 195, clear_width, 50, kPanel);
    char s[8];
    snprintf(s, sizeof s, "%d", shown_volume);
    show_str48(310, 195, kWhite, kBlack, s);
}

void clear_entry() {
    memset(Enter_NO, 0, sizeof Enter_NO);
    Enter_Count = 0;
    memset(TVSetup_SongNOVolume, 0, sizeof TVSetup_SongNOVolume);
}

void to_volume_field() {
    number_row(Look::Normal);
    volume_row(Look::Focus);
    SetupIChoiceCount = 2;
    const int v = TVSetup_PrivateVolume;
    // 63 is shown as 60; a song without a private volume is shown as 100.
    shown_volume = v == kNoVolume ? 100 : v - v % 5;
    // A real volume is rounded in the variable too, so Enter saves 60 for 63 even without a step.
    // The value 255 must stay, as Enter recognises "none" by it.
    if (v != kNoVolume) TVSetup_PrivateVolume = uint8_t(shown_volume);
    draw_volume(170);
    // Only the count is reset; the number stays in Enter_NO and on screen.
    Enter_Count = 0;
}

void digit(uint8_t key) {
    // Digits are ignored once the volume has the focus. The limit of 8 leaves room for the closing
    // NUL.
    if (SetupIChoiceCount != 1 || Enter_Count >= 8) return;
    Enter_NO[Enter_Count] = char(key);
    Enter_Count = Enter_Count + 1;
    Enter_NO[Enter_Count] = 0;
    SongNOInputted = 1;
    draw_number();
    if (Enter_Count < 8) return;
    if (Find_SongExist(Enter_NO)) {
        FindSong_Flag = 1;
        to_volume_field();
        return;
    }
    show_str48(160, 265, kRed, kWhite, No_SongFindMsg[0]);
    // The message stays up for this time, then it and the number are wiped and typing starts
    // afresh.
    Host_SleepMs(kMessageMs);
    TV_FillSurface(310, 195, 170, 50, kPanel);
    TV_FillSurface(160, 265, 400, 50, kPanel);
    TV_FillSurface(310, 135, 280, 50, kPanel);
    clear_entry();
}

void step(int delta) {
    const int v = shown_volume;
    // In steps of 5 these limits allow 95 to 100 and 15 to 10, but nothing beyond.
    if (delta > 0 && v < 96) shown_volume = v + 5;
    else if (delta < 0 && v > 14) shown_volume = v - 5;
    else return;
    // Reached only after a real step: Right at a shown 100 returns earlier, so "none" survives it.
    TVSetup_PrivateVolume = uint8_t(shown_volume);
    draw_volume(delta > 0 ? 170 : 100);
}

}  // namespace

void Show_SongVolumeAdj_Menu() {
    SetupPageFlag = 49;
    SetupIChoiceCount = 1;
    Panel(true);
    const char* title = SongInformationMenu[0];
    if (Proportional())
        Title(title, true);
    else if (title)
        Text48(180, 80, kRed, kWhite, title + 2);
    number_row(Look::Focus);
    volume_row(Look::Normal);
    const char* scope = SongVolumeControlItem[3] ? SongVolumeControlItem[3] : "";
    Text32(330 - 8 * int(strlen(scope)), 320, kBlue, kWhite, scope);
    Text32(160, 355, kBlue, kWhite, SongVolumeControlItem[2]);
    clear_entry();
    // Forgets the song of an earlier visit; until a new one is found, Enter does nothing.
    FindSong_Flag = 0;
}

bool Song_Volume_Key(uint8_t key) {
    if (SetupPageFlag != 49) return false;
    if (key >= '0' && key <= '9') {
        digit(key);
        return true;
    }
    switch (key) {
        case KEY_DELETE:
            // Works on the number field only; the volume is changed by stepping.
            if (SetupIChoiceCount == 1 && Enter_Count > 0) {
                Enter_Count = Enter_Count - 1;
                Enter_NO[Enter_Count] = 0;
                draw_number();
            }
            return true;
        case KEY_DOWN:
            if (FindSong_Flag && SetupIChoiceCount == 1) to_volume_field();
            return true;
        case KEY_UP: return true;
        case KEY_RIGHT: case KEY_LEFT:
            if (SetupIChoiceCount == 2) step(key == KEY_RIGHT ? 1 : -1);
            return true;
        case KEY_ENTER:
            if (!FindSong_Flag) return true;
            // Unchanged "none" stays the blank byte.
            if (TVSetup_PrivateVolume == kNoVolume) TVSetup_PrivateVolume = ' ';
            Save_SongNOVolume();
            return true;
        case KEY_RETURN:
            // Return goes back one stage at a time: from the volume to an empty number field, and
            // from there to the menu.
            if (SetupIChoiceCount == 2) {
                // Cleared with the number, or Enter would still save for the song just left.
                FindSong_Flag = 0;
                TV_FillSurface(310, 135, 125, 50, kPanel);
                TV_FillSurface(310, 195, 125, 50, kPanel);
                clear_entry();
                volume_row(Look::Normal);
                number_row(Look::Focus);
                SetupIChoiceCount = 1;
            } else {
                Show_SongDataMaintain_Menu();
            }
            return true;
        default: return false;
    }
}
