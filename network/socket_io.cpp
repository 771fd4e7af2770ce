#include "network/socket_io.h"

#include <errno.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/time.h>

void Net_Set_Timeout(int fd, int option, int seconds) {
    struct timeval tv = {seconds, 0};
    if (setsockopt(fd, SOL_SOCKET, option, &tv, sizeof tv) != 0) perror("setsockopt");
}

size_t Net_Send_All(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    size_t sent = 0;
    while (sent < size) {
        const ssize_t n = send(fd, p + sent, size - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        sent += size_t(n);
    }
    return sent;
}
