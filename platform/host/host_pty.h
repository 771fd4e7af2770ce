// Serial ports of the box on the host: a pseudo-terminal whose slave side is
// linked at a box path (/dev/ttyS2, /dev/ttyS1), so the program's open() and
// termios calls run unchanged on it. Whoever plays the device on the far end
// (the microcontroller simulator, a test) keeps the master side.
#pragma once

#include <string>

struct Host_Pty {
    int master = -1;         // the far end: what the box writes is read here
    int slave = -1;          // kept open so the line never hangs up between the box's opens
    std::string slave_name;  // /dev/pts/N
    std::string link;        // host path of the link under the box root
};

// Creates the pair, sets the line raw at 19200 baud, and links the box path to
// the slave (replacing an older link). master_nonblocking: writes to the master
// never block when nobody reads the box side. Returns 0, or -1 with errno.
int Host_Pty_Open(const char* box_path, Host_Pty* pty, bool master_nonblocking = true);
// Closes both sides and removes the link when it still points at this pty.
void Host_Pty_Close(Host_Pty* pty);
