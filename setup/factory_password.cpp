// The factory-default setup password is a setting of the box, not a value
// built into the program: /etc/kx20/factory_password holds six ASCII digits
// (a line end after them is allowed), owner-only (mode 0600). Without a usable
// file the default 590182 applies. The value is never printed.
#include <string.h>
#include <unistd.h>

#include "catalogue/list_lines.h"
#include "setup/setup.h"

char Password[7];

namespace {

const char kDefault[] = "590182";

bool six_digits(const char* p) {
    for (int i = 0; i < 6; ++i)
        if (p[i] < '0' || p[i] > '9') return false;
    return true;
}

}  // namespace

int Read_Factory_Password() {
    char buf[9] = {0};
    size_t n = 0;
    if (FILE* f = Fopen_Regular_File(kFactoryPasswordFile)) {
        n = fread(buf, 1, sizeof buf - 1, f);
        fclose(f);
    }
    const bool usable = (n == 6 || (n == 7 && buf[6] == '\n') || (n == 8 && !memcmp(buf + 6, "\r\n", 2))) &&
                        six_digits(buf);
    if (n > 0 && !usable) printf("%s is not six digits, the factory default applies\n", kFactoryPasswordFile);
    memcpy(Password, usable ? buf : kDefault, 6);
    Password[6] = 0;
    memset(buf, 0, sizeof buf);
    return usable ? 0 : 1;
}
