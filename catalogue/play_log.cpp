// The play log: the numbers of the songs sung far enough, one after the other,
// folded into the play counts and top lists at the next rebuild. A fold takes
// the log aside under a new name first, so that plays appended while it runs
// land in a new log and none is folded twice or dropped with the old one.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <mutex>

#include "catalogue/catalogue.h"
#include "core/kx20.h"
#include "player/playlist.h"

namespace {

// Held around an append and around the renames of a fold; counted as held,
// so that no thread stops with it.
std::mutex g_log_mutex;

struct LogLock {
    LogLock() {
        g_log_mutex.lock();
        Host_LockTaken();
    }
    ~LogLock() {
        g_log_mutex.unlock();
        Host_LockReleased();
    }
};

}  // namespace

std::string Play_Log_Path() {
    char path[64];
    snprintf(path, sizeof path, "%s/song%s_8.txt", "/mnt/vod_tarn", SN);
    return path;
}

void QVRec_Song() {
    char number[8];
    PlayList_Lock();
    memcpy(number, g_Play_List[g_cur_point].number, sizeof number);
    PlayList_Unlock();

    const std::string path = Play_Log_Path();
    {
        LogLock lock;
        FILE* f = Box_fopen(path.c_str(), "r+b");
        if (!f) f = Box_fopen(path.c_str(), "w+b");
        if (!f) {
            KX20_LOG(2, "open %s failed", path.c_str());
            return;
        }
        if (fseek(f, 0, SEEK_END) != 0 || fwrite(number, 1, sizeof number, f) != sizeof number)
            KX20_LOG(2, "write %s failed", path.c_str());
        fflush(f);
        fclose(f);
    }
    Box_sync();
}

int Play_Log_Stage(const char* staged) {
    const std::string path = Play_Log_Path();
    LogLock lock;
    if (!Box_Exists(path.c_str())) return 1;
    return Box_rename(path.c_str(), staged) == 0 ? 0 : -1;
}

void Play_Log_Unstage(const char* staged) {
    const std::string path = Play_Log_Path();
    LogLock lock;
    if (!Box_Exists(path.c_str())) Box_rename(staged, path.c_str());
}
