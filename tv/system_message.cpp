// Message texts of the German interface on the TV: the proportional Latin
// font, at positions corrected for the page they are drawn on, and the
// information line with the playing song's tone and the vocal channel.
#include <stdio.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "core/core_services.h"
#include "core/fonts.h"
#include "core/kx20.h"
#include "player/player.h"
#include "player/playlist.h"
#include "setup/setup.h"
#include "tv/tv.h"

namespace {

// Entries are switched by the language change on another thread, one pointer at a time.
const char* entry(const char* const* table, int i) { return __atomic_load_n(&table[i], __ATOMIC_RELAXED); }

int entry_of(const char* const* table, int count, const char* text, int offset = 0) {
    for (int i = 0; i < count; ++i) {
        const char* e = entry(table, i);
        if (e && e + offset == text) return i;
    }
    return -1;
}

const char* or_empty(const char* s) { return s ? s : ""; }

}  // namespace

void Show_System_Message(uint16_t x, uint16_t y, uint32_t fg, uint32_t bg, const char* text, int size,
                         const char* file, int line, const char* function) {
    if (!text || g_SetupData.Language != '3') return;
    KX20_LOG(4, "message from %s:%d %s", file ? file : "?", line, function ? function : "?");
    const int menu = TVMenu;
    const bool picker = SetupPageFlag == 35;
    int i;
    if (menu == 1 && picker && (i = entry_of(SingerMenu, 8, text)) >= 0) {
        if (i < 4)
            x = 130;
        else
            x = uint16_t(x + 50);
    } else if (menu == 1 && !picker && (i = entry_of(SingerMenu, 8, text)) >= 0 && (x == 90 || x == 232)) {
        x = 140;
        y = uint16_t(70 + 29 * i);
    } else if (menu == 3 && !picker && (i = entry_of(LangMenu, 12, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 20);
    } else if (menu == 4 && (i = entry_of(SongTypeMenu, 9, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 60);
    } else if (menu == 5 && (i = entry_of(DanceMenu, 8, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 30);
    } else if (menu >= 31 && menu <= 33 && (i = entry_of(ChineseMenu, 9, text)) >= 4 && i <= 7) {
        x = uint16_t(x + 50);
    } else if (menu >= 10 && menu <= 19 && !picker && entry_of(SingerMenu, 8, text, 2) >= 0) {
        x = 64;
        y = 35;
    }
    // Pages without a correction of their own place the common words.
    const bool other_page = menu != 1 && menu != 3 && menu != 4 && menu != 5 && !(menu >= 10 && menu <= 19) &&
                            !(menu >= 31 && menu <= 33);
    if (other_page && entry(msg, 7) && text == entry(msg, 7) && x == 60 && y == 250) {
        x = uint16_t(60 + (int(strlen(text)) * 24 - Get_String_Length(size, text)) / 2);
    } else if (other_page && entry(msg, 7) && text == entry(msg, 7) && x == 140 && y == 150) {
        x = uint16_t(130 + (148 - Get_String_Length(size, text)) / 2);
    } else if (other_page && entry(msg, 8) && text == entry(msg, 8) && x == 63 && y == 32) {
        // The information line: tone word, then the vocal word ending at x 620.
        const char* tone = entry(msg, 5);
        if (F9_Flag != 1 && OrderSongCount != 0) {
            char kind = g_Play_List[(g_cur_point % PLAY_LIST_SLOTS + PLAY_LIST_SLOTS) % PLAY_LIST_SLOTS].singer_kind;
            tone = kind == 'F' ? entry(msg, 4) : kind == 'M' ? entry(msg, 3) : entry(msg, 5);
        }
        char info[128];
        snprintf(info, sizeof info, "%s:%s", text, or_empty(tone));
        Show_Latin_Str(63, 32, fg, bg, info, size, g_surface_TV);
        const char* vocal = OrderSongCount == 0 || g_audio_flag == 1 ? entry(msg, 28) : g_audio_flag == 2 ? entry(msg, 29) : entry(msg, 30);
        if (vocal) Show_Latin_Str(uint16_t(620 - Get_String_Length(size, vocal)), 32, fg, bg, vocal, size, g_surface_TV);
        return;
    }
    Show_Latin_Str(x, y, fg, bg, text, size, g_surface_TV);
}
