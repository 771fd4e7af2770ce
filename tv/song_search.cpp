// Ordering a song by its number: the catalogue record goes into the play
// list, at the end or to play next.
#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "player/playlist.h"
#include "tv/tv.h"

int QVSearch_Song(const char* number, int mode) {
    int index = search_song_by_no(g_SongData, g_TotalSong, number);
    if (index < 0) return -1;
    int rc = mode == 1 ? PlayList_PlayNext(&g_SongData[index]) : PlayList_Append(&g_SongData[index]);
    return rc == 0 ? 1 : -2;
}
