/*
 * Failures come back to the caller or go to stderr, and nothing here throws: a time-out that
 * cannot be set is only printed, a broken-off send returns its short count, and a socket whose
 * set-up fails is closed.
 */
#include "network/socket_io.h"

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "host_port.h"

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
        // An expired SO_SNDTIMEO also ends the loop here, so a result below size means the
        // remaining bytes were not accepted.
        if (n <= 0) break;
        sent += size_t(n);
    }
    return sent;
}

int Net_Udp_Socket(int port, bool shared) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return -1;
    const int flags = fcntl(fd, F_GETFL, 0);
    const int on = 1;
    struct sockaddr_in addr = {};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_ANY);
    addr.sin_port = htons(uint16_t(Box_Port(port)));
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0 ||
        (shared && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) < 0) ||
        bind(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) < 0) {
        // close may overwrite errno, so the failed step's code is kept for the caller.
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}
