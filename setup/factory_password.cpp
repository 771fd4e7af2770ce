// The factory-default setup password is a setting of the box, not a value
// built into the program: /etc/kx20/factory_password holds six ASCII digits
// (a line end after them is allowed), owner-only (mode 0600; a file open to
// other users is made so, and one that cannot be is not used). Without a usable
// file the default 590182 applies. The value is never printed.
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "catalogue/list_lines.h"
#include "core/kx20.h"
#include "setup/setup.h"

char Password[7];

namespace {

const char kDefault[] = "590182";

bool six_digits(const char* p) {
    for (int i = 0; i < 6; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

// A file other users may read is made owner-only before it is used; one that
// cannot be is not used.
bool owner_only(int fd) {
    struct stat st;
    if (Box_fstat(fd, &st) != 0) return false;
    if ((st.st_mode & 077) == 0) return true;
    if (Box_fchmod(fd, 0600) == 0) {
        printf("%s was open to other users: now owner-only (0600)\n", kFactoryPasswordFile);
        return true;
    }
    printf("%s is open to other users and cannot be made owner-only, the factory default applies\n",
           kFactoryPasswordFile);
    return false;
}

}  // namespace

int Read_Factory_Password() {
    char buf[9] = {0};
    size_t n = 0;
    int fd = Open_Regular_File(kFactoryPasswordFile);
    if (fd >= 0) {
        if (owner_only(fd)) {
            ssize_t r;
            while (n < sizeof buf - 1 && (r = Box_read(fd, buf + n, sizeof buf - 1 - n)) > 0) n += size_t(r);
        }
        Box_close(fd);
    }
    const bool usable = (n == 6 || (n == 7 && buf[6] == '\n') || (n == 8 && !memcmp(buf + 6, "\r\n", 2))) &&
                        six_digits(buf);
    if (n > 0 && !usable) printf("%s is not six digits, the factory default applies\n", kFactoryPasswordFile);
    memcpy(Password, usable ? buf : kDefault, 6);
    Password[6] = 0;
    memset(buf, 0, sizeof buf);
    return usable ? 0 : 1;
}
