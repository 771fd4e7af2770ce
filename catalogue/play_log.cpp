// The play log: the numbers of the songs sung far enough, one after the other,
// folded into the play counts and top lists at the next rebuild.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "player/playlist.h"

void QVRec_Song() {
    char number[8];
    PlayList_Lock();
    memcpy(number, g_Play_List[g_cur_point].number, sizeof number);
    PlayList_Unlock();

    char path[64];
    snprintf(path, sizeof path, "%s/song%s_8.txt", "/mnt/vod_tarn", SN);
    FILE* f = Box_fopen(path, "r+b");
    if (!f) f = Box_fopen(path, "w+b");
    if (!f) {
        KX20_LOG(2, "open %s failed", path);
        return;
    }
    if (fseek(f, 0, SEEK_END) != 0 || fwrite(number, 1, sizeof number, f) != sizeof number)
        KX20_LOG(2, "write %s failed", path);
    fflush(f);
    fclose(f);
    Box_sync();
}
