// kx20-disc DESCRIPTION OUT: writes the disc image a description names (see
// disc_image.h), an .iso for a DVD, a .cue with its .bin for a video or audio CD.
#include <stdio.h>

#include <fstream>
#include <sstream>

#include "disc_image.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: kx20-disc DESCRIPTION OUT\n");
        return 2;
    }
    std::ifstream f(argv[1]);
    if (!f) {
        fprintf(stderr, "kx20-disc: cannot read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << f.rdbuf();
    std::string error;
    if (!discimage::WriteFromDescription(text.str(), argv[2], &error)) {
        fprintf(stderr, "kx20-disc: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
