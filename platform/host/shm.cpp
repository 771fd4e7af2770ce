#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "host.h"

int Box_shmget(int key, size_t size, int flags) {
    if (strcmp(Box_Root(), "/") == 0) return shmget(key_t(key), size, flags);
    return shmget(IPC_PRIVATE, size, (flags & 0777) | IPC_CREAT);
}

void* Box_shmat(int id) {
    void* p = shmat(id, nullptr, 0);
    // Marked for removal now: it goes when the last attach goes, crash or not.
    if (p != reinterpret_cast<void*>(-1) && strcmp(Box_Root(), "/") != 0) shmctl(id, IPC_RMID, nullptr);
    return p;
}

int Box_shmdt(const void* address) { return shmdt(address); }
