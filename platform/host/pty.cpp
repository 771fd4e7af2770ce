/*
 * Opens a pseudo-terminal pair and publishes its slave side as a link at a box path, so that code
 * opening that path talks to the holder of the master. Opening fills the Host_Pty only after every
 * required step has worked; on failure it closes its descriptors and returns -1 with the errno of
 * the failed step. Closing takes the same struct and resets it.
 */
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include "host.h"
#include "host_pty.h"

int Host_Pty_Open(const char* box_path, Host_Pty* pty, bool master_nonblocking) {
    if (!box_path || !pty) {
        errno = EINVAL;
        return -1;
    }
    int flags = O_RDWR | O_NOCTTY | O_CLOEXEC | (master_nonblocking ? O_NONBLOCK : 0);
    int master = posix_openpt(flags);
    if (master < 0) return -1;
    if (grantpt(master) != 0 || unlockpt(master) != 0) {
        int e = errno;
        close(master);
        errno = e;
        return -1;
    }
    char name[128];
    if (ptsname_r(master, name, sizeof name) != 0) {
        int e = errno;
        close(master);
        errno = e;
        return -1;
    }
    // Stays open with the pair: on Linux a read of the master fails with EIO while no slave
    // descriptor is open.
    int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave < 0) {
        int e = errno;
        close(master);
        errno = e;
        return -1;
    }
    // Raw from the start: a canonical line with echo would send the far end's
    // own bytes back to it before the box sets the port up.
    struct termios tio;
    if (tcgetattr(slave, &tio) == 0) {
        cfmakeraw(&tio);
        cfsetispeed(&tio, B19200);
        cfsetospeed(&tio, B19200);
        tio.c_cflag |= CLOCAL | CREAD;
        tio.c_cc[VMIN] = 1;
        tio.c_cc[VTIME] = 0;
        tcsetattr(slave, TCSANOW, &tio);
    }

    std::string link = Box_Path(box_path);
    std::string tmp = link + ".new";
    // A leftover temporary link would make symlink fail with EEXIST.
    unlink(tmp.c_str());
    if (symlink(name, tmp.c_str()) != 0 || rename(tmp.c_str(), link.c_str()) != 0) {
        int e = errno;
        unlink(tmp.c_str());
        close(slave);
        close(master);
        errno = e;
        return -1;
    }
    pty->master = master;
    pty->slave = slave;
    pty->slave_name = name;
    pty->link = link;
    return 0;
}

void Host_Pty_Close(Host_Pty* pty) {
    if (!pty) return;
    if (!pty->link.empty()) {
        char target[256];
        ssize_t n = readlink(pty->link.c_str(), target, sizeof target - 1);
        if (n > 0) {
            target[n] = 0;
            // A later open may have pointed the same box path at another slave; that link must
            // stay.
            if (pty->slave_name == target) unlink(pty->link.c_str());
        }
    }
    if (pty->slave >= 0) close(pty->slave);
    if (pty->master >= 0) close(pty->master);
    pty->slave = pty->master = -1;
    pty->link.clear();
    pty->slave_name.clear();
}
