// The score after a listed song: random values that settle at or above the
// operator's floor, drawn centred on the TV.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "catalogue/catalogue.h"
#include "catalogue/message_tables.h"
#include "core/fonts.h"
#include "host_port.h"
#include "player/player.h"
#include "tv/tv.h"

namespace {

void draw_score(const char* text) {
    const int length = int(strlen(text));
    if (g_SetupData.Language < '3') {
        TV_FillSurface(360 - 12 * length, 310, 24 * length, 48, 0);
        show_str48(uint16_t(((720 - 24 * length) / 2) & ~3), 310, 0xffffff00, 0xff000000, text);
    } else {
        int w = Get_String_Length(1, text);
        TV_FillSurface((720 - w) / 2, 310, w, 48, 0);
        Show_System_Message(uint16_t((720 - w) / 2), 310, 0xffffff00, 0xff000000, text, 1, __FILE__, __LINE__,
                            __func__);
    }
}

}  // namespace

void CalculateScore(const char* file, int line, const char* function, int level) {
    printf("%s:%d %s CalculateScore(%d)\n", file, line, function, level);
    const int floor = uint8_t(Settings_Read_View().lowest_score);
    int score = 95;
    if (floor < 95) {
        int p = 1 + rand() % (95 - floor);
        printf("percent = %d, score = %d\n", p, floor + p);
        score = floor + p < 95 ? floor + p : 95;
    }
    const char* caption = msg[38] ? msg[38] : "";
    for (int i = 0; i < 50; ++i) {
        int value = i < 45 ? rand() % 100 : score + rand() % (100 - score);
        char text[32];
        snprintf(text, sizeof text, "%s%02d", caption, value);
        draw_score(text);
        Host_SleepMs(i < 35 ? 10 : i < 45 ? 50 : 100);
    }
    // The score stays up to 2 s, or until a key reaches the player.
    for (int t = 0; t < 2000 && g_ir_key_received == 0; ++t) Host_SleepMs(1);
}
