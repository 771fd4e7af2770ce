// Writes the icon packs of the touch interface into a box root:
//   kx20-packs ROOT
#include <stdio.h>

#include "host.h"
#include "packs.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: kx20-packs ROOT\n");
        return 2;
    }
    if (Box_SetRoot(argv[1]) != 0) {
        fprintf(stderr, "kx20-packs: cannot use %s\n", argv[1]);
        return 1;
    }
    return kx20packs::WriteAll() ? 0 : 1;
}
