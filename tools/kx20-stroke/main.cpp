// kx20-stroke DICTIONARY SDIC_OUT SOURCE_OUT: the box's sdic.dat and the
// program's first-stroke table from a Rime stroke dictionary
// (/usr/share/rime-data/stroke.dict.yaml of Debian's rime-data-stroke).
#include <stdio.h>

#include <string>
#include <vector>

#include "stroke_dict.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: kx20-stroke DICTIONARY SDIC_OUT SOURCE_OUT\n");
        return 2;
    }
    std::vector<uint8_t> table;
    std::string error;
    int n = stroke::TableFromRimeFile(argv[1], table, &error);
    if (n < 0) {
        fprintf(stderr, "kx20-stroke: %s\n", error.c_str());
        return 1;
    }
    if (!stroke::WriteReplacing(argv[2], stroke::SdicFromTable(table.data())) ||
        !stroke::WriteReplacing(argv[3], stroke::TableSource(table.data(), argv[1]))) {
        fprintf(stderr, "kx20-stroke: cannot write the output files\n");
        return 1;
    }
    printf("kx20-stroke: %d GBK characters classified\n", n);
    return 0;
}
