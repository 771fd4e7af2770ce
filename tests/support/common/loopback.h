// Loopback sockets of the tests and benchmarks: free ports for peers and for
// the box's ports to be mapped to.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace loopback {

// A TCP (or type) socket bound to a free loopback port, listening when
// backlog > 0, and the port.
inline int BindFree(int* port, int backlog, int type = SOCK_STREAM) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (backlog > 0) listen(fd, backlog);
    *port = ntohs(addr.sin_port);
    return fd;
}

// A loopback port nobody listens on: bound and closed again.
inline int ClosedPort() {
    int port = 0;
    close(BindFree(&port, 0));
    return port;
}

}  // namespace loopback
