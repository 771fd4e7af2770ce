// The public-play settings file, written by the setup pages, the next-song
// thread when it ends public play, and the factory reset.
#include <string.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "setup/setup.h"

void Save_PublicSetting(int mode) {
    char path[256];
    snprintf(path, sizeof path, "%s/public%s_8.dat", "/mnt/vod_tarn", SN);
    uint8_t record[2 + sizeof MultiPlayList];
    record[0] = Multi_PublicPlayFlag;
    record[1] = uint8_t(Multi_PublicPlayVolume);
    {
        std::lock_guard<std::mutex> hold(g_public_play_lock);
        if (mode == 1) {
            for (int i = 0; i < 100; ++i)
                if (Multi_PublicPlay_FindSong_Flag[i] == 0) memset(MultiPlayList + 10 * i, 0, 10);
        }
        memcpy(record + 2, MultiPlayList, sizeof MultiPlayList);
    }
    if (Write_Changed_File(path, record, sizeof record) != 0) printf("save %s fail !!!\n", path);
}
