// kx20-font DIR [--thai-size N] [--sparse TEXT...]: writes the box's font files
// and code tables into DIR; with --sparse only the cells of the UTF-8 texts.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "font_maker.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: kx20-font DIR [--thai-size N] [--sparse TEXT...]\n");
        return 2;
    }
    kx20font::Options options;
    options.dir = argv[1];
    for (int i = 2; i < argc; ++i) {
        if (strcmp(argv[i], "--thai-size") == 0 && i + 1 < argc) {
            options.thai_size = atoi(argv[++i]);
        } else if (strcmp(argv[i], "--sparse") == 0) {
            options.sparse = true;
        } else if (options.sparse) {
            options.texts.push_back(argv[i]);
        } else {
            fprintf(stderr, "kx20-font: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    if (kx20font::WriteAll(options, &error) != 0) {
        fprintf(stderr, "kx20-font: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
