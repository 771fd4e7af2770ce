#include "box_state.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "player/playlist.h"

namespace boxtest {

SongData NumberedSong(int n) {
    SongData r;
    memset(&r, ' ', sizeof r);
    char num[12];
    snprintf(num, sizeof num, "%08d", n);
    memcpy(r.number, num, 8);
    r.crlf[0] = '\r';
    r.crlf[1] = '\n';
    return r;
}

void ResetPlayList(int limit, int cur) {
    memset(g_Play_List, 0, sizeof g_Play_List);
    SONG_LIMIT = uint16_t(limit);
    g_cur_point = cur;
    g_save_point = cur;
    OrderSongCount = 0;
    F9_Flag = 0;
    F8_Flag = 0;
}

}  // namespace boxtest
